// The dead loads on the influence lines of the 10 x 200 grid of the frame
// benchmark (10 girders 2.5 m apart, 200 cross beams 5 m apart, three spans:
// vertical supports on four cross beams, 2000 nodes, 1990 girder and 1800
// cross-beam elements), with six surface rows over the whole deck, four line
// rows, twenty point loads (ten on grid nodes, ten between them), two crowd
// strips and one snow row: displacements, reactions and end forces (the three
// members), each on 1 and on 4 worker threads.
//
// The influence lines are synthetic: a smooth function of the load position
// per target and component, written once into a temporary folder (about 1.1
// GB for the three members). The loaders' work does not depend on the values
// of the ordinates, so no frame solution is needed.
//
// Counters: s_call the loader's call (read, load, totals, write); MB_lines
// the influence member read. The block array is created before every call
// as the driver creates it (outside the timing). Run by hand.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "generated_grid_input.h"
#include "grid_model.h"
#include "influence/dead_loads.h"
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

struct DeadLoadGrid {
    std::unique_ptr<Model> m = std::make_unique<Model>();
    SyntheticLineFiles io{"ortelan_bench_dead"};
};

void build_model(Model& m) {
    // Three spans: vertical supports on four cross beams; the sections are
    // those of a three-dimensional model.
    build_synthetic_grid_model(m, {.deck_loads = 10, .point_loads = 20}, {1, 67, 133, kSways}, [](int) {});
    m.GIRDER_TYPE = GIRDER_NON_COMPOSITE;
    m.SECTION_FLAG(1) = LOGICAL_TRUE;
    m.SECTION_FLAG(2) = LOGICAL_TRUE;

    for (int k = 1; k <= 4; ++k) m.DECK_LOAD_TYPE_CODE(k) = k;
    // Cases: 1..6 the surface rows, 7..10 the line rows, 11 the point loads,
    // 12 the total, 13 snow, 14 dead + snow, 15, 16 crowd, 17..20 the crowd
    // combinations.
    m.NUMBER_DECK_LOAD = 10;
    for (int i = 1; i <= 10; ++i) {
        const bool surface = i <= 6;
        m.DECK_LOAD_KIND(i) = surface ? 3 : 2;
        m.DECK_LOAD_CASE(i) = i;
        const int g = 2 * (i - 6);  // line rows between girders g and g + 1
        m.DECK_LOAD_LINES(i, 1) = surface ? 1 : -g;
        m.DECK_LOAD_LINES(i, 2) = surface ? 2 : -(g + 1);
        for (int s = 1; s <= kSways; ++s)
            for (int side = 1; side <= 2; ++side)
                for (int at = 1; at <= 2; ++at)
                    m.DECK_LOAD_SURFACE(i, side, s, at) = surface ? 2.0 + i + 0.5 * side : (side == 1 ? 5.0 : 0.5);
    }
    m.NUMBER_POINT_LOAD = 20;
    for (int j = 1; j <= 20; ++j) {
        m.POINT_LOAD_KIND(j) = 4;
        m.POINT_LOAD_CASE(j) = 11;
        m.POINT_LOAD_REF_1(j, 1) = -(1 + (j * 3) % kGirders);
        m.POINT_LOAD_REF_2(j, 1) = 1 + (j * 37) % kSways;
        m.POINT_LOAD_VALUE(j, 1) = 100.0;
        const bool on_node = j % 2 == 0;
        m.POINT_LOAD_VALUE(j, 2) = on_node ? POINT_LOAD_NOT_GIVEN : 2.0;
        m.POINT_LOAD_VALUE(j, 3) = on_node ? POINT_LOAD_NOT_GIVEN : 2.0;
        m.POINT_LOAD_VALUE(j, 4) = on_node ? POINT_LOAD_NOT_GIVEN : 1.0;
    }
    m.LIVE_REQUEST_CROWD = 2;
    m.LIVE_LANE_LINE(1, 1) = 1;
    m.LIVE_LANE_LINE(1, 2) = -5;
    m.LIVE_LANE_LINE(1, 3) = -6;
    m.LIVE_LANE_LINE(1, 4) = 2;
    m.NUMBER_SNOW = 1;
    m.SNOW_LINE(1, 1) = 1;
    m.SNOW_LINE(1, 2) = 2;
    m.SNOW_LOAD(1) = 1.0;

    m.NUMBER_CASE_NAME = 20;
    m.CASE_MARK_1 = 12;
    m.CASE_MARK_2 = 16;
    m.CASE_SLOT(1) = 15;
    m.CASE_SLOT(2) = 16;
    for (int k = 31; k <= 34; ++k) m.CASE_SLOT(k) = k - 14;
}

// The synthetic influence line of target t, component k at node n (girder
// g, cross beam s): a smooth hump around the target's own place along the
// deck, varying across it.
double ordinate(int t, int targets, int k, int g, int s) {
    const double centre = (t % kSways) + 0.5;
    const double d = (s - centre) / 40.0;
    return std::exp(-d * d) * (1.0 + 0.1 * k) * std::cos(0.2 * g + 0.01 * t) + 1.0E-3 * (t % 7) / targets;
}

DeadLoadGrid& grid() {
    static std::unique_ptr<DeadLoadGrid> g;
    if (!g) {
        g = std::make_unique<DeadLoadGrid>();
        build_model(*g->m);
        write_synthetic_members(g->io.files, g->m->NUMBER_NODE, g->m->NUMBER_ELEMENT, ordinate);
    }
    return *g;
}

void BM_DeadLoads(benchmark::State& state) {
    const MemberRun& run = MEMBER_RUNS[state.range(0)];
    DeadLoadGrid& g = grid();
    Model& m = *g.m;
    DeadLoadOptions options;
    options.window_unit = -1;
    options.worker_threads = static_cast<int>(state.range(1));
    const InfluenceChannel channel{run.result, run.influence, 0, run.ncomp};
    const std::atomic<bool> stop{false};
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Cube<double>& result = run.elements ? m.ELEMENT_RESULT : m.NODE_RESULT;
        Cube<double>& block = run.elements ? m.IL_BLOCK_FORCE : m.IL_BLOCK_NODE;
        result.resize(run.elements ? m.NUMBER_ELEMENT : m.NUMBER_NODE, m.NUMBER_CASE_NAME, run.ncomp);
        block.resize(m.NUMBER_NODE, m.INFLUENCE_BLOCK, run.ncomp);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const bool done = run.elements ? compute_dead_load_member_forces(m, g.io.files, channel, options, stop)
                                       : compute_dead_load_node_results(m, g.io.files, channel, options, stop);
        seconds = seconds_since(t0);
        if (!done) state.SkipWithError("stopped");
    }
    state.counters["s_call"] = seconds;
    state.counters["MB_lines"] = static_cast<double>(g.io.files.binary(run.influence).size()) / (1024.0 * 1024.0);
}

// member (0 displacements, 1 reactions, 2 end forces), worker threads
BENCHMARK(BM_DeadLoads)->ArgsProduct({{0, 1, 2}, {1, 4}})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
