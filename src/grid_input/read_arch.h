#pragma once
// Block 225 [ARCH] of a grid input: the arch that carries the deck, generated
// into the node, element and section tables of the general model: the
// columns from the arch to the girders with their cross ties and sway
// bracing, the arch ribs through the column feet and the added arch cross
// beams, the lateral bracing of the girders and of the arch, and the rib
// sections.
#include "grid_convert/generate_general_model.h"
#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// Reads the [ARCH] block (header "[ARCH" or "[arch" in column 1) in three
// passes and appends the arch members to the tables (nodes and elements by
// number, sections and materials by index, as the generation keeps them).
// Writes only to the check listing; without the block nothing changes.
// Input errors are listed and counted, and the run stops once after the last
// pass (exit status 1); a block in a plane grid is refused at once.
void read_arch(Model& m, WorkFileSet& files, const GridNumbering& numbering);

}  // namespace ortelan
