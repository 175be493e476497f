#pragma once
// Block 201 [MATERIAL] of a grid input and the opening lines of the generated
// model text: the banner, the default materials of the material type, the
// rows of the block, and the general [MATERIAL] block.
#include <cstdint>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// Byte width of a material name as a row gives it (it is compared in full and
// stored cut to 20 bytes).
inline constexpr std::size_t MATERIAL_ROW_NAME_WIDTH = 256;

// Writes the two banner lines on the generated model text (member 5), sets the
// default materials from MATERIAL_TYPE ("METAL+..." STEEL and CONCRETE, "PC"
// or "RC" CONCRETE, anything else STEEL, with the constants of the common
// data), adds the rows of the grid input's [MATERIAL] block (header "[MATE" or
// "[mate" in column 1; each row a name, E and Poisson's ratio; a name already
// present, compared whole and case by case, is refused), and writes the
// general [MATERIAL] block with every material.
//
// A refused or unreadable row is listed in the check listing and counted;
// with errors, or with more materials than MAX_MATERIAL, the block's counts go
// to the check listing and the run ends on the fatal input path (exit status
// 1), the model text holding the banner lines only.
void read_grid_material(Model& m, WorkFileSet& files);

}  // namespace ortelan
