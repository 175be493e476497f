// Live-load cases split into components with sign envelopes, and unit loads
// at the influence nodes of a grid model.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "stage_harness.h"

namespace ortelan {
namespace {

using test::near_rel;

class LiveAndInfluence : public test::StageFixture {
protected:
    // A simply supported beam along X of four elements, span L.
    void simple_beam(double L, int cases) {
        make(5, 4, cases, 2);
        for (int i = 0; i <= 4; ++i) node(L * i / 4, 0, 0);
        for (int e = 1; e <= 4; ++e) beam(e, e + 1, 0, 1, 0);
        support(1, "111100");
        support(5, "011000");
    }
};

// Slots 1 and 2: the live-load case; slot 3: the same loads as an ordinary
// case. The loads: a downward load at node 2, a load on the fixed vertical
// of support node 1, a downward uniform load on element 3.
TEST_F(LiveAndInfluence, LiveLoadComponentsAndTheirEnvelopes) {
    const double L = 8.0;
    simple_beam(L, 3);
    m->LOAD_CASE_NAME(1) = to_cp932("活荷重Ａ");
    m->LOAD_CASE_NAME(2) = to_cp932("活荷重Ａ");
    for (int c : {1, 3}) {
        load(2, 3, -10.0, c);
        load(1, 3, -7.0, c);
        member_load(3, -3, -5.0, -5.0, 0.0, -1.0, c);
    }
    run_stage();

    const auto ztr = records(WF_ZTR, neq(), 2);
    ASSERT_EQ(ztr.size(), 3u);
    EXPECT_EQ(ztr[0].ids, (std::vector<std::int32_t>{1, 0}));  // node 1's load (equation 3) first
    EXPECT_EQ(ztr[1].ids, (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(ztr[2].ids, (std::vector<std::int32_t>{1, 3}));
    for (double v : ztr[0].v) EXPECT_EQ(v, 0.0);  // the load on the support moves nothing
    bool warned = false;
    for (const auto& l : member_lines(WF_OUT)) warned = warned || l == " i_CASE=  1";
    EXPECT_TRUE(warned);

    const auto z0d = records(WF_Z0D, neq());
    ASSERT_EQ(z0d.size(), 3u);
    EXPECT_EQ(z0d[0].ids[0], 1);
    EXPECT_EQ(z0d[1].ids[0], 2);
    for (std::size_t j = 0; j < neq(); ++j) {
        double first = 0.0, second = 0.0;
        for (const auto& r : ztr) {
            const double v = r.v[j];
            const bool to_first = (j % 6 == 2) ? v <= 0.0 : v > 0.0;
            (to_first ? first : second) += v;
        }
        EXPECT_EQ(z0d[0].v[j], first) << j;
        EXPECT_EQ(z0d[1].v[j], second) << j;
        EXPECT_TRUE(near_rel(first + second, z0d[2].v[j], 1.0E-3)) << j;
    }
    // A downward deflection goes to the first envelope.
    EXPECT_LT(z0d[0].v[6 * 2 + 2], 0.0);

    // End forces and reactions: the two envelopes add up to the ordinary
    // case, the applied loads taken out once per component.
    const auto f = records(WF_Z0F, nforce());
    const auto r = records(WF_Z0R, neq());
    for (std::size_t i = 0; i < nforce(); ++i) {
        EXPECT_TRUE(near_rel(f[0].v[i] + f[1].v[i], f[2].v[i], 10.0)) << i;
        const int comp = static_cast<int>(i % 12) + 1;
        const bool positive_first = comp >= 2 && comp <= 7;
        if (positive_first) {
            EXPECT_GE(f[0].v[i], 0.0);
            EXPECT_LE(f[1].v[i], 0.0);
        } else {
            EXPECT_LE(f[0].v[i], 0.0);
            EXPECT_GE(f[1].v[i], 0.0);
        }
    }
    for (std::size_t j = 0; j < neq(); ++j) {
        EXPECT_TRUE(near_rel(r[0].v[j] + r[1].v[j], r[2].v[j], 10.0)) << j;
        EXPECT_GE(r[0].v[j], 0.0);
        EXPECT_LE(r[1].v[j], 0.0);
    }
    const double total = 10.0 + 7.0 + 5.0 * L / 4;
    EXPECT_TRUE(near_rel(r[2].v[2] + r[2].v[6 * 4 + 2], total));
    EXPECT_TRUE(near_rel(r[2].v[2], 7.0 + 10.0 * 0.75 + 5.0 * L / 4 * 0.375));
}

// Unit loads of 2.0 (FZ_INFL) at every node of a simply supported beam whose
// left support has nodal axes with z pointing down.
TEST_F(LiveAndInfluence, UnitLoadReactionsSumToTheLoad) {
    const double L = 8.0, F = 2.0;
    simple_beam(L, 1);
    const double x[3] = {1, 0, 0}, y[3] = {0, -1, 0}, z[3] = {0, 0, -1};
    nodal_axes(1, 1, x, y, z);
    for (int n = 1; n <= 5; ++n) m->NODE_INFLUENCE(n) = LOGICAL_TRUE;
    options.IS_GRID_MODEL = true;
    options.FZ_INFL = F;
    run_stage();

    const auto d = records(WF_Z1D, neq());
    const auto r = records(WF_Z1R, neq());
    const auto f = records(WF_Z1F, nforce());
    ASSERT_EQ(d.size(), 5u);
    ASSERT_EQ(r.size(), 5u);
    ASSERT_EQ(f.size(), 5u);
    const double EI = props.E * props.Iy;
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(d[static_cast<std::size_t>(n - 1)].ids[0], n);
        const double xn = L * (n - 1) / 4;
        const auto& rv = r[static_cast<std::size_t>(n - 1)].v;
        double sum = 0.0;
        for (int k = 1; k <= 5; ++k) sum += rv[static_cast<std::size_t>(6 * (k - 1) + 2)];
        EXPECT_TRUE(near_rel(sum, F));
        EXPECT_TRUE(near_rel(rv[2], F * (L - xn) / L, F));
        EXPECT_TRUE(near_rel(rv[6 * 4 + 2], F * xn / L, F));
        if (n == 1 || n == 5) {
            for (double v : d[static_cast<std::size_t>(n - 1)].v) EXPECT_EQ(v, 0.0);
            for (double v : f[static_cast<std::size_t>(n - 1)].v) EXPECT_EQ(v, 0.0);
        }
    }
    EXPECT_TRUE(near_rel(d[2].v[6 * 2 + 2], -F * L * L * L / (48 * EI)));
    // The loaded free node carries no reaction of its own.
    EXPECT_EQ(r[2].v[6 * 2 + 2], 0.0);
}

// Fewer than six right-hand sides: a pause follows the start of the cases,
// the start of the unit loads and every solution, but a unit load that a
// support takes directly is no solution (its record is zero, no pause).
TEST_F(LiveAndInfluence, PausesOnlyAfterSolutions) {
    make(3, 2, 1, 1);
    for (int i = 0; i <= 2; ++i) node(2.0 * i, 0, 0);
    beam(1, 2, 0, 1, 0);
    beam(2, 3, 0, 1, 0);
    support(1, "111100");
    support(3, "011000");
    load(2, 3, -1.0);
    for (int n = 1; n <= 3; ++n) m->NODE_INFLUENCE(n) = LOGICAL_TRUE;
    options.IS_GRID_MODEL = true;
    run_stage();
    const auto d = records(WF_Z1D, neq());
    ASSERT_EQ(d.size(), 3u);
    for (int n : {1, 3})
        for (double v : d[static_cast<std::size_t>(n - 1)].v) EXPECT_EQ(v, 0.0);
    // Start of the cases, case 1, start of the unit loads, the unit load at
    // node 2.
    EXPECT_EQ(calls("sleep_ms").size(), 4u);
}

// A stage without load cases leaves the load-case members empty, whatever
// they held before; the unit-load members end after their last record.
TEST_F(LiveAndInfluence, MembersEndAfterTheirLastRecord) {
    make(3, 2, 1, 1);
    for (int i = 0; i <= 2; ++i) node(2.0 * i, 0, 0);
    beam(1, 2, 0, 1, 0);
    beam(2, 3, 0, 1, 0);
    support(1, "111100");
    support(3, "011000");
    m->NUMBER_LOAD_CASE = 0;
    m->NODE_INFLUENCE(2) = LOGICAL_TRUE;
    options.IS_GRID_MODEL = true;
    // Records of an earlier run of the same input.
    const double stale[40] = {};
    for (int k : {WF_Z0D, WF_Z0F, WF_Z0R, WF_Z1D, WF_Z1F, WF_Z1R}) {
        for (int r = 0; r < 3; ++r) {
            files.binary(k).write_i32(r + 1);
            files.binary(k).write_f64s(stale, 40);
        }
        files.binary(k).flush();
    }
    run_stage();
    for (int k : {WF_Z0D, WF_Z0F, WF_Z0R}) EXPECT_EQ(test::read_file_bytes(files.WORK_FILE_NAME[k]).size(), 0u) << k;
    // One record each: the node, then NEQ or 12 x NE values.
    EXPECT_EQ(test::read_file_bytes(files.WORK_FILE_NAME[WF_Z1D]).size(), 4 + 8 * neq());
    EXPECT_EQ(test::read_file_bytes(files.WORK_FILE_NAME[WF_Z1F]).size(), 4 + 8 * nforce());
    EXPECT_EQ(test::read_file_bytes(files.WORK_FILE_NAME[WF_Z1R]).size(), 4 + 8 * neq());
}

// The same grid solved one right-hand side at a time on one thread, and in
// blocks on worker threads, writes the same bytes.
TEST_F(LiveAndInfluence, BlocksAndThreadsWriteTheSameRecords) {
    auto build = [&] {
        const int girders = 3, lines = 7;
        make(girders * lines, girders * (lines - 1) + (girders - 1) * lines, 1, 2);
        const auto id = beam_grid(girders, lines, 3, [](int g, int s) {
            return std::array<double, 3>{5.0 * s, 2.5 * g, 0.01 * s * g};
        });
        const double x[3] = {0.8, 0.6, 0}, y[3] = {-0.6, 0.8, 0}, z[3] = {0, 0, 1};
        nodal_axes(id(1, 5), 1, x, y, z);
        for (int n = 1; n <= girders * lines; ++n) m->NODE_INFLUENCE(n) = to_logical(n != 4);
        m->ELEMENT_RELEASE(2, 12) = 1;
        load(id(1, 2), 3, -10.0);
        options.IS_GRID_MODEL = true;
        options.FX_INFL = 0.25;
    };
    std::string first[3];
    const int members[3] = {WF_Z1D, WF_Z1F, WF_Z1R};
    for (int pass = 0; pass < 3; ++pass) {
        build();
        options.worker_threads = pass == 0 ? 1 : 3;
        options.block_size = pass == 0 ? 1 : (pass == 1 ? 4 : 16);
        run_stage();
        for (int i = 0; i < 3; ++i) {
            const std::string bytes = test::read_file_bytes(files.WORK_FILE_NAME[members[i]]);
            if (pass == 0) {
                first[i] = bytes;
                EXPECT_GT(bytes.size(), 0u);
            } else {
                EXPECT_TRUE(bytes == first[i]) << "member " << members[i] << " pass " << pass;
            }
        }
        files.close_all();
        SetUp();
    }
}

}  // namespace
}  // namespace ortelan
