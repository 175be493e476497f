#pragma once
// The L load of the A and B live loads on a target's cross sections: across
// a section the main-width rule (5.5 m at full intensity, the rest at half),
// along the carriageway the band p1 of length D swept in steps and the
// uniform p2 by the span law, each with the impact factor of its span.
#include <cstdint>
#include <string_view>

#include "influence/deck_workspace.h"
#include "influence/live_load_types.h"
#include "runtime/arrays.h"

namespace ortelan {

struct Model;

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
// carriageways and segments narrower than 1.0E-10 are left out.
void integrate_cross_section_by_main_width(double main_width, const ComponentRange& range, std::int32_t ncomp,
                                           const TransverseLine& line, const OwnPoint& own, SideVector& maximum,
                                           SideVector& minimum);

// The band of length `band_length` moved along the carriageway over the
// sections' transverse totals (values_2 positive, values_1 negative, row =
// section, column = component): the extreme positive and negative sums.
// Entries 1..12 are set to 0 first; with ncomp 12 the maximum and minimum of
// components 1 and 7 are exchanged at the end. Allocates nothing.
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
