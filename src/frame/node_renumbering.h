#pragma once
// Element check and node renumbering, run by the general-model reader right
// after nodes and elements are read.
#include <cstdint>

namespace ortelan {

struct Model;
struct WorkFileSet;

// Replaces the user node numbers of every element (I, J, K) by node indices
// (a missing node is an input error: the program ends on the fatal input
// path), marks the nodes that are no element's end as NODE_UNUSED with all
// six BOUNDARY_CODE entries fixed, renumbers the nodes by a greedy walk over
// the elements when that does not make the stiffness profile grow, and builds
// NODE_SORTED_ORDER and ELEMENT_SORTED_ORDER.
//
// NODE_NUMBER, NODE_COORD and the element node entries follow the new order;
// NODE_NAME does not move: RENUM_WORK_4(n) is the new index of old node n, and
// the caller moves each name there after the return. Expects BOUNDARY_CODE
// all 0 and the renumbering work tables created for the capacities.
// error_count is the reader's error count (in and out).
void check_elements_and_renumber_nodes(Model& model, WorkFileSet& files, std::int32_t& error_count);

}  // namespace ortelan
