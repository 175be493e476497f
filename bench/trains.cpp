// The moving-train analysis on the influence lines of the 10 x 200 grid of
// the loader benchmarks (generated_grid_input.h: 10 girders 2.5 m apart, 200
// cross beams 5 m apart, vertical supports on cross beams 1, 67, 134 and
// 200; 2000 nodes, 3790 elements), the train running along girder 5 (R =
// 995 m):
//   Case A: M-16 (4 axles, car 20 m), 1 to 20 cars, step 1.0 m (layout A);
//   Case B: K-16 (9 axles, two cars and the trailing load), step 1.0 m,
//           both directions (layout B);
// each on one, four and eight worker threads.
//
// The influence lines are synthetic (a smooth function of the load position
// per entity and component, written once into a temporary folder): the
// analysis does the same work whatever the ordinates are, so no frame
// solution is needed. No named case precedes the train, so the case-result
// members are written but not read.
//
// Counters: s_call the whole call of run_train_analysis; per kind (D
// displacements, R reactions, F end forces) s_<kind> from the kind's first
// progress text to the next kind's (the reading, kernels and position loop
// of every formation, the envelope, the member and the extremes file), and
// s_<kind>_write from the kind's last progress refresh to its end (the last
// stride of entities, the envelope, the case-result member and the extremes
// file; with worker threads also whatever the workers still had to do when
// the calling thread passed its last entity); MB_peak the process's peak resident size so far. The progress is
// taken by a platform of this program that only notes the time of each
// text; there is no window, so no picture and no pause.
//
// BM_TrainReadingAndKernels gives a kind's reading and kernels on their own
// (s_kernels); with one worker the position loop of a kind is then about
// s_<kind> - s_kernels - s_<kind>_write. Run by hand.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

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
#include "influence/deck_ordinates.h"
#include "influence/deck_workspace.h"
#include "model/model.h"
#include "model/plan_point.h"
#include "model/work_files.h"
#include "moving_loads/train_analysis.h"
#include "platform/platform.h"
#include "platform/scripted/scripted_platform.h"
#include "runtime/cp932.h"
#include "runtime/workfile.h"
#include "support/model_capacities.h"
#include "synthetic_grid_model.h"
#include "synthetic_influence_lines.h"

namespace {

using namespace ortelan;
using namespace ortelan::bench;
using Clock = std::chrono::steady_clock;

constexpr int kSways = GRID_SWAYS;

// Notes the time and the kind of every progress text; draws nothing.
class ProgressClock : public ScriptedPlatform {
public:
    struct Mark {
        Clock::time_point at;
        int kind;  // 0 displacements, 1 reactions, 2 end forces, -1 other
    };
    void show_progress(const std::string& text) override {
        static const std::array<std::string, 3> keys = {to_cp932("(変位の計算)"), to_cp932("(反力の計算)"),
                                                        to_cp932("(断面力の計算)")};
        int kind = -1;
        for (int k = 0; k < 3; ++k)
            if (text.find(keys[static_cast<std::size_t>(k)]) != std::string::npos) kind = k;
        marks.push_back({Clock::now(), kind});
    }
    std::vector<Mark> marks;
};

struct TrainGrid {
    std::unique_ptr<Model> m = std::make_unique<Model>();
    SyntheticLineFiles io{"ortelan_bench_trains"};
};

void build_model(Model& m) {
    build_synthetic_grid_model(m, {}, GRID_SUPPORTS, [](int) {});
    name_synthetic_grid(m);
    m.MODEL_3D = false;
    m.METAL_E = 2.0E8;
}

// The synthetic influence line of entity t, component k at the node of
// girder g and cross beam s: a hump around the entity's place along the
// deck, varying across it and changing sign.
double ordinate(int t, int targets, int k, int g, int s) {
    const double centre = (t % kSways) + 0.5;
    const double d = (s - centre) / 40.0;
    return std::exp(-d * d) * (1.0 + 0.1 * k) * std::cos(0.2 * g + 0.01 * t) - 0.2 * std::exp(-d * d * 0.25) +
           1.0E-3 * (t % 7) / targets;
}

TrainGrid& grid() {
    static std::unique_ptr<TrainGrid> g;
    if (!g) {
        g = std::make_unique<TrainGrid>();
        build_model(*g->m);
        write_synthetic_members(g->io.files, g->m->NUMBER_NODE, g->m->NUMBER_ELEMENT, ordinate);
        g->io.files.RESULTS_FOLDER = g->io.dir;
    }
    return *g;
}

// The cleaned input holding the [TRAIN] block of case 0 (A) or 1 (B).
void set_train_input(WorkFileSet& files, const std::filesystem::path& dir, int train_case) {
    const std::string block =
        train_case == 0 ? "BENCH\n[TRAIN]\nL1 0\nL2 0\nSTEP 1.0\nOFFSET 0.0\nCARS 1 20\nROUTE G5\nNAME M-16\nAXLES 4\n"
                        : "BENCH\n[TRAIN]\nL1 0\nL2 0\nSTEP 1.0\nOFFSET 0.0\nCARS 1 20\nROUTE G5\nNAME K-16\nAXLES 9\n";
    const std::filesystem::path path = dir / "grid.INP";
    files.WORK_FILE_NAME[WF_INPUT] = path;
    files.text(WF_INPUT).close();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << block;
    files.text(WF_INPUT).open(path);
}

double peak_megabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

double seconds_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void BM_Trains(benchmark::State& state) {
    const int train_case = static_cast<int>(state.range(0));
    TrainGrid& g = grid();
    Model& m = *g.m;
    TrainAnalysisOptions options;
    options.INPUT_BASE_NAME = "grid";
    options.IS_GRID_MODEL = true;
    options.worker_threads = static_cast<int>(state.range(1));
    const std::atomic<bool> stop{false};
    double call = 0.0;
    std::array<double, 3> kind{}, write{};
    for (auto _ : state) {
        state.PauseTiming();
        set_train_input(g.io.files, g.io.dir, train_case);
        m.NUMBER_CASE_NAME = 0;
        auto clock = std::make_unique<ProgressClock>();
        ProgressClock& marks = *clock;
        auto previous = set_platform(std::move(clock));
        TrainWarning warning;
        std::int32_t errors = 0;
        state.ResumeTiming();
        const auto t0 = Clock::now();
        const bool done = run_train_analysis(m, g.io.files, errors, options, warning, stop);
        const auto t1 = Clock::now();
        state.PauseTiming();
        call = seconds_between(t0, t1);
        if (!done || m.NUMBER_CASE_NAME == 0) state.SkipWithError("the train did not run");
        // Each kind from its first text to the next kind's first (the call's
        // end for the last); its write-out from its last text on.
        for (int k = 0; k < 3; ++k) {
            Clock::time_point first{}, last{}, end = t1;
            bool seen = false;
            for (const auto& mark : marks.marks) {
                if (mark.kind == k) {
                    if (!seen) first = mark.at;
                    seen = true;
                    last = mark.at;
                } else if (seen && mark.kind > k) {
                    end = mark.at;
                    break;
                }
            }
            kind[static_cast<std::size_t>(k)] = seen ? seconds_between(first, end) : 0.0;
            write[static_cast<std::size_t>(k)] = seen ? seconds_between(last, end) : 0.0;
        }
        set_platform(std::move(previous));
        state.ResumeTiming();
    }
    state.counters["s_call"] = call;
    const char* names[3] = {"D", "R", "F"};
    for (int k = 0; k < 3; ++k) {
        state.counters[std::string("s_") + names[k]] = kind[static_cast<std::size_t>(k)];
        state.counters[std::string("s_") + names[k] + "_write"] = write[static_cast<std::size_t>(k)];
    }
    state.counters["MB_peak"] = peak_megabytes();
}

// The share of the reading and the kernels in a kind: the kind's influence
// member read record by record and, for every entity, the ordinates along
// girder 5 (and an element's current section) taken as the analysis takes
// them, on one thread; the analysis does this once per kind when the
// ordinates fit its memory budget (both cases here). Counter: s_kernels.
void BM_TrainReadingAndKernels(benchmark::State& state) {
    const MemberRun& run = MEMBER_RUNS[state.range(0)];
    TrainGrid& g = grid();
    const Model& m = *g.m;
    DeckOrdinateWorkspace ws;
    size_deck_workspace(ws, m.NUMBER_SWAY, m.NUMBER_GIRDER);
    for (std::int32_t k = 1; k <= m.NUMBER_SWAY; ++k) {
        const PlanPoint p = line_point_at_sway(m, -5, k);
        ws.line_b.IL_ALONG_PAIR(k, 1) = p.x;
        ws.line_b.IL_ALONG_PAIR(k, 2) = p.y;
    }
    const std::int32_t entities = run.elements ? m.NUMBER_ELEMENT : m.NUMBER_NODE;
    std::vector<double> line(static_cast<std::size_t>(m.NUMBER_NODE) * static_cast<std::size_t>(run.ncomp));
    double seconds = 0.0, check = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        BinaryFile& in = g.io.files.binary(run.influence);
        in.rewind();
        for (std::int32_t e = 1; e <= entities; ++e) {
            std::int32_t id = 0;
            if (!in.read_i32(id) || !in.read_f64s(line.data(), line.size())) {
                state.SkipWithError("short influence member");
                break;
            }
            const OrdinateTable o{line.data(), run.ncomp};
            prepare_target_ordinates(m, run.elements, e, o, ws);
            interpolate_ordinates_at_cross_section(m, o, LineSetId::B, ws);
            check += ws.line_b.IL_ALONG_ORD(m.NUMBER_SWAY / 2, 1);
        }
        seconds = seconds_between(t0, Clock::now());
    }
    benchmark::DoNotOptimize(check);
    state.counters["s_kernels"] = seconds;
}

// kind (0 displacements, 1 reactions, 2 end forces)
BENCHMARK(BM_TrainReadingAndKernels)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// train case (0 A: M-16, 1 to 20 cars; 1 B: K-16 both ways), worker threads
BENCHMARK(BM_Trains)->ArgsProduct({{0, 1}, {1, 4, 8}})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
