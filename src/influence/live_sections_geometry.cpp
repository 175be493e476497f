// The plan geometry of the live-load cross sections: a slope line against a
// chord, the foot of a point on a segment, the normal of a chord against a
// polyline, and the girders that bracket a line across the deck.
#include <cmath>

#include "influence/live_sections.h"
#include "model/model.h"

namespace ortelan {

namespace {

constexpr double TINY = 1.0E-100;

// Where f lies against the segment ab on the axis the segment extends more
// along: 0 inside (ends included), 1 before a, 2 beyond b.
std::int32_t position_code(const PlanPoint& f, const PlanPoint& a, const PlanPoint& b) {
    const bool along_y = std::abs(b.x - a.x) <= std::abs(b.y - a.y);
    const double ca = along_y ? a.y : a.x;
    const double cb = along_y ? b.y : b.x;
    const double cf = along_y ? f.y : f.x;
    if (cb > ca) {
        if (cf < ca) return 1;
        if (cf > cb) return 2;
    } else {
        if (cf > ca) return 1;
        if (cf < cb) return 2;
    }
    return 0;
}

// The crossing of the normal through mid (chord direction dx, dy) with the
// line of segment q1 q2; false when they do not meet.
bool normal_meets_segment(const PlanPoint& mid, double dx, double dy, const PlanPoint& q1, const PlanPoint& q2,
                          PlanPoint& x) {
    const double ex = q2.x - q1.x;
    const double ey = q2.y - q1.y;
    if (std::abs(dx) <= TINY) {
        // The normal is the horizontal line y = mid.y.
        if (std::abs(ex) <= TINY) {
            x = {q1.x, mid.y};
        } else if (std::abs(ey) > TINY) {
            x = {q1.x + (mid.y - q1.y) * ex / ey, mid.y};
        } else {
            return false;
        }
        return true;
    }
    if (std::abs(dy) <= TINY) {
        // The normal is the vertical line x = mid.x.
        if (std::abs(ex) <= TINY) return false;
        if (std::abs(ey) > TINY)
            x = {mid.x, q1.y + (mid.x - q1.x) * ey / ex};
        else
            x = {mid.x, q1.y};
        return true;
    }
    const double k = -dx / dy;
    if (std::abs(ex) <= TINY) {
        x = {q1.x, mid.y + k * (q1.x - mid.x)};
        return true;
    }
    if (std::abs(ey) <= TINY) {
        x = {mid.x + (q1.y - mid.y) / k, q1.y};
        return true;
    }
    const double s = ey / ex;
    if (s == k) return false;  // the segment runs along the normal
    const double xx = (s * q1.x - k * mid.x + mid.y - q1.y) / (s - k);
    x = {xx, q1.y + s * (xx - q1.x)};
    return true;
}

}  // namespace

void intersect_slope_line_with_segment(PlanPoint& p, double slope, const PlanPoint& a, const PlanPoint& b) {
    if (std::abs(b.x - a.x) > TINY) {
        const double s = (b.y - a.y) / (b.x - a.x);
        if (std::abs(slope) < 1.0E+100) {
            const double x = (slope * p.x - s * a.x + a.y - p.y) / (slope - s);
            p = {x, p.y + slope * (x - p.x)};
        } else {
            p = {p.x, a.y + s * (p.x - a.x)};
        }
    } else if (std::abs(slope) > TINY) {
        p = {b.x, p.y + slope * (b.x - p.x)};
    } else {
        p = {b.x, p.y};
    }
}

void locate_distance_in_stations(const Model& m, std::int32_t id, std::int32_t j, std::int32_t& lo, std::int32_t& hi) {
    const std::int32_t ng = m.NUMBER_GIRDER;
    if (ng < 1) return;
    const double d = plan_distance(line_point_at_sway(m, id, j), line_point_at_sway(m, m.UPPER_LINE_INDEX, j));
    if (m.GIRDER_STATION_AT_SWAY(1, j) > d) {
        lo = 0;
        hi = 1;
        return;
    }
    for (std::int32_t g = 1; g <= ng; ++g) {
        const double s = m.GIRDER_STATION_AT_SWAY(g, j);
        if (std::abs(d - s) < 1.0E-6) {
            lo = g;
            hi = g;
            return;
        }
        if (s > d) {
            lo = g - 1;
            hi = g;
            return;
        }
        if (g == ng) {
            lo = ng;
            hi = ng + 1;
        }
    }
}

SegmentFoot project_point_to_segment(const PlanPoint& p, const PlanPoint& a, const PlanPoint& b) {
    SegmentFoot r;
    const double bx = b.x - a.x;
    const double by = b.y - a.y;
    if (std::abs(bx) <= TINY) {
        r.foot = {b.x, p.y};
    } else if (std::abs(by) <= TINY) {
        r.foot = {p.x, b.y};
    } else {
        const double s = by / bx;
        const double n = -bx / by;
        const double fx = (n * p.x - s * a.x + a.y - p.y) / (n - s);
        r.foot = {fx, std::abs(n) > 1.0 ? a.y + s * (fx - a.x) : p.y + n * (fx - p.x)};
    }
    r.code = position_code(r.foot, a, b);
    return r;
}

PolylineCrossing intersect_normal_with_polyline(bool extend, double d, const PlanPoint& a, const PlanPoint& b,
                                                std::int32_t first, std::int32_t last, const PlanPoint* polyline,
                                                PlanPoint& x) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (!(length > TINY)) return {};  // no chord, no normal
    const PlanPoint mid{a.x + d / length * dx, a.y + d / length * dy};
    double tolerance_length = length;
    bool remembered = false;
    double remembered_overshoot = 0.0;
    PlanPoint remembered_x;
    for (std::int32_t i = first; i <= last - 1; ++i) {
        const PlanPoint& q1 = polyline[i - 1];
        const PlanPoint& q2 = polyline[i];
        const double segment_length = plan_distance(q1, q2);
        if (!(segment_length > TINY)) continue;  // coincident points: no direction to cross
        PlanPoint c;
        if (!normal_meets_segment(mid, dx, dy, q1, q2, c)) continue;
        const std::int32_t code = position_code(c, q1, q2);
        const double r1 = plan_distance(c, q1);
        const double r2 = plan_distance(c, q2);
        const double close_enough = 1.0E-5 * tolerance_length;
        if (code == 0 || r1 < close_enough || r2 < close_enough) {
            const double f = r1 / segment_length;
            x = c;
            if (f <= 1.0) return {i, f};
            return {i + 1, f - 1.0};
        }
        if (!extend) continue;
        const double overshoot = (code == 1 ? r1 : r2) / segment_length;
        tolerance_length = segment_length;
        if (i == first) {
            remembered = true;
            remembered_overshoot = overshoot;
            remembered_x = c;
        }
        if (i == last - 1) {
            if (!remembered || overshoot <= remembered_overshoot) {
                x = c;
                return {last - 1, -overshoot};
            }
            x = remembered_x;
            return {first, -remembered_overshoot};
        }
    }
    return {};
}

}  // namespace ortelan
