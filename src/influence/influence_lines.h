#pragma once
// The influence lines of a stage: the unit-load solutions (.Z1D, .Z1R, .Z1F,
// one record per load position) regrouped into one record per node or
// element (.Z2D, .Z2R, .Z2F), which the loaders read.
//
// Target record of item i (node or element, in index order):
//   int32 i, then for load position p = 1..NUMBER_NODE (position outer) the
//   item's NCOMP components under the unit load at node p (NCOMP reals).
// A record is 4 + 8 x NCOMP x NUMBER_NODE bytes; the member holds one record
// for every item and ends after the last. Slots of nodes that carry no unit
// load (NODE_INFLUENCE not set) hold 0.0.
//
// Source record (as the frame core writes it), per load position in
// increasing node order: int32 node, then the item-major response, NCOMP
// values per item. The share of a run of items is contiguous in each record,
// so the regrouping reads each source byte once: it takes the items in
// passes of a block array of a few tens of MB (never above the budget) and
// in every pass reads only their share of each record. The bytes written
// and the progress shown do not depend on the pass size.
//
// Progress: the status bar shows percentages as if the items were taken in
// blocks of INFLUENCE_BLOCK, each block reading all K records: a counter that
// runs to K x b (b = items / INFLUENCE_BLOCK rounded up), with counter x 100 /
// (K x b) shown at every multiple of 50 (displacements) or 40 (reactions,
// forces).
//
// Failures end the program: a record of another node than the load position
// expected shows "ERROR IN 影響線計算1x=" with the node found and the node
// expected in the text window and in a box, then status 5; a source that ends
// early or cannot be read, or a target that cannot be written, status 4
// naming the member. The target is emptied before anything is read, so it
// never looks complete after a failure.
//
// The block array of the member (in the Model): an array the caller has
// created (the driver creates it NUMBER_NODE x INFLUENCE_BLOCK x NCOMP) is
// used as it stands, as scratch for the passes and their batch of records,
// when it holds one item's ordinates and batch at least (only the part within
// the budget is used); otherwise it is re-created at the size a pass needs
// (NCOMP x K x items of the pass). Its contents afterwards are scratch; the
// caller releases it.
#include <cstdint>

namespace ortelan {

struct Model;
struct WorkFileSet;

// Bytes the block array and its batch of records may take at once.
inline constexpr std::int64_t INFLUENCE_REGROUP_BUDGET = std::int64_t{512} * 1024 * 1024;

// .Z1D to .Z2D (nodes, 6 displacements), block array IL_BLOCK_NODE.
void save_influence_lines_displacement(Model& m, WorkFileSet& files, std::int64_t budget = INFLUENCE_REGROUP_BUDGET);
// .Z1R to .Z2R (nodes, 6 reactions), block array IL_BLOCK_REACTION.
void save_influence_lines_reaction(Model& m, WorkFileSet& files, std::int64_t budget = INFLUENCE_REGROUP_BUDGET);
// .Z1F to .Z2F (elements, 12 end forces), block array IL_BLOCK_FORCE.
void save_influence_lines_force(Model& m, WorkFileSet& files, std::int64_t budget = INFLUENCE_REGROUP_BUDGET);

}  // namespace ortelan
