// Block [GRID_OPTION] and the check whether an after-composite input and its
// before-composite input pair by their names.
#include <gtest/gtest.h>

#include <string>

#include "grid_input/read_grid_option.h"
#include "grid_reading_fixture.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

// The reader writes to two places: the output options held here and the CALC and NUMB switches in
// the fixture's reading state. Each test starts with a fresh GridOptions, so its initial values
// serve as the expected defaults.
class GridOptionTest : public GridReadingTest {
protected:
    int read(std::string_view utf8_text) {
        open_input(utf8_text);
        // Returns before the reader runs on an input that could not be opened; -2 is neither of
        // the results the tests expect.
        if (HasFatalFailure()) return -2;
        return exit_status_of([&] { read_grid_option(options, files, reading); });
    }
    // Every row must bring its own line end, because the closing heading is appended directly
    // after the last one.
    std::string option_block(std::string_view rows) {
        return "TITLE\n[GRID_OPTION]\n" + std::string(rows) + "[END_GRID_OPTION]\n";
    }
    GridOptions options;
};

TEST_F(GridOptionTest, AbsentBlockKeepsTheDefaultsAndSetsBothReadingOptions) {
    // Both start as false, so finding them true afterwards proves that the reader set them even
    // though it found no block.
    reading.CALC = false;
    reading.NUMB = false;
    // The indented heading and the one in mixed case both fail to open the block, so the FORCE_
    // row between them has no effect.
    EXPECT_EQ(read("TITLE\n[GRID_COMMON]\n[END]\n [GRID_OPTION]\nFORCE_ 結果 1\n[grid_Option]\n"), -1);
    EXPECT_TRUE(reading.CALC);
    EXPECT_TRUE(reading.NUMB);
    EXPECT_EQ(options.QUIL_COMPONENTS, 3);
    EXPECT_EQ(options.REACTION_F, 1);
    EXPECT_EQ(options.FZ_INFL, 1.0);
    EXPECT_EQ(options.FX_INFL, 0.0);
    EXPECT_EQ(options.FY_INFL, 0.0);
    EXPECT_EQ(options.FORCE_ + options.DISP + options.REACTION_C + options.NO_STATIC_C + options.BEFORE_PLUS_AFT, 0);
    EXPECT_EQ(chk_text(), "");
}

// Each case gives the full expected state, not just the option its row sets, so a row that
// disturbs another option fails too. The text in `what` becomes part of the test name and must be
// unique, with letters, digits and underscores only.
struct OptionCase {
    const char* what;
    const char* row;
    bool calc, numb;
    std::int32_t quil, reaction_f, force, no_static;
    double fz, fx;
};

class OptionRows : public GridOptionTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionRows, SetOnlyWhatTheirValueAsks) {
    const OptionCase& c = GetParam();
    EXPECT_EQ(read(option_block(c.row)), -1);
    EXPECT_EQ(reading.CALC, c.calc);
    EXPECT_EQ(reading.NUMB, c.numb);
    EXPECT_EQ(options.QUIL_COMPONENTS, c.quil);
    EXPECT_EQ(options.REACTION_F, c.reaction_f);
    EXPECT_EQ(options.FORCE_, c.force);
    EXPECT_EQ(options.NO_STATIC_C, c.no_static);
    // The two factors are entered in percent: 50 gives 0.5, and "10," gives 0.1 in spite of the
    // comma.
    EXPECT_DOUBLE_EQ(options.FZ_INFL, c.fz);
    EXPECT_DOUBLE_EQ(options.FX_INFL, c.fx);
    EXPECT_EQ(reading.ERROR_COUNT, 0);
    EXPECT_EQ(chk_text(), "");
}

// The defaults are true, true, 3, 1, 0, 0, 1.0 and 0.0; a case differs from them only where its
// row takes effect. NO, N, no and 0 all switch an option off. Keys are accepted in capitals or in
// small letters, but "Calc" is not, so its 0 leaves CALC true.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionRows,
    ::testing::Values(
        OptionCase{"calc_no", "CALCULATING_SEQUENCE_OF_GIRDER_SWAY 主桁横桁順番自動計算 NO\n", false, true, 3, 1, 0, 0,
                   1.0, 0.0},
        OptionCase{"calc_0", "CALCULATING_SEQUENCE_OF_GIRDER_SWAY 主桁横桁順番自動計算 0\n", false, true, 3, 1, 0, 0,
                   1.0, 0.0},
        OptionCase{"calc_lower_no", "calculating_sequence 順番 no\n", false, true, 3, 1, 0, 0, 1.0, 0.0},
        OptionCase{"calc_yes_unchanged", "CALCULATING_SEQUENCE_OF_GIRDER_SWAY 順番 YES\n", true, true, 3, 1, 0, 0,
                   1.0, 0.0},
        OptionCase{"numbering_no", "NUMBER_NODE_CASE_GIRDER_FIRST 格点番号主桁番号前横桁後 N\n", true, false, 3, 1, 0,
                   0, 1.0, 0.0},
        OptionCase{"fz_percent", "FZ_INFL 鉛直 50\n", true, true, 3, 1, 0, 0, 0.5, 0.0},
        OptionCase{"fx_percent", "FX_INFL 水平 10,\n", true, true, 3, 1, 0, 0, 1.0, 0.1},
        OptionCase{"axial_force", "QUIL_COMPONENTS 成分 軸力付き\n", true, true, 4, 1, 0, 0, 1.0, 0.0},
        OptionCase{"all_components", "QUIL_COMPONENTS 成分 全部\n", true, true, 6, 1, 0, 0, 1.0, 0.0},
        OptionCase{"reaction_off", "REACTION_F 反力 NO\n", true, true, 3, 0, 0, 0, 1.0, 0.0},
        OptionCase{"force_yes", "FORCE_OUT 断面力 yes\n", true, true, 3, 1, 1, 0, 1.0, 0.0},
        OptionCase{"force_no_keeps_0", "FORCE_OUT 断面力 NO\n", true, true, 3, 1, 0, 0, 1.0, 0.0},
        OptionCase{"no_static", "NO_STATIC_C 静定 1\n", true, true, 3, 1, 0, 1, 1.0, 0.0},
        OptionCase{"unknown_key_ignored", "TYPO_OPTION 1 2\n", true, true, 3, 1, 0, 0, 1.0, 0.0},
        OptionCase{"mixed_case_ignored", "Calc 順番 0\n", true, true, 3, 1, 0, 0, 1.0, 0.0}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.what); });

TEST_F(GridOptionTest, OnlyFiftyLinesAreRead) {
    std::string rows;
    for (int i = 0; i < 49; ++i) rows += "TYPO_OPTION 1 2\n";
    EXPECT_EQ(read(option_block(rows + "CALC 順番 NO\nNUMB 番号 NO\n")), -1);
    EXPECT_FALSE(reading.CALC);  // line 50
    EXPECT_TRUE(reading.NUMB);   // line 51 is not read
}

TEST_F(GridOptionTest, UnreadableValueIsListedAndEndsTheRunAfterTheBlock) {
    // The first value is not a number and the second is missing altogether. The valid third row
    // shows whether reading continued after both errors.
    EXPECT_EQ(read(option_block("FZ_INFL 鉛直 abc\nCALC 順番\nNUMB 番号 NO\n")), EXIT_INPUT_ERROR);
    EXPECT_EQ(chk_text(),
              "  Unknown input in 103 [GRID_OPTION] \r\n    FZ_INFL 鉛直 abc\r\n    \r\n"
              "  Unknown input in 103 [GRID_OPTION] \r\n    CALC 順番\r\n    \r\n");
    // A value that cannot be read leaves the default in place.
    EXPECT_EQ(options.FZ_INFL, 1.0);
    EXPECT_FALSE(reading.NUMB);  // the block was read to its end first
    ASSERT_EQ(boxes().size(), 1u);
    // rfind with position 0 matches only at the start, so this checks how the box text begins and
    // leaves its remainder open.
    EXPECT_EQ(boxes()[0].rfind("message_box|PRESS <ENTER> KEY TO Exit ...|[GRID_OPTION] データの入力 Error in Your "
                               "Data, See *.chk & Correct *.ABD, Then try again !  |ok|information|",
                               0),
              0u)
        << boxes()[0];
    EXPECT_EQ(editor_runs().size(), 1u);
}

// `paired` is the expected result: 1 for a pair, 0 for none.
struct PairCase {
    const char* before;
    const char* after;
    std::int32_t paired;
};

// From "ABC_合成後" the suffix is removed and "ABC" is left, with which "ABC_合成前" begins. "BRIDGE"
// has no suffix and is compared as it stands. Against "AB", the "ABC" left of "ABC_AFTER" is one
// letter too long. Trailing blanks do not count, and the underscore before the suffix may be
// absent.
TEST(CompositePairNames, SuffixOfTheAfterNameRemovedOnce) {
    const PairCase cases[] = {
        {"ABC_合成前", "ABC_合成後", 1},
        {"ABC", "ABCAFTER", 1},
        {"BRIDGE_合成前", "BRIDGE", 1},
        {"ABC", "XYZ_after", 0},
        {"ABC_合成前  ", "ABC合成後  ", 1},
        {"AB", "ABC_AFTER", 0},       // the rest is longer than the before name
        {"_", "_AFTER", 0},           // no longer than its suffix: kept whole
        {"_AFTER_BEFORE", "_AFTER", 1},
        {"合成前", "合成後", 0},      // the whole name is the suffix: kept
        {"X", "X_合成後", 1},
    };
    // EXPECT rather than ASSERT lets the remaining pairs run after a mismatch; the streamed names
    // tell which pair failed.
    for (const PairCase& c : cases)
        EXPECT_EQ(check_composite_pair_names(to_cp932(c.before), to_cp932(c.after)), c.paired)
            << c.before << " / " << c.after;
}

}  // namespace
}  // namespace ortelan::test
