// The fatigue block: the settings and their defaults, the lanes with their
// wheel lines and ranges, and the rows it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_input/read_fatigue.h"
#include "grid_reading_fixture.h"

namespace ortelan::test {
namespace {

// Feeds short texts with a [FATIGUE] block to read_fatigue and checks the settings, the lane
// table, the error count and the text of the check file. SetUp names the girders, deck lines and
// cross beams before a test reads, because lane rows refer to them by name and the default factors
// change with the number of girders. A test builds its rows, read_block wraps them in a title and
// the block's markers, and lanes() turns the stored table into strings that are compared as one
// list.
class Fatigue : public GridReadingTest {
protected:
    void SetUp() override {
        GridReadingTest::SetUp();
        size_grid(2, 3, 4);
        name_grid({"G1", "G2", "G3"}, {"L1", "L2"}, {"S1", "S2", "S3", "S4"});
    }
    void read(const std::string& text) {
        open_input(text);
        // A fatal assertion inside open_input leaves only that helper, so without this check the
        // reading would go on with an input that did not open.
        if (HasFatalFailure()) return;
        read_fatigue(model, files, reading.ERROR_COUNT);
    }
    // Each row must bring its own line end, or the closing marker would run on in the last row.
    void read_block(const std::string& rows) { read("TITLE\n[FATIGUE]\n" + rows + "[END FATIGUE]\n"); }

    // A lane as "name left right first last".
    std::vector<std::string> lanes() const {
        std::vector<std::string> out;
        for (std::int32_t k = 1; k <= model.NUMBER_FATIGUE_LANE; ++k) {
            std::string lane = name(model.FATIGUE_LANE_NAME(k));
            // Columns 1 and 2 hold the wheel lines, a girder as its negative number and a deck
            // line as its positive one; columns 3 and 4 hold the first and last cross beam. "LANE2
            // L1 G2" thus shows as "LANE2 1 -2 1 4".
            for (std::int32_t j = 1; j <= 4; ++j) lane += " " + std::to_string(model.FATIGUE_LANE_LINES(k, j));
            out.push_back(lane);
        }
        return out;
    }
};

// 0.8 as a single-precision value: 0.800000011920929.
constexpr double SINGLE_POINT_EIGHT = static_cast<double>(0.8F);

TEST_F(Fatigue, WithoutTheBlockEverySettingIsReset) {
    // The values set here differ from the defaults expected below, so a setting that was not reset
    // would show.
    model.FATIGUE_COUNT = 7;
    model.FATIGUE_FACTOR_1 = model.FATIGUE_FACTOR_2 = 3.0;
    model.FATIGUE_OMIT_CURVES = LOGICAL_FALSE;
    model.NUMBER_FATIGUE_LANE = 5;
    // [FATAL] begins with the same letters as [FATIGUE] and holds a row that would be a valid
    // settings row. The count of 2000 instead of 1000 shows that it was not taken for the fatigue
    // block.
    read("TITLE\n[FATAL]\n0 1000 0.7 NO\n[END]\n");
    EXPECT_EQ(model.FATIGUE_COUNT, 2000);
    // The written-out digits pin the value itself; the exact comparison after it would fail for
    // the double 0.8, which is about 1.2E-8 smaller.
    EXPECT_NEAR(model.FATIGUE_FACTOR_1, 0.800000011920929, 1.0E-15);
    EXPECT_EQ(model.FATIGUE_FACTOR_1, SINGLE_POINT_EIGHT);
    EXPECT_EQ(model.FATIGUE_FACTOR_2, model.FATIGUE_FACTOR_1);
    EXPECT_TRUE(is_true(model.FATIGUE_OMIT_CURVES));
    EXPECT_EQ(model.NUMBER_FATIGUE_LANE, 0);
    EXPECT_EQ(reading.ERROR_COUNT, 0);
}

TEST_F(Fatigue, TwoGirdersTakeTheFullFactor) {
    // Replaces the three girders of SetUp before the reading, since the default factor is 1.0 for
    // two girders and the single-precision 0.8 for three.
    name_grid({"G1", "G2"}, {"L1"}, {"S1", "S2"});
    read("TITLE\n");
    EXPECT_EQ(model.FATIGUE_FACTOR_1, 1.0);
    EXPECT_EQ(model.FATIGUE_FACTOR_2, 1.0);
}

// One settings row with the state expected after it. The error count comes last and defaults to 0,
// so rows that read well leave it out.
struct SettingsCase {
    const char* what;
    const char* row;
    std::int32_t count;
    double factor_1, factor_2;
    bool omit_curves;
    std::int32_t errors = 0;
};

class FatigueSettingsRows : public Fatigue, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(FatigueSettingsRows, SetTheFourValues) {
    const SettingsCase& c = GetParam();
    read_block(std::string(c.row) + "\n");
    EXPECT_EQ(reading.ERROR_COUNT, c.errors);
    EXPECT_EQ(model.FATIGUE_COUNT, c.count);
    // Exact comparison with double literals: a factor given in a row is read in double precision,
    // unlike the single-precision default.
    EXPECT_EQ(model.FATIGUE_FACTOR_1, c.factor_1);
    EXPECT_EQ(model.FATIGUE_FACTOR_2, c.factor_2);
    EXPECT_EQ(is_true(model.FATIGUE_OMIT_CURVES), c.omit_curves);
    EXPECT_EQ(model.NUMBER_FATIGUE_LANE, 0);
}

// The items after the key are count, first factor, omit word and second factor. A second factor
// that is absent or 0.0 follows the first, so 0.6 gives 0.6 twice, while 0.9 is taken as given. In
// the last row 0.7 and NO are kept, and only the second factor stays at its default.
INSTANTIATE_TEST_SUITE_P(
    Table, FatigueSettingsRows,
    ::testing::Values(
        SettingsCase{"four_items", "0 1000 0.7 NO", 1000, 0.7, 0.7, false},
        SettingsCase{"fifth_item_zero", "変更 1500 0.6 YES 0.0", 1500, 0.6, 0.6, true},
        SettingsCase{"fifth_item_given", "0,3000,0.5,no,0.9", 3000, 0.5, 0.9, false},
        // A value that does not read is an error; those before
        // it keep what they read.
        SettingsCase{"count_not_a_number", "0 many 0.7 NO", 2000, SINGLE_POINT_EIGHT, SINGLE_POINT_EIGHT, true, 1},
        SettingsCase{"fifth_item_not_a_number", "0 1000 0.7 NO zero", 1000, 0.7, SINGLE_POINT_EIGHT, false, 1}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.what); });

TEST_F(Fatigue, LanesWithTheirWheelLinesAndRanges) {
    read_block(
        "LANE1 G1 L2 S2 S3\n"
        "LANE2 L1 G2\n"       // three items: every cross beam
        "LANE3 L1 G3 0 S2\n"  // from the first cross beam
        "LANE4 G3 G2 S3 0\n"  // to the last, in either order
        "LANE5 G2 G1 S4 S2\n"
        "G2 AUTO unused\n"  // an automatic lane about its own name
        "L1 自動車線 x 0 0\n");
    EXPECT_EQ(reading.ERROR_COUNT, 0);
    // A 0 for the first or last cross beam means that end of the grid, so "S3 0" gives 3 4. LANE5
    // keeps its descending range 4 2 unsorted. An automatic lane stores 0 as its second line and
    // runs over 1 to 4, whatever its third item says.
    EXPECT_EQ(lanes(), (std::vector<std::string>{"LANE1 -1 2 2 3", "LANE2 1 -2 1 4", "LANE3 1 -3 1 2",
                                                 "LANE4 -3 -2 3 4", "LANE5 -2 -1 4 2", "G2 -2 0 1 4", "L1 1 0 1 4"}));
    EXPECT_EQ(chk_text(), "");
}

TEST_F(Fatigue, ANameOfAGirderAndADeckLineIsTheGirder) {
    name_grid({"G1", "G2", "G3"}, {"L1", "G3"}, {"S1", "S2", "S3", "S4"});
    read_block(
        "LANE1 L1 G3\n"
        "G3 AUTO x\n");
    EXPECT_EQ(reading.ERROR_COUNT, 0);
    EXPECT_EQ(lanes(), (std::vector<std::string>{"LANE1 1 -3 1 4", "G3 -3 0 1 4"}));
}

TEST_F(Fatigue, AFourItemLaneRunsOverEveryCrossBeamWithAWarning) {
    read_block("LANE1 G1 G2 S2\n");
    EXPECT_EQ(reading.ERROR_COUNT, 0);
    EXPECT_EQ(lanes(), (std::vector<std::string>{"LANE1 -1 -2 1 4"}));
    EXPECT_EQ(chk_text(),
              "  Warning in 214.疲労荷重[FATIGUE]: 4項目の車線は全横桁に載荷します（第4項目は使用しません）\r\n"
              "    LANE1 G1 G2 S2\r\n");
}

TEST_F(Fatigue, RowsItRefuse) {
    read_block(
        "0 2000 0.8 YES\n"
        "0 1000 0.7 NO\n"  // a second settings row is a lane of unknown lines
        "LANE1 G1 LX\n"
        "LANE2 auto G1\n"   // lower case is no automatic lane
        "LX AUTO\n"         // two items
        "LX AUTO unused\n"  // the centre line is no name
        "LANE3 G1 G2 S9 0\n"
        "LANE4 G1 G2\n"
        "LANE4 L1 L2 S1 S2\n");  // a name used before
    // Six rows with unknown input and one repeated name make 7. The first settings row and the
    // first LANE4 are the two rows accepted without an error.
    EXPECT_EQ(reading.ERROR_COUNT, 7);
    EXPECT_EQ(model.FATIGUE_COUNT, 2000);
    EXPECT_TRUE(is_true(model.FATIGUE_OMIT_CURVES));
    // The lane of a repeated name is kept; the run ends on the error count.
    EXPECT_EQ(lanes(), (std::vector<std::string>{"LANE4 -1 -2 1 4", "LANE4 1 2 1 2"}));
    std::string expected;
    for (const char* row :
         {"0 1000 0.7 NO", "LANE1 G1 LX", "LANE2 auto G1", "LX AUTO", "LX AUTO unused", "LANE3 G1 G2 S9 0"})
        expected += std::string("\r\n  Unknown input in 214.疲労荷重[FATIGUE]\r\n    ") + row + "\r\n";
    expected += "  同じ車線名 input in 214.疲労荷重[FATIGUE]\r\n    LANE4 L1 L2 S1 S2\r\n";
    EXPECT_EQ(chk_text(), expected);
}

TEST_F(Fatigue, AKeyRowOfThreeItemsIsALaneAndNoLaterRowIsASettingsRow) {
    read_block(
        "0 G1 G2\n"
        "変更 1000 0.7 NO\n");
    EXPECT_EQ(reading.ERROR_COUNT, 1);
    EXPECT_EQ(model.FATIGUE_COUNT, 2000);
    EXPECT_EQ(model.FATIGUE_FACTOR_1, SINGLE_POINT_EIGHT);
    EXPECT_TRUE(is_true(model.FATIGUE_OMIT_CURVES));
    EXPECT_EQ(lanes(), (std::vector<std::string>{"0 -1 -2 1 4"}));
    EXPECT_EQ(chk_text(), "\r\n  Unknown input in 214.疲労荷重[FATIGUE]\r\n    変更 1000 0.7 NO\r\n");
}

TEST_F(Fatigue, LanesBeyondTheHundredthAreErrors) {
    std::string rows;
    // The names all differ, so the only thing the last row can break is the limit, not the rule on
    // repeated names.
    for (int k = 1; k <= 101; ++k) rows += "LANE" + std::to_string(k) + " G1 G2\n";
    read_block(rows);
    EXPECT_EQ(model.NUMBER_FATIGUE_LANE, 100);
    EXPECT_EQ(reading.ERROR_COUNT, 1);
    EXPECT_EQ(chk_text(),
              "\r\n  Too many lanes in 214.疲労荷重[FATIGUE], MAX_FATIGUE_LANE = 100\r\n    LANE101 G1 G2\r\n");
}

}  // namespace
}  // namespace ortelan::test
