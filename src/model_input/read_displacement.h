#pragma once
// Prescribed displacements per load case: block [DISPLACEMENT] (any of the six
// displacements and rotations of the nodes a line selects) and block
// [GRID_TINNKA] (support settlements: a vertical displacement of the nodes of
// a cross beam, or of one named node, in a settlement case "沈下" + name).
// Both write PRESCRIBED_DISP and extend the case list; neither makes
// "活荷" pairs.
#include <cstdint>

namespace ortelan {

struct Model;
struct WorkFileSet;

// Reads [DISPLACEMENT] (header "[DIS"/"[dis"). Clears PRESCRIBED_DISP
// (6 x NUMBER_NODE rows, every case column) first. Adds its errors to
// error_count and sets displacements_given to 1 for every line that obtained
// its case slot.
void read_displacement(Model& model, WorkFileSet& files, std::int32_t& error_count, std::int32_t& displacements_given);

// Reads [GRID_TINNKA] (header "[GRID_TIN"/"[grid_tin") into PRESCRIBED_DISP
// (UZ only) without clearing it. A target is a cross beam of the deck grid
// (GIRDER_NAME-SWAY_NAME nodes of every girder) or else a node name. Two
// given case names that become one settlement case only through the cut to
// 20 bytes are an input error (the second line is refused), never summed.
void read_grid_tinnka(Model& model, WorkFileSet& files, std::int32_t& error_count, std::int32_t& displacements_given);

}  // namespace ortelan
