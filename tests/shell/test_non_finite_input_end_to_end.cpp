// The whole program on inputs that give a value that is not a finite number
// (NaN, an infinity, a number beyond the range of a real) or a load too large
// to be summed: each is an input error that names its block and row, and the
// run is never marked complete. The built ortelan-solverx runs on the
// console backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/cp932.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view COMPLETION_HEAD = "OK FINISHED WIHOUT ERROR";
constexpr const char* FIXTURE = "two_girder_grid_node_element_and_girder_loads";

class NonFiniteInput : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    }
    static std::string fixture(const std::string& extension) {
        return from_cp932(read_file_bytes(fs::path(ORTELAN_FIXTURE_DIR) / (FIXTURE + extension)));
    }
    // Writes the grid input and its alignment file (UTF-8 texts) and runs the
    // program on them.
    ProgramRun analyse(const std::string& input, const std::string& alignment) {
        write_file_bytes(dir / "grid.abd", to_cp932(input));
        write_file_bytes(dir / "grid.LI9", to_cp932(alignment));
        return run_program(dir.path(), {"grid.abd"});
    }
    fs::path results(const std::string& extension) const { return dir / "grid_計算結果" / ("grid" + extension); }
    std::string text(const std::string& extension) const {
        return fs::exists(results(extension)) ? from_cp932(read_file_bytes(results(extension))) : std::string();
    }
    bool marker_complete() const { return text(".TEM").rfind(COMPLETION_HEAD, 0) == 0; }

    TempDir dir;
};

// Replaces the one occurrence of `from` in `text` by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST_F(NonFiniteInput, FixtureAsGivenIsAnalysed) {
    const ProgramRun r = analyse(fixture(".abd"), fixture(".LI9"));
    ASSERT_EQ(r.status, 0) << r.output << text(".CHK");
    EXPECT_TRUE(marker_complete());
}

struct RefusedValue {
    const char* what;
    bool in_alignment;  // the change is in the alignment file
    const char* from;
    const char* to;
    std::vector<std::string> listed;  // lines (or parts) of the check listing
};

// Loads, moduli, section constants and alignment coordinates that are no
// finite number, and a load that overflows when summed: exit status 1, no
// completion marker, and the check listing names the row and the value.
TEST_F(NonFiniteInput, IsAnInputErrorNamingTheRowAndNeverCompletes) {
    const std::vector<RefusedValue> cases = {
        {"NaN node load",
         false,
         "G1-C2 0 FZ -100.0",
         "G1-C2 0 FZ NaN",
         {"P_G1_C2 G1-C2 G1-C2 0 FZ NaN", " Not a finite number: NaN"}},
        {"Inf element load",
         false,
         "-FZ -100.0 -100.0",
         "-FZ Inf -100.0",
         {"-FZ Inf -100.0", " Not a finite number: Inf"}},
        {"NaN named girder load",
         false,
         "S3 10.0 10.0",
         "S3 NaN 10.0",
         {"GIRD 桁自重 G1 G2 S1 S3 NaN 10.0", " Not a finite number: NaN"}},
        {"overflowing named girder load",
         false,
         "S3 10.0 10.0",
         "S3 1e309 10.0",
         {"GIRD 桁自重 G1 G2 S1 S3 1e309 10.0", " Not a finite number: 1e309"}},
        {"named girder load too large to be summed",
         false,
         "S3 10.0 10.0",
         "S3 1e308 10.0",
         {"The loads overflow when summed", "LOAD is =  桁自重"}},
        {"infinite modulus", false, "2.0E8 0.3", "Inf 0.3", {"METAL_E_V 鋼材 Inf 0.3", " Not a finite number: Inf"}},
        {"overflowing modulus",
         false,
         "2.0E8 0.3",
         "1e309 0.3",
         {"101.[GRID_COMMON]", "METAL_E_V 鋼材 1e309 0.3", " Not a finite number: 1e309"}},
        {"NaN modulus", false, "2.0E8 0.3", "NaN 0.3", {"METAL_E_V 鋼材 NaN 0.3", " Not a finite number: NaN"}},
        {"infinite inertia",
         false,
         "G1 S1 S3 0.05 0.01",
         "G1 S1 S3 0.05 Inf",
         {"121.断面定数[GRID_SECTION]", "G1 S1 S3 0.05 Inf 0.002 0.003 1", " Not a finite number: Inf"}},
        {"NaN area",
         false,
         "G2 S1 S3 0.05",
         "G2 S1 S3 NaN",
         {"121.断面定数[GRID_SECTION]", "G2 S1 S3 NaN 0.01", " Not a finite number: NaN"}},
        {"negative area", false, "G2 S1 S3 0.05", "G2 S1 S3 -0.05", {" Error: AREA or Iy or Iz or J is negative"}},
        {"infinite alignment coordinate",
         true,
         "G1 10.0 3.0 0.0",
         "G1 10.0 Inf 0.0",
         {"G1 10.0 Inf 0.0", " Not a finite number: Inf"}},
        {"overflowing alignment coordinate",
         true,
         "G1 10.0 3.0 0.0",
         "G1 1e309 3.0 0.0",
         {"G1 1e309 3.0 0.0", " Not a finite number: 1e309"}},
    };
    for (const RefusedValue& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string input = c.in_alignment ? fixture(".abd") : replaced(fixture(".abd"), c.from, c.to);
        const std::string alignment = c.in_alignment ? replaced(fixture(".LI9"), c.from, c.to) : fixture(".LI9");
        const ProgramRun r = analyse(input, alignment);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_FALSE(marker_complete());
        const std::string chk = text(".CHK");
        for (const std::string& line : c.listed) EXPECT_NE(chk.find(line), std::string::npos) << line << "\n" << chk;
        EXPECT_EQ(chk.find("構造は不安定です"), std::string::npos) << chk;
        EXPECT_EQ(chk.find("is 0"), std::string::npos) << chk;
        for (const char* word : {"NaN", "Infinity"}) EXPECT_EQ(text(".OUT").find(word), std::string::npos) << word;
    }
}

// A tip load of 1.0E308 on the cantilever of 10 m: a finite load whose
// results are not finite numbers. They are refused before anything is
// written from them: exit status 5, no completion marker, no listing tables
// of them, and the check listing names the table, the node and the case.
TEST_F(NonFiniteInput, ResultsThatAreNoFiniteNumbersAreNeverMarkedComplete) {
    const std::string input =
        replaced(from_cp932(read_file_bytes(fs::path(ORTELAN_FIXTURE_DIR) / "cantilever_tip_load.inp")), "FZ -10.0",
                 "FZ -1.0E308");
    write_file_bytes(dir / "beam.inp", to_cp932(input));
    const ProgramRun r = run_program(dir.path(), {"beam.inp"});
    EXPECT_EQ(r.status, 5) << r.output;
    const fs::path folder = dir / "beam_計算結果";
    const auto listed = [&](const char* extension) {
        const fs::path p = folder / (std::string("beam") + extension);
        return fs::exists(p) ? from_cp932(read_file_bytes(p)) : std::string();
    };
    EXPECT_NE(listed(".TEM").rfind(COMPLETION_HEAD, 0), 0u);
    const std::string chk = listed(".CHK");
    EXPECT_NE(chk.find(" Error: the results hold a value that is not a finite number"), std::string::npos) << chk;
    EXPECT_NE(chk.find("   first in the displacements (.Z0D), node N1, case TIP"), std::string::npos) << chk;
    for (const char* word : {"NaN", "Infinity"}) EXPECT_EQ(listed(".OUT").find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace ortelan::test
