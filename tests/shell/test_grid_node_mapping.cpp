// The grid-point maps of a generated model turned into node indices, and the
// girders without stiffness, on tables set in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/model.h"
#include "runtime/cp932.h"
#include "shell/analysis_driver.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"

namespace ortelan::test {
namespace {

// Runs the conversion of the two grid maps from node numbers to node-table indices on a small
// hand-built model, then checks which outer girders are marked as having no stiffness. The fixture
// fills the node table, names and both maps before each mapping test, and opens the check listing
// that the error test reads back. The conversion overwrites the maps in place, so a test changes
// its input before the call and compares the same tables after it. The girder cases need no
// fixture and build their own model from one parameter row.
class GridNodeMapping : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        size_model_tables(m, {.nodes = 8, .elements = 8, .load_cases = 1, .lines = 2, .girders = 3, .sways = 3,
                              .cross_beams = 3});
        open_members("bridge", {WF_CHK});
        // Five nodes; 105 is no grid point.
        m.NUMBER_NODE = 5;
        const int numbers[] = {101, 102, 103, 104, 105};
        for (int n = 1; n <= 5; ++n) m.NODE_NUMBER(n) = numbers[n - 1];
        m.NUMBER_GIRDER = 2;
        m.NUMBER_SWAY = 3;
        m.GIRDER_NAME(1) = "G1";
        m.GIRDER_NAME(2) = "G2";
        m.SWAY_NAME(1) = "S1";
        m.SWAY_NAME(2) = "C2";
        m.SWAY_NAME(3) = "S3";
        // Entries of 0 or less are no grid point.
        const int grid[2][3] = {{101, -1, 0}, {104, 102, 103}};
        // 999 is positive but absent from the node table, while 103 and 102 are present; the -1
        // and 0 entries must come through unchanged.
        const int point[2][3] = {{103, 999, -1}, {-1, 0, 102}};
        for (int g = 1; g <= 2; ++g)
            for (int s = 1; s <= 3; ++s) {
                m.GRID_NODE(g, s) = grid[g - 1][s - 1];
                m.GRID_POINT_MAP(g, s) = point[g - 1][s - 1];
            }
        // Starting from true means that a false found after the mapping was written by it.
        m.NODE_INFLUENCE.fill(LOGICAL_TRUE);
    }
    // The check lines are CP932 bytes; decoding them lets the tests search with UTF-8 literals.
    std::string chk_text() {
        std::string all;
        for (const std::string& l : chk_lines()) all += from_cp932(l) + "\n";
        return all;
    }
    Model m;
};

TEST_F(GridNodeMapping, GridModelMapsBothMapsToIndicesAndMarksTheGridNodes) {
    // Here -1 means that the call came back without ending the program; the missing-node test gets
    // 1 instead.
    ASSERT_EQ(exit_status_of([&] { map_grid_nodes_to_indices(m, files, true); }), -1) << chk_text();
    const int grid[2][3] = {{1, -1, 0}, {4, 2, 3}};
    // A point whose node is not in the table becomes 0, never a node number.
    const int point[2][3] = {{3, 0, -1}, {-1, 0, 2}};
    for (int g = 1; g <= 2; ++g)
        for (int s = 1; s <= 3; ++s) {
            EXPECT_EQ(m.GRID_NODE(g, s), grid[g - 1][s - 1]) << g << "," << s;
            EXPECT_EQ(m.GRID_POINT_MAP(g, s), point[g - 1][s - 1]) << g << "," << s;
        }
    // Numbers 101 to 104 all occur in GRID_NODE and keep their mark; 105, at index 5, does not and
    // loses it.
    const Logical influence[] = {LOGICAL_TRUE, LOGICAL_TRUE, LOGICAL_TRUE, LOGICAL_TRUE, LOGICAL_FALSE};
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(m.NODE_INFLUENCE(n), influence[n - 1]) << n;
    EXPECT_TRUE(calls("message_box").empty());
}

TEST_F(GridNodeMapping, GridWithoutNamedCasesMapsTheGridNodesAndLeavesTheInfluenceMarks) {
    // The opposite start value from the fixture's: with the flag false, even the grid nodes must
    // not be set to true.
    m.NODE_INFLUENCE.fill(LOGICAL_FALSE);
    ASSERT_EQ(exit_status_of([&] { map_grid_nodes_to_indices(m, files, false); }), -1);
    EXPECT_EQ(m.GRID_NODE(2, 1), 4);
    EXPECT_EQ(m.GRID_POINT_MAP(1, 1), 3);
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(m.NODE_INFLUENCE(n), LOGICAL_FALSE) << n;
}

TEST_F(GridNodeMapping, PositiveGridNodeMissingFromTheNodeTableIsTheGridPointError) {
    // Replaces 102 at girder 2, second cross line, so the entries on both sides of it show how far
    // the mapping got.
    m.GRID_NODE(2, 2) = 777;
    EXPECT_EQ(exit_status_of([&] { map_grid_nodes_to_indices(m, files, true); }), 1);
    const std::string chk = chk_text();
    EXPECT_NE(chk.find("Maybe ERRORS in 111.枝桁[GRID-EDA]"), std::string::npos) << chk;
    const auto lines = chk_lines();
    // All the words must stand on the same line as the head, so C2 and 777 are tied to one
    // message.
    auto has = [&](const std::string& head, const std::vector<std::string>& words) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& raw) {
            const std::string l = from_cp932(raw);
            if (l.find(head) == std::string::npos) return false;
            return std::all_of(words.begin(), words.end(),
                               [&](const std::string& w) { return l.find(w) != std::string::npos; });
        });
    };
    EXPECT_TRUE(has("主桁 = ", {"G2"})) << chk;
    EXPECT_TRUE(has("横桁 = ", {"C2", "777"})) << chk;
    const auto boxes = calls("message_box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("PRESS <ENTER> KEY TO Exit ...|111.枝桁[GRID-EDA] Error in Your Data,"),
              std::string::npos)
        << boxes[0];
    // The points before the missing one were mapped; the run ended there.
    EXPECT_EQ(m.GRID_NODE(2, 1), 4);
    // Still the node number 103, not index 3, because the entry after the failing one was not
    // reached.
    EXPECT_EQ(m.GRID_NODE(2, 3), 103);
}

struct DummyCase {
    const char* name;
    int girders;
    double outer_iy;  // Iy of every element of girders 1 and 3
    double one_element_iy;  // Iy of girder 1's element in the second panel
    bool dummy;
    // Expected GIRDER_STATION_COUNT by girder, 1 for a marked girder and 0 otherwise; it needs at
    // least as many entries as there are girders.
    std::vector<int> station_count;
};

class DummyGirders : public ::testing::TestWithParam<DummyCase> {};

TEST_P(DummyGirders, OuterGirdersWithoutStiffness) {
    const DummyCase& c = GetParam();
    Model m;
    size_model_tables(m, {.nodes = 8, .elements = 12, .load_cases = 1, .lines = 2, .girders = 3, .sways = 3,
                          .cross_beams = 3});
    m.NUMBER_GIRDER = c.girders;
    m.NUMBER_SWAY = 3;
    // Section 1 for the outer girders, 2 stiff (the middle girder), 3 for
    // girder 1 in panel 2.
    m.SECTION_IY(1) = c.outer_iy;
    m.SECTION_IY(2) = 0.01;
    m.SECTION_IY(3) = c.one_element_iy;
    int e = 0;
    for (int g = 1; g <= c.girders; ++g)
        for (int s = 1; s <= 2; ++s) {
            m.GIRDER_ELEMENT(g, s) = ++e;
            // The middle girder is tested first, so it is stiff in both panels. With three girders
            // the sections of elements 1 to 6 are 1, 3, 2, 2, 1, 1.
            m.ELEMENT_SECTION(e) = (g == 2) ? 2 : (g == 1 && s == 2) ? 3 : 1;
        }
    EXPECT_EQ(mark_dummy_girders(m), c.dummy);
    for (int g = 1; g <= c.girders; ++g) EXPECT_EQ(m.GIRDER_STATION_COUNT(g), c.station_count[g - 1]) << g;
}

// An Iy of exactly 1.1E-6 still counts as no stiffness. In the second case element 2 has 1.2E-6,
// which clears girder 1 while girder 3 stays marked, and the result is false. With two girders,
// girder 1 is marked at zero Iy, yet the result is again false.
INSTANTIATE_TEST_SUITE_P(
    Cases, DummyGirders,
    ::testing::Values(DummyCase{"ExactlyTheLimit", 3, 1.1E-6, 1.1E-6, true, {1, 0, 1}},
                      DummyCase{"OneElementAbove", 3, 1.1E-6, 1.2E-6, false, {0, 0, 1}},
                      DummyCase{"TwoGirders", 2, 0.0, 0.0, false, {1, 0}},
                      DummyCase{"StiffOuterGirders", 3, 0.01, 0.01, false, {0, 0, 0}}),
    [](const ::testing::TestParamInfo<DummyCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace ortelan::test
