// The supports-and-loads stage of the general model reading ([LOCAL_AXIS],
// [BOUNDARY], [LOAD_NODE], [LOAD_ELEM], [DISPLACEMENT], [GRID_TINNKA]) and
// the output selection [OUTPUT], on a two-span beam built in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "model_input/read_boundary_loads.h"
#include "model_input/read_displacement.h"
#include "model_input/read_general_model.h"
#include "model_input/read_load_elem.h"
#include "model_input/read_load_node.h"
#include "model_input/read_output.h"
#include "model_reading_fixture.h"
#include "supports_and_loads_fixture.h"

namespace ortelan {
namespace {

using test::make_beam_model;
using test::read_file_bytes;
using test::sj;

class SupportsAndLoads : public test::SupportsAndLoadsFixture {};

// Index of the degree of freedom d (1..6) of node i.
int dof(int node, int d) { return 6 * (node - 1) + d; }

// The tables the two-span beam fixture gives, worked out by hand. Nodes and
// elements are found by name, so the check holds after the renumbering too.
// Through the whole reading, the prescribed displacements have also turned
// their degrees of freedom into code 2.
void expect_beam_tables(const Model& model, const GeneralModelReadState& state, bool prescribed_codes) {
    const Model* m = &model;
    auto node = [&](int k) {
        for (int i = 1; i <= m->NUMBER_NODE; ++i)
            if (m->NODE_NAME(i) == "N" + std::to_string(k)) return i;
        ADD_FAILURE() << "no node N" << k;
        return 1;
    };
    auto dof = [&](int k, int d) { return 6 * (node(k) - 1) + d; };
    EXPECT_EQ(state.BOUNDARY_GIVEN, 1);
    EXPECT_EQ(state.LOADS_GIVEN, 1);
    EXPECT_EQ(state.DISPLACEMENTS_GIVEN, 1);

    // Local axes: LA1 (id 7) is made horizontal, so the rising N3-N5 line
    // gives the global axes; LA2 runs along X with its y axis towards N4 (up).
    ASSERT_EQ(m->NUMBER_LOCAL_AXIS, 2);
    EXPECT_EQ(m->LOCAL_AXIS_NUMBER(1), 7);
    EXPECT_EQ(m->LOCAL_AXIS_NAME(2), "LA2");
    const double la1[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // [global][local]
    const double la2[3][3] = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            EXPECT_NEAR(m->LOCAL_AXIS_MATRIX(1, r, c), la1[r - 1][c - 1], 1e-12) << r << "," << c;
            EXPECT_NEAR(m->LOCAL_AXIS_MATRIX(2, r, c), la2[r - 1][c - 1], 1e-12) << r << "," << c;
        }
    }

    // Supports: form A with ALL_U and axis id 7, form B with UX_UZ and LA2,
    // form C with ALL, a spring on N2, then form D (-2 2 2) adding RZ to N2
    // and putting N2 back on the global axes.
    const int codes[5][6] = {
        {1, 1, 1, 0, 0, 0}, {3, 3, 3, 3, 3, 1}, {1, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}};
    const int axes[5] = {1, 0, 2, 0, 0};
    const int springs[5] = {0, 1, 0, 0, 0};
    const int prescribed[5][6] = {
        {1, 1, 1, 0, 0, 0}, {3, 3, 3, 2, 2, 2}, {1, 0, 1, 0, 0, 0}, {0, 0, 2, 0, 0, 0}, {1, 1, 2, 1, 1, 1}};
    for (int n = 1; n <= 5; ++n) {
        for (int d = 1; d <= 6; ++d)
            EXPECT_EQ(m->BOUNDARY_CODE(dof(n, d)), (prescribed_codes ? prescribed : codes)[n - 1][d - 1])
                << "N" << n << " " << d;
        EXPECT_EQ(m->NODE_LOCAL_AXIS(node(n)), axes[n - 1]) << "N" << n;
        EXPECT_EQ(m->NODE_SPRING(node(n)), springs[n - 1]) << "N" << n;
    }
    for (int i = 1; i <= 6; ++i) {
        for (int j = 1; j <= 6; ++j) {
            double k = 0.0;
            if (i == j) k = i == 3 ? 1000.0 : i;
            if ((i == 1 && j == 3) || (i == 3 && j == 1)) k = 50.0;
            EXPECT_EQ(m->NODE_SPRING_K(1, i, j), k) << i << "," << j;
        }
    }

    // Cases: [LOAD_NODE] makes D and the pair 活荷L, [LOAD_ELEM] adds T1 and
    // H1, [DISPLACEMENT] S2, [GRID_TINNKA] the settlement case.
    const std::vector<std::string> names = {"D", "活荷L", "活荷L", "T1", "H1", "S2", "沈下S1"};
    ASSERT_EQ(m->NUMBER_LOAD_CASE, 7);
    for (int c = 1; c <= 7; ++c) EXPECT_EQ(m->LOAD_CASE_NAME(c).padded(), fit_to_width(sj(names[c - 1]), 20)) << c;
    const int order[7] = {4, 1, 2, 3, 5, 6, 7};
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(m->LOAD_CASE_OUTPUT_ORDER(k), order[k - 1]) << k;

    // Nodal loads: the later FZ on N3 replaces the earlier one; the prefix
    // range N1..N5 loads FX, FY, FZ of every node in the pair's first slot.
    for (int n = 1; n <= 5; ++n) {
        for (int d = 1; d <= 6; ++d) {
            EXPECT_EQ(m->NODE_LOAD(dof(n, d), 1), n == 3 && d == 3 ? -20.0 : 0.0) << n << "," << d;
            EXPECT_EQ(m->NODE_LOAD(dof(n, d), 2), d <= 3 ? 5.0 : 0.0) << n << "," << d;
            for (int c = 3; c <= 8; ++c) EXPECT_EQ(m->NODE_LOAD(dof(n, d), c), 0.0);
        }
    }

    // Member loads.
    struct Load {
        int element, slot, dir;
        double v[4];
    };
    const Load loads[] = {
        {1, 1, 3, {-3.0, -3.0, -1.0, -3.0}},                                       // 部材長 / 左端と同じ
        {2, 1, -3, {-1.0, -2.0, 0.0, -1.0}},                                       // two names select E2 and E4 only
        {4, 1, -3, {-1.0, -2.0, 0.0, -1.0}}, {1, 4, 100, {10.0, 10.0, 0.0, 0.0}},  // temperature on every "E" element
        {2, 4, 100, {10.0, 10.0, 0.0, 0.0}}, {3, 4, 100, {10.0, 10.0, 0.0, 0.0}},
        {4, 4, 100, {10.0, 10.0, 0.0, 0.0}}, {3, 2, 2, {1.0, 2.0, 1.0, 2.0}},  // in the pair's first slot
        {1, 5, 200, {5.0, -5.0, 0.3, 2.0}},                                    // axis mark of "Y"
    };
    int total = 0;
    for (int e = 1; e <= 4; ++e)
        for (int c = 1; c <= 8; ++c) total += m->MEMBER_LOAD_COUNT(e, c);
    EXPECT_EQ(total, static_cast<int>(std::size(loads)));
    for (const Load& l : loads) {
        SCOPED_TRACE("E" + std::to_string(l.element) + " slot " + std::to_string(l.slot));
        ASSERT_EQ(m->MEMBER_LOAD_COUNT(l.element, l.slot), 1);
        EXPECT_EQ(m->MEMBER_LOAD_DIR(l.element, l.slot, 1), l.dir);
        for (int j = 1; j <= 4; ++j) EXPECT_EQ(m->MEMBER_LOAD_VALUE(l.element, l.slot, j, 1), l.v[j - 1]) << j;
    }

    // Prescribed displacements: D shares slot 1; S2 rotations; the settlement
    // of N4 in its own case.
    for (int n = 1; n <= 5; ++n) {
        for (int d = 1; d <= 6; ++d) {
            for (int c = 1; c <= 8; ++c) {
                double v = 0.0;
                if (n == 5 && d == 3 && c == 1) v = -0.005;
                if (n == 2 && d >= 4 && c == 6) v = 0.001;
                if (n == 4 && d == 3 && c == 7) v = -0.01;
                EXPECT_EQ(m->PRESCRIBED_DISP(dof(n, d), c), v) << n << "," << d << "," << c;
            }
        }
    }
}

TEST_F(SupportsAndLoads, BeamUsingEveryBlockFillsTheTablesAsWorkedOutByHand) {
    // The fixture is kept in UTF-8; use_input stores it as CP932, as inputs are.
    use_input(read_file_bytes(std::string(ORTELAN_FIXTURE_DIR) + "/two_span_beam_every_support_and_load_block.inp"));
    auto m = make_beam_model();
    GeneralModelReadState state;
    ASSERT_EQ(exit_status_of([&] { read_boundary_and_loads(*m, files, state); }), -1) << chk_text();
    for (int c = 1; c <= m->NUMBER_LOAD_CASE; ++c) m->LOAD_CASE_OUTPUT_ORDER(c) = c;
    read_output(*m, files);

    expect_beam_tables(*m, state, false);

    // The check listing holds the stage headers and no error; the echo trace
    // holds the [BOUNDARY] headings and the rows as read.
    const std::string chk = chk_text();
    EXPECT_NE(chk.find(" -------------------------  Check  [BOUNDARY]  ------------------------- \n"),
              std::string::npos);
    EXPECT_NE(chk.find(" -----------------------  Check  [DISPLACEMENT]  ----------------------- \n"),
              std::string::npos);
    EXPECT_EQ(chk.find("unknown input"), std::string::npos) << chk;
    // Progress: the running word, the stage texts and one text per new case.
    const std::string log = scripted->log_text();
    for (const char* expected :
         {"status_text|データを\n", "progress|読み込み中：　境界条件\n", "progress|読み込み中：　固定格点荷重 (D)\n",
          "progress|読み込み中：　固定格点荷重 (活荷L)\n", "progress|読み込み中：　固定要素荷重 (T1)\n",
          "progress|読み込み中：　固定要素荷重 (H1)\n", "progress|読み込み中：　支点沈下ケース\n"})
        EXPECT_NE(log.find(expected), std::string::npos) << expected;
    EXPECT_EQ(log.find("(S2)"), std::string::npos);  // the displacement readers show no case

    const auto tem = lines_of(WF_TEM);
    const std::vector<std::string> boundary_echo = {
        "[BOUNDARY]",
        "! 開始節点番号     終了節点番号   節点増分       拘束方向(1～6)    (座標系)          ",
        "!   開始節点名     終了節点名     節点増分       拘束方向(1～6)    (座標系)          ",
        "                    1                1                0   ALL_U                     7",
    };
    auto at = std::find(tem.begin(), tem.end(), "[BOUNDARY]");
    ASSERT_NE(at, tem.end());
    for (std::size_t k = 0; k < boundary_echo.size(); ++k) EXPECT_EQ(at[static_cast<long>(k)], boundary_echo[k]);
}

class WholeModelReading : public test::ModelReading {};

TEST_F(WholeModelReading, BeamInputThroughTheWholeReadingGivesTheSameTables) {
    // The same input read from its [COORDINATE] and [ELEMENT] blocks, through
    // the renumbering and the prescribed-displacement rule.
    open_input(read_file_bytes(std::string(ORTELAN_FIXTURE_DIR) + "/two_span_beam_every_support_and_load_block.inp"));
    size_model(5, 4, 1, 8);
    free_model_arrays(model);
    model.MAX_LOCAL_AXIS = 2;
    allocate_model_arrays(model);
    ASSERT_EQ(exit_status_of([&] { read_general_model(model, files, state); }), -1) << chk_text();
    expect_beam_tables(model, state, true);
}

TEST(RestraintText, DecodesTheDirectionWordsAndRefusesTheMalformedTexts) {
    struct Case {
        const char* text;
        RestraintText result;
        std::vector<std::int32_t> codes;
    };
    const Case cases[] = {
        {"ALL", RestraintText::Directions, {0}},
        {"all", RestraintText::Directions, {0}},
        {"ALL_U", RestraintText::Directions, {7}},
        {"all_r", RestraintText::Directions, {8}},
        {"RX_RY_RZ", RestraintText::Directions, {4, 5, 6}},
        {"Ux_uz", RestraintText::Directions, {1, 3}},
        {"UX_UX", RestraintText::Directions, {1}},
        {"UX_ALL_R", RestraintText::Directions, {1, 8}},
        {"ALL_U_RZ", RestraintText::Directions, {7, 6}},
        {"UX_QQ", RestraintText::Directions, {1}},        // n = 5, third byte an underscore
        {"UX_UY_QQ", RestraintText::Directions, {1, 2}},  // a bad last piece of a long text is passed over
        {"SPRING", RestraintText::Spring, {}},
        {"spring", RestraintText::Spring, {}},
        {"U", RestraintText::BadLength, {}},
        {"UXUY", RestraintText::BadLength, {}},
        {"UX_UY_", RestraintText::BadLength, {}},
        {"Spring", RestraintText::BadLength, {}},
        {"UXY", RestraintText::Unknown, {}},
        {"uX", RestraintText::Unknown, {}},
        {"UX_QQ_UY", RestraintText::Unknown, {}},  // a bad piece before an underscore
        {"ALL_X", RestraintText::Unknown, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DirectionCodes codes;
        EXPECT_EQ(decode_restraint_text(c.text, codes), c.result);
        if (c.result != RestraintText::Directions) continue;
        ASSERT_EQ(codes.count, static_cast<int>(c.codes.size()));
        for (int k = 0; k < codes.count; ++k)
            EXPECT_EQ(codes.code[static_cast<std::size_t>(k)], c.codes[static_cast<std::size_t>(k)]);
    }
}

TEST_F(SupportsAndLoads, SupportGirderAxesFollowTheDirectionOfTheTwoNodes) {
    // N3 -> N1 runs towards -X: y = -Y; N1 -> N6 (same X) runs along +Y: its
    // third point lies back in X, so y = -X.
    use_input(
        "[LOCAL_AXIS]\nback N3 N1 SUPPORT_GIRDER\n1 back N3 N1 SUPPORT_GIRDER\n2 side N1 N6 SUPPORT_GIRDER\n[END]\n");
    auto m = make_beam_model();
    m->NODE_NAME(5) = "N6";
    m->NODE_COORD(5, 1) = 0.0;
    m->NODE_COORD(5, 2) = 5.0;
    std::int32_t errors = 0;
    read_local_axis(*m, files, errors);
    EXPECT_EQ(errors, 1);  // the line without an id
    ASSERT_EQ(m->NUMBER_LOCAL_AXIS, 2);
    const double back[3][3] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
    const double side[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            EXPECT_NEAR(m->LOCAL_AXIS_MATRIX(1, r, c), back[r - 1][c - 1], 1e-12) << r << "," << c;
            EXPECT_NEAR(m->LOCAL_AXIS_MATRIX(2, r, c), side[r - 1][c - 1], 1e-12) << r << "," << c;
        }
    }
}

TEST_F(SupportsAndLoads, ErrorsOfEverySixBlocksAreListedBeforeTheStageStops) {
    use_input(
        "[LOCAL_AXIS]\n"
        "1 A N1 N2 N3\n"
        "2 B N1 N2 N9\n"  // unknown node
        "3 C N1 N2 N4\n"
        "4 D N1 N2 N5\n"  // third line of a table of two
        "[END]\n"
        "[BOUNDARY]\n"
        "1 1 0 UX 9\n"  // neither an id, 0 nor a position 1..2
        "2 2 0 UZ 2\n"  // position 2
        "3 3 0 SPRING 0\n"
        "SPRING_K 7 1 5.0\n"  // outside the 6x6 matrix
        "SPRING_K 2 2 5.0\n"
        "[END]\n"
        "[LOAD_ELEM]\n"
        "D E1 E1 0 GX 1.0 1.0 0.0 1.0\n"
        "[END]\n");
    auto m = make_beam_model();
    GeneralModelReadState state;
    const int status = exit_status_of([&] { read_boundary_and_loads(*m, files, state); });
    EXPECT_EQ(status, EXIT_INPUT_ERROR);

    EXPECT_EQ(m->NUMBER_LOCAL_AXIS, 2);
    EXPECT_EQ(m->NODE_LOCAL_AXIS(1), 0);
    EXPECT_EQ(m->BOUNDARY_CODE(dof(1, 1)), 0);
    EXPECT_EQ(m->NODE_LOCAL_AXIS(2), 2);
    EXPECT_EQ(m->BOUNDARY_CODE(dof(2, 3)), 1);
    EXPECT_EQ(m->NODE_SPRING_K(1, 2, 2), 5.0);
    EXPECT_EQ(m->NODE_SPRING(3), 1);
    EXPECT_EQ(m->NUMBER_LOAD_CASE, 1);  // GX is refused after its case was made

    const std::string chk = chk_text();
    for (const char* expected : {
             "\n 213.局部座標 [LOCAL_AXIS] unknown input \n your input:   2 B N1 N2 N9\n",
             " 213.局部座標 [LOCAL_AXIS] more local axes than the capacity, MAX_LOCAL_AXIS = 2\n"
             " your input:   4 D N1 N2 N5\n",
             " 202.境界条件 [BOUNDARY] unknown input \n your input:   1 1 0 UX 9\n",
             " 202.境界条件 [BOUNDARY] unknown input \n your input:   SPRING_K 7 1 5.0\n",
             "  223.要素荷重[LOAD_ELEM] unknown input \n your input:   D E1 E1 0 GX 1.0 1.0 0.0 1.0\n",
             "\n \n \n  222・223・224 [LOAD] [DISP] Number of Errors =  5\n \n \n",
         }) {
        EXPECT_NE(chk.find(expected), std::string::npos) << expected << "\n----\n" << chk;
    }
    auto boxes = calls("message_box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("|222・223・224[LOAD] [DISP] Error in Your Data, See *.chk & Correct *.abd, Then try "
                            "again !  |"),
              std::string::npos)
        << boxes[0];
    const auto window = scripted->lines(1);
    ASSERT_GE(window.size(), 2u);
    EXPECT_EQ(from_cp932(window[window.size() - 3]), "    Number of Errors =  5");
}

TEST_F(SupportsAndLoads, SpringSetsFollowTheRangeRuleAndTheirCapacity) {
    use_input(
        "[BOUNDARY]\n"
        "N1 N5 -1 SPRING\n"  // prefix N: every node
        "SPRING_K 1 1 10.0\n"
        "N2 N2 0 SPRING\n"  // no spring row: the set is used up, no node marked
        "N2 N2 0 RZ\n"
        "N3 N3 0 spring\n"
        "spring_k 6 6 7.0\n"
        "N4 N4 0 SPRING\n"
        "SPRING_K 1 1 1.0\n"
        "N5 N5 0 SPRING\n"
        "SPRING_K 1 1 1.0\n"
        "N1 N1 0 SPRING\n"  // a sixth set: beyond MAX_NODE sets
        "SPRING_K 1 1 1.0\n"
        "[END]\n");
    auto m = make_beam_model();
    std::int32_t errors = 0;
    std::int32_t given = 0;
    read_boundary(*m, files, errors, given);
    EXPECT_EQ(given, 1);
    EXPECT_EQ(errors, 1);
    const int sets[5] = {1, 1, 3, 4, 5};
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(m->NODE_SPRING(n), sets[n - 1]) << n;
    EXPECT_EQ(m->NODE_SPRING_K(1, 1, 1), 10.0);
    EXPECT_EQ(m->NODE_SPRING_K(3, 6, 6), 7.0);
    for (int d = 1; d <= 5; ++d) EXPECT_EQ(m->BOUNDARY_CODE(dof(2, d)), 3);
    EXPECT_EQ(m->BOUNDARY_CODE(dof(2, 6)), 1);
    EXPECT_NE(
        chk_text().find(" 202.境界条件 [BOUNDARY] more spring supports than the capacity, MAX of spring sets = 5\n"
                        " your input:   N1 N1 0 SPRING\n"),
        std::string::npos)
        << chk_text();
}

TEST_F(SupportsAndLoads, NodeLoadKeywordsSelectionsAndCaseLimit) {
    use_input(
        "[LOAD_ELEM]\n"
        "X N1 N1 0 FZ 1.0\n"  // an element-load block before it is not taken
        "[END]\n"
        "[LOAD]\n"
        "A N5 N1 7 ALL 2.0\n"  // two names: nodes 1 and 5 only
        "B N3 N3 0 MZ 3.0\n"
        "B N3 N3 0 fX 4.0\n"  // not a keyword: refused, the case stays
        "B N3 N3 0 FXY 4.0\n"
        "C N9 N9 0 FX 1.0\n"     // no such node
        "A A1 B1 -1 FX 1.0\n"    // no shared prefix: node number 0
        "活荷 N1 N1 0 FX 1.0\n"  // a pair with one slot free
        "[END]\n"
        "[LOAD_NODE]\n"
        "Z N1 N1 0 FX 1.0\n"
        "[END]\n");
    auto m = make_beam_model(3);
    std::int32_t errors = 0;
    std::int32_t given = 0;
    read_load_node(*m, files, errors, given);
    EXPECT_EQ(given, 1);
    EXPECT_EQ(errors, 5);
    ASSERT_EQ(m->NUMBER_LOAD_CASE, 2);
    for (int n = 1; n <= 5; ++n)
        for (int d = 1; d <= 6; ++d) EXPECT_EQ(m->NODE_LOAD(dof(n, d), 1), n == 1 || n == 5 ? 2.0 : 0.0);
    EXPECT_EQ(m->NODE_LOAD(dof(3, 6), 2), 3.0);
    EXPECT_EQ(m->NODE_LOAD(dof(3, 1), 2), 0.0);
    const std::string chk = chk_text();
    for (const char* expected : {
             " 222.格点荷重 [LOAD_NODE] unknown input \n your input:   B N3 N3 0 fX 4.0\n",
             " 222.格点荷重 [LOAD_NODE] unknown input \n your input:   C N9 N9 0 FX 1.0\n",
             "   Error in [LOAD]\n      The NODE is not existed, Node =              0\n",
             " 222.格点荷重 Error in [LOAD_NODE]\n      MAX of LOAD CASE = 3\n      INPUT CASE    NO = 3\n"
             "      FOR   NODE  FROM = 1\n",
         }) {
        EXPECT_NE(chk.find(expected), std::string::npos) << expected << "\n----\n" << chk;
    }
}

TEST_F(SupportsAndLoads, LoadRowsAreEchoedWithTheTwoNamesSideBySide) {
    // Case name in 20 columns, a blank, then the first 17 bytes of each name
    // with nothing between them.
    const std::string names = std::string("N1") + std::string(15, ' ') + "N5" + std::string(15, ' ');
    const std::string elements = std::string("E1") + std::string(15, ' ') + "E2" + std::string(15, ' ');
    struct Case {
        const char* input;
        std::function<void(Model&, WorkFileSet&, std::int32_t&, std::int32_t&)> read;
        std::string record;
    } cases[] = {
        {"[LOAD_NODE]\nD N1 N5 0 FZ -10.0\n[END]\n", read_load_node,
         "D                    " + names + "          0  FZ    -0.10000E+02"},
        {"[DISPLACEMENT]\nD N1 N5 0 UZ -0.5\n[END]\n", read_displacement,
         "D                    " + names + "          0  UZ    -0.50000E+00"},
        {"[LOAD_ELEM]\nD E1 E2 0 T 10.0 20.0\n[END]\n", read_load_elem,
         "D                    " + elements + "        0 T           0.1000E+02  0.2000E+02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        files.text(WF_TEM).rewind();
        use_input(c.input);
        auto m = make_beam_model();
        std::int32_t errors = 0;
        std::int32_t given = 0;
        c.read(*m, files, errors, given);
        EXPECT_EQ(errors, 0) << chk_text();
        const auto tem = lines_of(WF_TEM);
        ASSERT_GE(tem.size(), 2u);
        EXPECT_EQ(tem[1], c.record);
    }
}

TEST_F(SupportsAndLoads, MemberLoadListsAndTheirPerElementLimit) {
    std::string input = "[LOAD_ELEM]\n";
    for (int k = 0; k < 50; ++k) input += "D E1 E1 0 FZ 1.0 1.0 0.0 1.0\n";
    input +=
        "D E2 E1 0 FXY 9.0 9.0 0.5 左端と同じ\n"  // the 51st on E1 is refused, E2 still takes it
        "L E1 E1 0 -FXY 2.0 2.0 0.0 部材長\n"     // another case on E1 is accepted
        "L E3 E3 0 FZ 2.0 2.0\n"                  // an ordinary load without positions
        "L E3 E3 0 FZ 2.0 2.0 0.0 END\n"          // a position that is neither keyword nor number
        "L E3 E3 0 温度差荷 1.0 2.0 3.0 y\n"      // lower-case y: no axis mark
        "L E3 E4 0 要素座標MY 1.0 1.0 0.0 1.0\n"
        "L A1 B1 -1 FZ 1.0 1.0 0.0 1.0\n"  // no shared prefix: nothing, no message
        "[END]\n";
    use_input(input);
    auto m = make_beam_model();
    ASSERT_EQ(m->MAX_LOAD_PER_ELEMENT, 50);
    std::int32_t errors = 0;
    std::int32_t given = 0;
    read_load_elem(*m, files, errors, given);
    EXPECT_EQ(errors, 3);
    EXPECT_EQ(m->MEMBER_LOAD_COUNT(1, 1), 50);
    EXPECT_EQ(m->MEMBER_LOAD_VALUE(1, 1, 1, 50), 1.0);
    ASSERT_EQ(m->MEMBER_LOAD_COUNT(2, 1), 1);
    EXPECT_EQ(m->MEMBER_LOAD_DIR(2, 1, 1), 1);
    EXPECT_EQ(m->MEMBER_LOAD_VALUE(2, 1, 3, 1), 0.5);
    EXPECT_EQ(m->MEMBER_LOAD_VALUE(2, 1, 4, 1), -3.0);
    ASSERT_EQ(m->MEMBER_LOAD_COUNT(1, 2), 1);
    EXPECT_EQ(m->MEMBER_LOAD_DIR(1, 2, 1), -1);
    EXPECT_EQ(m->MEMBER_LOAD_VALUE(1, 2, 4, 1), -1.0);
    ASSERT_EQ(m->MEMBER_LOAD_COUNT(3, 2), 2);
    EXPECT_EQ(m->MEMBER_LOAD_DIR(3, 2, 1), 200);
    EXPECT_EQ(m->MEMBER_LOAD_VALUE(3, 2, 3, 1), 3.0);
    EXPECT_EQ(m->MEMBER_LOAD_VALUE(3, 2, 4, 1), 0.0);
    EXPECT_EQ(m->MEMBER_LOAD_DIR(3, 2, 2), 5);
    EXPECT_EQ(m->MEMBER_LOAD_COUNT(4, 2), 1);
    EXPECT_EQ(chk_text().find("E2"), std::string::npos);
    EXPECT_NE(chk_text().find("  Error in 223.要素荷重[LOAD_ELEM]\n      MAX of LOAD in an Element = 50\n"
                              "      同じ要素に作用する分布荷重数が多すぎる.   1\n"
                              "      FOR   ELEM  =E1                  \n"),
              std::string::npos)
        << chk_text();
}

TEST_F(SupportsAndLoads, TimeDependentGirdersTake120LoadsPerElement) {
    for (const int girder_type : {GIRDER_NON_COMPOSITE, GIRDER_TIME_DEPENDENT}) {
        SCOPED_TRACE(girder_type);
        const int limit = girder_type == GIRDER_TIME_DEPENDENT ? 120 : 50;
        std::string input = "[LOAD_ELEM]\n";
        for (int k = 0; k <= limit; ++k) input += "D E4 E4 0 MY 1.0 1.0 0.0 1.0\n";
        use_input(input + "[END]\n");
        auto m = make_beam_model(8, 2, girder_type);
        std::int32_t errors = 0;
        std::int32_t given = 0;
        read_load_elem(*m, files, errors, given);
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(m->MEMBER_LOAD_COUNT(4, 1), limit);
        EXPECT_EQ(m->MEMBER_LOAD_DIR(4, 1, limit), 5);
    }
}

TEST_F(SupportsAndLoads, DisplacementsShareCaseSlotsButMakeNoPairs) {
    use_input(
        "[DISPLACEMENT]\n"
        "活荷D N2 N2 0 ALL 0.5\n"
        "D N1 N1 0 uZ 1.0\n"  // not a keyword
        "D N1 N1 0 ALL_U 1.0E-3\n"
        "[END]\n");
    auto m = make_beam_model();
    m->NUMBER_LOAD_CASE = 1;
    m->LOAD_CASE_NAME(1) = "D";
    std::int32_t errors = 0;
    std::int32_t given = 0;
    read_displacement(*m, files, errors, given);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(given, 1);
    ASSERT_EQ(m->NUMBER_LOAD_CASE, 2);
    for (int d = 1; d <= 6; ++d) {
        EXPECT_EQ(m->PRESCRIBED_DISP(dof(2, d), 2), 0.5);
        EXPECT_EQ(m->PRESCRIBED_DISP(dof(1, d), 1), d <= 3 ? 1.0E-3 : 0.0);
    }
}

TEST_F(SupportsAndLoads, SettlementOfACrossBeamAndNamesThatMeetOnlyAfterTheCut) {
    use_input(
        "[GRID_TINNKA]\n"
        "S1 C5 -0.01\n"     // the cross beam's nodes of every girder
        "S2 G2-C5 -0.02\n"  // a node name
        "S3 C9 -0.03\n"     // neither: refused, the case stays
        "ABCDEFGHIJKLMNOPQ N3 -0.04\n"
        "ABCDEFGHIJKLMNOPR N3 -0.05\n"  // the same settlement case after the cut: refused
        "ABCDEFGHIJKLMNOPQ N5 -0.06\n"  // the same name again: the same case
        "[END]\n");
    auto m = make_beam_model();
    m->NUMBER_GIRDER = 3;
    m->NUMBER_SWAY = 1;
    m->GIRDER_NAME.resize(3);
    for (int g = 1; g <= 3; ++g) m->GIRDER_NAME(g) = "G" + std::to_string(g);
    m->SWAY_NAME(1) = "C5";
    m->NODE_NAME(1) = "G1-C5";
    m->NODE_NAME(2) = "G2-C5";
    m->NODE_NAME(4) = "G3-C5";
    std::int32_t errors = 0;
    std::int32_t given = 0;
    read_grid_tinnka(*m, files, errors, given);
    EXPECT_EQ(errors, 2) << chk_text();
    ASSERT_EQ(m->NUMBER_LOAD_CASE, 4);
    EXPECT_EQ(from_cp932(std::string(m->LOAD_CASE_NAME(1).trimmed())), "沈下S1");
    EXPECT_EQ(from_cp932(std::string(m->LOAD_CASE_NAME(3).trimmed())), "沈下S3");
    EXPECT_EQ(from_cp932(std::string(m->LOAD_CASE_NAME(4).trimmed())), "沈下ABCDEFGHIJKLMNOP");
    for (int n = 1; n <= 5; ++n) {
        for (int d = 1; d <= 6; ++d) {
            EXPECT_EQ(m->PRESCRIBED_DISP(dof(n, d), 1), d == 3 && (n == 1 || n == 2 || n == 4) ? -0.01 : 0.0);
            EXPECT_EQ(m->PRESCRIBED_DISP(dof(n, d), 2), d == 3 && n == 2 ? -0.02 : 0.0);
            EXPECT_EQ(m->PRESCRIBED_DISP(dof(n, d), 3), 0.0);
        }
    }
    EXPECT_EQ(m->PRESCRIBED_DISP(dof(3, 3), 4), -0.04);
    EXPECT_EQ(m->PRESCRIBED_DISP(dof(5, 3), 4), -0.06);
    const std::string chk = chk_text();
    EXPECT_NE(chk.find(" 123．支点沈下 [GRID_TINNKA] unknown input \n your input:   S3 C9 -0.03\n"), std::string::npos)
        << chk;
    EXPECT_NE(chk.find("ABCDEFGHIJKLMNOPQ / ABCDEFGHIJKLMNOPR\n your input:   ABCDEFGHIJKLMNOPR N3 -0.05\n"),
              std::string::npos)
        << chk;
}

TEST_F(SupportsAndLoads, OutputOrderPutsTheNamedCasesFirst) {
    struct Case {
        const char* rows;
        std::array<int, 5> order;
    };
    // Cases D, L1, L2, T and the pair 活荷 (slots 5 and 6, only 5 moves).
    const Case cases[] = {
        {"LOAD_F T L1\n", {4, 2, 1, 3, 5}},
        {"LOAD_F T\nLOAD_F L2\n", {4, 3, 1, 2, 5}},
        {"LOAD_F T T L1 T\nLOAD_F L1\n", {4, 2, 1, 3, 5}},  // a case named again keeps its first place
        {"LOAD_F\nLOAD_I X\nBASICS\n", {1, 2, 3, 4, 5}},
        {"load_force 活荷 D\n", {5, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        use_input(std::string("[OUTPUT]\n") + c.rows + "[END]\n");
        auto m = make_beam_model(6);
        const char* names[] = {"D", "L1", "L2", "T", "活荷", "活荷"};
        m->NUMBER_LOAD_CASE = 6;
        for (int k = 1; k <= 6; ++k) {
            m->LOAD_CASE_NAME(k) = sj(names[k - 1]);
            m->LOAD_CASE_OUTPUT_ORDER(k) = k;
        }
        read_output(*m, files);
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(m->LOAD_CASE_OUTPUT_ORDER(k), c.order[static_cast<std::size_t>(k - 1)]) << k;
        EXPECT_EQ(m->LOAD_CASE_OUTPUT_ORDER(6), 6);
    }
}

TEST_F(SupportsAndLoads, OutputNamingAnUnknownCaseStopsAfterTheBlock) {
    use_input("[OUTPUT]\nLOAD_F D X\nPRINT D\n[END]\n");
    auto m = make_beam_model();
    m->NUMBER_LOAD_CASE = 1;
    m->LOAD_CASE_NAME(1) = "D";
    m->LOAD_CASE_OUTPUT_ORDER(1) = 1;
    EXPECT_EQ(exit_status_of([&] { read_output(*m, files); }), EXIT_INPUT_ERROR);
    const std::string chk = chk_text();
    EXPECT_NE(chk.find("\n  Unknown input in [OUTPUT] \n    LOAD_F D X\n\n  Unknown input in [OUTPUT] \n    PRINT D\n"
                       " \n 出力選択 \n Number of Errors =  2\n \n"),
              std::string::npos)
        << chk;
    auto boxes = calls("message_box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("[出力選択]Error in Your Data, See *.chk & Correct *.ABD, Then try again !  "),
              std::string::npos);
}

}  // namespace
}  // namespace ortelan
