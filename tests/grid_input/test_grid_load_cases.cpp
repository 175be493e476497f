// The named load cases of a grid run: the deck-load and point-load cases, the
// totals, the live-load extremes and combinations with their slots, the
// time-dependent cases, the capacity, the name cut at the underscore, and the
// cases carried over from a before-composite run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deck_fixture.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

using Names = std::vector<std::string>;

// These three follow the run's own dead-load cases, in this order.
const Names TOTALS = {"[死荷重合計]", "[雪荷重]", "[死荷重+雪荷重]"};
// The lane load gives a maximum and a minimum for P1 and for P2, then a pair together with the
// crowd load. That pair is made even when no crowd load is requested.
const Names BL_CASES = {"B活L荷重P1 最大", "B活L荷重P1 最小", "B活L荷重P2 最大",
                        "B活L荷重P2 最小", "群集+BL活 最大",  "群集+BL活 最小"};
// The second pair takes the dead load with its sign reversed.
const Names DEAD_BL = {"(死+BL荷重)-最大", "(死+BL荷重)-最小", "-(死+BL荷重)-最大", "-(死+BL荷重)-最小"};

Names joined(std::initializer_list<Names> parts) {
    Names out;
    for (const Names& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class LoadCases : public DeckTest {};

// The name is cut at its underscore, so both 舗装 rows share case 2, and the row of kind 0 gets no
// case. The positions follow from the order: 2 dead-load cases, 3 totals (3 to 5), 6 lane-load
// cases (6 to 11) and 4 combinations (12 to 15).
TEST_F(LoadCases, DeckLoadsAndTheBLiveLoadGiveFifteenCases) {
    add_deck_load("桁自重");
    add_deck_load("舗装_1", 3);
    add_deck_load("不使用_1", 0);  // a row that takes no part
    add_deck_load("舗装_2", 1);
    model.LIVE_REQUEST_BL = 1;
    model.CASE_SLOT(50) = 9;  // from an earlier run
    ASSERT_EQ(build(), -1);

    EXPECT_EQ(case_names(), joined({{"桁自重", "舗装"}, TOTALS, BL_CASES, DEAD_BL}));
    EXPECT_EQ(model.NUMBER_CASE_NAME, 15);
    EXPECT_EQ(model.CASE_SLOT(3), 6);
    EXPECT_EQ(model.CASE_SLOT(101), 10);
    EXPECT_EQ(model.CASE_SLOT(15), 12);
    EXPECT_EQ(model.CASE_SLOT(50), 0);
    // The mark points at the first case with reversed dead load: the combinations start at 12, so
    // it is 14.
    EXPECT_EQ(model.COMBINATION_MARK(2), 14);
    EXPECT_EQ(model.COMBINATION_MARK(1), 0);
    // With two dead-load cases, mark 1 is the first total, 2 + 1 = 3, mark 2 the last total and
    // mark 4 the last case. Marks 3 and 5 concern carried cases and stay 0 here.
    EXPECT_EQ(model.CASE_MARK_1, 3);
    EXPECT_EQ(model.CASE_MARK_2, 5);
    EXPECT_EQ(model.CASE_MARK_3, 0);
    EXPECT_EQ(model.CASE_MARK_4, 15);
    EXPECT_EQ(model.CASE_MARK_5, 0);
    EXPECT_EQ(model.DECK_LOAD_CASE(1), 1);
    EXPECT_EQ(model.DECK_LOAD_CASE(2), 2);
    EXPECT_EQ(model.DECK_LOAD_CASE(3), 0);
    EXPECT_EQ(model.DECK_LOAD_CASE(4), 2);
    for (std::int32_t i = 1; i <= 15; ++i) EXPECT_EQ(model.CASE_OUTPUT_ORDER(i), i);
    // Entries behind the last case hold this filler name up to the end of the table.
    EXPECT_EQ(model.CASE_NAME(16), "NO_LOAD_CASE");
    EXPECT_EQ(model.CASE_NAME(model.MAX_CASE_NAME), "NO_LOAD_CASE");
    // One status line per new case.
    EXPECT_EQ(calls("progress"), (Names{"progress|読み込み中：　荷重ケースを作成 (桁自重)",
                                        "progress|読み込み中：　荷重ケースを作成 (舗装)"}));
}

// Deck loads get their cases first, so 集中 becomes case 2. 桁自重_P is cut to 桁自重 and joins the deck
// load's case 1. The tables are filled directly, so the kind has to be set by hand and the names
// put in CP932.
TEST_F(LoadCases, PointLoadsShareTheDeckLoadsCasesByName) {
    add_deck_load("桁自重");
    model.NUMBER_POINT_LOAD = 2;
    model.POINT_LOAD_KIND(1) = 4;
    model.POINT_LOAD_CASE_NAME(1) = to_cp932("集中_A");
    model.POINT_LOAD_KIND(2) = 4;
    model.POINT_LOAD_CASE_NAME(2) = to_cp932("桁自重_P");
    ASSERT_EQ(build(), -1);
    EXPECT_EQ(case_names(), joined({{"桁自重", "集中"}, TOTALS}));
    EXPECT_EQ(model.POINT_LOAD_CASE(1), 2);
    EXPECT_EQ(model.POINT_LOAD_CASE(2), 1);
}

// Without loads the totals are left out too. CASE_MARK_1 is still 0 + 1 = 1, the place where the
// first total would stand.
TEST_F(LoadCases, NoDeckLoadsAndNoLiveLoadsGiveNoCase) {
    ASSERT_EQ(build(), -1);
    EXPECT_EQ(model.NUMBER_CASE_NAME, 0);
    EXPECT_EQ(model.CASE_MARK_4, 0);
    EXPECT_EQ(model.CASE_MARK_1, 1);
}

struct LiveCase {
    const char* what;
    std::int32_t crowd, bl, al, bt, at;
    Names names;                             // after the totals
    std::vector<std::pair<int, int>> slots;  // slot, position
    // An entry not listed here is expected to be 0.
    std::vector<std::pair<int, int>> marks;  // COMBINATION_MARK entry, position
};

class LiveLoads : public DeckTest, public ::testing::WithParamInterface<LiveCase> {};

// No dead load is added, so the totals take positions 1 to 3 and the live-load cases start at 4.
// The live request alone is enough to bring the totals into the table.
TEST_P(LiveLoads, AppendTheirExtremesAndCombinations) {
    const LiveCase& c = GetParam();
    model.LIVE_REQUEST_CROWD = c.crowd;
    model.LIVE_REQUEST_BL = c.bl;
    model.LIVE_REQUEST_AL = c.al;
    model.LIVE_REQUEST_BT = c.bt;
    model.LIVE_REQUEST_AT = c.at;
    ASSERT_EQ(build(), -1);
    EXPECT_EQ(case_names(), joined({TOTALS, c.names}));
    for (const auto& [slot, position] : c.slots) EXPECT_EQ(model.CASE_SLOT(slot), position) << "slot " << slot;
    for (std::int32_t k = 1; k <= 5; ++k) {
        int want = 0;
        for (const auto& [entry, position] : c.marks)
            if (entry == k) want = position;
        EXPECT_EQ(model.COMBINATION_MARK(k), want) << "mark " << k;
    }
    // The crowd extremes stand right behind the totals at 4 and 5, and this mark moves on to
    // include them.
    EXPECT_EQ(model.CASE_MARK_2, c.crowd > 0 ? 5 : 3);
}

// The crowd combinations, slots 31 to 34, appear only when the crowd load is requested alone; with
// another live load slot 31 is 0. An A live T request of 2 gives the same cases as 1, since it
// counts line pairs. In every_kind the extremes end at 21 and four groups of four follow, starting
// at 22, 26, 30 and 34, each with its mark two places further on.
INSTANTIATE_TEST_SUITE_P(
    Table, LiveLoads,
    ::testing::Values(LiveCase{"crowd_only",
                               1,
                               0,
                               0,
                               0,
                               0,
                               {"群集荷重 - 最大", "群集荷重 - 最小", "死+雪+群集-最大", "死+雪+群集-最小",
                                "-死+雪+群集-最大", "-死+雪+群集-最小"},
                               {{1, 4}, {2, 5}, {31, 6}, {34, 9}, {3, 0}},
                               {{1, 6}}},
                      LiveCase{"crowd_and_a_live_t",
                               1,
                               0,
                               0,
                               0,
                               2,
                               {"群集荷重 - 最大", "群集荷重 - 最小", "A活T荷重 - 最大", "A活T荷重 - 最小",
                                "(死+AT荷重)-最大", "(死+AT荷重)-最小", "-(死+AT荷重)-最大", "-(死+AT荷重)-最小"},
                               {{1, 4}, {13, 6}, {14, 7}, {27, 8}, {31, 0}},
                               {{5, 10}}},
                      LiveCase{"every_kind",
                               1,
                               1,
                               1,
                               1,
                               1,
                               {"群集荷重 - 最大",   "群集荷重 - 最小",   "B活L荷重P1 最大",  "B活L荷重P1 最小",
                                "B活L荷重P2 最大",   "B活L荷重P2 最小",   "群集+BL活 最大",   "群集+BL活 最小",
                                "A活L荷重P1 最大",   "A活L荷重P1 最小",   "A活L荷重P2 最大",  "A活L荷重P2 最小",
                                "群集+AL活 最大",    "群集+AL活 最小",    "B活T荷重 - 最大",  "B活T荷重 - 最小",
                                "A活T荷重 - 最大",   "A活T荷重 - 最小",   "(死+BL荷重)-最大", "(死+BL荷重)-最小",
                                "-(死+BL荷重)-最大", "-(死+BL荷重)-最小", "(死+AL荷重)-最大", "(死+AL荷重)-最小",
                                "-(死+AL荷重)-最大", "-(死+AL荷重)-最小", "(死+BT荷重)-最大", "(死+BT荷重)-最小",
                                "-(死+BT荷重)-最大", "-(死+BT荷重)-最小", "(死+AT荷重)-最大", "(死+AT荷重)-最小",
                                "-(死+AT荷重)-最大", "-(死+AT荷重)-最小"},
                               {{1, 4},
                                {3, 6},
                                {102, 11},
                                {7, 12},
                                {104, 17},
                                {11, 18},
                                {13, 20},
                                {15, 22},
                                {19, 26},
                                {23, 30},
                                {27, 34},
                                {30, 37},
                                {31, 0}},
                               {{2, 24}, {3, 28}, {4, 32}, {5, 36}}}),
    [](const ::testing::TestParamInfo<LiveCase>& info) { return std::string(info.param.what); });

// Live loads are left out for this girder type although two are requested, so the table ends with
// the totals at 1 + 3 = 4 and no slot is set.
TEST_F(LoadCases, BeforeCompositeRunGetsNoLiveLoadCaseAndLosesItsCrowdRequest) {
    model.GIRDER_TYPE = GIRDER_BEFORE_COMPOSITE;
    add_deck_load("桁自重");
    model.LIVE_REQUEST_CROWD = 1;
    model.LIVE_REQUEST_BL = 1;
    ASSERT_EQ(build(), -1);
    EXPECT_EQ(case_names(), joined({{"桁自重"}, TOTALS}));
    EXPECT_EQ(model.LIVE_REQUEST_CROWD, 0);
    EXPECT_EQ(model.CASE_MARK_2, 4);
    for (std::int32_t slot = 1; slot <= NUMBER_CASE_SLOT; ++slot) EXPECT_EQ(model.CASE_SLOT(slot), 0) << slot;
}

// The case of 桁自重 and the totals are absent from the result: the three stage cases replace them
// from position 1. A NUMBER_TIME_DEPENDENT_CASE of 4 splits the temperature difference into a
// positive and a negative case, and marks 1 and 4 follow the number of stages.
TEST_F(LoadCases, TimeDependentRunStartsItsTableAgainWithItsStages) {
    model.GIRDER_TYPE = GIRDER_TIME_DEPENDENT;
    add_deck_load("桁自重");
    ASSERT_EQ(build(), -1);
    EXPECT_EQ(case_names(), (Names{"[クリープ]", "[乾燥収縮]", "[温度差]"}));
    EXPECT_EQ(model.CASE_MARK_1, 3);
    EXPECT_EQ(model.CASE_MARK_4, 3);

    make_deck(3, {0.0, 10.0, 20.0, 30.0});
    model.GIRDER_TYPE = GIRDER_TIME_DEPENDENT;
    model.NUMBER_TIME_DEPENDENT_CASE = 4;
    ASSERT_EQ(build(), -1);
    EXPECT_EQ(case_names(), (Names{"[クリープ]", "[乾燥収縮]", "[温度差正]", "[温度差負]"}));
    EXPECT_EQ(model.CASE_MARK_1, 4);
}

// Each row has its own name and so its own case, and the totals add three: 3996 + 3 = 3999 fits,
// 3997 + 3 = 4000 does not. The limit must be found before entry 4000 is written, which the filler
// name still standing there shows.
TEST_F(LoadCases, TableHoldsAtMost3999CasesAndStopsBeforeWritingMore) {
    for (const int rows : {3996, 3997}) {
        make_deck(3, {0.0, 10.0, 20.0, 30.0}, rows);
        // The log gathers calls across both passes, and the second one counts its message boxes.
        scripted->clear_log();
        for (int d = 1; d <= rows; ++d) add_deck_load("D" + std::to_string(d));
        const int status = build();
        if (rows == 3996) {
            ASSERT_EQ(status, -1);
            EXPECT_EQ(model.NUMBER_CASE_NAME, 3999);
            EXPECT_EQ(name(model.CASE_NAME(3999)), "[死荷重+雪荷重]");
            EXPECT_EQ(model.CASE_NAME(4000), "NO_LOAD_CASE");
            continue;
        }
        ASSERT_EQ(status, EXIT_INPUT_ERROR);
        EXPECT_EQ(model.CASE_NAME(4000), "NO_LOAD_CASE");
        EXPECT_EQ(model.CASE_NAME(4001), "NO_LOAD_CASE");
        const Names lines = utf8_chk_lines();
        // Only the last seven lines are compared, as the listing may hold others before them.
        const Names tail(lines.end() - 7, lines.end());
        EXPECT_EQ(tail, (Names{" ", " ", " 影響値荷重ケース数が制限値を越えました！", " ",
                               " Max number of LOAD CASE =  4001", "  ", " Inputed       LOAD CASE =  4000"}));
        ASSERT_EQ(calls("message_box").size(), 1u);
        EXPECT_EQ(calls("message_box")[0],
                  "message_box|PRESS <ENTER> KEY TO Exit ...|荷重ケース数が制限値を越えました！, See *.chk & Correct "
                  "*.abd, Then try again !  |ok|information|default=0|application|=ok");
        EXPECT_EQ(calls("run_editor_and_wait").size(), 1u);
    }
}

// Names are CP932, where a trail byte can have the value of an underscore. The search therefore
// has to step over two-byte characters whole, and the limit of 20 bytes must not split one.
TEST(CutNameAtUnderscore, KeepsTheNameUpToItsFirstSingleByteUnderscore) {
    struct Case {
        std::string name, cut;
    };
    const Case cases[] = {
        {sj("舗装_1"), sj("舗装")},
        {"_ABC", "_ABC"},  // an underscore in position 1 does not count
        {"A_B_C", "A"},
        {sj("ダム"), sj("ダム")},  // "ダ" is 83 5F: its trail byte is no underscore
        {sj("Aダ_2"), sj("Aダ")},
        {"ABCDEFGHIJKLMNOPQRS" + sj("あ"), "ABCDEFGHIJKLMNOPQRS"},  // a character begun in byte 20 is dropped
        {"ABCDEFGHIJKLMNOPQRST_1", "ABCDEFGHIJKLMNOPQRST"},         // only 20 bytes count
        {"PAVE  ", "PAVE"},
    };
    for (const Case& c : cases) EXPECT_EQ(cut_name_at_underscore(c.name), c.cut) << from_cp932(c.name);
}

// ---------------------------------------------------------------- before-composite link

class BeforeCompositeLink : public DeckTest {
protected:
    void after_composite(std::int32_t type = GIRDER_AFTER_COMPOSITE) { model.GIRDER_TYPE = type; }
    // Writes a before-composite result store that holds these case names.
    void store(const Names& names) { write_before_composite_store(dir.path(), "before", names); }
};

// Three names are carried, the run's own dead load is case 4 and its totals are 5 to 7. Mark 3
// counts the carried cases and mark 5 is the position of the carried dead-plus-snow total.
TEST_F(BeforeCompositeLink, CarriesTheBeforeRunsCasesWithAPrefix) {
    after_composite();
    store({"桁自重", "[死荷重合計]", "[死荷重+雪荷重]"});
    add_deck_load("桁自重");
    ASSERT_EQ(build(), -1);
    EXPECT_EQ(case_names(), joined({{"前_桁自重", "前_[死荷重合計]", "前_[死荷重+雪荷重]", "桁自重"}, TOTALS}));
    EXPECT_EQ(model.CASE_MARK_3, 3);
    EXPECT_EQ(model.CASE_MARK_5, 3);
    EXPECT_EQ(model.CASE_MARK_1, 5);
    EXPECT_EQ(model.DECK_LOAD_CASE(1), 4);  // the run's own case, not the carried one
    EXPECT_EQ(model.CASE_NAME(8), "NO_LOAD_CASE");
}

// A bare prefix becomes level 1. A name without a prefix then gets one level more than the highest
// met so far: 2 after 前1_, and 4 after 前3_X, which keeps its own number. 前2_ has nothing behind
// its prefix, so it counts as a plain name and becomes 前4_前2_. The first two names stay as they
// are.
TEST_F(BeforeCompositeLink, NamesThatCarryAPrefixRaiseTheLevel) {
    after_composite(GIRDER_INITIAL_RESULTS);
    store({"打設Step1", "Step2", "前_桁自重", "前_[死荷重+雪荷重]", "桁自重", "[前+後死+雪]", "前3_X", "Y", "前2_"});
    ASSERT_EQ(build(), -1);
    const Names names = case_names();
    const Names carried(names.begin(), names.begin() + 9);
    EXPECT_EQ(carried, (Names{"打設Step1", "Step2", "前1_桁自重", "前1_[死荷重+雪荷重]", "前2_桁自重",
                              "前2_[前+後死+雪]", "前3_X", "前4_Y", "前4_前2_"}));
    EXPECT_EQ(model.CASE_MARK_3, 9);
    EXPECT_EQ(model.CASE_MARK_5, 6);  // the carried before-plus-after total
}

// The prefix takes 3 of the 20 bytes, which leaves 17. Names 1 and 2 lose their last digit and
// become equal, which is listed but does not end the run. In name 3 the two-byte character would
// need bytes 20 and 21, so it is dropped whole.
TEST_F(BeforeCompositeLink, LongNamesAreCutOnACharacterAndEqualOnesAreListed) {
    after_composite();
    store({"ABCDEFGHIJKLMNOPQ1", "ABCDEFGHIJKLMNOPQ2", "ABCDEFGHIJKLMNOPあ", "[前+後死+雪]"});
    ASSERT_EQ(build(), -1);
    EXPECT_EQ(name(model.CASE_NAME(1)), "前_ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(name(model.CASE_NAME(2)), "前_ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(name(model.CASE_NAME(3)), "前_ABCDEFGHIJKLMNOP");  // no half character left
    EXPECT_EQ(model.CASE_MARK_5, 4);                             // "前_[前+後死+雪]"
    const Names lines = utf8_chk_lines();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), " 合成前から引き継いだ荷重ケース名が同じです: 前_ABCDEFGHIJKLMNOPQ"),
        lines.end());
}

// The run's own cases end at 3 + 6 + 4 = 13, where mark 4 stays. The before-plus-after totals
// follow at 14 to 16 and their combinations at 17 to 20. A store with no names is valid, unlike
// the damaged ones of MissingStore.
TEST_F(BeforeCompositeLink, EmptyStoreCarriesNothingAndBeforePlusAfterCasesFollow) {
    after_composite();
    model.BEFORE_PLUS_AFT = 1;
    model.LIVE_REQUEST_BL = 1;
    store({});
    ASSERT_EQ(build(), -1);
    EXPECT_EQ(model.CASE_MARK_3, 0);
    EXPECT_EQ(model.CASE_MARK_4, 13);
    EXPECT_EQ(model.NUMBER_CASE_NAME, 20);
    const Names names = case_names();
    EXPECT_EQ(Names(names.begin() + 13, names.end()),
              (Names{"[前+後死合計]", "[前+後雪荷重]", "[前+後死+雪]", "前後死+BL活-最大", "前後死+BL活-最小",
                     "-前後死+BL活-最大", "-前後死+BL活-最小"}));
    EXPECT_EQ(model.CASE_SLOT(35), 17);
    EXPECT_EQ(model.CASE_SLOT(38), 20);
}

// One carried case, three totals, two crowd extremes and four combinations make 10; three
// before-plus-after totals and four combinations bring it to 17. This girder type gets them
// without the test setting BEFORE_PLUS_AFT.
TEST_F(BeforeCompositeLink, InitialResultsWithCrowdOnlyGetTheCrowdCombinations) {
    after_composite(GIRDER_INITIAL_RESULTS);
    model.LIVE_REQUEST_CROWD = 1;
    store({"桁自重"});
    ASSERT_EQ(build(), -1);
    EXPECT_EQ(model.CASE_MARK_4, 10);
    EXPECT_EQ(model.NUMBER_CASE_NAME, 17);
    EXPECT_EQ(model.CASE_SLOT(51), 14);
    EXPECT_EQ(name(model.CASE_NAME(17)), "-前後死+群集-最小");
}

TEST_F(BeforeCompositeLink, AfterCompositeRunWithoutTheOptionHasNoBeforePlusAfterCases) {
    after_composite();
    store({"桁自重"});
    ASSERT_EQ(build(), -1);
    EXPECT_EQ(case_names(), joined({{"前_桁自重"}, TOTALS}));
}

struct MissingCase {
    const char* what;
    std::string bytes;  // the store's contents; "-" no store at all
};

class MissingStore : public BeforeCompositeLink, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingStore, EndsTheRunWithStatusFour) {
    after_composite();
    // "-" writes no file, while an empty string writes a store of no bytes; the two are separate
    // cases.
    if (GetParam().bytes != "-") {
        std::filesystem::create_directories(dir / "before_計算結果");
        write_file_bytes(dir / "before_計算結果" / "before.Z1D", GetParam().bytes);
    }
    EXPECT_EQ(build(), EXIT_FILE_ERROR);
    ASSERT_EQ(calls("message_box").size(), 1u);
    EXPECT_EQ(calls("message_box")[0],
              "message_box|PRESS <ENTER> KEY TO Exit ...|合成前の結果が存在しないか修正されたか！　< " +
                  (dir / "before").string() +
                  ".ABD > を先に実行してください!  |ok|information|default=0|application|=ok");
    // The name is empty and not the filler, so the run ended before the table was even prepared.
    EXPECT_EQ(model.CASE_NAME(1), "");  // nothing read into the table
}

// Two stores hold fewer names than they announce, 2 for a count of 5000 and 2 for a count of 3,
// and one has a negative count. They must end like a store that does not exist and carry no part
// of their names.
INSTANTIATE_TEST_SUITE_P(Table, MissingStore,
                         ::testing::Values(MissingCase{"no_store", "-"}, MissingCase{"empty", ""},
                                           MissingCase{"count_5000", result_store_bytes({"A", "B"}, 5000)},
                                           MissingCase{"negative_count", result_store_bytes({"A"}, -1)},
                                           MissingCase{"names_missing", result_store_bytes({"A", "B"}, 3)},
                                           MissingCase{"title_only", std::string(256, 'T')}),
                         [](const ::testing::TestParamInfo<MissingCase>& info) {
                             return std::string(info.param.what);
                         });

// The names differ only in case, A and a, and must still count as the same input. This is an input
// error with its own message and the editor, not the file error of a store that cannot be read.
TEST_F(BeforeCompositeLink, InputNamingItselfIsAnInputError) {
    for (const std::int32_t type : {GIRDER_AFTER_COMPOSITE, GIRDER_INITIAL_RESULTS}) {
        // Each pass expects exactly one box and one editor run, so the calls of the pass before
        // are removed.
        scripted->clear_log();
        after_composite(type);
        source.INPUT_BASE_NAME = "A";
        source.INPUT_STEM = to_cp932((dir / "A").string());
        source.FILENAME_BEFORE = to_cp932((dir / "a").string());
        source.FILENAME_BEFORE_GIVEN = "a";
        write_file_bytes(dir / "bridge.Z1D", result_store_bytes({"桁自重"}));
        EXPECT_EQ(build(), EXIT_INPUT_ERROR);
        const std::string text = "101.合成前ファイル名がこの入力データ自身です！　< " + (dir / "A").string() +
                                 ".ABD > の合成前ファイル名を正しく入力して下さい!  ";
        EXPECT_EQ(calls("message_box"), (Names{"message_box|PRESS <ENTER> KEY TO Exit ...|" + text +
                                               "|ok|information|default=0|application|=ok"}));
        EXPECT_EQ(calls("run_editor_and_wait").size(), 1u);
        EXPECT_TRUE(chk_has(sj(" " + text)));
        EXPECT_EQ(model.CASE_NAME(1), "");
    }
}

// With OWN_FIRST_PASS set, the input may name itself: its own open store supplies the carried
// cases. Writing leaves the file position at the end, so the names are found only if reading goes
// back to the start.
TEST_F(BeforeCompositeLink, CardImageOwnPassReadsTheRunsOwnStoreFromItsStart) {
    after_composite();
    source.FILENAME_BEFORE = source.INPUT_STEM;
    source.FILENAME_BEFORE_GIVEN = source.INPUT_STEM;
    source.OWN_FIRST_PASS = true;
    BinaryFile& own = files.binary(WF_Z1D);
    const std::string bytes = result_store_bytes({"桁自重", "[死荷重+雪荷重]"});
    ASSERT_TRUE(own.write_bytes(bytes.data(), bytes.size()));  // left at its end
    ASSERT_EQ(build(), -1);
    EXPECT_EQ(case_names(), joined({{"前_桁自重", "前_[死荷重+雪荷重]"}, TOTALS}));
    EXPECT_EQ(model.CASE_MARK_5, 2);
}

}  // namespace
}  // namespace ortelan::test
