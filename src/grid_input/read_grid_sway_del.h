#pragma once
// Block [GRID_SWAY_DEL]: cross-beam panels that get no element.
#include "grid_input/grid_block_frame.h"
#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// Sets SWAY_ELEMENT(g, s) to 0 for every panel (girders g..g+1, g up to
// NUMBER_GIRDER - 1, at every cross beam s), then reads the block (header
// "[GRID_SWAY", 10 bytes) and sets -1 for the panels of each row:
// "first-sway last-sway first-girder last-girder", "0..." meaning the first
// or the last. A last cross beam not after the first gives that one cross
// beam; a last girder not after the first gives the one panel right of it.
// A row whose first girder is the last girder names no panel: unknown input.
// Rows accumulate; errors are counted for the driver.
void read_grid_sway_del(Model& m, WorkFileSet& files, GridReading& reading);

}  // namespace ortelan
