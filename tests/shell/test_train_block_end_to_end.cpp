// The [TRAIN] block through the whole program: a general model whose block
// ends after seven lines runs as usual with the one not-analysed warning, in
// the check listing and on standard error (the built ortelan-solverx on the
// console backend); a grid input whose only reason to stay a grid model is
// its train block stays one (in this process, the train place recording).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/cp932.h"
#include "shell/analysis_steps.h"
#include "shell/command_line_analysis.h"
#include "support/program_run.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

const std::string SEVEN_LINES = "[TRAIN]\n始点 0.0\n終点 0.0\n刻み 0.5\n間隔 0.0\n両数 1 1\n経路 G1\n列車 M-16\n";
const std::string WARNING =
    "Warning in 215.列車荷重[TRAIN] : not analysed (line 8 after the header gives no axle count)";

std::string example(const std::string& name) {
    return read_file_bytes(fs::path(ORTELAN_SOURCE_DIR) / "examples" / name);
}

// The lines of a listing (UTF-8) without those that give the run's dates and
// times.
std::vector<std::string> undated_lines(const std::string& cp932) {
    std::vector<std::string> kept;
    for (std::string& line : split_at(from_cp932(cp932), "\r\n"))
        if (line.find("年月日") == std::string::npos && line.find("時間") == std::string::npos)
            kept.push_back(std::move(line));
    return kept;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class TrainBlockProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    }
    // Runs the program on `cp932_input` saved as beam.inp in `folder`.
    static ProgramRun analyse(const TempDir& folder, const std::string& cp932_input) {
        write_file_bytes(folder / "beam.inp", cp932_input);
        return run_program(folder.path(), {"beam.inp"});
    }
    static std::string result_file(const TempDir& folder, const std::string& extension) {
        return read_file_bytes(folder / "beam_計算結果" / ("beam" + extension));
    }

    TempDir plain, with_block;
};

// The block is not analysed, and nothing else changes: the output listing is
// the one of the model without the block.
TEST_F(TrainBlockProgramRun, SevenLineBlockRunsTheModelAsUsualWithTheWarning) {
    const std::string model = example("two_span_girders.inp");
    const ProgramRun base = analyse(plain, model);
    ASSERT_EQ(base.status, 0) << base.output;
    const ProgramRun r = analyse(with_block, model + to_cp932(SEVEN_LINES));
    ASSERT_EQ(r.status, 0) << r.output;

    const std::vector<std::string> out = undated_lines(result_file(with_block, ".OUT"));
    ASSERT_GT(out.size(), 100u);
    EXPECT_EQ(out, undated_lines(result_file(plain, ".OUT")));
    const std::string chk = from_cp932(result_file(with_block, ".CHK"));
    const std::vector<std::string> chk_lines = split_at(chk, "\r\n");
    EXPECT_EQ(std::count(chk_lines.begin(), chk_lines.end(), " " + WARNING), 1) << chk;
    EXPECT_EQ(occurrences(chk, "Unknown input in 215"), 0u) << chk;
    EXPECT_EQ(occurrences(r.output, WARNING + "\n"), 1u) << r.output;
    EXPECT_EQ(occurrences(base.output, "215."), 0u) << base.output;
}

// ---------------------------------------------------------------- grid

// The complete block with route G1 of the bundled grid example.
const std::string COMPLETE_BLOCK =
    "[TRAIN]\n始点 0.0\n終点 0.0\n刻み 0.5\n間隔 0.0\n両数 1 1\n経路 G1\n列車 M-16\n軸数 2\n後続 0.0 0.0\n"
    "軸 10.0 100.0\n軸 30.0 100.0\n";

class TrainBlockGridRun : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        step_places().trains = [this](AnalysisContext& c, std::int32_t) {
            ++train_calls;
            grid_model_at_trains = c.run.IS_GRID_MODEL;
        };
    }
    void TearDown() override {
        step_places() = StepPlaces{};
        ScriptedFixture::TearDown();
    }
    // The bundled grid example (no named load cases) with `block` after it,
    // analysed from the command line.
    int analyse(const std::string& name, const std::string& block) {
        write_file_bytes(dir / name, example("two_girder_grid.abd") + to_cp932(block));
        fs::copy_file(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_girder_grid.LI9",
                      dir / (fs::path(name).stem().string() + ".LI9"), fs::copy_options::overwrite_existing);
        ShellState shell;
        return analyse_from_command_line(model, shell, files, dir / name, dir.path()).value_or(-1);
    }
    std::string check_listing(const std::string& stem) const {
        return from_cp932(read_file_bytes(dir / (stem + "_計算結果") / (stem + ".CHK")));
    }

    Model model;
    int train_calls = 0;
    bool grid_model_at_trains = false;
};

TEST_F(TrainBlockGridRun, TrainBlockKeepsAGridWithoutNamedCasesAGridModel) {
    ASSERT_EQ(analyse("grid.abd", COMPLETE_BLOCK), -1) << check_listing("grid");
    EXPECT_EQ(train_calls, 1);
    EXPECT_TRUE(grid_model_at_trains);
    EXPECT_EQ(occurrences(check_listing("grid"), "215."), 0u) << check_listing("grid");
}

// A block without its line 8 is no train block: the grid is solved as a
// general model, the train step never runs, and the warning says why.
TEST_F(TrainBlockGridRun, BlockWithoutLineEightLeavesTheGridAGeneralModel) {
    ASSERT_EQ(analyse("short.abd", SEVEN_LINES), -1) << check_listing("short");
    EXPECT_EQ(train_calls, 0);
    const std::vector<std::string> chk_lines = split_at(check_listing("short"), "\r\n");
    EXPECT_EQ(std::count(chk_lines.begin(), chk_lines.end(), " " + WARNING), 1) << check_listing("short");
}

}  // namespace
}  // namespace ortelan::test
