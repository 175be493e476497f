#pragma once
// The stretches of the analysis driver that live in files of their own. Used
// by the driver only.
#include <cstdint>
#include <functional>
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
    // The after-composite pass of a two-set card-image input.
    bool second_pass = false;
};

// The calculation under way is the first of two: a card-image input whose
// first data set is the before-composite one. Its listing and results are
// written, but the analysis is complete only after the second pass.
bool is_first_of_two_passes(const AnalysisContext& c);

// Places of the driver whose steps come with later parts of the program (the
// construction-stage set-up, the live loads, the trains), and two of its own
// steps, each replaceable for tests. An empty place runs the driver's own
// step: the construction-stage set-up (construction_stages.h); nothing for
// the live loads and the trains; the search of the [TRAIN] block for the
// train-block test; the stage close for the combinations.
struct StepPlaces {
    // The train-block flag of the run start (1: a block was found).
    std::function<int(AnalysisContext&)> detect_train_block;
    // Replaces the construction-stage set-up at the start of the
    // calculation; it may set run.STAGE_COUNT.
    std::function<void(AnalysisContext&)> set_up_stages;
    // The live-load loop of a stage (grid models with named cases).
    std::function<void(AnalysisContext&, std::int32_t stage)> live_loads;
    // The train analysis of a stage (a train block was found).
    std::function<void(AnalysisContext&, std::int32_t stage)> trains;
    // The settlement envelopes and combinations that close a stage.
    std::function<void(AnalysisContext&, std::int32_t stage, std::int32_t stages)> combinations;
};

// The one set of places the driver uses (all empty unless a test fills them).
StepPlaces& step_places();

// The steps of a stage after its solution phase, in their order: the
// influence lines (grid models), the dead loads and the live loads (grid
// models with named cases), the trains, the combinations. Stop checks
// between them throw AnalysisStopped.
void run_stage_steps(AnalysisContext& c, std::int32_t stage, std::int32_t stages);

// The stage close: the basic cases, the settlement envelope and its
// combinations join the case-result members (a casting run collects them).
void close_stage(AnalysisContext& c, std::int32_t stage, std::int32_t stages);

// Throws AnalysisStopped when a stop has been requested.
void check_stop_request();

// The calculation (from the hand-over of the drawing loop to the completion
// marker); returns when the marker is written (on the first of two passes,
// when the listing is complete: no marker), throws AnalysisStopped on a
// stop, ends the program on an unstable structure. Outside the plain
// command-line run the results are current afterwards, unless a second pass
// follows.
void run_calculation(AnalysisContext& c);

// The running text of the status bar and the progress line (text only).
void show_state(AnalysisContext& c, const std::string& state_word, const std::string& progress);

// Writes a line into the input's text window at (row, column).
void write_window_at(AnalysisContext& c, int row, int column, const std::string& text);

}  // namespace ortelan
