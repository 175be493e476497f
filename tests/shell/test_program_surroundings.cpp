// The built ortelan-solverx in surroundings a user meets: a display that
// cannot be opened, and inputs whose capacities are far beyond what the
// working tables may take.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/cp932.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

class ProgramSurroundings : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    }
    fs::path results(const std::string& base, const std::string& extension) const {
        return dir / (base + "_計算結果") / (base + extension);
    }
    TempDir dir;
};

// A display named in the environment with nothing behind it: the run goes on
// on the console and says so in one line.
TEST_F(ProgramSurroundings, DisplayThatCannotBeOpenedLeavesTheRunOnTheConsole) {
    struct Case {
        const char* what;
        std::map<std::string, std::optional<std::string>> environment;
        const char* named;
    };
    const Case cases[] = {
        {"stale X display", {{"DISPLAY", ":99"}}, "DISPLAY=:99"},
        {"stale Wayland display",
         {{"WAYLAND_DISPLAY", "wayland-99"}, {"XDG_RUNTIME_DIR", "/nonexistent"}},
         "WAYLAND_DISPLAY=wayland-99"},
        {"Wayland session, both stale",
         {{"DISPLAY", ":99"}, {"WAYLAND_DISPLAY", "wayland-99"}, {"XDG_SESSION_TYPE", "wayland"}},
         "DISPLAY=:99, WAYLAND_DISPLAY=wayland-99"},
        {"the xcb plugin asked for", {{"DISPLAY", ":99"}, {"QT_QPA_PLATFORM", "xcb"}}, "DISPLAY=:99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "beam_計算結果");
        fs::copy_file(fs::path(ORTELAN_FIXTURE_DIR) / "cantilever_tip_load.inp", dir / "beam.inp",
                      fs::copy_options::overwrite_existing);
        ProgramOptions options;
        options.environment = c.environment;
        const ProgramRun r = run_program(dir.path(), {"beam.inp"}, options);
        ASSERT_EQ(r.status, 0) << r.output;
        const std::string line =
            std::string("ortelan-solverx: the display cannot be opened (") + c.named + "); running without a window\n";
        EXPECT_EQ(r.output.find(line), 0u) << r.output;
        EXPECT_EQ(r.output.find("display cannot", line.size()), std::string::npos);
        EXPECT_NE(from_cp932(read_file_bytes(results("beam", ".OUT"))).find("RESULT OF DISPLACEMENT:"),
                  std::string::npos);
        EXPECT_EQ(read_file_bytes(results("beam", ".TEM")).rfind("OK FINISHED WIHOUT ERROR", 0), 0u);
    }
}

// A card-image input whose CONTROL card declares 99999 nodes, elements,
// cross beams and girders: refused as an input error before any table is
// allocated (the tables would take terabytes).
TEST_F(ProgramSurroundings, HugeControlCardEndsAsInputErrorWithoutAllocating) {
    write_file_bytes(dir / "U1.ucg", "TITLE\r\nBRIDGE\r\nCONTROL   99999999999999999999999999999999999\r\nEND\r\n");
    const ProgramRun r = run_program(dir.path(), {"U1.ucg"});
    EXPECT_EQ(r.status, 1) << r.output;
    // Loose: the program itself takes some tens of MB; the tables of the
    // declared counts would take far more than a GB.
    EXPECT_LT(r.peak_kb, 1024L * 1024L);
    EXPECT_FALSE(fs::exists(results("U1", ".OUT")) &&
                 read_file_bytes(results("U1", ".TEM")).rfind("OK FINISHED", 0) == 0);
}

// A general model of 100 000 nodes loaded in 1000 cases: its displacement and
// load tables alone would take about 14 GB. Refused with the sizes in the
// check listing, before any table is allocated.
TEST_F(ProgramSurroundings, GeneralModelBeyondTheTableBoundIsAnInputError) {
    std::string text = "LARGE\r\n[COORDINATE]\r\n";
    for (int i = 1; i <= 100000; ++i) text += std::to_string(i) + " N" + std::to_string(i) + " 0 0 0\r\n";
    text += "[END]\r\n[LOAD_NODE]\r\n";
    for (int i = 1; i <= 1000; ++i) text += "C" + std::to_string(i) + " N1 N1 0 FZ -1.0\r\n";
    text += "[END]\r\n";
    write_file_bytes(dir / "large.inp", text);
    ProgramOptions options;
    options.address_limit = rlim_t{2} << 30;
    const ProgramRun r = run_program(dir.path(), {"large.inp"}, options);
    EXPECT_EQ(r.status, 1) << r.output;
    const std::string chk = from_cp932(read_file_bytes(results("large", ".CHK")));
    EXPECT_NE(chk.find("モデルが大きすぎます"), std::string::npos) << chk;
    EXPECT_NE(chk.find("MAX_NODE = 100103"), std::string::npos) << chk;
    EXPECT_NE(chk.find("MAX_LOAD_CASE = 1001"), std::string::npos) << chk;
}

}  // namespace
}  // namespace ortelan::test
