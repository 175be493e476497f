#pragma once
// The element loop of a construction stage: transformation, fixed-end forces
// of the member loads per load case, local stiffness, elimination of released
// end actions, rotation into global and nodal axes, skyline assembly, and the
// equivalent nodal loads.
//
// ReleasedElementMatrices (.TEM, text, from the file's start, one record per
// element with a release, in element index order): a line holding the
// element's released-element ordinal and "  --> ie_BOUNDARY", then the 144
// coefficients of its local 12x12 matrix after the elimination, column after
// column (value 12 (j - 1) + i is entry (i, j)), six to a line, each in the
// shortest form that reads back to the same double.
#include <cstdint>

#include "frame/frame_stage.h"
#include "frame/small_matrix.h"

namespace ortelan {

struct Model;
struct WorkFileSet;
class TextFile;

void write_released_element_matrix(TextFile& tem, std::int32_t ordinal, const Matrix12& r);
// Reads the next record; false at the end of the file or on a record that
// does not read.
bool read_released_element_matrix(TextFile& tem, std::int32_t& ordinal, Matrix12& r);

// Eliminates the released end actions (flag 1; torsion 4 and 10 excepted,
// which the torsion-free stiffness handles) from the local stiffness k, in
// ascending order, and carries each elimination into the fixed-end forces
// fef[0..nfef-1]. On return k holds the eliminated matrix (row i of a released
// action normalised, column i zero off the diagonal). Returns 0, or the first
// action whose pivot vanishes (abs <= 1.0E-200, not a number, or at most
// 1.0E-12 x its diagonal before the elimination).
int eliminate_released_actions(Matrix12& k, const ReleaseFlags& release, Vector12* fef, int nfef);

// Member loads that cannot be applied (positions outside the element, an end
// before its start, a temperature difference over a depth of 0) are input
// errors: each is written to the check listing and the program ends on the
// fatal input path (status 1). Spring elements take no member loads.
void check_member_loads(Model& model, WorkFileSet& files);

// The element loop (run once per construction stage after the model size
// check). Fills STIFFNESS_DIAGONAL and STIFFNESS_PROFILE (nodal axes at nodes
// with a local axis system, global elsewhere), ELEMENT_WORK_FLAG,
// FIXED_END_FORCE (global) and subtracts the equivalent loads from NODE_LOAD.
// Writes the ReleasedElementMatrices to .TEM and, for a general model whose
// GIRDER_TYPE is not 5, the " RESULTS OF NODE FORCE:" listing. A released
// action without stiffness ends the program with status 2 after its report in
// the check listing.
void assemble_stiffness_and_loads(Model& model, WorkFileSet& files, const FrameStageOptions& options);

}  // namespace ortelan
