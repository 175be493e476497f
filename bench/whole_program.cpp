// The whole analysis of a general model on the console backend: run set-up,
// pre-scan, reading, model check, element stiffness, solution, listings and
// completion marker, on a generated grid of 10 girders by 200 cross lines
// (2,000 nodes, 1,990 girder and 1,800 cross-beam elements, self-weight and
// one live-load case), and on one of 20 girders by 400 cross lines (8,000
// nodes, 15,580 elements) with 10 load cases: self-weight, the live-load
// case and eight cases of point loads.
//
// Counters: the seconds of the run set-up (work files and the cleaned copy,
// "setup_s"), up to the end of the model check ("read_check_s"),
// of the listing echo ("echo_s") and of the element stiffness, solution and
// tables ("solve_s"), and the peak resident memory of the process ("peak_MB").
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/cp932.h"
#include "whole_program_run.h"

namespace {

using namespace ortelan;

std::string generated_grid(int girders, int lines, int point_cases) {
    std::ostringstream s;
    s << "GENERATED GRID, " << girders << " GIRDERS x " << lines << " CROSS LINES\r\n[COORDINATE]\r\n";
    auto node = [](int g, int c) { return g * 1000 + c; };
    for (int g = 1; g <= girders; ++g)
        for (int c = 1; c <= lines; ++c)
            s << node(g, c) << " G" << g << "-" << c << " " << 5.0 * (c - 1) << " " << 2.5 * (g - 1) << " 0.0\r\n";
    s << "[END]\r\n[ELEMENT]\r\n";
    int e = 0;
    for (int g = 1; g <= girders; ++g)
        for (int c = 1; c < lines; ++c)
            s << ++e << " GE" << g << "-" << c << " " << node(g, c) << " " << node(g, c + 1) << " "
              << node(g == 1 ? 2 : 1, c) << "\r\n";
    for (int g = 1; g < girders; ++g)
        for (int c = 1; c <= lines; ++c)
            s << ++e << " SE" << g << "-" << c << " " << node(g, c) << " " << node(g + 1, c) << " "
              << node(g, c == 1 ? 2 : c - 1) << "\r\n";
    s << "[END]\r\n[SECTION]\r\n1 GIRDER 0.05 0.02 0.002 0.0005\r\n2 SWAY 0.01 0.001 0.0002 0.0001\r\n[END]\r\n";
    s << "[MATERIAL]\r\n1 STEEL 2.0E8 0.3\r\n[END]\r\n[TYPE]\r\n";
    s << "1 " << girders * (lines - 1) << " 1 1 1\r\n";
    s << girders * (lines - 1) + 1 << " " << e << " 1 2 1\r\n[END]\r\n[BOUNDARY]\r\n";
    for (int g = 1; g <= girders; ++g)
        for (int c = 1; c <= lines; c += 20)
            s << "G" << g << "-" << c << " G" << g << "-" << c << " 0 " << (g == 1 && c == 1 ? "ALL_U" : "UY_UZ")
              << "\r\n";
    s << "[END]\r\n[LOAD_ELEM]\r\n";
    s << to_cp932("自重") << " GE1-1 GE9-9 -1 -FZ -20.0 -20.0 0.0 " << to_cp932("部材長") << "\r\n";
    s << "[END]\r\n[LOAD_NODE]\r\n";
    for (int c = 1; c <= lines; c += 10) s << to_cp932("活荷") << " G5-" << c << " G5-" << c << " 0 FZ -100.0\r\n";
    for (int p = 1; p <= point_cases; ++p) {
        const int c = p * lines / (point_cases + 1);
        const int g = 1 + p % girders;
        s << "P" << p << " G" << g << "-" << c << " G" << g << "-" << c << " 0 FZ -50.0\r\n";
    }
    s << "[END]\r\n";
    return s.str();
}

void BM_WholeProgramGeneralModel(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ortelan_bench_whole_program_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream(dir / "grid.inp", std::ios::binary) << generated_grid(
            static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    }
    bench::WholeRunTimes times;
    for (auto _ : state)
        if (!bench::time_whole_run(dir / "grid.inp", times)) {
            state.SkipWithError("the run did not reach the solution");
            break;
        }
    bench::report_whole_runs(state, times, false);
    std::filesystem::remove_all(dir);
}
// girders, cross lines, cases of point loads
BENCHMARK(BM_WholeProgramGeneralModel)
    ->ArgNames({"girders", "lines", "points"})
    ->Args({10, 200, 0})
    ->Args({20, 400, 8})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
