// Blocks [GRID_COMMON] and [GRID_GRID]: defaults, the value tests of each
// row, the name lists with their marks, and the stops.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "grid_input/read_grid_common.h"
#include "grid_reading_fixture.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

// Runs read_grid_common_and_grid on short input texts and compares the model fields, the check
// listing, the message boxes and the editor runs. `read` stores the text and gives -1 when the
// reader returned, -2 when the input could not be prepared, and otherwise the exit status. A
// faulty row is listed and counted in reading.ERROR_COUNT while reading goes on, and the stop
// comes after [GRID_GRID]; a missing header or an input that ends too early stops with the message
// of the step under way. The parameterised classes build on this fixture and hold tables of rows,
// stops, name clashes and full tables.
class GridCommonTest : public GridReadingTest {
protected:
    int read(std::string_view utf8_text) {
        open_input(utf8_text);
        // A failed ASSERT inside open_input leaves that function alone, not this one. Without the
        // test the reader would run on an input that was not prepared.
        if (HasFatalFailure()) return -2;
        return exit_status_of([&] { read_grid_common_and_grid(model, files, reading); });
    }
};

TEST_F(GridCommonTest, EmptyBlockKeepsEveryDefaultWhateverTheModelHeld) {
    // Values of an earlier analysis must not leak into this one.
    model.METAL_E = 1.0;
    model.MODEL_3D = false;
    model.ANALYSIS_TYPE_3D = false;
    model.GIRDER_TYPE = GIRDER_AFTER_COMPOSITE;
    model.DZ = 3.0;
    model.MATERIAL_TYPE = "RC";
    model.NUMBER_SWAY = 5;
    // Place 6 lies beyond the five cross beams claimed above. The reader has to clear the marks
    // themselves, not merely set the count to 0.
    model.SWAY_MINUS_MARK(6) = LOGICAL_TRUE;
    model.LINE_FILE_EXT_NAME = "LI9";

    EXPECT_EQ(read("  first line, kept as it is  \n[GRID_COMMON]\n[END_GRID_COMMON]\n"), -1);
    const Model& m = model;
    // The title keeps its leading and trailing blanks.
    EXPECT_EQ(m.TITLE, "  first line, kept as it is  ");
    EXPECT_TRUE(m.ANALYSIS_TYPE_3D);
    EXPECT_TRUE(m.MODEL_3D);
    EXPECT_EQ(m.GIRDER_TYPE, GIRDER_NON_COMPOSITE);
    EXPECT_EQ(m.BOX_GIRDER, 0);
    EXPECT_FALSE(m.TRUSS_PIN);
    EXPECT_EQ(m.FILENAME_BEFORE, "NONE");
    EXPECT_EQ(name(m.MATERIAL_TYPE), "METAL");
    EXPECT_EQ(m.METAL_E, 2.0E8);
    // This is 0.3 in single precision widened to double, and CONCRETE_V below is 0.1667 treated
    // the same way. The comparison is exact, so a default held as the double 0.3 would fail.
    EXPECT_EQ(m.METAL_V, 0.30000001192092896);
    EXPECT_EQ(m.CONCRETE_E, 2.5E7);
    EXPECT_EQ(m.CONCRETE_V, 0.16670000553131104);
    EXPECT_EQ(name(m.UPPER_LINE_NAME), "自動");
    EXPECT_EQ(name(m.LOWER_LINE_NAME), "自動");
    EXPECT_EQ(name(m.CENTER_LINE_NAME), "自動");
    EXPECT_EQ(m.DZ, 0.0);
    EXPECT_EQ(m.LINE_FILE_EXT_NAME, "NONE");
    EXPECT_EQ(m.NUMBER_SWAY, 0);
    EXPECT_EQ(m.NUMBER_GIRDER, 0);
    EXPECT_EQ(m.NUMBER_LINE, 0);
    EXPECT_FALSE(is_true(m.SWAY_MINUS_MARK(6)));
    EXPECT_EQ(reading.ERROR_COUNT, 0);
    EXPECT_EQ(chk_text(), "");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(GridCommonTest, TitleIsTheFirstLineEvenWhenItIsAHeader) {
    // The same line serves twice, as title and as block header. If it were used up as the title,
    // the reader would find no [GRID_COMMON] and stop.
    EXPECT_EQ(read("[GRID_COMMON]\n[END_GRID_COMMON]\n"), -1);
    EXPECT_EQ(model.TITLE, "[GRID_COMMON]");
}

struct RowCase {
    // Used as the last part of the test's name: letters, digits and underscores, and no two alike.
    const char* what;
    const char* rows;  // rows of [GRID_COMMON]
    // Turns the field under test into text, so that one table can cover numbers, flags and names
    // alike.
    std::function<std::string(const Model&)> field;
    const char* expected;
};

std::string text(const Name20& n) { return from_cp932(n.trimmed()); }
std::string girder_type(const Model& m) { return std::to_string(m.GIRDER_TYPE); }
// Shows both flags, because a plane ANALYSIS_TYPE row has to clear the two together.
std::string analysis(const Model& m) {
    return std::string(m.ANALYSIS_TYPE_3D ? "3D" : "plane") + (m.MODEL_3D ? "/3D" : "/plane");
}
std::string material(const Model& m) { return text(m.MATERIAL_TYPE); }
std::string before_name(const Model& m) { return from_cp932(m.FILENAME_BEFORE); }
std::string upper_line(const Model& m) { return text(m.UPPER_LINE_NAME); }
std::string centre_line(const Model& m) { return text(m.CENTER_LINE_NAME); }
std::string line_file(const Model& m) { return m.LINE_FILE_EXT_NAME; }
// std::to_string writes six decimals, so 2.1E8 is expected as "210000000.000000". CONCRETE_E is
// included to show that a steel row leaves it at its default of 2.5E7.
std::string metal(const Model& m) {
    return std::to_string(m.METAL_E) + " " + std::to_string(m.METAL_V) + " " + std::to_string(m.CONCRETE_E);
}
std::string box_and_dz(const Model& m) { return std::to_string(m.BOX_GIRDER) + " " + std::to_string(m.DZ); }

class CommonRows : public GridCommonTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(CommonRows, SetTheirField) {
    const RowCase& c = GetParam();
    EXPECT_EQ(read(grid_text(c.rows)), -1);
    EXPECT_EQ(c.field(model), c.expected);
    // A row whose value is not recognised is no error either: it leaves the field as it was and
    // the listing empty.
    EXPECT_EQ(reading.ERROR_COUNT, 0);
    EXPECT_EQ(chk_text(), "");
}

// GIRDER_TYPE and ANALYSIS_TYPE can move away from the default but not back: after "GIRDER_TYPE 型
// 3" a row with 非合成 still leaves 3. YES_BOX differs, as another word sets it to 0 again. For the
// girder type the digit 5 means nothing, while 合成2 gives 5; for the material 5 does mean METAL+RC.
// A file name loses what follows its last dot, so "A.B.abd" becomes "A.B", but a leading dot is
// kept. Keys are matched loosely: LIMIT and FILE_EXT both set the line file.
INSTANTIATE_TEST_SUITE_P(
    Table, CommonRows,
    ::testing::Values(
        RowCase{"girder_before", "GIRDER_TYPE 型 合成前\n", girder_type, "2"},
        RowCase{"girder_after", "GIRDER_TYPE 型 AFTER\n", girder_type, "3"},
        RowCase{"girder_initial", "GIRDER_TYPE 型 初期結果\n", girder_type, "4"},
        RowCase{"girder_time_dependent", "GIRDER_TYPE 型 合成不静定\n", girder_type, "5"},
        RowCase{"girder_digit_5_changes_nothing", "GIRDER_TYPE 型 5\n", girder_type, "1"},
        RowCase{"girder_composite_2", "GIRDER_TYPE 型 合成2段階\n", girder_type, "5"},
        RowCase{"girder_full_width_2", "GIRDER_TYPE 型 合成２\n", girder_type, "5"},
        RowCase{"girder_only_ever_set", "GIRDER_TYPE 型 3\nGIRDER_TYPE 型 非合成\n", girder_type, "3"},
        RowCase{"plane_kanji", "ANALYSIS_TYPE 型 平面構造\n", analysis, "plane/plane"},
        RowCase{"plane_2d", "ANALYSIS_TYPE 型 2D\n", analysis, "plane/plane"},
        RowCase{"plane_2", "analysis_type 型 2\n", analysis, "plane/plane"},
        RowCase{"space_stays", "ANALYSIS_TYPE 型 立体\n", analysis, "3D/3D"},
        RowCase{"plane_only_ever_set", "ANALYSIS_TYPE 型 2\nANALYSIS_TYPE 型 3D\n", analysis, "plane/plane"},
        RowCase{"steel_plus_pc", "MATERIAL_TYPE 材料 steel+p\n", material, "METAL+PC"},
        RowCase{"digit_5_metal_rc", "MATERIAL_TYPE 材料 5\n", material, "METAL+RC"},
        RowCase{"mixed", "MATERIAL_TYPE 材料 混合\n", material, "混合"},
        RowCase{"kana_metal_plus_r", "MATERIAL_TYPE 材料 メタル+r\n", material, "METAL+RC"},
        RowCase{"mixed_case_not_recognised", "MATERIAL_TYPE 材料 Metal+P\n", material, "METAL"},
        RowCase{"pc", "MATERIAL_TYPE 材料 PC\n", material, "PC"},
        RowCase{"before_name_loses_extension", "FILENAME_BEFORE 名 ABC_合成前.abd\n", before_name, "ABC_合成前"},
        RowCase{"before_name_last_dot_only", "FILENAME_BEFORE 名 A.B.abd\n", before_name, "A.B"},
        RowCase{"before_name_without_dot", "FILENAME_BEFORE 名 ABC\n", before_name, "ABC"},
        RowCase{"before_name_leading_dot_kept", "FILENAME_BEFORE 名 .abd\n", before_name, ".abd"},
        RowCase{"upper_auto", "UPPER_LINE_NAME 上 AUTO\n", upper_line, "自動"},
        RowCase{"upper_automatic", "UPPER_LINE_NAME 上 AUTOMATIC\n", upper_line, "自動"},
        RowCase{"upper_zero", "UPPER_LINE_NAME 上 0\n", upper_line, "自動"},
        RowCase{"upper_named", "UPPER_LINE_NAME 上 L1\n", upper_line, "L1"},
        RowCase{"upper_name_cut_to_20", "UPPER_LINE_NAME 上 ABCDEFGHIJKLMNOPQRSTUVW\n", upper_line,
                "ABCDEFGHIJKLMNOPQRST"},
        RowCase{"centre_named", "CENTER_LINE_NAME 中 CL\n", centre_line, "CL"},
        RowCase{"line_file", "LINE_FILE_EXT_NAME 線形 LI9\n", line_file, "LI9"},
        RowCase{"any_li_row_is_the_line_file", "LIMIT 線形 LL2\n", line_file, "LL2"},
        RowCase{"file_row_is_the_line_file", "FILE_EXT 線形 LL2\n", line_file, "LL2"},
        RowCase{"constants_with_commas", "METAL_E_v, 鋼, 2.1E8,   0.25\nCONCRETE_E_v 無 3.0E7 0.2\n", metal,
                "210000000.000000 0.250000 30000000.000000"},
        RowCase{"steel_key", "STEEL_E 鋼 1.9E8 0.3\n", metal, "190000000.000000 0.300000 25000000.000000"},
        RowCase{"box_b_and_dz", "YES_BOX 箱 BOX\nDZ 修正 0.5\n", box_and_dz, "1 0.500000"},
        RowCase{"box_o", "YES_BOX 箱 OPEN\n", box_and_dz, "2 0.000000"},
        RowCase{"indented_row_is_read", "     dz 修正 0.75\n", box_and_dz, "0 0.750000"},
        RowCase{"box_other_resets", "YES_BOX 箱 BOX\nYES_BOX 箱 NO\n", box_and_dz, "0 0.000000"}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.what); });

TEST_F(GridCommonTest, CrossBeamMarksSetKindsAndLeaveTheNames) {
    // A minus sets the mark and comes off the name. A plus after it gives kind 2 on S3, the third
    // name, but on the fourth and last name the kind is 1 and the plus stays, so "+S4" is stored.
    ASSERT_EQ(read(grid_text("", grid_block("GIRDER_N_NAME 主桁 2 G1 G2\nLINE_N_NAME 線 2 L1 L2\n"
                                           "SWAY_N_NAME 横桁 4 -S1 S2 -+S3 -+S4\n"))),
              -1);
    ASSERT_EQ(model.NUMBER_SWAY, 4);
    const bool marks[] = {true, false, true, true};
    const int kinds[] = {1, 0, 2, 1};
    const char* names[] = {"S1", "S2", "S3", "+S4"};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(is_true(model.SWAY_MINUS_MARK(i)), marks[i - 1]) << i;
        EXPECT_EQ(model.SWAY_KIND(i), kinds[i - 1]) << i;
        EXPECT_EQ(name(model.SWAY_NAME(i)), names[i - 1]) << i;
    }
    // Place 5 is past the four names read and must stay unmarked.
    EXPECT_FALSE(is_true(model.SWAY_MINUS_MARK(5)));
    EXPECT_EQ(model.NUMBER_CROSS, 0);
}

TEST_F(GridCommonTest, NameListRunsOnOverLinesAndTheNextEntryFollowsIt) {
    std::string girders = "GIRDER_N_NAME 主桁 30";
    // Breaks the list before G11 and G21, giving three lines of ten names. The reader has to go on
    // until it has the 30 names announced, whatever the line ends.
    for (int i = 1; i <= 30; ++i) girders += (i == 11 || i == 21 ? "\n  G" : " G") + std::to_string(i);
    ASSERT_EQ(read(grid_text("", grid_block(girders + "\nLINE_N_NAME 線 2 L1 LONGER_THAN_TWENTY_BYTES\n"
                                                      "sway_n_name 横桁 2 S1 S2\n"))),
              -1);
    ASSERT_EQ(model.NUMBER_GIRDER, 30);
    for (int i = 1; i <= 30; ++i) EXPECT_EQ(name(model.GIRDER_NAME(i)), "G" + std::to_string(i));
    ASSERT_EQ(model.NUMBER_LINE, 2);
    // The name has 24 bytes; the first 20 are kept, with no error counted.
    EXPECT_EQ(name(model.LINE_NAME(2)), "LONGER_THAN_TWENTY_B");
    EXPECT_EQ(model.NUMBER_SWAY, 2);
    EXPECT_EQ(reading.ERROR_COUNT, 0);
}

TEST_F(GridCommonTest, WithoutGridBlockErrorsStayInTheListing) {
    // With no [GRID_GRID] block the reader returns despite the bad row, so a caller learns of it
    // from ERROR_COUNT, not from the exit status.
    EXPECT_EQ(read(grid_text("BOGUS 1 2\n")), -1);
    EXPECT_EQ(reading.ERROR_COUNT, 1);
    EXPECT_EQ(model.NUMBER_SWAY, 0);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(GridCommonTest, UnknownAndUnreadableRowsAreListedAndTheStopFollowsTheGridBlock) {
    // Three kinds of fault: an unknown key, a value that is no number, and a row with one of its
    // two values missing. The GIRDER_TYPE row after them is good and must still take effect.
    EXPECT_EQ(read(grid_text("BOGUS 1 2\nDZ 修正 abc\nMETAL_E_v 鋼 2.1E8\nGIRDER_TYPE 型 3\n",
                             grid_block(THREE_ENTRIES))),
              EXIT_INPUT_ERROR);
    // Each error is a blank line, the heading and the row as it was written; no cause is given, so
    // the three look alike.
    EXPECT_EQ(chk_text(),
              "\r\n  Unknown input in 101.[GRID_COMMON] \r\n    BOGUS 1 2\r\n"
              "\r\n  Unknown input in 101.[GRID_COMMON] \r\n    DZ 修正 abc\r\n"
              "\r\n  Unknown input in 101.[GRID_COMMON] \r\n    METAL_E_v 鋼 2.1E8\r\n");
    EXPECT_EQ(reading.ERROR_COUNT, 3);
    // The reading went on: later rows and the grid names were read, and the
    // value read before the failing one kept.
    EXPECT_EQ(model.GIRDER_TYPE, GIRDER_AFTER_COMPOSITE);
    EXPECT_EQ(model.METAL_E, 2.1E8);
    // The names were stored before the stop, which shows that it waits for the end of the grid
    // block.
    EXPECT_EQ(model.NUMBER_SWAY, 3);
    const auto b = boxes();
    ASSERT_EQ(b.size(), 1u);
    // rfind with position 0 matches at the start alone, so this tests a prefix and leaves the rest
    // of the box text open.
    EXPECT_EQ(b[0].rfind("message_box|PRESS <ENTER> KEY TO Exit ...|基本データの入力必要 Error in Your Data, See *.chk "
                         "& Correct *.ABD, Then try again !  |ok|information|",
                         0),
              0u)
        << b[0];
    EXPECT_EQ(editor_runs().size(), 1u);
}

struct StopCase {
    const char* what;
    const char* text;          // the whole cleaned input
    // Without the leading space and the line end, which the test adds.
    const char* listing_line;  // the stage message in the check listing
};

class CommonStops : public GridCommonTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(CommonStops, NameTheStepUnderWay) {
    const StopCase& c = GetParam();
    EXPECT_EQ(read(c.text), EXIT_INPUT_ERROR);
    // The message of the step is the whole listing: no row is echoed, unlike for a faulty row.
    EXPECT_EQ(chk_text(), std::string(" ") + c.listing_line + "\r\n");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("|基本データの入力必要 Error in Your Data,"), std::string::npos);
    EXPECT_EQ(editor_runs().size(), 1u);
}

// A header counts in upper or lower case throughout and from column one; [Grid_Common] is treated
// as absent. When the input runs out, the message names the last step begun: after a complete
// girder list with nothing behind it, that is still the girder step. "LINE_N_NAME 線 5 L1 L2"
// promises five names and gives two, so the stop names the line list.
INSTANTIATE_TEST_SUITE_P(
    Table, CommonStops,
    ::testing::Values(StopCase{"no_common_block", "TITLE\n[GRID_GRID]\n", "[GRID_COMMON]: 基本データの入力必要"},
                      StopCase{"mixed_case_header", "TITLE\n[Grid_Common]\n[END]\n",
                               "[GRID_COMMON]: 基本データの入力必要"},
                      StopCase{"indented_header", "TITLE\n [GRID_COMMON]\n[END]\n",
                               "[GRID_COMMON]: 基本データの入力必要"},
                      StopCase{"empty_input", "", "[GRID_COMMON]: 基本データの入力必要"},
                      StopCase{"input_ends_inside_common", "TITLE\n[grid_common]\nDZ 修正 0.5\n",
                               "[GRID_COMMON]: Z座標一括修正量"},
                      StopCase{"input_ends_inside_entries",
                               "T\n[GRID_COMMON]\n[END]\n[GRID_GRID]\nGIRDER_N_NAME 主桁 2 G1 G2\n",
                               "[GRID_GRID]: 主桁本数と主桁名の入力必要"},
                      StopCase{"list_runs_out_of_input",
                               "T\n[GRID_COMMON]\n[END]\n[GRID_GRID]\nLINE_N_NAME 線 5 L1 L2\n",
                               "[GRID_GRID]: その他線本数と線名の入力必要"}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.what); });

TEST_F(GridCommonTest, BlockEndsAfterTwoHundredLines) {
    std::string rows;
    // Exactly as many rows as the block may hold. With one fewer, BOGUS would be read as a row and
    // counted as an error.
    for (int i = 0; i < 200; ++i) rows += "DZ 修正 0.25\n";
    // Line 201 would be an error; the block ends before it and no end line is
    // needed.
    open_input("T\n[GRID_COMMON]\n" + rows + "BOGUS\n");
    EXPECT_EQ(exit_status_of([&] { read_grid_common_and_grid(model, files, reading); }), -1);
    EXPECT_EQ(model.DZ, 0.25);
    // Zero shows that BOGUS was not taken as a row of the block.
    EXPECT_EQ(reading.ERROR_COUNT, 0);
}

TEST_F(GridCommonTest, MissingThirdEntryIsOneErrorAndTheStop) {
    // Three entries are expected, so the end line is read in place of the third and is itself
    // listed as the unknown input.
    EXPECT_EQ(read(grid_text("", "[GRID_GRID]\nGIRDER_N_NAME 主桁 2 G1 G2\nLINE_N_NAME 線 2 L1 L2\n"
                                 "[END_GRID_GRID]\n")),
              EXIT_INPUT_ERROR);
    EXPECT_EQ(reading.ERROR_COUNT, 1);
    EXPECT_EQ(chk_text(), "\r\n  Unknown input in 102.[GRID_GRID] \r\n    [END_GRID_GRID]\r\n");
    EXPECT_EQ(editor_runs().size(), 1u);
}

TEST_F(GridCommonTest, FewerThanTwoCrossBeamsStopsWithoutTheEditor) {
    // One cross beam is well formed as a row, so ERROR_COUNT plays no part; the count is what
    // stops the run. The listing gives all three counts, including the two that are sufficient.
    EXPECT_EQ(read(grid_text("", grid_block("GIRDER_N_NAME 主桁 2 G1 G2\nLINE_N_NAME 線 2 L1 L2\n"
                                           "SWAY_N_NAME 横桁 1 S1\n"))),
              EXIT_INPUT_ERROR);
    EXPECT_EQ(chk_text(),
              " 主桁, 横桁, 橋面線は少なくでも2本以上で入力してください！！！\r\n"
              "  NUMBER 主桁= 2\r\n"
              "  NUMBER 横桁= 1\r\n"
              "  NUMBER 橋面線= 2\r\n");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rfind("message_box|PRESS <ENTER> KEY TO Exit ...SEE *.CHK FILE|主桁, 横桁は少なくでも2本以上！！！|ok|"
                               "information|",
                               0),
              0u)
        << boxes()[0];
    // This stop has its own message box and leaves the editor closed, unlike the stop for faulty
    // rows.
    EXPECT_TRUE(editor_runs().empty());
}

// A name twice in one list, or a deck line named like a girder, would be
// found as another entry: every such name is listed, then the generic stop.
struct NameClashCase {
    const char* what;
    const char* entries;  // the three entries of [GRID_GRID]
    // The complete listing, line ends included, so a clash reported twice fails as well.
    const char* listing;  // the check listing
};

class NameClashes : public GridCommonTest, public ::testing::WithParamInterface<NameClashCase> {};

TEST_P(NameClashes, AreListedAndStopTheReading) {
    const NameClashCase& c = GetParam();
    EXPECT_EQ(read(grid_text("", grid_block(c.entries))), EXIT_INPUT_ERROR);
    // The listing holds the clashes and nothing else; the general message about the input appears
    // in the box alone.
    EXPECT_EQ(chk_text(), c.listing);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("|基本データの入力必要 Error in Your Data,"), std::string::npos);
    EXPECT_EQ(editor_runs().size(), 1u);
}

// The last case fixes the order of the report: girders, cross beams, deck lines, then deck lines
// against girders. Its G1, S2 and L1 each occur twice, and G2 is both a girder and a deck line,
// which gives four lines. In the marked case "-+S1" is reduced to S1 and so clashes with the plain
// S1 before it.
INSTANTIATE_TEST_SUITE_P(
    Table, NameClashes,
    ::testing::Values(
        NameClashCase{"girder_twice",
                      "GIRDER_N_NAME 主桁 2 G1 G1\nLINE_N_NAME 線 2 L1 L2\nSWAY_N_NAME 横桁 3 S1 S2 S3\n",
                      " [GRID_GRID]: 主桁名は重複: G1\r\n"},
        NameClashCase{"cross_beam_twice",
                      "GIRDER_N_NAME 主桁 2 G1 G2\nLINE_N_NAME 線 2 L1 L2\nSWAY_N_NAME 横桁 3 S1 S1 S3\n",
                      " [GRID_GRID]: 横桁名は重複: S1\r\n"},
        // The marks are taken off before the names are compared.
        NameClashCase{"marked_cross_beam_twice",
                      "GIRDER_N_NAME 主桁 2 G1 G2\nLINE_N_NAME 線 2 L1 L2\nSWAY_N_NAME 横桁 3 S1 -+S1 S3\n",
                      " [GRID_GRID]: 横桁名は重複: S1\r\n"},
        NameClashCase{"deck_line_twice",
                      "GIRDER_N_NAME 主桁 2 G1 G2\nLINE_N_NAME 線 3 L1 L2 L1\nSWAY_N_NAME 横桁 2 S1 S2\n",
                      " [GRID_GRID]: 線名は重複: L1\r\n"},
        NameClashCase{"deck_line_named_like_a_girder",
                      "GIRDER_N_NAME 主桁 2 G1 G2\nLINE_N_NAME 線 2 G1 L2\nSWAY_N_NAME 横桁 2 S1 S2\n",
                      " [GRID_GRID]: 線名と主桁名は同じ: 線 G1 = 主桁 G1\r\n"},
        NameClashCase{"every_clash_listed",
                      "GIRDER_N_NAME 主桁 3 G1 G2 G1\nLINE_N_NAME 線 3 L1 G2 L1\nSWAY_N_NAME 横桁 2 S2 S2\n",
                      " [GRID_GRID]: 主桁名は重複: G1\r\n [GRID_GRID]: 横桁名は重複: S2\r\n"
                      " [GRID_GRID]: 線名は重複: L1\r\n [GRID_GRID]: 線名と主桁名は同じ: 線 G2 = 主桁 G2\r\n"}),
    [](const ::testing::TestParamInfo<NameClashCase>& info) { return std::string(info.param.what); });

struct CapacityCase {
    const char* what;
    // Places in the three name tables, in the order size_grid takes them.
    std::int32_t lines, girders, sways;
    const char* text;
};

class CapacityStops : public GridCommonTest, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(CapacityStops, StoreNoNamePastTheTable) {
    const CapacityCase& c = GetParam();
    // The tables must be sized before the reading, since the reader fills them as they are and
    // does not enlarge them.
    size_grid(c.lines, c.girders, c.sways);
    EXPECT_EQ(read(grid_text("", grid_block(THREE_ENTRIES))), EXIT_INPUT_ERROR);
    EXPECT_EQ(chk_text(), std::string(" ") + c.text + "\r\n");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("|PRESS <ENTER> KEY TO Exit ...SEE *.CHK FILE|" + std::string(c.text) + "|ok|"),
              std::string::npos)
        << boxes()[0];
    EXPECT_TRUE(editor_runs().empty());
    // The tables keep their extents; the names within them were stored.
    EXPECT_EQ(model.GIRDER_NAME.extent(), c.girders);
    // These names must be present whichever table is too small. The stop therefore does not come
    // at the first name without a place: the other two lists are still read, and the full table
    // keeps the names that fitted.
    EXPECT_EQ(name(model.GIRDER_NAME(2)), "G2");
    EXPECT_EQ(name(model.LINE_NAME(1)), "L1");
    EXPECT_EQ(name(model.SWAY_NAME(2)), "S2");
}

// Each case makes one table too small for the three entries and leaves the other two large enough,
// so the message can be traced to a single list.
INSTANTIATE_TEST_SUITE_P(
    Table, CapacityStops,
    ::testing::Values(CapacityCase{"girders", 4, 2, 6, "主桁本数は制限値を超えました！！！"},
                      CapacityCase{"cross_beams", 4, 40, 2, "横桁本数は制限値を超えました！！！"},
                      CapacityCase{"deck_lines", 1, 40, 6, "橋面線本数は制限値を超えました！！！"}),
    [](const ::testing::TestParamInfo<CapacityCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace ortelan::test
