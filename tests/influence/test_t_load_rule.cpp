// The T load across one cross section: vehicles of two wheels placed exactly
// (wheels on the line's points or at the carriageway's bounds), vehicles kept
// on their carriageway, the largest and smallest sums on either side of 0,
// the transverse sums of the harness deck's widths, a check against a fine
// grid on random lines, and the check-listing lines of the rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "influence/t_load_rule.h"
#include "runtime/arrays.h"
#include "runtime/cp932.h"
#include "runtime/workfile.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

constexpr double P = 100.0;

// A transverse line of points (x, ordinate of every component k = the
// ordinate times `scale[k - 1]`), `gap` points on the first carriageway.
struct Line {
    Vec<double> x;
    Mat<double> v;
    TransverseLine line;

    Line(const std::vector<double>& xs, const std::vector<double>& ys, std::int32_t gap = 0)
        : x(static_cast<std::int32_t>(xs.size()) + 2), v(static_cast<std::int32_t>(xs.size()) + 2, 12) {
        const auto n = static_cast<std::int32_t>(xs.size());
        for (std::int32_t i = 1; i <= n; ++i) {
            x(i) = xs[static_cast<std::size_t>(i - 1)];
            for (std::int32_t k = 1; k <= 12; ++k) v(i, k) = ys[static_cast<std::size_t>(i - 1)];
        }
        // Rows beyond n hold values the search must never read.
        for (std::int32_t i = n + 1; i <= n + 2; ++i) {
            x(i) = 1.0E3;
            for (std::int32_t k = 1; k <= 12; ++k) v(i, k) = 1.0E6;
        }
        line.n = n;
        line.gap = gap > 0 ? gap : n;
        line.x = &x;
        line.values = &v;
    }
    void scale(std::int32_t k, double factor) {
        for (std::int32_t i = 1; i <= line.n; ++i) v(i, k) *= factor;
    }
};

struct Sums {
    SideVector max, min;
};

Sums place(const Line& l, ComponentRange range = {1, 12, 1}, double wheel = P, const OwnPoint& own = {}) {
    TLoadScratch scratch(l.line.n, 20.0);
    Sums s;
    place_t_load_across(wheel, l.line, range, own, scratch, s.max, s.min);
    return s;
}

// ------------------------------------------------------------- the search

TEST(TLoadSearch, PeakBetweenGridStepsIsFoundExactly) {
    // 0 at 0, 1.0 at 1.23 m, 0 from 2.46 m on a 4 m carriageway: the left
    // wheel on the peak gives 1.0 x P (a 0.05 m grid from 0.25 m would stop
    // at 0.9837 P); no second vehicle fits.
    const Line l({0.0, 1.23, 2.46, 4.0}, {0.0, 1.0, 0.0, 0.0});
    const Sums s = place(l);
    EXPECT_NEAR(s.max(5), 1.0 * P, 1e-12);
    EXPECT_EQ(s.min(5), 0.0);
}

TEST(TLoadSearch, RightWheelOnAPointAndBoundsAreCandidates) {
    // The peak at 3.0 m of a 3.5 m carriageway: the left wheel may go from
    // 0.25 to 1.5 m, so only the right wheel reaches the peak (left at 1.25).
    const Line a({0.0, 3.0, 3.5}, {0.0, 1.0, 0.0});
    EXPECT_NEAR(place(a).max(1), P * (1.0 + 1.25 / 3.0), 1e-12);
    // A line rising to the right edge: the vehicle as far right as it may go
    // (right wheel at 3.25 m), the left wheel at 1.5 m.
    const Line b({0.0, 3.5}, {0.0, 3.5});
    EXPECT_NEAR(place(b).max(1), P * (1.5 + 3.25), 1e-12);
}

TEST(TLoadSearch, NoVehicleStandsAcrossTheGapBetweenCarriageways) {
    // Two carriageways 2.5 m wide, 1.5 m apart, the ordinate 10 at the inner
    // edges. Each takes one vehicle with its inner wheel 0.25 m from the
    // edge: 2 x (4 + 7) = 22 per unit. Across the gap (10 there) two vehicles
    // would give 28.
    const Line l({0.0, 2.5, 4.0, 6.5}, {0.0, 10.0, 10.0, 0.0}, 2);
    const Sums s = place(l);
    EXPECT_NEAR(s.max(3), 22.0 * P, 1e-9);
    Line one({0.0, 2.5, 4.0, 6.5}, {0.0, 10.0, 10.0, 0.0});
    EXPECT_NEAR(place(one).max(3), 28.0 * P, 1e-9);  // the same points as one carriageway
}

TEST(TLoadSearch, NegativeSideGivesTheMinimumFromItsOwnVehiclesAlone) {
    // -1 at 0 rising to 0 at 4 m, 0 on to 11 m: the minimum from the two
    // vehicles at 0.25 and 3.0 m, (-0.9375 - 0.5) + (-0.25 + 0) per unit; no
    // vehicle raises the maximum above 0.
    const Line a({0.0, 4.0, 11.0}, {-1.0, 0.0, 0.0});
    const Sums sa = place(a);
    EXPECT_NEAR(sa.min(2), -1.6875 * P, 1e-12);
    EXPECT_EQ(sa.max(2), 0.0);

    // -1 at 0 to +1 at 11 m: each side loads only its own vehicles (the
    // vehicles left at 0.25 and 3.0 m, right at 6.25 and 9.0 m), 12 / 5.5
    // per unit either way; a vehicle that would lower the sum is left off.
    const Line b({0.0, 5.5, 11.0}, {-1.0, 0.0, 1.0});
    const Sums sb = place(b);
    EXPECT_NEAR(sb.max(4), P * 12.0 / 5.5, 1e-12);
    EXPECT_NEAR(sb.min(4), -P * 12.0 / 5.5, 1e-12);
}

TEST(TLoadSearch, OwnPointTakesTheElementSideValueOnItsSideAndAtThePoint) {
    // 0, 1, 1, 0 at 0, 2, 4, 6 m; the own point 2 (at 2 m) gives component 3
    // the element-side value 3, component 5 the value -1; the other
    // components keep the plain line, whose best is two vehicles (left wheels
    // 0.25 .. 1.25 m) at 0.125 + 1 + 1 + 0.625 = 2.75.
    const Line l({0.0, 2.0, 4.0, 6.0}, {0.0, 1.0, 1.0, 0.0});
    struct Case {
        std::int32_t side;
        double max3;  // the two vehicles at 0.25 and 3.0 m, the first one's right wheel on the own point
        double min5;  // the vehicle at 0.25 m alone
    };
    const Case cases[] = {
        // Segment 1-2 ends at 3 (-1): 0.375 + 3 + 1 + 0.625; -0.125 - 1.
        {-1, 5.0, -1.125},
        // Segment 2-3 starts at 3 (-1): 0.125 + 3 + (3 - 1) + 0.625; 0.125 - 1.
        {1, 5.75, -0.875},
    };
    for (const Case& c : cases) {
        const OwnPoint own{c.side, 2, 3, 3.0, 5, -1.0};
        const Sums s = place(l, {1, 12, 1}, 1.0, own);
        EXPECT_NEAR(s.max(3), c.max3, 1e-12) << c.side;
        EXPECT_NEAR(s.max(4), 2.75, 1e-12) << c.side;
        EXPECT_EQ(s.min(3), 0.0) << c.side;
        EXPECT_NEAR(s.min(5), c.min5, 1e-12) << c.side;
    }
    // Side 0 replaces nothing.
    EXPECT_NEAR(place(l, {3, 3, 1}, 1.0, OwnPoint{0, 2, 3, 3.0, 5, -1.0}).max(3), 2.75, 1e-12);
}

TEST(TLoadSearch, TooNarrowOrDegenerateSectionsCarryNothing) {
    struct Case {
        const char* what;
        std::vector<double> x, y;
        std::int32_t gap;
    };
    const std::vector<Case> cases = {
        {"carriageway narrower than one vehicle with its edge distances", {0.0, 2.2}, {1.0, 1.0}, 0},
        {"one point", {1.0}, {1.0}, 0},
        {"two coincident points", {1.0, 1.0}, {1.0, -1.0}, 0},
        {"each carriageway of two too narrow", {0.0, 2.0, 3.0, 5.0}, {1.0, 1.0, 1.0, 1.0}, 2},
    };
    for (const Case& c : cases) {
        const Line l(c.x, c.y, c.gap);
        const Sums s = place(l);
        for (std::int32_t k = 1; k <= 12; ++k) {
            EXPECT_EQ(s.max(k), 0.0) << c.what;
            EXPECT_EQ(s.min(k), 0.0) << c.what;
        }
    }
    // Exactly 2.25 m: one vehicle, wheels at 0.25 and 2.0 m.
    const Line l({0.0, 2.25}, {1.0, 1.0});
    EXPECT_NEAR(place(l).max(1), 2.0 * P, 1e-12);
}

// ------------------------------------ the harness deck's transverse sums

// The ordinate falls linearly from girder 1 (the left carriageway edge) to 0
// at girder 2 (the right edge, b from girder 1). Component 5 carries the
// midspan moment's L/4 = 5 m, component 3 the negative of the ordinate, the
// others the ordinate itself.
Line harness_line(double b) {
    Line l({0.0, b}, {1.0, 0.0});
    l.scale(5, 5.0);
    l.scale(3, -1.0);
    return l;
}

TEST(TLoadHarnessWidths, FourMetresTakeOneVehicleElevenMetresFour) {
    struct Case {
        double b;
        double unit_sum;  // sum over the wheels of (1 - x / b)
    };
    const Case cases[] = {
        // Wheels at 0.25 and 2.0 m; a second vehicle would reach 4.75 m.
        {4.0, (1.0 - 0.25 / 4.0) + (1.0 - 2.0 / 4.0)},
        // Wheels at 0.25, 2.0, 3.0, 4.75, 5.75, 7.5, 8.5 and 10.25 m (sum 42).
        {11.0, 8.0 - 42.0 / 11.0},
    };
    for (const Case& c : cases) {
        const Line l = harness_line(c.b);
        const Sums s = place(l, {1, 12, 1});
        EXPECT_NEAR(s.max(5), P * 5.0 * c.unit_sum, 1e-9 * P * 5.0 * c.unit_sum) << c.b;
        EXPECT_EQ(s.min(5), 0.0) << c.b;
        EXPECT_NEAR(s.min(3), -P * c.unit_sum, 1e-9 * P * c.unit_sum) << c.b;
        EXPECT_EQ(s.max(3), 0.0) << c.b;
        EXPECT_NEAR(s.max(1), P * c.unit_sum, 1e-9 * P * c.unit_sum) << c.b;
    }
    // b = 4: 100 x 1.4375 = 143.75 per unit ordinate.
    EXPECT_NEAR(place(harness_line(4.0)).max(1), 143.75, 1e-12);
    // b = 11: 100 x 5 x (8 - 42/11) before the impact factor.
    EXPECT_NEAR(place(harness_line(11.0)).max(5), 2090.9090909090909, 1e-9);
}

TEST(TLoadHarnessWidths, OnlyTheRangesComponentsAndTheUnitSystemsWheelLoad) {
    const Line l = harness_line(4.0);
    const Sums s = place(l, {2, 8, 3}, t_wheel_load(2.1E7));
    for (std::int32_t k = 1; k <= 12; ++k) {
        const bool in_range = k == 2 || k == 5 || k == 8;
        EXPECT_EQ(s.max(k) != 0.0, in_range) << k;
    }
    EXPECT_NEAR(s.max(5), 10.0 * 5.0 * 1.4375, 1e-12);
    EXPECT_EQ(t_wheel_load(99'000'000.0), 10.0);
    EXPECT_EQ(t_wheel_load(99'000'001.0), 100.0);
    EXPECT_EQ(t_wheel_load(2.0E8), 100.0);
}

// ------------------------------------------------ against a fine grid

// The best set of vehicles with every left wheel on a grid of `h` from the
// left bound (a dynamic programme over the grid positions): a placement the
// exact search must reach or beat.
double grid_best(const std::vector<double>& xs, const std::vector<double>& ys, double h, double sign) {
    auto at = [&](double u) {
        std::size_t s = 0;
        while (s + 2 < xs.size() && xs[s + 1] < u) ++s;
        return ys[s] + (ys[s + 1] - ys[s]) * (u - xs[s]) / (xs[s + 1] - xs[s]);
    };
    const double lo = xs.front() + 0.25, hi = xs.back() - 2.0;
    const int count = static_cast<int>(std::floor((hi - lo) / h + 1e-9)) + 1;
    const int room = static_cast<int>(std::ceil(2.75 / h - 1e-9));
    std::vector<double> best(static_cast<std::size_t>(count) + 1, 0.0);
    for (int i = 0; i < count; ++i) {
        const double u = lo + i * h;
        const double f = sign * (at(u) + at(u + 1.75));
        const int before = std::max(i + 1 - room, 0);
        best[static_cast<std::size_t>(i) + 1] =
            std::max(best[static_cast<std::size_t>(i)], f + best[static_cast<std::size_t>(before)]);
    }
    return sign * best.back();
}

TEST(TLoadSearch, NoGridPlacementBeatsTheExactSearchOnRandomLines) {
    std::mt19937 rng(20261217);
    std::uniform_real_distribution<double> width(2.3, 12.0), value(-1.0, 1.0), unit(0.0, 1.0);
    std::uniform_int_distribution<int> inner(0, 5);
    const double h = 0.002;
    TLoadScratch scratch(8, 12.0);
    for (int trial = 0; trial < 40; ++trial) {
        const double b = width(rng);
        std::vector<double> xs{0.0, b};
        for (int i = inner(rng); i > 0; --i) xs.push_back(unit(rng) * b);
        std::sort(xs.begin(), xs.end());
        std::vector<double> ys;
        for (std::size_t i = 0; i < xs.size(); ++i) ys.push_back(value(rng));
        const Line l(xs, ys);
        Sums s;
        place_t_load_across(1.0, l.line, {1, 1, 1}, OwnPoint{}, scratch, s.max, s.min);
        // The grid is at most h from an exact optimum's vehicles; the line's
        // slope bounds the loss per wheel.
        double slope = 0.0;
        for (std::size_t i = 1; i < xs.size(); ++i)
            if (xs[i] - xs[i - 1] > 1e-6) slope = std::max(slope, std::abs(ys[i] - ys[i - 1]) / (xs[i] - xs[i - 1]));
        const double vehicles = std::floor((b - 2.25) / 2.75) + 1.0;
        const double loss = 2.0 * vehicles * slope * h + 1e-12;
        bool skip = false;  // a nearly vertical step makes the bound useless
        for (std::size_t i = 1; i < xs.size(); ++i) skip = skip || xs[i] - xs[i - 1] <= 1e-6;
        if (skip) continue;
        const double grid_max = grid_best(xs, ys, h, 1.0), grid_min = grid_best(xs, ys, h, -1.0);
        EXPECT_GE(s.max(1), grid_max - 1e-12) << trial;
        EXPECT_LE(s.max(1), grid_max + loss) << trial;
        EXPECT_LE(s.min(1), grid_min + 1e-12) << trial;
        EXPECT_GE(s.min(1), grid_min - loss) << trial;
    }
}

// ------------------------------------------------------- listing lines

TEST(TLoadRuleLines, StateTheRuleOncePerKindInTheUnitSystemsWheelLoad) {
    TempDir dir;
    const auto path = dir / "rule.chk";
    TextFile chk;
    ASSERT_TRUE(chk.open(path));
    write_t_load_rule_lines(chk, sj("B 活荷重 (T荷重)"), 2.0E8);
    write_t_load_rule_lines(chk, sj("A 活荷重 (T荷重)"), 2.1E7);
    ASSERT_TRUE(chk.close());
    EXPECT_EQ(read_file_bytes(path),
              golden_listing_bytes(std::filesystem::path(ORTELAN_FIXTURE_DIR) / "t_load_rule_lines_b_kn_a_tf.txt"));
}

}  // namespace
}  // namespace ortelan::test
