// The general model generated from a deck grid: the hand-checked text of a
// small plane grid, the tables the later phases take from it, the element
// layout around merged points, shared ends, "-" cross beams and deleted
// panels, the k points, the rotated axes, the numbering and its limits.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "generation_fixture.h"
#include "grid_convert/generated_model_text.h"
#include "grid_input/read_grid_input.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

// The cleaned grid input of the hand-checked model: one [MATERIAL] row, and a
// [TRAIN] block before an indented [LOAD_NODE] block.
const std::string HAND_CHECKED_INPUT =
    "PLANE GRID\n"
    "[GRID_COMMON]\n"
    "ANALYSIS_TYPE 解析 2D\n"
    "[END_GRID_COMMON]\n"
    "[MATERIAL]\n"
    "SLAB 2.8E7 0.2\n"
    "[END_MATERIAL]\n"
    "[TRAIN]\n"
    "T1 1 2\n"
    "[END_TRAIN]\n"
    "   [LOAD_NODE]\n"
    "DEAD 1002 0 0 -10\n"
    "[END_LOAD_NODE]\n";

// Each test builds its grid with make_grid, then changes point codes, marks or names, and
// generates last. The order matters because make_grid sizes the tables and sets every point code
// to -1, the plain owned point. generate gives -1 when the generation returned, so that value is
// the success case, and an exit status when the run ended.
class Generation : public GenerationTest {};

TEST_F(Generation, PlaneGridOfThreeGirdersAndFourCrossBeamsWritesTheHandCheckedText) {
    make_grid(3, 4, 2, false);
    model.SWAY_NAME(2) = "C2";
    model.SWAY_NAME(3) = "C3";
    ASSERT_EQ(generate(HAND_CHECKED_INPUT), -1);
    // The text is compared as bytes on disk, so what is still buffered has to be written out
    // first.
    files.text(WF_ZAB).flush();
    EXPECT_EQ(read_file_bytes(files.WORK_FILE_NAME[WF_ZAB]),
              golden_listing_bytes(std::filesystem::path(ORTELAN_FIXTURE_DIR) /
                                   "plane_grid_3_girders_4_cross_beams_generated_zab.txt"));

    // 12 grid nodes and the k point; 9 girder and 8 cross-beam elements.
    EXPECT_EQ(model.NUMBER_NODE, 13);
    // Three girders with 3 panels each make 9 elements, and 4 cross beams with 2 panels each make
    // 8. Every element gets a section of its own, hence 17 of both.
    EXPECT_EQ(model.NUMBER_ELEMENT, 17);
    EXPECT_EQ(model.NUMBER_SECTION, 17);
    EXPECT_EQ(model.NUMBER_MATERIAL, 2);
    EXPECT_EQ(model.K_POINT_NODE_NUMBER, 900001);
    // The highest number belongs to the cross-beam element from girder 2 at cross beam 4: 2004 +
    // 30000.
    EXPECT_EQ(model.GRID_ELEMENT_NUMBER_MAX, 32004);
    for (std::int32_t s = 1; s <= 4; ++s)
        for (std::int32_t g = 1; g <= 3; ++g) {
            EXPECT_EQ(model.GRID_NODE(g, s), 1000 * g + s) << g << "," << s;
            // The map goes in holding the code -1 and comes out holding the node number of each
            // owned point.
            EXPECT_EQ(model.GRID_POINT_MAP(g, s), 1000 * g + s) << g << "," << s;
            if (s <= 3) {
                // Girder elements fill the table first, girder by girder, so girder 2 starts at
                // index 4.
                EXPECT_EQ(model.GIRDER_ELEMENT(g, s), 3 * (g - 1) + s) << g << "," << s;
            }
            if (g <= 2) {
                // Cross-beam elements follow the 9 girder elements, one cross beam after another:
                // (1, 1) is index 10 and (2, 4) is index 17.
                EXPECT_EQ(model.SWAY_ELEMENT(g, s), 9 + 2 * (s - 1) + g) << g << "," << s;
            }
        }
    // Generated elements carry node numbers; sections are indexed like them.
    EXPECT_EQ(element_nodes(10), (std::vector<std::int32_t>{1001, 2001, 900001}));
    EXPECT_EQ(model.ELEMENT_SECTION(17), 17);
    // This is 0.03 in single precision widened to double. The double 0.03 would not compare equal.
    EXPECT_EQ(model.SECTION_IY(1), 0.029999999329447746);
    EXPECT_EQ(model.SECTION_IY(10), static_cast<double>(0.01f));
    EXPECT_FALSE(is_true(model.SECTION_FLAG(1)));
}

TEST_F(Generation, MinusCrossBeamHasNodesAndGirderPanelsButNoCrossBeamElement) {
    make_grid(3, 4, 1, false);
    // The mark drops only the elements along the cross beam. Its three nodes stay and still divide
    // the girders, so the total is 9 girder elements plus 3 · 2 = 6 on the other cross beams.
    model.SWAY_MINUS_MARK(2) = LOGICAL_TRUE;
    ASSERT_EQ(generate(), -1);
    EXPECT_EQ(model.NUMBER_NODE, 13);
    for (std::int32_t g = 1; g <= 3; ++g) EXPECT_GT(model.GIRDER_ELEMENT(g, 2), 0);
    EXPECT_EQ(model.SWAY_ELEMENT(1, 2), 0);
    EXPECT_EQ(model.SWAY_ELEMENT(2, 2), 0);
    EXPECT_EQ(model.NUMBER_ELEMENT, 9 + 6);
}

TEST_F(Generation, DeletedPanelGivesNoElementFromItsGirderAndTheUsualOneFromTheNext) {
    make_grid(3, 3, 1, false);
    // A -1 set before the generation marks the panel as deleted. It must still be -1 afterwards,
    // unlike the 0 of a place where no element was made.
    model.SWAY_ELEMENT(1, 2) = -1;
    ASSERT_EQ(generate(), -1);
    EXPECT_EQ(model.SWAY_ELEMENT(1, 2), -1);
    // The next panel keeps the number it would have had anyway, 2002 + 30000 = 32002, because
    // numbers come from the girder and cross beam and not from a running count.
    EXPECT_EQ(sway_element_number(2, 2), 2002 + 30000);
    EXPECT_EQ(element_nodes(model.SWAY_ELEMENT(2, 2)), (std::vector<std::int32_t>{2002, 3002, 900001}));
    EXPECT_EQ(model.NUMBER_ELEMENT, 6 + 5);
}

TEST_F(Generation, MergedPointsArePassedOverByOneElement) {
    // Girder 2 runs merged (codes 0 and 1) over cross beams 3-5.
    make_grid(3, 7, 1, false, 5);
    // Code 0 names no other girder, while code 1 says that the point lies on girder 1. Both are
    // passed over by the girder's own element, which runs from cross beam 2 to 6.
    model.GRID_POINT_MAP(2, 3) = 0;
    model.GRID_POINT_MAP(2, 4) = 1;
    model.GRID_POINT_MAP(2, 5) = 0;
    ASSERT_EQ(generate(), -1);
    const std::int32_t e = model.GIRDER_ELEMENT(2, 2);
    ASSERT_GT(e, 0);
    // The long element takes its number from the point where it starts, 2002, and its name from
    // both of its ends.
    EXPECT_EQ(model.ELEMENT_NUMBER(e), 2002);
    EXPECT_EQ(element_nodes(e), (std::vector<std::int32_t>{2002, 2006, 900001}));
    EXPECT_EQ(model.ELEMENT_NAME(e), "G2-S2&G2-S6");
    for (std::int32_t s = 3; s <= 5; ++s) EXPECT_EQ(model.GIRDER_ELEMENT(2, s), 0) << s;
    // Of the 3 · 7 = 21 points the three merged ones get no node, and the k point adds one: 19.
    EXPECT_EQ(model.NUMBER_NODE, 21 - 3 + 1);
    // The cross beam from girder 1 runs on to girder 3 where girder 2 owns no
    // point; none starts at girder 2 there.
    EXPECT_EQ(element_nodes(model.SWAY_ELEMENT(1, 4)), (std::vector<std::int32_t>{1004, 3004, 900001}));
    EXPECT_EQ(model.ELEMENT_NAME(model.SWAY_ELEMENT(1, 4)), "SG1-S4&G3-S4");
    EXPECT_EQ(model.SWAY_ELEMENT(2, 4), 0);
    // Afterwards the merged points name girder 1's node, or none for code 0.
    EXPECT_EQ(model.GRID_NODE(2, 4), 1004);
    EXPECT_EQ(model.GRID_NODE(2, 3), 0);
    EXPECT_EQ(model.GRID_POINT_MAP(2, 4), 0);
}

TEST_F(Generation, SharedEndsJoinTheOtherGirdersNodes) {
    // Girder 3 meets girder 1 at cross beam 3, runs on it over 4 and leaves
    // it at 5 (MG = 5: codes MG + 1 at 3 and 5, 1 at 4).
    make_grid(3, 7, 1, false, 5);
    // MG + 1 marks an end shared with girder 1. Unlike the plain code 1 at cross beam 4, it ends
    // or starts an element, which then uses girder 1's node.
    model.GRID_POINT_MAP(3, 3) = 6;
    model.GRID_POINT_MAP(3, 4) = 1;
    model.GRID_POINT_MAP(3, 5) = 6;
    ASSERT_EQ(generate(), -1);
    EXPECT_EQ(element_nodes(model.GIRDER_ELEMENT(3, 2)), (std::vector<std::int32_t>{3002, 1003, 900001}));
    EXPECT_EQ(model.ELEMENT_NAME(model.GIRDER_ELEMENT(3, 2)), "G3-S2&G1-S3");
    // Between the two shared ends girder 3 runs on girder 1, so it has no elements of its own
    // there.
    EXPECT_EQ(model.GIRDER_ELEMENT(3, 3), 0);
    EXPECT_EQ(model.GIRDER_ELEMENT(3, 4), 0);
    const std::int32_t e = model.GIRDER_ELEMENT(3, 5);
    // The number still comes from girder 3 and cross beam 5, although the element starts at girder
    // 1's node 1005.
    EXPECT_EQ(model.ELEMENT_NUMBER(e), 3005);
    EXPECT_EQ(element_nodes(e), (std::vector<std::int32_t>{1005, 3006, 900001}));
    EXPECT_EQ(model.ELEMENT_NAME(e), "G1-S5&G3-S6");
    for (std::int32_t s = 3; s <= 5; ++s) {
        // All three points name girder 1's nodes 1003 to 1005, while their map entries become 0
        // because girder 3 owns none of them.
        EXPECT_EQ(model.GRID_NODE(3, s), 1000 + s) << s;
        EXPECT_EQ(model.GRID_POINT_MAP(3, s), 0) << s;
    }
    // No [GRID_COOR] line for girder 3 on cross beam 4.
    const std::vector<std::string> lines = zab_lines();
    // The search needs the whole line to match, blanks included. In this group the row of deck
    // line L1, with 0 for its node number, stands at index 4, directly after the rows of girders 1
    // and 2.
    const auto group = std::find(lines.begin(), lines.end(), "    4       S4    横桁");
    ASSERT_NE(group, lines.end());
    EXPECT_EQ(group[4].substr(0, 18), "    1         0   ");
}

TEST_F(Generation, SharedEndCodedMaxGirderIsTheGirdersOwnNode) {
    // Code MG stands for the girder itself, not for girder number MG.
    make_grid(3, 4, 1, false, 5);
    // Here MG is 5, so code 5 is MG + 0. Girder 2 gets node 2003, and its elements end and start
    // there as at a plain point.
    model.GRID_POINT_MAP(2, 3) = 5;
    ASSERT_EQ(generate(), -1);
    EXPECT_EQ(element_nodes(model.GIRDER_ELEMENT(2, 2)), (std::vector<std::int32_t>{2002, 2003, 900001}));
    EXPECT_EQ(element_nodes(model.GIRDER_ELEMENT(2, 3)), (std::vector<std::int32_t>{2003, 2004, 900001}));
    EXPECT_EQ(model.GRID_NODE(2, 3), 2003);
    // Even with a node of its own the coded point ends with 0 in the map, where a point coded -1
    // would hold its node number.
    EXPECT_EQ(model.GRID_POINT_MAP(2, 3), 0);
}

TEST_F(Generation, PointOfAnotherGirderEndsNoElementAndMinusTwoStartsNone) {
    make_grid(2, 5, 1, false, 4);
    // The code is 2 · MG + 2 = 10. Unlike a merged point it is not passed over: no element from
    // cross beam 2 reaches on to 4, and girder 1 resumes only at cross beam 4.
    model.GRID_POINT_MAP(1, 3) = 2 * 4 + 2;  // a point of girder 2
    // The point still gets node 2002 and ends the element from cross beam 1; only the panel after
    // it stays empty.
    model.GRID_POINT_MAP(2, 2) = -2;         // owned, no element starts
    ASSERT_EQ(generate(), -1);
    EXPECT_EQ(model.GIRDER_ELEMENT(1, 2), 0);
    EXPECT_EQ(model.GIRDER_ELEMENT(1, 3), 0);
    EXPECT_GT(model.GIRDER_ELEMENT(1, 4), 0);
    EXPECT_EQ(model.GIRDER_ELEMENT(2, 2), 0);
    EXPECT_EQ(element_nodes(model.GIRDER_ELEMENT(2, 1)), (std::vector<std::int32_t>{2001, 2002, 900001}));
    EXPECT_EQ(model.GRID_NODE(1, 3), 2003);
}

TEST_F(Generation, ThreeDimensionalGridHasSixKPointsAndItsStiffnessInIz) {
    make_grid(2, 2, 1, true);
    ASSERT_EQ(generate(), -1);
    // The 2 · 2 = 4 grid nodes come first, so the k points fill rows 5 to 10 with the numbers
    // 900001 to 900006.
    ASSERT_EQ(model.NUMBER_NODE, 4 + 6);
    const char* names[] = {"k_Pt_DIR+Z_3D", "k_Pt_DIR-Z_3D", "k_Pt_DIR+X_3D",
                           "k_Pt_DIR-X_3D", "k_Pt_DIR+Y_3D", "k_Pt_DIR-Y_3D"};
    const double xyz[6][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(model.NODE_NUMBER(5 + k), 900001 + k);
        EXPECT_EQ(model.NODE_NAME(5 + k), names[k]);
        for (int d = 0; d < 3; ++d) EXPECT_EQ(model.NODE_COORD(5 + k, d + 1), xyz[k][d]);
    }
    EXPECT_EQ(model.NODE_COORD(1, 3), 1.25);  // the deck elevation stays in 3-D
    // The two stiffnesses change places against the plane grid: 0.03 now stands in IZ, and IY has
    // only the small 1.0E-6. The section flag is true here and false there.
    EXPECT_EQ(model.SECTION_IZ(1), static_cast<double>(0.03f));
    EXPECT_EQ(model.SECTION_IY(1), static_cast<double>(1.0E-6f));
    EXPECT_TRUE(is_true(model.SECTION_FLAG(1)));
    EXPECT_EQ(model.SECTION_IZ(model.SWAY_ELEMENT(1, 1)), static_cast<double>(0.01f));
}

struct RotationCase {
    const char* what;
    bool three_d;
    const char* ext;
    bool rotated;
};

class Rotation : public GenerationTest, public ::testing::WithParamInterface<RotationCase> {};

// Girder 1 is shifted from girder 2 by (4, -3), which is at right angles to the chord (3, 4) and 5
// long. After the turn it must therefore lie at y = -5, level with girder 2's points along x.
TEST_P(Rotation, PutsTheLastGirdersChordOnPlusXInAPlaneGridOnly) {
    const RotationCase& c = GetParam();
    make_grid(2, 3, 1, c.three_d);
    // The last girder runs from (10, 20) along (3, 4): 5 m per cross beam.
    for (std::int32_t cl = 1; cl <= 3; ++cl) {
        set_point(model.GIRDER_POINT, 2, cl, 10.0 + 3.0 * (cl - 1), 20.0 + 4.0 * (cl - 1), 2.0);
        set_point(model.GIRDER_POINT, 1, cl, 10.0 + 3.0 * (cl - 1) + 4.0, 20.0 + 4.0 * (cl - 1) - 3.0, 2.0);
        set_point(model.LINE_POINT, 1, cl, 10.0, 20.0, 1.0E200);
    }
    ASSERT_EQ(generate("TITLE\n", true, c.ext), -1);
    if (c.rotated) {
        // Two steps of 5 m put the far end at x = 10. The start of the chord, (10, 20), becomes
        // the origin, and the elevation 2.0 becomes 0.
        EXPECT_NEAR(model.GIRDER_POINT(2, 3, 1), 10.0, 1e-12);
        EXPECT_NEAR(model.GIRDER_POINT(2, 3, 2), 0.0, 1e-12);
        EXPECT_EQ(model.GIRDER_POINT(2, 1, 3), 0.0);
        // Girder 1 lies 5 m to the right of the chord.
        EXPECT_NEAR(model.GIRDER_POINT(1, 2, 1), 5.0, 1e-12);
        EXPECT_NEAR(model.GIRDER_POINT(1, 2, 2), -5.0, 1e-12);
        // The k point takes the last row of a plane grid, so the last grid node is one row before
        // it.
        EXPECT_NEAR(model.NODE_COORD(model.NUMBER_NODE - 1, 1), 10.0, 1e-12);  // node (2, 3)
        EXPECT_EQ(model.LINE_POINT(1, 1, 1), 0.0);
    } else {
        // Without the rotation the far end keeps its input place: 10 + 2 · 3 = 16 and 20 + 2 · 4 =
        // 28.
        EXPECT_EQ(model.GIRDER_POINT(2, 3, 1), 16.0);
        EXPECT_EQ(model.GIRDER_POINT(2, 3, 2), 28.0);
        EXPECT_EQ(model.GIRDER_POINT(2, 1, 3), 2.0);
    }
}

// The ending has to be wholly upper or wholly lower case; "_Rot" does not count, nor does a name
// without the ending. In a 3-D grid even "_ROT" changes nothing.
INSTANTIATE_TEST_SUITE_P(Table, Rotation,
                         ::testing::Values(RotationCase{"plane_upper", false, "LI9_ROT", true},
                                           RotationCase{"plane_lower", false, "LL2_rot", true},
                                           RotationCase{"plane_mixed_case", false, "LI9_Rot", false},
                                           RotationCase{"plane_other", false, "LI9", false},
                                           RotationCase{"three_d", true, "LI9_ROT", false}),
                         [](const auto& info) { return std::string(info.param.what); });

// A chord of 1.0E-7 is too short to give a direction. The start still moves to the origin, but the
// far end stays on the y axis, where a turn would have put it on the x axis.
TEST_F(Generation, ShortChordOnlyTranslates) {
    make_grid(1, 2, 0, false);
    set_point(model.GIRDER_POINT, 1, 1, 5.0, 6.0, 0.0);
    set_point(model.GIRDER_POINT, 1, 2, 5.0, 6.0 + 1.0E-7, 0.0);
    ASSERT_EQ(generate("TITLE\n", true, "LI9_ROT"), -1);
    EXPECT_EQ(model.GIRDER_POINT(1, 2, 1), 0.0);
    // Subtracting 6 from 6.0000001 loses low digits, so the result is compared within 1e-14.
    EXPECT_NEAR(model.GIRDER_POINT(1, 2, 2), 1.0E-7, 1e-14);
}

class WithoutGridBlock : public GenerationTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WithoutGridBlock, GridInputGetsOnlyTheKPoints) {
    const bool three_d = GetParam();
    open_input(std::string("TITLE\n[GRID_COMMON]\nANALYSIS_TYPE 解析 ") + (three_d ? "3D" : "2D") +
               "\n[END_GRID_COMMON]\n");
    // The whole grid reading is run here instead of generate, since the point is what it leaves
    // when the input has [GRID_COMMON] but no grid block.
    ASSERT_EQ(exit_status_of([&] { read_grid_input(model, files, GridInputNames{}, 0); }), -1);
    EXPECT_EQ(model.NUMBER_ELEMENT, 0);
    // With no grid nodes before them the k points begin at row 1, six in 3-D and one in a plane
    // grid. The first lies at Z = 1 in both.
    ASSERT_EQ(model.NUMBER_NODE, three_d ? 6 : 1);
    EXPECT_EQ(model.NODE_NUMBER(1), 900001);
    EXPECT_EQ(model.NODE_NAME(1), three_d ? "k_Pt_DIR+Z_3D" : "k_Pt_DIR+Z_2D");
    EXPECT_EQ(model.NODE_COORD(1, 3), 1.0);
    const std::vector<std::string> lines = zab_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "    0   :   NUMBER_SWAY   "), lines.end());
}

INSTANTIATE_TEST_SUITE_P(Table, WithoutGridBlock, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "three_d" : "plane"); });

TEST_F(Generation, ElevationsAreRaisedByDzBeforeTheNodesAreMade) {
    make_grid(2, 3, 1, true);
    model.DZ = 0.5;
    model.GIRDER_POINT(1, 2, 3) = 1.0E200;  // not given: raised all the same
    model.NUMBER_CROSS = 2;                 // cross line 3 is not counted
    open_input("TITLE\n");
    GridReading reading;
    ASSERT_EQ(exit_status_of([&] { raise_elevations_and_generate(model, files, reading); }), -1);
    EXPECT_EQ(model.GIRDER_POINT(2, 1, 3), 1.75);
    EXPECT_EQ(model.LINE_POINT(1, 2, 3), 1.75);
    // Adding 0.5 to 1.0E200 does not change the double, so the mark for a value not given is still
    // recognised afterwards.
    EXPECT_EQ(model.GIRDER_POINT(1, 2, 3), 1.0E200 + 0.5);
    EXPECT_EQ(model.GIRDER_POINT(2, 3, 3), 1.25);
    EXPECT_EQ(model.NODE_COORD(1, 3), 1.75);  // node (1, 1)
}

// An arch stands below a 3-D deck; a plane grid's nodes all lie at Z 0.
TEST_F(Generation, ArchBlockInAPlaneGridIsRefused) {
    make_grid(2, 2, 1, false);
    // The block ends the run with the input error status, leaves its message in the check text and
    // starts the editor once.
    EXPECT_EQ(generate("TITLE\n[ARCH]\nA1 1 2\n[END_ARCH]\n"), EXIT_INPUT_ERROR);
    EXPECT_NE(chk_text().find("3次元の格子(ANALYSIS_TYPE 3D)でのみ"), std::string::npos);
    EXPECT_EQ(editor_runs().size(), 1u);
}

// ---------------------------------------------------------------- numbering

struct NumberingCase {
    const char* what;
    std::int32_t girders, sways;
    bool girder_first;
    std::int32_t node_2_5;  // number of the node of girder 2 at cross beam 5
    std::int32_t k_point;   // the first k point
    std::int32_t sway_1_1;  // the cross-beam element from girder 1 at cross beam 1
};

class Numbering : public GenerationTest, public ::testing::WithParamInterface<NumberingCase> {};

// Girder first, a number is girder · 1000 + cross beam, so (2, 5) is 2005; from 1000 cross beams
// the step is 10000, giving 20005. Cross beam first, it is cross beam · 100 + girder: 502. A
// girder element has the number of the point it starts from.
TEST_P(Numbering, NodesElementsAndKPoints) {
    const NumberingCase& c = GetParam();
    make_grid(c.girders, c.sways, 0, false);
    ASSERT_EQ(generate("TITLE\n", c.girder_first), -1);
    EXPECT_EQ(model.GRID_NODE(2, 5), c.node_2_5);
    EXPECT_EQ(model.K_POINT_NODE_NUMBER, c.k_point);
    EXPECT_EQ(model.NODE_NUMBER(model.NUMBER_NODE), c.k_point);
    EXPECT_EQ(girder_element_number(2, 5), c.node_2_5);
    // The offset is normally 30000: 1001 + 30000 = 31001. With 31 girders that number is already
    // girder 31's first panel, so the offset is 31000 and the result 32001.
    EXPECT_EQ(sway_element_number(1, 1), c.sway_1_1);
}

INSTANTIATE_TEST_SUITE_P(Table, Numbering,
                         ::testing::Values(NumberingCase{"sways_999", 2, 999, true, 2005, 900001, 31001},
                                           NumberingCase{"sways_1000", 2, 1000, true, 20005, 9000001, 310001},
                                           NumberingCase{"girders_29", 29, 6, true, 2005, 900001, 31001},
                                           NumberingCase{"girders_31", 31, 6, true, 2005, 900001, 32001},
                                           NumberingCase{"cross_beam_first_301", 2, 301, false, 502, 900001, 30101}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Generation, CrossBeamOffsetGrowsWhereNumbersWouldRepeat) {
    // Cross-beam-first numbering from 302 cross beams on: the offset 30000
    // would give cross-beam element (1, 1) the number of girder panel (1, 301).
    make_grid(2, 302, 0, false);
    ASSERT_EQ(generate("TITLE\n", false), -1);
    EXPECT_EQ(girder_element_number(1, 1), 101);
    EXPECT_EQ(girder_element_number(2, 301), 30102);
    // The offset grows to 100000: (1, 1) becomes 101 + 100000 = 100101, clear of the highest
    // girder number, 30102.
    EXPECT_EQ(sway_element_number(1, 1), 100101);
    EXPECT_EQ(sway_element_number(1, 302), 130201);
    // A set keeps one copy of each number, so its size equals the count only when no number
    // repeats.
    std::set<std::int32_t> elements, sections;
    for (std::int32_t e = 1; e <= model.NUMBER_ELEMENT; ++e) elements.insert(model.ELEMENT_NUMBER(e));
    for (std::int32_t k = 1; k <= model.NUMBER_SECTION; ++k) sections.insert(model.SECTION_NUMBER(k));
    EXPECT_EQ(model.NUMBER_ELEMENT, 2 * 301 + 302);
    EXPECT_EQ(elements.size(), static_cast<std::size_t>(model.NUMBER_ELEMENT));
    EXPECT_EQ(sections.size(), static_cast<std::size_t>(model.NUMBER_SECTION));
    EXPECT_EQ(model.GRID_ELEMENT_NUMBER_MAX, 130201);
}

TEST_F(Generation, RepeatedElementNumberThatRemainsIsAnInputError) {
    // Cross-beam first, 101 girders: girder 101 at cross beam 1 has the number
    // of girder 1 at cross beam 2.
    make_grid(101, 3, 0, false);
    // The numbers 1 · 100 + 101 and 2 · 100 + 1 are both 201. Both belong to girder panels, so a
    // larger cross-beam offset cannot part them and the run ends.
    EXPECT_EQ(generate("TITLE\n", false), EXIT_INPUT_ERROR);
    EXPECT_NE(chk_text().find("Grid model generation: element number used twice: 201"), std::string::npos);
    EXPECT_EQ(zab_lines().size(), 5u);  // the banner and [MATERIAL] only
}

struct CapacityCase {
    const char* what;
    std::int32_t max_node, max_element, max_section;
    const char* message;
};

class Capacity : public GenerationTest, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(Capacity, EntryBeyondATableEndsTheRunNamingTheTable) {
    const CapacityCase& c = GetParam();
    make_grid(3, 3, 0, false);
    // Only the limits are lowered, after make_grid has sized the tables. The grid needs 10 nodes
    // with the k point, 12 elements and 12 sections, so each case leaves one limit too small.
    model.MAX_NODE = c.max_node;
    model.MAX_ELEMENT = c.max_element;
    model.MAX_SECTION = c.max_section;
    EXPECT_EQ(generate(), EXIT_INPUT_ERROR);
    EXPECT_NE(chk_text().find(c.message), std::string::npos) << chk_text();
    // The limit is checked before an entry is counted, so no count may pass its table even when
    // the run ends.
    EXPECT_LE(model.NUMBER_NODE, c.max_node);
    EXPECT_LE(model.NUMBER_ELEMENT, c.max_element);
    EXPECT_LE(model.NUMBER_SECTION, c.max_section);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Capacity,
    ::testing::Values(CapacityCase{"nodes", 9, 12, 12, "the node table is full, MAX_NODE = 9"},
                      CapacityCase{"elements", 10, 11, 12, "the element table is full, MAX_ELEMENT = 11"},
                      CapacityCase{"sections", 10, 12, 5, "the section table is full, MAX_SECTION = 5"}),
    [](const auto& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- names

struct NameCase {
    const char* what;
    std::vector<std::string> parts;  // UTF-8
    const char* name;
};

class GeneratedName : public ::testing::TestWithParam<NameCase> {};

TEST_P(GeneratedName, PartsAreJoinedCutAndStripped) {
    const NameCase& c = GetParam();
    std::vector<std::string> cp;
    // The cut at 20 counts bytes, and a kanji has two in CP932 but three in UTF-8, so the parts
    // are converted before joining and the name is converted back.
    for (const std::string& p : c.parts) cp.push_back(to_cp932(p));
    std::string name;
    // The length of a braced list is fixed in the source, so each number of parts in the table
    // needs its own call; the last one takes eight parts.
    switch (cp.size()) {
        case 3:
            name = join_generated_name({cp[0], cp[1], cp[2]});
            break;
        case 7:
            name = join_generated_name({cp[0], cp[1], cp[2], cp[3], cp[4], cp[5], cp[6]});
            break;
        default:
            name = join_generated_name({cp[0], cp[1], cp[2], cp[3], cp[4], cp[5], cp[6], cp[7]});
            break;
    }
    EXPECT_EQ(from_cp932(name), c.name);
}

// For the cut name, "GIRDER_LONG_1" and "-" fill 14 bytes, which leaves 6 for "SWAY_L". In the
// character case 19 + 2 bytes would pass 20, so the kanji is dropped whole and the one-byte "X"
// still fits.
INSTANTIATE_TEST_SUITE_P(
    Table, GeneratedName,
    ::testing::Values(
        NameCase{"node", {"G1                  ", "-", "S3                  "}, "G1-S3"},
        NameCase{"girder_element", {"G1  ", "-", "S3", "&", "G1", "-", "S4  "}, "G1-S3&G1-S4"},
        NameCase{"cross_beam_element", {"S", "G1", "-", "S3", "&", "G2", "-", "S3"}, "SG1-S3&G2-S3"},
        NameCase{"left_adjusted_parts", {"  G1", "-", "   S3"}, "G1-S3"},
        NameCase{"cut_to_twenty", {"GIRDER_LONG_1", "-", "SWAY_LONG_1", "&", "G2", "-", "S2"}, "GIRDER_LONG_1-SWAY_L"},
        // A blank at byte 20 is stripped before the next part is added.
        NameCase{"stripped_after_each_part", {"ABCDEFGHIJKLMNOPQRS", " ", "T"}, "ABCDEFGHIJKLMNOPQRST"},
        // A double-byte character that would straddle byte 20 is left out.
        NameCase{"character_boundary", {"ABCDEFGHIJKLMNOPQRS", "横", "X"}, "ABCDEFGHIJKLMNOPQRSX"}),
    [](const auto& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- formats

TEST_F(Generation, FieldsOfTheModelText) {
    make_grid(11, 2, 1, true);
    set_point(model.GIRDER_POINT, 1, 1, 12.3456789, -0.5, 0.0);
    model.LINE_POINT(1, 2, 2) = 1.0E200;
    model.GIRDER_NAME(11) = "GIRDER_ELEVEN";
    ASSERT_EQ(generate(), -1);
    const std::vector<std::string> lines = zab_lines();
    // Whole lines are compared, so column widths and trailing blanks count as well as the values.
    auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    EXPECT_TRUE(has("           1001 G1-S1                  0.1234567890E+02  -0.5000000000E+00   0.0000000000E+00"));
    // Eleven girders: ten names on one line, the eleventh (cut to 6) on the next.
    const auto count = std::find(lines.begin(), lines.end(), "   11   :   NUMBER_GIRDER ");
    ASSERT_NE(count, lines.end());
    EXPECT_EQ(count[1], std::string(12, ' ') + "G1    G2    G3    G4    G5    G6    G7    G8    G9    G10   ");
    EXPECT_EQ(count[2], std::string(12, ' ') + "GIRDER");
    EXPECT_EQ(count[3], "    2   :   NUMBER_SWAY   ");
    // A line point not given shows asterisks.
    EXPECT_TRUE(has("    1         0   L1           12.500000****************        1.250000"));
    // Girder 11 at cross beam 2 lies at X = 12.5 and Y = 2.5 · 10 = 25, and its node is 11 · 1000
    // + 2.
    EXPECT_TRUE(has("   11     11002   GIRDER       12.500000       25.000000        1.250000"));
}

TEST_F(Generation, TrussModelPinsEveryElementAtBothEnds) {
    make_grid(2, 2, 0, false);
    model.TRUSS_PIN = true;
    ASSERT_EQ(generate(), -1);
    const std::vector<std::string> lines = zab_lines();
    const auto header = std::find(lines.begin(), lines.end(), std::string(5, ' ') + "[ELEMENT]" + std::string(62, ' '));
    ASSERT_NE(header, lines.end());
    // The element rows start two lines below the header. Two girder elements and two cross-beam
    // elements fill rows 2 to 5, so these checks take the first and the last. In each end code the
    // first digit stays 0 and the other five are 1.
    EXPECT_EQ(header[2], "         1001 G1-S1&G1-S2                 1001        1002      900001     011111   011111");
    EXPECT_EQ(header[5], "        31002 SG1-S2&G2-S2                1002        2002      900001     011111   011111");
}

// Flags 1 to 6 of an element belong to its first end and 7 to 12 to its second. Flag 7 is thus the
// first digit of the second code, and flags 11 and 12, holding -1 and 10, are its last two and
// become stars.
TEST(ElementEndCode, DigitsOfTheReleaseFlagsAndAStarOutsideZeroToNine) {
    Model m;
    size_model_tables(m, {.elements = 2});
    m.ELEMENT_RELEASE(2, 2) = 1;
    m.ELEMENT_RELEASE(2, 7) = 1;
    m.ELEMENT_RELEASE(2, 12) = 10;
    m.ELEMENT_RELEASE(2, 11) = -1;
    EXPECT_EQ(element_end_code(m, 1, 1), "000000");
    EXPECT_EQ(element_end_code(m, 2, 1), "010000");
    EXPECT_EQ(element_end_code(m, 2, 2), "1000**");
}

}  // namespace
}  // namespace ortelan::test
