// Element stiffness and node renumbering on a generated grid of 10 girders
// by 200 cross beams (2000 nodes, 1990 girder and 1800 cross-beam elements).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "frame/beam_element.h"
#include "frame/element_axes.h"
#include "frame/node_renumbering.h"
#include "frame/skyline_layout.h"
#include "model/model.h"
#include "support/model_capacities.h"
#include "model/work_files.h"

namespace {

using namespace ortelan;

// Node numbers are g * 1000 + s, so SWAYS must not exceed 1000: with 1001, the last node of girder
// 1 would be 2001, the same as the first of girder 2.
constexpr int GIRDERS = 10;
constexpr int SWAYS = 200;

// Nodes numbered girder by girder (g x 1000 + s), so the input order has a
// wide profile and the renumbering has work to do. Element ends hold user
// node numbers, as the reader leaves them.
std::unique_ptr<Model> make_grid() {
    auto m = std::make_unique<Model>();
    const int nodes = GIRDERS * SWAYS;
    // 10 x 199 girder elements plus 9 x 200 cross beams give 3790. The two add loops below must
    // produce exactly this count, since the tables are sized from it first.
    const int elements = GIRDERS * (SWAYS - 1) + (GIRDERS - 1) * SWAYS;
    test::size_model_tables(*m, {.nodes = nodes, .elements = elements, .load_cases = 1});
    m->RENUM_WORK_1.resize(nodes);
    m->RENUM_WORK_2.resize(nodes);
    m->RENUM_WORK_3.resize(nodes);
    m->RENUM_WORK_4.resize(nodes);
    m->RENUM_TAKEN.resize(std::max(nodes, elements));
    m->RENUM_NODE_ELEMENTS.resize(nodes, m->MAX_ELEMENT_PER_NODE);
    m->RENUM_SAVED_COORD.resize(nodes, 3);
    m->RENUM_SAVED_ELEMENT_NODES.resize(elements, 3);
    m->PROFILE_COLUMN_POINTER.resize(6 * nodes);

    m->NUMBER_NODE = nodes;
    int n = 0;
    for (int g = 1; g <= GIRDERS; ++g) {
        for (int s = 1; s <= SWAYS; ++s) {
            ++n;
            // Row and number differ: girder 2, cross beam 3 sits in row 203 but carries the number
            // 2003.
            m->NODE_NUMBER(n) = g * 1000 + s;
            m->NODE_COORD(n, 1) = 5.0 * (s - 1);
            m->NODE_COORD(n, 2) = 2.5 * (g - 1);
            m->NODE_COORD(n, 3) = 0.001 * s;
            m->NODE_NAME(n) = "k_Pt_DIR+Z_3D";
        }
    }
    m->MATERIAL_E(1) = 2.0E8;
    m->MATERIAL_NU(1) = 0.3;
    m->SECTION_AREA(1) = 0.05;
    m->SECTION_IY(1) = 0.01;
    m->SECTION_IZ(1) = 0.02;
    m->SECTION_J(1) = 0.001;
    int e = 0;
    // Counts e up before writing, so rows start at 1. The ends a and b are node numbers, not rows,
    // and the third node repeats the first end.
    auto add = [&](int a, int b) {
        ++e;
        m->ELEMENT_NUMBER(e) = e;
        m->ELEMENT_NAME(e) = "E" + std::to_string(e);
        m->ELEMENT_NODES(e, 1) = a;
        m->ELEMENT_NODES(e, 2) = b;
        m->ELEMENT_NODES(e, 3) = a;
        m->ELEMENT_SECTION(e) = 1;
        m->ELEMENT_MATERIAL(e) = 1;
    };
    for (int g = 1; g <= GIRDERS; ++g)
        for (int s = 1; s < SWAYS; ++s) add(g * 1000 + s, g * 1000 + s + 1);
    // Cross beams follow the girder elements, so they take rows 1991 to 3790; the first joins 1001
    // and 2001.
    for (int s = 1; s <= SWAYS; ++s)
        for (int g = 1; g < GIRDERS; ++g) add(g * 1000 + s, (g + 1) * 1000 + s);
    m->NUMBER_ELEMENT = e;
    return m;
}

// Holds the scratch file open for the life of one benchmark. The process id keeps parallel runs
// apart, but two objects alive in one process would share the same path.
struct ChkFile {
    ChkFile() {
        path = std::filesystem::temp_directory_path() / ("ortelan_bench_frame_" + std::to_string(getpid()) + ".CHK");
        files.chk().open(path);
    }
    ~ChkFile() {
        files.close_all();
        std::filesystem::remove(path);
    }
    std::filesystem::path path;
    WorkFileSet files;
};

void BM_NodeRenumbering(benchmark::State& state) {
    const auto pristine = make_grid();
    ChkFile chk;
    auto m = std::make_unique<Model>();
    for (auto _ : state) {
        // Renumbering alters the model in place, so each pass starts from a fresh copy and a
        // rewound file, both prepared off the clock.
        state.PauseTiming();
        *m = *pristine;
        chk.files.chk().rewind();
        state.ResumeTiming();
        std::int32_t errors = 0;
        check_elements_and_renumber_nodes(*m, chk.files, errors);
        benchmark::DoNotOptimize(m->RENUM_WORK_4.data());
    }
    // Measured on the last pass's numbering, after the loop, so it adds nothing to the reported
    // time.
    std::int32_t band = 0, profile = 0;
    compute_skyline_profile(*m, band, profile);
    state.counters["profile"] = profile;
    state.counters["max_band"] = band;
}
BENCHMARK(BM_NodeRenumbering)->Unit(benchmark::kMillisecond);

// Axes, local stiffness and the fixed-end forces of one uniform load for
// every element.
void BM_ElementStiffness(benchmark::State& state) {
    auto m = make_grid();
    ChkFile chk;
    std::int32_t errors = 0;
    // Element ends start as user numbers up to 10200, far beyond the 2000 node rows, so this runs
    // once before the axes are computed.
    check_elements_and_renumber_nodes(*m, chk.files, errors);
    MemberLoadValues load;
    load(1) = 10.0;
    load(2) = 10.0;
    load(3) = 0.0;
    load(4) = -1.0;
    ReleaseFlags release;
    for (auto _ : state) {
        // Inside the timed loop, so each pass pays for the axes as well as the element work that
        // reads them.
        compute_element_axes(*m);
        double sum = 0.0;
        for (std::int32_t e = 1; e <= m->NUMBER_ELEMENT; ++e) {
            Matrix3 d;
            for (int r = 1; r <= 3; ++r)
                for (int c = 1; c <= 3; ++c) d(r, c) = m->ELEMENT_DIRCOS(e, r, c);
            Matrix12 t, k;
            build_element_transformation(d, t);
            compute_beam_stiffness(*m, e, k, false);
            Vector12 fef;
            // The literals repeat the modulus, area and inertias that make_grid gives material 1
            // and section 1; change both together.
            compute_fixed_end_forces(t, 2.0E8, m->ELEMENT_LENGTH(e), 0.05, 0.01, 0.02, false, release, fef, -3, load);
            // One entry of each result goes into the sum, which keeps the compiler from dropping
            // either computation.
            sum += k(2, 2) + fef(3);
        }
        benchmark::DoNotOptimize(sum);
    }
    // Makes the reported rate elements per second, 3790 for each pass.
    state.SetItemsProcessed(state.iterations() * m->NUMBER_ELEMENT);
}
BENCHMARK(BM_ElementStiffness)->Unit(benchmark::kMillisecond);

void BM_SkylineLayout(benchmark::State& state) {
    auto m = make_grid();
    ChkFile chk;
    std::int32_t errors = 0;
    check_elements_and_renumber_nodes(*m, chk.files, errors);
    // Declared outside the loop so that its storage can be reused between passes.
    std::vector<std::int32_t> lowest;
    for (auto _ : state) {
        std::int32_t band = 0;
        const std::int64_t total = lay_out_skyline_columns(m->NUMBER_NODE, m->NUMBER_ELEMENT, m->ELEMENT_NODES,
                                                           m->BOUNDARY_CODE, m->PROFILE_COLUMN_POINTER, lowest, band);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_SkylineLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
