#pragma once
// The road live loads of a grid model on its influence lines: the L load of
// the B (LIVE_KIND 2) and A (3) live loads, a band p1 of loaded length D
// swept along the carriageway and a uniform p2 by span, both spread across
// the carriageway's cross sections (LaneCrossSection, built for the kind by
// build_live_load_cross_sections) by the main-width rule. The extreme
// positive and negative totals of every node's displacements and reactions
// and every element's end forces join the kind's cases of the case-result
// members (.Z3D, .Z3R, .Z3F), which the dead-load step has created; then the
// kind's combinations with the dead load, snow and crowd are formed.
//
// The T-load kinds (4 B, 5 A) pass through the same reading and ordinate
// formation; on every cross section the vehicles of the T load are placed
// across (t_load_rule.h), and the extreme over the sections, with the impact
// factor of the L load, goes into the kind's T cases and T combinations.
#include <atomic>
#include <cstdint>
#include <string>

#include "influence/influence_channel.h"

namespace ortelan {

struct Model;
struct WorkFileSet;

struct LiveLoadOptions {
    // A three-girder deck whose outer girders are dummy girders.
    bool DUMMY_OUTER_GIRDERS = false;
    // BOUNDARY_CODE of a free degree of freedom (reaction pass).
    std::int32_t free_code = 0;
    // The first live kind of the calculation stage: the end-force call
    // exchanges the crowd cases of SECTION_FLAG elements (components 3, 6,
    // 9, 12), which the dead-load step left unexchanged.
    bool first_live_kind = false;
    // The driver's progress text, shown with the percentage done before
    // every fifth target.
    std::string progress_text;
    // The input's text window (progress lines); -1 for none.
    int window_unit = 0;
    // Worker threads for the targets of a block: 0 takes the setting
    // ORTELAN_THREADS, else the machine's cores. The bytes written do not
    // depend on it.
    int worker_threads = 0;
};

// Both loaders read their case-result member whole (a header other than the
// model's counts ends the program with status 5), add the kind's cases
// target by target from the influence member read in blocks of
// INFLUENCE_BLOCK lines (worker threads, each with its own workspace and
// section tables), form the combinations and write the member whole. Before
// each target, every fifth one, the progress; then the stop flag: a stop
// returns false at once and leaves the member as it was. A crossing point
// that the tables cannot place (a deck line that is none of the kind's edge
// lines, a cross-beam point without a girder to its right, a reference
// outside the grid) ends the program with status 5.

// Node displacements (channel.INFLUENCE_CHANNEL_UNIT WF_Z2D, into WF_Z3D,
// no impact) or reactions (WF_Z2R into WF_Z3R, impact by span length; nodes
// whose UX, UY and UZ codes are all the free code are passed over). Unused
// nodes are passed over. Components 3 to 5 on a plane grid (MODEL_3D
// false), else 1 to 6; the UZ extremes of displacements are exchanged
// (downward is the maximum). Works in NODE_RESULT and IL_BLOCK_NODE.
bool compute_live_load_node_results(Model& m, WorkFileSet& files, const InfluenceChannel& channel,
                                    const LiveLoadOptions& options, const std::atomic<bool>& stop);

// Element end forces (WF_Z2F into WF_Z3F, twelve components, impact by the
// element's ELEMENT_IMPACT_GROUP), with the element-side values at the
// element's own nodes. Marks the uniform cross sections (every point at one
// relative position) by negating their LANE_SECTION_FLAG; every use takes
// the count's magnitude. Works in ELEMENT_RESULT and IL_BLOCK_FORCE.
bool compute_live_load_member_forces(Model& m, WorkFileSet& files, const InfluenceChannel& channel,
                                     const LiveLoadOptions& options, const std::atomic<bool>& stop);

}  // namespace ortelan
