#pragma once
// Block [GRID_EDA] (branch girders): over a range of cross beams a branch
// girder lies on another girder and shares its grid points.
#include "grid_input/grid_block_frame.h"
#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// Reads the block (header "[GRID_EDA" over 9 bytes, in column 1) into
// GRID_POINT_MAP(g, s) of the branch girder g, with h the girder it lies on
// and M = MAX_GIRDER:
//   h        a point of a range whose ends are both included (and such ends
//            when their flag sets no mark);
//   h + M    an end whose flag marks it included ("1...", "含む...");
//   h + 2·M  an inner point of a range with an end not included
//            ("0...", "含ま...");
//   -2       the first of two neighbouring cross beams whose ends are both
//            not included.
// Row: branch girder, from cross beam, start flag, to cross beam, end flag,
// girder it lies on; names are sought silently. A row of fewer than six
// words, and a row whose names are deck lines (or whose from cross beam is
// unknown) is passed over without a message; any other row that cannot be
// taken is listed as unknown input and counted. When the program orders
// girders and cross beams (reading.CALC), the first row taken asks once
// whether to end the run (Yes: exit status 3).
void read_grid_eda(Model& m, WorkFileSet& files, GridReading& reading);

}  // namespace ortelan
