#pragma once
// The L live-load intensities of the nodes and elements ([GRID_L_LOAD]).
#include <cstdint>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

void read_grid_l_load(Model& m, WorkFileSet& files);

}  // namespace ortelan
