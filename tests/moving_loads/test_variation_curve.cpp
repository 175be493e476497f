// The reduction of a variation curve to its extremes, base lengths and
// force-range cycles, on short curves worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "moving_loads/variation_curve.h"

namespace ortelan {
namespace {

void expect_near_relative(double want, double got, const std::string& what) {
    EXPECT_NEAR(got, want, 1e-12 * std::max(1.0, std::fabs(want))) << what;
}

struct Case {
    const char* what;
    std::vector<double> v;
    std::vector<double> x;  // empty: 0, 1, 2, ...
    double vmax, vmin, lb1, lb2;
    std::vector<std::pair<double, double>> cycles;  // (upper, lower)
};

TEST(AnalyseVariationCurve, HandWorkedCurves) {
    const double big = 1.0E17;
    const Case cases[] = {
        // A peak, a trough and back to zero: the turning points (0, 3, -1, 0)
        // nest nothing, the residue pairs 3 with -1 and the two zeros.
        {"peak and trough", {0, 1, 3, 2, 0, -1, 0}, {}, 3, -1, 4.0, -1.0, {{3, -1}, {0, 0}}},
        {"inner cycle, then residue", {0, 2, 1, 3, 1, 2, 0}, {}, 3, 0, 6.0, 6.0, {{2, 1}, {3, 0}, {2, 0}}},
        {"negligible", {0, 0.001, 0}, {}, 0.001, 0, 0.0, 2.0, {}},
        {"single point", {5}, {7}, 5, 5, 0.0, 7.0, {{5, 5}}},
        {"two points", {1, 2}, {}, 2, 1, 1.0, 1.0, {{2, 1}}},
        {"one-signed negative", {0, -1, -3, -1, 0}, {}, 0, -3, 4.0, 4.0, {{0, -3}}},
        {"equal magnitudes go to the maximum", {0, 2, -2, 0}, {}, 2, -2, 1.5, -1.0, {{2, -2}, {0, 0}}},
        {"two residue pairs", {0, 4, -1, 3, -2, 0}, {}, 4, -2, 1.8, -1.0, {{4, -2}, {3, -1}, {0, 0}}},
        {"crossings on both sides", {-1, 0.5, 2, 0.5, -1}, {}, 2, -1, 8.0 / 3.0, -1.0, {{2, -1}}},
        {"plateau", {0, 3, 3, 0}, {}, 3, 0, 3.0, 3.0, {{3, 0}}},
        // vmin - 2 == vmin here: a used entry must be told apart by its flag.
        {"values of 1.0E17", {0, big, -big, 0}, {}, big, -big, 1.5, -1.0, {{big, -big}, {0, 0}}},

        // The entries of an inner cycle are not paired again with the
        // residue: after (6, -3) only the zeros are left, not 5 and 1.
        {"inner cycle entries stay used", {0, 5, 1, 6, -3, 0}, {}, 6, -3, 11.0 / 3.0, -1.0, {{5, 1}, {6, -3}, {0, 0}}},
        // A tie of magnitudes goes to the maximum also when the two loops
        // differ (around -2 it would be 5/3).
        {"equal magnitudes, loops of different length",
         {0, 2, 1, -2, 0},
         {},
         2,
         -2,
         7.0 / 3.0,
         -1.0,
         {{2, -2}, {0, 0}}},
        // Of two equal peaks the first is the extreme: its loop is 2, the
        // second's 3.
        {"equal peaks", {0, 2, 0, 1, 2, 1}, {}, 2, 0, 2.0, 5.0, {{2, 0}, {2, 0}}},
        // Uneven steps: each crossing is interpolated over its own step
        // (left over 0..2: 4/3 cut; right over 7..10: 2 cut).
        {"uneven steps around a maximum", {-1, 0.5, 2, 0.5, -1}, {0, 2, 3, 7, 10}, 2, -1, 20.0 / 3.0, -1.0, {{2, -1}}},
        // Around a minimum the walks stop on positive values (left over 0..1:
        // 2/3 cut; right over 5..8: 2 cut).
        {"uneven steps around a minimum", {1, -0.5, -2, -0.5, 1}, {0, 1, 4, 5, 8}, 1, -2, 16.0 / 3.0, -1.0, {{1, -2}}},
        // Stop points between zero and the threshold (0.02) end the loop
        // there, without interpolation.
        {"stops within the threshold", {-1, 0.005, 2, 0.01, -1}, {}, 2, -1, 2.0, -1.0, {{2, -1}}},
        // Stop points exactly at the threshold (0.01) end the loop there too.
        {"stops at the threshold, maximum", {-1, 0.01, 1, 0.01, -1}, {}, 1, -1, 2.0, -1.0, {{1, -1}}},
        {"stops at the threshold, minimum", {0.5, -0.01, -1, -0.01, 0.5}, {}, 0.5, -1, 2.0, -1.0, {{0.5, -1}}},
        // A falling inner cycle, and two inner cycles one after the other.
        {"falling inner cycle", {0, -2, -1, -3, 0}, {}, 0, -3, 4.0, 4.0, {{-1, -2}, {0, -3}}},
        {"two inner cycles", {0, 2, 1, 3, 2, 4, 0}, {}, 4, 0, 6.0, 6.0, {{2, 1}, {3, 2}, {4, 0}}},
    };
    VariationCurveScratch scratch;
    std::vector<double> upper{99.0};
    std::vector<double> lower{99.0};
    for (const Case& c : cases) {
        std::vector<double> x = c.x;
        for (std::size_t i = x.size(); i < c.v.size(); ++i) x.push_back(static_cast<double>(i));
        const VariationCurveAnalysis a = analyse_variation_curve(c.v, x, scratch, upper, lower);
        expect_near_relative(c.vmax, a.vmax, std::string(c.what) + ": vmax");
        expect_near_relative(c.vmin, a.vmin, std::string(c.what) + ": vmin");
        expect_near_relative(c.lb1, a.lb1, std::string(c.what) + ": Lb1");
        expect_near_relative(c.lb2, a.lb2, std::string(c.what) + ": Lb2");
        ASSERT_EQ(upper.size(), c.cycles.size()) << c.what;
        ASSERT_EQ(lower.size(), c.cycles.size()) << c.what;
        for (std::size_t k = 0; k < c.cycles.size(); ++k) {
            expect_near_relative(c.cycles[k].first, upper[k], std::string(c.what) + ": upper " + std::to_string(k));
            expect_near_relative(c.cycles[k].second, lower[k], std::string(c.what) + ": lower " + std::to_string(k));
        }
    }
}

// Values near the limit of the doubles: the zero crossing is still
// interpolated (not cut to nothing by an overflowing difference), and
// positions whose differences overflow give an infinite length, never an
// undefined one.
TEST(AnalyseVariationCurve, NoUndefinedLengthFromFiniteInput) {
    const double huge = std::numeric_limits<double>::max() / 2.0;
    VariationCurveScratch scratch;
    std::vector<double> upper;
    std::vector<double> lower;

    // 1.5 huge - (-1.5 huge) overflows.
    const std::vector<double> v{0.0, 1.5 * huge, -1.5 * huge, 0.0};
    const std::vector<double> x{0.0, 1.0, 2.0, 3.0};
    EXPECT_NEAR(analyse_variation_curve(v, x, scratch, upper, lower).lb1, 1.5, 1e-12);

    const std::vector<double> far{-huge * 1.5, 0.0, 1.0, huge * 1.5};
    const std::vector<double> w{-1.0, 2.0, 2.0, -1.0};
    const double lb1 = analyse_variation_curve(w, far, scratch, upper, lower).lb1;
    EXPECT_FALSE(std::isnan(lb1));
    EXPECT_GT(lb1, 1.0);
}

}  // namespace
}  // namespace ortelan
