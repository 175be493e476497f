/*
 * Does the arithmetic between points in space and lines in the drawing window. Points are
 * projected along the line of sight, their extent is reduced to a centre and two widths, and from
 * such values a window with the drawing area's aspect ratio is computed; lines can then be cut to
 * a rectangle. Point tables are indexed from 1, with x, y and z or depth in columns 1 to 3. Only
 * set_view_window and draw_clipped_line reach the platform; the rest work on their arguments
 * alone.
 */
#include "graphics/view_geometry.h"

#include <algorithm>
#include <cmath>

namespace ortelan {

// Parallel projection seen from (a, b, c) towards the origin; the view point must not be the
// origin, since R is a divisor. The points are overwritten with their view coordinates, so
// projecting the same table twice gives wrong results. Example: from (3, 4, 0) the point (1, 0, 2)
// becomes X = 0.8, Y = 2, D = 5 - 3/5 = 4.4.
void project_points_to_view(int n, double a, double b, double c, Mat<double>& points, Mat<double>& screen) {
    if (n < 1) return;
    const double R = std::sqrt(a * a + b * b + c * c);
    const double r = std::sqrt(a * a + b * b);
    Vector3 ex, ey;
    // On the z axis r vanishes and the general axes would divide by zero, so a fixed horizontal
    // axis is taken.
    if (r > 1.0E-30) {
        ex = {b / r, -a / r, 0.0};
        ey = {-a * c / (r * R), -b * c / (r * R), r / R};
    } else {
        ex = {1.0, 0.0, 0.0};
        ey = {0.0, -c / R, r / R};
    }
    for (int i = 1; i <= n; ++i) {
        const double x = points(i, 1), y = points(i, 2), z = points(i, 3);
        const double X = ex[0] * x + ex[1] * y + ex[2] * z;
        const double Y = ey[0] * x + ey[1] * y + ey[2] * z;
        // Depth from the plane through the view point across the line of sight: smaller means
        // nearer to the viewer.
        const double D = R - (a * x + b * y + c * z) / R;
        points(i, 1) = X;
        points(i, 2) = Y;
        points(i, 3) = D;
        // ex points to the viewer's left, so the sign is turned for the screen.
        screen(i, 1) = -X;
        screen(i, 2) = Y;
        screen(i, 3) = D;
    }
}

namespace {

using Mat4 = std::array<std::array<double, 4>, 4>;

Mat4 identity4() {
    Mat4 m{};
    for (int i = 0; i < 4; ++i) m[i][i] = 1.0;
    return m;
}

Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 c{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += a[i][k] * b[k][j];
            c[i][j] = s;
        }
    return c;
}

Mat4 transpose(const Mat4& a) {
    Mat4 t{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) t[i][j] = a[j][i];
    return t;
}

}  // namespace

// Turns the point about the axis u through the origin by tilting the axis onto z, rotating by
// theta there and tilting back. Only ratios of u's components set the tilt, so u need not have
// unit length. Example: u = (0, 0, 1) and theta of a quarter turn take (1, 0, 0) to (0, 1, 0).
void rotate_view_point(double theta, const Vector3& u, Vector3& point) {
    constexpr double half_pi = 1.5707963267948966;
    double alpha;
    // The quotient is unusable for a vanishing u[2], so the quarter turn is chosen by sign: u =
    // (0, -1, 0) gives -half_pi and w = 1.
    if (std::fabs(u[2]) < 1.0E-200)
        alpha = ((u[1] >= 0 && u[2] >= 0) || (u[1] < 0 && u[2] < 0)) ? half_pi : -half_pi;
    else
        alpha = std::atan(u[1] / u[2]);
    // The axis's z component after the first tilt, which has made its y component zero.
    const double w = u[1] * std::sin(alpha) + u[2] * std::cos(alpha);
    double beta;
    if (std::fabs(w) < 1.0E-200)
        beta = ((u[0] > 0 && u[2] >= 0) || (u[0] <= 0 && u[2] < 0)) ? -half_pi : half_pi;
    else
        beta = std::atan(-u[0] / w);

    const double ca = std::cos(alpha), sa = std::sin(alpha);
    const double cb = std::cos(beta), sb = std::sin(beta);
    const double ct = std::cos(theta), st = std::sin(theta);
    Mat4 A = identity4(), B = identity4(), C = identity4();
    A[1][1] = ca;
    A[1][2] = sa;
    A[2][1] = -sa;
    A[2][2] = ca;
    B[0][0] = cb;
    B[0][2] = -sb;
    B[2][0] = sb;
    B[2][2] = cb;
    C[0][0] = ct;
    C[0][1] = st;
    C[1][0] = -st;
    C[1][1] = ct;
    // The point is multiplied as a row vector from the left, so A acts first. The transposes are
    // the inverses of the two tilts.
    const Mat4 M = multiply(multiply(multiply(multiply(A, B), C), transpose(B)), transpose(A));

    // Collected separately because each new component needs all three old ones.
    Vector3 q{};
    for (int j = 0; j < 3; ++j) q[j] = point[0] * M[0][j] + point[1] * M[1][j] + point[2] * M[2][j] + M[3][j];
    point = q;
}

namespace {

PointsExtent extent_over(const Mat<double>& p, int rows) {
    // Start values beyond ordinary coordinates, so the first row replaces them. With no rows the
    // centre comes out as 0 and both widths as -2E199.
    double xmin = 1.0E199, ymin = 1.0E199, xmax = -1.0E199, ymax = -1.0E199;
    for (int i = 1; i <= rows; ++i) {
        xmin = std::min(xmin, p(i, 1));
        xmax = std::max(xmax, p(i, 1));
        ymin = std::min(ymin, p(i, 2));
        ymax = std::max(ymax, p(i, 2));
    }
    return {(xmin + xmax) * 0.5, (ymin + ymax) * 0.5, xmax - xmin, ymax - ymin};
}

}  // namespace

PointsExtent find_points_extent(const Mat<double>& points, int n) { return extent_over(points, n); }

// Whole-number division: for n = 7 the rows 1 to 3 are measured.
PointsExtent find_half_points_extent(const Mat<double>& points, int n) { return extent_over(points, n / 2); }

ViewWindow compute_view_window(double pixel_width, double pixel_height, double zoom, double cx, double cy, double tx,
                               double ty, double wx, double wy) {
    // The same conversion to whole pixels as for the viewport, so both have one aspect ratio.
    const int pw = pixel_int(pixel_width), ph = pixel_int(pixel_height);
    // A drawing area without height has no aspect ratio: take it as square.
    const double q = ph != 0 ? static_cast<double>(pw) / ph : 1.0;
    // The narrower side is widened until W / H equals q, so that nothing is distorted or cut off.
    // Example: 800 by 400 pixels give q = 2; widths 6 and 2 give W = 6 and H = 3, and zoom 2
    // halves both. Zoom must not be zero.
    const double W = std::max(wy * q, wx);
    const double H = std::max(q != 0 ? W / q : W, wy);
    ViewWindow w;
    w.x1 = cx + tx - 0.5 * W / zoom;
    w.x2 = cx + tx + 0.5 * W / zoom;
    w.y1 = cy + ty - 0.5 * H / zoom;
    w.y2 = cy + ty + 0.5 * H / zoom;
    return w;
}

ViewWindow set_view_window(const GraphicsState& gs, double zoom, double cx, double cy, double tx, double ty, double wx,
                           double wy) {
    const ViewWindow w = compute_view_window(gs.VIEW_PIXEL_WIDTH, gs.VIEW_PIXEL_HEIGHT, zoom, cx, cy, tx, ty, wx, wy);
    platform().set_view_window(gs.TEXT_WINDOW_UNIT, w.x1, w.y1, w.x2, w.y2);
    return w;
}

// One bit per side: 1 below xmin, 2 above xmax, 4 below ymin, 8 above ymax. Points on an edge
// count as inside. In a rectangle from 0 to 10, (-1, 12) gives 1 + 8 = 9.
int compute_clip_outcode(double x, double y, const ClipRect& r) {
    int code = 0;
    if (x < r.xmin) code = 1;
    else if (x > r.xmax) code = 2;
    if (y < r.ymin) code |= 4;
    else if (y > r.ymax) code |= 8;
    return code;
}

// Cohen-Sutherland clipping, moving one outside end to an edge per round. With a rectangle from 0
// to 10, (-5, 0)-(15, 10) becomes (0, 2.5)-(10, 7.5). The ends may have been changed even when the
// result is false.
bool clip_line(double& x1, double& y1, double& x2, double& y2, const ClipRect& r) {
    int o1 = compute_clip_outcode(x1, y1, r);
    int o2 = compute_clip_outcode(x2, y2, r);
    for (;;) {
        if (o1 == 0 && o2 == 0) return true;
        // A common bit puts both ends beyond the same edge. Past this test the ends lie on
        // different sides of the edge chosen below, so its divisor is not zero.
        if ((o1 & o2) != 0) return false;
        const int o = o1 != 0 ? o1 : o2;
        double x = 0, y = 0;
        if (o & 1) {
            x = r.xmin;
            y = y1 + (y2 - y1) * (r.xmin - x1) / (x2 - x1);
        } else if (o & 2) {
            x = r.xmax;
            y = y1 + (y2 - y1) * (r.xmax - x1) / (x2 - x1);
        } else if (o & 4) {
            y = r.ymin;
            x = x1 + (x2 - x1) * (r.ymin - y1) / (y2 - y1);
        } else {
            y = r.ymax;
            x = x1 + (x2 - x1) * (r.ymax - y1) / (y2 - y1);
        }
        // Equal nonzero codes were rejected above, so this comparison identifies the end without
        // doubt.
        if (o == o1) {
            x1 = x;
            y1 = y;
            o1 = compute_clip_outcode(x1, y1, r);
        } else {
            x2 = x;
            y2 = y;
            o2 = compute_clip_outcode(x2, y2, r);
        }
    }
}

// The caller's ends are clipped in place; when nothing of the line is inside, nothing is drawn.
bool draw_clipped_line(int unit, double& x1, double& y1, double& x2, double& y2, const ClipRect& r) {
    if (!clip_line(x1, y1, x2, y2, r)) return false;
    Platform& p = platform();
    p.move_to(unit, x1, y1);
    p.line_to(unit, x2, y2);
    return true;
}

}  // namespace ortelan
