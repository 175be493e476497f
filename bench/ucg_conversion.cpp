// The conversion of one card-image data set (convert_ucg_input alone) on
// generated inputs: 20 girders x 990 cross beams and 10 girders x 495 (a
// quarter of the cards). Girder g at Y = 3 (girders - g), cross beam s at
// X = 10 (s - 1), node 100 s + g; all girder nodes and members, supports
// on every girder at cross beams 1, 51, 101, ... and the last; one branch
// girder (the middle one) without nodes of its own over the first 200 (100)
// cross beams, starting from its left neighbour's node; "CANT-L    ",
// "WIDE      " and "CENTER    " cards over every cross beam.
//
// The input is written, cleaned and pre-scanned once; each iteration
// allocates the tables and opens the work files outside the timing and
// times the conversion. The generated model text and the load cases come
// with the conversion, so the time covers whatever they take today.
//
// Counter: cards (records of the cleaned copy). Run by hand.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "grid_convert/ucg_card_deck.h"
#include "grid_convert/ucg_conversion.h"
#include "model/model.h"
#include "model/request_flags.h"
#include "model/work_files.h"
#include "platform/console/console_platform.h"
#include "platform/platform.h"
#include "runtime/workfile.h"
#include "shell/prescan.h"
#include "shell/run_files.h"

namespace ortelan {
namespace {

struct GeneratedInput {
    std::filesystem::path folder;
    std::filesystem::path raw;
    std::filesystem::path cleaned;
    ModelCounts counts;
    std::size_t cards = 0;
};

GeneratedInput write_input(int girders, int sways, int branch_until) {
    GeneratedInput in;
    in.folder = std::filesystem::temp_directory_path() /
                ("ucg_conversion_bench_" + std::to_string(girders) + "x" + std::to_string(sways));
    std::filesystem::create_directories(in.folder);
    in.raw = in.folder / "bridge.ucg";
    in.cleaned = in.folder / "bridge_clean.ucg";

    test::GridDeckShape shape;
    shape.girders = girders;
    shape.sways = sways;
    for (int s = 51; s < sways; s += 50) shape.piers.push_back(s);
    shape.branch_girder = girders / 2 + 1;
    shape.branch_until = branch_until;
    shape.line_cards = true;
    const std::vector<std::string> lines = test::single_set_file(test::grid_deck_cards(shape));
    write_text_lines(in.raw, lines);

    TextFile source, target;
    source.open(in.raw, OpenOptions{.read_only = true});
    target.open(in.cleaned);
    target.rewind();
    in.cards = static_cast<std::size_t>(copy_cleaned_input(source, target));
    source.close();
    TextFile cleaned;
    cleaned.open(in.cleaned, OpenOptions{.read_only = true});
    prescan_ucg_input(cleaned, in.counts);
    in.counts.MAX_SPRING = 1;
    in.counts.GIRDER_TYPE = GIRDER_NON_COMPOSITE;
    set_fixed_capacities(in.counts);
    return in;
}

void open(WorkFileSet& files, int k, const std::filesystem::path& path) {
    files.WORK_FILE_NAME[static_cast<std::size_t>(k)] = path;
    files.WORK_FILE_NAME_TEXT[static_cast<std::size_t>(k)] = path.string();
    if (is_text_member(k))
        files.text(k).open(path);
    else
        files.binary(k).open(path);
}

void BM_ConvertUcgInput(benchmark::State& state) {
    const auto girders = static_cast<int>(state.range(0));
    const auto sways = static_cast<int>(state.range(1));
    const GeneratedInput in = write_input(girders, sways, static_cast<int>(state.range(2)));
    std::ostringstream sink;
    auto previous = set_platform(std::make_unique<ConsolePlatform>(std::vector<std::string>{}, sink, sink));
    request_flags().reset();
    const UcgInputNames names{"bridge", (in.folder / "bridge").string(), in.raw};

    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<Model>();
        static_cast<ModelCounts&>(*model) = in.counts;
        allocate_model_arrays(*model);
        WorkFileSet files;
        open(files, WF_INPUT, in.cleaned);
        for (int k : {WF_OUT, WF_CHK, WF_TEM, WF_ZUC, WF_Z1D})
            open(files, k, in.folder / ("bridge" + std::string(work_file_extension(k))));
        state.ResumeTiming();

        convert_ucg_input(*model, files, names);

        state.PauseTiming();
        files.close_all();
        model.reset();
        state.ResumeTiming();
    }
    set_platform(std::move(previous));
    std::filesystem::remove_all(in.folder);
    state.counters["cards"] = static_cast<double>(in.cards);
}

BENCHMARK(BM_ConvertUcgInput)->Args({10, 495, 100})->Args({20, 990, 200})->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace ortelan
