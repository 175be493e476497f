#pragma once
// The checks and completions around the named load cases of a grid run:
//
// before the cases
// - the discontinuous panels: SWAY_FLAG(s) of every panel s (cross beams s
//   and s + 1) in which no girder has an element, listed in the check
//   listing;
// - the top line's plan jumps of more than 30 m between neighbouring cross
//   beams of continuous panels (two questions and the editor), and the same
//   jumps on the other deck lines (one question and the editor);
//
// after the cases
// - the carriageway edges, the carriageway centre point SPAN_LANE at every
//   cross beam, the removal of spans holding a discontinuous panel, the
//   lengths of the spans not given, the stop without spans and the span
//   listing.
//
// Line references: a positive value is a deck line (LINE_NAME, LINE_POINT,
// LINE_STATION), a negative one a girder with its sign changed
// (GIRDER_NAME, GIRDER_POINT, GIRDER_STATION_AT_SWAY), 0 none.
#include <cstdint>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// Plan jumps longer than this (m) are reported.
inline constexpr double LINE_JUMP_LIMIT = 30.0;
// Byte width of the list of other lines with jumps.
inline constexpr std::size_t JUMP_LIST_WIDTH = 768;

// SWAY_FLAG(s), s = 1..NUMBER_SWAY - 1: true when no girder has an element
// in panel s (GIRDER_ELEMENT(g, s) > 0). Each such panel gets the lines " ",
// "不連続横桁区間 = " with the names of its two cross beams joined by "～",
// and " ". The flag of the last cross beam is left as it is.
void mark_discontinuous_panels(Model& m, WorkFileSet& files);

// The top line (UPPER_LINE_INDEX) measured in plan between the cross lines
// of cross beams s - 1 and s of every continuous panel: jumps over 30 m are
// listed after what the check listing holds ("最上側ライン = " with the name,
// then one line per jump with its length in E20.3, left-adjusted), followed
// by the list of causes; a Yes/No box (No preselected) and the editor,
// whatever the answer, then on No a second Yes/No box. Yes to either ends
// the run (exit status 3). Nothing is checked while no top line is known.
void check_top_line_jumps(Model& m, WorkFileSet& files);

// The same jumps on every other deck line: the names, once per jump and
// joined by ", ", form a list of at most 768 bytes; when it is not empty it
// is listed with its advice, asked about in a Yes/No box (No preselected)
// and shown in the editor. Yes ends the run (exit status 3).
void check_other_line_jumps(Model& m, WorkFileSet& files);

// The edges of the carriageways and of the whole deck between them.
struct CarriagewayEdges {
    std::int32_t LEFT_LEFT = 0;   // left carriageway, edge nearer the top line
    std::int32_t LEFT_RIGHT = 0;  // left carriageway, other edge
    std::int32_t RIGHT_LEFT = 0;  // right carriageway
    std::int32_t RIGHT_RIGHT = 0;
    std::int32_t OUTER_LEFT = 0;   // E1
    std::int32_t OUTER_RIGHT = 0;  // E2
};

// The left carriageway from the first live kind 2..5 whose LIVE_LANE_LINE(k,
// 1) is given (edges (k, 1) and (k, 2)), else from the top and bottom lines;
// set only when the first edge's index exceeds 1 in magnitude, and ordered
// so that the edge with the smaller station at the first cross beam comes
// first. The right carriageway the same from (k, 3) and (k, 4), without the
// fall-back. E1 is the left carriageway's first edge, else the right
// carriageway's, else girder 1; E2 the right carriageway's second edge,
// else the left carriageway's, else the last girder (girder 1 when E1 is
// already the last girder).
CarriagewayEdges find_carriageway_edges(const Model& m);

// SPAN_LANE(s, 1..2) for s = 1..NUMBER_SWAY: X and Y of the centre line
// (CENTER_LINE_INDEX) at the cross line of cross beam s, or, with an
// automatic centre line (0), the middle of E1 and E2 there.
void set_span_lanes(Model& m, const CarriagewayEdges& edges);

// The span table completed: spans holding a discontinuous panel removed (the
// later ones move down with their lengths), every span length at most
// 1.0E-20 replaced by the plan length of the SPAN_LANE polyline over its
// cross beams. No span left stops the run (listing lines, box, editor, exit
// status 1). Then the span listing: count, lengths (1X, A8, 20E12.4), first
// cross beams, cross-beam names, and the two carriageways by their edges.
void complete_span_table(Model& m, WorkFileSet& files, const CarriagewayEdges& edges);

}  // namespace ortelan
