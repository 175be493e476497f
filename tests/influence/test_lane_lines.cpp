// The wheel lines of fatigue lanes given by their centre line: the Akima
// spline, the crossing of a segment with a cubic piece, the lines laid on
// straight, kinked and circular decks, and a lane that cannot be laid.
#include "influence/lane_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "model/model.h"
#include "runtime/cp932.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"

namespace ortelan::test {
namespace {

constexpr double W = 1.75;  // wheel spacing of the tests
constexpr double HALF = W / 2.0;

double value_at(const CubicPiece& p, double t) { return p.a + p.b * t + p.c * t * t + p.d * t * t * t; }
double slope_at(const CubicPiece& p, double t) { return p.b + 2.0 * p.c * t + 3.0 * p.d * t * t; }

PlanPoint along(const PlanPoint& p, double dx, double dy, double t) { return {p.x + t * dx, p.y + t * dy}; }

// The crossing of the lines p + t u and q + r v.
PlanPoint line_crossing(const PlanPoint& p, const PlanPoint& u, const PlanPoint& q, const PlanPoint& v) {
    const double det = u.x * v.y - u.y * v.x;
    const double t = ((q.x - p.x) * v.y - (q.y - p.y) * v.x) / det;
    return along(p, u.x, u.y, t);
}

// ---------------------------------------------------------------- Akima

TEST(AkimaSpline, StraightDataGiveTheStraightLineOnEveryPiece) {
    const std::vector<double> x{0, 1, 2, 3, 4, 5}, y{1, 3, 5, 7, 9, 11};
    const auto pieces = fit_akima_spline(x, y);
    ASSERT_EQ(pieces.size(), 5u);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].a, y[i]) << i;
        EXPECT_EQ(pieces[i].b, 2.0) << i;
        EXPECT_EQ(pieces[i].c, 0.0) << i;
        EXPECT_EQ(pieces[i].d, 0.0) << i;
    }
}

// Akima's weights are equal on a parabola sampled at equal steps, and the
// slope at each point is the mean of its two neighbouring chords: 2x
// exactly, so the pieces are the parabola itself, ends included.
TEST(AkimaSpline, ParabolaOnEqualStepsIsReproduced) {
    const std::vector<double> x{0, 1, 2, 3, 4}, y{0, 1, 4, 9, 16};
    const auto pieces = fit_akima_spline(x, y);
    ASSERT_EQ(pieces.size(), 4u);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_DOUBLE_EQ(pieces[i].a, x[i] * x[i]) << i;
        EXPECT_DOUBLE_EQ(pieces[i].b, 2.0 * x[i]) << i;
        EXPECT_NEAR(pieces[i].c, 1.0, 1e-12) << i;
        EXPECT_NEAR(pieces[i].d, 0.0, 1e-12) << i;
    }
}

TEST(AkimaSpline, StepDataStayFlatAndWithinTheirRange) {
    const std::vector<double> x{0, 1, 2, 3, 4, 5}, y{0, 0, 0, 1, 1, 1};
    const auto pieces = fit_akima_spline(x, y);
    ASSERT_EQ(pieces.size(), 5u);
    // The slope is 0 at x = 2 (start of piece 3) and x = 3 (end of piece 3,
    // start of piece 4).
    EXPECT_EQ(pieces[2].b, 0.0);
    EXPECT_NEAR(slope_at(pieces[2], 1.0), 0.0, 1e-12);
    EXPECT_EQ(pieces[3].b, 0.0);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_NEAR(value_at(pieces[i], 1.0), y[i + 1], 1e-12) << i;  // through every point
        for (int k = 0; k <= 100; ++k) {
            const double v = value_at(pieces[i], k / 100.0);
            EXPECT_GE(v, -1e-12) << i << " " << k;
            EXPECT_LE(v, 1.0 + 1e-12) << i << " " << k;
        }
    }
}

TEST(AkimaSpline, TwoPointsGiveTheChordAndFewerNothing) {
    const std::vector<double> x{1.0, 3.0}, y{2.0, 7.0};
    const auto pieces = fit_akima_spline(x, y);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].a, 2.0);
    EXPECT_EQ(pieces[0].b, 2.5);
    EXPECT_EQ(pieces[0].c, 0.0);
    EXPECT_EQ(pieces[0].d, 0.0);
    EXPECT_TRUE(fit_akima_spline(std::vector<double>{1.0}, std::vector<double>{2.0}).empty());
}

// ---------------------------------------------------------------- crossings

// The curve (t + f(t), t) meets the line y = x where f(t) = 0, at (t, t): the
// segment's end points on y = x choose which roots lie in its box.
struct RootCase {
    const char* name;
    CubicPiece f;     // f(t) = a + b t + c t^2 + d t^3
    double from, to;  // the segment from (from, from) to (to, to)
    bool found;
    double t;
};

class CubicCrossing : public ::testing::TestWithParam<RootCase> {};

TEST_P(CubicCrossing, RootsAreTriedInTheirOrder) {
    const RootCase& c = GetParam();
    const CubicPiece cx{c.f.a, c.f.b + 1.0, c.f.c, c.f.d};
    const CubicPiece cy{0.0, 1.0, 0.0, 0.0};
    const auto x = intersect_line_with_cubic({c.from, c.from}, {c.to, c.to}, 10.0, cx, cy, false, false);
    ASSERT_EQ(x.has_value(), c.found);
    if (!c.found) return;
    EXPECT_NEAR(x->x, c.t, 1e-12);
    EXPECT_NEAR(x->y, c.t, 1e-12);
}

// (t - 1)(t - 2)(t - 3) = t^3 - 6 t^2 + 11 t - 6: the roots in the order 1,
// 3, 2; (t - 1)(t - 3) = t^2 - 4 t + 3: 3, then 1.
INSTANTIATE_TEST_SUITE_P(Cases, CubicCrossing,
                         ::testing::Values(RootCase{"ThreeRootsFirstIsOne", {-6, 11, -6, 1}, 0.5, 3.5, true, 1.0},
                                           RootCase{"ThreeRootsThreeBeforeTwo", {-6, 11, -6, 1}, 1.5, 3.5, true, 3.0},
                                           RootCase{"ThreeRootsOnlyTwo", {-6, 11, -6, 1}, 1.5, 2.5, true, 2.0},
                                           RootCase{"ThreeRootsNoneInTheBox", {-6, 11, -6, 1}, 3.5, 5.0, false, 0.0},
                                           RootCase{"OneRealRoot", {-2, 1, 0, 1}, 0.0, 5.0, true, 1.0},
                                           RootCase{"OneRealRootOutsideTheBox", {-2, 1, 0, 1}, 1.5, 5.0, false, 0.0},
                                           RootCase{"QuadraticThreeBeforeOne", {3, -4, 1, 0}, 0.0, 5.0, true, 3.0},
                                           RootCase{"QuadraticOne", {3, -4, 1, 0}, 0.0, 2.0, true, 1.0},
                                           RootCase{"QuadraticWithoutRealRoots", {1, 0, 1, 0}, -5.0, 5.0, false, 0.0},
                                           RootCase{"Linear", {-3, 2, 0, 0}, 0.0, 2.0, true, 1.5},
                                           RootCase{"Parallel", {5, 0, 0, 0}, -10.0, 10.0, false, 0.0}),
                         [](const ::testing::TestParamInfo<RootCase>& i) { return std::string(i.param.name); });

// The straight curve (t + 2 (t - r), t) meets y = x at t = r; the piece
// spans 0..1. Outside the range widened by 1.0E-6 the root counts only on the
// first piece (before it) or the last (beyond it), and always only inside the
// segment's box.
TEST(CubicCrossingRange, RootsBeyondThePieceCountOnlyOnTheEndPieces) {
    struct Case {
        double r;
        bool first, last, found;
    };
    const Case cases[] = {
        {0.5, false, false, true},     {1.0 + 0.9e-6, false, false, true}, {1.0 + 2e-6, false, false, false},
        {1.5, false, false, false},    {1.5, true, false, false},          {1.5, false, true, true},
        {-0.9e-6, false, false, true}, {-2e-6, false, false, false},       {-0.5, false, true, false},
        {-0.5, true, false, true},     {3.0, true, true, false},  // beyond the segment's box
    };
    for (const Case& c : cases) {
        const CubicPiece cx{-2.0 * c.r, 3.0, 0.0, 0.0}, cy{0.0, 1.0, 0.0, 0.0};
        const auto x = intersect_line_with_cubic({-1.0, -1.0}, {2.0, 2.0}, 1.0, cx, cy, c.first, c.last);
        EXPECT_EQ(x.has_value(), c.found) << c.r << " " << c.first << " " << c.last;
        if (x && c.found) {
            EXPECT_NEAR(x->x, c.r, 1e-12);
        }
    }
}

// A segment parallel to an axis: the crossing has that coordinate exactly,
// and the curve, evaluated at the computed root, meets it only to its
// rounding. The crossing is still found, at the segment's coordinate.
TEST(CubicCrossingRange, SegmentsParallelToTheAxesAreMet) {
    const CubicPiece cx{0.1, 0.7, 0.0, 0.0}, cy{0.3, 0.1, 0.0, 0.0};
    for (double xs : {0.3, 0.8, 1.7, 2.9, 3.3, 7.1}) {
        const auto x = intersect_line_with_cubic({xs, -5.0}, {xs, 5.0}, 20.0, cx, cy, false, false);
        ASSERT_TRUE(x.has_value()) << xs;
        EXPECT_NEAR(x->x, xs, 1e-14);
        EXPECT_NEAR(x->y, 0.3 + 0.1 * (xs - 0.1) / 0.7, 1e-14);
    }
    for (double ys : {0.33, 0.41, 0.57, 0.69, 0.93}) {
        const auto x = intersect_line_with_cubic({-5.0, ys}, {50.0, ys}, 20.0, cx, cy, false, false);
        ASSERT_TRUE(x.has_value()) << ys;
        EXPECT_NEAR(x->y, ys, 1e-14);
    }
}

// The pieces of a nearly straight curve: a cubic term below the cubic
// threshold still moves the point at t = 10 by 0.5 mm, and a small quadratic
// term puts the crossing near the start into the quadratic form, whose small
// root cancels. The closed forms miss both crossings of the segment parallel
// to the Y axis; refined, both lie on the segment, as the full cubic has it.
TEST(CubicCrossingRange, SmallLeadCoefficientsCountWhenTheRootsAreRefined) {
    struct Case {
        const char* name;
        CubicPiece cx;
        double at;  // the crossing's parameter
    };
    const Case cases[] = {{"cubic term", {0.0, 1.0, 0.0, 5.0e-7}, 10.0},
                          {"cancellation", {-1.0e-9, 1.0, -5.0e-9, 0.0}, 1.0e-9}};
    const CubicPiece cy{0.0, 0.1, 0.0, 0.0};
    for (const Case& c : cases) {
        const double xs = value_at(c.cx, c.at);
        EXPECT_FALSE(intersect_line_with_cubic({xs, -5.0}, {xs, 5.0}, 20.0, c.cx, cy, false, false)) << c.name;
        const auto x = intersect_line_with_cubic({xs, -5.0}, {xs, 5.0}, 20.0, c.cx, cy, false, false, true);
        ASSERT_TRUE(x.has_value()) << c.name;
        EXPECT_NEAR(x->x, xs, 1e-14) << c.name;
        EXPECT_NEAR(x->y, 0.1 * c.at, 1e-14) << c.name;
    }
}

// The same curve crossing a slanted segment: the closed forms neglect the
// cubic term (D = -5.0E-7) and solve the linear equation -1.1 t + 11.0005 = 0;
// its root, inside the segment's box, is taken as it is. Refined, the
// crossing is the curve's true one at t = 10.
TEST(CubicCrossingRange, RootsFoundByTheClosedFormsAreTakenAsTheyAre) {
    const CubicPiece cx{0.0, 1.0, 0.0, 5.0e-7}, cy{0.0, 0.1, 0.0, 0.0};
    const PlanPoint p1{10.0005 - 5.0, 1.0 + 5.0}, p2{10.0005 + 5.0, 1.0 - 5.0};
    const double t = 11.0005 / 1.1;
    const auto x = intersect_line_with_cubic(p1, p2, 20.0, cx, cy, false, false);
    ASSERT_TRUE(x.has_value());
    EXPECT_NEAR(x->x, t + 5.0e-7 * t * t * t, 1e-12);
    EXPECT_NEAR(x->y, 0.1 * t, 1e-12);
    const auto refined = intersect_line_with_cubic(p1, p2, 20.0, cx, cy, false, false, true);
    ASSERT_TRUE(refined.has_value());
    EXPECT_NEAR(refined->x, 10.0005, 1e-12);
    EXPECT_NEAR(refined->y, 1.0, 1e-12);
}

// ---------------------------------------------------------------- decks

// A deck built in code: girder g and deck line l given by their plan points
// at cross beams 1..NS. Cross beam j lies on cross line j + 1 (cross line 1
// is no cross beam), so a mix-up of the two indices shows.
struct Deck {
    std::vector<std::vector<PlanPoint>> girders;
    std::vector<std::string> girder_names;
    std::vector<std::vector<PlanPoint>> lines;
    std::vector<std::string> line_names;
    std::int32_t spans = 1;
};

class LaneLines : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        open_members("lanes", {WF_CHK});
    }

    // Loads the deck with room for `spare` more deck lines.
    void load(const Deck& d, std::int32_t spare = 10) {
        const auto ng = static_cast<std::int32_t>(d.girders.size());
        const auto nl = static_cast<std::int32_t>(d.lines.size());
        const auto ns = static_cast<std::int32_t>(d.girders.empty() ? d.lines.front().size() : d.girders[0].size());
        ModelCapacities c;
        c.lines = nl + spare;
        c.girders = std::max(ng, 1);
        c.sways = ns;
        c.cross_beams = ns + 1;
        free_model_arrays(m);
        size_model_tables(m, c);
        m.NUMBER_GIRDER = ng;
        m.NUMBER_LINE = nl;
        m.NUMBER_SWAY = ns;
        m.NUMBER_CROSS = ns + 1;
        m.NUMBER_SPAN = d.spans;
        m.NUMBER_FATIGUE_LANE = 0;
        for (std::int32_t j = 1; j <= ns; ++j) m.SWAY_CROSS_INDEX(j) = j + 1;
        for (std::int32_t g = 1; g <= ng; ++g) {
            m.GIRDER_NAME(g) = d.girder_names[static_cast<std::size_t>(g - 1)];
            for (std::int32_t j = 1; j <= ns; ++j) {
                const PlanPoint& p = d.girders[static_cast<std::size_t>(g - 1)][static_cast<std::size_t>(j - 1)];
                m.GIRDER_POINT(g, j + 1, 1) = p.x;
                m.GIRDER_POINT(g, j + 1, 2) = p.y;
            }
        }
        for (std::int32_t l = 1; l <= nl; ++l) {
            m.LINE_NAME(l) = d.line_names[static_cast<std::size_t>(l - 1)];
            for (std::int32_t j = 1; j <= ns; ++j) {
                const PlanPoint& p = d.lines[static_cast<std::size_t>(l - 1)][static_cast<std::size_t>(j - 1)];
                m.LINE_POINT(l, j + 1, 1) = p.x;
                m.LINE_POINT(l, j + 1, 2) = p.y;
            }
        }
    }
    void add_lane(std::int32_t left, std::int32_t right) {
        const std::int32_t k = ++m.NUMBER_FATIGUE_LANE;
        m.FATIGUE_LANE_LINES(k, 1) = left;
        m.FATIGUE_LANE_LINES(k, 2) = right;
        m.FATIGUE_LANE_LINES(k, 3) = 1;
        m.FATIGUE_LANE_LINES(k, 4) = m.NUMBER_SWAY;
    }
    PlanPoint line_point(std::int32_t l, std::int32_t j) const {
        return {m.LINE_POINT(l, j + 1, 1), m.LINE_POINT(l, j + 1, 2)};
    }
    std::string line_name(std::int32_t l) const { return std::string(m.LINE_NAME(l).trimmed()); }

    Model m;
};

// A straight deck: the centre line from `start` in the direction `angle`
// (degrees) with cross beams every `step` m, each across the deck at
// `skew` degrees from the centre line's normal; girders on the lines
// parallel to the centre at the signed offsets given (to the left positive),
// crossing every cross beam.
Deck straight_deck(PlanPoint start, double angle, std::int32_t ns, double step, double skew,
                   const std::vector<double>& offsets) {
    const double a = angle * std::numbers::pi / 180.0, k = skew * std::numbers::pi / 180.0;
    const PlanPoint u{std::cos(a), std::sin(a)};
    const PlanPoint across{-std::sin(a + k), std::cos(a + k)};  // direction of the cross beams
    Deck d;
    d.lines.emplace_back();
    d.line_names = {"CL"};
    for (std::int32_t j = 0; j < ns; ++j) d.lines[0].push_back(along(start, u.x, u.y, j * step));
    for (std::size_t g = 0; g < offsets.size(); ++g) {
        d.girders.emplace_back();
        d.girder_names.push_back("G" + std::to_string(g + 1));
        const PlanPoint parallel = along(start, -u.y, u.x, offsets[g]);
        for (const PlanPoint& c : d.lines[0]) d.girders[g].push_back(line_crossing(parallel, u, c, across));
    }
    return d;
}

struct StraightCase {
    const char* name;
    PlanPoint start;
    double angle;
    std::int32_t ns;
    double skew;
};

class StraightLanes : public LaneLines, public ::testing::WithParamInterface<StraightCase> {};

TEST_P(StraightLanes, WheelLinesAreParallelAtHalfTheSpacing) {
    const StraightCase& c = GetParam();
    const Deck d = straight_deck(c.start, c.angle, c.ns, 10.0, c.skew, {3.0, 0.3, -3.0});
    load(d);
    add_lane(1, 0);
    build_moving_load_lane_lines(m, files, W);

    ASSERT_EQ(m.NUMBER_LINE, 3);
    EXPECT_EQ(m.NUMBER_FATIGUE_LANE, 1);
    EXPECT_EQ(line_name(2), "CL_L");
    EXPECT_EQ(line_name(3), "CL_R");
    EXPECT_EQ(m.FATIGUE_LANE_LINES(1, 1), 2);
    EXPECT_EQ(m.FATIGUE_LANE_LINES(1, 2), 3);
    EXPECT_EQ(m.FATIGUE_LANE_LINES(1, 3), 1);
    EXPECT_EQ(m.FATIGUE_LANE_LINES(1, 4), c.ns);
    EXPECT_TRUE(calls("message_box").empty());

    // Each wheel point where the parallel at +-W/2 crosses the cross beam.
    const double a = c.angle * std::numbers::pi / 180.0, k = c.skew * std::numbers::pi / 180.0;
    const PlanPoint u{std::cos(a), std::sin(a)}, across{-std::sin(a + k), std::cos(a + k)};
    for (std::int32_t j = 1; j <= c.ns; ++j) {
        const PlanPoint& centre = d.lines[0][static_cast<std::size_t>(j - 1)];
        for (const auto& [line, offset] : {std::pair{2, HALF}, std::pair{3, -HALF}}) {
            const PlanPoint expected = line_crossing(along(c.start, -u.y, u.x, offset), u, centre, across);
            const PlanPoint got = line_point(line, j);
            EXPECT_NEAR(got.x, expected.x, 1e-9) << line << " at " << j;
            EXPECT_NEAR(got.y, expected.y, 1e-9) << line << " at " << j;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StraightLanes,
                         ::testing::Values(StraightCase{"AlongX", {0.0, 1.5}, 0.0, 5, 0.0},
                                           StraightCase{"AlongMinusX", {100.0, 1.5}, 180.0, 5, 0.0},
                                           StraightCase{"AlongY", {2.0, -30.0}, 90.0, 4, 0.0},
                                           StraightCase{"Slanted", {1000.0, 2000.0}, 30.0, 6, 0.0},
                                           StraightCase{"SlantedSkewedCrossBeams", {-50.0, 20.0}, -120.0, 5, 25.0},
                                           StraightCase{"OnePanel", {3.0, 4.0}, 57.0, 2, 10.0}),
                         [](const ::testing::TestParamInfo<StraightCase>& i) { return std::string(i.param.name); });

// Lanes in the order of the fatigue block: a girder as centre line, a lane of
// two lines and one of no line left alone, a deck line as centre line.
TEST_F(LaneLines, LanesGetTheirLinesInLaneOrderLeftBeforeRight) {
    Deck d = straight_deck({0.0, 0.0}, 0.0, 4, 10.0, 0.0, {4.0, 0.0, -4.0});
    d.girder_names = {"G1", "G2", "G3"};
    d.lines.push_back(d.girders[0]);
    d.line_names.push_back("UP");
    load(d);
    add_lane(-2, 0);
    add_lane(1, 2);
    add_lane(0, 0);
    add_lane(1, 0);
    build_moving_load_lane_lines(m, files, W);

    ASSERT_EQ(m.NUMBER_LINE, 6);
    const std::string names[] = {"CL", "UP", "G2_L", "G2_R", "CL_L", "CL_R"};
    for (std::int32_t l = 1; l <= 6; ++l) EXPECT_EQ(line_name(l), names[l - 1]) << l;
    const std::int32_t lanes[4][2] = {{3, 4}, {1, 2}, {0, 0}, {5, 6}};
    for (std::int32_t k = 1; k <= 4; ++k) {
        EXPECT_EQ(m.FATIGUE_LANE_LINES(k, 1), lanes[k - 1][0]) << k;
        EXPECT_EQ(m.FATIGUE_LANE_LINES(k, 2), lanes[k - 1][1]) << k;
    }
    EXPECT_EQ(m.NUMBER_FATIGUE_LANE, 4);
    // G2 lies on the centre line here: all four lines at +-W/2.
    for (std::int32_t j = 1; j <= 4; ++j)
        for (std::int32_t l = 3; l <= 6; ++l) {
            EXPECT_NEAR(line_point(l, j).x, 10.0 * (j - 1), 1e-9);
            EXPECT_NEAR(line_point(l, j).y, l % 2 == 1 ? HALF : -HALF, 1e-9) << l << " " << j;
        }
}

TEST_F(LaneLines, LongNamesKeepWhatFitsOfTheSuffix) {
    struct Case {
        std::string centre, left, right;
    };
    const std::string kanji = to_cp932("中心線");  // 6 bytes
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJKLMNOPQR_L", "ABCDEFGHIJKLMNOPQR_R"},
        {"ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQRS_", "ABCDEFGHIJKLMNOPQRS_"},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
        {kanji + kanji + kanji, kanji + kanji + kanji + "_L", kanji + kanji + kanji + "_R"},
        {"A" + kanji + kanji + kanji, "A" + kanji + kanji + kanji + "_", "A" + kanji + kanji + kanji + "_"},
    };
    for (const Case& c : cases) {
        Deck d = straight_deck({0.0, 0.0}, 0.0, 3, 10.0, 0.0, {3.0, -3.0});
        d.line_names = {c.centre};
        load(d);
        add_lane(1, 0);
        build_moving_load_lane_lines(m, files, W);
        ASSERT_EQ(m.NUMBER_LINE, 3) << c.centre;
        EXPECT_EQ(line_name(2), c.left);
        EXPECT_EQ(line_name(3), c.right);
        EXPECT_EQ(m.LINE_NAME(2).padded().size(), 20u);
    }
}

// ---------------------------------------------------------------- curves

constexpr double CIRCLE_RADIUS = 200.0;
constexpr double CIRCLE_START = 0.3;

// The centre line CL on the circle of radius 200 m about the origin, girders
// GO and GI on the circles of radius 203 and 197, and `count` radial cross
// beams at the angles 0.3 + j x `angle_step`, j = 0, 1, ...
Deck circular_deck(double angle_step, int count) {
    Deck d;
    d.lines.emplace_back();
    d.line_names = {"CL"};
    d.girders.resize(2);
    d.girder_names = {"GO", "GI"};
    for (int j = 0; j < count; ++j) {
        const double a = CIRCLE_START + j * angle_step;
        d.lines[0].push_back({CIRCLE_RADIUS * std::cos(a), CIRCLE_RADIUS * std::sin(a)});
        d.girders[0].push_back({203.0 * std::cos(a), 203.0 * std::sin(a)});
        d.girders[1].push_back({197.0 * std::cos(a), 197.0 * std::sin(a)});
    }
    return d;
}

// The centre line on a circle of radius 200 m about the origin, 60 m of it
// with radial cross beams every 5 m, girders on the circles of radius 197 and
// 203. Every inner cross beam bends the line, so with one span the line is
// one run, and the wheel lines follow the circles of radius 200 -+ W/2 (the
// left one inside: the line runs counter-clockwise).
TEST_F(LaneLines, CircularCentreLineGivesConcentricWheelLines) {
    const double radius = CIRCLE_RADIUS, step = 5.0 / radius, start = CIRCLE_START;
    load(circular_deck(step, 13));
    add_lane(1, 0);
    build_moving_load_lane_lines(m, files, W);

    ASSERT_EQ(m.NUMBER_LINE, 3);
    for (std::int32_t j = 1; j <= 13; ++j) {
        const double a = start + (j - 1) * step;
        for (const auto& [line, r] : {std::pair{2, radius - HALF}, std::pair{3, radius + HALF}}) {
            const PlanPoint p = line_point(line, j);
            EXPECT_NEAR(std::hypot(p.x, p.y), r, 1e-4) << line << " at " << j;
            // On the radial cross beam.
            EXPECT_NEAR(p.x * std::sin(a) - p.y * std::cos(a), 0.0, 1e-9) << line << " at " << j;
        }
    }
}

// A circle of radius 200 m run clockwise, cross beams every 10 m: at some
// cross beams the closed forms put the crossing just beyond the end of one
// piece and just before the start of the next, as they neglect a cubic term
// below their threshold. The refined roots find it; the left wheel line lies
// outside.
TEST_F(LaneLines, CrossingsMissedByTheClosedFormsAreFoundRefined) {
    const double radius = CIRCLE_RADIUS, step = 10.0 / radius, start = CIRCLE_START;
    load(circular_deck(-step, 9));
    add_lane(1, 0);
    build_moving_load_lane_lines(m, files, W);

    ASSERT_EQ(m.NUMBER_LINE, 3);
    EXPECT_EQ(m.NUMBER_FATIGUE_LANE, 1);
    EXPECT_TRUE(calls("message_box").empty());
    for (std::int32_t j = 1; j <= 9; ++j) {
        const double a = start - (j - 1) * step;
        for (const auto& [line, r] : {std::pair{2, radius + HALF}, std::pair{3, radius - HALF}}) {
            const PlanPoint p = line_point(line, j);
            EXPECT_NEAR(std::hypot(p.x, p.y), r, 1e-4) << line << " at " << j;
            EXPECT_NEAR(p.x * std::sin(a) - p.y * std::cos(a), 0.0, 1e-4) << line << " at " << j;
        }
    }
}

// A centre line straight over the first span of three and turned by 10
// degrees at the cross beam that ends it, straight again beyond; cross beams
// parallel to the Y axis, girders 4 m to either side. With three spans the
// two runs are fitted apart: every wheel point lies on the parallel of its
// own straight part, the turning cross beam taking the second part's (the
// later run's value stands). With one span the two runs would outnumber the
// spans and the line is fitted whole: the curve rounds the turn.
TEST_F(LaneLines, TurnSplitsTheCurveIntoRunsUnlessTheyOutnumberTheSpans) {
    const double turn = 10.0 * std::numbers::pi / 180.0;
    const PlanPoint u2{std::cos(turn), std::sin(turn)};
    Deck d;
    d.lines.emplace_back();
    d.line_names = {"CL"};
    for (int j = 0; j < 3; ++j) d.lines[0].push_back({10.0 * j, 0.0});
    for (int k = 1; k <= 3; ++k) d.lines[0].push_back(along({20.0, 0.0}, u2.x, u2.y, 10.0 * k));
    d.girders.resize(2);
    d.girder_names = {"G1", "G2"};
    for (const PlanPoint& p : d.lines[0]) {
        d.girders[0].push_back({p.x, p.y + 4.0});
        d.girders[1].push_back({p.x, p.y - 4.0});
    }
    // Where the parallel at `offset` of the second part crosses X = x.
    auto second_part = [&](double offset, double x) {
        return line_crossing(along({20.0, 0.0}, -u2.y, u2.x, offset), u2, {x, 0.0}, {0.0, 1.0});
    };

    for (std::int32_t spans : {3, 1}) {
        d.spans = spans;
        load(d);
        add_lane(1, 0);
        build_moving_load_lane_lines(m, files, W);
        ASSERT_EQ(m.NUMBER_LINE, 3) << spans;
        for (const auto& [line, offset] : {std::pair{2, HALF}, std::pair{3, -HALF}}) {
            if (spans == 3) {
                for (std::int32_t j = 1; j <= 2; ++j) {
                    EXPECT_NEAR(line_point(line, j).x, 10.0 * (j - 1), 1e-9);
                    EXPECT_NEAR(line_point(line, j).y, offset, 1e-9) << line << " at " << j;
                }
                for (std::int32_t j = 3; j <= 6; ++j) {
                    const PlanPoint x = d.lines[0][static_cast<std::size_t>(j - 1)];
                    const PlanPoint expected = second_part(offset, x.x);
                    EXPECT_NEAR(line_point(line, j).x, expected.x, 1e-9);
                    EXPECT_NEAR(line_point(line, j).y, expected.y, 1e-9) << line << " at " << j;
                }
            } else {
                // Rounded: at the turn between the two parallels.
                const double y = line_point(line, 3).y;
                EXPECT_GT(std::fabs(y - second_part(offset, 20.0).y), 1e-3) << line;
                EXPECT_GT(std::fabs(y - offset), 1e-3) << line;
            }
        }
    }
}

// ---------------------------------------------------------------- failure

// The lines of the check listing, the box and what the model keeps when a
// lane cannot be laid; the lanes before it keep their lines.
class LaneFailure : public LaneLines {
protected:
    std::vector<std::string> explanation() const {
        std::vector<std::string> lines{" "};
        for (const char* l :
             {"  疲労設計用の車線の中心線は入力されますが，中心線からT荷重",
              "  車輪左側線,右側線と各横断線と交点座標を計算するとき，なんか",
              "  の原因で，自動計算はできませんでした．", "  そのまま継続すると，疲労設計を行いません．",
              "  疲労設計を行う場合，終了して，214.疲労荷重にT荷重車輪左側線,右側線",
              "  直接入力してください．(102,112,114にも注意)"})
            lines.push_back(to_cp932(l));
        return lines;
    }
    // Runs the conversion of lanes 1 (centre CL, fine) and 2 (centre `id`)
    // and 3 (centre CL) and checks the failure at lane 2.
    void expect_failure_at_second_lane(std::int32_t id, const std::string& what) {
        add_lane(1, 0);
        add_lane(id, 0);
        add_lane(1, 0);
        const std::int32_t lines_before = m.NUMBER_LINE;
        const bool spare = lines_before + 3 <= m.MAX_LINE;
        const Name20 spare_name = spare ? m.LINE_NAME(lines_before + 3) : Name20();
        EXPECT_EQ(exit_status_of([&] { build_moving_load_lane_lines(m, files, W); }), -1) << what;
        EXPECT_EQ(m.NUMBER_FATIGUE_LANE, 0) << what;
        // Lane 1's lines stay; lane 2 leaves no line behind, lane 3 is not
        // converted.
        EXPECT_EQ(m.NUMBER_LINE, lines_before + 2) << what;
        EXPECT_EQ(line_name(lines_before + 1), "CL_L") << what;
        if (spare) {
            EXPECT_EQ(m.LINE_NAME(lines_before + 3), spare_name) << what;
        }
        EXPECT_EQ(m.FATIGUE_LANE_LINES(2, 1), id) << what;
        EXPECT_EQ(m.FATIGUE_LANE_LINES(2, 2), 0) << what;
        EXPECT_EQ(m.FATIGUE_LANE_LINES(3, 1), 1) << what;
        EXPECT_EQ(m.FATIGUE_LANE_LINES(3, 2), 0) << what;
        EXPECT_EQ(chk_lines(), explanation()) << what;
        const auto boxes = calls("message_box");
        ASSERT_EQ(boxes.size(), 1u) << what;
        const std::string& box = boxes[0];
        EXPECT_NE(box.find("そのまま継続すると，疲労設計を行いません．\\n\\n<はい>： 終了；　　<いいえ>：継続"),
                  std::string::npos)
            << box;
        EXPECT_NE(box.find("疲労設計用の車線の中心線は入力されますが， 中心線からT荷重車輪左側線,右側線と各横断線と"
                           "交点座標を計算するとき, なんかの原因で，自動計算はできませんでした．そのまま継続すると，"
                           "疲労設計を行いません．疲労設計を行う場合，終了して，214.疲労荷重にT荷重車輪左側線,"
                           "右側線直接入力してください．(102,112,114にも注意)　　　終了しますか？"),
                  std::string::npos)
            << box;
        EXPECT_NE(box.find("|yes_no|information|"), std::string::npos) << box;
    }
};

// The second lane's centre line runs 2 m left of CL: its left wheel line
// passes outside the outermost girder at the cross beam where the deck is
// narrowed to 2.6 m on that side.
TEST_F(LaneFailure, WheelLineOutsideTheGirdersLeavesTheLinesAsBefore) {
    Deck d = straight_deck({0.0, 0.0}, 0.0, 4, 10.0, 0.0, {3.0, -3.0});
    d.lines.push_back(straight_deck({0.0, 2.0}, 0.0, 4, 10.0, 0.0, {}).lines[0]);
    d.line_names.push_back("OFF");
    d.girders[0][2].y = 2.6;
    load(d);
    expect_failure_at_second_lane(2, "outside");
}

TEST_F(LaneFailure, DegenerateCentreLinesAndFullTablesAreNotLaid) {
    // Two equal consecutive points of the second centre line.
    {
        Deck d = straight_deck({0.0, 0.0}, 0.0, 4, 10.0, 0.0, {3.0, -3.0});
        d.lines.push_back(d.lines[0]);
        d.lines[1][2] = d.lines[1][1];
        d.line_names.push_back("TWICE");
        load(d);
        expect_failure_at_second_lane(2, "equal points");
    }
    // Room for the first lane's lines only.
    {
        const Deck d = straight_deck({0.0, 0.0}, 0.0, 4, 10.0, 0.0, {3.0, -3.0});
        files.close_all();
        open_members("full", {WF_CHK});
        install_scripted();
        load(d, 3);
        m.NUMBER_LINE = 2;  // of four lines two are taken: one lane fits, two do not
        m.LINE_NAME(2) = "TAKEN";
        ASSERT_EQ(m.MAX_LINE, 4);
        expect_failure_at_second_lane(1, "full");
    }
}

// Too few cross beams or girders to lay any line.
TEST_F(LaneFailure, DecksWithoutACurveOrASegmentAreNotLaid) {
    struct Case {
        const char* name;
        std::int32_t ns;
        std::vector<double> girders;
    };
    const Case cases[] = {{"one_cross_beam", 1, {3.0, -3.0}}, {"one_girder", 4, {3.0}}};
    for (const Case& c : cases) {
        files.close_all();
        open_members(c.name, {WF_CHK});
        install_scripted();
        load(straight_deck({0.0, 0.0}, 0.0, c.ns, 10.0, 0.0, c.girders));
        add_lane(1, 0);
        EXPECT_EQ(exit_status_of([&] { build_moving_load_lane_lines(m, files, W); }), -1) << c.name;
        EXPECT_EQ(m.NUMBER_LINE, 1) << c.name;
        EXPECT_EQ(m.NUMBER_FATIGUE_LANE, 0) << c.name;
        EXPECT_EQ(chk_lines(), explanation()) << c.name;
        EXPECT_EQ(calls("message_box").size(), 1u) << c.name;
    }
}

TEST_F(LaneFailure, YesEndsTheRunAsTheUsersChoice) {
    Deck d = straight_deck({0.0, 0.0}, 0.0, 4, 10.0, 0.0, {3.0, -3.0});
    d.girders[1][1].y = -0.5;
    load(d);
    add_lane(1, 0);
    scripted->script_message_answer(MessageAnswer::Yes);
    EXPECT_EQ(exit_status_of([&] { build_moving_load_lane_lines(m, files, W); }), EXIT_USER_STOPPED);
    EXPECT_TRUE(request_flags().FRAME_CLOSE_ALLOWED.load());
    EXPECT_EQ(m.NUMBER_FATIGUE_LANE, 0);
    EXPECT_EQ(m.NUMBER_LINE, 1);
    EXPECT_EQ(chk_lines(), explanation());
}

}  // namespace
}  // namespace ortelan::test
