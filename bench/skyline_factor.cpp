// The skyline factorisation of a band of the size of a 20 x 400 grid
// (48,000 equations, columns of 124 stored rows: 47 MB of profile), as the
// solver does it and, for comparison in the same run, row by row with one
// dot_product per row (the order of additions that both keep).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frame/skyline_row_by_row.h"
#include "frame/skyline_solver.h"

namespace {

using namespace ortelan;

constexpr std::int32_t NEQ = 48000;
constexpr std::int32_t HEIGHT = 124;

struct Band {
    Vec<std::int32_t> p{NEQ};
    Vec<double> d{NEQ}, a;
    Band() {
        std::int64_t total = 0;
        for (std::int32_t j = 1; j <= NEQ; ++j) {
            total += std::min(j - 1, HEIGHT);
            p(j) = static_cast<std::int32_t>(total);
            d(j) = 4.0 * HEIGHT;
        }
        a.resize(total);
        for (std::int64_t k = 1; k <= total; ++k) a(k) = std::sin(0.001 * static_cast<double>(k));
    }
};

template <bool Solver>
void BM_SkylineFactor(benchmark::State& state) {
    const Band band;
    Vec<double> a = band.a, d = band.d;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(a.data(), band.a.data(), a.size() * sizeof(double));
        std::memcpy(d.data(), band.d.data(), d.size() * sizeof(double));
        state.ResumeTiming();
        if constexpr (Solver) {
            std::int32_t status = 1;
            factor_skyline(NEQ, a, d, band.p, status);
            benchmark::DoNotOptimize(status);
        } else {
            factor_row_by_row(NEQ, a.data(), d.data(), band.p.data());
        }
        benchmark::DoNotOptimize(a.data());
    }
}
BENCHMARK(BM_SkylineFactor<true>)->Name("BM_SkylineFactor/solver")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkylineFactor<false>)->Name("BM_SkylineFactor/row_by_row")->Unit(benchmark::kMillisecond);

}  // namespace
