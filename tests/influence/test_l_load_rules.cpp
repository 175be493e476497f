// The L-load rules on hand-made cross sections and lanes: the sign parts of
// a line, the main-width rule with its level search, the impact factor and
// the span law, the band swept along the carriageway and the uniform load by
// span (impact per interval, the element's own start values, the exchange of
// the axial extremes), and the band's moving window against a plain sweep
// over every section pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "band_every_pair.h"
#include "influence/l_load_rules.h"
#include "model/model.h"

namespace ortelan {
namespace {

// ---------------------------------------------------------------------------
// Sign parts of a piecewise-linear line

struct PartCase {
    const char* name;
    std::vector<LineSegment> segments;
    double level;
    double max_length, max_area;  // "MAX": length, doubled area
    double min_length, min_area;  // "MIN"
};

TEST(LineParts, LengthAndDoubledAreaBySign) {
    const PartCase cases[] = {
        {"positive trapezoid", {{0, 2, 1, 3}}, 0.0, 2, 8, 0, 0},
        {"falling through zero", {{0, 4, 3, -1}}, 0.0, 3, 9, 1, -1},
        {"rising through zero", {{0, 4, -1, 3}}, 0.0, 3, 9, 1, -1},
        {"on the axis", {{0, 2, 0, 0}}, 0.0, 0, 0, 0, 0},
        {"touching from above", {{0, 2, 0, 2}, {2, 5, 2, 0}}, 0.0, 5, 10, 0, 0},
        {"two pieces of each sign", {{0, 2, 2, -2}, {2, 6, -2, 0}, {6, 7, 0, 4}}, 0.0, 2, 6, 5, -10},
        {"reduced by a level", {{0, 4, 1, 3}}, 2.0, 2, 2, 2, -2},
    };
    for (const PartCase& c : cases) {
        SCOPED_TRACE(c.name);
        double length = -7.0, area = -7.0;
        measure_line_part_by_sign(c.segments, "MAX", length, area, c.level);
        EXPECT_NEAR(length, c.max_length, 1e-14);
        EXPECT_NEAR(area, c.max_area, 1e-14);
        measure_line_part_by_sign(c.segments, "MIN", length, area, c.level);
        EXPECT_NEAR(length, c.min_length, 1e-14);
        EXPECT_NEAR(area, c.min_area, 1e-14);
        double only = -7.0;
        measure_line_length_by_sign(c.segments, "MAX", only, c.level);
        EXPECT_NEAR(only, c.max_length, 1e-14);
        measure_line_length_by_sign(c.segments, "MIN", only, c.level);
        EXPECT_NEAR(only, c.min_length, 1e-14);
    }
}

TEST(LineParts, AnyOtherModeKeepsTheLengthAndGivesNoArea) {
    const std::vector<LineSegment> segments{{0, 2, 1, 3}};
    double length = 7.0, area = 5.0;
    measure_line_part_by_sign(segments, "ABS", length, area);
    EXPECT_EQ(length, 7.0);
    EXPECT_EQ(area, 0.0);
    measure_line_length_by_sign(segments, "max", length);
    EXPECT_EQ(length, 7.0);
}

// ---------------------------------------------------------------------------
// Main-width rule across one cross section

constexpr double kMainWidth = 5.5;

// A transverse line whose components all carry the same ordinates unless a
// component is given its own.
struct Section {
    Vec<double> x;
    Mat<double> values;
    TransverseLine line;

    Section(const std::vector<double>& xs, const std::vector<double>& ys, std::int32_t gap = 0)
        : x(static_cast<std::int32_t>(xs.size()) + 2), values(static_cast<std::int32_t>(xs.size()) + 2, 12) {
        const auto n = static_cast<std::int32_t>(xs.size());
        for (std::int32_t i = 1; i <= n; ++i) {
            x(i) = xs[static_cast<std::size_t>(i - 1)];
            for (std::int32_t k = 1; k <= 12; ++k) values(i, k) = ys[static_cast<std::size_t>(i - 1)];
        }
        // rows beyond n are never read
        for (std::int32_t k = 1; k <= 12; ++k) values(n + 1, k) = values(n + 2, k) = 1.0E6;
        line = TransverseLine{n, gap == 0 ? n : gap, &x, &values};
    }
    void set_component(std::int32_t k, const std::vector<double>& ys) {
        for (std::size_t i = 0; i < ys.size(); ++i) values(static_cast<std::int32_t>(i + 1), k) = ys[i];
    }
};

// Both sides of every component of 1..6, the outputs filled with rubbish first.
void integrate(const Section& s, SideVector& maximum, SideVector& minimum, const OwnPoint& own = {},
               ComponentRange range = {1, 6, 1}, std::int32_t ncomp = 6) {
    for (std::int32_t k = 1; k <= 12; ++k) maximum(k) = minimum(k) = 99.0;
    integrate_cross_section_by_main_width(kMainWidth, range, ncomp, s.line, own, maximum, minimum);
}

struct WidthCase {
    const char* name;
    std::vector<double> x, y;
    std::int32_t gap;
    double maximum, minimum;
    double tolerance;
};

TEST(MainWidth, HandValues) {
    // Negative part below 0 from x = 4 to 10, falling to -2: 6 m wide, so the
    // level c = -1/6 leaves 5.5 m below it (one regula-falsi step on a line):
    // 2 x (5.5 x (-1/6 - 2) / 2 + 0.5 x 0.5 x (-1/6) / 2).
    const double falling_tail = 2.0 * (5.5 * (-1.0 / 6.0 - 2.0) / 2.0 + 0.5 * (0.5 * (-1.0 / 6.0) / 2.0));
    const WidthCase cases[] = {
        {"positive over 4 m only: twice its integral", {0, 2, 4, 10}, {0, 3, 0, -2}, 0, 12.0, falling_tail, 1e-12},
        // The level search never meets the flat top: it stops after its
        // 100th evaluation with c close to 1.
        {"constant 1.0 over 11 m", {0, 5.5, 11}, {1, 1, 1}, 0, 16.5, 0.0, 1e-9},
        {"falling from 1 to 0 over 11 m: c = 0.5", {0, 11}, {1, 0}, 0, 9.625, 0.0, 1e-12},
        {"rising from -1 to 0 over 11 m: c = -0.5", {0, 11}, {-1, 0}, 0, 0.0, -9.625, 1e-12},
        {"two coincident points", {3, 3 + 1e-9}, {1, 1}, 0, 0.0, 0.0, 0.0},
        {"the gap between two carriageways adds nothing", {0, 2, 7, 9}, {1, 1, 1, 1}, 2, 8.0, 0.0, 1e-12},
        {"a jump narrower than 1.0E-10 is left out", {0, 4, 4 + 5e-11, 8 + 5e-11}, {1, 1, -1, -1}, 0, 8.0, -8.0, 1e-14},
        {"only narrow segments", {0, 5e-11, 1e-10 - 1e-12}, {5, 5, 5}, 0, 0.0, 0.0, 0.0},
        {"extremes within 1.0E-10 of zero", {0, 4}, {1e-11, -1e-11}, 0, 0.0, 0.0, 0.0},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.name);
        Section s(c.x, c.y, c.gap);
        SideVector maximum, minimum;
        integrate(s, maximum, minimum);
        for (std::int32_t k = 1; k <= 6; ++k) {
            EXPECT_NEAR(maximum(k), c.maximum, c.tolerance) << "component " << k;
            EXPECT_NEAR(minimum(k), c.minimum, c.tolerance) << "component " << k;
        }
        for (std::int32_t k = 7; k <= 12; ++k) EXPECT_EQ(maximum(k), 99.0) << "beyond ncomp";
    }
}

TEST(MainWidth, EqualsTheMainWidthAtFullAndTheRestAtHalf) {
    // A trapezoid 1 m high, flat over 3 m with 2 m ramps each side (7 m
    // positive): the main width is the flat top and 1.25 m of each ramp,
    // where the ordinate exceeds c = 0.375.
    Section s({0, 2, 5, 7}, {0, 1, 1, 0});
    SideVector maximum, minimum;
    integrate(s, maximum, minimum);
    const double c = 0.375;
    const double main = 3.0 + 2.0 * 1.25 * (1.0 + c) / 2.0;
    const double rest = 2.0 * 0.75 * c / 2.0;
    // The search stops within 0.1 % of W, where the value is flat in c.
    EXPECT_NEAR(maximum(1), 2.0 * (main + 0.5 * rest), 1e-5);
    EXPECT_EQ(minimum(1), 0.0);
}

TEST(MainWidth, ComponentRangeWithAStepAndZeroedEntries) {
    Section s({0, 4}, {1, 1});
    SideVector maximum, minimum;
    integrate(s, maximum, minimum, {}, {2, 12, 5}, 12);
    for (std::int32_t k = 1; k <= 12; ++k) {
        const bool in_range = k == 2 || k == 7 || k == 12;
        EXPECT_EQ(maximum(k), in_range ? 8.0 : 0.0) << k;
        EXPECT_EQ(minimum(k), 0.0) << k;
    }
}

TEST(MainWidth, OwnPointReplacesTheValueOnItsSide) {
    // Points at 0, 1, 4 carrying 1; component 1 takes 3 and component 2
    // takes -2 at point 2, on the segment that ends there (side -1) or on
    // the one that starts there (side 1). Component 3 is never replaced.
    Section s({0, 1, 4}, {1, 1, 1});
    struct OwnCase {
        const char* name;
        OwnPoint own;
        double max1, max2, min2;
    };
    const OwnCase cases[] = {
        {"none", {0, 2, 1, 3.0, 2, -2.0}, 8.0, 8.0, 0.0},
        // (1 + 3) x 1 + 2 x 3; the first segment of component 2 crosses 0 at 1/3
        {"end of the segment before", {-1, 2, 1, 3.0, 2, -2.0}, 10.0, 6.0 + 1.0 / 3.0, -4.0 / 3.0},
        // 2 x 1 + (3 + 1) x 3; the second segment of component 2 crosses 0 at 2
        {"start of the segment after", {1, 2, 1, 3.0, 2, -2.0}, 14.0, 2.0 + 1.0, -4.0},
    };
    for (const OwnCase& c : cases) {
        SCOPED_TRACE(c.name);
        SideVector maximum, minimum;
        integrate(s, maximum, minimum, c.own, {1, 3, 1});
        EXPECT_NEAR(maximum(1), c.max1, 1e-14);
        EXPECT_NEAR(maximum(2), c.max2, 1e-14);
        EXPECT_NEAR(minimum(2), c.min2, 1e-14);
        EXPECT_NEAR(maximum(3), 8.0, 1e-14);
        EXPECT_EQ(minimum(1), 0.0);
    }
}

// ---------------------------------------------------------------------------
// Impact factor and span law

std::unique_ptr<Model> make_span_model(std::int32_t groups, std::int32_t spans) {
    auto m = std::make_unique<Model>();
    m->IMPACT_SPAN_LENGTH.resize(groups, spans);
    m->NUMBER_SPAN = spans;
    return m;
}

TEST(ImpactFactor, ByMaterialAndGivenFactor) {
    struct Case {
        const char* material;
        double length;
        double factor;
    };
    const Case cases[] = {
        {"METAL", -0.25, 1.25}, {"METAL", 0.0, 1.0}, {"METAL", 30.0, 1.25},    {"RC", 20.0, 1.175},
        {"PC", 25.0, 1.2},      {"RC", -0.1, 1.1},   {"METAL+RC", 30.0, 1.25}, {" RC", 30.0, 1.25},
    };
    auto m = make_span_model(2, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.material) + " " + std::to_string(c.length));
        m->MATERIAL_TYPE = c.material;
        m->IMPACT_SPAN_LENGTH(2, 3) = c.length;
        EXPECT_NEAR(impact_factor(*m, 2, 3), c.factor, 1e-15);
    }
}

TEST(SpanLaw, UniformIntensityBySpanLength) {
    struct Case {
        double length;
        double p2, p2_older;
    };
    const Case cases[] = {{20.0, 3.5, 0.35}, {80.0, 3.5, 0.35}, {100.0, 3.3, 0.33},
                          {130.0, 3.0, 0.3}, {130.5, 3.0, 0.3}, {80.5, 3.495, 0.3495}};
    auto m = make_span_model(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        m->METAL_E = 2.0E8;
        EXPECT_NEAR(l_uniform_intensity(*m, c.length), c.p2, 1e-13);
        m->METAL_E = 99000000.0;
        EXPECT_NEAR(l_uniform_intensity(*m, c.length), c.p2_older, 1e-14);
    }
}

// ---------------------------------------------------------------------------
// Along the carriageway

// Intervals given by their sections' positions (from the interval's start),
// their starts along the carriageway and their spans.
struct LaneLayout {
    std::vector<std::vector<double>> positions;
    std::vector<double> starts;
    std::vector<std::int32_t> spans;
    std::vector<double> span_lengths;  // group 1
};

struct Lane {
    std::unique_ptr<Model> m;
    LaneAlong along;
    Mat<double> values_2, values_1;
    std::vector<double> at;  // each section's distance along the carriageway
    std::int32_t sections = 0;

    explicit Lane(const LaneLayout& layout) : m(std::make_unique<Model>()) {
        const auto intervals = static_cast<std::int32_t>(layout.positions.size());
        for (const auto& p : layout.positions) sections += static_cast<std::int32_t>(p.size());
        const auto spans = static_cast<std::int32_t>(layout.span_lengths.size());
        m->NUMBER_INTERVAL = intervals;
        m->NUMBER_LIVE_SECTION = sections;
        m->NUMBER_SPAN = spans;
        m->INTERVAL_SECTION_COUNT.resize(intervals);
        m->INTERVAL_SPAN.resize(intervals);
        m->LANE_SECTION_POSITION.resize(sections + 3);
        m->IMPACT_SPAN_LENGTH.resize(3, spans);
        for (std::int32_t s = 1; s <= spans; ++s) {
            m->IMPACT_SPAN_LENGTH(1, s) = layout.span_lengths[static_cast<std::size_t>(s - 1)];
            m->IMPACT_SPAN_LENGTH(2, s) = m->IMPACT_SPAN_LENGTH(1, s);
        }
        std::int32_t t = 0;
        for (std::int32_t k = 1; k <= intervals; ++k) {
            const auto i = static_cast<std::size_t>(k - 1);
            for (double p : layout.positions[i]) {
                m->LANE_SECTION_POSITION(++t) = p;
                at.push_back(layout.starts[i] + p);
            }
            m->INTERVAL_SECTION_COUNT(k) = t;
            m->INTERVAL_SPAN(k) = layout.spans[i];
        }
        along.intervals = intervals;
        along.INTERVAL_START = layout.starts;
        along.LANE_LENGTH = layout.starts[static_cast<std::size_t>(intervals - 1)] + layout.positions.back().back();
        values_2.resize(sections + 3, 12);
        values_1.resize(sections + 3, 12);
    }

    // values_2 = f(distance), values_1 = g(distance) for every component.
    template <typename F, typename G>
    void fill(F f, G g) {
        for (std::int32_t t = 1; t <= sections; ++t)
            for (std::int32_t c = 1; c <= 12; ++c) {
                values_2(t, c) = f(at[static_cast<std::size_t>(t - 1)]);
                values_1(t, c) = g(at[static_cast<std::size_t>(t - 1)]);
            }
    }

    void band(double d, SideVector& maximum, SideVector& minimum, std::int32_t ncomp = 6,
              ComponentRange range = {1, 6, 1}, ImpactSettings impact = {}, const OwnSections& own = {}) const {
        sweep_l_load_band(*m, along, range, ncomp, d, impact, own, values_2, values_1, maximum, minimum);
    }
    void uniform(SideVector& maximum, SideVector& minimum, std::int32_t ncomp = 6, ComponentRange range = {1, 6, 1},
                 ImpactSettings impact = {}, const OwnSections& own = {}) const {
        load_l_uniform_by_span(*m, along, range, ncomp, impact, own, values_2, values_1, maximum, minimum);
    }
};

// A 20 m span with sections at 0, 5, 10, 15, 20 m: the influence line of the
// midspan moment, a triangle of peak L/4 = 5 (positive side), and a ramp
// -x on the negative side.
LaneLayout triangle_span() { return {{{0, 5, 10, 15, 20}}, {0.0, 20.0}, {1}, {20.0}}; }
double triangle(double x) { return x <= 10.0 ? x / 2.0 : (20.0 - x) / 2.0; }
double ramp_down(double x) { return -x; }

TEST(Band, MovedOverATriangleAndARamp) {
    Lane lane(triangle_span());
    lane.fill(triangle, ramp_down);
    struct Case {
        const char* name;
        double d;
        double maximum;  // the band centred on the peak: D (L/4 - D/8)
        double minimum;  // the band at the end of the lane (or the first place only)
    };
    const Case cases[] = {
        {"D = 10", 10.0, 37.5, -(400.0 - 100.0) / 2.0},
        {"D = 6", 6.0, 25.5, -(400.0 - 196.0) / 2.0},
        // the lane is shorter than D + 0.1: the band stays at its first place
        {"D = 19.95", 19.95, 50.0 - 0.05 * 0.025 / 2.0, -19.95 * 19.95 / 2.0},
        {"band longer than the lane", 25.0, 50.0, -200.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SideVector maximum, minimum;
        maximum(12) = minimum(12) = 99.0;
        lane.band(c.d, maximum, minimum);
        for (std::int32_t k = 1; k <= 6; ++k) {
            EXPECT_NEAR(maximum(k), c.maximum, 1e-12 * c.maximum) << k;
            EXPECT_NEAR(minimum(k), c.minimum, 1e-9) << k;
        }
        EXPECT_EQ(maximum(12), 0.0);
        EXPECT_EQ(minimum(12), 0.0);
    }
}

TEST(Band, StepsOfEqualLengthUntilItsEndReachesTheLaneEnd) {
    // LANE_LENGTH = 40.05 and D = 10: 300 steps of 30.05 / 300. A tent of
    // slope 1 and peak 10 at 20.05 is best loaded from 15.05; the nearest
    // band start is step 150 at 15.025, which loses 0.025^2 of the 75 a band
    // at 15.05 would take (steps of 0.1 would lose 0.05^2). The ramp -x on
    // the negative side is largest for the band's last place, [30.05, 40.05].
    Lane lane({{{0, 10.05, 20.05, 30.05, 40.05}}, {0.0, 40.05}, {1}, {40.05}});
    lane.fill([](double x) { return std::max(0.0, 10.0 - std::abs(x - 20.05)); }, ramp_down);
    SideVector maximum, minimum;
    lane.band(10.0, maximum, minimum);
    EXPECT_NEAR(maximum(1), 75.0 - 0.025 * 0.025, 1e-9);
    EXPECT_NEAR(minimum(1), -(40.05 * 40.05 - 30.05 * 30.05) / 2.0, 1e-9);
}

TEST(Band, UniformLoadBySpanLaw) {
    Lane lane(triangle_span());
    lane.fill(triangle, [](double x) { return -2.0 * triangle(x); });
    SideVector maximum, minimum;
    lane.uniform(maximum, minimum);
    for (std::int32_t k = 1; k <= 6; ++k) {
        EXPECT_NEAR(maximum(k), 3.5 * 50.0, 1e-12) << k;  // p2 x L^2 / 8
        EXPECT_NEAR(minimum(k), -2.0 * 3.5 * 50.0, 1e-12) << k;
    }
    lane.m->METAL_E = 99000000.0;
    lane.uniform(maximum, minimum);
    EXPECT_NEAR(maximum(1), 0.35 * 50.0, 1e-12);
}

TEST(Band, ExtremesStartAtZeroWhileTheUniformLoadIsAPlainSum) {
    // Every positive-side total below 0 and every negative-side one above:
    // no band place raises the maximum above 0 or lowers the minimum below,
    // while the uniform load adds the totals as they are (3.5 x 20 m).
    Lane lane(triangle_span());
    lane.fill([](double) { return -1.0; }, [](double) { return 1.0; });
    SideVector maximum, minimum;
    lane.band(10.0, maximum, minimum);
    EXPECT_EQ(maximum(1), 0.0);
    EXPECT_EQ(minimum(1), 0.0);
    lane.uniform(maximum, minimum);
    EXPECT_NEAR(maximum(1), -70.0, 1e-12);
    EXPECT_NEAR(minimum(1), 70.0, 1e-12);
}

TEST(Band, AxialExtremesExchangedForTwelveComponents) {
    Lane lane(triangle_span());
    lane.fill(triangle, [](double x) { return -triangle(x); });
    for (std::int32_t ncomp : {6, 12}) {
        SCOPED_TRACE(ncomp);
        SideVector band_max, band_min, uniform_max, uniform_min;
        lane.band(10.0, band_max, band_min, ncomp, {1, ncomp, 1});
        lane.uniform(uniform_max, uniform_min, ncomp, {1, ncomp, 1});
        for (std::int32_t k = 1; k <= ncomp; ++k) {
            const double sign = ncomp == 12 && (k == 1 || k == 7) ? -1.0 : 1.0;
            EXPECT_NEAR(band_max(k), sign * 37.5, 1e-12) << k;
            EXPECT_NEAR(band_min(k), -sign * 37.5, 1e-12) << k;
            EXPECT_NEAR(uniform_max(k), sign * 175.0, 1e-12) << k;
            EXPECT_NEAR(uniform_min(k), -sign * 175.0, 1e-12) << k;
        }
    }
}

TEST(Band, EachIntervalTakesTheImpactAndSpanLengthOfItsOwnSpan) {
    // Interval 1 (span 1, 20 m) from 0 to 20, interval 2 (span 2, 100 m)
    // from 20 to 120; unit values throughout.
    Lane lane({{{0, 10, 20}, {0, 50, 100}}, {0.0, 20.0, 120.0}, {1, 2}, {20.0, 100.0}});
    lane.fill([](double) { return 1.0; }, [](double) { return -1.0; });
    SideVector maximum, minimum;

    lane.uniform(maximum, minimum);
    EXPECT_NEAR(maximum(1), 20.0 * 3.5 + 100.0 * 3.3, 1e-12);
    EXPECT_NEAR(minimum(1), -(20.0 * 3.5 + 100.0 * 3.3), 1e-12);

    // Impact by the span lengths (steel): 1 + 20/70 and 1 + 20/150.
    lane.uniform(maximum, minimum, 6, {1, 6, 1}, {true, 1});
    EXPECT_NEAR(maximum(1), 70.0 * (1.0 + 20.0 / 70.0) + 330.0 * (1.0 + 20.0 / 150.0), 1e-12);

    // Impact by a group of its own: span 1 on 30 m (1.25), span 2 a given
    // 1.3; p2 stays by the span lengths.
    lane.m->IMPACT_SPAN_LENGTH(2, 1) = 30.0;
    lane.m->IMPACT_SPAN_LENGTH(2, 2) = -0.3;
    lane.uniform(maximum, minimum, 6, {1, 6, 1}, {true, 2});
    EXPECT_NEAR(maximum(1), 70.0 * 1.25 + 330.0 * 1.3, 1e-12);
    // The band is best inside interval 2; across the boundary each part
    // takes its own interval's factor.
    lane.band(10.0, maximum, minimum, 6, {1, 6, 1}, {true, 2});
    EXPECT_NEAR(maximum(1), 10.0 * 1.3, 1e-12);
    EXPECT_NEAR(minimum(1), -10.0 * 1.3, 1e-12);
    lane.m->IMPACT_SPAN_LENGTH(2, 2) = 30.0;
    lane.m->IMPACT_SPAN_LENGTH(2, 1) = -0.3;
    lane.band(10.0, maximum, minimum, 6, {1, 6, 1}, {true, 2});
    EXPECT_NEAR(maximum(1), 10.0 * 1.3, 1e-12);

    // Switched off: factor 1 whatever the table holds.
    lane.band(10.0, maximum, minimum);
    EXPECT_NEAR(maximum(1), 10.0, 1e-12);
}

TEST(Band, OwnSectionsReplaceTheStartValuesOfTheirSegments) {
    // Unit values on the 20 m span; own section I at section 2 (5 m), own
    // section J at section 4 (15 m). The segment from 5 to 10 m starts at the
    // I-end totals, the one from 15 to 20 m at the J-end totals.
    Lane lane(triangle_span());
    lane.fill([](double) { return 1.0; }, [](double) { return -1.0; });
    OwnSections own;
    own.section_i = 2;
    own.section_j = 4;
    own.shear_i_max = 3.0, own.shear_i_min = -3.0, own.axial_i_max = 5.0, own.axial_i_min = -5.0;
    own.shear_j_max = 2.0, own.shear_j_min = -2.0, own.axial_j_max = 4.0, own.axial_j_min = -4.0;
    const ComponentRange all{1, 12, 1};

    // Per component: the uniform integral over the lane (three plain
    // segments of 5 and the replaced one), and the band's best 5 m.
    struct Expect {
        std::int32_t k;
        double integral;
        double band;
    };
    const Expect expect[] = {
        {1, 15.0 + (5.0 + 1.0) * 2.5, (5.0 + 1.0) * 2.5},  // axial I: exchanged below
        {2, 15.0 + (3.0 + 1.0) * 2.5, (3.0 + 1.0) * 2.5},  // shear I
        {3, 20.0, 5.0},
        {7, 15.0 + (4.0 + 1.0) * 2.5, (4.0 + 1.0) * 2.5},  // axial J: exchanged below
        {8, 15.0 + (2.0 + 1.0) * 2.5, (2.0 + 1.0) * 2.5},  // shear J
        {9, 20.0, 5.0},
    };
    SideVector u_max, u_min, b_max, b_min;
    lane.uniform(u_max, u_min, 12, all, {}, own);
    lane.band(5.0, b_max, b_min, 12, all, {}, own);
    for (const Expect& e : expect) {
        SCOPED_TRACE(e.k);
        const double sign = e.k == 1 || e.k == 7 ? -1.0 : 1.0;
        EXPECT_NEAR(u_max(e.k), sign * 3.5 * e.integral, 1e-12);
        EXPECT_NEAR(u_min(e.k), -sign * 3.5 * e.integral, 1e-12);
        EXPECT_NEAR(b_max(e.k), sign * e.band, 1e-12);
        EXPECT_NEAR(b_min(e.k), -sign * e.band, 1e-12);
    }

    // With the shear on component 3 (axes swapped) component 2 stays plain.
    own.section.SHEAR_COMPONENT_I = 3;
    lane.uniform(u_max, u_min, 12, all, {}, own);
    EXPECT_NEAR(u_max(2), 3.5 * 20.0, 1e-12);
    EXPECT_NEAR(u_max(3), 3.5 * (15.0 + (3.0 + 1.0) * 2.5), 1e-12);
}

// ---------------------------------------------------------------------------
// The band's window against every pair

TEST(Band, WindowGivesBitwiseTheSumsOfEveryPair) {
    // Three intervals on three spans, a section before its interval's start,
    // repeated and nearly repeated positions, overlapping interval ends, and
    // values of both signs from a small congruential sequence.
    Lane lane({{{-0.3, 0.0, 4.1, 4.1, 9.7, 15.2}, {0.0, 3.3, 3.3 + 5e-11, 8.8, 20.0}, {-0.2, 6.0, 12.5, 18.1, 25.0}},
               {0.0, 15.0, 35.0, 60.0},
               {1, 2, 3},
               {15.0, 20.0, 25.0}});
    std::uint64_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(seed >> 11) / 9007199254740992.0 * 2.0 - 1.0;
    };
    for (std::int32_t t = 1; t <= lane.sections; ++t)
        for (std::int32_t c = 1; c <= 12; ++c) {
            lane.values_2(t, c) = 3.0 * next();
            lane.values_1(t, c) = 3.0 * next();
        }
    lane.m->MATERIAL_TYPE = "PC";
    lane.m->IMPACT_SPAN_LENGTH(2, 2) = -0.2;
    OwnSections own;
    own.section_i = 7;
    own.section_j = 9;
    own.shear_i_max = 0.7, own.shear_i_min = -1.1, own.axial_i_max = 2.3, own.axial_i_min = 0.4;
    own.shear_j_max = -0.6, own.shear_j_min = 1.9, own.axial_j_max = 0.3, own.axial_j_min = -2.8;

    struct Case {
        double d;
        ComponentRange range;
        std::int32_t ncomp;
        ImpactSettings impact;
    };
    const Case cases[] = {
        {0.7, {1, 12, 1}, 12, {true, 1}}, {4.0, {1, 12, 1}, 12, {true, 2}},   {10.0, {2, 12, 3}, 12, {false, 1}},
        {13.3, {1, 6, 1}, 6, {true, 1}},  {59.95, {1, 12, 1}, 12, {true, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        SideVector window_max, window_min, every_max, every_min;
        lane.band(c.d, window_max, window_min, c.ncomp, c.range, c.impact, own);
        test::sweep_every_pair(*lane.m, lane.along, lane.values_2, lane.values_1, c.d, c.range, c.ncomp, c.impact, own,
                               every_max, every_min);
        for (std::int32_t k = 1; k <= 12; ++k) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(window_max(k)), std::bit_cast<std::uint64_t>(every_max(k)))
                << "maximum " << k << ": " << window_max(k) << " " << every_max(k);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(window_min(k)), std::bit_cast<std::uint64_t>(every_min(k)))
                << "minimum " << k << ": " << window_min(k) << " " << every_min(k);
        }
        bool found = false;  // something to compare
        for (std::int32_t k = 1; k <= 12; ++k) found = found || every_max(k) != 0.0 || every_min(k) != 0.0;
        EXPECT_TRUE(found);
    }
}

}  // namespace
}  // namespace ortelan
