// The passes of the train analysis for one entity, on the closed-form
// influence lines of a 20 m simple span with cross beams every 2.5 m: the
// positions of a pass, the car counts and progress stride, the extremes and
// their positions (the first position sets a cell), the second train of a
// double track, and the sums compared bit for bit with the one-position load
// effect.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "moving_loads/axle_location.h"
#include "moving_loads/train_analysis_passes.h"
#include "moving_loads/train_definition.h"

namespace ortelan {
namespace {

constexpr double kSpan = 20.0;
constexpr std::int32_t kStations = 9;  // 0, 2.5, ..., 20

Vec<double> stations() {
    Vec<double> s(kStations);
    for (std::int32_t k = 1; k <= kStations; ++k) s(k) = 2.5 * (k - 1);
    return s;
}

// The moment line of the section at a for a load at x.
double moment_line(double a, double x) { return x <= a ? x * (kSpan - a) / kSpan : a * (kSpan - x) / kSpan; }

// A route's ordinates (point-major, NC per point) with component `c` set by
// `f` at every station and every other component 0.
std::vector<double> route_line(std::int32_t nc, std::int32_t c, double (*f)(double)) {
    std::vector<double> o(static_cast<std::size_t>(kStations * nc), 0.0);
    for (std::int32_t k = 1; k <= kStations; ++k) o[static_cast<std::size_t>((k - 1) * nc + c - 1)] = f(2.5 * (k - 1));
    return o;
}

TrainDefinition two_axle_train(double first_spacing, double second_spacing) {
    TrainDefinition t;
    t.TRAIN_NAME = "M-16";
    t.AXLE_COUNT = 2;
    t.AXLE_SPACING(1) = first_spacing;
    t.AXLE_SPACING(2) = second_spacing;
    t.AXLE_LOAD(1) = 100.0;
    t.AXLE_LOAD(2) = 100.0;
    t.MOVE_STEP = 0.5;
    return t;
}

// One pass of one formation for one entity.
struct PassResult {
    PassExtremes ex;
    std::vector<double> history;
};

PassResult run_pass(const TrainFormation& f, const PassGeometry& g, const EntityLines& lines, std::int32_t nc,
                    const int dir[12], const Vec<double>& s1, const Vec<double>& s2) {
    const RouteStations r{kStations, &s1, &s2};
    EntityTables t;
    build_entity_tables(lines, kStations, nc, r, f.LOCOMOTIVE, f.TRAILING_LOAD, t);
    const PassPositions pos = pass_positions(g);
    AxleScratch scratch;
    PassPlacements pl;
    place_axles(f, 2, r, g, pos, 0, pos.count(), scratch, pl);
    PassResult out;
    run_entity_positions(t, pl, pos, g.heads_up_1, f.TRAILING_LOAD, dir, out.ex, &out.history);
    return out;
}

// The same for an entity seen from route 1 only, its line `route_line(nc, c,
// line)`.
PassResult run_route_1_pass(const TrainFormation& f, const PassGeometry& g, std::int32_t nc, std::int32_t c,
                            double (*line)(double), const int dir[12], const Vec<double>& s1, const Vec<double>& s2) {
    const std::vector<double> o = route_line(nc, c, line);
    EntityLines lines;
    lines.ord_1 = o.data();
    return run_pass(f, g, lines, nc, dir, s1, s2);
}

PassGeometry heading_up(double step, double route, double span) {
    PassGeometry g;
    g.heads_up_1 = true;
    g.start_1 = 0.0;
    g.end_1 = route + span;
    g.step_1 = step;
    return g;
}

TEST(TrainPasses, PositionsTakeTheFirstBeyondTheEndByRepeatedAddition) {
    struct Case {
        double step, route, span;
        std::size_t count;
        double last;
    };
    const Case cases[] = {{0.5, 20.0, 10.0, 62, 30.5}, {2.0, 20.0, 10.0, 17, 32.0}};
    for (const Case& c : cases) {
        const PassPositions p = pass_positions(heading_up(c.step, c.route, c.span));
        ASSERT_EQ(p.count(), c.count) << c.step;
        EXPECT_EQ(p.front_1.front(), 0.0);
        EXPECT_EQ(p.front_1.back(), c.last);
    }
    // Accumulated, not multiplied: the eleventh position of a 0.1 step.
    const PassPositions tenth = pass_positions(heading_up(0.1, 20.0, 10.0));
    EXPECT_EQ(tenth.front_1[10], 0.9999999999999999);
    // Heading down from R to the first position below -S; train 2 moves by
    // its own step.
    PassGeometry down;
    down.heads_up_1 = false;
    down.start_1 = 20.0;
    down.end_1 = -10.0;
    down.step_1 = -2.0;
    down.second_train = true;
    down.start_2 = -3.0;
    down.step_2 = 2.0;
    const PassPositions d = pass_positions(down);
    EXPECT_EQ(d.front_1.back(), -12.0);
    EXPECT_EQ(d.front_2.back(), -3.0 + 2.0 * static_cast<double>(d.count() - 1));
}

TEST(TrainPasses, CarCountsAndProgressStride) {
    struct Case {
        std::int32_t min, max;
        double rmax, car;
        const char* name;
        std::int32_t lo, hi;
    };
    const Case cases[] = {
        {1, 20, 50.0, 20.0, "M-16", 1, 4},   // INT(2.5) + 2
        {0, 20, 50.0, 20.0, "M-16", 1, 20},  // limit 1000
        {6, 20, 50.0, 20.0, "M-16", 6, 20},  // the minimum is not below the limit
        {6, 5, 50.0, 20.0, "M-16", 5, 5},    // the minimum drops to the maximum
        {-3, 2, 50.0, 20.0, "M-16", 2, 2},   // minimum by its magnitude, then down to the maximum
        {1, 20, 50.0, 20.0, "K-15", 2, 2},   // a locomotive train runs as two cars
        {1, 1, 50.0, 20.0, "M-16", 1, 1},
    };
    for (const Case& c : cases) {
        TrainDefinition t;
        t.TRAIN_NAME = c.name;
        t.CAR_COUNT_MIN = c.min;
        t.CAR_COUNT_MAX = c.max;
        std::int32_t lo = 0, hi = 0;
        train_car_counts(t, c.rmax, c.car, lo, hi);
        EXPECT_EQ(lo, c.lo) << c.min << " " << c.max << " " << c.name;
        EXPECT_EQ(hi, c.hi) << c.min << " " << c.max << " " << c.name;
    }
    EXPECT_EQ(train_progress_stride(TrainLayout::A, 25), 2);
    EXPECT_EQ(train_progress_stride(TrainLayout::C, 25), 1);
    EXPECT_EQ(train_progress_stride(TrainLayout::A, 40), 2);
    EXPECT_EQ(train_progress_stride(TrainLayout::B, 100), 2);
    EXPECT_EQ(train_progress_stride(TrainLayout::A, 101), 10);
}

double section_7_5(double x) { return moment_line(7.5, x); }
double section_10(double x) { return moment_line(10.0, x); }
double left_reaction(double x) { return (kSpan - x) / kSpan; }
// A displacement line peaking at -0.000008 at midspan only.
double midspan_spike(double x) { return x == 10.0 ? -0.000008 : 0.0; }

TEST(TrainPasses, ExtremesAndTheirPositionsOnTheSimpleSpan) {
    const Vec<double> s1 = stations(), s2(kStations);
    const TrainDefinition t = two_axle_train(10.0, 30.0);
    const TrainFormation f = build_train_formation(t, 1);
    ASSERT_EQ(f.AXLE_TOTAL, 2);
    const PassGeometry g = heading_up(0.5, kSpan, f.AXLE_SPAN);

    int forces[12], reactions[12], displacements[12];
    for (int c = 0; c < 12; ++c) {
        forces[c] = c < 6 ? 1 : -1;
        reactions[c] = 1;
        displacements[c] = -1;
    }
    // End-I bending of the section at 7.5 m: P (L - s/2)^2 / (2L) with the
    // rear axle on the section.
    {
        const PassResult r = run_route_1_pass(f, g, 12, 5, section_7_5, forces, s1, s2);
        EXPECT_EQ(r.ex.max_value[4], 562.5);
        EXPECT_EQ(r.ex.max_position[4], 17.5);
        EXPECT_EQ(r.history.size(), 62u * 13u);
        // 550 at 17.0 and 525 at 18.0 on the way.
        EXPECT_NEAR(r.history[34 * 13 + 5], 550.0, 1e-9);
        EXPECT_NEAR(r.history[36 * 13 + 5], 525.0, 1e-9);
    }
    // The left reaction: 150 with both axles on at 10.0; 0.0 once the rear
    // axle has left at 30.0 (the first position that reaches it).
    {
        const PassResult r = run_route_1_pass(f, g, 6, 3, left_reaction, reactions, s1, s2);
        EXPECT_EQ(r.ex.max_value[2], 150.0);
        EXPECT_EQ(r.ex.max_position[2], 10.0);
        EXPECT_EQ(r.ex.min_value[2], 0.0);
        EXPECT_EQ(r.ex.min_position[2], 30.0);
    }
    // A displacement that never reaches 0.001: its extreme and position
    // are kept (ties keep the earlier position).
    {
        const PassResult r = run_route_1_pass(f, g, 6, 3, midspan_spike, displacements, s1, s2);
        EXPECT_EQ(r.ex.max_value[2], -0.000008 * 100.0);
        EXPECT_EQ(r.ex.max_position[2], 10.0);
        EXPECT_EQ(r.ex.min_value[2], 0.0);
        EXPECT_EQ(r.ex.min_position[2], 0.0);
    }
    // One axle of 100 kN (the second 30 m behind): PL/4 at midspan.
    {
        const TrainFormation one = build_train_formation(two_axle_train(30.0, 30.0), 1);
        const PassResult r =
            run_route_1_pass(one, heading_up(0.5, kSpan, one.AXLE_SPAN), 12, 5, section_10, forces, s1, s2);
        EXPECT_EQ(r.ex.max_value[4], 500.0);
        EXPECT_EQ(r.ex.max_position[4], 10.0);
    }
}

TEST(TrainPasses, SecondTrainSameAndOppositeDirection) {
    const Vec<double> s = stations();
    const TrainFormation f = build_train_formation(two_axle_train(10.0, 30.0), 1);
    int forces[12];
    for (int c = 0; c < 12; ++c) forces[c] = c < 6 ? 1 : -1;
    // Train 1 sees nothing on route 1; route 2 carries the section at 7.5 m.
    const std::vector<double> none(static_cast<std::size_t>(kStations * 12), 0.0);
    const std::vector<double> o = route_line(12, 5, section_7_5);
    EntityLines lines;
    lines.ord_1 = none.data();
    lines.ord_2 = o.data();
    PassGeometry g = heading_up(0.5, kSpan, f.AXLE_SPAN);
    g.second_train = true;
    g.heads_up_2 = true;  // same direction, 3 m behind
    g.start_2 = -3.0;
    g.step_2 = 0.5;
    const PassResult same = run_pass(f, g, lines, 12, forces, s, s);
    EXPECT_EQ(same.ex.max_value[4], 562.5);
    EXPECT_EQ(same.ex.max_position[4], 20.5);
    g.heads_up_2 = false;  // opposite direction, from 3 m beyond the far end
    g.start_2 = kSpan + 3.0;
    g.step_2 = -0.5;
    const PassResult opposite = run_pass(f, g, lines, 12, forces, s, s);
    EXPECT_EQ(opposite.ex.max_value[4], 562.5);
    EXPECT_EQ(opposite.ex.max_position[4], 15.5);
}

// Every position's sums, for a K train with its trailing load heading up and
// down, a second train and an element whose own panel takes its side values,
// are bitwise those of the one-position load effect.
TEST(TrainPasses, SumsAreBitwiseThoseOfTheLoadEffect) {
    const Vec<double> s1 = stations();
    Vec<double> s2(kStations);
    for (std::int32_t k = 2; k <= kStations; ++k) s2(k) = s2(k - 1) + 2.5 + 0.01 * k;
    TrainDefinition t;
    t.TRAIN_NAME = "K-15";
    t.AXLE_COUNT = 3;
    t.AXLE_SPACING(1) = 1.7;
    t.AXLE_SPACING(2) = 2.3;
    t.AXLE_SPACING(3) = 3.1;
    t.AXLE_LOAD(1) = 75.0;
    t.AXLE_LOAD(2) = 150.0;
    t.AXLE_LOAD(3) = 133.3;
    t.TRAILING_LOAD_GAP = 1.5;
    t.TRAILING_LOAD = 50.0;
    const TrainFormation f = build_train_formation(t, 2);
    ASSERT_TRUE(f.LOCOMOTIVE);

    // Ordinates without a pattern a shortcut could share.
    std::vector<double> o1(static_cast<std::size_t>(kStations * 12)), o2(o1.size());
    for (std::size_t i = 0; i < o1.size(); ++i) {
        o1[i] = std::sin(0.37 * static_cast<double>(i) + 0.1) * 3.3;
        o2[i] = std::cos(0.53 * static_cast<double>(i)) * 1.7;
    }
    // The load lines' containers for the one-position routine.
    LoadLineSet line_1, line_2;
    line_1.IL_ALONG_ORD.resize(kStations, 12);
    line_2.IL_ALONG_ORD.resize(kStations, 12);
    for (std::int32_t k = 1; k <= kStations; ++k)
        for (std::int32_t c = 1; c <= 12; ++c) {
            line_1.IL_ALONG_ORD(k, c) = o1[static_cast<std::size_t>((k - 1) * 12 + c - 1)];
            line_2.IL_ALONG_ORD(k, c) = o2[static_cast<std::size_t>((k - 1) * 12 + c - 1)];
        }
    for (std::int32_t c = 1; c <= 12; ++c) {
        line_1.IL_SIDE_LINE_I(c) = 0.25 * c;
        line_1.IL_SIDE_LINE_J(c) = -0.125 * c;
        line_2.IL_SIDE_LINE_I(c) = 0.5 + c;
        line_2.IL_SIDE_LINE_J(c) = -0.75 * c;
    }
    struct Case {
        std::int32_t sway_i, sway_j;
        bool heads_up;
    };
    const Case cases[] = {{4, 5, true}, {5, 4, false}, {0, 0, true}, {1, 2, false}};
    for (const Case& cs : cases) {
        CurrentSection sec;
        if (cs.sway_i > 0) {
            sec.CURRENT_SECTION_GIRDER = 1;
            sec.CURRENT_SECTION_SWAY_I = cs.sway_i;
            sec.CURRENT_SECTION_SWAY_J = cs.sway_j;
            sec.AXES_SWAPPED = true;
            sec.SHEAR_COMPONENT_I = 3;
            sec.SHEAR_COMPONENT_J = 9;
        }
        EntityLines lines;
        lines.ord_1 = o1.data();
        lines.ord_2 = o2.data();
        lines.section = sec;
        lines.side_i_1 = line_1.IL_SIDE_LINE_I;
        lines.side_j_1 = line_1.IL_SIDE_LINE_J;
        lines.side_i_2 = line_2.IL_SIDE_LINE_I;
        lines.side_j_2 = line_2.IL_SIDE_LINE_J;
        PassGeometry g;
        g.heads_up_1 = cs.heads_up;
        g.start_1 = cs.heads_up ? 0.0 : kSpan;
        g.end_1 = cs.heads_up ? kSpan + f.AXLE_SPAN : -f.AXLE_SPAN;
        g.step_1 = cs.heads_up ? 0.3 : -0.3;
        g.second_train = true;
        g.heads_up_2 = !cs.heads_up;
        g.start_2 = cs.heads_up ? kSpan + 1.1 : -1.1;
        g.step_2 = -g.step_1;
        int dir[12];
        for (int c = 0; c < 12; ++c) dir[c] = c < 6 ? 1 : -1;
        const PassResult r = run_pass(f, g, lines, 12, dir, s1, s2);
        const PassPositions pos = pass_positions(g);
        ASSERT_EQ(r.history.size(), pos.count() * 13);
        const TrainRoute route_1{&s1, &line_1}, route_2{&s2, &line_2};
        AxleScratch scratch;
        scratch.K.resize(f.AXLE_TOTAL + 1);
        scratch.T.resize(f.AXLE_TOTAL + 1);
        std::size_t differing = 0;
        for (std::size_t p = 0; p < pos.count(); ++p) {
            double effect[12];
            position_load_effect(f, 12, sec, route_1, TrainPlacement{g.heads_up_1, pos.front_1[p]}, &route_2,
                                 TrainPlacement{g.heads_up_2, pos.front_2[p]}, scratch, effect);
            for (int c = 0; c < 12; ++c)
                if (std::memcmp(&effect[c], &r.history[p * 13 + 1 + static_cast<std::size_t>(c)], sizeof(double)) != 0)
                    ++differing;
        }
        EXPECT_EQ(differing, 0u) << cs.sway_i << " " << cs.heads_up;
    }
}

}  // namespace
}  // namespace ortelan
