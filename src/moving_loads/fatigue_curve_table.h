#pragma once
// What the fatigue design keeps of every element and lane: the thinned
// variation curve and, per end-force component, its corrected extremes,
// base lengths and force-range cycles. The fatigue tables and the two
// fatigue files are written from it.
#include <array>
#include <cstdint>
#include <vector>

namespace ortelan {

// The four design components of an element, in their printed order.
enum FatigueDesign : int { DESIGN_BENDING_I = 0, DESIGN_SHEAR_I = 1, DESIGN_BENDING_J = 2, DESIGN_SHEAR_J = 3 };

// One end-force component of one element under one lane.
struct FatigueComponent {
    double maximum = 0.0;  // corrected
    double minimum = 0.0;  // corrected
    double lb1 = 0.0;      // base length of the dominant loop (m)
    double lb2 = 0.0;      // the curve's length along the lane, -1.0 when it takes both signs
    // The cycles in the order they were found, corrected (upper >= lower).
    std::vector<double> upper, lower;
    std::int32_t cycle_count() const { return static_cast<std::int32_t>(upper.size()); }
};

// One element's curve under one lane. The points are kept as computed
// (impact included, no correction), end-J components negated.
struct FatigueLaneCurve {
    std::vector<double> position;               // running distance along the lane (m)
    std::vector<std::array<double, 4>> design;  // per point: the four design components (FatigueDesign order)
    std::array<FatigueComponent, 12> component;  // component c (1..12) at [c - 1]
    std::int32_t point_count() const { return static_cast<std::int32_t>(position.size()); }
};

struct FatigueElement {
    // The element is a girder panel of the deck grid (its own two cross
    // beams on one girder; never on the outer girders of a dummy-girder deck).
    bool girder_panel = false;
    // SECTION_FLAG of its section: bending 6 and 12, shear 2 and 8 when
    // true; bending 5 and 11, shear 3 and 9 when false.
    bool section_flag = false;
    // The component numbers of the four design components.
    std::array<std::int32_t, 4> design_component{5, 3, 11, 9};
    std::vector<FatigueLaneCurve> lane;  // lane L (1..NUMBER_FATIGUE_LANE) at [L - 1]
};

struct FatigueCurveTable {
    // The largest number of points of any raw curve (written to the result
    // file's header).
    std::int32_t M = 0;
    std::vector<FatigueElement> element;  // element e (1..NUMBER_ELEMENT) at [e - 1]
    const FatigueElement& at(std::int32_t e) const { return element[static_cast<std::size_t>(e - 1)]; }
    FatigueElement& at(std::int32_t e) { return element[static_cast<std::size_t>(e - 1)]; }
};

// The component numbers of the four design components of an element whose
// section has the flag `section_flag`.
inline std::array<std::int32_t, 4> fatigue_design_components(bool section_flag) {
    return section_flag ? std::array<std::int32_t, 4>{6, 2, 12, 8} : std::array<std::int32_t, 4>{5, 3, 11, 9};
}

}  // namespace ortelan
