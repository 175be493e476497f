/*
 * Turns plan points into strip widths by one rule: the cross product of a base vector and the
 * vector to a point, divided by the base length, is the point's perpendicular distance.
 */
#include "grid_input/panel_widths.h"

#include <cmath>

namespace ortelan {

namespace {

// The plan cross product u x v.
double cross(const PlanPoint& u, const PlanPoint& v) { return u.x * v.y - u.y * v.x; }

PlanPoint minus(const PlanPoint& a, const PlanPoint& b) { return PlanPoint{a.x - b.x, a.y - b.y}; }

// The distance of q from the line through a and b.
double distance_from_line(const PlanPoint& q, const PlanPoint& a, const PlanPoint& b) {
    const PlanPoint ab = minus(b, a);
    return std::fabs(cross(ab, minus(q, a))) / std::hypot(ab.x, ab.y);
}

}  // namespace

void compute_panel_widths(double length, const PlanPoint& p1, const PlanPoint& p2, const PlanPoint& p3,
                          const PlanPoint& p4, const PlanPoint& p5, const PlanPoint& p6, double& w1, double& w2,
                          std::int32_t selector) {
    const PlanPoint d = minus(p2, p1);
    // Four distances make two width estimates, hence the half. With P1 (0,0), P2 (10,0), bounding
    // lines at y = 2 and y = -3 and length 10, this is 0.5 * (3 + 2 + 3 + 2) = 5.
    w2 = 0.5 * (std::fabs(cross(d, minus(p6, p1))) / length + std::fabs(cross(d, minus(p4, p1))) / length +
                distance_from_line(p2, p5, p6) + distance_from_line(p2, p3, p4));
    if (selector != 1) return;
    w1 = 0.5 * (std::fabs(cross(d, minus(p5, p1))) / length + std::fabs(cross(d, minus(p3, p1))) / length +
                distance_from_line(p1, p5, p6) + distance_from_line(p1, p3, p4));
}

}  // namespace ortelan
