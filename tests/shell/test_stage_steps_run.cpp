// The steps of a stage after its solution, run in this process on the
// scripted backend: which of them run for which model, in which order, in
// every stage, and where a stop leaves them. The influence-line regrouping
// and the dead loads are recognised by the progress texts they show; the
// live-load, train and combination places hold recording doubles (the
// combinations double runs the stage close itself).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/cp932.h"
#include "shell/analysis_steps.h"
#include "shell/command_line_analysis.h"
#include "support/scripted_fixture.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

// The steps met, in order: the regrouping and the dead loads by their first
// progress text, the places by their doubles.
std::vector<std::string>& steps() {
    static std::vector<std::string> s;
    return s;
}

// Writes every progress text shown into `texts` (UTF-8) and names the
// regrouping and the dead-load steps in the step list; asks for a stop when
// `stop_at` is shown.
class StepPlatform : public ScriptedPlatform {
public:
    explicit StepPlatform(std::string stop_at = {}) : stop_at_(std::move(stop_at)) {}
    void show_progress(const std::string& text) override {
        static const std::string regrouping = to_cp932("変位の影響線結果の保存処理");
        static const std::string dead_loads = to_cp932("死荷重(変位の計算)：");
        if (text == regrouping) steps().push_back("regrouping");
        if (text == dead_loads) steps().push_back("dead loads");
        texts.push_back(from_cp932(text));
        if (!stop_at_.empty() && text == to_cp932(stop_at_)) request_flags().STOP_REQUESTED.store(true);
        ScriptedPlatform::show_progress(text);
    }
    std::vector<std::string> texts;

private:
    std::string stop_at_;
};

class StageSteps : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        steps().clear();
        StepPlaces& p = step_places();
        p.live_loads = [](AnalysisContext&, std::int32_t) { steps().push_back("live loads"); };
        p.trains = [](AnalysisContext&, std::int32_t) { steps().push_back("trains"); };
        p.combinations = [](AnalysisContext& c, std::int32_t stage, std::int32_t stages) {
            steps().push_back("combinations");
            close_stage(c, stage, stages);
        };
    }
    void TearDown() override {
        step_places() = StepPlaces{};
        ScriptedFixture::TearDown();
    }
    // The train-block test answers `found`; the set-up gives `stages`.
    static void train_block_and_stages(int found, std::int32_t stages) {
        step_places().detect_train_block = [found](AnalysisContext&) { return found; };
        step_places().set_up_stages = [stages](AnalysisContext& c) { c.run.STAGE_COUNT = stages; };
    }

    // The bundled grid example (two basic load cases), with `grid_load` as
    // its [GRID_LOAD] rows when given.
    static std::string grid_input(const std::string& grid_load) {
        std::string input =
            from_cp932(read_file_bytes(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_girder_grid.abd"));
        if (!grid_load.empty())
            input.insert(input.find("[LOAD_ELEM]"), "[GRID_LOAD]\n" + grid_load + "[END_GRID_LOAD]\n");
        return input;
    }
    // The bundled general model.
    static std::string general_input() {
        return from_cp932(read_file_bytes(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_span_girders.inp"));
    }
    // Analyses `utf8_input` saved as `name` from the command line: the
    // status the run ends with, -1 when it returns.
    int analyse(const std::string& name, const std::string& utf8_input) {
        write_file_bytes(dir / name, to_cp932(utf8_input));
        fs::copy_file(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_girder_grid.LI9",
                      dir / (fs::path(name).stem().string() + ".LI9"), fs::copy_options::overwrite_existing);
        ShellState shell;
        return analyse_from_command_line(model, shell, files, dir / name, dir.path()).value_or(-1);
    }
    fs::path results(const std::string& stem, const std::string& extension) const {
        return dir / (stem + "_計算結果") / (stem + extension);
    }

    Model model;
};

const std::string GIRDER_LOAD = "GIRD 桁自重 G1 G2 S1 S3 10.0 10.0\n";

using Sequence = std::vector<std::string>;

TEST_F(StageSteps, GridModelWithNamedCasesTrainsAndBasicCasesRunsEveryStep) {
    install_scripted_as<StepPlatform>();
    train_block_and_stages(1, 1);
    ASSERT_EQ(analyse("grid.abd", grid_input(GIRDER_LOAD)), -1);
    EXPECT_EQ(steps(), (Sequence{"regrouping", "dead loads", "live loads", "trains", "combinations"}));
}

TEST_F(StageSteps, GridModelKeptByItsTrainBlockRegroupsWithoutDeadLoads) {
    install_scripted_as<StepPlatform>();
    train_block_and_stages(1, 1);
    ASSERT_EQ(analyse("grid.abd", grid_input("")), -1);
    EXPECT_EQ(steps(), (Sequence{"regrouping", "trains", "combinations"}));
    // Without the train block the same grid is solved as a general model.
    steps().clear();
    train_block_and_stages(0, 1);
    ASSERT_EQ(analyse("plain.abd", grid_input("")), -1);
    EXPECT_EQ(steps(), (Sequence{"combinations"}));
}

TEST_F(StageSteps, GeneralModelRunsTrainsAndCombinationsOnly) {
    install_scripted_as<StepPlatform>();
    train_block_and_stages(1, 1);
    ASSERT_EQ(analyse("general.inp", general_input()), -1);
    EXPECT_EQ(steps(), (Sequence{"trains", "combinations"}));
}

// Models that reach the steps without a grid model: the steps are called as
// the stage loop calls them. A time-dependent run is no grid model and has no
// named case after its set-up; a general model always has a load case when
// it is solved, so one without (and without trains) is made up here.
struct PlainModelCase {
    const char* name;
    std::int32_t girder_type;
    std::int32_t load_cases;
    int train_block;
    std::vector<std::string> steps;
};

class PlainModelSteps : public StageSteps, public ::testing::WithParamInterface<PlainModelCase> {};

TEST_P(PlainModelSteps, RunOnlyTheTrainsAndTheCombinations) {
    const PlainModelCase& k = GetParam();
    Model m;
    ShellState shell;
    AnalysisContext c{m, shell, files, AnalysisRun{}};
    m.GIRDER_TYPE = k.girder_type;
    m.NUMBER_LOAD_CASE = k.load_cases;
    m.NUMBER_CASE_NAME = 3;
    c.run.TRAIN_BLOCK_FOUND = k.train_block;
    step_places().combinations = [](AnalysisContext&, std::int32_t, std::int32_t) {
        steps().push_back("combinations");
    };
    run_stage_steps(c, 2, 3);
    EXPECT_EQ(steps(), k.steps);
    EXPECT_TRUE(calls("progress").empty()) << scripted->log_text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlainModelSteps,
    ::testing::Values(PlainModelCase{"TimeDependent", GIRDER_TIME_DEPENDENT, 1, 1, {"trains", "combinations"}},
                      PlainModelCase{"GeneralWithNeither", GIRDER_NON_COMPOSITE, 0, 0, {}},
                      PlainModelCase{"GeneralWithTrainsOnly", GIRDER_NON_COMPOSITE, 0, 1, {"trains"}}),
    [](const ::testing::TestParamInfo<PlainModelCase>& i) { return std::string(i.param.name); });

TEST_F(StageSteps, EveryStageRunsTheSequence) {
    // Three ordinary stages of one model are made up here: the stage close
    // only records, since closing a stage in the ordinary way joins the basic
    // cases to the named ones, which the next stage would load again.
    install_scripted_as<StepPlatform>();
    train_block_and_stages(1, 3);
    step_places().combinations = [](AnalysisContext&, std::int32_t, std::int32_t) {
        steps().push_back("combinations");
    };
    ASSERT_EQ(analyse("grid.abd", grid_input(GIRDER_LOAD)), -1) << from_cp932(read_file_bytes(results("grid", ".CHK")));
    const Sequence one{"regrouping", "dead loads", "live loads", "trains", "combinations"};
    Sequence three;
    for (int s = 0; s < 3; ++s) three.insert(three.end(), one.begin(), one.end());
    EXPECT_EQ(steps(), three);
}

// (The status line shows its texts without their trailing blanks.)
TEST_F(StageSteps, StatusLineShowsTheRegroupingThenTheDeadLoads) {
    StepPlatform& p = install_scripted_as<StepPlatform>();
    ASSERT_EQ(analyse("grid.abd", grid_input(GIRDER_LOAD)), -1);
    std::vector<std::string> shown;
    for (const std::string& text : p.texts)
        if (text.find("影響線結果の保存処理") != std::string::npos || text.rfind("死荷重(", 0) == 0)
            shown.push_back(text);
    EXPECT_EQ(shown, (std::vector<std::string>{"変位の影響線結果の保存処理", "反力の影響線結果の保存処理",
                                               "断面力の影響線結果の保存処理", "死荷重(変位の計算)：",
                                               "死荷重(反力の計算)：", "死荷重(断面力の計算)："}));
}

// A stop requested while a step runs ends the analysis at the stop check
// after it: no later step of the stage runs, the run-state file keeps
// "Begin to calculate" and the command-line run ends with status 3.
struct StopCase {
    const char* name;
    const char* stop_at;    // the progress text during whose step the stop comes
    const char* not_shown;  // the first text of the step that must not run (none: the last step ran)
    Sequence steps;
};

class StopInTheSteps : public StageSteps, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopInTheSteps, LeavesThroughTheStopPath) {
    const StopCase& k = GetParam();
    StepPlatform& p = install_scripted_as<StepPlatform>(k.stop_at);
    EXPECT_EQ(analyse("grid.abd", grid_input(GIRDER_LOAD)), EXIT_USER_STOPPED);
    if (k.not_shown) {
        for (const std::string& text : p.texts) EXPECT_EQ(text.find(k.not_shown), std::string::npos) << text;
    }
    EXPECT_EQ(steps(), k.steps);
    EXPECT_EQ(read_file_bytes(results("grid", ".TEM")).rfind("Begin to calculate\r\n", 0), 0u);
}

TEST_F(StageSteps, StopDuringTheReactionLinesSavesNoForceLinesAndLoadsNothing) {
    install_scripted_as<StepPlatform>("反力の影響線結果の保存処理");
    EXPECT_EQ(analyse("grid.abd", grid_input(GIRDER_LOAD)), EXIT_USER_STOPPED);
    EXPECT_TRUE(!fs::exists(results("grid", ".Z2F")) || fs::file_size(results("grid", ".Z2F")) == 0);
    EXPECT_TRUE(!fs::exists(results("grid", ".Z3D")) || fs::file_size(results("grid", ".Z3D")) == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopInTheSteps,
    ::testing::Values(
        StopCase{"DisplacementLines", "変位の影響線結果の保存処理", "反力の影響線結果の保存処理", {"regrouping"}},
        StopCase{"ReactionLines", "反力の影響線結果の保存処理", "断面力の影響線結果の保存処理", {"regrouping"}},
        StopCase{"ReactionLinesLoadNoDeadLoad", "反力の影響線結果の保存処理", "死荷重(", {"regrouping"}},
        StopCase{"ForceLines", "断面力の影響線結果の保存処理", "死荷重(", {"regrouping"}},
        StopCase{"DeadLoadDisplacements", "死荷重(変位の計算)：", "死荷重(反力の計算)", {"regrouping", "dead loads"}},
        StopCase{"DeadLoadReactions", "死荷重(反力の計算)：", "死荷重(断面力の計算)", {"regrouping", "dead loads"}},
        StopCase{"DeadLoadForces", "死荷重(断面力の計算)：", nullptr, {"regrouping", "dead loads"}}),
    [](const ::testing::TestParamInfo<StopCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace ortelan::test
