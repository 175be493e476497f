#pragma once
// Influence ordinates away from the grid nodes: at the upper and lower deck
// edges of every cross beam, and where a load line crosses every cross beam,
// with the side-of-jump values at the current section's cross beams. The
// dead loads, live loads, trains and fatigue lanes call these per target.
//
// Grid tables read (Model): GRID_NODE, GIRDER_STATION_AT_SWAY, LINE_STATION
// (LOWER_LINE_INDEX), LINE_POINT (UPPER_LINE_INDEX) with SWAY_CROSS_INDEX,
// GIRDER_FIRST_PANEL, GIRDER_PANEL_COUNT, BOUNDARY_CODE, GIRDER_STATION_COUNT,
// GIRDER_STATION_MAP, NUMBER_GIRDER, NUMBER_SWAY.
//
// Conventions shared by the kernels:
// - Two girder positions closer than 1.0E-6 are one position; a load line
//   closer than 1.0E-6 to a girder lies on it (girder 1 included, whichever
//   side of it the line's distance falls).
// - Only cross beams 1..NUMBER_SWAY and components 1..o.ncomp are written.
// - A grid point without a node (GRID_NODE 0 or less) reads ordinate 0.
// - The jump at the section is treated only for an element target
//   (ws.section.active(), twelve components): the side vectors are rewritten
//   at the section's two cross beams, and there only the end's shear entry
//   (2 or 3 at end I, 8 or 9 at end J by ws.section.AXES_SWAPPED) and axial
//   entry (1 or 7). Both kernels set the component selectors of ws.section.
// - A cross beam whose girders all share one position takes the outermost
//   girder's ordinate at the deck edge; a load line beyond a lower deck edge
//   that coincides with the last girder takes the last girder's ordinate.
#include <cstdint>

#include "influence/deck_workspace.h"

namespace ortelan {

struct Model;

// 1 when grid point (girder g, cross beam s) is the girder's first point
// (end_flag 0) or its last point (end_flag 1), or its node's vertical
// degree of freedom is supported (UZ code not 0); else 0. A grid point
// without a node counts as unsupported.
std::int32_t is_girder_end_or_support(const Model& m, std::int32_t g, std::int32_t s, std::int32_t end_flag);

// The shear ordinate v of another girder's point (g, s) as seen from the
// element side of the section's jump at end I (end_flag 0) or end J (1):
// component k is the end's shear component, the neighbouring cross beam
// s + 1 (end I) or s - 1 (end J) gives the sign of a small ordinate. Applied
// by the kernels only where the point, or its neighbour on the element side,
// is a dummy-girder point; never to an axial component. A small ordinate
// (below 0.001, or below 0.2 at a girder end or support) becomes +1.0 when
// the neighbour's ordinate is positive and -1.0 otherwise (also when the
// neighbour lies off the grid); any other becomes v - 1.0 when positive and
// v + 1.0 when negative.
double jump_shear_ordinate(const Model& m, const OrdinateTable& o, std::int32_t g, std::int32_t s, std::int32_t k,
                           std::int32_t end_flag, double v);

// IL_ALONG_VALUES_1 and _2 for every cross beam, and, at the current
// section's cross beams, IL_SIDE_UPPER_I/J and IL_SIDE_LOWER_I/J. Called
// first for every target.
void interpolate_ordinates_at_girder_ends(const Model& m, const OrdinateTable& o, DeckOrdinateWorkspace& ws);

// The position, brackets and ordinates of one load-line set, whose
// IL_ALONG_PAIR the caller has filled, and its side vectors at the current
// section's cross beams. Reads the edge arrays of the preceding
// interpolate_ordinates_at_girder_ends call for the same target.
void interpolate_ordinates_at_cross_section(const Model& m, const OrdinateTable& o, LineSetId set,
                                            DeckOrdinateWorkspace& ws);

// The line's ordinates (IL_ALONG_ORD) at cross beams 1..sways as rows of
// components 1..ncomp: cross beam s's row at rows[ncomp (s - 1)], the layout
// the trains and fatigue lanes sum over.
void along_ordinate_rows(const LoadLineSet& line, std::int32_t sways, std::int32_t ncomp, double* rows);

// The current section of element e and its unit-jump values: the shear
// and axial selectors by the element's SECTION_FLAG; the first grid point of
// its node I (girder by girder, cross beam by cross beam) and the
// neighbouring cross beam of its node J on that girder (none on the outer
// girders of a dummy-girder deck, none for an element off the girder lines);
// then the element-side values of its shear and axial components at both
// ends (IL_SIDE_SECTION_I, _J) from its influence line `o`. Clears the
// section and the side values first. The dead loads, live loads, trains and
// fatigue lanes call it per element, each on its own workspace.
void set_element_current_section(const Model& m, std::int32_t e, const OrdinateTable& o, DeckOrdinateWorkspace& ws);

// Readies the workspace for one target's influence line `o`: an element
// (`element`) gets its current section and side values
// (set_element_current_section), a node none; then
// interpolate_ordinates_at_girder_ends.
void prepare_target_ordinates(const Model& m, bool element, std::int32_t target, const OrdinateTable& o,
                              DeckOrdinateWorkspace& ws);

// The element's own panel along a load line: when cross beams k and k + 1
// are the current section's two (in either order), their rows of ordinates
// (`at_k`, `at_next`: components 1..12 at indices 0..11) take the
// element-side values of the shear and axial components of each end, end
// I's from `side_i` and end J's from `side_j` (the line's IL_SIDE_LINE_I,
// _J). Returns whether it did; any other k, and an inactive section, leave
// the rows as they are.
bool take_own_panel_sides(const CurrentSection& sec, const SideVector& side_i, const SideVector& side_j, std::int32_t k,
                          double* at_k, double* at_next);

}  // namespace ortelan
