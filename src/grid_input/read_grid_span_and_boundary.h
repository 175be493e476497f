#pragma once
// Spans and supports of a grid input: block 124 [GRID_SPAN] names the support
// cross beams (and span lengths), block 202 [BOUNDARY] gives the user's own
// support rows; together they fill the span table and the general [BOUNDARY]
// block of the generated model, which is preceded by a copy of the grid
// input's [LOCAL_AXIS] block.
#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// Runs once per grid generation, after the grid nodes are numbered
// (GRID_NODE and GRID_POINT_MAP hold node numbers) and before the
// pass-through blocks. Appends to the generated model text (member 5):
//
// 1. the [LOCAL_AXIS] block when the input has one (header found on the
//    left-adjusted line): its header and end line cut or padded to 85 bytes,
//    each row as its sequence number 1, 2, ..., three blanks and the row;
// 2. the general [BOUNDARY] block: four header lines, then either the
//    user's [BOUNDARY] rows (node name, condition, optional third field;
//    the SPRING_K lines after a SPRING row copied) or, while no user row was
//    accepted, support lines generated for the grid nodes on the support
//    cross beams, and the end line.
//
// The support cross beams are those [GRID_SPAN] names (name lists, or
// SPAN_LENGTH rows with a span length); else those on which the user's
// [BOUNDARY] nodes lie; else the cross beams named S..., P..., s... or p....
// Every support cross beam after the first cross beam ends a span; with named
// supports the last cross beam always ends one. IMPACT_SPAN_LENGTH is cleared,
// and row 1 gets the lengths the SPAN_LENGTH rows give to the span that
// begins at their cross beam (0.0 elsewhere: the load-case builder computes
// those). SPAN_SWAY and NUMBER_SPAN are set.
//
// Rows skipped because they cannot be read, or because they name no cross
// beam, and support points without a node, leave a warning line in the check
// listing. A [BOUNDARY] node name that is no node is an input error: after
// the block the run stops on the fatal input path (exit status 1). A grid
// with cross beams but no span stops with its message box, without the
// editor (exit status 1).
void read_grid_span_and_boundary(Model& m, WorkFileSet& files);

}  // namespace ortelan
