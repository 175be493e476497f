#pragma once
// The load items of the dead loads and what one target's influence line
// makes of them. The items, in their order: the deck-load rows (line rows of
// type codes 1 and 2, surface rows of code 3) in row order, the crowd strips,
// the snow rows, then the point loads (code 4). Their geometry does not
// depend on the target, so it is prepared once per call of a loader and then
// read by every worker.
#include <cstdint>
#include <vector>

#include "influence/deck_workspace.h"
#include "runtime/arrays.h"

namespace ortelan {

struct Model;

// What the loader is computing for its targets.
struct DeadLoadTargetMode {
    // 12 end forces of an element (true) or 6 node values (false).
    bool element = false;
    // Node values are displacements (the crowd's UZ parts are exchanged).
    bool displacement = false;
    // BOUNDARY_CODE of a fixed and of a spring support (element targets: a
    // point load standing on a grid node).
    std::int32_t fixed_code = 1;
    std::int32_t spring_code = 3;
};

enum class DeadLoadItemKind {
    Line,     // deck-load row of type code 1 or 2: a load line between its two reference lines
    Surface,  // deck-load row of type code 3
    Crowd,    // a crowd strip: split by sign into the crowd maximum and minimum
    Snow,     // a snow row, into the snow case
};

// One loaded panel of an item (the panel between cross beams s and s + 1).
struct DeadLoadPanel {
    std::int32_t s = 0;
    // Surface items: the corner intensities at the first bounding line (B)
    // and the second (A) on cross beams s (1) and s + 1 (2), the partial
    // loading as the surface integration reads it, the crowd intensity.
    double qB1 = 0.0, qB2 = 0.0, qA1 = 0.0, qA2 = 0.0;
    std::int32_t partial_code = 0;
    double xs = 0.0, xe = 0.0;
    double qC = 0.0;
    // Line items: the intensities at the panel's start and end, the loaded
    // part [x1, x2] of the panel (fractions), its weight w and the plan
    // length of the load line in the panel.
    double qa = 0.0, qb = 0.0, x1 = 0.0, x2 = 1.0, w = 1.0, len = 0.0;
};

struct DeadLoadItem {
    DeadLoadItemKind kind = DeadLoadItemKind::Line;
    // The named case the item adds to (crowd strips: unused, they add to
    // CASE_SLOT(1) and (2)).
    std::int32_t case_index = 0;
    // Crossing points with the cross beams, 2 x NUMBER_SWAY values each
    // (X, Y of cross beam 1, then of 2, ...) in DeadLoadItems::points: the
    // load line (line items) or the first bounding line (set B); surface
    // items have the second bounding line (set A) right after.
    std::size_t points = 0;
    // Loaded panels in DeadLoadItems::panels.
    std::size_t first_panel = 0, panel_count = 0;
};

// A point load of type code 4, reduced to the grid nodes whose ordinates it
// takes: standing on grid node `node` (girder g, cross beam s), or located
// at fraction t between the nodes n1 and n2 along its girder and, when it
// stands off the girder, at tq between q1 and q2 along the neighbour girder,
// the two located points weighed by f = e / w across.
struct DeadLoadPoint {
    std::int32_t case_index = 0;
    double P = 0.0;
    bool on_node = false;
    std::int32_t g = 0, s = 0, node = 0;
    std::int32_t uz_code = 0;  // BOUNDARY_CODE of the node's UZ
    std::int32_t n1 = 0, n2 = 0;
    double t = 0.0;
    bool across = false;
    std::int32_t q1 = 0, q2 = 0;
    double tq = 0.0, f = 0.0;
};

// The prepared items of one loader call.
struct DeadLoadItems {
    std::int32_t load_items = 0;   // deck-load rows + crowd strips + snow rows
    std::int32_t point_loads = 0;  // NUMBER_POINT_LOAD
    // The items that carry a load, in their order, and their data.
    std::vector<DeadLoadItem> items;
    std::vector<double> points;
    std::vector<DeadLoadPanel> panels;
    std::vector<DeadLoadPoint> point;
    // Case positions: crowd maximum and minimum (CASE_SLOT(1), (2)), snow
    // (CASE_MARK_1 + 1).
    std::int32_t crowd_max_case = 0, crowd_min_case = 0, snow_case = 0;
};

// The crowd intensity (kN/m2) on a span of length L: 3.5 up to 80 m,
// 4.3 - 0.01 L up to 130 m, 3.0 beyond; a tenth of these in the older unit
// system (METAL_E at most 99,000,000).
double crowd_intensity(double span_length, double metal_e);

// Prepares the items of the Model's deck-load table, crowd request and snow
// rows. The case positions the items address are checked here: a crowd
// strip needs CASE_SLOT(1) and (2), snow rows need CASE_MARK_1 + 2 within
// the case table; a missing one ends the program with status 5 and a reason
// naming the case.
DeadLoadItems prepare_dead_load_items(const Model& m);

// Readies the workspace for one target before its loads. An element target
// (mode.element) gets its component selectors from its section's
// SECTION_FLAG, its current section when it is a girder element of the deck
// grid (none for cross beams, nor for girders 1 and 3 of a deck with dummy
// outer girders) and then its own-end side values; a node target gets no
// section and the plain axes. Then interpolate_ordinates_at_girder_ends.
// ws.DUMMY_OUTER_GIRDERS is set by the caller.
void prepare_dead_load_target(const Model& m, const DeadLoadTargetMode& mode, std::int32_t target,
                              const OrdinateTable& o, DeckOrdinateWorkspace& ws);

// Adds the effect of every item on the target (ordinate table o, the section
// and side vectors already in ws, interpolate_ordinates_at_girder_ends
// already called) into result(target, case, 1..NCOMP). Touches only the rows
// of `target`, so workers may run it for different targets at once, each with
// its own workspace.
void apply_dead_load_items(const Model& m, const DeadLoadItems& items, const DeadLoadTargetMode& mode,
                           const OrdinateTable& o, DeckOrdinateWorkspace& ws, Cube<double>& result,
                           std::int32_t target);

}  // namespace ortelan
