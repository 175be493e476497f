// The slab-casting steps of a before-composite run: the set-up that reads the
// casting blocks (composite sections, casting positions, casting steps) and
// fixes the stages, and the head of every stage, which installs the section
// constants and the load cases of its casting step.
#include <algorithm>
#include <string>

#include "model/model.h"
#include "model/work_files.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "shell/construction_stages.h"
#include "stages/casting.h"
#include "stages/casting_step_label.h"
#include "stages/stage_blocks.h"

namespace ortelan {

namespace {

struct CastingTexts {
    std::string count_text = to_cp932("131～133床版打設位置・荷重・順序 Number of Errors = ");
    std::string box_title = to_cp932("131～133床版打設位置・荷重・順序　Error in Your Data,");
    std::string slab_case = to_cp932("_床版");
    std::string jack_case = to_cp932("_ジャッキ");
    std::string no_loads_head = to_cp932(" Warning in 133.床版打設荷重&順序 [GRID_SLAB_LOAD_STEP] : ");
    std::string no_loads_tail = " : no loads analysed";
    std::string unsolved_tail = " : load cases not analysed (every stage is a casting step)";
};

const CastingTexts& texts() {
    static const CastingTexts t;
    return t;
}

// The casting tables at the extents the counting passes found, in the order
// of their use: the casting state, the base and composite constants, the
// positions, the steps.
void create_casting_tables(Model& m) {
    const std::int32_t girders = m.NUMBER_GIRDER;
    const std::int32_t panels = m.NUMBER_SWAY - 1;
    m.CAST_LENGTH.resize(m.NUMBER_ELEMENT);
    m.CAST_ELEMENT_STEP.resize(m.NUMBER_ELEMENT, 2);
    m.CAST_PANEL_POSITION.resize(girders, panels);
    m.CAST_PANEL_STEP.resize(girders, panels, 2);

    keep_base_section_constants(m);
    m.SLAB_SECTION_AREA.resize(m.NUMBER_SECTION);
    m.SLAB_SECTION_IY.resize(m.NUMBER_SECTION);
    m.SLAB_SECTION_IZ.resize(m.NUMBER_SECTION);
    m.SLAB_SECTION_J.resize(m.NUMBER_SECTION);

    create_casting_position_table(m);
    create_casting_step_table(m);
}

// A load case of the step whose loads this program does not build: it is
// named, and whatever the load tables hold for its number from the input's
// cases or an earlier stage is cleared, so that it is solved without loads;
// the check listing says so.
void add_case_without_loads(AnalysisContext& c, const std::string& name) {
    const CastingTexts& t = texts();
    Model& m = c.model;
    const std::int32_t j = ++m.NUMBER_LOAD_CASE;
    m.LOAD_CASE_NAME(j) = name;
    for (std::int32_t i = 1; i <= m.NODE_LOAD.extent(1); ++i) m.NODE_LOAD(i, j) = 0.0;
    for (std::int32_t i = 1; i <= m.PRESCRIBED_DISP.extent(1); ++i) m.PRESCRIBED_DISP(i, j) = 0.0;
    for (std::int32_t e = 1; e <= m.MEMBER_LOAD_COUNT.extent(1); ++e) m.MEMBER_LOAD_COUNT(e, j) = 0;
    c.files.chk().write_line(free_line({t.no_loads_head, m.LOAD_CASE_NAME(j).trimmed(), t.no_loads_tail}));
}

// The input's own load cases, when no stage of the run is an ordinary one:
// every stage replaces them with its casting step's cases, so they are never
// solved; one line names them all.
void warn_unsolved_load_cases(AnalysisContext& c) {
    const Model& m = c.model;
    if (c.run.first_stage_ordinary != 0 || m.NUMBER_LOAD_CASE <= 0) return;
    std::string names;
    for (std::int32_t j = 1; j <= m.NUMBER_LOAD_CASE; ++j) {
        if (j > 1) names += ", ";
        names += m.LOAD_CASE_NAME(j).trimmed();
    }
    const CastingTexts& t = texts();
    c.files.chk().write_line(free_line({t.no_loads_head, names, t.unsolved_tail}));
}

}  // namespace

void set_up_slab_casting(AnalysisContext& c) {
    const CastingTexts& t = texts();
    Model& m = c.model;
    WorkFileSet& files = c.files;

    // 1, 2. The counting passes: presence, counts and extents.
    m.SLAB_SECTION_FOUND = false;
    m.SLAB_POSITION_FOUND = false;
    m.SLAB_STEP_FOUND = false;
    std::int32_t errors = 0;
    read_grid_composite_section(m, files, errors, SECTION_KIND_SLAB, StageBlockPass::Presence);
    read_grid_slab_load_position(m, files, errors, StageBlockPass::Presence);
    read_grid_slab_load_step(m, files, errors, StageBlockPass::Presence);

    // 3. Without all three blocks or without a step the input is one
    // ordinary stage.
    if (!m.SLAB_SECTION_FOUND || !m.SLAB_POSITION_FOUND || !m.SLAB_STEP_FOUND || m.NUMBER_CASTING_STEP <= 0) return;

    // 4, 5. The tables, the reading passes and the casting state; the
    // section table goes back to the bare-girder constants.
    create_casting_tables(m);
    read_grid_composite_section(m, files, errors, SECTION_KIND_SLAB, StageBlockPass::Reading);
    read_grid_slab_load_position(m, files, errors, StageBlockPass::Reading);
    read_grid_slab_load_step(m, files, errors, StageBlockPass::Reading);
    build_casting_state(m);
    // The composite section block wrote its constants into the section
    // table; the ordinary stage and every part not yet composite use the
    // bare-girder constants.
    restore_base_section_constants(m);

    // 6.
    if (errors > 0) stop_on_stage_block_errors(c, t.count_text, t.box_title, errors);

    // 7. The input's own named cases, when it has any, are the first stage;
    // each casting step is a stage after it.
    c.run.first_stage_ordinary = m.NUMBER_CASE_NAME > 0 ? 1 : 0;
    m.CASTING_STATE_PRESENT = true;
    c.run.STAGE_COUNT = c.run.first_stage_ordinary + m.NUMBER_CASTING_STEP;
    m.NUMBER_CASTING_LOAD += m.NUMBER_CASE_NAME + m.NUMBER_CASTING_STEP;
    m.CAST_STEP_FLAG.resize(m.NUMBER_CASTING_STEP);
    m.CASTING_CASE_NAMES.resize(m.NUMBER_CASTING_LOAD);
    warn_unsolved_load_cases(c);
}

void prepare_casting_step(AnalysisContext& c, std::int32_t stage) {
    const CastingTexts& t = texts();
    Model& m = c.model;
    if (!m.CASTING_STATE_PRESENT) return;

    // The stages count the casting steps after the ordinary first stage.
    const std::int32_t step = stage - c.run.first_stage_ordinary;
    if (step >= 1 && step <= m.NUMBER_CASTING_STEP) {
        blend_step_section_constants(m, step);
        c.run.with_deck_loads = false;
        m.NUMBER_CASE_NAME = 0;
        m.NUMBER_LOAD_CASE = 0;
        const std::string label = casting_step_label(step, m.NUMBER_CASTING_STEP);
        if (m.STEP_LOAD_COUNT(step) > 0) {
            if (is_typed_load_method(m.STEP_LOAD_METHOD.padded())) {
                build_casting_step_loads(m, label, step);
            } else {
                add_case_without_loads(c, "Step" + label + t.slab_case);
                handle_slab_step(m, label, step);
            }
        }
        if (m.STEP_JACK_COUNT(step) > 0) {
            add_case_without_loads(c, "Step" + label + t.jack_case);
            handle_jack_step(m, label, step);
        }
        for (std::int32_t i = 1; i <= m.NUMBER_CASE_NAME; ++i) m.CASE_OUTPUT_ORDER(i) = i;
        for (std::int32_t i = 1; i <= m.NUMBER_LOAD_CASE; ++i) m.LOAD_CASE_OUTPUT_ORDER(i) = i;
    }

    // The cleaned input is read no more after the last stage's set-up.
    if (stage == c.run.STAGE_COUNT) c.files.close(WF_INPUT);
}

}  // namespace ortelan
