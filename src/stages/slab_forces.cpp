#include "model/model.h"
#include "model/work_files.h"
#include "stages/stage_blocks.h"

namespace ortelan {

// Interim definition; the reader follows.
void read_grid_slab_force(Model&, WorkFileSet&, std::int32_t&, std::int32_t, StageBlockPass) {}

}  // namespace ortelan
