#pragma once
// The impact span lengths of the grid's elements ([GRID_I_LENGTH]).
#include <cstdint>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// Every element starts in impact group 1 (row 1 of IMPACT_SPAN_LENGTH: the
// span lengths themselves) and NUMBER_IMPACT_GROUP is 1. The rows of
// [GRID_I_LENGTH] then give chosen elements other values:
//
//   selector  match  cross-beam  value  [code]
//
// - selector: "全要素..." every element; else an element name (match word
//   beginning "N" or "n") or the beginning of element names (any other word,
//   so "G1" also selects G10-...);
// - cross beam: "-0..." or "全横..." every span, else the cross beam at which
//   the one span to set begins;
// - code: "%..." a percentage of each span's own length, "I..."/"i..." the
//   impact coefficient itself (stored negated), otherwise a length in m.
//
// A group is a whole row of values, one per span. A selected element moves to
// the row that equals its current row with the set spans' columns replaced:
// an existing row of the block equal within 0.001 in every span, else a new
// row; NUMBER_IMPACT_GROUP counts the rows filled. Unreadable rows, cross
// beams that are no cross beam or begin no span, and a block needing more
// than MAX_IMPACT_GROUP rows are listed and counted; with errors the run
// stops after the block (exit status 1).
void read_grid_i_length(Model& m, WorkFileSet& files);

}  // namespace ortelan
