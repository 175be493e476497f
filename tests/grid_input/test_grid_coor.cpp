// Intersection coordinates: the point, interpolation and division rows of
// [GRID_COOR] with their errors and capacities, the rows of
// [GRID_LINE_GIRDER], the stop at the end of both blocks, and the report of
// the points still missing with the cross-beam slopes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_input/read_grid_coor.h"
#include "grid_reading_fixture.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

// Drives the reader of the two coordinate blocks and the report of missing points on a small grid,
// then checks the model tables, the check listing and the exit status. A test sets capacities and
// names first, then cross lines and known points, and only then calls read, which runs both blocks
// in one go and gives -1 if the reader returned. GIRDER_POINT and LINE_POINT hold x, y, z by cross
// line. GRID_NODE and LINE_STATION tell whether such a point was given, 1 for given and -1 for
// not, and later rows build on these marks.
class GridCoor : public GridReadingTest {
protected:
    void SetUp() override {
        GridReadingTest::SetUp();
        // The third number bounds cross beams and cross lines alike; 40 leaves room for the 31 of
        // each that a division into thirty parts produces.
        size_grid(4, 6, 40);
        name_grid({"G1", "G2"}, {"L1"}, {"C1", "C2", "C3", "C4"});
        reading.CALC = false;
    }
    // Reads the two blocks from `text` (after a title line).
    int read(const std::string& text) {
        open_input("TITLE\n" + text);
        // An ASSERT inside open_input only leaves that function, so the failure has to be asked
        // for here. -2 keeps it apart from -1, the normal return.
        if (HasFatalFailure()) return -2;
        return exit_status_of([&] { read_grid_coor_and_line_girder(model, files, reading); });
    }
    static std::string coor(const std::string& rows) { return "[GRID_COOR]\n" + rows + "[END_GRID_COOR]\n"; }
    static std::string line_girder(const std::string& rows) {
        return "[GRID_LINE_GIRDER]\n" + rows + "[END_GRID_LINE_GIRDER]\n";
    }
    // Every girder and line given on cross line c of cross beam c: girder g
    // at (x, -3g, 0.1g), the line at (x, 2, 0.5).
    void give_all(std::int32_t c, double x) {
        for (int g = 1; g <= model.NUMBER_GIRDER; ++g) give_girder_point(g, c, x, -3.0 * g, 0.1 * g);
        give_line_point(1, c, x, 2.0, 0.5);
    }
    std::vector<std::string> sway_names() const {
        std::vector<std::string> out;
        for (int s = 1; s <= model.NUMBER_SWAY; ++s) out.push_back(name(model.SWAY_NAME(s)));
        return out;
    }
    std::vector<std::string> cross_names() const {
        std::vector<std::string> out;
        for (int c = 1; c <= model.NUMBER_CROSS; ++c) out.push_back(name(model.CROSS_NAME(c)));
        return out;
    }
    std::vector<double> girder_x(int g) const {
        std::vector<double> out;
        // Goes through SWAY_CROSS_INDEX, so the values come in cross-beam order even where a cross
        // line without a cross beam stands first.
        for (int s = 1; s <= model.NUMBER_SWAY; ++s) out.push_back(model.GIRDER_POINT(g, model.SWAY_CROSS_INDEX(s), 1));
        return out;
    }
};

TEST_F(GridCoor, WithoutBlocksTheCrossBeamsBecomeCrossLines) {
    // Only C2 has a cross line at the start. It keeps place 1 and the others are appended in
    // cross-beam order: C1 takes 2, C3 takes 3, C4 takes 4.
    model.NUMBER_CROSS = 1;
    model.CROSS_NAME(1) = "C2";
    model.SWAY_CROSS_INDEX(2) = 1;
    EXPECT_EQ(read(""), -1);
    EXPECT_EQ(cross_names(), (std::vector<std::string>{"C2", "C1", "C3", "C4"}));
    EXPECT_EQ(model.SWAY_CROSS_INDEX(1), 2);
    EXPECT_EQ(model.SWAY_CROSS_INDEX(2), 1);
    EXPECT_EQ(model.SWAY_CROSS_INDEX(4), 4);
}

TEST_F(GridCoor, CrossBeamsBeyondTheCrossLineCapacityAreAnError) {
    size_grid(4, 6, 4);
    name_grid({"G1", "G2"}, {"L1"}, {"C1", "C2", "C3"});
    model.NUMBER_CROSS = 3;
    for (int c = 1; c <= 3; ++c) model.CROSS_NAME(c) = "X" + std::to_string(c);
    // C2 already lies on X2 and needs no new line. Of four places one is free: C1 takes it and C3
    // is left with 0, no cross line.
    model.SWAY_CROSS_INDEX(2) = 2;
    EXPECT_EQ(read(""), EXIT_INPUT_ERROR);
    EXPECT_EQ(model.NUMBER_CROSS, 4);
    EXPECT_EQ(model.SWAY_CROSS_INDEX(1), 4);
    EXPECT_EQ(model.SWAY_CROSS_INDEX(3), 0);
    EXPECT_EQ(chk_lines()[0], to_cp932(" [GRID_COOR]: 横断線数が多すぎる！！！  MAX_CROSS = 4"));
}

TEST_F(GridCoor, CrossBeamWithoutACrossLineTakesNoRowOfTheBlocks) {
    // C3 finds no room among the cross lines: its rows have nowhere to go,
    // so neither block is read and the run stops on the one error.
    size_grid(4, 6, 4);
    name_grid({"G1", "G2"}, {"L1"}, {"C1", "C2", "C3"});
    model.NUMBER_CROSS = 3;
    for (int c = 1; c <= 3; ++c) model.CROSS_NAME(c) = "X" + std::to_string(c);
    model.SWAY_CROSS_INDEX(2) = 2;
    EXPECT_EQ(read(coor("G1 C3 1 2 3\n0 C3 C1 C2 0.5\n") + line_girder("L1 G1 G2 0 0 0.5\n")), EXIT_INPUT_ERROR);
    EXPECT_EQ(reading.ERROR_COUNT, 1);
    EXPECT_EQ(model.SWAY_CROSS_INDEX(3), 0);
    EXPECT_EQ(model.GRID_NODE(1, 3), -1);
    EXPECT_EQ(model.LINE_STATION(1, 3), -1.0);
}

TEST_F(GridCoor, PointRowsSetAGirderOrALinePoint) {
    EXPECT_EQ(read(coor("G1 C3 10.0 2.5 0.3\nL1,C2,1,2,3\n")), -1);
    EXPECT_EQ(model.GIRDER_POINT(1, 3, 1), 10.0);
    EXPECT_EQ(model.GIRDER_POINT(1, 3, 2), 2.5);
    EXPECT_EQ(model.GIRDER_POINT(1, 3, 3), 0.3);
    EXPECT_EQ(model.GRID_NODE(1, 3), 1);
    EXPECT_EQ(model.GRID_NODE(2, 3), -1);
    EXPECT_EQ(model.LINE_POINT(1, 2, 3), 3.0);
    EXPECT_EQ(model.LINE_STATION(1, 2), 1.0);
    EXPECT_EQ(model.LINE_STATION(1, 3), -1.0);
}

TEST_F(GridCoor, InterpolationRowForAllOrForOne) {
    list_cross_lines();
    give_all(2, 10.0);
    give_all(4, 30.0);
    // z of G2 is now 0.2 at C2 and 0.6 at C4, so the fraction 0.5 has to give 0.4 at C3, while x
    // between 10 and 30 gives 20.
    model.GIRDER_POINT(2, 4, 3) = 0.6;
    EXPECT_EQ(read(coor("0 C3 C2 C4 0.5\n")), -1);
    for (int g = 1; g <= 2; ++g) {
        EXPECT_EQ(model.GIRDER_POINT(g, 3, 1), 20.0);
        EXPECT_EQ(model.GIRDER_POINT(g, 3, 2), -3.0 * g);
        EXPECT_EQ(model.GRID_NODE(g, 3), 1);
    }
    EXPECT_DOUBLE_EQ(model.GIRDER_POINT(2, 3, 3), 0.4);
    EXPECT_EQ(model.LINE_POINT(1, 3, 1), 20.0);
    EXPECT_EQ(model.LINE_STATION(1, 3), 1.0);

    // The interpolated cross beam need not lie between its two sources: C1 comes before C2 and
    // still gets 10 + 0.25 * (30 - 10) = 15.
    EXPECT_EQ(read(coor("G2 C1 C2 C4 0.25\n")), -1);
    EXPECT_EQ(model.GIRDER_POINT(2, 1, 1), 15.0);
    EXPECT_EQ(model.GRID_NODE(2, 1), 1);
    EXPECT_EQ(model.GRID_NODE(1, 1), -1);
    EXPECT_EQ(model.LINE_STATION(1, 1), -1.0);
}

struct CoorErrorCase {
    const char* what;
    const char* row;
    int errors;
    std::string listing;  // the lines before the block stop
};

class CoorErrors : public GridCoor, public ::testing::WithParamInterface<CoorErrorCase> {};

// The whole listing is compared, so an extra message fails the case too. However many errors a row
// counts, the run stops once, with a single box and a single editor start.
TEST_P(CoorErrors, AreListedAndStopAtTheEndOfTheBlocks) {
    const CoorErrorCase& c = GetParam();
    list_cross_lines();
    EXPECT_EQ(read(coor(std::string(c.row) + "\n")), EXIT_INPUT_ERROR);
    EXPECT_EQ(reading.ERROR_COUNT, c.errors);
    EXPECT_EQ(chk_text(), c.listing + " \r\n 102.[GRID_GRID] OR 114.[GRID_LINE_GIRDER] \r\n" +
                              " Number of Errors =  " + std::to_string(c.errors) + "\r\n \r\n");
    EXPECT_EQ(model.NUMBER_SWAY, 4);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("|PRESS <ENTER> KEY TO Exit ...|Error in Your Data, See *.chk & Correct *.ABD,"),
              std::string::npos);
    EXPECT_EQ(editor_runs().size(), 1u);
}

// A row 0 0 n that is not accepted as a division has its second 0 looked up as a cross-beam name.
// The table meets this with 1 and with 101 parts, and with five words, which are read as a point
// at 3, 2.5, 1.0.
const std::string NO_ZERO_SWAY = "[GRID_COOR]:   横桁名入力エラー  入力した線(主桁,横桁)名 = 0 は存在しない！\r\n";
INSTANTIATE_TEST_SUITE_P(
    Table, CoorErrors,
    ::testing::Values(
        CoorErrorCase{"order", "0 C3 C4 C2 0.5", 1, "  横桁順番エラー 102.[GRID_GRID] \r\n    0 C3 C4 C2 0.5\r\n"},
        CoorErrorCase{"fraction_above_one", "0 C3 C2 C4 1.5", 1,
                      "  横桁順番エラー 102.[GRID_GRID] \r\n    0 C3 C2 C4 1.5\r\n"},
        CoorErrorCase{"interpolated_cross_beam_unknown", "0 CX C2 C4 0.5", 1,
                      "[GRID_COOR]:   横桁名入力エラー  入力した線(主桁,横桁)名 = CX は存在しない！\r\n"},
        CoorErrorCase{"unknown_cross_beam", "G1 CX 1 2 3", 1,
                      "[GRID_COOR]:   横桁名入力エラー  入力した線(主桁,横桁)名 = CX は存在しない！\r\n"},
        CoorErrorCase{"neither_girder_nor_line", "GX C1 1 2 3", 2,
                      "[GRID_COOR]:  橋面線 OR 主桁名入力エラー  入力した線(主桁,横桁)名 = GX は存在しない！\r\n"},
        CoorErrorCase{"one_part", "0 0 1", 1, NO_ZERO_SWAY},
        CoorErrorCase{"hundred_and_one_parts", "0 0 101", 1, NO_ZERO_SWAY},
        // An unknown cross beam ends a row at its own error: nothing more is
        // looked up or checked.
        CoorErrorCase{"five_numbers_are_a_point", "0,0,3,2.5,1.0", 1, NO_ZERO_SWAY},
        CoorErrorCase{"interpolated_and_first_cross_beams_unknown", "GX CX CY C4 0.5", 1,
                      "[GRID_COOR]:   横桁名入力エラー  入力した線(主桁,横桁)名 = CX は存在しない！\r\n"},
        CoorErrorCase{"division_words", "G1 C1 3", 1,
                      "\r\n  Unknown input in 112.座標入力[GRID_COOR] \r\n    G1 C1 3\r\n"},
        CoorErrorCase{"no_form", "G1 C1", 1, "\r\n  Unknown input in 112.座標入力[GRID_COOR] \r\n    G1 C1\r\n"}),
    [](const ::testing::TestParamInfo<CoorErrorCase>& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- divisions

TEST_F(GridCoor, DivisionIntoThreePartsInsertsTwoCrossBeamsPerPanel) {
    name_grid({"G1", "G2"}, {"L1"}, {"C1", "C2", "-C3"});
    // C3 carries a minus mark and kind 1 so that the checks below can see both travel with it from
    // place 3 to place 7.
    model.SWAY_NAME(3) = "C3";
    model.SWAY_MINUS_MARK(3) = LOGICAL_TRUE;
    model.SWAY_KIND(3) = 1;
    // C1..C3 on cross lines 2..4, a cross line before and one after them.
    model.NUMBER_CROSS = 5;
    const char* crosses[] = {"B0", "C1", "C2", "C3", "E9"};
    for (int c = 1; c <= 5; ++c) model.CROSS_NAME(c) = crosses[c - 1];
    for (int s = 1; s <= 3; ++s) model.SWAY_CROSS_INDEX(s) = s + 1;
    for (int c = 1; c <= 5; ++c) {
        for (int g = 1; g <= 2; ++g) give_girder_point(g, c, 9.0 * (c - 2), -3.0 * g, 0.3 * c);
        give_line_point(1, c, 9.0 * (c - 2) + 1.0, 2.0, 0.0);
    }
    EXPECT_EQ(read(coor("横桁追加 全横桁 3\n")), -1);

    // A new name is a plus sign, a letter and the name of the cross beam its panel starts from;
    // the letters begin again at A in the next panel.
    EXPECT_EQ(sway_names(), (std::vector<std::string>{"C1", "+AC1", "+BC1", "C2", "+AC2", "+BC2", "C3"}));
    EXPECT_EQ(cross_names(), (std::vector<std::string>{"B0", "C1", "+AC1", "+BC1", "C2", "+AC2", "+BC2", "C3", "E9"}));
    for (int s = 1; s <= 7; ++s) EXPECT_EQ(model.SWAY_CROSS_INDEX(s), s + 1) << s;
    EXPECT_EQ(girder_x(1), (std::vector<double>{0.0, 3.0, 6.0, 9.0, 12.0, 15.0, 18.0}));
    EXPECT_DOUBLE_EQ(model.GIRDER_POINT(2, 3, 3), 0.6 + 0.3 / 3.0);
    EXPECT_DOUBLE_EQ(model.LINE_POINT(1, 7, 1), 16.0);
    EXPECT_EQ(model.GIRDER_POINT(1, 9, 1), 27.0);  // E9 moved up with its points
    EXPECT_EQ(model.GIRDER_POINT(1, 1, 1), -9.0);  // B0 stays
    // Inserted cross beams get kind 2 and the minus mark, even next to C2, which has no mark.
    for (int s : {2, 3, 5, 6}) {
        EXPECT_EQ(model.SWAY_KIND(s), 2) << s;
        EXPECT_TRUE(is_true(model.SWAY_MINUS_MARK(s))) << s;
    }
    EXPECT_EQ(model.SWAY_KIND(7), 1);
    EXPECT_TRUE(is_true(model.SWAY_MINUS_MARK(7)));
    EXPECT_FALSE(is_true(model.SWAY_MINUS_MARK(4)));
    for (int s = 1; s <= 7; ++s) {
        EXPECT_EQ(model.GRID_NODE(2, s), 1) << s;
        EXPECT_EQ(model.LINE_STATION(1, s), 1.0) << s;
    }
}

struct LengthCase {
    const char* what;
    const char* row;
    std::vector<double> x;  // girder 1 at the cross beams afterwards
};

class DivisionLengths : public GridCoor, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(DivisionLengths, GiveThePartsOfEachPanel) {
    name_grid({"G1", "G2"}, {"L1"}, {"C1", "C2", "C3"});
    list_cross_lines();
    give_all(1, 0.0);
    give_all(2, 12.0);
    give_all(3, 22.0);
    // The plan length runs along girder 1, also in Y.
    model.GIRDER_POINT(1, 1, 2) = model.GIRDER_POINT(1, 2, 2) = model.GIRDER_POINT(1, 3, 2) = 0.0;
    EXPECT_EQ(read(coor(std::string(GetParam().row) + "\n")), -1);
    EXPECT_EQ(girder_x(1), GetParam().x);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DivisionLengths,
    ::testing::Values(LengthCase{"at_most_five_metres", "0 0 2 5.0", {0.0, 4.0, 8.0, 12.0, 17.0, 22.0}},
                      LengthCase{"tiny_length_ignored", "0 0 2 0.0005", {0.0, 6.0, 12.0, 17.0, 22.0}},
                      LengthCase{"exact_multiple", "0 0 2 6.0", {0.0, 6.0, 12.0, 17.0, 22.0}}),
    [](const ::testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.what); });

TEST_F(GridCoor, BranchCodesGoWithTheirCrossBeams) {
    const int M = model.MAX_GIRDER;
    name_grid({"G1", "G2", "G3"}, {"L1"}, {"C1", "C2", "C3", "C4"});
    list_cross_lines();
    for (int s = 1; s <= 4; ++s) give_all(s, 10.0 * s);
    // G2 on G1 from C1 (included) to C3 (excluded); G3 on G1 between C3 and C4
    // without marks; G1 starts no element at C1.
    model.GRID_POINT_MAP(2, 1) = 1 + M;
    // A new cross beam takes its code from the ones on both sides: between 1 + M and 1 + 2M it
    // lies on G1 and gets 1 + 2M, between 1 + 2M and -1 it keeps its own point and gets -1.
    model.GRID_POINT_MAP(2, 2) = 1 + 2 * M;
    model.GRID_POINT_MAP(3, 3) = 1;
    model.GRID_POINT_MAP(3, 4) = 1;
    // -2 means that no element starts here. The new cross beam between C1 and C2 needs -2 as well,
    // or an element would fill half of the gap.
    model.GRID_POINT_MAP(1, 1) = -2;
    EXPECT_EQ(read(coor("0 0 2\n")), -1);
    ASSERT_EQ(model.NUMBER_SWAY, 7);
    auto codes = [&](int g) {
        std::vector<int> out;
        for (int s = 1; s <= 7; ++s) out.push_back(model.GRID_POINT_MAP(g, s));
        return out;
    };
    EXPECT_EQ(codes(1), (std::vector<int>{-2, -2, -1, -1, -1, -1, -1}));
    EXPECT_EQ(codes(2), (std::vector<int>{1 + M, 1 + 2 * M, 1 + 2 * M, -1, -1, -1, -1}));
    EXPECT_EQ(codes(3), (std::vector<int>{-1, -1, -1, -1, 1, 1, 1}));
}

// Thirty parts make 29 new cross beams: A to Z take places 2 to 27, AA to AC take 28 to 30. A name
// holds 20 bytes and these characters take two each in CP932, so +A leaves 18 bytes for nine of
// them. +AA leaves 17, enough for eight, and the odd byte is not filled with half a character.
TEST_F(GridCoor, TwentySeventhNewCrossBeamTakesTwoLetters) {
    name_grid({"G1", "G2"}, {"L1"}, {"横桁あいうえおかきく", "C2"});
    list_cross_lines();
    give_all(1, 0.0);
    give_all(2, 30.0);
    EXPECT_EQ(read(coor("0 0 30\n")), -1);
    ASSERT_EQ(model.NUMBER_SWAY, 31);
    EXPECT_EQ(name(model.SWAY_NAME(2)), "+A横桁あいうえおかき");
    EXPECT_EQ(name(model.SWAY_NAME(27)), "+Z横桁あいうえおかき");
    EXPECT_EQ(name(model.SWAY_NAME(28)), "+AA横桁あいうえおか");
    EXPECT_EQ(name(model.SWAY_NAME(30)), "+AC横桁あいうえおか");
    EXPECT_EQ(name(model.CROSS_NAME(28)), "+AA横桁あいうえおか");
    EXPECT_EQ(model.GIRDER_POINT(1, 28, 1), 27.0);
    EXPECT_EQ(name(model.SWAY_NAME(31)), "C2");
}

TEST_F(GridCoor, NewNamesCutToTheSameTextAreErrors) {
    // The first two names differ in their 20th character alone. Behind +A only 18 characters of
    // them fit, so both panels produce the same new name.
    name_grid({"G1", "G2"}, {"L1"}, {"ABCDEFGHIJKLMNOPQRS1", "ABCDEFGHIJKLMNOPQRS2", "C3"});
    list_cross_lines();
    for (int s = 1; s <= 3; ++s) give_all(s, 10.0 * s);
    EXPECT_EQ(read(coor("0 0 2\n")), EXIT_INPUT_ERROR);
    // The division is still carried out, 3 + 2 = 5; the clash counts as an error and stops the run
    // after the block.
    EXPECT_EQ(model.NUMBER_SWAY, 5);
    EXPECT_EQ(name(model.SWAY_NAME(2)), "+AABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(reading.ERROR_COUNT, 2);
    EXPECT_EQ(chk_lines()[0], to_cp932(" [GRID_COOR]: 横桁分割で作った横桁名は重複:  +AABCDEFGHIJKLMNOPQR"));
}

TEST_F(GridCoor, DivisionBeyondTheCapacityMovesNothing) {
    size_grid(4, 6, 6);
    name_grid({"G1", "G2"}, {"L1"}, {"C1", "C2", "C3"});
    list_cross_lines();
    for (int s = 1; s <= 3; ++s) give_all(s, 10.0 * s);
    // Two panels in three parts need 4 more places, 3 + 4 = 7 against 6. Both tables are checked
    // before anything moves, so both messages appear and the old points stay.
    EXPECT_EQ(read(coor("0 0 3\n")), EXIT_INPUT_ERROR);
    EXPECT_EQ(model.NUMBER_SWAY, 3);
    EXPECT_EQ(model.NUMBER_CROSS, 3);
    EXPECT_EQ(sway_names(), (std::vector<std::string>{"C1", "C2", "C3"}));
    EXPECT_EQ(model.GIRDER_POINT(1, 2, 1), 20.0);
    EXPECT_EQ(chk_lines()[1], to_cp932(" [GRID_COOR]: 横桁分割後の横桁数が多すぎる！！！  MAX_SWAY = 6"));
    EXPECT_EQ(chk_lines()[2], to_cp932(" [GRID_COOR]: 横桁分割後の横断線数が多すぎる！！！  MAX_CROSS = 6"));
    EXPECT_EQ(chk_lines()[3], "    0 0 3");
}

TEST_F(GridCoor, DivisionRefusesCrossLinesBetweenTheCrossBeams) {
    name_grid({"G1", "G2"}, {"L1"}, {"C1", "C2"});
    model.NUMBER_CROSS = 3;
    model.CROSS_NAME(1) = "C1";
    // X lies between C1 and C2 without being a cross beam. A division needs the cross lines of the
    // cross beams to follow one another without a gap; others before the first or after the last,
    // like B0 and E9 above, are allowed.
    model.CROSS_NAME(2) = "X";
    model.CROSS_NAME(3) = "C2";
    model.SWAY_CROSS_INDEX(1) = 1;
    model.SWAY_CROSS_INDEX(2) = 3;
    for (int c = 1; c <= 3; ++c) give_all(c, 10.0 * c);
    EXPECT_EQ(read(coor("0 0 2\n")), EXIT_INPUT_ERROR);
    EXPECT_EQ(model.NUMBER_SWAY, 2);
    EXPECT_EQ(cross_names(), (std::vector<std::string>{"C1", "X", "C2"}));
    EXPECT_EQ(model.GIRDER_POINT(1, 2, 1), 20.0);
    EXPECT_NE(chk_text().find("横桁の横断線が横桁順に連続していないので"), std::string::npos);
}

// ---------------------------------------------------------------- [GRID_LINE_GIRDER]

TEST_F(GridCoor, LineGirderRowsCoverTheirRange) {
    list_cross_lines();
    for (int s = 1; s <= 4; ++s) give_all(s, 10.0 * s);
    model.LINE_STATION(1, 1) = -1.0;
    // A row sets y of its first name to yA + r * (yB - yA) over a range of cross beams, 0 0
    // meaning all of them. L1 becomes -3 + 0.5 * (-6 + 3) = -4.5. The second row already uses this
    // value, and its r = 2 may go beyond the second source. The third range runs backwards and is
    // passed over without an error; taken, it would give G1 -5.25 at C3.
    EXPECT_EQ(read(line_girder("L1 G1 G2 0 0 0.5\nG2 G1 L1 C3 0 2.0\nG1 G2 L1 C4 C2 0.5\n")), -1);
    for (int s = 1; s <= 4; ++s) {
        EXPECT_EQ(model.LINE_POINT(1, s, 2), -4.5) << s;
        EXPECT_EQ(model.LINE_STATION(1, s), 1.0) << s;
    }
    EXPECT_EQ(model.GIRDER_POINT(2, 2, 2), -6.0);
    for (int s = 3; s <= 4; ++s) EXPECT_DOUBLE_EQ(model.GIRDER_POINT(2, s, 2), -3.0 + 2.0 * (-4.5 + 3.0)) << s;
    EXPECT_EQ(model.GIRDER_POINT(1, 3, 2), -3.0);  // the reversed range did nothing
    EXPECT_EQ(chk_text(), "");
}

TEST_F(GridCoor, LineGirderSourceNotGivenEndsItsRowThere) {
    list_cross_lines();
    for (int s = 1; s <= 4; ++s) give_all(s, 10.0 * s);
    // The row loses its source at C3. It keeps what it did at C1 and C2 and does not go on to C4,
    // although G2 is given there.
    model.GRID_NODE(2, 3) = -1;
    EXPECT_EQ(read(line_girder("L1 G1 G2 0 0 0.5\n")), EXIT_INPUT_ERROR);
    EXPECT_EQ(model.LINE_POINT(1, 2, 2), -4.5);
    EXPECT_EQ(model.LINE_POINT(1, 3, 2), 2.0);
    EXPECT_EQ(model.LINE_POINT(1, 4, 2), 2.0);
    EXPECT_EQ(reading.ERROR_COUNT, 1);
    EXPECT_EQ(chk_lines()[1], "  Unknown input in 114.[GRID_LINE_GIRDER] ");
}

TEST_F(GridCoor, LineGirderUnknownNameIsCountedTwice) {
    list_cross_lines();
    EXPECT_EQ(read(line_girder("L1 GX G2 0 0 0.5\n")), EXIT_INPUT_ERROR);
    EXPECT_EQ(reading.ERROR_COUNT, 2);
    EXPECT_EQ(chk_lines()[0],
              to_cp932("[GRID_LINE_GIRDER]:   ライン，主桁名入力エラー  入力した線(主桁,横桁)名 = GX は存在しない！"));
}

TEST_F(GridCoor, LineGirderAsksOnceWhenTheProgramOrdersTheGrid) {
    reading.CALC = true;
    list_cross_lines();
    for (int s = 1; s <= 4; ++s) give_all(s, 10.0 * s);
    // Two rows, one question, and the run goes on after it. The second row then replaces the
    // result of the first: -3 + 0.25 * (-3) = -3.75.
    EXPECT_EQ(read(line_girder("L1 G1 G2 0 0 0.5\nL1 G1 G2 0 0 0.25\n")), -1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("Error in Your Data, [GRID_LINE_GIRDER]の入力がある場合, 解析設定\t103."),
              std::string::npos);
    EXPECT_EQ(model.LINE_POINT(1, 1, 2), -3.75);
    EXPECT_EQ(chk_lines().size(), 7u);

    // A new read asks again, and this time Yes ends the run with its own status.
    scripted->script_message_answer(MessageAnswer::Yes);
    EXPECT_EQ(read(line_girder("L1 G1 G2 0 0 0.5\n")), EXIT_USER_STOPPED);
}

// ---------------------------------------------------------------- missing points

TEST_F(GridCoor, MissingPointsAreListedAndCounted) {
    list_cross_lines();
    for (int s = 1; s <= 4; ++s) give_all(s, 10.0 * s);
    model.GRID_NODE(2, 3) = -1;
    model.LINE_STATION(1, 4) = -1.0;
    open_input("TITLE\n");
    report_missing_intersections(model, files, reading);
    EXPECT_EQ(reading.WARNING_COUNT, 2);
    EXPECT_EQ(chk_text(),
              " 主桁と横桁との交点座標は入力していない!\r\n   主桁: G2     横桁: C3\r\n"
              " 橋面線と横桁との交点座標は入力していない! 1\r\n   橋面線: L1     横桁: C4\r\n");
    // The report also sets LINE_STATION back to 0, given or not, so the marks have to be used
    // before it runs.
    for (int s = 1; s <= 4; ++s) EXPECT_EQ(model.LINE_STATION(1, s), 0.0);
}

TEST_F(GridCoor, CrossBeamSlopesFromTheGirdersOwningTheirPoints) {
    name_grid({"G1", "G2", "G3"}, {"L1"}, {"C1", "C2", "C3", "C4"});
    list_cross_lines();
    for (int s = 1; s <= 4; ++s)
        for (int g = 1; g <= 3; ++g) give_girder_point(g, s, 10.0 * s + g, -2.0 * g, 0.0);
    model.GRID_POINT_MAP(3, 2) = 2;   // C2: G1 to G2
    model.GRID_POINT_MAP(1, 3) = 42;  // C3: G2 to G3 only
    // -2 leaves G2 out here, so G3 is the one girder left at C3; with G2 counted the slope would
    // be -2.0.
    model.GRID_POINT_MAP(2, 3) = -2;
    for (int g = 1; g <= 3; ++g) model.GRID_POINT_MAP(g, 4) = g == 1 ? 2 : 1;  // C4: none
    open_input("TITLE\n");
    report_missing_intersections(model, files, reading);
    EXPECT_DOUBLE_EQ(model.SWAY_SLOPE(1), -2.0);
    EXPECT_DOUBLE_EQ(model.SWAY_SLOPE(2), -2.0);
    EXPECT_EQ(model.SWAY_SLOPE(3), 1.0E200);  // a single girder: first and last coincide
    EXPECT_EQ(model.SWAY_SLOPE(4), 1.0E200);
    // Equal x leaves nothing to divide by. 1.0E200 stands for this case and for cross beams with
    // fewer than two girders of their own.
    model.GIRDER_POINT(3, 1, 1) = 11.0;  // G1 and G3 one above the other: parallel to Y
    report_missing_intersections(model, files, reading);
    EXPECT_EQ(model.SWAY_SLOPE(1), 1.0E200);
}

}  // namespace
}  // namespace ortelan::test
