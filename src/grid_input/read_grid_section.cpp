#include "grid_input/read_grid_section.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ortelan {

double compute_vertex_angle(double x0, double y0, double x1, double y1, double x2, double y2) {
    const double d01 = std::hypot(x1 - x0, y1 - y0);
    const double d02 = std::hypot(x2 - x0, y2 - y0);
    const double d12 = std::hypot(x2 - x1, y2 - y1);
    constexpr double SHORTEST = static_cast<double>(1.0E-6F);
    if (d01 <= SHORTEST || d02 <= SHORTEST) return std::numbers::pi / 2.0;
    const double c = ((d02 * d02 + d01 * d01 - d12 * d12) * 0.5 / d01) / d02;
    return std::acos(std::clamp(c, -1.0, 1.0));
}

}  // namespace ortelan
