// The grid's load tables through a whole analysis: saved into .Z00 at the
// set-up of a grid model, back in the model after the stage, never taken from
// the .Z00 of an earlier analysis, and left alone for a general model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "grid_input/read_grid_input.h"
#include "model/model.h"
#include "runtime/cp932.h"
#include "shell/command_line_analysis.h"
#include "shell/shell_state.h"
#include "support/model_capacities.h"
#include "support/program_run.h"
#include "support/scripted_fixture.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

// What a .Z00 holds, read at its fixed offsets.
struct SavedTables {
    std::int32_t lines = 0, crosses = 0, girders = 0, sways = 0, deck_loads = 0;
    std::vector<double> line_points, girder_points, intensities;
    std::size_t size = 0;
};

SavedTables read_saved_tables(const std::string& b) {
    SavedTables t;
    t.size = b.size();
    if (b.size() < 16) return t;
    auto i32 = [&](std::size_t at) {
        std::int32_t v = 0;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    auto reals = [&](std::size_t at, std::size_t n) {
        std::vector<double> v(n);
        if (at + 8 * n <= b.size()) std::memcpy(v.data(), b.data() + at, 8 * n);
        return v;
    };
    t.lines = i32(0), t.crosses = i32(4), t.girders = i32(8), t.sways = i32(12);
    const std::size_t item5 = 16, item6 = item5 + 24 * std::size_t(t.crosses * t.lines);
    const std::size_t item7 = item6 + 24 * std::size_t(t.crosses * t.girders);
    t.line_points = reals(item5, 3 * std::size_t(t.crosses * t.lines));
    t.girder_points = reals(item6, 3 * std::size_t(t.crosses * t.girders));
    if (item7 + 4 <= b.size()) t.deck_loads = i32(item7);
    t.intensities = reals(item7 + 4, 4 * std::size_t(t.sways * t.deck_loads));
    return t;
}

// The same items taken from the tables of a model.
SavedTables tables_of(const Model& m) {
    SavedTables t;
    t.lines = m.NUMBER_LINE, t.crosses = m.NUMBER_CROSS, t.girders = m.NUMBER_GIRDER, t.sways = m.NUMBER_SWAY;
    t.deck_loads = m.NUMBER_DECK_LOAD;
    for (int c = 1; c <= t.crosses; ++c)
        for (int k = 1; k <= 3 * t.lines; ++k)
            t.line_points.push_back(m.LINE_POINT((k - 1) / 3 + 1, c, (k - 1) % 3 + 1));
    for (int c = 1; c <= t.crosses; ++c)
        for (int k = 1; k <= 3 * t.girders; ++k)
            t.girder_points.push_back(m.GIRDER_POINT((k - 1) / 3 + 1, c, (k - 1) % 3 + 1));
    for (int s = 1; s <= t.sways; ++s)
        for (int d = 1; d <= t.deck_loads; ++d)
            for (const auto& [side, end] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}})
                t.intensities.push_back(m.DECK_LOAD_SURFACE(d, side, s, end));
    return t;
}

void expect_same(const SavedTables& a, const SavedTables& b) {
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(a.crosses, b.crosses);
    EXPECT_EQ(a.girders, b.girders);
    EXPECT_EQ(a.sways, b.sways);
    EXPECT_EQ(a.deck_loads, b.deck_loads);
    EXPECT_EQ(a.line_points, b.line_points);
    EXPECT_EQ(a.girder_points, b.girder_points);
    EXPECT_EQ(a.intensities, b.intensities);
}

const std::string SURFACE_LOAD = "[GRID_LOAD]\nSURFACE PAVE L1 L2 2.0 3.0 0.25\n[END_GRID_LOAD]\n";

// The bundled grid example (UTF-8) with `block` before its [LOAD_ELEM] and
// `common_row` in its [GRID_COMMON].
std::string grid_example(const std::string& block, const std::string& common_row = "") {
    std::string s = from_cp932(read_file_bytes(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_girder_grid.abd"));
    s.insert(s.find("[LOAD_ELEM]"), block);
    s.insert(s.find("[END_GRID_COMMON]"), common_row);
    return s;
}

class LoadTablesRun : public ScriptedFixture {
protected:
    // Writes the input as bridge.<extension> (a grid input with the example's
    // alignment file beside it).
    fs::path write_input(const std::string& utf8, const std::string& extension) {
        const fs::path input = dir / ("bridge." + extension);
        write_file_bytes(input, to_cp932(utf8));
        if (extension == "abd")
            fs::copy_file(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_girder_grid.LI9", dir / "bridge.LI9",
                          fs::copy_options::overwrite_existing);
        return input;
    }
    fs::path results(const std::string& extension) const { return dir / "bridge_計算結果" / ("bridge" + extension); }

    // The grid's tables as the reading of the input leaves them.
    std::unique_ptr<Model> read_grid(const std::string& utf8) {
        auto m = std::make_unique<Model>();
        size_model_tables(*m, {.nodes = 40,
                               .elements = 60,
                               .load_cases = 4,
                               .lines = 4,
                               .girders = 4,
                               .sways = 6,
                               .cross_beams = 6,
                               .deck_loads = 2});
        const fs::path folder = dir / "reading";
        fs::create_directories(folder);
        write_file_bytes(folder / "bridge.abd", to_cp932(utf8));
        fs::copy_file(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_girder_grid.LI9", folder / "bridge.LI9");
        WorkFileSet reading;
        for (int k : {WF_INPUT, WF_CHK, WF_ZAB}) {
            const fs::path p =
                folder / (k == WF_INPUT ? std::string("bridge.abd") : "bridge" + std::string(work_file_extension(k)));
            reading.WORK_FILE_NAME[static_cast<std::size_t>(k)] = p;
            reading.WORK_FILE_NAME_TEXT[static_cast<std::size_t>(k)] = p.string();
            EXPECT_TRUE(is_text_member(k) ? reading.text(k).open(p) : reading.binary(k).open(p)) << p;
        }
        GridInputNames names;
        names.INPUT_DIRECTORY = to_cp932(folder.string() + "/");
        names.INPUT_BASE_NAME = "bridge";
        names.INPUT_STEM = names.INPUT_DIRECTORY + names.INPUT_BASE_NAME;
        EXPECT_EQ(exit_status_of([&] { read_grid_input(*m, reading, names, 1); }), -1);
        reading.close_all();
        return m;
    }

    // Analyses the input from the command line in this process; the status
    // (-1 when the analysis returned).
    int analyse(const fs::path& input) {
        return analyse_from_command_line(model, shell, files, input, dir.path()).value_or(-1);
    }

    ShellState shell;
    Model model;
};

TEST_F(LoadTablesRun, ProgramSavesTheGridTablesOfAGridModel) {
    if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    const std::string input = grid_example(SURFACE_LOAD);
    write_input(input, "abd");
    const ProgramRun r = run_program(dir.path(), {"bridge.abd"});
    ASSERT_EQ(r.status, 0) << r.output;

    const SavedTables saved = read_saved_tables(read_file_bytes(results(".Z00")));
    const std::unique_ptr<Model> grid = read_grid(input);
    expect_same(saved, tables_of(*grid));
    EXPECT_EQ(saved.size, 16 + 24u * saved.crosses * (saved.lines + saved.girders) + 4 + 32u * saved.sways);
    // Two girders 3 m apart over three cross beams 10 m apart, one surface
    // load of 2.0 and 3.0 kN/m2 on its two bounding lines, scaled by 0.25.
    EXPECT_EQ(saved.girders, 2);
    EXPECT_EQ(saved.sways, 3);
    ASSERT_EQ(saved.deck_loads, 1);
    ASSERT_GE(saved.crosses, 3);
    EXPECT_EQ(saved.girder_points[3 * (2 * 1 + 0) + 0], 10.0);  // G1 at the second cross line: X
    EXPECT_EQ(saved.girder_points[3 * (2 * 1 + 0) + 1], 3.0);   // Y
    EXPECT_EQ(saved.girder_points[3 * (2 * 1 + 1) + 1], 0.0);   // G2: Y
    EXPECT_EQ(saved.intensities[4 * 1 + 0], 0.5);               // C2, left, start
    EXPECT_EQ(saved.intensities[4 * 1 + 1], 0.75);              // C2, right, start
}

TEST_F(LoadTablesRun, TablesAreBackAfterTheStage) {
    const std::string input = grid_example(SURFACE_LOAD);
    const int status = analyse(write_input(input, "abd"));
    ASSERT_TRUE(status == -1 || status == EXIT_COMPLETED) << status;
    EXPECT_NE(read_file_bytes(results(".TEM")).find("OK FINISHED"), std::string::npos);

    // Released at the calculation start and after the echo, created again at
    // their capacities and read back from the .Z00.
    ASSERT_TRUE(model.LINE_POINT.allocated());
    EXPECT_EQ(model.LINE_POINT.extent(1), model.MAX_LINE);
    EXPECT_EQ(model.LINE_POINT.extent(2), model.MAX_CROSS);
    EXPECT_EQ(model.GIRDER_POINT.extent(1), model.MAX_GIRDER);
    ASSERT_TRUE(model.DECK_LOAD_SURFACE.allocated());
    EXPECT_EQ(model.DECK_LOAD_SURFACE.extent(1), model.MAX_DECK_LOAD);
    EXPECT_EQ(model.DECK_LOAD_SURFACE.extent(3), model.MAX_SWAY);
    const std::unique_ptr<Model> grid = read_grid(input);
    expect_same(tables_of(model), tables_of(*grid));
    EXPECT_EQ(model.NUMBER_DECK_LOAD, 1);
}

TEST_F(LoadTablesRun, SlabCastingGridWithoutNamedCasesSavesBeforeItRestores) {
    // The .Z00 of an earlier analysis of another grid: one line, one girder,
    // one cross line, one cross beam, no deck loads.
    fs::create_directories(results("").parent_path());
    std::string stale(16, '\0');
    for (int i = 0; i < 4; ++i) stale[4 * static_cast<std::size_t>(i)] = 1;
    const double nine[6] = {9, 9, 9, 9, 9, 9};
    stale.append(reinterpret_cast<const char*>(nine), sizeof nine);
    stale.append(4, '\0');
    write_file_bytes(results(".Z00"), stale);

    const std::string input = grid_example("", "GIRDER_TYPE 合成 2\n");
    const int status = analyse(write_input(input, "abd"));
    ASSERT_TRUE(status == -1 || status == EXIT_COMPLETED) << status;
    ASSERT_EQ(model.GIRDER_TYPE, GIRDER_BEFORE_COMPOSITE);
    // No named cases of its own: after the stage close the case list holds
    // the basic load cases only.
    EXPECT_EQ(model.NUMBER_CASE_NAME, model.NUMBER_LOAD_CASE);

    const std::unique_ptr<Model> grid = read_grid(input);
    const SavedTables expected = tables_of(*grid);
    EXPECT_EQ(expected.girders, 2);
    expect_same(read_saved_tables(read_file_bytes(results(".Z00"))), expected);
    expect_same(tables_of(model), expected);
}

TEST_F(LoadTablesRun, GeneralModelLeavesTheLoadTablesAlone) {
    fs::copy_file(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_span_girders.inp", dir / "bridge.inp");
    const int status = analyse(dir / "bridge.inp");
    ASSERT_TRUE(status == -1 || status == EXIT_COMPLETED) << status;
    EXPECT_EQ(read_file_bytes(results(".Z00")).size(), 0u);
    // The line points, released at the calculation start, are not created
    // again; the girder points stay as the allocation left them, empty.
    EXPECT_FALSE(model.LINE_POINT.allocated());
    EXPECT_TRUE(std::all_of(model.GIRDER_POINT.begin(), model.GIRDER_POINT.end(), [](double v) { return v == 0.0; }));
    EXPECT_EQ(model.NUMBER_CROSS, 0);

    // The self-weight (2 girders x 40 m x 20 kN/m, 5 cross beams x 3 m x
    // 2 kN/m) is still carried by the six supports.
    const std::string out = from_cp932(read_file_bytes(results(".OUT")));
    double total = 0.0;
    for (const char* node : {"G1-00", "G1-20", "G1-40", "G2-00", "G2-20", "G2-40"}) {
        const std::vector<double> row = table_row(out, "RESULT OF Reaction Force:", "自重", node);
        ASSERT_EQ(row.size(), 6u) << node;
        total += row[2];
    }
    EXPECT_NEAR(total, 2 * 40 * 20.0 + 5 * 3 * 2.0, 0.5);
}

}  // namespace
}  // namespace ortelan::test
