// The L-load rules along the carriageway for one target of the 10 x 200
// grid: the lane's cross sections at the 200 cross beams 5 m apart, in the
// three intervals of the three spans (cross beams 1-67, 67-134, 134-200: 202
// sections, 995 m), twelve components of smooth synthetic transverse totals,
// the impact factor on.
//
// BM_Band: the band of D = 10 m swept in 9,850 steps, visiting only the
// section pairs under the band. BM_BandEveryPair: the same sweep visiting
// every pair at every place (the plain form, for comparison). BM_Uniform:
// the uniform load by span. BM_MainWidth: the main-width rule across the
// lane's 202 sections of 12 points (the edges and the 10 girders). Each
// reports the heap allocations per call. Run by hand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "generated_grid_input.h"
#include "influence/band_every_pair.h"
#include "influence/l_load_rules.h"
#include "model/model.h"

// Every allocation of the program is counted, so that a benchmark can show
// how many its routine makes per call.
namespace {
std::atomic<long long> heap_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    heap_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace ortelan;
using namespace ortelan::bench;

constexpr double kBand = 10.0;

struct BenchLane {
    std::unique_ptr<Model> m = std::make_unique<Model>();
    LaneAlong lane;
    Mat<double> values_2, values_1;
    std::int32_t sections = 0;

    BenchLane() {
        const std::int32_t ends[] = {1, 67, 134, GRID_SWAYS};
        const std::int32_t intervals = 3;
        sections = GRID_SWAYS + intervals - 1;
        m->NUMBER_SPAN = intervals;
        m->NUMBER_INTERVAL = intervals;
        m->NUMBER_LIVE_SECTION = sections;
        m->INTERVAL_SECTION_COUNT.resize(intervals);
        m->INTERVAL_SPAN.resize(intervals);
        m->LANE_SECTION_POSITION.resize(sections);
        m->IMPACT_SPAN_LENGTH.resize(1, intervals);
        values_2.resize(sections, 12);
        values_1.resize(sections, 12);
        lane.intervals = intervals;
        lane.INTERVAL_START.push_back(0.0);
        std::int32_t t = 0;
        for (std::int32_t k = 1; k <= intervals; ++k) {
            const double length = GRID_SWAY_SPACING * (ends[k] - ends[k - 1]);
            for (std::int32_t c = ends[k - 1]; c <= ends[k]; ++c) {
                const double along = GRID_SWAY_SPACING * (c - 1);
                m->LANE_SECTION_POSITION(++t) = GRID_SWAY_SPACING * (c - ends[k - 1]);
                for (std::int32_t j = 1; j <= 12; ++j) {
                    values_2(t, j) = std::max(0.0, std::sin(along / (40.0 + j)));
                    values_1(t, j) = std::min(0.0, std::sin(along / (40.0 + j)));
                }
            }
            m->INTERVAL_SECTION_COUNT(k) = t;
            m->INTERVAL_SPAN(k) = k;
            m->IMPACT_SPAN_LENGTH(1, k) = length;
            lane.INTERVAL_START.push_back(lane.INTERVAL_START.back() + length);
        }
        lane.LANE_LENGTH = lane.INTERVAL_START[intervals - 1] + m->LANE_SECTION_POSITION(sections);
    }
};

// The allocations made while `state` ran, per iteration.
struct AllocationCount {
    benchmark::State& state;
    long long before = heap_allocations.load();
    ~AllocationCount() {
        const double per_call = static_cast<double>(heap_allocations.load() - before) /
                                static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
        state.counters["allocations"] = per_call;
    }
};

const BenchLane& bench_lane() {
    static const BenchLane lane;
    return lane;
}

void BM_Band(benchmark::State& state) {
    const BenchLane& b = bench_lane();
    SideVector maximum, minimum;
    AllocationCount count{state};
    for (auto _ : state) {
        sweep_l_load_band(*b.m, b.lane, {1, 12, 1}, 12, kBand, {true, 1}, {}, b.values_2, b.values_1, maximum, minimum);
        benchmark::DoNotOptimize(maximum);
        benchmark::DoNotOptimize(minimum);
    }
}

void BM_BandEveryPair(benchmark::State& state) {
    const BenchLane& b = bench_lane();
    SideVector maximum, minimum;
    for (auto _ : state) {
        test::sweep_every_pair(*b.m, b.lane, b.values_2, b.values_1, kBand, {1, 12, 1}, 12, {true, 1}, {}, maximum,
                               minimum);
        benchmark::DoNotOptimize(maximum);
        benchmark::DoNotOptimize(minimum);
    }
    // The two forms give the same sums bit for bit.
    SideVector window_max, window_min;
    sweep_l_load_band(*b.m, b.lane, {1, 12, 1}, 12, kBand, {true, 1}, {}, b.values_2, b.values_1, window_max,
                      window_min);
    for (std::int32_t c = 1; c <= 12; ++c)
        if (window_max(c) != maximum(c) || window_min(c) != minimum(c)) state.SkipWithError("sums differ");
}

void BM_Uniform(benchmark::State& state) {
    const BenchLane& b = bench_lane();
    SideVector maximum, minimum;
    AllocationCount count{state};
    for (auto _ : state) {
        load_l_uniform_by_span(*b.m, b.lane, {1, 12, 1}, 12, {true, 1}, {}, b.values_2, b.values_1, maximum, minimum);
        benchmark::DoNotOptimize(maximum);
        benchmark::DoNotOptimize(minimum);
    }
}

// Every section of the lane across the deck: the two edges 1.0 m outside the
// outer girders and the 10 girders between, with ordinates of both signs
// that differ per section and component.
void BM_MainWidth(benchmark::State& state) {
    const std::int32_t points = GRID_GIRDERS + 2;
    const std::int32_t sections = bench_lane().sections;
    Vec<double> x(points);
    for (std::int32_t i = 1; i <= points; ++i)
        x(i) = i == 1 ? 0.0 : i == points ? x(i - 1) + 1.0 : 1.0 + GRID_GIRDER_SPACING * (i - 2);
    std::vector<Mat<double>> values(static_cast<std::size_t>(sections), Mat<double>(points, 12));
    for (std::int32_t t = 1; t <= sections; ++t)
        for (std::int32_t i = 1; i <= points; ++i)
            for (std::int32_t k = 1; k <= 12; ++k)
                values[static_cast<std::size_t>(t - 1)](i, k) = std::sin(0.3 * i + 0.05 * t + k) + 0.2;
    SideVector maximum, minimum;
    AllocationCount count{state};
    for (auto _ : state) {
        for (const Mat<double>& v : values) {
            integrate_cross_section_by_main_width(5.5, {1, 12, 1}, 12, TransverseLine{points, points, &x, &v}, {},
                                                  maximum, minimum);
            benchmark::DoNotOptimize(maximum);
            benchmark::DoNotOptimize(minimum);
        }
    }
}

}  // namespace

BENCHMARK(BM_Band)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BandEveryPair)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Uniform)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainWidth)->Unit(benchmark::kMicrosecond);
