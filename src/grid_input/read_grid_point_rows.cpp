#include "grid_input/read_grid_point_rows.h"

namespace ortelan {

bool read_point_load_row(Model&, WorkFileSet&, std::string_view, std::int32_t&) { return false; }
bool read_snow_row(Model&, WorkFileSet&, std::string_view, std::int32_t&) { return false; }
bool read_live_row(Model&, WorkFileSet&, std::string_view, std::int32_t&) { return false; }
bool read_end_slab_row(Model&, WorkFileSet&, std::string_view, std::int32_t&, EndSlabRows&) { return false; }
void add_end_slab_loads(Model&, WorkFileSet&, const EndSlabRows&, std::int32_t&) {}

}  // namespace ortelan
