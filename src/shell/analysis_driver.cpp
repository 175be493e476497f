// The analysis driver: run start, result validity, reading by input kind,
// the model check and the derived girder data; the hand-over to the
// calculation; the common stop path.
#include "shell/analysis_driver.h"

#include <algorithm>
#include <string>

#include "frame/element_axes.h"
#include "graphics/deformation_view.h"
#include "graphics/girder_views.h"
#include "grid_convert/ucg_conversion.h"
#include "grid_input/check_point_load_references.h"
#include "grid_input/read_grid_at_same_time.h"
#include "grid_input/read_grid_input.h"
#include "grid_input/read_grid_l_load.h"
#include "influence/lane_lines.h"
#include "influence/t_load_rule.h"
#include "model/input_stop.h"
#include "model/lookup.h"
#include "model/output_retry.h"
#include "model/progress.h"
#include "model/request_flags.h"
#include "model_input/check_general_model.h"
#include "model_input/read_general_model.h"
#include "moving_loads/train_block.h"
#include "platform/platform.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/program_end.h"
#include "shell/analysis_steps.h"
#include "shell/input_choice.h"
#include "shell/prescan.h"
#include "shell/run_files.h"
#include "stages/casting.h"
#include "stages/load_tables.h"
#include "stages/result_store.h"

namespace ortelan {

namespace {

constexpr std::size_t TITLE_WIDTH = 256;
constexpr std::size_t GRID_SCAN_WIDTH = 512;

struct DriverTexts {
    std::string state_data = to_cp932("データを");
    std::string reading = to_cp932("読み込み中：");
    std::string checking = to_cp932("チェック中：");
    std::string axes = to_cp932("処理中：長さ計算,空間変換");
    std::string idle = to_cp932("どうぞ！");
    std::string choose = to_cp932("ファイルを選択してください！");
    std::string ucg_reading = to_cp932(" 入力データ UCG ファイルを読み込み中");
    std::string ucg_checking = to_cp932(" 入力データ UCG ファイルをチェック中");
    std::string abd_reading = to_cp932(" 入力データ ABD ファイルを読み込み中");
    std::string abd_checking = to_cp932(" 入力データ ABD ファイルをチェック中");
    std::string grid_point_error = to_cp932(" Maybe ERRORS in 111.枝桁[GRID-EDA] ");
    std::string grid_point_girder = to_cp932("    主桁 = ");
    std::string grid_point_sway = to_cp932("    横桁 = ");
    std::string grid_point_box =
        to_cp932("111.枝桁[GRID-EDA] Error in Your Data,") + " See *.chk & Correct *.abd, Then try again !  ";
    std::string t_kind_names[2] = {to_cp932("B 活荷重 (T荷重)"), to_cp932("A 活荷重 (T荷重)")};
    std::string input_name = to_cp932(" 入力ファイル = ");
};

const DriverTexts& texts() {
    static const DriverTexts t;
    return t;
}

// ---------------------------------------------------------------- small steps

void delete_when_empty(WorkFileSet& files, int k) {
    const auto size = file_size(files.WORK_FILE_NAME_TEXT[static_cast<std::size_t>(k)]);
    if (!size || *size <= 0) files.close(k, false);
}

void read_title(AnalysisContext& c) {
    TextFile& input = c.files.input();
    std::string record;
    if (!input.is_open() || !input.rewind()) return;
    const ReadLine r = input.read_line(record, TITLE_WIDTH);
    if (r != ReadLine::Ok && r != ReadLine::TooLong) return;
    c.model.TITLE = (!record.empty() && record[0] == '[') ? std::string("NO TITLE") : record;
}

// A record whose bytes 1-5 or 2-6 are "[GRID" or "[grid".
bool has_grid_block(TextFile& input) {
    if (!input.is_open() || !input.rewind()) return false;
    std::string record;
    for (;;) {
        const ReadLine r = input.read_line(record, GRID_SCAN_WIDTH);
        if (r != ReadLine::Ok && r != ReadLine::TooLong) return false;
        for (std::size_t at : {std::size_t{0}, std::size_t{1}}) {
            const std::string_view key = std::string_view(record).substr(std::min(at, record.size()), 5);
            if (key == "[GRID" || key == "[grid") return true;
        }
    }
}

// The train-block flag of the run start. A header whose eighth line gives
// no axle count leaves the block unanalysed: the run says so once.
int find_train_block(AnalysisContext& c) {
    const TrainBlockDetection d = detect_train_block(c.files.input());
    if (d.header_found && d.result == 0)
        warn_train_not_analysed(c.files.chk(), c.shell.RUN_MODE > 0, c.run.TRAIN_WARNING,
                                "line 8 after the header gives no axle count");
    return d.result;
}

// An input refused before its reading: the lines go to the check listing and
// the window, where they stay for the user to read; a command-line run ends
// as an input error.
void end_refused_input(AnalysisContext& c, const std::vector<std::string>& lines) {
    TextFile& chk = c.files.chk();
    if (chk.is_open()) {
        chk.write_lines(lines);
        chk.flush();
    }
    Platform& p = platform();
    p.set_text_colour(c.files.TEXT_WINDOW_UNIT, ERROR_TEXT_COLOUR);
    for (const std::string& line : lines) p.write_line(c.files.TEXT_WINDOW_UNIT, line);
    p.set_text_colour(c.files.TEXT_WINDOW_UNIT, TEXT_COLOUR);
    c.keep_window = true;
    if (c.shell.RUN_MODE > 0) {
        request_flags().FRAME_CLOSE_ALLOWED.store(true);
        end_program(EXIT_INPUT_ERROR, from_cp932(lines[0]));
    }
}

// The T loads of a grid model's named cases (B and A T loads) are placed by
// this program's own rule: each kind requested states it in the check
// listing. A slab-casting run loads no live load in any stage and states
// nothing.
void note_t_load_rules(const Model& m, WorkFileSet& files) {
    if (m.GIRDER_TYPE == GIRDER_BEFORE_COMPOSITE) return;
    const DriverTexts& t = texts();
    const std::int32_t requests[2] = {m.LIVE_REQUEST_BT, m.LIVE_REQUEST_AT};
    for (int k = 0; k < 2; ++k)
        if (requests[k] > 0) write_t_load_rule_lines(files.chk(), t.t_kind_names[k], m.METAL_E);
}

// A grid input: read, generated into the general model text, and that text
// made the cleaned input that the general reading reads.
void read_grid_kind(AnalysisContext& c) {
    const DriverTexts& t = texts();
    WorkFileSet& files = c.files;
    Model& m = c.model;
    files.input().rewind();
    files.text(WF_ZAB).rewind();
    platform().write_line(files.TEXT_WINDOW_UNIT, t.abd_reading);
    const GridInputNames names{c.shell.INPUT_DRIVE, c.shell.INPUT_DIRECTORY, c.shell.INPUT_BASE_NAME,
                               c.shell.INPUT_STEM};
    read_grid_input(m, files, names, c.shell.RUN_MODE);
    take_generated_model_as_cleaned_input(files, WF_ZAB);
    c.run.IS_GRID_MODEL = true;
    c.run.GENERATED_FROM_GRID = true;
    c.run.MODEL_3D = m.MODEL_3D;
    c.run.DIRECTION_NODES_CREATED = true;
    platform().write_line(files.TEXT_WINDOW_UNIT, t.abd_checking);
}

// A card-image input: its data set of this pass converted into the grid
// tables and a general model text, and that text made the cleaned input.
// The model is a plane grid without direction nodes: its orientation point
// "k_Pt" is one of its own nodes.
void read_card_image_kind(AnalysisContext& c) {
    const DriverTexts& t = texts();
    WorkFileSet& files = c.files;
    Model& m = c.model;
    AnalysisRun& run = c.run;
    platform().write_line(files.TEXT_WINDOW_UNIT, t.ucg_reading);
    // The conversion reads the cleaned copy from its start itself.
    files.text(WF_ZUC).rewind();
    const UcgInputNames names{c.shell.INPUT_BASE_NAME, c.shell.INPUT_STEM, files.WORK_FILE_NAME[WF_INPUT]};
    convert_ucg_input(m, files, names);
    run.CARD_IMAGE_PASS = m.GIRDER_TYPE == GIRDER_BEFORE_COMPOSITE ? 0 : 1;
    take_generated_model_as_cleaned_input(files, WF_ZUC);
    run.IS_GRID_MODEL = true;
    run.GENERATED_FROM_GRID = true;
    platform().write_line(files.TEXT_WINDOW_UNIT, t.ucg_checking);
}

// Capacities whose tables would exceed the bound: the input is refused as an
// input error.
void end_oversized_model(AnalysisContext& c, const std::vector<std::string>& refusal) {
    std::vector<std::string> lines = refusal;
    lines.push_back(texts().input_name + std::string(trim_right(c.shell.INPUT_FILE_NAME)));
    end_refused_input(c, lines);
}

// The model check failed or was answered "end".
void end_on_model_check(AnalysisContext& c) {
    WorkFileSet& files = c.files;
    for (int k = WF_INPUT; k <= WF_TEM; ++k) files.close(k);
    Platform& p = platform();
    const int unit = files.TEXT_WINDOW_UNIT;
    p.set_text_colour(unit, ERROR_TEXT_COLOUR);
    p.set_text_position(unit, 11, 1);
    p.write_line(unit, "[INPUT *.ABD]  Error in your data, NOT FINISH.");
    p.write_line(unit, std::string("   See *.chk & Correct *.abd, ") + "Then try again !  ");
    p.set_text_colour(unit, TEXT_COLOUR);
    c.keep_window = true;
    if (c.shell.RUN_MODE > 0) {
        request_flags().FRAME_CLOSE_ALLOWED.store(true);
        const bool errors = c.run.READ_STATE.READ_ERROR_COUNT > 0;
        end_program(errors ? EXIT_INPUT_ERROR : EXIT_USER_STOPPED,
                    errors ? "input error: see the check listing " + files.WORK_FILE_NAME[WF_CHK].string()
                           : "the warnings of the model check were answered: end");
    }
}

// The per-girder lengths of the girder lines (empty for a model without
// girders).
void build_girder_lines(Model& m) {
    const std::int32_t g_count = m.NUMBER_GIRDER;
    const std::int32_t panels = m.NUMBER_SWAY - 1;
    m.GIRDER_FIRST_PANEL.resize(g_count);
    m.GIRDER_PANEL_COUNT.resize(g_count);
    m.GIRDER_STATION.resize(g_count, panels);
    m.GIRDER_PLAN_STATION.resize(g_count, panels);
    for (std::int32_t g = 1; g <= g_count; ++g) {
        std::int32_t count = 0;
        for (std::int32_t s = 1; s <= panels; ++s) {
            const std::int32_t e = m.GIRDER_ELEMENT(g, s);
            if (e <= 0) continue;
            if (m.GIRDER_FIRST_PANEL(g) == 0) m.GIRDER_FIRST_PANEL(g) = s;
            const double before = count == 0 || s == 1 ? 0.0 : m.GIRDER_STATION(g, s - 1);
            const double plan_before = count == 0 || s == 1 ? 0.0 : m.GIRDER_PLAN_STATION(g, s - 1);
            ++count;
            m.GIRDER_STATION(g, s) = before + m.ELEMENT_LENGTH(e);
            m.GIRDER_PLAN_STATION(g, s) = plan_before + m.ELEMENT_PLAN_LENGTH(e);
        }
        m.GIRDER_PANEL_COUNT(g) = count;
    }
}

// ---------------------------------------------------------------- stretches

// Steps 1-9: once per analysis. Returns false when the analysis is over.
void start_run(AnalysisContext& c) {
    RequestFlags& f = request_flags();
    Model& m = c.model;
    AnalysisRun& run = c.run;

    // 1. Resets.
    run.MARKER_CARRIED_LINES.clear();
    m.grid_common() = GridCommon{};
    m.grid_options() = GridOptions{};
    f.CHECK_LISTING_REQUESTED.store(false);
    m.CASTING_STATE_PRESENT = false;
    // The named cases are this input's own: a grid input builds them, a
    // general input has none (an earlier analysis's stage close left its
    // cases here).
    m.NUMBER_CASE_NAME = 0;
    run.with_deck_loads = true;
    run.running_case_count = 0;
    run.first_stage_ordinary = 0;
    m.NUMBER_CASTING_LOAD = 0;
    m.GRID_ELEMENT_NUMBER_MAX = 0;
    m.NUMBER_TIME_DEPENDENT_CASE = 3;

    // 2. Capacities from the cleaned input.
    c.files.UNCOUNTED_WARNING_COUNT =
        prescan_input(c.files.chk(), c.files.input(), c.shell.INPUT_EXTENSION, m.counts());

    // 3. A before-composite input has room for the load cases of its
    // largest casting step.
    run.CASTING_STEPS_COUNTED = false;
    if (m.GIRDER_TYPE == GIRDER_BEFORE_COMPOSITE) {
        std::int32_t errors = 0;
        read_grid_slab_load_step(m, c.files, errors, StageBlockPass::Presence);
        run.CASTING_STEPS_COUNTED = m.NUMBER_CASTING_STEP > 0;
        raise_load_case_capacity_for_casting(m.counts());
    }

    // 4, 5. Stored results and the alignment file.
    judge_stored_results(run, c.shell, c.files);
    check_alignment_file(run, c.shell, c.files);

    // 6. The Analysis menu, the drawing choice and the button labels.
    platform().set_menu_enabled(MENU_ANALYSIS, 0, true);
    for (int b = END_BUTTON; b <= NUMBER_DRAWING_BUTTONS; ++b) f.BUTTON_ON[static_cast<std::size_t>(b)].store(false);
    f.BUTTON_ON[MODEL_BUTTON].store(true);
    set_analysis_start_button_labels(c.shell, c.files);

    // 7. Fixed capacities and the derived-case positions.
    set_fixed_capacities(m.counts());
    reset_load_case_index(m.case_index());

    // 8. Reading resets.
    m.METAL_E = 2.0E8;
    run.IS_GRID_MODEL = false;
    m.GIRDER_TYPE = GIRDER_NON_COMPOSITE;
    m.NUMBER_GIRDER = 0;
    m.NUMBER_SWAY = 0;
    m.NUMBER_LINE = 0;

    // 9. Title.
    read_title(c);
}

// Steps 10-24: once per pass. Returns false when the analysis has ended.
bool read_and_check(AnalysisContext& c) {
    RequestFlags& f = request_flags();
    Model& m = c.model;
    AnalysisRun& run = c.run;
    WorkFileSet& files = c.files;
    const DriverTexts& t = texts();

    // 12, 13. The input kind; capacities beyond the bound are refused before
    // any table exists.
    show_state(c, t.state_data, t.reading);
    const InputKind kind = input_kind(c.shell.INPUT_EXTENSION);
    // The second pass of a two-set card-image input reads the input itself
    // again (the first pass's cleaned copy was replaced by its model text)
    // and finds the run's members as the first pass did.
    if (c.second_pass) prepare_second_reading(files);
    if (kind != InputKind::CardImageGrid) delete_when_empty(files, WF_ZUC);
    if (kind != InputKind::Grid) delete_when_empty(files, WF_ZAB);
    if (const std::vector<std::string> refusal = capacity_bound_error(m.counts()); !refusal.empty()) {
        end_oversized_model(c, refusal);
        return false;
    }

    // 10. Working tables. The second pass of a two-set card-image input
    // works on the tables the first pass left: they keep their sizes and
    // contents.
    if (!c.second_pass) free_model_arrays(m);
    f.FRAME_CLOSE_ALLOWED.store(true);
    allocate_model_arrays(m);

    // 11. Grid-table initialisation.
    m.LINE_SWAY_GIVEN.fill(LOGICAL_FALSE);
    m.GIRDER_Z_CORRECTION.fill(0.0);
    m.DZ = 0.0;
    if (m.GIRDER_TYPE == GIRDER_NON_COMPOSITE) {
        m.SECTION_FLAG.fill(LOGICAL_FALSE);
        m.NODE_NAME.fill(Name20());
    }
    m.SWAY_KIND.fill(0);

    // 13. A grid or card-image input becomes the general model it generates;
    // the listings take their 3-D mark from the input kind.
    run.MODEL_3D = false;
    run.DIRECTION_NODES_CREATED = false;
    run.GENERATED_FROM_GRID = false;
    if (kind == InputKind::Grid) read_grid_kind(c);
    if (kind == InputKind::CardImageGrid) read_card_image_kind(c);

    // 14. After-composite checks. The after-composite set of a card-image
    // input is checked against nothing: its before-composite run is the
    // first pass of this very analysis.
    if ((m.GIRDER_TYPE == GIRDER_AFTER_COMPOSITE || m.GIRDER_TYPE == GIRDER_INITIAL_RESULTS) &&
        kind != InputKind::CardImageGrid)
        run_after_composite_checks(run, m, c.shell, files);

    // 15. Grid detection: a grid block in the cleaned input makes a grid
    // model, and so does the grid reading of step 13.
    if (has_grid_block(files.input())) run.IS_GRID_MODEL = true;
    if (m.NUMBER_SWAY <= 0) run.IS_GRID_MODEL = false;

    // 16. Train block. A grid without named cases and trains is analysed
    // like a general model, unless its casting steps bring named cases.
    const auto& train_block_place = step_places().detect_train_block;
    run.TRAIN_BLOCK_FOUND = train_block_place ? train_block_place(c) : find_train_block(c);
    const bool casting_cases = m.GIRDER_TYPE == GIRDER_BEFORE_COMPOSITE && run.CASTING_STEPS_COUNTED;
    if (m.NUMBER_CASE_NAME == 0 && run.TRAIN_BLOCK_FOUND == 0 && !casting_cases) run.IS_GRID_MODEL = false;
    if (run.IS_GRID_MODEL && m.NUMBER_CASE_NAME > 0) note_t_load_rules(m, files);

    // 17. Files and fatigue lanes by model kind: the lanes given by their
    // centre line get their wheel lines before the line tables are saved.
    if (!run.IS_GRID_MODEL) {
        delete_when_empty(files, WF_Z2D);
        delete_when_empty(files, WF_Z2F);
        delete_when_empty(files, WF_Z2R);
    } else if (m.NUMBER_FATIGUE_LANE > 0) {
        build_moving_load_lane_lines(m, files, T_WHEEL_SPACING);
    } else {
        delete_when_empty(files, WF_SPE);
        delete_when_empty(files, WF_ZFA);
    }
    // The grid's load tables, for every model whose stages bring them back:
    // also a slab-casting or time-dependent grid without named cases, which
    // would otherwise read the .Z00 of an earlier analysis.
    if (run.GENERATED_FROM_GRID && stages_restore_load_tables(run.IS_GRID_MODEL, m.GIRDER_TYPE))
        save_load_tables(files, m);

    // 18. The general model. The renumbering creates its work arrays for
    // the nodes and elements it meets; they are released after the reading.
    read_general_model(m, files, run.READ_STATE);
    show_state(c, t.state_data, t.checking);
    m.RENUM_TAKEN.clear();
    m.RENUM_WORK_1.clear();
    m.RENUM_WORK_2.clear();
    m.RENUM_WORK_3.clear();
    m.RENUM_WORK_4.clear();
    m.RENUM_NODE_ELEMENTS.clear();
    m.RENUM_SAVED_ELEMENT_NODES.clear();
    m.RENUM_SAVED_COORD.clear();

    // 19. The checks.
    if (run.IS_GRID_MODEL) check_point_load_references(m, files);
    if (check_general_model(m, files, run.READ_STATE, m.MODEL_3D, run.IS_GRID_MODEL)) {
        end_on_model_check(c);
        return false;
    }

    // 20. The simultaneous-state requests and the L live loads (every model);
    // then the cleaned input is read no more (the construction stages of
    // types 2 and 5 read further blocks).
    read_grid_at_same_time(m, files, 0);
    read_grid_l_load(m, files);
    if (m.GIRDER_TYPE != GIRDER_BEFORE_COMPOSITE && m.GIRDER_TYPE != GIRDER_TIME_DEPENDENT) files.close(WF_INPUT);

    // 21. The grid maps hold node indices from here on.
    if (run.GENERATED_FROM_GRID) map_grid_nodes_to_indices(m, files, run.IS_GRID_MODEL);

    // 22. Girders without stiffness.
    run.DUMMY_OUTER_GIRDERS = run.IS_GRID_MODEL && mark_dummy_girders(m);

    // 23. Element axes.
    show_state(c, t.state_data, t.axes);
    compute_element_axes(m);

    // 24. Girder lines.
    build_girder_lines(m);
    return true;
}

// After the calculation of the before-composite set of a card-image input:
// the after-composite set is read and calculated next, in the same analysis
// and listing. The calculation request of the first pass stands, so the
// second pass calculates without waiting; the values that a calculation
// changes start again as at the start of the analysis.
void start_second_pass(AnalysisContext& c) {
    AnalysisRun& run = c.run;
    Model& m = c.model;
    c.second_pass = true;
    request_flags().EXECUTE_REQUESTED.store(true);
    run.with_deck_loads = true;
    run.running_case_count = 0;
    run.first_stage_ordinary = 0;
    run.HANDOVER_FILES_WRITTEN = HandoverFilesWritten{};
    m.NUMBER_CASE_NAME = 0;
    m.NUMBER_CASTING_LOAD = 0;
    reset_load_case_index(m.case_index());
}

// The display of the input (and of its stored results, when the result store
// can be read) until the calculation is requested: true, the calculation is
// to run; false, the analysis has ended (the end button, a stop, or a mouse
// wait that nobody can answer). The first entry starts with the display
// set-up; the entry after a calculation starts at the reload.
bool show_until_calculation(AnalysisContext& c, bool after_calculation) {
    DrawingLoopRun& d = c.display;
    d.services.read_stored_case_names = [](Model& m, WorkFileSet& files) { read_stored_case_names(m, files); };
    d.services.read_stored_results = [](Model& m, WorkFileSet& files) { read_stored_results(m, files); };
    d.services.show_deformation_view = [](GraphicsState& gs, Model& m, WorkFileSet& files, int results_state,
                                          ResultViewState& v) {
        show_deformation_view(gs, m, files, results_state, v.DEFORMATION_SCALE, v.SHOWN_CASE);
    };
    d.services.show_girder_force_view = [](GraphicsState& gs, Model& m, WorkFileSet& files, int results_state,
                                           ResultViewState& v) {
        show_girder_force_view(gs, m, files, results_state, v.FORCE_VIEW_SELECTION);
        share_girder_and_case(v.FORCE_VIEW_SELECTION, v.DISP_VIEW_SELECTION);
    };
    d.services.show_girder_displacement_view = [](GraphicsState& gs, Model& m, WorkFileSet& files, int results_state,
                                                  ResultViewState& v) {
        show_girder_displacement_view(gs, m, files, results_state, v.DISP_VIEW_SELECTION);
        share_girder_and_case(v.DISP_VIEW_SELECTION, v.FORCE_VIEW_SELECTION);
    };
    d.RESULTS_STATE = c.run.RESULTS_STATE;
    d.ANALYSIS_TYPE_3D = c.model.MODEL_3D;
    const DrawingLoopEnd end = after_calculation ? rerun_drawing_loop_after_calculation(c.shell, c.files, c.model, d)
                                                 : run_drawing_loop(c.shell, c.files, c.model, d);
    c.run.RESULTS_STATE = d.RESULTS_STATE;
    return end == DrawingLoopEnd::Calculate;
}

// An analysis that calculated nothing and ends normally leaves the stored
// results as they were: the marker that the run set-up took out of the
// run-state file goes back.
void restore_earlier_marker(AnalysisContext& c) {
    WorkFileSet& files = c.files;
    if (c.calculation_started || !files.EARLIER_RUN_STATE || files.EARLIER_RUN_STATE->empty()) return;
    TextFile& tem = files.tem();
    const bool was_open = tem.is_open();
    const bool ok = (was_open || tem.open(files.WORK_FILE_NAME[WF_TEM], OpenOptions{.regular_only = true})) &&
                    tem.rewind() && tem.write_lines(*files.EARLIER_RUN_STATE) && tem.end_file() && tem.flush() &&
                    !tem.failed();
    files.EARLIER_RUN_STATE.reset();
    if (!ok) invalidate_completion_marker(files);
    if (!was_open) tem.close();
}

// The common end of every analysis: the program ends on an exit request;
// otherwise the run's files are closed and the shell waits for the next
// input.
void leave_analysis(AnalysisContext& c) {
    RequestFlags& f = request_flags();
    const DriverTexts& t = texts();
    f.FRAME_CLOSE_ALLOWED.store(true);
    if (!c.stopped) restore_earlier_marker(c);
    if (f.EXIT_REQUESTED.load()) end_program(c.stopped ? EXIT_USER_STOPPED : EXIT_COMPLETED, "exit requested");
    std::string failure;
    if (!c.files.close_all(&failure)) {
        // A write that failed only at the close: the listing may be cut, so
        // the marker written before it must not stand.
        invalidate_completion_marker(c.files);
        end_on_write_failure(failure);
    }
    Platform& p = platform();
    // Only an interactive program waits for the next input; a command-line
    // run ends after its analysis and asks for none.
    if (c.shell.RUN_MODE == 0) {
        p.set_status_text(t.idle);
        show_status_progress(c.files.TEXT_WINDOW_UNIT, -1, std::string_view(t.choose));
    }
    if (!c.keep_window) p.clear_window(c.files.TEXT_WINDOW_UNIT);
    if (c.stopped && c.shell.RUN_MODE > 0) end_program(EXIT_USER_STOPPED, "the analysis was stopped");
}

}  // namespace

// ---------------------------------------------------------------- shared helpers

void check_stop_request() {
    if (request_flags().STOP_REQUESTED.load()) throw AnalysisStopped{};
}

void show_state(AnalysisContext& c, const std::string& state_word, const std::string& progress) {
    platform().set_status_text(state_word);
    show_status_progress(c.files.TEXT_WINDOW_UNIT, -1, std::string_view(progress));
}

void write_window_at(AnalysisContext& c, int row, int column, const std::string& text) {
    Platform& p = platform();
    p.set_text_position(c.files.TEXT_WINDOW_UNIT, row, column);
    p.write_line(c.files.TEXT_WINDOW_UNIT, text);
}

// ---------------------------------------------------------------- grid nodes

void map_grid_nodes_to_indices(Model& m, WorkFileSet& files, bool mark_influence) {
    if (mark_influence)
        for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n) m.NODE_INFLUENCE(n) = LOGICAL_FALSE;
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
            const std::int32_t number = m.GRID_NODE(g, s);
            if (number > 0) {
                const std::int32_t i = find_integer_index(m.NUMBER_NODE, m.NODE_NUMBER, number);
                if (i <= 0) {
                    const DriverTexts& t = texts();
                    TextFile& chk = files.chk();
                    chk.write_line(blank_line());
                    chk.write_line(blank_line());
                    chk.write_line(free_line({t.grid_point_error}));
                    chk.write_line(free_line({t.grid_point_girder, m.GIRDER_NAME(g).padded()}));
                    chk.write_line(free_line({t.grid_point_sway, m.SWAY_NAME(s).padded(), number}));
                    chk.write_line(blank_line());
                    chk.write_line(blank_line());
                    stop_on_input_error(files, t.grid_point_box, "PRESS <ENTER> KEY TO Exit ...");
                }
                m.GRID_NODE(g, s) = i;
                if (mark_influence) m.NODE_INFLUENCE(i) = LOGICAL_TRUE;
            }
            const std::int32_t point = m.GRID_POINT_MAP(g, s);
            if (point > 0)
                m.GRID_POINT_MAP(g, s) = std::max(find_integer_index(m.NUMBER_NODE, m.NODE_NUMBER, point), 0);
        }
}

bool mark_dummy_girders(Model& m) {
    constexpr double STIFFNESS_LESS_IY = 1.1E-6;
    bool outer_without_stiffness = true;
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) {
        bool stiff = false;
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY - 1; ++s) {
            const std::int32_t e = m.GIRDER_ELEMENT(g, s);
            if (e <= 0) continue;
            const std::int32_t section = m.ELEMENT_SECTION(e);
            if (section > 0 && m.SECTION_IY(section) > STIFFNESS_LESS_IY) stiff = true;
        }
        m.GIRDER_STATION_COUNT(g) = stiff ? 0 : 1;
        if ((g == 1 || g == 3) && stiff) outer_without_stiffness = false;
    }
    return m.NUMBER_GIRDER == 3 && outer_without_stiffness;
}

// ---------------------------------------------------------------- the driver

bool is_first_of_two_passes(const AnalysisContext& c) { return c.run.CARD_IMAGE_PASS == 0; }

void run_analysis(Model& model, ShellState& shell, WorkFileSet& files) {
    AnalysisContext c{model, shell, files, AnalysisRun{}};
    try {
        start_run(c);
        for (;;) {
            if (!read_and_check(c) || !show_until_calculation(c, false)) break;
            const bool restart = is_first_of_two_passes(c);
            run_calculation(c);
            if (restart) {
                start_second_pass(c);
                continue;
            }
            // Outside the plain command-line run the new results are shown
            // when named load cases exist. The Analysis menu is greyed by
            // then, so the loop ends with the end button or a stop; the
            // working tables of the calculation are spent, so a calculation
            // is never run on them a second time.
            if (c.shell.RUN_MODE != 1 && c.model.NUMBER_CASE_NAME > 0) show_until_calculation(c, true);
            break;
        }
    } catch (const AnalysisStopped&) {
        request_flags().STOP_REQUESTED.store(false);
        c.stopped = true;
    } catch (const ProgramEnd& end) {
        // An exit while stored results were shown leaves them as they were;
        // any other end leaves no marker behind.
        if (end.status() == EXIT_COMPLETED) restore_earlier_marker(c);
        throw;
    }
    leave_analysis(c);
}

}  // namespace ortelan
