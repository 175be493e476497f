// The calculation of the analysis driver: its start, the stage loop with the
// solution phase of every stage, and what follows the last stage (the detail
// tables and hand-over files, the fatigue design, times, the completion
// marker, the return to the shell).
#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <string>

#include "frame/assembly.h"
#include "frame/frame_stage.h"
#include "frame/member_forces.h"
#include "frame/nodal_axes.h"
#include "frame/result_tables.h"
#include "frame/skyline_layout.h"
#include "frame/skyline_solver.h"
#include "influence/case_result_file.h"
#include "listings/detail_tables.h"
#include "listings/handover_files.h"
#include "listings/input_echo.h"
#include "listings/listing_text.h"
#include "model/output_retry.h"
#include "model/progress.h"
#include "model/request_flags.h"
#include "moving_loads/fatigue_design.h"
#include "platform/platform.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/program_end.h"
#include "shell/analysis_steps.h"
#include "shell/check_listing_summary.h"
#include "shell/construction_stages.h"
#include "shell/input_choice.h"
#include "stages/load_tables.h"
#include "stages/result_store.h"

namespace ortelan {

namespace {

struct CalculationTexts {
    std::string model_word = to_cp932("モデル");
    std::string automatic = to_cp932("自動計算中");
    std::string stiffness_word = to_cp932("要素剛性");
    std::string stage_words[5] = {"", "", to_cp932("合成前"), to_cp932("合成後"), to_cp932("初期後")};
    std::string fatigue_word = to_cp932("疲労");
    std::string fatigue_progress = to_cp932("T 荷重の計算：");
    std::string fatigue_not_analysed = fatigue_warning_lead() + "not analysed (no influence lines of a grid model)";
    std::string live_head = to_cp932("活荷");
    std::string live_max = to_cp932("-最大");
    std::string live_min = to_cp932("-最小");
    std::string start_date = to_cp932(" 開始年月日　： ");
    std::string start_time = to_cp932(" 計算開始時間： ");
    std::string end_date = to_cp932(" 完了年月日　： ");
    std::string end_time = to_cp932(" 計算完了時間： ");
    std::string elapsed = to_cp932(" 計算必要時間： ");
    std::string year = to_cp932("年");
    std::string month = to_cp932("月");
    std::string day = to_cp932("日");
    std::string hour = to_cp932("時");
    std::string minute = to_cp932("分");
    std::string second = to_cp932("秒");
    std::string unstable_1 = to_cp932(" 構造は不安定です．(方向 1～6 = X,Y,Z,θx,θy,θz)");
    std::string unstable_node = to_cp932("     節点 = ");
    std::string unstable_direction = to_cp932(" 方向 = ");
    std::string unstable_number = to_cp932("  節点番号 = ");
    std::string unstable_3 = to_cp932(" Error in your data, 202境界条件・121断面定数などを修正してください．");
    std::string unstable_window = to_cp932("202境界条件・121断面定数などを修正してください．  ");
    std::string unstable_box = to_cp932("構造は不安定です． See *.chk & Correct *.abd ") +
                               to_cp932("(202境界条件・121断面定数などを修正してください), Then try again !  ");
};

const CalculationTexts& texts() {
    static const CalculationTexts t;
    return t;
}

std::string date_text(const std::string& head, const LocalDateTime& t) {
    const CalculationTexts& x = texts();
    return fmt::format("{}{:04}{}{:02}{}{:02}{}", head, t.year, x.year, t.month, x.month, t.day, x.day);
}
std::string time_text(const std::string& head, const LocalDateTime& t) {
    const CalculationTexts& x = texts();
    return fmt::format("{}{:02}{}{:02}{}{:02}{}", head, t.hour, x.hour, t.minute, x.minute, t.second, x.second);
}

FrameStageOptions stage_options(const AnalysisContext& c, std::int32_t stage) {
    FrameStageOptions o;
    o.IS_GRID_MODEL = c.run.IS_GRID_MODEL;
    o.FZ_INFL = c.model.FZ_INFL;
    o.FX_INFL = c.model.FX_INFL;
    o.FY_INFL = c.model.FY_INFL;
    o.STAGE = stage;
    o.window_unit = c.files.TEXT_WINDOW_UNIT;
    return o;
}

// The structure cannot carry its loads: the report, and the end of the
// program with exit status 2.
[[noreturn]] void report_unstable_structure(AnalysisContext& c, std::int32_t indicator) {
    const CalculationTexts& t = texts();
    const UnstableFreedom u = unstable_freedom(indicator);
    const Model& m = c.model;
    const bool known = u.node >= 1 && u.node <= m.NUMBER_NODE;
    const std::string name = known ? std::string(m.NODE_NAME(u.node).trimmed()) : std::string();
    const std::int32_t number = known ? m.NODE_NUMBER(u.node) : 0;
    // The first two records go to the check listing and the window alike.
    const std::string head_line = free_line({t.unstable_1});
    const std::string node_line =
        free_line({t.unstable_node, name, t.unstable_direction, u.direction, t.unstable_number, number});

    TextFile& chk = c.files.chk();
    if (chk.is_open()) {
        chk.write_line(head_line);
        chk.write_line(node_line);
        chk.write_line(free_line({t.unstable_3}));
        chk.flush();
    }
    Platform& p = platform();
    const int unit = c.files.TEXT_WINDOW_UNIT;
    p.set_text_colour(unit, ERROR_TEXT_COLOUR);
    p.set_text_position(unit, 11, 1);
    p.write_line(unit, head_line);
    p.write_line(unit, node_line);
    p.write_line(unit, "  Error in your data, SEE *.CHK " + t.unstable_window);

    MessageBoxRequest box;
    box.text = t.unstable_box;
    box.caption = "PRESS <ENTER> KEY TO Exit ...";
    box.buttons = MessageButtons::Ok;
    box.icon = MessageIcon::Information;
    p.message_box(box);
    request_flags().FRAME_CLOSE_ALLOWED.store(true);
    end_program(EXIT_UNSTABLE, from_cp932(node_line));
}

// ---------------------------------------------------------------- start

void start_calculation(AnalysisContext& c) {
    const CalculationTexts& t = texts();
    Platform& p = platform();
    const int unit = c.files.TEXT_WINDOW_UNIT;
    Model& m = c.model;

    // 1. The model stays on the screen while the calculation runs.
    p.set_status_text(t.model_word);
    draw_model_during_calculation(c.shell, c.files, m, c.model.MODEL_3D);

    // 2, 3.
    const std::string line = std::string(trim(c.shell.SECOND_ARGUMENT)) + t.automatic;
    p.set_text_position(unit, 3, 1);
    p.set_text_colour_index(unit, 9);
    p.write_line(unit, line);
    p.set_status_text("KOVA");
    show_status_progress(unit, -1, std::string_view(line));

    // 4. From now on the run-state file says that a calculation is running.
    // Nothing of the calculation is written while the file might still say
    // that earlier results are complete.
    TextFile& tem = c.files.tem();
    if (!write_calculation_begun(tem)) end_on_write_failure(tem.error());
    c.calculation_started = true;

    // 5, 6.
    m.LINE_POINT.clear();
    check_stop_request();

    // 7.
    const std::int32_t type = m.GIRDER_TYPE;
    if (type >= GIRDER_BEFORE_COMPOSITE && type <= GIRDER_INITIAL_RESULTS) {
        p.set_text_colour(unit, ERROR_TEXT_COLOUR);
        write_window_at(c, 3, 30, t.stage_words[type]);
    }
    p.set_text_colour(unit, TEXT_COLOUR);

    // 8. One stage, unless the construction-stage set-up gives more. A
    // casting state comes only from this calculation (its set-up, or the
    // transfer of an after-composite run), never from stored results shown
    // before it.
    m.CASTING_STATE_PRESENT = false;
    c.run.STAGE_COUNT = 1;
    if (const auto& place = step_places().set_up_stages)
        place(c);
    else
        set_up_construction_stages(c);
}

// ---------------------------------------------------------------- results check

// The results must hold finite numbers only: a NaN or an infinity (an
// overflow that no input check foresaw) would go into the listing, the
// hand-over files and the store as the results of a complete run. The
// solver's records are looked at before the basic tables are written from
// them, the case results before the store, the detailed tables and the
// hand-over files: one pass over each member. The first such value ends the
// run, with a line in the check listing that names the table, the node or
// element and the case. The input passed every check, so no row of it can be
// named: the end is an internal error.
struct ResultTable {
    int member;
    const char* what;
    bool nodes;  // its entities are nodes, else elements
};

[[noreturn]] void end_on_non_finite_result(AnalysisContext& c, const ResultTable& table, std::int64_t entity,
                                           const std::string& case_name) {
    const Model& m = c.model;
    const auto& names = table.nodes ? m.NODE_NAME : m.ELEMENT_NAME;
    const bool named = entity >= 1 && entity <= INT32_MAX && names.contains(static_cast<std::int32_t>(entity));
    const std::string place = fmt::format(
        "{} ({}), {} {}, case {}", table.what, work_file_extension(table.member), table.nodes ? "node" : "element",
        named ? std::string(names(static_cast<std::int32_t>(entity)).trimmed()) : std::to_string(entity), case_name);
    TextFile& chk = c.files.chk();
    if (chk.is_open()) {
        chk.write_line(blank_line());
        chk.write_line(" Error: the results hold a value that is not a finite number (NaN or infinity)");
        chk.write_line("   first in the " + place);
        chk.write_line(" Check the input for values too large to be calculated with.");
        chk.flush();
    }
    end_program(EXIT_INTERNAL_ERROR, "the results hold a value that is not a finite number: " + place);
}

std::string listed_case_name(const Vec<Name20>& names, std::int32_t k) {
    return names.contains(k) ? std::string(names(k).trimmed()) : std::to_string(k);
}

// The solver's records of the stage: per load case the displacements and
// reactions of every node (6 each) and the end forces of every element (12).
void refuse_non_finite_solution(AnalysisContext& c) {
    const Model& m = c.model;
    static constexpr ResultTable tables[3] = {
        {WF_Z0D, "displacements", true}, {WF_Z0R, "reactions", true}, {WF_Z0F, "member forces", false}};
    for (const ResultTable& table : tables) {
        const int per_entity = table.nodes ? 6 : 12;
        const std::int64_t width = std::int64_t{per_entity} * (table.nodes ? m.NUMBER_NODE : m.NUMBER_ELEMENT);
        const std::optional<LoadCaseValuePlace> at =
            find_non_finite_load_case_value(c.files.binary(table.member), m.NUMBER_LOAD_CASE, width);
        if (at)
            end_on_non_finite_result(c, table, (at->value - 1) / per_entity + 1,
                                     listed_case_name(m.LOAD_CASE_NAME, at->case_number));
    }
}

// The case results of the calculation, before anything is written from them.
void refuse_non_finite_results(AnalysisContext& c) {
    static constexpr ResultTable tables[3] = {
        {WF_Z3D, "displacements", true}, {WF_Z3R, "reactions", true}, {WF_Z3F, "member forces", false}};
    for (const ResultTable& table : tables)
        if (const std::optional<CaseResultPlace> at = find_non_finite_case_result(c.files, table.member))
            end_on_non_finite_result(c, table, at->entity, listed_case_name(c.model.CASE_NAME, at->case_index));
}

// ---------------------------------------------------------------- one stage

// The displacement, reaction and end-force tables of the stage; each buffer
// lives only while its table is written.
void write_basic_result_tables(Model& m, WorkFileSet& files) {
    m.CASE_NODE_RESULT.resize(m.NUMBER_NODE, m.MAX_LOAD_CASE, 6);
    write_displacement_reaction_tables(m, files);
    m.CASE_NODE_RESULT.clear();
    m.CASE_ELEMENT_FORCE.resize(m.NUMBER_ELEMENT, m.MAX_LOAD_CASE, 12);
    write_beam_end_force_tables(m, files);
    m.CASE_ELEMENT_FORCE.clear();
}

// Re-creates the point tables (and, while the stage carries the input's deck
// loads, the surface intensities) at their capacities and reads them back
// from the .Z00 that the set-up saved. Other models skip this.
void restore_grid_load_tables(AnalysisContext& c) {
    Model& m = c.model;
    if (!stages_restore_load_tables(c.run.IS_GRID_MODEL, m.GIRDER_TYPE)) return;
    m.LINE_POINT.resize(m.MAX_LINE, m.MAX_CROSS, 3);
    m.GIRDER_POINT.resize(m.MAX_GIRDER, m.MAX_CROSS, 3);
    if (c.run.with_deck_loads) m.DECK_LOAD_SURFACE.resize(m.MAX_DECK_LOAD, 2, m.MAX_SWAY, 2);
    restore_load_tables(c.files, c.run.with_deck_loads, m);
}

void show_start_time(AnalysisContext& c) {
    const CalculationTexts& t = texts();
    c.run.START = local_now();
    write_window_at(c, 2, 55, date_text(t.start_date, c.run.START));
    write_window_at(c, 3, 55, time_text(t.start_time, c.run.START));
    platform().set_text_position(c.files.TEXT_WINDOW_UNIT, 6, 1);
}

void run_solution_phase(AnalysisContext& c, std::int32_t stage) {
    const CalculationTexts& t = texts();
    Model& m = c.model;
    WorkFileSet& files = c.files;
    const bool last = stage == c.run.STAGE_COUNT;
    const FrameStageOptions options = stage_options(c, stage);

    // 1. Model size and the profile layout.
    m.STIFFNESS_DIAGONAL.resize(6 * m.MAX_NODE);
    m.PROFILE_COLUMN_POINTER.resize(6 * m.MAX_NODE);
    check_model_size(m, files, c.shell.SECOND_ARGUMENT, c.run.IS_GRID_MODEL);

    // 2. The stage's nodal loads, before the member loads are added.
    m.CASE_DISPLACEMENT.resize(6 * m.MAX_NODE, m.MAX_LOAD_CASE);
    const bool time_dependent = m.GIRDER_TYPE == GIRDER_TIME_DEPENDENT;
    for (std::int32_t j = 1; j <= m.NUMBER_LOAD_CASE; ++j)
        for (std::int32_t i = 1; i <= 6 * m.NUMBER_NODE; ++i) {
            if (time_dependent) m.NODE_LOAD(i, j) = 0.0;
            m.CASE_DISPLACEMENT(i, j) = m.NODE_LOAD(i, j);
        }

    // 3. The listing's echo and the model export, once.
    if (stage == 1) {
        InputEchoRun echo;
        echo.TITLE = c.model.TITLE;
        echo.IS_GRID_MODEL = c.run.IS_GRID_MODEL;
        echo.MODEL_3D = c.run.MODEL_3D;
        echo.DIRECTION_NODES_CREATED = c.run.DIRECTION_NODES_CREATED;
        echo.DIRECTION_NODE_NUMBER = c.run.DIRECTION_NODES_CREATED ? c.model.K_POINT_NODE_NUMBER : 0;
        echo.INPUT_BASE_NAME = c.shell.INPUT_BASE_NAME;
        write_input_echo_and_geo(m, files, echo);
        require_members_written(files, {WF_OUT, WF_CHK, WF_TEM});
        // The input's deck loads come back with the load tables at the end
        // of the stage; the loads of a casting step (the first stage of a
        // casting run without named cases of its own) do not, and stay.
        if (c.run.IS_GRID_MODEL && c.run.with_deck_loads) m.DECK_LOAD_SURFACE.clear();
        show_start_time(c);
    }

    // 4, 5, 6.
    rename_live_load_cases(m);
    platform().set_status_text(t.stiffness_word);
    m.STIFFNESS_PROFILE.resize(m.SKYLINE_LENGTH);

    // 7-10. Assembly and the nodal axes.
    assemble_stiffness_and_loads(m, files, options);
    check_stop_request();
    apply_nodal_local_axes(m);
    check_stop_request();

    // 11, 12. Solution.
    std::int32_t indicator = 1;
    solve_skyline(m, files, options, indicator);
    m.STIFFNESS_PROFILE.clear();
    m.STIFFNESS_DIAGONAL.clear();
    m.PROFILE_COLUMN_POINTER.clear();
    if (last) {
        m.PRESCRIBED_DISP.clear();
        m.NODE_LOAD.clear();
    }
    // 13, 14.
    check_stop_request();
    if (indicator != 1) report_unstable_structure(c, indicator);

    // 15-17. End forces and reactions.
    m.IL_DISP_VECTOR.resize(6 * m.MAX_NODE);
    compute_member_forces_and_reactions(m, files, options);
    if (last) {
        m.MEMBER_LOAD_COUNT.clear();
        m.MEMBER_LOAD_DIR.clear();
        m.MEMBER_LOAD_VALUE.clear();
        m.FIXED_END_FORCE.clear();
        m.CASE_DISPLACEMENT.clear();
    }
    check_stop_request();

    // 18, 19. The basic tables, of finite results only.
    refuse_non_finite_solution(c);
    write_basic_result_tables(m, files);
    check_stop_request();

    // 20. The grid's load tables come back for the rest of the stage.
    restore_grid_load_tables(c);
}

// ---------------------------------------------------------------- detail tables

// The detailed tables of the listing after the result store, each with the
// result table it fills. The first pass of a card-image input converted to
// its before-composite data set skips them. The places between the two
// writers and after the second belong to the hand-over files.
void write_detail_tables(AnalysisContext& c) {
    Model& m = c.model;
    const bool tables = c.run.CARD_IMAGE_PASS == 1;
    const DetailTableRun run{m.TITLE, c.run.MODEL_3D};
    m.DETAIL_SPAN_VALUE_8.resize(m.NUMBER_SPAN, m.NUMBER_GIRDER, 8);
    m.DETAIL_SPAN_VALUE_4.resize(m.NUMBER_SPAN + 1, m.NUMBER_GIRDER, 4);
    m.NODE_RESULT.resize(m.NUMBER_NODE, m.NUMBER_CASE_NAME, 6);
    if (tables) write_reaction_displacement_details(m, c.files, run);
    // The hand-over files; after each step that wrote one, the members of
    // the set that this calculation has not written are removed, so that no
    // earlier run's file stands beside this run's.
    const HandoverRun handover{c.shell.INPUT_BASE_NAME, c.run.MODEL_3D};
    HandoverFilesWritten& handed_over = c.run.HANDOVER_FILES_WRITTEN;
    if (m.GIRDER_TYPE == GIRDER_NON_COMPOSITE || m.GIRDER_TYPE == GIRDER_AFTER_COMPOSITE ||
        m.GIRDER_TYPE == GIRDER_INITIAL_RESULTS) {
        // Completes GRID_POINT_MAP, which the member-force tables then use.
        write_deflection_handover(m, c.files, handover, handed_over);
        remove_stale_handover_files(c.files, handover.INPUT_BASE_NAME, handed_over);
    }
    m.NODE_RESULT.clear();
    m.ELEMENT_RESULT.resize(m.NUMBER_ELEMENT, m.NUMBER_CASE_NAME, 12);
    if (tables) write_member_force_details(m, c.files, run);
    if (write_force_handover(m, c.files, handover, handed_over))
        remove_stale_handover_files(c.files, handover.INPUT_BASE_NAME, handed_over);
    m.DETAIL_SPAN_VALUE_8.clear();
    m.DETAIL_SPAN_VALUE_4.clear();
    m.ELEMENT_RESULT.clear();
}

// ---------------------------------------------------------------- fatigue

// The block array of end-force influence lines exists only while the
// fatigue design runs, whichever way it leaves.
class FatigueBlockArray {
public:
    explicit FatigueBlockArray(Model& m) : m_(m) { m_.IL_BLOCK_FORCE.resize(m.NUMBER_NODE, m.INFLUENCE_BLOCK, 12); }
    ~FatigueBlockArray() { m_.IL_BLOCK_FORCE.clear(); }
    FatigueBlockArray(const FatigueBlockArray&) = delete;
    FatigueBlockArray& operator=(const FatigueBlockArray&) = delete;

private:
    Model& m_;
};

// The fatigue design of the fatigue lanes, after the hand-over files. It
// moves the fatigue T load over the grid model's end-force influence lines;
// a model analysed without them (a grid input without named cases and
// without a [TRAIN] block) has none, nor wheel lines laid for its lanes:
// the step says so and the run goes on. The .DAT it writes joins the
// hand-over set, so that the set's members left from an earlier run go. A
// stop ends the calculation without the completion marker.
void run_fatigue_step(AnalysisContext& c) {
    Model& m = c.model;
    if (m.NUMBER_FATIGUE_LANE <= 0 || m.GIRDER_TYPE == GIRDER_TIME_DEPENDENT) return;
    const CalculationTexts& t = texts();
    if (!c.run.IS_GRID_MODEL) {
        listing::write_warning_line(c.files.chk(), t.fatigue_not_analysed, c.shell.RUN_MODE > 0);
        return;
    }
    show_state(c, t.fatigue_word, t.fatigue_progress);
    FatigueDesignOptions options;
    options.INPUT_BASE_NAME = c.shell.INPUT_BASE_NAME;
    options.DUMMY_OUTER_GIRDERS = c.run.DUMMY_OUTER_GIRDERS;
    options.progress_text = t.fatigue_progress;
    bool finished = false;
    {
        const FatigueBlockArray block(m);
        finished = run_fatigue_design(m, c.files, options, request_flags().STOP_REQUESTED);
    }
    if (!finished) throw AnalysisStopped{};
    c.run.HANDOVER_FILES_WRITTEN.fatigue = true;
    remove_stale_handover_files(c.files, c.shell.INPUT_BASE_NAME, c.run.HANDOVER_FILES_WRITTEN);
    // A stop asked for after the design's last stop test still ends the
    // calculation as a stop.
    check_stop_request();
}

// ---------------------------------------------------------------- completion

void write_completion(AnalysisContext& c) {
    const CalculationTexts& t = texts();
    RequestFlags& f = request_flags();
    Platform& p = platform();
    const int unit = c.files.TEXT_WINDOW_UNIT;

    // Warnings of the steps after the model check (hand-over files, trains,
    // fatigue) are counted in totals of their own after them.
    write_late_warning_totals(c.files);

    // 10. Start and completion times, in the window and the listing.
    const LocalDateTime end = local_now();
    p.set_text_colour(unit, ERROR_TEXT_COLOUR);
    const std::string lines[4] = {date_text(t.start_date, c.run.START), time_text(t.start_time, c.run.START),
                                  date_text(t.end_date, end), time_text(t.end_time, end)};
    const int rows[4] = {2, 3, 2, 3};
    const int columns[4] = {55, 55, 90, 90};
    TextFile& out = c.files.out();
    out.write_line(blank_line());
    out.write_line(blank_line());
    for (int i = 0; i < 4; ++i) {
        write_window_at(c, rows[i], columns[i], lines[i]);
        out.write_line(lines[i]);
    }

    // 12. Elapsed time. Its listing line and the page end of a card-image
    // input are the listing's last, so they are written before the marker:
    // the marker follows a complete listing only.
    const ElapsedTime e = elapsed_time(c.run.START, end);
    const std::string elapsed = fmt::format("{}{:02}{}{:02}{}{:02}{}{:02}{}", t.elapsed, e.days, t.day, e.hours, t.hour,
                                            e.minutes, t.minute, e.seconds, t.second);
    out.write_line(elapsed);

    // 14. A card-image input's listing starts a new page after each pass.
    if (input_kind(c.shell.INPUT_EXTENSION) == InputKind::CardImageGrid) {
        out.write_line(blank_line());
        out.write_line(form_feed_line());
    }

    // 11. The completion marker, only when every write, flush and truncation
    // of the run's files has succeeded; otherwise the run-state file keeps
    // "Begin to calculate" and the run ends with exit status 4. The first of
    // two passes leaves it so too: the analysis is complete only when its
    // second pass is.
    const bool first_of_two = is_first_of_two_passes(c);
    const std::string failure = c.files.first_failure();
    if (!failure.empty()) end_on_write_failure(failure);
    if (!first_of_two && !write_run_completion_marker(c.files.tem(), end, c.run.MARKER_CARRIED_LINES)) {
        const std::string reason = c.files.tem().error();
        invalidate_completion_marker(c.files);
        end_on_write_failure(reason);
    }

    write_window_at(c, 4, 55, elapsed);
    p.set_text_colour(unit, TEXT_COLOUR);

    // 13.
    f.FRAME_CLOSE_ALLOWED.store(true);
    if (first_of_two) return;

    // 15, 16. Outside the plain command-line run the results are now
    // current; the views that would show them come with the graphics part.
    if (c.shell.RUN_MODE != 1) {
        c.run.RESULTS_STATE = RESULTS_CURRENT;
        f.EXECUTE_REQUESTED.store(false);
        p.set_menu_enabled(MENU_ANALYSIS, 0, false);
    }
}

}  // namespace

// ---------------------------------------------------------------- public helpers

void rename_live_load_cases(Model& m) {
    const CalculationTexts& t = texts();
    bool maximum = true;
    for (std::int32_t j = 1; j <= m.NUMBER_LOAD_CASE; ++j) {
        const std::string& name = m.LOAD_CASE_NAME(j).padded();
        if (!starts_with(name, t.live_head)) continue;
        const std::string head(trim_right(cut_to_width(adjust_left(name), 15)));
        m.LOAD_CASE_NAME(j) = head + (maximum ? t.live_max : t.live_min);
        maximum = !maximum;
    }
}

UnstableFreedom unstable_freedom(std::int32_t indicator) {
    const std::int32_t e = -indicator;
    UnstableFreedom u;
    if (e < 1) return u;
    u.node = (e - 1) / 6 + 1;
    u.direction = e - 6 * (u.node - 1);
    return u;
}

ElapsedTime elapsed_time(const LocalDateTime& start, const LocalDateTime& end) {
    int minute = end.minute, hour = end.hour, day = end.day;
    ElapsedTime e;
    e.seconds = end.second - start.second;
    if (e.seconds < 0) {
        e.seconds += 60;
        if (--minute < 0) {
            minute = 59;
            if (--hour < 0) {
                hour = 23;
                --day;
            }
        }
    }
    e.minutes = minute - start.minute;
    if (e.minutes < 0) {
        e.minutes += 60;
        if (--hour < 0) {
            hour = 23;
            --day;
        }
    }
    e.hours = hour - start.hour;
    int carry = 0;
    if (e.hours < 0) {
        e.hours += 24;
        carry = -1;
    }
    e.days = day - start.day + carry;
    if (day < start.day) {
        int length = 31;
        if (start.month == 4 || start.month == 6 || start.month == 9 || start.month == 11) length = 30;
        if (start.month == 2) length = start.year % 4 == 0 ? 29 : 28;
        e.days += length;
    }
    return e;
}

void run_calculation(AnalysisContext& c) {
    start_calculation(c);
    const std::int32_t stages = c.run.STAGE_COUNT;
    for (std::int32_t stage = 1; stage <= stages; ++stage) {
        prepare_construction_stage(c, stage);
        run_solution_phase(c, stage);
        run_stage_steps(c, stage, stages);
    }
    refuse_non_finite_results(c);
    // The result store, before the completion marker that declares it current.
    write_result_store(c.model, c.files, c.run.MODEL_3D, c.shell.INPUT_STEM);
    write_detail_tables(c);
    run_fatigue_step(c);
    write_completion(c);
}

}  // namespace ortelan
