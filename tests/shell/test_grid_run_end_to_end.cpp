// The whole program on the bundled grid example and its variants: the built
// ortelan-solverx runs on the console backend, and the numbers are read back
// from the binary result records and the tables of the .OUT listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runtime/cp932.h"
#include "shell/generated_model_names.h"
#include "shell/listed_cases.h"
#include "shell/near_relative.h"
#include "shell/result_member_bytes.h"
#include "stages/result_store_layout.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

constexpr double P = 100.0, SPAN = 20.0, E = 2.0E8, I = 0.01;

class GridRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    }
    // The example's input as UTF-8 text.
    static std::string example() {
        return from_cp932(read_file_bytes(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_girder_grid.abd"));
    }
    // Writes `utf8_input` as grid.abd (with the example's alignment file
    // unless told otherwise) and runs the program on it.
    ProgramRun analyse(const std::string& utf8_input, bool with_alignment_file = true) {
        write_file_bytes(dir / "grid.abd", to_cp932(utf8_input));
        if (with_alignment_file)
            fs::copy_file(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_girder_grid.LI9", dir / "grid.LI9",
                          fs::copy_options::overwrite_existing);
        return run_program(dir.path(), {"grid.abd"});
    }
    fs::path results(const std::string& extension) const { return dir / "grid_計算結果" / ("grid" + extension); }
    std::string text(const std::string& extension) const { return from_cp932(read_file_bytes(results(extension))); }

    // Node and element indices of the result records (the result store's
    // order), and each node's y coordinate from the run's generated input.
    void read_generated_model() {
        GeneratedModelNames g = read_generated_model_names(read_file_bytes(results(".Z1D")), text("_KOVA_ABD.inn"));
        node = std::move(g.node);
        element = std::move(g.element);
        node_y = std::move(g.node_y);
    }
    // The load-case slot of each case name: the order of the displacement
    // tables in the listing.
    std::map<std::string, int> case_slots() const {
        std::map<std::string, int> slots;
        for (const std::string& c : listed_cases(text(".OUT"))) slots[c] = static_cast<int>(slots.size()) + 1;
        return slots;
    }
    std::size_t neq() const { return 6 * node.size(); }
    double value(const std::vector<ResultRecord>& records, int slot, int node_index, int direction) const {
        return records.at(static_cast<std::size_t>(slot - 1))
            .v.at(static_cast<std::size_t>(6 * (node_index - 1) + direction - 1));
    }

    TempDir dir;
    std::map<std::string, int> node, element;
    std::map<int, double> node_y;
};

TEST_F(GridRun, ExampleGridMatchesBeamTheory) {
    const ProgramRun r = analyse(example());
    ASSERT_EQ(r.status, 0) << r.output << text(".CHK");
    read_generated_model();
    ASSERT_TRUE(node.count("G1-C2") && node.count("G2-C2") && node.count("G1-S1")) << text("_KOVA_ABD.inn");

    const std::string chk = text(".CHK");
    // One span of 20 m, and no warning anywhere.
    EXPECT_NE(chk.find("支間数 = 1\r\n 支間長 =  0.2000E+02\r\n"), std::string::npos) << chk;
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = chk.find(what); at != std::string::npos; at = chk.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_GT(count("Number of Warnings =  0\r\n"), 0u);
    EXPECT_EQ(count("Number of Warnings ="), count("Number of Warnings =  0\r\n")) << chk;

    const std::map<std::string, int> slots = case_slots();
    ASSERT_EQ(slots.size(), 2u) << text(".OUT");
    const int middle = slots.at("P_MID_C2"), point = slots.at("P_G1_C2");
    const auto disp = read_records(results(".Z0D"), neq());
    const auto reaction = read_records(results(".Z0R"), neq());
    ASSERT_EQ(disp.size(), 2u);
    ASSERT_EQ(reaction.size(), 2u);
    const char* supports[] = {"G1-S1", "G1-S3", "G2-S1", "G2-S3"};

    // Case 1: 100 kN at the middle of C2 -- each girder a simple beam with
    // P/2 at its middle.
    for (const char* s : supports) EXPECT_TRUE(near_rel(value(reaction, middle, node.at(s), 3), P / 4.0)) << s;
    const double uz = -(P / 2.0) * SPAN * SPAN * SPAN / (48.0 * E * I);
    for (const char* n : {"G1-C2", "G2-C2"})
        EXPECT_TRUE(near_rel(value(disp, middle, node.at(n), 3), uz)) << n << " " << value(disp, middle, node.at(n), 3);

    const std::size_t elements = element.size();
    const auto forces = read_records(results(".Z0F"), 12 * elements);
    ASSERT_EQ(forces.size(), 2u);
    auto force = [&](const std::string& name, int k) {
        return forces.at(static_cast<std::size_t>(middle - 1))
            .v.at(static_cast<std::size_t>(12 * (element.at(name) - 1) + k - 1));
    };
    ASSERT_TRUE(element.count("G1-S1&G1-C2") && element.count("G2-S1&G2-C2") && element.count("SG1-C2&G2-C2"))
        << text("_KOVA_ABD.inn");
    // The girder moments at C2 (J end of each girder's first element,
    // vertical bending about the local z axis) and the cross beam's vertical
    // end shears (local y, as for the girders) at both ends.
    for (const char* g : {"G1-S1&G1-C2", "G2-S1&G2-C2"})
        EXPECT_TRUE(near_rel(std::abs(force(g, 12)), P * SPAN / 8.0)) << g << " " << force(g, 12);
    for (int k : {2, 8})
        EXPECT_TRUE(near_rel(std::abs(force("SG1-C2&G2-C2", k)), P / 2.0)) << k << " " << force("SG1-C2&G2-C2", k);

    // Case 2: 100 kN at G1-C2; the supports leave RX free, so statics alone
    // put the whole load on G1.
    double sum = 0.0, moment = 0.0, g2 = 0.0;
    for (const char* s : supports) {
        const double fz = value(reaction, point, node.at(s), 3);
        sum += fz;
        moment += fz * node_y.at(node.at(s));
        if (std::string(s).rfind("G2", 0) == 0) g2 += fz;
    }
    EXPECT_TRUE(near_rel(sum, P)) << sum;
    EXPECT_TRUE(near_rel(moment, 3.0 * P)) << moment;
    EXPECT_TRUE(near_rel(g2, 0.0, P)) << g2;

    // The listing agrees at its printed precision.
    const std::string out = text(".OUT");
    const auto row = table_row(out, "RESULT OF DISPLACEMENT:", "P_MID_C2", "G1-C2");
    ASSERT_EQ(row.size(), 6u) << out;
    EXPECT_NEAR(row[2], uz, 1.0E-6);
    const auto support = table_row(out, "RESULT OF Reaction Force:", "P_MID_C2", "G2-S3");
    ASSERT_EQ(support.size(), 6u);
    EXPECT_NEAR(support[2], P / 4.0, 1.0E-3);
    EXPECT_NE(out.find("RESULT OF Beam End Force:"), std::string::npos);

    // The model export knows the generated direction nodes (indices 7-12)
    // and leaves them out; the six grid nodes are exported.
    const std::string geo = read_file_bytes(results(".GEO"));
    EXPECT_NE(geo.find("\nND            6 "), std::string::npos) << geo;
    EXPECT_EQ(geo.find("\nND            7 "), std::string::npos) << geo;
}

// The example with a girder load row: named cases make it a grid model whose
// unit loads at the six grid nodes are solved, with the unit load of
// [GRID_OPTION] or the default one, regrouped into influence lines and loaded
// with the dead loads; the run ends with its result store.
struct UnitLoadCase {
    const char* name;
    const char* option_block;
    double fz_infl;  // the unit load the option block gives
};

class GridModelRun : public GridRun, public ::testing::WithParamInterface<UnitLoadCase> {};

TEST_P(GridModelRun, UnitLoadsAtTheGridNodesAreSolvedAndTheNamedCasesEvaluated) {
    std::string input = example();
    const std::string girder_load = "[GRID_LOAD]\nGIRD 桁自重 G1 G2 S1 S3 10.0 10.0\n[END_GRID_LOAD]\n";
    input.insert(input.find("[LOAD_ELEM]"), girder_load);
    input.insert(input.find("[GRID_COMMON]"), GetParam().option_block);
    const ProgramRun r = analyse(input);
    ASSERT_EQ(r.status, 0) << r.output << text(".CHK");
    read_generated_model();
    ASSERT_EQ(node.size(), 12u) << text("_KOVA_ABD.inn");

    // The reaction influence lines: one record per node; under the unit load
    // at any grid node the four supports carry the whole unit load.
    const auto lines = read_records(results(".Z2R"), neq());
    ASSERT_EQ(lines.size(), node.size());
    for (const char* g : {"G1", "G2"})
        for (const char* s : {"S1", "C2", "S3"}) {
            const int p = node.at(std::string(g) + "-" + s);
            double sum = 0.0;
            for (const char* support : {"G1-S1", "G1-S3", "G2-S1", "G2-S3"})
                sum += lines.at(static_cast<std::size_t>(node.at(support) - 1))
                           .v.at(static_cast<std::size_t>(6 * (p - 1) + 2));
            EXPECT_TRUE(near_rel(sum, GetParam().fz_infl)) << g << "-" << s << ": " << sum;
        }

    // The unit-load solutions are spent once the stages are done: the run
    // ends by writing its result store over them, with the grid tables, the
    // named cases followed by the basic cases, and the nodes of the
    // generated model (the basic cases in their output order).
    const StoreImage store = read_store_image(read_file_bytes(results(".Z1D")));
    ASSERT_TRUE(store.complete);
    EXPECT_EQ(store.nodes, static_cast<std::int32_t>(node.size()));
    EXPECT_EQ(store.girder_names, (std::vector<std::string>{"G1", "G2"}));
    EXPECT_EQ(store.sway_names, (std::vector<std::string>{"S1", "C2", "S3"}));
    EXPECT_EQ(store.case_names, (std::vector<std::string>{sj("桁自重"), sj("[死荷重合計]"), sj("[雪荷重]"),
                                                          sj("[死荷重+雪荷重]"), "P_G1_C2", "P_MID_C2"}));
    EXPECT_EQ(store.version, 20070118);
    std::int32_t stored_nodes = 0;
    std::memcpy(&stored_nodes, read_file_bytes(results(".Z1R")).data(), 4);
    EXPECT_EQ(stored_nodes, static_cast<std::int32_t>(node.size()));

    // The basic tables stay out of a listing with named cases. No live load
    // is requested, so nothing is noted.
    const std::string out = text(".OUT");
    EXPECT_NE(out.find("主桁名  = :         G1    G2"), std::string::npos) << out;
    EXPECT_NE(out.find("支間長  = :         20.000"), std::string::npos);
    EXPECT_NE(out.find("線荷重: CASE = 桁自重_G1"), std::string::npos);
    EXPECT_EQ(out.find("RESULT OF DISPLACEMENT:"), std::string::npos);
    EXPECT_EQ(out.find("RESULT OF Reaction Force:"), std::string::npos);
    EXPECT_EQ(out.find("RESULT OF Beam End Force:"), std::string::npos);
    EXPECT_EQ(text(".CHK").find("名前付き荷重ケース"), std::string::npos) << text(".CHK");
    EXPECT_NE(read_file_bytes(results(".TEM")).find("OK FINISHED"), std::string::npos);
    // A grid model keeps its second influence files; without fatigue lanes
    // the special listing and the fatigue results are removed when empty.
    EXPECT_TRUE(fs::exists(results(".Z2D")));
    EXPECT_FALSE(fs::exists(results(".SPE")));
    EXPECT_FALSE(fs::exists(results(".ZFA")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridModelRun,
    ::testing::Values(UnitLoadCase{"DefaultUnitLoad", "", 1.0},
                      UnitLoadCase{"HalfUnitLoad", "[GRID_OPTION]\nFZ_INFL 鉛直単位荷重 50\n[END_GRID_OPTION]\n", 0.5}),
    [](const ::testing::TestParamInfo<UnitLoadCase>& i) { return std::string(i.param.name); });

// A requested T load states the rule that places it in the check listing,
// once for each T kind requested (an L load states none). A
// before-composite run loads no live load in any stage, so it states
// nothing.
TEST_F(GridRun, RequestedTLoadKindsStateTheirRule) {
    const std::string rule = "の載荷方法：";
    std::string input = example();
    input.insert(input.find("[LOAD_ELEM]"),
                 "[GRID_LOAD]\nGIRD 桁自重 G1 G2 S1 S3 10.0 10.0\nLIVE AL L1 L2\nLIVE BT L1 L2\n[END_GRID_LOAD]\n");
    const ProgramRun r = analyse(input);
    ASSERT_EQ(r.status, 0) << r.output << text(".CHK");
    const std::string chk = text(".CHK");
    const std::size_t at = chk.find(" B 活荷重 (T荷重)" + rule);
    EXPECT_NE(at, std::string::npos) << chk;
    EXPECT_EQ(chk.find(" B 活荷重 (T荷重)" + rule, at + 1), std::string::npos) << chk;
    EXPECT_NE(chk.find("輪荷重 P = 100 kN"), std::string::npos) << chk;
    EXPECT_EQ(chk.find("A 活荷重 (L荷重)" + rule), std::string::npos) << chk;
    EXPECT_EQ(chk.find("A 活荷重 (T荷重)" + rule), std::string::npos) << chk;

    input.insert(input.find("[END_GRID_COMMON]"), "GIRDER_TYPE 主桁 合成前\n");
    const ProgramRun before = analyse(input);
    ASSERT_EQ(before.status, 0) << before.output << text(".CHK");
    EXPECT_EQ(text(".CHK").find(rule), std::string::npos) << text(".CHK");
}

// The deck of the example with its deck lines on the girder lines, loaded by
// named cases: a surface load over the deck, a line load on the middle line,
// a point load at each girder's midspan node without distances and two
// strips between the girder lines. The loads are symmetric about the middle
// line, so each girder carries half of each, whatever the cross beams do:
// per girder a uniform load w gives w L^2 / 8 at midspan and w L / 2 at
// each support, a point load P at midspan P L / 4 and P / 2.
TEST_F(GridRun, DeadLoadsOnTheInfluenceLinesMatchBeamTheory) {
    std::string input = example();
    input.insert(input.find("[LOAD_ELEM]"),
                 "[GRID_LOAD]\n"
                 "SURF 舗装 L1 L2 10.0 10.0 1.0\n"
                 "LINE_L 中央線 L1 L2 0.5 5.0\n"
                 "POINT 点荷重 C2 G1 100.0\n"
                 "POINT 点荷重 C2 G2 100.0\n"
                 "LINE_S 帯状3 L1 L2 4.0 4.0 3.0\n"
                 "LINE_S 帯状1 L1 L2 4.0 4.0 1.0\n"
                 "[END_GRID_LOAD]\n");
    std::string lines = read_file_bytes(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_girder_grid.LI9");
    for (const char* s : {"0.0", "10.0", "20.0"}) {
        const std::string x = s;
        lines.replace(lines.find("L1 " + x + " 4.0"), ("L1 " + x + " 4.0").size(), "L1 " + x + " 3.0");
        lines.replace(lines.find("L2 " + x + " -1.0"), ("L2 " + x + " -1.0").size(), "L2 " + x + " 0.0");
    }
    write_file_bytes(dir / "grid.LI9", lines);
    const ProgramRun r = analyse(input, false);
    ASSERT_EQ(r.status, 0) << r.output << text(".CHK");
    read_generated_model();

    const StoreImage store = read_store_image(read_file_bytes(results(".Z1D")));
    ASSERT_TRUE(store.complete);
    auto slot = [&](const char* utf8) {
        const auto at = std::find(store.case_names.begin(), store.case_names.end(), sj(utf8));
        return at == store.case_names.end() ? 0 : static_cast<int>(at - store.case_names.begin()) + 1;
    };
    const int surface = slot("舗装"), line = slot("中央線"), point = slot("点荷重"), strip_3 = slot("帯状3"),
              strip_1 = slot("帯状1"), total = slot("[死荷重合計]");
    ASSERT_TRUE(surface && line && point && strip_3 && strip_1 && total) << text(".OUT");

    const CaseMember reactions = read_case_member(results(".Z3R"));
    const CaseMember forces = read_case_member(results(".Z3F"));
    ASSERT_EQ(reactions.n, static_cast<std::int32_t>(node.size()));
    ASSERT_EQ(forces.n, static_cast<std::int32_t>(element.size()));
    ASSERT_FALSE(reactions.v.empty() || forces.v.empty());

    struct Expected {
        int slot;
        double moment, reaction;
    };
    const Expected cases[] = {{surface, 10.0 * 1.5 * SPAN * SPAN / 8.0, 10.0 * 1.5 * SPAN / 2.0},
                              {line, 2.5 * SPAN * SPAN / 8.0, 2.5 * SPAN / 2.0},
                              {point, P * SPAN / 4.0, P / 2.0}};
    for (const Expected& c : cases) {
        for (const char* g : {"G1", "G2"}) {
            const std::string gs = g;
            // The moment at C2: end J of the girder's first element, end I of
            // its second (vertical bending about the local z axis), with the
            // signs the frame core gives the end forces of downward loads.
            const double before = forces(element.at(gs + "-S1&" + gs + "-C2"), c.slot, 12);
            const double after = forces(element.at(gs + "-C2&" + gs + "-S3"), c.slot, 6);
            EXPECT_TRUE(near_rel(before, c.moment)) << gs << " case " << c.slot << ": " << before;
            EXPECT_TRUE(near_rel(after, -c.moment)) << gs << " case " << c.slot << ": " << after;
            for (const char* s : {"-S1", "-S3"})
                EXPECT_TRUE(near_rel(reactions(node.at(gs + s), c.slot, 3), c.reaction))
                    << gs << s << " case " << c.slot << ": " << reactions(node.at(gs + s), c.slot, 3);
        }
    }
    // Each strip carries its intensity over the 3 m between the girder lines
    // once: 12 kN/m over the span, whatever its third number.
    auto fz_sum = [&](int c) {
        double sum = 0.0;
        for (const char* s : {"G1-S1", "G1-S3", "G2-S1", "G2-S3"}) sum += reactions(node.at(s), c, 3);
        return sum;
    };
    EXPECT_TRUE(near_rel(fz_sum(strip_3), 4.0 * 3.0 * SPAN)) << fz_sum(strip_3);
    EXPECT_TRUE(near_rel(fz_sum(strip_1), 4.0 * 3.0 * SPAN)) << fz_sum(strip_1);

    // The total of the dead loads is the sum of the named dead-load cases.
    for (const CaseMember* member : {&reactions, &forces})
        for (int e = 1; e <= member->n; ++e)
            for (int k = 1; k <= member->nc; ++k) {
                double sum = 0.0;
                for (int c : {surface, line, point, strip_3, strip_1}) sum += (*member)(e, c, k);
                EXPECT_TRUE(near_rel((*member)(e, total, k), sum, 1.0)) << e << " " << k;
            }
}

TEST_F(GridRun, UnknownCommonRowIsAnInputErrorNamingTheCheckListing) {
    std::string input = example();
    input.insert(input.find("[END_GRID_COMMON]"), "NONSENSE 不明 1\n");
    const ProgramRun r = analyse(input);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("grid.CHK"), std::string::npos) << r.output;
    EXPECT_NE(text(".CHK").find("NONSENSE"), std::string::npos) << text(".CHK");
    EXPECT_FALSE(fs::exists(results(".OUT")) && text(".OUT").find("RESULT OF") != std::string::npos);
}

TEST_F(GridRun, MissingAlignmentFileIsAMissingFile) {
    const ProgramRun r = analyse(example(), false);
    EXPECT_EQ(r.status, 4) << r.output;
}

}  // namespace
}  // namespace ortelan::test
