#include "stages/combine_cases.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "frame/result_tables.h"
#include "influence/case_result_file.h"
#include "model/model.h"
#include "model/work_files.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "stages/casting_step_label.h"

namespace ortelan {

namespace {

struct StageCloseTexts {
    std::string settlement = to_cp932("沈下");
    std::string envelope_max = to_cp932("[沈下最大]");
    std::string envelope_min = to_cp932("[沈下最小]");
    // Per live kind 1..5 (crowd, BL, AL, BT, AT): maximum, minimum.
    std::array<std::array<std::string, 2>, 5> combination = {{
        {to_cp932("[死+群集+沈最大]"), to_cp932("[死+群集+沈最小]")},
        {to_cp932("[死+BL活+沈最大]"), to_cp932("[死+BL活+沈最小]")},
        {to_cp932("[死+AL活+沈最大]"), to_cp932("[死+AL活+沈最小]")},
        {to_cp932("[死+BT活+沈最大]"), to_cp932("[死+BT活+沈最小]")},
        {to_cp932("[死+AT活+沈最大]"), to_cp932("[死+AT活+沈最小]")},
    }};
};

const StageCloseTexts& texts() {
    static const StageCloseTexts t;
    return t;
}

enum class PassKind { Displacement, Reaction, Force };

struct Pass {
    PassKind kind;
    int fixed_member;   // .Z0x
    int result_member;  // .Z3x
    int components;
    // The pass's running sum and collected cases in a casting run.
    Mat<double> CombinationWork::*running_sum;
    Cube<double> CombinationWork::*collected_cases;
};

constexpr std::array<Pass, 3> PASSES = {{
    {PassKind::Displacement, WF_Z0D, WF_Z3D, 6, &CombinationWork::COMBINE_WORK_2, &CombinationWork::COMBINE_WORK_5},
    {PassKind::Reaction, WF_Z0R, WF_Z3R, 6, &CombinationWork::COMBINE_WORK_1, &CombinationWork::COMBINE_WORK_4},
    {PassKind::Force, WF_Z0F, WF_Z3F, 12, &CombinationWork::COMBINE_WORK_3, &CombinationWork::COMBINE_WORK_6},
}};

// A live kind with combination cases: its kind (1 crowd, 2..5 BL, AL, BT,
// AT) and its base position among the named cases.
struct CombinationBase {
    int kind = 0;
    std::int32_t base = 0;
};

// The named cases the combination of a kind adds the envelope to, maximum
// and minimum. Kinds 2..5 list "(死+..)-最大", "(死+..)-最小", then the
// counteracting "-(死+..)-最大", "-(死+..)-最小", the base on the third; the
// crowd lists "死+雪+群集-最大", "死+雪+群集-最小", "-死+雪+群集-最大",
// "-死+雪+群集-最小", the base on the first. Displacements and reactions take
// the first two, end forces the counteracting two.
std::array<std::int32_t, 2> combination_sources(const CombinationBase& c, PassKind pass) {
    const std::int32_t first = c.kind == 1 ? c.base : c.base - 2;
    if (pass == PassKind::Force) return {first + 2, first + 3};
    return {first, first + 1};
}

// Whether a positive value of component k goes to the envelope's maximum
// (a negative one then goes to the minimum). The vertical displacement UZ,
// the J end of an element and, for an element whose section has its flag
// set, Sz and Mz (3, 6, 9, 12) take the other side.
bool positive_goes_to_maximum(PassKind pass, int k, bool section_flag) {
    switch (pass) {
        case PassKind::Displacement:
            return k != 3;
        case PassKind::Reaction:
            return true;
        case PassKind::Force:
            break;
    }
    bool maximum = k <= 6;
    if (section_flag && (k == 3 || k == 6 || k == 9 || k == 12)) maximum = !maximum;
    return maximum;
}

// Reads the basic cases 1..nlc of a fixed-load member (each record a case
// number, then `components` values per entity) into image columns
// first_column, first_column + 1, ...
void read_fixed_results(WorkFileSet& files, int member, std::int32_t entities, int components, std::int32_t nlc,
                        std::int32_t first_column, Cube<double>& image) {
    BinaryFile& f = files.binary(member);
    const std::string name = files.member_name(member);
    if (!f.is_open() || !f.rewind())
        end_program(EXIT_FILE_ERROR, name + ": the basic load-case results cannot be read");
    read_load_case_records(f, nlc, entities, components, first_column, image,
                           name + ": the basic load-case results end early or cannot be read");
}

// The settlement envelope in columns at, at + 1 (maximum, minimum) over the
// basic cases flagged in `settles` (columns first_basic ..), then the
// combinations in the pairs that follow.
void form_settlement_cases(const Model& m, PassKind pass, std::int32_t entities, int components,
                           std::int32_t first_basic, const std::vector<bool>& settles,
                           const std::vector<CombinationBase>& bases, std::int32_t at, Cube<double>& image) {
    for (std::int32_t e = 1; e <= entities; ++e) {
        const bool flag = pass == PassKind::Force && element_section_flag(m, e);
        for (int k = 1; k <= components; ++k) {
            double maximum = 0.0, minimum = 0.0;
            for (std::size_t i = 0; i < settles.size(); ++i) {
                if (!settles[i]) continue;
                const double v = image(e, first_basic + static_cast<std::int32_t>(i), k);
                if (v == 0.0) continue;
                if ((v > 0.0) == positive_goes_to_maximum(pass, k, flag))
                    maximum += v;
                else
                    minimum += v;
            }
            image(e, at, k) = maximum;
            image(e, at + 1, k) = minimum;
        }
    }
    std::int32_t pair = at + 2;
    for (const CombinationBase& c : bases) {
        const std::array<std::int32_t, 2> source = combination_sources(c, pass);
        for (std::int32_t e = 1; e <= entities; ++e)
            for (int k = 1; k <= components; ++k) {
                image(e, pair, k) = image(e, source[0], k) + image(e, at, k);
                image(e, pair + 1, k) = image(e, source[1], k) + image(e, at + 1, k);
            }
        pair += 2;
    }
}

std::int32_t pass_entities(const Model& m, PassKind pass) {
    return pass == PassKind::Force ? m.NUMBER_ELEMENT : m.NUMBER_NODE;
}

// ---------------------------------------------------------------- casting

// The six arrays of a casting run, created anew: running sums 0, collected
// cases with room for NUMBER_CASTING_LOAD cases.
void create_combination_work(Model& m) {
    const std::int32_t capacity = std::max(m.NUMBER_CASTING_LOAD, 0);
    for (const Pass& p : PASSES) {
        const std::int32_t n = pass_entities(m, p.kind);
        (m.*p.running_sum).resize(n, p.components);
        (m.*p.collected_cases).resize(n, capacity, p.components);
    }
}

// Makes room for `needed` collected cases: the name list and the three
// collected arrays grow, keeping what they hold, and NUMBER_CASTING_LOAD
// follows. The running sums are made when a call finds them missing.
void make_room_for_collected_cases(Model& m, std::int32_t needed) {
    for (const Pass& p : PASSES) {
        const std::int32_t n = pass_entities(m, p.kind);
        Mat<double>& sum = m.*p.running_sum;
        if (sum.extent(1) != n || sum.extent(2) != p.components) sum.resize(n, p.components);
        Cube<double>& held = m.*p.collected_cases;
        if (held.extent(1) == n && held.extent(3) == p.components && held.extent(2) >= needed) continue;
        Cube<double> grown(n, std::max<std::int64_t>(needed, held.extent(2)), p.components);
        if (held.extent(1) == n && held.extent(3) == p.components)
            for (std::int32_t k = 1; k <= p.components; ++k)
                for (std::int64_t c = 1; c <= held.extent(2); ++c)
                    for (std::int32_t e = 1; e <= n; ++e) grown(e, c, k) = held(e, c, k);
        held = std::move(grown);
    }
    if (m.CASTING_CASE_NAMES.extent() < needed) {
        Vec<Name20> grown(needed);
        for (std::int64_t i = 1; i <= m.CASTING_CASE_NAMES.extent(); ++i) grown(i) = m.CASTING_CASE_NAMES(i);
        m.CASTING_CASE_NAMES = std::move(grown);
    }
    m.NUMBER_CASTING_LOAD = std::max(m.NUMBER_CASTING_LOAD, needed);
}

void require_case_room(const Model& m, std::int32_t count) {
    if (count > m.CASE_NAME.extent() || count > m.CASE_OUTPUT_ORDER.extent())
        end_program(EXIT_INPUT_ERROR, "the load cases of the stage (" + std::to_string(count) +
                                          ") exceed the named-case table (" + std::to_string(m.CASE_NAME.extent()) +
                                          ")");
}

}  // namespace

void combine_result_cases(Model& m, WorkFileSet& files, const StageCloseStage& stage,
                          std::int32_t& running_case_count) {
    const StageCloseTexts& t = texts();
    if (!m.CASTING_STATE_PRESENT && m.NUMBER_LOAD_CASE <= 0) return;
    const bool casting = m.CASTING_STATE_PRESENT && stage.stage_count >= 2;
    if (casting && stage.stage_index == 1) create_combination_work(m);

    const std::int32_t ncn = std::max(m.NUMBER_CASE_NAME, 0);
    const std::int32_t nlc = std::max(m.NUMBER_LOAD_CASE, 0);

    // The settlement cases and the live kinds with combination cases. A
    // casting run neither collects nor counts the settlement envelope, so it
    // forms none.
    std::vector<bool> settles(static_cast<std::size_t>(nlc), false);
    bool any_settlement = false;
    for (std::int32_t i = 1; i <= nlc; ++i) {
        settles[static_cast<std::size_t>(i - 1)] = starts_with(m.LOAD_CASE_NAME(i).padded(), t.settlement);
        any_settlement = any_settlement || settles[static_cast<std::size_t>(i - 1)];
    }
    std::vector<CombinationBase> bases;
    const std::int64_t kinds = std::min<std::int64_t>(m.NUMBER_COMBINATION_MARK, m.COMBINATION_MARK.extent());
    for (std::int32_t k = 1; k <= kinds; ++k)
        if (m.COMBINATION_MARK(k) > 0) bases.push_back({k, m.COMBINATION_MARK(k)});
    const bool envelope = any_settlement && !casting;
    const std::int32_t added = envelope ? 2 + 2 * static_cast<std::int32_t>(bases.size()) : 0;
    const std::int32_t total = ncn + nlc + added;
    if (envelope)
        for (const CombinationBase& c : bases)
            for (PassKind pass : {PassKind::Displacement, PassKind::Force})
                for (std::int32_t s : combination_sources(c, pass))
                    if (s < 1 || s > ncn)
                        end_program(EXIT_INTERNAL_ERROR, "the combination cases of live kind " +
                                                             std::to_string(c.kind) +
                                                             " lie outside the named cases of the stage");

    // Casting: the names of the stage's cases join the collected list, and a
    // casting step adds its subtotal after them.
    const std::int32_t collected_before = running_case_count;
    const bool ordinary_stage = stage.stage_index == 1 && stage.first_stage_ordinary == 1;
    std::int32_t collected_after = 0;
    if (casting) {
        collected_after = collected_before + ncn + nlc + (ordinary_stage ? 0 : 1);
        require_case_room(m, collected_after);
        make_room_for_collected_cases(m, collected_after);
        for (std::int32_t i = 1; i <= ncn; ++i) m.CASTING_CASE_NAMES(collected_before + i) = m.CASE_NAME(i);
        for (std::int32_t i = 1; i <= nlc; ++i) m.CASTING_CASE_NAMES(collected_before + ncn + i) = m.LOAD_CASE_NAME(i);
        if (!ordinary_stage) {
            const std::int32_t step = stage.stage_index - stage.first_stage_ordinary;
            if (step < 1 || step > m.CAST_STEP_FLAG.extent())
                end_program(EXIT_INTERNAL_ERROR, "casting step " + std::to_string(step) + " has no subtotal entry");
            m.CAST_STEP_FLAG(step) = collected_after;
            m.CASTING_CASE_NAMES(collected_after) = casting_subtotal_name(step, m.NUMBER_CASTING_STEP);
        }
    } else {
        require_case_room(m, total);
    }

    for (const Pass& p : PASSES) {
        const std::int32_t entities = pass_entities(m, p.kind);
        const int nc = p.components;
        // Columns: the named cases, the basic cases, the added cases.
        Cube<double> image(entities, total, nc);
        if (ncn > 0) read_case_results(files, p.result_member, CaseResultHeader{entities, ncn, nc}, image);
        read_fixed_results(files, p.fixed_member, entities, nc, nlc, ncn + 1, image);
        if (envelope) form_settlement_cases(m, p.kind, entities, nc, ncn + 1, settles, bases, ncn + nlc + 1, image);

        if (!casting) {
            write_case_results(files, p.result_member, CaseResultHeader{entities, total, nc}, image);
            continue;
        }
        Mat<double>& sum = m.*p.running_sum;
        Cube<double>& held = m.*p.collected_cases;
        for (int k = 1; k <= nc; ++k)
            for (std::int32_t e = 1; e <= entities; ++e) {
                for (std::int32_t c = 1; c <= ncn + nlc; ++c) {
                    if (!ordinary_stage) sum(e, k) += image(e, c, k);
                    held(e, collected_before + c, k) = image(e, c, k);
                }
                if (!ordinary_stage) held(e, collected_after, k) = sum(e, k);
            }
        if (stage.stage_index == stage.stage_count)
            write_case_results(files, p.result_member, CaseResultHeader{entities, collected_after, nc}, held);
    }

    if (casting) {
        for (std::int32_t i = 1; i <= collected_after; ++i) {
            m.CASE_NAME(i) = m.CASTING_CASE_NAMES(i);
            m.CASE_OUTPUT_ORDER(i) = i;
        }
        m.NUMBER_CASE_NAME = collected_after;
        running_case_count = collected_after;
        return;
    }

    std::int32_t at = ncn + nlc;
    if (envelope) {
        m.CASE_NAME(++at) = t.envelope_max;
        m.CASE_OUTPUT_ORDER(at) = at;
        m.CASE_NAME(++at) = t.envelope_min;
        m.CASE_OUTPUT_ORDER(at) = at;
        for (const CombinationBase& c : bases)
            for (const std::string& name : t.combination[static_cast<std::size_t>(c.kind - 1)]) {
                m.CASE_NAME(++at) = name;
                m.CASE_OUTPUT_ORDER(at) = at;
            }
    }
    for (std::int32_t i = 1; i <= nlc; ++i) {
        m.CASE_NAME(ncn + i) = m.LOAD_CASE_NAME(i);
        m.CASE_OUTPUT_ORDER(ncn + i) = m.LOAD_CASE_OUTPUT_ORDER(i) + ncn;
    }
    m.NUMBER_CASE_NAME = total;
}

}  // namespace ortelan
