#pragma once
// An after-composite run (GIRDER_TYPE 3) and a run on initial results
// (GIRDER_TYPE 4) continue from the results of the earlier run that their
// input names (FILENAME_BEFORE): the dead-load loaders start from the earlier
// run's displacements, reactions and end forces, the end forces bring the
// earlier run's slab-casting state along, and the result store of an
// after-composite run keeps the earlier run's element names and sections.
//
// The grid reading has put the earlier run's named cases at the head of this
// run's case table (CASE_MARK_3 of them), so case position c means the same
// case in both runs; nodes and elements are matched by name, so the earlier
// model may number and order them differently.
//
// The earlier run's files are read as byte streams, one at a time, each
// closed after use. Every count read from them is checked against the bytes
// left in the file before anything is created or read. A file that cannot be
// opened, ends early or disagrees with this run ends the program: a box
// naming the earlier input, then exit status 4 with a reason naming the file.
#include <string_view>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// The earlier run's files are found by before_composite_result_file
// (model/before_composite_run.h): the plain name of the earlier input
// followed by ".Z1D" (its result store), ".Z3D", ".Z3R" or ".Z3F" (its
// case-result members) in its results folder, in any letter case. The
// earlier run is this very input (the second pass of a card-image input)
// when the plain name of FILENAME_BEFORE equals the base name of
// `input_stem` (this input's folder and base name) without regard to ASCII
// case.

// Fills NODE_RESULT (at least NUMBER_NODE x NUMBER_CASE_NAME x 6) with the
// earlier run's displacements (`extension` ".Z3D") or reactions (".Z3R"):
// for every earlier node of a name this run has, its values of the carried
// cases 1..CASE_MARK_3 at this run's node of that name (the same index when
// the names there agree, else the first of that name); the values of nodes
// without namesake are dropped, and this run's new nodes keep what they
// hold. In a self transfer the values come from this run's own member
// `result_member` as it stands, node by node at the same index.
void merge_before_composite_node_results(Model& m, WorkFileSet& files, std::string_view extension, int result_member,
                                         std::string_view input_stem);

// transfer_layout 1: fills ELEMENT_RESULT (at least NUMBER_ELEMENT x
// NUMBER_CASE_NAME x 12) from the earlier .Z3F as the node results above,
// by element name, then takes the casting-state tail after its values over
// (CASTING_STATE_PRESENT, NUMBER_CASTING_STEP and the CastingState tables).
// A missing tail, or one whose counts differ from this run or whose values
// are out of range, leaves CASTING_STATE_PRESENT false; it is no failure.
//
// transfer_layout 2: appends to this run's store member `store_member` at
// its current position the earlier run's node and element counts, element
// names, element section indices, section count and section records (flag
// and four constants), read from the earlier store; nothing in a self
// transfer.
void merge_before_composite_member_forces(Model& m, WorkFileSet& files, int transfer_layout, int result_member,
                                          int store_member, std::string_view input_stem);

}  // namespace ortelan
