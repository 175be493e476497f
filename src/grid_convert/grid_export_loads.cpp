#include "grid_convert/grid_export_loads.h"

namespace ortelan {

void write_grid_export_loads(const Model&, TextFile&) {}

}  // namespace ortelan
