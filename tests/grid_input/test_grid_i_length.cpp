// Impact span lengths: the groups every element starts in, the rows of
// [GRID_I_LENGTH] (selection, spans, codes) and the whole-row groups they
// make, the listed errors and the stop, the table's capacity, and the block
// read as the last step of the grid reading.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "grid_input/read_grid_i_length.h"
#include "grid_input/read_grid_input.h"
#include "grid_reading_fixture.h"
#include "result_store_fixture.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

using Row = std::vector<double>;  // one group: the value of every span

// Elements E1..E5 as named here, on cross beams S1 C2 S3 C4 S5 with two spans
// S1-S3 of 40 m and S3-S5 of 50 m.
const std::vector<std::string> ELEMENTS = {"G1-S1&G1-C2", "G10-S1&G10-C2", "G2-S1&G2-C2", "SG1-S1&G2-S1", "G1"};

class ImpactLengths : public GridReadingTest {
protected:
    void SetUp() override {
        GridReadingTest::SetUp();
        name_grid({"G1", "G2", "G10"}, {"L1"}, {"S1", "C2", "S3", "C4", "S5"});
        model.NUMBER_ELEMENT = static_cast<std::int32_t>(ELEMENTS.size());
        for (std::int32_t e = 1; e <= model.NUMBER_ELEMENT; ++e)
            model.ELEMENT_NAME(e) = ELEMENTS[static_cast<std::size_t>(e - 1)];
        model.NUMBER_SPAN = 2;
        model.SPAN_SWAY(1, 1) = 1;
        model.SPAN_SWAY(1, 2) = 3;
        model.SPAN_SWAY(2, 1) = 3;
        model.SPAN_SWAY(2, 2) = 5;
        // The span table also names the last cross beam as the start of the
        // place after the last span.
        model.SPAN_SWAY(3, 1) = 5;
        model.IMPACT_SPAN_LENGTH(1, 1) = 40.0;
        model.IMPACT_SPAN_LENGTH(1, 2) = 50.0;
    }

    int read(const std::string& rows) {
        open_input("TITLE\n[GRID_I_LENGTH]\n" + rows + "[END_GRID_I_LENGTH]\n");
        if (HasFatalFailure()) return -2;
        return exit_status_of([&] { read_grid_i_length(model, files); });
    }

    // Rows 2..NUMBER_IMPACT_GROUP, one value per span.
    std::vector<Row> block_rows() const {
        std::vector<Row> rows;
        for (std::int32_t r = 2; r <= model.NUMBER_IMPACT_GROUP; ++r)
            rows.push_back({model.IMPACT_SPAN_LENGTH(r, 1), model.IMPACT_SPAN_LENGTH(r, 2)});
        return rows;
    }
    std::vector<std::int32_t> groups() const {
        std::vector<std::int32_t> g;
        for (std::int32_t e = 1; e <= model.NUMBER_ELEMENT; ++e) g.push_back(model.ELEMENT_IMPACT_GROUP(e));
        return g;
    }
};

TEST_F(ImpactLengths, WithoutTheBlockEveryElementUsesTheSpanLengths) {
    for (std::int32_t e = 1; e <= model.NUMBER_ELEMENT; ++e) model.ELEMENT_IMPACT_GROUP(e) = 4;
    model.NUMBER_IMPACT_GROUP = 4;
    open_input("TITLE\n[GRID_SPAN]\nS1 S3 S5\n[END]\n");
    ASSERT_EQ(exit_status_of([&] { read_grid_i_length(model, files); }), -1);
    EXPECT_EQ(groups(), (std::vector<std::int32_t>{1, 1, 1, 1, 1}));
    EXPECT_EQ(model.NUMBER_IMPACT_GROUP, 1);
    EXPECT_TRUE(chk_lines().empty());
}

struct LengthCase {
    const char* what;
    std::string rows;
    std::vector<Row> block_rows;       // rows 2.. of IMPACT_SPAN_LENGTH
    std::vector<std::int32_t> groups;  // of the elements, in ELEMENTS order
};

class LengthRows : public ImpactLengths, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(LengthRows, GiveEachSelectedElementAWholeRow) {
    const LengthCase& c = GetParam();
    ASSERT_EQ(read(c.rows), -1) << chk_text();
    EXPECT_EQ(model.NUMBER_IMPACT_GROUP, static_cast<std::int32_t>(c.block_rows.size()) + 1);
    const std::vector<Row> rows = block_rows();
    ASSERT_EQ(rows.size(), c.block_rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t k = 0; k < 2; ++k) EXPECT_NEAR(rows[r][k], c.block_rows[r][k], 1e-12) << r + 2 << " " << k + 1;
    EXPECT_EQ(groups(), c.groups);
    // Row 1 keeps the span lengths.
    EXPECT_EQ(model.IMPACT_SPAN_LENGTH(1, 1), 40.0);
    EXPECT_EQ(model.IMPACT_SPAN_LENGTH(1, 2), 50.0);
    EXPECT_TRUE(chk_lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, LengthRows,
    ::testing::Values(
        LengthCase{"all_elements_all_spans", "全要素 x 全横 30.0\n", {{30.0, 30.0}}, {2, 2, 2, 2, 2}},
        LengthCase{"equal_within_tolerance_reuses_the_row",
                   "全要素 x 全横 30.0\n全要素 x -0 30.0005\n",
                   {{30.0, 30.0}},
                   {2, 2, 2, 2, 2}},
        LengthCase{"other_value_takes_a_new_row",
                   "全要素 x 全横 30.0\n全要素 x -0 35.0\n",
                   {{30.0, 30.0}, {35.0, 35.0}},
                   {3, 3, 3, 3, 3}},
        LengthCase{"percent_of_each_span", "全要素,x,全横,80,%\n", {{32.0, 40.0}}, {2, 2, 2, 2, 2}},
        LengthCase{"coefficient_stored_negated",
                   "全要素 x 全横 0.25 I\nG2 x 全横 0.3 i\n",
                   {{-0.25, -0.25}, {-0.3, -0.3}},
                   {2, 2, 3, 2, 2}},
        LengthCase{"other_code_is_a_length", "全要素 x 全横 30.0 m\n", {{30.0, 30.0}}, {2, 2, 2, 2, 2}},
        // A prefix selects G1 itself, G1-... and G10-..., not SG1-...
        LengthCase{"prefix_selects_g10_too", "G1 P 全横 20.0\n", {{20.0, 20.0}}, {2, 2, 1, 1, 2}},
        LengthCase{"whole_name_with_n",
                   "G1 N 全横 20.0\nG2-S1&G2-C2 n 全横 21.0\n",
                   {{20.0, 20.0}, {21.0, 21.0}},
                   {1, 1, 3, 1, 2}},
        LengthCase{
            "prefix_longer_than_a_name_selects_nothing", "G1-S1&G1-C2_and_more P 全横 20.0\n", {}, {1, 1, 1, 1, 1}},
        // A span of its own keeps the element's other span as it was.
        LengthCase{"one_span_keeps_the_span_length_in_the_other",
                   "G1 P S1 25.0\nG2 P S3 35.0\n",
                   {{25.0, 50.0}, {40.0, 35.0}},
                   {2, 2, 3, 1, 2}},
        LengthCase{"one_span_over_a_group_keeps_that_group_in_the_other",
                   "全要素 x 全横 30.0\nG1 P S3 35.0\n",
                   {{30.0, 30.0}, {30.0, 35.0}},
                   {3, 3, 2, 2, 3}},
        LengthCase{"equal_whole_row_is_shared", "G1 P S1 25.0\nG2 P S1 25.0\n", {{25.0, 50.0}}, {2, 2, 2, 1, 2}},
        // One row over elements of three groups: each keeps its own other
        // span, and two of them meet in a row made by an earlier block row.
        LengthCase{"one_span_over_several_groups",
                   "G1 P S1 25.0\nG2 P S3 35.0\n全要素 x S3 35.0\n",
                   {{25.0, 50.0}, {40.0, 35.0}, {25.0, 35.0}},
                   {4, 4, 3, 3, 4}},
        // A zero is a value like any other, not a free place.
        LengthCase{"zero_is_stored_in_its_own_row",
                   "全要素 x S1 0.0\nG2 P S1 7.0\n",
                   {{0.0, 50.0}, {7.0, 50.0}},
                   {2, 2, 3, 2, 2}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ImpactLengths, ErrorsAreListedAndStopTheRunAfterTheBlock) {
    EXPECT_EQ(read("全要素 x 全横 abc\n"
                   "全要素 x C2 30.0\n"
                   "全要素 x Q9 30.0\n"
                   "全要素 x S5 30.0\n"
                   "G2 x S3 30.0\n"),
              EXIT_INPUT_ERROR);
    // The row after the errors is still read.
    EXPECT_EQ(model.ELEMENT_IMPACT_GROUP(3), 2);
    EXPECT_EQ(utf8_chk_lines(), (std::vector<std::string>{
                                    "",
                                    "  Unknown input in 125.衝撃支間長のユーザ入力[GRID_I_LENGTH]",
                                    "    全要素 x 全横 abc",
                                    "  125.衝撃支間長のユーザ入力[GRID_I_LENGTH]: 区間始横桁ではない",
                                    "    全要素 x C2 30.0",
                                    "[GRID_I_LENGTH]:   横桁名入力エラー  入力した線(主桁,横桁)名 = Q9 は存在しない！",
                                    "  125.衝撃支間長のユーザ入力[GRID_I_LENGTH]: 区間始横桁ではない",
                                    "    全要素 x Q9 30.0",
                                    "  125.衝撃支間長のユーザ入力[GRID_I_LENGTH]: 区間始横桁ではない",
                                    "    全要素 x S5 30.0",
                                    " ",
                                    " 125.衝撃支間長のユーザ入力[GRID_I_LENGTH]",
                                    " Number of Errors =  5",
                                    " ",
                                }));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("Error in Your Data, See *.chk & Correct *.ABD, Then try again !  "), std::string::npos);
    EXPECT_EQ(editor_runs().size(), 1u);
}

// The table holds MAX_IMPACT_GROUP rows: a row equal to one of them still
// finds it, a further value is an error and leaves the elements where they
// were.
TEST_F(ImpactLengths, BlockNeedingMoreRowsThanTheTableHoldsIsAnError) {
    model.MAX_IMPACT_GROUP = 3;
    EXPECT_EQ(read("全要素 x 全横 10.0\n全要素 x 全横 20.0\nG2 x 全横 10.0004\nG1 x 全横 30.0\n"), EXIT_INPUT_ERROR);
    EXPECT_EQ(model.NUMBER_IMPACT_GROUP, 3);
    EXPECT_EQ(groups(), (std::vector<std::int32_t>{3, 3, 2, 3, 3}));
    EXPECT_EQ(model.IMPACT_SPAN_LENGTH(3, 1), 20.0);
    const std::vector<std::string> lines = utf8_chk_lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1],
              "  125.衝撃支間長のユーザ入力[GRID_I_LENGTH]: 衝撃支間長の組が多すぎます, MAX_IMPACT_GROUP = 3");
    EXPECT_EQ(lines[2], "    G1 x 全横 30.0");
    EXPECT_EQ(lines[lines.size() - 2], " Number of Errors =  1");
}

// With the table's own size: rows 2..1000 take 999 values of the block, a
// thousandth needs a row more and is an error.
TEST_F(ImpactLengths, ThousandRowsAtMost) {
    ASSERT_EQ(model.MAX_IMPACT_GROUP, 1000);
    std::string rows;
    for (int v = 1; v <= 1000; ++v) rows += "全要素 x 全横 " + std::to_string(v) + ".0\n";
    EXPECT_EQ(read(rows), EXIT_INPUT_ERROR);
    EXPECT_EQ(model.NUMBER_IMPACT_GROUP, 1000);
    EXPECT_EQ(model.IMPACT_SPAN_LENGTH(1000, 1), 999.0);
    EXPECT_EQ(model.IMPACT_SPAN_LENGTH(1000, 2), 999.0);
    EXPECT_EQ(groups(), (std::vector<std::int32_t>{1000, 1000, 1000, 1000, 1000}));
    const std::vector<std::string> lines = utf8_chk_lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1],
              "  125.衝撃支間長のユーザ入力[GRID_I_LENGTH]: 衝撃支間長の組が多すぎます, MAX_IMPACT_GROUP = 1000");
    EXPECT_EQ(lines[2], "    全要素 x 全横 1000.0");
    EXPECT_EQ(lines[lines.size() - 2], " Number of Errors =  1");
}

// The block is read last, after the span lengths have been computed from the
// deck: a percentage of them, and the progress line before it.
TEST_F(GridReadingTest, ReadLastByTheGridReadingWithTheComputedSpanLengths) {
    open_input(grid_text("", grid_block(THREE_ENTRIES) + three_entries_points() +
                                 "[GRID_I_LENGTH]\n全要素 x 全横 50 %\nG1 x S2 7.5\n[END]\n"));
    GridInputNames names;
    names.INPUT_DIRECTORY = to_cp932(dir.path().string() + "/");
    names.INPUT_BASE_NAME = "bridge";
    names.INPUT_STEM = names.INPUT_DIRECTORY + names.INPUT_BASE_NAME;
    give_first_span(model);
    ASSERT_EQ(exit_status_of([&] { read_grid_input(model, files, names, 1); }), -1) << chk_text();
    // S1, S2 and S3 are supports by their names: two spans of 10 m.
    ASSERT_EQ(model.NUMBER_SPAN, 2);
    EXPECT_NEAR(model.IMPACT_SPAN_LENGTH(1, 1), 10.0, 1e-12);
    ASSERT_EQ(model.NUMBER_IMPACT_GROUP, 3);
    EXPECT_NEAR(model.IMPACT_SPAN_LENGTH(2, 1), 5.0, 1e-12);
    EXPECT_NEAR(model.IMPACT_SPAN_LENGTH(2, 2), 5.0, 1e-12);
    EXPECT_NEAR(model.IMPACT_SPAN_LENGTH(3, 1), 5.0, 1e-12);
    EXPECT_EQ(model.IMPACT_SPAN_LENGTH(3, 2), 7.5);
    ASSERT_GT(model.NUMBER_ELEMENT, 0);
    for (std::int32_t e = 1; e <= model.NUMBER_ELEMENT; ++e)
        EXPECT_EQ(model.ELEMENT_IMPACT_GROUP(e), model.ELEMENT_NAME(e).padded().starts_with("G1") ? 3 : 2)
            << name(model.ELEMENT_NAME(e));
    const std::vector<std::string> progress = lines_beginning(scripted->log(), "progress|");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), "progress|読み込み中：　その他要素・節点などの入力");
}

}  // namespace
}  // namespace ortelan::test
