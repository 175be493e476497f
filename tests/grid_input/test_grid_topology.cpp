// The grid topology check: the deck's direction and edge lines against the
// names given, the edge cross beams, the order of girders and cross beams,
// crossing girders, the branch deck lines and the reordered tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_input/check_grid_topology.h"
#include "grid_reading_fixture.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

// Each test first fills the model's tables through the helpers, may then overwrite single entries,
// and runs check() last, because the check reads those tables and writes its reordered rows, found
// names and stations back into them. The results are read from the model, the check listing and
// the recorded message boxes.
class Topology : public GridReadingTest {
protected:
    // A plane deck along X: cross beam s on cross line s at X = sway_x[s],
    // girder g at Y = girder_y[g], line l at Y = line_y[l], Z 0.
    void plane_grid(const std::vector<std::string>& girders, const std::vector<double>& girder_y,
                    const std::vector<std::string>& lines, const std::vector<double>& line_y,
                    const std::vector<std::string>& sways, const std::vector<double>& sway_x) {
        // The position of a name in its vector becomes its input number, which the check later
        // reports and, with automatic order, may change.
        name_grid(girders, lines, sways);
        list_cross_lines();
        for (std::size_t s = 0; s < sways.size(); ++s) {
            // The vectors count from 0 and the model's tables from 1, so sways[0] becomes cross
            // beam 1.
            const auto c = static_cast<std::int32_t>(s) + 1;
            for (std::size_t g = 0; g < girders.size(); ++g)
                give_girder_point(static_cast<std::int32_t>(g) + 1, c, sway_x[s], girder_y[g], 0.0);
            // Deck lines get a point at the same X as the girders of that cross beam, so along one
            // cross beam the points differ in Y alone.
            for (std::size_t l = 0; l < lines.size(); ++l)
                give_line_point(static_cast<std::int32_t>(l) + 1, c, sway_x[s], line_y[l], 0.0);
        }
    }
    // The usual deck: G1, G2, G3 at Y 0, -3, -6, L1 at 1.5, L2 at -7.5, cross
    // beams S1, S2, S3 at X 0, 10, 20.
    void usual_grid() {
        plane_grid({"G1", "G2", "G3"}, {0, -3, -6}, {"L1", "L2"}, {1.5, -7.5}, {"S1", "S2", "S3"}, {0, 10, 20});
    }
    // Gives -1 when the check returned and the exit status when it ended the program. The blocks
    // follow the title line of the input, and calc switches the automatic ordering of girders and
    // cross beams on.
    int check(bool calc, const std::string& blocks = "") {
        open_input("TITLE\n" + blocks);
        // A fatal assertion in a helper leaves just that helper, so the failure has to be asked
        // for here. The -2 keeps a failed set-up from passing as the -1 of a normal return.
        if (HasFatalFailure()) return -2;
        return exit_status_of([&] { check_grid_topology(model, files, calc); });
    }
    // A recorded box begins with "message_box|", which is 12 characters, so the caption starts at
    // position 12 and runs up to the next bar.
    std::vector<std::string> captions() const {
        std::vector<std::string> out;
        for (const auto& b : boxes()) out.push_back(b.substr(12, b.find('|', 12) - 12));
        return out;
    }
    // Whether the check listing holds the line (given in UTF-8).
    bool listed(const std::string& utf8_line) { return chk_has(to_cp932(utf8_line)); }
    // Reads entries 1 to count in table order, so after a check with automatic order the result
    // shows the reordered sequence.
    std::vector<std::string> names(const Vec<Name20>& table, std::int32_t count) const {
        std::vector<std::string> out;
        for (std::int32_t i = 1; i <= count; ++i) out.push_back(name(table(i)));
        return out;
    }
};

// Serves as the whole caption of the edge line questions, and as the end of the message text in
// the left-most cross beam question.
const std::string YES_NO = "<はい>： 終了；　　<いいえ>：継続";

// The names start as 自動. The check overwrites them with the lines it found, while the listing
// still shows 自動 beside the result, so both sides of the replacement are tested.
TEST_F(Topology, AutomaticNamesFoundAtTheEndsAskNothingAndAreReplaced) {
    usual_grid();
    EXPECT_EQ(check(true), -1);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(model.UPPER_LINE_INDEX, 1);
    EXPECT_EQ(model.LOWER_LINE_INDEX, 2);
    EXPECT_EQ(name(model.UPPER_LINE_NAME), "L1");
    EXPECT_EQ(name(model.LOWER_LINE_NAME), "L2");
    // The whole listing is compared, not single lines, so an unexpected warning or an additional
    // blank line fails the test as well.
    const std::string want =
        " 最上側と下側線(自動計算) = L1  &  L2\r\n"
        " 最上側と下側線(入力線名) = 自動  &  自動\r\n"
        " 最左側と最右側 横桁 = S1  &  S3 1 3\r\n"
        " 主桁入力順番:\r\n"
        "            G1   G2   G3   \r\n"
        " 主桁実際順番:\r\n"
        "            G1   G2   G3   \r\n"
        " \r\n \r\n"
        " 横桁入力順番:\r\n"
        "            S1   S2   S3   \r\n"
        " 横桁実際順番:\r\n"
        "            S1   S2   S3   \r\n";
    EXPECT_EQ(chk_text(), want);
    // Stations from the top line (no load lines: the girders' polyline is
    // straight here).
    for (int s = 1; s <= 3; ++s) {
        // The distance is counted from L1 at Y 1.5: G1 at 0 gives 1.5, G3 at -6 gives 7.5 and L2
        // at -7.5 gives 9.
        EXPECT_DOUBLE_EQ(model.GIRDER_STATION_AT_SWAY(1, s), 1.5);
        EXPECT_DOUBLE_EQ(model.GIRDER_STATION_AT_SWAY(3, s), 7.5);
        EXPECT_DOUBLE_EQ(model.LINE_STATION(1, s), 0.0);
        EXPECT_DOUBLE_EQ(model.LINE_STATION(2, s), 9.0);
    }
}

TEST_F(Topology, DeckWhoseLinesShareOneYRunsAlongYWithTheTopLineOfSmallestX) {
    // Cross beams at Y 0, 10, 20; girders at X 1, 4, 7; lines LA at X 8, LB at
    // X 0, LC at X 4, so every line shares Y at each cross beam.
    name_grid({"G1", "G2", "G3"}, {"LA", "LB", "LC"}, {"S1", "S2", "S3"});
    list_cross_lines();
    const double gx[] = {1, 4, 7};
    const double lx[] = {8, 0, 4};
    for (int s = 1; s <= 3; ++s) {
        for (int g = 1; g <= 3; ++g) give_girder_point(g, s, gx[g - 1], 10.0 * (s - 1), 0.0);
        for (int l = 1; l <= 3; ++l) give_line_point(l, s, lx[l - 1], 10.0 * (s - 1), 0.0);
    }
    // The given names agree with the lines the check finds, LB at the smallest X and LA at the
    // largest, so no question is asked.
    model.UPPER_LINE_NAME = "LB";
    model.LOWER_LINE_NAME = "LA";
    EXPECT_EQ(check(true), -1);
    EXPECT_TRUE(boxes().empty());
    // The indices are input positions: LB was given second and LA first. The deck lines are not
    // sorted, unlike girders and cross beams.
    EXPECT_EQ(model.UPPER_LINE_INDEX, 2);
    EXPECT_EQ(model.LOWER_LINE_INDEX, 1);
    EXPECT_TRUE(listed(" 最上側と下側線(自動計算) = LB  &  LA"));
    EXPECT_TRUE(listed(" 最左側と最右側 横桁 = S1  &  S3 1 3"));
    EXPECT_EQ(names(model.GIRDER_NAME, 3), (std::vector<std::string>{"G1", "G2", "G3"}));
    // Stations now run along X from LB at X 0, so G3 at X 7 has 7 and LA at X 8 has 8.
    EXPECT_DOUBLE_EQ(model.GIRDER_STATION_AT_SWAY(3, 2), 7.0);
    EXPECT_DOUBLE_EQ(model.LINE_STATION(1, 2), 8.0);
}

// One run of the edge line check: where the three lines lie, which names the user gave, how the
// questions are answered and what must follow. With status -1 the check returned; any other status
// is the exit code of a stop.
struct EdgeLineCase {
    const char* what;
    std::vector<double> line_y;  // lines L1, LM, L2
    const char* upper;
    const char* lower;
    std::vector<MessageAnswer> answers;
    std::vector<std::string> captions;
    // Counts differ by path: a given name that is not the edge line found opens the editor even
    // when the answer is No, while an automatic name opens it just when the answer is Yes.
    int editor_runs;
    int status;
    int upper_index;  // when the check returned
    int lower_index;
    const char* listing;  // a line the check listing holds
};

class EdgeLines : public Topology, public ::testing::WithParamInterface<EdgeLineCase> {};

TEST_P(EdgeLines, AreCheckedAgainstTheNamesGiven) {
    const EdgeLineCase& c = GetParam();
    plane_grid({"G1", "G2"}, {0, -3}, {"L1", "LM", "L2"}, c.line_y, {"S1", "S2"}, {0, 10});
    model.UPPER_LINE_NAME = to_cp932(c.upper);
    model.LOWER_LINE_NAME = to_cp932(c.lower);
    // The answers must be queued before the check runs, because its questions are answered from
    // this queue while it is running.
    for (MessageAnswer a : c.answers) scripted->script_message_answer(a);
    EXPECT_EQ(check(false), c.status);
    EXPECT_EQ(captions(), c.captions);
    EXPECT_EQ(static_cast<int>(editor_runs().size()), c.editor_runs);
    // After a stop the indices in the table are mere fillers of 0, so they are compared for a
    // normal return alone.
    if (c.status == -1) {
        EXPECT_EQ(model.UPPER_LINE_INDEX, c.upper_index);
        EXPECT_EQ(model.LOWER_LINE_INDEX, c.lower_index);
        // Name and index must agree afterwards. For an automatic name this means 自動 was replaced;
        // for LM given as top and answered No it means that LM with index 2 was kept, not the
        // top-most L1.
        EXPECT_EQ(model.UPPER_LINE_NAME, model.LINE_NAME(c.upper_index));
        EXPECT_EQ(model.LOWER_LINE_NAME, model.LINE_NAME(c.lower_index));
    }
    EXPECT_TRUE(listed(c.listing)) << chk_text();
    // An answer left in the queue means that a question the case expects was not asked.
    EXPECT_TRUE(scripted->script_done());
}

// The line with the largest Y is the top one and that with the smallest Y the bottom one. With Y
// of -1, 1.5, -7.5 the top is LM, index 2; with 1.5, -7.5, -1 the bottom is LM, also index 2. In
// the last case LX matches no line: answering No passes the first question, but a second box then
// ends the run.
INSTANTIATE_TEST_SUITE_P(
    Table, EdgeLines,
    ::testing::Values(EdgeLineCase{"given_names_at_the_ends",
                                   {1.5, -1, -7.5},
                                   "L1",
                                   "L2",
                                   {},
                                   {},
                                   0,
                                   -1,
                                   1,
                                   3,
                                   " 最上側と下側線(入力線名) = L1  &  L2"},
                      EdgeLineCase{
                          "given_top_not_top_most_no",
                          {1.5, -1, -7.5},
                          "LM",
                          "L2",
                          {MessageAnswer::No},
                          {YES_NO},
                          1,
                          -1,
                          2,
                          3,
                          "101.最上(下)側線名(LM & L2)は正しいですか？ 正しい場合，この警告を無視してください！"},
                      EdgeLineCase{"given_top_not_top_most_yes",
                                   {1.5, -1, -7.5},
                                   "LM",
                                   "L2",
                                   {MessageAnswer::Yes},
                                   {YES_NO},
                                   1,
                                   EXIT_USER_STOPPED,
                                   0,
                                   0,
                                   "101.最上(下)側線を最初(後)一番目の線にしてください"},
                      EdgeLineCase{"automatic_top_not_line_1_no",
                                   {-1, 1.5, -7.5},
                                   "自動",
                                   "自動",
                                   {MessageAnswer::No},
                                   {YES_NO},
                                   0,
                                   -1,
                                   2,
                                   3,
                                   " 101.最上側線名は正しいですか？  自動結果は=LM"},
                      EdgeLineCase{"automatic_top_not_line_1_yes",
                                   {-1, 1.5, -7.5},
                                   "自動",
                                   "自動",
                                   {MessageAnswer::Yes},
                                   {YES_NO},
                                   1,
                                   EXIT_USER_STOPPED,
                                   0,
                                   0,
                                   " 101.最上側線を最初一番目の線にしてください"},
                      EdgeLineCase{"automatic_bottom_not_the_last",
                                   {1.5, -7.5, -1},
                                   "自動",
                                   "自動",
                                   {MessageAnswer::No},
                                   {YES_NO},
                                   0,
                                   -1,
                                   1,
                                   2,
                                   " 101.最下側線名は正しいですか？  自動結果は=LM"},
                      EdgeLineCase{"top_name_no_deck_line",
                                   {1.5, -1, -7.5},
                                   "LX",
                                   "L2",
                                   {MessageAnswer::No},
                                   {YES_NO, "<はい>： 終了"},
                                   2,
                                   EXIT_INPUT_ERROR,
                                   0,
                                   0,
                                   " Error: 101.最上(下)側線名は正しくありません！"}),
    [](const ::testing::TestParamInfo<EdgeLineCase>& info) { return std::string(info.param.what); });

// The line named L1 stands second here and LM first, so a message built from the first line
// instead of the line found would show the wrong name.
TEST_F(Topology, AutomaticTopLineQuestionNamesTheLineFound) {
    plane_grid({"G1", "G2"}, {0, -3}, {"LM", "L1", "L2"}, {-1, 1.5, -7.5}, {"S1", "S2"}, {0, 10});
    EXPECT_EQ(check(false), -1);
    ASSERT_EQ(boxes().size(), 1u);
    // Line breaks inside a recorded box appear as a backslash and an n, hence the doubled
    // backslashes. No answer was scripted, and the box closes with No, so the check goes on.
    EXPECT_EQ(boxes()[0],
              "message_box|" + YES_NO +
                  "|Warning: 最上側ラインの入力は正しいですか？　自動結果は=L1です．\\n\\n"
                  "自動結果は正しい場合，この警告を無視してください！\\n\\n"
                  "自動結果が正しくなく，継続する場合，活荷重の計算に予想外結果になるかもしれません！\\n\\n"
                  "終了してよろしいですか？\\n\\n<はい>： 終了；　　<いいえ>：継続|yes_no|information|default=0|"
                  "application|=no");
    EXPECT_EQ(name(model.UPPER_LINE_NAME), "L1");
}

// G1 lies lowest at Y -6 and G3 highest at Y 0, the opposite of the top-to-bottom order required.
// With automatic order off this cannot be repaired, so the run ends.
TEST_F(Topology, GirdersGivenInReverseOrderStopTheRunWithoutAutomaticOrder) {
    plane_grid({"G1", "G2", "G3"}, {-6, -3, 0}, {"L1", "L2"}, {1.5, -7.5}, {"S1", "S2"}, {0, 10});
    EXPECT_EQ(check(false), EXIT_INPUT_ERROR);
    const std::vector<std::string> lines = utf8_chk_lines();
    const std::vector<std::string> reversed = lines_beginning(lines, "1 番目の主桁");
    // Neighbouring girders are compared at each cross beam, which gives two lines for the pair G1
    // and G2 at S1 and S2. A line for G1 against G3 would begin the same way and raise this count.
    ASSERT_EQ(reversed.size(), 2u);
    EXPECT_EQ(reversed[0], "1 番目の主桁 G1 と 2 番目の主桁 G2 は横桁 S1 位置で順番逆です.");
    EXPECT_EQ(reversed[1], "1 番目の主桁 G1 と 2 番目の主桁 G2 は横桁 S2 位置で順番逆です.");
    EXPECT_EQ(lines_beginning(lines, "2 番目の主桁 G2 と 3 番目の主桁 G3").size(), 2u);
    // The cause list follows the reversal lines.
    ASSERT_GE(lines.size(), 19u);
    // The cause list is the last 19 lines, from one blank line to the other. The size is asserted
    // first because the unsigned index would wrap around on a shorter listing.
    EXPECT_EQ(lines[lines.size() - 19], " ");
    EXPECT_EQ(lines[lines.size() - 18], "以下の原因が考えられます：");
    EXPECT_EQ(lines[lines.size() - 2], "          交点座標を正しく入力して下さい．");
    EXPECT_EQ(lines.back(), " ");
    ASSERT_EQ(boxes().size(), 1u);
    // This box offers just OK, since crossing girders leave no choice to go on.
    EXPECT_EQ(boxes()[0],
              "message_box|PRESS <ENTER> KEY TO Exit ...|Error in Your Data(主桁交差), See *.chk & Correct *.ABD, Then "
              "try again !  |ok|stop|default=0|application|=ok");
    EXPECT_EQ(editor_runs().size(), 1u);
}

TEST_F(Topology, GirdersGivenInReverseOrderAreReorderedWithAutomaticOrder) {
    plane_grid({"G1", "G2", "G3"}, {-6, -3, 0}, {"L1", "L2"}, {1.5, -7.5}, {"S1", "S2"}, {0, 10});
    // The value 0.25 occurs nowhere else in the grid, so it marks one point of G1 and shows where
    // that row ends up.
    model.GIRDER_POINT(1, 2, 3) = 0.25;  // G1's Z at S2 travels with it
    EXPECT_EQ(check(true), -1);
    EXPECT_EQ(names(model.GIRDER_NAME, 3), (std::vector<std::string>{"G3", "G2", "G1"}));
    // Row 1 now holds G3 with Y 0 and row 3 holds G1 with Y -6, so the coordinates moved together
    // with the names. The station of row 3 is 1.5 + 6 = 7.5.
    EXPECT_EQ(model.GIRDER_POINT(1, 1, 2), 0.0);
    EXPECT_EQ(model.GIRDER_POINT(3, 1, 2), -6.0);
    EXPECT_EQ(model.GIRDER_POINT(3, 2, 3), 0.25);
    EXPECT_DOUBLE_EQ(model.GIRDER_STATION_AT_SWAY(3, 1), 7.5);
    const std::string chk = chk_text();
    // The input order must be listed from the names as they were before the sort; taken
    // afterwards, both lists would read G3 G2 G1.
    EXPECT_NE(chk.find(" 主桁入力順番:\r\n            G1   G2   G3   \r\n"
                       " 主桁実際順番:\r\n            G3   G2   G1   \r\n \r\n \r\n"),
              std::string::npos)
        << chk;
    EXPECT_TRUE(boxes().empty());
}

// Equal positions must still get different places in the new order. If GA and GB, or S2A and S2B,
// were given the same place, one would overwrite the other and a name would be lost.
TEST_F(Topology, TiesKeepTheInputOrderAndLoseNoGirderOrCrossBeam) {
    // GA and GB coincide (a box girder's webs) at every cross beam; S2A and
    // S2B stand at one X.
    plane_grid({"G3", "GA", "GB"}, {-3, 0, 0}, {"L1", "L2"}, {1.5, -7.5}, {"S1", "S3", "S2A", "S2B"}, {0, 20, 10, 10});
    // Marks the first girder, G3, by its height at all four cross beams, so that its row can be
    // recognised after moving to place 3.
    for (int s = 1; s <= 4; ++s) model.GIRDER_POINT(1, s, 3) = 0.5;
    EXPECT_EQ(check(true), -1);
    EXPECT_EQ(names(model.GIRDER_NAME, 3), (std::vector<std::string>{"GA", "GB", "G3"}));
    EXPECT_EQ(names(model.SWAY_NAME, 4), (std::vector<std::string>{"S1", "S2A", "S2B", "S3"}));
    // The cross line number travels with its cross beam and is not renumbered: S2A was given third
    // and keeps 3 at place 2, S3 was given second and keeps 2 at place 4.
    EXPECT_EQ(model.SWAY_CROSS_INDEX(2), 3);
    EXPECT_EQ(model.SWAY_CROSS_INDEX(4), 2);
    EXPECT_EQ(model.GIRDER_POINT(3, 1, 3), 0.5);
    EXPECT_EQ(model.GIRDER_POINT(3, 1, 2), -3.0);
    EXPECT_TRUE(listed("            S1   S2A  S2B  S3   ")) << chk_text();
}

// The middle name stands at X 0, so the left-most cross beam is the second one given. The cases
// differ in how the names begin and how the question is answered.
struct LeftSwayCase {
    const char* what;
    std::vector<std::string> sways;  // at X 10, 0, 20
    std::vector<MessageAnswer> answers;
    int boxes;
    int status;
};

class LeftSway : public Topology, public ::testing::WithParamInterface<LeftSwayCase> {};

TEST_P(LeftSway, NotFirstAsksUnlessNamedWithCapitalS) {
    const LeftSwayCase& c = GetParam();
    plane_grid({"G1", "G2"}, {0, -3}, {"L1", "L2"}, {1.5, -7.5}, c.sways, {10, 0, 20});
    for (MessageAnswer a : c.answers) scripted->script_message_answer(a);
    EXPECT_EQ(check(true), c.status);
    // Asserted rather than expected, because the first box is read below and must exist.
    ASSERT_EQ(static_cast<int>(boxes().size()), c.boxes);
    EXPECT_TRUE(editor_runs().empty());
    // The indices 2 and 3 are input positions, so this line is written in terms of the order
    // before the sort.
    EXPECT_TRUE(listed(" 最左側と最右側 横桁 = " + c.sways[1] + "  &  " + c.sways[2] + " 2 3"));
    if (c.boxes == 1) {
        // The text is compared up to the box kind; the default button is looked up separately.
        EXPECT_EQ(boxes()[0].substr(0, boxes()[0].find("|yes_no")),
                  "message_box|Press <Yes> to Exit, <No> to Continue ...|102.[GRID_OPTION]Warning in Your Data, Do "
                  "you want to Exit & Correct *.ABD ! (detail see *.chk) 最左側横桁名は正しいですか？\\n\\n" +
                      YES_NO);
        EXPECT_NE(boxes()[0].find("|default=2|"), std::string::npos);
        // Along with the question, the listing gives the option row with NO, the setting that
        // turns the automatic ordering off.
        EXPECT_TRUE(listed("  CALCULATING_SEQUENCE_OF_GIRDER_SWAY  主桁横桁順番自動計算         NO     "));
    }
    // When the run goes on, the cross beam at X 0 has been moved to the first place; after a stop
    // the order is not checked.
    if (c.status == -1) {
        EXPECT_EQ(name(model.SWAY_NAME(1)), c.sways[1]);
    }
}

// A name beginning with capital S raises no question, while C and lower-case s do. The lower-case
// case scripts no answer; its box is still answered so that the check returns.
INSTANTIATE_TEST_SUITE_P(
    Table, LeftSway,
    ::testing::Values(LeftSwayCase{"named_s", {"S2", "S1", "S3"}, {}, 0, -1},
                      LeftSwayCase{"named_c_no", {"C2", "C1", "C3"}, {MessageAnswer::No}, 1, -1},
                      LeftSwayCase{"named_c_yes", {"C2", "C1", "C3"}, {MessageAnswer::Yes}, 1, EXIT_USER_STOPPED},
                      LeftSwayCase{"lower_case_s", {"s2", "s1", "s3"}, {}, 1, -1}),
    [](const ::testing::TestParamInfo<LeftSwayCase>& info) { return std::string(info.param.what); });

// C2 at X 10 counts as left-most although C1 lies at X 0, because without automatic order the
// place in the input decides. No question is asked and the list of the actual order is absent.
TEST_F(Topology, WithoutAutomaticOrderTheFirstCrossBeamIsLeftMost) {
    plane_grid({"G1", "G2"}, {0, -3}, {"L1", "L2"}, {1.5, -7.5}, {"C2", "C1", "C3"}, {10, 0, 20});
    EXPECT_EQ(check(false), -1);
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(listed(" 最左側と最右側 横桁 = C2  &  C3 1 3"));
    EXPECT_EQ(names(model.SWAY_NAME, 3), (std::vector<std::string>{"C2", "C1", "C3"}));
    EXPECT_FALSE(listed(" 横桁実際順番:"));
}

TEST_F(Topology, BranchDeckLineTakesItsCoincidentLineFromTheRangeOn) {
    plane_grid({"G1", "G2"}, {0, -3}, {"L1", "LB", "L2"}, {1.5, -1, -7.5}, {"S1", "S2", "S3", "S4"}, {0, 10, 20, 30});
    // A height that L1 has at S3 alone, so that finding it on LB proves that Z is copied along
    // with Y.
    model.LINE_POINT(1, 3, 3) = 0.7;
    // The LB row runs from S1 to S4 with both ends excluded, by 0 and by 含まず, so LB takes the
    // points of L1 at S2 and S3 and keeps its own Y of -1 at S1 and S4. The last row names S9,
    // which is no cross beam, and changes nothing: had it reached S1, the Y there would be 1.5.
    EXPECT_EQ(check(false, "[GRID_EDA]\nG2 S1 1 S2 1 G1\nLB S1 0 S4 含まず L1\nLB S9 1 S2 1 L1\n[END]\n"), -1);
    EXPECT_EQ(model.LINE_POINT(2, 1, 2), -1.0);
    EXPECT_EQ(model.LINE_POINT(2, 2, 2), 1.5);
    EXPECT_EQ(model.LINE_POINT(2, 3, 2), 1.5);
    EXPECT_EQ(model.LINE_POINT(2, 3, 3), 0.7);
    EXPECT_EQ(model.LINE_POINT(2, 4, 2), -1.0);
    EXPECT_EQ(model.GIRDER_POINT(2, 1, 2), -3.0);  // girder rows are the driver's
}

TEST_F(Topology, ReorderedBranchGirderCodesKeepPointingAtTheSameGirder) {
    // Input order: GB (Y -3), GA (Y 0), GC (Y -3 on GB at the first two cross
    // beams, -6 after); cross beams S2 (X 10), S1 (X 0), S3 (X 20).
    plane_grid({"GB", "GA", "GC"}, {-3, 0, -6}, {"L1", "L2"}, {1.5, -7.5}, {"S2", "S1", "S3"}, {10, 0, 20});
    // A code for a point lying on another girder is that girder's number plus a multiple of M, so
    // the two parts can be told apart. M alone has no girder part.
    const std::int32_t M = model.MAX_GIRDER;
    // The loop counts cross beams in input order, so 1 and 2 are S2 and S1, where GC lies on GB.
    // The tie there must not place GC before GB.
    for (int s = 1; s <= 2; ++s) model.GIRDER_POINT(3, s, 2) = -3.0;
    model.GRID_POINT_MAP(3, 1) = 1 + 2 * M;  // GC on GB inside the range (S2)
    model.GRID_POINT_MAP(3, 2) = 1 + M;      // its included end (S1)
    model.GRID_POINT_MAP(3, 3) = M;          // the girder's own point
    // Each girder starts with its own station; GC then refers to GB, girder 1 in the input, at the
    // two cross beams they share.
    for (int s = 1; s <= 3; ++s)
        for (int g = 1; g <= 3; ++g) model.GIRDER_STATION_MAP(g, s) = g;
    model.GIRDER_STATION_MAP(3, 1) = 1;
    model.GIRDER_STATION_MAP(3, 2) = 1;
    EXPECT_EQ(check(true), -1);
    EXPECT_EQ(names(model.GIRDER_NAME, 3), (std::vector<std::string>{"GA", "GB", "GC"}));
    EXPECT_EQ(names(model.SWAY_NAME, 3), (std::vector<std::string>{"S1", "S2", "S3"}));
    // GB is girder 2 now; S1 is cross beam 1.
    EXPECT_EQ(model.GRID_POINT_MAP(3, 1), 2 + M);
    // Two changes meet here: the columns for S1 and S2 swap places, and the girder part goes from
    // 1 to 2 while the multiple of M stays. The input code 1 + 2M at S2 thus becomes 2 + 2M in
    // column 2.
    EXPECT_EQ(model.GRID_POINT_MAP(3, 2), 2 + 2 * M);
    // With no girder part there is nothing to renumber, so the code passes through unchanged.
    EXPECT_EQ(model.GRID_POINT_MAP(3, 3), M);
    for (int s = 1; s <= 3; ++s) {
        // The value -1 refers to no other girder either, and must survive both the move and the
        // renumbering.
        EXPECT_EQ(model.GRID_POINT_MAP(1, s), -1);
        EXPECT_EQ(model.GRID_POINT_MAP(2, s), -1);
        // Moving the rows is not enough: GA had the value 2 as the second girder and must hold 1
        // in row 1. GC refers to GB's new number 2 at S1 and S2, and to itself, 3, at S3.
        EXPECT_EQ(model.GIRDER_STATION_MAP(1, s), 1) << s;
        EXPECT_EQ(model.GIRDER_STATION_MAP(2, s), 2) << s;
        EXPECT_EQ(model.GIRDER_STATION_MAP(3, s), s <= 2 ? 2 : 3) << s;
    }
}

}  // namespace
}  // namespace ortelan::test
