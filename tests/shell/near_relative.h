#pragma once
// The closeness test of the end-to-end runs: a value agrees with its
// closed-form figure to 1e-9 of the larger of the figure and a scale (the
// largest value of its kind, so that a nil figure is not asked to be exact).
#include <algorithm>
#include <cmath>

namespace ortelan::test {

inline bool near_rel(double value, double expected, double scale = 0.0) {
    const double s = std::max(std::abs(expected), scale);
    return std::abs(value - expected) <= 1.0E-9 * (s > 0.0 ? s : 1.0);
}

}  // namespace ortelan::test
