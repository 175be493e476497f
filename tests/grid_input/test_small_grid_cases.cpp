// A whole small grid input read from its text: three girders, two deck lines
// and four cross beams given by coordinates, one span named in [GRID_SPAN],
// a girder self-weight, two pavement surfaces and the B live L load. The
// reading ends with the generated model, the named load cases and the span
// table with its listing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_input/read_grid_input.h"
#include "grid_reading_fixture.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

// G<g> at S<s> on (12(s - 1), -3(g - 1), 0); L1 at Y 1.5, L2 at Y -7.5.
std::string small_grid_input() {
    std::string text = grid_text("", grid_block("GIRDER_N_NAME 主桁 3 G1 G2 G3\nLINE_N_NAME 線 2 L1 L2\n"
                                                "SWAY_N_NAME 横桁 4 S1 S2 S3 S4\n"));
    text += "[GRID_COOR]\n";
    for (int s = 1; s <= 4; ++s) {
        const std::string at = " S" + std::to_string(s) + " " + std::to_string(12 * (s - 1)) + " ";
        for (int g = 1; g <= 3; ++g) text += "G" + std::to_string(g) + at + std::to_string(-3 * (g - 1)) + " 0\n";
        text += "L1" + at + "1.5 0\nL2" + at + "-7.5 0\n";
    }
    text += "[END_GRID_COOR]\n";
    text += "[GRID_SPAN]\nS1 S4\n[END_GRID_SPAN]\n";
    text += "[GRID_LOAD]\n"
            "GIRD 桁自重 G1 G3 S1 S4 10 10\n"
            "SURF 舗装_1 L1 L2 2 2 2\n"
            "SURF 舗装_2 L1 L2 1 1 1\n"
            "LIVE BL L2 L1\n"
            "[END]\n";
    return text;
}

class SmallGrid : public GridReadingTest {
protected:
    void SetUp() override {
        GridReadingTest::SetUp();
        free_model_arrays(model);
        size_model_tables(model, {.nodes = 30,
                                  .elements = 50,
                                  .lines = 4,
                                  .girders = 6,
                                  .sways = 8,
                                  .cross_beams = 8,
                                  .deck_loads = 6,
                                  .point_loads = 2});
    }
    int read(const std::string& utf8_text) {
        open_input(utf8_text);
        if (HasFatalFailure()) return -2;
        open_member(WF_Z1D, dir / "bridge.Z1D");
        GridInputNames names;
        names.INPUT_DIRECTORY = to_cp932(dir.path().string() + "/");
        names.INPUT_BASE_NAME = "bridge";
        names.INPUT_STEM = names.INPUT_DIRECTORY + names.INPUT_BASE_NAME;
        return exit_status_of([&] { read_grid_input(model, files, names, 1); });
    }
};

TEST_F(SmallGrid, ReadingGivesTheModelTheNamedCasesAndTheSpan) {
    ASSERT_EQ(read(small_grid_input()), -1) << chk_text();
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(model.GIRDER_TYPE, GIRDER_NON_COMPOSITE);

    // The generated model (a 3D grid): 12 grid nodes (1000 g + s) and the six
    // k points, 9 girder and 8 cross-beam elements, every panel continuous.
    ASSERT_EQ(model.NUMBER_SWAY, 4);
    EXPECT_EQ(model.NUMBER_NODE, 18);
    EXPECT_EQ(model.NUMBER_ELEMENT, 17);
    for (std::int32_t s = 1; s <= 4; ++s)
        for (std::int32_t g = 1; g <= 3; ++g) {
            EXPECT_EQ(model.GRID_NODE(g, s), 1000 * g + s) << g << "," << s;
            if (s <= 3) {
                EXPECT_GT(model.GIRDER_ELEMENT(g, s), 0) << g << "," << s;
            }
        }
    for (std::int32_t s = 1; s <= 3; ++s) EXPECT_FALSE(is_true(model.SWAY_FLAG(s))) << s;
    EXPECT_EQ(model.UPPER_LINE_INDEX, 1);
    EXPECT_EQ(model.LOWER_LINE_INDEX, 2);

    // The named cases: the self-weight, the two pavements as one case, the
    // three totals, the B live L extremes, the crowd-plus-B-live pair and the
    // dead-plus-B-live combinations.
    const std::vector<std::string> want = {
        "桁自重",          "舗装",           "[死荷重合計]",      "[雪荷重]",          "[死荷重+雪荷重]",
        "B活L荷重P1 最大", "B活L荷重P1 最小", "B活L荷重P2 最大",   "B活L荷重P2 最小",   "群集+BL活 最大",
        "群集+BL活 最小",  "(死+BL荷重)-最大", "(死+BL荷重)-最小", "-(死+BL荷重)-最大", "-(死+BL荷重)-最小"};
    ASSERT_EQ(model.NUMBER_CASE_NAME, 15);
    for (std::int32_t i = 1; i <= 15; ++i) EXPECT_EQ(name(model.CASE_NAME(i)), want[static_cast<std::size_t>(i - 1)]);
    EXPECT_EQ(name(model.CASE_NAME(16)), "NO_LOAD_CASE");
    // One self-weight load per girder (桁自重_G1 ..), then the two surfaces.
    ASSERT_EQ(model.NUMBER_DECK_LOAD, 5);
    for (std::int32_t d = 1; d <= 5; ++d) EXPECT_EQ(model.DECK_LOAD_CASE(d), d <= 3 ? 1 : 2) << d;
    EXPECT_EQ(model.CASE_SLOT(3), 6);
    EXPECT_EQ(model.CASE_SLOT(101), 10);
    EXPECT_EQ(model.CASE_SLOT(15), 12);
    EXPECT_EQ(model.COMBINATION_MARK(2), 14);
    EXPECT_EQ(model.CASE_MARK_1, 3);
    EXPECT_EQ(model.CASE_MARK_2, 5);
    EXPECT_EQ(model.CASE_MARK_3, 0);
    EXPECT_EQ(model.CASE_MARK_4, 15);
    for (std::int32_t i = 1; i <= 15; ++i) EXPECT_EQ(model.CASE_OUTPUT_ORDER(i), i);

    // The span S1-S4, its length not given: the carriageway L1-L2 (L2 named
    // first, L1 nearer the top line) has its centre at Y -3.0, and the span
    // is the 36 m along it.
    ASSERT_EQ(model.NUMBER_SPAN, 1);
    EXPECT_EQ(model.SPAN_SWAY(1, 1), 1);
    EXPECT_EQ(model.SPAN_SWAY(1, 2), 4);
    for (std::int32_t s = 1; s <= 4; ++s) {
        EXPECT_DOUBLE_EQ(model.SPAN_LANE(s, 1), 12.0 * (s - 1)) << s;
        EXPECT_DOUBLE_EQ(model.SPAN_LANE(s, 2), -3.0) << s;
    }
    EXPECT_DOUBLE_EQ(model.IMPACT_SPAN_LENGTH(1, 1), 36.0);

    const std::vector<std::string> lines = utf8_chk_lines();
    const std::vector<std::string> span_listing = {" ",
                                                   " 支間数 = 1",
                                                   " 支間長 =  0.3600E+02",
                                                   " 支間NO = 1 4",
                                                   "                  S1,         S4",
                                                   " ",
                                                   " 左車道 = L1  ～  L2",
                                                   " 右車道 =   ---    ～    ---  "};
    ASSERT_GE(lines.size(), span_listing.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(span_listing.size()), lines.end()),
              span_listing);
}

}  // namespace
}  // namespace ortelan::test
