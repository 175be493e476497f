// The reading driver from the alignment file to the deleted panels: a whole
// small input, the line-name check, the stop after the coordinates and the
// question about the points not given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_input/grid_reading_stops.h"
#include "grid_input/read_grid_input.h"
#include "grid_reading_fixture.h"
#include "result_store_fixture.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

class GridGeometryDriver : public GridReadingTest {
protected:
    void SetUp() override {
        GridReadingTest::SetUp();
        size_grid(8, 20, 10);
    }
    int read(const std::string& utf8_text) {
        open_input(utf8_text);
        if (HasFatalFailure()) return -2;
        GridInputNames names;
        names.INPUT_DIRECTORY = to_cp932(dir.path().string() + "/");
        names.INPUT_BASE_NAME = "bridge";
        names.INPUT_STEM = names.INPUT_DIRECTORY + names.INPUT_BASE_NAME;
        give_first_span(model);
        return exit_status_of([&] { read_grid_input(model, files, names, 1); });
    }
    // The alignment table of the grid: cross line k at X = 12(k - 1), G1, G2,
    // G3 at Y 0, -3, -6, L1 at 1.5, L2 at -7.5, Z = 0.1k.
    void write_alignment_table() {
        std::string text = "1 5 4\r\nG1 G2 G3 L1 L2\r\nS1 S2 S3 S4\r\n";
        const double y[] = {0.0, -3.0, -6.0, 1.5, -7.5};
        const char* names[] = {"G1", "G2", "G3", "L1", "L2"};
        for (int k = 1; k <= 4; ++k) {
            text += std::to_string(k) + " S" + std::to_string(k) + "\r\n";
            for (int i = 0; i < 5; ++i)
                text += std::string(names[i]) + " " + std::to_string(12 * (k - 1)) + " " + std::to_string(y[i]) + " " +
                        std::to_string(0.1 * k) + "\r\n";
        }
        write_file_bytes(dir / "bridge.LI9", text);
    }
    static std::string input(const std::string& common_rows, const std::string& blocks) {
        return "BRIDGE TITLE\n[GRID_OPTION]\nCALCULATING_SEQUENCE 順番 NO\n[END]\n" +
               grid_text(common_rows, grid_block("GIRDER_N_NAME 主桁 3 G1 G2 G3\nLINE_N_NAME 線 2 L1 L2\n"
                                                 "SWAY_N_NAME 横桁 4 S1 S2 S3 S4\n") +
                                          blocks);
    }
};

TEST_F(GridGeometryDriver, SmallInputLeavesTheExpectedTables) {
    write_alignment_table();
    EXPECT_EQ(read(input("LINE_FILE 線形 LI9\nUPPER 上 L1\nLOWER 下 L2\nCENTER 中心 L2\n",
                         "[GRID_EDA]\nG3 S1 1 S2 1 G2\n[END]\n[GRID_COOR]\n0 0 2\n[END]\n"
                         "[GRID_SWAY_DEL]\nS2 S2 G1 0\n[END]\n")),
              -1);
    ASSERT_EQ(model.NUMBER_SWAY, 7);
    ASSERT_EQ(model.NUMBER_CROSS, 7);
    const std::vector<std::string> sways = {"S1", "+AS1", "S2", "+AS2", "S3", "+AS3", "S4"};
    for (int s = 1; s <= 7; ++s) {
        EXPECT_EQ(name(model.SWAY_NAME(s)), sways[static_cast<std::size_t>(s - 1)]);
        EXPECT_EQ(name(model.CROSS_NAME(s)), sways[static_cast<std::size_t>(s - 1)]);
        EXPECT_EQ(model.SWAY_CROSS_INDEX(s), s);
        EXPECT_EQ(model.SWAY_KIND(s), s % 2 == 0 ? 2 : 0);
        EXPECT_EQ(is_true(model.SWAY_MINUS_MARK(s)), s % 2 == 0);
        EXPECT_EQ(model.GIRDER_POINT(1, s, 1), 6.0 * (s - 1)) << s;
        EXPECT_DOUBLE_EQ(model.GIRDER_POINT(1, s, 3), 0.1 + 0.05 * (s - 1)) << s;
        EXPECT_EQ(model.LINE_POINT(2, s, 2), -7.5) << s;
        // Every point was given; the generation numbers the nodes girder
        // first (1000 g + s), and G3 takes G2's node where it lies on G2.
        for (int g = 1; g <= 3; ++g) EXPECT_EQ(model.GRID_NODE(g, s), 1000 * (g == 3 && s <= 3 ? 2 : g) + s);
        // Deck lines across the deck from the top line L1.
        EXPECT_EQ(model.LINE_STATION(1, s), 0.0);
        EXPECT_EQ(model.LINE_STATION(2, s), 9.0);
    }
    EXPECT_TRUE(is_true(model.SWAY_MINUS_MARK(8)));
    // G3 lies on G2 from S1 to S2, the inserted cross beam between them too:
    // there it owns no point (the generation leaves 0 in the map, and the
    // node number where the girder owns its point).
    for (int s = 1; s <= 7; ++s) {
        EXPECT_EQ(model.GRID_POINT_MAP(3, s), s <= 3 ? 0 : 3000 + s) << s;
        EXPECT_EQ(model.GIRDER_STATION_MAP(3, s), s <= 3 ? 2 : 3) << s;
        EXPECT_EQ(model.GIRDER_POINT(3, s, 2), s <= 3 ? -3.0 : -6.0) << s;
        EXPECT_EQ(model.GIRDER_STATION_MAP(1, s), 1);
    }
    // Every cross beam runs along Y: the slope of a vertical line.
    for (int s = 1; s <= 7; ++s) EXPECT_EQ(model.SWAY_SLOPE(s), 1.0E200);
    EXPECT_EQ(model.CENTER_LINE_INDEX, 2);
    // Cross-beam panels after the generation that ends the reading, G1-G2
    // and G2-G3 per cross beam: S2's are deleted (-1); the inserted cross
    // beams carry the "-" mark and get no element; at S1 G3 owns no point
    // (it lies on G2), so no element starts at G2.
    const std::vector<std::string> panels = {"E0", "00", "DD", "00", "EE", "00", "EE"};
    for (int s = 1; s <= 7; ++s)
        for (int g = 1; g <= 2; ++g) {
            const char kind = panels[static_cast<std::size_t>(s - 1)][static_cast<std::size_t>(g - 1)];
            if (kind == 'E')
                EXPECT_GT(model.SWAY_ELEMENT(g, s), 0) << g << " " << s;
            else
                EXPECT_EQ(model.SWAY_ELEMENT(g, s), kind == 'D' ? -1 : 0) << g << " " << s;
        }
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(
        lines_beginning(scripted->log(), "progress|"),
        (std::vector<std::string>{"progress|読み込み中：　基本条件", "progress|読み込み中：　座標入力・自動計算など",
                                  "progress|読み込み中：　荷重入力", "progress|読み込み中：　荷重ケースを作成",
                                  "progress|読み込み中：　その他要素・節点などの入力"}));
}

TEST_F(GridGeometryDriver, AlignmentFileIsSkippedForAWordBeginningWithN) {
    EXPECT_EQ(read(input("LINE_FILE 線形 no\n", "")), -1);
    EXPECT_EQ(model.NUMBER_CROSS, 4);
    EXPECT_EQ(read(input("LINE_FILE 線形 LI9\n", "")), EXIT_FILE_ERROR);
}

TEST_F(GridGeometryDriver, TopLineThatIsNoDeckLineStopsTheRun) {
    write_alignment_table();
    EXPECT_EQ(read(input("LINE_FILE 線形 LI9\nUPPER 上 LX\n", "")), EXIT_INPUT_ERROR);
    EXPECT_EQ(chk_text(),
              "[GRID_COMMON]: 最上側ライン名入力エラー: LX  入力した線(主桁,横桁)名 = LX は存在しない！\r\n"
              " \r\n \r\n Number of Errors   =  1\r\n \r\n Number of Warnings =  0\r\n");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0],
              "message_box|PRESS <ENTER> KEY TO Exit ...|Error in Your Data, See *.chk & Correct *.ABD, Then try "
              "again !  |ok|information|default=0|application|=ok");
    EXPECT_EQ(editor_runs().size(), 1u);
}

TEST_F(GridGeometryDriver, MissingIntersectionAnsweredNoKeepsTheListingAndGoesOn) {
    // The unknown [GRID_SWAY_DEL] row counted after the answer stops the
    // reading after the deck loads.
    EXPECT_EQ(read(input("", "[GRID_COOR]\n0 S2 S1 S3 0.5\n[END]\n[GRID_SWAY_DEL]\n0 0 0 0\nS1\n[END]\n")),
              EXIT_INPUT_ERROR);
    const std::string chk = chk_text();
    EXPECT_EQ(chk.rfind(" 主桁と横桁との交点座標は入力していない!\r\n   主桁: G1     横桁: S1\r\n", 0), 0u) << chk;
    // Lines written after the answer (the topology check's, then the deleted
    // panels') follow the earlier ones.
    const std::size_t counts = chk.find(" 橋面線と横桁との交点座標は入力していない! 2\r\n   橋面線: L2     横桁: S4\r\n"
                                        " \r\n \r\n Number of Errors   =  0\r\n \r\n Number of Warnings =  15\r\n");
    ASSERT_NE(counts, std::string::npos) << chk;
    EXPECT_NE(chk.find("\r\n  Unknown input in 113.横桁の一部を削除[GRID_SWAY_DEL] \r\n    S1\r\n", counts),
              std::string::npos)
        << chk;
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_NE(boxes()[0].find("|<はい>： 終了；　　<いいえ>：継続 ...   座標入力チェック|Error(Warning) in Your Data,"),
              std::string::npos);
    EXPECT_NE(boxes()[1].find("|PRESS <ENTER> KEY TO Exit ...|Error in Your Data,"), std::string::npos);
    EXPECT_EQ(editor_runs().size(), 2u);
    EXPECT_EQ(model.SWAY_ELEMENT(2, 4), -1);  // the reading went on
}

TEST_F(GridGeometryDriver, MissingIntersectionAnsweredYesEndsTheRun) {
    scripted->script_message_answer(MessageAnswer::Yes);
    EXPECT_EQ(read(input("", "[GRID_SWAY_DEL]\n0 0 0 0\n[END]\n")), EXIT_USER_STOPPED);
    EXPECT_EQ(model.SWAY_ELEMENT(1, 1), 0);
}

TEST_F(GridGeometryDriver, CoordinateQuestionWithErrorsEndsTheRunWhateverTheAnswer) {
    open_input("TITLE\n");
    reading.ERROR_COUNT = 1;
    EXPECT_EQ(exit_status_of([&] { ask_about_missing_coordinates(files, reading); }), EXIT_INPUT_ERROR);
    reading.WARNING_COUNT = 4;
    reading.ERROR_COUNT = 0;
    EXPECT_EQ(exit_status_of([&] { ask_about_missing_coordinates(files, reading); }), -1);
    EXPECT_EQ(reading.WARNING_COUNT, 0);
}

struct LineNameCase {
    const char* what;
    const char* upper;
    const char* center;
    int center_index;
    int errors;
};

class LineNames : public GridGeometryDriver, public ::testing::WithParamInterface<LineNameCase> {};

TEST_P(LineNames, AreAutomaticOrDeckLines) {
    const LineNameCase& c = GetParam();
    name_grid({"G1", "G2"}, {"L1", "L2", "CL"}, {"S1", "S2"});
    model.UPPER_LINE_NAME = to_cp932(c.upper);
    model.LOWER_LINE_NAME = "L2";
    model.CENTER_LINE_NAME = to_cp932(c.center);
    model.CENTER_LINE_INDEX = 9;
    open_input("TITLE\n");
    check_line_names(model, files, reading);
    EXPECT_EQ(model.CENTER_LINE_INDEX, c.center_index);
    EXPECT_EQ(reading.ERROR_COUNT, c.errors);
    EXPECT_EQ(static_cast<int>(chk_lines().size()), c.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LineNames,
    ::testing::Values(LineNameCase{"named", "L1", "CL", 3, 0}, LineNameCase{"automatic_words", "AUTO", "自動", 0, 0},
                      LineNameCase{"zero", "0", "0", 0, 0}, LineNameCase{"no_centre", "L1", "NONE", 0, 0},
                      LineNameCase{"no_is_a_name_for_the_top", "NO", "CL", 3, 1},
                      LineNameCase{"unknown_centre", "L1", "CX", 0, 1}),
    [](const ::testing::TestParamInfo<LineNameCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace ortelan::test
