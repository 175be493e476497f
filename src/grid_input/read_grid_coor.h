#pragma once
// Blocks [GRID_COOR] and [GRID_LINE_GIRDER]: the coordinates of the points
// where girders and deck lines cross the cross beams, given point by point,
// interpolated between cross beams, derived from other girders and lines, and
// the division of every cross-beam panel into equal parts.
#include "grid_input/grid_block_frame.h"
#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// Lists every cross beam that no cross line names yet as a cross line of
// its own, then reads both blocks. A point of girder g at cross beam s is
// GIRDER_POINT(g, SWAY_CROSS_INDEX(s), 1..3); GRID_NODE(g, s) := 1 and
// LINE_STATION(l, s) := 1.0 mark the points given.
//
// [GRID_COOR] rows, tried in this order:
//   name1 name2 X Y Z   the point of girder or deck line name1 at cross beam
//                       name2;
//   name1 name2 a b t   cross beam name2 at the fraction t between cross
//                       beams a and b (in [GRID_GRID] order), for girder or
//                       line name1, or for all when name1 begins "0" or "横";
//   0 0 N [d]           ("横..." "全..." as well) every panel divided into N
//                       parts (2..100), or into parts of at most about d m
//                       (along girder 1); the new cross beams are inserted
//                       with SWAY_KIND 2 and SWAY_MINUS_MARK, named "+", a
//                       letter ("A".."Z", then "AA", "AB", ...) and the name
//                       of the panel's first cross beam.
// The branch-girder codes of [GRID_EDA] (GRID_POINT_MAP) go with their cross
// beams; a new cross beam inside a branch range gets the range's inner code.
// A division that would go beyond MAX_SWAY or MAX_CROSS, or whose cross
// beams do not lie on consecutive cross lines in their order, is an input
// error and moves nothing.
//
// [GRID_LINE_GIRDER] rows "target source1 source2 from to t": over the cross
// beams from..to ("0": the first, the last) the target's point is
// source1 + (source2 - source1)·t; a source not given at a cross beam ends
// its row there (an error).
//
// When the program orders girders and cross beams (reading.CALC), the first
// [GRID_LINE_GIRDER] row asks once whether to end (Yes: exit status 3).
// Errors are counted in `reading`; when any are counted at the end (also
// from earlier readers), the run stops (exit status 1).
void read_grid_coor_and_line_girder(Model& m, WorkFileSet& files, GridReading& reading);

// Lists every girder and deck-line point still not given at a cross beam
// (one warning each), sets LINE_STATION to 0.0 at every cross beam, and
// gives each cross beam its plan slope dY/dX from the first and the last
// girder that owns its point there (GRID_POINT_MAP -1), 1.0E200 when none.
void report_missing_intersections(Model& m, WorkFileSet& files, GridReading& reading);

}  // namespace ortelan
