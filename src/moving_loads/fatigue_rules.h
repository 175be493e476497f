#pragma once
// The small rules of the fatigue design: how a panel of a lane is sampled,
// the impact factor of the fatigue T load, the correction factor of a
// component's results, and the thinning of a raw variation curve.
#include <cstdint>
#include <span>
#include <vector>

namespace ortelan {

// The load positions of one panel of length d (plan distance between the
// lane's centre points on two neighbouring cross beams). For d > 0: q =
// INT(0.25 d), 2 when that is 0 or less, h = 0.25 d / q, and 2 q + 1 steps:
// q of h, one of 0.5 d (the step to position q + 1), q of h. For d <= 0 (and
// a d that is not finite) two steps of length 0: three positions at the
// panel's start. q is bounded so that 2 q + 1 stays a 32-bit count (reached
// only beyond four million kilometres). Positions are reached by adding the
// steps one after the other (t and the running distance along the lane
// alike).
struct PanelSampling {
    std::int32_t q = 0;
    double h = 0.0;          // the short step
    double half = 0.0;       // the middle step, 0.5 d
    std::int32_t steps = 0;  // 2 q + 1, or 2 for a panel of length 0
    // The length of step k (1-based; the step that leads to position k).
    double step(std::int32_t k) const { return k == q + 1 ? half : h; }
};
PanelSampling sample_panel(double d);

// The impact factor of a span whose impact span length is ls: 1 - ls for
// ls <= 0 (a factor given directly), else 1 + 10 / (ls + 50).
double fatigue_impact_factor(double ls);

// gamma1 = log10(max(lb1, 0.001)) + 1.5, limited to 2.0 .. 3.0.
double fatigue_base_length_factor(double lb1);

// gamma2 = 1.1 when `count` > 2000 and lb2 > 50.0, else 1.0.
double fatigue_simultaneous_factor(std::int32_t count, double lb2);

// The factor that scales a component's maximum, minimum and cycles:
// gamma1 x |analysis_factor| x gamma2 (multiplied in that order). The caller
// passes the element's structural analysis factor, the girder factor
// (FATIGUE_FACTOR_1) for a girder-panel element and the other factor
// (FATIGUE_FACTOR_2) for every other element, already as its magnitude or
// signed: a negative factor acts through its magnitude either way. Whether
// to correct at all is the caller's decision (fatigue_correction_applies).
double fatigue_correction_factor(double lb1, double lb2, std::int32_t count, double analysis_factor);

// Whether the results are corrected at all: only when the girder factor
// (FATIGUE_FACTOR_1) exceeds 0.0001 in magnitude. The tables' notice says
// which.
bool fatigue_correction_applies(double girder_factor);

// The points of a raw curve that are kept. The curve has n = x.size()
// points; point i's twelve forces are forces[12 i .. 12 i + 11] (as
// computed, end J not negated). Point 1 and the last point are kept; point
// i is kept when it lies at least `spacing` beyond the last kept point,
// when the next point lies at least `spacing` beyond it, or when any of the
// four `design` components (numbers 1..12) is a strict local extreme
// against the last kept point and the next point, all compared in the raw
// sign convention. A spacing of 0 keeps every point; an empty curve keeps
// none. `kept` is cleared and receives the 0-based indices in increasing
// order.
void thin_variation_curve(std::span<const double> x, std::span<const double> forces, const std::int32_t design[4],
                          double spacing, std::vector<std::int32_t>& kept);

}  // namespace ortelan
