#include "grid_input/read_grid_l_load.h"

namespace ortelan {

void read_grid_l_load(Model&, WorkFileSet&) {}

}  // namespace ortelan
