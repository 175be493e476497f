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

// The prepared items of one loader call. Contents are the business of
// dead_load_items.cpp; the loaders only prepare, ask and apply.
struct DeadLoadItems {
    std::int32_t load_items = 0;   // deck-load rows + crowd strips + snow rows
    std::int32_t point_loads = 0;  // NUMBER_POINT_LOAD
    // (prepared geometry of the items follows)
};

// Prepares the items of the Model's deck-load table, crowd request and snow
// rows. The case positions the items address are checked here: a crowd
// strip needs CASE_SLOT(1) and (2), snow rows need CASE_MARK_1 + 1 within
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
