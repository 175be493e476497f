// Elevation corrections of the girder points: the ranges of the newer block,
// the column table of the older one, which block is read, and the stop
// before any correction is added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_input/read_grid_z_modify.h"
#include "grid_reading_fixture.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

class GridZModify : public GridReadingTest {
protected:
    void SetUp() override {
        GridReadingTest::SetUp();
        size_grid(4, 40, 8);
        name_grid({"G1", "G2", "G3"}, {"L1"}, {"C1", "C2", "C3"});
        // Cross beam s on cross line s + 1; cross lines 1 and 5 are no cross beams.
        model.NUMBER_CROSS = 5;
        for (int s = 1; s <= 3; ++s) model.SWAY_CROSS_INDEX(s) = s + 1;
        for (int g = 1; g <= 3; ++g)
            for (int c = 1; c <= 5; ++c) model.GIRDER_POINT(g, c, 3) = 1.0;
        model.LINE_POINT(1, 2, 3) = 1.0;
    }
    // Gives -1 when the reader returns and the exit status when it ends the run. A fatal assertion
    // inside open_input only leaves that helper, so it is tested for here; -2 matches no expected
    // result.
    int read(const std::string& blocks) {
        open_input("TITLE\n" + blocks);
        if (HasFatalFailure()) return -2;
        return exit_status_of([&] { read_grid_z_new_modify(model, files, reading); });
    }
    static std::string newer(const std::string& rows) {
        return "[GRID_Z_NEW_MODIFY]\n" + rows + "[END_GRID_Z_NEW_MODIFY]\n";
    }
    static std::string older(const std::string& rows) { return "[GRID_Z_MODIFY]\n" + rows + "[END_GRID_Z_MODIFY]\n"; }
    // Z of girder g on cross lines 1..5, less the starting 1.0.
    std::vector<double> raised(int g) const {
        std::vector<double> out;
        for (int c = 1; c <= 5; ++c) out.push_back(model.GIRDER_POINT(g, c, 3) - 1.0);
        return out;
    }
};

TEST_F(GridZModify, NoBlockChangesNothing) {
    EXPECT_EQ(read(""), -1);
    for (int g = 1; g <= 3; ++g) EXPECT_EQ(raised(g), std::vector<double>(5, 0.0));
}

TEST_F(GridZModify, ZerosRaiseEveryGirderPointOnTheCrossBeams) {
    EXPECT_EQ(read(newer("0 0 0 0 0.05\n")), -1);
    for (int g = 1; g <= 3; ++g) {
        EXPECT_EQ(model.GIRDER_Z_CORRECTION(g, 1), 0.0);
        EXPECT_EQ(model.GIRDER_Z_CORRECTION(g, 3), 0.05);
        EXPECT_EQ(model.GIRDER_Z_CORRECTION(g, 5), 0.0);
        EXPECT_EQ(model.GIRDER_POINT(g, 3, 3), 1.05);
        EXPECT_EQ(model.GIRDER_POINT(g, 5, 3), 1.0);
    }
    EXPECT_EQ(model.LINE_POINT(1, 2, 3), 1.0);  // deck lines are not corrected
}

TEST_F(GridZModify, RangesInEitherOrderAndTheLaterRowWins) {
    EXPECT_EQ(read(newer("G2 G1 C3 C2 0.1\nG1 0 C2 C2 0.25\n")), -1);
    EXPECT_EQ(model.GIRDER_Z_CORRECTION(1, 3), 0.25);
    EXPECT_EQ(model.GIRDER_Z_CORRECTION(2, 3), 0.25);
    EXPECT_EQ(model.GIRDER_Z_CORRECTION(3, 3), 0.25);
    EXPECT_EQ(model.GIRDER_Z_CORRECTION(1, 4), 0.1);
    EXPECT_EQ(model.GIRDER_Z_CORRECTION(3, 4), 0.0);
    EXPECT_EQ(model.GIRDER_Z_CORRECTION(1, 2), 0.0);
    // 1.25 and not 1.35: overlapping rows replace the correction, and Z is raised once by the
    // final value.
    EXPECT_EQ(model.GIRDER_POINT(2, 3, 3), 1.25);
}

TEST_F(GridZModify, OlderBlockOnlyWhenTheNewerAppliedNoRow) {
    const std::string old_block = older("BEGIN G3\n0 0 0.5\n");
    EXPECT_EQ(read(newer("G3 G3 C1 C1 0.2\n") + old_block), -1);
    EXPECT_EQ(model.GIRDER_Z_CORRECTION(3, 2), 0.2);
    EXPECT_EQ(model.GIRDER_Z_CORRECTION(3, 3), 0.0);
    EXPECT_DOUBLE_EQ(model.GIRDER_POINT(3, 2, 3), 1.2);

    name_grid({"G1", "G2", "G3"}, {"L1"}, {"C1", "C2", "C3"});
    // The 0.2 of the first read would otherwise remain in the table. GIRDER_POINT keeps its first
    // raise, so the second half checks the corrections only.
    model.GIRDER_Z_CORRECTION.fill(0.0);
    for (int s = 1; s <= 3; ++s) model.SWAY_CROSS_INDEX(s) = s + 1;
    EXPECT_EQ(read(newer("") + old_block), -1);
    EXPECT_EQ(model.GIRDER_Z_CORRECTION(3, 2), 0.5);
    EXPECT_EQ(model.GIRDER_Z_CORRECTION(3, 4), 0.5);
}

TEST_F(GridZModify, ColumnsOfTheOlderBlock) {
    EXPECT_EQ(read(older("BEGIN G1 G2 G3\nC1 C2 0.01 0.02 0.03\nbegin G2\nC3 C3 0.5\n")), -1);
    EXPECT_DOUBLE_EQ(model.GIRDER_POINT(1, 2, 3), 1.01);
    EXPECT_EQ(model.GIRDER_Z_CORRECTION(1, 3), 0.01);
    EXPECT_EQ(model.GIRDER_Z_CORRECTION(3, 2), 0.03);
    EXPECT_EQ(model.GIRDER_Z_CORRECTION(2, 4), 0.5);
    EXPECT_EQ(model.GIRDER_Z_CORRECTION(1, 4), 0.0);
}

TEST_F(GridZModify, BeginRowWithTwentyFiveNamesUsesTwenty) {
    std::string begin = "BEGIN";
    std::string values = "C1 C1";
    // Column k carries the value k and the last column of a girder wins. Within twenty columns G1
    // ends at 20 and G3 at 18; a limit of 21 would give G3 21, and no limit would give G1 25.
    for (int k = 1; k <= 25; ++k) {
        begin += k % 3 == 0 ? " G3" : " G1";
        values += " " + std::to_string(k);
    }
    // Twenty values read for the twenty columns; the twenty-first (G3) is not one.
    EXPECT_EQ(read(older(begin + "\n" + values + "\n")), -1);
    EXPECT_EQ(model.GIRDER_Z_CORRECTION(1, 2), 20.0);
    EXPECT_EQ(model.GIRDER_Z_CORRECTION(3, 2), 18.0);
}

// One faulty input and what the check listing must show. The texts are UTF-8 and converted before
// comparing; `what` becomes part of the test name, so it may hold only letters, digits and
// underscores.
struct ZErrorCase {
    const char* what;
    std::string blocks;
    int errors;
    std::string first_line;
    std::string stop_line;
    int earlier = 0;  // errors counted before the block
};

class ZErrors : public GridZModify, public ::testing::WithParamInterface<ZErrorCase> {};

TEST_P(ZErrors, StopBeforeAnyCorrectionIsAdded) {
    const ZErrorCase& c = GetParam();
    // Set before the read, so a block without any fault of its own must still stop the run when
    // errors were counted earlier. That case expects the count to remain 1: the stop itself adds
    // none.
    reading.ERROR_COUNT = c.earlier;
    EXPECT_EQ(read(c.blocks), EXIT_INPUT_ERROR);
    EXPECT_EQ(reading.ERROR_COUNT, c.errors);
    for (int g = 1; g <= 3; ++g) EXPECT_EQ(raised(g), std::vector<double>(5, 0.0));
    const std::vector<std::string> lines = chk_lines();
    // The checks below take the first line and the third from the end; a shorter listing would
    // make the index invalid.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), to_cp932(c.first_line));
    EXPECT_EQ(lines[lines.size() - 3], to_cp932(" " + c.stop_line));
    EXPECT_EQ(editor_runs().size(), 1u);
}

const std::string NEW_STOP = "115.Ｚ座標修正[GRID_Z_NEW_MODIFY]  ";
const std::string OLD_STOP = "115.Ｚ座標修正[GRID_Z_MODIFY]  ";
// The unknown girder case counts two errors for its one bad row, and the valid G1 row after it
// must still raise nothing. In the older block, a data row before BEGIN, fewer values than named
// girders, and BEGIN without names count one error each.
INSTANTIATE_TEST_SUITE_P(
    Table, ZErrors,
    ::testing::Values(
        ZErrorCase{"unknown_girder", "[GRID_Z_NEW_MODIFY]\nGX 0 0 0 0.1\nG1 G1 C1 C1 0.1\n", 2,
                   "[GRID_Z_NEW_MODIFY]:   主桁名入力エラー  入力した線(主桁,横桁)名 = GX は存在しない！", NEW_STOP},
        ZErrorCase{"unreadable", "[GRID_Z_NEW_MODIFY]\nG1 G1 C1 C1 abc\n", 1, "", NEW_STOP},
        ZErrorCase{"errors_of_earlier_readers", "[GRID_Z_NEW_MODIFY]\nG1 G1 C1 C1 0.1\n", 1, " ", NEW_STOP, 1},
        ZErrorCase{"data_before_begin", "[GRID_Z_MODIFY]\nC1 C2 0.1\nBEGIN G1\nC1 C2 0.1\n", 1, "", OLD_STOP},
        ZErrorCase{"too_few_values", "[GRID_Z_MODIFY]\nBEGIN G1 G2 G3\nC1 C3 0.01 0.02\n", 1, "", OLD_STOP},
        ZErrorCase{"begin_without_names", "[GRID_Z_MODIFY]\nBEGIN\n", 1, "", OLD_STOP}),
    [](const ::testing::TestParamInfo<ZErrorCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace ortelan::test
