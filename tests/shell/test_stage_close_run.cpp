// The stage close seen from outside: the built ortelan-solverx analyses a
// two-span beam (2 x 10 m, EI = 2.0E4 kN m2) under a dead load of 10 kN/m and
// two settlements of its middle support, and the case-result members hold
// the three basic cases followed by the settlement envelope.
//
// Closed form: a settlement d of the middle support of two equal spans L is
// a point load P = 6 EI d / L^3 at the middle of one span 2 L: the middle
// support takes -P, each end support P / 2, the moment over the middle
// support is P L / 2. The dead load w gives 5 w L / 4 and 3 w L / 8.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/result_member_bytes.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

constexpr double EI = 2.0E8 * 1.0E-4;
constexpr double L = 10.0;
constexpr double W = 10.0;
constexpr double SETTLE = -0.010, RISE = 0.004;

double positive(double v) { return v > 0.0 ? v : 0.0; }
double negative(double v) { return v < 0.0 ? v : 0.0; }

TEST(StageCloseRun, SettlementEnvelopeOfTwoSpanBeam) {
    if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    TempDir dir;
    fs::copy_file(fs::path(ORTELAN_FIXTURE_DIR) / "settlement_two_span.inp", dir / "model.inp");
    const ProgramRun run = run_program(dir.path(), {"model.inp"});
    ASSERT_EQ(run.status, 0) << run.output;
    const fs::path folder = dir / "model_計算結果";
    const auto path = [&](const char* ext) { return folder / (std::string("model") + ext); };

    const CaseMember d = read_case_member(path(".Z3D")), r = read_case_member(path(".Z3R")),
                     f = read_case_member(path(".Z3F"));
    const int nodes = d.n, elements = f.n;
    ASSERT_EQ(nodes, 6);  // five beam nodes and the orientation point
    ASSERT_EQ(elements, 4);
    for (const CaseMember* m : {&d, &r}) {
        EXPECT_EQ(m->m, 5);
        EXPECT_EQ(m->nc, 6);
        EXPECT_EQ(m->bytes, 12u + 8u * nodes * 5 * 6);
    }
    EXPECT_EQ(r.n, nodes);
    EXPECT_EQ(f.m, 5);
    EXPECT_EQ(f.nc, 12);
    ASSERT_EQ(f.bytes, 12u + 8u * elements * 5 * 12);
    ASSERT_FALSE(d.v.empty() || r.v.empty());

    // Cases 1 to 3 are the basic cases as the solution wrote them.
    struct Pair {
        const CaseMember* member;
        const char* fixed;
        int width;
    };
    for (const Pair& p : {Pair{&d, ".Z0D", 6}, Pair{&r, ".Z0R", 6}, Pair{&f, ".Z0F", 12}}) {
        const std::vector<ResultRecord> x =
            read_records(path(p.fixed), static_cast<std::size_t>(p.member->n) * p.width);
        std::vector<std::int32_t> ids;
        for (const ResultRecord& rec : x) ids.push_back(rec.key);
        ASSERT_EQ(ids, (std::vector<std::int32_t>{1, 2, 3})) << p.fixed;
        for (int c = 1; c <= 3; ++c)
            for (int e = 1; e <= p.member->n; ++e)
                for (int k = 1; k <= p.width; ++k)
                    EXPECT_EQ((*p.member)(e, c, k), x[c - 1].v[static_cast<std::size_t>((e - 1) * p.width + k - 1)])
                        << p.fixed << " case " << c << " entity " << e << " component " << k;
    }

    // The middle support: the node that the settlement case moves.
    int middle = 0;
    for (int e = 1; e <= nodes; ++e)
        if (d(e, 2, 3) == SETTLE) middle = e;
    ASSERT_NE(middle, 0);
    EXPECT_DOUBLE_EQ(d(middle, 3, 3), RISE);
    EXPECT_DOUBLE_EQ(d(middle, 4, 3), SETTLE);  // "[沈下最大]": the downward settlement
    EXPECT_DOUBLE_EQ(d(middle, 5, 3), RISE);    // "[沈下最小]"

    // Reactions against the closed form, and each case's positive parts in
    // "[沈下最大]", negative parts in "[沈下最小]".
    const double p_settle = 6.0 * EI * -SETTLE / (L * L * L), p_rise = 6.0 * EI * RISE / (L * L * L);
    const double tolerance = 1.0E-9;
    EXPECT_NEAR(r(middle, 1, 3), 5.0 * W * L / 4.0, 1.0E-6);
    EXPECT_NEAR(r(middle, 2, 3), -p_settle, tolerance);
    EXPECT_NEAR(r(middle, 3, 3), p_rise, tolerance);
    int end_supports = 0;
    for (int e = 1; e <= nodes; ++e) {
        if (e != middle && std::abs(r(e, 1, 3) - 3.0 * W * L / 8.0) < 1.0E-6) {
            ++end_supports;
            EXPECT_NEAR(r(e, 2, 3), p_settle / 2.0, tolerance);
            EXPECT_NEAR(r(e, 3, 3), -p_rise / 2.0, tolerance);
        }
        for (int k = 1; k <= 6; ++k) {
            EXPECT_EQ(r(e, 4, k), positive(r(e, 2, k)) + positive(r(e, 3, k))) << e << "," << k;
            EXPECT_EQ(r(e, 5, k), negative(r(e, 2, k)) + negative(r(e, 3, k))) << e << "," << k;
        }
    }
    EXPECT_EQ(end_supports, 2);
    EXPECT_NEAR(r(middle, 4, 3), p_rise, tolerance);
    EXPECT_NEAR(r(middle, 5, 3), -p_settle, tolerance);

    // End forces: end I as signed, end J the other side; the largest moment
    // of the settlement is the one over the middle support.
    double largest = 0.0;
    for (int e = 1; e <= elements; ++e)
        for (int k = 1; k <= 12; ++k) {
            const double a = f(e, 2, k), b = f(e, 3, k);
            if (k == 5 || k == 6 || k == 11 || k == 12) largest = std::max(largest, std::abs(a));
            if (k <= 6) {
                EXPECT_EQ(f(e, 4, k), positive(a) + positive(b));
                EXPECT_EQ(f(e, 5, k), negative(a) + negative(b));
            } else {
                EXPECT_EQ(f(e, 4, k), negative(a) + negative(b));
                EXPECT_EQ(f(e, 5, k), positive(a) + positive(b));
            }
        }
    EXPECT_NEAR(largest, p_settle * L / 2.0, 1.0E-9);

    // The run is complete.
    const std::string tem = read_file_bytes(path(".TEM"));
    EXPECT_EQ(tem.rfind("OK FINISHED WIHOUT ERROR : ORTELAN_SOLVERX.EXE 2002\r\n", 0), 0u) << tem;
    ASSERT_GE(tem.size(), 9u);
    EXPECT_EQ(tem.substr(tem.size() - 9), "END TEM\r\n");
}

}  // namespace
}  // namespace ortelan::test
