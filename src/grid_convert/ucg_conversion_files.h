#pragma once
// What a card-image conversion writes: the generated general model (.ZUC),
// the grid input export in the results folder, and the settlement block of
// both.
#include "grid_convert/ucg_conversion.h"
#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// Writes the .ZUC blocks (member 6, open and at its start), sets
// ELEMENT_GRID_KIND, writes the export, then the settlement cards of this
// data set as [GRID_TINNKA] into both files, and closes the export. Leaves
// MATERIAL_NAME(1) "STEEL", ELEMENT_NAME and SECTION_NAME built,
// SWAY_MINUS_MARK set and every BOUNDARY_CODE 0.
void write_ucg_conversion_files(Model& m, WorkFileSet& files, const UcgCards& cards, const UcgInputNames& names);

}  // namespace ortelan
