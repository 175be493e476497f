// The B live load on the influence lines of the 10 x 200 grid of the
// generated grid input (generated_grid_input.h: 10 girders 2.5 m apart, 200
// cross beams 5 m apart, vertical supports on cross beams 1, 67, 134 and 200:
// three spans; 2000 nodes, 1990 girder and 1800 cross-beam elements), one
// straight carriageway between the two deck edges: one interval per span and
// a cross section at every cross beam with the two edge points and the ten
// girders. Node displacements, reactions and end forces of one kind (the
// three passes the driver makes), each on 1 and on 4 worker threads, for the
// B L load and the B T load.
//
// The influence lines are synthetic: a smooth function of the load position
// per target and component, written once into a temporary folder. The
// loaders' work does not depend on the values of the ordinates, so no frame
// solution is needed.
//
// Counters: s_call the loader's call (read, load, combinations, write);
// MB_lines the influence member read. The result members are written afresh
// before every call (outside the timing). Run by hand.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "generated_grid_input.h"
#include "grid_model.h"
#include "influence/case_result_file.h"
#include "influence/live_loads.h"
#include "influence/live_sections.h"
#include "model/model.h"
#include "model/work_files.h"
#include "support/model_capacities.h"
#include "synthetic_grid_model.h"
#include "synthetic_influence_lines.h"

namespace {

using namespace ortelan;
using namespace ortelan::bench;

constexpr int kGirders = GRID_GIRDERS;
constexpr int kSways = GRID_SWAYS;
constexpr int kCases = 20;

struct LiveLoadGrid {
    std::unique_ptr<Model> m = std::make_unique<Model>();
    SyntheticLineFiles io{"ortelan_bench_live"};
};

void build_model(Model& m) {
    const int nodes = kGirders * kSways;
    build_synthetic_grid_model(m, {.live_sections = kSways + 3}, GRID_SUPPORTS, [&](int e) {
        for (int k = 1; k <= 4; ++k) m.ELEMENT_LLOAD_P1(e, k) = k <= 2 ? 10.0 : 12.0;
        m.ELEMENT_IMPACT_GROUP(e) = 1;
    });
    m.GIRDER_TYPE = GIRDER_NON_COMPOSITE;
    m.MODEL_3D = false;
    m.METAL_E = 2.0E8;
    for (int n = 1; n <= nodes; ++n) {
        m.NODE_LLOAD_P1(n, 1) = 10.0;
        m.NODE_LLOAD_P1(n, 2) = 12.0;
    }

    // Cases: 1 the dead load, 2 the total, 3 snow, 4 dead + snow, 5, 6 crowd,
    // 7..10 the B L load's P1 and P2, 11..14 its combinations, 15, 16 crowd
    // with the live load.
    m.NUMBER_CASE_NAME = kCases;
    m.CASE_MARK_1 = 2;
    m.CASE_SLOT(1) = 5;
    m.CASE_SLOT(2) = 6;
    for (int k = 3; k <= 6; ++k) m.CASE_SLOT(k) = k + 4;
    for (int k = 15; k <= 18; ++k) m.CASE_SLOT(k) = k - 4;
    m.CASE_SLOT(101) = 15;
    m.CASE_SLOT(102) = 16;

    // One straight carriageway between the deck edges (lines 1 and 2): one
    // interval per span, a section at every cross beam.
    m.LIVE_KIND = 2;
    m.LIVE_EDGE_LINE(1) = 1;
    m.LIVE_EDGE_LINE(2) = 2;
    create_lane_section_tables(m);
    for (int s = 1; s <= kSways; ++s) {
        m.SPAN_LANE(s, 1) = GRID_SWAY_SPACING * (s - 1);
        m.SPAN_LANE(s, 2) = 0.5 * GRID_LOWER_EDGE;
    }
    m.NUMBER_INTERVAL = 3;
    int t = 0;
    for (int k = 1; k <= 3; ++k) {
        const int a = GRID_SUPPORTS[static_cast<std::size_t>(k - 1)], b = GRID_SUPPORTS[static_cast<std::size_t>(k)];
        m.INTERVAL_RANGE(k, 1) = a;
        m.INTERVAL_RANGE(k, 2) = b;
        m.INTERVAL_SPAN(k) = k;
        for (int s = a; s <= b; ++s) {
            ++t;
            m.LANE_SECTION_POSITION(t) = GRID_SWAY_SPACING * (s - a);
            const int n = kGirders + 2;
            m.LANE_SECTION_FLAG(t) = n;
            m.LANE_SECTION_FIRST_COUNT(t) = n;
            for (int p = 1; p <= n; ++p) {
                m.LANE_SECTION_REF_1(t, p) = s;
                m.LANE_SECTION_REF_2(t, p) = p == 1 ? 1 : p == n ? 2 : -(p - 1);
                m.LANE_SECTION_X_1(t, p) = p == 1   ? 0.0
                                           : p == n ? GRID_LOWER_EDGE
                                                    : 1.0 + GRID_GIRDER_SPACING * (p - 2);
                m.LANE_SECTION_X_2(t, p) = 0.0;
            }
        }
        m.INTERVAL_SECTION_COUNT(k) = t;
    }
    m.NUMBER_LIVE_SECTION = t;
}

// The synthetic influence line of target t, component k at node n (girder
// g, cross beam s): a smooth hump around the target's own place along the
// deck, varying across it and changing sign.
double ordinate(int t, int targets, int k, int g, int s) {
    const double centre = (t % kSways) + 0.5;
    const double d = (s - centre) / 40.0;
    return std::exp(-d * d) * (1.0 + 0.1 * k) * std::cos(0.2 * g + 0.01 * t) - 0.2 * std::exp(-d * d * 0.25) +
           1.0E-3 * (t % 7) / targets;
}

LiveLoadGrid& grid() {
    static std::unique_ptr<LiveLoadGrid> g;
    if (!g) {
        g = std::make_unique<LiveLoadGrid>();
        build_model(*g->m);
        write_synthetic_members(g->io.files, g->m->NUMBER_NODE, g->m->NUMBER_ELEMENT, ordinate);
    }
    return *g;
}

void BM_LiveLoads(benchmark::State& state) {
    const MemberRun& run = MEMBER_RUNS[state.range(0)];
    LiveLoadGrid& g = grid();
    Model& m = *g.m;
    LiveLoadOptions options;
    options.window_unit = -1;
    options.worker_threads = static_cast<int>(state.range(1));
    m.LIVE_KIND = static_cast<std::int32_t>(state.range(2));
    const InfluenceChannel channel{run.result, run.influence, 0, run.ncomp};
    const std::atomic<bool> stop{false};
    const std::int32_t entities = run.elements ? m.NUMBER_ELEMENT : m.NUMBER_NODE;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Cube<double>& result = run.elements ? m.ELEMENT_RESULT : m.NODE_RESULT;
        Cube<double>& block = run.elements ? m.IL_BLOCK_FORCE : m.IL_BLOCK_NODE;
        result.resize(entities, m.NUMBER_CASE_NAME, run.ncomp);
        write_case_results(g.io.files, run.result, CaseResultHeader{entities, kCases, run.ncomp}, result);
        block.resize(m.NUMBER_NODE, m.INFLUENCE_BLOCK, run.ncomp);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const bool done = run.elements ? compute_live_load_member_forces(m, g.io.files, channel, options, stop)
                                       : compute_live_load_node_results(m, g.io.files, channel, options, stop);
        seconds = seconds_since(t0);
        if (!done) state.SkipWithError("stopped");
    }
    state.counters["s_call"] = seconds;
    state.counters["MB_lines"] = static_cast<double>(g.io.files.binary(run.influence).size()) / (1024.0 * 1024.0);
}

// member (0 displacements, 1 reactions, 2 end forces), worker threads, live
// kind (2 the B L load, 4 the B T load)
BENCHMARK(BM_LiveLoads)
    ->ArgsProduct({{0, 1, 2}, {1, 4}, {2, 4}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
