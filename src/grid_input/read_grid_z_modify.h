#pragma once
// The elevation corrections of the girder points: block [GRID_Z_NEW_MODIFY]
// (ranges of girders and cross beams with one value) or, when that block
// applies no row, the older block [GRID_Z_MODIFY] (a table of values per
// girder column and cross-beam range).
#include "grid_input/grid_block_frame.h"
#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// Reads [GRID_Z_NEW_MODIFY] (header "[GRID_Z_NEW_MO", 14 bytes) into
// GIRDER_Z_CORRECTION(g, SWAY_CROSS_INDEX(s)): rows "girder girder sway sway
// value" ("0": the first or the last), each pair taken in increasing order, a
// later row's value replacing an earlier one's. When the error count is
// positive at the end the run stops (exit status 1) before anything is
// added; otherwise, when a row was applied, every correction is added to Z of
// every girder point, else [GRID_Z_MODIFY] is read.
void read_grid_z_new_modify(Model& m, WorkFileSet& files, GridReading& reading);

// Reads [GRID_Z_MODIFY] (header "[GRID_Z_MO", 10 bytes): "BEGIN" rows name
// up to 20 girder columns, data rows "sway sway value..." give one value per
// column over the cross-beam range. The end as for [GRID_Z_NEW_MODIFY].
void read_grid_z_modify(Model& m, WorkFileSet& files, GridReading& reading);

}  // namespace ortelan
