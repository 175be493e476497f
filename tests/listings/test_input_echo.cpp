// The input echo of a general beam model: every line of the listing checked
// against its hand-written layout, paging of the node, element and section
// tables, and the failures of the listing file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/element_axes.h"
#include "listings/echo_fixture.h"
#include "listings/input_echo.h"
#include "runtime/program_end.h"

namespace ortelan {
namespace {

using test::add_element;
using test::add_material;
using test::add_node;
using test::add_section;
using test::sj;

const std::string B85(85, ' ');
const std::string RULE(85, '_');

// The CP932 form of a UTF-8 line, padded with blanks to 85 bytes.
std::string p85(std::string_view utf8) {
    std::string s = sj(utf8);
    EXPECT_LE(s.size(), 85u) << utf8;
    return s + std::string(85 - std::min<std::size_t>(85, s.size()), ' ');
}

// Three nodes (not in number order), two beams (one released at end J), a
// spring element with seven coupling terms above 1.0E-6, one of exactly
// 1.0E-6 and one negative; steel and a concrete given with G; one section
// and the section the spring reader adds; two load cases listed in reverse.
std::unique_ptr<Model> make_general_model() {
    auto mp = test::make_model({.nodes = 3, .elements = 3, .load_cases = 2});
    Model& m = *mp;
    add_node(m, 101, "N101", 0.0, 0.0, 0.0, {1, 1, 1, 1, 1, 1});
    add_node(m, 103, "N103", 5.0, 4.0, 0.0, {0, 0, 1, 1, 0, 0});
    add_node(m, 102, "N102", 5.0, 0.0, 0.0, {0, 0, 2, 0, 0, 0});
    add_material(m, 1, "STEEL", 2.0E8, 0.3);
    add_material(m, 2, "CONCRETE", 2.5E7, 1.0E7);  // G given
    add_section(m, 5, "SEC-1", 0.05, 0.002, 0.0003, 0.0001);
    add_section(m, 6, "SPRING_ELEMENT", 0.0, 0.0, 0.0, 0.0);
    add_element(m, 10, "BEAM-A", 1, 3, 2, 1, 1);
    add_element(m, 30, "SPRING-1", 1, 2, 3, 2, -1);
    const std::int32_t released = add_element(m, 20, "BEAM-B-RELEASED", 3, 2, 1, 1, 2);
    m.ELEMENT_RELEASE(released, 11) = 1;
    m.ELEMENT_RELEASE(released, 12) = 1;
    for (int i = 1; i <= 6; ++i) m.SPRING_ELEMENT_K(1, i, i) = 1000.0 * i;
    m.SPRING_ELEMENT_K(1, 1, 2) = 12.0;
    m.SPRING_ELEMENT_K(1, 1, 3) = 1.0E-6;  // not shown
    m.SPRING_ELEMENT_K(1, 1, 4) = 14.0;
    m.SPRING_ELEMENT_K(1, 1, 5) = -15.0;  // not shown
    m.SPRING_ELEMENT_K(1, 1, 6) = 16.0;
    m.SPRING_ELEMENT_K(1, 2, 3) = 23.0;
    m.SPRING_ELEMENT_K(1, 2, 5) = 25.0;
    m.SPRING_ELEMENT_K(1, 3, 4) = 34.0;
    m.SPRING_ELEMENT_K(1, 5, 6) = 56.0;
    m.SPRING_ELEMENT_K(1, 2, 1) = 99.0;  // below the diagonal: never shown
    test::build_orders_and_unused(m);
    compute_element_axes(m);

    m.NUMBER_LOAD_CASE = 2;
    m.LOAD_CASE_NAME(1) = "DEAD";
    m.LOAD_CASE_NAME(2) = "LIVE";
    m.LOAD_CASE_OUTPUT_ORDER(1) = 2;
    m.LOAD_CASE_OUTPUT_ORDER(2) = 1;
    // DEAD: FZ at N102, a member load on BEAM-A, UZ prescribed at N102.
    m.NODE_LOAD(6 * 2 + 3, 1) = -100.0;
    m.MEMBER_LOAD_COUNT(1, 1) = 1;
    m.MEMBER_LOAD_VALUE(1, 1, 1, 1) = -10.0;
    m.MEMBER_LOAD_VALUE(1, 1, 2, 1) = -10.0;
    m.MEMBER_LOAD_VALUE(1, 1, 3, 1) = 0.0;
    m.MEMBER_LOAD_VALUE(1, 1, 4, 1) = -1.0;  // the element length marker
    m.MEMBER_LOAD_DIR(1, 1, 1) = -3;
    m.PRESCRIBED_DISP(6 * 2 + 3, 1) = -0.01;
    // LIVE: a nodal load of exactly 1.0E-20 (no row), FY and MZ at N103, two
    // member loads on the released beam, a prescribed UX of exactly 1.0E-20.
    m.NODE_LOAD(1, 2) = 1.0E-20;
    m.NODE_LOAD(6 * 1 + 2, 2) = 50.0;
    m.NODE_LOAD(6 * 1 + 6, 2) = -2.5;
    m.MEMBER_LOAD_COUNT(released, 2) = 2;
    const double loads[2][4] = {{5.0, 5.0, 0.0, -1.0}, {-2.0, -4.0, 1.0, 3.0}};
    for (int l = 1; l <= 2; ++l)
        for (int v = 1; v <= 4; ++v) m.MEMBER_LOAD_VALUE(released, 2, v, l) = loads[l - 1][v - 1];
    m.MEMBER_LOAD_DIR(released, 2, 1) = -3;
    m.MEMBER_LOAD_DIR(released, 2, 2) = 2;
    m.PRESCRIBED_DISP(6 * 2 + 1, 2) = 1.0E-20;
    return mp;
}

std::vector<std::string> banner() {
    const std::string edge = " " + std::string(70, '*') + " ";
    const std::string side = " *" + std::string(68, ' ') + "* ";
    return {edge,
            side,
            side,
            sj(" *         　　  　  空間３次元はり要素弾性解析                       * "),
            side,
            " *                  ORTELAN_SOLVERX VERSION 2007                      * ",
            side,
            side,
            " *                         DISTRIBUTED BY                             * ",
            side,
            " *                    Valdor                                          * ",
            side,
            edge};
}

// The model half of the echo, written by hand from the layouts.
std::vector<std::string> expected_model_echo() {
    std::vector<std::string> x = banner();
    const std::vector<std::string> rest = {
        B85,
        B85,
        " GENERAL MODEL",
        B85,
        sj(" 節点数  = :          3"),
        sj(" 要素数  = :          3"),
        std::string(23, ' '),
        RULE,
        p85(" 材料特性    ( Material input data ):"),
        p85(" 材料番号       材料名         YOUNG E        Possion_ratio(or G)"),
        p85("        1        STEEL         0.200000E+09   0.300000E+00"),
        p85("        2     CONCRETE         0.250000E+08   0.100000E+08"),
        B85,
        B85,
        RULE,
        p85(" 断面特性    ( Section input data ):"),
        sj(" 断面番号               断面名        面積AREA       剛度Iy       剛度Iz     ねじり J"),
        "        5                SEC-1    0.500000E-01 0.200000E-02 0.300000E-03 0.100000E-03",
        "\f",
        " GENERAL MODEL",
        RULE,
        sj("  節点入力   ( Nodal input data ):  (0=自由; 1=固定; 2=強制変位; 3=バネ支持; k=第3点)"),
        "     NODE       NAME         COOR_X        COOR_Y        COOR_Z    BOUNDARY CONDITION",
        sj(" 節点番号      節点名        X 座標        Y 座標        Z 座標     境界条件(6自由度)"),
        "      101           N101  0.000000E+00  0.000000E+00  0.000000E+00  1  1  1  1  1  1 ",
        "      102           N102  0.500000E+01  0.000000E+00  0.000000E+00  0  0  2  0  0  0 ",
        "      103           N103  0.500000E+01  0.400000E+01  0.000000E+00  0  0  1  1  0  0 ",
        "\f",
        " GENERAL MODEL",
        RULE,
        p85(" 要素入力   (ELEMENT input data):"),
        "   ELEM  NAME OF ELEMENT   NO_1   NO_2   NO_3   SEC.  MAT. FREE-I FREE-J       LENGTH",
        sj("   要素       要素名       節点   節点   節点   断面  材料   左端　 右端         要素"),
        sj("   番号                    I 端   J 端    (k)   番号  番号   結合　 結合         長さ"),
        "     10           BEAM-A    101    102    103      5     1 000000 000000 0.500000E+01",
        "     20  BEAM-B-RELEASED    102    103    101      5     2 000000 000011 0.400000E+01",
        sj("     30         SPRING-1    101    103    102      6  バネ 000000 000000 0.640312E+01"),
        sj("            バネ定数  K11         K22         K33         K44         K55         K66"),
        "               0.1000E+04  0.2000E+04  0.3000E+04  0.4000E+04  0.5000E+04  0.6000E+04",
        sj("            バネ定数  K12         K14         K16         K23         K25         K34"),
        "               0.1200E+02  0.1400E+02  0.1600E+02  0.2300E+02  0.2500E+02  0.3400E+02",
        p85("            バネ定数  K56"),
        p85("               0.5600E+02"),
        B85,
    };
    x.insert(x.end(), rest.begin(), rest.end());
    return x;
}

// The load half: a page break, LIVE (listed first), DEAD, a page break.
std::vector<std::string> expected_load_echo() {
    const std::string live_title =
        sj(" 節点荷重 ( LOAD_NODE  input data ):   LOAD_CASE =") + "    LIVE" + std::string(16 + 11, ' ');
    const std::string dead_title =
        sj(" 節点荷重 ( LOAD_NODE  input data ):   LOAD_CASE =") + "    DEAD" + std::string(16 + 11, ' ');
    const std::string elem = sj(" 要素荷重 ( LOAD_ELEM  input data ):   LOAD_CASE =");
    const std::string disp = sj(" 強制変位 ( DISPLACEMENT  LOAD    ):   LOAD_CASE =");
    const std::string node_columns =
        " NODE_Name.           FX          FY          FZ          MX          MY          MZ ";
    const std::string elem_columns =
        " ELEM_Name.      F_Begin       F_End                 X_Begin       X_End         DIR ";
    const std::string disp_columns =
        sj(" NODE_Name.           UX          UY          UZ         θX         θY         θZ ");
    const std::string tail = std::string(16 + 11, ' ');
    return {
        "\f",
        B85,
        RULE,
        live_title,
        node_columns,
        "       N103   0.0000E+00  0.5000E+02  0.0000E+00  0.0000E+00  0.0000E+00 -0.2500E+01 ",
        B85,
        RULE,
        elem + "    LIVE" + tail,
        elem_columns,
        "BEAM-B-RELE   0.5000E+01  0.5000E+01              0.0000E+00 -0.1000E+01          -3 ",
        "BEAM-B-RELE  -0.2000E+01 -0.4000E+01              0.1000E+01  0.3000E+01           2 ",
        RULE,
        disp + "    LIVE" + tail,
        disp_columns,
        "       N102   0.1000E-19  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00 ",
        B85,
        B85,
        RULE,
        dead_title,
        node_columns,
        "       N102   0.0000E+00  0.0000E+00 -0.1000E+03  0.0000E+00  0.0000E+00  0.0000E+00 ",
        B85,
        RULE,
        elem + "    DEAD" + tail,
        elem_columns,
        "     BEAM-A  -0.1000E+02 -0.1000E+02              0.0000E+00 -0.1000E+01          -3 ",
        RULE,
        disp + "    DEAD" + tail,
        disp_columns,
        "       N102   0.0000E+00  0.0000E+00 -0.1000E-01  0.0000E+00  0.0000E+00  0.0000E+00 ",
        B85,
        "\f",
    };
}

void expect_records(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(got[k], want[k]) << "record " << k + 1;
}

class GeneralEcho : public test::ListingFixture {};

TEST_F(GeneralEcho, EveryLineHasItsLayout) {
    auto m = make_general_model();
    run.TITLE = "   GENERAL MODEL   ";
    write_input_echo_and_geo(*m, files, run);

    std::vector<std::string> want = expected_model_echo();
    const auto loads = expected_load_echo();
    want.insert(want.end(), loads.begin(), loads.end());
    expect_records(out_records(), want);
    EXPECT_TRUE(chk_records().empty());
    // Lines that stand for 85 columns are 85 bytes.
    for (const auto& r : out_records())
        if (r.size() > 80) {
            EXPECT_EQ(r.size(), 85u) << r;
        }
}

TEST_F(GeneralEcho, TimeDependentRunHasNoLoadCaseTables) {
    auto m = make_general_model();
    m->GIRDER_TYPE = GIRDER_TIME_DEPENDENT;
    run.TITLE = "GENERAL MODEL";
    ASSERT_TRUE(write_load_echo(*m, files.out(), run));
    // The page break before the tables stays; the tables and the closing
    // page break are absent.
    expect_records(out_records(), {"\f"});
}

TEST_F(GeneralEcho, OneLoadCaseHasNoPageBreaks) {
    auto m = make_general_model();
    m->NUMBER_LOAD_CASE = 1;
    m->LOAD_CASE_OUTPUT_ORDER(1) = 1;
    ASSERT_TRUE(write_load_echo(*m, files.out(), run));
    auto got = out_records();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(std::count(got.begin(), got.end(), "\f"), 0);
    EXPECT_EQ(got.front(), B85);
    EXPECT_EQ(got.back(), B85);
}

TEST_F(GeneralEcho, SectionFlagExchangesTheBendingColumns) {
    auto m = make_general_model();
    m->SECTION_FLAG(1) = LOGICAL_TRUE;
    ASSERT_TRUE(write_model_echo(*m, files.out(), run));
    auto got = out_records();
    EXPECT_NE(std::find(got.begin(), got.end(),
                        "        5                SEC-1    0.500000E-01 0.300000E-03 0.200000E-02 0.100000E-03"),
              got.end());
}

// A material without a positive modulus is left out; the line count behind
// the table counts only the materials listed, so the section page comes one
// section later.
TEST_F(GeneralEcho, SectionTableStartsAPageWhenTheCountReaches66) {
    for (int unlisted : {0, 1}) {
        SCOPED_TRACE(unlisted);
        auto m = test::make_model({.nodes = 2, .elements = 31});
        add_material(*m, 1, "STEEL", 2.0E8, 0.3);
        if (unlisted) add_material(*m, 2, "NONE", 0.0, 0.3);
        // 32 + 1 material + 3 = 36: sections 1..30 fill the count to 66, so
        // section 31 starts the second page.
        for (int s = 1; s <= 31; ++s) add_section(*m, s, "S" + std::to_string(s), 1.0, 1.0, 1.0, 1.0);
        TextFile listing;
        const auto path = dir / ("sections" + std::to_string(unlisted) + ".OUT");
        ASSERT_TRUE(listing.open(path));
        ASSERT_TRUE(write_model_echo(*m, listing, run));
        listing.close();
        auto got = test::split_records(test::read_file_bytes(path));
        auto find_row = [&](const std::string& start) {
            for (std::size_t k = 0; k < got.size(); ++k)
                if (got[k].rfind(start, 0) == 0) return k;
            return std::string::npos;
        };
        const std::size_t r30 = find_row("       30" + std::string(18, ' ') + "S30    0.100000E+01");
        const std::size_t r31 = find_row("       31" + std::string(18, ' ') + "S31    0.100000E+01");
        ASSERT_NE(r30, std::string::npos);
        ASSERT_EQ(r31, r30 + 6);
        EXPECT_EQ(got[r30 + 1], "\f");
        EXPECT_EQ(got[r30 + 2], " BRIDGE TITLE");
        EXPECT_EQ(got[r30 + 3], RULE);
        EXPECT_EQ(got[r30 + 4], p85(" 断面特性    ( Section input data ):"));
    }
}

// 64 nodes on a line (the last one only a third point) and 62 elements: node
// 63 and element row 62 each start a second page.
TEST_F(GeneralEcho, NodeAndElementTablesTurnThePageAtRow63And62) {
    auto mp = test::make_model({.nodes = 64, .elements = 62});
    Model& m = *mp;
    add_material(m, 1, "STEEL", 2.0E8, 0.3);
    add_section(m, 1, "SEC", 1.0, 1.0, 1.0, 1.0);
    for (int n = 1; n <= 63; ++n) add_node(m, n, "P" + std::to_string(n), 1.0 * n, 0.0, 0.0);
    const std::int32_t third = add_node(m, 64, "UP", 0.0, 0.0, 1.0);
    for (int e = 1; e <= 62; ++e) add_element(m, e, "E" + std::to_string(e), e, e + 1, third, 1, 1);
    test::build_orders_and_unused(m);
    compute_element_axes(m);
    ASSERT_TRUE(write_model_echo(m, files.out(), run));
    auto got = out_records();

    std::vector<std::size_t> pages;
    for (std::size_t k = 0; k < got.size(); ++k)
        if (got[k] == "\f") pages.push_back(k);
    ASSERT_EQ(pages.size(), 4u);  // nodes, nodes again, elements, elements again
    // First node page: 4 heading lines and nodes 1..62; the second starts with node 63.
    EXPECT_EQ(pages[1] - pages[0], 2 + 4 + 62u);
    EXPECT_EQ(got[pages[1] - 1].substr(0, 24), "       62" + std::string(12, ' ') + "P62");
    EXPECT_EQ(got[pages[1] + 6].substr(0, 24), "       63" + std::string(12, ' ') + "P63");
    // The third point shows "k" in each code field.
    EXPECT_EQ(got[pages[1] + 7],
              "       64             UP  0.000000E+00  0.000000E+00  0.100000E+01  k  k  k  k  k  k ");
    // First element page: 5 heading lines and 61 elements.
    EXPECT_EQ(pages[3] - pages[2], 2 + 5 + 61u);
    EXPECT_EQ(got[pages[3] + 7].substr(0, 24), "     62              E62");
    EXPECT_EQ(got[pages[3] + 7].substr(24, 21), "     62     63     64");
    EXPECT_EQ(got.back(), B85);
    EXPECT_EQ(got.size(), pages[3] + 7 + 1 + 1);
}

TEST_F(GeneralEcho, EmptyModelWritesNoNodeOrElementTable) {
    auto m = test::make_model({});
    ASSERT_TRUE(write_model_echo(*m, files.out(), run));
    auto got = out_records();
    EXPECT_EQ(std::count(got.begin(), got.end(), "\f"), 0);
    // Counts, the 23 blanks, the material heading and its two empty lines,
    // then only the closing empty line.
    const std::vector<std::string> tail = {sj(" 節点数  = :          0"),
                                           sj(" 要素数  = :          0"),
                                           std::string(23, ' '),
                                           RULE,
                                           p85(" 材料特性    ( Material input data ):"),
                                           p85(" 材料番号       材料名         YOUNG E        Possion_ratio(or G)"),
                                           B85,
                                           B85,
                                           B85};
    ASSERT_GE(got.size(), tail.size());
    expect_records(std::vector<std::string>(got.end() - static_cast<std::ptrdiff_t>(tail.size()), got.end()), tail);
}

TEST_F(GeneralEcho, ListingThatCannotBeWrittenEndsWithStatus4AndALine) {
    auto m = make_general_model();
    TextFile& out = files.out();
    out.close();
    ASSERT_TRUE(out.open("/dev/full"));
    files.WORK_FILE_NAME_TEXT[WF_OUT] = "/dev/full";
    try {
        write_input_echo_and_geo(*m, files, run);
        FAIL() << "returned";
    } catch (const ProgramEnd& e) {
        EXPECT_EQ(e.status(), EXIT_FILE_ERROR);
    }
    auto chk = chk_records();
    ASSERT_EQ(chk.size(), 1u);
    EXPECT_EQ(chk[0].rfind(" Write Error: /dev/full could not be written completely: ", 0), 0u) << chk[0];
    // The export is not written after the listing failed.
    EXPECT_FALSE(std::filesystem::exists(dir / "bridge.GEO"));
}

}  // namespace
}  // namespace ortelan
