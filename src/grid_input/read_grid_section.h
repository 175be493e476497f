#pragma once
// Block 121 [GRID_SECTION] of a grid input: the section constants and the
// material of the generated girder and cross-beam elements, panel by panel,
// and the check of cross beams without bending stiffness that meet a bent
// girder.
#include <cstdint>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// Byte width of the text fields of a [GRID_SECTION] row (target, bounds,
// material name); a name is compared in full and never cut.
inline constexpr std::size_t GRID_SECTION_FIELD_WIDTH = 256;

// Reads the first block whose header (column 1) begins "[GRID_SECT" or
// "[grid_sect". Each row is a target, two bounds, AREA, the first and the
// second bending stiffness, J and a material (its number 1..NUMBER_MATERIAL,
// or else its name). The target "+..." or "全主..." means every girder,
// "-..." or "全横..." every cross beam, otherwise a girder name, else a
// cross-beam name; bounds are cross beams of a girder row and girders of a
// cross-beam row, "0..." or "最..." the first (bound 1) or last (bound 2),
// taken in ascending order, equal bounds covering one panel. For every
// generated element of a covered panel the material and the constants of its
// section are set, the first stiffness in SECTION_IZ of a 3-D model and in
// SECTION_IY of a plane grid; a later row overwrites an earlier one.
//
// Unknown names and materials are listed in the check listing and end the
// run after the block (exit status 1); a row that reads in neither form gets
// a warning line and is skipped. Then, also without the block, every inner
// cross-beam panel whose vertical stiffness is below 1.9E-6 and that joins a
// girder bending there is listed after what the check listing holds, and a
// Yes/No box (No preselected) asks whether to end: Yes ends the run (exit
// status 3), No goes on.
//
// Needs the generated elements (GIRDER_ELEMENT, SWAY_ELEMENT, their
// sections) and the materials of [MATERIAL].
void read_grid_section(Model& m, WorkFileSet& files);

// 1 when girder g bends in plan at cross beam s (2..NUMBER_SWAY - 1): its
// points on the cross lines of s - 1, s, s + 1 turn by more than 1.0E-3 rad
// and the cross product of the two legs exceeds 1.0E-4 in size; else 0.
std::int32_t check_girder_bend(const Model& m, std::int32_t g, std::int32_t s);

// The angle in radians at P0 between the directions to P1 and to P2, by the
// law of cosines; pi/2 when P1 or P2 lies within 1.0E-6 (single precision) of
// P0. The cosine is clamped to -1..1, so rounding on collinear points gives 0
// or pi rather than no number.
double compute_vertex_angle(double x0, double y0, double x1, double y1, double x2, double y2);

}  // namespace ortelan
