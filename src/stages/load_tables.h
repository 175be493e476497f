#pragma once
// The grid's load tables kept across the stages (.Z00, member WF_Z00).
//
// The driver releases the deck-line and girder points and the surface
// intensities of the deck loads while the frame is assembled and solved; it
// saves them once per analysis, right after the grid input has been read, and
// brings them back in every stage before the influence lines are loaded.
//
// The member is a byte stream (4-byte little-endian integers, 8-byte reals)
// holding only the part of each table in use, in this order:
//   1-4  NUMBER_LINE, NUMBER_CROSS, NUMBER_GIRDER, NUMBER_SWAY (int32 each)
//   5    LINE_POINT(l, c, 1..3)   for c = 1..NUMBER_CROSS, l = 1..NUMBER_LINE
//   6    GIRDER_POINT(g, c, 1..3) for c = 1..NUMBER_CROSS, g = 1..NUMBER_GIRDER
//   7    NUMBER_DECK_LOAD (int32)
//   8    only when NUMBER_DECK_LOAD > 0: for s = 1..NUMBER_SWAY,
//        d = 1..NUMBER_DECK_LOAD, DECK_LOAD_SURFACE(d, 1, s, 1), (d, 2, s, 1),
//        (d, 1, s, 2), (d, 2, s, 2)
// Item 5 begins at byte 16. A coordinate never given (1.0E200) is kept as it
// stands.
#include <cstdint>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// Whether the stages of this model bring the load tables back (and so the
// set-up must save them): a grid model, or a grid input of GIRDER_TYPE 2
// (slab casting) or 5 (creep, shrinkage and temperature).
bool stages_restore_load_tables(bool is_grid_model, std::int32_t girder_type);

// Writes the member from its start (items 1-8; the member ends there). The
// tables are not changed. A failed write or flush ends the program with
// status 4 naming the member.
void save_load_tables(WorkFileSet& files, const Model& m);

// Reads the member back: the four grid counts replace the model's, then the
// line and girder points; NUMBER_DECK_LOAD and DECK_LOAD_SURFACE only when
// `with_deck_loads` (otherwise they keep what they hold). The caller has
// created LINE_POINT, GIRDER_POINT and (with deck loads) DECK_LOAD_SURFACE at
// their capacities. The member is rewound before and after. A count above its
// capacity (MAX_LINE, MAX_CROSS, MAX_GIRDER, MAX_SWAY, MAX_DECK_LOAD) or
// below 0, and a member that does not hold every item its counts announce,
// end the program with status 4 naming the member: such a file is a stale
// one of another analysis.
void restore_load_tables(WorkFileSet& files, bool with_deck_loads, Model& m);

}  // namespace ortelan
