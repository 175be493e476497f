#pragma once
// The fatigue block: the fatigue settings and the fatigue lanes.
#include <cstdint>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// Sets the fatigue settings to their defaults and reads the block's settings
// row and lanes. Errors are reported in the check listing and counted in
// error_count; the reader never ends the run itself.
void read_fatigue(Model& m, WorkFileSet& files, std::int32_t& error_count);

}  // namespace ortelan
