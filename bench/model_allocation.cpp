// Memory and time of allocating the working tables for a large input.
//
// The member-load tables are sized elements x load cases x loads per element
// (x 4 values); they are lazy arrays whose memory is committed only where a
// load is written. The benchmarks report the dense size of all tables, the
// resident memory after allocation, and after filling one member load per
// element and case (the common case), next to a dense array of the same
// extents as the member-load values.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "model/model.h"

namespace ortelan {
namespace {

double resident_mb() {
    long pages_total = 0, pages_resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0.0;
    if (std::fscanf(f, "%ld %ld", &pages_total, &pages_resident) != 2) pages_resident = 0;
    std::fclose(f);
    return static_cast<double>(pages_resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Capacities of a large grid input: 10 girders, 200 cross beams divided in
// two (K = 2), a few hundred further nodes and elements; `cases` load cases.
void set_large_counts(ModelCounts& c, std::int32_t elements, std::int32_t cases) {
    c.MAX_GIRDER = 10;
    c.MAX_SWAY = 401;
    c.MAX_CROSS = 501;
    c.MAX_LINE = 130;
    c.MAX_DECK_LOAD = 80;
    c.MAX_POINT_LOAD = 120;
    c.MAX_LIVE_SECTION = (2 * 200 + 51) * 14;
    c.MAX_ELEMENT = elements;
    c.MAX_NODE = elements + elements / 10;
    c.MAX_LOAD_CASE = cases;
    c.MAX_LOCAL_AXIS = 2;
    c.MAX_SPRING = 1;
    c.GIRDER_TYPE = 1;
    set_fixed_capacities(c);
}

void BM_AllocateModel(benchmark::State& state) {
    const auto elements = static_cast<std::int32_t>(state.range(0));
    const auto cases = static_cast<std::int32_t>(state.range(1));
    double before = 0, after = 0, filled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<Model>();
        set_large_counts(*m, elements, cases);
        before = resident_mb();
        state.ResumeTiming();
        allocate_model_arrays(*m);
        state.PauseTiming();
        after = resident_mb();
        // One member load per element and case.
        for (std::int32_t c = 1; c <= cases; ++c)
            for (std::int32_t e = 1; e <= elements; ++e) {
                m->MEMBER_LOAD_COUNT(e, c) = 1;
                m->MEMBER_LOAD_DIR(e, c, 1) = -3;
                for (int k = 1; k <= 4; ++k) m->MEMBER_LOAD_VALUE(e, c, k, 1) = 1.0;
            }
        filled = resident_mb();
        free_model_arrays(*m);
        m.reset();
        state.ResumeTiming();
    }
    ModelCounts c;
    set_large_counts(c, elements, cases);
    state.counters["dense_MB"] = static_cast<double>(model_arrays_bytes(c)) / (1024.0 * 1024.0);
    state.counters["resident_MB"] = after - before;
    state.counters["with_loads_MB"] = filled - before;
}
BENCHMARK(BM_AllocateModel)->Args({20000, 20})->Args({50000, 50})->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// A dense array of the member-load values' extents, for comparison.
void BM_DenseMemberLoadValue(benchmark::State& state) {
    const auto elements = state.range(0);
    const auto cases = state.range(1);
    double grew = 0;
    for (auto _ : state) {
        double before = resident_mb();
        Arr4<double> a(elements, cases, 4, 50);
        benchmark::DoNotOptimize(a.data());
        grew = resident_mb() - before;
    }
    state.counters["resident_MB"] = grew;
}
BENCHMARK(BM_DenseMemberLoadValue)->Args({20000, 20})->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace ortelan
