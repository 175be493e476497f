// The fatigue design: the fatigue T load moved along every fatigue lane over
// every element's end-force influence lines, in two passes.
//
// Work order. The lanes are planned once (fatigue_lanes.h): wheel lines,
// panels, sampling, running distances and the wheel-line crossing of every
// load position. The first pass reads the .Z2F on the calling thread in
// blocks, with the progress and the stop test in element order, and hands
// the elements to worker threads, each with its own kernel workspace; a
// worker sums the element's ordinates over the planned positions and writes
// its scratch records at the element's own place on the .ZFA (every
// element's records have the same size), so the bytes do not depend on the
// number of workers. The second pass reads the records back in element
// order on the calling thread, thins, analyses and corrects the curves and
// writes each element's tables at once; afterwards it keeps only what the
// two files read.
#include "moving_loads/fatigue_design.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "influence/deck_ordinates.h"
#include "influence/deck_workspace.h"
#include "influence/t_load_rule.h"
#include "influence/target_blocks.h"
#include "model/model.h"
#include "model/progress.h"
#include "model/work_files.h"
#include "moving_loads/fatigue_design_passes.h"
#include "moving_loads/fatigue_files.h"
#include "moving_loads/fatigue_rules.h"
#include "moving_loads/fatigue_scratch.h"
#include "moving_loads/fatigue_tables.h"
#include "moving_loads/variation_curve.h"
#include "platform/platform.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"

namespace ortelan {

const std::string& fatigue_warning_lead() {
    static const std::string text = to_cp932(" Warning in 214.疲労荷重[FATIGUE] : ");
    return text;
}

void release_after_tables(FatigueElement& element, bool in_panel) {
    if (!in_panel) {
        std::vector<FatigueLaneCurve>().swap(element.lane);
        return;
    }
    for (FatigueLaneCurve& lane : element.lane)
        for (int d : {DESIGN_SHEAR_I, DESIGN_SHEAR_J}) {
            std::vector<double>().swap(lane.value[static_cast<std::size_t>(d)]);
            lane.result[static_cast<std::size_t>(d)] = FatigueComponent{};
        }
}

namespace {

constexpr std::int32_t NCOMP = 12;

void write_lane_warnings(const Model& m, WorkFileSet& files, const FatigueLanePlanning& p) {
    TextFile& chk = files.chk();
    for (std::int32_t lane : p.lanes_without_panel)
        chk.write_line(fatigue_warning_lead() + "lane has no panel " +
                       std::string(trim(m.FATIGUE_LANE_NAME(lane).padded())));
    const char* tail = m.NUMBER_SPAN > 0 ? "; the last span's impact is used" : "; it is loaded without impact";
    for (std::int32_t s : p.panels_in_no_span)
        chk.write_line(fatigue_warning_lead() + "no span holds the panel after cross beam " +
                       std::string(trim(m.SWAY_NAME(s).padded())) + tail);
}

// One worker's tables (the calling thread's included).
struct Worker {
    DeckOrdinateWorkspace ws;
    // Per wheel line the twelve ordinates at cross beam s at [12 (s - 1)].
    std::vector<double> rows[2];
    // Per wheel line the element's own panel (segment own_segment, 0 when
    // none) with the element-side values at its two ends.
    std::int32_t own_segment[2] = {0, 0};
    double own_0[2][NCOMP]{}, own_1[2][NCOMP]{};
    FatigueRecordBuffer record;
};

// The wheel line's ordinates and the element's own panel of lane `plan`,
// wheel line w (set B for the left line, set A for the right).
void load_wheel_line(const Model& m, const FatigueLanePlan& plan, int w, const OrdinateTable& o, Worker& k) {
    const LineSetId id = w == 0 ? LineSetId::B : LineSetId::A;
    DeckOrdinateWorkspace& ws = k.ws;
    LoadLineSet& set = ws.line_set(id);
    const std::int32_t sways = m.NUMBER_SWAY;
    for (std::int32_t s = 1; s <= sways; ++s) {
        const PlanPoint& p = plan.wheel[w][static_cast<std::size_t>(s - 1)];
        set.IL_ALONG_PAIR(s, 1) = p.x;
        set.IL_ALONG_PAIR(s, 2) = p.y;
    }
    interpolate_ordinates_at_cross_section(m, o, id, ws);
    std::vector<double>& rows = k.rows[w];
    rows.resize(static_cast<std::size_t>(sways) * NCOMP);
    along_ordinate_rows(set, sways, NCOMP, rows.data());

    // The element's own panel: the shear and axial entries of its two ends
    // taken on the element's side of the unit jump, in either orientation.
    k.own_segment[w] = 0;
    const CurrentSection& sec = ws.section;
    if (!sec.active()) return;
    const std::int32_t own = sec.CURRENT_SECTION_SWAY_I, other = sec.CURRENT_SECTION_SWAY_J;
    const std::int32_t seg = std::min(own, other);
    double* o0 = k.own_0[w];
    double* o1 = k.own_1[w];
    std::copy_n(rows.data() + static_cast<std::size_t>(seg - 1) * NCOMP, NCOMP, o0);
    std::copy_n(rows.data() + static_cast<std::size_t>(seg) * NCOMP, NCOMP, o1);
    take_own_panel_sides(sec, set.IL_SIDE_LINE_I, set.IL_SIDE_LINE_J, seg, o0, o1);
    k.own_segment[w] = seg;
}

// The impact factor of a panel in span `span` for an element of impact
// group `group` (1 without a span).
double panel_impact(const Model& m, std::int32_t group, std::int32_t span) {
    if (span < 1) return 1.0;
    return fatigue_impact_factor(m.IMPACT_SPAN_LENGTH(group, span));
}

// Element e's scratch records of every lane into the worker's buffer.
void curve_element(const Model& m, const FatigueRun& run, double P, std::int32_t e, const OrdinateTable& o, Worker& k) {
    static const double zero_row[NCOMP] = {};
    prepare_target_ordinates(m, true, e, o, k.ws);
    std::int32_t group = m.ELEMENT_IMPACT_GROUP(e);
    // An element without an impact group of the table takes the span
    // lengths themselves.
    if (group < 1 || group > m.IMPACT_SPAN_LENGTH.extent(1)) group = 1;
    FatigueRecordBuffer& out = k.record;
    out.reset(static_cast<std::size_t>(run.element_bytes));
    double f[NCOMP], held[NCOMP]{};
    for (const FatigueLanePlan& plan : run.planning.lanes) {
        out.put_i32(e);
        out.put_i32(plan.lane);
        out.put_i32(plan.first);
        out.put_i32(plan.last);
        if (plan.empty()) continue;
        load_wheel_line(m, plan, 0, o, k);
        load_wheel_line(m, plan, 1, o, k);
        const std::size_t panels = plan.panels.size();
        for (std::size_t pi = 0; pi < panels; ++pi) {
            const FatigueLanePanel& panel = plan.panels[pi];
            const double impact = panel_impact(m, group, panel.span);
            out.put_i32(panel.s);
            out.put_i32(panel.written);
            for (std::int32_t j = 0; j < panel.positions; ++j) {
                const std::size_t at = panel.first + static_cast<std::size_t>(j);
                const double* a0[2];
                const double* a1[2];
                double r[2];
                for (int w = 0; w < 2; ++w) {
                    const FatigueWheelCrossing& c = plan.crossing[w][at];
                    r[w] = c.fraction;
                    if (c.segment < 1) {
                        a0[w] = a1[w] = zero_row;
                    } else if (c.segment == k.own_segment[w]) {
                        a0[w] = k.own_0[w];
                        a1[w] = k.own_1[w];
                    } else {
                        a0[w] = k.rows[w].data() + static_cast<std::size_t>(c.segment - 1) * NCOMP;
                        a1[w] = a0[w] + NCOMP;
                    }
                }
                for (int c = 0; c < NCOMP; ++c)
                    f[c] = (a0[0][c] + (a1[0][c] - a0[0][c]) * r[0] + a0[1][c] + (a1[1][c] - a0[1][c]) * r[1]) * P *
                           impact;
                // The cross beam shared with the panel before: the mean of
                // the two panels' values, written once.
                if (j == 0 && pi > 0)
                    for (int c = 0; c < NCOMP; ++c) f[c] = (f[c] + held[c]) / 2.0;
                if (j == panel.positions - 1 && pi + 1 < panels) {
                    std::copy_n(f, NCOMP, held);
                    continue;
                }
                out.put_f64s(&plan.x[at], 1);
                out.put_f64s(f, NCOMP);
            }
        }
    }
    if (static_cast<std::int64_t>(out.size()) != run.element_bytes)
        end_program(EXIT_INTERNAL_ERROR,
                    "fatigue design: the curves of element " + std::to_string(e) + " take another size than planned");
}

// The placed writes of the first pass, ended on every way out.
class PlacedWrites {
public:
    PlacedWrites(WorkFileSet& files, std::int64_t element_bytes) : files_(files), element_bytes_(element_bytes) {
        if (files.binary(WF_ZFA).begin_placed_writes() < 0)
            end_program(EXIT_FILE_ERROR,
                        files.member_name(WF_ZFA) + ": the fatigue curves cannot be written: " + files.error(WF_ZFA));
    }
    ~PlacedWrites() {
        if (!ended_) files_.binary(WF_ZFA).end_placed_writes(base_ + written_.load() * element_bytes_, error_.load());
    }
    PlacedWrites(const PlacedWrites&) = delete;
    PlacedWrites& operator=(const PlacedWrites&) = delete;

    // Element e's records (any thread).
    void write(std::int32_t e, const FatigueRecordBuffer& record) {
        const int err =
            files_.binary(WF_ZFA).write_at(base_ + (e - 1) * element_bytes_, nullptr, 0, record.data(), record.size());
        if (err != 0) {
            int none = 0;
            error_.compare_exchange_strong(none, err);
            return;
        }
        // Workers take the elements in order and finish each they take, so
        // the records written are those of the first `written_` elements.
        std::int64_t seen = written_.load();
        while (seen < e && !written_.compare_exchange_weak(seen, e)) {
        }
    }
    // The position after the last record written; a failed write ends the
    // program with status 4.
    void end() {
        ended_ = true;
        if (!files_.binary(WF_ZFA).end_placed_writes(base_ + written_.load() * element_bytes_, error_.load()))
            end_program(EXIT_FILE_ERROR,
                        files_.member_name(WF_ZFA) + ": the fatigue curves cannot be written: " + files_.error(WF_ZFA));
    }

private:
    WorkFileSet& files_;
    std::int64_t element_bytes_;
    // Element 1's records follow the scratch header, which the stream has
    // just written.
    const std::int64_t base_ = FATIGUE_SCRATCH_HEADER_BYTES;
    std::atomic<std::int64_t> written_{0};
    std::atomic<int> error_{0};
    bool ended_ = false;
};

// The elements that stand in a girder or cross-beam panel of the deck grid
// (the two files write them), at [e].
std::vector<unsigned char> panel_elements(const Model& m) {
    const std::int32_t elements = std::max(m.NUMBER_ELEMENT, 0);
    std::vector<unsigned char> in_panel(static_cast<std::size_t>(elements) + 1, 0);
    auto mark = [&](std::int32_t e) {
        if (e >= 1 && e <= elements) in_panel[static_cast<std::size_t>(e)] = 1;
    };
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
        for (std::int32_t s = 1; s < m.NUMBER_SWAY; ++s) mark(m.GIRDER_ELEMENT(g, s));
    for (std::int32_t g = 1; g < m.NUMBER_GIRDER; ++g)
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) mark(m.SWAY_ELEMENT(g, s));
    return in_panel;
}

// The kept points of one raw curve, its four design components analysed
// and corrected by `factor` (1 without correction).
void keep_lane_curve(const std::vector<double>& x, const std::vector<double>& forces, const std::int32_t design[4],
                     double spacing, const Model& m, double analysis_factor, bool correct, FatigueLaneCurve& curve,
                     std::vector<std::int32_t>& kept, VariationCurveScratch& scratch) {
    if (x.empty()) return;  // a lane without a panel: an empty curve
    thin_variation_curve(x, forces, design, spacing, kept);
    if (kept.empty()) return;
    curve.position.reserve(kept.size());
    for (std::int32_t i : kept) curve.position.push_back(x[static_cast<std::size_t>(i)]);
    for (std::size_t d = 0; d < 4; ++d) {
        const std::int32_t c = design[d];
        std::vector<double>& v = curve.value[d];
        v.reserve(kept.size());
        // End-J forces are kept with the opposite sign.
        for (std::int32_t i : kept) {
            const double f = forces[12 * static_cast<std::size_t>(i) + static_cast<std::size_t>(c - 1)];
            v.push_back(c >= 7 ? -f : f);
        }
        FatigueComponent& r = curve.result[d];
        const VariationCurveAnalysis a = analyse_variation_curve(v, curve.position, scratch, r.upper, r.lower);
        r.maximum = a.vmax;
        r.minimum = a.vmin;
        r.lb1 = a.lb1;
        r.lb2 = a.lb2;
        if (!correct) continue;
        const double factor = fatigue_correction_factor(a.lb1, a.lb2, m.FATIGUE_COUNT, analysis_factor);
        r.maximum *= factor;
        r.minimum *= factor;
        for (double& u : r.upper) u *= factor;
        for (double& l : r.lower) l *= factor;
    }
}

}  // namespace

bool run_fatigue_first_pass(Model& m, WorkFileSet& files, const FatigueDesignOptions& options,
                            const std::atomic<bool>& stop, FatigueRun& run) {
    run.planning = plan_fatigue_lanes(m);
    write_lane_warnings(m, files, run.planning);
    const std::int32_t elements = std::max(m.NUMBER_ELEMENT, 0);
    run.girder_panel.assign(static_cast<std::size_t>(elements) + 1, 0);
    run.element_bytes = 0;
    for (const FatigueLanePlan& plan : run.planning.lanes) run.element_bytes += plan.record_bytes;
    // The wheels press down: the T load's wheel load of the unit system,
    // negated.
    const double P = -t_wheel_load(m.METAL_E);

    write_fatigue_scratch_header(files, elements, m.NUMBER_FATIGUE_LANE);

    TargetPass pass;
    pass.member = WF_Z2F;
    pass.targets = elements;
    pass.ncomp = NCOMP;
    pass.progress_every = 10;
    pass.elements = true;
    pass.progress_text = options.progress_text;
    pass.window_unit = files.TEXT_WINDOW_UNIT;
    pass.workers = target_pass_workers(m, options.worker_threads, std::max(elements, 1));
    pass.block = &m.IL_BLOCK_FORCE;

    std::vector<Worker> crew(static_cast<std::size_t>(pass.workers));
    for (Worker& k : crew) {
        size_deck_workspace(k.ws, m.NUMBER_SWAY, m.NUMBER_GIRDER);
        k.ws.DUMMY_OUTER_GIRDERS = options.DUMMY_OUTER_GIRDERS;
    }

    PlacedWrites writes(files, run.element_bytes);
    const bool complete =
        read_and_load_targets(m, files, pass, stop, [&](std::int32_t e, const OrdinateTable& o, int w) {
            Worker& k = crew[static_cast<std::size_t>(w)];
            curve_element(m, run, P, e, o, k);
            run.girder_panel[static_cast<std::size_t>(e)] = k.ws.section.active() ? 1 : 0;
            writes.write(e, k.record);
        });
    writes.end();
    return complete;
}

void run_fatigue_second_pass(const Model& m, WorkFileSet& files, const FatigueDesignOptions& options,
                             const FatigueRun& run, FatigueCurveTable& t, bool keep) {
    const std::int32_t elements = std::max(m.NUMBER_ELEMENT, 0);
    const std::int32_t lanes = std::max(m.NUMBER_FATIGUE_LANE, 0);
    const std::vector<unsigned char> in_panel = panel_elements(m);
    t = FatigueCurveTable{};
    t.M = run.planning.M;
    t.element.resize(static_cast<std::size_t>(elements));

    FatigueScratchReader reader(files);
    reader.read_header(elements, m.NUMBER_FATIGUE_LANE);

    static const std::string saving = to_cp932("疲労結果保存中：");
    const bool show = has_platform();
    if (show) show_status_progress(files.TEXT_WINDOW_UNIT, -1, std::string_view(saving));

    FatigueTableWriter tables(m, files);
    tables.write_opening();

    const double spacing = 0.25 * run.planning.shortest_panel;
    const bool correct = fatigue_correction_applies(m.FATIGUE_FACTOR_1);
    std::vector<double> x, forces;
    std::vector<std::int32_t> kept;
    VariationCurveScratch scratch;
    for (std::int32_t e = 1; e <= elements; ++e) {
        if (show && (e % 10 == 0 || e == elements))
            show_status_progress(files.TEXT_WINDOW_UNIT,
                                 static_cast<int>(static_cast<std::int64_t>(e) * 100 / elements),
                                 std::string_view(saving));
        FatigueElement& element = t.at(e);
        element.girder_panel = run.girder_panel[static_cast<std::size_t>(e)] != 0;
        element.section_flag = element_section_flag(m, e);
        element.design_component = fatigue_design_components(element.section_flag);
        element.lane.resize(static_cast<std::size_t>(lanes));
        const double analysis_factor = std::abs(element.girder_panel ? m.FATIGUE_FACTOR_1 : m.FATIGUE_FACTOR_2);
        for (std::int32_t lane = 1; lane <= lanes; ++lane) {
            const FatigueLanePlan& plan = run.planning.lanes[static_cast<std::size_t>(lane - 1)];
            reader.read_lane(plan, e, x, forces);
            keep_lane_curve(x, forces, element.design_component.data(), spacing, m, analysis_factor, correct,
                            element.lane[static_cast<std::size_t>(lane - 1)], kept, scratch);
        }
        tables.write_element(t, e);
        if (!keep) release_after_tables(element, in_panel[static_cast<std::size_t>(e)] != 0);
    }
    tables.finish();
    write_fatigue_result_file(m, t, files);
    write_fatigue_handover_file(m, t, files, options.INPUT_BASE_NAME);
}

bool run_fatigue_design(Model& m, WorkFileSet& files, const FatigueDesignOptions& options,
                        const std::atomic<bool>& stop, FatigueCurveTable* keep) {
    FatigueRun run;
    if (!run_fatigue_first_pass(m, files, options, stop, run)) return false;
    FatigueCurveTable local;
    run_fatigue_second_pass(m, files, options, run, keep ? *keep : local, keep != nullptr);
    return true;
}

}  // namespace ortelan
