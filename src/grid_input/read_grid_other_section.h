#pragma once
// Block 221 [SECTION] of a grid input: named sections for the members that
// are not girders or cross beams (the other elements, the arch members).
#include <cstdint>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// Byte width of a section name as a row gives it (compared in full, stored
// cut to 20 bytes).
inline constexpr std::size_t OTHER_SECTION_NAME_WIDTH = 256;

// Reads the first block whose header (column 1) begins "[SECT" or "[sect":
// each row a name, AREA, Iy, Iz and J, appended to the section table as given
// (in a plane grid and in 3-D alike). A name that a section already holds (a
// generated element's section, or an earlier row) is refused, and so is a row
// that does not read or that the table has no room for (MAX_SECTION).
//
// The accepted rows are numbered 60000 + their position; where a section
// already holds one of those numbers, they are numbered on from the largest
// section number instead. Refused rows are listed in the check listing, and
// after the block the run ends on them (exit status 1).
void read_grid_other_section(Model& m, WorkFileSet& files);

}  // namespace ortelan
