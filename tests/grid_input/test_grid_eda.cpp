// Branch girders: the codes [GRID_EDA] writes for each kind of range, the
// rows it passes over or refuses, the question about the program's ordering,
// and the branch points taking the coordinates of the girder they lie on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_input/read_grid_eda.h"
#include "grid_input/read_grid_input.h"
#include "grid_reading_fixture.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

// Reads [GRID_EDA] rows into GRID_POINT_MAP, one code for each girder and cross beam, and lets
// resolve_branch_points turn the codes into coordinates. -1 is the girder's own point, h a point
// on girder h, h + M an included end, and h + 2M a point inside a range with one excluded end; -2
// marks a gap but keeps the own point. Refused rows are counted and listed without a stop, so read
// still gives -1; only Yes to the ordering question ends a run here. Codes and points must both be
// in place before the points are resolved.
class GridEda : public GridReadingTest {
protected:
    void SetUp() override {
        GridReadingTest::SetUp();
        // The second number is the girder capacity, which the codes use as their step M, so it has
        // to stay equal to the constant M below.
        size_grid(4, 40, 8);
        name_grid({"G1", "G2", "G3"}, {"L1", "L2"}, {"S1", "S2", "S3", "S4", "S5", "S6", "S7"});
        reading.CALC = false;
    }
    int read(const std::string& rows) {
        open_input("TITLE\n[GRID_EDA]\n" + rows + "[END_GRID_EDA]\n");
        if (HasFatalFailure()) return -2;
        return exit_status_of([&] { read_grid_eda(model, files, reading); });
    }
    // GRID_POINT_MAP of girder g over cross beams 1..7.
    std::vector<int> map_of(int g) const {
        std::vector<int> out;
        for (int s = 1; s <= 7; ++s) out.push_back(model.GRID_POINT_MAP(g, s));
        return out;
    }
    static constexpr int M = 40;
};

struct EdaCase {
    const char* what;
    const char* row;
    std::vector<int> g2;  // GRID_POINT_MAP of G2 afterwards
    int errors;
};

class EdaRows : public GridEda, public ::testing::WithParamInterface<EdaCase> {};

TEST_P(EdaRows, WriteTheirCodes) {
    const EdaCase& c = GetParam();
    EXPECT_EQ(read(std::string(c.row) + "\n"), -1);
    EXPECT_EQ(map_of(2), c.g2);
    EXPECT_EQ(reading.ERROR_COUNT, c.errors);
    EXPECT_EQ(map_of(1), std::vector<int>(7, -1));
    // Rows that are passed over rather than refused, such as a deck line row or one with five
    // words, must leave the listing empty too.
    if (c.errors == 0) {
        EXPECT_EQ(chk_text(), "");
    }
}

constexpr int H = 1;  // G1, the girder the branch lies on
// 含む or 1 includes an end, 含まず or 0 excludes it, and other words count as no mark. From S3
// included to S7 excluded, S3 gets 1 + 40 = 41, S4 to S6 get 81 and S7 keeps -1. Without marks the
// whole range gets 1. Neighbours both excluded leave no cross beam on G1 between them, so S2 gets
// -2; with only one of them included the row is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, EdaRows,
    ::testing::Values(
        EdaCase{
            "included_start_excluded_end", "G2 S3 含む S7 含まず G1", {-1, -1, H + 40, H + 80, H + 80, H + 80, -1}, 0},
        EdaCase{"excluded_start_included_end", "G2 S2 0 S5 1 G1", {-1, -1, H + 80, H + 80, H + 40, -1, -1}, 0},
        EdaCase{"both_ends_without_mark", "G2 S2 X S4 Y G1", {-1, H, H, H, -1, -1, -1}, 0},
        EdaCase{"neighbours_both_excluded", "G2 S2 0 S3 0 G1", {-1, -2, -1, -1, -1, -1, -1}, 0},
        EdaCase{"neighbours_both_included", "G2 S2 1 S3 1 G1", {-1, H + 40, H + 40, -1, -1, -1, -1}, 0},
        EdaCase{"deck_line_row", "L1 S2 1 S5 1 L2", {-1, -1, -1, -1, -1, -1, -1}, 0},
        EdaCase{"five_words", "G2 S2 1 S5 1", {-1, -1, -1, -1, -1, -1, -1}, 0},
        EdaCase{"unknown_from_cross_beam", "G2 SX 1 S5 1 G1", {-1, -1, -1, -1, -1, -1, -1}, 0},
        EdaCase{"neighbours_half_included", "G2 S2 1 S3 0 G1", {-1, -1, -1, -1, -1, -1, -1}, 1},
        EdaCase{"unknown_to_cross_beam", "G2 S2 1 SX 1 G1", {-1, -1, -1, -1, -1, -1, -1}, 1},
        EdaCase{"unknown_girder", "GX S2 1 S5 1 G1", {-1, -1, -1, -1, -1, -1, -1}, 1}),
    [](const ::testing::TestParamInfo<EdaCase>& info) { return std::string(info.param.what); });

TEST_F(GridEda, RefusedRowsAreListedWithTheirCause) {
    EXPECT_EQ(read("G2 S2 1 S3 0 G1\nG2 S4 1 S2 1 G1\n"), -1);
    EXPECT_EQ(reading.ERROR_COUNT, 2);
    EXPECT_EQ(chk_text(),
              "\r\n  Unknown input in 111.枝桁[GRID_EDA] \r\n    不可能の形状を入力しています．\r\n"
              "    G2 S2 1 S3 0 G1\r\n"
              "\r\n  Unknown input in 111.枝桁[GRID_EDA] \r\n    (1) 横桁名入力Error; (2) 横桁名始 >= 終 \r\n"
              "    G2 S4 1 S2 1 G1\r\n");
}

TEST_F(GridEda, LaterRowsOverwriteEarlierOnes) {
    // With both ends included the inside gets the plain code, so the first row writes 41, 1, 1, 1,
    // 41. The second then replaces S3 and S4 by 3 + 40 = 43 and leaves the rest.
    EXPECT_EQ(read("G2 S1 1 S5 1 G1\nG2 S3 1 S4 1 G3\n"), -1);
    EXPECT_EQ(map_of(2), (std::vector<int>{1 + M, 1, 3 + M, 3 + M, 1 + M, -1, -1}));
}

TEST_F(GridEda, AutomaticOrderAsksOnceAndNoGoesOn) {
    reading.CALC = true;
    EXPECT_EQ(read("G2 S2 1 S3 1 G1\nG3 S2 1 S3 1 G1\nG3 S5 0 S6 0 G1\n"), -1);
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("| <YES> 終了 <NO> それでも無視して，継続します|Error in Your Data, 枝桁,桁分岐の入力が"),
              std::string::npos);
    EXPECT_NE(boxes()[0].find("終了してもよろしいですか?  \\n\\n<はい>： 終了；　　<いいえ>：継続|yes_no|information"),
              std::string::npos);
    // Index 4 is S5: the third row was taken after the single question.
    EXPECT_EQ(map_of(3)[4], -2);
    EXPECT_EQ(reading.ERROR_COUNT, 0);
    EXPECT_EQ(chk_text(),
              " 枝桁,桁分岐の入力がある場合, 解析設定\t103.[GRID_OPTION]に\r\n"
              " 主桁横桁順番自動計算は NO に設定してください.\r\n"
              "  また，102.[GRID_GRID]のライン名，主桁名（上から下まで），\r\n"
              " 横桁名（左から右まで）は順番に入力して下さい．\r\n \r\n");
}

TEST_F(GridEda, AutomaticOrderAnsweredYesEndsTheRunBeforeTheRowIsTaken) {
    reading.CALC = true;
    scripted->script_message_answer(MessageAnswer::Yes);
    EXPECT_EQ(read("G2 S2 1 S3 1 G1\n"), EXIT_USER_STOPPED);
    // The question comes before any code is written, so Yes leaves the map untouched.
    EXPECT_EQ(map_of(2), std::vector<int>(7, -1));
}

TEST_F(GridEda, RowsNotTakenAskNothing) {
    reading.CALC = true;
    // A deck line row, a reversed range and an unknown first cross beam: the question is kept for
    // rows that will be taken.
    EXPECT_EQ(read("L1 S2 1 S5 1 L2\nG2 S4 1 S2 1 G1\nG2 SX 1 S5 1 G1\n"), -1);
    EXPECT_TRUE(boxes().empty());
}

// ---------------------------------------------------------------- branch points

TEST_F(GridEda, BranchPointsTakeTheCoordinatesOfTheGirderTheyLieOn) {
    list_cross_lines();
    for (int s = 1; s <= 7; ++s)
        for (int g = 1; g <= 3; ++g) give_girder_point(g, s, 10.0 * s, -3.0 * g, 0.1 * g);
    // G2 has no point of its own at S4. It must still end as given, since the point comes from G1.
    model.GRID_NODE(2, 4) = -1;
    EXPECT_EQ(read("G2 S3 含む S5 含まず G1\nG3 S6 0 S7 0 G2\n"), -1);
    resolve_branch_points(model);
    // S3 (h + M) and S4 (h + 2M) lie on G1; S5 and beyond stay G2's own.
    for (int s : {3, 4}) {
        EXPECT_EQ(model.GIRDER_STATION_MAP(2, s), 1) << s;
        EXPECT_EQ(model.GRID_NODE(2, s), 1) << s;
        EXPECT_EQ(model.GIRDER_POINT(2, s, 1), 10.0 * s);
        EXPECT_EQ(model.GIRDER_POINT(2, s, 2), -3.0);
        EXPECT_EQ(model.GIRDER_POINT(2, s, 3), 0.1);
    }
    EXPECT_EQ(model.GIRDER_STATION_MAP(2, 5), 2);
    EXPECT_EQ(model.GIRDER_POINT(2, 5, 2), -6.0);
    // -2 keeps the girder's own point.
    EXPECT_EQ(model.GIRDER_STATION_MAP(3, 6), 3);
    EXPECT_EQ(model.GIRDER_POINT(3, 6, 2), -9.0);
}

TEST_F(GridEda, CodeOfExactlyMaxGirderIsTheGirdersOwnPoint) {
    list_cross_lines();
    give_girder_point(2, 2, 5.0, 6.0, 7.0);
    model.GIRDER_POINT(M, 2, 1) = 99.0;
    // Taking M off leaves girder 0, so this code cannot be a shared end. Shared ends run from M +
    // 1 = 41 to 2M = 80, which is why the next code does mean girder 40. The 99.0 placed there
    // shows which of the two girders copied from it.
    model.GRID_POINT_MAP(2, 2) = M;
    model.GRID_POINT_MAP(3, 2) = 2 * M;  // a shared end on girder M
    resolve_branch_points(model);
    EXPECT_EQ(model.GIRDER_STATION_MAP(2, 2), 2);
    EXPECT_EQ(model.GRID_NODE(2, 2), 1);
    EXPECT_EQ(model.GIRDER_POINT(2, 2, 1), 5.0);
    EXPECT_EQ(model.GIRDER_STATION_MAP(3, 2), M);
    EXPECT_EQ(model.GIRDER_POINT(3, 2, 1), 99.0);
}

}  // namespace
}  // namespace ortelan::test
