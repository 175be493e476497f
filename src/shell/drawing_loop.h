#pragma once
// The analysis driver's display of an input: the display set-up, the reload
// of stored results (when the result store is there), and the drawing loop
// that hands the text window to one view at a time until the calculation is
// requested, the analysis ends or the program is to end. Also the shell's
// side of the drawings: the graphics state kept in the shell's state, the
// drawing at the start of a calculation and the font dialog hook.
#include <functional>

#include "graphics/girder_diagrams.h"
#include "graphics/graphics_state.h"
#include "model/model.h"
#include "model/work_files.h"
#include "shell/shell_state.h"

namespace ortelan {

// What the result views change in place and the driver keeps between them.
struct ResultViewState {
    double DEFORMATION_SCALE = 1.0;
    int SHOWN_CASE = 0;
    GirderViewSelection FORCE_VIEW_SELECTION;
    GirderViewSelection DISP_VIEW_SELECTION{1, 1.0, 1.0, 1, 3};
};

// The steps of other subsystems that the loop calls; an empty one is not
// there yet: without the case-name reader no stored results are shown.
struct DrawingLoopServices {
    // Replaces CASE_NAME and NUMBER_CASE_NAME by the stored run's (count 0 on any failure).
    std::function<void(Model&, WorkFileSet&)> read_stored_case_names;
    // Fills the display tables from the result store; may lower NUMBER_CASE_NAME to 0.
    std::function<void(Model&, WorkFileSet&)> read_stored_results;
    std::function<void(GraphicsState&, Model&, WorkFileSet&, int results_state, ResultViewState&)>
        show_deformation_view;
    std::function<void(GraphicsState&, Model&, WorkFileSet&, int results_state, ResultViewState&)>
        show_girder_force_view;
    std::function<void(GraphicsState&, Model&, WorkFileSet&, int results_state, ResultViewState&)>
        show_girder_displacement_view;
};

// The driver's values around the loop, kept for one analysis.
struct DrawingLoopRun {
    // In: 0 no stored results, 1 current, 2 older than the input. Set to 0
    // when no stored case names can be read.
    int RESULTS_STATE = 0;
    bool ANALYSIS_TYPE_3D = true;
    // This input's own count of named cases while the stored run's are shown
    // (its names wait in CASE_LABEL).
    int OWN_CASE_COUNT = 0;
    ResultViewState views;
    DrawingLoopServices services;
};

enum class DrawingLoopEnd {
    Calculate,      // the calculation was requested: the case names are this input's again
    AnalysisEnded,  // the end button (Yes) or a stop: STOP_REQUESTED cleared, window cleared;
                    // the driver closes the work files and goes back to the main program
};

// The display of an input after it has been read: display set-up, case
// names, reload, the drawing loop and the hand-over. Ends the program
// (ProgramEnd, status 0) on an exit request. Does not enter the loop when a
// calculation is already requested.
DrawingLoopEnd run_drawing_loop(ShellState& shell, WorkFileSet& files, Model& model, DrawingLoopRun& run);

// The re-entry after a finished calculation (interactive use, named cases
// present): from the reload preparation on. Set run.RESULTS_STATE first.
DrawingLoopEnd rerun_drawing_loop_after_calculation(ShellState& shell, WorkFileSet& files, Model& model,
                                                    DrawingLoopRun& run);

// The labels of the button row at every analysis start: 1 "  終了  ", 2
// "モデル図", 3 " 変形図 ", 4 "断面力図", 5 " 変位図 ", 7-11 blank.
void set_analysis_start_button_labels(ShellState& shell, const WorkFileSet& files);

// The model drawn once when a calculation starts.
void draw_model_during_calculation(ShellState& shell, const WorkFileSet& files, const Model& model,
                                   bool analysis_3d);

// The font and colour dialog as the shell's hook (clear the window first).
void edit_font_and_colour_hook(ShellState& shell, WorkFileSet& files);

// The program's graphics state (shell.GRAPHICS), pointed at the run's text
// window and brought up to date with the window configuration and whether
// the Language menu exists.
GraphicsState& graphics_state_for(ShellState& shell, const WorkFileSet& files);

}  // namespace ortelan
