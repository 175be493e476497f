#pragma once
// The simultaneous-state requests of the run ([GRID_AT_SAME_TIME]).
#include <cstdint>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

void read_grid_at_same_time(Model& m, WorkFileSet& files, std::int32_t free_code);

}  // namespace ortelan
