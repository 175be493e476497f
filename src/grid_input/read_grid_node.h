#pragma once
// Block 211 [NODE] of a grid input: nodes the grid itself does not make,
// added to the node table after the grid, k-point and arch nodes.
#include <cstddef>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// Byte width of the words of a [NODE] row (names are compared in full and
// stored cut to 20 bytes).
inline constexpr std::size_t NODE_ROW_WORD_WIDTH = 256;

// Reads the [NODE] block (header "[NODE" or "[node" in column 1) and appends
// one node per accepted row. A row is
//   name X Y Z          (direct: the coordinates),
//   name base dX dY dZ  (increment: base names an existing node),
//   name A B r          (ratio: A + r·(B − A), r not limited),
// the form decided by whether the second and the third word name existing
// nodes (nodes of earlier rows included). New nodes are numbered on from the
// largest node number not above 900000 (the k points do not count), never
// below 60001, in the order of the accepted rows. In a plane grid every new
// node lies at Z = 0.
//
// Unreadable rows, names used before and rows beyond the node table's
// capacity are listed in the check listing and counted; the rest of the block
// is still read, and with errors the block's counts go to the check listing
// and the run ends on the fatal input path (exit status 1).
void read_grid_node(Model& m, WorkFileSet& files);

}  // namespace ortelan
