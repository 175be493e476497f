#include "moving_loads/fatigue_rules.h"

#include <cmath>
#include <cstddef>

namespace ortelan {

namespace {
// The largest number of short steps on each side of a panel: 2 q + 1 steps
// must stay a 32-bit count. Only a panel longer than four million
// kilometres reaches it; its short steps then grow beyond 1 m.
constexpr std::int32_t kMaxShortSteps = 1'073'741'823;
}  // namespace

PanelSampling sample_panel(double d) {
    PanelSampling s;
    // A panel of length 0 (or a length that is no number) is three
    // positions at its start.
    if (!(d > 0.0) || !std::isfinite(d)) {
        s.steps = 2;
        return s;
    }
    const double quarter = 0.25 * d;
    // About one position per metre over the outer quarters of the panel.
    const double whole = std::floor(quarter / 1.0);
    s.q = whole <= 0.0 ? 2 : whole >= kMaxShortSteps ? kMaxShortSteps : static_cast<std::int32_t>(whole);
    s.h = quarter / s.q;
    s.half = 0.5 * d;
    s.steps = 2 * s.q + 1;
    return s;
}

double fatigue_impact_factor(double ls) { return ls <= 0.0 ? 1.0 - ls : 1.0 + 10.0 / (ls + 50.0); }

double fatigue_base_length_factor(double lb1) {
    const double g = std::log10(lb1 > 0.001 ? lb1 : 0.001) + 1.5;
    return g < 2.0 ? 2.0 : g > 3.0 ? 3.0 : g;
}

double fatigue_simultaneous_factor(std::int32_t count, double lb2) { return count > 2000 && lb2 > 50.0 ? 1.1 : 1.0; }

double fatigue_correction_factor(double lb1, double lb2, std::int32_t count, double analysis_factor) {
    return fatigue_base_length_factor(lb1) * std::fabs(analysis_factor) * fatigue_simultaneous_factor(count, lb2);
}

bool fatigue_correction_applies(double girder_factor) { return std::fabs(girder_factor) > 0.0001; }

void thin_variation_curve(std::span<const double> x, std::span<const double> forces, const std::int32_t design[4],
                          double spacing, std::vector<std::int32_t>& kept) {
    kept.clear();
    const std::size_t n = x.size();
    if (n == 0) return;
    const auto force = [&](std::size_t i, std::int32_t c) { return forces[12 * i + static_cast<std::size_t>(c - 1)]; };

    kept.push_back(0);
    std::size_t last = 0;  // the last kept point
    for (std::size_t i = 1; i < n; ++i) {
        bool keep = i + 1 == n || x[i] - x[last] >= spacing || x[i + 1] - x[i] >= spacing;
        for (int k = 0; k < 4 && !keep; ++k) {
            // A strict local extreme against the last kept point and the next
            // point, all in the raw sign convention.
            const double f = force(i, design[k]);
            const double r = force(last, design[k]);
            const double next = force(i + 1, design[k]);
            keep = (f < r && f < next) || (f > r && f > next);
        }
        if (keep) {
            kept.push_back(static_cast<std::int32_t>(i));
            last = i;
        }
    }
}

}  // namespace ortelan
