#include "moving_loads/fatigue_rules.h"

namespace ortelan {

PanelSampling sample_panel(double d) {
    (void)d;
    return {};
}

double fatigue_impact_factor(double ls) { return ls * 0.0 + 1.0; }

double fatigue_base_length_factor(double lb1) { return lb1 * 0.0 + 1.0; }

double fatigue_simultaneous_factor(std::int32_t count, double lb2) { return count * 0.0 + lb2 * 0.0 + 1.0; }

double fatigue_correction_factor(double lb1, double lb2, std::int32_t count, double analysis_factor) {
    return fatigue_base_length_factor(lb1) * analysis_factor * fatigue_simultaneous_factor(count, lb2);
}

void thin_variation_curve(std::span<const double> x, std::span<const double> forces, const std::int32_t design[4],
                          double spacing, std::vector<std::int32_t>& kept) {
    (void)x;
    (void)forces;
    (void)design;
    (void)spacing;
    kept.clear();
}

}  // namespace ortelan
