// The whole analysis of a general model on the console backend: run set-up,
// pre-scan, reading, model check, element stiffness, solution, listings and
// completion marker, on a generated grid of 10 girders by 200 cross lines
// (2,000 nodes, 1,990 girder and 1,800 cross-beam elements, self-weight and
// one live-load case).
//
// Counters: the seconds of the run set-up (work files and the cleaned copy,
// "setup_s"), up to the end of the model check ("read_check_s"),
// of the listing echo ("echo_s") and of the element stiffness, solution and
// tables ("solve_s"), and the peak resident memory of the process ("peak_MB").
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
constexpr int CROSS_LINES = 200;

std::string generated_grid() {
    std::ostringstream s;
    s << "GENERATED GRID, " << GIRDERS << " GIRDERS x " << CROSS_LINES << " CROSS LINES\r\n[COORDINATE]\r\n";
    auto node = [](int g, int c) { return g * 1000 + c; };
    for (int g = 1; g <= GIRDERS; ++g)
        for (int c = 1; c <= CROSS_LINES; ++c)
            s << node(g, c) << " G" << g << "-" << c << " " << 5.0 * (c - 1) << " " << 2.5 * (g - 1) << " 0.0\r\n";
    s << "[END]\r\n[ELEMENT]\r\n";
    int e = 0;
    for (int g = 1; g <= GIRDERS; ++g)
        for (int c = 1; c < CROSS_LINES; ++c)
            s << ++e << " GE" << g << "-" << c << " " << node(g, c) << " " << node(g, c + 1) << " "
              << node(g == 1 ? 2 : 1, c) << "\r\n";
    for (int g = 1; g < GIRDERS; ++g)
        for (int c = 1; c <= CROSS_LINES; ++c)
            s << ++e << " SE" << g << "-" << c << " " << node(g, c) << " " << node(g + 1, c) << " "
              << node(g, c == 1 ? 2 : c - 1) << "\r\n";
    s << "[END]\r\n[SECTION]\r\n1 GIRDER 0.05 0.02 0.002 0.0005\r\n2 SWAY 0.01 0.001 0.0002 0.0001\r\n[END]\r\n";
    s << "[MATERIAL]\r\n1 STEEL 2.0E8 0.3\r\n[END]\r\n[TYPE]\r\n";
    s << "1 " << GIRDERS * (CROSS_LINES - 1) << " 1 1 1\r\n";
    s << GIRDERS * (CROSS_LINES - 1) + 1 << " " << e << " 1 2 1\r\n[END]\r\n[BOUNDARY]\r\n";
    for (int g = 1; g <= GIRDERS; ++g)
        for (int c = 1; c <= CROSS_LINES; c += 20)
            s << "G" << g << "-" << c << " G" << g << "-" << c << " 0 " << (g == 1 && c == 1 ? "ALL_U" : "UY_UZ")
              << "\r\n";
    s << "[END]\r\n[LOAD_ELEM]\r\n";
    s << to_cp932("自重") << " GE1-1 GE9-9 -1 -FZ -20.0 -20.0 0.0 " << to_cp932("部材長") << "\r\n";
    s << "[END]\r\n[LOAD_NODE]\r\n";
    for (int c = 1; c <= CROSS_LINES; c += 10) s << to_cp932("活荷") << " G5-" << c << " G5-" << c << " 0 FZ -100.0\r\n";
    s << "[END]\r\n";
    return s.str();
}

// The console backend, noting when the driver's state words appear.
class TimedConsole : public ConsolePlatform {
public:
    TimedConsole(std::ostream& out) : ConsolePlatform({}, out, out) {}
    void set_status_text(const std::string& text) override {
        static const std::string model_word = to_cp932("モデル");
        static const std::string stiffness = to_cp932("要素剛性");
        if (text == model_word && handed_over == Clock::time_point{}) handed_over = Clock::now();
        if (text == stiffness) stiffness_begun = Clock::now();
        ConsolePlatform::set_status_text(text);
    }
    Clock::time_point handed_over{}, stiffness_begun{};
};

void BM_WholeProgramGeneralModel(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ortelan_bench_whole_program";
    std::filesystem::create_directories(dir);
    {
        std::ofstream(dir / "grid.inp", std::ios::binary) << generated_grid();
    }
    std::ostringstream sink;
    double setup = 0, read_check = 0, echo = 0, solve = 0;
    for (auto _ : state) {
        auto console = std::make_unique<TimedConsole>(sink);
        TimedConsole* timed = console.get();
        auto previous = set_platform(std::move(console));
        request_flags().reset();
        std::filesystem::remove_all(dir / "grid_計算結果");

        const auto begin = Clock::now();
        ShellState shell;
        shell.RUN_MODE = 1;
        shell.INPUT_FILE_NAME = (dir / "grid.inp").string();
        shell.RECENT_FILE_LIST_PATH = (dir / "recent").string();
        parse_input_file_name(shell);
        WorkFileSet files;
        prepare_run_files(shell, files, {});
        request_flags().EXECUTE_REQUESTED.store(true);
        const auto start = Clock::now();
        Model model;
        run_analysis(model, shell, files);
        const auto end = Clock::now();

        setup += std::chrono::duration<double>(start - begin).count();
        read_check += std::chrono::duration<double>(timed->handed_over - start).count();
        echo += std::chrono::duration<double>(timed->stiffness_begun - timed->handed_over).count();
        solve += std::chrono::duration<double>(end - timed->stiffness_begun).count();
        set_platform(std::move(previous));
        sink.str({});
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["setup_s"] = setup / n;
    state.counters["read_check_s"] = read_check / n;
    state.counters["echo_s"] = echo / n;
    state.counters["solve_s"] = solve / n;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WholeProgramGeneralModel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
