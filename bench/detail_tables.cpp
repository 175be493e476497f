// The detail tables of the output listing for the generated 10 x 200 grid
// (generated_grid_input.h: 10 girders, 200 cross beams, three spans with
// supports on four cross beams) with 40 named cases: the node tables (UZ and
// RZ of the deck grid, RX and RY with the 3-D flag) and the member-force
// tables, each writer on its own and both in a row as the driver calls them.
//
// The model, the case table and the case-result members (.Z3D, .Z3R, .Z3F)
// are filled in code and written once into a temporary folder; each
// iteration rewinds the members and writes the listing afresh. Counters:
// lines of the listing written per call and its size in MB. Run by hand.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "generated_grid_input.h"
#include "influence/case_result_file.h"
#include "listings/detail_tables.h"
#include "model/model.h"
#include "model/work_files.h"
#include "runtime/cp932.h"
#include "support/model_capacities.h"

namespace {

using namespace ortelan;
using namespace ortelan::bench;

constexpr int kGirders = GRID_GIRDERS;
constexpr int kSways = GRID_SWAYS;
constexpr int kCases = 40;

std::int32_t node_of(std::int32_t g, std::int32_t s) { return (g - 1) * kSways + s; }

// The case names: dead-load cases, their total, live loads, settlements and
// the combinations, some of them hyphened (listed in no node table).
std::string case_name(int c) {
    if (c <= 8) return to_cp932("[死荷重]") + "D" + std::to_string(c);
    if (c == 9) return to_cp932("[死荷重合計]");
    if (c <= 20) return "L" + std::to_string(c);
    if (c <= 24) return to_cp932("沈下") + std::to_string(c);
    if (c <= 30) return to_cp932("死+雪") + std::to_string(c);
    if (c % 3 == 0) return "-(" + std::to_string(c) + ")";
    return "(COMB " + std::to_string(c) + ")";
}

struct DetailGrid {
    std::unique_ptr<Model> m = std::make_unique<Model>();
    WorkFileSet files;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ortelan_bench_detail_" + std::to_string(getpid()));

    DetailGrid() {
        build_model();
        std::filesystem::create_directories(dir);
        for (int k : {WF_OUT, WF_CHK, WF_Z3D, WF_Z3R, WF_Z3F}) {
            const auto path = dir / ("grid" + std::string(work_file_extension(k)));
            files.WORK_FILE_NAME[k] = path;
            files.WORK_FILE_NAME_TEXT[k] = path.string();
            if (is_text_member(k))
                files.text(k).open(path);
            else
                files.binary(k).open(path);
        }
        write_members();
    }
    DetailGrid(const DetailGrid&) = delete;
    DetailGrid& operator=(const DetailGrid&) = delete;
    ~DetailGrid() {
        files.close_all();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void build_model() {
        Model& mm = *m;
        const int nodes = kGirders * kSways;
        const int elements = kGirders * (kSways - 1) + (kGirders - 1) * kSways;
        test::size_model_tables(mm, {.nodes = nodes,
                                     .elements = elements,
                                     .lines = 2,
                                     .girders = kGirders,
                                     .sways = kSways,
                                     .cross_beams = kSways});
        mm.GIRDER_TYPE = GIRDER_NON_COMPOSITE;
        mm.TITLE = "GENERATED GRID 10 X 200";
        mm.NUMBER_NODE = nodes;
        mm.NUMBER_GIRDER = kGirders;
        mm.NUMBER_SWAY = kSways;
        for (int g = 1; g <= kGirders; ++g) mm.GIRDER_NAME(g) = "G" + std::to_string(g);
        for (int s = 1; s <= kSways; ++s) mm.SWAY_NAME(s) = grid_sway_name(s);
        for (int g = 1; g <= kGirders; ++g)
            for (int s = 1; s <= kSways; ++s) {
                const std::int32_t n = node_of(g, s);
                mm.NODE_NUMBER(n) = 1000 * g + s;
                mm.NODE_SORTED_ORDER(n) = n;
                mm.NODE_NAME(n) = "G" + std::to_string(g) + "-" + grid_sway_name(s);
                mm.NODE_COORD(n, 1) = GRID_SWAY_SPACING * (s - 1);
                mm.NODE_COORD(n, 2) = GRID_GIRDER_SPACING * (g - 1);
                mm.GRID_POINT_MAP(g, s) = n;
                mm.GRID_NODE(g, s) = n;
            }
        // Girder panels girder by girder, then the cross beams.
        int e = 0;
        auto add = [&](int a, int b, int section, const std::string& name) {
            ++e;
            mm.ELEMENT_NUMBER(e) = e;
            mm.ELEMENT_SORTED_ORDER(e) = e;
            mm.ELEMENT_NAME(e) = name;
            mm.ELEMENT_NODES(e, 1) = a;
            mm.ELEMENT_NODES(e, 2) = b;
            mm.ELEMENT_NODES(e, 3) = a;
            mm.ELEMENT_SECTION(e) = section;
            mm.ELEMENT_MATERIAL(e) = 1;
            return e;
        };
        mm.GIRDER_FIRST_PANEL.resize(kGirders);
        mm.GIRDER_PANEL_COUNT.resize(kGirders);
        for (int g = 1; g <= kGirders; ++g) {
            mm.GIRDER_FIRST_PANEL(g) = 1;
            mm.GIRDER_PANEL_COUNT(g) = kSways - 1;
            for (int s = 1; s < kSways; ++s)
                mm.GIRDER_ELEMENT(g, s) = add(node_of(g, s), node_of(g, s + 1), 1, "GP" + std::to_string(e + 1));
        }
        for (int s = 1; s <= kSways; ++s)
            for (int g = 1; g < kGirders; ++g)
                mm.SWAY_ELEMENT(g, s) = add(node_of(g, s), node_of(g + 1, s), 2, "SW" + std::to_string(e + 1));
        mm.NUMBER_ELEMENT = e;
        mm.NUMBER_SECTION = 2;
        mm.NUMBER_MATERIAL = 1;
        mm.SECTION_FLAG(1) = LOGICAL_TRUE;

        // Three spans: vertical supports on four cross beams.
        const int supports[4] = {1, 67, 134, kSways};
        for (int s : supports)
            for (int g = 1; g <= kGirders; ++g) mm.BOUNDARY_CODE(6 * (node_of(g, s) - 1) + 3) = 1;
        mm.NUMBER_SPAN = 3;
        for (int span = 1; span <= 3; ++span) {
            mm.SPAN_SWAY(span, 1) = supports[span - 1];
            mm.SPAN_SWAY(span, 2) = supports[span];
        }

        mm.NUMBER_CASE_NAME = kCases;
        for (int c = 1; c <= kCases; ++c) {
            mm.CASE_NAME(c) = case_name(c);
            mm.CASE_OUTPUT_ORDER(c) = c;
        }
        mm.CASE_MARK_1 = 9;
        mm.CASE_MARK_4 = 8;
    }

    void write_members() {
        Model& mm = *m;
        auto member = [&](int k, std::int32_t entities, std::int32_t components) {
            Cube<double> image(entities, kCases, components);
            for (std::int32_t i = 1; i <= entities; ++i)
                for (std::int32_t c = 1; c <= kCases; ++c)
                    for (std::int32_t d = 1; d <= components; ++d)
                        image(i, c, d) = std::sin(0.001 * i + 0.1 * c + d) * (d == 3 ? 0.01 : 100.0);
            write_case_results(files, k, {entities, kCases, components}, image);
        };
        member(WF_Z3D, mm.NUMBER_NODE, 6);
        member(WF_Z3R, mm.NUMBER_NODE, 6);
        member(WF_Z3F, mm.NUMBER_ELEMENT, 12);
    }

    // A fresh listing and members read from their start.
    void restart() {
        TextFile& out = files.out();
        out.close();
        std::filesystem::resize_file(files.WORK_FILE_NAME[WF_OUT], 0);
        out.open(files.WORK_FILE_NAME[WF_OUT]);
        for (int k : {WF_Z3D, WF_Z3R, WF_Z3F}) files.binary(k).rewind();
    }
    void node_tables(const DetailTableRun& run) {
        m->NODE_RESULT.resize(m->NUMBER_NODE, m->NUMBER_CASE_NAME, 6);
        m->DETAIL_SPAN_VALUE_8.resize(m->NUMBER_SPAN, m->NUMBER_GIRDER, 8);
        m->DETAIL_SPAN_VALUE_4.resize(m->NUMBER_SPAN + 1, m->NUMBER_GIRDER, 4);
        write_reaction_displacement_details(*m, files, run);
        m->NODE_RESULT.clear();
    }
    void member_tables(const DetailTableRun& run) {
        m->ELEMENT_RESULT.resize(m->NUMBER_ELEMENT, m->NUMBER_CASE_NAME, 12);
        write_member_force_details(*m, files, run);
        m->ELEMENT_RESULT.clear();
    }
    // Lines and bytes of the listing as it stands.
    std::pair<double, double> listing_size() {
        files.out().flush();
        const std::string bytes = read_listing();
        double lines = 0;
        for (char ch : bytes) lines += ch == '\n' ? 1 : 0;
        return {lines, static_cast<double>(bytes.size())};
    }
    std::string read_listing() const {
        std::string bytes;
        std::FILE* f = std::fopen(files.WORK_FILE_NAME[WF_OUT].c_str(), "rb");
        if (!f) return bytes;
        char buf[1 << 16];
        std::size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, got);
        std::fclose(f);
        return bytes;
    }
};

DetailGrid& grid() {
    static DetailGrid g;
    return g;
}

enum Writers { NODES = 1, MEMBERS = 2, BOTH = 3 };

void BM_DetailTables(benchmark::State& state) {
    DetailGrid& g = grid();
    const int writers = static_cast<int>(state.range(0));
    const DetailTableRun run{g.m->TITLE, state.range(1) != 0};
    for (auto _ : state) {
        state.PauseTiming();
        g.restart();
        state.ResumeTiming();
        if (writers & NODES) g.node_tables(run);
        if (writers & MEMBERS) g.member_tables(run);
        g.files.out().flush();
    }
    const auto [lines, bytes] = g.listing_size();
    state.counters["lines"] = lines;
    state.counters["MB"] = bytes / 1.0E6;
}
BENCHMARK(BM_DetailTables)
    ->ArgNames({"writers", "3d"})
    ->Args({NODES, 0})
    ->Args({NODES, 1})
    ->Args({MEMBERS, 0})
    ->Args({MEMBERS, 1})
    ->Args({BOTH, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
