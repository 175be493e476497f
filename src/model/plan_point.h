#pragma once
// A point of the deck's plan, the distance between two, and the plan point
// of a deck line or a girder on a cross beam.
#include <cmath>
#include <cstdint>

namespace ortelan {

struct Model;

struct PlanPoint {
    double x = 0.0;
    double y = 0.0;
};

inline double plan_distance(const PlanPoint& a, const PlanPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The plan point of line `id` on cross beam j: deck line id when id > 0,
// girder -id otherwise.
PlanPoint line_point_at_sway(const Model& m, std::int32_t id, std::int32_t j);

}  // namespace ortelan
