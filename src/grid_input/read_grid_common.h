#pragma once
// Blocks 101 [GRID_COMMON] and 102 [GRID_GRID]: the run title, the common
// data of the bridge, and the names of the girders, deck lines and cross
// beams that span the deck grid.
#include "grid_input/grid_block_frame.h"
#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// Sets every GridCommon default (GIRDER_TYPE 1), the counts of lines, cross
// lines, girders and cross beams to 0 and every SWAY_MINUS_MARK to false;
// reads the input's first line into TITLE (256 bytes, whatever it holds);
// reads [GRID_COMMON] (required; at most 200 lines) into GridCommon, and
// [GRID_GRID] (three entries, name lists running on over further lines) into
// GIRDER_NAME, LINE_NAME, SWAY_NAME with their counts and the cross-beam marks
// SWAY_MINUS_MARK and SWAY_KIND. Unknown or unreadable rows are listed and
// counted in reading.ERROR_COUNT.
//
// When [GRID_GRID] is absent it returns with the counts 0, errors or not.
// Otherwise it ends the run (exit status 1) on counted errors, on fewer than
// two girders, cross beams or deck lines, and on a count beyond its table's
// capacity (no name is stored past a table). A missing [GRID_COMMON], a first
// line that cannot be read, and an input that ends inside [GRID_COMMON] or
// inside the three entries end the run too.
void read_grid_common_and_grid(Model& m, WorkFileSet& files, GridReading& reading);

}  // namespace ortelan
