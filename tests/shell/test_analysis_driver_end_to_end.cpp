// The whole program on small general models with closed-form answers: the
// built ortelan-solverx runs on the console backend (no display in its
// environment), and the numbers are read back from the tables of the .OUT
// listing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/cp932.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    }
    // Copies a fixture into the folder as "beam.inp" and runs the program on it.
    ProgramRun analyse(const std::string& fixture, const std::vector<std::string>& extra = {}) {
        if (!fs::exists(dir / "beam.inp"))
            fs::copy_file(fs::path(ORTELAN_FIXTURE_DIR) / fixture, dir / "beam.inp");
        std::vector<std::string> arguments{"beam.inp"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return run_program(dir.path(), arguments);
    }
    fs::path results(const std::string& extension) const { return dir / "beam_計算結果" / ("beam" + extension); }
    std::string listing() const { return from_cp932(read_file_bytes(results(".OUT"))); }

    TempDir dir;
};

// Moments My at both ends of an element in the end-force table of a case.
std::vector<double> end_moments_my(const std::string& listing, const std::string& load_case, const std::string& element) {
    std::istringstream in(listing);
    std::string line;
    bool inside = false, element_seen = false;
    while (std::getline(in, line)) {
        if (line.rfind(" RESULT OF Beam End Force:", 0) == 0) {
            std::istringstream h(line.substr(line.find('=') + 1));
            std::string c;
            h >> c;
            inside = c == load_case;
            element_seen = false;
            continue;
        }
        std::istringstream fields(line);
        std::string first;
        if (!inside || !(fields >> first)) continue;
        if (first == element) element_seen = true;
        if (!element_seen || first != "Fy=") continue;
        double f1, f2, m1, m2;
        std::string label;
        if (fields >> f1 >> f2 >> label >> m1 >> m2) return {m1, m2};
    }
    return {};
}

// E = 2.0E8 kN/m2, I = 1.0E-4 m4 in both directions, L = 10 m.
constexpr double EI = 2.0E8 * 1.0E-4;
constexpr double L = 10.0;

TEST_F(EndToEnd, SimplySupportedBeamMatchesBeamTheory) {
    const ProgramRun r = analyse("simply_supported_beam_point_and_uniform_load.inp");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string out = listing();

    // P = 100 kN at midspan: PL^3 / 48EI, P/2 at each support, PL/4 under the load.
    const auto p_mid = table_row(out, "RESULT OF DISPLACEMENT:", "P", "N2");
    ASSERT_EQ(p_mid.size(), 6u) << out;
    EXPECT_NEAR(p_mid[2], -100.0 * L * L * L / (48.0 * EI), 5.0E-5);
    EXPECT_NEAR(table_row(out, "RESULT OF Reaction Force:", "P", "N1")[2], 50.0, 0.01);
    EXPECT_NEAR(table_row(out, "RESULT OF Reaction Force:", "P", "N3")[2], 50.0, 0.01);
    const auto moments = end_moments_my(out, "P", "E1");
    ASSERT_EQ(moments.size(), 2u);
    EXPECT_NEAR(std::abs(moments[1]), 100.0 * L / 4.0, 0.1);

    // w = 2 kN/m: 5wL^4 / 384EI at midspan, wL^3 / 24EI end rotation, wL/2 reactions.
    const auto q_mid = table_row(out, "RESULT OF DISPLACEMENT:", "Q", "N2");
    ASSERT_EQ(q_mid.size(), 6u);
    EXPECT_NEAR(q_mid[2], -5.0 * 2.0 * std::pow(L, 4) / (384.0 * EI), 5.0E-6);
    EXPECT_NEAR(std::abs(table_row(out, "RESULT OF DISPLACEMENT:", "Q", "N1")[4]), 2.0 * L * L * L / (24.0 * EI),
                5.0E-7);
    EXPECT_NEAR(table_row(out, "RESULT OF Reaction Force:", "Q", "N1")[2], 10.0, 0.01);

    // The run-state file ends with the completion marker.
    const std::string tem = read_file_bytes(results(".TEM"));
    EXPECT_EQ(tem.rfind("OK FINISHED WIHOUT ERROR : ORTELAN_SOLVERX.EXE 2002\r\n", 0), 0u);
    EXPECT_NE(tem.find("\r\n  0\r\nEND TEM\r\n"), std::string::npos);
}

TEST_F(EndToEnd, CantileverMatchesBeamTheory) {
    const ProgramRun r = analyse("cantilever_tip_load.inp");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string out = listing();
    // P = 10 kN at the tip: PL^3 / 3EI, at midspan P a^2 (3L - a) / 6EI.
    EXPECT_NEAR(table_row(out, "RESULT OF DISPLACEMENT:", "TIP", "N3")[2], -10.0 * L * L * L / (3.0 * EI), 5.0E-5);
    EXPECT_NEAR(table_row(out, "RESULT OF DISPLACEMENT:", "TIP", "N2")[2],
                -10.0 * 25.0 * (3.0 * L - 5.0) / (6.0 * EI), 5.0E-6);
    const auto support = table_row(out, "RESULT OF Reaction Force:", "TIP", "N1");
    ASSERT_EQ(support.size(), 6u);
    EXPECT_NEAR(support[2], 10.0, 0.01);
    EXPECT_NEAR(std::abs(support[4]), 10.0 * L, 0.01);
}

// An invalid thread setting is named once on standard error at the start,
// and the run goes on with the machine's cores to the same answer.
TEST_F(EndToEnd, InvalidThreadSettingIsReportedAndTheDefaultUsed) {
    fs::copy_file(fs::path(ORTELAN_FIXTURE_DIR) / "cantilever_tip_load.inp", dir / "beam.inp");
    ProgramOptions options;
    options.environment["ORTELAN_THREADS"] = "two";
    const ProgramRun r = run_program(dir.path(), {"beam.inp"}, options);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::size_t first = r.output.find("ORTELAN_THREADS=two");
    ASSERT_NE(first, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("ORTELAN_THREADS=two", first + 1), std::string::npos);
    EXPECT_NEAR(table_row(listing(), "RESULT OF DISPLACEMENT:", "TIP", "N3")[2], -10.0 * L * L * L / (3.0 * EI),
                5.0E-5);
}

TEST_F(EndToEnd, UnstableModelEndsWithStatusTwoNamingNodeAndDirection) {
    const ProgramRun r = analyse("beam_pinned_at_one_end_only_unstable.inp");
    EXPECT_EQ(r.status, 2) << r.output;
    const std::string chk = from_cp932(read_file_bytes(results(".CHK")));
    EXPECT_NE(chk.find(" 構造は不安定です．(方向 1～6 = X,Y,Z,θx,θy,θz)"), std::string::npos) << chk;
    EXPECT_NE(chk.find("     節点 = N"), std::string::npos);
    EXPECT_NE(r.output.find("方向 ="), std::string::npos) << r.output;
    // The window repeats the listing's first two records as they stand
    // there (free format: one blank before the report's own leading blank).
    EXPECT_NE(r.output.find("\n  構造は不安定です．(方向 1～6 = X,Y,Z,θx,θy,θz)\n      節点 = N"), std::string::npos)
        << r.output;
    EXPECT_EQ(read_file_bytes(results(".TEM")).rfind("Begin to calculate", 0), 0u);
}

TEST_F(EndToEnd, InputErrorEndsWithStatusOneAndPrintsTheCheckListing) {
    const ProgramRun r = analyse("beam_without_section_block.inp");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("beam.CHK"), std::string::npos) << r.output;
    EXPECT_NE(from_cp932(read_file_bytes(results(".CHK"))).find("Error:  [SECTION]     is not being inputed"),
              std::string::npos);
}

TEST_F(EndToEnd, ShowModeDoesNotCalculateCurrentOrOlderResults) {
    ASSERT_EQ(analyse("cantilever_tip_load.inp").status, 0);
    const auto listed = fs::last_write_time(results(".OUT"));
    const std::string marker = read_file_bytes(results(".TEM")).substr(0, 120);

    // Current results: shown, not calculated.
    ASSERT_EQ(analyse("cantilever_tip_load.inp", {"b"}).status, 0);
    EXPECT_EQ(fs::last_write_time(results(".OUT")), listed);
    EXPECT_EQ(read_file_bytes(results(".TEM")).substr(0, 120), marker);

    // The input changed since: the results are older, still not calculated.
    fs::last_write_time(dir / "beam.inp", fs::last_write_time(dir / "beam.inp") + std::chrono::seconds(5));
    ASSERT_EQ(analyse("cantilever_tip_load.inp", {"b"}).status, 0);
    EXPECT_EQ(fs::last_write_time(results(".OUT")), listed);
    EXPECT_EQ(read_file_bytes(results(".TEM")).substr(0, 120), marker);

    // Without the "b" the command line calculates again.
    ASSERT_EQ(analyse("cantilever_tip_load.inp").status, 0);
    EXPECT_NE(fs::last_write_time(results(".OUT")), listed);
}

TEST_F(EndToEnd, ExampleOfTheRunScriptIsAnalysedWithoutWarnings) {
    fs::copy_file(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_span_girders.inp", dir / "beam.inp");
    const ProgramRun r = analyse("");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string chk = from_cp932(read_file_bytes(results(".CHK")));
    EXPECT_NE(chk.find("   Number of Errors   =  0\r\n \r\n    Number of Warnings =  0"), std::string::npos) << chk;
    const std::string out = listing();
    // Self-weight: 2 girders x 40 m x 20 kN/m and 5 cross beams x 3 m x 2 kN/m
    // are carried by the six supports.
    double total = 0.0;
    for (const char* node : {"G1-00", "G1-20", "G1-40", "G2-00", "G2-20", "G2-40"})
        total += table_row(out, "RESULT OF Reaction Force:", "自重", node).at(2);
    EXPECT_NEAR(total, 2 * 40 * 20.0 + 5 * 3 * 2.0, 0.5);
    EXPECT_NE(out.find("RESULT OF Beam End Force:             LOAD_CASE =    活荷-最大"), std::string::npos);
}

}  // namespace
}  // namespace ortelan::test
