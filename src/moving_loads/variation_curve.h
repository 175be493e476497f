#pragma once
// The reduction of one variation curve of the fatigue design (one end-force
// component of one element as the fatigue T load moves along one lane) to
// what the fatigue tables and files report: its largest and smallest value,
// whether it changes sign, the base length of the loop around its dominant
// extreme, and its force-range cycles (rainflow-like: the inner cycles of
// the turning points about the first point, then the residue paired from
// the outside in).
#include <cstdint>
#include <span>
#include <vector>

namespace ortelan {

struct VariationCurveAnalysis {
    double vmax = 0.0;  // largest value (first index on ties)
    double vmin = 0.0;  // smallest value (first index on ties)
    // Base length of the loop around the dominant extreme (m); 0 when the
    // curve is negligible (both extremes below 0.01 in magnitude).
    double lb1 = 0.0;
    // -1.0 when the curve takes both signs (vmax > 0 and vmin < 0), else the
    // last position.
    double lb2 = 0.0;
};

// The turning points and their flags, reused from call to call.
struct VariationCurveScratch {
    std::vector<double> turning;
    std::vector<unsigned char> used;
};

// Analyses the curve of values v at the increasing positions x (the same
// size, at least 1; an empty curve gives zeros and no cycle). `upper` and
// `lower` are cleared and receive the cycles in the order they are found
// (upper >= lower); a negligible curve has no cycle. Finite input never
// gives an undefined result.
VariationCurveAnalysis analyse_variation_curve(std::span<const double> v, std::span<const double> x,
                                               VariationCurveScratch& scratch, std::vector<double>& upper,
                                               std::vector<double>& lower);

}  // namespace ortelan
