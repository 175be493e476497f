// The creep, shrinkage and temperature stages of a composite girder
// (GIRDER_TYPE 5). The set-up reads and checks the composite section blocks
// and the statically determinate slab forces of every kind and fixes the
// number of stages; each stage then solves load case 1 alone, with the
// section constants and the slab forces of its kind. The first stages give
// the statically indeterminate forces alone; with NO_STATIC_C 1 as many
// stages follow that give them together with the determinate part.
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "model/model.h"
#include "runtime/cp932.h"
#include "shell/construction_stages.h"
#include "stages/stage_blocks.h"

namespace ortelan {

namespace {

struct TimeDependentTexts {
    // The name load case 1 carries while the set-up reads the blocks of
    // kind 1..4.
    std::array<std::string, 4> reading_case = {to_cp932("[クリープ]"), to_cp932("[乾燥収縮]"), to_cp932("[温度差正]"),
                                               to_cp932("[温度差負]")};
    // Stage names with three kinds (one temperature difference) and with
    // four (both signs of it), stages 1..8.
    std::array<std::string, 6> three_kinds = {to_cp932("クリープ_不静定力"),   to_cp932("乾燥収縮_不静定力"),
                                              to_cp932("温度差_不静定力"),     to_cp932("クリープ静定+不静定"),
                                              to_cp932("乾燥収縮静定+不静定"), to_cp932("温度差静定+不静定")};
    std::array<std::string, 8> four_kinds = {to_cp932("クリープ_不静定力"),   to_cp932("乾燥収縮_不静定力"),
                                             to_cp932("温度差正_不静定力"),   to_cp932("温度差負_不静定力"),
                                             to_cp932("クリープ静定+不静定"), to_cp932("乾燥収縮静定+不静定"),
                                             to_cp932("温度差正静定+不静定"), to_cp932("温度差負静定+不静定")};
    std::string count_text = to_cp932("141～148合成桁不静定力 Number of Errors = ");
    std::string box_title = to_cp932("141～148合成桁不静定力　Error in Your Data,");
};

const TimeDependentTexts& texts() {
    static const TimeDependentTexts t;
    return t;
}

// Stages of the indeterminate forces alone; NO_STATIC_C 1 doubles them
// (every other value counts as 0).
std::int32_t stages_for(const Model& m, std::int32_t kinds) { return m.NO_STATIC_C == 1 ? 2 * kinds : kinds; }

// The name of the stage's load case (blank beyond the table).
std::string stage_case_name(std::int32_t stage, std::int32_t kinds) {
    const TimeDependentTexts& t = texts();
    const std::size_t i = static_cast<std::size_t>(stage - 1);
    if (kinds == 4) return stage >= 1 && i < t.four_kinds.size() ? t.four_kinds[i] : std::string();
    return stage >= 1 && i < t.three_kinds.size() ? t.three_kinds[i] : std::string();
}

// Load case 1 carries the slab forces only: prescribed displacements of
// the general model's first case (a settlement, say) are taken away. A
// degree of freedom prescribed in some case keeps its boundary code and is
// so held at 0 in these stages.
void clear_prescribed_displacements_of_case_1(Model& m) {
    Mat<double>& d = m.PRESCRIBED_DISP;
    if (d.extent(2) < 1) return;
    const std::int64_t rows = std::min<std::int64_t>(6 * static_cast<std::int64_t>(m.NUMBER_NODE), d.extent(1));
    for (std::int64_t i = 1; i <= rows; ++i) d(i, 1) = 0.0;
}

}  // namespace

void set_up_time_dependent_stages(AnalysisContext& c) {
    const TimeDependentTexts& t = texts();
    Model& m = c.model;

    // 1, 2. Three kinds until the negative temperature difference is met;
    // such a run solves its own cases only, without named cases or
    // influence lines.
    m.NUMBER_TIME_DEPENDENT_CASE = 3;
    c.run.STAGE_COUNT = stages_for(m, 3);
    c.run.IS_GRID_MODEL = false;
    m.NUMBER_CASE_NAME = 0;

    // 3. The kinds' section constants, filled by the section blocks.
    for (Vec<double>* a :
         {&m.CREEP_SECTION_AREA, &m.CREEP_SECTION_IY, &m.CREEP_SECTION_IZ, &m.CREEP_SECTION_J, &m.SHRINK_SECTION_AREA,
          &m.SHRINK_SECTION_IY, &m.SHRINK_SECTION_IZ, &m.SHRINK_SECTION_J, &m.PLUS_TEMP_SECTION_AREA,
          &m.PLUS_TEMP_SECTION_IY, &m.PLUS_TEMP_SECTION_IZ, &m.PLUS_TEMP_SECTION_J, &m.MINUS_TEMP_SECTION_AREA,
          &m.MINUS_TEMP_SECTION_IY, &m.MINUS_TEMP_SECTION_IZ, &m.MINUS_TEMP_SECTION_J}) {
        a->clear();
        a->resize(std::max<std::int32_t>(m.NUMBER_SECTION, 0));
    }

    // 4. Every kind's blocks read and checked, with the kind's name on case 1.
    std::int32_t errors = 0;
    for (std::int32_t kind = SECTION_KIND_CREEP; kind <= SECTION_KIND_MINUS_TEMPERATURE; ++kind) {
        m.NUMBER_LOAD_CASE = 1;
        m.LOAD_CASE_NAME(1) = t.reading_case[static_cast<std::size_t>(kind - 1)];
        read_grid_composite_section(m, c.files, errors, kind, StageBlockPass::Reading);
        read_grid_slab_force(m, c.files, errors, kind, StageBlockPass::Reading);
    }

    // 5. The negative temperature difference was given.
    if (m.NUMBER_TIME_DEPENDENT_CASE == 4) c.run.STAGE_COUNT = stages_for(m, 4);

    // 6.
    if (errors > 0) stop_on_stage_block_errors(c, t.count_text, t.box_title, errors);
}

void prepare_time_dependent_stage(AnalysisContext& c, std::int32_t stage) {
    Model& m = c.model;
    const std::int32_t kinds = m.NUMBER_TIME_DEPENDENT_CASE;

    m.NUMBER_LOAD_CASE = 1;
    m.CASE_OUTPUT_ORDER(1) = 1;
    m.LOAD_CASE_OUTPUT_ORDER(1) = 1;
    m.LOAD_CASE_NAME(1) = stage_case_name(stage, kinds);
    clear_prescribed_displacements_of_case_1(m);

    // The kind's sections and slab forces, read again without a message;
    // the set-up has reported whatever is wrong with them.
    const std::int32_t kind = stage > kinds ? stage - kinds : stage;
    std::int32_t errors = 0;
    read_grid_composite_section(m, c.files, errors, kind, StageBlockPass::Stage);
    read_grid_slab_force(m, c.files, errors, kind, StageBlockPass::Stage);

    // No later step reads the cleaned input.
    if (stage == c.run.STAGE_COUNT) c.files.close(WF_INPUT);
}

}  // namespace ortelan
