// The columns of an arch: AR_Gi_COLUMN rows with their column lines, the
// column nodes (heights, numbers, names), the columns with their end
// releases, the cross ties and the sway bracing, the order of the row's nodes
// and members, unique numbers and names, and the refused rows.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "grid_input/arch_fixture.h"
#include "grid_input/arch_reading.h"

namespace ortelan::test {
namespace {

using Names = std::vector<std::string>;

// The sections the rows name: COL for the columns, TIE for the cross ties and
// the sway bracing.
const std::string SECTIONS = "[SECTION]\nCOL 0.02 0.001 0.002 0.003\nTIE 0.01 0.001 0.001 0.001\n[END_SECTION]\n";

class ArchColumns : public ArchTest {
protected:
    // A grid of `ng` girders and `ns` cross beams with `rows` as its [ARCH]
    // block; the generation's exit status.
    int run(const std::string& rows, std::int32_t ng = 2, std::int32_t ns = 3, bool girder_first = true) {
        make_arch_grid(ng, ns);
        return generate_arch(rows, girder_first, SECTIONS);
    }
    // As run, on a grid whose cross beams are named first.
    int run_named(const std::string& rows, const std::vector<std::string>& sway_names, std::int32_t ng = 2) {
        make_arch_grid(ng, static_cast<std::int32_t>(sway_names.size()));
        for (std::size_t s = 0; s < sway_names.size(); ++s)
            model.SWAY_NAME(static_cast<std::int32_t>(s) + 1) = sway_names[s];
        return generate_arch(rows, true, SECTIONS);
    }

    // The Z of the named node above the girder points (Z 1.25).
    double rise(const std::string& name) { return node_point(name)[2] - 1.25; }
    // The twelve release flags of the named element.
    std::array<std::int32_t, 12> releases(const std::string& name) const {
        std::array<std::int32_t, 12> flags{};
        const std::int32_t e = element(name);
        EXPECT_GT(e, 0) << name;
        for (std::int32_t k = 1; e > 0 && k <= 12; ++k)
            flags[static_cast<std::size_t>(k - 1)] = model.ELEMENT_RELEASE(e, k);
        return flags;
    }
    bool listed(const std::string& utf8) { return chk_text().find(utf8) != std::string::npos; }
    // Every node and element name once only, and the general model reading
    // takes the generated text.
    void expect_distinct_names_and_accepted_model() {
        const Names nodes = node_names();
        EXPECT_EQ(std::set<std::string>(nodes.begin(), nodes.end()).size(), nodes.size());
        const Names elements = element_names();
        EXPECT_EQ(std::set<std::string>(elements.begin(), elements.end()).size(), elements.size());
        Model back;
        EXPECT_EQ(read_back(back), -1) << chk_text();
        free_model_arrays(back);
    }
    // The element names from the first one named `first`, `count` of them.
    Names elements_from(const std::string& first, std::size_t count) const {
        const Names all = element_names(element(first) - 1);
        return Names(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(count, all.size())));
    }
    Names nodes_from(const std::string& first, std::size_t count) const {
        const Names all = node_names(node(first) - 1);
        return Names(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(count, all.size())));
    }
};

constexpr std::array<std::int32_t, 12> NO_RELEASE{};

// n >= 0 lists the heights from the arch upward, n < 0 from the deck
// downward; the segment left out takes the rest of H.
TEST_F(ArchColumns, SegmentHeightsFromEitherEnd) {
    struct Case {
        const char* line_tail;
        double first, second;
    };
    for (const Case& c : {Case{"10.0 -3 2.0 3.0", 5.0, 8.0}, Case{"10.0 3 2.0 3.0", 2.0, 5.0}}) {
        SCOPED_TRACE(c.line_tail);
        ASSERT_EQ(run(std::string("AR_Gi_COLUMN S2 NONE NONE NONE NONE 000000\n") + "G1 COL STEEL " + c.line_tail +
                      "\nG2 COL STEEL " + c.line_tail + "\n"),
                  -1)
            << chk_text();
        // The arch node lies H below the girder point, its third point 10.0
        // above the arch node.
        EXPECT_EQ(node_number("G1-ARS2"), 101002);
        EXPECT_EQ(node_point("G1-ARS2"), (std::array<double, 3>{12.5, 0.0, 1.25 - 10.0}));
        EXPECT_EQ(node_number("k_G1-ARS2"), 951002);
        EXPECT_EQ(node_point("k_G1-ARS2"), (std::array<double, 3>{12.5, 0.0, 1.25}));
        EXPECT_EQ(node_number("1柱G2-S2"), 202002);
        EXPECT_EQ(node_number("2柱G2-S2"), 302002);
        EXPECT_DOUBLE_EQ(rise("1柱G2-S2"), -10.0 + c.first);
        EXPECT_DOUBLE_EQ(rise("2柱G2-S2"), -10.0 + c.second);
        EXPECT_EQ(node_point("2柱G2-S2")[1], 2.5);
        // Three segments per girder up to the grid node; K the other girder's
        // node of the same level.
        EXPECT_EQ(element_row("支柱G1-ARS2"), (std::array<std::int32_t, 4>{300001, 101002, 201002, 102002}));
        EXPECT_EQ(element_row("支柱2柱G1-S2"), (std::array<std::int32_t, 4>{300003, 301002, 1002, 302002}));
        EXPECT_EQ(element_row("支柱1柱G2-S2"), (std::array<std::int32_t, 4>{300005, 202002, 302002, 201002}));
        // The cross beam is a column position and the first arch cross beam.
        EXPECT_EQ(model.ARCH_INT_1(2), 0);
        EXPECT_EQ(model.ARCH_INT_1(1), -1);
        EXPECT_EQ(model.ARCH_NAME(1), "ARS2");
        EXPECT_EQ(model.ARCH_INT_2(1), 2);
        EXPECT_EQ(model.ARCH_INT_3(1), 0);
        files.close_all();
    }
}

TEST_F(ArchColumns, OneSegmentTakesBothEndsOfTheCodeAndNoSegmentMakesNoColumn) {
    ASSERT_EQ(run("AR_Gi_COLUMN S2 NONE NONE NONE NONE 111111\nG1 COL STEEL 4.0 1\nG2 COL STEEL 4.0 1\n"
                  "AR_Gi_COLUMN S3 NONE NONE NONE NONE 111111\nG1 COL STEEL 4.0 0\nG2 COL STEEL 4.0 0\n"),
              -1)
        << chk_text();
    EXPECT_EQ(element_row("支柱G1-ARS2"), (std::array<std::int32_t, 4>{300001, 101002, 1002, 102002}));
    std::array<std::int32_t, 12> all{};
    all.fill(1);
    EXPECT_EQ(releases("支柱G1-ARS2"), all);
    EXPECT_EQ(releases("支柱G2-ARS2"), all);
    // n = 0: the arch node and its third point, no column.
    EXPECT_EQ(node_number("G2-ARS3"), 102003);
    EXPECT_EQ(node_number("k_G2-ARS3"), 952003);
    EXPECT_EQ(element("支柱G1-ARS3"), 0);
    EXPECT_EQ(elements_named("支柱G2-ARS2") + elements_named("支柱G1-ARS2"), 2);
}

TEST_F(ArchColumns, LongColumnsTakeTheCounterWhileArchNodesKeepTheirNumbers) {
    ASSERT_EQ(run("AR_Gi_COLUMN S2 NONE NONE NONE NONE 000000\n"
                  "G1 COL STEEL 10.0 5 2 2 2 2\nG2 COL STEEL 10.0 5 2 2 2 2\n"),
              -1)
        << chk_text();
    EXPECT_EQ(node_number("G1-ARS2"), 101002);
    EXPECT_EQ(node_number("G2-ARS2"), 102002);
    for (std::int32_t j = 1; j <= 4; ++j) {
        EXPECT_EQ(node_number(std::to_string(j) + "柱G1-S2"), 100000 + j);
        EXPECT_EQ(node_number(std::to_string(j) + "柱G2-S2"), 100004 + j);
        EXPECT_DOUBLE_EQ(rise(std::to_string(j) + "柱G1-S2"), -10.0 + 2.0 * j);
    }
    EXPECT_EQ(element_row("支柱4柱G1-S2"), (std::array<std::int32_t, 4>{300005, 100004, 1002, 100008}));
}

// The end code releases the foot of the bottom segment and the top of the top
// segment; the sway diagonals of the bottom and top panels take the same
// flags at those ends, those between none.
TEST_F(ArchColumns, EndCodeReleasesColumnEndsAndTheBracingAtThem) {
    ASSERT_EQ(run("AR_Gi_COLUMN S2 NONE NONE TIE STEEL 000001\n"
                  "G1 COL STEEL 9.0 3 3 3\nG2 COL STEEL 9.0 3 3 3\n"),
              -1)
        << chk_text();
    std::array<std::int32_t, 12> foot{};
    foot[5] = 1;
    std::array<std::int32_t, 12> top{};
    top[11] = 1;
    for (const std::string g : {"G1", "G2"}) {
        EXPECT_EQ(releases("支柱" + g + "-ARS2"), foot);
        EXPECT_EQ(releases("支柱1柱" + g + "-S2"), NO_RELEASE);
        EXPECT_EQ(releases("支柱2柱" + g + "-S2"), top);
    }
    for (const std::string side : {"左", "右"}) {
        EXPECT_EQ(releases(side + "B柱対G1-ARS2"), foot);
        EXPECT_EQ(releases(side + "T柱対G1-ARS2"), NO_RELEASE);
        EXPECT_EQ(releases(side + "B柱対1柱G1-S2"), NO_RELEASE);
        EXPECT_EQ(releases(side + "T柱対1柱G1-S2"), NO_RELEASE);
        EXPECT_EQ(releases(side + "B柱対2柱G1-S2"), NO_RELEASE);
        EXPECT_EQ(releases(side + "T柱対2柱G1-S2"), top);
    }
}

// The row's nodes girder by girder, then its members: the columns, then per
// level the cross tie, the bracing centre and its four diagonals.
TEST_F(ArchColumns, NodesThenColumnsThenTiesAndBracingPerLevel) {
    ASSERT_EQ(run("AR_Gi_COLUMN S2 TIE STEEL TIE STEEL 000000\n"
                  "G1 COL STEEL 6.0 2 2.0\nG2 COL STEEL 6.0 2 2.0\n"),
              -1)
        << chk_text();
    EXPECT_EQ(nodes_from("G1-ARS2", 8), (Names{"G1-ARS2", "k_G1-ARS2", "1柱G1-S2", "G2-ARS2", "k_G2-ARS2", "1柱G2-S2",
                                               "柱対G1-ARS2", "柱対1柱G1-S2"}));
    EXPECT_EQ(elements_from("支柱G1-ARS2", 14),
              (Names{"支柱G1-ARS2", "支柱1柱G1-S2", "支柱G2-ARS2", "支柱1柱G2-S2", "柱横1柱G1-S2", "左B柱対G1-ARS2",
                     "右B柱対G1-ARS2", "左T柱対G1-ARS2", "右T柱対G1-ARS2", "左B柱対1柱G1-S2", "右B柱対1柱G1-S2",
                     "左T柱対1柱G1-S2", "右T柱対1柱G1-S2"}));
    EXPECT_EQ(element_row("柱横1柱G1-S2"), (std::array<std::int32_t, 4>{350001, 201002, 202002, 1002}));
    // The centre: the arch node's number + 20000, the mean of the panel's
    // corners (arch nodes at Z -4.75, the level-1 nodes 2.0 above them).
    EXPECT_EQ(node_number("柱対G1-ARS2"), 121002);
    EXPECT_EQ(node_point("柱対G1-ARS2"), (std::array<double, 3>{12.5, 1.25, -3.75}));
    EXPECT_EQ(node_number("柱対1柱G1-S2"), 221002);
    EXPECT_EQ(element_row("左B柱対G1-ARS2"), (std::array<std::int32_t, 4>{370001, 101002, 121002, 201002}));
    EXPECT_EQ(element_row("右B柱対G1-ARS2"), (std::array<std::int32_t, 4>{370002, 102002, 121002, 202002}));
    EXPECT_EQ(element_row("左T柱対G1-ARS2"), (std::array<std::int32_t, 4>{370003, 121002, 201002, 202002}));
    EXPECT_EQ(element_row("右T柱対G1-ARS2"), (std::array<std::int32_t, 4>{370004, 121002, 202002, 201002}));
    EXPECT_EQ(element_row("右T柱対1柱G1-S2"), (std::array<std::int32_t, 4>{370008, 221002, 2002, 1002}));
    const std::int32_t e = element("左T柱対G1-ARS2");
    EXPECT_EQ(model.SECTION_NAME(model.ELEMENT_SECTION(e)), "TIE");
    EXPECT_EQ(model.MATERIAL_NAME(model.ELEMENT_MATERIAL(e)), "STEEL");
}

TEST_F(ArchColumns, ColumnSectionNoneKeepsTheNodesAndTheBracingToThem) {
    ASSERT_EQ(run("AR_Gi_COLUMN S2 TIE STEEL TIE STEEL 000011\n"
                  "G1 NONE STEEL 6.0 2 2.0\nG2 COL STEEL 6.0 2 2.0\n"),
              -1)
        << chk_text();
    EXPECT_EQ(element("支柱G1-ARS2"), 0);
    EXPECT_EQ(element("支柱1柱G1-S2"), 0);
    EXPECT_EQ(element_row("支柱G2-ARS2"), (std::array<std::int32_t, 4>{300001, 102002, 202002, 101002}));
    EXPECT_EQ(node_number("1柱G1-S2"), 201002);
    EXPECT_EQ(element_row("柱横1柱G1-S2")[1], 201002);
    EXPECT_EQ(element_row("左B柱対G1-ARS2")[1], 101002);
    // G2's column takes the code at its foot and its top, and so do the
    // diagonals at G2's ends of the bottom and top panels; G1 has no column,
    // so nothing is released at its ends of the bracing.
    std::array<std::int32_t, 12> foot{};
    foot[4] = foot[5] = 1;
    std::array<std::int32_t, 12> top{};
    top[10] = top[11] = 1;
    EXPECT_EQ(releases("支柱G2-ARS2"), foot);
    EXPECT_EQ(releases("支柱1柱G2-S2"), top);
    EXPECT_EQ(releases("右B柱対G1-ARS2"), foot);
    EXPECT_EQ(releases("右T柱対1柱G1-S2"), top);
    for (const char* name : {"左B柱対G1-ARS2", "左T柱対G1-ARS2", "左B柱対1柱G1-S2", "左T柱対1柱G1-S2", "右T柱対G1-ARS2",
                             "右B柱対1柱G1-S2"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(releases(name), NO_RELEASE);
    }
}

// Levels above 9 write their number in full: the names of the nodes, the
// columns and the bracing of a twelve-segment column are all distinct.
TEST_F(ArchColumns, LevelsAboveNineKeepEveryDigit) {
    std::string heights;
    for (int k = 0; k < 11; ++k) heights += " 1.0";
    const std::string line = " COL STEEL 12.0 12" + heights + "\n";
    ASSERT_EQ(run("AR_Gi_COLUMN S2 TIE STEEL TIE STEEL 000000\nG1" + line + "G2" + line), -1) << chk_text();
    EXPECT_DOUBLE_EQ(rise("10柱G1-S2"), -12.0 + 10.0);
    EXPECT_DOUBLE_EQ(rise("11柱G2-S2"), -12.0 + 11.0);
    EXPECT_GT(node("柱対11柱G1-S2"), 0);
    EXPECT_GT(node("柱対9柱G1-S2"), 0);
    EXPECT_EQ(element_row("支柱10柱G1-S2")[1], node_number("10柱G1-S2"));
    EXPECT_EQ(element_row("支柱10柱G1-S2")[2], node_number("11柱G1-S2"));
    EXPECT_EQ(element_row("支柱11柱G1-S2")[2], 1002);
    EXPECT_EQ(element_row("柱横10柱G1-S2")[1], node_number("10柱G1-S2"));
    EXPECT_EQ(element_row("右T柱対11柱G1-S2")[2], 2002);
    expect_distinct_names_and_accepted_model();
}

// The material of a member kind that is not made is not looked for; of one
// that is made it is.
TEST_F(ArchColumns, MaterialIsLookedUpOnlyForMembersThatAreMade) {
    ASSERT_EQ(run("AR_Gi_COLUMN S2 NONE NO_SUCH TIE STEEL 000000\nG1 COL STEEL 6.0 1\nG2 COL STEEL 6.0 1\n"), -1)
        << chk_text();
    EXPECT_EQ(run("AR_Gi_COLUMN S2 TIE NO_SUCH TIE STEEL 000000\nG1 COL STEEL 6.0 1\nG2 COL STEEL 6.0 1\n"), 1);
    EXPECT_TRUE(listed("225.[ARCH] 支柱AR_Gi_COLUMN 横桁_支柱: Material of element is not existed: "));
    EXPECT_TRUE(listed("Your input is: NO_SUCH"));
}

// Centres above level 0 and of a third girder get names of their own, and
// the general model reading takes the model.
TEST_F(ArchColumns, SwayBracingCentresOfThreeGirdersHaveDistinctNames) {
    const std::string rows =
        "AR_Gi_COLUMN C1 NONE NONE TIE STEEL 000011\n"
        "G1 COL STEEL 9.0 3 3 3\nG2 COL STEEL 9.0 3 3 3\nG3 COL STEEL 9.0 3 3 3\n"
        "AR_Gi_COLUMN C2 NONE NONE TIE STEEL 000011\n"
        "G1 COL STEEL 9.0 3 3 3\nG2 COL STEEL 9.0 3 3 3\nG3 COL STEEL 9.0 3 3 3\n";
    ASSERT_EQ(run_named(rows, {"S1", "C1", "C2", "S2"}, 3), -1) << chk_text();
    EXPECT_EQ(node_number("柱対G1-ARC1"), 121002);
    EXPECT_EQ(node_number("柱対G2-ARC1"), 122002);
    EXPECT_EQ(node_number("柱対1柱G2-C1"), 222002);
    EXPECT_EQ(node_number("柱対2柱G2-C2"), 322003);
    expect_distinct_names_and_accepted_model();
}

// A column line of 19 segments takes 18 numbers of the long-column counter,
// which passes over the arch numbers 100000 + 100·s + g of cross-beam-first
// numbering; the arch nodes keep their numbers in either row order.
TEST_F(ArchColumns, LongColumnCounterPassesOverArchNumbers) {
    auto row = [](const std::string& s) { return arch_column_row(s, 2, "19.0", 19); };
    std::vector<std::int32_t> arch_numbers[2];
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order);
        const std::string rows =
            order == 0 ? row("S2") + row("S3") + row("S4") + row("S5") : row("S5") + row("S4") + row("S3") + row("S2");
        ASSERT_EQ(run(rows, 2, 5, false), -1) << chk_text();
        std::set<std::int32_t> numbers;
        for (std::int32_t n = 1; n <= model.NUMBER_NODE; ++n) numbers.insert(model.NODE_NUMBER(n));
        EXPECT_EQ(numbers.size(), static_cast<std::size_t>(model.NUMBER_NODE));
        // 144 intermediate nodes: 100001..100100, then 100103..100146.
        EXPECT_TRUE(numbers.count(100100));
        EXPECT_FALSE(numbers.count(100101));
        EXPECT_FALSE(numbers.count(100102));
        EXPECT_TRUE(numbers.count(100146));
        EXPECT_FALSE(numbers.count(100147));
        for (const std::string s : {"S2", "S3", "S4", "S5"})
            for (const std::string g : {"G1", "G2"}) arch_numbers[order].push_back(node_number(g + "-AR" + s));
        files.close_all();
    }
    EXPECT_EQ(arch_numbers[0], arch_numbers[1]);
    EXPECT_EQ(arch_numbers[0][0], 100201);
    EXPECT_EQ(arch_numbers[0][7], 100502);
}

// Rows and lines that cannot be read, and names not found.
TEST_F(ArchColumns, UnreadableRowsAndUnknownNames) {
    struct Case {
        const char* name;
        std::string rows;
        const char* message;
        bool columns_made;  // the second row's columns
        // An unknown section goes on with an index past the table: the members
        // are made, the run stops after the block.
        bool first_made = false;
    };
    const std::string good = "AR_Gi_COLUMN S3 NONE NONE NONE NONE 000000\nG1 COL STEEL 6.0 1\nG2 COL STEEL 6.0 1\n";
    const std::vector<Case> cases{
        // The lines of a row that cannot be read, or whose cross beam is
        // unknown, pass as ordinary lines.
        {"no end code", "AR_Gi_COLUMN S2 NONE NONE NONE NONE\nG1 COL STEEL 6.0 1\nG2 COL STEEL 6.0 1\n" + good,
         "225.[ARCH]:  AR_Gi_COLUMN 入力エラー(1行目)", true},
        {"unknown cross beam",
         "AR_Gi_COLUMN SX NONE NONE NONE NONE 000000\nG1 COL STEEL 6.0 1\nG2 COL STEEL 6.0 1\n" + good,
         "225.[ARCH]:  支柱AR_Gi_COLUMN 横桁名入力エラー (1行目)", true},
        // After an unreadable column line the rest of the row's lines pass.
        {"height not a number",
         "AR_Gi_COLUMN S2 NONE NONE NONE NONE 000000\nG1 COL STEEL X 1\nG2 COL STEEL 6.0 1\n" + good,
         "225.[ARCH]:  AR_Gi_COLUMN 入力エラー(2行目から", true},
        {"height infinite",
         "AR_Gi_COLUMN S2 NONE NONE NONE NONE 000000\nG1 COL STEEL inf 1\nG2 COL STEEL 6.0 1\n" + good,
         "225.[ARCH]:  AR_Gi_COLUMN 入力エラー(2行目から", true},
        {"segment height not a number",
         "AR_Gi_COLUMN S2 NONE NONE NONE NONE 000000\nG1 COL STEEL 6.0 2 nan\nG2 COL STEEL 6.0 2 3.0\n" + good,
         "225.[ARCH]:  AR_Gi_COLUMN 入力エラー(2行目から", true},
        {"a height missing",
         "AR_Gi_COLUMN S2 NONE NONE NONE NONE 000000\nG1 COL STEEL 6.0 3 1.0\nG2 COL STEEL 6.0 1\n" + good,
         "225.[ARCH]:  AR_Gi_COLUMN 入力エラー(2行目から", true},
        {"unknown column section",
         "AR_Gi_COLUMN S2 NONE NONE NONE NONE 000000\nG1 NO_SUCH STEEL 6.0 1\nG2 COL STEEL 6.0 1\n" + good,
         " 225.[ARCH] 支柱AR_Gi_COLUMN 支柱: Section of element is not existed: ", true, true},
        {"unknown sway section",
         "AR_Gi_COLUMN S2 NONE NONE NO_SUCH STEEL 000000\nG1 COL STEEL 6.0 1\nG2 COL STEEL 6.0 1\n" + good,
         " 225.[ARCH] 支柱AR_Gi_COLUMN 対傾構_支柱: Section of element is not existed: ", true, true},
        // An unknown girder ends the reading: the next row is not read.
        {"unknown girder",
         "AR_Gi_COLUMN S2 NONE NONE NONE NONE 000000\nGX COL STEEL 6.0 1\nG2 COL STEEL 6.0 1\n" + good,
         "225.[ARCH]:  AR_Gi_COLUMN 主桁名入力エラー", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.rows), 1);
        EXPECT_TRUE(listed(c.message)) << chk_text();
        EXPECT_TRUE(listed("Number of Errors =  1")) << chk_text();
        EXPECT_EQ(element("支柱G1-ARS2") > 0, c.first_made);
        EXPECT_EQ(element("支柱G1-ARS3") > 0, c.columns_made);
        EXPECT_EQ(editor_runs().size(), 1u);
        files.close_all();
        scripted->clear_log();
    }
}

// Inputs that would give repeated or missing nodes and members are refused,
// each naming the row.
TEST_F(ArchColumns, InconsistentRowsAreRefused) {
    struct Case {
        const char* name;
        std::string rows;
        std::vector<std::string> messages;
        std::int32_t errors = 1;
        std::int32_t columns = 0;  // columns of G2 at S2 (from an earlier row)
        std::int32_t ng = 2;
        bool merged_point = false;  // G1 has no node of its own at S2
    };
    const std::string lines = "G1 COL STEEL 6.0 1\nG2 COL STEEL 6.0 1\n";
    const std::string row = "AR_Gi_COLUMN S2 NONE NONE NONE NONE 000000\n";
    const std::vector<Case> cases{
        {.name = "cross beam twice",
         .rows = row + lines + row + lines,
         .messages = {"225.[ARCH]: AR_Gi_COLUMN 同じ横桁の支柱行が2回ある: S2"},
         .columns = 1},
        {.name = "single girder",
         .rows = row + "G1 COL STEEL 6.0 1\n",
         .messages = {"225.[ARCH]: AR_Gi_COLUMN 主桁が1本の格子では支柱と支柱の横つなぎを生成できない"},
         .ng = 1},
        {.name = "different counts",
         .rows = row + "G1 COL STEEL 6.0 1\nG2 COL STEEL 6.0 2 1.0\n",
         .messages = {"225.[ARCH]: AR_Gi_COLUMN 支柱の分割数が1本目の支柱と異なる: n = 2",
                      "1本目の支柱の分割数: n = 1"}},
        {.name = "girder twice",
         .rows = row + "G1 COL STEEL 6.0 1\nG1 COL STEEL 6.0 1\n",
         .messages = {"225.[ARCH]: AR_Gi_COLUMN 主桁名が2回ある: G1", "225.[ARCH]: AR_Gi_COLUMN 支柱行のない主桁: G2"},
         .errors = 2},
        {.name = "twenty segments",
         .rows = row + "G1 COL STEEL 6.0 20\nG2 COL STEEL 6.0 20\n",
         .messages = {"225.[ARCH]: AR_Gi_COLUMN 支柱の分割数が19を超える: n = 20"},
         .errors = 2},
        {.name = "minus twenty segments",
         .rows = row + "G1 COL STEEL 6.0 -20\nG2 COL STEEL 6.0 -20\n",
         .messages = {"225.[ARCH]: AR_Gi_COLUMN 支柱の分割数が19を超える: n = -20"},
         .errors = 2},
        {.name = "column top without a node",
         .rows = row + lines,
         .messages = {"225.[ARCH]: AR_Gi_COLUMN 支柱上端の格子点に主桁の節点がない: G1-S2"},
         .merged_point = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_arch_grid(c.ng, 3);
        if (c.merged_point) model.GRID_POINT_MAP(1, 2) = 0;
        EXPECT_EQ(generate_arch(c.rows, true, SECTIONS), 1);
        for (const std::string& message : c.messages) EXPECT_TRUE(listed(message)) << chk_text();
        EXPECT_TRUE(listed("Number of Errors =  " + std::to_string(c.errors))) << chk_text();
        EXPECT_EQ(elements_named("支柱G2-ARS2"), c.columns);
        EXPECT_EQ(editor_runs().size(), 1u);
        files.close_all();
        scripted->clear_log();
    }
}

// A column of no segments has no member reaching the deck: its arch node may
// stand below a grid point where the girder has no node of its own.
TEST_F(ArchColumns, NoSegmentsAtAGridPointWithoutANodeOfItsOwn) {
    make_arch_grid(2, 3);
    model.GRID_POINT_MAP(1, 2) = 0;
    ASSERT_EQ(generate_arch("AR_Gi_COLUMN S2 NONE NONE NONE NONE 000000\nG1 COL STEEL 6.0 0\nG2 COL STEEL 6.0 0\n",
                            true, SECTIONS),
              -1)
        << chk_text();
    EXPECT_EQ(node_number("G1-ARS2"), 101002);
    EXPECT_EQ(node_number("k_G1-ARS2"), 951002);
    EXPECT_EQ(node_number("G2-ARS2"), 102002);
    EXPECT_EQ(element("支柱G1-ARS2"), 0);
    EXPECT_EQ(element("支柱G2-ARS2"), 0);
}

// The end line of the block before all column lines of a row: the row is an
// error and makes no members.
TEST_F(ArchColumns, BlockEndingBeforeTheLastColumnLine) {
    make_arch_grid(2, 3);
    open_input("TITLE\n");
    const std::unique_ptr<ArchReading> r = start_arch_reading();
    ArchColumnRows columns(*r);
    columns.start_row("AR_Gi_COLUMN S2 NONE NONE NONE NONE 000000");
    ASSERT_TRUE(columns.expecting_line());
    columns.take_line("G1 NONE STEEL 6.0 1");
    EXPECT_TRUE(columns.expecting_line());
    columns.block_ended();
    EXPECT_FALSE(columns.expecting_line());
    EXPECT_EQ(r->errors, 1);
    EXPECT_TRUE(listed("225.[ARCH]: AR_Gi_COLUMN 支柱行が主桁の数より少ない"));
    EXPECT_TRUE(listed("AR_Gi_COLUMN S2 NONE NONE NONE NONE 000000"));
}

}  // namespace
}  // namespace ortelan::test
