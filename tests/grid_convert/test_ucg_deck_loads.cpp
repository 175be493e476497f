// The load cards of a card-image data set driven on a grid filled by hand:
// two girders G1 (Y 3.0) and G2 (Y 0.0) over five cross beams at X = 0, 10,
// .., 40 unless a test asks for another, with the deck lines placed as the
// line cards would place them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "grid_convert/ucg_conversion.h"
#include "grid_convert/ucg_deck_lines.h"
#include "grid_convert/ucg_deck_loads.h"
#include "model/model.h"
#include "runtime/cp932.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"

namespace ortelan::test {
namespace {

// Turns tonnes-force into kilonewtons. state.u takes this value in the runs whose cards are read
// as tonnes, so a load of 2.5 is expected as 24.516625 in the tables.
constexpr double TF = 9.80665;
// The mark expected in the value cells a concentrated load does not use. It is compared exactly
// and is not multiplied by the unit factor, unlike the load beside it.
constexpr double NOT_GIVEN = 2.0E100;

// Right-aligns v in w columns. The width is a minimum, so a number with more digits than w would
// widen the field and shift every later column of the card.
std::string i_field(int w, long v) {
    char b[32];
    std::snprintf(b, sizeof b, "%*ld", w, v);
    return b;
}
std::string i5(long v) { return i_field(5, v); }
// Gives four decimals in ten columns, so an expected value must not depend on a fifth decimal of
// its input. From 100000 upwards the text is eleven characters long and the later fields move.
std::string f10(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%10.4f", v);
    return b;
}
// A card: the keyword in columns 1-10, then the fields as given.
std::string card(std::string key, const std::vector<std::string>& fields) {
    // Pads a short keyword with blanks, or cuts a long one, to exactly ten characters, so that the
    // first field starts in column 11. "POINT LOAD" fills the ten columns by itself.
    key.resize(10, ' ');
    for (const std::string& f : fields) key += f;
    return key;
}
// Puts s1 in columns 11-15, s2 in 16-20 and the values in fields of ten from column 21. A faulty
// first value is therefore reported as columns 21-30.
std::string ranged(const char* key, int s1, int s2, std::vector<double> values) {
    std::vector<std::string> fields{i5(s1), i5(s2)};
    for (double v : values) fields.push_back(f10(v));
    return card(key, fields);
}
// Has no cross beam range, so its values start in column 11 and apply over the whole bridge. By
// the expected tables they are, in order: carriageway pavement, formwork, snow, walkway slab left
// and right, walkway pavement left and right. A shorter list leaves the remaining columns off the
// card.
std::string uniform(std::vector<double> u) {
    std::vector<std::string> fields;
    for (double v : u) fields.push_back(f10(v));
    return card("UNIFORM", fields);
}
// The weight stands in columns 21-30 and the girder numbers follow as I5 from column 31. A girder
// is known by its number and not by its place in the list, and a 0 in the list is passed over.
std::string girder_card(const char* key, int s1, int s2, double v, std::vector<int> girders) {
    std::vector<std::string> fields{i5(s1), i5(s2), f10(v)};
    for (int g : girders) fields.push_back(i5(g));
    return card(key, fields);
}
// al and ql belong to the left utility, ar and qr to the right one. The sign of a distance picks
// the side: positive walks in from the outer girder across the girders, negative stands between
// the outer girder and its edge line. A distance of 0 means that the utility is not entered, even
// with a load.
std::string accessory(int s1, int s2, double al, double ar, double ql, double qr) {
    return ranged("ACCESSORY", s1, s2, {al, ar, ql, qr});
}
// The utility number is the sixth character and the girder takes the four columns after it, which
// completes the ten keyword columns. Hence n must be a single digit. The distance t comes in
// columns 21-30 and the load q in 31-40.
std::string tenga(int n, int g, int s1, int s2, double t, double q) {
    return "TENGA" + std::to_string(n) + i_field(4, g) + i5(s1) + i5(s2) + f10(t) + f10(q);
}
// Writes pairs of a node in ten columns and a load in ten columns, from column 11 on. The tests
// put at most three pairs on one card.
std::string point_load(std::vector<std::pair<int, double>> pairs) {
    std::vector<std::string> fields;
    for (auto [nd, p] : pairs) {
        fields.push_back(i_field(10, nd));
        fields.push_back(f10(p));
    }
    return card("POINT LOAD", fields);
}
// Leaves column 11 blank and starts the class name in column 12. Further blanks before the name
// are accepted too, which the test with both classes relies on.
std::string live(const char* cls) { return card("LIVE", {std::string(" ") + cls}); }

// The deck lines of the example with every width given: "CANT-L    " 1.0 /
// 1.0, "WIDE      " 0.5 0.5 0.2 0.2 0.1 0, "CENTER    " c1 = 1.8.
const std::vector<std::pair<std::string, double>> FULL_LINES = {{"L1", 4.0}, {"A", 3.8},  {"C", 3.4},   {"E", 3.3},
                                                                {"F", -0.3}, {"B", -0.8}, {"R1", -1.0}, {"CL", 1.5}};

// The load cards of that example.
std::vector<std::string> example_cards() {
    // The six GRAVITY values are positions for the curbs, the handrails and the kerbs, left before
    // right in each pair. The tables hold 1 minus the value, so the handrails' 0.2 is expected as
    // 0.8. The curbs' and kerbs' 0.5 looks the same either way, so the handrails are what shows
    // the reversal here.
    return {
        uniform({2.5, 1.0, 0.7, 3.0, 3.0, 0.5, 0.5}),
        ranged("SLAB", 1, 5, {6.0}),
        ranged("GRAVITY", 1, 5, {0.5, 0.5, 0.2, 0.2, 0.5, 0.5}),
        ranged("CURB", 1, 5, {2.0, 2.0}),
        ranged("HANDRAIL", 1, 5, {0.5, 0.5}),
        ranged("KERB", 1, 5, {1.0, 1.0}),
        accessory(1, 5, -0.5, 0.0, 1.0, 0.0),
        girder_card("GIRDER", 1, 5, 10.0, {1, 2}),
        point_load({{201, 100.0}}),
        live("B-L"),
    };
}

// A deck-load row as expected: kind, name, lines, and the values of side 1
// and side 2 on the intervals s1..s2 - 1 (0.0 in every other cell).
struct Row {
    // Kind 3 is a surface load, with one intensity on each of its two lines. Kind 2 is a line
    // load: v1 is its intensity and v2 its position as a fraction of the way from line1 to line2.
    // Kind 0 is an empty row. A negative line number means a girder, so -2 is girder 2.
    int row, kind;
    const char* name;
    int line1, line2;
    double v1, v2;
    int s1 = 1, s2 = 5;
};

// Holds one model and one conversion state, which several runs within a test may share, because
// each run clears the load tables at its start. Grid and deck lines survive a run. A test that
// loops over stopping cases calls install_scripted() and fresh_listing() before each one, so that
// boxes and messages of the previous case are not counted again.
class UcgDeckLoadTest : public ScriptedFixture {
protected:
    // The order matters: the listing must be open before a run can write to it, and the lines need
    // the tables and the cross beam count that make_grid sets.
    void SetUp() override {
        ScriptedFixture::SetUp();
        open_members("bridge", {WF_CHK});
        make_grid({3.0, 0.0}, 5);
        place_lines(FULL_LINES);
    }

    // Girder g at Y = ys[g - 1] with node 100 s + g at cross beam s (X =
    // 10 (s - 1)), a member in every interval.
    void make_grid(const std::vector<double>& ys, int ns, int deck_loads = 40, int point_loads = 4) {
        // Replaces all model tables, so the deck lines have to be placed again after each call.
        // The row and load capacities are parameters because the capacity test needs tables that
        // are just large enough or just too small.
        const int ng = static_cast<int>(ys.size());
        free_model_arrays(model);
        size_model_tables(model, {.nodes = ng * ns + 2,
                                  .elements = 2 * ng * ns,
                                  .lines = 12,
                                  .girders = ng,
                                  .sways = ns,
                                  .cross_beams = ns,
                                  .deck_loads = deck_loads,
                                  .point_loads = point_loads});
        model.NUMBER_GIRDER = ng;
        model.NUMBER_SWAY = ns;
        model.NUMBER_CROSS = ns;
        for (int s = 1; s <= ns; ++s) {
            // Makes cross beam s and sway s the same number, so the ranges on the cards can be
            // read directly as indices into the tables.
            model.SWAY_CROSS_INDEX(s) = s;
            for (int g = 1; g <= ng; ++g) {
                model.GIRDER_POINT(g, s, 1) = 10.0 * (s - 1);
                model.GIRDER_POINT(g, s, 2) = ys[static_cast<std::size_t>(g - 1)];
                // Girder 1 at cross beam 2 is node 201. The point load tests lean on this scheme:
                // 203 asks for a third girder at cross beam 2, and 601 for a sixth cross beam.
                model.GRID_NODE(g, s) = 100 * s + g;
                // Members are numbered along each girder: with five cross beams girder 1 has 1-4
                // and girder 2 has 6-9. The last cross beam begins no interval and gets 0, the
                // mark for no member, which the girder weight test also sets by hand inside the
                // span.
                model.GIRDER_ELEMENT(g, s) = s < ns ? (g - 1) * ns + s : 0;
            }
        }
    }

    // The deck lines in index order, each by its letter (L1, A-H, R1, CL)
    // and Y, with a point at every cross beam.
    void place_lines(const std::vector<std::pair<std::string, double>>& lines) {
        // Starts from an empty record, so a letter missing from the list keeps index 0, meaning
        // that the line does not exist. Without this a second call in the same test would inherit
        // lines of the first.
        state.lines = UcgDeckLines{};
        state.lines.POINT_GIVEN.resize(12, model.NUMBER_SWAY);
        std::int32_t index = 0;
        for (const auto& [letter, y] : lines) {
            ++index;
            model.LINE_NAME(index) = letter;
            for (int s = 1; s <= model.NUMBER_SWAY; ++s) {
                model.LINE_POINT(index, s, 1) = 10.0 * (s - 1);
                model.LINE_POINT(index, s, 2) = y;
                // Marks the point as placed. Coordinates alone are not enough: a load on a line
                // whose mark is 0 stops the conversion, which LoadsNeedTheirDeckLines uses by
                // clearing single marks afterwards.
                state.lines.POINT_GIVEN(index, s) = 1;
            }
            UcgDeckLines& l = state.lines;
            // Picks the index field that belongs to the letter. The last branch takes whatever is
            // left over, so a mistyped letter would silently become H.
            std::int32_t* field = letter == "L1"   ? &l.L1
                                  : letter == "R1" ? &l.R1
                                  : letter == "CL" ? &l.CL
                                  : letter == "A"  ? &l.A
                                  : letter == "B"  ? &l.B
                                  : letter == "C"  ? &l.C
                                  : letter == "D"  ? &l.D
                                  : letter == "E"  ? &l.E
                                  : letter == "F"  ? &l.F
                                  : letter == "G"  ? &l.G
                                                   : &l.H;
            *field = index;
        }
        // Derived from the list so that the state matches what a CENTER card would leave. A test
        // that wants a CL line without its card overrides this afterwards.
        state.lines.center_card = state.lines.CL != 0;
        state.lines.any_line_card = true;
        // Counts the lines up to R1 only. CL is stored one behind it and is not part of the count:
        // FULL_LINES gives 7 here with CL at 8. A list must therefore end with R1 and then CL.
        model.NUMBER_LINE = state.lines.R1;
    }

    // Pass 1 over the cards, pass 5, the end: the exit status, -1 when the
    // conversion went on.
    int run(const std::vector<std::string>& cards) {
        // All cards are noted before any is applied, because the row of a girder or haunch depends
        // on how many utilities the whole set has. One utility moves girder 1 from row 16 to row
        // 17. The start clears the tables and counts of an earlier run but keeps state.u, so a
        // unit factor is set before the call.
        return exit_status_of([&] {
            start_ucg_deck_loads(model, state);
            for (const std::string& c : cards) note_ucg_load_card(files, state, c);
            for (const std::string& c : cards) EXPECT_TRUE(apply_ucg_load_card(model, files, state, c)) << c;
            finish_ucg_deck_loads(model, files, state);
        });
    }

    // The same with the line cards among the cards, which place the lines
    // (the lines placed by hand are dropped first).
    int run_with_line_cards(const std::vector<std::string>& cards) {
        // Also resets the unit factor, so unlike run() this path cannot be given one beforehand.
        state = UcgConversion{};
        return exit_status_of([&] {
            start_ucg_deck_loads(model, state);
            for (const std::string& c : cards) {
                // Both first passes see each card and have to pass over the other family's
                // keywords. The naming comes after this loop since the set of lines follows from
                // the noted cards.
                note_ucg_line_card(files, state, c);
                note_ucg_load_card(files, state, c);
            }
            name_ucg_deck_lines(model, state);
            start_ucg_deck_lines(model, state);
            for (const std::string& c : cards) {
                // The line cards are offered first and whatever they refuse must be a load card.
                // Cards are applied in file order, so a load finds its lines only if their cards
                // stand before it.
                if (!apply_ucg_line_card(model, files, state, c)) {
                    EXPECT_TRUE(apply_ucg_load_card(model, files, state, c)) << c;
                }
            }
            check_ucg_deck_lines(model, files, state);
            finish_ucg_deck_loads(model, files, state);
        });
    }

    // Only forces are multiplied by u. Side 2 of a surface load is a force, but side 2 of a line
    // load is a ratio and stays as it is. The single value of the row is expected to be 1.0 for
    // surfaces and 0.0 for all other kinds, whatever the unit.
    void expect_row(const Row& r, double u = 1.0) {
        SCOPED_TRACE("row " + std::to_string(r.row));
        const bool surface = r.kind == 3;
        EXPECT_EQ(model.DECK_LOAD_KIND(r.row), r.kind);
        EXPECT_EQ(from_cp932(model.DECK_LOAD_CASE_NAME(r.row).trimmed()), r.name);
        EXPECT_EQ(model.DECK_LOAD_LINES(r.row, 1), r.line1);
        EXPECT_EQ(model.DECK_LOAD_LINES(r.row, 2), r.line2);
        EXPECT_EQ(model.DECK_LOAD_VALUE(r.row), surface ? 1.0 : 0.0);
        expect_cells(r.row, 1, r.v1 * u, r.s1, r.s2);
        expect_cells(r.row, 2, surface ? r.v2 * u : r.v2, r.s1, r.s2);
    }

    // The tables the example's load cards give on its lines, forces times u.
    void expect_example_tables(double u) {
        const std::vector<Row> rows = {
            {1, 3, "床版", 1, 7, 6.0, 6.0},
            {2, 3, "車道舗装_左", 4, 5, 2.5, 2.5},
            {3, 0, "", 0, 0, 0.0, 0.0},
            {4, 3, "歩道床版(左)", 2, 3, 3.0, 3.0},
            {5, 3, "歩道床版(右)", 6, 5, 3.0, 3.0},
            {6, 3, "歩道舗装(左)", 2, 3, 0.5, 0.5},
            {7, 3, "歩道舗装(右)", 6, 5, 0.5, 0.5},
            {8, 0, "", 0, 0, 0.0, 0.0},
            {9, 2, "地覆(左)", 1, 2, 2.0, 0.5},
            {10, 2, "地覆(右)", 7, 6, 2.0, 0.5},
            {11, 2, "地覆(左)上高欄", 1, 2, 0.5, 0.8},
            {12, 2, "地覆(右)上高欄", 7, 6, 0.5, 0.8},
            {13, 2, "縁石(左)", 3, 4, 1.0, 0.5},
            {14, 2, "縁石(右)", 5, 5, 1.0, 0.5},
            {15, 0, "", 0, 0, 0.0, 0.0},
            {16, 2, "添架物-1", 1, -1, 1.0, 0.5},
            {17, 2, "桁自重_1", -1, -1, 10.0, 0.0},
            {18, 2, "桁自重_2", -2, -2, 10.0, 0.0},
            {19, 0, "", 0, 0, 0.0, 0.0},
            {20, 3, "型枠", 1, 7, 1.0, 1.0},
        };
        EXPECT_EQ(model.NUMBER_DECK_LOAD, 20);
        for (const Row& r : rows) expect_row(r, u);
        // The table has room for 40 rows. This catches a write just behind the last row of the
        // layout.
        EXPECT_EQ(model.DECK_LOAD_KIND(21), 0);

        // The concentrated load stands on girder 1 at cross beam 2, on its node.
        EXPECT_EQ(model.NUMBER_POINT_LOAD, 1);
        EXPECT_EQ(model.POINT_LOAD_KIND(1), 4);
        EXPECT_EQ(from_cp932(model.POINT_LOAD_CASE_NAME(1).trimmed()), "集中荷重");
        // Node 201 is girder 1 at cross beam 2. The girder is stored as a negative line number and
        // the cross beam as it is, each twice, since the load stands on a single point.
        EXPECT_EQ(model.POINT_LOAD_REF_1(1, 1), -1);
        EXPECT_EQ(model.POINT_LOAD_REF_1(1, 2), -1);
        EXPECT_EQ(model.POINT_LOAD_REF_2(1, 1), 2);
        EXPECT_EQ(model.POINT_LOAD_REF_2(1, 2), 2);
        EXPECT_DOUBLE_EQ(model.POINT_LOAD_VALUE(1, 1), 100.0 * u);
        for (int j = 2; j <= 4; ++j) EXPECT_EQ(model.POINT_LOAD_VALUE(1, j), NOT_GIVEN);

        EXPECT_EQ(model.NUMBER_SNOW, 1);
        EXPECT_EQ(model.SNOW_LINE(1, 1), 1);
        EXPECT_EQ(model.SNOW_LINE(1, 2), 7);
        EXPECT_DOUBLE_EQ(model.SNOW_LOAD(1), 0.7 * u);

        EXPECT_EQ(model.LIVE_REQUEST_BL, 1);
        EXPECT_EQ(model.LIVE_REQUEST_AL + model.LIVE_REQUEST_BT + model.LIVE_REQUEST_AT, 0);
        // With no median there is one carriageway, from E to F, so the second pair stays 0. The
        // crowd load has one pair for each walkway, A to C on the left and B to F on the right,
        // both written from the outside inwards.
        const std::vector<std::int32_t> bl = {4, 5, 0, 0}, crowd = {2, 3, 6, 5};
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(model.LIVE_LANE_LINE(2, k), bl[static_cast<std::size_t>(k - 1)]) << k;
            EXPECT_EQ(model.LIVE_LANE_LINE(1, k), crowd[static_cast<std::size_t>(k - 1)]) << k;
        }
        EXPECT_EQ(model.LIVE_REQUEST_CROWD, 2);
        for (int k = 3; k <= 5; ++k) EXPECT_EQ(model.LIVE_LANE_LINE(k, 1), 0);
        for (int j = 1; j <= 4; ++j) EXPECT_EQ(model.DECK_LOAD_TYPE_CODE(j), j);
        // An empty listing proves that the example gives no warning, not merely that it did not
        // stop.
        EXPECT_EQ(chk(), "");
    }

    // Side a of a row holds v on the intervals s1..s2 - 1 and 0.0 elsewhere.
    void expect_cells(int row, int a, double v, int s1, int s2) {
        // Each cross beam has two cells: index 1 closes the interval before it and index 2 opens
        // the one after it. For a load over cross beams 1-3 the start cells 1 and 2 and the end
        // cells 2 and 3 hold v. The end cell of the first cross beam and the start cell of the
        // last are therefore expected to be 0.0 always.
        for (int s = 1; s <= model.NUMBER_SWAY; ++s) {
            EXPECT_DOUBLE_EQ(model.DECK_LOAD_SURFACE(row, a, s, 1), s > s1 && s <= s2 ? v : 0.0)
                << "side " << a << " cross beam " << s << " end";
            EXPECT_DOUBLE_EQ(model.DECK_LOAD_SURFACE(row, a, s, 2), s >= s1 && s < s2 ? v : 0.0)
                << "side " << a << " cross beam " << s << " start";
        }
    }

    // The check listing emptied for the next case.
    void fresh_listing() {
        // Goes back to the start and ends the file there, which drops the old text while the unit
        // stays open. Otherwise a search could find the message of an earlier case.
        files.chk().rewind();
        files.chk().end_file();
    }

    // Converts the listing from CP932 so that it can be compared with the literals of this source.
    // Each line gets a newline, which lets a search with "\n" at its end demand that nothing
    // follows the card text.
    std::string chk() {
        std::string all;
        for (const std::string& l : chk_lines()) all += from_cp932(l) + "\n";
        return all;
    }

    Model model;
    UcgConversion state;
};

// ---------------------------------------------------------------- the tables

class UcgDeckLoadDump : public UcgDeckLoadTest, public ::testing::WithParamInterface<double> {};

TEST_P(UcgDeckLoadDump, RowsPointLoadsSnowAndLiveRequestsOfTheExample) {
    // The factor must be in place before the run, as the loads are converted while the cards are
    // applied.
    state.u = GetParam();
    ASSERT_EQ(run(example_cards()), -1) << chk();
    expect_example_tables(GetParam());
}

// The example file's line and load cards through both passes, the line
// cards placing the lines that the loads stand on.
TEST_F(UcgDeckLoadTest, TheExampleFileGivesTheSameTables) {
    std::vector<std::string> cards;
    const std::string text =
        read_file_bytes(std::filesystem::path(ORTELAN_FIXTURE_DIR) / "two_span_grid_deck_loads.ucg");
    // Turns true at the first CANT-L card and stays true, so the grid cards before it are left
    // out. END is dropped because neither family of cards takes it, and the helper expects every
    // card to be taken.
    bool loads = false;
    for (const std::string& line : split_at(text, "\r\n")) {
        loads = loads || line.starts_with("CANT-L");
        if (loads && line != "END") cards.push_back(line);
    }
    ASSERT_EQ(cards.size(), 13u);
    const int status = run_with_line_cards(cards);
    ASSERT_EQ(status, -1) << chk();
    // Measured from L1 at 3.0 + 1.0 = 4.0 downwards: A lies 0.2 in, E 0.5 + 0.2 = 0.7 in, C 0.1
    // outside E, and CL 0.7 + 1.8 = 2.5 in. On the right, B and F lie the same 0.2 and 0.7 inside
    // R1 at -1.0.
    const double y[] = {4.0, 3.8, 3.4, 3.3, -0.3, -0.8, -1.0, 1.5};
    for (int l = 1; l <= 8; ++l)
        for (int s = 1; s <= 5; ++s) EXPECT_NEAR(model.LINE_POINT(l, s, 2), y[l - 1], 1e-12) << l << " " << s;
    expect_example_tables(1.0);
}

INSTANTIATE_TEST_SUITE_P(UnitFactors, UcgDeckLoadDump, ::testing::Values(1.0, TF));

TEST_F(UcgDeckLoadTest, ForcesInTonnesBecomeKilonewtons) {
    state.u = TF;
    ASSERT_EQ(run(example_cards()), -1) << chk();
    EXPECT_NEAR(model.DECK_LOAD_SURFACE(2, 1, 1, 2), 24.5166250, 1e-12);
    EXPECT_NEAR(model.POINT_LOAD_VALUE(1, 1), 980.665, 1e-12);
    // The handrail position 1 - 0.2 remains 0.8 under the factor, for a ratio has no unit.
    EXPECT_DOUBLE_EQ(model.DECK_LOAD_SURFACE(11, 2, 1, 2), 0.8);
}

TEST_F(UcgDeckLoadTest, OnlyLoadCardsAreTaken) {
    start_ucg_deck_loads(model, state);
    // POINT and GIRDERS are here because they nearly match POINT LOAD and GIRDER. A comparison of
    // only the first letters would take them.
    for (const char* other : {"POINT       101         0.0000    3.0000", "CANT-L        1    5    1.0000",
                              "GIRDERS       1    5", "MEMBER      101  201", "END"})
        EXPECT_FALSE(apply_ucg_load_card(model, files, state, other)) << other;
    // A LIVE card of another class still counts as taken, yet it requests nothing.
    EXPECT_TRUE(apply_ucg_load_card(model, files, state, live("C-L")));
    EXPECT_EQ(model.LIVE_REQUEST_BL + model.LIVE_REQUEST_AL, 0);
}

TEST_F(UcgDeckLoadTest, AStartClearsTheTablesOfAnEarlierDataSet) {
    ASSERT_EQ(run(example_cards()), -1);
    ASSERT_EQ(run({ranged("SLAB", 1, 3, {2.0})}), -1);
    // With no utilities, girder weights or formwork the layout is the 15 fixed rows and the one
    // empty row.
    EXPECT_EQ(model.NUMBER_DECK_LOAD, 16);
    EXPECT_EQ(model.NUMBER_POINT_LOAD, 0);
    EXPECT_EQ(model.NUMBER_SNOW, 0);
    EXPECT_EQ(model.LIVE_REQUEST_BL + model.LIVE_REQUEST_CROWD, 0);
    expect_row({1, 3, "床版", 1, 7, 2.0, 2.0, 1, 3});
    for (int row : {2, 9, 16, 17, 20}) expect_row({row, 0, "", 0, 0, 0.0, 0.0});
    EXPECT_EQ(model.POINT_LOAD_KIND(1), 0);
    // A cleared entry holds 0.0 throughout, not the NOT_GIVEN mark, which belongs to the unused
    // cells of a load that exists.
    EXPECT_EQ(model.POINT_LOAD_VALUE(1, 1), 0.0);
}

// ---------------------------------------------------------------- ranges

TEST_F(UcgDeckLoadTest, ACardLoadsTheIntervalsBetweenItsCrossBeams) {
    ASSERT_EQ(run({ranged("SLAB", 1, 3, {6.0})}), -1);
    expect_row({1, 3, "床版", 1, 7, 6.0, 6.0, 1, 3});

    // Two cards that meet at cross beam 3 do not overwrite each other: the first ends there with
    // 6.0 in cell 1 and the second starts there with 8.0 in cell 2. That jump is why a cross beam
    // needs two cells.
    ASSERT_EQ(run({ranged("SLAB", 1, 3, {6.0}), ranged("SLAB", 3, 5, {8.0})}), -1);
    EXPECT_EQ(model.DECK_LOAD_SURFACE(1, 1, 3, 1), 6.0);
    EXPECT_EQ(model.DECK_LOAD_SURFACE(1, 1, 3, 2), 8.0);
    EXPECT_EQ(model.DECK_LOAD_SURFACE(1, 2, 3, 1), 6.0);
    EXPECT_EQ(model.DECK_LOAD_SURFACE(1, 2, 5, 1), 8.0);
    EXPECT_EQ(model.DECK_LOAD_SURFACE(1, 1, 1, 1), 0.0);
    EXPECT_EQ(model.DECK_LOAD_SURFACE(1, 1, 5, 2), 0.0);
    EXPECT_EQ(chk(), "");
}

// Cards that name no interval load nothing and leave a warning with the card.
TEST_F(UcgDeckLoadTest, CardsPassedOverWithAWarning) {
    // These inputs are tolerated: the run goes on, the rows stay empty and no box appears. The
    // listing must show both the reason and the card, or the user could not tell that a load was
    // dropped.
    struct Case {
        std::vector<std::string> cards;
        const char* warning;
    };
    const Case cases[] = {
        {{ranged("SLAB", 3, 3, {8.0})}, "Cross beams 3..3 name no interval: this card loads nothing"},
        {{ranged("CURB", 4, 2, {1.0, 1.0})}, "Cross beams 4..2 name no interval"},
        {{tenga(4, 1, 1, 5, 1.0, 2.0)}, "TENGA card without the utility number 1, 2 or 3 in column 6"},
        {{accessory(1, 5, 0.0, 0.0, 1.0, 0.0)}, "The left utility load has distance 0 and is not entered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cards.front());
        fresh_listing();
        ASSERT_EQ(run(c.cards), -1) << chk();
        for (int row = 1; row <= 17; ++row) EXPECT_EQ(model.DECK_LOAD_KIND(row), 0) << row;
        const std::string listing = chk();
        EXPECT_NE(listing.find(c.warning), std::string::npos) << listing;
        EXPECT_NE(listing.find(" 入力データ = " + from_cp932(trim_right(c.cards.front()))), std::string::npos);
    }
    EXPECT_TRUE(calls("message_box").empty());
}

TEST_F(UcgDeckLoadTest, AGravityCardThatCoversPartOfALoadLeavesAWarning) {
    // GRAVITY covers intervals 1 and 2, the curb load all four. The position 1 - 0.25 = 0.75 is
    // thus known only up to the end cell of cross beam 3. From there on the load of 2.0 is still
    // entered, with position 0.0, and the warning names the first uncovered interval. The right
    // curb has load 0.0 and gets no row.
    ASSERT_EQ(run({ranged("GRAVITY", 1, 3, {0.25, 0.5, 0.2, 0.2, 0.5, 0.5}), ranged("CURB", 1, 5, {2.0, 0.0})}), -1);
    EXPECT_EQ(model.DECK_LOAD_SURFACE(9, 2, 1, 2), 0.75);
    EXPECT_EQ(model.DECK_LOAD_SURFACE(9, 2, 3, 1), 0.75);
    EXPECT_EQ(model.DECK_LOAD_SURFACE(9, 2, 3, 2), 0.0);
    EXPECT_EQ(model.DECK_LOAD_SURFACE(9, 1, 4, 2), 2.0);
    EXPECT_NE(chk().find("no GRAVITY card gives its position between cross beams 3 and 4"), std::string::npos);
    EXPECT_EQ(model.DECK_LOAD_KIND(10), 0);
}

// ---------------------------------------------------------------- utilities

struct UtilityRow {
    int row;
    const char* name;
    int line1, line2;
    double q, position;
};
struct UtilityCase {
    const char* what;
    std::vector<double> girder_y;
    std::vector<std::string> cards;
    std::vector<UtilityRow> rows;
    int number_deck_load;
};

// The first ACCESSORY card with a load decides which sides have a row: left before right, one row
// if only one side is loaded. Later cards fill these rows and add none. The TENGA utilities follow
// behind them, and each utility makes the layout one row longer than 16.
TEST_F(UcgDeckLoadTest, UtilitiesTakeTheRowsOfTheFirstLoadedCard) {
    // Left 2.5 from girder 1 at Y 4.0 ends at 1.5, a quarter of the way from girder 2 to girder 3.
    // Right 2.5 from girder 3 ends at 2.5, which is 0.75 from girder 1 to girder 2. A negative
    // right distance is expected to count from R1: -0.25 gives 0.75 from girder 2, whereas TENGA
    // with 0.25 on girder 2 gives 0.25.
    const UtilityCase cases[] = {
        {"right inside R1",
         {3.0, 0.0},
         {accessory(1, 5, 0.0, -0.25, 0.0, 1.0)},
         {{16, "添架物-1", -2, 7, 1.0, 0.75}},
         17},
        {"left beyond the second girder",
         {4.0, 2.0, 0.0},
         {accessory(1, 5, 2.5, 0.0, 1.5, 0.0)},
         {{16, "添架物-1", -2, -3, 1.5, 0.25}},
         17},
        {"right beyond the second girder",
         {4.0, 2.0, 0.0},
         {accessory(1, 5, 0.0, 2.5, 0.0, 1.5)},
         {{16, "添架物-1", -1, -2, 1.5, 0.75}},
         17},
        {"a later right load goes to the right row",
         {3.0, 0.0},
         {accessory(1, 5, -0.5, -0.25, 1.0, 2.0), accessory(1, 5, 0.0, -0.5, 0.0, 4.0)},
         {{16, "添架物-1", 1, -1, 1.0, 0.5}, {17, "添架物-2", -2, 7, 4.0, 0.5}},
         18},
        {"an empty first card counts nothing",
         {3.0, 0.0},
         {accessory(1, 5, -0.5, -0.25, 0.0, 0.0), accessory(1, 5, 0.0, -0.5, 0.0, 4.0)},
         {{16, "添架物-1", -2, 7, 4.0, 0.5}},
         17},
        {"TENGA beside the accessory",
         {3.0, 0.0},
         {accessory(1, 5, -0.5, 0.0, 1.0, 0.0), tenga(1, 1, 1, 5, 1.0, 2.0), tenga(2, 1, 1, 5, -0.5, 3.0)},
         {{16, "添架物-1", 1, -1, 1.0, 0.5},
          {17, "添架物-2", -1, -2, 2.0, 1.0 / 3.0},
          {18, "添架物-3", -1, 1, 3.0, 0.5}},
         19},
        {"TENGA on the right edge",
         {3.0, 0.0},
         {tenga(1, 2, 1, 5, 0.25, 2.0)},
         {{16, "添架物-1", -2, 7, 2.0, 0.25}},
         17},
    };
    for (const UtilityCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The girder count changes between cases, so the tables are built anew and the lines
        // placed again.
        make_grid(c.girder_y, 5);
        place_lines(FULL_LINES);
        ASSERT_EQ(run(c.cards), -1) << chk();
        EXPECT_EQ(model.NUMBER_DECK_LOAD, c.number_deck_load);
        for (const UtilityRow& r : c.rows) expect_row({r.row, 2, r.name, r.line1, r.line2, r.q, r.position});
        for (int row = 16 + static_cast<int>(c.rows.size()); row <= 20; ++row) EXPECT_EQ(model.DECK_LOAD_KIND(row), 0);
    }
}

// A later card of a utility over other cross beams keeps the row's lines;
// one that would stand it on another pair stops, naming the later card.
TEST_F(UcgDeckLoadTest, AUtilityRowHoldsOnePairOfLines) {
    struct Case {
        const char* what;
        std::vector<double> girder_y;
        std::vector<std::string> cards;
        const char* message;
    };
    const Case cases[] = {
        {"left utility outside girder 1, then between the girders",
         {3.0, 0.0},
         {accessory(1, 3, -0.5, 0.0, 1.0, 0.0), accessory(3, 5, 1.0, 0.0, 1.0, 0.0)},
         "Load 添架物-1: this utility already stands on deck line L1 and girder 1, this card puts it on girder 1 "
         "and girder 2; one row holds one pair of lines"},
        {"left walk ending past another girder",
         {4.0, 2.0, 0.0},
         {accessory(1, 3, 1.0, 0.0, 1.0, 0.0), accessory(3, 5, 2.5, 0.0, 1.0, 0.0)},
         "already stands on girder 1 and girder 2, this card puts it on girder 2 and girder 3"},
        {"right utility inside R1, then between the girders",
         {3.0, 0.0},
         {accessory(1, 3, 0.0, -0.25, 0.0, 1.0), accessory(3, 5, 0.0, 1.0, 0.0, 1.0)},
         "already stands on girder 2 and deck line R1, this card puts it on girder 1 and girder 2"},
        {"TENGA on another girder",
         {3.0, 0.0},
         {tenga(1, 1, 1, 3, 1.0, 2.0), tenga(1, 2, 3, 5, 0.25, 2.0)},
         "Load 添架物-1: this utility already stands on girder 1 and girder 2, this card puts it on girder 2 and "
         "deck line R1"},
        {"TENGA on the other side of its girder",
         {3.0, 0.0},
         {tenga(1, 1, 1, 3, 1.0, 2.0), tenga(1, 1, 3, 5, -0.5, 2.0)},
         "this card puts it on girder 1 and deck line L1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts a new record of scripted calls, since each case counts exactly one message box.
        install_scripted();
        fresh_listing();
        make_grid(c.girder_y, 5);
        place_lines(FULL_LINES);
        EXPECT_EQ(run(c.cards), 1);
        const std::string listing = chk();
        EXPECT_NE(listing.find(c.message), std::string::npos) << listing;
        // The stop must name the later card, because the first one was valid when it was applied.
        EXPECT_NE(listing.find(" 入力データ = " + from_cp932(trim_right(c.cards.back())) + "\n"), std::string::npos);
        EXPECT_EQ(calls("message_box").size(), 1u);
    }

    // On the same pair each card gives its own intervals their load and
    // position: 0.5 outside girder 1 on 1-2, 0.25 on 3-4 (position 0.75 from
    // L1, one metre away); TENGA1 1.0 then 1.5 from girder 1 towards girder 2.
    install_scripted();
    fresh_listing();
    make_grid({3.0, 0.0}, 5);
    place_lines(FULL_LINES);
    ASSERT_EQ(run({accessory(1, 3, -0.5, 0.0, 1.0, 0.0), accessory(3, 5, -0.25, 0.0, 2.0, 0.0),
                   tenga(1, 1, 1, 3, 1.0, 3.0), tenga(1, 1, 3, 5, 1.5, 3.0)}),
              -1)
        << chk();
    struct Cell {
        int row, side, s, end;
        double v;
    };
    // Cross beam 3 is where the cards meet, so its end cell carries the first card's value and its
    // start cell the second's, for load and position alike. TENGA1 stands in row 17 since the
    // accessory takes row 16.
    const Cell cells[] = {
        {16, 1, 1, 2, 1.0}, {16, 1, 3, 1, 1.0},       {16, 1, 3, 2, 2.0},       {16, 1, 5, 1, 2.0},
        {16, 2, 1, 2, 0.5}, {16, 2, 3, 1, 0.5},       {16, 2, 3, 2, 0.75},      {16, 2, 5, 1, 0.75},
        {17, 1, 2, 2, 3.0}, {17, 2, 2, 2, 1.0 / 3.0}, {17, 2, 3, 1, 1.0 / 3.0}, {17, 2, 3, 2, 0.5},
        {17, 2, 5, 1, 0.5},
    };
    for (const Cell& e : cells)
        EXPECT_DOUBLE_EQ(model.DECK_LOAD_SURFACE(e.row, e.side, e.s, e.end), e.v)
            << e.row << " " << e.side << " " << e.s << " " << e.end;
    EXPECT_EQ(model.DECK_LOAD_LINES(16, 1), 1);
    EXPECT_EQ(model.DECK_LOAD_LINES(16, 2), -1);
    EXPECT_EQ(model.DECK_LOAD_LINES(17, 1), -1);
    EXPECT_EQ(model.DECK_LOAD_LINES(17, 2), -2);
    EXPECT_EQ(chk(), "");
}

TEST_F(UcgDeckLoadTest, TengaPartnerPassesAGirderThatCoincides) {
    // Girder 2 branches off girder 1 at cross beam 3.
    make_grid({4.0, 2.0, 0.0}, 5);
    place_lines({{"L1", 5.0}, {"R1", -1.0}, {"CL", 2.0}});
    // Girder 2 now shares girder 1's point at this one cross beam. The partner has to be apart
    // from girder 1 over the whole range, so girder 3 is taken everywhere and the position is 1.0
    // / 4.0 = 0.25.
    model.GIRDER_POINT(2, 3, 2) = 4.0;
    ASSERT_EQ(run({tenga(1, 1, 1, 5, 1.0, 2.0)}), -1) << chk();
    expect_row({16, 2, "添架物-1", -1, -3, 2.0, 0.25});
}

TEST_F(UcgDeckLoadTest, UtilityBetweenBranchGirdersStops) {
    struct Case {
        std::string card;
        const char* text;
    };
    const Case cases[] = {
        {accessory(1, 5, 1.0, 0.0, 1.0, 0.0), "左側桁分岐の場合，このタイプ添架物入力できない"},
        {accessory(1, 5, 0.0, 1.0, 0.0, 1.0), "右側桁分岐の場合，このタイプ添架物入力できない"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        install_scripted();
        fresh_listing();
        make_grid({3.0, 0.0}, 5);
        place_lines(FULL_LINES);
        // With two girders there is no further one to turn to: at cross beam 4 the span between
        // them has no length, so a position on it cannot be formed and the conversion stops.
        model.GIRDER_POINT(2, 4, 2) = 3.0;
        EXPECT_EQ(run({c.card}), 1);
        EXPECT_TRUE(chk_has(to_cp932(c.text) + " "));
        const std::vector<std::string> boxes = calls("message_box");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(
            boxes[0].starts_with(std::string("message_box|PRESS <ENTER> KEY TO Exit ...See *.CHK |") + c.text + "|"))
            << boxes[0];
        EXPECT_TRUE(calls("run_editor_and_wait").empty());
    }
}

// ---------------------------------------------------------------- the Part's edge cases

TEST_F(UcgDeckLoadTest, OnlyAWalkwayWidthGivesTheLanesTwoAndThree) {
    // E without A and C leaves a carriageway from E to R1, there being no F, but no walkway strip.
    // Hence the crowd load requests nothing.
    place_lines({{"L1", 4.0}, {"E", 3.5}, {"R1", -1.0}, {"CL", 1.5}});
    ASSERT_EQ(run({live("B-L")}), -1) << chk();
    EXPECT_EQ(model.LIVE_REQUEST_BL, 1);
    EXPECT_EQ(model.LIVE_LANE_LINE(2, 1), 2);
    EXPECT_EQ(model.LIVE_LANE_LINE(2, 2), 3);
    EXPECT_EQ(model.LIVE_REQUEST_CROWD, 0);
}

TEST_F(UcgDeckLoadTest, AMedianSplitsTheCarriageway) {
    // The indices follow the list: E 2, G 3, H 4, F 5. Each half is a carriageway of its own, so
    // the request counts 2. The right pavement is written from the outside inwards as 5, 4, while
    // the lane lines run across the deck as 2, 3, 4, 5.
    place_lines({{"L1", 4.0}, {"E", 3.5}, {"G", 2.0}, {"H", 1.0}, {"F", -0.5}, {"R1", -1.0}, {"CL", 1.5}});
    ASSERT_EQ(run({uniform({2.5}), live("B-L")}), -1) << chk();
    expect_row({2, 3, "車道舗装_左", 2, 3, 2.5, 2.5});
    expect_row({3, 3, "車道舗装_右", 5, 4, 2.5, 2.5});
    EXPECT_EQ(model.LIVE_REQUEST_BL, 2);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(model.LIVE_LANE_LINE(2, k), k + 1);
}

TEST_F(UcgDeckLoadTest, TheMedianLoadTakesItsLinesAndPositionFromTheCenterCard) {
    const std::vector<std::string> cards = {ranged("CANT-L", 1, 5, {1.0, 1.0}), ranged("WIDE", 1, 5, {0.5, 0.5}),
                                            ranged("CENTER", 1, 5, {1.8, 0.3, 0.2}), ranged("SEPARATOR", 2, 4, {4.0})};
    ASSERT_EQ(run_with_line_cards(cards), -1) << chk();
    // L1, L2 = E, L3 = G, R3 = H, R2 = F, R1.
    EXPECT_EQ(model.DECK_LOAD_KIND(15), 2);
    EXPECT_EQ(from_cp932(model.DECK_LOAD_CASE_NAME(15).trimmed()), "中央分離帯");
    EXPECT_EQ(model.DECK_LOAD_LINES(15, 1), 3);
    EXPECT_EQ(model.DECK_LOAD_LINES(15, 2), 4);
    expect_cells(15, 1, 4.0, 2, 4);
    // The position 0.3 / (0.3 + 0.2) = 0.6 comes from the CENTER card over the whole bridge, so it
    // covers both ends of the separator's range. The load itself stays within cross beams 2-4.
    EXPECT_DOUBLE_EQ(model.DECK_LOAD_SURFACE(15, 2, 2, 2), 0.6);
    EXPECT_DOUBLE_EQ(model.DECK_LOAD_SURFACE(15, 2, 4, 1), 0.6);
    EXPECT_EQ(chk().find("gives its position"), std::string::npos) << chk();
}

TEST_F(UcgDeckLoadTest, AMedianLoadBeyondTheMedianCardsLeavesAWarning) {
    // The median 0.3 / 0.2 over cross beams 1-3 only; the later CENTER card
    // has none, so the separator's intervals 3 and 4 have no position.
    const std::vector<std::string> cards = {ranged("CANT-L", 1, 5, {1.0, 1.0}), ranged("WIDE", 1, 5, {0.5, 0.5}),
                                            ranged("CENTER", 1, 3, {1.8, 0.3, 0.2}), ranged("CENTER", 3, 5, {1.8}),
                                            ranged("SEPARATOR", 1, 5, {4.0})};
    ASSERT_EQ(run_with_line_cards(cards), -1) << chk();
    // The load is entered on all four intervals although the position below exists for two only.
    expect_cells(15, 1, 4.0, 1, 5);
    const double start[] = {0.6, 0.6, 0.0, 0.0, 0.0};  // (s, 2)
    const double end[] = {0.0, 0.6, 0.6, 0.0, 0.0};    // (s, 1)
    for (int s = 1; s <= 5; ++s) {
        EXPECT_DOUBLE_EQ(model.DECK_LOAD_SURFACE(15, 2, s, 2), start[s - 1]) << s;
        EXPECT_DOUBLE_EQ(model.DECK_LOAD_SURFACE(15, 2, s, 1), end[s - 1]) << s;
    }
    const std::string listing = chk();
    EXPECT_NE(listing.find("Load 中央分離帯: no CENTER card with a median gives its position between cross beams 3 "
                           "and 4; there it stands on its first line\n 入力データ = " +
                           from_cp932(trim_right(cards.back())) + "\n"),
              std::string::npos)
        << listing;
    EXPECT_TRUE(calls("message_box").empty());
}

TEST_F(UcgDeckLoadTest, UniformWithoutPavementSetsTheSnowLines) {
    ASSERT_EQ(run({uniform({0.0, 0.0, 0.0, 0.0})}), -1);
    EXPECT_EQ(model.DECK_LOAD_KIND(2), 0);
    // The snow lines are set by the card itself, even when its snow value is absent and no snow
    // case is counted.
    EXPECT_EQ(model.SNOW_LINE(1, 1), 1);
    EXPECT_EQ(model.SNOW_LINE(1, 2), 7);
    EXPECT_EQ(model.NUMBER_SNOW, 0);
    EXPECT_EQ(model.NUMBER_DECK_LOAD, 16);
}

TEST_F(UcgDeckLoadTest, GirderWeightLeavesOutAnIntervalWithoutMember) {
    make_grid({4.0, 2.0, 0.0}, 10);
    place_lines(FULL_LINES);
    // Takes away the member of girder 3 in its last interval. Its weight must then be missing from
    // start cell 9 and end cell 10, although the card covers cross beams 1-10.
    model.GIRDER_ELEMENT(3, 9) = 0;
    ASSERT_EQ(run({girder_card("GIRDER", 1, 10, 10.0, {3}), girder_card("HAUNCH", 1, 10, 2.0, {0, 3})}), -1) << chk();
    // Rows 16-18 belong to the three girders, 19-21 to their haunches and 22 is the empty last
    // one. Every girder has its row whether loaded or not, so girder 3 is found at 18 and 21.
    EXPECT_EQ(model.NUMBER_DECK_LOAD, 16 + 3 + 3);
    for (int row : {16, 17, 19, 20, 22}) EXPECT_EQ(model.DECK_LOAD_KIND(row), 0) << row;
    for (const auto& [row, name, v] : {std::tuple{18, "桁自重_3", 10.0}, std::tuple{21, "ハンチ_3", 2.0}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(from_cp932(model.DECK_LOAD_CASE_NAME(row).trimmed()), name);
        EXPECT_EQ(model.DECK_LOAD_LINES(row, 1), -3);
        EXPECT_EQ(model.DECK_LOAD_LINES(row, 2), -3);
        EXPECT_EQ(model.DECK_LOAD_SURFACE(row, 1, 8, 2), v);
        EXPECT_EQ(model.DECK_LOAD_SURFACE(row, 1, 9, 1), v);
        EXPECT_EQ(model.DECK_LOAD_SURFACE(row, 1, 9, 2), 0.0);
        EXPECT_EQ(model.DECK_LOAD_SURFACE(row, 1, 10, 1), 0.0);
    }
}

TEST_F(UcgDeckLoadTest, HaunchesWithoutGirderCardsFollowTheUtilities) {
    // One utility (row 16); no GIRDER card, so the haunch of girder g takes
    // row 16 + g and the layout ends with one empty row: 16 + 1 + 2 rows.
    ASSERT_EQ(run({accessory(1, 5, -0.5, 0.0, 1.0, 0.0), girder_card("HAUNCH", 1, 5, 2.0, {1, 2})}), -1) << chk();
    EXPECT_EQ(model.NUMBER_DECK_LOAD, 19);
    expect_row({16, 2, "添架物-1", 1, -1, 1.0, 0.5});
    expect_row({17, 2, "ハンチ_1", -1, -1, 2.0, 0.0});
    expect_row({18, 2, "ハンチ_2", -2, -2, 2.0, 0.0});
    expect_row({19, 0, "", 0, 0, 0.0, 0.0});
}

TEST_F(UcgDeckLoadTest, BothLiveClassesAreRequested) {
    ASSERT_EQ(run({live("B-L"), live("  A-L")}), -1);
    EXPECT_EQ(model.LIVE_REQUEST_BL, 1);
    EXPECT_EQ(model.LIVE_REQUEST_AL, 1);
    // Row 2 serves class B-L and row 3 class A-L. Both get the same carriageway from E to F.
    for (int kind : {2, 3}) {
        EXPECT_EQ(model.LIVE_LANE_LINE(kind, 1), 4);
        EXPECT_EQ(model.LIVE_LANE_LINE(kind, 2), 5);
    }
}

// ---------------------------------------------------------------- input errors

struct Fault {
    const char* what;
    std::vector<std::string> cards;
    const char* message;
    int named_card;  // the card the stop names
};

TEST_F(UcgDeckLoadTest, InputErrorsNameTheCardAndStop) {
    // Some of these depend on the order of the cards: a haunch may stand without GIRDER cards, but
    // not before one, and a right utility needs a right load on the first loaded card. TENGA1 with
    // load 0.0 is not counted, so a later TENGA1 with a load has no row. The distances 5.0 and 3.5
    // both exceed the 3.0 between the two girders.
    const Fault faults[] = {
        {"right utility after a left-only first card",
         {accessory(1, 5, -0.5, 0.0, 1.0, 0.0), accessory(1, 5, 0.0, -0.25, 0.0, 1.0)},
         "The first loaded ACCESSORY card has no right utility load",
         1},
        {"negative utility", {accessory(1, 5, -0.5, 0.0, -1.0, 0.0)}, "A utility load of this card is negative", 0},
        {"haunch first",
         {girder_card("HAUNCH", 1, 5, 2.0, {1}), girder_card("GIRDER", 1, 5, 10.0, {1})},
         "HAUNCH card before the first GIRDER card",
         0},
        {"girder above the last", {girder_card("GIRDER", 1, 5, 10.0, {1, 3})}, "Girder 3 lies outside 1..2", 0},
        {"haunch above the last girder",
         {girder_card("GIRDER", 1, 5, 10.0, {1, 2}), girder_card("HAUNCH", 1, 5, 2.0, {3})},
         "Girder 3 lies outside 1..2 (NUMBER_GIRDER)",
         1},
        {"range beyond the last cross beam", {ranged("SLAB", 2, 6, {6.0})}, "Cross beams 2..6 lie outside 1..5", 0},
        {"range from cross beam 0", {ranged("KERB", 0, 5, {1.0, 0.0})}, "Cross beams 0..5 lie outside 1..5", 0},
        {"field without a number", {card("SLAB", {i5(1), i5(5), "    6.0.0 "})}, "Columns 21-30 hold no number.", 0},
        {"cross beam without an integer",
         {card("SLAB", {"  1.0", i5(5), f10(6.0)})},
         "Columns 11-15 hold no integer.",
         0},
        {"curb without gravity",
         {ranged("CURB", 1, 5, {2.0, 0.0})},
         "Load 地覆(左): no GRAVITY card gives its lines",
         0},
        {"separator without median",
         {ranged("SEPARATOR", 1, 5, {2.0})},
         "no CENTER card with a median gives its lines",
         0},
        {"point load on no girder",
         {point_load({{201, 1.0}, {203, 100.0}})},
         "node 203: no girder has this node at cross beam 2",
         0},
        {"point load beyond the cross beams", {point_load({{601, 100.0}})}, "cross beam 6 lies outside 1..5", 0},
        {"utility beyond the last girder",
         {accessory(1, 5, 5.0, 0.0, 1.0, 0.0)},
         "left utility distance reaches beyond the last girder",
         0},
        {"utility beyond the first girder",
         {accessory(1, 5, 0.0, 3.5, 0.0, 1.0)},
         "right utility distance reaches beyond girder 1",
         0},
        {"tenga girder", {tenga(1, 3, 1, 5, 1.0, 1.0)}, "Girder 3 lies outside 1..2", 0},
        {"tenga not counted", {tenga(1, 1, 1, 5, 1.0, 0.0), tenga(1, 1, 1, 5, 1.0, 1.0)}, "TENGA1 is not counted", 1},
        {"tenga gap", {tenga(2, 1, 1, 5, 1.0, 1.0)}, "TENGA2 without TENGA1", 0},
        {"negative tenga", {tenga(1, 1, 1, 5, 1.0, -1.0)}, "The utility load of this card is negative", 0},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        install_scripted();
        fresh_listing();
        // The grid and lines from SetUp serve all cases, since no card here changes them and each
        // run clears the load tables.
        EXPECT_EQ(run(f.cards), 1);
        const std::string listing = chk();
        EXPECT_NE(listing.find(f.message), std::string::npos) << listing;
        const std::string named = from_cp932(trim_right(f.cards[static_cast<std::size_t>(f.named_card)]));
        EXPECT_NE(listing.find(" 入力データ = " + named + "\n"), std::string::npos) << listing;
        EXPECT_EQ(calls("message_box").size(), 1u);
        EXPECT_TRUE(calls("run_editor_and_wait").empty());
    }
}

// Loads on deck lines that do not exist or have no point where the load is.
TEST_F(UcgDeckLoadTest, LoadsNeedTheirDeckLines) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, double>> lines;
        int unplaced_line, unplaced_sway;  // a point no card placed (0: none)
        bool center;
        std::vector<std::string> cards;
        const char* message;
    };
    // FULL_LINES without A. The left walkway slab runs from A to C, so C alone cannot carry it.
    const std::vector<std::pair<std::string, double>> no_outer = {{"L1", 4.0}, {"C", 3.4},   {"E", 3.3}, {"F", -0.3},
                                                                  {"B", -0.8}, {"R1", -1.0}, {"CL", 1.5}};
    const Case cases[] = {
        {"walkway slab without the outer strip",
         no_outer,
         0,
         0,
         true,
         {uniform({0.0, 0.0, 0.0, 3.0})},
         "Load 歩道床版(左): a deck line it stands on does not exist"},
        {"formwork on an edge without its last point",
         FULL_LINES,
         7,
         5,
         true,
         {uniform({0.0, 1.0})},
         "Load 型枠 stands on deck line R1, which has no point at cross beam 5"},
        {"lane line without a point",
         FULL_LINES,
         4,
         3,
         true,
         {live("B-L")},
         "Load 活荷重の車道 stands on deck line E, which has no point at cross beam 3"},
        {"utility outside girder 1 without L1",
         FULL_LINES,
         1,
         2,
         true,
         {accessory(2, 4, -0.5, 0.0, 1.0, 0.0)},
         "Load 添架物-1 stands on deck line L1, which has no point at cross beam 2"},
        {"live without centre line",
         FULL_LINES,
         0,
         0,
         false,
         {live("B-L")},
         "LIVE card in a data set without a CENTER card"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        install_scripted();
        fresh_listing();
        place_lines(c.lines);
        // Both overrides have to follow place_lines, which sets center_card from the list and
        // marks each point as given. In the last case CL still has its index and points, so the
        // stop rests on the missing card alone.
        state.lines.center_card = c.center;
        if (c.unplaced_line > 0) state.lines.POINT_GIVEN(c.unplaced_line, c.unplaced_sway) = 0;
        EXPECT_EQ(run(c.cards), 1);
        const std::string listing = chk();
        EXPECT_NE(listing.find(c.message), std::string::npos) << listing;
        EXPECT_NE(listing.find(" 入力データ = " + from_cp932(trim_right(c.cards.front())) + "\n"), std::string::npos);
    }
}

// A set without any line card: L1 and R1 exist but have no point.
TEST_F(UcgDeckLoadTest, LoadsOnDeckLinesStopInASetWithoutLineCards) {
    struct Case {
        std::string card;
        const char* message;
    };
    // The points are checked from the load's own first cross beam, so the card over 2-4 reports
    // cross beam 2. SLAB and snow over the whole bridge report cross beam 1.
    const Case cases[] = {
        {ranged("SLAB", 1, 5, {6.0}), "Load 床版 stands on deck line L1, which has no point at cross beam 1"},
        {uniform({0.0, 0.0, 0.7}), "Load 雪荷重 stands on deck line L1, which has no point at cross beam 1"},
        {ranged("SLAB", 2, 4, {6.0}), "Load 床版 stands on deck line L1, which has no point at cross beam 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        install_scripted();
        fresh_listing();
        EXPECT_EQ(run_with_line_cards({c.card}), 1);
        const std::string listing = chk();
        EXPECT_NE(listing.find(c.message), std::string::npos) << listing;
        EXPECT_NE(listing.find(" 入力データ = " + from_cp932(trim_right(c.card)) + "\n"), std::string::npos);
        EXPECT_EQ(calls("message_box").size(), 1u);
    }
}

TEST_F(UcgDeckLoadTest, GirderWeightsAndPointLoadsNeedNoDeckLine) {
    ASSERT_EQ(run_with_line_cards({girder_card("GIRDER", 1, 5, 10.0, {1, 2}), point_load({{502, 5.0}})}), -1) << chk();
    // Without utilities the girders begin at row 16, so row 17 is girder 2. Node 502 is girder 2
    // at cross beam 5.
    EXPECT_EQ(model.DECK_LOAD_KIND(17), 2);
    EXPECT_EQ(model.POINT_LOAD_REF_1(1, 1), -2);
    EXPECT_EQ(model.POINT_LOAD_REF_2(1, 1), 5);
}

TEST_F(UcgDeckLoadTest, EdgeLinesThatCoincideWithTheOuterGirderStop) {
    struct Case {
        const char* what;
        // Index 1 is L1 beside girder 1 and index 7 is R1 beside girder 2, as FULL_LINES numbers
        // them.
        int line;  // the edge line moved onto its outer girder
        double y;
        std::string card;
        const char* message;
    };
    const Case cases[] = {
        {"utility outside girder 1", 1, 3.0, accessory(1, 5, -0.5, 0.0, 1.0, 0.0),
         "Deck line L1 coincides with girder 1 at cross beam 1"},
        {"utility inside R1", 7, 0.0, accessory(1, 5, 0.0, -0.5, 0.0, 1.0),
         "Deck line R1 coincides with girder 2 at cross beam 1"},
        {"TENGA walk to R1", 7, 0.0, tenga(1, 2, 1, 5, 0.5, 1.0),
         "Deck line R1 coincides with girder 2 at cross beam 1"},
        {"TENGA walk to L1", 1, 3.0, tenga(1, 1, 1, 5, -0.5, 1.0),
         "Deck line L1 coincides with girder 1 at cross beam 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        install_scripted();
        fresh_listing();
        place_lines(FULL_LINES);
        // The distance between edge line and girder becomes 0, and the position is a fraction of
        // just that distance. All five cross beams are moved, and the first one is reported.
        for (int s = 1; s <= 5; ++s) model.LINE_POINT(c.line, s, 2) = c.y;
        EXPECT_EQ(run({c.card}), 1);
        EXPECT_NE(chk().find(c.message), std::string::npos) << chk();
    }
}

TEST_F(UcgDeckLoadTest, CapacitiesOfTheTablesAreInputErrors) {
    // 1000 concentrated loads fit; the 1001st stops on its card.
    make_grid({3.0, 0.0}, 5, 40, 1000);
    place_lines(FULL_LINES);
    // 333 cards of three loads make 999 and the single load added below makes 1000. The second run
    // begins with cleared tables and stops only at load 1001.
    std::vector<std::string> cards(333, point_load({{101, 1.0}, {102, 1.0}, {201, 1.0}}));
    cards.push_back(point_load({{202, 1.0}}));
    ASSERT_EQ(run(cards), -1) << chk();
    EXPECT_EQ(model.NUMBER_POINT_LOAD, 1000);
    EXPECT_EQ(model.POINT_LOAD_REF_2(1000, 1), 2);
    cards.push_back(point_load({{301, 1.0}}));
    EXPECT_EQ(run(cards), 1);
    EXPECT_NE(chk().find("More concentrated loads than the table holds: MAX_POINT_LOAD = 1000"), std::string::npos);
    EXPECT_NE(chk().find(" 入力データ = POINT LOAD       301"), std::string::npos);

    // Deck-load rows: a haunch row beyond the table stops on its card, a
    // layout longer than the table at the end.
    install_scripted();
    fresh_listing();
    make_grid({3.0, 0.0}, 5, 18);
    place_lines(FULL_LINES);
    const std::string haunch = girder_card("HAUNCH", 1, 5, 2.0, {1, 2});
    // The girders take rows 16 and 17 and the haunches would take 18 and 19, one more than the
    // table of 18 has.
    EXPECT_EQ(run({girder_card("GIRDER", 1, 5, 10.0, {1, 2}), haunch}), 1);
    EXPECT_NE(chk().find("More deck-load rows than the table holds: MAX_DECK_LOAD = 18"), std::string::npos);
    EXPECT_NE(chk().find(" 入力データ = " + std::string(trim_right(haunch))), std::string::npos);

    install_scripted();
    fresh_listing();
    make_grid({3.0, 0.0}, 5, 19);
    place_lines(FULL_LINES);
    // Haunch rows 18 and 19 fit this table, but the layout with its empty last row needs 16 + 2 +
    // 2 = 20. The haunch weight of 0.0 shows that its rows count even when they carry nothing.
    EXPECT_EQ(run({girder_card("GIRDER", 1, 5, 10.0, {1, 2}), girder_card("HAUNCH", 1, 5, 0.0, {1, 2})}), 1);
    EXPECT_NE(chk().find("MAX_DECK_LOAD = 19"), std::string::npos);
    EXPECT_EQ(calls("message_box").size(), 1u);
}

}  // namespace
}  // namespace ortelan::test
