// Projection, turns of the view point, extents, the graphics window and
// clipping, against coordinates worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/view_geometry.h"
#include "graphics_fixture.h"

namespace ortelan {
namespace {

// The depths follow |view| - point·view / |view|: view (1, 1, 1) with point (1, 1, 1) gives √3 -
// 3/√3 = 0, and view (2, 0, 0) with point (0, 0, 5) gives 2 - 0 = 2.
TEST(ViewProjection, HandComputedScreenCoordinates) {
    const double s3 = std::sqrt(3.0);
    struct Case {
        Vector3 view, point, screen;
    };
    const Case cases[] = {
        {{0, 0, 1}, {1, 2, 3}, {-1, -2, -2}},  // degenerate branch: R = 1, d = 1 - 3
        {{0, 1, 0}, {1, 2, 3}, {-1, 3, -1}},
        {{1, 0, 0}, {1, 2, 3}, {2, 3, 0}},
        {{1, 1, 1}, {1, 1, 1}, {0, 0, 0}},
        {{1, 1, 1}, {0, 0, 0}, {0, 0, s3}},
        {{2, 0, 0}, {0, 0, 5}, {0, 5, 2}},  // the vector's length enters the depth only
    };
    for (const Case& c : cases) {
        Mat<double> pts(1, 3), screen(1, 3);
        for (int k = 1; k <= 3; ++k) pts(1, k) = c.point[static_cast<std::size_t>(k - 1)];
        project_points_to_view(1, c.view[0], c.view[1], c.view[2], pts, screen);
        for (int k = 1; k <= 3; ++k) EXPECT_NEAR(screen(1, k), c.screen[static_cast<std::size_t>(k - 1)], 1e-12);
        // The input is left as the mirror image (X, Y, D).
        EXPECT_NEAR(pts(1, 1), -screen(1, 1), 1e-12);
    }
    // A count of 0 projects no row, so the 7, which a projection would overwrite in place, must
    // survive.
    Mat<double> none(1, 3), out(1, 3);
    none(1, 1) = 7;
    project_points_to_view(0, 1, 1, 1, none, out);
    EXPECT_EQ(none(1, 1), 7);
}

// A quarter turn of a point at right angles to a unit axis gives axis × point: (1, 0, 0) × (0, 0,
// 1) = (0, -1, 0). An axis whose z is exactly 0 is not reversed, so (-1, 0, 0) gives (0, 1, 0).
TEST(ViewRotation, RightHandedTurnsAboutTheAxis) {
    const double h = 1.5707963267948966, r2 = 1 / std::sqrt(2.0);
    struct Case {
        Vector3 axis, point, expected;
    };
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  // about -axis when its z is below 0
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{1, 1, 0}, {0, 0, 1}, {r2, -r2, 0}},
    };
    for (const Case& c : cases) {
        // The turn is done in place, so it works on a copy.
        Vector3 q = c.point;
        rotate_view_point(h, c.axis, q);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(q[k], c.expected[k], 1e-12) << k;
    }
}

TEST(ViewExtent, CentreAndWidthOfAllOrHalfTheRows) {
    Mat<double> p(5, 3);
    const double xs[] = {0, 4, 100, 100, 100}, ys[] = {1, 3, -50, -50, -50};
    for (int i = 1; i <= 5; ++i) {
        p(i, 1) = xs[i - 1];
        p(i, 2) = ys[i - 1];
    }
    const PointsExtent all = find_points_extent(p, 5);
    EXPECT_DOUBLE_EQ(all.cx, 50);
    EXPECT_DOUBLE_EQ(all.wy, 53);
    // Half of 5 rows rounds down to 2, which keeps the rows at (100, -50) out of the extent.
    const PointsExtent half = find_half_points_extent(p, 5);  // rows 1 and 2 only
    EXPECT_DOUBLE_EQ(half.cx, 2);
    EXPECT_DOUBLE_EQ(half.cy, 2);
    EXPECT_DOUBLE_EQ(half.wx, 4);
    EXPECT_DOUBLE_EQ(half.wy, 2);
    // With no rows the width is negative, as if the limits kept starting values of +1.0E199 and
    // -1.0E199: -1.0E199 - 1.0E199 = -2.0E199.
    const PointsExtent empty = find_points_extent(p, 0);
    EXPECT_DOUBLE_EQ(empty.cx, 0);
    EXPECT_DOUBLE_EQ(empty.wx, -2.0E199);
}

TEST(ViewWindowTest, KeepsTheAspectRatioAndZoomsAboutThePannedCentre) {
    // The width decides here: 100 · 600 / 800 = 75 is the height, laid about y = 5 as -32.5 to
    // 42.5.
    ViewWindow w = compute_view_window(800, 600, 1, 50, 5, 0, 0, 100, 10);
    EXPECT_DOUBLE_EQ(w.x1, 0);
    EXPECT_DOUBLE_EQ(w.x2, 100);
    EXPECT_DOUBLE_EQ(w.y1, -32.5);
    EXPECT_DOUBLE_EQ(w.y2, 42.5);
    // The pan (10, -5) moves the centre to (60, 0) without being scaled by the zoom; zoom 2 halves
    // the size to 50 by 37.5.
    w = compute_view_window(800, 600, 2, 50, 5, 10, -5, 100, 10);
    EXPECT_DOUBLE_EQ(w.x1, 35);
    EXPECT_DOUBLE_EQ(w.x2, 85);
    EXPECT_DOUBLE_EQ(w.y1, -18.75);
    EXPECT_DOUBLE_EQ(w.y2, 18.75);
    // A tall extent: the height decides, the width follows the ratio.
    w = compute_view_window(800, 600, 1, 0, 0, 0, 0, 1, 30);
    EXPECT_DOUBLE_EQ(w.x2 - w.x1, 40);
    EXPECT_DOUBLE_EQ(w.y2 - w.y1, 30);
}

class ViewWindowOnPlatform : public test::GraphicsTest {};

TEST_F(ViewWindowOnPlatform, ZeroSizeWindowIsRefusedButCornersReturned) {
    gs.VIEW_PIXEL_WIDTH = 800;
    gs.VIEW_PIXEL_HEIGHT = 600;
    set_view_window(gs, 1, 0, 0, 0, 0, 10, 10);
    // An extent of 0 by 0 puts both corners on the centre (3, 3). The call still reaches the
    // platform, which refuses it, and the caller gets the corners all the same.
    const ViewWindow w = set_view_window(gs, 1, 3, 3, 0, 0, 0, 0);  // all points on one point
    EXPECT_DOUBLE_EQ(w.x1, 3);
    EXPECT_DOUBLE_EQ(w.x2, 3);
    const auto windows = calls("set_view_window");
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[1], "set_view_window|1|3|3|3|3|=refused");
}

TEST(Clipping, OutcodesAndCutSegments) {
    const ClipRect r{0, 10, 0, 10};
    EXPECT_EQ(compute_clip_outcode(5, 5, r), 0);
    EXPECT_EQ(compute_clip_outcode(0, 10, r), 0);  // on the edge
    // Each side has its own bit and a corner region adds two: 5 = 1 + 4 below both minima, 10 = 2
    // + 8 above both maxima.
    EXPECT_EQ(compute_clip_outcode(-1, -1, r), 5);
    EXPECT_EQ(compute_clip_outcode(11, 11, r), 10);

    double x1 = -5, y1 = 1, x2 = -1, y2 = 9;  // wholly left
    EXPECT_FALSE(clip_line(x1, y1, x2, y2, r));
    x1 = 1, y1 = 2, x2 = 3, y2 = 4;  // inside: unchanged
    ASSERT_TRUE(clip_line(x1, y1, x2, y2, r));
    EXPECT_EQ(x1, 1);
    EXPECT_EQ(y2, 4);
    // The ends are passed by reference and cut in place, so they are set afresh before each call.
    x1 = -5, y1 = 5, x2 = 15, y2 = 5;  // across both sides
    ASSERT_TRUE(clip_line(x1, y1, x2, y2, r));
    EXPECT_DOUBLE_EQ(x1, 0);
    EXPECT_DOUBLE_EQ(x2, 10);
    x1 = -2, y1 = 4, x2 = 4, y2 = -2;  // cuts the corner: through (0, 2) and (2, 0)
    ASSERT_TRUE(clip_line(x1, y1, x2, y2, r));
    EXPECT_DOUBLE_EQ(x1, 0);
    EXPECT_DOUBLE_EQ(y1, 2);
    EXPECT_DOUBLE_EQ(x2, 2);
    EXPECT_DOUBLE_EQ(y2, 0);
    // The segment lies on y = x + 12. Cut at x = 0 it starts at (0, 12), now above the rectangle
    // like its other end (1, 13), so nothing is left to draw.
    x1 = -3, y1 = 9, x2 = 1, y2 = 13;  // misses the corner although neither code excludes it
    EXPECT_FALSE(clip_line(x1, y1, x2, y2, r));
}

}  // namespace
}  // namespace ortelan
