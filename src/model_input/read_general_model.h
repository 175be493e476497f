#pragma once
// The reading of the general beam model: every block reader in its fixed
// order, the duplicate checks, the element end-node check with the node
// renumbering, and the rule that turns degrees of freedom with prescribed
// displacements into restrained ones.
#include "model_input/block_frame.h"

namespace ortelan {

struct Model;

// Reads the model from the cleaned input into the tables (allocated before
// for the capacities of the input). `state` is cleared first and holds the
// counts and presence marks afterwards, for the model check. Returns when the
// model is read; an input error ends the program on the fatal input path.
//
// Order: [COORDINATE] and [ELEMENT]; [SPRING_ELEMENT] (first stop); node and
// element duplicates (second stop); the end-node check and renumbering, names
// moved to the new order; the supports and loads; [SECTION], [MATERIAL],
// [TYPE]; prescribed displacements on unrestrained degrees of freedom
// (warnings, then code 2); the identity output order; [OUTPUT].
void read_general_model(Model& model, WorkFileSet& files, GeneralModelReadState& state);

// The duplicate checks of node and element numbers and names (pairs i < j in
// ascending order, the number entry before the name entry of a pair, nodes
// before elements); each equal pair is listed and counted in
// READ_ERROR_COUNT. The caller stops when the count is positive.
void check_duplicate_nodes_and_elements(Model& model, WorkFileSet& files, GeneralModelReadState& state);

// Prescribed displacements of 1.0E-20 or more in magnitude: each on a
// degree of freedom that is neither fixed nor prescribed gives a warning in
// the listing and the check listing (one per load case); every such degree of
// freedom then gets BOUNDARY_CODE 2.
void apply_prescribed_displacement_codes(Model& model, WorkFileSet& files, GeneralModelReadState& state);

}  // namespace ortelan
