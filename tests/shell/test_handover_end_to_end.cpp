// The hand-over files as the whole program writes them: the two-girder grid
// with 100 kN at midspan of both girders (L = 20 m, EI = 2.0E6 kN m2; by
// symmetry the cross beams carry nothing, so each girder is a simple beam
// under a central point load), and a general model.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/cp932.h"
#include "shell/time_dependent_grid_input.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const fs::path& p) {
    std::vector<std::string> lines;
    for (const std::string& line : split_at(from_cp932(read_file_bytes(p)), "\r\n"))
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// Field i (0-based) of a line of F10.x fields.
double field(const std::string& line, std::size_t i) { return std::strtod(line.substr(10 * i, 10).c_str(), nullptr); }

class HandoverRunEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    }
    fs::path handover(const std::string& stem, const std::string& suffix) const {
        return dir / (stem + "_計算結果") / (stem + suffix);
    }
    TempDir dir;
};

TEST_F(HandoverRunEndToEnd, TwoGirderGridWithMidspanPointLoads) {
    for (const char* extension : {".abd", ".LI9"})
        fs::copy_file(fs::path(ORTELAN_FIXTURE_DIR) / (std::string("two_girder_grid_midspan_points") + extension),
                      dir / (std::string("grid") + extension));
    // Members of an earlier calculation that this one does not write.
    fs::create_directory(dir / "grid_計算結果");
    for (const char* suffix : {"_Quillborough断面力用沈下あり.GSL", "_Quillborough疲労設計用.DAT"})
        write_file_bytes(handover("grid", suffix), "earlier\r\n");

    const ProgramRun r = run_program(dir.path(), {"grid.abd"});
    ASSERT_EQ(r.status, 0) << r.output;

    // Deflections: 10,000 x PL^3 / (48 EI) = 83.33 at C2, 0 at the supports.
    const auto gdl = lines_of(handover("grid", "_Quillboroughたわみ用.GDL"));
    ASSERT_EQ(gdl.size(), 7u);
    EXPECT_EQ(gdl[0], "TW" + std::string(8, ' ') + "    3    3");
    for (std::size_t g = 0; g < 2; ++g)
        for (std::size_t s = 0; s < 3; ++s) {
            const std::string& line = gdl[1 + 3 * g + s];
            EXPECT_EQ(line.substr(0, 5), s == 1 ? "   83" : "    0") << line;
            ASSERT_GE(line.size(), 75u);
            EXPECT_EQ(line.substr(65, 9), "|格点  ") << line;
            EXPECT_EQ(line.find_first_not_of("0123456789", 74), std::string::npos) << line;
        }

    // Section forces: per girder two 10 m elements; the main bending moment
    // PL/4 = 500 where they meet, 0 at the supports.
    const auto grl = lines_of(handover("grid", "_Quillborough断面力用沈下無し.GRL"));
    ASSERT_EQ(grl.size(), 1u + 2 * (1 + 2 * (1 + 3)));
    EXPECT_EQ(grl[0], "    2    2    2");
    for (std::size_t g = 0; g < 2; ++g) {
        const std::size_t at = 1 + 9 * g;
        EXPECT_EQ(grl[at], fmt::format("{:5}", g + 1));
        EXPECT_EQ(grl[at + 1], "   10.0000");
        EXPECT_EQ(grl[at + 5], "   20.0000");
        const std::string& first = grl[at + 2];   // line 1 of the element S1-C2
        const std::string& second = grl[at + 6];  // line 1 of the element C2-S3
        EXPECT_NEAR(std::abs(field(first, 4)), 500.0, 0.005) << first;
        EXPECT_NEAR(std::abs(field(second, 0)), 500.0, 0.005) << second;
        EXPECT_EQ(field(first, 4), field(second, 0)) << first << "\n" << second;
        // The supports: zero to the printed digits (a rounding residue may
        // keep its sign, as Fortran output does).
        EXPECT_EQ(first.substr(6, 4), "0.00") << first;
        EXPECT_EQ(field(first, 0), 0.0) << first;
        EXPECT_EQ(second.substr(46, 4), "0.00") << second;
        EXPECT_EQ(field(second, 4), 0.0) << second;
    }

    EXPECT_FALSE(fs::exists(handover("grid", "_Quillborough断面力用沈下あり.GSL")));
    EXPECT_FALSE(fs::exists(handover("grid", "_Quillborough疲労設計用.DAT")));
}

// A creep, shrinkage and temperature run (GIRDER_TYPE 5) writes no hand-over
// file, so the set of an earlier calculation stays as it was.
TEST_F(HandoverRunEndToEnd, TimeDependentRunLeavesTheSetAlone) {
    const TimeDependentGridInput deck = time_dependent_grid_input("TWO GIRDERS, TIME-DEPENDENT STAGES");
    write_file_bytes(dir / "creep.abd", to_cp932(deck.input));
    write_file_bytes(dir / "creep.LI9", deck.alignment);
    fs::create_directory(dir / "creep_計算結果");
    const char* suffixes[] = {"_Quillboroughたわみ用.GDL", "_Quillborough断面力用沈下無し.GRL",
                              "_Quillborough断面力用沈下あり.GSL", "_Quillborough疲労設計用.DAT"};
    for (const char* suffix : suffixes) write_file_bytes(handover("creep", suffix), "earlier\r\n");

    const ProgramRun r = run_program(dir.path(), {"creep.abd"});
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* suffix : suffixes) EXPECT_EQ(read_file_bytes(handover("creep", suffix)), "earlier\r\n") << suffix;
}

TEST_F(HandoverRunEndToEnd, GeneralModelWritesEmptyHandOverFiles) {
    fs::copy_file(fs::path(ORTELAN_FIXTURE_DIR) / "cantilever_tip_load.inp", dir / "model.inp");
    const ProgramRun r = run_program(dir.path(), {"model.inp"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(lines_of(handover("model", "_Quillboroughたわみ用.GDL")), std::vector<std::string>{"TW"});
    EXPECT_EQ(lines_of(handover("model", "_Quillborough断面力用沈下無し.GRL")), std::vector<std::string>{"    0"});
    // Without girders no zero stands for an extreme: no warning.
    EXPECT_EQ(from_cp932(read_file_bytes(dir / "model_計算結果" / "model.CHK")).find("Warning: "), std::string::npos);
}

}  // namespace
}  // namespace ortelan::test
