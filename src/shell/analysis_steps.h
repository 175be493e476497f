#pragma once
// The stretches of the analysis driver that live in files of their own. Used
// by the driver only.
#include <string>

#include "graphics/display_constants.h"
#include "model/model.h"
#include "model/work_files.h"
#include "platform/platform.h"
#include "shell/analysis_driver.h"
#include "shell/drawing_loop.h"
#include "shell/shell_state.h"

namespace ortelan {

// Thrown at a stop check of the calculation: run_analysis catches it and
// leaves through the common stop path.
struct AnalysisStopped {};

// Everything one analysis works on.
struct AnalysisContext {
    Model& model;
    ShellState& shell;
    WorkFileSet& files;
    AnalysisRun run;
    // What the drawing loop keeps for the analysis (the views' state, this
    // input's own case count while stored names are shown).
    DrawingLoopRun display{};
    // The analysis was ended by a stop of the user (not by its normal end).
    bool stopped = false;
    // The text window keeps the lines of an input error for the user.
    bool keep_window = false;
    // The run-state file has been given "Begin to calculate" by the
    // calculation: from then on the earlier marker is never put back.
    bool calculation_started = false;
};

// Throws AnalysisStopped when a stop has been requested.
void check_stop_request();

// The calculation (from the hand-over of the drawing loop to the completion
// marker); returns when the marker is written, throws AnalysisStopped on a
// stop, ends the program on an unstable structure. Outside the plain
// command-line run the results are current afterwards.
void run_calculation(AnalysisContext& c);

// The running text of the status bar and the progress line (text only).
void show_state(AnalysisContext& c, const std::string& state_word, const std::string& progress);

// Writes a line into the input's text window at (row, column).
void write_window_at(AnalysisContext& c, int row, int column, const std::string& text);

}  // namespace ortelan
