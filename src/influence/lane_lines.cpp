#include "influence/lane_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "model/model.h"
#include "model/request_flags.h"
#include "model/work_files.h"
#include "platform/platform.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/program_end.h"

namespace ortelan {

namespace {

// Pi and pi / 2 to the digits with which the wheel lines of the fatigue design
// are offset.
constexpr double OFFSET_PI = 3.14159265;
constexpr double OFFSET_HALF_PI = 1.570796325;
// Below this |dX| the tangent is taken as parallel to the Y axis.
constexpr double VERTICAL_TANGENT = 1.0E-36;
// Three consecutive centre points whose doubled triangle area exceeds this
// turn the line: a new run of the curve starts there.
constexpr double BEND_AREA = 1.0E-4;

// Root finding of the crossings.
constexpr double VERTICAL_SEGMENT = 1.0E-12;  // |P2x - P1x| at most this: a segment parallel to the Y axis
constexpr double CUBIC_LEAD = 1.0E-6;         // |D| above this: a true cubic
constexpr double QUADRATIC_LEAD = 1.0E-12;    // |C|, |B| above this: a quadratic, a linear equation
constexpr double PARAMETER_SLACK = 1.0E-6;    // the piece's parameter range widened by this
constexpr double SIXTY_DEGREES = 1.0471975511965976;
constexpr int NEWTON_STEPS = 4;
// A refined root counts only where the cubic vanishes there to this fraction
// of the size of its terms: Newton's method started from a root of the
// truncated equation far from any root of the whole cubic may stop short.
constexpr double ROOT_RESIDUAL = 1.0E-12;
// The bounding box of a segment is widened by this fraction of its largest
// coordinate: the crossing with a segment parallel to an axis has one exact
// coordinate, which the cubic, evaluated at its computed root, meets only to
// its rounding.
constexpr double BOX_ROUNDING = 1.0E-12;

struct Texts {
    std::array<std::string, 6> listing = {
        to_cp932(" 疲労設計用の車線の中心線は入力されますが，中心線からT荷重"),
        to_cp932(" 車輪左側線,右側線と各横断線と交点座標を計算するとき，なんか"),
        to_cp932(" の原因で，自動計算はできませんでした．"),
        to_cp932(" そのまま継続すると，疲労設計を行いません．"),
        to_cp932(" 疲労設計を行う場合，終了して，214.疲労荷重にT荷重車輪左側線,右側線"),
        to_cp932(" 直接入力してください．(102,112,114にも注意)"),
    };
    std::string box_text = to_cp932(
        "疲労設計用の車線の中心線は入力されますが，"
        " 中心線からT荷重車輪左側線,右側線と各横断線と交点座標を計算"
        "するとき, なんかの原因で，自動計算はできませんでした．"
        "そのまま継続すると，疲労設計を行いません．疲労設計"
        "を行う場合，終了して，214.疲労荷重にT荷重車輪左側線,右側線"
        "直接入力してください．(102,112,114にも注意)　　　終了しますか？");
    std::string box_caption =
        to_cp932("そのまま継続すると，疲労設計を行いません．") + "\n\n" + to_cp932("<はい>： 終了；　　<いいえ>：継続");
    std::string left_suffix = "_L";
    std::string right_suffix = "_R";
};

const Texts& texts() {
    static const Texts t;
    return t;
}

double value_at(const CubicPiece& p, double t) { return p.a + p.b * t + p.c * t * t + p.d * t * t * t; }

double slope_at(const CubicPiece& p, double t) { return p.b + 2.0 * p.c * t + 3.0 * p.d * t * t; }

// A root t of D t^3 + C t^2 + B t + A refined by Newton's method on the whole
// cubic: the closed forms drop a lead coefficient below their thresholds
// (a piece of a nearly straight curve keeps a small C and D), and the
// quadratic form loses a small root to cancellation, so the point of the
// curve at the unrefined root can lie off the segment. A step is kept only
// where it brings the cubic nearer to 0. Nothing when the refined root is
// still no root of the whole cubic.
std::optional<double> refine_root(double t, double a, double b, double c, double d) {
    auto f = [&](double s) { return ((d * s + c) * s + b) * s + a; };
    double best = std::fabs(f(t));
    for (int step = 0; step < NEWTON_STEPS && best > 0.0; ++step) {
        const double slope = (3.0 * d * t + 2.0 * c) * t + b;
        if (slope == 0.0) break;
        const double next = t - f(t) / slope;
        const double residual = std::fabs(f(next));
        if (!(residual < best)) break;
        t = next;
        best = residual;
    }
    const double size = std::fabs(a) + std::fabs(b * t) + std::fabs(c * t * t) + std::fabs(d * t * t * t);
    if (!(best <= ROOT_RESIDUAL * size)) return std::nullopt;
    return t;
}

// Cumulative chord lengths of points[first..last] (0-based), starting at 0.
// False when two consecutive points coincide: the curve has no parameter there.
bool chord_parameters(const std::vector<PlanPoint>& points, std::size_t first, std::size_t last,
                      std::vector<double>& out) {
    out.assign(1, 0.0);
    for (std::size_t j = first + 1; j <= last; ++j) {
        const double step = plan_distance(points[j - 1], points[j]);
        if (!(step > 0.0)) return false;
        out.push_back(out.back() + step);
    }
    return true;
}

struct PlanCurve {
    std::vector<double> parameter;
    std::vector<CubicPiece> x, y;
};

// The Akima curves in X and Y through points[first..last] over their chord
// lengths; false for a zero chord.
bool fit_plan_curve(const std::vector<PlanPoint>& points, std::size_t first, std::size_t last, PlanCurve& curve) {
    if (!chord_parameters(points, first, last, curve.parameter)) return false;
    std::vector<double> xs, ys;
    for (std::size_t j = first; j <= last; ++j) {
        xs.push_back(points[j].x);
        ys.push_back(points[j].y);
    }
    curve.x = fit_akima_spline(curve.parameter, xs);
    curve.y = fit_akima_spline(curve.parameter, ys);
    return true;
}

// The cross beams (1-based) at which the runs of the centre curve start, the
// first one 1: a new run at every cross beam where the line turns, or a single
// run when there would be more runs than spans.
std::vector<std::int32_t> run_starts(const std::vector<PlanPoint>& centre, std::int32_t ns, std::int32_t spans) {
    std::vector<std::int32_t> starts{1};
    for (std::int32_t j = 2; j <= ns - 1; ++j) {
        const PlanPoint& before = centre[static_cast<std::size_t>(j - 1)];
        const PlanPoint& here = centre[static_cast<std::size_t>(j)];
        const PlanPoint& after = centre[static_cast<std::size_t>(j + 1)];
        const double ax = here.x - before.x, ay = here.y - before.y;
        const double bx = after.x - before.x, by = after.y - before.y;
        if (std::fabs(ax * by - ay * bx) > BEND_AREA) starts.push_back(j);
    }
    if (static_cast<std::int32_t>(starts.size()) > spans) starts.assign(1, 1);
    return starts;
}

// The two wheel lines of one lane, per cross beam 1..NS (index 0 unused).
struct WheelLines {
    std::array<std::vector<PlanPoint>, 2> points;  // left, right
};

// The crossing of the wheel curve (pieces of one run) with cross beam jj's
// girder segments: the pieces in order, within each the segments in order.
// Only when the roots as the closed forms give them meet no segment are the
// pieces searched again with the roots refined, so the crossings found
// without refinement stay as they are.
std::optional<PlanPoint> cross_cross_beam(const Model& m, const PlanCurve& wheel, std::int32_t jj) {
    const std::int32_t c = m.SWAY_CROSS_INDEX(jj);
    const std::size_t pieces = wheel.x.size();
    for (const bool refine : {false, true}) {
        for (std::size_t k = 0; k < pieces; ++k) {
            const double h = wheel.parameter[k + 1] - wheel.parameter[k];
            for (std::int32_t g = 1; g <= m.NUMBER_GIRDER - 1; ++g) {
                const PlanPoint p1{m.GIRDER_POINT(g, c, 1), m.GIRDER_POINT(g, c, 2)};
                const PlanPoint p2{m.GIRDER_POINT(g + 1, c, 1), m.GIRDER_POINT(g + 1, c, 2)};
                if (auto x =
                        intersect_line_with_cubic(p1, p2, h, wheel.x[k], wheel.y[k], k == 0, k + 1 == pieces, refine))
                    return x;
            }
        }
    }
    return std::nullopt;
}

// Lays the two wheel lines of the centre line `centre_id`. False when the
// lane cannot be converted; `out` then holds a part of the lines.
bool lay_wheel_lines(const Model& m, std::int32_t centre_id, double wheel_spacing, WheelLines& out) {
    const std::int32_t ns = m.NUMBER_SWAY;
    if (ns < 2 || m.NUMBER_GIRDER < 2) return false;
    const auto count = static_cast<std::size_t>(ns) + 1;
    std::vector<PlanPoint> centre(count);
    for (std::int32_t j = 1; j <= ns; ++j) centre[static_cast<std::size_t>(j)] = line_point_at_sway(m, centre_id, j);
    std::vector<double> chords;
    if (!chord_parameters(centre, 1, static_cast<std::size_t>(ns), chords)) return false;

    const double half = wheel_spacing / 2.0;
    std::array<std::vector<PlanPoint>, 2> wheel_points{std::vector<PlanPoint>(count), std::vector<PlanPoint>(count)};
    for (std::size_t side = 0; side < 2; ++side) out.points[side].assign(count, PlanPoint{});

    const std::vector<std::int32_t> starts = run_starts(centre, ns, m.NUMBER_SPAN);
    for (std::size_t r = 0; r < starts.size(); ++r) {
        const auto j1 = static_cast<std::size_t>(starts[r]);
        const auto j2 = static_cast<std::size_t>(r + 1 < starts.size() ? starts[r + 1] : ns);
        PlanCurve centre_curve;
        if (!fit_plan_curve(centre, j1, j2, centre_curve)) return false;

        for (std::size_t j = j1; j <= j2; ++j) {
            // The tangent at the run's last point is the end slope of the
            // piece before it.
            double dx = 0.0, dy = 0.0;
            if (j < j2) {
                dx = centre_curve.x[j - j1].b;
                dy = centre_curve.y[j - j1].b;
            } else {
                const std::size_t k = j2 - 1 - j1;
                const double h = centre_curve.parameter[k + 1] - centre_curve.parameter[k];
                dx = slope_at(centre_curve.x[k], h);
                dy = slope_at(centre_curve.y[k], h);
            }
            double theta = 0.0;
            if (std::fabs(dx) < VERTICAL_TANGENT) {
                theta = dy > 0.0 ? OFFSET_HALF_PI : -OFFSET_HALF_PI;
            } else {
                theta = std::atan(dy / dx);
                if (dx <= 0.0) theta += OFFSET_PI;
            }
            const double phi = OFFSET_HALF_PI - theta;
            const PlanPoint& p = centre[j];
            wheel_points[0][j] = {p.x - half * std::cos(phi), p.y + half * std::sin(phi)};
            wheel_points[1][j] = {p.x + half * std::cos(phi), p.y - half * std::sin(phi)};
        }

        for (std::size_t side = 0; side < 2; ++side) {
            PlanCurve wheel;
            if (!fit_plan_curve(wheel_points[side], j1, j2, wheel)) return false;
            for (std::size_t jj = j1; jj <= j2; ++jj) {
                const auto x = cross_cross_beam(m, wheel, static_cast<std::int32_t>(jj));
                if (!x) return false;
                out.points[side][jj] = *x;
            }
        }
    }
    return true;
}

// Appends the wheel lines of lane l to the line tables and points the lane at
// them, left then right.
void append_wheel_lines(Model& m, std::int32_t lane, const WheelLines& lines) {
    const std::int32_t centre_id = m.FATIGUE_LANE_LINES(lane, 1);
    const std::string centre_name(centre_id > 0 ? m.LINE_NAME(centre_id).trimmed()
                                                : m.GIRDER_NAME(-centre_id).trimmed());
    const std::string* suffixes[2] = {&texts().left_suffix, &texts().right_suffix};
    for (std::size_t side = 0; side < 2; ++side) {
        const std::int32_t line = ++m.NUMBER_LINE;
        m.LINE_NAME(line) = centre_name + *suffixes[side];
        for (std::int32_t j = 1; j <= m.NUMBER_SWAY; ++j) {
            const PlanPoint& p = lines.points[side][static_cast<std::size_t>(j)];
            const std::int32_t c = m.SWAY_CROSS_INDEX(j);
            m.LINE_POINT(line, c, 1) = p.x;
            m.LINE_POINT(line, c, 2) = p.y;
        }
        m.FATIGUE_LANE_LINES(lane, static_cast<std::int32_t>(side) + 1) = line;
    }
}

// A lane that could not be converted: the explanation in the check listing,
// no fatigue design in this analysis, and the question whether to end.
void give_up_lanes(Model& m, WorkFileSet& files) {
    const Texts& t = texts();
    TextFile& chk = files.chk();
    chk.write_line(blank_line());
    for (const std::string& line : t.listing) chk.write_line(free_line({line}));
    m.NUMBER_FATIGUE_LANE = 0;

    MessageBoxRequest box;
    box.text = t.box_text;
    box.caption = t.box_caption;
    box.buttons = MessageButtons::YesNo;
    box.icon = MessageIcon::Information;
    if (platform().message_box(box) != MessageAnswer::Yes) return;
    request_flags().FRAME_CLOSE_ALLOWED.store(true);
    if (chk.is_open()) chk.flush();
    end_program(EXIT_USER_STOPPED, "the user ended the run: the wheel lines of a fatigue lane could not be laid");
}

}  // namespace

std::vector<CubicPiece> fit_akima_spline(std::span<const double> x, std::span<const double> y) {
    const std::size_t n = std::min(x.size(), y.size());
    if (n <= 1) return {};
    std::vector<CubicPiece> pieces(n - 1);
    if (n == 2) {
        pieces[0].a = y[0];
        pieces[0].b = (y[1] - y[0]) / (x[1] - x[0]);
        return pieces;
    }
    // Slopes m(-1) .. m(n + 1) of the 1-based points, m(i) between points i
    // and i + 1; the two at each end extrapolated linearly.
    const auto ni = static_cast<std::ptrdiff_t>(n);
    std::vector<double> slopes(n + 3);
    auto m = [&](std::ptrdiff_t i) -> double& { return slopes[static_cast<std::size_t>(i + 1)]; };
    auto xi = [&](std::ptrdiff_t i) { return x[static_cast<std::size_t>(i - 1)]; };
    auto yi = [&](std::ptrdiff_t i) { return y[static_cast<std::size_t>(i - 1)]; };
    for (std::ptrdiff_t i = 1; i <= ni - 1; ++i) m(i) = (yi(i + 1) - yi(i)) / (xi(i + 1) - xi(i));
    m(0) = 2.0 * m(1) - m(2);
    m(-1) = 2.0 * m(0) - m(1);
    m(ni) = 2.0 * m(ni - 1) - m(ni - 2);
    m(ni + 1) = 2.0 * m(ni) - m(ni - 1);

    std::vector<double> tangent(n + 1);
    for (std::ptrdiff_t i = 1; i <= ni; ++i) {
        const double w1 = std::fabs(m(i + 1) - m(i));
        const double w2 = std::fabs(m(i - 1) - m(i - 2));
        double& t = tangent[static_cast<std::size_t>(i)];
        if (1.0 + w1 == 1.0 && 1.0 + w2 == 1.0)
            t = 0.5 * (m(i - 1) + m(i));
        else
            t = (w1 * m(i - 1) + w2 * m(i)) / (w1 + w2);
    }
    for (std::ptrdiff_t i = 1; i <= ni - 1; ++i) {
        const double h = xi(i + 1) - xi(i);
        const double t0 = tangent[static_cast<std::size_t>(i)], t1 = tangent[static_cast<std::size_t>(i + 1)];
        CubicPiece& p = pieces[static_cast<std::size_t>(i - 1)];
        p.a = yi(i);
        p.b = t0;
        p.c = (3.0 * m(i) - 2.0 * t0 - t1) / h;
        p.d = (t0 + t1 - 2.0 * m(i)) / (h * h);
    }
    return pieces;
}

std::optional<PlanPoint> intersect_line_with_cubic(const PlanPoint& p1, const PlanPoint& p2, double h,
                                                   const CubicPiece& cx, const CubicPiece& cy, bool first, bool last,
                                                   bool refine) {
    // The curve put into the segment's line: D t^3 + C t^2 + B t + A = 0.
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
    if (std::fabs(p2.x - p1.x) > VERTICAL_SEGMENT) {
        const double s = (p2.y - p1.y) / (p2.x - p1.x);
        d = s * cx.d - cy.d;
        c = s * cx.c - cy.c;
        b = s * cx.b - cy.b;
        a = s * cx.a - cy.a - s * p1.x + p1.y;
    } else {
        d = cx.d;
        c = cx.c;
        b = cx.b;
        a = cx.a - p1.x;
    }

    std::array<double, 3> roots{};
    std::size_t count = 0;
    if (std::fabs(d) > CUBIC_LEAD) {
        const double q = c * c * c / (27.0 * d * d * d) - c * b / (6.0 * d * d) + 0.5 * a / d;
        const double p = (3.0 * d * b - c * c) / (9.0 * d * d);
        const double e = p * p * p + q * q;
        const double shift = c / (3.0 * d);
        if (e <= 0.0) {
            double r = std::sqrt(std::fabs(p));
            if (q < 0.0) r = -r;
            const double psi = std::acos(q / (r * r * r));
            roots[count++] = -(shift + 2.0 * r * std::cos(psi / 3.0));
            roots[count++] = 2.0 * r * std::cos(psi / (-3.0) + SIXTY_DEGREES) - shift;
            roots[count++] = 2.0 * r * std::cos(psi / 3.0 + SIXTY_DEGREES) - shift;
        } else {
            const double v = std::sqrt(e);
            const double u = v - q > 0.0 ? 100.0 * std::cbrt((v - q) / 1.0E6) : -std::cbrt(q - v);
            const double w = -(q + v) <= 0.0 ? -std::cbrt(q + v) : std::cbrt(-(q + v));
            roots[count++] = u - shift + w;
        }
    } else if (std::fabs(c) > QUADRATIC_LEAD) {
        const double g = b * b - 4.0 * c * a;
        if (g >= 0.0) {
            roots[count++] = (std::sqrt(g) - b) / (2.0 * c);
            roots[count++] = -(b + std::sqrt(g)) / (2.0 * c);
        }
    } else if (std::fabs(b) > QUADRATIC_LEAD) {
        roots[count++] = -a / b;
    }

    const double slack =
        BOX_ROUNDING * std::max({1.0, std::fabs(p1.x), std::fabs(p1.y), std::fabs(p2.x), std::fabs(p2.y)});
    const double x_low = std::min(p1.x, p2.x) - slack, x_high = std::max(p1.x, p2.x) + slack;
    const double y_low = std::min(p1.y, p2.y) - slack, y_high = std::max(p1.y, p2.y) + slack;
    for (std::size_t k = 0; k < count; ++k) {
        double t = roots[k];
        if (refine) {
            const std::optional<double> refined = refine_root(t, a, b, c, d);
            if (!refined) continue;
            t = *refined;
        }
        if (!(t >= -PARAMETER_SLACK || first) || !(t <= h + PARAMETER_SLACK || last)) continue;
        const PlanPoint x{value_at(cx, t), value_at(cy, t)};
        if (x.x >= x_low && x.x <= x_high && x.y >= y_low && x.y <= y_high) return x;
    }
    return std::nullopt;
}

void build_moving_load_lane_lines(Model& m, WorkFileSet& files, double wheel_spacing) {
    for (std::int32_t lane = 1; lane <= m.NUMBER_FATIGUE_LANE; ++lane) {
        if (m.FATIGUE_LANE_LINES(lane, 1) == 0 || m.FATIGUE_LANE_LINES(lane, 2) != 0) continue;
        // The lines are computed first and appended only when the whole lane
        // has been laid, so a lane that fails leaves the line tables as they
        // were before it.
        WheelLines lines;
        if (m.NUMBER_LINE > m.MAX_LINE - 2 ||
            !lay_wheel_lines(m, m.FATIGUE_LANE_LINES(lane, 1), wheel_spacing, lines)) {
            give_up_lanes(m, files);
            return;
        }
        append_wheel_lines(m, lane, lines);
    }
}

}  // namespace ortelan
