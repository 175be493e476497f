// A grid input read and generated into the general model text, that text
// cleaned as a run cleans its input, read and checked as a general model, and
// solved: the first solution of a generated deck grid against closed-form
// values of the continuous beams it makes.
#include <gtest/gtest.h>

#include <string>

#include "frame/element_axes.h"
#include "frame/stage_harness.h"
#include "grid_input/read_grid_input.h"
#include "model_input/check_general_model.h"
#include "model_input/read_general_model.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "shell/run_files.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

class GeneratedGridSolution : public StageFixture {
protected:
    // Reads the grid input (UTF-8 text), generates the model text, copies it
    // cleaned into the run's input and reads and checks it; false when a step
    // ended the program.
    bool read_grid_and_model(const std::string& utf8_input) {
        m = std::make_unique<Model>();
        size_model_tables(*m, {.nodes = 40,
                               .elements = 60,
                               .load_cases = 2,
                               .lines = 4,
                               .girders = 4,
                               .sways = 8,
                               .cross_beams = 8});
        write_file_bytes(dir / "bridge.abd", to_cp932(utf8_input));
        open_member(WF_INPUT, dir / "bridge.abd");
        open_member(WF_ZAB, dir / "bridge.ZAB");
        if (HasFatalFailure()) return false;
        GridInputNames names;
        names.INPUT_DIRECTORY = to_cp932(dir.path().string() + "/");
        names.INPUT_BASE_NAME = "bridge";
        names.INPUT_STEM = names.INPUT_DIRECTORY + names.INPUT_BASE_NAME;
        const int status = exit_status_of([&] { read_grid_input(*m, files, names, 1); });
        EXPECT_EQ(status, -1) << chk();
        if (status != -1) return false;

        // The run reads the generated text as its cleaned input.
        files.text(WF_ZAB).rewind();
        files.text(WF_INPUT).close();
        open_member(WF_INPUT, dir / "bridge_KOVA_ABD.inn");
        if (HasFatalFailure()) return false;
        EXPECT_GT(copy_cleaned_input(files.text(WF_ZAB), files.text(WF_INPUT)), 0);
        open_member(WF_INPUT, dir / "bridge_KOVA_ABD.inn");
        if (HasFatalFailure()) return false;

        GeneralModelReadState state;
        const int read = exit_status_of([&] { read_general_model(*m, files, state); });
        EXPECT_EQ(read, -1) << chk();
        if (read != -1) return false;
        bool failed = true;
        const int checked =
            exit_status_of([&] { failed = check_general_model(*m, files, state, m->MODEL_3D, false); });
        EXPECT_EQ(checked, -1) << chk();
        EXPECT_FALSE(failed) << chk();
        if (checked != -1 || failed) return false;
        compute_element_axes(*m);
        return true;
    }
    std::string chk() {
        files.chk().flush();
        return from_cp932(read_file_bytes(files.WORK_FILE_NAME[WF_CHK]));
    }
    int node_index(const std::string& name) const {
        for (int n = 1; n <= m->NUMBER_NODE; ++n)
            if (m->NODE_NAME(n).trimmed() == name) return n;
        ADD_FAILURE() << "no node " << name;
        return 1;
    }
    int element_index(const std::string& name) const {
        for (int e = 1; e <= m->NUMBER_ELEMENT; ++e)
            if (m->ELEMENT_NAME(e).trimmed() == name) return e;
        ADD_FAILURE() << "no element " << name;
        return 1;
    }
};

// Two girders 3 m apart, cross beams S1 C2 P3 C4 S5 at 10 m, supports taken
// from the cross-beam names (S1, P3, S5), every panel given its section, and
// 100 kN downwards at G1-C2 and G2-C2. The load is symmetric, so the cross
// beams stay unloaded and each girder is a continuous beam of 2 x 20 m loaded
// at the middle of its first span.
TEST_F(GeneratedGridSolution, TwoGirdersOverTwoSpansAreContinuousBeams) {
    std::string coordinates = "[GRID_COOR]\n";
    const char* sways[] = {"S1", "C2", "P3", "C4", "S5"};
    for (int s = 0; s < 5; ++s) {
        const std::string at = std::string(" ") + sways[s] + " " + std::to_string(10 * s) + " ";
        coordinates += "G1" + at + "3.0 0\nG2" + at + "0.0 0\nL1" + at + "4.0 0\nL2" + at + "-1.0 0\n";
    }
    coordinates += "[END_GRID_COOR]\n";
    const std::string input =
        "TWO GIRDERS OVER TWO SPANS\n[GRID_COMMON]\n[END_GRID_COMMON]\n"
        "[GRID_GRID]\nGIRDER_N_NAME 主桁 2 G1 G2\nLINE_N_NAME 線 2 L1 L2\n"
        "SWAY_N_NAME 横桁 5 S1 C2 P3 C4 S5\n[END_GRID_GRID]\n" +
        coordinates +
        "[GRID_SECTION]\n+0 0 0 0.05 0.01 0.002 0.003 1\n-0 0 0 0.02 0.004 0.001 0.001 1\n"
        "[END_GRID_SECTION]\n"
        "[LOAD_NODE]\nP G1-C2 G1-C2 0 FZ -100.0\nP G2-C2 G2-C2 0 FZ -100.0\n[END_LOAD_NODE]\n";
    ASSERT_TRUE(read_grid_and_model(input));
    EXPECT_TRUE(m->MODEL_3D);
    EXPECT_EQ(m->NUMBER_SPAN, 2);
    EXPECT_EQ(m->SPAN_SWAY(1, 1), 1);
    EXPECT_EQ(m->SPAN_SWAY(1, 2), 3);
    EXPECT_EQ(m->SPAN_SWAY(2, 1), 3);
    EXPECT_EQ(m->SPAN_SWAY(2, 2), 5);
    ASSERT_EQ(m->NUMBER_LOAD_CASE, 1);

    run_stage();
    constexpr double P = 100.0, L = 20.0, E = 2.0E8, I = 0.01;
    for (const std::string g : {"G1", "G2"}) {
        EXPECT_TRUE(near_rel(disp(1, node_index(g + "-C2"), 3), -23.0 * P * L * L * L / (1536.0 * E * I))) << g;
        EXPECT_TRUE(near_rel(reaction(1, node_index(g + "-S1"), 3), 40.625)) << g;
        EXPECT_TRUE(near_rel(reaction(1, node_index(g + "-P3"), 3), 68.75)) << g;
        EXPECT_TRUE(near_rel(reaction(1, node_index(g + "-S5"), 3), -9.375)) << g;
        // The bending moment over the middle support, -3PL/32, at the J end of
        // the girder element ending there: vertical bending is about the local
        // z axis (the k point lies above the girder).
        const int e = element_index(g + "-C2&" + g + "-P3");
        EXPECT_TRUE(near_rel(std::abs(force(1, e, 12)), 3.0 * P * L / 32.0)) << g;
    }
    // The symmetric load leaves the cross beams without shear.
    const int c2 = element_index("SG1-C2&G2-C2");
    EXPECT_TRUE(near_rel(force(1, c2, 2), 0.0, P));
    EXPECT_TRUE(near_rel(force(1, c2, 3), 0.0, P));
}

}  // namespace
}  // namespace ortelan::test
