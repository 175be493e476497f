// The fatigue design on the influence lines of the 10 x 200 grid of the
// loader benchmarks (generated_grid_input.h: 10 girders 2.5 m apart, 200
// cross beams 5 m apart, vertical supports on cross beams 1, 67, 134 and
// 200; 2000 nodes, 3790 elements) with two fatigue lanes over all cross
// beams, wheel lines on girders G3 / G4 and G7 / G8. A lane has 199 panels of
// 5 m (three load positions each), 598 points per curve; an element's
// scratch records take 127,600 bytes, 484 MB for the whole grid.
//
// The .Z2F is synthetic (a smooth function of the load position per element
// and component, with a slow wave on top so that each curve has a handful
// of extremes), written once into a temporary folder (728 MB; it stays in
// the page cache on a machine with some GB free): the design does the same
// work whatever the ordinates are, apart from the cycle analysis, whose cost
// grows with the extremes of a curve. The tables list no curves (the
// default setting).
//
// Benchmarks (each once, wall time; counters in seconds unless named MB):
//   BM_FatigueLanePlanning      s_plan: plan_fatigue_lanes alone (wheel lines,
//                               panels, the crossing of every load position);
//   BM_FatigueZ2FRead           s_read: the first pass's reading of the .Z2F
//                               (read_and_load_targets, nothing loaded);
//   BM_FatigueReadingAndKernels s_kernels: that reading plus the kernels the
//                               first pass calls per element (the current
//                               section and girder-end ordinates, and per lane
//                               and wheel line the ordinates along it);
//   BM_FatigueScratchTransfers  s_write: every element's scratch records
//                               written at their places as the first pass
//                               writes them; s_read_back: read back lane by
//                               lane as the second pass reads them;
//   BM_FatigueFirstPass         s_first: run_fatigue_first_pass on one worker;
//                               s_loop = s_first - s_kernels - s_write, the
//                               position loop (planning included) with the
//                               remaining noise of three measurements;
//   BM_FatigueSecondPass        s_second: run_fatigue_second_pass (records
//                               read back, thinned, analysed, corrected, the
//                               tables and both files), after an untimed
//                               first pass;
//   BM_FatigueWholeStep/<w>     s_call: run_fatigue_design on w workers (1, 4,
//                               8), split at the second pass's progress text
//                               into s_first and s_second.
// MB_peak is the process's peak resident size so far (getrusage; it only
// grows); MB_hwm the peak resident size during the benchmark alone (the
// high-water mark is reset at its start through /proc/self/clear_refs; 0
// when that is refused) and MB_base the resident size at its start (the model
// and the benchmark's own tables). The block array IL_BLOCK_FORCE (19 MB
// here), which the driver creates before the step, is here created by the
// first pass's reading (it sizes a missing array itself) and freed after
// each call. MB_spe and MB_zfa give the sizes of the special listing
// and of the .ZFA (the final result records) after the whole step.
//
// Before every timed call the files written so far are put to disk (sync),
// so that their write-back does not fall into the time measured. The second
// pass keeps about 110 MB of curves: the first second pass of a process (that
// of BM_FatigueSecondPass, as in the program, where the step runs once) takes
// them from fresh pages, the later ones (BM_FatigueWholeStep) reuse the heap
// the earlier left, which takes roughly half the time off. The progress is
// taken by a platform of this program that only notes the time of each text.
// Run by hand; for the position loop alone, perf record --call-graph dwarf
// on --benchmark_filter=FirstPass and the self time of curve_element.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "generated_grid_input.h"
#include "grid_model.h"
#include "influence/deck_ordinates.h"
#include "influence/deck_workspace.h"
#include "influence/target_blocks.h"
#include "model/model.h"
#include "model/work_files.h"
#include "moving_loads/fatigue_curve_table.h"
#include "moving_loads/fatigue_design.h"
#include "moving_loads/fatigue_design_passes.h"
#include "moving_loads/fatigue_lanes.h"
#include "moving_loads/fatigue_scratch.h"
#include "platform/platform.h"
#include "platform/scripted/scripted_platform.h"
#include "runtime/cp932.h"
#include "runtime/workfile.h"
#include "synthetic_grid_model.h"
#include "synthetic_influence_lines.h"

namespace {

using namespace ortelan;
using namespace ortelan::bench;
using Clock = std::chrono::steady_clock;

constexpr int kGirders = GRID_GIRDERS;
constexpr int kSways = GRID_SWAYS;
constexpr int kGirderElements = kGirders * (kSways - 1);

// Notes the time of every progress text and whether it is the second
// pass's.
class ProgressClock : public ScriptedPlatform {
public:
    void show_progress(const std::string& text) override {
        static const std::string saving = to_cp932("疲労結果保存中");
        if (second_at == Clock::time_point{} && text.find(saving) != std::string::npos) second_at = Clock::now();
        ++texts;
    }
    Clock::time_point second_at{};
    int texts = 0;
};

struct FatigueGrid {
    std::unique_ptr<Model> m = std::make_unique<Model>();
    SyntheticLineFiles io{"ortelan_bench_fatigue"};
};

void build_model(Model& m) {
    build_synthetic_grid_model(m, {}, GRID_SUPPORTS, [&m](int e) {
        m.ELEMENT_NUMBER(e) = e;
        m.ELEMENT_IMPACT_GROUP(e) = 1;
    });
    name_synthetic_grid(m);
    m.MODEL_3D = false;
    m.METAL_E = 2.0E8;
    for (int s = 1; s <= kSways; ++s) m.SWAY_NAME(s) = grid_sway_name(s);
    // The panels of the grid: the girder elements girder by girder, then the
    // cross beams cross beam by cross beam (synthetic_grid_model.h).
    for (int g = 1; g <= kGirders; ++g)
        for (int s = 1; s < kSways; ++s) m.GIRDER_ELEMENT(g, s) = (g - 1) * (kSways - 1) + s;
    for (int s = 1; s <= kSways; ++s)
        for (int g = 1; g < kGirders; ++g) m.SWAY_ELEMENT(g, s) = kGirderElements + (s - 1) * (kGirders - 1) + g;
    m.FATIGUE_COUNT = 2000;
    m.FATIGUE_FACTOR_1 = 1.0;
    m.FATIGUE_FACTOR_2 = 1.0;
    m.NUMBER_FATIGUE_LANE = 2;
    const std::array<std::array<int, 2>, 2> wheels = {{{-3, -4}, {-7, -8}}};
    for (int lane = 1; lane <= 2; ++lane) {
        m.FATIGUE_LANE_NAME(lane) = "LANE-" + std::to_string(lane);
        m.FATIGUE_LANE_LINES(lane, 1) = wheels[static_cast<std::size_t>(lane - 1)][0];
        m.FATIGUE_LANE_LINES(lane, 2) = wheels[static_cast<std::size_t>(lane - 1)][1];
        m.FATIGUE_LANE_LINES(lane, 3) = 1;
        m.FATIGUE_LANE_LINES(lane, 4) = kSways;
    }
}

// The synthetic influence line of element t, component k at the node of
// girder g and cross beam s: a hump around the element's place along the
// deck, varying across it and changing sign, with a slow wave along the deck.
double ordinate(int t, int targets, int k, int g, int s) {
    const double centre = (t % kSways) + 0.5;
    const double d = (s - centre) / 40.0;
    return std::exp(-d * d) * (1.0 + 0.1 * k) * std::cos(0.2 * g + 0.01 * t) - 0.2 * std::exp(-d * d * 0.25) +
           0.05 * std::sin(0.3 * s + k + 0.1 * g) + 1.0E-3 * (t % 7) / targets;
}

FatigueGrid& grid() {
    static std::unique_ptr<FatigueGrid> g;
    if (!g) {
        g = std::make_unique<FatigueGrid>();
        build_model(*g->m);
        write_synthetic_lines(g->io.files.binary(WF_Z2F), g->m->NUMBER_ELEMENT, 12, ordinate);
        for (int k : {WF_SPE, WF_ZFA}) g->io.open(k);
        g->io.files.RESULTS_FOLDER = g->io.dir;
        ::sync();
    }
    return *g;
}

FatigueDesignOptions design_options(int workers) {
    FatigueDesignOptions options;
    options.INPUT_BASE_NAME = "grid";
    options.progress_text = "FATIGUE";
    options.worker_threads = workers;
    return options;
}

// The listings start anew for every call (the first write after a rewind
// cuts the file); what earlier calls wrote is put to disk first, so that its
// write-back does not fall into the time measured.
void rewind_listings(WorkFileSet& files) {
    files.text(WF_SPE).rewind();
    files.chk().rewind();
    files.flush(WF_ZFA);
    ::sync();
}

// The size of member k in MB.
double member_megabytes(WorkFileSet& files, int k) {
    files.flush(k);
    std::error_code ec;
    const auto n = std::filesystem::file_size(files.WORK_FILE_NAME[static_cast<std::size_t>(k)], ec);
    return ec ? 0.0 : static_cast<double>(n) / 1.0E6;
}

// The first pass's reading as run_fatigue_first_pass sets it up, on one worker.
TargetPass z2f_pass(Model& m) {
    TargetPass pass;
    pass.member = WF_Z2F;
    pass.targets = m.NUMBER_ELEMENT;
    pass.ncomp = 12;
    pass.progress_every = 10;
    pass.elements = true;
    pass.progress_text = "FATIGUE";
    pass.workers = 1;
    pass.block = &m.IL_BLOCK_FORCE;
    return pass;
}

double peak_megabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// A field of /proc/self/status ("VmRSS:") in MB (0 when missing).
double status_megabytes(const char* key) { return static_cast<double>(resident_kb(key)) / 1024.0; }

// Resets the resident high-water mark (VmHWM); false when refused.
bool reset_high_water() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return static_cast<bool>(out);
}

// Sets MB_peak, MB_hwm and MB_base; `hwm_ok` from reset_high_water.
void memory_counters(benchmark::State& state, double base, bool hwm_ok) {
    state.counters["MB_peak"] = peak_megabytes();
    state.counters["MB_hwm"] = hwm_ok ? status_megabytes("VmHWM:") : 0.0;
    state.counters["MB_base"] = base;
}

double seconds_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The measurements the first pass's position loop is derived from.
struct Shares {
    double kernels = 0.0, write = 0.0;
};
Shares& shares() {
    static Shares s;
    return s;
}

void BM_FatigueLanePlanning(benchmark::State& state) {
    const Model& m = *grid().m;
    double seconds = 0.0;
    std::int32_t M = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const FatigueLanePlanning p = plan_fatigue_lanes(m);
        seconds = seconds_between(t0, Clock::now());
        M = p.M;
    }
    if (M != 598) state.SkipWithError("a lane's curve has another number of points than 598");
    state.counters["s_plan"] = seconds;
}

// One reading of the .Z2F as the first pass reads it, `load` called for
// every element, in seconds; the block array it created is freed afterwards.
double timed_z2f_read(FatigueGrid& g, const TargetLoad& load) {
    Model& m = *g.m;
    const std::atomic<bool> stop{false};
    const TargetPass pass = z2f_pass(m);
    const auto t0 = Clock::now();
    read_and_load_targets(m, g.io.files, pass, stop, load);
    const double seconds = seconds_between(t0, Clock::now());
    m.IL_BLOCK_FORCE.clear();
    return seconds;
}

void BM_FatigueZ2FRead(benchmark::State& state) {
    FatigueGrid& g = grid();
    double seconds = 0.0;
    for (auto _ : state) seconds = timed_z2f_read(g, [](std::int32_t, const OrdinateTable&, int) {});
    state.counters["s_read"] = seconds;
}

// Per element what the first pass asks of the deck kernels: the current
// section with the girder-end ordinates, then per lane and wheel line the
// ordinates along the line at every cross beam.
void BM_FatigueReadingAndKernels(benchmark::State& state) {
    FatigueGrid& g = grid();
    const Model& m = *g.m;
    const FatigueLanePlanning planning = plan_fatigue_lanes(m);
    DeckOrdinateWorkspace ws;
    size_deck_workspace(ws, m.NUMBER_SWAY, m.NUMBER_GIRDER);
    double seconds = 0.0, check = 0.0;
    for (auto _ : state) {
        seconds = timed_z2f_read(g, [&](std::int32_t e, const OrdinateTable& o, int) {
            prepare_target_ordinates(m, true, e, o, ws);
            for (const FatigueLanePlan& plan : planning.lanes)
                for (int w = 0; w < 2; ++w) {
                    const LineSetId id = w == 0 ? LineSetId::B : LineSetId::A;
                    LoadLineSet& set = ws.line_set(id);
                    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
                        const PlanPoint& p = plan.wheel[w][static_cast<std::size_t>(s - 1)];
                        set.IL_ALONG_PAIR(s, 1) = p.x;
                        set.IL_ALONG_PAIR(s, 2) = p.y;
                    }
                    interpolate_ordinates_at_cross_section(m, o, id, ws);
                    check += set.IL_ALONG_ORD(kSways / 2, 5);
                }
        });
    }
    benchmark::DoNotOptimize(check);
    shares().kernels = seconds;
    state.counters["s_kernels"] = seconds;
}

// The scratch records' transfers alone: every element's records written at
// their places (as the first pass does on one worker), then read back lane
// by lane (as the second pass does).
void BM_FatigueScratchTransfers(benchmark::State& state) {
    FatigueGrid& g = grid();
    const Model& m = *g.m;
    WorkFileSet& files = g.io.files;
    const FatigueLanePlanning planning = plan_fatigue_lanes(m);
    std::int64_t element_bytes = 0;
    for (const FatigueLanePlan& plan : planning.lanes) element_bytes += plan.record_bytes;
    // Records the reader accepts: lane headers and panel records as planned,
    // the points zero.
    double write = 0.0, read = 0.0, check = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<double> zeros(13 * 600, 0.0);
        FatigueRecordBuffer record;
        ::sync();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        write_fatigue_scratch_header(files, m.NUMBER_ELEMENT, m.NUMBER_FATIGUE_LANE);
        BinaryFile& out = files.binary(WF_ZFA);
        const std::int64_t base = out.begin_placed_writes();
        int error = 0;
        for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT && error == 0; ++e) {
            record.reset(static_cast<std::size_t>(element_bytes));
            for (const FatigueLanePlan& plan : planning.lanes) {
                for (std::int32_t v : {e, plan.lane, plan.first, plan.last}) record.put_i32(v);
                for (const FatigueLanePanel& panel : plan.panels) {
                    record.put_i32(panel.s);
                    record.put_i32(panel.written);
                    record.put_f64s(zeros.data(), 13 * static_cast<std::size_t>(panel.written));
                }
            }
            error = out.write_at(base + (e - 1) * element_bytes, nullptr, 0, record.data(), record.size());
        }
        const bool written = out.end_placed_writes(base + m.NUMBER_ELEMENT * element_bytes, error) && error == 0;
        const auto t1 = Clock::now();
        if (!written) state.SkipWithError("the scratch records could not be written");
        FatigueScratchReader reader(files);
        reader.read_header(m.NUMBER_ELEMENT, m.NUMBER_FATIGUE_LANE);
        std::vector<double> x, forces;
        for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e)
            for (const FatigueLanePlan& plan : planning.lanes) {
                reader.read_lane(plan, e, x, forces);
                check += x.back();
            }
        const auto t2 = Clock::now();
        write = seconds_between(t0, t1);
        read = seconds_between(t1, t2);
    }
    benchmark::DoNotOptimize(check);
    shares().write = write;
    state.counters["s_write"] = write;
    state.counters["s_read_back"] = read;
    state.counters["MB_scratch"] = static_cast<double>(element_bytes) * m.NUMBER_ELEMENT / 1.0E6;
}

void BM_FatigueFirstPass(benchmark::State& state) {
    FatigueGrid& g = grid();
    Model& m = *g.m;
    const FatigueDesignOptions options = design_options(1);
    const std::atomic<bool> stop{false};
    const double base = status_megabytes("VmRSS:");
    const bool hwm = reset_high_water();
    double seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        rewind_listings(g.io.files);
        auto previous = set_platform(std::make_unique<ProgressClock>());
        FatigueRun run;
        state.ResumeTiming();
        const auto t0 = Clock::now();
        const bool done = run_fatigue_first_pass(m, g.io.files, options, stop, run);
        seconds = seconds_between(t0, Clock::now());
        state.PauseTiming();
        if (!done) state.SkipWithError("the first pass did not finish");
        set_platform(std::move(previous));
        m.IL_BLOCK_FORCE.clear();
        state.ResumeTiming();
    }
    state.counters["s_first"] = seconds;
    if (shares().kernels > 0.0 && shares().write > 0.0)
        state.counters["s_loop"] = seconds - shares().kernels - shares().write;
    memory_counters(state, base, hwm);
}

void BM_FatigueSecondPass(benchmark::State& state) {
    FatigueGrid& g = grid();
    Model& m = *g.m;
    const FatigueDesignOptions options = design_options(1);
    const std::atomic<bool> stop{false};
    double seconds = 0.0, base = 0.0;
    bool hwm = false;
    for (auto _ : state) {
        state.PauseTiming();
        rewind_listings(g.io.files);
        auto previous = set_platform(std::make_unique<ProgressClock>());
        FatigueRun run;
        FatigueCurveTable t;
        if (!run_fatigue_first_pass(m, g.io.files, options, stop, run))
            state.SkipWithError("the first pass did not finish");
        m.IL_BLOCK_FORCE.clear();
        g.io.files.flush(WF_ZFA);
        ::sync();
        base = status_megabytes("VmRSS:");
        hwm = reset_high_water();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        run_fatigue_second_pass(m, g.io.files, options, run, t, false);
        seconds = seconds_between(t0, Clock::now());
        state.PauseTiming();
        set_platform(std::move(previous));
        state.ResumeTiming();
    }
    state.counters["s_second"] = seconds;
    memory_counters(state, base, hwm);
}

void BM_FatigueWholeStep(benchmark::State& state) {
    FatigueGrid& g = grid();
    Model& m = *g.m;
    const FatigueDesignOptions options = design_options(static_cast<int>(state.range(0)));
    const std::atomic<bool> stop{false};
    const double base = status_megabytes("VmRSS:");
    const bool hwm = reset_high_water();
    double call = 0.0, first = 0.0, second = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        rewind_listings(g.io.files);
        auto clock = std::make_unique<ProgressClock>();
        ProgressClock& marks = *clock;
        auto previous = set_platform(std::move(clock));
        state.ResumeTiming();
        const auto t0 = Clock::now();
        const bool done = run_fatigue_design(m, g.io.files, options, stop);
        const auto t1 = Clock::now();
        state.PauseTiming();
        if (!done) state.SkipWithError("the design did not finish");
        call = seconds_between(t0, t1);
        if (marks.second_at != Clock::time_point{}) {
            first = seconds_between(t0, marks.second_at);
            second = seconds_between(marks.second_at, t1);
        }
        set_platform(std::move(previous));
        m.IL_BLOCK_FORCE.clear();
        state.ResumeTiming();
    }
    state.counters["s_call"] = call;
    state.counters["s_first"] = first;
    state.counters["s_second"] = second;
    state.counters["MB_spe"] = member_megabytes(g.io.files, WF_SPE);
    state.counters["MB_zfa"] = member_megabytes(g.io.files, WF_ZFA);
    memory_counters(state, base, hwm);
}

BENCHMARK(BM_FatigueLanePlanning)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FatigueZ2FRead)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FatigueReadingAndKernels)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FatigueScratchTransfers)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FatigueFirstPass)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FatigueSecondPass)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
// worker threads
BENCHMARK(BM_FatigueWholeStep)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
