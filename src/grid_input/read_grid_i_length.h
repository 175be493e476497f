#pragma once
// The impact span lengths of the grid's elements ([GRID_I_LENGTH]).
#include <cstdint>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

void read_grid_i_length(Model& m, WorkFileSet& files);

}  // namespace ortelan
