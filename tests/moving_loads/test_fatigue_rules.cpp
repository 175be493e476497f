// The small rules of the fatigue design: the load positions of a panel, the
// impact and correction factors, and the thinning of a raw curve.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "moving_loads/fatigue_rules.h"

namespace ortelan {
namespace {

TEST(SamplePanel, PositionsReachedStepByStep) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> forty;
    for (int i = 0; i <= 10; ++i) forty.push_back(i);
    for (int i = 30; i <= 40; ++i) forty.push_back(i);
    const struct {
        double d;
        std::int32_t q;
        std::vector<double> positions;
    } rows[] = {
        {40.0, 10, forty},
        {3.2, 2, {0.0, 0.4, 0.8, 2.4, 2.8, 3.2}},  // shorter than 4 m: q = 2
        {5.0, 1, {0.0, 1.25, 3.75, 5.0}},
        {2.5, 2, {0.0, 0.3125, 0.625, 1.875, 2.1875, 2.5}},
        // A panel of length 0, and lengths that are no panel at all: three
        // positions at the start.
        {0.0, 0, {0.0, 0.0, 0.0}},
        {-1.0, 0, {0.0, 0.0, 0.0}},
        {nan, 0, {0.0, 0.0, 0.0}},
        {inf, 0, {0.0, 0.0, 0.0}},
    };
    for (const auto& row : rows) {
        const PanelSampling s = sample_panel(row.d);
        const std::string what = "d = " + std::to_string(row.d);
        EXPECT_EQ(s.q, row.q) << what;
        ASSERT_EQ(s.steps + 1, static_cast<std::int32_t>(row.positions.size())) << what;
        double t = 0.0;
        EXPECT_EQ(t, row.positions[0]);
        for (std::int32_t k = 1; k <= s.steps; ++k) {
            t += s.step(k);
            EXPECT_NEAR(t, row.positions[static_cast<std::size_t>(k)], 1e-12) << what << ", position " << k;
        }
    }
}

TEST(SamplePanel, HugeLengthKeepsACountableNumberOfSteps) {
    const PanelSampling s = sample_panel(1.0e30);
    EXPECT_GT(s.steps, 0);
    EXPECT_EQ(s.steps, 2 * s.q + 1);
    EXPECT_NEAR((2.0 * s.q * s.h + s.half) / 1.0e30, 1.0, 1e-12);
}

TEST(FatigueFactors, ImpactFactor) {
    const struct {
        double ls, want;
    } rows[] = {
        {-0.3, 1.3},              // a factor given directly
        {0.0, 1.0},               // still given directly
        {30.0, 1.125},            // 1 + 10 / 80
        {20.0, 1.0 + 1.0 / 7.0},  // 1.142857...
    };
    for (const auto& row : rows) EXPECT_NEAR(fatigue_impact_factor(row.ls), row.want, 1e-15) << "Ls = " << row.ls;
}

TEST(FatigueFactors, BaseLengthFactor) {
    const struct {
        double lb1, want;
    } rows[] = {
        {0.0, 2.0},
        {0.0005, 2.0},
        {1.0, 2.0},
        {10.0, 2.5},
        {20.0, 2.8010299956639812},  // log10(20) + 1.5
        {std::pow(10.0, 1.5), 3.0},  // about 31.62 m
        {1000.0, 3.0},
    };
    for (const auto& row : rows)
        EXPECT_NEAR(fatigue_base_length_factor(row.lb1), row.want, 1e-12) << "Lb1 = " << row.lb1;
}

TEST(FatigueFactors, SimultaneousAndCorrectionFactor) {
    const struct {
        std::int32_t count;
        double lb2, want;
    } rows[] = {
        {2000, 100.0, 1.0},  // exactly 2000 is not more
        {2001, 50.5, 1.1},
        {2001, 50.0, 1.0},  // not longer than 50 m
        {2001, -1.0, 1.0},  // the curve takes both signs
    };
    for (const auto& row : rows)
        EXPECT_EQ(fatigue_simultaneous_factor(row.count, row.lb2), row.want) << row.count << ", " << row.lb2;

    // gamma1 x |analysis factor| x gamma2; a negative factor acts through
    // its magnitude.
    EXPECT_NEAR(fatigue_correction_factor(10.0, 60.0, 2001, -0.8), 2.5 * 0.8 * 1.1, 1e-15);
    EXPECT_NEAR(fatigue_correction_factor(20.0, 20.0, 2000, 1.0), 2.8010299956639812, 1e-12);
}

// Two panels of 2.5 m (thinning spacing 0.625) sampled as the design does:
// 0, 0.3125, 0.625, 1.875, 2.1875 and 2.5, the shared cross beam once.
const std::vector<double> kTwoPanels{0.0, 0.3125, 0.625, 1.875, 2.1875, 2.5, 2.8125, 3.125, 4.375, 4.6875, 5.0};
// Bending I, shear I, bending J, shear J of an element whose section has the
// axes swapped.
const std::int32_t kDesign[4] = {5, 3, 11, 9};

struct Set {
    std::int32_t component;  // 1..12
    std::size_t point;       // 0-based
    double value;
};

TEST(ThinVariationCurve, KeptPoints) {
    const std::vector<double> dense{0.0, 0.1, 0.2, 0.3, 0.4};
    const std::vector<double> one{0.0};
    const std::vector<double> monotone_kept{0.0, 0.625, 1.875, 2.5, 3.125, 4.375, 5.0};
    // An extreme at 0.3125 is kept with the points of a monotone curve.
    const std::vector<double> extreme_at_0_3125_kept{0.0, 0.3125, 0.625, 1.875, 2.5, 3.125, 4.375, 5.0};
    const struct {
        const char* what;
        const std::vector<double>& x;
        double spacing;
        double slope;  // every component c starts as slope x c x position
        std::vector<Set> set;
        std::vector<double> kept;  // positions
    } rows[] = {
        {"monotone", kTwoPanels, 0.625, 1.0, {}, monotone_kept},
        {"maximum of bending I", kTwoPanels, 0.625, 1.0, {{5, 1, 100.0}}, extreme_at_0_3125_kept},
        {"minimum of shear I", kTwoPanels, 0.625, 1.0, {{3, 1, -100.0}}, extreme_at_0_3125_kept},
        {"maximum of bending J", kTwoPanels, 0.625, 1.0, {{11, 1, 100.0}}, extreme_at_0_3125_kept},
        {"minimum of shear J", kTwoPanels, 0.625, 1.0, {{9, 1, -100.0}}, extreme_at_0_3125_kept},
        {"minimum of shear J after a kept point",
         kTwoPanels,
         0.625,
         1.0,
         {{9, 4, -100.0}},
         {0.0, 0.625, 1.875, 2.1875, 2.8125, 3.125, 4.375, 5.0}},  // 2.5 now too close
        {"extreme of axial and of the other bending only",
         kTwoPanels,
         0.625,
         1.0,
         {{1, 1, 100.0}, {6, 1, -100.0}, {12, 4, 100.0}},
         monotone_kept},
        {"spacing 0 keeps everything", kTwoPanels, 0.0, 1.0, {}, kTwoPanels},
        // 0, 1, 1, 0, 0: the second 1 is compared with the last kept point
        // (0), not with the dropped one before it.
        {"against the last kept point", dense, 1.0, 0.0, {{5, 1, 1.0}, {5, 2, 1.0}}, {0.0, 0.2, 0.4}},
        {"single point", one, 0.625, 1.0, {}, {0.0}},
    };
    std::vector<std::int32_t> kept{7};
    for (const auto& row : rows) {
        const std::size_t n = row.x.size();
        std::vector<double> forces(12 * n);
        for (std::size_t i = 0; i < n; ++i)
            for (std::int32_t c = 1; c <= 12; ++c) forces[12 * i + (c - 1)] = row.slope * c * row.x[i];
        for (const Set& s : row.set) forces[12 * s.point + (s.component - 1)] = s.value;
        thin_variation_curve(row.x, forces, kDesign, row.spacing, kept);
        std::vector<double> got;
        for (std::int32_t k : kept) got.push_back(row.x[static_cast<std::size_t>(k)]);
        EXPECT_EQ(got, row.kept) << row.what;
    }
    thin_variation_curve({}, {}, kDesign, 0.625, kept);
    EXPECT_TRUE(kept.empty());
}

}  // namespace
}  // namespace ortelan
