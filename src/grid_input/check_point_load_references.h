#pragma once
// The check of the distances that place the point loads away from their grid points.
#include <cstdint>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

void check_point_load_references(Model& m, WorkFileSet& files);

}  // namespace ortelan
