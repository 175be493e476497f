#pragma once
// The dead loads of a grid model on its influence lines: the deck-load rows
// (line and surface loads), the crowd strips, the snow rows and the deck
// point loads, each belonging to a named case, give every node's six
// displacements or reactions and every element's twelve end forces per named
// case; then the dead-load totals and the crowd combinations. The results
// create the case-result members (.Z3D, .Z3R, .Z3F) of the stage.
#include <atomic>
#include <cstdint>
#include <string>

#include "influence/influence_channel.h"

namespace ortelan {

struct Model;
struct WorkFileSet;

struct DeadLoadOptions {
    // The stage carries the input's deck loads (false from the first casting
    // step of a slab-casting run on): the totals are formed only then.
    bool with_deck_loads = true;
    // A three-girder deck whose outer girders are dummy girders.
    bool DUMMY_OUTER_GIRDERS = false;
    // BOUNDARY_CODE values: free (node results), fixed and spring (end forces).
    std::int32_t free_code = 0;
    std::int32_t fixed_code = 1;
    std::int32_t spring_code = 3;
    // The driver's progress text, shown with the percentage done.
    std::string progress_text;
    // The input's text window (progress lines); -1 for none.
    int window_unit = 0;
    // Worker threads for the targets of a block: 0 takes the setting
    // ORTELAN_THREADS, else the machine's cores. The bytes written do not
    // depend on it.
    int worker_threads = 0;
    // This input's folder and base name: an after-composite run whose
    // earlier run is this input (a card-image input's second pass) takes its
    // own members over.
    std::string INPUT_STEM;
};

// Both loaders: the results start at 0.0; the influence lines are read
// target by target from the start of the influence member into the caller's
// block array (IL_BLOCK_NODE or IL_BLOCK_FORCE, used as it stands when it
// holds INFLUENCE_BLOCK lines, else re-created at that size), at most one
// block of lines held at a time; none is read when there is no load item and
// no point load. Before each target, progress every 20 nodes or 10 elements
// (the first 511 bytes of progress_text, percent = targets treated x 100 /
// all targets), then the stop flag: a stop returns false at once and leaves
// the member as it was. The targets are loaded on worker threads, each with
// its own kernel workspace; the bytes written do not depend on their number.
// Then, with with_deck_loads, the dead-load totals (dead_load_totals.h), whose
// case positions are checked before any line is read (status 5 naming the
// case), and the member is written whole. In an after-composite or
// initial-result run (GIRDER_TYPE 3 or 4) the cleared results first take the
// earlier run's values of the same nodes or elements in the carried cases
// (before_composite_transfer.h; the end forces bring its casting state
// along), and this run's loads are added on top.

// Displacements (channel.INFLUENCE_CHANNEL_UNIT WF_Z2D, result WF_Z3D) or
// reactions (WF_Z2R into WF_Z3R; nodes whose UX, UY and UZ codes are all the
// free code keep zeros), CHANNEL_COMPONENT_COUNT 6: fills NODE_RESULT
// (NUMBER_NODE x NUMBER_CASE_NAME x 6) and writes the result member. Unused
// nodes are passed over.
bool compute_dead_load_node_results(Model& m, WorkFileSet& files, const InfluenceChannel& channel,
                                    const DeadLoadOptions& options, const std::atomic<bool>& stop);

// End forces (WF_Z2F into WF_Z3F, CHANNEL_COMPONENT_COUNT 12): fills
// ELEMENT_RESULT (NUMBER_ELEMENT x NUMBER_CASE_NAME x 12) and writes the
// member.
bool compute_dead_load_member_forces(Model& m, WorkFileSet& files, const InfluenceChannel& channel,
                                     const DeadLoadOptions& options, const std::atomic<bool>& stop);

}  // namespace ortelan
