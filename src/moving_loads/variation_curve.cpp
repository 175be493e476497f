#include "moving_loads/variation_curve.h"

namespace ortelan {

VariationCurveAnalysis analyse_variation_curve(std::span<const double> v, std::span<const double> x,
                                               VariationCurveScratch& scratch, std::vector<double>& upper,
                                               std::vector<double>& lower) {
    (void)v;
    (void)x;
    (void)scratch;
    upper.clear();
    lower.clear();
    return {};
}

}  // namespace ortelan
