#pragma once
// One whole analysis on the console backend, as the benchmarks of the whole
// program time it: the run set-up (work files and the cleaned copy), the
// reading up to the hand-over to the calculation (for a grid input split at
// the end of the grid reading), the listing echo, and the element stiffness,
// solution and tables; and the counters they report.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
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

namespace ortelan::bench {

using Clock = std::chrono::steady_clock;

// The console backend, noting when the driver's lines and state words appear.
class TimedConsole : public ConsolePlatform {
public:
    explicit TimedConsole(std::ostream& out) : ConsolePlatform({}, out, out) {}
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

// Seconds of the parts of one or more runs.
struct WholeRunTimes {
    double setup = 0, grid = 0, read_check = 0, echo = 0, solve = 0;
};

// Analyses `input` (its results folder removed first) and adds the times of
// its parts to `times`; false when the run did not reach the solution.
inline bool time_whole_run(const std::filesystem::path& input, WholeRunTimes& times) {
    std::ostringstream sink;
    auto console = std::make_unique<TimedConsole>(sink);
    TimedConsole* timed = console.get();
    auto previous = set_platform(std::move(console));
    request_flags().reset();
    std::filesystem::remove_all(input.parent_path() / (input.stem().string() + "_計算結果"));

    const auto begin = Clock::now();
    ShellState shell;
    shell.RUN_MODE = 1;
    shell.INPUT_FILE_NAME = input.string();
    shell.RECENT_FILE_LIST_PATH = (input.parent_path() / "recent").string();
    parse_input_file_name(shell);
    WorkFileSet files;
    prepare_run_files(shell, files, {});
    request_flags().EXECUTE_REQUESTED.store(true);
    const auto start = Clock::now();
    Model model;
    run_analysis(model, shell, files);
    const auto end = Clock::now();
    const Clock::time_point grid_read = timed->grid_read, handed_over = timed->handed_over,
                            stiffness_begun = timed->stiffness_begun;
    set_platform(std::move(previous));
    if (handed_over == Clock::time_point{} || stiffness_begun == Clock::time_point{}) return false;

    const auto read_from = grid_read == Clock::time_point{} ? start : grid_read;
    times.setup += std::chrono::duration<double>(start - begin).count();
    times.grid += std::chrono::duration<double>(read_from - start).count();
    times.read_check += std::chrono::duration<double>(handed_over - read_from).count();
    times.echo += std::chrono::duration<double>(stiffness_begun - handed_over).count();
    times.solve += std::chrono::duration<double>(end - stiffness_begun).count();
    return true;
}

// The mean times as counters ("grid_s" only for grid inputs) and the peak
// resident memory of the process ("peak_MB").
inline void report_whole_runs(benchmark::State& state, const WholeRunTimes& times, bool grid_input) {
    const double n = static_cast<double>(state.iterations());
    state.counters["setup_s"] = times.setup / n;
    if (grid_input) state.counters["grid_s"] = times.grid / n;
    state.counters["read_check_s"] = times.read_check / n;
    state.counters["echo_s"] = times.echo / n;
    state.counters["solve_s"] = times.solve / n;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace ortelan::bench
