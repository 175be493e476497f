#pragma once
// The check of the distances that place the point loads away from their grid
// points.
//
// A point load of [GRID_LOAD] stands at a cross beam and a girder and may be
// moved from there by L_GL (along its girder), L_GR (along the neighbouring
// girder) and DIS (across, toward that neighbour). It is loaded through the
// influence lines of the grid, which is accurate only when the load refers to
// the nearest cross beam and girder. Every load of a named case whose
// distances reach beyond the next cross beam or girder is listed in the check
// listing with a recommendation (warnings, never errors); then a Yes/No box
// asks whether to end the run and correct the input, and the check listing
// is opened in the editor whatever the answer. Yes ends the run (exit status
// 3); No returns and the run goes on with the loads as they are. No table is
// changed.
//
// A side whose girder points coincide all along the walk to the next distinct
// cross beam (no panel of 1.0E-16 or more) gives no load position: that side
// is not examined and the load gets no transverse check. A load with a
// transverse distance on a grid of one girder has no neighbour and is not
// examined; nor is any load of a grid with fewer than two cross beams.
#include <cstdint>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

void check_point_load_references(Model& m, WorkFileSet& files);

}  // namespace ortelan
