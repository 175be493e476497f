// The plan geometry of the live-load cross sections, against hand-computed
// points: a slope line against a chord, the foot of a point on a segment,
// and the normal of a chord against a polyline (inside, at a point, on the
// extensions, degenerate chords and segments).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "influence/live_sections.h"

namespace ortelan {
namespace {

// Absolute tolerance for points worked out by hand. The polyline cases below use a looser 1e-9
// because their fractions and points pass through more divisions.
constexpr double EPS = 1e-12;

// The chord counts as an endless line, not as a segment. In the oblique case y = x + 4 meets y = x
// / 2 at (-8, -4), well outside the chord from (0, 0) to (4, 2), and that point is still the
// expected result.
TEST(LiveSectionGeometry, SlopeLineMeetsTheChordLine) {
    struct Case {
        const char* name;
        PlanPoint p;
        // Rise over run; 1.0E200 stands for a line parallel to Y, so the crossing keeps the x of
        // p.
        double slope;
        PlanPoint a, b;
        PlanPoint want;
    };
    const Case cases[] = {
        {"oblique chord", {1, 5}, 1.0, {0, 0}, {4, 2}, {-8, -4}},
        {"line through p parallel to Y", {3, 7}, 1.0E200, {0, 1}, {4, 3}, {3, 2.5}},
        {"chord parallel to Y", {0, 1}, 2.0, {2, 0}, {2, 5}, {2, 5}},
        {"chord parallel to Y, level line", {0, 1}, 0.0, {2, 0}, {2, 5}, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call overwrites its point with the crossing, so each case works on a copy.
        PlanPoint p = c.p;
        intersect_slope_line_with_segment(p, c.slope, c.a, c.b);
        EXPECT_NEAR(p.x, c.want.x, EPS);
        EXPECT_NEAR(p.y, c.want.y, EPS);
    }
}

// The foot is taken on the line through a and b even when it falls outside the segment; only the
// code tells the two situations apart. For the flat oblique segment, (1, 3) projects at 10 / 20 =
// 0.5 of the way from a to b, giving (2, 1).
TEST(LiveSectionGeometry, FootOfAPointAndWhereItLies) {
    struct Case {
        const char* name;
        PlanPoint p, a, b;
        PlanPoint foot;
        // 0 within the segment including its ends, 1 before a, 2 beyond b. Before and beyond
        // follow the direction from a to b, not growing x, which the segments running back check.
        std::int32_t code;
    };
    const Case cases[] = {
        {"segment along Y, inside", {5, 3}, {2, 0}, {2, 4}, {2, 3}, 0},
        {"segment along Y, before a", {5, -1}, {2, 0}, {2, 4}, {2, -1}, 1},
        {"segment along Y, beyond b", {5, 6}, {2, 0}, {2, 4}, {2, 6}, 2},
        {"segment along X, inside", {3, 5}, {0, 1}, {4, 1}, {3, 1}, 0},
        {"segment along X, before a", {-1, 5}, {0, 1}, {4, 1}, {-1, 1}, 1},
        {"segment along X, beyond b", {5, 0}, {0, 1}, {4, 1}, {5, 1}, 2},
        {"flat oblique segment", {1, 3}, {0, 0}, {4, 2}, {2, 1}, 0},
        {"steep oblique segment", {4, 0}, {0, 0}, {1, 4}, {4.0 / 17.0, 16.0 / 17.0}, 0},
        {"segment running back, before a", {6, 3}, {4, 2}, {0, 0}, {6, 3}, 1},
        {"segment running back, beyond b", {-2, -1}, {4, 2}, {0, 0}, {-2, -1}, 2},
        {"end point counts as inside", {4, 7}, {0, 1}, {4, 1}, {4, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SegmentFoot f = project_point_to_segment(c.p, c.a, c.b);
        EXPECT_NEAR(f.foot.x, c.foot.x, EPS);
        EXPECT_NEAR(f.foot.y, c.foot.y, EPS);
        EXPECT_EQ(f.code, c.code);
    }
}

TEST(LiveSectionGeometry, NormalOfTheChordAgainstAPolyline) {
    struct Case {
        const char* name;
        bool extend;
        // Distance from a along the chord, at which the normal is erected; it may be negative or
        // exceed the chord length.
        double d;
        PlanPoint a, b;
        std::vector<PlanPoint> polyline;
        // Number of the segment met, counted from 1 by its starting point; 0 means no crossing. A
        // repeated point still uses up a number, so the crossing after it is in segment 3.
        std::int32_t segment;
        // Share of the segment's length from its start. On an extension it is negative at either
        // end, its size being the overshoot: 1 m past a last segment of 4 m gives -0.25. Within
        // the end tolerance (1e-5 x 10 = 1e-4) the result is instead the last point's number with
        // a small positive fraction, 0.00005 / 4 = 0.0000125.
        double fraction;
        PlanPoint x;  // (99, 99): no crossing, x unchanged
    };
    const std::vector<PlanPoint> level = {{0, 1}, {4, 1}, {8, 1}};
    const Case cases[] = {
        {"inside the second segment", false, 6.0, {0, 0}, {10, 0}, level, 2, 0.5, {6, 1}},
        {"on a point: the end of the first segment", false, 4.0, {0, 0}, {10, 0}, level, 1, 1.0, {4, 1}},
        {"beyond the last point", false, 9.0, {0, 0}, {10, 0}, level, 0, 0.0, {99, 99}},
        {"beyond the last point, extended", true, 9.0, {0, 0}, {10, 0}, level, 2, -0.25, {9, 1}},
        {"before the first point, extended", true, -2.0, {0, 0}, {10, 0}, level, 1, -0.5, {-2, 1}},
        {"within 1e-5 of the chord length past the end",
         false,
         8.00005,
         {0, 0},
         {10, 0},
         level,
         3,
         0.0000125,
         {8.00005, 1}},
        {"a repeated point is passed over",
         false,
         6.0,
         {0, 0},
         {10, 0},
         {{0, 1}, {4, 1}, {4, 1}, {8, 1}},
         3,
         0.5,
         {6, 1}},
        {"every point the same", false, 0.0, {0, 0}, {10, 0}, {{0, 1}, {0, 1}, {0, 1}}, 0, 0.0, {99, 99}},
        {"chord along Y: the normal is level",
         false,
         2.5,
         {0, 0},
         {0, 10},
         {{1, 0}, {1, 5}, {2, 10}},
         1,
         0.5,
         {1, 2.5}},
        {"oblique chord, level segment",
         false,
         5.0,
         {0, 0},
         {3, 4},
         {{-4, 8}, {4, 8}},
         1,
         (4 - 7.0 / 3.0) / 8.0,
         {-7.0 / 3.0, 8}},
        {"segment along the normal", false, 2.0, {0, 0}, {10, 0}, {{2, 0}, {2, 5}}, 0, 0.0, {99, 99}},
        {"coincident chord ends", true, 2.0, {3, 3}, {3, 3}, level, 0, 0.0, {99, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A value no case can produce, so a miss that wrote to x would show up.
        PlanPoint x{99, 99};
        const auto last = static_cast<std::int32_t>(c.polyline.size());
        // The bounds 1 and last are point numbers, both inclusive, while data() points at point 1.
        const PolylineCrossing r =
            intersect_normal_with_polyline(c.extend, c.d, c.a, c.b, 1, last, c.polyline.data(), x);
        EXPECT_EQ(r.segment, c.segment);
        EXPECT_NEAR(r.fraction, c.fraction, 1e-9);
        EXPECT_NEAR(x.x, c.x.x, 1e-9);
        EXPECT_NEAR(x.y, c.x.y, 1e-9);
        EXPECT_TRUE(std::isfinite(r.fraction));
    }
}

TEST(LiveSectionGeometry, PolylineSearchStartsAtTheGivenPoint) {
    // Points 3..5 of a longer table: the segment numbers count from the
    // table's start, and points before `first` are not looked at.
    const std::vector<PlanPoint> poly = {{50, 1}, {50, 2}, {0, 1}, {10, 1}, {20, 1}};
    PlanPoint x;
    const PolylineCrossing r = intersect_normal_with_polyline(false, 15.0, {0, 0}, {20, 0}, 3, 5, poly.data(), x);
    EXPECT_EQ(r.segment, 4);
    EXPECT_NEAR(r.fraction, 0.5, 1e-12);
    // Points 1 and 2 lie at X = 50, so a search from the table's start would meet the segment
    // leaving point 2. Starting at point 3 without extension, it finds nothing.
    const PolylineCrossing none = intersect_normal_with_polyline(false, 50.0, {0, 0}, {20, 0}, 3, 5, poly.data(), x);
    EXPECT_EQ(none.segment, 0);
}

}  // namespace
}  // namespace ortelan
