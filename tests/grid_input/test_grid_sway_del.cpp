// Deleted cross-beam panels: the ranges of [GRID_SWAY_DEL] with their
// defaults, the rows it refuses, and the reset of every call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_input/read_grid_sway_del.h"
#include "grid_reading_fixture.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

class GridSwayDel : public GridReadingTest {
protected:
    void SetUp() override {
        GridReadingTest::SetUp();
        // Four girders, the most the tables hold: three panels per cross beam.
        size_grid(4, 4, 8);
        name_grid({"G1", "G2", "G3", "G4"}, {"L1"}, {"C1", "C2", "C3", "C4"});
    }
    int read(const std::string& rows) {
        open_input("TITLE\n[GRID_SWAY_DEL]\n" + rows + "[END]\n");
        if (HasFatalFailure()) return -2;
        return exit_status_of([&] { read_grid_sway_del(model, files, reading); });
    }
    // The deleted panels, one string per cross beam: "x" deleted, "." kept.
    std::vector<std::string> panels() const {
        std::vector<std::string> out;
        for (int s = 1; s <= 4; ++s) {
            std::string row;
            for (int g = 1; g <= 3; ++g) row += model.SWAY_ELEMENT(g, s) == -1 ? 'x' : '.';
            out.push_back(row);
        }
        return out;
    }
};

struct DelCase {
    const char* what;
    const char* rows;
    std::vector<std::string> panels;
};

class SwayDelRows : public GridSwayDel, public ::testing::WithParamInterface<DelCase> {};

TEST_P(SwayDelRows, DeleteTheirPanels) {
    EXPECT_EQ(read(GetParam().rows), -1);
    EXPECT_EQ(panels(), GetParam().panels);
    EXPECT_EQ(reading.ERROR_COUNT, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SwayDelRows,
    ::testing::Values(DelCase{"all_zeros", "0 0 0 0\n", {"xxx", "xxx", "xxx", "xxx"}},
                      DelCase{"one_girder_from_a_cross_beam_on", "C2 0 G2 G2\n", {"...", ".x.", ".x.", ".x."}},
                      DelCase{"reversed_cross_beams", "C3 C1 G1 G3\n", {"...", "...", "xx.", "..."}},
                      DelCase{"names_beginning_with_zero", "0C9 C2 0X G2\n", {"x..", "x..", "...", "..."}},
                      DelCase{"rows_accumulate", "C1 C1 G1 G2\nC4 C4 G3 G4\n", {"x..", "...", "...", "..x"}}),
    [](const ::testing::TestParamInfo<DelCase>& info) { return std::string(info.param.what); });

TEST_F(GridSwayDel, EveryCallStartsFromNoDeletedPanel) {
    model.SWAY_ELEMENT(2, 3) = -1;
    EXPECT_EQ(read(""), -1);
    EXPECT_EQ(panels(), std::vector<std::string>(4, "..."));
}

TEST_F(GridSwayDel, RangeFromTheLastGirderIsAnError) {
    EXPECT_EQ(read("C1 C4 G4 0\nC1 C1 G1 G1\n"), -1);
    EXPECT_EQ(reading.ERROR_COUNT, 1);
    EXPECT_EQ(panels(), (std::vector<std::string>{"x..", "...", "...", "..."}));
    EXPECT_EQ(chk_text(), "\r\n  Unknown input in 113.横桁の一部を削除[GRID_SWAY_DEL] \r\n    C1 C4 G4 0\r\n");
}

TEST_F(GridSwayDel, ShortRowsAndUnknownNamesAreCounted) {
    EXPECT_EQ(read("C1 C2 G1\nCX 0 0 0\nC1 0 GY 0\n"), -1);
    EXPECT_EQ(reading.ERROR_COUNT, 3);
    EXPECT_EQ(panels(), std::vector<std::string>(4, "..."));
    // Each name not found has a line of its own; an earlier miss is not
    // repeated in front of a later one.
    EXPECT_EQ(chk_text(),
              "\r\n  Unknown input in 113.横桁の一部を削除[GRID_SWAY_DEL] \r\n    C1 C2 G1\r\n"
              "NO ERROR  入力した線(主桁,横桁)名 = CX は存在しない！\r\n"
              "NO ERROR  入力した線(主桁,横桁)名 = GY は存在しない！\r\n");
}

}  // namespace
}  // namespace ortelan::test
