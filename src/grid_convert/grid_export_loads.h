#pragma once
// The [GRID_LOAD] block of the grid input export: the deck loads of the
// card-image conversion in the older form of the block.
#include "model/model.h"
#include "runtime/workfile.h"

namespace ortelan {

// The block, from its header to its end line and the blank line after it.
void write_grid_export_loads(const Model& m, TextFile& out);

}  // namespace ortelan
