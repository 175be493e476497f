// The result store as a run leaves it: a general model with named basic cases
// analysed by the built program, its store read back by the reload readers,
// and a store that cannot be written keeping the run from being marked
// complete.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/cp932.h"
#include "shell/analysis_driver.h"
#include "shell/command_line_analysis.h"
#include "shell/input_choice.h"
#include "shell/menus.h"
#include "shell/run_files.h"
#include "stages/result_store.h"
#include "stages/result_store_layout.h"
#include "support/model_capacities.h"
#include "support/program_run.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

// A two-span beam on three supports: the dead load and two settlements of
// the middle support, down 10 mm and up 4 mm.
const char* const TWO_SPAN_INPUT =
    "TWO SPAN BEAM WITH SETTLEMENT CASES\n"
    "[COORDINATE]\n"
    "1 N1 0.0 0.0 0.0\n"
    "2 N2 10.0 0.0 0.0\n"
    "3 N3 20.0 0.0 0.0\n"
    "4 K4 0.0 1.0 0.0\n"
    "[END]\n"
    "[ELEMENT]\n"
    "1 E1 1 2 4\n"
    "2 E2 2 3 4\n"
    "[END]\n"
    "[BOUNDARY]\n"
    "N1 N1 0 ALL_U_RX\n"
    "N2 N2 0 UY_UZ\n"
    "N3 N3 0 UY_UZ\n"
    "[END]\n"
    "[LOAD_ELEM]\n"
    "DEAD E1 E2 -1 -FZ -2.0 -2.0 0.0 部材長\n"
    "[END]\n"
    "[DISPLACEMENT]\n"
    "沈下1 N2 N2 0 UZ -0.010\n"
    "沈下2 N2 N2 0 UZ 0.004\n"
    "[END]\n"
    "[SECTION]\n"
    "1 BEAM 0.01 1.0E-4 1.0E-4 2.0E-4\n"
    "[END]\n"
    "[MATERIAL]\n"
    "1 STEEL 2.0E8 0.3\n"
    "[END]\n"
    "[TYPE]\n"
    "1 2 1 1 1\n"
    "[END]\n";

class ResultStoreRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    }
    fs::path results(const std::string& extension) const { return dir / "beam_計算結果" / ("beam" + extension); }

    TempDir dir;
};

TEST_F(ResultStoreRun, GeneralModelRunLeavesAStoreTheReloadReads) {
    write_file_bytes(dir / "beam.inp", to_cp932(TWO_SPAN_INPUT));
    const ProgramRun r = run_program(dir.path(), {"beam.inp"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file_bytes(results(".TEM")).rfind("OK FINISHED WIHOUT ERROR", 0), 0u);

    const StoreImage s = read_store_image(read_file_bytes(results(".Z1D")));
    ASSERT_TRUE(s.complete);
    EXPECT_EQ(s.title, "TWO SPAN BEAM WITH SETTLEMENT CASES");
    EXPECT_EQ(s.load_case_names, (std::vector<std::string>{"DEAD", sj("沈下1"), sj("沈下2")}));
    EXPECT_EQ(s.elements, 2);
    EXPECT_EQ(s.section_names, (std::vector<std::string>{"BEAM"}));
    EXPECT_EQ(s.item_22, (std::vector<std::int32_t>{0, 0}));  // CASE_MARK_3 = 0: two integers
    // The case list as the stage close left it: the basic cases, then the
    // settlement envelope.
    EXPECT_EQ(s.case_names,
              (std::vector<std::string>{"DEAD", sj("沈下1"), sj("沈下2"), sj("[沈下最大]"), sj("[沈下最小]")}));
    // The stamp where the items before it end: a general model has no grid
    // tables and no spans.
    const std::size_t n = s.case_names.size(), nodes = s.nodes, elements = 2;
    const std::size_t marks = s.combination_marks.size() - 1;
    EXPECT_EQ(s.version_offset, 256 + 36 + 4 + 20 * n + 4 + 20 * 3 + 8 + 20 * nodes + 20 * elements + 4 * nodes +
                                    4 * elements + 16 * elements + 8 + 36 + 16 + 4 + 8 + 8 + 4 + 8 + 8 + 8 + 4 + 4 +
                                    4 * marks + 20 + 20 + 4 + 8 * elements + 80);
    EXPECT_EQ(s.version, 20070118);
    EXPECT_EQ(s.one_to_five, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(s.girder_type, 1);

    // The node file: the count and the coordinates of every node.
    ByteCursor z1r(read_file_bytes(results(".Z1R")));
    ASSERT_EQ(z1r.i32(), s.nodes);
    const std::vector<double> coords = z1r.f64s(3 * s.nodes);
    ASSERT_GE(coords.size(), 9u);
    EXPECT_EQ(std::vector<double>(coords.begin() + 3, coords.begin() + 6), (std::vector<double>{10.0, 0.0, 0.0}));

    // The reload readers on the store the run left.
    WorkFileSet files;
    for (int k : {WF_Z1D, WF_Z3D, WF_Z3F}) {
        files.WORK_FILE_NAME[static_cast<std::size_t>(k)] = results(std::string(work_file_extension(k)));
        ASSERT_TRUE(files.binary(k).open(files.WORK_FILE_NAME[static_cast<std::size_t>(k)]));
    }
    Model m;
    size_model_tables(m, {.nodes = s.nodes, .elements = 2});
    m.NUMBER_CASE_NAME = 1;
    m.CASE_NAME(1) = "OWN";
    read_stored_case_names(m, files);
    ASSERT_EQ(m.NUMBER_CASE_NAME, static_cast<std::int32_t>(n));
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(m.CASE_NAME(static_cast<std::int32_t>(i + 1)), s.case_names[i]);
    // The displacements shown are those of the case-result member, node by
    // node and case by case; a general model's diagrams start on its last case.
    m.NUMBER_NODE = s.nodes;
    m.NUMBER_ELEMENT = 2;
    read_stored_results(m, files);
    ASSERT_EQ(m.NUMBER_CASE_NAME, static_cast<std::int32_t>(n));
    const std::int32_t cases = m.NUMBER_CASE_NAME;
    ASSERT_EQ(cases, 5);
    EXPECT_EQ(m.DIAGRAM_CASE_RANGE, (std::array<std::int32_t, 4>{cases, 0, 0, 0}));
    ByteCursor z3d(read_file_bytes(results(".Z3D")));
    EXPECT_EQ(z3d.i32s(3), (std::vector<std::int32_t>{s.nodes, cases, 6}));
    for (std::int32_t node = 1; node <= s.nodes; ++node)
        for (std::int32_t c = 1; c <= cases; ++c)
            for (std::int32_t d = 1; d <= 6; ++d) EXPECT_EQ(m.DISPLAY_NODE_RESULT(node, c, d), z3d.f64());
    files.close_all();
}

// A store member that cannot be written: status 4, and the run-state file
// still says the calculation began and never completed.
class ResultStoreFailure : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        config_.emplace(dir / "cfg");
        INITIALSETTINGS(choice);
        write_file_bytes(dir / "beam.inp", to_cp932(TWO_SPAN_INPUT));
    }
    void TearDown() override {
        clear_injected_write_failure();
        ScriptedFixture::TearDown();
        config_.reset();
    }
    // One command-line analysis: the status it ends the program with, or
    // nullopt when it returns.
    std::optional<int> analyse() {
        request_flags().reset();
        ShellState shell;
        shell.PROGRAM_NAME = "ORTELAN_SOLVERX";
        WorkFileSet run_files;
        Model model;
        return analyse_from_command_line(model, shell, run_files, dir / "beam.inp", dir.path());
    }
    fs::path results(const std::string& extension) const { return dir / "beam_計算結果" / ("beam" + extension); }

    InputChoice choice;

private:
    std::optional<ConfigHome> config_;
};

TEST_F(ResultStoreFailure, StoreThatCannotBeWrittenEndsWithStatus4BeforeTheMarker) {
    for (const char* member : {".Z1D", ".Z1F", ".Z1R"}) {
        SCOPED_TRACE(member);
        ASSERT_EQ(analyse(), std::nullopt);
        ASSERT_EQ(read_file_bytes(results(".TEM")).rfind("OK FINISHED WIHOUT ERROR", 0), 0u);
        const auto whole = fs::file_size(results(member));
        ASSERT_GT(whole, 8u);
        inject_write_failure(member, static_cast<std::int64_t>(whole / 2));
        EXPECT_EQ(analyse(), EXIT_FILE_ERROR);
        clear_injected_write_failure();
        EXPECT_EQ(read_file_bytes(results(".TEM")).rfind("Begin to calculate\r\n", 0), 0u);
        EXPECT_LT(fs::file_size(results(member)), whole);
    }
}

}  // namespace
}  // namespace ortelan::test
