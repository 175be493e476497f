// The steps of a calculation stage after its solution phase: the influence
// lines of a grid model, its dead loads and live loads on them, the trains
// and the combinations. Each step creates the arrays it works on right before
// it and frees them right after it, so that at most one block array of
// influence lines exists at a time.
#include <string>
#include <string_view>

#include "influence/dead_loads.h"
#include "influence/influence_channel.h"
#include "influence/influence_lines.h"
#include "influence/live_loads.h"
#include "influence/live_sections.h"
#include "model/progress.h"
#include "model/request_flags.h"
#include "moving_loads/train_analysis.h"
#include "platform/platform.h"
#include "runtime/cp932.h"
#include "shell/analysis_steps.h"
#include "stages/combine_cases.h"

namespace ortelan {

namespace {

struct StepTexts {
    std::string displacement_lines = to_cp932("変位の影響線結果の保存処理");
    std::string reaction_lines = to_cp932("反力の影響線結果の保存処理");
    std::string force_lines = to_cp932("断面力の影響線結果の保存処理");
    std::string dead_displacement = to_cp932("死荷重(変位の計算)：  ");
    std::string dead_reaction = to_cp932("死荷重(反力の計算)：");
    std::string dead_force = to_cp932("死荷重(断面力の計算)：");
    // The live kinds 2..5 (18 bytes each) and their steps.
    std::string live_kind_names[4] = {to_cp932(" B 活荷重 (L荷重) "), to_cp932(" A 活荷重 (L荷重) "),
                                      to_cp932(" B 活荷重 (T荷重) "), to_cp932(" A 活荷重 (T荷重) ")};
    std::string live_sections = to_cp932("：  横断面の作成");
    std::string live_displacement = to_cp932("(変位の計算)：");
    std::string live_reaction = to_cp932("(反力の計算)：");
    std::string live_force = to_cp932("(断面力の計算)：");
};

const StepTexts& texts() {
    static const StepTexts t;
    return t;
}

void show_step(AnalysisContext& c, const std::string& text) {
    show_status_progress(c.files.TEXT_WINDOW_UNIT, -1, std::string_view(text));
}

// A loader that returns false has seen a stop request; either way a stop
// leaves the stage here.
void leave_when_stopped(bool finished) {
    if (!finished) throw AnalysisStopped{};
    check_stop_request();
}

// The unit-load solutions of the stage regrouped into one influence line per
// node (displacements, reactions) and per element (end forces).
void save_influence_lines(AnalysisContext& c) {
    const StepTexts& t = texts();
    Model& m = c.model;
    const std::int32_t block = m.INFLUENCE_BLOCK;

    show_step(c, t.displacement_lines);
    m.IL_BLOCK_NODE.resize(m.NUMBER_NODE, block, 6);
    save_influence_lines_displacement(m, c.files);
    m.IL_BLOCK_NODE.clear();
    m.IL_BLOCK_REACTION.resize(m.NUMBER_NODE, block, 6);
    check_stop_request();

    show_step(c, t.reaction_lines);
    save_influence_lines_reaction(m, c.files);
    m.IL_BLOCK_REACTION.clear();
    m.IL_DISP_VECTOR.clear();
    m.IL_BLOCK_FORCE.resize(m.NUMBER_NODE, block, 12);
    check_stop_request();

    show_step(c, t.force_lines);
    m.IL_ELEMENT_WORK.resize(m.MAX_ELEMENT, 12);
    save_influence_lines_force(m, c.files);
    m.IL_BLOCK_FORCE.clear();
    m.IL_ELEMENT_WORK.clear();
    check_stop_request();
}

// The progress texts of a loader's three passes; the node passes show
// theirs before they start only where `show_node_texts` is set (the live
// loads show them with their percentage alone).
struct PassTexts {
    std::string displacement, reaction, force;
    bool show_node_texts = true;
};

// The three passes of a loader on the stage's case-result members: the node
// displacements, the reactions (with the same arrays), then the end forces,
// each array created right before its passes and freed right after them.
// `node_pass` and `force_pass` take the member channel and the progress text
// and return false on a stop, which leaves the stage after that pass.
template <class NodePass, class ForcePass>
void run_member_passes(AnalysisContext& c, const PassTexts& texts, NodePass node_pass, ForcePass force_pass) {
    Model& m = c.model;
    if (texts.show_node_texts) show_step(c, texts.displacement);
    m.NODE_RESULT.resize(m.NUMBER_NODE, m.NUMBER_CASE_NAME, 6);
    m.IL_BLOCK_NODE.resize(m.NUMBER_NODE, m.INFLUENCE_BLOCK, 6);
    leave_when_stopped(node_pass(InfluenceChannel{WF_Z3D, WF_Z2D, WF_OUT, 6}, texts.displacement));

    if (texts.show_node_texts) show_step(c, texts.reaction);
    const bool reactions_done = node_pass(InfluenceChannel{WF_Z3R, WF_Z2R, WF_OUT, 6}, texts.reaction);
    m.NODE_RESULT.clear();
    m.IL_BLOCK_NODE.clear();
    leave_when_stopped(reactions_done);

    m.ELEMENT_RESULT.resize(m.NUMBER_ELEMENT, m.NUMBER_CASE_NAME, 12);
    m.IL_BLOCK_FORCE.resize(m.NUMBER_NODE, m.INFLUENCE_BLOCK, 12);
    show_step(c, texts.force);
    const bool forces_done = force_pass(InfluenceChannel{WF_Z3F, WF_Z2F, WF_OUT, 12}, texts.force);
    m.ELEMENT_RESULT.clear();
    m.IL_BLOCK_FORCE.clear();
    leave_when_stopped(forces_done);
}

// The deck dead loads of the named cases on the influence lines: they create
// the stage's case-result members (.Z3D, .Z3R, .Z3F).
void load_dead_loads(AnalysisContext& c) {
    const StepTexts& t = texts();
    Model& m = c.model;
    const std::atomic<bool>& stop = request_flags().STOP_REQUESTED;
    DeadLoadOptions options;
    options.with_deck_loads = c.run.with_deck_loads;
    options.DUMMY_OUTER_GIRDERS = c.run.DUMMY_OUTER_GIRDERS;
    options.window_unit = c.files.TEXT_WINDOW_UNIT;
    options.INPUT_STEM = c.shell.INPUT_STEM;

    run_member_passes(
        c, {t.dead_displacement, t.dead_reaction, t.dead_force, true},
        [&](const InfluenceChannel& channel, const std::string& text) {
            options.progress_text = text;
            return compute_dead_load_node_results(m, c.files, channel, options, stop);
        },
        [&](const InfluenceChannel& channel, const std::string& text) {
            options.progress_text = text;
            return compute_dead_load_member_forces(m, c.files, channel, options, stop);
        });
}

// One live kind: its cross sections, its node displacements and reactions,
// its section forces. The first kind of the stage also exchanges the crowd
// cases of the section forces.
void load_live_kind(AnalysisContext& c, std::int32_t kind, bool first_kind) {
    const StepTexts& t = texts();
    Model& m = c.model;
    const std::atomic<bool>& stop = request_flags().STOP_REQUESTED;
    const std::string& name = t.live_kind_names[kind - 2];

    m.LIVE_KIND = kind;
    show_step(c, name + t.live_sections);
    build_live_load_cross_sections(m, c.files);
    check_stop_request();

    LiveLoadOptions options;
    options.DUMMY_OUTER_GIRDERS = c.run.DUMMY_OUTER_GIRDERS;
    options.first_live_kind = first_kind;
    options.window_unit = c.files.TEXT_WINDOW_UNIT;

    // The node passes show their texts with their percentage only.
    run_member_passes(
        c, {name + t.live_displacement, name + t.live_reaction, name + t.live_force, false},
        [&](const InfluenceChannel& channel, const std::string& text) {
            options.progress_text = text;
            return compute_live_load_node_results(m, c.files, channel, options, stop);
        },
        [&](const InfluenceChannel& channel, const std::string& text) {
            options.progress_text = text;
            return compute_live_load_member_forces(m, c.files, channel, options, stop);
        });
}

// The live kinds 2 (B L load), 3 (A L load), 4 (B T load) and 5 (A T load)
// in this order, each when requested; none in a slab-casting run.
void load_live_loads(AnalysisContext& c, std::int32_t stage) {
    if (const auto& place = step_places().live_loads) {
        place(c, stage);
        return;
    }
    Model& m = c.model;
    // The cross-section tables are created once per stage, before the live
    // kinds; they stay until the next stage creates them again.
    create_lane_section_tables(m);
    if (m.GIRDER_TYPE == GIRDER_BEFORE_COMPOSITE) return;
    const std::int32_t requests[4] = {m.LIVE_REQUEST_BL, m.LIVE_REQUEST_AL, m.LIVE_REQUEST_BT, m.LIVE_REQUEST_AT};
    bool first_kind = true;
    for (std::int32_t kind = 2; kind <= 5; ++kind) {
        if (requests[kind - 2] <= 0) continue;
        load_live_kind(c, kind, first_kind);
        first_kind = false;
    }
}

// The train of the [TRAIN] block over the stage's influence lines. A stop
// during it leaves the stage at once: the members it had not finished would
// disagree with the case count.
void run_trains(AnalysisContext& c, std::int32_t stage) {
    if (const auto& place = step_places().trains) {
        place(c, stage);
        check_stop_request();
        return;
    }
    TrainAnalysisOptions options;
    options.INPUT_BASE_NAME = c.shell.INPUT_BASE_NAME;
    options.IS_GRID_MODEL = c.run.IS_GRID_MODEL;
    options.DUMMY_OUTER_GIRDERS = c.run.DUMMY_OUTER_GIRDERS;
    if (has_platform()) options.graphics = &graphics_state_for(c.shell, c.files);
    options.text_rows = c.shell.WINDOW_CONFIG.text_rows;
    options.to_standard_error = c.shell.RUN_MODE > 0;
    const bool finished = run_train_analysis(c.model, c.files, c.run.READ_STATE.READ_ERROR_COUNT, options,
                                             c.run.TRAIN_WARNING, request_flags().STOP_REQUESTED);
    leave_when_stopped(finished);
}

void combine_cases(AnalysisContext& c, std::int32_t stage, std::int32_t stages) {
    if (const auto& place = step_places().combinations)
        place(c, stage, stages);
    else
        close_stage(c, stage, stages);
}

}  // namespace

StepPlaces& step_places() {
    static StepPlaces places;
    return places;
}

void close_stage(AnalysisContext& c, std::int32_t stage, std::int32_t stages) {
    combine_result_cases(c.model, c.files, StageCloseStage{stage, stages, c.run.first_stage_ordinary},
                         c.run.running_case_count);
}

// Every condition reads the values as they stand at its step: the number of
// named cases changes from stage to stage in a casting run.
void run_stage_steps(AnalysisContext& c, std::int32_t stage, std::int32_t stages) {
    const Model& m = c.model;
    if (c.run.IS_GRID_MODEL) save_influence_lines(c);
    if (c.run.IS_GRID_MODEL && m.NUMBER_CASE_NAME > 0) {
        load_dead_loads(c);
        load_live_loads(c, stage);
    }
    if (c.run.TRAIN_BLOCK_FOUND == 1) run_trains(c, stage);
    if (m.NUMBER_LOAD_CASE > 0 || m.CASTING_STATE_PRESENT) combine_cases(c, stage, stages);
}

}  // namespace ortelan
