// The check listing as the person meets it at the end of a run: the first
// error lines and the listing's path on standard error after an input error,
// lines of a grid input that look like block headers but are none, and the
// totals that count every warning of the run. The whole-run cases run the
// built ortelan-solverx on the console backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/cp932.h"
#include "shell/check_listing_summary.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

TEST(CheckListingSummary, FirstErrorLinesSkipTotalsAndTakeTheRowOfAnUnknownInput) {
    const std::string listing = crlf({
        " Warning:  line \"[Grid_Section]\" is no block header",
        "",
        " Unknown input in 121.[GRID_SECTION] ",
        "    G3 S1 S3 0.05",
        sj(" [GRID_COMMON]: 道路中心線入力エラー: X"),
        "Error(Warning) in Your Data, See *.chk",
        "   Number of Errors   = 3   ",
        " Error:  The Material of ELEMENT is unknown",
    });
    EXPECT_EQ(first_error_lines(listing),
              (std::vector<std::string>{" Unknown input in 121.[GRID_SECTION]", "    G3 S1 S3 0.05",
                                        sj(" [GRID_COMMON]: 道路中心線入力エラー: X"),
                                        " Error:  The Material of ELEMENT is unknown"}));

    // The grid blocks' form: the row and the note on a value that is no
    // number follow it; a block's totals line is no error.
    const std::string grid = crlf({
        sj(" 222.格点荷重 [LOAD_NODE] unknown input "),
        " your input:   P_G1_C2 G1-C2 G1-C2 0 FZ NaN",
        " Not a finite number: NaN",
        "",
        sj("  222・223・224 [LOAD] [DISP] Number of Errors =  1"),
    });
    EXPECT_EQ(first_error_lines(grid),
              (std::vector<std::string>{sj(" 222.格点荷重 [LOAD_NODE] unknown input"),
                                        " your input:   P_G1_C2 G1-C2 G1-C2 0 FZ NaN",
                                        " Not a finite number: NaN"}));

    std::vector<std::string> many;
    for (int i = 1; i <= 12; ++i) many.push_back(" ERROR " + std::to_string(i));
    const std::vector<std::string> first = first_error_lines(crlf(many));
    ASSERT_EQ(first.size(), REPORTED_ERROR_LINES);
    EXPECT_EQ(first.back(), " ERROR 10");
    EXPECT_TRUE(first_error_lines(crlf({" Warning: x", "   Number of Errors   = 0"})).empty());
}

TEST(CheckListingSummary, TotalsAgainOnlyAfterLateWarnings) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::optional<std::pair<int, int>> totals;  // errors, warnings
    } cases[] = {
        {"no totals", {" Warning: a"}, std::nullopt},
        {"nothing after the totals",
         {" Warning: a", "   Number of Errors   = 0", "", "   Number of Warnings = 1", ""},
         std::nullopt},
        {"two late warnings",
         {" Warning: a", "   Number of Errors   = 0", "", "   Number of Warnings = 1", "",
          " Warning: GRL: no load case", " Warning in 214.FATIGUE : not analysed"},
         std::pair{0, 3}},
        {"only those after the last totals count",
         {"Number of Errors   = 0", "Number of Warnings = 2", " Warning: early", "   Number of Errors   = 0",
          "   Number of Warnings = 4", " Warning: late"},
         std::pair{0, 5}},
    };
    for (const Case& c : cases) {
        const std::optional<ListingTotals> t = totals_after_late_warnings(crlf(c.lines));
        ASSERT_EQ(t.has_value(), c.totals.has_value()) << c.what;
        if (!t) continue;
        EXPECT_EQ(t->errors, c.totals->first) << c.what;
        EXPECT_EQ(t->warnings, c.totals->second) << c.what;
    }
}

// ---------------------------------------------------------------- whole runs

class CheckListingRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    }
    // The bundled two-girder grid as bridge.abd with its alignment file,
    // `from` replaced by `to` once.
    void write_grid(const std::string& from, const std::string& to) {
        const fs::path examples = fs::path(ORTELAN_SOURCE_DIR) / "examples";
        std::string text = read_file_bytes(examples / "two_girder_grid.abd");
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        write_file_bytes(dir / "bridge.abd", text);
        fs::copy_file(examples / "two_girder_grid.LI9", dir / "bridge.LI9", fs::copy_options::overwrite_existing);
    }
    fs::path listing() const { return dir / "bridge_計算結果" / "bridge.CHK"; }
    std::vector<std::string> listing_lines() const {
        std::vector<std::string> lines = split_at(read_file_bytes(listing()), "\r\n");
        for (std::string& l : lines) l = from_cp932(l);
        return lines;
    }
    TempDir dir;
};

// The last "Number of Warnings" count of a text (lines of UTF-8), -1 when none.
int last_warning_total(const std::vector<std::string>& lines) {
    int total = -1;
    for (const std::string& l : lines) {
        const std::size_t at = l.find("Number of Warnings =");
        if (at != std::string::npos) total = std::stoi(l.substr(at + 20));
    }
    return total;
}

// A girder that [GRID_GRID] does not name, in a run that shows its results
// afterwards ("a"): after the stop box, standard error carries the listing's
// path and its error lines before the run ends with status 1.
TEST_F(CheckListingRun, InputErrorReachesStandardErrorWithTheListingsPath) {
    write_grid("G2 S1 S3 0.05", "G3 S1 S3 0.05");
    const ProgramRun r = run_program(dir.path(), {"bridge.abd", "a"});
    ASSERT_EQ(r.status, 1) << r.output;
    const std::string path = fs::path("bridge_計算結果/bridge.CHK").string();
    const std::size_t box = r.output.find("Error in Your Data");
    ASSERT_NE(box, std::string::npos) << r.output;
    const std::size_t report = r.output.find("ortelan-solverx: the input has errors; the check listing is ");
    ASSERT_NE(report, std::string::npos) << r.output;
    EXPECT_GT(report, box) << "the report follows the box";
    EXPECT_NE(r.output.find(path, report), std::string::npos) << r.output;
    // Every error line of the listing that the report shows is one of its
    // lines, and the first one names the unknown girder. The report's lines
    // are indented; the run's end line follows them.
    const std::vector<std::string> lines = listing_lines();
    const std::string after = r.output.substr(report);
    std::vector<std::string> reported = split_at(after, "\n");
    reported.erase(reported.begin());
    const auto report_end = std::find_if(reported.begin(), reported.end(),
                                         [](const std::string& l) { return l.rfind("  ", 0) != 0; });
    ASSERT_NE(report_end, reported.end()) << "the end line follows the report: " << after;
    EXPECT_EQ(report_end->rfind("ortelan-solverx: grid input bridge.abd ended on an input error", 0), 0u) << after;
    reported.erase(report_end, reported.end());
    ASSERT_FALSE(reported.empty()) << r.output;
    EXPECT_LE(reported.size(), 10u);
    for (const std::string& line : reported) {
        ASSERT_EQ(line.rfind("  ", 0), 0u) << line;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.rfind(line.substr(2), 0) == 0;
        })) << line;
    }
    EXPECT_NE(after.find("G3"), std::string::npos) << after;
}

// A misspelt [GRID_SECTION] header: the check listing names the line and
// the header it resembles before the errors that follow from the block not
// being read, and the totals count that warning.
TEST_F(CheckListingRun, MisspeltGridHeaderIsNamedBeforeTheErrorsItCauses) {
    for (const char* header : {"[Grid_Section]", "[GIRD_SECTION]"}) {
        SCOPED_TRACE(header);
        fs::remove_all(dir / "bridge_計算結果");
        write_grid("[GRID_SECTION]", header);
        const ProgramRun r = run_program(dir.path(), {"bridge.abd"});
        EXPECT_EQ(r.status, 1) << r.output;
        const std::vector<std::string> lines = listing_lines();
        const auto warning = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(std::string("line \"") + header + "\" is no block header; it resembles [GRID_SECTION]") !=
                   std::string::npos;
        });
        ASSERT_NE(warning, lines.end()) << read_file_bytes(listing());
        const auto first_error = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("Error") != std::string::npos || l.find("ERROR") != std::string::npos;
        });
        EXPECT_LT(warning - lines.begin(), first_error - lines.begin());
        // The warning is counted: more warnings than the same run's listing
        // holds warning lines of its own readers alone would give.
        const int total = last_warning_total(lines);
        const auto own = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("Warning") != std::string::npos && l.find("Number of") == std::string::npos &&
                   l.find("is no block header") == std::string::npos;
        });
        EXPECT_GE(total, 1) << read_file_bytes(listing());
        EXPECT_LE(own, total);
    }
}

// The bundled grid examples have no live-load cases: their section-force
// hand-over files carry no extremes, which is no warning; their listings end
// with totals that deny nothing after them.
TEST_F(CheckListingRun, BundledGridExamplesListNoWarningAfterTheirTotals) {
    const fs::path examples = fs::path(ORTELAN_SOURCE_DIR) / "examples";
    for (const char* name : {"two_girder_grid", "two_span_grid"}) {
        SCOPED_TRACE(name);
        for (const char* extension : {".abd", ".LI9", ".ucg"})
            if (fs::exists(examples / (std::string(name) + extension)))
                fs::copy_file(examples / (std::string(name) + extension), dir / (std::string(name) + extension),
                              fs::copy_options::overwrite_existing);
        const std::string input =
            fs::exists(dir / (std::string(name) + ".abd")) ? std::string(name) + ".abd" : std::string(name) + ".ucg";
        const ProgramRun r = run_program(dir.path(), {input});
        ASSERT_EQ(r.status, 0) << r.output;
        std::vector<std::string> lines =
            split_at(read_file_bytes(dir / (std::string(name) + "_計算結果") / (std::string(name) + ".CHK")), "\r\n");
        for (std::string& l : lines) l = from_cp932(l);
        EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("no load case matches") != std::string::npos;
        }));
        EXPECT_FALSE(totals_after_late_warnings(
                         read_file_bytes(dir / (std::string(name) + "_計算結果") / (std::string(name) + ".CHK")))
                         .has_value());
        EXPECT_EQ(last_warning_total(split_at(r.output, "\n")), last_warning_total(lines)) << r.output;
    }
}

}  // namespace
}  // namespace ortelan::test
