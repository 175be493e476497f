// The whole analysis of a grid input on the console backend: run set-up, the
// grid reading with its alignment file, the generation of the general model
// and the named load cases, the general reading and check, then the element
// stiffness and the solution of the unit loads at every grid node, on a
// generated grid of 10 girders by 200 cross beams (three spans, sections for
// every panel, one girder-load row so that the unit loads are solved).
//
// Counters: the seconds of the run set-up ("setup_s"), of the grid reading,
// generation and named cases ("grid_s"), of the general reading and check
// up to the hand-over to the calculation ("read_check_s"), of the listing echo
// ("echo_s") and of the element stiffness, solution and result records
// ("solve_s"), and the peak resident memory of the process ("peak_MB").
// Everything before the solution should take less time than the solution.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "generated_grid_input.h"
#include "runtime/cp932.h"
#include "whole_program_run.h"

namespace {

using namespace ortelan;

constexpr int GIRDERS = bench::GRID_GIRDERS;
constexpr int SWAYS = bench::GRID_SWAYS;

std::string generated_input() {
    std::ostringstream s;
    s << "GENERATED GRID, " << GIRDERS << " GIRDERS x " << SWAYS << " CROSS BEAMS\r\n";
    s << "[GRID_COMMON]\r\nLINE_FILE_EXT_NAME " << to_cp932("線形ファイル") << " LI9\r\n[END_GRID_COMMON]\r\n";
    s << bench::grid_and_section_blocks();
    s << "[GRID_LOAD]\r\nGIRD " << to_cp932("桁自重") << " G1 G" << GIRDERS << " S1 S" << SWAYS
      << " 10.0 10.0\r\n[END_GRID_LOAD]\r\n";
    return s.str();
}

void BM_WholeProgramGridInput(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ortelan_bench_whole_program_grid_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream(dir / "grid.abd", std::ios::binary) << generated_input();
        std::ofstream(dir / "grid.LI9", std::ios::binary) << bench::generated_alignment();
    }
    bench::WholeRunTimes times;
    for (auto _ : state)
        if (!bench::time_whole_run(dir / "grid.abd", times)) {
            state.SkipWithError("the grid run did not reach the solution");
            break;
        }
    bench::report_whole_runs(state, times, true);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WholeProgramGridInput)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
