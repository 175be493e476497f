// The whole program on card-image grid inputs: the two-span plane grid of
// two girders with two support settlements, given as a card-image input and
// as its twin grid input, and the same grid as a file of two data sets.
//
// Each girder is a two-span beam, L = 20 m, EI = 2.0E8 x 0.01 = 2.0E6 kN m2,
// on supports at S1, P1 and S2; both girders settle alike, so the cross
// beams carry nothing. A settlement d of the middle support takes the force
// P = 6 EI d / L^3 (the central load that deflects a simple beam of 2L by d):
// 15 kN for d = 0.010, with P/2 at the ends, the moment P (2L) / 4 = 150 at
// P1, and the deflection P x (3 (2L)^2 - 4 x^2) / (48 EI) = 0.006875 at the
// quarter points. A settlement d of the end S2 is the rigid tilt of the
// girder (d/4, 3d/4 at the quarter points, d/2 at P1) with P1 pushed back up
// by d/2: half the forces of the first case with the opposite sign, and
// +0.0009375 at C1, -0.0040625 at C2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "runtime/cp932.h"
#include "shell/generated_model_names.h"
#include "shell/listed_cases.h"
#include "shell/near_relative.h"
#include "shell/result_member_bytes.h"
#include "shell/two_span_card_images.h"
#include "stages/result_store_layout.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

constexpr double FORCE_SCALE = 15.0;  // kN: the largest support force of the settlements

// One program run on a copy of an input in a temporary folder.
class InputRun {
public:
    InputRun(const fs::path& source, const std::string& name) : name_(name) {
        fs::copy_file(source, dir_ / name_);
        run_ = run_program(dir_.path(), {name_});
    }
    InputRun(const std::string& bytes, const std::string& name) : name_(name) {
        write_file_bytes(dir_ / name_, bytes);
        run_ = run_program(dir_.path(), {name_});
    }
    const ProgramRun& run() const { return run_; }
    std::string stem() const { return name_.substr(0, name_.rfind('.')); }
    fs::path results(const std::string& extension) const {
        return dir_ / (stem() + "_計算結果") / (stem() + extension);
    }
    std::string text(const std::string& extension) const { return from_cp932(read_file_bytes(results(extension))); }
    std::string bytes(const std::string& extension) const { return read_file_bytes(results(extension)); }
    const fs::path& dir() const { return dir_.path(); }

private:
    TempDir dir_;
    std::string name_;
    ProgramRun run_;
};

// The tests run the built program; without it they are skipped.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    }
};

// ---------------------------------------------------------------- settlements from the result records

struct SettlementCase {
    const char* name;
    double end_reaction, pier_reaction;  // FZ at S1 and S2, at P1 (each girder)
    double uz_c1, uz_c2;
    double pier_moment;  // the girder moment at P1
};

const SettlementCase SETTLEMENTS[] = {
    {"沈下P1", 7.5, -15.0, -0.006875, -0.006875, 150.0},
    {"沈下P2", -3.75, 7.5, 0.0009375, -0.0040625, 75.0},
};

// The closed-form settlements of each girder read from the displacement,
// reaction and end-force records of a run, with the cases in the order of
// its listing's displacement tables.
void expect_settlements(const InputRun& r, const SettlementCase* cases, std::size_t count, double stiffness_factor) {
    const GeneratedModelNames g = read_generated_model_names(r.bytes(".Z1D"), r.text("_KOVA_ABD.inn"));
    const std::size_t nodes = g.node.size(), elements = g.element.size();
    ASSERT_EQ(nodes, 11u) << r.text("_KOVA_ABD.inn");
    ASSERT_EQ(elements, 13u);
    const auto disp = read_records(r.results(".Z0D"), 6 * nodes);
    const auto reaction = read_records(r.results(".Z0R"), 6 * nodes);
    const auto force = read_records(r.results(".Z0F"), 12 * elements);
    ASSERT_EQ(disp.size(), count);
    ASSERT_EQ(reaction.size(), count);
    ASSERT_EQ(force.size(), count);
    auto node_value = [&](const std::vector<ResultRecord>& records, std::size_t slot, const std::string& node, int k) {
        return records.at(slot).v.at(static_cast<std::size_t>(6 * (g.node.at(node) - 1) + k - 1));
    };
    auto element_value = [&](std::size_t slot, const std::string& element, int k) {
        return force.at(slot).v.at(static_cast<std::size_t>(12 * (g.element.at(element) - 1) + k - 1));
    };
    for (std::size_t slot = 0; slot < count; ++slot) {
        const SettlementCase& c = cases[slot];
        SCOPED_TRACE(c.name);
        const double f = stiffness_factor;
        for (const std::string girder : {"G1", "G2"}) {
            for (const char* end : {"-S1", "-S2"})
                EXPECT_TRUE(near_rel(node_value(reaction, slot, girder + end, 3), f * c.end_reaction, FORCE_SCALE))
                    << girder << end << " " << node_value(reaction, slot, girder + end, 3);
            EXPECT_TRUE(near_rel(node_value(reaction, slot, girder + "-P1", 3), f * c.pier_reaction, FORCE_SCALE));
            EXPECT_TRUE(near_rel(node_value(disp, slot, girder + "-C1", 3), c.uz_c1, 0.01))
                << node_value(disp, slot, girder + "-C1", 3);
            EXPECT_TRUE(near_rel(node_value(disp, slot, girder + "-C2", 3), c.uz_c2, 0.01))
                << node_value(disp, slot, girder + "-C2", 3);
            // The moment about the girder's horizontal local axis at P1: end J
            // of the element before P1, end I of the one after it.
            const double before = element_value(slot, girder + "-C1&" + girder + "-P1", 11);
            const double after = element_value(slot, girder + "-P1&" + girder + "-C2", 5);
            EXPECT_TRUE(near_rel(std::abs(before), f * c.pier_moment)) << before;
            EXPECT_TRUE(near_rel(after, -before, FORCE_SCALE)) << after;
        }
        // The cross beams: every end force nil.
        for (const auto& [name, index] : g.element) {
            if (name.find("G1-") == std::string::npos || name.find("&G2-") == std::string::npos) continue;
            for (int k = 1; k <= 12; ++k)
                EXPECT_LE(std::abs(element_value(slot, name, k)), 1.0E-9 * FORCE_SCALE) << name << " " << k;
        }
    }
}

struct TwinInput {
    const char* what;
    fs::path source;
    const char* name;
    // The last node of the model export, when checked: the card-image
    // model's orientation point "k_Pt" is a node of its own.
    const char* last_exported_node;
};

void PrintTo(const TwinInput& input, std::ostream* os) { *os << input.what; }

class SettlementGrid : public ProgramTest, public ::testing::WithParamInterface<TwinInput> {};

TEST_P(SettlementGrid, RunsToTheClosedFormSettlementsOfItsTwoSpans) {
    const InputRun r(GetParam().source, GetParam().name);
    ASSERT_EQ(r.run().status, 0) << r.run().output << r.text(".CHK");
    EXPECT_NE(r.text(".CHK").find("支間数 = 2\r\n 支間長 =  0.2000E+02  0.2000E+02\r\n"), std::string::npos)
        << r.text(".CHK");
    ASSERT_EQ(listed_cases(r.text(".OUT")), (std::vector<std::string>{"沈下P1", "沈下P2"})) << r.text(".OUT");
    expect_settlements(r, SETTLEMENTS, 2, 1.0);
    EXPECT_EQ(r.bytes(".TEM").rfind("OK FINISHED WIHOUT ERROR", 0), 0u);
    if (!GetParam().last_exported_node) return;
    const std::string geo = r.bytes(".GEO");
    const std::size_t last = geo.rfind("\nND ");
    ASSERT_NE(last, std::string::npos) << geo;
    EXPECT_EQ(geo.substr(last + 1, geo.find('\r', last) - last - 1), GetParam().last_exported_node) << geo;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, SettlementGrid,
    ::testing::Values(TwinInput{"CardImage", fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_span_grid.ucg",
                                "grid.ucg", "ND           11  0.42400000E+02  0.72000000E+01  0.00000000E+00"},
                      TwinInput{"GridTwin", fs::path(ORTELAN_FIXTURE_DIR) / "two_span_grid_settlement.abd", "grid.abd",
                                nullptr}),
    [](const ::testing::TestParamInfo<TwinInput>& i) { return std::string(i.param.what); });

// ---------------------------------------------------------------- the listings of the twins

// The rows of the displacement, reaction and end-force tables of a listing:
// nodes by name, elements by their two end nodes; each row keeps its
// printed numbers and, for elements, the element's name.
struct ListedRow {
    std::string name;
    std::vector<std::string> numbers;
};
using ListedTables = std::map<std::string, ListedRow>;

bool is_number(const std::string& word) {
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    return !word.empty() && end == word.c_str() + word.size();
}

ListedTables listed_tables(const std::string& out) {
    ListedTables rows;
    std::istringstream in(out);
    std::string line, table, load_case, element_key;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream f(line);
        std::vector<std::string> w;
        for (std::string word; f >> word;) w.push_back(word);
        if (line.rfind(" RESULT OF ", 0) == 0) {
            table = line.substr(0, line.find(':'));
            load_case = w.empty() ? "" : w.back();
            element_key.clear();
            continue;
        }
        if (line.rfind(" RESULT", 0) == 0 || line.rfind(" 強制変位", 0) == 0 || (!w.empty() && w[0] == "TITLE:")) {
            table.clear();
            continue;
        }
        if (table.empty() || w.empty()) continue;
        const bool beam_forces = table.find("Beam End Force") != std::string::npos;
        if (!beam_forces && w.size() == 7 && w[0].find("k_Pt") != 0 && is_number(w[1])) {
            rows[table + "|" + load_case + "|" + w[0]] = ListedRow{w[0], {w.begin() + 1, w.end()}};
        } else if (beam_forces && w.size() == 5 && w[0].find('&') != std::string::npos) {
            element_key = table + "|" + load_case + "|" + w[1] + "&" + w[2];
            rows[element_key].name = w[0];
        } else if (beam_forces && !element_key.empty() && w.size() == 6 && w[0].back() == '=') {
            ListedRow& row = rows[element_key];
            row.numbers.insert(row.numbers.end(), {w[1], w[2], w[4], w[5]});
        }
    }
    return rows;
}

// The tables of two listings agree row by row: the same rows, the girder
// elements under the same names, and the same printed numbers but for the
// round-off residue of values that are nil (below 1e-9 of the largest
// force, 1e-12 m or rad).
void expect_same_tables(const std::string& out, const std::string& other_out) {
    const ListedTables a = listed_tables(out);
    const ListedTables b = listed_tables(other_out);
    // 10 nodes in the displacement tables, the 6 supports in the reaction
    // tables and 13 elements, for two cases.
    ASSERT_EQ(a.size(), 2u * (10 + 6 + 13)) << out;
    ASSERT_EQ(b.size(), a.size()) << other_out;
    for (const auto& [key, row] : a) {
        SCOPED_TRACE(key);
        const auto other = b.find(key);
        ASSERT_NE(other, b.end());
        const bool girder = row.name.size() > 3 && row.name.substr(0, 3) == row.name.substr(row.name.find('&') + 1, 3);
        if (girder) {
            EXPECT_EQ(row.name, other->second.name);
        }
        ASSERT_EQ(row.numbers.size(), other->second.numbers.size());
        ASSERT_FALSE(row.numbers.empty());
        const double floor = key.find("DISPLACEMENT") != std::string::npos ? 1.0E-12 : 1.0E-9 * FORCE_SCALE;
        for (std::size_t i = 0; i < row.numbers.size(); ++i) {
            const double x = std::stod(row.numbers[i]), y = std::stod(other->second.numbers[i]);
            if (std::abs(x) < floor && std::abs(y) < floor) continue;
            EXPECT_EQ(row.numbers[i], other->second.numbers[i]) << i;
        }
    }
}

using CardImageTwins = ProgramTest;

TEST_F(CardImageTwins, ListTheSameTablesRowByRow) {
    const InputRun cards(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_span_grid.ucg", "grid.ucg");
    const InputRun grid(fs::path(ORTELAN_FIXTURE_DIR) / "two_span_grid_settlement.abd", "grid.abd");
    ASSERT_EQ(cards.run().status, 0) << cards.run().output;
    ASSERT_EQ(grid.run().status, 0) << grid.run().output;
    expect_same_tables(cards.text(".OUT"), grid.text(".OUT"));
}

// ---------------------------------------------------------------- the grid input export read back

// The grid input that a card-image run restates, copied and analysed as a
// grid input, gives the same tables: the settlement rows, and the detail
// tables of the deck loads.
class ExportReadBack : public ProgramTest {
protected:
    // The export of `cards` run as a grid input.
    static std::unique_ptr<InputRun> run_export(const InputRun& cards) {
        const fs::path exported = cards.results("_ABD.ABD");
        EXPECT_TRUE(fs::exists(exported)) << exported;
        return std::make_unique<InputRun>(read_file_bytes(exported), "trip.abd");
    }
    // The listing from its first detail table to the completion times.
    static std::string detail_tables(const std::string& out) {
        const std::size_t from = out.find("*** 明細表 ***");
        const std::size_t to = out.find(" 開始年月日", from);
        return from == std::string::npos || to == std::string::npos ? std::string() : out.substr(from, to - from);
    }
};

TEST_F(ExportReadBack, SettlementGridListsTheSameTables) {
    const InputRun cards(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_span_grid.ucg", "grid.ucg");
    ASSERT_EQ(cards.run().status, 0) << cards.run().output;
    // The run restates the example as the hand-checked grid input.
    EXPECT_EQ(cards.bytes("_ABD.ABD"),
              golden_listing_bytes(fs::path(ORTELAN_FIXTURE_DIR) / "ucg" / "two_span_grid_ABD.ABD"));
    const auto grid = run_export(cards);
    ASSERT_EQ(grid->run().status, 0) << grid->run().output << grid->text(".CHK");
    expect_same_tables(cards.text(".OUT"), grid->text(".OUT"));
    expect_settlements(*grid, SETTLEMENTS, 2, 1.0);
}

TEST_F(ExportReadBack, DeckLoadGridListsTheSameDetailTables) {
    const InputRun cards(fs::path(ORTELAN_FIXTURE_DIR) / "two_span_grid_deck_loads.ucg", "deck.ucg");
    ASSERT_EQ(cards.run().status, 0) << cards.run().output << cards.text(".CHK");
    const auto grid = run_export(cards);
    ASSERT_EQ(grid->run().status, 0) << grid->run().output << grid->text(".CHK");
    const std::string tables = detail_tables(cards.text(".OUT"));
    ASSERT_NE(tables.find("床版"), std::string::npos) << cards.text(".OUT");
    EXPECT_EQ(detail_tables(grid->text(".OUT")), tables);
}

// ---------------------------------------------------------------- deck loads

// The card-image grid with its dead loads by component, a concentrated load
// and a B live load is a grid model: the unit load at each of the ten grid
// nodes is carried by the supports with its own resultant (the supports hold
// no rotation about X or Y), and the dead loads reach the supports whole.
using CardImageDeckLoads = ProgramTest;

TEST_F(CardImageDeckLoads, UnitLoadsAndDeadLoadsReachTheSupportsWhole) {
    const InputRun r(fs::path(ORTELAN_FIXTURE_DIR) / "two_span_grid_deck_loads.ucg", "deck.ucg");
    ASSERT_EQ(r.run().status, 0) << r.run().output << r.text(".CHK");
    EXPECT_NE(r.text(".CHK").find("支間数 = 2\r\n 支間長 =  0.2000E+02  0.2000E+02\r\n"), std::string::npos)
        << r.text(".CHK");

    const StoreImage store = read_store_image(r.bytes(".Z1D"));
    ASSERT_TRUE(store.complete);
    auto slot = [&](const char* utf8) {
        const auto at = std::find(store.case_names.begin(), store.case_names.end(), sj(utf8));
        return at == store.case_names.end() ? 0 : static_cast<int>(at - store.case_names.begin()) + 1;
    };
    std::string names;
    for (const std::string& n : store.case_names) names += from_cp932(n) + " ";
    for (const char* name : {"床版", "車道舗装", "桁自重", "添架物-1", "集中荷重"})
        EXPECT_GT(slot(name), 0) << name << ": " << names;
    EXPECT_NE(names.find("BL"), std::string::npos) << names;

    const GeneratedModelNames g = read_generated_model_names(r.bytes(".Z1D"), r.text("_KOVA_ABD.inn"));
    const std::size_t nodes = g.node.size();
    ASSERT_EQ(nodes, 11u);
    const std::map<std::string, double> x{{"S1", 0.0}, {"C1", 10.0}, {"P1", 20.0}, {"C2", 30.0}, {"S2", 40.0}};
    const std::map<std::string, double> y{{"G1", 3.0}, {"G2", 0.0}};
    // One reaction influence line per node: entry p is the reaction under
    // the unit load at node p.
    const auto lines = read_records(r.results(".Z2R"), 6 * nodes);
    ASSERT_EQ(lines.size(), nodes);
    for (const auto& [girder, yp] : y)
        for (const auto& [sway, xp] : x) {
            const std::string name = girder + "-" + sway;
            const int p = g.node.at(name);
            double fz = 0.0, fz_x = 0.0, fz_y = 0.0;
            for (const auto& [support, n] : g.node) {
                if (support.rfind("G", 0) != 0) continue;
                const double f =
                    lines.at(static_cast<std::size_t>(n - 1)).v.at(static_cast<std::size_t>(6 * (p - 1) + 2));
                fz += f;
                fz_x += f * x.at(support.substr(3));
                fz_y += f * y.at(support.substr(0, 2));
            }
            EXPECT_TRUE(near_rel(fz, 1.0)) << name << " " << fz;
            EXPECT_TRUE(near_rel(fz_x, xp, 1.0)) << name << " " << fz_x;
            EXPECT_TRUE(near_rel(fz_y, yp, 1.0)) << name << " " << fz_y;
        }

    // 10 kN/m on both girders over 40 m; 6.0 kN/m2 of slab over the 5.0 m
    // between the edge lines, 40 m long.
    const CaseMember reactions = read_case_member(r.results(".Z3R"));
    ASSERT_EQ(reactions.n, static_cast<std::int32_t>(nodes));
    ASSERT_FALSE(reactions.v.empty());
    const std::pair<const char*, double> totals[] = {{"桁自重", 10.0 * 40.0 * 2.0}, {"床版", 6.0 * 5.0 * 40.0}};
    for (const auto& [name, total] : totals) {
        const int c = slot(name);
        ASSERT_GT(c, 0) << name;
        double sum = 0.0;
        for (int n = 1; n <= reactions.n; ++n) sum += reactions(n, c, 3);
        EXPECT_TRUE(near_rel(sum, total)) << name << " " << sum;
    }
}

// ---------------------------------------------------------------- two data sets

class TwoDataSets : public ProgramTest {
protected:
    // The end of a pass in the listing: its elapsed time, then a blank
    // record and a form feed.
    static std::size_t pass_ends(const std::string& out) {
        const std::string page_end = "\r\n \r\n\f\r\n";
        std::size_t n = 0;
        for (std::size_t at = out.find("計算必要時間"); at != std::string::npos;
             at = out.find("計算必要時間", at + 1)) {
            const std::size_t line_end = out.find("\r\n", at);
            n += line_end != std::string::npos && out.compare(line_end, page_end.size(), page_end) == 0;
        }
        return n;
    }
};

// The first set is analysed before composite action, the second after it,
// in one analysis and one listing; only the second pass marks the results
// complete, and nothing asks about the before-composite run (it is the first
// pass). The records left are the second pass's: the girders twice as stiff
// take twice the settlement forces.
TEST_F(TwoDataSets, BothSetsAreAnalysedInOneListing) {
    const InputRun r(two_set_card_image(), "sets.ucg");
    ASSERT_EQ(r.run().status, 0) << r.run().output << r.text(".CHK");
    const std::string out = r.text(".OUT");
    const std::size_t first = out.find("TITLE:  TWO-SPAN PLANE GRID, TWO GIRDERS  PRE  単位: kN, m, kN･m");
    const std::size_t second = out.find("TITLE:  AFTER COMPOSITE  単位: kN, m, kN･m");
    ASSERT_NE(first, std::string::npos) << out;
    ASSERT_NE(second, std::string::npos) << out;
    EXPECT_LT(first, second);
    EXPECT_EQ(pass_ends(out), 2u) << out;
    const std::size_t last_elapsed = out.rfind("計算必要時間");
    EXPECT_EQ(out.substr(last_elapsed).find("\r\n \r\n\f\r\n"), out.size() - last_elapsed - 8)
        << "the listing ends with the second pass";
    // The first pass's own tables: the girders of the first set.
    const auto pier = table_row(out, "RESULT OF Reaction Force:", "沈下P1", "G1-P1");
    ASSERT_EQ(pier.size(), 6u) << out;
    EXPECT_NEAR(pier[2], -15.0, 1.0E-3);
    // The second pass took over the first pass's cases.
    EXPECT_NE(out.find("前_沈下P1"), std::string::npos) << out;
    // Only the second pass writes the detail tables.
    const std::size_t first_end = out.find("計算必要時間");
    const std::size_t details = out.find("*** 明細表 ***");
    ASSERT_NE(details, std::string::npos) << out;
    EXPECT_GT(details, first_end) << "the first pass wrote detail tables";

    EXPECT_EQ(r.bytes(".TEM").rfind("OK FINISHED WIHOUT ERROR", 0), 0u);
    EXPECT_EQ(r.run().output.find("合成前の入力データは修正されました"), std::string::npos) << r.run().output;
    expect_settlements(r, SETTLEMENTS, 2, 2.0);
}

// A second set that cannot be converted ends the run as an input error after
// the first pass: the results are not marked complete.
TEST_F(TwoDataSets, SecondSetThatFailsLeavesTheRunIncomplete) {
    const InputRun r(two_set_card_image({"L_LOAD"}), "sets.ucg");
    EXPECT_EQ(r.run().status, 1) << r.run().output;
    EXPECT_EQ(pass_ends(r.text(".OUT")), 1u);
    EXPECT_NE(r.text(".CHK").find("L_LOAD"), std::string::npos) << r.text(".CHK");
    EXPECT_EQ(r.bytes(".TEM").rfind("Begin to calculate", 0), 0u) << r.bytes(".TEM");
}

}  // namespace
}  // namespace ortelan::test
