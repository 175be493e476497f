// The reading of the [ARCH] block: the passes and the stop after the last,
// the AR_SWAY rows with their checks, the arch order with the virtual cross-
// beam numbers, and the number facilities the generated members share.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "arch_fixture.h"
#include "grid_input/arch_reading.h"
#include "grid_input/read_arch.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

// An ArchReading on a grid of two girders and `NS` cross beams S1.., with the
// column positions set by hand as the column rows leave them.
class ArchRows : public ArchTest {
protected:
    // The arch table has as many rows as there are cross beams, so eight leaves room for up to
    // eight column positions and AR_SWAY rows together. Virtual cross-beam numbers start at NS + 1
    // = 9.
    static constexpr std::int32_t NS = 8;

    // The order matters: the grid comes first, then whatever a derived fixture adds to it, and
    // only then the reading, which tells nodes that were there before it from those it makes
    // itself.
    void SetUp() override {
        ArchTest::SetUp();
        make_arch_grid(2, sways());
        before_reading();
        open_input("TITLE\n");
        // A fatal assertion inside open_input only returns from that helper, so without this test
        // the reading would start on an input that is not open.
        if (HasFatalFailure()) return;
        arch = start_arch_reading(girder_first());
    }
    // SetUp calls these hooks on the finished object, so a derived fixture changes the grid size
    // or the numbering order by overriding them, without repeating SetUp.
    virtual std::int32_t sways() const { return NS; }
    virtual bool girder_first() const { return true; }
    // What the tables hold before the reading begins.
    virtual void before_reading() {}

    // Appends one table row per cross beam, in the order given. ARCH_INT_1 is indexed by the cross
    // beam and the other arrays by the table row: 0 in ARCH_INT_1 marks a column position and then
    // counts the AR_SWAY rows of the bay that begins there. ARCH_INT_2 holds the row's cross beam.
    void columns(std::initializer_list<std::int32_t> sways) {
        for (std::int32_t s : sways) {
            model.ARCH_INT_1(s) = 0;
            const std::int32_t n = ++arch->number_arch;
            model.ARCH_NAME(n) = "AR" + std::string(model.SWAY_NAME(s).trimmed());
            model.ARCH_INT_2(n) = s;
            model.ARCH_INT_3(n) = 0;
        }
    }
    // The keyword is put back in front because the error listings echo the whole row, and the
    // expected lines contain it.
    void sway(const std::string& rest) { read_sway_row(*arch, "AR_SWAY " + rest); }
    // The ArchTable row named `name` (first), 0 when none.
    std::int32_t row(const std::string& name) const {
        for (std::int32_t n = 1; n <= arch->number_arch; ++n)
            if (model.ARCH_NAME(n) == name) return n;
        return 0;
    }
    // The arch names in the arch order.
    std::vector<std::string> order() const {
        // ARCH_INT_4(k) is the table row standing at place k along the arch. Each place up to
        // number_arch is followed, so this is for a complete order; the tests of a short order
        // read ARCH_INT_4 directly.
        std::vector<std::string> names;
        for (std::int32_t k = 1; k <= arch->number_arch; ++k)
            names.emplace_back(model.ARCH_NAME(model.ARCH_INT_4(k)).trimmed());
        return names;
    }

    std::unique_ptr<ArchReading> arch;
};

// ---------------------------------------------------------------- AR_SWAY rows

struct StoredCase {
    const char* what;
    const char* row;
    // Expected ratio, measured from the lower-numbered of the two column positions whichever way
    // round the row names them.
    double ratio;
    // The lower-numbered column position, where the bay begins.
    std::int32_t s1;
    double offset;
};

class SwayRowsStored : public ArchRows, public ::testing::WithParamInterface<StoredCase> {};

// The two column positions take rows 1 and 2, so X must land in row 3. The bay is S2 to S5 in each
// case, and the count goes to S2 even when the row names S5 first.
TEST_P(SwayRowsStored, WithTheirBayRatioAndOffset) {
    const StoredCase& c = GetParam();
    columns({2, 5});
    sway(c.row);
    ASSERT_EQ(arch->number_arch, 3);
    EXPECT_EQ(arch->errors, 0);
    EXPECT_EQ(model.ARCH_NAME(3), "X");
    EXPECT_DOUBLE_EQ(model.ARCH_REAL_1(3), c.ratio);
    // An AR_SWAY row has no cross beam of its own; -1 stands here until build_arch_order gives it
    // a virtual number.
    EXPECT_EQ(model.ARCH_INT_2(3), -1);
    EXPECT_EQ(model.ARCH_INT_3(3), c.s1);
    EXPECT_DOUBLE_EQ(model.ARCH_REAL_2(3), c.offset);
    EXPECT_EQ(model.ARCH_INT_1(2), 1);
    EXPECT_EQ(model.ARCH_INT_1(5), 0);
    EXPECT_EQ(chk_text(), "");
}

// Only a ratio strictly inside the bay is turned round when the names are reversed: 0.3 from S5
// becomes 1 - 0.3 = 0.7 from S2. Ratios of 1.5, -0.5 and 0.0 are extensions and stay as given, so
// 0.0 does not become 1.0.
INSTANTIATE_TEST_SUITE_P(
    Table, SwayRowsStored,
    ::testing::Values(StoredCase{"ratio_without_offset", "X ARS2 ARS5 0.3", 0.3, 2, 0.0},
                      StoredCase{"ratio_with_offset", "X ARS2 ARS5 0.3 2.0", 0.3, 2, 2.0},
                      StoredCase{"commas_between_items", "X,ARS2,ARS5,0.3,2.0", 0.3, 2, 2.0},
                      StoredCase{"reversed_inside_the_bay", "X ARS5 ARS2 0.3", 0.7, 2, 0.0},
                      StoredCase{"reversed_beyond_the_bay", "X ARS5 ARS2 1.5 1.0 4.0", 1.5, 2, 1.0},
                      StoredCase{"reversed_before_the_bay", "X ARS5 ARS2 -0.5 1.5 4.0", -0.5, 2, 1.5},
                      StoredCase{"reversed_at_zero", "X ARS5 ARS2 0.0 1.5 4.0", 0.0, 2, 1.5}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.what); });

// The 26 letters are cut after T, the twentieth. The padded form is compared so that the whole
// stored field counts, not just its trimmed text.
TEST_F(ArchRows, NameIsCutToTwentyBytes) {
    columns({2, 5});
    sway("ABCDEFGHIJKLMNOPQRSTUVWXYZ ARS2 ARS5 0.5");
    EXPECT_EQ(model.ARCH_NAME(3).padded(), "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(ArchRows, ExtensionsKeepTheLastDepthAndDistanceOfEachSide) {
    columns({2, 5});
    sway("E1 ARS2 ARS5 -0.5 1.5 4.0");
    sway("E2 ARS2 ARS5 -0.2 2.5 6.0");
    sway("F1 ARS2 ARS5 1.2 0.5 3.0");
    sway("M ARS2 ARS5 0.5 0.25 9.0");
    EXPECT_EQ(arch->errors, 0);
    EXPECT_DOUBLE_EQ(arch->before_first.depth, 2.5);
    EXPECT_DOUBLE_EQ(arch->before_first.distance, 6.0);
    EXPECT_DOUBLE_EQ(arch->after_last.depth, 0.5);
    EXPECT_DOUBLE_EQ(arch->after_last.distance, 3.0);
    EXPECT_EQ(model.ARCH_INT_1(2), 4);
}

// Each of the six rows adds one error and a block of five lines: two blanks, the message, the echo
// of the row and a blank. None takes a table row or raises the bay's count.
TEST_F(ArchRows, UnreadableRowsAreRowErrors) {
    columns({2, 5});
    sway("X ARS2 ARS5");
    // An extension needs its depth and its plan distance.
    sway("Y ARS2 ARS5 -0.5 1.5");
    sway("Z ARS2 ARS5 abc");
    // Values that are no finite numbers place no arch cross beam.
    sway("N ARS2 ARS5 nan");
    sway("H ARS2 ARS5 0.5 inf");
    sway("D ARS2 ARS5 -0.5 1.5 nan");
    EXPECT_EQ(arch->errors, 6);
    EXPECT_EQ(arch->number_arch, 2);
    EXPECT_EQ(model.ARCH_INT_1(2), 0);
    const std::string message = " 225.[ARCH]:  支柱位置以外アーチ横桁AR_SWAY 入力エラー";
    std::vector<std::string> expected;
    for (const char* row : {"X ARS2 ARS5", "Y ARS2 ARS5 -0.5 1.5", "Z ARS2 ARS5 abc", "N ARS2 ARS5 nan",
                            "H ARS2 ARS5 0.5 inf", "D ARS2 ARS5 -0.5 1.5 nan"})
        expected.insert(expected.end(), {" ", " ", message, std::string("AR_SWAY ") + row, " "});
    EXPECT_EQ(utf8_chk_lines(), expected);
}

struct RefusedCase {
    const char* what;
    const char* row;
    // The exact listing. The names appear without their leading AR, since what is looked up is the
    // cross beam: ARS3 is reported as S3.
    std::vector<std::string> lines;
};

class SwayRowsRefused : public ArchRows, public ::testing::WithParamInterface<RefusedCase> {};

// A refused row must leave no trace but its error: the table keeps its two column rows, and the
// counts at both ends of the bay stay 0.
TEST_P(SwayRowsRefused, AreListedCountedAndNotStored) {
    const RefusedCase& c = GetParam();
    columns({2, 5});
    sway(c.row);
    EXPECT_EQ(arch->errors, 1);
    EXPECT_EQ(arch->number_arch, 2);
    EXPECT_EQ(model.ARCH_INT_1(2), 0);
    EXPECT_EQ(model.ARCH_INT_1(5), 0);
    EXPECT_EQ(utf8_chk_lines(), c.lines);
}

// S3 is a cross beam without a column, whereas Q9 and Q5 name no cross beam at all, which gives a
// one-line message without the echo. For a cross beam without a column, the blank after AR_SWAY in
// the message is the only difference in wording between the first and the second name.
INSTANTIATE_TEST_SUITE_P(
    Table, SwayRowsRefused,
    ::testing::Values(
        RefusedCase{"first_not_a_column_position",
                    "X ARS3 ARS5 0.5",
                    {"  225.[ARCH] AR_SWAY 支柱位置のアーチ横桁名存在しない ", "    Your input is: S3", "    ",
                     "AR_SWAY X ARS3 ARS5 0.5"}},
        RefusedCase{"second_not_a_column_position",
                    "X ARS2 ARS3 0.5",
                    {"  225.[ARCH] AR_SWAY支柱位置のアーチ横桁名存在しない ", "    Your input is: S3", "    ",
                     "AR_SWAY X ARS2 ARS3 0.5"}},
        RefusedCase{"first_unknown",
                    "X ARQ9 ARS5 0.5",
                    {"225.[ARCH]:  支柱位置のアーチ横桁名入力エラー  入力した線(主桁,横桁)名 = Q9 は存在しない！"}},
        RefusedCase{"second_unknown",
                    "X ARS2 ARQ5 0.5",
                    {"225.[ARCH]:  支柱位置のアーチ横桁名入力エラー  入力した線(主桁,横桁)名 = Q5 は存在しない！"}},
        RefusedCase{"one_column_position_twice",
                    "X ARS2 ARS2 0.5",
                    {"  225.[ARCH] AR_SWAY 前後の支柱位置のアーチ横桁が同じ", "    Your input is: S2", "    ",
                     "AR_SWAY X ARS2 ARS2 0.5"}}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.what); });

// Between S1 and S6 stand the column positions S3 and S4, hence two errors; S2 and S5 carry no
// column and do not count. The row is stored all the same, with 0.25 from S6 turned into 0.75 from
// S1. The message names the ends as the row gave them, S6 first.
TEST_F(ArchRows, ColumnPositionsBetweenAreOneErrorEachAndTheRowStays) {
    columns({1, 3, 4, 6});
    sway("X ARS6 ARS1 0.25");
    EXPECT_EQ(arch->errors, 2);
    ASSERT_EQ(arch->number_arch, 5);
    EXPECT_DOUBLE_EQ(model.ARCH_REAL_1(5), 0.75);
    EXPECT_EQ(model.ARCH_INT_3(5), 1);
    EXPECT_EQ(model.ARCH_INT_1(1), 1);
    const std::vector<std::string> one = {"  225.[ARCH] AR_SWAY支柱位置のアーチ横桁は相隣ではない",
                                          "    Your input is: S6", "                   S1", "    ",
                                          "AR_SWAY X ARS6 ARS1 0.25"};
    std::vector<std::string> two = one;
    two.insert(two.end(), one.begin(), one.end());
    EXPECT_EQ(utf8_chk_lines(), two);
}

// A table of four rows (as many as cross beams).
class ArchRowsOfFourCrossBeams : public ArchRows {
protected:
    std::int32_t sways() const override { return 4; }
};

// Two column positions plus X and Y fill the four rows. Z would be the fifth: it is refused before
// the bay's count is raised, which therefore stays at 2.
TEST_F(ArchRowsOfFourCrossBeams, RowsBeyondTheTableAreRefused) {
    columns({1, 4});
    sway("X ARS1 ARS4 0.3");
    sway("Y ARS1 ARS4 0.6");
    sway("Z ARS1 ARS4 0.9");
    EXPECT_EQ(arch->number_arch, 4);
    EXPECT_EQ(model.ARCH_INT_1(1), 2);
    EXPECT_EQ(arch->errors, 1);
    EXPECT_EQ(utf8_chk_lines(),
              (std::vector<std::string>{"  225.[ARCH]: 支柱位置とAR_SWAYのアーチ横桁が多すぎる, MAX_SWAY = 4", "    ",
                                        "AR_SWAY Z ARS1 ARS4 0.9"}));
}

// ---------------------------------------------------------------- arch order

TEST_F(ArchRows, VirtualNumbersFollowTheArch) {
    // With three column positions and five AR_SWAY rows the table is exactly full. The rows come
    // out of order on purpose: C, given as 0.8 from S3, is 0.2 from S1 and so precedes A at 0.7.
    // Extensions are allowed here because E1 lies before the first bay and E2 after the last.
    columns({1, 3, 5});
    sway("B ARS3 ARS5 0.5");
    sway("E2 ARS5 ARS3 1.5 1.0 2.0");
    sway("A ARS1 ARS3 0.7");
    sway("E1 ARS1 ARS3 -1.0 1.0 2.0");
    sway("C ARS3 ARS1 0.8");
    ASSERT_EQ(arch->errors, 0);
    build_arch_order(*arch);
    EXPECT_TRUE(arch->order_complete);
    EXPECT_EQ(arch->errors, 0);
    EXPECT_EQ(order(), (std::vector<std::string>{"E1", "ARS1", "C", "A", "ARS3", "B", "ARS5", "E2"}));
    EXPECT_EQ(model.ARCH_INT_2(row("E1")), NS + 1);
    EXPECT_EQ(model.ARCH_INT_2(row("C")), NS + 2);
    EXPECT_EQ(model.ARCH_INT_2(row("A")), NS + 3);
    EXPECT_EQ(model.ARCH_INT_2(row("B")), NS + 4);
    EXPECT_EQ(model.ARCH_INT_2(row("E2")), NS + 5);
    // Column positions keep their real cross-beam number; the virtual numbers go to the AR_SWAY
    // rows alone, counted along the arch.
    EXPECT_EQ(model.ARCH_INT_2(row("ARS3")), 3);
    EXPECT_EQ(chk_text(), "");
}

// The sort within a bay has to be stable. R at 0.25 comes first and takes NS + 1; P, Q and S all
// stand at 0.5 (Q as 1 - 0.5) and follow in the order they were read, as NS + 2 to NS + 4.
TEST_F(ArchRows, EqualRatiosKeepTheirRowOrder) {
    columns({2, 4});
    sway("P ARS2 ARS4 0.5");
    sway("Q ARS4 ARS2 0.5");
    sway("R ARS2 ARS4 0.25");
    sway("S ARS2 ARS4 0.5");
    build_arch_order(*arch);
    EXPECT_TRUE(arch->order_complete);
    EXPECT_EQ(order(), (std::vector<std::string>{"ARS2", "R", "P", "Q", "S", "ARS4"}));
    EXPECT_EQ(model.ARCH_INT_2(row("P")), NS + 2);
    EXPECT_EQ(model.ARCH_INT_2(row("S")), NS + 4);
}

// The column rows were entered as 6, 2, 4, so the order comes from the cross-beam numbers and not
// from the table rows.
TEST_F(ArchRows, ColumnPositionsAloneAreTheOrder) {
    columns({6, 2, 4});
    build_arch_order(*arch);
    EXPECT_TRUE(arch->order_complete);
    EXPECT_EQ(order(), (std::vector<std::string>{"ARS2", "ARS4", "ARS6"}));
}

// There is one place before the first column position, and the smallest ratio takes it: X2 at
// -1.0, although it was read after X1. X1 at -0.5 is then treated as a row inside the bay and
// reported as below 0.
TEST_F(ArchRows, SecondExtensionBeforeTheFirstBayIsARatioError) {
    columns({2, 4});
    sway("X1 ARS2 ARS4 -0.5 1.0 2.0");
    sway("X2 ARS2 ARS4 -1.0 1.0 2.0");
    build_arch_order(*arch);
    EXPECT_FALSE(arch->order_complete);
    EXPECT_EQ(arch->errors, 1);
    EXPECT_EQ(model.ARCH_INT_2(row("X2")), NS + 1);
    EXPECT_EQ(model.ARCH_INT_2(row("X1")), -1);
    // Of the four rows only three are placed, so just the first three places hold a row; X1, which
    // also keeps its -1, must be in none of them.
    for (std::int32_t k = 1; k <= 3; ++k) EXPECT_NE(model.ARCH_INT_4(k), row("X1"));
    EXPECT_EQ(utf8_chk_lines(),
              (std::vector<std::string>{" 225.[ARCH]:  アーチ横桁 AR_SWAY ", "     比率(0～1)範囲を超える! ", " ", "X1",
                                        "  入力比率= -0.5  < 0.0 "}));
}

struct RatioCase {
    const char* what;
    const char* row;
    // The last eight characters of the ratio line, which tell the bound that was passed.
    const char* error;
};

class RatioOutsideTheBay : public ArchRows, public ::testing::WithParamInterface<RatioCase> {};

// The bays are S2 to S4 and S4 to S6. Reading accepts such a row, as errors is still 0 after it;
// whether an extension is possible depends on the bay being the first or the last, which is
// settled when the order is built.
TEST_P(RatioOutsideTheBay, IsAnErrorAndLeavesTheOrderShort) {
    columns({2, 4, 6});
    sway(GetParam().row);
    ASSERT_EQ(arch->errors, 0);
    build_arch_order(*arch);
    EXPECT_FALSE(arch->order_complete);
    EXPECT_EQ(arch->errors, 1);
    const std::vector<std::string> lines = utf8_chk_lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "X");
    EXPECT_EQ(lines[4].substr(lines[4].size() - 8), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Table, RatioOutsideTheBay,
                         ::testing::Values(RatioCase{"before_a_later_bay", "X ARS4 ARS6 -0.5 1.0 2.0", "  < 0.0 "},
                                           RatioCase{"beyond_a_bay_before_the_last", "X ARS2 ARS4 1.5 1.0 2.0",
                                                     "  > 1.0 "},
                                           RatioCase{"zero_in_a_later_bay", "X ARS4 ARS6 0.0 1.0 2.0", "  < 0.0 "}),
                         [](const ::testing::TestParamInfo<RatioCase>& info) { return std::string(info.param.what); });

// A ratio of 0 is read as an extension (with its depth and plan distance),
// so it is placed as one: before the first column position, not inside the
// first bay where its point would lie behind the column position.
TEST_F(ArchRows, ZeroRatioInTheFirstBayIsTheExtensionBeforeIt) {
    // The plan distance of 2.0 is found on the before_first side, which shows that reading and
    // ordering agree about a ratio of 0.
    columns({2, 4});
    sway("X ARS2 ARS4 0.0 1.0 2.0");
    sway("M ARS2 ARS4 0.5");
    build_arch_order(*arch);
    EXPECT_TRUE(arch->order_complete);
    EXPECT_EQ(arch->errors, 0);
    EXPECT_EQ(order(), (std::vector<std::string>{"X", "ARS2", "M", "ARS4"}));
    EXPECT_DOUBLE_EQ(arch->before_first.distance, 2.0);
}

// The counterpart at the far end: F1 at 1.5 takes the single place after the last column position
// and F2 at 1.2 is the error. F2 gets no virtual number, so F1 has NS + 1 although F2 lies nearer.
TEST_F(ArchRows, OnlyTheLargestRatioBeyondTheLastBayExtendsTheArch) {
    columns({2, 4});
    sway("F1 ARS2 ARS4 1.5 1.0 2.0");
    sway("F2 ARS2 ARS4 1.2 1.0 2.0");
    build_arch_order(*arch);
    EXPECT_FALSE(arch->order_complete);
    EXPECT_EQ(arch->errors, 1);
    EXPECT_EQ(model.ARCH_INT_2(row("F1")), NS + 1);
    EXPECT_EQ(model.ARCH_INT_4(1), row("ARS2"));
    EXPECT_EQ(model.ARCH_INT_4(2), row("ARS4"));
    EXPECT_EQ(model.ARCH_INT_4(3), row("F1"));
}

// ---------------------------------------------------------------- numbers

TEST_F(ArchRows, ReservedNumbersAreSkippedByFreeNumbers) {
    // Two virtual cross beams are reserved on top of the eight real ones, so s runs to 10: 101001
    // to 101010 for G1, 102001 to 102010 for G2, and the same again from 950000. 101011 is the
    // first number free behind G1, and a third girder's 103001 is not reserved.
    arch->reserve_arch_numbers(2);
    // Girder first: 100000 + 1000·g + s for s up to NS + 2.
    EXPECT_TRUE(arch->number_unavailable(101001));
    EXPECT_TRUE(arch->number_unavailable(102000 + NS + 2));
    EXPECT_TRUE(arch->number_unavailable(950000 + 2000 + NS + 2));
    EXPECT_FALSE(arch->number_unavailable(101000 + NS + 3));
    EXPECT_FALSE(arch->number_unavailable(103001));
    // Asking for a free number does not take it: the same 401001 and 101011 are handed out to
    // nodes below.
    EXPECT_EQ(arch->free_number_from(101003), 101000 + NS + 3);
    EXPECT_EQ(arch->free_number_from(401001), 401001);

    // A free node moves up to the next usable number instead of failing. A gets 401001, B asks for
    // the same and gets 401002, and C asks for the reserved 101002 and lands on 101011.
    const std::int32_t a = arch->add_free_node(401001, "A", {1.0, 2.0, 3.0});
    const std::int32_t b = arch->add_free_node(401001, "B", {});
    const std::int32_t c = arch->add_free_node(101002, "C", {});
    EXPECT_EQ(model.NODE_NUMBER(a), 401001);
    EXPECT_EQ(model.NODE_NUMBER(b), 401002);
    EXPECT_EQ(model.NODE_NUMBER(c), 101000 + NS + 3);
    EXPECT_EQ(model.NODE_COORD(a, 3), 3.0);
    EXPECT_EQ(arch->made_node(401002), b);
    EXPECT_EQ(arch->errors, 0);
}

// A grid node G1-S1 numbered 1001 exists before the reading.
class ArchRowsAfterAGridNode : public ArchRows {
protected:
    // This must run before start_arch_reading, so that the node counts as one of the grid and not
    // as one made by the reading.
    void before_reading() override {
        model.NUMBER_NODE = 1;
        model.NODE_NUMBER(1) = 1001;
        model.NODE_NAME(1) = "G1-S1";
    }
};

// A fixed node cannot move to another number. When its number is taken, by a grid node or by one
// made earlier, it is not added: the call returns 0, counts an error and lists both nodes.
TEST_F(ArchRowsAfterAGridNode, FixedNodeOnATakenNumberNamesBothNodes) {
    arch->reserve_arch_numbers(0);
    // A reserved number is an arch node's own: it may take it.
    const std::int32_t own = arch->add_fixed_node(101001, "G1-ARS1", {});
    EXPECT_EQ(own, 2);
    EXPECT_EQ(arch->add_fixed_node(1001, "X", {}), 0);
    EXPECT_EQ(arch->add_fixed_node(101001, "G1-ARQ", {}), 0);
    EXPECT_EQ(model.NUMBER_NODE, 2);
    EXPECT_EQ(arch->errors, 2);
    // made_node knows only the nodes this reading added, while node_with_number finds the grid
    // node too.
    EXPECT_EQ(arch->made_node(1001), 0);
    EXPECT_EQ(arch->node_with_number(1001), 1);
    EXPECT_EQ(utf8_chk_lines(),
              (std::vector<std::string>{" ", "  225.[ARCH]: 節点番号が重複する:  1001 X", "    既存の節点:  1001 G1-S1",
                                        " ", "  225.[ARCH]: 節点番号が重複する:  101001 G1-ARQ",
                                        "    既存の節点:  101001 G1-ARS1"}));
}

class ArchRowsCrossBeamFirst : public ArchRows {
protected:
    bool girder_first() const override { return false; }
};

// The counter hands out 100001 to 100100 in its first hundred calls. The next two numbers belong
// to the arch nodes of S1, so call 101 gives 100103.
TEST_F(ArchRowsCrossBeamFirst, LongColumnCounterSkipsReservedNumbers) {
    arch->reserve_arch_numbers(0);
    // Cross beam first: the arch nodes of S1 are 100101 and 100102.
    std::int32_t number = 0;
    for (int k = 1; k <= 100; ++k) number = arch->next_long_column_number();
    EXPECT_EQ(number, 100100);
    EXPECT_EQ(arch->next_long_column_number(), 100103);
    EXPECT_EQ(arch->next_long_column_number(), 100104);
}

// Each kind of element counts from its own base, so taking a bracing number in between leaves no
// gap in the column numbers.
TEST_F(ArchRows, ElementCountersRunApart) {
    EXPECT_EQ(arch->next_element_number(ArchCounter::Column), 300001);
    EXPECT_EQ(arch->next_element_number(ArchCounter::ColumnSwayBracing), 370001);
    EXPECT_EQ(arch->next_element_number(ArchCounter::Column), 300002);
}

// ---------------------------------------------------------------- the passes

class ArchPasses : public ArchTest {
protected:
    void SetUp() override {
        ArchTest::SetUp();
        make_arch_grid(2, 4);
    }
    // read_arch on `input`; the exit status, -1 when it returned.
    int read(const std::string& input) {
        // The status -2 keeps an input that could not be opened apart from -1, which means that
        // read_arch returned normally.
        open_input(input);
        if (HasFatalFailure()) return -2;
        return exit_status_of([&] { read_arch(model, files, grid_numbering(2, 4, true)); });
    }
};

// The 7 and the 3 are marks: without an [ARCH] line the tables are not even reset. The AR_SWAY row
// stands in another block and is not read, though it would be an error in [ARCH].
TEST_F(ArchPasses, WithoutTheBlockNothingChanges) {
    model.ARCH_INT_1(1) = 7;
    model.NUMBER_NODE = 3;
    EXPECT_EQ(read("TITLE\n[NODE]\nAR_SWAY X ARS1 ARS2 0.5\n[END]\n"), -1);
    EXPECT_EQ(model.ARCH_INT_1(1), 7);
    EXPECT_EQ(model.NUMBER_NODE, 3);
    EXPECT_EQ(model.NUMBER_ELEMENT, 0);
    EXPECT_EQ(model.NUMBER_SECTION, 0);
    EXPECT_EQ(chk_text(), "");
    EXPECT_TRUE(boxes().empty());
}

struct HeaderCase {
    const char* what;
    const char* header;
    // EXIT_INPUT_ERROR shows that the block was opened and its faulty row read; -1 shows that the
    // header was not recognised.
    int status;
};

class ArchHeaders : public ArchPasses, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(ArchHeaders, OpenTheBlockInColumnOneInOneCase) {
    // The row names a cross beam that is no column position: an error once read.
    EXPECT_EQ(read(std::string("TITLE\n") + GetParam().header + "\nAR_SWAY X ARS1 ARS2 0.5\n[END]\n"),
              GetParam().status);
    // Opening the block sets the mark of each cross beam without a column to -1; where the header
    // is not recognised, the 0 from before the reading remains.
    EXPECT_EQ(model.ARCH_INT_1(1), GetParam().status == -1 ? 0 : -1);
}

INSTANTIATE_TEST_SUITE_P(Table, ArchHeaders,
                         ::testing::Values(HeaderCase{"upper_case", "[ARCH]", EXIT_INPUT_ERROR},
                                           HeaderCase{"lower_case", "[arch]", EXIT_INPUT_ERROR},
                                           HeaderCase{"mixed_case", "[Arch]", -1},
                                           HeaderCase{"indented", " [ARCH]", -1}),
                         [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.what); });

// AR_SWAY rows belong to a later pass, which runs only when the input has an [END] line. The row
// would be an error if it were read, so the empty listing proves that it was not.
TEST_F(ArchPasses, WithoutAnEndLineOnlyTheFirstPassRuns) {
    EXPECT_EQ(read("TITLE\n[ARCH]\nAR_SWAY X ARS1 ARS2 0.5\n"), -1);
    EXPECT_EQ(chk_text(), "");
}

// Errors are collected and the run stops once, after the passes, with one box and one editor. X is
// reported for S1 alone although S2 has no column either, so the check of a row ends at its first
// bad name. Row W stands in a second block, behind [END_ARCH], and is neither listed nor counted.
TEST_F(ArchPasses, EveryErrorIsListedAndTheRunStopsOnce) {
    EXPECT_EQ(read("TITLE\n[ARCH]\nAR_SWAY X ARS1 ARS2 0.5\nAR_SWAY Y\nAR_SWAY Z ARS9 ARS1 0.5\n[END_ARCH]\n"
                   "[ARCH]\nAR_SWAY W\n[END]\n"),
              EXIT_INPUT_ERROR);
    const std::vector<std::string> lines = utf8_chk_lines();
    const std::vector<std::string> expected = {
        "  225.[ARCH] AR_SWAY 支柱位置のアーチ横桁名存在しない ",
        "    Your input is: S1",
        "    ",
        "AR_SWAY X ARS1 ARS2 0.5",
        " ",
        " ",
        " 225.[ARCH]:  支柱位置以外アーチ横桁AR_SWAY 入力エラー",
        "AR_SWAY Y",
        " ",
        "225.[ARCH]:  支柱位置のアーチ横桁名入力エラー  入力した線(主桁,横桁)名 = S9 は存在しない！",
        " ",
        " ",
        " Number of Errors =  3",
        " "};
    EXPECT_EQ(lines, expected);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("|PRESS <ENTER> KEY TO Exit ...|Error in Your Data, See *.chk & Correct *.ABD, "
                              "Then try again !  |"),
              std::string::npos);
    EXPECT_EQ(editor_runs().size(), 1u);
}

// The block is empty, so its mere presence on a plane grid is refused, before any node is made.
TEST_F(ArchPasses, PlaneGridIsRefused) {
    model.MODEL_3D = false;
    EXPECT_EQ(read("TITLE\n[ARCH]\n[END]\n"), EXIT_INPUT_ERROR);
    EXPECT_EQ(utf8_chk_lines(), (std::vector<std::string>{
                                    " ", "  225.[ARCH]: アーチ部材は3次元の格子(ANALYSIS_TYPE 3D)でのみ生成できます。",
                                    "    この入力の格子は平面(2D)です。", " "}));
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(model.NUMBER_NODE, 0);
}

// ---------------------------------------------------------------- through the generation

const std::string COLUMN_SECTION = "[SECTION]\nCOL 0.02 1.0E-4 2.0E-4 3.0E-4\n[END_SECTION]\n";

// Columns of height 5 at cross beam `s` for girders G1 and G2.
std::string column_row(const std::string& s) { return arch_column_row(s, 2, "5.0", 1); }

// Runs the whole generation and looks at the nodes and elements it leaves. With five real cross
// beams, the virtual numbers start at 6.
class ArchGeneration : public ArchTest {
protected:
    // Two girders on cross beams S1..S5 (X 0, 12.5, .. 50, Z 1.25).
    void SetUp() override {
        ArchTest::SetUp();
        make_arch_grid(2, 5);
    }
    // The element numbered `number` as (I, J, K), all 0 when there is none.
    std::array<std::int32_t, 3> ends(std::int32_t number) const {
        // Gives node numbers, not positions in the node table; in the rib elements K is the
        // 950000-series node that belongs to the element's first end.
        for (std::int32_t e = 1; e <= model.NUMBER_ELEMENT; ++e)
            if (model.ELEMENT_NUMBER(e) == number)
                return {model.ELEMENT_NODES(e, 1), model.ELEMENT_NODES(e, 2), model.ELEMENT_NODES(e, 3)};
        return {0, 0, 0};
    }
};

TEST_F(ArchGeneration, ReversedPositionsPlaceTheArchCrossBeamsAlongTheArch) {
    // Given from S4 back to S2: 0.3 is 0.7 from S2; 1.5 stays an extension
    // after S4, 1.0 below it and 5.0 beyond it in plan.
    ASSERT_EQ(generate_arch(column_row("S2") + column_row("S4") +
                                "AR_SWAY ARE ARS4 ARS2 1.5 1.0 5.0\nAR_SWAY ARM ARS4 ARS2 0.3\n",
                            true, COLUMN_SECTION),
              -1)
        << chk_text();
    // Virtual numbers along the arch: ARM 6, ARE 7.
    EXPECT_EQ(node_number("G1-ARM"), 101006);
    EXPECT_EQ(node_number("G2-ARE"), 102007);
    const auto m = node_point("G1-ARM");
    EXPECT_DOUBLE_EQ(m[0], 30.0);
    EXPECT_DOUBLE_EQ(m[2], -3.75);
    const auto e = node_point("G2-ARE");
    EXPECT_DOUBLE_EQ(e[0], 42.5);
    EXPECT_DOUBLE_EQ(e[1], 2.5);
    EXPECT_DOUBLE_EQ(e[2], -4.75);
    // The rib of G1 runs S2, M, S4, E.
    EXPECT_EQ(ends(101001), (std::array<std::int32_t, 3>{101002, 101006, 951002}));
    EXPECT_EQ(ends(101002), (std::array<std::int32_t, 3>{101006, 101004, 951006}));
    EXPECT_EQ(ends(101003), (std::array<std::int32_t, 3>{101004, 101007, 951004}));
    EXPECT_EQ(ends(101004), (std::array<std::int32_t, 3>{0, 0, 0}));
}

// The long-column counter runs from 100001 over every intermediate node of
// the block; it must pass over the numbers of the arch nodes that pass 2
// adds later (cross beam first: 100000 + 100·6 + g for the virtual cross
// beam 6), which are reserved before anything is made.
using ArchNumberReservation = ArchTest;

// Four cross beams with eight girders and 18 intermediate nodes per column (19 pieces) give the
// 576 nodes. Without the reservation the counter would run over 100601 to 100608 in the first
// pass, and the nodes of ARM could not take their numbers afterwards.
TEST_F(ArchNumberReservation, CounterPassesOverTheArchNodesOfLaterPasses) {
    make_arch_grid(8, 5, 4000);
    std::string rows;
    for (const char* s : {"S1", "S2", "S3", "S4"}) rows += arch_column_row(s, 8, "19.0", 19);
    rows += "AR_SWAY ARM ARS1 ARS2 0.5\n";
    ASSERT_EQ(generate_arch(rows, false, COLUMN_SECTION), -1) << chk_text();
    EXPECT_EQ(node_number("G1-ARM"), 100601);
    EXPECT_EQ(node_number("G8-ARM"), 100608);
    // 576 intermediate nodes from 100001 upward, passing over the eight arch
    // numbers of each of the cross beams 1..6: the last is 100576 + 6·8.
    std::int32_t highest = 0;
    for (std::int32_t n = 1; n <= model.NUMBER_NODE; ++n)
        if (model.NODE_NUMBER(n) < 200000) highest = std::max(highest, model.NODE_NUMBER(n));
    EXPECT_EQ(highest, 100576 + 6 * 8);
}

// The columns come from the first pass, which needs no [END] line: column 300001 runs from the
// arch node 101002 to the girder node 1002. The AR_SWAY and AR_SECTION rows are left unread
// without a message, so there is no ARM and no rib.
TEST_F(ArchGeneration, WithoutAnEndLineTheColumnsAloneAreMade) {
    EXPECT_EQ(generate("TITLE\n" + COLUMN_SECTION + "[ARCH]\n" + column_row("S2") + column_row("S4") +
                           "AR_SWAY ARM ARS2 ARS4 0.5\nAR_SECTION G1 ARS2 ARS4 0.05 0.004 0.002 0.003 STEEL\n",
                       true),
              -1)
        << chk_text();
    EXPECT_EQ(node_number("G1-ARS4"), 101004);
    EXPECT_EQ(ends(300001), (std::array<std::int32_t, 3>{101002, 1002, 102002}));
    EXPECT_EQ(node("G1-ARM"), 0);
    EXPECT_EQ(ends(101001), (std::array<std::int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(chk_text(), "");
}

// The rows stand in the reverse order of the passes that read them: the unknown girder G9, then S3
// without a column, then the undefined section XX. The listing has to follow the passes: column,
// cross beam, section.
TEST_F(ArchGeneration, ErrorsOfEveryPassAreListedInPassOrderBeforeOneStop) {
    EXPECT_EQ(generate_arch("AR_SECTION G9 ARS2 ARS4 0.05 0.004 0.002 0.003 STEEL\nAR_SWAY ARM ARS2 ARS3 0.5\n" +
                                column_row("S2") + column_row("S4") +
                                "AR_Gi_COLUMN S5 XX STEEL NONE NONE 000000\nG1 COL STEEL 5.0 1\nG2 COL STEEL 5.0 1\n",
                            true, COLUMN_SECTION),
              EXIT_INPUT_ERROR);
    const std::string listing = chk_text();
    const auto column = listing.find("Section of element is not existed: ");
    const auto sway = listing.find("AR_SWAY支柱位置のアーチ横桁名存在しない");
    const auto section = listing.find("AR_SECTION 主桁名入力エラー");
    const auto count = listing.find(" Number of Errors =  3\r\n");
    // A text that is not found gives npos, the largest value. The rising chain together with the
    // final check that count is not npos therefore proves that all four texts are present.
    EXPECT_LT(column, sway);
    EXPECT_LT(sway, section);
    EXPECT_LT(section, count);
    EXPECT_NE(count, std::string::npos) << listing;
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(editor_runs().size(), 1u);
}

}  // namespace
}  // namespace ortelan::test
