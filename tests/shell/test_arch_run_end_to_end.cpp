// The whole program on a grid with arch members: two girders on S1 and S2,
// each standing at C1 and C3 on a column of the arch, whose two feet are
// held fixed, and an arch rib of two elements through the column feet and a
// middle point ARM. The built ortelan-solverx runs on the console backend;
// the generated model is read from the .ZAB, the numbers from the binary
// result records and the tables of the .OUT listing.
//
// Case P_C2, 100 kN down at G1-C2 and at G2-C2: the load is symmetric about
// the middle of the deck, so the cross beams carry nothing and each girder is
// a simple beam of L = 40 m (EI = 2.0E8 x 0.01) on two column springs
// k = EA/H = 2.0E8 x 0.02 / 5.0 at L/4 from its ends (the columns are
// hinged at both ends). The column force R follows from the deflection at a
// spring: P·f(L/2, L/4) - R·(f(L/4, L/4) + f(3L/4, L/4)) = EI·R/k, with
// f(a, x) = b·x·(L² - b² - x²) / (6L) the simple beam's deflection at x
// (x <= a) under a unit load at a, b = L - a: R = P·2750 / (4000 + 3EI/k).
// The feet carry the column forces alone; the ribs stay unstrained.
//
// Case P_ARM, 100 kN down at G1-ARM: G1's rib is a beam of 20 m fixed at
// both ends with a central load, bent in its vertical plane about its local
// z axis, whose stiffness is the second value of the AR_SECTION row:
// deflection P·L³ / (192 E I2), end and middle moments P·L/8. Nothing else
// moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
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

constexpr double P = 100.0;                      // kN
constexpr double E = 2.0E8;                      // kN/m2
constexpr double GIRDER_I = 0.01;                // m4, vertical bending of the girders
constexpr double COLUMN_A = 0.02, H = 5.0;       // m2, m
constexpr double L = 40.0;                       // m, the girders from S1 to S2
constexpr double RIB_L = 20.0, RIB_HALF = 10.0;  // m, the rib from ARC1 to ARC3
constexpr double RIB_I2 = 0.004, RIB_I1 = 0.002;
constexpr double FORCE_SCALE = P;  // the scale of nil forces and moments

// A value agrees with its closed-form figure to 1e-9 of the figure; a nil
// figure, which has no size of its own, to 1e-9 of `nil_scale`.
bool near_figure(double value, double expected, double nil_scale) {
    return near_rel(value, expected, expected == 0.0 ? nil_scale : 0.0);
}

// ---------------------------------------------------------------- closed forms

// The simple beam of length L: deflection at x (x <= a) under a unit load at a.
double simple_beam_deflection(double a, double x) {
    const double b = L - a;
    return b * x * (L * L - b * b - x * x) / (6.0 * L);
}

struct ColumnCase {
    double r;          // the column force, the reaction of each arch foot
    double end;        // the reaction of S1 and S2
    double uz_column;  // UZ at C1 and C3
    double uz_middle;  // UZ at C2
    double m_column;   // the girder's sagging moment at C1 and C3
    double m_middle;   // at C2
};

ColumnCase column_case() {
    const double ei = E * GIRDER_I, k = E * COLUMN_A / H;
    const double load = P * simple_beam_deflection(L / 2.0, L / 4.0);
    const double springs = simple_beam_deflection(L / 4.0, L / 4.0) + simple_beam_deflection(3.0 * L / 4.0, L / 4.0);
    ColumnCase c;
    c.r = load / (springs + ei / k);
    c.end = P / 2.0 - c.r;
    c.uz_column = -c.r / k;
    // The springs' share at L/2: by reciprocity the deflection at L/2 under a
    // load at L/4 is that at L/4 under a load at L/2.
    c.uz_middle = -(P * L * L * L / 48.0 - 2.0 * c.r * simple_beam_deflection(L / 2.0, L / 4.0)) / ei;
    c.m_column = c.end * L / 4.0;
    c.m_middle = c.end * L / 2.0 + c.r * L / 4.0;
    return c;
}

// A beam fixed at both ends, two halves of length a with the stiffness E·I
// of its left and right half, loaded by P down at the middle: the middle's
// deflection (up positive) and the upward reactions of the two ends, from the
// stiffness of the two halves at the middle node.
struct FixedBeamCase {
    double uz, left, right;
};

FixedBeamCase fixed_beam(double i_left, double i_right) {
    const double a = RIB_HALF;
    const double k1 = E * i_left / (a * a * a), k2 = E * i_right / (a * a * a);
    const double sum = k1 + k2, difference = k1 - k2;
    // [12·sum, -6a·difference; -6a·difference, 4a²·sum] (w, θ) = (-P, 0)
    const double w = -P * sum / (12.0 * sum * sum - 9.0 * difference * difference);
    const double theta = 1.5 * difference * w / (a * sum);
    return {w, k1 * (6.0 * a * theta - 12.0 * w), -k2 * (12.0 * w + 6.0 * a * theta)};
}

// ---------------------------------------------------------------- the generated model text

struct ZabNode {
    std::string name;
    double x = 0, y = 0, z = 0;
};
struct ZabElement {
    std::string name;
    int i = 0, j = 0, k = 0;
    std::string release_i, release_j;
};
struct ZabSection {
    std::string name;
    double area = 0, iy = 0, iz = 0, j = 0;
};
struct ZabModel {
    std::map<int, ZabNode> nodes;
    std::map<int, ZabElement> elements;
    std::map<int, std::vector<ZabSection>> sections;  // every row of a number
    std::map<int, std::pair<int, int>> types;         // element: section, material
};

// The rows of [COORDINATE], [ELEMENT], [TYPE] and [SECTION] (UTF-8 text).
ZabModel read_zab(const std::string& text) {
    ZabModel z;
    std::istringstream in(text);
    std::string line, block;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::vector<std::string> w;
        for (std::string word; f >> word;) w.push_back(word);
        if (w.empty() || w[0][0] == '!') continue;
        if (w[0][0] == '[') {
            block = w[0].substr(0, w[0].find(']') + 1);
            continue;
        }
        const int number = std::atoi(w[0].c_str());
        if (block == "[COORDINATE]" && w.size() == 5)
            z.nodes[number] = {w[1], std::stod(w[2]), std::stod(w[3]), std::stod(w[4])};
        if (block == "[ELEMENT]" && w.size() == 7)
            z.elements[number] = {w[1], std::atoi(w[2].c_str()), std::atoi(w[3].c_str()), std::atoi(w[4].c_str()), w[5],
                                  w[6]};
        if (block == "[TYPE]" && w.size() == 5)
            for (int e = number; e <= std::atoi(w[1].c_str()); e += std::max(1, std::atoi(w[2].c_str())))
                z.types[e] = {std::atoi(w[3].c_str()), std::atoi(w[4].c_str())};
        if (block == "[SECTION]" && w.size() == 6)
            z.sections[number].push_back({w[1], std::stod(w[2]), std::stod(w[3]), std::stod(w[4]), std::stod(w[5])});
    }
    return z;
}

// ---------------------------------------------------------------- the listing

// The end forces of the element between the nodes named `from` and `to` in
// the end-force table of `load_case`, in the order of the result records
// (FX FY FZ MX MY MZ at end I, then at end J); nullopt when not listed.
std::optional<std::array<double, 12>> listed_end_forces(const std::string& out, const std::string& load_case,
                                                        const std::string& from, const std::string& to) {
    std::istringstream in(out);
    std::string line;
    bool inside = false;
    int found = -1;  // lines read of the element's block, -1 before it
    std::array<double, 12> v{};
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::vector<std::string> w;
        for (std::string word; f >> word;) w.push_back(word);
        if (line.rfind(" RESULT", 0) == 0) {
            inside = line.rfind(" RESULT OF Beam End Force:", 0) == 0 && !w.empty() && w.back() == load_case;
            continue;
        }
        if (!inside || w.empty()) continue;
        if (found < 0) {
            if (w.size() == 5 && w[1] == from && w[2] == to) found = 0;
            continue;
        }
        // "Fx= I J Mx= I J", then Fy and My, Fz and Mz.
        if (w.size() != 6) return std::nullopt;
        v[static_cast<std::size_t>(found)] = std::stod(w[1]);
        v[static_cast<std::size_t>(found + 6)] = std::stod(w[2]);
        v[static_cast<std::size_t>(found + 3)] = std::stod(w[4]);
        v[static_cast<std::size_t>(found + 9)] = std::stod(w[5]);
        if (++found == 3) return v;
    }
    return std::nullopt;
}

// A listed value agrees with its figure at the listing's four digits; a nil
// figure within `floor`.
bool listed_near(double listed, double expected, double floor) {
    return std::abs(listed - expected) <= 5.0E-4 * std::abs(expected) + floor;
}

// ---------------------------------------------------------------- the runs

class ArchRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    }
    // The fixture's input as UTF-8 text.
    static std::string fixture() {
        return from_cp932(read_file_bytes(fs::path(ORTELAN_FIXTURE_DIR) / "arch_columns_on_fixed_feet.abd"));
    }
    // `input` with `from` replaced by `to` (which must be there).
    static std::string replaced(std::string input, const std::string& from, const std::string& to) {
        const std::size_t at = input.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) input.replace(at, from.size(), to);
        return input;
    }
    ProgramRun analyse(const std::string& utf8_input) {
        write_file_bytes(dir / "arch.abd", to_cp932(utf8_input));
        return run_program(dir.path(), {"arch.abd"});
    }
    fs::path results(const std::string& extension) const { return dir / "arch_計算結果" / ("arch" + extension); }
    std::string text(const std::string& extension) const {
        return fs::exists(results(extension)) ? from_cp932(read_file_bytes(results(extension))) : std::string();
    }

    // Reads the result records of the run: the nodes and elements in the
    // order of the analysis (its renumbering moves the nodes; the result
    // store names them in that order), the cases in the order of the listing.
    void read_results() {
        const std::string store = read_file_bytes(results(".Z1D"));
        ASSERT_TRUE(read_store_image(store).complete);
        GeneratedModelNames g = read_generated_model_names(store, text("_KOVA_ABD.inn"));
        node = std::move(g.node);
        element = std::move(g.element);
        for (const std::string& c : listed_cases(text(".OUT"))) slot[c] = static_cast<int>(slot.size());
        disp = read_records(results(".Z0D"), 6 * node.size());
        reaction = read_records(results(".Z0R"), 6 * node.size());
        force = read_records(results(".Z0F"), 12 * element.size());
    }
    // Component k (1-based) of a node or element in the case's record.
    double node_value(const std::vector<ResultRecord>& records, const std::string& c, const std::string& name,
                      int k) const {
        return records.at(static_cast<std::size_t>(slot.at(c)))
            .v.at(static_cast<std::size_t>(6 * (node.at(name) - 1) + k - 1));
    }
    double element_value(const std::string& c, const std::string& name, int k) const {
        return force.at(static_cast<std::size_t>(slot.at(c)))
            .v.at(static_cast<std::size_t>(12 * (element.at(name) - 1) + k - 1));
    }

    // Every component of every node in the case's records is its figure
    // ((node, component) -> value), the rest nil (to 1e-9 of `nil_scale`).
    // The reaction records hold at each node the sum of its element end
    // forces: the reaction at a support, the load at a loaded free node.
    using NodeFigures = std::map<std::pair<std::string, int>, double>;
    void expect_nodes(const std::string& c, const std::vector<ResultRecord>& records, const NodeFigures& figures,
                      double nil_scale) const {
        for (const auto& [name, index] : node)
            for (int k = 1; k <= 6; ++k) {
                const auto figure = figures.find({name, k});
                const double expected = figure == figures.end() ? 0.0 : figure->second;
                const double value = node_value(records, c, name, k);
                EXPECT_TRUE(near_figure(value, expected, nil_scale))
                    << c << " " << name << " " << k << ": " << value << ", expected " << expected;
            }
    }
    // Every end force of every element is its figure, the rest nil.
    using ElementFigures = std::map<std::pair<std::string, int>, double>;
    void expect_elements(const std::string& c, const ElementFigures& figures) const {
        for (const auto& [name, index] : element)
            for (int k = 1; k <= 12; ++k) {
                const auto figure = figures.find({name, k});
                const double expected = figure == figures.end() ? 0.0 : figure->second;
                const double value = element_value(c, name, k);
                EXPECT_TRUE(near_figure(value, expected, FORCE_SCALE))
                    << c << " " << name << " " << k << ": " << value << ", expected " << expected;
            }
    }

    TempDir dir;
    std::map<std::string, int> node, element, slot;
    std::vector<ResultRecord> disp, reaction, force;
};

const char* const GIRDERS[] = {"G1", "G2"};

// The generated arch members as the model text gives them: the arch nodes
// 5.0 below the girders, their third points 10.0 above them, the middle
// point of each rib on the straight line between the feet, the columns
// hinged at both ends and the ribs with the sections of the AR_SECTION rows
// (I2 about the local z axis, I1 about y), and nothing else.
TEST_F(ArchRun, GeneratesTheColumnsRibsAndRibSectionsOfTheArchBlock) {
    const ProgramRun r = analyse(fixture());
    ASSERT_EQ(r.status, 0) << r.output << text(".CHK");
    const ZabModel z = read_zab(text(".ZAB"));

    struct Node {
        int number;
        const char* name;
        double x, y, z;
    };
    const Node nodes[] = {
        {101002, "G1-ARC1", 10.0, 3.0, -5.0},  {102002, "G2-ARC1", 10.0, 0.0, -5.0},
        {101004, "G1-ARC3", 30.0, 3.0, -5.0},  {102004, "G2-ARC3", 30.0, 0.0, -5.0},
        {951002, "k_G1-ARC1", 10.0, 3.0, 5.0}, {952002, "k_G2-ARC1", 10.0, 0.0, 5.0},
        {951004, "k_G1-ARC3", 30.0, 3.0, 5.0}, {952004, "k_G2-ARC3", 30.0, 0.0, 5.0},
        {101006, "G1-ARM", 20.0, 3.0, -5.0},   {102006, "G2-ARM", 20.0, 0.0, -5.0},
        {951006, "k_G1-ARM", 20.0, 3.0, 5.0},  {952006, "k_G2-ARM", 20.0, 0.0, 5.0},
    };
    std::set<int> arch_nodes;
    for (const auto& [number, n] : z.nodes)
        if ((number > 100000 && number < 900000) || number > 950000) arch_nodes.insert(number);
    EXPECT_EQ(arch_nodes.size(), std::size(nodes)) << text(".ZAB");
    for (const Node& n : nodes) {
        SCOPED_TRACE(n.name);
        const auto at = z.nodes.find(n.number);
        ASSERT_NE(at, z.nodes.end());
        EXPECT_EQ(at->second.name, n.name);
        EXPECT_DOUBLE_EQ(at->second.x, n.x);
        EXPECT_DOUBLE_EQ(at->second.y, n.y);
        EXPECT_DOUBLE_EQ(at->second.z, n.z);
    }

    struct Element {
        int number;
        const char* name;
        int i, j, k;
        const char* release;
        int section;
    };
    const Element elements[] = {
        {300001, "支柱G1-ARC1", 101002, 1002, 102002, "000011", 60001},
        {300002, "支柱G2-ARC1", 102002, 2002, 101002, "000011", 60001},
        {300003, "支柱G1-ARC3", 101004, 1004, 102004, "000011", 60001},
        {300004, "支柱G2-ARC3", 102004, 2004, 101004, "000011", 60001},
        {101001, "G1-ARC1～ARM", 101002, 101006, 951002, "000000", 101001},
        {101002, "G1-ARM～ARC3", 101006, 101004, 951006, "000000", 101002},
        {102001, "G2-ARC1～ARM", 102002, 102006, 952002, "000000", 102001},
        {102002, "G2-ARM～ARC3", 102006, 102004, 952006, "000000", 102002},
    };
    std::set<int> arch_elements;
    for (const auto& [number, e] : z.elements)
        if (number > 100000) arch_elements.insert(number);
    EXPECT_EQ(arch_elements.size(), std::size(elements)) << text(".ZAB");
    for (const Element& e : elements) {
        SCOPED_TRACE(e.name);
        const auto at = z.elements.find(e.number);
        ASSERT_NE(at, z.elements.end());
        EXPECT_EQ(at->second.name, e.name);
        const std::array<int, 3> ends{at->second.i, at->second.j, at->second.k}, expected_ends{e.i, e.j, e.k};
        EXPECT_EQ(ends, expected_ends);
        // The columns are hinged about both cross axes at the foot and at
        // the top; the ribs are not released. Flag 6 (and 12) is checked
        // here only: no load case bends the columns about that axis, so the
        // results cannot show it.
        EXPECT_EQ(at->second.release_i, e.release);
        EXPECT_EQ(at->second.release_j, e.release);
        ASSERT_TRUE(z.types.count(e.number));
        EXPECT_EQ(z.types.at(e.number), std::make_pair(e.section, 1));
    }
    // The column section COL of [SECTION]; each rib element's own section,
    // numbered and named like it, once.
    ASSERT_EQ(z.sections.count(60001), 1u);
    EXPECT_EQ(z.sections.at(60001).front().name, "COL");
    for (int rib : {101001, 101002, 102001, 102002}) {
        SCOPED_TRACE(rib);
        ASSERT_EQ(z.sections.count(rib), 1u);
        ASSERT_EQ(z.sections.at(rib).size(), 1u);
        const ZabSection& s = z.sections.at(rib).front();
        EXPECT_EQ(s.name, z.elements.at(rib).name);
        EXPECT_DOUBLE_EQ(s.area, 0.05);
        EXPECT_DOUBLE_EQ(s.iy, RIB_I1);
        EXPECT_DOUBLE_EQ(s.iz, RIB_I2);
        EXPECT_DOUBLE_EQ(s.j, 0.003);
    }
}

// Both cases against their closed forms, from the result records and from
// the listing.
TEST_F(ArchRun, ColumnsAndRibCarryTheClosedFormForces) {
    const ProgramRun r = analyse(fixture());
    ASSERT_EQ(r.status, 0) << r.output << text(".CHK");
    read_results();
    ASSERT_EQ(listed_cases(text(".OUT")), (std::vector<std::string>{"P_C2", "P_ARM"})) << text(".OUT");
    ASSERT_EQ(disp.size(), 2u);
    ASSERT_EQ(reaction.size(), 2u);
    ASSERT_EQ(force.size(), 2u);
    for (const char* n : {"G1-ARC1", "G2-ARC1", "G1-ARC3", "G2-ARC3", "G1-ARM", "G2-ARM", "G1-C2", "G1-S1"})
        ASSERT_TRUE(node.count(n)) << n << "\n" << text("_KOVA_ABD.inn");

    // Case P_C2.
    const ColumnCase c = column_case();
    EXPECT_NEAR(c.r, 275000.0 / 4007.5, 1.0E-9 * c.r);
    NodeFigures uz, fz;
    for (const std::string g : GIRDERS) {
        uz[{g + "-C1", 3}] = uz[{g + "-C3", 3}] = c.uz_column;
        uz[{g + "-C2", 3}] = c.uz_middle;
        fz[{g + "-ARC1", 3}] = fz[{g + "-ARC3", 3}] = c.r;
        fz[{g + "-S1", 3}] = fz[{g + "-S2", 3}] = c.end;
        fz[{g + "-C2", 3}] = -P;
    }
    // The girders' slopes and the rotations of the hinged column tops follow
    // from the beam; only the vertical displacements and the supports are
    // checked whole.
    for (const auto& [name, index] : node) {
        SCOPED_TRACE(name);
        const auto figure = uz.find({name, 3});
        EXPECT_TRUE(near_figure(node_value(disp, "P_C2", name, 3), figure == uz.end() ? 0.0 : figure->second,
                                std::abs(c.uz_middle)))
            << node_value(disp, "P_C2", name, 3);
        for (int k : {1, 2}) EXPECT_TRUE(near_figure(node_value(disp, "P_C2", name, k), 0.0, std::abs(c.uz_middle)));
    }
    expect_nodes("P_C2", reaction, fz, FORCE_SCALE);
    ElementFigures fc;
    for (const std::string g : GIRDERS) {
        // The sagging moment is MZ at end J and -MZ at end I (local y up);
        // the shear FY at end I is the shear force, at end J its opposite.
        const std::string panels[] = {g + "-S1&" + g + "-C1", g + "-C1&" + g + "-C2", g + "-C2&" + g + "-C3",
                                      g + "-C3&" + g + "-S2"};
        const double moments[] = {0.0, c.m_column, c.m_middle, c.m_column, 0.0};
        const double shears[] = {c.end, c.end + c.r, -(c.end + c.r), -c.end};
        for (int p = 0; p < 4; ++p) {
            fc[{panels[p], 2}] = shears[p];
            fc[{panels[p], 8}] = -shears[p];
            fc[{panels[p], 6}] = -moments[p];
            fc[{panels[p], 12}] = moments[p + 1];
        }
        // The columns in compression: FX along the column, up at the foot;
        // their end moments nil (the hinges of flag 5; flag 6 is only seen in
        // the .ZAB, as nothing bends the columns about that axis).
        for (const char* s : {"ARC1", "ARC3"}) {
            fc[{"支柱" + g + "-" + s, 1}] = c.r;
            fc[{"支柱" + g + "-" + s, 7}] = -c.r;
        }
    }
    expect_elements("P_C2", fc);

    // Case P_ARM.
    const FixedBeamCase b = fixed_beam(RIB_I2, RIB_I2);
    EXPECT_NEAR(b.uz, -P * RIB_L * RIB_L * RIB_L / (192.0 * E * RIB_I2), 1.0E-12);
    const double m = P * RIB_L / 8.0;
    expect_nodes("P_ARM", disp, {{{"G1-ARM", 3}, b.uz}}, std::abs(b.uz));
    // The feet hold the rib's ends against turning about Y: the rib bends
    // down into the middle, so the left foot turns it back about -Y.
    expect_nodes("P_ARM", reaction,
                 {{{"G1-ARC1", 3}, P / 2.0},
                  {{"G1-ARC3", 3}, P / 2.0},
                  {{"G1-ARC1", 5}, -m},
                  {{"G1-ARC3", 5}, m},
                  {{"G1-ARM", 3}, -P}},
                 FORCE_SCALE);
    // The rib's local z axis is -Y (local y up): MZ at the ends +-m.
    expect_elements("P_ARM", {{{"G1-ARC1～ARM", 2}, P / 2.0},
                              {{"G1-ARC1～ARM", 8}, -P / 2.0},
                              {{"G1-ARC1～ARM", 6}, m},
                              {{"G1-ARC1～ARM", 12}, m},
                              {{"G1-ARM～ARC3", 2}, -P / 2.0},
                              {{"G1-ARM～ARC3", 8}, P / 2.0},
                              {{"G1-ARM～ARC3", 6}, -m},
                              {{"G1-ARM～ARC3", 12}, -m}});

    // The listing at its printed precision.
    const std::string out = text(".OUT");
    const double nil = 1.0E-9 * FORCE_SCALE;
    struct Listed {
        const char* table;
        const char* load_case;
        const char* node;
        int k;
        double expected, floor;
    };
    const Listed listed[] = {
        {"RESULT OF DISPLACEMENT:", "P_C2", "G1-C1", 3, c.uz_column, 1.0E-12},
        {"RESULT OF DISPLACEMENT:", "P_C2", "G2-C2", 3, c.uz_middle, 1.0E-12},
        {"RESULT OF DISPLACEMENT:", "P_C2", "G1-ARM", 3, 0.0, 1.0E-12},
        {"RESULT OF Reaction Force:", "P_C2", "G1-ARC1", 3, c.r, nil},
        {"RESULT OF Reaction Force:", "P_C2", "G2-ARC3", 3, c.r, nil},
        {"RESULT OF Reaction Force:", "P_C2", "G1-S1", 3, c.end, nil},
        {"RESULT OF DISPLACEMENT:", "P_ARM", "G1-ARM", 3, b.uz, 1.0E-12},
        {"RESULT OF DISPLACEMENT:", "P_ARM", "G2-ARM", 3, 0.0, 1.0E-12},
        {"RESULT OF Reaction Force:", "P_ARM", "G1-ARC1", 3, P / 2.0, nil},
        {"RESULT OF Reaction Force:", "P_ARM", "G1-ARC1", 5, -m, nil},
        {"RESULT OF Reaction Force:", "P_ARM", "G2-ARC1", 3, 0.0, nil},
    };
    for (const Listed& l : listed) {
        const auto row = table_row(out, l.table, l.load_case, l.node);
        ASSERT_EQ(row.size(), 6u) << l.table << " " << l.load_case << " " << l.node << "\n" << out;
        EXPECT_TRUE(listed_near(row[static_cast<std::size_t>(l.k - 1)], l.expected, l.floor))
            << l.table << " " << l.load_case << " " << l.node << " " << l.k << ": " << row[l.k - 1];
    }
    const auto column = listed_end_forces(out, "P_C2", "G1-ARC1", "G1-C1");
    ASSERT_TRUE(column) << out;
    EXPECT_TRUE(listed_near((*column)[0], c.r, nil)) << (*column)[0];
    EXPECT_TRUE(listed_near((*column)[6], -c.r, nil)) << (*column)[6];
    const auto girder = listed_end_forces(out, "P_C2", "G1-C1", "G1-C2");
    ASSERT_TRUE(girder) << out;
    EXPECT_TRUE(listed_near((*girder)[5], -c.m_column, nil)) << (*girder)[5];
    EXPECT_TRUE(listed_near((*girder)[11], c.m_middle, nil)) << (*girder)[11];
    const auto rib = listed_end_forces(out, "P_ARM", "G1-ARC1", "G1-ARM");
    ASSERT_TRUE(rib) << out;
    EXPECT_TRUE(listed_near((*rib)[1], P / 2.0, nil)) << (*rib)[1];
    EXPECT_TRUE(listed_near((*rib)[5], m, nil)) << (*rib)[5];
    EXPECT_TRUE(listed_near((*rib)[11], m, nil)) << (*rib)[11];
}

// A second AR_SECTION row over a rib element leaves that element one section
// with the later row's constants, and the analysis uses them: G1's rib then
// has the halves I_left and I_right.
struct LaterSectionRow {
    const char* name;
    const char* row;
    std::vector<int> covered;  // G1's rib elements the later row covers
    double i_left, i_right;
};

void PrintTo(const LaterSectionRow& later, std::ostream* os) { *os << later.row; }

class ArchLaterSection : public ArchRun, public ::testing::WithParamInterface<LaterSectionRow> {};

TEST_P(ArchLaterSection, GivesTheCoveredElementsTheLaterConstants) {
    const LaterSectionRow& later = GetParam();
    const std::string last_row = "AR_SECTION G2 ARC1 ARC3 0.05 0.004 0.002 0.003 STEEL\r\n";
    const ProgramRun r = analyse(replaced(fixture(), last_row, last_row + later.row + "\r\n"));
    ASSERT_EQ(r.status, 0) << r.output << text(".CHK");

    const ZabModel z = read_zab(text(".ZAB"));
    for (int rib : {101001, 101002}) {
        SCOPED_TRACE(rib);
        ASSERT_EQ(z.sections.count(rib), 1u);
        // One section of the element's number: the analysis takes the first
        // section of a number, so it must hold the later constants.
        EXPECT_EQ(z.sections.at(rib).size(), 1u) << text(".ZAB");
        const ZabSection& s = z.sections.at(rib).front();
        const bool covered = std::find(later.covered.begin(), later.covered.end(), rib) != later.covered.end();
        EXPECT_DOUBLE_EQ(s.area, covered ? 0.06 : 0.05);
        EXPECT_DOUBLE_EQ(s.iz, covered ? 0.008 : RIB_I2);
        EXPECT_DOUBLE_EQ(s.iy, covered ? 0.001 : RIB_I1);
        EXPECT_DOUBLE_EQ(s.j, covered ? 0.004 : 0.003);
        EXPECT_EQ(z.types.at(rib).first, rib);
    }

    read_results();
    ASSERT_EQ(disp.size(), 2u);
    ASSERT_EQ(reaction.size(), 2u);
    const FixedBeamCase b = fixed_beam(later.i_left, later.i_right);
    EXPECT_TRUE(near_rel(node_value(disp, "P_ARM", "G1-ARM", 3), b.uz)) << node_value(disp, "P_ARM", "G1-ARM", 3);
    EXPECT_TRUE(near_figure(node_value(reaction, "P_ARM", "G1-ARC1", 3), b.left, FORCE_SCALE))
        << node_value(reaction, "P_ARM", "G1-ARC1", 3);
    EXPECT_TRUE(near_figure(node_value(reaction, "P_ARM", "G1-ARC3", 3), b.right, FORCE_SCALE))
        << node_value(reaction, "P_ARM", "G1-ARC3", 3);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ArchLaterSection,
    ::testing::Values(
        // The stiffer left half takes 600/11 of the 100 kN; the middle sinks 1/264 m.
        LaterSectionRow{
            "OverTheFirstElement", "AR_SECTION G1 ARC1 ARM 0.06 0.008 0.001 0.004 STEEL", {101001}, 0.008, RIB_I2},
        LaterSectionRow{
            "OverTheWholeRib", "AR_SECTION G1 ARC1 ARC3 0.06 0.008 0.001 0.004 STEEL", {101001, 101002}, 0.008, 0.008}),
    [](const ::testing::TestParamInfo<LaterSectionRow>& i) { return std::string(i.param.name); });

// The same arch in a plane grid is refused: its nodes would stand at Z 0 and
// the columns lose their length.
TEST_F(ArchRun, PlaneGridWithAnArchIsRefused) {
    const ProgramRun r = analyse(replaced(fixture(), "ANALYSIS_TYPE 解析 3D", "ANALYSIS_TYPE 解析 2D"));
    EXPECT_EQ(r.status, 1) << r.output;
    const std::string chk = text(".CHK");
    EXPECT_NE(chk.find("225.[ARCH]: アーチ部材は3次元の格子(ANALYSIS_TYPE 3D)でのみ生成できます。"), std::string::npos)
        << chk;
    EXPECT_EQ(text(".OUT").find("RESULT OF"), std::string::npos);
}

}  // namespace
}  // namespace ortelan::test
