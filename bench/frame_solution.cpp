// The solution phase of one construction stage on generated grids: element
// loop, nodal axes and supports, factorisation, every load case and a unit
// load at every deck node, end forces and reactions, with the work files.
//
// Grids of girders x cross lines (5 m panels, 2.5 m girder spacing, three
// continuous spans). Sizes 6x60 and 10x200 run by default; 20x400 only with
// ORTELAN_BENCH_LARGE=1 (it needs about 3 GB for .Z1D; its end forces and
// reactions go to a sink that discards them: those members are not opened,
// so their writes are refused at once and cost nothing).
//
// Variants: /files writes every member into a temporary folder; /sink writes
// only what the phase reads back (.Z0D, .Z1D, .ZTR) and discards .Z1F, .Z1R,
// .Z0F, .Z0R. Counters: seconds of the element loop with the supports, of the
// solution (factorisation, right-hand sides, .Z1D), of the end forces (with
// reading .Z1D back), and of the whole phase, MB written, the profile length
// in MB, and the peak resident memory of the phase above what was resident
// before it. The time of writing .Z1F, .Z1R, .Z0F and .Z0R is the difference
// between the /files and /sink variants. ORTELAN_BENCH_BLOCK sets the block
// of unit loads per pass (default: the solver's own).
//
// The floor beside it: one streaming pass over the factor's storage, timed
// in the same run on one thread, doing the arithmetic of the substitutions
// for a full block of right-hand sides (a multiply and an add per stored
// entry and right-hand side, no chain between the entries), times the
// passes that the unit loads need (two per block: forward and back).
// "s_floor" is that time, "ratio" the solution and end forces over it.
// The end forces are computed within the solution now; "s_forces" keeps the
// load cases' end forces and the tables' records.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "frame/assembly.h"
#include "frame/element_axes.h"
#include "frame/member_forces.h"
#include "frame/nodal_axes.h"
#include "frame/simd_lanes.h"
#include "frame/skyline_layout.h"
#include "frame/skyline_solver.h"
#include "grid_model.h"
#include "model/model.h"
#include "model/work_files.h"
#include "support/model_capacities.h"

namespace {

using namespace ortelan;
using namespace ortelan::bench;

// One streaming pass over the profile with NB independent sums per entry
// (the best of a few passes, in seconds), in the widest vectors of the
// machine, as the solver's kernels use them.
template <int NB>
[[gnu::always_inline]] inline double streaming_pass(const Vec<double>& profile, std::int64_t length) {
    using V = typename Lanes<NB>::type;
    double best = 1.0E30;
    V keep{};
    for (int pass = 0; pass < 3; ++pass) {
        const auto t0 = std::chrono::steady_clock::now();
        V acc0{}, acc1{};
        V x{};
        for (int k = 0; k < NB; ++k) x[k] = 1.0 + k;
        const double* a = profile.data();
        std::int64_t i = 0;
        for (; i + 2 <= length; i += 2) {
            acc0 += a[i] * x;
            acc1 += a[i + 1] * x;
        }
        keep += acc0 + acc1;
        best = std::min(best, seconds_since(t0));
    }
    benchmark::DoNotOptimize(keep);
    return best;
}
__attribute__((target("avx512f"))) double streaming_pass_avx512(const Vec<double>& profile, std::int64_t length) {
    return streaming_pass<32>(profile, length);
}
__attribute__((target("avx2"))) double streaming_pass_avx2(const Vec<double>& profile, std::int64_t length) {
    return streaming_pass<32>(profile, length);
}
double streaming_pass_seconds(const Vec<double>& profile, std::int64_t length) {
    switch (machine_lanes()) {
        case LaneSet::Avx512:
            return streaming_pass_avx512(profile, length);
        case LaneSet::Avx2:
            return streaming_pass_avx2(profile, length);
        default:
            return streaming_pass<32>(profile, length);
    }
}

void BM_FrameSolutionPhase(benchmark::State& state) {
    const int girders = static_cast<int>(state.range(0));
    const int lines = static_cast<int>(state.range(1));
    const bool sink = state.range(2) != 0;
    const int threads = static_cast<int>(state.range(3));
    if (girders * lines > 4000 && std::getenv("ORTELAN_BENCH_LARGE") == nullptr) {
        state.SkipWithError("large grid: set ORTELAN_BENCH_LARGE=1");
        return;
    }
    const auto pristine = make_grid(girders, lines, {.dead_load = true, .node_name = "k_Pt_DIR+Z_3D"});
    auto m = std::make_unique<Model>();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ortelan_bench_solution_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    FrameStageOptions options;
    options.IS_GRID_MODEL = true;
    options.worker_threads = threads;
    if (std::getenv("ORTELAN_BENCH_BLOCK")) options.block_size = std::atoi(std::getenv("ORTELAN_BENCH_BLOCK"));
    options.window_unit = -1;

    double t_assemble = 0, t_solve = 0, t_forces = 0, written = 0, peak = 0, profile_mb = 0, floor = 0;
    for (auto _ : state) {
        state.PauseTiming();
        *m = *pristine;
        WorkFileSet files;
        for (int k = WF_OUT; k <= WF_Z00; ++k) {
            const bool discarded = sink && (k == WF_Z1F || k == WF_Z1R || k == WF_Z0F || k == WF_Z0R);
            if (discarded || k == WF_INPUT) continue;
            const auto path = dir / ("grid" + std::string(work_file_extension(k)));
            files.WORK_FILE_NAME[k] = path;
            if (is_text_member(k))
                files.text(k).open(path);
            else
                files.binary(k).open(path);
        }
        m->PROFILE_COLUMN_POINTER.resize(6 * m->MAX_NODE);
        m->STIFFNESS_DIAGONAL.resize(6 * m->MAX_NODE);
        const long before = resident_kb("VmRSS:");
        reset_peak();
        state.ResumeTiming();

        auto t0 = std::chrono::steady_clock::now();
        check_model_size(*m, files, "ab", true);
        for (int j = 1; j <= 6 * m->NUMBER_NODE; ++j)
            for (int c = 1; c <= m->NUMBER_LOAD_CASE; ++c) m->CASE_DISPLACEMENT(j, c) = m->NODE_LOAD(j, c);
        m->STIFFNESS_PROFILE.resize(m->SKYLINE_LENGTH);
        assemble_stiffness_and_loads(*m, files, options);
        apply_nodal_local_axes(*m);
        t_assemble = seconds_since(t0);
        t0 = std::chrono::steady_clock::now();
        std::int32_t status = 0;
        solve_skyline(*m, files, options, status);
        t_solve = seconds_since(t0);
        profile_mb = m->SKYLINE_LENGTH * 8.0 / 1.0E6;
        state.PauseTiming();
        const double pass = streaming_pass_seconds(m->STIFFNESS_PROFILE, m->SKYLINE_LENGTH);
        floor = 2.0 * std::ceil(m->NUMBER_NODE / 32.0) * pass;
        state.ResumeTiming();
        m->STIFFNESS_PROFILE.clear();
        m->STIFFNESS_DIAGONAL.clear();
        t0 = std::chrono::steady_clock::now();
        compute_member_forces_and_reactions(*m, files, options);
        for (int k : {WF_Z1D, WF_Z1F, WF_Z1R, WF_Z0D, WF_Z0F, WF_Z0R}) files.binary(k).flush();
        t_forces = seconds_since(t0);

        state.PauseTiming();
        peak = (resident_kb("VmHWM:") - before) / 1024.0;
        if (status != 1) state.SkipWithError("solution failed");
        written = 0;
        for (int k : {WF_Z1D, WF_Z1F, WF_Z1R, WF_Z0D, WF_Z0F, WF_Z0R})
            if (files.binary(k).is_open()) written += static_cast<double>(files.binary(k).size()) / 1.0E6;
        files.close_all();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
    state.counters["s_assemble"] = t_assemble;
    state.counters["s_solve"] = t_solve;
    state.counters["s_forces"] = t_forces;
    state.counters["s_phase"] = t_assemble + t_solve + t_forces;
    state.counters["MB_written"] = written;
    state.counters["MB_profile"] = profile_mb;
    state.counters["MB_peak"] = peak;
    state.counters["s_floor"] = floor;
    state.counters["ratio"] = (t_solve + t_forces) / floor;
}

// girders, cross lines, sink, threads
BENCHMARK(BM_FrameSolutionPhase)
    ->ArgNames({"girders", "lines", "sink", "threads"})
    ->Args({6, 60, 0, 1})
    ->Args({6, 60, 1, 1})
    ->Args({10, 200, 0, 1})
    ->Args({10, 200, 0, 4})
    ->Args({10, 200, 1, 1})
    ->Args({10, 200, 1, 2})
    ->Args({10, 200, 1, 4})
    ->Args({10, 200, 1, 8})
    ->Args({20, 400, 1, 1})
    ->Args({20, 400, 1, 2})
    ->Args({20, 400, 1, 4})
    ->Args({20, 400, 1, 8})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

}  // namespace
