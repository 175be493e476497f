// The regrouping of the unit-load solutions into influence lines, per member
// (.Z1D -> .Z2D, .Z1R -> .Z2R, .Z1F -> .Z2F), on generated grids of girders x
// cross lines (5 m panels, 2.5 m girder spacing, three continuous spans, a
// unit load at every node). The grid is solved once per size, outside the
// timing, to write real solution members into a temporary folder.
//
// Counters per member:
//   s_regroup   the regrouping (read the source, write the target, flush);
//   s_floor     the I/O floor measured on the same files right before: one
//               sequential read of the source and one sequential write of as
//               many bytes as the target holds, in 1 MB pieces, flushed;
//   ratio       s_regroup / s_floor;
//   s_floor_empty, ratio_empty  the same floor with the target emptied
//               before the write, as the regrouping must empty it (it never
//               leaves a member that looks complete behind a failure): the
//               write then fills fresh pages instead of overwriting cached
//               ones;
//   MB_source, MB_target  the members' sizes;
//   MB_block    the block array the regrouping held;
//   MB_peak     peak resident memory during the regrouping above what was
//               resident before it.
// ORTELAN_BENCH_BUDGET_MB sets the block array's budget (default the code's).
// The block array is created before every call as the driver creates it
// (NUMBER_NODE x INFLUENCE_BLOCK x NCOMP, outside the timing; the driver pays
// for it whatever the regrouping does); ORTELAN_BENCH_FRESH_BLOCK=1 leaves it
// unallocated instead, so that the regrouping creates its own.
// Sizes 6x60 and 10x200 (about 730 MB of .Z1F) only; run by hand.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/assembly.h"
#include "frame/element_axes.h"
#include "frame/member_forces.h"
#include "frame/nodal_axes.h"
#include "frame/skyline_layout.h"
#include "frame/skyline_solver.h"
#include "grid_model.h"
#include "influence/influence_lines.h"
#include "model/model.h"
#include "model/work_files.h"
#include "support/model_capacities.h"

namespace {

using namespace ortelan;
using namespace ortelan::bench;

// A solved grid with its work files open.
struct SolvedGrid {
    std::unique_ptr<Model> m;
    WorkFileSet files;
    std::filesystem::path dir;
    bool ok = false;
    ~SolvedGrid() {
        files.close_all();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

SolvedGrid& solved_grid(int girders, int lines) {
    static std::map<std::pair<int, int>, std::unique_ptr<SolvedGrid>> grids;
    auto& slot = grids[{girders, lines}];
    if (slot) return *slot;
    grids.clear();  // one grid on disk at a time
    auto& g = grids[{girders, lines}];
    g = std::make_unique<SolvedGrid>();
    g->m = make_grid(girders, lines, {});
    g->dir = std::filesystem::temp_directory_path() / ("ortelan_bench_regroup_" + std::to_string(getpid()) + "_" +
                                                       std::to_string(girders) + "x" + std::to_string(lines));
    std::filesystem::create_directories(g->dir);
    for (int k = WF_OUT; k <= WF_Z00; ++k) {
        const auto path = g->dir / ("grid" + std::string(work_file_extension(k)));
        g->files.WORK_FILE_NAME[k] = path;
        if (is_text_member(k))
            g->files.text(k).open(path);
        else
            g->files.binary(k).open(path);
    }
    Model& m = *g->m;
    FrameStageOptions options;
    options.IS_GRID_MODEL = true;
    options.window_unit = -1;
    m.PROFILE_COLUMN_POINTER.resize(6 * m.MAX_NODE);
    m.STIFFNESS_DIAGONAL.resize(6 * m.MAX_NODE);
    check_model_size(m, g->files, "ab", true);
    for (int j = 1; j <= 6 * m.NUMBER_NODE; ++j) m.CASE_DISPLACEMENT(j, 1) = m.NODE_LOAD(j, 1);
    m.STIFFNESS_PROFILE.resize(m.SKYLINE_LENGTH);
    assemble_stiffness_and_loads(m, g->files, options);
    apply_nodal_local_axes(m);
    std::int32_t status = 0;
    solve_skyline(m, g->files, options, status);
    m.STIFFNESS_PROFILE.clear();
    m.STIFFNESS_DIAGONAL.clear();
    compute_member_forces_and_reactions(m, g->files, options);
    for (int k : {WF_Z1D, WF_Z1F, WF_Z1R}) g->files.binary(k).flush();
    g->ok = status == 1;
    return *g;
}

// One sequential read of `source` and one sequential write of `bytes` bytes
// to `target` (emptied first when `empty_first`), flushed.
double io_floor(BinaryFile& source, BinaryFile& target, std::int64_t bytes, bool empty_first) {
    std::vector<char> buffer(1 << 20, '\0');
    const auto t0 = std::chrono::steady_clock::now();
    source.rewind();
    const std::int64_t size = source.size();
    for (std::int64_t done = 0; done < size;) {
        const std::int64_t n = std::min<std::int64_t>(size - done, static_cast<std::int64_t>(buffer.size()));
        if (!source.read_bytes(buffer.data(), static_cast<std::size_t>(n))) break;
        done += n;
    }
    target.rewind();
    if (empty_first) target.end_file();
    for (std::int64_t done = 0; done < bytes;) {
        const std::int64_t n = std::min<std::int64_t>(bytes - done, static_cast<std::int64_t>(buffer.size()));
        target.write_bytes(buffer.data(), static_cast<std::size_t>(n));
        done += n;
    }
    target.end_file();
    target.flush();
    return seconds_since(t0);
}

struct MemberRun {
    int source, target, ncomp;
    bool elements;
    void (*save)(Model&, WorkFileSet&, std::int64_t);
    Cube<double> Model::*block;
};
const MemberRun kMemberRuns[3] = {
    {WF_Z1D, WF_Z2D, 6, false, save_influence_lines_displacement, &Model::IL_BLOCK_NODE},
    {WF_Z1R, WF_Z2R, 6, false, save_influence_lines_reaction, &Model::IL_BLOCK_REACTION},
    {WF_Z1F, WF_Z2F, 12, true, save_influence_lines_force, &Model::IL_BLOCK_FORCE},
};

void BM_InfluenceRegroup(benchmark::State& state) {
    const int girders = static_cast<int>(state.range(0));
    const int lines = static_cast<int>(state.range(1));
    const MemberRun& run = kMemberRuns[state.range(2)];
    SolvedGrid& g = solved_grid(girders, lines);
    if (!g.ok) {
        state.SkipWithError("solution failed");
        return;
    }
    Model& m = *g.m;
    const char* fresh = std::getenv("ORTELAN_BENCH_FRESH_BLOCK");
    const bool fresh_block = fresh != nullptr && std::string(fresh) == "1";
    std::int64_t budget = INFLUENCE_REGROUP_BUDGET;
    if (const char* mb = std::getenv("ORTELAN_BENCH_BUDGET_MB")) budget = std::atoll(mb) * 1024 * 1024;
    BinaryFile& source = g.files.binary(run.source);
    BinaryFile& target = g.files.binary(run.target);
    const std::int64_t items = run.elements ? m.NUMBER_ELEMENT : m.NUMBER_NODE;
    const std::int64_t target_bytes = items * (4 + 8 * run.ncomp * static_cast<std::int64_t>(m.NUMBER_NODE));

    double t_regroup = 0, t_floor = 0, t_floor_empty = 0, peak = 0, block_mb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        t_floor_empty = io_floor(source, target, target_bytes, true);
        t_floor = io_floor(source, target, target_bytes, false);
        (m.*run.block).clear();
        if (!fresh_block) (m.*run.block).resize(m.NUMBER_NODE, m.INFLUENCE_BLOCK, run.ncomp);
        const long before = resident_kb("VmRSS:");
        reset_peak();
        state.ResumeTiming();

        const auto t0 = std::chrono::steady_clock::now();
        run.save(m, g.files, budget);
        t_regroup = seconds_since(t0);

        state.PauseTiming();
        peak = (resident_kb("VmHWM:") - before) / 1024.0;
        block_mb = 8.0 * static_cast<double>((m.*run.block).size()) / (1024.0 * 1024.0);
        (m.*run.block).clear();
        if (target.size() != target_bytes) state.SkipWithError("target of the wrong size");
        state.ResumeTiming();
    }
    state.counters["s_regroup"] = t_regroup;
    state.counters["s_floor"] = t_floor;
    state.counters["ratio"] = t_floor > 0 ? t_regroup / t_floor : 0.0;
    state.counters["s_floor_empty"] = t_floor_empty;
    state.counters["ratio_empty"] = t_floor_empty > 0 ? t_regroup / t_floor_empty : 0.0;
    state.counters["MB_source"] = static_cast<double>(source.size()) / (1024.0 * 1024.0);
    state.counters["MB_target"] = static_cast<double>(target_bytes) / (1024.0 * 1024.0);
    state.counters["MB_block"] = block_mb;
    state.counters["MB_peak"] = peak;
}

// girders, cross lines, member (0 displacements, 1 reactions, 2 forces)
BENCHMARK(BM_InfluenceRegroup)
    ->ArgNames({"girders", "lines", "member"})
    ->Args({6, 60, 0})
    ->Args({6, 60, 1})
    ->Args({6, 60, 2})
    ->Args({10, 200, 0})
    ->Args({10, 200, 1})
    ->Args({10, 200, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

}  // namespace
