// The files of a card-image conversion: the hand-checked .ZUC of the two-span
// grid, its material, boundary and deck-grid variants, the element names, the
// settlement block of the card input and the tables left for the later steps.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "grid_convert/grid_export.h"
#include "grid_convert/two_span_grid.h"
#include "grid_convert/ucg_card_deck.h"
#include "grid_convert/ucg_cards.h"
#include "grid_convert/ucg_conversion_files.h"
#include "grid_convert/ucg_model_text.h"
#include "runtime/card_fields.h"
#include "runtime/cp932.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

// A card with its keyword in columns 1-10 and I5 fields from column 11.
std::string card(std::string_view keyword, std::initializer_list<int> fields) {
    CardImage c(keyword);
    std::size_t first = 11;
    for (int f : fields) {
        c.integer(first, first + 4, f);
        first += 5;
    }
    return c;
}

class UcgFiles : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        size_model_tables(model, {.nodes = 12, .elements = 14, .lines = 5, .girders = 2, .sways = 5, .cross_beams = 5});
        fill_two_span_grid();
        cards = two_span_grid_cards();
    }

    // The tables as the reading leaves them for examples/two_span_grid.ucg
    // (girder members 1-8, cross-beam members 9-13), with the two spans; the
    // boundary codes other than the vertical ones -2 as well.
    void fill_two_span_grid() {
        for (int k = 1; k <= 6 * 11; ++k) model.BOUNDARY_CODE(k) = -2;
        fill_plane_grid(model, two_span_grid_shape());
        set_two_spans(model);
    }

    // Writes the files with the .ZUC and the check listing open in the
    // test's folder; the exit status when the step ended the run, -1 when it
    // returned.
    int write_files() {
        open_members("two_span_grid", {WF_CHK, WF_ZUC});
        if (HasFatalFailure()) return -2;
        files.RESULTS_FOLDER = dir.path();
        return exit_status_of([&] {
            write_ucg_conversion_files(model, files, cards,
                                       UcgInputNames{"two_span_grid", (dir / "two_span_grid").string(), {}});
        });
    }

    std::vector<std::string> zuc_lines() {
        std::vector<std::string> lines = member_lines(WF_ZUC);
        for (std::string& l : lines) l = from_cp932(l);
        return lines;
    }

    // The .ZUC lines from the one after "[END_GRID_COOR]" and its blank line.
    std::vector<std::string> lines_after_grid_coor() {
        const std::vector<std::string> lines = zuc_lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].starts_with("[END_GRID_COOR]")) return {lines.begin() + static_cast<long>(i) + 2, lines.end()};
        ADD_FAILURE() << "no [END_GRID_COOR] line";
        return {};
    }

    // The .ZUC lines from the one that begins with `first` up to the one that
    // begins with `last`, both included.
    std::vector<std::string> block(std::string_view first, std::string_view last) {
        std::vector<std::string> out;
        for (const std::string& l : zuc_lines()) {
            if (out.empty() && !l.starts_with(first)) continue;
            out.push_back(l);
            if (l.starts_with(last)) break;
        }
        return out;
    }

    // The set's own cards, as the reading locates them: after the title card
    // (of the second set after "GRID-2" for GIRDER_TYPE 3) up to "END".
    void locate_set() {
        std::size_t title = 1;
        if (model.GIRDER_TYPE == 3) {
            std::size_t grid2 = 0;
            while (grid2 < cards.records.size() && !card_keyword_is(cards.records[grid2], 6, "GRID-2")) ++grid2;
            title = grid2 + 1;
        }
        cards.set_begin = title + 1;
        cards.set_end = ucg_set_end(cards, cards.set_begin);
    }

    Model model;
    UcgCards cards;
};

TEST_F(UcgFiles, TwoSpanGridWritesTheHandCheckedTextAndLeavesTheTablesForTheNextSteps) {
    ASSERT_EQ(write_files(), -1);
    files.text(WF_ZUC).flush();
    EXPECT_EQ(read_file_bytes(files.WORK_FILE_NAME[WF_ZUC]),
              golden_listing_bytes(std::filesystem::path(ORTELAN_FIXTURE_DIR) / "ucg" / "two_span_grid.ZUC"));

    EXPECT_EQ(model.MATERIAL_NAME(1), "STEEL");
    EXPECT_EQ(model.ELEMENT_NAME(1), "G1-S1&G1-C1");
    EXPECT_EQ(model.SECTION_NAME(8), "G2-C2&G2-S2");
    EXPECT_EQ(model.ELEMENT_NAME(13), "G1-S2&G2-S2");
    for (int e = 1; e <= 13; ++e) EXPECT_EQ(model.ELEMENT_GRID_KIND(e), 1) << e;
    for (int k = 1; k <= 6 * 11; ++k) EXPECT_EQ(model.BOUNDARY_CODE(k), 0) << k;
}

// A settlement row as the block lays it out: the case name left-aligned in
// 20 columns, the node name right-aligned in 20, the displacement in F10.3.
std::string settlement_row(std::string_view case_name, std::string_view node, std::string_view value) {
    return fit_to_width(case_name, 20) + std::string(20 - node.size(), ' ') + std::string(node) +
           std::string(10 - value.size(), ' ') + std::string(value);
}

struct SettlementCase {
    const char* name;
    std::int32_t girder_type;
    std::vector<std::string> records;
    std::vector<std::string> rows;  // without the blank line, header and end line
    friend void PrintTo(const SettlementCase& c, std::ostream* os) { *os << c.name; }
};

class Settlement : public UcgFiles, public ::testing::WithParamInterface<SettlementCase> {};

TEST_P(Settlement, CardsOfThisDataSetGiveRowsForTheSupportsOfTheirCrossBeam) {
    const SettlementCase& c = GetParam();
    model.GIRDER_TYPE = c.girder_type;
    cards.records = c.records;
    locate_set();
    ASSERT_EQ(write_files(), -1);
    std::vector<std::string> expected;
    if (!c.rows.empty()) {
        expected.push_back(std::string(72, ' '));
        expected.push_back("[GRID_TINNKA]  入力任意: 支点沈下");
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
        expected.push_back("[END GRID_TINNKA]  入力行数任意");
    }
    EXPECT_EQ(lines_after_grid_coor(), expected);

    // The export ends with the same lines, and has none of them without a card.
    std::vector<std::string> exported;
    ASSERT_TRUE(read_text_lines(grid_export_path(dir.path(), "two_span_grid", c.girder_type), exported));
    for (std::string& l : exported) l = from_cp932(l);
    if (expected.empty()) {
        for (const std::string& l : exported) EXPECT_EQ(l.find("GRID_TINNKA"), std::string::npos) << l;
    } else {
        ASSERT_GE(exported.size(), expected.size());
        EXPECT_EQ(std::vector<std::string>(exported.end() - static_cast<long>(expected.size()), exported.end()),
                  expected);
    }
}

const std::string HEADER = "TWO SPAN GRID       SI";
const std::string TITLE = "TITLE     TWO-SPAN PLANE GRID, TWO GIRDERS";
// The title of a before-composite set: "PRE" in columns 45-47.
const std::string FIRST_TITLE = fit_to_width("TITLE     FIRST SET", 44) + "PRE";

INSTANTIATE_TEST_SUITE_P(
    Table, Settlement,
    ::testing::Values(
        // Without a card not even the blank line is written.
        SettlementCase{"NoCard", 1, {HEADER, TITLE, "CONTROL      10   13    0    5    2    2", "END"}, {}},
        // Support 1 is the first cross beam, support 2 the pier that starts
        // span 2; 5 mm and 20 mm down.
        SettlementCase{"TwoCardsOfOneCase",
                       1,
                       {HEADER, TITLE, card("SINK-P", {1, 1, 5}), card("SINK-P", {1, 2, 20}), "END"},
                       {settlement_row("P1", "G1-S1", "-0.005"), settlement_row("P1", "G2-S1", "-0.005"),
                        settlement_row("P1", "G1-P1", "-0.020"), settlement_row("P1", "G2-P1", "-0.020")}},
        // Case numbers keep all their digits; a support beyond the last
        // span's start settles the far end; an upward settlement is positive.
        SettlementCase{"CaseNamesTakeTheDigitsTheyNeed",
                       1,
                       {HEADER, TITLE, card("SINK-P", {12, 9, 7}), card("SINK-P", {100, 1, -3})},
                       {settlement_row("P12", "G1-S2", "-0.007"), settlement_row("P12", "G2-S2", "-0.007"),
                        settlement_row("P100", "G1-S1", "0.003"), settlement_row("P100", "G2-S1", "0.003")}},
        // The before-composite set ends at its "END" card.
        SettlementCase{"BeforeCompositeSetEndsAtItsEnd",
                       2,
                       {HEADER, FIRST_TITLE, card("SINK-P", {1, 2, 10}), "END", "     GRID-2", TITLE,
                        card("SINK-P", {2, 2, 10}), "END"},
                       {settlement_row("P1", "G1-P1", "-0.010"), settlement_row("P1", "G2-P1", "-0.010")}},
        // The header card is free text: "END" in its columns 1-3 ends nothing.
        SettlementCase{"HeaderBeginningWithEnd",
                       1,
                       {"ENDO BRIDGE         SI", TITLE, card("SINK-P", {1, 2, 10}), "END"},
                       {settlement_row("P1", "G1-P1", "-0.010"), settlement_row("P1", "G2-P1", "-0.010")}},
        // The after-composite set begins after the first "GRID-2" card.
        SettlementCase{"AfterCompositeSetBeginsAfterGrid2",
                       3,
                       {HEADER, FIRST_TITLE, card("SINK-P", {1, 2, 10}), "END", "     GRID-2", TITLE,
                        card("SINK-P", {2, 1, 1}), "END", card("SINK-P", {3, 2, 10})},
                       {settlement_row("P2", "G1-S1", "-0.001"), settlement_row("P2", "G2-S1", "-0.001")}}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnreadableCardCase {
    const char* name;
    std::string card;
    const char* message;
    friend void PrintTo(const UnreadableCardCase& c, std::ostream* os) { *os << c.name; }
};

class UnreadableSettlementCard : public UcgFiles, public ::testing::WithParamInterface<UnreadableCardCase> {};

TEST_P(UnreadableSettlementCard, EndsTheRunNamingTheCardBeforeAnythingIsWritten) {
    cards.records = {HEADER, TITLE, card("SINK-P", {1, 2, 10}), GetParam().card, "END"};
    locate_set();
    EXPECT_EQ(write_files(), 1);
    EXPECT_TRUE(zuc_lines().empty());
    EXPECT_FALSE(std::filesystem::exists(grid_export_path(dir.path(), "two_span_grid", 1)));
    const std::vector<std::string> chk = chk_lines();
    ASSERT_GE(chk.size(), 2u);
    EXPECT_EQ(from_cp932(chk[chk.size() - 2]), std::string(" ") + GetParam().message);
    EXPECT_EQ(from_cp932(chk.back()), " 入力データ = " + std::string(trim_right(GetParam().card)));
    EXPECT_EQ(calls("message_box").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, UnreadableSettlementCard,
                         ::testing::Values(UnreadableCardCase{"LetterInTheSettlement", "SINK-P        1    2   1O",
                                                              "SINK-P カード: 数値のない欄があります"},
                                           UnreadableCardCase{"DecimalPointInTheCase", "SINK-P      1.0    2   10",
                                                              "SINK-P カード: 数値のない欄があります"},
                                           UnreadableCardCase{"SupportZero", card("SINK-P", {1, 0, 10}),
                                                              "SINK-P カード: 支点番号は 1 以上です"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UcgFiles, MaterialOneIsAlwaysSteelAndAMaterialWithoutModulusIsLeftOut) {
    model.NUMBER_MATERIAL = 4;
    model.MATERIAL_E(1) = 3.0E7;  // never written from the table
    model.MATERIAL_NU(1) = 0.2;
    model.MATERIAL_E(2) = 0.0;
    model.MATERIAL_E(3) = 2.5E7;
    model.MATERIAL_NU(3) = 0.1667;
    model.MATERIAL_E(4) = -1.0;
    ASSERT_EQ(write_files(), -1);
    EXPECT_EQ(block("[MATERIAL]", "[END MATERIAL]"),
              (std::vector<std::string>{"[MATERIAL]    材料番号       材料名      YOUNG  E          POSSION_RATIO ",
                                        "                1            STEEL          2.0E8                    0.3 ",
                                        "           3               STEEL      0.2500E+08      0.1667E+00",
                                        "[END MATERIAL]" + std::string(59, ' ')}));
    EXPECT_EQ(model.MATERIAL_NAME(1), "STEEL");
}

TEST_F(UcgFiles, BoundaryRowsOnlyForRigidSupportsAndAlongTheBridgeOnlyOnTheFirstCrossBeam) {
    model.BOUNDARY_CODE(6 * 1 + 3) = 0;  // node 102: no longer a support
    model.BOUNDARY_CODE(6 * 2 + 3) = 2;  // node 201: a code other than the rigid one
    model.NODE_NUMBER(4) = 199;          // quotient 1
    model.BOUNDARY_CODE(6 * 3 + 3) = -1;
    model.NODE_NUMBER(9) = 1001;  // quotient 10
    ASSERT_EQ(write_files(), -1);
    const auto row = [](int number, std::string_view condition) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "    %17d%17d%17d%17s", number, number, 1, std::string(condition).c_str());
        return std::string(buf);
    };
    const std::vector<std::string> rows = block("[BOUNDARY]", "[END BOUNDARY]");
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 1, rows.end() - 1),
              (std::vector<std::string>{row(101, "UX_UY_UZ_RZ"), row(199, "UX_UY_UZ_RZ"), row(301, "UY_UZ_RZ"),
                                        row(302, "UY_UZ_RZ"), row(1001, "UY_UZ_RZ"), row(502, "UY_UZ_RZ")}));
}

TEST_F(UcgFiles, GridCoordinatesListAGirderWithoutNodeByMinusTheCrossBeamAndCutNamesToSix) {
    model.GRID_NODE(2, 3) = 0;
    model.GIRDER_NAME(1) = "GIRDER_ONE";
    model.SWAY_NAME(1) = "SUPPORT1";
    model.LINE_NAME(5) = to_cp932("主桁中心線");  // 10 bytes: cut after three characters
    ASSERT_EQ(write_files(), -1);
    const std::vector<std::string> grid = block("[GRID_COOR]", "!番号");
    EXPECT_EQ(std::vector<std::string>(grid.begin() + 1, grid.begin() + 9),
              (std::vector<std::string>{"    2   :   NUMBER_GIRDER ", "            GIRDERG2    ",
                                        "    5   :   NUMBER_SWAY   ", "            SUPPORC1    P1    C2    S2    ",
                                        "    5   :   NUMBER_LINE   ", "            L1    L2    R2    R1    主桁中",
                                        "!---------------------------------------------------------------------- ",
                                        "    1       SUPPOR横桁"}));
    const std::vector<std::string> sway3 = block("    3       P1", "    5         0");
    ASSERT_EQ(sway3.size(), 9u);
    EXPECT_EQ(sway3[2], "    1       301   GIRDER         20.0000          3.0000          0.0000");
    EXPECT_EQ(sway3[3], "    2        -3   G2             20.0000          0.0000          0.0000");
    EXPECT_EQ(sway3[8], "    5         0   主桁中         20.0000          1.5000          0.0000");
}

TEST_F(UcgFiles, GridKindMarksOnlyTheGirderAndCrossBeamElements) {
    for (int e = 1; e <= 13; ++e) model.ELEMENT_GRID_KIND(e) = 7;
    model.GIRDER_ELEMENT(2, 4) = -1;  // element 8 belongs to no grid panel
    model.SWAY_ELEMENT(1, 3) = 0;     // nor does element 11
    ASSERT_EQ(write_files(), -1);
    for (int e = 1; e <= 13; ++e) EXPECT_EQ(model.ELEMENT_GRID_KIND(e), e == 8 || e == 11 ? 0 : 1) << e;
}

TEST(UcgElementNames, EndNodeNamesJoinedCutToTwentyBytesAndKeptWhereANumberIsUnknown) {
    Model m;
    size_model_tables(m, {.nodes = 6, .elements = 6});
    const char* names[] = {"G1-S1", "  N_205", "ABCDEFGHIJKL", "MNOPQRSTUVWX", "主桁ABCDEFGH", "横桁横桁横桁横桁"};
    m.NUMBER_NODE = 6;
    for (int n = 1; n <= 6; ++n) {
        m.NODE_NUMBER(n) = 100 + n;
        m.NODE_NAME(n) = to_cp932(names[n - 1]);
    }
    struct Row {
        int node_i, node_j;
        const char* name;
    };
    const Row rows[] = {
        {999, 101, "&G1-S1"},                // no node 999 yet: the working name is blank
        {101, 102, "G1-S1&N_205"},           // names are left-adjusted
        {102, 998, "N_205&N_205"},           // an unknown number keeps the last name of its end
        {103, 104, "ABCDEFGHIJKL&MNOPQRS"},  // cut to 20 bytes
        {105, 106, "主桁ABCDEFGH&横桁横"},   // cut before a double-byte character
        {997, 996, "主桁ABCDEFGH&横桁横"},
    };
    m.NUMBER_ELEMENT = 6;
    for (int e = 1; e <= 6; ++e) {
        m.ELEMENT_NODES(e, 1) = rows[e - 1].node_i;
        m.ELEMENT_NODES(e, 2) = rows[e - 1].node_j;
    }
    name_ucg_elements(m, IntegerIndex(m.NUMBER_NODE, m.NODE_NUMBER));
    for (int e = 1; e <= 6; ++e) {
        EXPECT_EQ(from_cp932(m.ELEMENT_NAME(e).trimmed()), rows[e - 1].name) << e;
        EXPECT_EQ(m.SECTION_NAME(e), m.ELEMENT_NAME(e)) << e;
    }
}

}  // namespace
}  // namespace ortelan::test
