// L live-load intensities: the defaults of the unit system, the rows of
// [GRID_L_LOAD] for all, whole names or name beginnings of nodes and
// elements, and the refused rows with the stop.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "grid_input/read_grid_l_load.h"
#include "named_model_fixture.h"

namespace ortelan::test {
namespace {

using NodeValues = std::array<double, 2>;
using ElementValues = std::array<double, 4>;

// The larger set of defaults, expected when METAL_E is above 99,000,000. At or below that the
// expected values are a tenth of these, 1.0 and 1.2.
const NodeValues NODE_KN{10.0, 12.0};
// An element has four places where a node has two: the first default fills places 1 and 2, the
// second fills places 3 and 4.
const ElementValues ELEMENT_KN{10.0, 10.0, 12.0, 12.0};

// Nodes G1, G10, G11, G2; elements G1&G2, G10&G11, SG1.
class LLoad : public NamedModelTest {
protected:
    // The order of adding fixes the numbers used below: G1, G10, G11 and G2 are nodes 1 to 4, and
    // the three elements are 1 to 3. G10 and G11 begin with G1, and SG1 holds G1 only inside its
    // name, so whole-name, beginning and inside matches give different results.
    void SetUp() override {
        NamedModelTest::SetUp();
        for (const char* n : {"G1", "G10", "G11", "G2"}) add_node(n);
        for (const char* e : {"G1&G2", "G10&G11", "SG1"}) add_element(e);
    }

    // Gives -1 when the reader returns normally, or the exit code when it ends the run.
    int read(const std::string& input) {
        open_input(input);
        return exit_status_of([&] { read_grid_l_load(model, files); });
    }
    // The closing [END] is joined straight on, so the last row must bring its own line break.
    int read_rows(const std::string& rows) { return read("TITLE\n[GRID_L_LOAD]\n" + rows + "[END]\n"); }

    NodeValues node(std::int32_t n) const { return {model.NODE_LLOAD_P1(n, 1), model.NODE_LLOAD_P1(n, 2)}; }
    ElementValues element(std::int32_t e) const {
        return {model.ELEMENT_LLOAD_P1(e, 1), model.ELEMENT_LLOAD_P1(e, 2), model.ELEMENT_LLOAD_P1(e, 3),
                model.ELEMENT_LLOAD_P1(e, 4)};
    }
};

TEST_F(LLoad, DefaultsFollowTheUnitsOfTheSteelModulus) {
    struct Case {
        double modulus;
        NodeValues node;
        ElementValues element;
    };
    const Case cases[] = {{2.0E8, NODE_KN, ELEMENT_KN},
                          {99'000'000.0, {1.0, 1.2}, {1.0, 1.0, 1.2, 1.2}},
                          {99'000'001.0, NODE_KN, ELEMENT_KN},
                          {2.1E7, {1.0, 1.2}, {1.0, 1.0, 1.2, 1.2}}};
    for (const Case& c : cases) {
        model.METAL_E = c.modulus;
        // The input has no [GRID_L_LOAD] block, so the values checked here can only be the
        // defaults.
        EXPECT_EQ(read("TITLE\n[COORDINATE]\n[END]\n"), -1);
        for (std::int32_t n = 1; n <= 4; ++n) EXPECT_EQ(node(n), c.node) << c.modulus << " node " << n;
        for (std::int32_t e = 1; e <= 3; ++e) EXPECT_EQ(element(e), c.element) << c.modulus << " element " << e;
        // Nothing beyond the model's rows is touched.
        EXPECT_EQ(model.NODE_LLOAD_P1(5, 1), 0.0);
        EXPECT_EQ(model.ELEMENT_LLOAD_P1(4, 1), 0.0);
        // The next pass opens its input again, so the files of this one are closed first.
        files.close_all();
    }
    EXPECT_TRUE(boxes().empty());
}

// The rows of a block and the values every node and element then holds.
struct Rows {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* what;
    const char* rows;
    std::array<NodeValues, 4> nodes;
    std::array<ElementValues, 3> elements;
    // GoogleTest finds this by argument lookup and prints the rows on a failure, in place of the
    // bytes of the struct.
    friend void PrintTo(const Rows& r, std::ostream* os) { *os << r.rows; }
};

class LLoadRows : public LLoad, public ::testing::WithParamInterface<Rows> {};

TEST_P(LLoadRows, SetTheSelectedNodesAndElements) {
    const Rows& r = GetParam();
    ASSERT_EQ(read_rows(r.rows), -1) << from_cp932(read_file_bytes(dir / "bridge.CHK"));
    // All nodes and elements are compared, not just the selected ones, so a row that reaches too
    // far also fails.
    for (std::int32_t n = 1; n <= 4; ++n) EXPECT_EQ(node(n), r.nodes[static_cast<std::size_t>(n - 1)]) << "node " << n;
    for (std::int32_t e = 1; e <= 3; ++e)
        EXPECT_EQ(element(e), r.elements[static_cast<std::size_t>(e - 1)]) << "element " << e;
    EXPECT_TRUE(chk_lines().empty());
}

const NodeValues N89{8.0, 9.0};
// Four different values, so that a mix-up of places shows.
const ElementValues E1234{1.0, 2.0, 3.0, 4.0};
const ElementValues E5678{5.0, 6.0, 7.0, 8.0};
// Every node or every element at its default.
const std::array<NodeValues, 4> NODES_KN{NODE_KN, NODE_KN, NODE_KN, NODE_KN};
const std::array<ElementValues, 3> ELEMENTS_KN{ELEMENT_KN, ELEMENT_KN, ELEMENT_KN};

// Node rows store their first two numbers, and a third or fourth changes nothing. "G1 P" takes
// nodes 1 to 3 and elements 1 and 2, but not SG1. Where rows overlap, the later one wins: SG1 ends
// with 5 to 8 after the row for all gave it 1 to 4.
INSTANTIATE_TEST_SUITE_P(
    Blocks, LLoadRows,
    ::testing::Values(
        Rows{"all_nodes", "節点 全 N 8.0 9.0\n", {N89, N89, N89, N89}, ELEMENTS_KN},
        Rows{"whole_name", "節点 G1 N 8.0 9.0\n", {N89, NODE_KN, NODE_KN, NODE_KN}, ELEMENTS_KN},
        Rows{"whole_name_lower_case", "節点 G1 name 8.0 9.0\n", {N89, NODE_KN, NODE_KN, NODE_KN}, ELEMENTS_KN},
        Rows{"name_beginning", "節点 G1 P 8.0 9.0\n", {N89, N89, N89, NODE_KN}, ELEMENTS_KN},
        Rows{"node_row_with_three_numbers", "節点 G2 N 8.0 9.0 7.0\n", {NODE_KN, NODE_KN, NODE_KN, N89}, ELEMENTS_KN},
        Rows{
            "node_row_with_four_numbers", "節点,G2,N,8.0,9.0,7.0,6.0\n", {NODE_KN, NODE_KN, NODE_KN, N89}, ELEMENTS_KN},
        Rows{"element_whole_name", "要素 G1&G2 N 1 2 3 4\n", NODES_KN, {E1234, ELEMENT_KN, ELEMENT_KN}},
        Rows{"element_beginning_not_inside", "要素 G1 P 1 2 3 4\n", NODES_KN, {E1234, E1234, ELEMENT_KN}},
        Rows{"all_elements", "要素 全要素 X 1 2 3 4\n", NODES_KN, {E1234, E1234, E1234}},
        Rows{"later_row_holds", "要素 全 P 1 2 3 4\n要素 SG1 N 5 6 7 8\n", NODES_KN, {E1234, E1234, E5678}},
        Rows{"no_match_changes_nothing", "節点 G3 N 8.0 9.0\n節点 G3 P 8.0 9.0\n", NODES_KN, ELEMENTS_KN}),
    [](const ::testing::TestParamInfo<Rows>& info) { return std::string(info.param.what); });

TEST_F(LLoad, LowerCaseHeaderOpensTheBlockAndTheFileEndEndsIt) {
    // Neither an [END] nor a final line break follows the row, yet it is applied.
    ASSERT_EQ(read("TITLE\n[grid_l_load]\n節点 全 N 8.0 9.0"), -1);
    EXPECT_EQ(node(4), N89);
    // With a blank before the header on the first line, the block is not taken. Node 4 is back at
    // its default, so values of an earlier read do not linger.
    ASSERT_EQ(read(" [GRID_L_LOAD]\n節点 全 N 8.0 9.0\n"), -1);
    EXPECT_EQ(node(4), NODE_KN);
}

TEST_F(LLoad, RefusedRowsAreListedCountedAndStopTheRun) {
    // A node row needs at least two numbers and an element row four, so the first, second and
    // fourth rows are refused.
    EXPECT_EQ(read_rows("要素 G1&G2 N 1.0 2.0\n節点 G1 N 8.0\n節点 G2 N 8.0 9.0\n要素 SG1 N 1 2 3\n"),
              EXIT_INPUT_ERROR);
    // Each refused row gives three lines: an empty one, the message and the row indented by four
    // blanks. The summary with the count follows once, after the whole block is read.
    const std::vector<std::string> expected = {
        "",  "  Unknown input in 127.L活荷重の定義[GRID_L_LOAD]", "    要素 G1&G2 N 1.0 2.0",
        "",  "  Unknown input in 127.L活荷重の定義[GRID_L_LOAD]", "    節点 G1 N 8.0",
        "",  "  Unknown input in 127.L活荷重の定義[GRID_L_LOAD]", "    要素 SG1 N 1 2 3",
        " ", " L活荷重P1のユーザ入力 127.[GRID_L_LOAD]",          " Number of Errors =  3",
        " "};
    EXPECT_EQ(chk_utf8_lines(), expected);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0],
              "message_box|PRESS <ENTER> KEY TO Exit ...|127.L活荷重の定義　Error in Your Data, "
              "See *.chk & Correct *.ABD, Then try again !  |ok|information|default=0|application|=ok");
    EXPECT_EQ(editor_runs().size(), 1u);
    // The good row between them was applied; the refused element row set nothing.
    EXPECT_EQ(node(4), N89);
    EXPECT_EQ(element(1), ELEMENT_KN);
}

}  // namespace
}  // namespace ortelan::test
