#pragma once
// The topology of the deck grid, settled once every intersection coordinate
// is known and before any element is generated: the branch deck lines take
// their coincident lines' coordinates, the deck's transverse direction and its
// top-most and bottom-most deck lines are found and checked against the names
// of [GRID_COMMON], the left-most and right-most cross beams are found,
// girders are put in order from top to bottom and cross beams from left to
// right, two girders that cross stop the run, and the transverse stations of
// girders and lines are computed (the last phase, the straightness of the load
// lines, is in load_line_straightness.h).
#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// The whole check, in this order:
//  1. apply_grid_eda_coordinates;
//  2. the direction: the cross sections run in Y unless, at the cross line of
//     some cross beam, a line 2.. lies within 0.1 of line 1 in Y but more
//     than 0.1 away in X (then they run in X). At the first cross beam's
//     cross line the top line is the first line of largest Y (cross sections
//     in X: the last of smallest X) and the bottom line the last of smallest
//     Y (the first of largest X); one line for both means line 1 and the last
//     line. Both pairs (found, given) are listed;
//  3. an automatic top name ("自動...") whose line is not line 1, or bottom
//     name whose line is not the last, asks whether to end (Yes: the listing
//     in the editor, exit status 3); automatic names become the names found;
//     a name then not the one found on its side asks again (the editor opens
//     whatever the answer; Yes: exit status 3); UPPER_LINE_INDEX := the first
//     line of the top name, LOWER_LINE_INDEX := the last line of the bottom
//     name; a name that is no deck line stops the run (exit status 1);
//  4. the left-most and right-most cross beams along the top line (with
//     `calc` false the first and the last), listed; a left-most cross beam
//     that is not the first and whose name does not begin with "S" asks
//     whether to end (No preselected; Yes: exit status 3);
//  5. the girder order (with `calc`: by their distance from the top line at
//     the first cross beam where two girders differ, ties kept in input
//     order) and the cross-beam order (by the distance along each girder in
//     that order from the left-most cross beam), both listed;
//  6. two neighbouring girders whose distances from the top line are
//     reversed at some cross beam are listed with the causes and stop the run
//     (exit status 1);
//  7. the girder tables (GIRDER_NAME, GIRDER_POINT on the counted cross
//     lines) and the cross-beam tables (SWAY_NAME, SWAY_KIND,
//     SWAY_CROSS_INDEX, SWAY_SLOPE, SWAY_MINUS_MARK) take the new order;
//     GRID_POINT_MAP and GIRDER_STATION_MAP are permuted in both indices, and
//     the girder named inside their codes (k, MAX_GIRDER + k,
//     2·MAX_GIRDER + k) is renumbered, so a branch point keeps pointing at the
//     same physical girder;
//  8. GIRDER_STATION_AT_SWAY(g, s) and LINE_STATION(l, s) := the plan distance
//     from the top line to the girder or line at the cross line of cross
//     beam s, then check_load_line_straightness completes them.
// Texts of the check listing and of the boxes are CP932; the listing is only
// appended to.
void check_grid_topology(Model& m, WorkFileSet& files, bool calc);

// Rows of [GRID_EDA] (six words) whose branch and coincident names are deck
// lines: over the range of cross beams (the from cross beam left out when its
// flag begins "0" or "含ま", the to cross beam likewise), the branch line's
// X, Y and Z at the cross line of each cross beam become those of the
// coincident line. Names are sought silently; a row that names anything else
// is passed over.
void apply_grid_eda_coordinates(Model& m, WorkFileSet& files);

}  // namespace ortelan
