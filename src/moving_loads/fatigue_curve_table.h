#pragma once
// What the fatigue design keeps of every element and lane: the thinned
// variation curve and the corrected extremes, base lengths and force-range
// cycles of the element's four design components (bending and shear at
// either end). The fatigue tables and the two fatigue files are written
// from it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ortelan {

// The four design components of an element, in their printed order.
enum FatigueDesign : int { DESIGN_BENDING_I = 0, DESIGN_SHEAR_I = 1, DESIGN_BENDING_J = 2, DESIGN_SHEAR_J = 3 };

// One design component of one element under one lane.
struct FatigueComponent {
    double maximum = 0.0;  // corrected
    double minimum = 0.0;  // corrected
    double lb1 = 0.0;      // base length of the dominant loop (m)
    double lb2 = 0.0;      // the curve's length along the lane, -1.0 when it takes both signs
    // The cycles in the order they were found, corrected (upper >= lower).
    std::vector<double> upper, lower;
    std::int32_t cycle_count() const { return static_cast<std::int32_t>(upper.size()); }
};

// One element's curve under one lane: the kept points (impact included, no
// correction, end-J components negated) and the four design components'
// results. Once the element's tables are written only what the two files
// read stays (release_after_tables).
struct FatigueLaneCurve {
    std::vector<double> position;              // running distance along the lane (m)
    std::array<std::vector<double>, 4> value;  // per design component (FatigueDesign order), one per point
    std::array<FatigueComponent, 4> result;    // per design component (FatigueDesign order)
    std::int32_t point_count() const { return static_cast<std::int32_t>(position.size()); }
};

struct FatigueElement {
    // The element is a girder panel of the deck grid (its own two cross
    // beams on one girder; never on the outer girders of a dummy-girder
    // deck): the girder factor applies to it, the other factor otherwise.
    bool girder_panel = false;
    // SECTION_FLAG of its section: bending 6 and 12, shear 2 and 8 when
    // true; bending 5 and 11, shear 3 and 9 when false.
    bool section_flag = false;
    // The component numbers (1..12) of the four design components.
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

// Frees what the two files do not read once an element's tables are
// written: everything of an element that stands in no girder or cross-beam
// panel (`in_panel` false), the shear values and results of one that does.
void release_after_tables(FatigueElement& element, bool in_panel);

}  // namespace ortelan
