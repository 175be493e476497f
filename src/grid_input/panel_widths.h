#pragma once
// The width of the strip between two bounding lines at both ends of a
// segment of a load line: a line load given per unit area of its strip
// becomes a load per length.
#include <cstdint>

#include "model/plan_point.h"

namespace ortelan {

// P1 and P2 are the load line's points at the two ends of a panel and
// `length` = |P1P2| (at least 0.0001); P3 and P4 are the first bounding
// line's points there, P5 and P6 the second's (P3 != P4, P5 != P6). Each width
// is the mean of two estimates of the distance between the bounding lines at
// that end: the bounding points' distances from the load line, and the load
// point's distances from the two bounding segments. w2 (at P2) is always
// computed, w1 (at P1) only when selector is 1; otherwise w1 keeps its value.
void compute_panel_widths(double length, const PlanPoint& p1, const PlanPoint& p2, const PlanPoint& p3,
                          const PlanPoint& p4, const PlanPoint& p5, const PlanPoint& p6, double& w1, double& w2,
                          std::int32_t selector);

}  // namespace ortelan
