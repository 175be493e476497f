#pragma once
// The check of a general model as a whole, after it has been read and before
// any stiffness is assembled: required blocks, element references, section
// and material constants, coincident and unused nodes, element node lists,
// duplicate elements, third points, and elements that may lie on top of each
// other. Every finding goes to the check listing as an error or a warning and
// is counted in the reading state. The check never ends the program: it
// returns whether the run is to be abandoned.
#include <cstdint>

#include "model_input/block_frame.h"

namespace ortelan {

struct Model;

// Coordinates closer than this (sum of the absolute differences) are the
// same point. The limit is 1.0E-20 held in single precision.
inline constexpr double COINCIDENT_NODE_LIMIT = static_cast<double>(1.0E-20F);
// A section constant at or below this counts as "no stiffness" (the messages
// say 1.0E-6).
inline constexpr double SMALL_STIFFNESS_LIMIT = 1.1E-6;
// Cross products and direction differences below this are zero.
inline constexpr double COLLINEARITY_LIMIT = 1.0E-6;
// In a grid model, nodes numbered above this are the generator's own and are
// not tested for use.
inline constexpr std::int32_t GRID_EXEMPT_NODE_NUMBER = 900000;

// Whether a node name is a third-point direction keyword ("k_Pt_DIR-" or
// "k_Pt_DIR+" in its first nine bytes) rather than a structural node.
bool is_direction_keyword_node(std::string_view node_name);

// Checks the model read into `model` (node indices in ELEMENT_NODES). Adds
// its findings to state.READ_ERROR_COUNT and state.READ_WARNING_COUNT, writes
// them to the check listing, the counts also to the text window, and asks the
// user as the findings require: errors give an OK box; warnings alone a
// Yes/No box (default No: go on). When anything was found, the check listing
// is shown in the text editor afterwards. Returns true when the run is to be
// abandoned (any error, or Yes to the warnings).
//
// model_3d: the model is analysed in three dimensions (a general model
// always is); is_grid_model: the model was generated from a grid input.
//
// The pair searches (coincident nodes, duplicate and overlapping elements)
// use hashed lookups, and report the same pairs in the same order as a
// search over all pairs i < j would.
bool check_general_model(Model& model, WorkFileSet& files, GeneralModelReadState& state, bool model_3d,
                         bool is_grid_model);

}  // namespace ortelan
