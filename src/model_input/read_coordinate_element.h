#pragma once
// Blocks [COORDINATE] and [ELEMENT] of the general model: the node table and
// the beam elements of the element table.
#include "model_input/block_frame.h"

namespace ortelan {

struct Model;

// Reads [COORDINATE] into NODE_NUMBER, NODE_NAME, NODE_COORD (NUMBER_NODE) and
// then [ELEMENT] into ELEMENT_NUMBER, ELEMENT_NAME, ELEMENT_NODES (user node
// numbers I, J, K), ELEMENT_RELEASE and, from the long form, ELEMENT_SECTION
// and ELEMENT_MATERIAL (positions as given) (NUMBER_ELEMENT). Both tables
// start empty. Rows that fit no line form, bad release codes and rows beyond
// a full table are listed in the check listing and counted in
// READ_ERROR_COUNT; reading goes on. Sets COORDINATE_GIVEN, ELEMENT_GIVEN and
// (long form) TYPE_GIVEN. Never stops the program.
void read_coordinate_and_element(Model& model, WorkFileSet& files, GeneralModelReadState& state);

}  // namespace ortelan
