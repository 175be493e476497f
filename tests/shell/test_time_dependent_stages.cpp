// The creep, shrinkage and temperature stages of a composite girder, run in
// this process through the driver's calculation: a girder built in code
// along +X (cross beams every 10 m), its section and slab-force blocks in the
// cleaned input, the set-up at the start of the calculation and every stage
// of the loop. Each stage is one case of the case-result members, so the
// secondary forces of every stage are read back from .Z3F and .Z3R and
// compared with the force method.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/element_axes.h"
#include "model/model.h"
#include "model/work_files.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "shell/analysis_steps.h"
#include "shell/input_choice.h"
#include "shell/result_member_bytes.h"
#include "shell/run_files.h"
#include "stages/load_tables.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"

namespace ortelan::test {
namespace {

constexpr double PANEL = 10.0;  // m, one element per panel

// Relative comparison to 1e-9 of `scale` (the load of the case).
::testing::AssertionResult near(double actual, double expected, double scale) {
    if (std::abs(actual - expected) <= 1.0E-9 * scale) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " differs from " << expected;
}

// A girder G1 over cross beams S1..S<panels + 1>, held vertically (UZ, and
// UY, RX, RZ, which carry nothing here) on the cross beams `supports`,
// longitudinally at S1 and, when asked, at the last cross beam too. The
// general model's case 1 may carry nodal loads and a settlement of S3,
// which the time-dependent stages must not take over.
struct Girder {
    int panels = 4;
    std::vector<int> supports{1, 3, 5};
    bool held_at_both_ends = false;
    bool loads_in_case_1 = false;
};

// The blocks of the cleaned input: sections of the three kinds for every
// panel (and of the negative temperature difference when asked), then the
// slab-force rows given.
std::string section_blocks(bool minus_temperature) {
    std::string text;
    const char* kinds[] = {"CREEP", "SHRINK", "PLUS_TEMP", "MINUS_TEMP"};
    for (int k = 0; k < (minus_temperature ? 4 : 3); ++k)
        text += std::string("[GRID_") + kinds[k] + "_SECTION]\nG1 0 0 0.05 0.01 0.002 0.003\n[END]\n";
    return text;
}
std::string force_block(const char* kind, const std::vector<std::string>& rows) {
    std::string text = std::string("[GRID_SLAB_") + kind + "_FORCE]\n";
    for (const auto& r : rows) text += r + "\n";
    return text + "[END]\n";
}

struct SecondaryCase;

class TimeDependentRun : public ScriptedFixture {
protected:
    // The run's files for an input holding `blocks` (UTF-8).
    void open_run(const std::string& blocks) {
        write_file_bytes(dir / "bridge.abd", to_cp932("TIME DEPENDENT GIRDER\n" + blocks));
        shell.RUN_MODE = 1;
        shell.INPUT_FILE_NAME = (dir / "bridge.abd").string();
        shell.RECENT_FILE_LIST_PATH = (dir / "recent").string();
        ASSERT_TRUE(parse_input_file_name(shell));
        prepare_run_files(shell, files, {});
        ASSERT_TRUE(files.input().is_open());
    }

    void build(const Girder& girder) {
        model.GIRDER_TYPE = GIRDER_TIME_DEPENDENT;
        const int sways = girder.panels + 1;
        size_model_tables(model, {.nodes = sways, .elements = girder.panels, .girders = 1, .sways = sways});
        model.TITLE = "TIME DEPENDENT GIRDER";
        model.NUMBER_TIME_DEPENDENT_CASE = 3;
        model.NUMBER_SECTION = model.NUMBER_MATERIAL = 1;
        model.SECTION_NAME(1) = "GIRDER";
        model.SECTION_AREA(1) = 0.05;
        model.SECTION_IY(1) = 0.01;
        model.SECTION_IZ(1) = 0.002;
        model.SECTION_J(1) = 0.003;
        model.MATERIAL_E(1) = 2.0E8;
        model.MATERIAL_NU(1) = 0.3;
        model.NUMBER_GIRDER = 1;
        model.NUMBER_SWAY = sways;
        model.GIRDER_NAME(1) = "G1";
        for (int s = 1; s <= sways; ++s) {
            const int n = ++model.NUMBER_NODE;
            model.NODE_NUMBER(n) = n;
            model.NODE_NAME(n) = "S" + std::to_string(s);
            model.NODE_COORD(n, 1) = PANEL * (s - 1);
            model.NODE_SORTED_ORDER(n) = n;
            model.SWAY_NAME(s) = "S" + std::to_string(s);
            model.GIRDER_ELEMENT(1, s) = -1;
        }
        for (int e = 1; e <= girder.panels; ++e) {
            model.NUMBER_ELEMENT = e;
            model.ELEMENT_NUMBER(e) = e;
            model.ELEMENT_NAME(e) = "E" + std::to_string(e);
            model.ELEMENT_NODES(e, 1) = e;
            model.ELEMENT_NODES(e, 2) = e + 1;
            model.ELEMENT_NODES(e, 3) = e;
            model.ELEMENT_SECTION(e) = 1;
            model.ELEMENT_MATERIAL(e) = 1;
            model.ELEMENT_SORTED_ORDER(e) = e;
            model.GIRDER_ELEMENT(1, e) = e;
            // Local y along +Y: the girder bends about its y axis.
            Point3 pi, pj, pk;
            pi(1) = PANEL * (e - 1);
            pj(1) = PANEL * e;
            pk(1) = pi(1);
            pk(2) = 1.0;
            double length = 0.0, plan = 0.0;
            Matrix3 dc;
            compute_direction_cosines(pi, pj, pk, length, plan, dc);
            model.ELEMENT_LENGTH(e) = length;
            model.ELEMENT_PLAN_LENGTH(e) = plan;
            for (int r = 1; r <= 3; ++r)
                for (int c = 1; c <= 3; ++c) model.ELEMENT_DIRCOS(e, r, c) = dc(r, c);
        }
        for (int s : girder.supports)
            for (int d : {2, 3, 4, 6}) model.BOUNDARY_CODE(dof(s, d)) = 1;
        model.BOUNDARY_CODE(dof(1, 1)) = 1;
        if (girder.held_at_both_ends) model.BOUNDARY_CODE(dof(sways, 1)) = 1;
        model.NUMBER_LOAD_CASE = 1;
        model.LOAD_CASE_NAME(1) = "CASE1";
        model.LOAD_CASE_OUTPUT_ORDER(1) = 1;
        if (girder.loads_in_case_1) {
            model.NODE_LOAD(dof(2, 3), 1) = -50.0;
            model.NODE_LOAD(dof(4, 5), 1) = 30.0;
            model.BOUNDARY_CODE(dof(3, 3)) = 2;
            model.PRESCRIBED_DISP(dof(3, 3), 1) = 0.010;
        }
    }
    static int dof(int node, int d) { return 6 * (node - 1) + d; }

    // The calculation as the driver runs it after the reading (which saves
    // the grid's load tables for the stages): the exit status, -1 when it
    // returns. The run's files are closed afterwards.
    int calculate() {
        save_load_tables(files, model);
        AnalysisContext c{model, shell, files, AnalysisRun{}};
        c.run.IS_GRID_MODEL = true;
        const int status = exit_status_of([&] { run_calculation(c); });
        stages = c.run.STAGE_COUNT;
        files.close_all();
        forces = read_case_member(files.WORK_FILE_NAME[WF_Z3F]);
        reactions = read_case_member(files.WORK_FILE_NAME[WF_Z3R]);
        return status;
    }
    // Girder, blocks and NO_STATIC_C: the calculation's status.
    int run(const Girder& girder, const std::string& blocks, int no_static_c = 1) {
        open_run(blocks);
        if (HasFatalFailure()) return -2;
        build(girder);
        model.NO_STATIC_C = no_static_c;
        return calculate();
    }

    // A fresh run in the same test.
    void restart() {
        TearDown();
        SetUp();
        model = Model{};
        shell = ShellState{};
    }
    std::string chk_text() { return from_cp932(read_file_bytes(files.WORK_FILE_NAME[WF_CHK])); }
    void expect_secondary_forces(const SecondaryCase& c, const Girder& girder);

    std::vector<std::string> case_names() const {
        std::vector<std::string> out;
        for (int c = 1; c <= model.NUMBER_CASE_NAME; ++c) out.push_back(from_cp932(model.CASE_NAME(c).trimmed()));
        return out;
    }

    Model model;
    ShellState shell;
    std::int32_t stages = 0;
    CaseMember forces, reactions;
};

// End forces of one panel element: (I, J) of one component.
struct EndPair {
    double i, j;
};
using Panels = std::vector<EndPair>;

// What one stage gives: My (components 5, 11), Sz (3, 9) and Nx (1, 7) per
// panel, and the reactions FZ on the supports and FX at S1 and the last
// cross beam. An empty list is not checked.
struct StageValues {
    int stage;
    Panels my, sz, nx;
    std::vector<double> fz;
    std::vector<double> fx;
};

struct SecondaryCase {
    const char* what;
    Girder girder;
    const char* kind;  // the slab-force block
    std::vector<std::string> rows;
    double load;  // the scale of the tolerance
    std::vector<StageValues> expected;
};

void expect_stage(const CaseMember& forces, const CaseMember& reactions, const Girder& girder, const StageValues& v,
                  double load) {
    SCOPED_TRACE("stage " + std::to_string(v.stage));
    auto pairs = [&](const Panels& expected, int k) {
        for (std::size_t p = 0; p < expected.size(); ++p) {
            const int e = static_cast<int>(p) + 1;
            EXPECT_TRUE(near(forces(e, v.stage, k), expected[p].i, load)) << "panel " << e << " component " << k;
            EXPECT_TRUE(near(forces(e, v.stage, k + 6), expected[p].j, load))
                << "panel " << e << " component " << k + 6;
        }
    };
    pairs(v.my, 5);
    pairs(v.sz, 3);
    pairs(v.nx, 1);
    for (std::size_t i = 0; i < v.fz.size(); ++i)
        EXPECT_TRUE(near(reactions(girder.supports[i], v.stage, 3), v.fz[i], load)) << "support " << i;
    const int last = girder.panels + 1;
    if (!v.fx.empty()) {
        EXPECT_TRUE(near(reactions(1, v.stage, 1), v.fx[0], load));
        EXPECT_TRUE(near(reactions(last, v.stage, 1), v.fx[1], load));
    }
}

const Panels ZERO_4{{0, 0}, {0, 0}, {0, 0}, {0, 0}};

// Force method for a girder continuous over two spans of L = 20 m with a
// moment M along its whole length: the middle support takes R = 3M/L, the
// secondary moment there is RL/2 = 3M/2, linear to 0 at the ends. The
// secondary shear is R/2 in each span; the determinate part adds M at end I
// and -M at end J of every element.
const std::vector<SecondaryCase> SECONDARY_CASES{
    {"creep, two spans of 20 m, M = 100",
     {},
     "CREEP",
     {"G1 S1 0 0 100", "G1 S5 0 -100 0"},
     100.0,
     {{1,
       {{0, 75}, {-75, 150}, {-150, 75}, {-75, 0}},
       {{-7.5, 7.5}, {-7.5, 7.5}, {7.5, -7.5}, {7.5, -7.5}},
       ZERO_4,
       {-7.5, 15.0, -7.5},
       {0.0, 0.0}},
      {4,
       {{100, -25}, {25, 50}, {-50, -25}, {25, -100}},
       {{-7.5, 7.5}, {-7.5, 7.5}, {7.5, -7.5}, {7.5, -7.5}},
       ZERO_4,
       {-7.5, 15.0, -7.5},
       {0.0, 0.0}}}},
    {"one simple span: nothing indeterminate",
     {2, {1, 3}, false},
     "CREEP",
     {"G1 S1 0 0 100", "G1 S3 0 -100 0"},
     100.0,
     {{1, {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}, {0.0, 0.0}, {}},
      {4, {{100, -100}, {100, -100}}, {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}, {0.0, 0.0}, {}}}},
    // M over span 1 only: R = 3M/(2L), 75 at S3.
    {"creep over span 1 only",
     {},
     "CREEP",
     {"G1 S1 0 0 100", "G1 S3 0 -100 0"},
     100.0,
     {{1, {{0, 37.5}, {-37.5, 75}, {-75, 37.5}, {-37.5, 0}}, {}, ZERO_4, {-3.75, 7.5, -3.75}, {}},
      {4, {{100, -62.5}, {62.5, -25}, {-75, 37.5}, {-37.5, 0}}, {}, ZERO_4, {-3.75, 7.5, -3.75}, {}}}},
    // P = 1,000 kN at e = 0.5 m: M = 500; the axial pair is self-equilibrated
    // while only S1 holds the girder longitudinally.
    {"shrinkage, UX held at S1",
     {},
     "SHRINK",
     {"G1 S1 0 0 500 0 1000", "G1 S5 0 -500 0 -1000 0"},
     1000.0,
     {{2, {{0, 375}, {-375, 750}, {-750, 375}, {-375, 0}}, {}, ZERO_4, {-37.5, 75.0, -37.5}, {0.0, 0.0}},
      {5,
       {{500, -125}, {125, 250}, {-250, -125}, {125, -500}},
       {},
       {{1000, -1000}, {1000, -1000}, {1000, -1000}, {1000, -1000}},
       {-37.5, 75.0, -37.5},
       {0.0, 0.0}}}},
    // Held at both ends, the girder cannot shorten: the supports take the
    // whole axial pair.
    {"shrinkage, UX held at S1 and S5",
     {4, {1, 3, 5}, true},
     "SHRINK",
     {"G1 S1 0 0 500 0 1000", "G1 S5 0 -500 0 -1000 0"},
     1000.0,
     {{2,
       {{0, 375}, {-375, 750}, {-750, 375}, {-375, 0}},
       {},
       {{-1000, 1000}, {-1000, 1000}, {-1000, 1000}, {-1000, 1000}},
       {-37.5, 75.0, -37.5},
       {-1000.0, 1000.0}},
      {5, {{500, -125}, {125, 250}, {-250, -125}, {125, -500}}, {}, ZERO_4, {-37.5, 75.0, -37.5}, {-1000.0, 1000.0}}}},
};

void TimeDependentRun::expect_secondary_forces(const SecondaryCase& c, const Girder& girder) {
    ASSERT_EQ(run(girder, section_blocks(false) + force_block(c.kind, c.rows)), -1) << chk_text();
    ASSERT_EQ(stages, 6);
    ASSERT_EQ(forces.m, 6);
    ASSERT_EQ(reactions.m, 6);
    for (const StageValues& v : c.expected) expect_stage(forces, reactions, girder, v, c.load);
}

TEST_F(TimeDependentRun, SecondaryForcesFollowTheForceMethod) {
    for (const SecondaryCase& c : SECONDARY_CASES) {
        SCOPED_TRACE(c.what);
        restart();
        expect_secondary_forces(c, c.girder);
    }
}

// Case 1 of the general model is the time-dependent case: its nodal loads
// and its prescribed displacements (a settlement of 10 mm at the middle
// support) are not part of it. The settled degree of freedom stays held.
TEST_F(TimeDependentRun, NodalLoadsAndSettlementOfCaseOneChangeNothing) {
    Girder girder = SECONDARY_CASES[0].girder;
    girder.loads_in_case_1 = true;
    expect_secondary_forces(SECONDARY_CASES[0], girder);
}

// Every kind with its own moment M (creep 100, shrinkage 500, positive
// temperature difference 50, negative 20) on the two spans: a stage of the
// indeterminate forces alone has 3M/2 at the middle support (end J of panel
// 2), a stage with the determinate part 3M/2 - M = M/2. So each stage shows
// which kind it read.
struct StageCountCase {
    const char* what;
    int no_static_c;
    bool minus_temperature;
    std::vector<std::string> names;
    std::vector<double> middle_moment;
};

TEST_F(TimeDependentRun, StagesAndTheirNamesFollowTheOptionAndTheKinds) {
    const std::vector<StageCountCase> cases{
        {"NO_STATIC_C 0", 0, false, {"クリープ_不静定力", "乾燥収縮_不静定力", "温度差_不静定力"}, {150, 750, 75}},
        {"NO_STATIC_C 1",
         1,
         false,
         {"クリープ_不静定力", "乾燥収縮_不静定力", "温度差_不静定力", "クリープ静定+不静定", "乾燥収縮静定+不静定",
          "温度差静定+不静定"},
         {150, 750, 75, 50, 250, 25}},
        {"NO_STATIC_C 2 counts as 0",
         2,
         false,
         {"クリープ_不静定力", "乾燥収縮_不静定力", "温度差_不静定力"},
         {150, 750, 75}},
        {"NO_STATIC_C 0 with both temperature differences",
         0,
         true,
         {"クリープ_不静定力", "乾燥収縮_不静定力", "温度差正_不静定力", "温度差負_不静定力"},
         {150, 750, 75, 30}},
        {"NO_STATIC_C 1 with both temperature differences",
         1,
         true,
         {"クリープ_不静定力", "乾燥収縮_不静定力", "温度差正_不静定力", "温度差負_不静定力", "クリープ静定+不静定",
          "乾燥収縮静定+不静定", "温度差正静定+不静定", "温度差負静定+不静定"},
         {150, 750, 75, 30, 50, 250, 25, 10}},
    };
    const std::string force_blocks = force_block("CREEP", {"G1 S1 0 0 100", "G1 S5 0 -100 0"}) +
                                     force_block("SHRINK", {"G1 S1 0 0 500", "G1 S5 0 -500 0"}) +
                                     force_block("PLUS_TEMP", {"G1 S1 0 0 50", "G1 S5 0 -50 0"}) +
                                     force_block("MINUS_TEMP", {"G1 S1 0 0 20", "G1 S5 0 -20 0"});
    for (const StageCountCase& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        ASSERT_EQ(run(Girder{}, section_blocks(c.minus_temperature) + force_blocks, c.no_static_c), -1) << chk_text();
        EXPECT_EQ(case_names(), c.names);
        ASSERT_EQ(forces.m, static_cast<int>(c.names.size()));
        for (std::size_t k = 0; k < c.middle_moment.size(); ++k)
            EXPECT_TRUE(near(forces(2, static_cast<int>(k) + 1, 11), c.middle_moment[k], 500.0)) << "stage " << k + 1;
        // The last stage has closed the cleaned input.
        EXPECT_FALSE(files.input().is_open());
    }
}

// Errors in the blocks end the run after the set-up has read every block:
// the count of all kinds in the check listing, the box, the editor, exit
// status 1, and no stage solved.
struct BlockErrorCase {
    const char* what;
    std::string blocks;
    int errors;
    std::vector<std::string> listed_in_order;  // closing messages, as read kind by kind
};

TEST_F(TimeDependentRun, BlockErrorsEndTheRunBeforeAnyStage) {
    const std::string unknown_girder =
        "[GRID_CREEP_SECTION]\nG1 0 0 0.05 0.01 0.002 0.003\n"
        "G9 S1 S2 0.05 0.01 0.002 0.003\n[END]\n";
    const std::string sections = section_blocks(false);
    const std::vector<BlockErrorCase> cases{
        {"an unknown girder in the creep sections",
         unknown_girder + sections.substr(sections.find("[GRID_SHRINK")),
         1,
         {}},
        {"and a position beyond its element in the shrinkage forces",
         unknown_girder + sections.substr(sections.find("[GRID_SHRINK")) + force_block("SHRINK", {"G1 S2 12 0 100"}),
         2,
         {}},
        // Each kind's sections, then its slab forces: the creep forces are
        // listed before the shrinkage sections.
        {"in the creep forces and the shrinkage sections",
         sections.substr(0, sections.find("[GRID_SHRINK")) +
             "[GRID_SHRINK_SECTION]\nG1 0 0 0.05 0.01 0.002 0.003\nG9 S1 S2 0.05 0.01 0.002 0.003\n[END]\n" +
             sections.substr(sections.find("[GRID_PLUS_TEMP")) + force_block("CREEP", {"G1 S2 12 0 100"}),
         2,
         {"145.クリープ荷重強度(静定力)", "142.乾燥収縮断面定数"}},
        // The negative temperature difference's sections make its slab
        // forces read.
        {"in the negative temperature forces",
         section_blocks(true) + force_block("MINUS_TEMP", {"G1 S2 -1 0 100"}),
         1,
         {"148.温度差負荷重強度(静定力)"}},
    };
    for (const BlockErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        ASSERT_EQ(run(Girder{}, c.blocks), EXIT_INPUT_ERROR);
        std::vector<std::string> lines;
        read_text_lines(files.WORK_FILE_NAME[WF_CHK], lines);
        ASSERT_GE(lines.size(), 4u);
        const std::vector<std::string> tail(lines.end() - 4, lines.end());
        EXPECT_EQ(tail, (std::vector<std::string>{
                            " ", " ",
                            to_cp932(" 141～148合成桁不静定力 Number of Errors =  ") + std::to_string(c.errors), " "}));
        EXPECT_EQ(
            calls("message_box"),
            (std::vector<std::string>{"message_box|PRESS <ENTER> KEY TO Exit ...|141～148合成桁不静定力　Error in "
                                      "Your Data, See *.chk & Correct *.ABD, Then try again !  "
                                      "|ok|information|default=0|application|=ok"}));
        EXPECT_EQ(calls("run_editor_and_wait").size(), 1u);
        EXPECT_EQ(read_file_bytes(files.WORK_FILE_NAME[WF_Z0F]).size(), 0u);
        const std::string chk = chk_text();
        std::size_t at = 0;
        for (const std::string& text : c.listed_in_order) {
            at = chk.find(text, at);
            ASSERT_NE(at, std::string::npos) << text << " in order in\n" << chk;
        }
    }
}

}  // namespace
}  // namespace ortelan::test
