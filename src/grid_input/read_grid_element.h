#pragma once
// Block 212 [ELEMENT] of a grid input: beam elements the grid does not make,
// and end releases of the girder and cross-beam elements the generation made.
#include <cstddef>
#include <cstdint>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// Byte width of the names of an [ELEMENT] row (compared in full, stored cut
// to 20 bytes) and of its two end codes.
inline constexpr std::size_t ELEMENT_ROW_WORD_WIDTH = 256;
inline constexpr std::size_t ELEMENT_END_CODE_WIDTH = 6;

// The girder whose node stands at grid point (g, s) by the grid-point code
// there, as the generation names the girder elements ending there: girder g
// itself for a point it owns (code below 1) or for the shared end coded
// MAX_GIRDER; else the girder the code names.
std::int32_t girder_at_grid_point(const Model& m, std::int32_t g, std::int32_t s);

// Reads the [ELEMENT] block (header "[ELEM" or "[elem" in column 1). A row is
//   name I J K section material [I-end code [J-end code]]
// with codes of six characters ("000000" when not given), a "1" releasing
// that degree of freedom of that end (1..6 at I, 7..12 at J); other
// characters leave a release as it is. A row whose first name is a girder,
// followed by two cross beams, or a cross beam, followed by two girders,
// names the generated element between those grid points (its name composed
// as the generation composes it) and only sets its releases; when no such
// element exists the row is taken as a new element of that composed name.
// Other rows add an element with the node numbers of I, J, K, the section
// and material positions, numbered on from the largest element number but
// never below 60001.
//
// Errors (unreadable rows, unknown girders or cross beams, names used before,
// unknown nodes, sections, materials) are listed in the check listing and
// counted, an added element staying counted; with errors the block's counts
// go to the check listing and the run ends on the fatal input path (exit
// status 1). Must run before the grid-point codes become node numbers.
void read_grid_element(Model& m, WorkFileSet& files);

}  // namespace ortelan
