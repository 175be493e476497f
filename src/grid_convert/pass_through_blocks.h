#pragma once
// The blocks of a grid input that the general model text carries unchanged:
// the readers that run after the generation (the general model reading, the
// simultaneous-state and L live-load blocks, the trains and the construction
// stages) read the generated text, not the grid input.

#include "model/work_files.h"

namespace ortelan {

// Copies the pass-through blocks from the cleaned input (member 1) to the
// generated model text (member 5), in the fixed order of their keys whatever
// their order in the input. For each key the first block whose left-adjusted
// header line begins with the key in upper or in lower case (mixed case is
// not taken) is copied, from its header to its end line ("[E" or "[e" after
// leading blanks) inclusive, each line left-adjusted and without trailing
// blanks; lines are read up to 512 bytes. A missing block copies nothing; a
// block that the input ends inside is copied up to the end of the input, with
// no end line added. The keys: [GRID_TINNKA] (settlement), [LOAD], [LOAD_NODE],
// [LOAD_ELEM], [DISPLACEMENT], [TRAIN], [GRID_AT_SAME_TIME], [SPRING_ELEMENT],
// [GRID_L_LOAD] and the eleven blocks of the construction stages.
void copy_pass_through_blocks(WorkFileSet& files);

}  // namespace ortelan
