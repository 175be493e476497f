#include "grid_input/read_grid_at_same_time.h"

namespace ortelan {

void read_grid_at_same_time(Model&, WorkFileSet&, std::int32_t) {}

}  // namespace ortelan
