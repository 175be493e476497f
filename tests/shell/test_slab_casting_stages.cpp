// The driver's side of a slab-casting run: the head of every stage, on a
// model whose casting tables the tests fill by hand (which casting step a
// stage analyses, the names of its load cases, the cases solved without
// loads), and the set-up and the calculation start seen through analyses of
// small grid inputs in this process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/model.h"
#include "runtime/cp932.h"
#include "shell/analysis_steps.h"
#include "shell/command_line_analysis.h"
#include "shell/construction_stages.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

constexpr int NODES = 2, ELEMENTS = 2, CASES = 4;

class CastingStep : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_CHK}));
        write_file_bytes(dir / "bridge.inn", "[GRID_SLAB_LOAD_STEP]\r\n");
        ASSERT_NO_FATAL_FAILURE(open_member(WF_INPUT, dir / "bridge.inn"));
        size_model_tables(m, {.nodes = NODES, .elements = ELEMENTS, .load_cases = CASES});
        m.NUMBER_NODE = NODES;
        m.NUMBER_ELEMENT = ELEMENTS;
        // The input's own cases: two basic cases, the first with loads of
        // every kind, and one named case.
        m.NUMBER_LOAD_CASE = 2;
        m.LOAD_CASE_NAME(1) = "DEAD";
        m.LOAD_CASE_NAME(2) = "OTHER";
        m.LOAD_CASE_OUTPUT_ORDER(1) = 2;
        m.LOAD_CASE_OUTPUT_ORDER(2) = 1;
        for (int c = 1; c <= 2; ++c) {
            m.NODE_LOAD(3, c) = -10.0;
            m.NODE_LOAD(9, c) = 5.0;
            m.PRESCRIBED_DISP(9, c) = -0.01;
            m.MEMBER_LOAD_COUNT(2, c) = 1;
        }
        m.NUMBER_CASE_NAME = 1;
        m.CASE_NAME(1) = "NAMED";
        m.GIRDER_TYPE = GIRDER_BEFORE_COMPOSITE;
        m.CASTING_STATE_PRESENT = true;
    }

    // `steps` casting steps, none with loads or jacks; the per-girder method
    // (the typed method builds its own cases).
    void casting_steps(int steps, bool per_girder = true) {
        m.NUMBER_CASTING_STEP = steps;
        m.STEP_LOAD_COUNT.resize(steps);
        m.STEP_JACK_COUNT.resize(steps);
        m.STEP_LOAD_METHOD = per_girder ? to_cp932("主桁毎") : to_cp932("面荷重");
    }
    std::vector<std::string> load_case_names() const {
        std::vector<std::string> names;
        for (int j = 1; j <= m.NUMBER_LOAD_CASE; ++j)
            names.push_back(from_cp932(std::string(m.LOAD_CASE_NAME(j).trimmed())));
        return names;
    }
    void prepare(int stage) {
        AnalysisContext c{m, shell, files, run};
        prepare_casting_step(c, stage);
        run = c.run;
    }

    Model m;
    ShellState shell;
    AnalysisRun run;
};

// Which step a stage analyses and how its cases are named: the step given
// loads or jacks is the only one that can give them names, so the names show
// that the stage found it.
struct StepCase {
    const char* name;
    int steps;
    int first_stage_ordinary;
    int stage;
    int step;  // the step given the loads and jacks below
    int loads, jacks;
    std::vector<std::string> cases;
};

class CastingStepNames : public CastingStep, public ::testing::WithParamInterface<StepCase> {};

TEST_P(CastingStepNames, StageAnalysesItsStepUnderItsLabel) {
    const StepCase& k = GetParam();
    casting_steps(k.steps);
    m.STEP_LOAD_COUNT(k.step) = k.loads;
    m.STEP_JACK_COUNT(k.step) = k.jacks;
    run.first_stage_ordinary = k.first_stage_ordinary;
    run.STAGE_COUNT = k.first_stage_ordinary + k.steps;
    prepare(k.stage);
    EXPECT_EQ(load_case_names(), k.cases);
    EXPECT_EQ(m.NUMBER_CASE_NAME, 0);
    EXPECT_FALSE(run.with_deck_loads);
    for (int j = 1; j <= m.NUMBER_LOAD_CASE; ++j) EXPECT_EQ(m.LOAD_CASE_OUTPUT_ORDER(j), j);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CastingStepNames,
    ::testing::Values(StepCase{"SecondStageOfARunWithNamedCasesIsStepOne", 12, 1, 2, 1, 0, 1, {"Step01_ジャッキ"}},
                      StepCase{"SlabCaseBeforeJackCase", 12, 1, 2, 1, 3, 1, {"Step01_床版", "Step01_ジャッキ"}},
                      StepCase{"WithoutNamedCasesTheFirstStageIsStepOne", 12, 0, 1, 1, 2, 0, {"Step01_床版"}},
                      StepCase{"WithoutNamedCasesTheLastStageIsTheLastStep", 12, 0, 12, 12, 2, 0, {"Step12_床版"}},
                      StepCase{"LastStageAfterTheOrdinaryOne", 12, 1, 13, 12, 0, 2, {"Step12_ジャッキ"}},
                      StepCase{"ThreeDigitsFrom100Steps", 150, 0, 7, 7, 1, 0, {"Step007_床版"}},
                      StepCase{"ThreeDigitsUpTo998Steps", 998, 0, 7, 7, 1, 0, {"Step007_床版"}},
                      StepCase{"FourDigitsFrom999Steps", 999, 0, 7, 7, 1, 0, {"Step0007_床版"}},
                      StepCase{"FourDigitsFor1000Steps", 1000, 1, 8, 7, 1, 0, {"Step0007_床版"}},
                      StepCase{"MoreDigitsKeepTheirWidth", 12000, 0, 11000, 11000, 0, 1, {"Step11000_ジャッキ"}},
                      StepCase{"StepWithNeitherSolvesNoCase", 12, 1, 3, 2, 0, 0, {}}),
    [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

TEST_F(CastingStep, OrdinaryFirstStageKeepsTheInputsCases) {
    casting_steps(3);
    m.STEP_LOAD_COUNT(1) = 1;
    m.STEP_JACK_COUNT(1) = 1;
    run.first_stage_ordinary = 1;
    run.STAGE_COUNT = 4;
    prepare(1);
    EXPECT_EQ(load_case_names(), (std::vector<std::string>{"DEAD", "OTHER"}));
    EXPECT_EQ(m.LOAD_CASE_OUTPUT_ORDER(1), 2);
    EXPECT_EQ(m.NUMBER_CASE_NAME, 1);
    EXPECT_TRUE(run.with_deck_loads);
    EXPECT_EQ(m.NODE_LOAD(3, 1), -10.0);
    EXPECT_TRUE(files.input().is_open());
}

// The cases the driver names get no loads from this program: whatever the
// load tables hold for their numbers (the input's cases 1 and 2 here) must
// not be solved under their names, and the check listing says so.
TEST_F(CastingStep, CasesWithoutBuiltLoadsAreClearedAndNoted) {
    casting_steps(2);
    m.STEP_LOAD_COUNT(1) = 1;
    m.STEP_JACK_COUNT(1) = 1;
    run.STAGE_COUNT = 2;
    prepare(1);
    ASSERT_EQ(load_case_names(), (std::vector<std::string>{"Step01_床版", "Step01_ジャッキ"}));
    for (int c = 1; c <= 2; ++c) {
        for (int i = 1; i <= 6 * NODES; ++i) {
            EXPECT_EQ(m.NODE_LOAD(i, c), 0.0) << c << " " << i;
            EXPECT_EQ(m.PRESCRIBED_DISP(i, c), 0.0) << c << " " << i;
        }
        for (int e = 1; e <= ELEMENTS; ++e) EXPECT_EQ(m.MEMBER_LOAD_COUNT(e, c), 0) << c << " " << e;
    }
    const std::string head = " Warning in 133.床版打設荷重&順序 [GRID_SLAB_LOAD_STEP] : ";
    EXPECT_TRUE(chk_has(to_cp932(" " + head + "Step01_床版 : no loads analysed")));
    EXPECT_TRUE(chk_has(to_cp932(" " + head + "Step01_ジャッキ : no loads analysed")));
}

TEST_F(CastingStep, TypedMethodNamesOnlyTheJackCase) {
    casting_steps(2, false);
    m.STEP_JACK_COUNT(2) = 1;
    run.STAGE_COUNT = 2;
    prepare(2);
    EXPECT_EQ(load_case_names(), (std::vector<std::string>{"Step02_ジャッキ"}));
}

TEST_F(CastingStep, LastStageClosesTheCleanedInput) {
    casting_steps(3);
    run.first_stage_ordinary = 1;
    run.STAGE_COUNT = 4;
    for (int stage = 1; stage <= 3; ++stage) {
        prepare(stage);
        EXPECT_TRUE(files.input().is_open()) << stage;
    }
    prepare(4);
    EXPECT_FALSE(files.input().is_open());
}

TEST_F(CastingStep, WithoutCastingStateTheStageStaysAsItIs) {
    casting_steps(2);
    m.STEP_JACK_COUNT(1) = 1;
    m.CASTING_STATE_PRESENT = false;
    run.STAGE_COUNT = 1;
    prepare(1);
    EXPECT_EQ(load_case_names(), (std::vector<std::string>{"DEAD", "OTHER"}));
    EXPECT_TRUE(run.with_deck_loads);
    EXPECT_TRUE(files.input().is_open());
}

// ---------------------------------------------------------------- analyses

// The bundled two-girder grid (two basic cases, no named case) as an input
// of `girder_type` (a before-composite one unless told), with `blocks`
// before its general-model blocks.
std::string before_composite_grid(const std::string& blocks, int girder_type = 2) {
    std::string input = from_cp932(read_file_bytes(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_girder_grid.abd"));
    input.insert(input.find("[END_GRID_COMMON]"), "GIRDER_TYPE 桁種別 " + std::to_string(girder_type) + "\n");
    input.insert(input.find("[LOAD_ELEM]"), blocks);
    return input;
}

const std::string SLAB_SECTIONS =
    "[GRID_SLAB_SECTION_n07]\nG1 S1 S3 0.10 0.05 0.03 0.004\nG2 S1 S3 0.10 0.05 0.03 0.004\n"
    "[END_GRID_SLAB_SECTION]\n";
const std::string POSITIONS = "[GRID_SLAB_LOAD_POSITION]\nP1 G1 G2 C2 0.0\n[END_GRID_SLAB_LOAD_POSITION]\n";

// What the stage loop saw: the stage count, the casting state and the area
// of section 1 (girder G1's) at each stage close.
struct Seen {
    int stages = 0;
    bool casting = false;
    bool grid = false;
    int load_case_capacity = 0;
    std::vector<double> area;
};

class CastingRun : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        seen() = Seen{};
        step_places().combinations = [](AnalysisContext& c, std::int32_t stage, std::int32_t stages) {
            seen().stages = stages;
            seen().casting = c.model.CASTING_STATE_PRESENT;
            seen().grid = c.run.IS_GRID_MODEL;
            seen().load_case_capacity = c.model.MAX_LOAD_CASE;
            seen().area.push_back(c.model.SECTION_AREA(1));
            close_stage(c, stage, stages);
        };
    }
    void TearDown() override {
        step_places() = StepPlaces{};
        ScriptedFixture::TearDown();
    }
    static Seen& seen() {
        static Seen s;
        return s;
    }
    // Analyses `utf8_input` from the command line: the exit status, -1 when
    // the analysis returns.
    int analyse(const std::string& utf8_input) {
        write_file_bytes(dir / "grid.abd", to_cp932(utf8_input));
        fs::copy_file(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_girder_grid.LI9", dir / "grid.LI9",
                      fs::copy_options::overwrite_existing);
        ShellState shell;
        return analyse_from_command_line(model, shell, files, dir / "grid.abd", dir.path()).value_or(-1);
    }
    std::string chk() const { return from_cp932(read_file_bytes(dir / "grid_計算結果" / "grid.CHK")); }

    Model model;
};

// `steps` casting steps, each making the region up to P1 composite.
std::string casting_steps_block(int steps) {
    std::string block = "[GRID_SLAB_LOAD_STEP]\n";
    for (int i = 1; i <= steps; ++i) block += "S " + std::to_string(i) + " " + std::to_string(i) + " STEP\n合成 P1\n";
    return block + "[END_GRID_SLAB_LOAD_STEP]\n";
}
const std::string GIRDER_LOAD = "[GRID_LOAD]\nGIRD 桁自重 G1 G2 S1 S3 10.0 10.0\n[END_GRID_LOAD]\n";

// The stages a before-composite input gets from its casting blocks, whether
// it is analysed as a grid model, and the girders' area in its first stage
// (0: not looked at).
struct SetUpCase {
    const char* name;
    std::string blocks;
    int stages;
    bool casting, grid;
    double first_area;
};

class CastingSetUp : public CastingRun, public ::testing::WithParamInterface<SetUpCase> {};

TEST_P(CastingSetUp, FixesTheStages) {
    const SetUpCase& k = GetParam();
    ASSERT_EQ(analyse(before_composite_grid(k.blocks)), -1) << chk();
    EXPECT_EQ(seen().stages, k.stages);
    EXPECT_EQ(static_cast<int>(seen().area.size()), k.stages);
    EXPECT_EQ(seen().casting, k.casting);
    EXPECT_EQ(seen().grid, k.grid);
    if (k.first_area > 0.0) {
        ASSERT_FALSE(seen().area.empty());
        EXPECT_EQ(seen().area.front(), k.first_area);
    }
}

// The composite section block writes its area 0.10 into the section table as
// it reads; the ordinary first stage has the girders' own 0.05.
INSTANTIATE_TEST_SUITE_P(
    Cases, CastingSetUp,
    ::testing::Values(SetUpCase{"NamedCasesComeFirst",
                                GIRDER_LOAD + SLAB_SECTIONS + POSITIONS + casting_steps_block(12), 13, true, true,
                                0.05},
                      SetUpCase{"WithoutNamedCasesEveryStageIsAStep",
                                SLAB_SECTIONS + POSITIONS + casting_steps_block(12), 12, true, true, 0.0},
                      SetUpCase{"WithoutStepBlockOneOrdinaryStage", SLAB_SECTIONS + POSITIONS, 1, false, false, 0.05},
                      SetUpCase{"StepsWithoutSectionBlockOneOrdinaryStageOfAGridModel",
                                POSITIONS + casting_steps_block(2), 1, false, true, 0.05}),
    [](const ::testing::TestParamInfo<SetUpCase>& i) { return std::string(i.param.name); });

// The load-case capacity has room for the casting-load and jack lines of the
// largest step: 3 + 2 here (the example's own cases need 2).
TEST_F(CastingRun, LoadCaseCapacityHoldsTheLinesOfTheLargestStep) {
    const std::string steps =
        "[GRID_SLAB_LOAD_STEP]\n打設荷重載荷方法 主桁毎\nS 1 1 STEP\n打 P1 1 1\nジャッキ J1 0 0\n"
        "S 2 2 STEP\n打 P1 1 1\n打 P1 2 2\n打 P1 3 3\nジャッキ J1 0 0\nジャッキ J2 0 0\n"
        "[END_GRID_SLAB_LOAD_STEP]\n";
    ASSERT_EQ(analyse(before_composite_grid(SLAB_SECTIONS + POSITIONS + steps)), -1) << chk();
    EXPECT_EQ(seen().load_case_capacity, 5);
}

// Stored results shown before a calculation can bring a casting state with
// them; the calculation starts without it.
TEST_F(CastingRun, CalculationStartsWithoutAnEarlierCastingState) {
    step_places().detect_train_block = [](AnalysisContext& c) {
        c.model.CASTING_STATE_PRESENT = true;
        return 0;
    };
    bool at_set_up = true;
    step_places().set_up_stages = [&at_set_up](AnalysisContext& c) { at_set_up = c.model.CASTING_STATE_PRESENT; };
    ASSERT_EQ(analyse(before_composite_grid("", 1)), -1) << chk();
    EXPECT_FALSE(at_set_up);
    EXPECT_FALSE(seen().casting);
}

}  // namespace
}  // namespace ortelan::test
