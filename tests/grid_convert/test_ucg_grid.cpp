// The card-image conversion of one data set into the grid and model tables:
// the two-span example, branch and merge girders, names and spans, the
// reports of missing, unused and miscounted nodes, refused cards and units.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "grid_convert/ucg_card_deck.h"
#include "grid_convert/ucg_grid_fixture.h"
#include "runtime/workfile.h"

namespace ortelan {
namespace {

using test::CardImage;
using test::control_card;
using test::correct_card;
using test::grid_deck_cards;
using test::grid_shape;
using test::GridDeckShape;
using test::member_card;
using test::point_card;
using test::single_set_file;
using test::sj;

class UcgGrid : public test::UcgGridTest {};

std::vector<std::string> example_lines() {
    std::vector<std::string> lines;
    EXPECT_TRUE(read_text_lines(std::filesystem::path(ORTELAN_SOURCE_DIR) / "examples/two_span_grid.ucg", lines));
    return lines;
}

// Two girders (G1 at Y 3, G2 at Y 0) over cross beams at X 0..40, supports at
// cross beams 1, 3 and 5.
TEST_F(UcgGrid, TwoSpanExampleFillsTheGridAndModelTables) {
    ASSERT_EQ(convert_file(example_lines()), -1);
    const Model& m = model;
    EXPECT_EQ(m.GIRDER_TYPE, GIRDER_NON_COMPOSITE);
    EXPECT_EQ(from_cp932(m.TITLE), "TITLE:  TWO-SPAN PLANE GRID, TWO GIRDERS  単位: kN, m, kN･m");
    EXPECT_EQ(sway_names(), (std::vector<std::string>{"S1", "C1", "P1", "C2", "S2"}));
    EXPECT_EQ(name(m.GIRDER_NAME(1)), "G1");
    EXPECT_EQ(name(m.GIRDER_NAME(2)), "G2");
    ASSERT_EQ(m.NUMBER_SPAN, 2);
    EXPECT_EQ(std::make_pair(m.SPAN_SWAY(1, 1), m.SPAN_SWAY(1, 2)), std::make_pair(1, 3));
    EXPECT_EQ(std::make_pair(m.SPAN_SWAY(2, 1), m.SPAN_SWAY(2, 2)), std::make_pair(3, 5));

    // Nodes in card order, the orientation point last as node number 1.
    ASSERT_EQ(m.NUMBER_NODE, 11);
    EXPECT_EQ(node_names(), (std::vector<std::string>{"G1-S1", "G2-S1", "G1-C1", "G2-C1", "G1-P1", "G2-P1", "G1-C2",
                                                      "G2-C2", "G1-S2", "G2-S2", "k_Pt"}));
    EXPECT_EQ(m.NODE_NUMBER(11), 1);
    // E1 = (40, 3), Em = (40, 0), B = (0, 3): P = (40, 9), Q = (48, 3).
    EXPECT_DOUBLE_EQ(m.NODE_COORD(11, 1), 42.4);
    EXPECT_DOUBLE_EQ(m.NODE_COORD(11, 2), 7.2);
    EXPECT_EQ(m.NODE_COORD(11, 3), 0.0);
    EXPECT_EQ(girder_nodes(1), (std::vector<std::int32_t>{101, 201, 301, 401, 501}));
    EXPECT_EQ(girder_nodes(2), (std::vector<std::int32_t>{102, 202, 302, 402, 502}));
    EXPECT_EQ(m.GIRDER_POINT(2, 4, 1), 30.0);
    EXPECT_EQ(m.GIRDER_POINT(1, 4, 2), 3.0);

    // Members in card order: girder 1, girder 2, then the cross beams.
    ASSERT_EQ(m.NUMBER_ELEMENT, 13);
    for (std::int32_t s = 1; s <= 4; ++s) {
        EXPECT_EQ(m.GIRDER_ELEMENT(1, s), s);
        EXPECT_EQ(m.GIRDER_ELEMENT(2, s), 4 + s);
    }
    for (std::int32_t s = 1; s <= 5; ++s) EXPECT_EQ(m.SWAY_ELEMENT(1, s), 8 + s);
    EXPECT_EQ((std::vector<std::int32_t>{m.ELEMENT_NODES(9, 1), m.ELEMENT_NODES(9, 2), m.ELEMENT_NODES(9, 3)}),
              (std::vector<std::int32_t>{101, 102, 1}));
    for (std::int32_t e = 1; e <= 13; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(m.ELEMENT_NUMBER(e), e);
        EXPECT_EQ(m.ELEMENT_SECTION(e), e);
        EXPECT_EQ(m.ELEMENT_MATERIAL(e), 1);
        EXPECT_EQ(m.ELEMENT_IMPACT_GROUP(e), 1);
        EXPECT_EQ(m.SECTION_IY(e), e <= 8 ? 0.01 : 0.005);
        EXPECT_EQ(m.SECTION_J(e), 0.001);
        EXPECT_EQ(m.SECTION_AREA(e), 9.999999974752427E-7);
        EXPECT_EQ(m.SECTION_IZ(e), 9.999999974752427E-7);
    }
    // The plan slope from G2 to G1 is vertical at every cross beam.
    for (std::int32_t s = 1; s <= 5; ++s) EXPECT_EQ(m.SWAY_SLOPE(s), 1.0E200);
    EXPECT_EQ(m.SWAY_CROSS_INDEX(5), 5);
    EXPECT_EQ(name(m.CROSS_NAME(3)), "P1");
    EXPECT_EQ(m.FILENAME_BEFORE, (dir / "bridge").string());
    EXPECT_TRUE(m.FILENAME_BEFORE_GIVEN.empty());

    // Deck lines: L1 and R1 1.0 beyond the girders, L2 and R2 0.5 inside
    // them, CL 2.0 beyond L2; CL counts as line 5.
    ASSERT_EQ(m.NUMBER_LINE, 5);
    EXPECT_EQ(m.CENTER_LINE_INDEX, 5);
    EXPECT_EQ(m.UPPER_LINE_INDEX, 1);
    EXPECT_EQ(m.LOWER_LINE_INDEX, 4);
    const std::vector<std::pair<std::string, double>> lines = {
        {"L1", 4.0}, {"L2", 3.5}, {"R2", -0.5}, {"R1", -1.0}, {"CL", 1.5}};
    for (std::int32_t l = 1; l <= 5; ++l) {
        SCOPED_TRACE(l);
        EXPECT_EQ(name(m.LINE_NAME(l)), lines[static_cast<std::size_t>(l - 1)].first);
        EXPECT_DOUBLE_EQ(m.LINE_POINT(l, 4, 1), 30.0);
        EXPECT_DOUBLE_EQ(m.LINE_POINT(l, 4, 2), lines[static_cast<std::size_t>(l - 1)].second);
    }
    for (std::int32_t s = 1; s <= 5; ++s) {
        EXPECT_DOUBLE_EQ(m.LINE_STATION(5, s), 2.5);
        EXPECT_DOUBLE_EQ(m.LINE_STATION(4, s), 5.0);
        EXPECT_DOUBLE_EQ(m.GIRDER_STATION_AT_SWAY(1, s), 1.0);
        EXPECT_DOUBLE_EQ(m.GIRDER_STATION_AT_SWAY(2, s), 4.0);
    }
    // The spans along CL, measured by the named load-case build.
    EXPECT_DOUBLE_EQ(m.IMPACT_SPAN_LENGTH(1, 1), 20.0);
    EXPECT_DOUBLE_EQ(m.IMPACT_SPAN_LENGTH(1, 2), 20.0);

    files.flush(WF_ZUC);
    EXPECT_EQ(test::read_file_bytes(files.WORK_FILE_NAME[WF_ZUC]),
              test::golden_listing_bytes(std::filesystem::path(ORTELAN_FIXTURE_DIR) / "ucg" / "two_span_grid.ZUC"));

    EXPECT_TRUE(boxes().empty());
    const std::string chk = chk_text();
    EXPECT_NE(chk.find(" 一番左と右 線   = L1  &  R1 1 4\r\n"), std::string::npos) << chk;
    EXPECT_NE(chk.find("主桁入力順番:\r\n            G1   G2   \r\n"), std::string::npos) << chk;
    EXPECT_NE(chk.find("横桁実際順番:\r\n            S1   C1   P1   C2   S2   \r\n"), std::string::npos) << chk;
}

// Releases go into the rotational slots of both ends; a cross-beam member
// from a node on no girder counts from the girder its other end is on.
TEST_F(UcgGrid, MemberReleasesAndCrossBeamsFromNodesOffTheGirders) {
    std::vector<std::string> cards = grid_deck_cards(grid_shape(2, 3));
    cards[0] = control_card(7, 8, 3, 2);
    cards.push_back(point_card(250, 10.0, 6.0, 0));
    cards.push_back(member_card(250, 202, 0.005, 0.001, 0, 1, 0));
    cards[7] = member_card(101, 201, 0.01, 0.001, 1, 1, 1);
    ASSERT_EQ(convert_file(single_set_file(cards)), -1);
    const std::int32_t last = model.NUMBER_ELEMENT;
    EXPECT_EQ(model.SWAY_ELEMENT(2, 2), last);
    EXPECT_EQ(model.SWAY_ELEMENT(1, 2), 6);
    std::vector<std::int32_t> release;
    for (int d = 1; d <= 12; ++d) release.push_back(model.ELEMENT_RELEASE(1, d));
    EXPECT_EQ(release, (std::vector<std::int32_t>{0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(model.ELEMENT_RELEASE(last, 4), 1);
    EXPECT_EQ(model.ELEMENT_RELEASE(last, 10), 0);
    EXPECT_EQ(name(model.NODE_NAME(7)), "N_250");
}

struct BranchCase {
    const char* what;
    std::vector<std::string> cards;
    std::int32_t girder;
    std::vector<std::int32_t> nodes;   // GRID_NODE after the repair
    std::vector<std::int32_t> map;     // GRID_POINT_MAP: the grid as read
    std::vector<std::string> members;  // GIRDER_ELEMENT by end nodes
    std::int32_t sway;                 // a borrowed point and where it stands
    double x, y;
};

// The control card, then girders 1 (Y 6.0) and 2 (Y 3.0) over `sways` cross
// beams 10 m apart, supported at both ends, with their members: the deck
// beside which a third girder branches off or merges.
std::vector<std::string> two_straight_girders(int nodes, int members, int sways) {
    std::vector<std::string> c = {control_card(nodes, members, sways, 3)};
    for (int s = 1; s <= sways; ++s) {
        const bool end = s == 1 || s == sways;
        c.push_back(point_card(100 * s + 1, 10.0 * (s - 1), 6.0, 1, end));
        c.push_back(point_card(100 * s + 2, 10.0 * (s - 1), 3.0, 2, end));
    }
    return c;
}

void add_straight_girder_members(std::vector<std::string>& c, int sways) {
    for (int g = 1; g <= 2; ++g)
        for (int s = 1; s < sways; ++s) c.push_back(member_card(100 * s + g, 100 * s + 100 + g, 0.01, 0.001, g));
}

std::vector<BranchCase> branch_cases() {
    std::vector<BranchCase> cases;
    {
        // Girder 3 leaves girder 2 at cross beam 4: its first member starts
        // at girder 2's node 402.
        std::vector<std::string> c = two_straight_girders(14, 20, 6);
        c.push_back(point_card(503, 40.0, 0.0, 3));
        c.push_back(point_card(603, 50.0, 0.0, 3, true));
        add_straight_girder_members(c, 6);
        c.push_back(member_card(402, 503, 0.01, 0.001, 3));
        c.push_back(member_card(503, 603, 0.01, 0.001, 3));
        for (int s = 1; s <= 6; ++s) c.push_back(member_card(100 * s + 1, 100 * s + 2, 0.005, 0.001, 0));
        for (int s = 5; s <= 6; ++s) c.push_back(member_card(100 * s + 2, 100 * s + 3, 0.005, 0.001, 0));
        cases.push_back({"branch",
                         c,
                         3,
                         {102, 202, 302, 402, 503, 603},
                         {0, 0, 0, 0, 503, 603},
                         {"", "", "", "402-503", "503-603"},
                         2,
                         10.0,
                         3.0});
    }
    {
        // Girder 3 joins girder 2 at cross beam 3: its last own member ends
        // at girder 2's node 302. It keeps the first shared member.
        std::vector<std::string> c = two_straight_girders(12, 17, 5);
        c.push_back(point_card(103, 0.0, 0.0, 3, true));
        c.push_back(point_card(203, 10.0, 0.0, 3));
        add_straight_girder_members(c, 5);
        c.push_back(member_card(103, 203, 0.01, 0.001, 3));
        c.push_back(member_card(203, 302, 0.01, 0.001, 3));
        for (int s = 1; s <= 5; ++s) c.push_back(member_card(100 * s + 1, 100 * s + 2, 0.005, 0.001, 0));
        for (int s = 1; s <= 2; ++s) c.push_back(member_card(100 * s + 2, 100 * s + 3, 0.005, 0.001, 0));
        cases.push_back({"merge",
                         c,
                         3,
                         {103, 203, 302, 402, 502},
                         {103, 203, 0, 0, 0},
                         {"103-203", "203-302", "302-402", ""},
                         4,
                         30.0,
                         3.0});
    }
    {
        // Girder 3 joins girder 2 at cross beam 3 and leaves it at cross beam
        // 4 in a member of its own card: it keeps the shared member 302-402,
        // which brings its points at cross beams 3 and 4, and its own
        // member 402-503.
        std::vector<std::string> c = two_straight_girders(13, 19, 5);
        c.push_back(point_card(103, 0.0, 0.0, 3, true));
        c.push_back(point_card(203, 10.0, 0.0, 3));
        c.push_back(point_card(503, 40.0, 0.0, 3, true));
        add_straight_girder_members(c, 5);
        c.push_back(member_card(103, 203, 0.01, 0.001, 3));
        c.push_back(member_card(203, 302, 0.01, 0.001, 3));
        c.push_back(member_card(402, 503, 0.01, 0.001, 3));
        for (int s = 1; s <= 5; ++s) c.push_back(member_card(100 * s + 1, 100 * s + 2, 0.005, 0.001, 0));
        for (int s : {1, 2, 5}) c.push_back(member_card(100 * s + 2, 100 * s + 3, 0.005, 0.001, 0));
        cases.push_back({"merge and leave again",
                         c,
                         3,
                         {103, 203, 302, 402, 503},
                         {103, 203, 0, 0, 503},
                         {"103-203", "203-302", "302-402", "402-503"},
                         4,
                         30.0,
                         3.0});
    }
    {
        // Girders 1 and 3 meet girder 2's node 202 (their grid nodes there
        // given by "CORRECT   "), where girder 2 begins: of the two partners
        // at equal distance the higher one lends its start.
        std::vector<std::string> c = {control_card(6, 8, 3, 3),
                                      correct_card(1, false, {0, 202}),
                                      correct_card(3, false, {0, 202}),
                                      point_card(101, 0.0, 6.0, 1, true),
                                      point_card(103, 0.0, 0.0, 3, true),
                                      point_card(202, 10.0, 3.0, 2),
                                      point_card(301, 20.0, 6.0, 1, true),
                                      point_card(302, 20.0, 3.0, 2, true),
                                      point_card(303, 20.0, 0.0, 3, true),
                                      member_card(101, 202, 0.01, 0.001, 1),
                                      member_card(202, 301, 0.01, 0.001, 1),
                                      member_card(103, 202, 0.01, 0.001, 3),
                                      member_card(202, 303, 0.01, 0.001, 3),
                                      member_card(202, 302, 0.01, 0.001, 2),
                                      member_card(101, 103, 0.005, 0.001, 0),
                                      member_card(301, 302, 0.005, 0.001, 0),
                                      member_card(302, 303, 0.005, 0.001, 0)};
        cases.push_back({"equal partners", c, 2, {103, 202, 302}, {0, 202, 302}, {"", "202-302"}, 1, 0.0, 0.0});
    }
    return cases;
}

TEST_F(UcgGrid, BranchAndMergeGirdersBorrowTheirPartnersNodes) {
    for (const BranchCase& c : branch_cases()) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(convert_file(single_set_file(c.cards)), -1) << chk_text();
        EXPECT_EQ(girder_nodes(c.girder), c.nodes);
        std::vector<std::int32_t> map;
        for (std::int32_t s = 1; s <= model.NUMBER_SWAY; ++s) map.push_back(model.GRID_POINT_MAP(c.girder, s));
        EXPECT_EQ(map, c.map);
        EXPECT_EQ(girder_members(c.girder), c.members);
        EXPECT_EQ(model.GIRDER_POINT(c.girder, c.sway, 1), c.x);
        EXPECT_EQ(model.GIRDER_POINT(c.girder, c.sway, 2), c.y);
        EXPECT_TRUE(boxes().empty());
    }
}

// Girders 1 and 3 of the equal-partner grid get their point at cross beam 2
// from node 202, which no card of theirs placed.
TEST_F(UcgGrid, GridPointsPlacedByCorrectCardsStandAtTheirNodes) {
    ASSERT_EQ(convert_file(single_set_file(branch_cases()[3].cards)), -1);
    for (std::int32_t g : {1, 3}) {
        EXPECT_EQ(model.GIRDER_POINT(g, 2, 1), 10.0);
        EXPECT_EQ(model.GIRDER_POINT(g, 2, 2), 3.0);
    }
    EXPECT_EQ(name(model.NODE_NAME(3)), "G2-C1");
}

struct NamingCase {
    GridDeckShape shape;
    std::vector<std::pair<std::int32_t, std::string>> sways;  // cross beam, name
    std::vector<std::pair<std::int32_t, std::int32_t>> spans;
    std::string last_node;  // the name of the last grid node
};

TEST_F(UcgGrid, CrossBeamsGirdersAndSpansAreNamedInAsManyDigitsAsNeeded) {
    std::vector<int> piers;
    for (int s = 2; s <= 24; s += 2) piers.push_back(s);
    const std::vector<NamingCase> cases = {
        {grid_shape(2, 13),
         {{1, "S1"}, {2, "C1"}, {10, "C9"}, {11, "C10"}, {12, "C11"}, {13, "S2"}},
         {{1, 13}},
         "G2-S2"},
        {grid_shape(12, 103), {{101, "C100"}, {102, "C101"}, {103, "S2"}}, {{1, 103}}, "G12-S2"},
        {grid_shape(2, 26, piers),
         {{2, "P1"}, {3, "C1"}, {22, "P11"}, {24, "P12"}, {25, "C12"}, {26, "S2"}},
         {{1, 2},
          {2, 4},
          {4, 6},
          {6, 8},
          {8, 10},
          {10, 12},
          {12, 14},
          {14, 16},
          {16, 18},
          {18, 20},
          {20, 22},
          {22, 24},
          {24, 26}},
         "G2-S2"},
    };
    for (const NamingCase& c : cases) {
        SCOPED_TRACE(c.shape.sways);
        ASSERT_EQ(convert_file(single_set_file(grid_deck_cards(c.shape))), -1) << chk_text();
        for (const auto& [s, n] : c.sways) EXPECT_EQ(name(model.SWAY_NAME(s)), n) << s;
        std::vector<std::pair<std::int32_t, std::int32_t>> spans;
        for (std::int32_t k = 1; k <= model.NUMBER_SPAN; ++k)
            spans.emplace_back(model.SPAN_SWAY(k, 1), model.SPAN_SWAY(k, 2));
        EXPECT_EQ(spans, c.spans);
        EXPECT_EQ(name(model.NODE_NAME(model.NUMBER_NODE - 1)), c.last_node);
        EXPECT_EQ(name(model.GIRDER_NAME(model.NUMBER_GIRDER)), "G" + std::to_string(c.shape.girders));
    }
}

struct ReportCase {
    const char* what;
    std::vector<std::string> cards;
    int status;
    std::vector<std::vector<std::string>> listing;  // runs of consecutive lines of the check listing
    std::string box;                                // the box as the scripted log has it
};

std::vector<ReportCase> report_cases() {
    const std::vector<std::string> grid = grid_deck_cards(grid_shape(2, 3));
    std::vector<ReportCase> cases;
    {
        std::vector<std::string> c = grid;
        c.erase(c.begin() + 4);  // node 202
        c[0] = control_card(5, 7, 3, 2);
        cases.push_back({"missing node",
                         c,
                         1,
                         {{" 主桁上の未入力節点があり，追加してください: ", " 未入力節点: 主桁     G 2       Cross = 2",
                           std::string(47, ' '), " 未入力節点数 =  1"}},
                         "message_box|PRESS <ENTER> KEY TO Exit ...See *.CHK |この *.UCG ファイルが変換できません."
                         "(主桁上の未入力節点があり，追加してください)|ok|information|default=0|application|=ok"});
    }
    {
        // A second node of girder 1 at cross beam 2, and a node off the
        // girders that no member uses.
        std::vector<std::string> c = grid;
        c[0] = control_card(8, 7, 3, 2);
        c.insert(c.begin() + 7, point_card(150, 0.0, 9.0, 0));
        c.insert(c.begin() + 7, point_card(251, 10.0, 3.0, 1));
        cases.push_back(
            {"duplicate and unused nodes",
             c,
             1,
             {{" 節点の主桁番号の誤り", "       nd =  251  主桁= 1  Cross= 2", " 入力済節点 nd =  201"},
              {" ", " Error **** Node i is not associated with any ", " Element,    i= 251  節点=G     1       2",
               "       **** 節点 i は要素に関連してない. ", " ", " Error **** Node i is not associated with any ",
               " Element,    i= 150  節点=", "       **** 節点 i は要素に関連してない. ", " ", " ", " ",
               "    Number of Errors =  3", " "}},
             "message_box|PRESS <ENTER> KEY TO Exit ...|Error in Your Data, See *.CHK & Correct *.UCG, Then "
             "try again !  |ok|information|default=0|application|=ok"});
    }
    {
        std::vector<std::string> c = grid;
        c[0] = control_card(5, 6, 3, 2);
        cases.push_back({"counts",
                         c,
                         -1,
                         {},
                         "message_box|PRESS <ENTER> KEY TO Exit ...|*.UCG :   部材数, 格点数に入力エラー  "
                         "|ok|information|default=0|application|=ok"});
    }
    return cases;
}

// Consecutive lines of `lines` equal to `expected`.
bool holds_lines(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    for (std::size_t i = 0; i + expected.size() <= lines.size(); ++i)
        if (std::equal(expected.begin(), expected.end(), lines.begin() + static_cast<std::ptrdiff_t>(i))) return true;
    return false;
}

TEST_F(UcgGrid, MissingUnusedAndMiscountedNodesAreReported) {
    for (const ReportCase& c : report_cases()) {
        SCOPED_TRACE(c.what);
        scripted->clear_log();
        ASSERT_EQ(convert_file(single_set_file(c.cards)), c.status);
        std::vector<std::string> lines = chk_lines();
        for (std::string& l : lines) l = from_cp932(l);
        for (const auto& run : c.listing) EXPECT_TRUE(holds_lines(lines, run)) << chk_text();
        EXPECT_EQ(boxes(), std::vector<std::string>{c.box});
        EXPECT_TRUE(editor_runs().empty());
    }
    // The counts of the cards stand.
    EXPECT_EQ(model.NUMBER_NODE, 7);
    EXPECT_EQ(model.NUMBER_ELEMENT, 7);
    EXPECT_EQ(name(model.NODE_NAME(7)), "k_Pt");
}

// The words of loads and piers that the model cannot take, also written with
// a slash, stop the conversion without the editor.
TEST_F(UcgGrid, RefusedCardsStopTheConversion) {
    for (const char* word : {"L/LOAD    1    2", "IMPACT", "D-PIER  123456789012345"}) {
        SCOPED_TRACE(word);
        scripted->clear_log();
        std::vector<std::string> c = grid_deck_cards(grid_shape(2, 3));
        c.push_back(word);
        ASSERT_EQ(convert_file(single_set_file(c)), 1);
        const std::vector<std::string> lines = chk_lines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], std::string(44, ' '));
        std::string card = word;
        ASSERT_EQ(clean_input_line(card), CleanedLine::Copy);
        card.resize(20, ' ');
        EXPECT_EQ(from_cp932(lines.back()), " 入力データ = " + card);
        EXPECT_EQ(boxes(),
                  std::vector<std::string>{"message_box|PRESS <ENTER> KEY TO Exit ...See *.CHK |この *.UCG "
                                           "ファイルが変換できません.|ok|information|default=0|application|=ok"});
        EXPECT_TRUE(editor_runs().empty());
    }
}

// Forces are in kN with "SI" in columns 21-22 of the header card, else in tf:
// E 2.0E7 and G 8.0E6 become 1.96133E8 and 7.84532E7, so nu = 0.25 either way.
TEST_F(UcgGrid, UnitFlagScalesMaterialsOnce) {
    for (const auto& [unit, e] : {std::pair{"SI", 2.0E7}, std::pair{"  ", 1.96133E8}, std::pair{"si", 1.96133E8}}) {
        SCOPED_TRACE(unit);
        std::vector<std::string> c = grid_deck_cards(grid_shape(2, 3));
        c.push_back(test::material_card(1, 2.0E7, 8.0E6));
        c[7] = member_card(101, 201, 0.01, 0.001, 1, 0, 0, 1);
        ASSERT_EQ(convert_file(single_set_file(c, unit)), -1);
        EXPECT_EQ(model.NUMBER_MATERIAL, 2);
        EXPECT_DOUBLE_EQ(model.MATERIAL_E(2), e);
        EXPECT_NEAR(model.MATERIAL_NU(2), 0.25, 1e-12);
        EXPECT_EQ(model.ELEMENT_MATERIAL(1), 2);
        EXPECT_EQ(model.ELEMENT_MATERIAL(2), 1);
    }
}

}  // namespace
}  // namespace ortelan
