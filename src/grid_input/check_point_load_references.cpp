#include "grid_input/check_point_load_references.h"

namespace ortelan {

void check_point_load_references(Model&, WorkFileSet&) {}

}  // namespace ortelan
