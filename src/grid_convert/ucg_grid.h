#pragma once
// The grid of a card-image data set: counts and grid nodes ("CONTROL   ",
// "CORRECT   "), nodes ("POINT     "), members ("MEMBER    "), the repair of
// branch and merge girders, the checks of missing and unused nodes, the
// orientation point and the names, the order listings, slopes and stations.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "grid_convert/ucg_conversion.h"
#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// What the grid passes of one call remember between them.
struct UcgGridWork {
    // Per node k (entry k - 1): the girder that its "POINT     " card gives,
    // 0 none. The node names of this call come from here, never from a name
    // an earlier call left in NODE_NAME.
    std::vector<std::int32_t> card_girder;
    // Per grid point (g, s), entry (s - 1)·NUMBER_GIRDER + g - 1: a card of
    // girder g has placed its point.
    std::vector<std::uint8_t> point_from_card;
    // The node numbers of the "CORRECT   " cards after the last "CONTROL   "
    // card, with the card that gives each.
    struct Correction {
        std::size_t card = 0;
        std::int32_t girder = 0;
        std::int32_t sway = 0;
        std::int32_t node = 0;
    };
    std::vector<Correction> corrections;
    // Per member e (entry e - 1): the girder that its "MEMBER    " card gives,
    // 0 for a cross-beam member.
    std::vector<std::int32_t> member_girder;
    bool control_seen = false;
    // The plan points of the orientation point: node 101, the node with
    // r = 1 on the last cross beam and the one with the largest r > 1 there.
    double first_x = 0.0, first_y = 0.0;
    double end_x = 0.0, end_y = 0.0;
    double far_x = 0.0, far_y = 0.0;
    std::int32_t far_r = 1;
};

// Pass 2: "CONTROL   " sets the counts and clears the grid tables; the
// "CORRECT   " cards after it place grid node numbers. Cross beam s is made
// cross s (SWAY_CROSS_INDEX). A data set without a
// "CONTROL   " card, one beyond the capacities or with fewer than two cross
// beams or girders, and a "CORRECT   " girder out of range are refused.
void read_ucg_control_cards(Model& m, WorkFileSet& files, const UcgCards& cards, UcgGridWork& work);

// Pass 3: the nodes of the "POINT     " cards of the point range, their
// grid points and supports. Then every "CORRECT   " number must be a node's,
// and the grid points that no card of their girder placed stand where their
// nodes are.
void read_ucg_point_cards(Model& m, WorkFileSet& files, const UcgCards& cards, UcgConversion& state, UcgGridWork& work);

// Pass 4: the members of the "MEMBER    " cards with their sections,
// releases and materials, and the grid panels they fill.
void read_ucg_member_cards(Model& m, WorkFileSet& files, const UcgCards& cards, UcgConversion& state,
                           UcgGridWork& work);

// Branch and merge girders: GRID_POINT_MAP is the grid as read; each gap of
// a girder's members is closed from the nearest girder that runs on from the
// same node (the higher one on a tie), one gap per pass, with as many passes
// as grid points are missing. The borrowed points are marked 1.0 in
// GIRDER_STATION_AT_SWAY, and the members borrowed beyond the first are given
// back; a girder's own card member is never given back.
void repair_ucg_branch_girders(Model& m, const UcgGridWork& work);

// Grid points still without a node after the repair are listed and stop the
// conversion.
void check_ucg_missing_nodes(Model& m, WorkFileSet& files);

// The counts of the cards win over those of the "CONTROL   " card (a box
// reports a difference); every node must belong to a member. The errors of
// pass 3 and of this step stop the conversion here.
void check_ucg_counts_and_node_use(Model& m, WorkFileSet& files, UcgConversion& state, const UcgGridWork& work);

// The orientation point "k_Pt" (node number 1, the last node), the names of
// girders, cross beams and nodes, the spans between piers, and the top-most
// and bottom-most deck lines.
void name_ucg_grid(Model& m, WorkFileSet& files, const UcgConversion& state, const UcgGridWork& work);

// The input and actual orders of the girders and cross beams.
void list_ucg_orders(const Model& m, WorkFileSet& files);

// The centre line counted as a line; the cross-beam slopes and the stations
// of the girders and lines from line L1.
void set_ucg_slopes_and_stations(Model& m);

}  // namespace ortelan
