// What a train causes in one result at one position, on influence lines set
// in code: a 20 m simple span with closed-form moment and reaction lines,
// the trailing load of a K train, the second train, and the element's own
// panel where the shear and axial ordinates take the side values of the
// section's ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "moving_loads/axle_location.h"

namespace ortelan {
namespace {

constexpr double L = 20.0;

// A route's stations and the entity's ordinates at its points.
struct Route {
    Vec<double> S;
    LoadLineSet line;
    TrainRoute view() const { return {&S, &line}; }
};

// Stations 0, step, ..., 20; component c takes sign(c) x eta(x) at each
// point (zero where sign is 0).
Route route_of(double step, const std::function<double(double)>& eta, const std::vector<double>& sign) {
    Route r;
    const auto n = static_cast<std::int32_t>(std::lround(L / step)) + 1;
    r.S.resize(n);
    r.line.IL_ALONG_ORD.resize(n, 12);
    for (std::int32_t k = 1; k <= n; ++k) {
        r.S(k) = step * (k - 1);
        for (std::int32_t c = 1; c <= 12; ++c) r.line.IL_ALONG_ORD(k, c) = sign[c - 1] * eta(r.S(k));
    }
    return r;
}

// The moment at the section at a of a simple span, and the left reaction.
std::function<double(double)> moment_line(double a) {
    return [a](double x) { return x <= a ? x * (L - a) / L : a * (L - x) / L; };
}
double left_reaction(double x) { return 1.0 - x / L; }

// Component 5 (My at end I) +eta, component 11 (end J) -eta.
const std::vector<double> kBending{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0};

TrainDefinition train(const char* name, const std::vector<double>& load, const std::vector<double>& spacing) {
    TrainDefinition t;
    t.TRAIN_NAME = name;
    t.AXLE_COUNT = static_cast<std::int32_t>(load.size());
    for (std::int32_t i = 1; i <= t.AXLE_COUNT; ++i) {
        t.AXLE_LOAD(i) = load[static_cast<std::size_t>(i - 1)];
        t.AXLE_SPACING(i) = spacing[static_cast<std::size_t>(i - 1)];
    }
    return t;
}

// The K-15 of the standard table: 9 axles, car 16.8 m, gap 1.5 m, 50 kN/m.
TrainDefinition k15() {
    TrainDefinition t =
        train("K-15", {75, 150, 150, 150, 150, 100, 100, 100, 100}, {2.4, 1.5, 1.5, 1.5, 2.7, 1.5, 1.8, 1.5, 2.4});
    t.TRAILING_LOAD_GAP = 1.5;
    t.TRAILING_LOAD = 50.0;
    return t;
}

struct Effect {
    double v[12];
    double operator()(std::int32_t c) const { return v[c - 1]; }
};

Effect effect_of(const TrainFormation& f, const Route& r, bool heads_up, double front, std::int32_t ncomp = 12,
                 const CurrentSection& section = {}) {
    AxleScratch scratch;
    Effect e;
    for (double& x : e.v) x = 123.0;  // left from an earlier position
    position_load_effect(f, ncomp, section, r.view(), {heads_up, front}, nullptr, {}, scratch, e.v);
    return e;
}

void expect_rel(double got, double want) { EXPECT_NEAR(got, want, 1.0E-12 * std::max(1.0, std::fabs(want))); }

// Axle loads times the ordinates of the simple span, against the closed
// forms: PL/4 at midspan; two axles 10 m apart, P (L - s/2)^2 / (2 L) with
// the rear axle on the section at 7.5 m.
TEST(TrainLoadEffect, AxlesOnASimpleSpan) {
    const TrainFormation one = build_train_formation(train("M-16", {100}, {30}), 1);
    const TrainFormation two = build_train_formation(train("M-16", {100, 100}, {10, 30}), 1);
    const struct {
        const char* what;
        const TrainFormation& f;
        double section;
        bool heads_up;
        double front, want;
    } rows[] = {
        {"one axle at midspan", one, 10.0, true, 10.0, 500.0},
        {"one axle between cross beams", one, 10.0, true, 11.0, 100.0 * 9.0 * 10.0 / L},
        {"two axles, rear on the section", two, 7.5, true, 17.5, 562.5},
        {"two axles, 0.5 m short", two, 7.5, true, 17.0, 550.0},
        {"two axles, 0.5 m beyond", two, 7.5, true, 18.0, 525.0},
        {"two axles heading down", two, 7.5, false, 2.5, 100.0 * (2.5 * 0.625 + 7.5 * 7.5 / L)},
        {"front axle only, rear before the start", two, 7.5, true, 5.0, 100.0 * 5.0 * 0.625},
        {"rear axle only, front beyond the end", two, 7.5, true, 25.0, 100.0 * 7.5 * 5.0 / L},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const Route r = route_of(2.5, moment_line(row.section), kBending);
        const Effect e = effect_of(row.f, r, row.heads_up, row.front);
        expect_rel(e(5), row.want);
        expect_rel(e(11), -row.want);
        for (std::int32_t c : {1, 2, 3, 4, 6, 7, 8, 9, 10, 12}) EXPECT_EQ(e(c), 0.0) << c;
    }
}

// The trailing load of K-15 heading up on the left-reaction line with
// cross beams every 5 m: the axles' share P (1 - x / L) plus the load's
// integral of 50 (1 - x / L) from its start point to the route's end behind
// the train.
TEST(TrainLoadEffect, TrailingLoadOfAKTrain) {
    const TrainFormation f = build_train_formation(k15(), 2);
    ASSERT_EQ(f.AXLE_TOTAL, 18);
    const Route r = route_of(5.0, left_reaction, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    auto integral = [](double a, double b) { return 50.0 * ((b - a) - (b * b - a * a) / (2.0 * L)); };
    const struct {
        const char* what;
        bool heads_up;
        double last_axle;  // position of axle 18
        double trailing;   // the trailing load's share
    } rows[] = {
        {"start point 0.5 m on the route", true, 2.0, (0.975 + 1.0) * 50.0 * 0.5 * 0.5},
        {"start point 0.5 m before the route", true, 1.0, 0.0},
        {"heading up over whole intervals", true, 12.0, integral(0.0, 10.5)},
        {"heading down over whole intervals", false, 10.0, integral(11.5, L)},
        {"heading down, start point beyond the end", false, 19.0, 0.0},
    };
    EXPECT_DOUBLE_EQ(rows[0].trailing, 24.6875);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const double front = row.heads_up ? row.last_axle + f.AXLE_SPAN : row.last_axle - f.AXLE_SPAN;
        double axles = 0.0, p = front;
        for (std::int32_t i = 1; i <= f.AXLE_TOTAL; ++i) {
            const bool on = row.heads_up ? (p >= 0.0 && p < L) : (p >= 0.0 && p <= L);
            if (on) axles += f.FORMATION_AXLE_LOAD(i) * left_reaction(p);
            p += row.heads_up ? -f.FORMATION_AXLE_SPACING(i) : f.FORMATION_AXLE_SPACING(i);
        }
        const Effect e = effect_of(f, r, row.heads_up, front, 6);
        expect_rel(e(3), axles + row.trailing);
        for (std::int32_t c = 7; c <= 12; ++c) EXPECT_EQ(e(c), 0.0) << c;
    }
}

// The whole intervals of the trailing load are summed from the route's end
// behind the train towards its start point, so a sum kept from one
// position to the next gives the same bits. Shares chosen so that the other
// order gives a different sum: heading up 1, 1e16, -1e16 (upward 0,
// downward 1); heading down, intervals 4, 3, 2: -1e16, 1e16, 1 (downward 1,
// upward 0), plus the partial interval's 1.
TEST(TrainLoadEffect, TrailingLoadSumOrder) {
    TrainFormation f;
    f.CAR_COUNT = 1;
    f.AXLE_TOTAL = 1;
    f.LOCOMOTIVE = true;
    f.TRAILING_LOAD = 2.0;            // q x 0.5 x a 1 m interval = 1
    f.FORMATION_AXLE_LOAD.resize(2);  // an axle without load
    f.FORMATION_AXLE_SPACING.resize(2);
    f.FORMATION_AXLE_SPACING(1) = 1.0;
    const struct {
        const char* what;
        bool heads_up;
        double front;  // start point 1 m behind
        std::vector<double> ord;
        double want;
    } rows[] = {
        {"heading up, start point at S(4)", true, 4.0, {0.0, 1.0, 1.0E16, -2.0E16, 0.0}, 0.0},
        {"heading down, start point at S(1)", false, -1.0, {0.0, 1.0, 0.0, 1.0E16, -2.0E16}, 2.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Route r;
        r.S.resize(5);
        r.line.IL_ALONG_ORD.resize(5, 6);
        for (std::int32_t k = 1; k <= 5; ++k) {
            r.S(k) = k - 1.0;
            r.line.IL_ALONG_ORD(k, 1) = row.ord[static_cast<std::size_t>(k - 1)];
        }
        const Effect e = effect_of(f, r, row.heads_up, row.front, 6);
        EXPECT_EQ(e(1), row.want);
    }
}

// Train 2 on its own route and ordinates, axles only: starting 3 m before
// the route it adds nothing until its front reaches station 0; a
// locomotive's trailing load does not follow it. Train 1 stands beyond the
// end of route 1.
TEST(TrainLoadEffect, SecondTrain) {
    TrainDefinition t = train("K-1", {100}, {30});
    t.TRAILING_LOAD_GAP = 1.5;
    t.TRAILING_LOAD = 50.0;
    const TrainFormation f = build_train_formation(t, 1);
    ASSERT_TRUE(f.LOCOMOTIVE);
    const Route r1 = route_of(
        2.5, [](double) { return 7.0; }, std::vector<double>(12, 1.0));
    const Route r2 = route_of(2.5, left_reaction, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const TrainRoute second = r2.view();
    AxleScratch scratch;
    double e[12];
    for (double front = -3.0; front <= 1.0; front += 0.5) {
        SCOPED_TRACE(front);
        position_load_effect(f, 6, {}, r1.view(), {true, 100.0}, &second, {true, front}, scratch, e);
        expect_rel(e[2], front < 0.0 ? 0.0 : 100.0 * left_reaction(front));
        for (int c : {0, 1, 3, 4, 5}) EXPECT_EQ(e[c], 0.0) << c + 1;
    }
    // Heading down from the far end, front at 10 m: the axle alone.
    position_load_effect(f, 6, {}, r1.view(), {true, 100.0}, &second, {false, 10.0}, scratch, e);
    expect_rel(e[2], 50.0);
}

// Ordinates 10 k + c at cross beam k; side values of the section's ends
// SI(1..3) = 0.25, 0.5, 0.75 and SJ(7..9) = -0.25, -0.5, -0.75. An axle of
// 4 kN in the middle of interval k takes 2 (left + right) of each
// component.
class OwnPanel : public ::testing::Test {
protected:
    void SetUp() override {
        r.S.resize(9);
        r.line.IL_ALONG_ORD.resize(9, 12);
        for (std::int32_t k = 1; k <= 9; ++k) {
            r.S(k) = 2.5 * (k - 1);
            for (std::int32_t c = 1; c <= 12; ++c) r.line.IL_ALONG_ORD(k, c) = 10.0 * k + c;
        }
        for (std::int32_t c = 1; c <= 3; ++c) {
            r.line.IL_SIDE_LINE_I(c) = 0.25 * c;
            r.line.IL_SIDE_LINE_J(c + 6) = -0.25 * c;
        }
    }
    static CurrentSection section(std::int32_t s, std::int32_t sj, bool swapped) {
        CurrentSection sec;
        sec.CURRENT_SECTION_GIRDER = s > 0 ? 1 : 0;
        sec.CURRENT_SECTION_SWAY_I = s;
        sec.CURRENT_SECTION_SWAY_J = sj;
        sec.AXES_SWAPPED = swapped;
        sec.SHEAR_COMPONENT_I = swapped ? 3 : 2;
        sec.SHEAR_COMPONENT_J = swapped ? 9 : 8;
        return sec;
    }
    Route r;
};

TEST_F(OwnPanel, AxleTakesTheSideValues) {
    const TrainFormation f = build_train_formation(train("M-16", {4.0}, {30}), 1);
    struct End {
        bool right;
        std::int32_t c;
        double v;
    };
    const struct {
        const char* what;
        std::int32_t s, sj;
        bool swapped;
        std::int32_t k;  // the axle's interval
        std::int32_t ncomp;
        std::vector<End> replaced;
    } rows[] = {
        {"own station first",
         3,
         4,
         false,
         3,
         12,
         {{false, 2, 0.5}, {false, 1, 0.25}, {true, 8, -0.5}, {true, 7, -0.25}}},
        {"reversed", 4, 3, false, 3, 12, {{true, 2, 0.5}, {true, 1, 0.25}, {false, 8, -0.5}, {false, 7, -0.25}}},
        {"axes swapped", 3, 4, true, 3, 12, {{false, 3, 0.75}, {false, 1, 0.25}, {true, 9, -0.75}, {true, 7, -0.25}}},
        {"another interval", 3, 4, false, 5, 12, {}},
        {"off the girder lines", 0, 0, false, 3, 12, {}},
        {"six components", 3, 4, false, 3, 6, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const Effect e =
            effect_of(f, r, true, 2.5 * (row.k - 1) + 1.25, row.ncomp, section(row.s, row.sj, row.swapped));
        for (std::int32_t c = 1; c <= 12; ++c) {
            double left = 10.0 * row.k + c, right = 10.0 * (row.k + 1) + c;
            for (const End& end : row.replaced)
                if (end.c == c) (end.right ? right : left) = end.v;
            EXPECT_EQ(e(c), c <= row.ncomp ? 2.0 * (left + right) : 0.0) << c;
        }
    }
}

// Train 2 in the own panel takes the side values of its own route. An axle
// of 4 kN in the middle of interval 3 of route 2; train 1 beyond the end.
TEST_F(OwnPanel, SecondTrainTakesItsRoutesSideValues) {
    const TrainFormation f = build_train_formation(train("M-16", {4.0}, {30}), 1);
    Route r2 = r;
    r2.line.IL_SIDE_LINE_I(1) = 2.5;
    r2.line.IL_SIDE_LINE_I(2) = 5.0;
    r2.line.IL_SIDE_LINE_J(7) = -2.5;
    r2.line.IL_SIDE_LINE_J(8) = -5.0;
    const TrainRoute second = r2.view();
    AxleScratch scratch;
    double e[12];
    position_load_effect(f, 12, section(3, 4, false), r.view(), {true, 100.0}, &second, {true, 6.25}, scratch, e);
    EXPECT_EQ(e[0], 2.0 * (2.5 + 41.0));
    EXPECT_EQ(e[1], 2.0 * (5.0 + 42.0));
    EXPECT_EQ(e[6], 2.0 * (37.0 - 2.5));
    EXPECT_EQ(e[7], 2.0 * (38.0 - 5.0));
    EXPECT_EQ(e[4], 2.0 * (35.0 + 45.0));
}

// The trailing load's intervals in the own panel (3, between 5 and 7.5 m)
// take the side values too, its partial interval at both its ends. q = 2
// kN/m, start point in the middle of interval 4 or 3, heading up.
TEST_F(OwnPanel, TrailingLoadTakesTheSideValues) {
    TrainDefinition t = train("K-1", {0.0}, {30});
    t.TRAILING_LOAD_GAP = 1.25;
    t.TRAILING_LOAD = 2.0;
    const TrainFormation f = build_train_formation(t, 1);
    const CurrentSection sec = section(3, 4, false);
    // Start point at 8.75 m: partial (O0 + ORD(4)) x 1.25 with O0 the
    // middle of interval 4, whole intervals 1, 2 and 3 each (left + right) x 2.5.
    Effect e = effect_of(f, r, true, 10.0, 12, sec);
    EXPECT_EQ(e(2), (47.0 + 42.0) * 1.25 + ((12.0 + 22.0) * 2.5 + (22.0 + 32.0) * 2.5 + (0.5 + 42.0) * 2.5));
    EXPECT_EQ(e(8), (53.0 + 48.0) * 1.25 + ((18.0 + 28.0) * 2.5 + (28.0 + 38.0) * 2.5 + (38.0 - 0.5) * 2.5));
    EXPECT_EQ(e(5), (50.0 + 45.0) * 1.25 + ((15.0 + 25.0) * 2.5 + (25.0 + 35.0) * 2.5 + (35.0 + 45.0) * 2.5));
    // Start point at 6.25 m, in the own panel: O0 from the side value at
    // the left end, and that side value as the far ordinate.
    e = effect_of(f, r, true, 7.5, 12, sec);
    EXPECT_EQ(e(2), (0.5 + (42.0 - 0.5) * 0.5 + 0.5) * 1.25 + ((12.0 + 22.0) * 2.5 + (22.0 + 32.0) * 2.5));
    EXPECT_EQ(e(8), (38.0 + (-0.5 - 38.0) * 0.5 + 38.0) * 1.25 + ((18.0 + 28.0) * 2.5 + (28.0 + 38.0) * 2.5));
}

}  // namespace
}  // namespace ortelan
