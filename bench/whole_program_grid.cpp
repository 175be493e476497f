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

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/cp932.h"
#include "whole_program_run.h"

namespace {

using namespace ortelan;

constexpr int GIRDERS = 10;
constexpr int SWAYS = 200;
constexpr double GIRDER_SPACING = 2.5;
constexpr double SWAY_SPACING = 5.0;

// Supports at the ends and at two inner cross beams: three spans.
std::string sway_name(int s) {
    if (s == 1 || s == SWAYS) return "S" + std::to_string(s);
    if (s == 67 || s == 134) return "P" + std::to_string(s);
    return "C" + std::to_string(s);
}

std::string generated_input() {
    std::ostringstream s;
    s << "GENERATED GRID, " << GIRDERS << " GIRDERS x " << SWAYS << " CROSS BEAMS\r\n";
    s << "[GRID_COMMON]\r\nLINE_FILE_EXT_NAME " << to_cp932("線形ファイル") << " LI9\r\n[END_GRID_COMMON]\r\n";
    s << "[GRID_GRID]\r\nGIRDER_N_NAME " << to_cp932("主桁") << " " << GIRDERS;
    for (int g = 1; g <= GIRDERS; ++g) s << (g % 10 == 1 ? "\r\n" : " ") << "G" << g;
    s << "\r\nLINE_N_NAME " << to_cp932("線") << " 2 L1 L2\r\nSWAY_N_NAME " << to_cp932("横桁") << " " << SWAYS;
    for (int c = 1; c <= SWAYS; ++c) s << (c % 10 == 1 ? "\r\n" : " ") << sway_name(c);
    s << "\r\n[END_GRID_GRID]\r\n";
    s << "[GRID_SECTION]\r\n+0 0 0 0.05 0.02 0.002 0.0005 1\r\n-0 0 0 0.01 0.001 0.0002 0.0001 1\r\n"
         "[END_GRID_SECTION]\r\n";
    s << "[GRID_LOAD]\r\nGIRD " << to_cp932("桁自重") << " G1 G" << GIRDERS << " S1 S" << SWAYS
      << " 10.0 10.0\r\n[END_GRID_LOAD]\r\n";
    return s.str();
}

// The alignment file: every girder and both deck edges on every cross beam.
std::string generated_alignment() {
    std::ostringstream s;
    s << "1 " << GIRDERS + 2 << " " << SWAYS << "\r\n";
    for (int g = 1; g <= GIRDERS; ++g) s << "G" << g << "\r\n";
    s << "L1\r\nL2\r\n";
    for (int c = 1; c <= SWAYS; ++c) s << sway_name(c) << "\r\n";
    for (int c = 1; c <= SWAYS; ++c) {
        const double x = SWAY_SPACING * (c - 1);
        s << c << " " << sway_name(c) << "\r\n";
        for (int g = 1; g <= GIRDERS; ++g) s << "G" << g << " " << x << " " << GIRDER_SPACING * (GIRDERS - g) << " 0.0\r\n";
        s << "L1 " << x << " " << GIRDER_SPACING * (GIRDERS - 1) + 1.0 << " 0.0\r\n";
        s << "L2 " << x << " -1.0 0.0\r\n";
    }
    return s.str();
}

void BM_WholeProgramGridInput(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ortelan_bench_whole_program_grid";
    std::filesystem::create_directories(dir);
    {
        std::ofstream(dir / "grid.abd", std::ios::binary) << generated_input();
        std::ofstream(dir / "grid.LI9", std::ios::binary) << generated_alignment();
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
