#include "grid_input/read_grid_i_length.h"

namespace ortelan {

void read_grid_i_length(Model&, WorkFileSet&) {}

}  // namespace ortelan
