/*
 * Shows an input, and its stored results if there are any, until a calculation is requested or the
 * display ends. Both entry points save this input's case names in CASE_LABEL and their count in
 * OWN_CASE_COUNT, then share reload_and_show, which sizes the display tables, loads the results
 * and runs the views. The atomic flags of request_flags() steer the loop: button flags choose the
 * drawing, request flags end it. The hand-over to a calculation copies the saved names back, so
 * they must be saved before a stored run's names replace them.
 */
#include "shell/drawing_loop.h"

#include "graphics/deformation_view.h"
#include "graphics/display_commands.h"
#include "graphics/display_constants.h"
#include "graphics/font_dialog.h"
#include "graphics/model_drawing.h"
#include "graphics/model_view.h"
#include "model/progress.h"
#include "model/request_flags.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "shell/menus.h"

namespace ortelan {

namespace {

// The Japanese literals are converted to CP932 once, when the single instance is built. The
// English ones are plain ASCII, whose letters have the same bytes in CP932, and need no
// conversion.
struct LoopTexts {
    std::string showing = to_cp932("表示中");
    std::string before = to_cp932("合成前");
    std::string after = to_cp932("合成後");
    std::string initial = to_cp932("初期後");
    std::string stored = to_cp932("既存結果");
    std::string loading = to_cp932("を読込み処理中");
    std::string model = to_cp932("モデル");
    std::string deformation = to_cp932("変形図");
    std::string forces = to_cp932("断面力");
    std::string displacements = to_cp932("変位図");
    std::string label_end = to_cp932("  終了  ");
    std::string label_model = to_cp932("モデル図");
    std::string label_deformation = to_cp932(" 変形図 ");
    std::string label_forces = to_cp932("断面力図");
    std::string label_displacements = to_cp932(" 変位図 ");
    std::string turn = to_cp932("⊂回転⊃");
    std::string up_down = to_cp932("↓移動↑");
    std::string left_right = to_cp932("←移動→");
    std::string scale_h = to_cp932("←Scale→");
    std::string direction = to_cp932(" ↓方向↑ ");
    std::string case_name = to_cp932("↓荷重名↑");
    std::string scale_v = to_cp932("↓Scale↑");
    std::string animate = "Animate";
    std::string stop_question = "Are you sure to stop ? ";
    std::string girder_views_need_girders = to_cp932(
        "主桁断面力図と主桁変位図は格子入力 (.abd, .ucg) の主桁について描きます（このモデルに主桁はありません）");
    std::string no_results_to_show = to_cp932("計算結果がありません：変形図と主桁の図は計算の後に描きます");
};

// The instance is built on the first call and lives until the program ends, so pointers to its
// strings, such as the loop's note, stay valid.
const LoopTexts& texts() {
    static const LoopTexts t;
    return t;
}

// The button number is the index itself, with no shift. An empty text blanks the label.
void label(GraphicsState& gs, int button, std::string_view text) {
    gs.buttons.BUTTON_LABEL[static_cast<std::size_t>(button)] = fit_to_width(text, BUTTON_LABEL_WIDTH);
}

// Hands out the shared flag itself, not a copy, so a store through it is seen by every reader of
// that flag.
std::atomic<bool>& button_on(int b) { return request_flags().BUTTON_ON[static_cast<std::size_t>(b)]; }

// The range takes in the end button (1) as well as the view buttons, so no click from before a
// reload is left to act in the loop.
void clear_buttons_1_to_10() {
    for (int b = 1; b <= 10; ++b) button_on(b).store(false);
}

void release_display_tables(Model& m) {
    m.GIRDER_DIAGRAM_MAP.clear();
    m.DISPLAY_NODE_RESULT.clear();
    m.GIRDER_DISP_RESULT.clear();
    m.GIRDER_FORCE_RESULT.clear();
}

// The tables are sized by the NUMBER_CASE_NAME of the moment. While a stored run is shown that is
// the stored run's count, so its names must have been read first. The force table has one entry
// fewer along the girder than the displacement table, since ns sway lines bound ns - 1 panels.
void allocate_display_tables(Model& m) {
    release_display_tables(m);
    const int ng = m.NUMBER_GIRDER, ns = m.NUMBER_SWAY, nc = m.NUMBER_CASE_NAME;
    m.GIRDER_DIAGRAM_MAP.resize(ng, ns);
    m.DISPLAY_NODE_RESULT.resize(m.NUMBER_NODE, nc, 6);
    m.GIRDER_DISP_RESULT.resize(ng, ns, nc, 6);
    m.GIRDER_FORCE_RESULT.resize(ng, ns - 1, nc, 12);
}

// Step 5.1: the supports and ends that the girder diagrams mark.
void mark_girder_diagram_map(Model& m) {
    m.GIRDER_DIAGRAM_MAP.fill(0);
    const int ng = m.NUMBER_GIRDER, ns = m.NUMBER_SWAY;
    // Pairs outside the map are dropped here, so callers may pass sway numbers without checking
    // them first.
    auto mark = [&](int g, int s) {
        if (g >= 1 && g <= ng && s >= 1 && s <= ns) m.GIRDER_DIAGRAM_MAP(g, s) = 1;
    };
    // The two end lines of each span are marked on every girder, whatever panels the girder itself
    // has.
    for (int g = 1; g <= ng; ++g)
        for (int k = 1; k <= m.NUMBER_SPAN; ++k) {
            mark(g, m.SPAN_SWAY(k, 1));
            mark(g, m.SPAN_SWAY(k, 2));
        }
    for (int g = 1; g <= ng; ++g) {
        // The panel table may hold fewer girders than NUMBER_GIRDER; those beyond it keep only
        // their span marks.
        if (g > m.GIRDER_FIRST_PANEL.extent()) break;
        const int first = m.GIRDER_FIRST_PANEL(g);
        if (first <= 0) continue;
        const int last = first + m.GIRDER_PANEL_COUNT(g);
        for (int s = first; s <= last; ++s) {
            if (s == first || s == last) {
                mark(g, s);
                continue;
            }
            // The range test stands first because the grid tables are indexed with s straight
            // after it. A line without a grid point on this girder has no node to look up.
            if (s > ns || m.GRID_POINT_MAP(g, s) <= 0) continue;
            const int node = m.GRID_NODE(g, s);
            // Nodes count from 1 and have six boundary codes each, of which the third decides
            // here: node 5 is looked up at 6 * 4 + 3 = 27.
            if (node >= 1 && node <= m.NUMBER_NODE && m.BOUNDARY_CODE(6 * (node - 1) + 3) != 0) mark(g, s);
        }
    }
}

// A result view that is not there yet leaves the choice to the model view.
bool call_result_view(const std::function<void(GraphicsState&, Model&, WorkFileSet&, int, ResultViewState&)>& view,
                      int button, GraphicsState& gs, Model& m, WorkFileSet& files, DrawingLoopRun& run) {
    // Calling an empty std::function would throw. The button is released and the model chosen
    // instead, so the next pass of the loop draws the model.
    if (!view) {
        button_on(button).store(false);
        button_on(MODEL_BUTTON).store(true);
        return false;
    }
    view(gs, m, files, run.RESULTS_STATE, run.views);
    return true;
}

// Step 9.
DrawingLoopEnd hand_over_to_calculation(GraphicsState& gs, Model& m, DrawingLoopRun& run) {
    RequestFlags& f = request_flags();
    // The count is restored before the names because the copy below runs over this input's cases.
    // If the stored run had 7 cases and this input has 3, the calculation gets 3 again, with their
    // own names.
    m.NUMBER_CASE_NAME = run.OWN_CASE_COUNT;
    f.FRAME_CLOSE_ALLOWED.store(false);
    for (int i = 1; i <= run.OWN_CASE_COUNT; ++i) m.CASE_NAME(i) = m.CASE_LABEL(i);
    // The display tables were sized for the cases on show and are not kept through a calculation;
    // the next reload allocates them anew.
    release_display_tables(m);
    for (int b = FIRST_CONTROL_BUTTON; b <= LAST_CONTROL_BUTTON; ++b) label(gs, b, "");
    clear_buttons_1_to_10();
    button_on(MODEL_BUTTON).store(true);
    platform().set_status_text(texts().model);
    return DrawingLoopEnd::Calculate;
}

// Steps 3 to 9.
DrawingLoopEnd reload_and_show(ShellState& shell, WorkFileSet& files, Model& m, DrawingLoopRun& run) {
    Platform& p = platform();
    RequestFlags& f = request_flags();
    const LoopTexts& t = texts();
    GraphicsState& gs = graphics_state_for(shell, files);
    const int unit = files.TEXT_WINDOW_UNIT;

    // 3-5. Reload preparation and the reload.
    bool reloaded = false;
    // Runs at most twice. When the reader leaves no cases, the second pass sets RESULTS_STATE to
    // 0, sizes the tables for zero cases and leaves without reading.
    for (;;) {
        if (m.NUMBER_CASE_NAME == 0) run.RESULTS_STATE = 0;
        clear_buttons_1_to_10();
        allocate_display_tables(m);
        // A calculation already requested makes the stored results pointless, so the reading is
        // skipped.
        if (run.RESULTS_STATE <= 0 || f.EXECUTE_REQUESTED.load()) break;
        p.set_status_text(t.stored);
        show_status_progress(unit, -1, std::string_view(t.loading));
        if (run.services.read_stored_results) run.services.read_stored_results(m, files);
        else m.NUMBER_CASE_NAME = 0;
        if (m.NUMBER_CASE_NAME == 0) continue;
        reloaded = true;
        break;
    }
    if (reloaded) {
        // Must follow the allocation in the loop above, which gives the map its size.
        mark_girder_diagram_map(m);
        ResultViewState& v = run.views;
        v.DEFORMATION_SCALE = 1.0;
        v.SHOWN_CASE = initial_shown_case(m);
        // Every reload starts the views afresh: after a calculation the
        // case count may differ from the stored run shown before.
        v.FORCE_VIEW_SELECTION = {1, 1.0, 1.0, m.NUMBER_CASE_NAME + 1, 7};
        v.DISP_VIEW_SELECTION = {1, 1.0, 1.0, m.NUMBER_CASE_NAME + 1, 3};
        label(gs, DEFORMATION_BUTTON, t.label_deformation);
        label(gs, GIRDER_FORCE_BUTTON, t.label_forces);
        label(gs, GIRDER_DISP_BUTTON, t.label_displacements);
        // With results loaded the display opens on the deformation view; without them it opens on
        // the model.
        button_on(MODEL_BUTTON).store(false);
        button_on(DEFORMATION_BUTTON).store(true);
    } else {
        // 6.
        for (int b : {DEFORMATION_BUTTON, GIRDER_FORCE_BUTTON, GIRDER_DISP_BUTTON}) label(gs, b, "");
        button_on(MODEL_BUTTON).store(true);
    }
    // 7.
    if (m.NUMBER_GIRDER == 0) {
        label(gs, GIRDER_FORCE_BUTTON, "");
        label(gs, GIRDER_DISP_BUTTON, "");
    }

    // 8. The drawing loop.
    if (f.EXECUTE_REQUESTED.load()) return hand_over_to_calculation(gs, m, run);
    // Closing the frame stays allowed while the loop runs; the hand-over to a calculation forbids
    // it again.
    f.FRAME_CLOSE_ALLOWED.store(true);
    end_automatic_run_title(shell);
    // The status bar is the views' from here on (their name and the mouse
    // help): the last text of the reading, the reload or a calculation goes.
    show_status_progress(unit, -1, std::string_view());
    bool note_shown = false;
    for (;;) {
        // Exit is tested first, so it wins over a stop or an end click that is pending at the same
        // time.
        if (f.EXIT_REQUESTED.load()) end_program(EXIT_COMPLETED, "exit requested");
        if (f.STOP_REQUESTED.load()) {
            // The request is used up here; left set, it would also stop whatever tests the flag
            // next.
            f.STOP_REQUESTED.store(false);
            p.clear_window(unit);
            return DrawingLoopEnd::AnalysisEnded;
        }
        if (button_on(END_BUTTON).load()) {
            MessageBoxRequest box;
            box.text = t.stop_question;
            box.caption = std::string(trim_right(shell.PROGRAM_NAME));
            box.buttons = MessageButtons::YesNo;
            box.icon = MessageIcon::Question;
            const MessageAnswer answer = p.message_box(box);
            // Released whatever the answer is: after a No the button would otherwise bring the
            // question back on every pass.
            button_on(END_BUTTON).store(false);
            if (answer == MessageAnswer::Yes) {
                p.clear_window(unit);
                return DrawingLoopEnd::AnalysisEnded;
            }
        }
        p.clear_window(unit);
        // A result view that cannot be drawn (no results yet; the girder
        // views for a model without the main girders of a grid input) says
        // why in the status bar, and the view that can be drawn follows.
        const bool girder_view_chosen = button_on(GIRDER_FORCE_BUTTON).load() || button_on(GIRDER_DISP_BUTTON).load();
        const std::string* note = nullptr;
        if (run.RESULTS_STATE <= 0 && (girder_view_chosen || button_on(DEFORMATION_BUTTON).load()))
            note = &t.no_results_to_show;
        else if (m.NUMBER_GIRDER == 0 && girder_view_chosen)
            note = &t.girder_views_need_girders;
        if (note) {
            // The deformation button is kept when results exist. For a model without girders a
            // click on the force view then leads to the deformation view; with no results all
            // three go off and the model follows.
            for (int b : {DEFORMATION_BUTTON, GIRDER_FORCE_BUTTON, GIRDER_DISP_BUTTON})
                if (b != DEFORMATION_BUTTON || run.RESULTS_STATE <= 0) button_on(b).store(false);
            show_status_progress(unit, -1, std::string_view(*note));
        } else if (note_shown) {
            // Clears the note on the first pass without one. Later passes leave the status text
            // alone.
            show_status_progress(unit, -1, std::string_view());
        }
        note_shown = note != nullptr;
        // Some drawing is always chosen (a menu choice or a click may have left none).
        bool any = false;
        for (int b = MODEL_BUTTON; b <= GIRDER_DISP_BUTTON; ++b) any = any || button_on(b).load();
        // Reached with nothing chosen, for instance after the note above has released the buttons.
        // Without a choice no view would run and the loop would spin.
        if (!any) button_on(run.RESULTS_STATE > 0 ? DEFORMATION_BUTTON : MODEL_BUTTON).store(true);

        // Each button is read again just before its view, so a choice made during one view can be
        // drawn later in the same pass.
        if (button_on(MODEL_BUTTON).load()) {
            label(gs, 7, "");
            label(gs, 8, t.turn);
            label(gs, 9, t.up_down);
            label(gs, 10, t.left_right);
            label(gs, 11, t.scale_h);
            p.set_status_text(t.model);
            show_model_view(gs, m, files, ModelViewRun{run.RESULTS_STATE, run.ANALYSIS_TYPE_3D});
        }
        if (run.RESULTS_STATE > 0) {
            label(gs, 7, t.direction);
            label(gs, 8, t.case_name);
            label(gs, 10, t.scale_v);
            label(gs, 11, t.scale_h);
            // Without girders the deformation view is the only result view, so it is switched on
            // here. A pending end click holds this back until the top of the loop has dealt with
            // it.
            if (!button_on(END_BUTTON).load() && m.NUMBER_GIRDER == 0) button_on(DEFORMATION_BUTTON).store(true);
            if (button_on(DEFORMATION_BUTTON).load()) {
                label(gs, 7, t.turn);
                label(gs, 9, t.animate);
                p.set_status_text(t.deformation);
                call_result_view(run.services.show_deformation_view, DEFORMATION_BUTTON, gs, m, files, run);
            }
            if (m.NUMBER_GIRDER > 0) {
                // The deformation view gave button 7 the turn label; the girder views need the
                // direction label back.
                label(gs, 7, t.direction);
                if (button_on(GIRDER_FORCE_BUTTON).load()) {
                    p.set_status_text(t.forces);
                    call_result_view(run.services.show_girder_force_view, GIRDER_FORCE_BUTTON, gs, m, files, run);
                }
                if (button_on(GIRDER_DISP_BUTTON).load()) {
                    p.set_status_text(t.displacements);
                    call_result_view(run.services.show_girder_displacement_view, GIRDER_DISP_BUTTON, gs, m, files,
                                     run);
                }
            }
        }
        // Tested after the views, so a calculation requested while one was shown starts without
        // another pass, ahead of any exit or stop test.
        if (f.EXECUTE_REQUESTED.load()) break;
    }
    return hand_over_to_calculation(gs, m, run);
}

}  // namespace

// There is one graphics state, and each call refreshes it from the shell and the files. Callers
// get a reference to it, so changes made through it last. The Language menu counts as present when
// the second program argument is blank.
GraphicsState& graphics_state_for(ShellState& shell, const WorkFileSet& files) {
    GraphicsState& gs = shell.GRAPHICS;
    gs.WINDOW_CONFIG = shell.WINDOW_CONFIG;
    gs.TEXT_WINDOW_UNIT = files.TEXT_WINDOW_UNIT;
    gs.LANGUAGE_MENU_PRESENT = trim(shell.SECOND_ARGUMENT).empty();
    return gs;
}

// All view buttons get their labels here, before it is known what can be shown; reload_and_show
// later blanks those without results or girders.
void set_analysis_start_button_labels(ShellState& shell, const WorkFileSet& files) {
    GraphicsState& gs = graphics_state_for(shell, files);
    const LoopTexts& t = texts();
    label(gs, END_BUTTON, t.label_end);
    label(gs, MODEL_BUTTON, t.label_model);
    label(gs, DEFORMATION_BUTTON, t.label_deformation);
    label(gs, GIRDER_FORCE_BUTTON, t.label_forces);
    label(gs, GIRDER_DISP_BUTTON, t.label_displacements);
    for (int b = FIRST_CONTROL_BUTTON; b <= LAST_CONTROL_BUTTON; ++b) label(gs, b, "");
}

DrawingLoopEnd run_drawing_loop(ShellState& shell, WorkFileSet& files, Model& m, DrawingLoopRun& run) {
    Platform& p = platform();
    const LoopTexts& t = texts();
    const int unit = files.TEXT_WINDOW_UNIT;

    // 1. Display set-up.
    p.set_status_text(t.showing);
    const std::string* word = nullptr;
    if (m.GIRDER_TYPE == GIRDER_BEFORE_COMPOSITE) word = &t.before;
    else if (m.GIRDER_TYPE == GIRDER_AFTER_COMPOSITE) word = &t.after;
    else if (m.GIRDER_TYPE == GIRDER_INITIAL_RESULTS) word = &t.initial;
    // The other girder types have no word and keep the general status text. The text colour is set
    // back afterwards so that later lines do not come out in the error colour.
    if (word) {
        p.set_text_colour(unit, ERROR_TEXT_COLOUR);
        p.set_text_position(unit, 2, 30);
        p.write_line(unit, *word);
        p.set_text_colour(unit, TEXT_COLOUR);
        p.set_status_text(*word);
    }

    // 2. Case names: this input's are kept while the stored run's are shown.
    for (int i = 1; i <= m.NUMBER_CASE_NAME; ++i) m.CASE_LABEL(i) = m.CASE_NAME(i);
    run.OWN_CASE_COUNT = m.NUMBER_CASE_NAME;
    if (run.RESULTS_STATE > 0) {
        // Without a reader the count of 0 makes the reload set RESULTS_STATE to 0, so only the
        // model is offered.
        if (run.services.read_stored_case_names) run.services.read_stored_case_names(m, files);
        else m.NUMBER_CASE_NAME = 0;  // no result store to read from
    }
    return reload_and_show(shell, files, m, run);
}

DrawingLoopEnd rerun_drawing_loop_after_calculation(ShellState& shell, WorkFileSet& files, Model& m,
                                                    DrawingLoopRun& run) {
    // The model holds this input's own names after a calculation, so they are saved afresh and no
    // stored names are read.
    run.OWN_CASE_COUNT = m.NUMBER_CASE_NAME;
    for (int i = 1; i <= m.NUMBER_CASE_NAME; ++i) m.CASE_LABEL(i) = m.CASE_NAME(i);
    return reload_and_show(shell, files, m, run);
}

void draw_model_during_calculation(ShellState& shell, const WorkFileSet& files, const Model& model,
                                   bool analysis_3d) {
    // Calls the overload that takes a GraphicsState, not this function again.
    draw_model_during_calculation(graphics_state_for(shell, files), model, analysis_3d);
}

void edit_font_and_colour_hook(ShellState& shell, WorkFileSet& files) {
    GraphicsState& gs = graphics_state_for(shell, files);
    compute_view_pixel_size(gs);
    edit_font_and_colour(gs);
}

}  // namespace ortelan
