// Slab-casting runs of the built ortelan-solverx on plane grids of two
// girders 3 m apart, the deck lines L1 and L2 6 m apart (1.5 m beyond each
// girder), cross beams every 10 m; the numbers are read back from the
// case-result members and checked against hand values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "runtime/cp932.h"
#include "shell/casting_grid_input.h"
#include "shell/result_member_bytes.h"
#include "stages/result_store_layout.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

bool near_rel(double value, double expected, double tolerance) {
    return std::abs(value - expected) <= tolerance * std::max(std::abs(expected), 1.0);
}

class CastingRunEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    }
    ProgramRun analyse(const std::string& utf8_input) {
        write_file_bytes(dir / "grid.abd", to_cp932(utf8_input));
        return run_program(dir.path(), {"grid.abd"});
    }
    fs::path results(const std::string& extension) const { return dir / "grid_計算結果" / ("grid" + extension); }
    std::string text(const std::string& extension) const { return from_cp932(read_file_bytes(results(extension))); }

    // Element indices of the generated model by name, in the order of the
    // result store's element names.
    std::map<std::string, int> elements() const {
        std::map<std::string, int> index;
        const std::vector<std::string> names = read_store_image(read_file_bytes(results(".Z1D"))).element_names;
        for (std::size_t e = 0; e < names.size(); ++e) index[names[e]] = static_cast<int>(e) + 1;
        return index;
    }
    std::vector<std::string> case_names() const {
        std::vector<std::string> names;
        for (const std::string& n : read_store_image(read_file_bytes(results(".Z1D"))).case_names)
            names.push_back(from_cp932(n));
        return names;
    }

    TempDir dir;
};

TEST_F(CastingRunEndToEnd, StepsCollectTheirCasesAndSubtotals) {
    const ProgramRun r = analyse(plane_grid(4, "S1 S4", CASTING_BLOCKS));
    ASSERT_EQ(r.status, 0) << r.output << text(".CHK");
    EXPECT_EQ(case_names(), (std::vector<std::string>{"Step01_生コン", "Step01～01小計", "Step02_生コン",
                                                      "Step01～02小計", "Step03_ジャッキ", "Step01～03小計"}));
    EXPECT_NE(text(".CHK").find(" Warning in 133.床版打設荷重&順序 [GRID_SLAB_LOAD_STEP] : Step03_ジャッキ : "
                                "no loads analysed\r\n"),
              std::string::npos)
        << text(".CHK");
    // The input's own node load is solved in no stage: one line names it.
    const std::string unsolved =
        " Warning in 133.床版打設荷重&順序 [GRID_SLAB_LOAD_STEP] : LOAD1 : load cases not "
        "analysed (every stage is a casting step)\r\n";
    EXPECT_NE(text(".CHK").find(unsolved), std::string::npos) << text(".CHK");
    EXPECT_EQ(text(".CHK").find(unsolved), text(".CHK").rfind(unsolved));

    const CaseMember d = read_case_member(results(".Z3D")), rr = read_case_member(results(".Z3R")),
                     f = read_case_member(results(".Z3F"));
    ASSERT_EQ(rr.m, 6);
    ASSERT_FALSE(d.v.empty() || rr.v.empty() || f.v.empty());

    // The fresh concrete, 0.25 x 24.5 = 6.125 kN/m2 over the 6 m deck: 14 m
    // in step 1, 16 m in step 2.
    double first = 0.0, second = 0.0;
    for (int e = 1; e <= rr.n; ++e) {
        first += rr(e, 1, 3);
        second += rr(e, 3, 3);
    }
    EXPECT_TRUE(near_rel(first, 6.125 * 6.0 * 14.0, 1.0E-9)) << first;
    EXPECT_TRUE(near_rel(second, 6.125 * 6.0 * 16.0, 1.0E-9)) << second;

    // The subtotals add the steps; the jack carries nothing (the node load
    // of the input's first case stays out of it).
    for (const CaseMember* m : {&d, &rr, &f})
        for (int e = 1; e <= m->n; ++e)
            for (int k = 1; k <= m->nc; ++k) {
                const double sum = (*m)(e, 1, k) + (*m)(e, 3, k);
                EXPECT_EQ((*m)(e, 2, k), (*m)(e, 1, k)) << e << " " << k;
                EXPECT_TRUE(near_rel((*m)(e, 4, k), sum, 1.0E-12)) << e << " " << k;
                EXPECT_EQ((*m)(e, 5, k), 0.0) << e << " " << k;
                EXPECT_TRUE(near_rel((*m)(e, 6, k), sum, 1.0E-12)) << e << " " << k;
            }

    // The store keeps the constants of every step, (A, Iy, Iz, J) per
    // section: the bare girders (0.05, 0.01, 0.01, 0.003) in step 1; from
    // step 2 on the region up to P1 composite (0.10, 0.05, 0.05, 0.004), so
    // panel 2 has 4 m of 10 composite, (6 x bare + 4 x composite) / 10.
    const StoreImage store = read_store_image(read_file_bytes(results(".Z1D")));
    ASSERT_EQ(store.casting_steps, 3);
    const std::vector<double> bare{0.05, 0.01, 0.01, 0.003}, composite{0.10, 0.05, 0.05, 0.004},
        blend{0.07, 0.026, 0.026, 0.0034};
    struct Panel {
        const char* from;
        const char* to;
        const std::vector<double>* step_1;
        const std::vector<double>* step_2;
    };
    const std::size_t sections = store.section_names.size();
    ASSERT_EQ(store.step_constants.size(), 3 * 4 * sections);
    for (const std::string g : {"G1", "G2"})
        for (const Panel& p : {Panel{"S1", "S2", &bare, &composite}, Panel{"S2", "S3", &bare, &blend},
                               Panel{"S3", "S4", &bare, &bare}}) {
            const std::string name = g + "-" + p.from + "&" + g + "-" + p.to;
            const auto at = std::find(store.section_names.begin(), store.section_names.end(), name);
            ASSERT_NE(at, store.section_names.end()) << name;
            const std::size_t sec = static_cast<std::size_t>(at - store.section_names.begin());
            for (int step = 1; step <= 3; ++step)
                for (std::size_t c = 0; c < 4; ++c) {
                    const double expected = (step == 1 ? *p.step_1 : *p.step_2)[c];
                    const double stored = store.step_constants[(step - 1) * 4 * sections + 4 * sec + c];
                    EXPECT_TRUE(near_rel(stored, expected, 1.0E-12)) << name << " step " << step << " " << c;
                }
        }

    // The casting state follows the end forces of .Z3F: present, the girder
    // type and the marks 2 and 3, then its body with the three steps.
    const std::string z3f = read_file_bytes(results(".Z3F"));
    const std::size_t tail = 12 + 8 * static_cast<std::size_t>(f.n) * f.m * f.nc;
    ASSERT_GE(z3f.size(), tail + 20);
    std::int32_t head[5] = {};
    std::memcpy(head, z3f.data() + tail, 20);
    EXPECT_EQ(std::vector<std::int32_t>(head, head + 5), (std::vector<std::int32_t>{-1, 2, 2, 3, 3}));
}

// Per-girder casting loads and a jack in the first of two steps of an input
// with one basic case: the step's two cases need room beyond the input's own,
// and both are solved without loads.
TEST_F(CastingRunEndToEnd, PerGirderStepSolvesItsCasesWithoutLoads) {
    std::string blocks = CASTING_BLOCKS;
    const std::size_t from = blocks.find("[GRID_SLAB_LOAD_STEP]"), to = blocks.find("[LOAD_NODE]");
    blocks.replace(from, to - from,
                   "[GRID_SLAB_LOAD_STEP]\n打設荷重載荷方法 主桁毎\nS 1 1 STEP1\n打 P1 2.0 2.0\nジャッキ J1 0 0\n"
                   "S 2 2 STEP2\n合成 P1\n[END_GRID_SLAB_LOAD_STEP]\n");
    const ProgramRun r = analyse(plane_grid(4, "S1 S4", blocks));
    ASSERT_EQ(r.status, 0) << r.output << text(".CHK");
    EXPECT_EQ(case_names(),
              (std::vector<std::string>{"Step01_床版", "Step01_ジャッキ", "Step01～01小計", "Step01～02小計"}));
    for (const char* name : {"Step01_床版", "Step01_ジャッキ"})
        EXPECT_NE(text(".CHK").find(std::string(" Warning in 133.床版打設荷重&順序 [GRID_SLAB_LOAD_STEP] : ") + name +
                                    " : no loads analysed\r\n"),
                  std::string::npos)
            << name;
    const CaseMember reactions = read_case_member(results(".Z3R"));
    ASSERT_EQ(reactions.m, 4);
    for (double v : reactions.v) EXPECT_EQ(v, 0.0);
}

// A composite section line naming a cross beam the grid does not have: the
// one error of the casting blocks ends the run before any stage, with the
// count in the check listing, the box and the check listing's path.
TEST_F(CastingRunEndToEnd, ErrorInTheCastingBlocksEndsTheRun) {
    std::string blocks = CASTING_BLOCKS;
    blocks.insert(blocks.find("[END_GRID_SLAB_SECTION]"), "G1 S9 S4 0.10 0.05 0.05 0.004\n");
    const ProgramRun r = analyse(plane_grid(4, "S1 S4", blocks));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(text(".CHK").find("\r\n \r\n \r\n 131～133床版打設位置・荷重・順序 Number of Errors =  1\r\n \r\n"),
              std::string::npos)
        << text(".CHK");
    EXPECT_NE(r.output.find("131～133床版打設位置・荷重・順序　Error in Your Data, See *.chk & Correct *.ABD"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find(results(".CHK").string()), std::string::npos) << r.output;
    EXPECT_TRUE(!fs::exists(results(".Z3F")) || fs::file_size(results(".Z3F")) == 0);
}

// Two spans of 20 m (supports S1, S3, S5) and 100 kN at each girder's node at
// S2, a named case of the input's own, solved in the ordinary first stage.
// The composite constants double the girders' bending in span 1; the first
// stage uses the bare girders: the moment over S3 is 3 P L / 32 = 187.5 kN m
// (the composite span 1 would give P L / 16 = 125).
TEST_F(CastingRunEndToEnd, OrdinaryFirstStageUsesTheBareGirders) {
    const std::string blocks =
        "[GRID_LOAD]\nPOINT 点荷重 S2 G1 100.0\nPOINT 点荷重 S2 G2 100.0\n[END_GRID_LOAD]\n"
        "[GRID_SLAB_SECTION_n07]\n"
        "G1 S1 S3 0.05 0.02 0.02 0.003\nG2 S1 S3 0.05 0.02 0.02 0.003\n"
        "G1 S3 S5 0.05 0.01 0.01 0.003\nG2 S3 S5 0.05 0.01 0.01 0.003\n"
        "[END_GRID_SLAB_SECTION]\n"
        "[GRID_SLAB_LOAD_POSITION]\nP1 G1 G2 S3 0.0\n[END_GRID_SLAB_LOAD_POSITION]\n"
        "[GRID_SLAB_LOAD_STEP]\nS 1 1 STEP1\n合成 P1\n[END_GRID_SLAB_LOAD_STEP]\n";
    const ProgramRun r = analyse(plane_grid(5, "S1 S3 S5", blocks));
    ASSERT_EQ(r.status, 0) << r.output << text(".CHK");
    // The named case is solved in the first stage: no load case is left out.
    EXPECT_EQ(text(".CHK").find("load cases not analysed"), std::string::npos) << text(".CHK");
    const std::vector<std::string> names = case_names();
    const auto at = std::find(names.begin(), names.end(), "点荷重");
    ASSERT_NE(at, names.end());
    const int slot = static_cast<int>(at - names.begin()) + 1;
    const std::map<std::string, int> element = elements();
    const CaseMember f = read_case_member(results(".Z3F"));
    ASSERT_FALSE(f.v.empty());
    for (const char* g : {"G1", "G2"}) {
        const std::string gs = g;
        ASSERT_TRUE(element.count(gs + "-S2&" + gs + "-S3")) << text("_KOVA_ABD.inn");
        // End J of the girder's element before S3; a plane grid bends its
        // girders about their local y axis.
        const double moment = f(element.at(gs + "-S2&" + gs + "-S3"), slot, 11);
        EXPECT_TRUE(near_rel(std::abs(moment), 3.0 * 100.0 * 20.0 / 32.0, 1.0E-9)) << g << " " << moment;
    }
}

}  // namespace
}  // namespace ortelan::test
