// The whole program on a grid input of GIRDER_TYPE 5: a plane grid of two
// identical girders continuous over two spans of 20 m (cross beams S1, C2,
// S3, C4, S5 every 10 m; supports at the S cross beams), composite sections
// for every girder panel and the statically determinate slab moments of
// creep, shrinkage and temperature difference on both girders. The cross
// beams carry nothing by symmetry, so each girder follows the force method:
// a moment M along the whole girder gives 3M/2 at the middle support.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/cp932.h"
#include "shell/result_member_bytes.h"
#include "stages/result_store_layout.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

const char* const SWAYS[] = {"S1", "C2", "S3", "C4", "S5"};

std::string section_block(const std::string& kind) {
    return "[GRID_" + kind + "_SECTION]\nG1 0 0 0.05 0.01 0.002 0.003\nG2 0 0 0.05 0.01 0.002 0.003\n[END]\n";
}
// The moment M at S1 (to the right) and -M at S5 (to the left) of both
// girders, and any further rows.
std::string force_block(const std::string& kind, int moment, const std::string& more = {}) {
    const std::string m = std::to_string(moment);
    std::string rows;
    for (const char* g : {"G1", "G2"}) rows += std::string(g) + " S1 0 0 " + m + "\n" + g + " S5 0 -" + m + " 0\n";
    return "[GRID_SLAB_" + kind + "_FORCE]\n" + rows + more + "[END]\n";
}

std::string grid_input(const std::string& creep_rows = {}) {
    std::string text =
        "TWO GIRDERS OVER TWO SPANS OF 20 M\n"
        "[GRID_COMMON]\nLINE_FILE_EXT_NAME 線形ファイル LI9\nANALYSIS_TYPE 解析 2D\nGIRDER_TYPE 主桁 合成2\n"
        "METAL_E_V 鋼材 2.0E8 0.3\n[END_GRID_COMMON]\n"
        "[GRID_GRID]\nGIRDER_N_NAME 主桁 2 G1 G2\nLINE_N_NAME 線 2 L1 L2\nSWAY_N_NAME 横桁 5 S1 C2 S3 C4 S5\n"
        "[END_GRID_GRID]\n"
        "[GRID_SECTION]\n+0 0 0 0.05 0.01 0.002 0.003 1\n-0 0 0 0.02 0.004 0.001 0.001 1\n[END_GRID_SECTION]\n";
    for (const char* kind : {"CREEP", "SHRINK", "PLUS_TEMP"}) text += section_block(kind);
    return text + force_block("CREEP", 100, creep_rows) + force_block("SHRINK", 500) + force_block("PLUS_TEMP", 50);
}

// G1 at Y 3, G2 at Y 0, the deck edges 1 m outside.
std::string alignment() {
    std::string text = "1 4 5\nG1 G2 L1 L2\nS1 C2 S3 C4 S5\n";
    for (int s = 0; s < 5; ++s) {
        const std::string x = std::to_string(10 * s);
        text += std::to_string(s + 1) + " " + SWAYS[s] + "\n";
        text += "G1 " + x + " 3.0 0.0\nG2 " + x + " 0.0 0.0\nL1 " + x + " 4.0 0.0\nL2 " + x + " -1.0 0.0\n";
    }
    return text;
}

class TimeDependentProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    }
    ProgramRun analyse(const std::string& utf8_input) {
        write_file_bytes(dir / "bridge.abd", to_cp932(utf8_input));
        write_file_bytes(dir / "bridge.LI9", alignment());
        return run_program(dir.path(), {"bridge.abd"});
    }
    fs::path results(const std::string& extension) const { return dir / "bridge_計算結果" / ("bridge" + extension); }
    std::string text(const std::string& extension) const { return from_cp932(read_file_bytes(results(extension))); }

    TempDir dir;
};

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(TimeDependentProgram, EachKindIsAStageWithItsSecondaryForces) {
    const ProgramRun r = analyse(grid_input());
    ASSERT_EQ(r.status, 0) << r.output << text(".CHK");

    const StoreImage store = read_store_image(read_file_bytes(results(".Z1D")));
    EXPECT_EQ(store.case_names, (std::vector<std::string>{to_cp932("クリープ_不静定力"), to_cp932("乾燥収縮_不静定力"),
                                                          to_cp932("温度差_不静定力")}));
    const CaseMember forces = read_case_member(results(".Z3F"));
    ASSERT_EQ(forces.m, 3);
    ASSERT_EQ(forces.nc, 12);
    ASSERT_EQ(static_cast<std::size_t>(forces.n), store.element_names.size());
    // The moment at the middle support: end J of each girder's panel-2 element.
    const double middle[] = {150.0, 750.0, 75.0};
    for (const char* element : {"G1-C2&G1-S3", "G2-C2&G2-S3"}) {
        const auto at = std::find(store.element_names.begin(), store.element_names.end(), element);
        ASSERT_NE(at, store.element_names.end()) << element;
        const int e = static_cast<int>(at - store.element_names.begin()) + 1;
        for (int c = 1; c <= 3; ++c)
            EXPECT_NEAR(std::abs(forces(e, c, 11)), middle[c - 1], 1.0E-9 * middle[c - 1]) << element << " case " << c;
    }

    // The listing's basic tables are the first stage's only.
    const std::string out = text(".OUT");
    for (const char* table : {"DISPLACEMENT:", "Reaction Force:", "Beam End Force:"})
        EXPECT_EQ(count_of(out, std::string(" RESULT OF ") + table), 1u) << table;
    EXPECT_EQ(count_of(out, "LOAD_CASE =    クリープ_不静定力"), 3u) << out;
    // (The detail tables after the stages list every case.)
    const std::string stages = out.substr(0, out.find("*** 明細表 ***"));
    EXPECT_EQ(count_of(stages, "乾燥収縮"), 0u);
    EXPECT_EQ(count_of(stages, "温度差"), 0u);
}

TEST_F(TimeDependentProgram, AnErrorInTheSlabForcesEndsTheRun) {
    const ProgramRun r = analyse(grid_input("G1 S3 -1 0 100\n"));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("see file: " + results(".CHK").string()), std::string::npos) << r.output;
    EXPECT_NE(text(".CHK").find(" 141～148合成桁不静定力 Number of Errors =  1\r\n"), std::string::npos)
        << text(".CHK");
    // No result was written: the result member this run created stayed
    // empty, and the failed run removed it.
    EXPECT_FALSE(fs::exists(results(".Z3F")));
}

}  // namespace
}  // namespace ortelan::test
