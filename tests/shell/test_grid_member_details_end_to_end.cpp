// The member-force tables of a deck grid as the program writes them end to
// end: the girder My table and the reference page of two girders with point
// loads at midspan, and the casting row of every member table of a slab
// casting run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/cp932.h"
#include "shell/casting_grid_input.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

const std::string MY_GIRDER = "*** 明細表 ***  <曲げモーメント My> (主桁)";

// The records of a listing as UTF-8 lines.
std::vector<std::string> listing_lines(const fs::path& p) {
    std::vector<std::string> lines = split_at(from_cp932(read_file_bytes(p)), "\n");
    for (auto& l : lines)
        if (!l.empty() && l.back() == '\r') l.pop_back();
    return lines;
}

// The values of a row: its fields of 11 columns after the first 19 (ASCII
// from there on), `count` of them.
std::vector<double> row_values(const std::string& row, std::size_t count) {
    std::vector<double> out;
    const std::string tail = row.substr(row.size() - 11 * count);
    for (std::size_t j = 0; j < count; ++j) out.push_back(std::strtod(tail.substr(11 * j, 11).c_str(), nullptr));
    return out;
}

// Indices of the page headings (four records after a form feed) whose text
// holds `part`.
std::vector<std::size_t> headings_with(const std::vector<std::string>& lines, const std::string& part) {
    std::vector<std::size_t> out;
    for (std::size_t i = 4; i < lines.size(); ++i)
        if (lines[i - 4] == "\f" && lines[i].find(part) != std::string::npos) out.push_back(i);
    return out;
}

class GridMemberDetailsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    }
    TempDir dir;
};

// Two girders, supports at S1 and S3 (L = 20 m), 100 kN at midspan C2 on each
// girder: the girder moment is 0 at the supports and PL/4 = 500 kN m at C2,
// where the two panels meet.
TEST_F(GridMemberDetailsEndToEnd, MidspanPointLoadsGiveTheSimpleSpanMoments) {
    const std::string stem = "two_girder_grid_midspan_points";
    for (const char* ext : {".abd", ".LI9"})
        fs::copy_file(fs::path(ORTELAN_FIXTURE_DIR) / (stem + ext), dir / (stem + ext));
    const ProgramRun run = run_program(dir.path(), {stem + ".abd"});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto lines = listing_lines(dir / (stem + "_計算結果") / (stem + ".OUT"));

    // One page per girder: panels S1-C2 and C2-S3.
    const auto pages = headings_with(lines, MY_GIRDER);
    ASSERT_EQ(pages.size(), 2u);
    for (std::size_t p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const std::size_t h = pages[p];
        EXPECT_EQ(lines[h + 3].rfind("主桁  G" + std::to_string(p + 1) + std::string(11, ' '), 0), 0u) << lines[h + 3];
        EXPECT_NE(lines[h + 3].find("S1-C2"), std::string::npos) << lines[h + 3];
        std::size_t row = h;
        while (row < lines.size() && lines[row].rfind(" 桁自重", 0) != 0) ++row;
        ASSERT_LT(row, lines.size());
        // Supports S1 (panel 1, I end) and S3 (panel 2, J end): zero to the
        // printed digits; C2: both ends the same moment.
        const auto v = row_values(lines[row], 4);
        EXPECT_NEAR(v[0], 0.0, 0.0005) << lines[row];
        EXPECT_NEAR(v[3], 0.0, 0.0005) << lines[row];
        EXPECT_NEAR(std::abs(v[1]), 500.0, 0.0005) << lines[row];
        EXPECT_NEAR(v[2], v[1], 0.0005) << lines[row];
    }

    // The reference page: the span moment and the two support moments of
    // each girder.
    const auto at = std::find(lines.begin(), lines.end(), "以下の結果の正確さは確認していない．（参考用)");
    ASSERT_NE(at, lines.end());
    const auto span_moment = std::find(at, lines.end(), "各支間中央での曲げモメンート");
    ASSERT_LT(span_moment + 2, lines.end());
    EXPECT_EQ(span_moment[1], "支間" + std::string(11, ' ') + "G1" + std::string(9, ' ') + "G2");
    EXPECT_EQ(span_moment[2], "   1  " + std::string(4, ' ') + "500.000" + std::string(4, ' ') + "500.000");
    const auto support_moment = std::find(at, lines.end(), "各支点での最小曲げモメンート");
    ASSERT_LT(support_moment + 3, lines.end());
    for (int i = 2; i <= 3; ++i) {
        EXPECT_EQ(support_moment[i].substr(0, 6), "   " + std::to_string(i - 1) + "  ");
        for (double v : row_values(support_moment[i], 2)) EXPECT_NEAR(v, 0.0, 0.0005) << support_moment[i];
    }
    // The node tables' reference values: 1000 x PL^3 / (48 EI) at midspan.
    const auto deflection = std::find(at, lines.end(), "各支間中央での最大変位 *1000");
    ASSERT_LT(deflection + 2, lines.end());
    EXPECT_EQ(deflection[2], "   1  " + std::string(6, ' ') + "8.333" + std::string(6, ' ') + "8.333");
    // Half of each girder's 100 kN at either support.
    const auto reaction = std::find(at, lines.end(), "各支点での最大反力");
    ASSERT_LT(reaction + 3, lines.end());
    for (int i = 2; i <= 3; ++i)
        EXPECT_EQ(reaction[i], "   " + std::to_string(i - 1) + "  " + std::string(5, ' ') + "50.000" +
                                   std::string(5, ' ') + "50.000");
}

// The slab-casting run: every member table page carries the casting note
// and the "前死STEP" row under its two label rows.
TEST_F(GridMemberDetailsEndToEnd, CastingRunGivesTheCastingRowInEveryMemberTable) {
    write_file_bytes(dir / "grid.abd", to_cp932(plane_grid(4, "S1 S4", CASTING_BLOCKS)));
    const ProgramRun run = run_program(dir.path(), {"grid.abd"});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto lines = listing_lines(dir / "grid_計算結果" / "grid.OUT");
    const std::string note = "  注：死荷重に床版打設荷重を含む.(打設STEPより前・後死荷重に分ける)";
    std::size_t girder = 0, cross_beam = 0;
    for (std::size_t h : headings_with(lines, "*** 明細表 ***  <")) {
        const std::string& heading = lines[h];
        if (heading.find("(主桁)") != std::string::npos)
            ++girder;
        else if (heading.find("(横桁)") != std::string::npos)
            ++cross_beam;
        else if (heading.find("(主桁横桁以外の部材)") == std::string::npos)
            continue;
        SCOPED_TRACE(heading);
        EXPECT_EQ(lines[h - 2], note);
        ASSERT_LT(h + 4, lines.size());
        EXPECT_EQ(lines[h + 4].rfind("前死STEP" + std::string(11, ' '), 0), 0u) << lines[h + 4];
    }
    // A plane grid: My and Sz; three panels per girder in one page each, one
    // gap per cross beam.
    EXPECT_EQ(girder, 2u * 2u);
    EXPECT_EQ(cross_beam, 2u * 4u);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "  注：死荷重断面力に床版打設荷重を含む.(打設STEPより前・後死荷重に分ける)"),
              lines.end());
}

}  // namespace
}  // namespace ortelan::test
