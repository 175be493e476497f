// The creep, shrinkage and temperature stages of a generated plane grid of
// 10 girders by 200 cross beams (three spans, GIRDER_TYPE 5 with NO_STATIC_C
// on and both temperature differences: 8 stages), every kind with its
// composite sections and a slab-force position at every cross beam of every
// girder. The whole analysis runs in this process on the console backend.
//
// Counters:
//   readers_ms  one stage's re-read of its kind's blocks (the section and
//               slab-force stage passes), the mean over the four kinds, timed
//               at the set-up on the model the stages solve;
//   stage_ms    one stage from its set-up to the next stage's (solution, end
//               forces, tables and the stage close), the mean over stages 1-7;
//   readers_share  readers_ms / stage_ms;
//   rss_first_MB, rss_last_MB  the resident memory when the first and the
//               last stage begin their assembly;
//   peak_first_MB, peak_last_MB  the process's peak when the second and the
//               last stage begin theirs (through stage 1, through stage 7);
//   peak_MB     the process's peak at the end.
// The stage passes should take a small part of a stage, and the memory should
// hardly grow from the first stage to the last.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "generated_grid_input.h"
#include "model/model.h"
#include "model/request_flags.h"
#include "platform/console/console_platform.h"
#include "runtime/cp932.h"
#include "shell/analysis_driver.h"
#include "shell/analysis_steps.h"
#include "shell/construction_stages.h"
#include "shell/input_choice.h"
#include "shell/run_files.h"
#include "shell/shell_state.h"
#include "stages/stage_blocks.h"

namespace {

using namespace ortelan;
using Clock = std::chrono::steady_clock;

constexpr int GIRDERS = bench::GRID_GIRDERS;
constexpr int SWAYS = bench::GRID_SWAYS;
using bench::grid_sway_name;

// A slab-force block with a position at every cross beam of every girder:
// the moment M (and with `axial` the force P) handed on from panel to panel.
std::string force_block(const char* kind, int moment, bool axial) {
    std::ostringstream s;
    s << "[GRID_SLAB_" << kind << "_FORCE]\r\n";
    for (int g = 1; g <= GIRDERS; ++g)
        for (int c = 1; c <= SWAYS; ++c) {
            const int left = c == 1 ? 0 : -moment, right = c == SWAYS ? 0 : moment;
            s << "G" << g << " " << grid_sway_name(c) << " 0 " << left << " " << right;
            if (axial) s << " " << (c == 1 ? 0 : -1000) << " " << (c == SWAYS ? 0 : 1000);
            s << "\r\n";
        }
    s << "[END]\r\n";
    return s.str();
}

std::string generated_input() {
    std::ostringstream s;
    s << "GENERATED GRID, " << GIRDERS << " GIRDERS x " << SWAYS << " CROSS BEAMS, TIME DEPENDENT\r\n";
    s << "[GRID_OPTION]\r\nNO_STATIC_C " << to_cp932("静定") << " YES\r\n[END_GRID_OPTION]\r\n";
    s << "[GRID_COMMON]\r\nLINE_FILE_EXT_NAME " << to_cp932("線形ファイル") << " LI9\r\nANALYSIS_TYPE "
      << to_cp932("解析") << " 2D\r\nGIRDER_TYPE " << to_cp932("主桁 合成2") << "\r\n[END_GRID_COMMON]\r\n";
    s << bench::grid_and_section_blocks();
    for (const char* kind : {"CREEP", "SHRINK", "PLUS_TEMP", "MINUS_TEMP"}) {
        s << "[GRID_" << kind << "_SECTION]\r\n";
        for (int g = 1; g <= GIRDERS; ++g) s << "G" << g << " 0 0 0.06 0.03 0.003 0.0006\r\n";
        s << "[END]\r\n";
    }
    s << force_block("CREEP", 100, false) << force_block("SHRINK", 500, true) << force_block("PLUS_TEMP", 50, false)
      << force_block("MINUS_TEMP", 20, false);
    return s.str();
}

double peak_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The console backend, noting when each stage begins its assembly.
class StageClock : public ConsolePlatform {
public:
    explicit StageClock(std::ostream& out) : ConsolePlatform({}, out, out) {}
    void set_status_text(const std::string& text) override {
        static const std::string stiffness = to_cp932("要素剛性");
        if (text == stiffness) {
            begun.push_back(Clock::now());
            resident.push_back(resident_mb());
            peak.push_back(peak_mb());
        }
        ConsolePlatform::set_status_text(text);
    }
    std::vector<Clock::time_point> begun;
    std::vector<double> resident, peak;
};

void BM_TimeDependentStages(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ortelan_bench_time_dependent_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream(dir / "grid.abd", std::ios::binary) << generated_input();
        std::ofstream(dir / "grid.LI9", std::ios::binary) << bench::generated_alignment();
    }
    // The stage passes of every kind, timed where the set-up has just read
    // the blocks: the model is the one the stages solve.
    double readers_s = 0.0;
    step_places().set_up_stages = [&readers_s](AnalysisContext& c) {
        set_up_construction_stages(c);
        std::int32_t errors = 0;
        const auto begin = Clock::now();
        for (std::int32_t kind = SECTION_KIND_CREEP; kind <= SECTION_KIND_MINUS_TEMPERATURE; ++kind) {
            read_grid_composite_section(c.model, c.files, errors, kind, StageBlockPass::Stage);
            read_grid_slab_force(c.model, c.files, errors, kind, StageBlockPass::Stage);
        }
        readers_s += std::chrono::duration<double>(Clock::now() - begin).count() / 4.0;
    };

    double stage_s = 0.0, rss_first = 0.0, rss_last = 0.0, peak_first = 0.0, peak_last = 0.0;
    std::size_t stages = 0;
    for (auto _ : state) {
        std::ostringstream sink;
        auto console = std::make_unique<StageClock>(sink);
        StageClock* clock = console.get();
        auto previous = set_platform(std::move(console));
        request_flags().reset();
        std::filesystem::remove_all(dir / "grid_計算結果");
        ShellState shell;
        shell.RUN_MODE = 1;
        shell.INPUT_FILE_NAME = (dir / "grid.abd").string();
        shell.RECENT_FILE_LIST_PATH = (dir / "recent").string();
        parse_input_file_name(shell);
        WorkFileSet files;
        prepare_run_files(shell, files, {});
        request_flags().EXECUTE_REQUESTED.store(true);
        Model model;
        run_analysis(model, shell, files);
        const std::vector<Clock::time_point> begun = clock->begun;
        const std::vector<double> resident = clock->resident, peak = clock->peak;
        set_platform(std::move(previous));
        if (begun.size() != 8) {
            state.SkipWithError("the run did not solve 8 stages");
            break;
        }
        stages = begun.size();
        stage_s +=
            std::chrono::duration<double>(begun.back() - begun.front()).count() / static_cast<double>(stages - 1);
        rss_first += resident.front();
        rss_last += resident.back();
        peak_first += peak[1];
        peak_last += peak.back();
    }
    step_places() = StepPlaces{};
    const double n = static_cast<double>(state.iterations());
    if (stages > 0) {
        state.counters["readers_ms"] = 1000.0 * readers_s / n;
        state.counters["stage_ms"] = 1000.0 * stage_s / n;
        state.counters["readers_share"] = readers_s / stage_s;
        state.counters["rss_first_MB"] = rss_first / n;
        state.counters["rss_last_MB"] = rss_last / n;
        state.counters["peak_first_MB"] = peak_first / n;
        state.counters["peak_last_MB"] = peak_last / n;
    }
    state.counters["peak_MB"] = peak_mb();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TimeDependentStages)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
