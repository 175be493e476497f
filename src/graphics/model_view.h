#pragma once
// The model view: the frame model of the open input drawn in its text window,
// served with the display commands, the button row, the check listing and
// the font dialog until another drawing, the end button, a calculation or a
// stop is chosen. The caller (the analysis driver's drawing loop) reads the
// request flags and BUTTON_ON afterwards.
#include "graphics/graphics_state.h"
#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// What the view reads of the run besides the model tables.
struct ModelViewRun {
    // 0 no stored results, 1 current, 2 older than the input.
    int RESULTS_STATE = 0;
    bool ANALYSIS_TYPE_3D = true;
};

// The view's title head for a results state, and the whole title for a zoom
// relative to 0.6 (capped at 1.0E16) and a count of fatigue lanes.
std::string model_view_title(int results_state, double relative_zoom, int fatigue_lanes);

// Runs the model view. On a stop it clears INPUT_OPEN, closes the 22 work
// files (kept), writes "Terminated  by user" on the last text row and leaves
// STOP_REQUESTED set. Every return greys the Display menu.
void show_model_view(GraphicsState& gs, const Model& model, WorkFileSet& files, const ModelViewRun& run);

}  // namespace ortelan
