// The casting positions block of a slab-casting grid input.
#include "model/model.h"
#include "model/work_files.h"
#include "stages/casting.h"

namespace ortelan {

void read_grid_slab_load_position(Model&, WorkFileSet&, std::int32_t&, StageBlockPass) {}

}  // namespace ortelan
