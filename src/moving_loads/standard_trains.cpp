// The built-in railway load trains of series K, E, M, N and P: per series
// the axle count, the spacings and the gap before the trailing load, and per
// name the axle loads (and for K and E the trailing load, for P the
// spacings).
#include <array>
#include <span>
#include <string>

#include "moving_loads/train_block.h"
#include "runtime/cp932.h"

namespace ortelan {

namespace {

// The loads of one named train: axle 1, axles 2 to 5 and axles 6 to 9 (the
// K series' three groups; the other series carry one load on every axle).
struct StandardLoads {
    double first;
    double middle;
    double last;
    double trailing_load;  // kN/m; 0.0 for the series without one
};

constexpr StandardLoads uniform(double axle) { return {axle, axle, axle, 0.0}; }
constexpr StandardLoads uniform(double axle, double trailing) { return {axle, axle, axle, trailing}; }

struct StandardName {
    std::string_view name;  // "K-15": the hyphenated form
    StandardLoads loads;
    std::span<const double> spacing;  // empty: the series' spacings
};

struct StandardSeries {
    char letter;
    std::span<const double> spacing;  // axle 1 to the last; their count is the axle count
    double gap;                       // m, last axle to the trailing load
    std::span<const StandardName> names;
    StandardLoads fallback;  // when no name of the series matches
};

constexpr std::array<double, 9> K_SPACING{2.4, 1.5, 1.5, 1.5, 2.7, 1.5, 1.8, 1.5, 2.4};
constexpr std::array<double, 6> E_SPACING{2.8, 2.0, 2.8, 2.0, 2.8, 4.0};
constexpr std::array<double, 4> M_SPACING{2.1, 11.7, 2.1, 4.1};
constexpr std::array<double, 4> N_SPACING{2.2, 6.3, 2.2, 2.8};
constexpr std::array<double, 4> P_LONG_SPACING{2.2, 12.1, 2.2, 3.5};   // P-17, P-19
constexpr std::array<double, 4> P_SHORT_SPACING{2.2, 12.8, 2.2, 2.8};  // P-18

constexpr std::array<StandardName, 9> K_NAMES{{
    {"K-10", {50.0, 100.0, 66.0, 33.0}, {}},
    {"K-11", {55.0, 110.0, 73.0, 36.0}, {}},
    {"K-12", {60.0, 120.0, 80.0, 40.0}, {}},
    {"K-13", {65.0, 130.0, 86.0, 43.0}, {}},
    {"K-14", {70.0, 140.0, 93.0, 46.0}, {}},
    {"K-15", {75.0, 150.0, 100.0, 50.0}, {}},
    {"K-16", {80.0, 160.0, 106.0, 53.0}, {}},
    {"K-17", {85.0, 170.0, 113.0, 56.0}, {}},
    {"K-18", {90.0, 180.0, 120.0, 60.0}, {}},
}};

constexpr std::array<StandardName, 8> E_NAMES{{
    {"E-10", uniform(100.0, 29.0), {}},
    {"E-11", uniform(110.0, 32.0), {}},
    {"E-12", uniform(120.0, 35.0), {}},
    {"E-13", uniform(130.0, 38.0), {}},
    {"E-14", uniform(140.0, 41.0), {}},
    {"E-15", uniform(150.0, 44.0), {}},
    {"E-16", uniform(160.0, 47.0), {}},
    {"E-17", uniform(170.0, 50.0), {}},
}};

constexpr std::array<StandardName, 9> M_NAMES{{
    {"M-10", uniform(100.0), {}},
    {"M-11", uniform(110.0), {}},
    {"M-12", uniform(120.0), {}},
    {"M-13", uniform(130.0), {}},
    {"M-14", uniform(140.0), {}},
    {"M-15", uniform(150.0), {}},
    {"M-16", uniform(160.0), {}},
    {"M-17", uniform(170.0), {}},
    {"M-18", uniform(180.0), {}},
}};

constexpr std::array<StandardName, 3> N_NAMES{{
    {"N-17", uniform(170.0), {}},
    {"N-18", uniform(180.0), {}},
    {"N-19", uniform(190.0), {}},
}};

constexpr std::array<StandardName, 3> P_NAMES{{
    {"P-17", uniform(170.0), P_LONG_SPACING},
    {"P-18", uniform(180.0), P_SHORT_SPACING},
    {"P-19", uniform(190.0), P_LONG_SPACING},
}};

constexpr std::array<StandardSeries, 5> STANDARD_TRAIN_TABLE{{
    {'K', K_SPACING, 1.5, K_NAMES, K_NAMES.back().loads},
    {'E', E_SPACING, 2.0, E_NAMES, E_NAMES.back().loads},
    {'M', M_SPACING, 0.0, M_NAMES, M_NAMES.back().loads},
    {'N', N_SPACING, 0.0, N_NAMES, uniform(160.0)},
    {'P', P_SHORT_SPACING, 0.0, P_NAMES, uniform(160.0)},
}};

void set_loads(const StandardLoads& loads, std::int32_t axles, double& trailing_load, Vec<double>& axle_load) {
    for (std::int32_t i = 1; i <= axles; ++i) axle_load(i) = i == 1 ? loads.first : i <= 5 ? loads.middle : loads.last;
    trailing_load = loads.trailing_load;
}

void set_spacing(std::span<const double> spacing, Vec<double>& axle_spacing) {
    for (std::size_t i = 0; i < spacing.size(); ++i) axle_spacing(static_cast<std::int64_t>(i) + 1) = spacing[i];
}

}  // namespace

void get_standard_train(std::string_view name, std::int32_t& axle_count, double& trailing_load_gap,
                        double& trailing_load, Vec<double>& axle_spacing, Vec<double>& axle_load) {
    // The name as its 20-byte field holds it: the forms below compare the
    // leading characters of the blank-padded text.
    const std::string padded = fit_to_width(name, TRAIN_NAME_WIDTH);
    for (const StandardSeries& series : STANDARD_TRAIN_TABLE) {
        if (padded[0] != series.letter) continue;
        const auto axles = static_cast<std::int32_t>(series.spacing.size());
        axle_count = axles;
        trailing_load_gap = series.gap;
        set_spacing(series.spacing, axle_spacing);
        set_loads(series.fallback, axles, trailing_load, axle_load);
        // "K-15" over the first four characters, or "K15" over the first
        // three: what follows is not looked at, so "K-150" is "K-15".
        for (const StandardName& standard : series.names) {
            std::string unhyphenated(standard.name.substr(0, 1));
            unhyphenated += standard.name.substr(2);
            if (padded.compare(0, 4, standard.name) != 0 && padded.compare(0, 3, unhyphenated) != 0) continue;
            set_loads(standard.loads, axles, trailing_load, axle_load);
            if (!standard.spacing.empty()) set_spacing(standard.spacing, axle_spacing);
            break;
        }
        return;
    }
}

}  // namespace ortelan
