// The checks around the named load cases of a grid run: discontinuous
// panels, the top line's and the other lines' plan jumps with their
// questions, the carriageway edges and centre points, the span table and its
// listing, the stop without spans, and the step as the grid reading runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "deck_fixture.h"
#include "grid_input/deck_continuity.h"
#include "grid_input/read_grid_input.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

using Lines = std::vector<std::string>;

// The tests set up a small grid in the model, run build() or, in the last one, the whole grid
// reading, and then look where results show: the model's span, flag and centre tables, the
// scripted log of boxes and editor runs, and the listing read back as UTF-8. Geometry, given spans
// and scripted answers must be in place before the run, since it reads them as it goes. A status
// of -1 means the run carries on; another value says why it ended. The parameterised suites below
// inherit this class so that they share its helpers and its starting deck.
class DeckContinuity : public DeckTest {
protected:
    // Whether `want` stands in `lines` as consecutive lines.
    static bool holds(const Lines& lines, const Lines& want) {
        // The lines must follow one another without a gap, so a stray line in the middle of a
        // block fails the check. std::search finds an empty `want` at the start, which would count
        // as held in any non-empty listing.
        return std::search(lines.begin(), lines.end(), want.begin(), want.end()) != lines.end();
    }
    // Moves every point of cross lines from..last by dx in X.
    void shift_cross_lines(std::int32_t from, double dx) {
        // Girders and lines move together, so the deck keeps its shape on either side and only the
        // panel before `from` changes length. Moving one of the two alone would shear the panels.
        for (std::int32_t c = from; c <= model.NUMBER_CROSS; ++c) {
            for (std::int32_t g = 1; g <= model.NUMBER_GIRDER; ++g) model.GIRDER_POINT(g, c, 1) += dx;
            for (std::int32_t l = 1; l <= model.NUMBER_LINE; ++l) model.LINE_POINT(l, c, 1) += dx;
        }
    }
};

TEST_F(DeckContinuity, SpanHoldingAPanelWithoutGirderElementsIsRemoved) {
    // Two bridges S1-S3 and S4-S6 joined by panel S3-S4, which no girder
    // crosses and whose lines jump 60 m: the jump is no finding there.
    make_deck(3, {0.0, 10.0, 20.0, 30.0, 40.0, 50.0});
    // S4 goes from 30 to 80 while S3 stays at 20, which gives the 60 m gap; S5 and S6 follow to 90
    // and 100, so the second bridge is still 20 m long.
    shift_cross_lines(4, 50.0);
    // Panel s lies between S(s) and S(s+1), so index 3 is S3-S4. All three girders must be zero
    // there, as the panel is to have no girder element left.
    for (std::int32_t g = 1; g <= 3; ++g) model.GIRDER_ELEMENT(g, 3) = 0;
    model.NUMBER_SPAN = 3;
    const std::int32_t spans[3][2] = {{1, 3}, {3, 4}, {4, 6}};
    for (int sp = 1; sp <= 3; ++sp) {
        model.SPAN_SWAY(sp, 1) = spans[sp - 1][0];
        model.SPAN_SWAY(sp, 2) = spans[sp - 1][1];
    }
    // The second bridge measures 20 m, so a given 25 can be told apart from a computed length. It
    // is entered at span 3 and expected at span 2 later, which shows that given lengths move up
    // with their spans when the middle one is removed.
    model.IMPACT_SPAN_LENGTH(1, 3) = 25.0;  // given for S4-S6

    ASSERT_EQ(build(), -1);
    // Only the panel without elements may be flagged; the panels inside both bridges keep their
    // girders and stay continuous.
    for (std::int32_t s = 1; s <= 5; ++s) EXPECT_EQ(is_true(model.SWAY_FLAG(s)), s == 3) << s;
    EXPECT_TRUE(calls("message_box").empty());
    // This is an ASSERT because the rows read next only mean something if exactly the joining span
    // was dropped and the last one closed up into row 2.
    ASSERT_EQ(model.NUMBER_SPAN, 2);
    EXPECT_EQ(model.SPAN_SWAY(1, 1), 1);
    EXPECT_EQ(model.SPAN_SWAY(1, 2), 3);
    EXPECT_EQ(model.SPAN_SWAY(2, 1), 4);
    EXPECT_EQ(model.SPAN_SWAY(2, 2), 6);
    EXPECT_DOUBLE_EQ(model.IMPACT_SPAN_LENGTH(1, 1), 20.0);  // along the carriageway centre
    EXPECT_EQ(model.IMPACT_SPAN_LENGTH(1, 2), 25.0);         // as given
    EXPECT_EQ(utf8_chk_lines(),
              (Lines{" ", " 不連続横桁区間 = S3～S4", " ", " ", " 支間数 = 2", " 支間長 =  0.2000E+02  0.2500E+02",
                     " 支間NO = 1 4 6", "                  S1,         S3,         S6", " ",
                     " 左車道 =   ---    ～    ---  ", " 右車道 =   ---    ～    ---  "}));
}

TEST_F(DeckContinuity, GridWhoseOnlySpanIsRemovedStops) {
    make_deck(3, {0.0, 10.0, 20.0});
    // The empty panel is the first one, and the deck's only span runs over it. Removing that span
    // leaves none, which ends the run as an input error instead of going on with an empty span
    // table.
    for (std::int32_t g = 1; g <= 3; ++g) model.GIRDER_ELEMENT(g, 1) = 0;
    EXPECT_EQ(build(), EXIT_INPUT_ERROR);
    EXPECT_EQ(model.NUMBER_SPAN, 0);
    const Lines lines = utf8_chk_lines();
    // Only the tail is compared, since the stop message is the last thing written; what the step
    // listed earlier doesn't matter here.
    EXPECT_EQ(Lines(lines.end() - 5, lines.end()),
              (Lines{" ", " ", " 支承線位置などを入力して下さい！", " ", " 124.  [GRID_SPAN] "}));
    EXPECT_EQ(calls("message_box"),
              (Lines{"message_box|PRESS <ENTER> KEY TO Exit ...|支承線位置などを入力して下さい！, See *.chk & Correct "
                     "*.abd, Then try again !  |ok|information|default=0|application|=ok"}));
    EXPECT_EQ(calls("run_editor_and_wait").size(), 1u);
}

// ---------------------------------------------------------------- top line

const std::string TOP_BOX =
    "message_box|PRESS <YES> KEY TO Exit ...|Warning: 最上側ラインの入力, 終了してよろしいですか？\\n\\n<はい>： "
    "終了；　　<いいえ>：継続|yes_no|information|default=2|application|";
// The second question comes only after a No to the first. Both constants end in a bar so that a
// case can append the logged answer, "=yes" or "=no".
const std::string TOP_BOX_AGAIN =
    "message_box|最上側ラインを正確に入力して下さい.\\n\\n<はい>： 終了；　　<いいえ>：継続|"
    "最上側ラインの入力は間違ったら,計算結果の精度は保証できません．終了しますか？\\n(不連続区間だけの場合，無視して"
    "もいいです．)\\n\\n<はい>： 終了；　　<いいえ>：継続|yes_no|information|default=2|application|";

// One row ties the distance to the whole dialogue: `answers` are scripted in the order the boxes
// appear, and `boxes` is the complete expected log. Empty `boxes` also means no finding, so the
// test then expects no editor run and no listing block.
struct TopCase {
    const char* what;
    double x3;  // the top line's X at S3 (S2 at 10)
    std::vector<MessageAnswer> answers;
    Lines boxes;
    int status;
};

class TopLine : public DeckContinuity, public ::testing::WithParamInterface<TopCase> {};

TEST_P(TopLine, JumpsOverThirtyMetresAreListedAndAsked) {
    const TopCase& c = GetParam();
    // Only X at S3 changes, so the distance from S2 is x3 - 10: 40.0 gives exactly 30 and passes,
    // while 40.01 gives 30.01 and is reported, though the listing rounds it to 0.300E+02. The next
    // panel, back to S4 at 30, is only about 10 m long and adds no second finding.
    model.LINE_POINT(1, 3, 1) = c.x3;
    files.chk().write_line("EARLIER LINE");
    for (MessageAnswer a : c.answers) scripted->script_message_answer(a);
    EXPECT_EQ(build(), c.status);
    EXPECT_EQ(calls("message_box"), c.boxes);
    // The editor opens once per run with findings, not once per box: the cases with two questions
    // still expect a single call.
    EXPECT_EQ(calls("run_editor_and_wait").size(), c.boxes.empty() ? 0u : 1u);
    const Lines lines = utf8_chk_lines();
    EXPECT_EQ(lines[0], "EARLIER LINE");  // the findings follow what the listing held
    // Without findings the twenty-line block compared below isn't there, and slicing for it could
    // run past the end of the listing.
    if (c.boxes.empty()) return;
    EXPECT_EQ(Lines(lines.begin() + 1, lines.begin() + 21),
              (Lines{" 最上側ライン = L1",
                     " 最上側ラインの S2 と S3 間の距離は大きすぎるかもしれません: 0.300E+02",
                     " ",
                     " 最上側ライン = L1",
                     " ",
                     " 以下の原因が考えられます：",
                     " ",
                     "     101.  [GRID_COMMON] 　基本条件",
                     "           最上側ラインは必ずすべての主桁の外側になければなりません．",
                     " ",
                     "     111.  [GRID_EDA] 枝桁，ラインの合成",
                     "           最上側ラインを主桁の外側になるように合成して下さい．",
                     " ",
                     " ",
                     "     ＊：  最上側ラインの入力は間違ったら,計算結果の精度は保証できません.",
                     " ",
                     "     ＊：  不連続区間だけの場合，無視してもいいです．",
                     " ",
                     "     ＊：  その他のラインもできるだけ合成して下さい．(画面の表示・荷重入力エラーの防止のため)",
                     " "}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TopLine,
    ::testing::Values(
        TopCase{"exactly_thirty_is_no_jump", 40.0, {}, {}, -1},
        TopCase{"yes_ends_at_the_first_box", 40.01, {MessageAnswer::Yes}, {TOP_BOX + "=yes"}, EXIT_USER_STOPPED},
        TopCase{"no_then_yes",
                40.01,
                {MessageAnswer::No, MessageAnswer::Yes},
                {TOP_BOX + "=no", TOP_BOX_AGAIN + "=yes"},
                EXIT_USER_STOPPED},
        TopCase{"no_twice_goes_on",
                40.01,
                {MessageAnswer::No, MessageAnswer::No},
                {TOP_BOX + "=no", TOP_BOX_AGAIN + "=no"},
                -1}),
    [](const ::testing::TestParamInfo<TopCase>& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- other lines

const std::string OTHER_CAPTION =
    "できるだけ合成して下さい．(画面の表示・荷重入力デラーの防止のため.)\\n\\n<はい>： 終了；　　<いいえ>：継続";

TEST_F(DeckContinuity, OtherLineIsListedOncePerJump) {
    // L2 pulled 35 m aside at S2: the panels on both sides jump.
    model.LINE_POINT(2, 2, 2) -= 35.0;
    // Both answers are tried on the same model, so this also shows that a run answered No leaves
    // the jumps to be found again by the next one.
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        // The log gathers calls over the whole test; without clearing it, the second pass would
        // see the first pass's box and editor run as well.
        scripted->clear_log();
        scripted->script_message_answer(answer);
        EXPECT_EQ(build(), answer == MessageAnswer::Yes ? EXIT_USER_STOPPED : -1);
        EXPECT_EQ(calls("message_box"),
                  (Lines{"message_box|" + OTHER_CAPTION +
                         "|L2, L2 など各ライン座標に問題があるかもしれません.  終了しますか？\\n(不連続区間だけの場合，"
                         "無視してもいいです．)|yes_no|information|default=2|application|=" +
                         (answer == MessageAnswer::Yes ? "yes" : "no")}));
        EXPECT_EQ(calls("run_editor_and_wait").size(), 1u);
    }
    EXPECT_TRUE(holds(utf8_chk_lines(),
                      {" ", " L2, L2 など各ライン座標に問題があるかもしれません.", " ",
                       "     ＊：  不連続区間だけの場合，無視してもいいです．", " ",
                       "     ＊：  これらのラインできるだけ合成して下さい．(画面の表示・荷重入力エラーの防止のため)",
                       " ", "     ＊：  111. [GRID_EDA] に合成できます. 合成しない場合，画面表示の乱れのほかに，",
                       "           荷重入力する場合, 座標正しくない区間に予想外の結果になる可能性があります.", " "}));
}

// A name of 20 bytes plus the separator ", " makes the limit fall exactly on an entry: 35 names
// and 34 separators are 35 * 20 + 34 * 2 = 768 bytes. All 39 jumps would need 39 * 20 + 38 * 2 =
// 856, so the last four are left out.
TEST_F(DeckContinuity, OtherLinesListStopsAt768Bytes) {
    std::vector<double> xs;
    for (int s = 0; s < 40; ++s) xs.push_back(10.0 * s);
    make_deck(3, xs);
    model.LINE_NAME(2) = "LLLLLLLLLLLLLLLLLLL2";
    // Every second cross beam is moved, so each of the 39 panels joins a moved point to an unmoved
    // one and jumps.
    for (std::int32_t s = 2; s <= 40; s += 2) model.LINE_POINT(2, s, 2) -= 40.0;  // 39 jumps
    ASSERT_EQ(build(), -1);
    ASSERT_EQ(calls("message_box").size(), 1u);
    const std::string box = calls("message_box")[0];
    // "message_box|" takes 12 characters, so a search from 13 passes its bar and finds the one
    // that closes the caption. The text begins right after that, and the list of names runs up to
    // the fixed wording.
    const std::size_t start = box.find('|', 13) + 1;
    const std::string list = box.substr(start, box.find(" など各ライン") - start);
    EXPECT_EQ(list.size(), 768u);
    EXPECT_EQ(std::count(list.begin(), list.end(), ','), 34);
    // The list has to end with a whole name, neither cut short nor followed by a separator.
    EXPECT_TRUE(list.ends_with("LLLLLLLLLLLLLLLLLLL2"));
}

// ---------------------------------------------------------------- carriageways

struct LaneCase {
    const char* what;
    std::vector<std::array<std::int32_t, 3>> lanes;  // kind, edge position 1..4, line reference
    std::int32_t upper, lower, centre;
    // A negative reference is a girder and a positive one a deck line, so -3 is G3 and 2 is L2; 0
    // means no edge and is listed as dashes. The outer pair is filled even when all four edges are
    // 0, then with the first and last girders, -1 and -3.
    CarriagewayEdges want;
    // Without a centre line this is the mean Y of the outer pair: G1 at 0 and L2 at -7.5 give
    // -3.75, G1 and G3 give -3. A centre line replaces the mean with its own Y, hence -7.5 for L2.
    double lane_y;  // SPAN_LANE(s, 2) at every cross beam
    const char* left;
    const char* right;
};

class Carriageways : public DeckContinuity, public ::testing::WithParamInterface<LaneCase> {};

TEST_P(Carriageways, GiveTheEdgesAndTheCentrePoints) {
    const LaneCase& c = GetParam();
    // Entries may come in the wrong order across the deck: G2 before G1 in the station case is
    // expected back as G1, G2, because 1.5 is less than 4.5.
    for (const auto& [kind, position, edge] : c.lanes) model.LIVE_LANE_LINE(kind, position) = edge;
    model.UPPER_LINE_INDEX = c.upper;
    model.LOWER_LINE_INDEX = c.lower;
    model.CENTER_LINE_INDEX = c.centre;
    if (c.upper == 2) {
        // The deck-line order reversed: L2 is the top line.
        for (std::int32_t s = 1; s <= 4; ++s) std::swap(model.LINE_POINT(1, s, 2), model.LINE_POINT(2, s, 2));
        // The stations have to follow the swapped Y values, as edges are ordered by station while
        // centre points are taken from coordinates. L1 now lies at -7.5 and so at station 9, L2 at
        // 1.5 and so at 0.
        model.LINE_STATION(1, 1) = 9.0;
        model.LINE_STATION(2, 1) = 0.0;
    }
    // The edges are asked for directly first, so a wrong choice of edge shows up apart from an
    // error in the centre points or the listing that build() derives from it.
    const CarriagewayEdges e = find_carriageway_edges(model);
    EXPECT_EQ(e.LEFT_LEFT, c.want.LEFT_LEFT);
    EXPECT_EQ(e.LEFT_RIGHT, c.want.LEFT_RIGHT);
    EXPECT_EQ(e.RIGHT_LEFT, c.want.RIGHT_LEFT);
    EXPECT_EQ(e.RIGHT_RIGHT, c.want.RIGHT_RIGHT);
    EXPECT_EQ(e.OUTER_LEFT, c.want.OUTER_LEFT);
    EXPECT_EQ(e.OUTER_RIGHT, c.want.OUTER_RIGHT);

    ASSERT_EQ(build(), -1);
    for (std::int32_t s = 1; s <= 4; ++s) {
        EXPECT_EQ(model.SPAN_LANE(s, 1), 10.0 * (s - 1)) << s;
        EXPECT_EQ(model.SPAN_LANE(s, 2), c.lane_y) << s;
    }
    // The centre keeps one Y over the whole deck, so the length is three panels of 10 m in every
    // case, wherever the carriageway lies.
    EXPECT_DOUBLE_EQ(model.IMPACT_SPAN_LENGTH(1, 1), 30.0);
    const Lines lines = utf8_chk_lines();
    // The left and right carriageways close the listing, which is why they are counted from its
    // end.
    EXPECT_EQ(lines[lines.size() - 2], std::string(" 左車道 = ") + c.left);
    EXPECT_EQ(lines.back(), std::string(" 右車道 = ") + c.right);
}

// Girders G1, G2, G3 at Y 0, -3, -6 (stations 1.5, 4.5, 7.5), L1 at 1.5
// (station 0), L2 at -7.5 (station 9).
INSTANTIATE_TEST_SUITE_P(
    Table, Carriageways,
    ::testing::Values(
        LaneCase{"top_line_1_is_no_edge",
                 {},
                 1,
                 2,
                 0,
                 {0, 0, 0, 0, -1, -3},
                 -3.0,
                 "  ---    ～    ---  ",
                 "  ---    ～    ---  "},
        LaneCase{
            "top_and_bottom_stand_in", {}, 2, 1, 0, {2, 1, 0, 0, 2, 1}, -3.0, "L2  ～  L1", "  ---    ～    ---  "},
        LaneCase{"lanes_ordered_by_station",
                 {{{2, 1, -2}}, {{2, 2, -1}}, {{5, 3, -3}}, {{5, 4, 2}}},
                 1,
                 2,
                 0,
                 {-1, -2, -3, 2, -1, 2},
                 -3.75,
                 "G1  ～  G2",
                 "G3  ～  L2"},
        LaneCase{"first_lane_kind_decides",
                 {{{3, 1, 1}}, {{3, 2, 2}}, {{4, 1, -3}}, {{4, 2, -2}}},
                 2,
                 1,
                 0,
                 {0, 0, 0, 0, -1, -3},
                 -3.0,
                 "  ---    ～    ---  ",
                 "  ---    ～    ---  "},
        LaneCase{"last_girder_on_the_left_gives_girder_1_on_the_right",
                 {{{3, 3, -3}}},
                 1,
                 2,
                 0,
                 {0, 0, -3, 0, -3, -1},
                 -3.0,
                 "  ---    ～    ---  ",
                 "G3  ～    ---  "},
        LaneCase{
            "centre_line", {}, 1, 2, 2, {0, 0, 0, 0, -1, -3}, -7.5, "  ---    ～    ---  ", "  ---    ～    ---  "}),
    [](const ::testing::TestParamInfo<LaneCase>& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- in the grid reading

TEST_F(DeckContinuity, GridReadingEndsWithTheCasesAndTheSpans) {
    files.close_all();
    size_grid(4, 40, 6);
    open_input(grid_text("", grid_block(THREE_ENTRIES) + three_entries_points()));
    open_member(WF_Z1D, dir / "bridge.Z1D");
    GridInputNames names;
    // The slash at the end is needed because the stem is made by plain joining of directory and
    // base name.
    names.INPUT_DIRECTORY = to_cp932(dir.path().string() + "/");
    names.INPUT_BASE_NAME = "bridge";
    names.INPUT_STEM = names.INPUT_DIRECTORY + names.INPUT_BASE_NAME;
    give_first_span(model);
    // The reading is run through exit_status_of so that an early end would come back as a status
    // to compare; -1 shows that it ran through.
    ASSERT_EQ(exit_status_of([&] { read_grid_input(model, files, names, 1); }), -1);

    // The generated girder elements leave every panel continuous; the span
    // runs along the middle of G1 and G3.
    EXPECT_FALSE(is_true(model.SWAY_FLAG(1)));
    EXPECT_FALSE(is_true(model.SWAY_FLAG(2)));
    EXPECT_EQ(model.SPAN_LANE(2, 1), 10.0);
    EXPECT_EQ(model.SPAN_LANE(2, 2), -3.0);
    EXPECT_DOUBLE_EQ(model.IMPACT_SPAN_LENGTH(1, 1), 10.0);
    EXPECT_EQ(model.NUMBER_CASE_NAME, 0);  // the three totals alone
    EXPECT_EQ(model.CASE_MARK_1, 1);
    // The impact span lengths are the one step after the cases.
    const std::vector<std::string> progress = lines_beginning(scripted->log(), "progress|");
    // Two entries are needed before the last but one is read; with fewer, size() - 2 would wrap
    // round, being unsigned.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress[progress.size() - 2], "progress|読み込み中：　荷重ケースを作成");
    EXPECT_EQ(progress.back(), "progress|読み込み中：　その他要素・節点などの入力");
    const Lines lines = utf8_chk_lines();
    // The span length may stand anywhere in the listing, as the whole reading writes to it;
    // 0.1000E+02 is the 10 m checked above.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with(" 支間長 =  0.1000E+02"); }));
}

}  // namespace
}  // namespace ortelan::test
