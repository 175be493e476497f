// The deck lines of a card-image data set: which lines exist and how they are
// named, the points the "CANT-L    ", "WIDE      " and "CENTER    " cards
// place (checked against points worked out by hand), the median row, and the
// cards and gaps that stop the conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "grid_convert/ucg_card_deck.h"
#include "grid_convert/ucg_conversion.h"
#include "grid_convert/ucg_deck_lines.h"
#include "runtime/cp932.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"

namespace ortelan::test {
namespace {

// A card: the keyword over columns 1-10, s1 and s2 as I5, then F10.4 fields.
std::string card(const char* keyword, int s1, int s2, const std::vector<double>& values) {
    CardImage c(keyword);
    c.integer(11, 15, s1).integer(16, 20, s2);
    std::size_t first = 21;
    for (double v : values) {
        c.real(first, first + 9, v);
        first += 10;
    }
    return c;
}
std::string cant(int s1, int s2, double cl, double cr) { return card("CANT-L", s1, s2, {cl, cr}); }
std::string wide(int s1, int s2, std::vector<double> w) { return card("WIDE", s1, s2, std::move(w)); }
std::string center(int s1, int s2, double c1, double c2 = 0.0, double c3 = 0.0) {
    return card("CENTER", s1, s2, {c1, c2, c3});
}

using Cards = std::vector<std::string>;

// An expected line: its name and its plan point at cross beam s, which is
// (10 (s - 1) + dx, y) on every cross beam of these straight grids.
struct LinePoint {
    std::string name;
    double dx;
    double y;
};

class UcgDeckLinesTest : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        fresh();
    }

    // A new conversion on fresh tables, check listing and platform. The line
    // points hold stale values, as an earlier data set leaves them.
    void fresh() {
        files.close_all();
        install_scripted();
        state = UcgConversion{};
        free_model_arrays(model);
        size_model_tables(model, {.lines = 12, .girders = 4, .sways = 5, .cross_beams = 5, .deck_loads = 20});
        open_members("set" + std::to_string(++sets), {WF_CHK});
        model.LINE_POINT.fill(99.0);
        two_girders();
    }

    // Girder g at (10 (s - 1) + dx_g, y_g) on each of the five cross beams,
    // cross beam s being cross s as the CONTROL pass leaves them.
    void grid(const std::vector<std::pair<double, double>>& girders) {
        model.NUMBER_GIRDER = static_cast<std::int32_t>(girders.size());
        model.NUMBER_SWAY = 5;
        for (std::int32_t s = 1; s <= 5; ++s) {
            model.SWAY_CROSS_INDEX(s) = s;
            for (std::int32_t g = 1; g <= model.NUMBER_GIRDER; ++g) set_girder(g, s, girders[g - 1]);
        }
    }
    void set_girder(std::int32_t g, std::int32_t s, std::pair<double, double> at) {
        model.GIRDER_POINT(g, s, 1) = 10.0 * (s - 1) + at.first;
        model.GIRDER_POINT(g, s, 2) = at.second;
    }
    // The two girders of the example input: G1 at Y 3.0, G2 at Y 0.0.
    void two_girders() { grid({{0.0, 3.0}, {0.0, 0.0}}); }

    // Pass 1 over the cards, the naming, then pass 5 and the check: the exit
    // status when the conversion stopped, -1 when it went through.
    int convert(const Cards& cards) {
        return exit_status_of([&] {
            for (const std::string& c : cards) note_ucg_line_card(files, state, c);
            name_ucg_deck_lines(model, state);
            start_ucg_deck_lines(model, state);
            for (const std::string& c : cards) EXPECT_TRUE(apply_ucg_line_card(model, files, state, c)) << c;
            check_ucg_deck_lines(model, files, state);
        });
    }

    // The lines 1..CL with their names and points, compared to `expected`.
    void expect_lines(const std::vector<LinePoint>& expected) {
        const auto count = static_cast<std::int32_t>(expected.size());
        EXPECT_EQ(model.NUMBER_LINE, count - 1);
        EXPECT_EQ(state.lines.R1, count - 1);
        EXPECT_EQ(state.lines.CL, count);
        for (std::int32_t l = 1; l <= count; ++l) {
            const LinePoint& e = expected[l - 1];
            EXPECT_EQ(from_cp932(model.LINE_NAME(l).trimmed()), e.name) << "line " << l;
            for (std::int32_t s = 1; s <= 5; ++s) {
                EXPECT_NEAR(model.LINE_POINT(l, s, 1), 10.0 * (s - 1) + e.dx, 1e-12) << e.name << " at " << s;
                EXPECT_NEAR(model.LINE_POINT(l, s, 2), e.y, 1e-12) << e.name << " at " << s;
                EXPECT_EQ(model.LINE_POINT(l, s, 3), 0.0);
            }
        }
    }

    std::string chk_text() {
        files.chk().flush();
        return from_cp932(read_file_bytes(files.WORK_FILE_NAME[WF_CHK]));
    }

    Model model;
    UcgConversion state;
    int sets = 0;
};

struct LineSetCase {
    const char* what;
    Cards cards;
    std::vector<LinePoint> lines;
};

// Each set on the two girders G1 (Y 3.0) and G2 (Y 0.0) with overhangs of
// 1.0: L1 at Y 4.0, R1 at Y -1.0, CL at w1 + w3 + c1 below L1.
const std::vector<LineSetCase> LINE_SETS = {
    {"the example's walkway widths",
     {cant(1, 5, 1.0, 1.0), wide(1, 5, {0.5, 0.5}), center(1, 5, 2.0)},
     {{"L1", 0, 4.0}, {"L2", 0, 3.5}, {"R2", 0, -0.5}, {"R1", 0, -1.0}, {"CL", 0, 1.5}}},
    {"every strip but w6",
     {cant(1, 5, 1.0, 1.0), wide(1, 5, {0.5, 0.5, 0.2, 0.2, 0.1, 0.0}), center(1, 5, 1.8)},
     {{"L1", 0, 4.0},
      {"L2", 0, 3.8},
      {"L3", 0, 3.4},
      {"L4", 0, 3.3},
      {"R3", 0, -0.3},
      {"R2", 0, -0.8},
      {"R1", 0, -1.0},
      {"CL", 0, 1.5}}},
    {"only w1",
     {cant(1, 5, 1.0, 1.0), wide(1, 5, {0.5}), center(1, 5, 2.0)},
     {{"L1", 0, 4.0}, {"L2", 0, 3.5}, {"R1", 0, -1.0}, {"CL", 0, 1.5}}},
    {"a curb line without an outer strip is L2",
     {cant(1, 5, 1.0, 1.0), wide(1, 5, {0.5, 0.0, 0.0, 0.0, 0.2, 0.0}), center(1, 5, 2.0)},
     {{"L1", 0, 4.0}, {"L2", 0, 3.7}, {"L3", 0, 3.5}, {"R1", 0, -1.0}, {"CL", 0, 1.5}}},
    {"a median",
     {cant(1, 5, 1.0, 1.0), wide(1, 5, {0.5, 0.5}), center(1, 5, 2.0, 0.3, 0.2)},
     {{"L1", 0, 4.0},
      {"L2", 0, 3.5},
      {"L3", 0, 1.8},
      {"R3", 0, 1.3},
      {"R2", 0, -0.5},
      {"R1", 0, -1.0},
      {"CL", 0, 1.5}}},
    {"no WIDE card: the carriageway begins at L1",
     {cant(1, 5, 1.0, 1.0), center(1, 5, 2.0)},
     {{"L1", 0, 4.0}, {"R1", 0, -1.0}, {"CL", 0, 2.0}}},
    {"cards over pieces of the bridge, and an empty range that does nothing",
     {cant(1, 2, 1.0, 1.0), cant(3, 5, 1.0, 1.0), cant(9, 0, 7.0, 7.0), wide(1, 3, {0.5}), wide(4, 5, {0.5}),
      center(1, 5, 2.0), center(5, 1, 9.0, 1.0, 1.0)},
     {{"L1", 0, 4.0}, {"L2", 0, 3.5}, {"R1", 0, -1.0}, {"CL", 0, 1.5}}},
    {"edges on the girders: the strips are measured inwards",
     {cant(1, 5, 0.0, 0.0), wide(1, 5, {0.5, 0.5}), center(1, 5, 1.0)},
     {{"L1", 0, 3.0}, {"L2", 0, 2.5}, {"R2", 0, 0.5}, {"R1", 0, 0.0}, {"CL", 0, 1.5}}},
};

TEST_F(UcgDeckLinesTest, LineSetsAreNamedFromTheEdgesAndPlacedAtTheirWidths) {
    for (const LineSetCase& c : LINE_SETS) {
        SCOPED_TRACE(c.what);
        fresh();
        ASSERT_EQ(convert(c.cards), -1) << chk_text();
        expect_lines(c.lines);
        const bool median = c.lines.size() == 7;
        EXPECT_EQ(model.DECK_LOAD_CASE_NAME(15).blank(), !median);
    }
}

TEST_F(UcgDeckLinesTest, LinesFollowSkewedCrossBeamsAndBranchGirders) {
    // A cross beam along (3, 4)/5: G1 five metres from G2. L1 1.0 beyond G1,
    // R1 2.0 beyond G2; L2 0.5 inside L1, R2 1.0 inside R1; CL 2.5 from L1
    // towards R1.
    grid({{3.0, 4.0}, {0.0, 0.0}});
    ASSERT_EQ(convert({cant(1, 5, 1.0, 2.0), wide(1, 5, {0.5, 1.0}), center(1, 5, 2.0)}), -1);
    expect_lines({{"L1", 3.6, 4.8}, {"L2", 3.3, 4.4}, {"R2", -0.6, -0.8}, {"R1", -1.2, -1.6}, {"CL", 2.1, 2.8}});

    // G2 runs on G1 and G3 on G4 (branch girders): each edge takes the
    // direction of the first girder apart from its end girder, (4, -3)/5.
    fresh();
    grid({{0.0, 3.0}, {0.0, 3.0}, {4.0, 0.0}, {4.0, 0.0}});
    ASSERT_EQ(convert({cant(1, 5, 1.0, 1.0), center(1, 5, 2.5)}), -1);
    expect_lines({{"L1", -0.8, 3.6}, {"R1", 4.8, -0.6}, {"CL", 1.2, 2.1}});
}

TEST_F(UcgDeckLinesTest, LaterCardsPlaceOnlyTheLinesOfTheFirstCards) {
    // The first WIDE card makes only L2 (w1) exist; the second, over cross
    // beams 3-5, widens the left strip to w1 + w3 = 1.3 without adding a line,
    // and CL follows its width there. A later CENTER card with a median
    // adds no median lines.
    ASSERT_EQ(convert({cant(1, 5, 1.0, 1.0), wide(1, 5, {0.5}), wide(3, 5, {1.0, 0.0, 0.3}), center(1, 5, 2.0),
                       center(4, 5, 2.0, 0.5, 0.5)}),
              -1);
    EXPECT_EQ(model.NUMBER_LINE, 3);
    const double l2[] = {3.5, 3.5, 2.7, 2.7, 2.7};
    const double cl[] = {1.5, 1.5, 0.7, 0.7, 0.7};
    for (std::int32_t s = 1; s <= 5; ++s) {
        EXPECT_NEAR(model.LINE_POINT(2, s, 2), l2[s - 1], 1e-12) << s;
        EXPECT_NEAR(model.LINE_POINT(4, s, 2), cl[s - 1], 1e-12) << s;
    }
    // The median row names lines that do not exist.
    EXPECT_EQ(model.DECK_LOAD_LINES(15, 1), 0);
    EXPECT_EQ(model.DECK_LOAD_LINES(15, 2), 0);
}

TEST_F(UcgDeckLinesTest, MedianRowHoldsItsLinesAndPositionOnTheCardsIntervals) {
    ASSERT_EQ(convert({cant(1, 5, 1.0, 1.0), wide(1, 5, {0.5, 0.5}), center(1, 5, 2.0, 0.3, 0.2),
                       center(2, 4, 2.0, 0.1, 0.3)}),
              -1);
    EXPECT_EQ(from_cp932(model.DECK_LOAD_CASE_NAME(15).trimmed()), "中央分離帯");
    EXPECT_EQ(model.DECK_LOAD_LINES(15, 1), 3);  // G = L3
    EXPECT_EQ(model.DECK_LOAD_LINES(15, 2), 4);  // H = R3
    // Intervals 1 and 4 keep c2 / (c2 + c3) = 0.6 of the first card, 2 and 3
    // take 0.25 of the second; no value before cross beam 1 or after 5.
    const double start[] = {0.6, 0.25, 0.25, 0.6, 0.0};  // (s, 2)
    const double end[] = {0.0, 0.6, 0.25, 0.25, 0.6};    // (s, 1)
    for (std::int32_t s = 1; s <= 5; ++s) {
        EXPECT_DOUBLE_EQ(model.DECK_LOAD_SURFACE(15, 2, s, 2), start[s - 1]) << s;
        EXPECT_DOUBLE_EQ(model.DECK_LOAD_SURFACE(15, 2, s, 1), end[s - 1]) << s;
        EXPECT_EQ(model.DECK_LOAD_SURFACE(15, 1, s, 1), 0.0);
        EXPECT_EQ(model.DECK_LOAD_SURFACE(15, 1, s, 2), 0.0);
    }
    // Kind and intensity come with the separator's own card.
    EXPECT_EQ(model.DECK_LOAD_KIND(15), 0);
    // The median lines at c2 left and c3 right of CL on the second card's
    // cross beams: CL 1.5, G 1.6, H 1.2.
    EXPECT_NEAR(model.LINE_POINT(3, 3, 2), 1.6, 1e-12);
    EXPECT_NEAR(model.LINE_POINT(4, 3, 2), 1.2, 1e-12);
}

struct StopCase {
    const char* what;
    Cards cards;
    std::string message;  // in the check listing and the box
    int named;            // the card the listing shows (index into `cards`), -1 none
};

const std::vector<StopCase> STOPS = {
    {"WIDE beyond the CANT-L cross beams",
     {cant(1, 3, 1.0, 1.0), wide(1, 5, {0.5})},
     "横桁 4 に先行の CANT-L カードがありません",
     1},
    {"CENTER before any CANT-L", {center(1, 5, 2.0)}, "横桁 1 に先行の CANT-L カードがありません", 0},
    {"CENTER beyond the WIDE cross beams",
     {cant(1, 5, 1.0, 1.0), wide(1, 3, {0.5}), center(1, 5, 2.0)},
     "横桁 4 に先行の WIDE カードがありません",
     2},
    {"CENTER before the set's WIDE card",
     {cant(1, 5, 1.0, 1.0), center(1, 5, 2.0), wide(1, 5, {0.5})},
     "横桁 1 に先行の WIDE カードがありません",
     1},
    {"edge lines in one point", {cant(1, 5, -1.5, -1.5), center(1, 5, 2.0)}, "横桁 1 で線 L1 と R1 が同じ点にあり", 1},
    {"range starting at 0", {cant(0, 5, 1.0, 1.0)}, "横桁の範囲が 1..5 の外にあります: 0 - 5", 0},
    {"range beyond the last cross beam",
     {cant(1, 5, 1.0, 1.0), wide(2, 6, {0.5})},
     "横桁の範囲が 1..5 の外にあります: 2 - 6",
     1},
    {"a field holding no number", {card("CANT-L", 1, 5, {1.0}) + "       x.5"}, "Columns 31-40 hold no number.", 0},
    {"a cross beam holding no integer",
     {"CANT-L      1.5    5    1.0000    1.0000"},
     "Columns 11-15 hold no integer.",
     0},
    {"L1 missing at the last cross beam", {cant(1, 4, 1.0, 1.0)}, "線 L1 の点が与えられていません: 横桁 5", -1},
    {"L2 of the first WIDE card missing",
     {cant(1, 5, 1.0, 1.0), wide(1, 3, {0.5})},
     "線 L2 の点が与えられていません: 横桁 4",
     -1},
    {"CL missing at one cross beam",
     {cant(1, 5, 1.0, 1.0), wide(1, 5, {0.5}), center(1, 2, 2.0), center(4, 5, 2.0)},
     "線 CL の点が与えられていません: 横桁 3",
     -1},
};

TEST_F(UcgDeckLinesTest, CardsAndGapsThatLeaveALineUndefinedStopTheConversion) {
    for (const StopCase& c : STOPS) {
        SCOPED_TRACE(c.what);
        fresh();
        EXPECT_EQ(convert(c.cards), 1);
        const std::string listing = chk_text();
        EXPECT_NE(listing.find(c.message), std::string::npos) << listing;
        if (c.named >= 0)
            EXPECT_NE(listing.find("入力データ = " + c.cards[c.named] + "\r\n"), std::string::npos) << listing;
        else
            EXPECT_EQ(listing.find("入力データ"), std::string::npos) << listing;
        const std::vector<std::string> shown = calls("message_box");
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find("PRESS <ENTER> KEY TO Exit ...See *.CHK "), std::string::npos);
        EXPECT_NE(shown[0].find(c.message), std::string::npos) << shown[0];
        EXPECT_TRUE(calls("run_editor_and_wait").empty());
    }
}

TEST_F(UcgDeckLinesTest, CantileverNeedsTwoGirdersApartAtEachCrossBeam) {
    // Y of girders 1-3 at cross beam 3; points closer than 1.0E-6 are one.
    struct Case {
        const char* what;
        double y[3];
    };
    const Case cases[] = {
        {"all three in one point", {1.5, 1.5, 1.5}},
        // Girder 1 stands 1.2E-6 from girder 2, but the last girder lies
        // 0.6E-6 from each: R1 has no direction.
        {"only girder 1 apart from girder 2", {1.5, 1.5 - 1.2e-6, 1.5 - 0.6e-6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        grid({{0.0, 3.0}, {0.0, 1.5}, {0.0, 0.0}});
        for (std::int32_t g = 1; g <= 3; ++g) set_girder(g, 3, {0.0, c.y[g - 1]});
        EXPECT_EQ(convert({cant(1, 5, 1.0, 1.0)}), 1);
        EXPECT_NE(chk_text().find("横桁 3 で全主桁が同じ点にあり"), std::string::npos) << chk_text();
        EXPECT_NE(chk_text().find("入力データ = " + cant(1, 5, 1.0, 1.0) + "\r\n"), std::string::npos);
        EXPECT_EQ(calls("message_box").size(), 1u);
    }
}

TEST_F(UcgDeckLinesTest, SetWithoutCenterCardIsWarnedThatCLIsNotGiven) {
    struct Case {
        Cards cards;
        std::int32_t number_line;
        const char* warning;  // empty: none
    };
    const Case cases[] = {
        {{}, 2, "CANT-L, WIDE, CENTER カードがなく，中心線 CL と全ての床版線が与えられていません"},
        {{cant(1, 5, 1.0, 1.0), wide(1, 5, {0.5})}, 3, "CENTER カードがなく，中心線 CL が与えられていません"},
        {{cant(1, 5, 1.0, 1.0), center(1, 5, 2.0)}, 2, ""},
    };
    for (const Case& c : cases) {
        fresh();
        ASSERT_EQ(convert(c.cards), -1);
        EXPECT_EQ(model.NUMBER_LINE, c.number_line);
        EXPECT_EQ(from_cp932(model.LINE_NAME(c.number_line + 1).trimmed()), "CL");
        const std::string listing = chk_text();
        if (*c.warning) {
            EXPECT_NE(listing.find(std::string(" 警告: ") + c.warning), std::string::npos) << listing;
            // CL has no point: it is cleared of the earlier set's, not left stale.
            for (std::int32_t s = 1; s <= 5; ++s)
                for (int k = 1; k <= 3; ++k) EXPECT_EQ(model.LINE_POINT(c.number_line + 1, s, k), 0.0);
        } else {
            EXPECT_EQ(listing.find("警告"), std::string::npos) << listing;
        }
        EXPECT_TRUE(calls("message_box").empty());
    }
}

TEST_F(UcgDeckLinesTest, OnlyLineCardsAreTaken) {
    ASSERT_EQ(convert({}), -1);
    for (const char* other :
         {"SEPARATOR     1    5       1.0", "WIDER         1    5       1.0", "CANT-L2", "CENTERLINE"})
        EXPECT_FALSE(apply_ucg_line_card(model, files, state, other)) << other;
}

}  // namespace
}  // namespace ortelan::test
