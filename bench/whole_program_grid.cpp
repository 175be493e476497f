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
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "model/model.h"
#include "model/request_flags.h"
#include "platform/console/console_platform.h"
#include "runtime/cp932.h"
#include "shell/analysis_driver.h"
#include "shell/input_choice.h"
#include "shell/run_files.h"
#include "shell/shell_state.h"

namespace {

using namespace ortelan;
using Clock = std::chrono::steady_clock;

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

// The console backend, noting when the driver's lines and state words appear.
class TimedConsole : public ConsolePlatform {
public:
    TimedConsole(std::ostream& out) : ConsolePlatform({}, out, out) {}
    void set_status_text(const std::string& text) override {
        static const std::string model_word = to_cp932("モデル");
        static const std::string stiffness = to_cp932("要素剛性");
        if (text == model_word && handed_over == Clock::time_point{}) handed_over = Clock::now();
        if (text == stiffness && stiffness_begun == Clock::time_point{}) stiffness_begun = Clock::now();
        ConsolePlatform::set_status_text(text);
    }
    void write_line(int unit, const std::string& text) override {
        static const std::string checking = to_cp932(" 入力データ ABD ファイルをチェック中");
        if (text == checking) grid_read = Clock::now();
        ConsolePlatform::write_line(unit, text);
    }
    Clock::time_point grid_read{}, handed_over{}, stiffness_begun{};
};

void BM_WholeProgramGridInput(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ortelan_bench_whole_program_grid";
    std::filesystem::create_directories(dir);
    {
        std::ofstream(dir / "grid.abd", std::ios::binary) << generated_input();
        std::ofstream(dir / "grid.LI9", std::ios::binary) << generated_alignment();
    }
    std::ostringstream sink;
    double setup = 0, grid = 0, read_check = 0, echo = 0, solve = 0;
    for (auto _ : state) {
        auto console = std::make_unique<TimedConsole>(sink);
        TimedConsole* timed = console.get();
        auto previous = set_platform(std::move(console));
        request_flags().reset();
        std::filesystem::remove_all(dir / "grid_計算結果");

        const auto begin = Clock::now();
        ShellState shell;
        shell.RUN_MODE = 1;
        shell.INPUT_FILE_NAME = (dir / "grid.abd").string();
        shell.RECENT_FILE_LIST_PATH = (dir / "recent").string();
        parse_input_file_name(shell);
        WorkFileSet files;
        prepare_run_files(shell, files, {});
        request_flags().EXECUTE_REQUESTED.store(true);
        const auto start = Clock::now();
        Model model;
        run_analysis(model, shell, files);
        const auto end = Clock::now();

        if (timed->grid_read == Clock::time_point{} || timed->stiffness_begun == Clock::time_point{}) {
            set_platform(std::move(previous));
            state.SkipWithError("the grid run did not reach the solution");
            break;
        }
        setup += std::chrono::duration<double>(start - begin).count();
        grid += std::chrono::duration<double>(timed->grid_read - start).count();
        read_check += std::chrono::duration<double>(timed->handed_over - timed->grid_read).count();
        echo += std::chrono::duration<double>(timed->stiffness_begun - timed->handed_over).count();
        solve += std::chrono::duration<double>(end - timed->stiffness_begun).count();
        set_platform(std::move(previous));
        sink.str({});
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["setup_s"] = setup / n;
    state.counters["grid_s"] = grid / n;
    state.counters["read_check_s"] = read_check / n;
    state.counters["echo_s"] = echo / n;
    state.counters["solve_s"] = solve / n;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WholeProgramGridInput)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
