#pragma once
// What the live-load loaders hand to the loading rules across and along the
// carriageway: a cross section's transverse line of ordinates, the component
// range, the carriageway's intervals along its length, the impact settings
// and the element's own sections.
#include <cstdint>
#include <vector>

#include "influence/deck_workspace.h"
#include "runtime/arrays.h"

namespace ortelan {

struct Model;

// Components first, first + step, ... up to last (1..12).
struct ComponentRange {
    std::int32_t first = 1;
    std::int32_t last = 6;
    std::int32_t step = 1;
};

// The ordinates across one cross section: points 1..n from the left with
// positions x(i) and ordinates values(i, k), k = 1..12 (rows beyond n and
// components outside the range are not read). Points 1..gap lie on the
// first carriageway, gap + 1..n on the second (gap = n without a second
// carriageway).
struct TransverseLine {
    std::int32_t n = 0;
    std::int32_t gap = 0;
    const Vec<double>* x = nullptr;       // [at least n]
    const Mat<double>* values = nullptr;  // [at least n, 12]
};

// The own point of a non-uniform section of an element target: side -1
// replaces the end value of the segment that ends at `point`, side 1 the
// start value of the segment that starts there, 0 nothing; component c1
// takes r1 and c2 takes r2.
struct OwnPoint {
    std::int32_t side = 0;
    std::int32_t point = 0;
    std::int32_t c1 = 0;
    double r1 = 0.0;
    std::int32_t c2 = 0;
    double r2 = 0.0;
};

// The carriageway along its length for one call of a loader: the distance
// at the start of every interval (INTERVAL_START(k) at index k - 1, k = 1..
// intervals + 1) and the distance from the start to the last cross section.
// The intervals, their sections and spans are the LaneCrossSection tables.
struct LaneAlong {
    std::int32_t intervals = 0;
    std::vector<double> INTERVAL_START;
    double LANE_LENGTH = 0.0;
};

// The impact factor of the loading along the carriageway: off (1.0) or by
// the row `group` of IMPACT_SPAN_LENGTH (1 the span lengths, an element's
// ELEMENT_IMPACT_GROUP for its end forces).
struct ImpactSettings {
    bool on = false;
    std::int32_t group = 1;
};

// The element's own sections (0 none) and the element-side transverse totals
// that replace the start values of the segments beginning there: at
// section_i the I-end shear and axial components, at section_j the J-end
// ones (selectors of `section`). Node targets pass none.
struct OwnSections {
    std::int32_t section_i = 0;
    std::int32_t section_j = 0;
    double shear_i_max = 0.0, shear_i_min = 0.0, axial_i_max = 0.0, axial_i_min = 0.0;
    double shear_j_max = 0.0, shear_j_min = 0.0, axial_j_max = 0.0, axial_j_min = 0.0;
    CurrentSection section;
};

}  // namespace ortelan
