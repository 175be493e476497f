#pragma once
// The L load of the A and B live loads on a target's cross sections: across
// a section the main-width rule (5.5 m at full intensity, the rest at half),
// along the carriageway the band p1 of length D swept in steps and the
// uniform p2 by the span law, each with the impact factor of its span.
//
// None of the routines keeps state or allocates per call (the main-width
// rule and the band reuse scratch tables per thread, grown to the largest
// line or lane met), so the loaders' worker threads may call them side by
// side.
#include <cstdint>
#include <span>
#include <string_view>

#include "influence/deck_workspace.h"
#include "influence/live_load_types.h"
#include "runtime/arrays.h"

namespace ortelan {

struct Model;

// One straight piece of a piecewise-linear line, from (xa, ya) to (xb, yb).
struct LineSegment {
    double xa = 0.0;
    double xb = 0.0;
    double ya = 0.0;
    double yb = 0.0;
};

// The length and the doubled area of the part of the segments above 0 (mode
// "MAX") or below 0 (mode "MIN"; the doubled area is then negative), every
// value being reduced by `level` first. Any other mode leaves `length` as it
// is and sets `doubled_area` to 0.
void measure_line_part_by_sign(std::span<const LineSegment> segments, std::string_view mode, double& length,
                               double& doubled_area, double level = 0.0);

// The length alone, as measure_line_part_by_sign gives it.
void measure_line_length_by_sign(std::span<const LineSegment> segments, std::string_view mode, double& length,
                                 double level = 0.0);

// The impact factor of span `span` by the row `group` of IMPACT_SPAN_LENGTH
// and MATERIAL_TYPE: 1 - L for a given factor (L <= 0), else by the girder
// material's law.
double impact_factor(const Model& m, std::int32_t group, std::int32_t span);

// The uniform intensity p2 of the span law for span length L (kN/m2, or the
// older unit when METAL_E <= 99,000,000).
double l_uniform_intensity(const Model& m, double span_length);

// Twice the main-width integral of the line's positive part (maximum) and
// of its negative part (minimum) for the components of `range`; entries
// 1..ncomp are set to 0 first. The segment across the gap between two
// carriageways and segments narrower than 1.0E-10 are left out. Where the
// positive (negative) part is wider than the main width, the level c above
// (below) which it is exactly that wide is found by regula falsi, and the
// value becomes main width x c + the doubled areas above c and above 0 halved.
void integrate_cross_section_by_main_width(double main_width, const ComponentRange& range, std::int32_t ncomp,
                                           const TransverseLine& line, const OwnPoint& own, SideVector& maximum,
                                           SideVector& minimum);

// The band of length `band_length` moved along the carriageway over the
// sections' transverse totals (values_2 positive, values_1 negative, row =
// section, column = component): the extreme positive and negative sums.
// The intervals, their sections (positions ascending within an interval)
// and spans are the LaneCrossSection tables; `lane` gives the intervals'
// starts and the length. Entries 1..12 are set to 0 first; with ncomp 12 the
// maximum and minimum of components 1 and 7 are exchanged at the end.
void sweep_l_load_band(const Model& m, const LaneAlong& lane, const ComponentRange& range, std::int32_t ncomp,
                       double band_length, const ImpactSettings& impact, const OwnSections& own,
                       const Mat<double>& values_2, const Mat<double>& values_1, SideVector& maximum,
                       SideVector& minimum);

// The uniform load p2 over every interval, by its span's length and impact
// factor: positive and negative totals, as the band.
void load_l_uniform_by_span(const Model& m, const LaneAlong& lane, const ComponentRange& range, std::int32_t ncomp,
                            const ImpactSettings& impact, const OwnSections& own, const Mat<double>& values_2,
                            const Mat<double>& values_1, SideVector& maximum, SideVector& minimum);

}  // namespace ortelan
