#pragma once
// The geometry shared by every drawing: the orthographic projection of model
// points for a view-point vector, the turn of a point about an axis through
// the origin, the extent of projected points, the graphics window that fits an
// extent into the drawing area with its aspect ratio, zoom and pan, and the
// clipping of line segments to a rectangle.
//
// Point arrays are Mat<double>(n, 3): column 1 all x, column 2 all y, column
// 3 all z (or horizontal, vertical, depth after projection).
#include <array>

#include "graphics/graphics_state.h"
#include "runtime/arrays.h"

namespace ortelan {

// Corners of a graphics window (window coordinates, y upwards).
struct ViewWindow {
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;
};

// A visible rectangle for clipping.
struct ClipRect {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

// Centre and width of a set of projected points.
struct PointsExtent {
    double cx = 0, cy = 0, wx = 0, wy = 0;
};

using Vector3 = std::array<double, 3>;

// Projects rows 1..n of `points` for the view-point vector (a, b, c):
// `points` is rewritten with (X, Y, D) and `screen` receives (-X, Y, D) =
// (horizontal, vertical, depth). `screen` must have at least n rows. Nothing
// is done when n < 1. The rewritten input is a mirror image: pass a copy.
void project_points_to_view(int n, double a, double b, double c, Mat<double>& points, Mat<double>& screen);

// Turns `point` by theta (radians) about the axis line through the origin:
// the right-handed turn about `axis` when its z component is >= 0, about
// -axis when it is below 0.
void rotate_view_point(double theta, const Vector3& axis, Vector3& point);

// Centre and widths of columns 1 and 2 over rows 1..n (n = 0 gives centre
// (0, 0) and widths -2.0E199).
PointsExtent find_points_extent(const Mat<double>& points, int n);
// The same over rows 1..n/2 (the undeformed half of a deformation drawing).
PointsExtent find_half_points_extent(const Mat<double>& points, int n);

// The window for zoom S, extent centre (cx, cy), pan (tx, ty) and extent
// (wx, wy), with the aspect ratio of VIEW_PIXEL_WIDTH x VIEW_PIXEL_HEIGHT;
// sets it on the text window (a window of zero width or height is refused by
// the platform, which keeps the one it had) and returns the corners computed.
ViewWindow set_view_window(const GraphicsState& gs, double zoom, double cx, double cy, double tx, double ty,
                           double wx, double wy);
// The arithmetic alone, for a drawing area of pw x ph pixels (each truncated
// to a 16-bit integer first).
ViewWindow compute_view_window(double pixel_width, double pixel_height, double zoom, double cx, double cy, double tx,
                               double ty, double wx, double wy);

// Outcode of a point: 1 left of xmin, 2 right of xmax, 4 below ymin, 8 above
// ymax; 0 inside or on the edge.
int compute_clip_outcode(double x, double y, const ClipRect& r);

// Clips the segment to the rectangle (Cohen-Sutherland); the ends hold the
// clipped segment afterwards. Returns whether anything is left.
bool clip_line(double& x1, double& y1, double& x2, double& y2, const ClipRect& r);
// Clips and draws what is left on the unit with the current colour, style and
// write mode (move to end 1, line to end 2).
bool draw_clipped_line(int unit, double& x1, double& y1, double& x2, double& y2, const ClipRect& r);

}  // namespace ortelan
