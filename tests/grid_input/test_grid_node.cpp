// Block 211 [NODE] of a grid input: the numbering of the added nodes, the
// direct, increment and ratio rows, the plane grid, and the listed errors with
// the one stop after the block.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grid_input/read_grid_node.h"
#include "grid_reading_fixture.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

using Lines = std::vector<std::string>;

// Each test seeds the node table through add_node, runs one block through read, then inspects the
// table and the listed messages. The table stays readable after an error stop, since
// exit_status_of hands the status back to the test.
class GridNode : public GridReadingTest {
protected:
    // Writes straight into the 1-based table without going through the reader, so neither
    // duplicate names nor MAX_NODE are checked here. The name is stored in CP932, the encoding in
    // which the tests decode it again.
    void add_node(std::int32_t number, const std::string& name, double x, double y, double z) {
        const std::int32_t n = ++model.NUMBER_NODE;
        model.NODE_NUMBER(n) = number;
        model.NODE_NAME(n) = to_cp932(name);
        model.NODE_COORD(n, 1) = x;
        model.NODE_COORD(n, 2) = y;
        model.NODE_COORD(n, 3) = z;
    }
    // Two grid nodes A (0, 0, 0) and B (10, 4, 2), numbered 1001 and 2001.
    void add_two_nodes() {
        add_node(1001, "A", 0.0, 0.0, 0.0);
        add_node(2001, "B", 10.0, 4.0, 2.0);
    }
    // Reads the [NODE] block of `rows`; the exit status, -1 when it returned.
    int read(const std::string& rows, bool three_d = true) {
        open_input("TITLE\n[NODE]\n" + rows + "[END_NODE]\n");
        // -2 keeps a failed set-up apart from both -1 (returned) and an exit status.
        if (HasFatalFailure()) return -2;
        model.MODEL_3D = three_d;
        return exit_status_of([&] { read_grid_node(model, files); });
    }
    std::vector<double> coord(std::int32_t n) const {
        return {model.NODE_COORD(n, 1), model.NODE_COORD(n, 2), model.NODE_COORD(n, 3)};
    }
};

// Node numbers already in the table, in table order, and the number the first added row must get.
struct NumberingCase {
    std::vector<std::int32_t> existing;
    std::int32_t first_new;
};

class NodeNumbering : public GridNode, public ::testing::WithParamInterface<NumberingCase> {};

// With 61000, 900001 and 900006 the two above 900000 are passed over, so 61000 leads to 61001.
// With 1001 and 900001 only 1001 counts, and the lower bound lifts the result to 60001. 900000
// itself still counts and gives 900001.
TEST_P(NodeNumbering, StartsAboveTheLargestNumberUpTo900000AndNeverBelow60001) {
    std::int32_t k = 0;
    // Names N1, N2, .. differ from X1 and X2, so no row is refused as a name used before.
    for (std::int32_t number : GetParam().existing) add_node(number, "N" + std::to_string(++k), 0, 0, 0);
    ASSERT_EQ(read("X1 1 2 3\nX2 4 5 6\n"), -1);
    const std::int32_t n = model.NUMBER_NODE;
    EXPECT_EQ(model.NODE_NUMBER(n - 1), GetParam().first_new);
    EXPECT_EQ(model.NODE_NUMBER(n), GetParam().first_new + 1);
}

INSTANTIATE_TEST_SUITE_P(Table, NodeNumbering,
                         ::testing::Values(NumberingCase{{}, 60001}, NumberingCase{{1001, 2003}, 60001},
                                           NumberingCase{{1001, 61000, 2003}, 61001},
                                           NumberingCase{{61000, 900001, 900006}, 61001},
                                           NumberingCase{{1001, 900001}, 60001},
                                           NumberingCase{{900000, 1001}, 900001}));

TEST_F(GridNode, DirectIncrementAndRatioRowsPlaceTheirNodes) {
    add_two_nodes();
    // Only the last row is wrong. The five before it must still be stored, which is why the table
    // is checked after an error status.
    ASSERT_EQ(read("D1 1.5, -2 3\n"
                   "I1 B 1 -1 0.5 extra\n"
                   "R1 A B 0.25\n"
                   "R2 A B 1.5\n"
                   "I2 R1 0 0 -1\n"
                   "D2 7 A 9\n"),
              EXIT_INPUT_ERROR);
    ASSERT_EQ(model.NUMBER_NODE, 7);
    const Lines names = {"D1", "I1", "R1", "R2", "I2"};
    for (std::int32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(name(model.NODE_NAME(3 + k)), names[static_cast<std::size_t>(k)]);
        EXPECT_EQ(model.NODE_NUMBER(3 + k), 60001 + k);
    }
    // The comma after 1.5 separates values just as a blank does.
    EXPECT_EQ(coord(3), (std::vector<double>{1.5, -2.0, 3.0}));
    // B (10, 4, 2) plus (1, -1, 0.5); the surplus word "extra" is ignored.
    EXPECT_EQ(coord(4), (std::vector<double>{11.0, 3.0, 2.5}));
    // A + 0.25 (B - A), a quarter of (10, 4, 2).
    EXPECT_EQ(coord(5), (std::vector<double>{2.5, 1.0, 0.5}));
    // r beyond 1 lies on the line AB beyond B.
    EXPECT_EQ(coord(6), (std::vector<double>{15.0, 6.0, 3.0}));
    // An earlier row's node serves as base.
    EXPECT_EQ(coord(7), (std::vector<double>{2.5, 1.0, -0.5}));
    // A third word naming a node does not make a row other than direct.
    const Lines lines = utf8_chk_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), " Unknown input in  211.その他の格点[NODE] (直接座標値)"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "    D2 7 A 9"), lines.end());
}

TEST_F(GridNode, PlaneGridPutsEveryNewNodeAtZZero) {
    add_two_nodes();
    ASSERT_EQ(read("D1 1 2 3\nI1 B 0 0 5\nR1 A B 0.5\n", false), -1);
    ASSERT_EQ(model.NUMBER_NODE, 5);
    EXPECT_EQ(coord(3), (std::vector<double>{1.0, 2.0, 0.0}));
    // B lies at z = 2 and the row adds 5, yet the new node gets 0 and not 7. In the same way the
    // midpoint below would have z = 1.
    EXPECT_EQ(coord(4), (std::vector<double>{10.0, 4.0, 0.0}));
    EXPECT_EQ(coord(5), (std::vector<double>{5.0, 2.0, 0.0}));
}

TEST_F(GridNode, EveryErrorIsListedAndTheRunEndsOnceAfterTheBlock) {
    add_two_nodes();
    // Five rows fail, each in its own way: too few words, a row naming itself as base, a missing
    // increment, a ratio that is no number, and a name already taken. SELF is not in the table yet
    // when its row is read, so that row is judged as direct coordinates. The good rows between
    // them show that reading goes on after an error.
    EXPECT_EQ(read("SHORT 1\n"
                   "SELF SELF 1 2 3\n"
                   "INC A 1 2\n"
                   "RAT A B half\n"
                   "OK1 1 2 3\n"
                   "B 5 5 5\n"
                   "OK2 A 1 1 1\n"),
              EXIT_INPUT_ERROR);
    // Rejected rows take no number.
    ASSERT_EQ(model.NUMBER_NODE, 4);
    EXPECT_EQ(name(model.NODE_NAME(3)), "OK1");
    EXPECT_EQ(model.NODE_NUMBER(3), 60001);
    EXPECT_EQ(model.NODE_NUMBER(4), 60002);
    // The messages follow the order of the rows. The two-word row is listed without a kind of
    // input, and the count closes the list.
    EXPECT_EQ(utf8_chk_lines(),
              (Lines{"", "    SHORT 1", "", " Unknown input in  211.その他の格点[NODE] (直接座標値)",
                     "    SELF SELF 1 2 3", "", " Unknown input in  211.その他の格点[NODE] (増分の場合)",
                     "    INC A 1 2", "", " Unknown input in  211.その他の格点[NODE] (割合で入力)", "    RAT A B half",
                     "", " 211.その他の格点[NODE] Name of node is used before: B", " your input:   B 5 5 5", " ",
                     "  211.その他の格点[NODE] ", " Number of Errors =  5", " "}));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("|Error in Your Data, See *.chk & Correct *.ABD, Then try again !  |"),
              std::string::npos);
    EXPECT_EQ(editor_runs().size(), 1u);
}

TEST_F(GridNode, LongNameIsComparedWholeAndStoredCutTo20Bytes) {
    // The existing name is exactly the first 20 letters of the new one. If the new name were cut
    // before the comparison, the row would be refused as a duplicate.
    add_node(1001, "ABCDEFGHIJKLMNOPQRST", 0, 0, 0);
    ASSERT_EQ(read("ABCDEFGHIJKLMNOPQRSTUVWXY 1 2 3\n"), -1);
    ASSERT_EQ(model.NUMBER_NODE, 2);
    // Both nodes now carry the same stored name.
    EXPECT_EQ(name(model.NODE_NAME(2)), "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(GridNode, WithoutTheBlockNothingChanges) {
    add_two_nodes();
    // The heading is indented by two blanks and so does not open the block; row X must not be
    // read. The text is opened here because read() would put a proper heading in front.
    open_input("TITLE\n  [NODE]\nX 1 2 3\n[END_NODE]\n");
    ASSERT_EQ(exit_status_of([&] { read_grid_node(model, files); }), -1);
    EXPECT_EQ(model.NUMBER_NODE, 2);
    EXPECT_TRUE(chk_lines().empty());
}

TEST_F(GridNode, RowBeyondTheTableIsAnErrorInsteadOfAWriteOutsideIt) {
    add_two_nodes();
    // Only the limit is lowered, leaving room for one node after the two existing ones: X1 becomes
    // node 3 and X2 is refused.
    model.MAX_NODE = 3;
    EXPECT_EQ(read("X1 1 2 3\nX2 4 5 6\n"), EXIT_INPUT_ERROR);
    EXPECT_EQ(model.NUMBER_NODE, 3);
    const Lines lines = utf8_chk_lines();
    // Stops the test before lines[1] and lines[2] are accessed in a shorter list.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "  211.その他の格点[NODE] Too many nodes for the node table, MAX_NODE = 3");
    EXPECT_EQ(lines[2], " your input:   X2 4 5 6");
}

}  // namespace
}  // namespace ortelan::test
