// Speed of the fixed-column writer on a typical listing line: a node number
// and six reals in exponent form.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/fixed_write.h"

namespace {

using ortelan::FmtItem;

const double kValues[6] = {1.2345678e3, -2.5e-3, 3.25e5, 0.0, -7.0, 1.0e-12};

// Call site as most of the program writes it: the format text, cached.
void BM_FormatLineByText(benchmark::State& state) {
    int node = 0;
    for (auto _ : state) {
        std::string line = ortelan::format_line(
            "(1X,I6,6E13.5)", {++node, kValues[0], kValues[1], kValues[2], kValues[3], kValues[4], kValues[5]});
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_FormatLineByText);

// The format parsed once by the caller.
void BM_FormatLineParsed(benchmark::State& state) {
    static const ortelan::Format layout("(1X,I6,6E13.5)");
    int node = 0;
    for (auto _ : state) {
        std::string line = ortelan::format_line(
            layout, {++node, kValues[0], kValues[1], kValues[2], kValues[3], kValues[4], kValues[5]});
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_FormatLineParsed);

// Into a reused buffer: no allocation at all.
void BM_AppendFormatted(benchmark::State& state) {
    static const ortelan::Format layout("(1X,I6,6E13.5)");
    std::string line;
    int node = 0;
    for (auto _ : state) {
        line.clear();
        const FmtItem items[] = {++node, kValues[0], kValues[1], kValues[2], kValues[3], kValues[4], kValues[5]};
        ortelan::append_formatted(line, layout, items);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_AppendFormatted);

// A mixed fixed-point line with a name, as the input echo writes it.
void BM_FormatLineMixed(benchmark::State& state) {
    const std::string name = "MAIN-GIRDER-01      ";
    int node = 0;
    for (auto _ : state) {
        std::string line = ortelan::format_line("(1X,A20,3I5,F10.3,2X,E12.4)",
                                                {name, ++node, 2, 3, kValues[0], kValues[1]});
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_FormatLineMixed);

// Seven lines' worth of records through the record-list form.
void BM_FormatRecordsReversion(benchmark::State& state) {
    std::vector<FmtItem> items;
    for (int i = 0; i < 42; ++i) items.emplace_back(kValues[i % 6]);
    for (auto _ : state) {
        auto records = ortelan::format_records("(1X,6E13.5)", std::span<const FmtItem>(items));
        benchmark::DoNotOptimize(records);
    }
}
BENCHMARK(BM_FormatRecordsReversion);

// A row of the beam end-force tables: a name field, then four forces of
// every magnitude in E13.4 (the values cycle through a table of 64).
void BM_EndForceRow(benchmark::State& state) {
    static const ortelan::Format layout("(A12,2E13.4,A11,2X,2E13.4,A1)");
    double values[64];
    double v = 1.0e-7;
    for (double& x : values) {
        x = v;
        v *= -3.7;
    }
    std::string line;
    std::size_t k = 0;
    for (auto _ : state) {
        line.clear();
        const FmtItem items[] = {
            "  GE1-1", values[k % 64], values[(k + 1) % 64], "  ", values[(k + 2) % 64], values[(k + 3) % 64], " "};
        ortelan::append_formatted(line, layout, items);
        benchmark::DoNotOptimize(line);
        k += 4;
    }
}
BENCHMARK(BM_EndForceRow);

void BM_FreeLine(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        std::string line = ortelan::free_line({"NUMBER OF NODES =", ++n, " LENGTH =", kValues[0]});
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_FreeLine);

}  // namespace
