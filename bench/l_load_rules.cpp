// The L-load rules along the carriageway for one target of the 10 x 200
// grid: the lane's cross sections at the 200 cross beams 5 m apart, in the
// three intervals of the three spans (cross beams 1-67, 67-134, 134-200: 202
// sections, 995 m), twelve components of smooth synthetic transverse totals,
// the impact factor on.
//
// BM_Band: the band of D = 10 m swept in 9,850 steps, visiting only the
// section pairs under the band. BM_BandEveryPair: the same sweep visiting
// every pair at every place (the plain form, for comparison). BM_Uniform:
// the uniform load by span. Run by hand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "generated_grid_input.h"
#include "influence/l_load_rules.h"
#include "model/model.h"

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

const BenchLane& bench_lane() {
    static const BenchLane lane;
    return lane;
}

// The sweep in its plain form: every interval and section pair at every
// band place.
void sweep_every_pair(const BenchLane& b, SideVector& maximum, SideVector& minimum) {
    const Model& m = *b.m;
    maximum = {};
    minimum = {};
    const double room = b.lane.LANE_LENGTH - kBand;
    const double steps = std::trunc(room / 0.1);
    const double step = room / steps;
    double b0 = m.LANE_SECTION_POSITION(1);
    for (;;) {
        double positive[12]{}, negative[12]{};
        for (std::int32_t k = 1; k <= b.lane.intervals; ++k) {
            const std::int32_t u = k == 1 ? 1 : m.INTERVAL_SECTION_COUNT(k - 1) + 1;
            const std::int32_t w = m.INTERVAL_SECTION_COUNT(k);
            const double s = b.lane.INTERVAL_START[static_cast<std::size_t>(k - 1)];
            const double first = s + m.LANE_SECTION_POSITION(u);
            const double last = s + m.LANE_SECTION_POSITION(w);
            if (b0 + kBand < first || b0 > last) continue;
            const double lo = std::max(b0, first) - s;
            const double hi = std::min(b0 + kBand, last) - s;
            const double factor = impact_factor(m, 1, m.INTERVAL_SPAN(k));
            for (std::int32_t t = u; t < w; ++t) {
                const double p0 = m.LANE_SECTION_POSITION(t);
                const double p1 = m.LANE_SECTION_POSITION(t + 1);
                const double width = p1 - p0;
                if (width < 1.0E-10) continue;
                const double a = std::max(p0, lo);
                const double e = std::min(p1, hi);
                if (!(a < e)) continue;
                const double ra = (a - p0) / width;
                const double rb = (e - p0) / width;
                const double weight = 0.5 * factor * (e - a);
                for (std::int32_t c = 1; c <= 12; ++c) {
                    const double s2 = b.values_2(t, c), d2 = b.values_2(t + 1, c) - s2;
                    const double s1 = b.values_1(t, c), d1 = b.values_1(t + 1, c) - s1;
                    positive[c - 1] += ((s2 + d2 * ra) + (s2 + d2 * rb)) * weight;
                    negative[c - 1] += ((s1 + d1 * ra) + (s1 + d1 * rb)) * weight;
                }
            }
        }
        for (std::int32_t c = 1; c <= 12; ++c) {
            maximum(c) = std::max(maximum(c), positive[c - 1]);
            minimum(c) = std::min(minimum(c), negative[c - 1]);
        }
        if (b.lane.LANE_LENGTH <= b0 + kBand) break;
        b0 += step;
    }
    std::swap(maximum(1), minimum(1));
    std::swap(maximum(7), minimum(7));
}

void BM_Band(benchmark::State& state) {
    const BenchLane& b = bench_lane();
    SideVector maximum, minimum;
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
        sweep_every_pair(b, maximum, minimum);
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
    for (auto _ : state) {
        load_l_uniform_by_span(*b.m, b.lane, {1, 12, 1}, 12, {true, 1}, {}, b.values_2, b.values_1, maximum, minimum);
        benchmark::DoNotOptimize(maximum);
        benchmark::DoNotOptimize(minimum);
    }
}

}  // namespace

BENCHMARK(BM_Band)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BandEveryPair)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Uniform)->Unit(benchmark::kMicrosecond);
