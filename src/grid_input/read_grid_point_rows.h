#pragma once
// The point-load, snow, live-load and end-slab rows of the deck-load block,
// and the end-slab point loads computed from them.
#include <cstdint>
#include <string_view>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// The end-slab rows of one reading of the deck-load block.
struct EndSlabRows {};

// Each reads one left-adjusted row of its kind into the deck-load tables.
// False when the row does not read: the caller reports it as an unknown row.
// A name that is not found is reported here and counted in error_count.
bool read_point_load_row(Model& m, WorkFileSet& files, std::string_view row, std::int32_t& error_count);
bool read_snow_row(Model& m, WorkFileSet& files, std::string_view row, std::int32_t& error_count);
bool read_live_row(Model& m, WorkFileSet& files, std::string_view row, std::int32_t& error_count);
bool read_end_slab_row(Model& m, WorkFileSet& files, std::string_view row, std::int32_t& error_count,
                       EndSlabRows& end_slab);

// After both passes over the block: the point loads of the end-slab rows.
void add_end_slab_loads(Model& m, WorkFileSet& files, const EndSlabRows& end_slab, std::int32_t& error_count);

}  // namespace ortelan
