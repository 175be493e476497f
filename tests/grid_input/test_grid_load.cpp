// The deck-load block: its initial state, the two forms of its line, strip
// and surface rows, the variation rows, the error lines and the stop after
// the block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deck_load_fixture.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

using GridLoad = DeckLoadTest;

// The tables are seeded with leftovers that a start must wipe, then two inputs that load nothing
// are read. The time-dependent case has a complete surface row in a new-form block, yet neither
// the load count nor DECK_LOAD_NEW_FORM moves, so for that girder type the block is passed over
// without an error.
TEST_F(GridLoad, EveryStartClearsTheTablesAndATimeDependentGridReadsNothing) {
    struct Case {
        const char* what;
        std::int32_t girder_type;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"no block", GIRDER_NON_COMPOSITE, "[GRID_COMMON]\n[END]\n"},
        {"time-dependent grid", GIRDER_TIME_DEPENDENT, "[GRID_LOAD_NEW]\nSURF A L1 L2 S1 S2 1 1 1\n[END]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files.close_all();
        model.GIRDER_TYPE = c.girder_type;
        model.DECK_LOAD_LINE(1, 2, 1) = 3.0;
        model.DECK_LOAD_INTERVAL(1, 2) = 1;
        // Unlike the other tables this one is not cleared but refilled with 1, 2, 3, 4, so it is
        // seeded with zeros here.
        model.DECK_LOAD_TYPE_CODE.fill(0);
        model.LIVE_REQUEST_CROWD = model.LIVE_REQUEST_BL = model.LIVE_REQUEST_AL = 1;
        model.LIVE_REQUEST_BT = model.LIVE_REQUEST_AT = 2;
        model.LIVE_LANE_LINE(5, 4) = 2;
        model.SNOW_LINE(100, 2) = 1;
        model.SNOW_LOAD(1) = 4.0;
        model.NUMBER_DECK_LOAD = model.NUMBER_POINT_LOAD = model.NUMBER_SNOW = 3;
        model.DECK_LOAD_NEW_FORM = 1;
        EXPECT_EQ(read(c.text), -1);
        EXPECT_EQ(model.DECK_LOAD_LINE(1, 2, 1), 0.0);
        EXPECT_EQ(model.DECK_LOAD_INTERVAL(1, 2), 0);
        for (std::int32_t k = 1; k <= 4; ++k) EXPECT_EQ(model.DECK_LOAD_TYPE_CODE(k), k);
        // The seeds add up to 1 + 1 + 1 + 2 + 2 = 7, so a request left standing would keep this
        // sum above zero.
        EXPECT_EQ(model.LIVE_REQUEST_CROWD + model.LIVE_REQUEST_BL + model.LIVE_REQUEST_AL + model.LIVE_REQUEST_BT +
                      model.LIVE_REQUEST_AT,
                  0);
        EXPECT_EQ(model.LIVE_LANE_LINE(5, 4), 0);
        EXPECT_EQ(model.SNOW_LINE(100, 2), 0);
        EXPECT_EQ(model.SNOW_LOAD(1), 0.0);
        EXPECT_EQ(model.NUMBER_DECK_LOAD, 0);
        EXPECT_EQ(model.NUMBER_POINT_LOAD, 0);
        EXPECT_EQ(model.NUMBER_SNOW, 0);
        EXPECT_EQ(model.DECK_LOAD_NEW_FORM, 0);
        EXPECT_EQ(errors, 0);
    }
}

// Each stored intensity is the row's number times DECK_LOAD_VALUE: 2.0 * 0.25 = 0.5 on the first
// line and 3.0 * 0.25 = 0.75 on the second. The variation row has no factor of its own and takes
// that of its constant row: 4.0 * 0.25 = 1.0 at the start and 8.0 * 0.25 = 2.0 at the end.
TEST_F(GridLoad, OldFormSurfaceRowAndItsVariationRow) {
    // The variation row stands before its constant row: variation rows are
    // read after every constant row of the block.
    ASSERT_EQ(read("[GRID_LOAD]\n-SURFACE PAVE S2 S4 4.0 4.0 8.0 8.0\n  SURFACE PAVE L1 L2 2.0 3.0 0.25\n"
                   "[END GRID_LOAD]\n"),
              -1);
    ASSERT_EQ(model.NUMBER_DECK_LOAD, 1);
    EXPECT_EQ(model.DECK_LOAD_KIND(1), 3);
    EXPECT_EQ(name(model.DECK_LOAD_CASE_NAME(1)), "PAVE");
    EXPECT_EQ(model.DECK_LOAD_LINES(1, 1), 1);
    EXPECT_EQ(model.DECK_LOAD_LINES(1, 2), 2);
    EXPECT_EQ(model.DECK_LOAD_VALUE(1), 0.25);
    // Side 2 of a cross beam is the start of the interval after it, side 1 the end of the interval
    // before it. S2 S4 covers the intervals 2-3 and 3-4, and each gets the start and end values
    // afresh instead of one slope over both: cross beam 3 holds 2.0 on side 1 and 1.0 on side 2.
    // Outside the range the constant values stay.
    for (std::int32_t s = 1; s <= 5; ++s)
        for (std::int32_t k = 1; k <= 2; ++k) {
            SCOPED_TRACE(testing::Message() << "cross beam " << s << " side " << k);
            const bool start = k == 2 && (s == 2 || s == 3);
            const bool end = k == 1 && (s == 3 || s == 4);
            EXPECT_EQ(value(1, 1, s, k), start ? 1.0 : end ? 2.0 : 0.5);
            EXPECT_EQ(value(1, 2, s, k), start ? 1.0 : end ? 2.0 : 0.75);
        }
    EXPECT_EQ(model.DECK_LOAD_NEW_FORM, 0);
}

// A girder is stored as a negative line number, so G2 becomes -2 while L2 becomes 2. Row words are
// accepted in capitals or in small letters, and LINE reads like LINE_L. A line row gives the
// position before the intensity; the table holds them the other way round.
TEST_F(GridLoad, LineAndStripRowsOfTheOldForm) {
    struct Case {
        const char* row;
        std::int32_t kind;
        std::int32_t line_2;
        // For a strip the position is the centre of its trapezoid as a fraction of the width, (a +
        // 2b) / (3(a + b)) for edge intensities a and b. With 1.0 and 2.0 that is 5 / 9, with -2.0
        // and -4.0 it is -10 / -18. With 1.0 and -1.0 the divisor is zero, and the middle, 0.5, is
        // expected.
        double intensity, position, value;
    };
    // A strip keeps its mean intensity per unit width (the strip width is
    // applied by the line-load step) and its width as the value.
    const std::vector<Case> cases = {
        {"LINE_L RAIL L1 G2 0.25 4.0", 2, -2, 4.0, 0.25, 0.0},
        {"line_l RAIL L1 L2 0.75 -1.0", 2, 2, -1.0, 0.75, 0.0},
        {"LINE RAIL L1 L2 0.5 2.0", 2, 2, 2.0, 0.5, 0.0},
        {"LINE_S RAIL L1 L2 1.0 -1.0 2.0", 1, 2, 0.0, 0.5, 2.0},
        {"LINE_S RAIL L1 L2 1.0 2.0 3.0", 1, 2, 1.5, 5.0 / 9.0, 3.0},
        {"line_s RAIL L1 G3 -2.0 -4.0 1.0", 1, -3, -3.0, 10.0 / 18.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        files.close_all();
        ASSERT_EQ(read("[GRID_LOAD]\n" + std::string(c.row) + "\n[END]\n"), -1);
        ASSERT_EQ(model.NUMBER_DECK_LOAD, 1);
        EXPECT_EQ(model.DECK_LOAD_KIND(1), c.kind);
        EXPECT_EQ(model.DECK_LOAD_LINES(1, 1), 1);
        EXPECT_EQ(model.DECK_LOAD_LINES(1, 2), c.line_2);
        EXPECT_EQ(model.DECK_LOAD_VALUE(1), c.value);
        // An old-form row names no cross beams, so its values must stand on both sides of all
        // five.
        for (std::int32_t s = 1; s <= 5; ++s)
            for (std::int32_t k = 1; k <= 2; ++k) {
                EXPECT_DOUBLE_EQ(value(1, 1, s, k), c.intensity);
                EXPECT_DOUBLE_EQ(value(1, 2, s, k), c.position);
            }
    }
}

// The error status comes from the bare END_ row. A count of 1 with the name A shows both that
// reading went on after it and that load B, behind the bracketed line, was left out.
TEST_F(GridLoad, EndRowIsARowAndAnEndLineEndsTheBlock) {
    // An END_ row without its items does not read; the rows after it are
    // still in the block.
    EXPECT_EQ(read("[GRID_LOAD]\nEND_\nSURF A L1 L2 1 1 1\n[END GRID_LOAD]\nSURF B L1 L2 1 1 1\n"), EXIT_INPUT_ERROR);
    ASSERT_EQ(model.NUMBER_DECK_LOAD, 1);
    EXPECT_EQ(name(model.DECK_LOAD_CASE_NAME(1)), "A");
}

// Six rows fail and each is counted without stopping the reading: a row word in mixed case, an
// unknown line, a value that is no number, a variation without a constant row, an unknown cross
// beam and a variation of a point load. "-LINE_L B" is reported for SX, not for the failure of its
// constant row.
TEST_F(GridLoad, ErrorsAreListedAndEndTheRunAfterTheBlock) {
    EXPECT_EQ(read("[GRID_LOAD]\nLine_L A L1 L2 0.5 1.0\nLINE_L B L1 LX 0.5 1.0\nSURF C L1 L2 abc\n"
                   "-LINE_L NOCONST S1 S2 1 1 1 1\n-LINE_L B S1 SX 1 1 1 1\n-POINT B S1 S2\n[END GRID_LOAD]\n"),
              EXIT_INPUT_ERROR);
    EXPECT_EQ(errors, 6);
    // The whole listing is compared, so the order of the messages counts as well as their text,
    // and the total must come last.
    EXPECT_EQ(chk_text(),
              "    \r\n 122.橋面荷重[GRID_LOAD] ERROR :  Unknown type of your input\r\n"
              "  INPUT is =  Line_L A L1 L2 0.5 1.0\r\n"
              "[GRID_LOAD]: 線荷重入力エラー: LINE_L   B  入力した線(主桁,横桁)名 = LX は存在しない！\r\n"
              "    \r\n 122.橋面荷重[GRID_LOAD] ERROR : Unknown type of input\r\n"
              "  INPUT is =  SURF C L1 L2 abc\r\n"
              "122.橋面荷重[GRID_LOAD]:（荷重名）線荷重変化入力エラー: -LINE_L   NOCONST  入力した線(主桁,横桁)名 = "
              "NOCONST は存在しない！\r\n"
              " 橋軸方向変化しない荷重を入力してから，変化値を入力できます\r\n"
              "[GRID_LOAD]:（横桁名）線荷重変化入力エラー: -LINE_L   B  入力した線(主桁,横桁)名 = SX は存在しない！\r\n"
              "    \r\n 122.橋面荷重[GRID_LOAD] ERROR : Unknown type of input\r\n"
              "  INPUT is =  -POINT B S1 S2\r\n"
              " \r\n \r\n 122.橋面荷重[GRID_LOAD] Number of Errors =  6\r\n \r\n");
    // The size is asserted first because boxes()[0] needs an entry. One box and one editor run
    // serve all six errors, since the run ends after the block and not at the first bad row.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0],
              "message_box|PRESS <ENTER> KEY TO Exit ...|122.橋面荷重[GRID_LOAD]Error in Your Data, See *.chk & "
              "Correct *.ABD, Then try again !  |ok|information|default=0|application|=ok");
    EXPECT_EQ(editor_runs().size(), 1u);
}

// A value that is no finite number makes its row an error naming the row and
// the value, also where a shorter form of the row would read without it (the
// distances of a point load, the end values of the new form); a finite load
// too large to be summed over the deck is an error that names the load.
struct RefusedLoad {
    // The block up to its last row; the test adds the end line.
    const char* block;
    // Text that must occur in the listing. It runs to the line end, so the row or value is matched
    // to its last character.
    const char* listed;
};

class RefusedLoads : public DeckLoadTest, public ::testing::WithParamInterface<RefusedLoad> {};

// Exactly one error is expected per block, so a refused row must not be counted again by a later
// check.
TEST_P(RefusedLoads, AreErrorsNamingTheRowOrTheLoad) {
    EXPECT_EQ(read(std::string(GetParam().block) + "[END GRID_LOAD]\n"), EXIT_INPUT_ERROR);
    EXPECT_EQ(errors, 1);
    EXPECT_NE(chk_text().find(GetParam().listed), std::string::npos) << chk_text();
}

// 1e309 lies beyond the largest double, about 1.8e308, and is refused as a number. 1e308 is
// finite, so its row reads and is refused as a load, listed as W_G1 with the girder added to the
// name. P1 and P2 have opposite signs, and still P2 is refused, so the two do not cancel in this
// check.
INSTANTIATE_TEST_SUITE_P(
    Values, RefusedLoads,
    ::testing::Values(
        RefusedLoad{"[GRID_LOAD]\nPOINT P1 S2 G3 12.5 1.5 NaN 0.25\n",
                    "  INPUT is =  POINT P1 S2 G3 12.5 1.5 NaN 0.25\r\n Not a finite number: NaN\r\n"},
        RefusedLoad{"[GRID_LOAD_NEW]\nLINE_L R L1 L2 S2 S3 0.5 1.0 0.25 2.0 5 -Inf\n",
                    "  INPUT is =  LINE_L R L1 L2 S2 S3 0.5 1.0 0.25 2.0 5 -Inf\r\n Not a finite number: -Inf\r\n"},
        RefusedLoad{"[GRID_LOAD]\nEND_ BAD G1 G2 S1 1.0 inf 0 0 0.2 0.2 1.0 1.0 0.4 0.4 0.1\n",
                    "  INPUT is =  END_ BAD G1 G2 S1 1.0 inf 0 0 0.2 0.2 1.0 1.0 0.4 0.4 0.1\r\n"
                    " Not a finite number: inf\r\n"},
        RefusedLoad{"[GRID_LOAD]\nGIRD W G1 G1 S1 S2 1e309 10.0\n",
                    "  INPUT is =  GIRD W G1 G1 S1 S2 1e309 10.0\r\n Not a finite number: 1e309\r\n"},
        RefusedLoad{"[GRID_LOAD]\nGIRD W G1 G1 S1 S2 1e308 10.0\n", "  LOAD is =  W_G1 1e+308\r\n"},
        RefusedLoad{"[GRID_LOAD]\nPOINT P1 S2 G3 1e305\nPOINT P2 S2 G3 -1e305\n", "  LOAD is =  P2 -1e+305\r\n"}));

// Large finite loads that can be summed are loads.
TEST_F(GridLoad, LargeLoadsThatCanBeSummedAreRead) {
    ASSERT_EQ(read("[GRID_LOAD]\nGIRD W G1 G3 S1 S5 1e290 1e290\nPOINT P1 S2 G3 -1e290\n[END GRID_LOAD]\n"), -1);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(model.POINT_LOAD_VALUE(1, 1), -1e290);
}

// The last two numbers of a row, e and f, go to columns 1 and 2 of DECK_LOAD_LINE at the cross
// beam where they are held. DECK_LOAD_INTERVAL tells which are set there: 1 for e, 2 for f, 3 for
// both. A zero, as e in load 2 or f in load 3, sets no flag.
TEST_F(GridLoad, NewFormEndValuesAndTheirFlags) {
    ASSERT_EQ(read("[GRID_LOAD_NEW]\nLINE_L R L1 L2 S2 S3 0.5 1.0 0.25 2.0 5 -3\n"
                   "LINE_L F L1 L2 S4 S5 0.5 1.0 0.5 1.0 0 2\n"
                   "SURF E L1 L2 S3 S4 1 1 1 1 1 -2 0\n[END]\n"),
              -1);
    EXPECT_EQ(model.DECK_LOAD_NEW_FORM, 1);
    ASSERT_EQ(model.NUMBER_DECK_LOAD, 3);
    // e > 0 at lo and f < 0 before hi share cross beam 2; the range stays S2-S3.
    EXPECT_EQ(model.DECK_LOAD_LINE(1, 2, 1), 5.0);
    EXPECT_EQ(model.DECK_LOAD_LINE(1, 2, 2), -3.0);
    EXPECT_EQ(model.DECK_LOAD_INTERVAL(1, 2), 3);
    // The row gives position and intensity at the start, then at the end: 0.5 1.0 0.25 2.0 puts
    // intensity 1.0 at position 0.5 on side 2 of S2, and 2.0 at 0.25 on side 1 of S3.
    EXPECT_EQ(value(1, 1, 2, 2), 1.0);
    EXPECT_EQ(value(1, 2, 2, 2), 0.5);
    EXPECT_EQ(value(1, 1, 3, 1), 2.0);
    EXPECT_EQ(value(1, 2, 3, 1), 0.25);
    // Side 1 of S2 and side 2 of S3 belong to the neighbouring intervals and must stay empty.
    EXPECT_EQ(value(1, 1, 2, 1), 0.0);
    EXPECT_EQ(value(1, 1, 3, 2), 0.0);
    // f > 0 at the last cross beam: held there, the range does not grow.
    EXPECT_EQ(model.DECK_LOAD_LINE(2, 5, 2), 2.0);
    EXPECT_EQ(model.DECK_LOAD_INTERVAL(2, 5), 2);
    EXPECT_EQ(value(2, 1, 4, 2), 1.0);
    EXPECT_EQ(value(2, 1, 5, 1), 1.0);
    EXPECT_EQ(value(2, 1, 5, 2), 0.0);
    // e < 0 is held one cross beam earlier, where the range then starts.
    EXPECT_EQ(model.DECK_LOAD_LINE(3, 2, 1), -2.0);
    EXPECT_EQ(model.DECK_LOAD_INTERVAL(3, 2), 1);
    // The row names S3 S4, but with the range starting at S2 the intervals 2-3 and 3-4 are both
    // loaded, each with 1.0 at its two ends.
    for (std::int32_t s : {2, 3}) {
        EXPECT_EQ(value(3, 1, s, 2), 1.0);
        EXPECT_EQ(value(3, 1, s + 1, 1), 1.0);
    }
    EXPECT_EQ(value(3, 1, 2, 1), 0.0);
    EXPECT_EQ(value(3, 1, 4, 2), 0.0);
    // The flags expected above sit at cross beams 2 and 5, so those two are left out here and the
    // others must be zero.
    for (std::int32_t i = 1; i <= 3; ++i)
        for (std::int32_t s = 1; s <= 5; ++s)
            if (s != 2 && s != 5) {
                EXPECT_EQ(model.DECK_LOAD_INTERVAL(i, s), 0) << i << " " << s;
            }
}

// A row without end values keeps its start values to the end, as load 1 does with 4.0 at 0.3. A
// longer range is written interval by interval, as load 2 from S1 to S3. The same cross beam twice
// means the one interval after it: S2 S2 loads 2-3, while S5 S5 has no interval left but still
// counts as a load.
TEST_F(GridLoad, NewFormShorterRowsAndTheLastCrossBeamTwice) {
    ASSERT_EQ(read("[grid_load_new]\nLINE_L V L1 L2 S1 S2 0.3 4\nLINE_S T L1 L2 S1 S3 1 2 3\n"
                   "LINE_S U L1 L2 S2 S2 1 1 2 3 3\nSURF W L1 L2 S1 S2 2 4 0.5 6 8\nSURF Z L1 L2 S5 S5 1 1 1\n[END]\n"),
              -1);
    EXPECT_EQ(model.DECK_LOAD_NEW_FORM, 1);
    ASSERT_EQ(model.NUMBER_DECK_LOAD, 5);
    struct Interval {
        // The interval starts at cross beam sway; its end values are looked up at sway + 1, side
        // 1.
        std::int32_t load, sway;
        // Suffix 1 is the first table column, an intensity. Suffix 2 is the second: the position
        // of a line or strip, or a surface's intensity on its second line.
        double start_1, start_2, end_1, end_2;
    };
    const std::vector<Interval> written = {
        {1, 1, 4.0, 0.3, 4.0, 0.3},
        {2, 1, 1.5, 5.0 / 9.0, 1.5, 5.0 / 9.0},
        {2, 2, 1.5, 5.0 / 9.0, 1.5, 5.0 / 9.0},
        {3, 2, 1.0, 0.5, 3.0, 0.5},
        {4, 1, 1.0, 2.0, 3.0, 4.0},
    };
    double total = 0.0;
    for (const Interval& w : written) {
        SCOPED_TRACE(testing::Message() << "load " << w.load << " interval " << w.sway);
        EXPECT_DOUBLE_EQ(value(w.load, 1, w.sway, 2), w.start_1);
        EXPECT_DOUBLE_EQ(value(w.load, 2, w.sway, 2), w.start_2);
        EXPECT_DOUBLE_EQ(value(w.load, 1, w.sway + 1, 1), w.end_1);
        EXPECT_DOUBLE_EQ(value(w.load, 2, w.sway + 1, 1), w.end_2);
        total += w.start_1 + w.start_2 + w.end_1 + w.end_2;
    }
    // The value is the width for a strip and the factor for a surface. In load 4 the factor 0.5 is
    // already in the stored numbers: 2 4 and 6 8 became 1.0 2.0 and 3.0 4.0.
    EXPECT_EQ(model.DECK_LOAD_VALUE(2), 3.0);
    EXPECT_EQ(model.DECK_LOAD_VALUE(3), 2.0);
    EXPECT_EQ(model.DECK_LOAD_VALUE(4), 0.5);
    // Nothing else is written; the last cross beam twice covers nothing.
    double all = 0.0;
    for (std::int32_t i = 1; i <= 5; ++i)
        for (std::int32_t j = 1; j <= 2; ++j)
            for (std::int32_t s = 1; s <= 5; ++s)
                for (std::int32_t k = 1; k <= 2; ++k) all += value(i, j, s, k);
    EXPECT_DOUBLE_EQ(all, total);
    EXPECT_EQ(model.DECK_LOAD_KIND(5), 3);
}

// Rows 1 and 2 agree in name, lines and kind and become load 1 with two separate ranges. Row 3
// differs in its lines and row 4 in its kind, so each opens a load of its own although all are
// named P.
TEST_F(GridLoad, NewFormRowsJoinALoadOfTheSameNameLinesAndKindOnly) {
    ASSERT_EQ(read("[GRID_LOAD_NEW]\nSURF P L1 L2 S1 S2 1 2 1\nSURF P L1 L2 S3 S4 3 4 1\n"
                   "SURF P L2 L3 S1 S2 5 5 1\nLINE_L P L1 L2 S1 S2 0.5 7\n-SURF P S1 S2 9 9 9 9\n[END]\n"),
              -1);
    ASSERT_EQ(model.NUMBER_DECK_LOAD, 3);
    for (std::int32_t i = 1; i <= 3; ++i) EXPECT_EQ(name(model.DECK_LOAD_CASE_NAME(i)), "P");
    EXPECT_EQ(model.DECK_LOAD_KIND(1), 3);
    EXPECT_EQ(value(1, 1, 1, 2), 1.0);
    EXPECT_EQ(value(1, 2, 1, 2), 2.0);
    EXPECT_EQ(value(1, 1, 3, 2), 3.0);
    EXPECT_EQ(value(1, 2, 4, 1), 4.0);
    // The gap from S2 to S3 between the joined rows must not be filled.
    EXPECT_EQ(value(1, 1, 2, 2), 0.0);
    EXPECT_EQ(model.DECK_LOAD_LINES(2, 1), 2);
    EXPECT_EQ(model.DECK_LOAD_LINES(2, 2), 3);
    EXPECT_EQ(value(2, 1, 1, 2), 5.0);
    EXPECT_EQ(model.DECK_LOAD_KIND(3), 2);
    EXPECT_EQ(value(3, 1, 1, 2), 7.0);
    EXPECT_EQ(value(3, 2, 1, 2), 0.5);
    // The "-" row of the new form is passed over with a warning line only.
    EXPECT_EQ(errors, 0);
    const std::string chk = chk_text();
    EXPECT_NE(chk.find("WARNING"), std::string::npos) << chk;
    EXPECT_NE(chk.find("\r\n  INPUT is =  -SURF P S1 S2 9 9 9 9\r\n"), std::string::npos) << chk;
}

// size_deck(2) leaves room for two deck loads. The third row must not move the count, and the
// listing repeats it right after the limit, 2.
TEST_F(GridLoad, DeckLoadsBeyondTheCapacityAreErrors) {
    size_deck(2);
    EXPECT_EQ(read("[GRID_LOAD]\nSURF A L1 L2 1 1 1\nSURF B L1 L2 1 1 1\nSURF C L1 L2 1 1 1\n[END]\n"),
              EXIT_INPUT_ERROR);
    EXPECT_EQ(model.NUMBER_DECK_LOAD, 2);
    EXPECT_EQ(errors, 1);
    const std::string chk = chk_text();
    EXPECT_NE(chk.find(" 2\r\n  INPUT is =  SURF C L1 L2 1 1 1\r\n"), std::string::npos) << chk;
}

// ---------------------------------------------------------------- point, snow, live and end-slab rows in the block

TEST_F(GridLoad, PointRowsWithAndWithoutTheirDistances) {
    // The row names the cross beam first and the girder second. REF_1 holds the girder as a
    // negative number and REF_2 the cross beam, each in both columns. Distances left out are
    // stored as 2.0E100, which marks them as not given.
    ASSERT_EQ(read("[GRID_LOAD]\nPOINT P1 S2 G3 12.5\npoint P2 S4 G1 -3.0 1.5 2.5 0.25\n[END GRID_LOAD]\n"), -1);
    EXPECT_EQ(errors, 0);
    ASSERT_EQ(model.NUMBER_POINT_LOAD, 2);
    EXPECT_EQ(model.NUMBER_DECK_LOAD, 0);
    struct Expected {
        const char* name;
        std::int32_t girder, sway;
        double value, l_gl, l_gr, dis;
    };
    const Expected expected[] = {{"P1", 3, 2, 12.5, 2.0E100, 2.0E100, 2.0E100}, {"P2", 1, 4, -3.0, 1.5, 2.5, 0.25}};
    for (std::int32_t p = 1; p <= 2; ++p) {
        const Expected& e = expected[p - 1];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(model.POINT_LOAD_KIND(p), 4);
        EXPECT_EQ(name(model.POINT_LOAD_CASE_NAME(p)), e.name);
        EXPECT_EQ(model.POINT_LOAD_REF_1(p, 1), -e.girder);
        EXPECT_EQ(model.POINT_LOAD_REF_1(p, 2), -e.girder);
        EXPECT_EQ(model.POINT_LOAD_REF_2(p, 1), e.sway);
        EXPECT_EQ(model.POINT_LOAD_REF_2(p, 2), e.sway);
        EXPECT_EQ(model.POINT_LOAD_VALUE(p, 1), e.value);
        EXPECT_EQ(model.POINT_LOAD_VALUE(p, 2), e.l_gl);
        EXPECT_EQ(model.POINT_LOAD_VALUE(p, 3), e.l_gr);
        EXPECT_EQ(model.POINT_LOAD_VALUE(p, 4), e.dis);
    }
}

TEST_F(GridLoad, SnowRowsAZeroOneAndTheHundredAndFirst) {
    // W1 takes entry 1 and the loop fills entries 2 to 100, each with its own number as its load.
    // Had W0 taken a place, the loads would be shifted by one and entry 100 would not hold 100.0.
    std::string block = "[GRID_LOAD]\nSNOW W0 L9 L9 0.0\nSNOW W1 L2 G1 1.5\n";
    for (int n = 2; n <= 100; ++n) block += "SNOW W L1 L2 " + std::to_string(n) + "\n";
    block += "SNOW W L3 L4 101\n[END GRID_LOAD]\n";
    ASSERT_EQ(read(block), -1);
    // The zero row is dropped before its (unknown) lines are sought; the
    // 101st leaves a warning line and counts nothing.
    EXPECT_EQ(errors, 0);
    ASSERT_EQ(model.NUMBER_SNOW, 100);
    EXPECT_EQ(model.SNOW_LINE(1, 1), 2);
    EXPECT_EQ(model.SNOW_LINE(1, 2), -1);
    EXPECT_EQ(model.SNOW_LOAD(1), 1.5);
    EXPECT_EQ(model.SNOW_LINE(100, 1), 1);
    EXPECT_EQ(model.SNOW_LINE(100, 2), 2);
    EXPECT_EQ(model.SNOW_LOAD(100), 100.0);
    EXPECT_EQ(chk_text(),
              "  122.橋面荷重[GRID_LOAD] WARNING : 雪荷重は100行までです。この行は無視します\r\n"
              "  INPUT is =  SNOW W L3 L4 101\r\n");
}

// The request is the number of line pairs used. Pairs are packed to the left: in the third row 0 0
// is skipped, L3 L4 goes to columns 1 and 2, and the request is 1. As that row follows one that
// filled four columns, its zeros also show that nothing stays from the read before.
TEST_F(GridLoad, LiveRowsOfTheBLiveTLoad) {
    struct Case {
        const char* row;
        std::int32_t request;
        std::int32_t lines[4];
    };
    const Case cases[] = {
        {"LIVE BT L1 L2", 1, {1, 2, 0, 0}},
        {"LIVE BT L1 L2 L3 G3", 2, {1, 2, 3, -3}},
        {"LIVE BT 0 0 L3 L4", 1, {3, 4, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        files.close_all();
        ASSERT_EQ(read(std::string("[GRID_LOAD]\n") + c.row + "\n[END GRID_LOAD]\n"), -1);
        EXPECT_EQ(errors, 0);
        EXPECT_EQ(model.LIVE_REQUEST_BT, c.request);
        EXPECT_EQ(model.LIVE_REQUEST_CROWD + model.LIVE_REQUEST_BL + model.LIVE_REQUEST_AL + model.LIVE_REQUEST_AT, 0);
        for (std::int32_t k = 1; k <= 4; ++k) EXPECT_EQ(model.LIVE_LANE_LINE(4, k), c.lines[k - 1]) << "column " << k;
    }
}

// The end-slab loads of a deck of two girders 2.0 apart (Y 0 and -2) over
// three cross beams 10 apart: a square deck, so the skew factor is 1.
class EndSlabThroughTheBlock : public DeckLoadTest {
protected:
    // The arrays are freed and sized again for this smaller deck. That has to come before the
    // names and points, which are given to the model in its new size.
    void SetUp() override {
        GridReadingTest::SetUp();
        free_model_arrays(model);
        size_model_tables(model, {.nodes = 10,
                                  .elements = 10,
                                  .lines = 2,
                                  .girders = 2,
                                  .sways = 3,
                                  .cross_beams = 3,
                                  .deck_loads = 2,
                                  .point_loads = 8});
        name_grid({"G1", "G2"}, {"L1", "L2"}, {"S1", "S2", "S3"});
        list_cross_lines();
        for (std::int32_t s = 1; s <= 3; ++s) {
            const double x = 10.0 * (s - 1);
            give_girder_point(1, s, x, 0.0, 0.0);
            give_girder_point(2, s, x, -2.0, 0.0);
            // The lines lie 1.0 outside the girders, at Y 1 and -3.
            give_line_point(1, s, x, 1.0, 0.0);
            give_line_point(2, s, x, -3.0, 0.0);
        }
        model.UPPER_LINE_INDEX = 0;
        model.LOWER_LINE_INDEX = 0;
    }
};

// The row names only S1, yet the load is laid on the last cross beam, S3, as well. At either end
// each girder takes half of P, 21.56 / 2 = 10.78 or 13.23 / 2 = 6.615.
TEST_F(EndSlabThroughTheBlock, LoadsBothGirdersAtTheFirstAndTheCompletedLastCrossBeam) {
    // Length 1.0, X1 = 1, X2 = X3 = 0, X4 = X5 = 0.2, X6 = X7 = 1, X8 = X9 =
    // 0.4, X10 = 0.1: d = 2, t = m = 0, w = 1.6, phi = 0, c1 = s1 = c2 = s2 =
    // 0.2, P = 24.5 * 0.5 * 0.6 * 2 + 24.5 * 0.5 * (0.08 + 1.2 * 0.4) = 21.56.
    // With X4 = 0 (h1 = 0): c1 = s1 = 0, tan(phi) = 0.125, c2 = 1.8 / sqrt(65),
    // s2 = 1.4 / sqrt(65), P = 24.5 * 0.5 * 0.4 * 2 + 24.5 * 0.5 * 0.28 = 13.23.
    struct Case {
        const char* numbers;
        double half_load;
    };
    const Case cases[] = {
        {"1.0 0 0 0.2 0.2 1.0 1.0 0.4 0.4 0.1", 10.78},
        {"1.0 0 0 0 0.2 1.0 1.0 0.4 0.4 0.1", 6.615},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numbers);
        files.close_all();
        // The END_ row is a row of the block; "[END GRID_LOAD]" ends it, so
        // the line after it is not read.
        ASSERT_EQ(read(std::string("[GRID_LOAD]\nPOINT P S2 G1 5.0\nEND_ ES G1 G2 S1 1.0 ") + c.numbers +
                       "\n[END GRID_LOAD]\nWHAT\n"),
                  -1);
        EXPECT_EQ(errors, 0);
        // The POINT row keeps entry 1 and the end-slab loads are appended behind it as entries 2
        // to 5.
        ASSERT_EQ(model.NUMBER_POINT_LOAD, 5);
        EXPECT_EQ(model.POINT_LOAD_VALUE(1, 1), 5.0);
        const std::int32_t at[4][2] = {{1, 1}, {2, 1}, {1, 3}, {2, 3}};  // girder, cross beam
        for (std::int32_t p = 2; p <= 5; ++p) {
            SCOPED_TRACE(testing::Message() << "point load " << p);
            EXPECT_EQ(model.POINT_LOAD_KIND(p), 4);
            EXPECT_EQ(name(model.POINT_LOAD_CASE_NAME(p)), "ES");
            EXPECT_EQ(model.POINT_LOAD_REF_1(p, 1), -at[p - 2][0]);
            EXPECT_EQ(model.POINT_LOAD_REF_1(p, 2), -at[p - 2][0]);
            EXPECT_EQ(model.POINT_LOAD_REF_2(p, 1), at[p - 2][1]);
            EXPECT_EQ(model.POINT_LOAD_REF_2(p, 2), at[p - 2][1]);
            EXPECT_NEAR(model.POINT_LOAD_VALUE(p, 1), c.half_load, 1.0E-9);
            // End-slab loads carry the same 2.0E100 as a point row without distances.
            for (std::int32_t k = 2; k <= 4; ++k) EXPECT_EQ(model.POINT_LOAD_VALUE(p, k), 2.0E100);
        }
    }
}

}  // namespace
}  // namespace ortelan::test
