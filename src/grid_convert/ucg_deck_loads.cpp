// The load cards of a card-image data set. Pass 1 counts the utility loads,
// which fixes the row layout; pass 5 fills the rows in file order; the end of
// pass 5 adds the formwork row, sets the counts and checks that every load
// stands on deck lines that exist and have their points.
#include "grid_convert/ucg_deck_loads.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "grid_convert/ucg_cards.h"
#include "grid_convert/ucg_conversion.h"
#include "grid_input/read_grid_load.h"
#include "model/input_stop.h"
#include "model/plan_point.h"
#include "runtime/card_fields.h"
#include "runtime/cp932.h"

namespace ortelan {

namespace {

// Rows of the deck-load table that the layout fixes.
constexpr std::int32_t ROW_SLAB = 1;
// The unnumbered parts of the table layout are held as constants so that the row a card writes
// does not depend on the order of the cards. Rows 2 and 3 are the two halves of the carriageway
// pavement; without median lines row 2 alone spans the full width.
constexpr std::int32_t ROW_PAVEMENT_LEFT = 2;
constexpr std::int32_t ROW_PAVEMENT_RIGHT = 3;
// Rows 9 to 14 get their lines and positions from one kind of card and their intensities from
// others, so this range also bounds gravity_given and the checks at the end.
constexpr std::int32_t FIRST_GRAVITY_ROW = 9;
constexpr std::int32_t LAST_GRAVITY_ROW = 14;
// Utilities, girder weights and haunches follow one another from this row on; how many rows each
// group takes is known only after counting, so their row numbers are computed and not fixed.
constexpr std::int32_t FIRST_UTILITY_ROW = 16;

// Texts that reach the model's names or the listing, held in CP932. The values of row_name are
// found by row number, so a new entry must keep every later one in its place.
struct Texts {
    // Index equals row number. Entries 0 and 8 are empty because there is no row 0 and no card
    // here fills row 8; they keep rows 9 to 15 at their own index.
    std::array<std::string, 16> row_name{
        "",
        to_cp932("床版"),
        to_cp932("車道舗装_左"),
        to_cp932("車道舗装_右"),
        to_cp932("歩道床版(左)"),
        to_cp932("歩道床版(右)"),
        to_cp932("歩道舗装(左)"),
        to_cp932("歩道舗装(右)"),
        "",
        to_cp932("地覆(左)"),
        to_cp932("地覆(右)"),
        to_cp932("地覆(左)上高欄"),
        to_cp932("地覆(右)上高欄"),
        to_cp932("縁石(左)"),
        to_cp932("縁石(右)"),
        to_cp932("中央分離帯"),
    };
    std::string utility = to_cp932("添架物-");
    std::string girder = to_cp932("桁自重_");
    std::string haunch = to_cp932("ハンチ_");
    std::string formwork = to_cp932("型枠");
    std::string point = to_cp932("集中荷重");
    std::string snow = to_cp932("雪荷重");
    std::string crowd = to_cp932("群集荷重");
    std::string lane = to_cp932("活荷重の車道");
    std::string left_branch = to_cp932("左側桁分岐の場合，このタイプ添架物入力できない");
    std::string right_branch = to_cp932("右側桁分岐の場合，このタイプ添架物入力できない");
};

// Built on the first call and kept, so the conversions run once and references to the strings stay
// valid for the whole run.
const Texts& texts() {
    static const Texts t;
    return t;
}

std::string num(std::int64_t v) { return std::to_string(v); }

// The kind lets the counting pass tell GIRDER, ACCESSORY and TENGA cards apart without comparing
// keywords again; pass 5 goes through the function pointer of the table instead.
enum class LoadCard {
    Uniform,
    Slab,
    Gravity,
    Handrail,
    Curb,
    Kerb,
    Separator,
    Girder,
    Haunch,
    Accessory,
    Tenga,
    PointLoad,
    Live
};

// The cross beams s1..s2 of a card that has something to load: true when
// they name at least one interval. A range that names none is passed over
// with a warning; one outside the cross beams stops the conversion.
bool card_intervals(const Model& m, WorkFileSet& files, std::string_view card, std::int32_t s1, std::int32_t s2) {
    // Tested before the bounds, so a range such as 5..5 or 9..3 is only warned about even when it
    // lies outside the grid. Two cross beams are the least that enclose an interval.
    if (s2 <= s1) {
        write_card_warning(files, card,
                           "Cross beams " + num(s1) + ".." + num(s2) + " name no interval: this card loads nothing");
        return false;
    }
    if (s1 < 1 || s2 > m.NUMBER_SWAY)
        stop_on_card_error(
            files, card,
            "Cross beams " + num(s1) + ".." + num(s2) + " lie outside 1.." + num(m.NUMBER_SWAY) + " (NUMBER_SWAY)");
    return true;
}

// A row that a card is about to write lies inside the table.
void check_row_capacity(const Model& m, WorkFileSet& files, std::string_view card, std::int32_t row) {
    // Must run before the first write to a computed row, because the table is indexed directly
    // with it.
    if (row > m.MAX_DECK_LOAD)
        stop_on_card_error(files, card,
                           "More deck-load rows than the table holds: MAX_DECK_LOAD = " + num(m.MAX_DECK_LOAD));
}

// Value v on side a of every interval s1..s2 - 1 of a row: at the start of
// interval s (s, 2) and at its end (s + 1, 1).
void fill_intervals(Model& m, std::int32_t row, std::int32_t a, std::int32_t s1, std::int32_t s2, double v) {
    // For s1 = 2 and s2 = 4 this writes the cells (2, 2), (3, 1), (3, 2) and (4, 1). The start of
    // interval 4 and the end of interval 1 stay as they were, so neighbouring cards with different
    // values can meet at a cross beam.
    for (std::int32_t s = s1; s < s2; ++s) {
        m.DECK_LOAD_SURFACE(row, a, s, 2) = v;
        m.DECK_LOAD_SURFACE(row, a, s + 1, 1) = v;
    }
}

// The kinds of row the cards make, by their DECK_LOAD_TYPE_CODE entry.
enum class RowKind : std::int32_t { Line = 2, Surface = 3 };

// A row's kind and value: 1.0 for a surface row, 0.0 for a line row (the
// intensities stand in DECK_LOAD_SURFACE either way).
void set_row_kind(Model& m, std::int32_t row, RowKind kind) {
    // The enum value is an index into the model's code table, not the code itself.
    m.DECK_LOAD_KIND(row) = m.DECK_LOAD_TYPE_CODE(static_cast<std::int32_t>(kind));
    m.DECK_LOAD_VALUE(row) = kind == RowKind::Surface ? 1.0 : 0.0;
}

// Sets everything of a row but its intensities and positions. Repeating it for a later card on the
// same row does not touch the intervals already filled.
void make_row(Model& m, std::int32_t row, RowKind kind, std::string_view name, std::int32_t line1, std::int32_t line2) {
    set_row_kind(m, row, kind);
    m.DECK_LOAD_CASE_NAME(row) = name;
    m.DECK_LOAD_LINES(row, 1) = line1;
    m.DECK_LOAD_LINES(row, 2) = line2;
}

// A surface load of intensity v on a row over s1..s2, noted for the checks.
void load_surface(Model& m, UcgConversion& state, std::string_view card, std::int32_t row, std::int32_t s1,
                  std::int32_t s2, double v) {
    // Both sides get the same value, which makes the load uniform across the strip between the
    // row's two lines. The card text is copied into the span so that the check at the end can
    // still name the card.
    fill_intervals(m, row, 1, s1, s2, v);
    fill_intervals(m, row, 2, s1, s2, v);
    state.loads.spans.push_back({row, s1, s2, std::string(card)});
}

// A line load's intensity over s1..s2 (its position is set apart).
void load_line(Model& m, UcgConversion& state, std::string_view card, std::int32_t row, std::int32_t s1,
               std::int32_t s2, double v) {
    // In a line row side 1 holds the intensity and side 2 the position between the two lines, so
    // only side 1 is written here.
    fill_intervals(m, row, 1, s1, s2, v);
    state.loads.spans.push_back({row, s1, s2, std::string(card)});
}

bool point_given(const UcgConversion& state, std::int32_t line, std::int32_t s) {
    // An index outside the table counts as not given, which lets callers ask without checking the
    // line or cross beam first.
    const Mat<std::uint8_t>& given = state.lines.POINT_GIVEN;
    return given.contains(line, s) && given(line, s) != 0;
}

// Whether a card gave the position of line row 9..15 on the interval s..s + 1:
// a "GRAVITY   " card for rows 9-14, a "CENTER    " card with a median for
// row 15.
bool position_given(const UcgConversion& state, std::int32_t row, std::int32_t s) {
    // The median's flags are kept with the deck lines, since the CENTER card that sets them is
    // applied there.
    if (row == UCG_MEDIAN_ROW) {
        const Vec<std::uint8_t>& given = state.lines.MEDIAN_GIVEN;
        return given.contains(s) && given(s) != 0;
    }
    // This table stays empty until a GRAVITY card with a valid range has been applied; contains
    // then answers false for every row and interval.
    const Mat<std::uint8_t>& given = state.loads.gravity_given;
    return given.contains(row, s) && given(row, s) != 0;
}

// The name of a row for a message: its own name, else the one the layout
// gives it.
std::string row_label(const Model& m, std::int32_t row) {
    // A handrail row without its GRAVITY card has a kind and an intensity but a blank name, and
    // that is just the row a message has to describe. The layout's name serves then.
    const std::string_view own = m.DECK_LOAD_CASE_NAME(row).trimmed();
    if (!own.empty()) return std::string(own);
    if (row <= UCG_MEDIAN_ROW) return texts().row_name[static_cast<std::size_t>(row)];
    return "row " + num(row);
}

std::string line_label(const Model& m, std::int32_t line) { return std::string(m.LINE_NAME(line).trimmed()); }

// A line of a deck-load row for a message: deck line id, or girder -id.
std::string row_line_label(const Model& m, std::int32_t id) {
    // Rows keep girders as negative numbers, so -3 reads as girder 3. An id of 0 must not come
    // here, as it would be taken for girder 0.
    return id > 0 ? "deck line " + line_label(m, id) : "girder " + num(-id);
}

// Every cross beam s1..s2 has its point on the deck line.
void check_line_points(const Model& m, WorkFileSet& files, const UcgConversion& state, std::string_view card,
                       std::string_view load, std::int32_t line, std::int32_t s1, std::int32_t s2) {
    // Both ends of the range are included: a load on the intervals s1..s2 - 1 needs its line at s2
    // as well. The line must be a deck line id, not a girder.
    for (std::int32_t s = s1; s <= s2; ++s)
        if (!point_given(state, line, s))
            stop_on_card_error(files, card,
                               "Load " + std::string(load) + " stands on deck line " + line_label(m, line) +
                                   ", which has no point at cross beam " + num(s));
}

// The plan distance at cross beam s between two lines of a row (a deck line
// id > 0, girder -id).
double row_line_distance(const Model& m, std::int32_t id1, std::int32_t id2, std::int32_t s) {
    return plan_distance(line_point_at_sway(m, id1, s), line_point_at_sway(m, id2, s));
}

// Does not return, so callers may divide by the distance they have just tested. The text goes to
// the listing first and then to the stop.
[[noreturn]] void stop_on_branch_girder(WorkFileSet& files, const std::string& text) {
    files.chk().write_line(text + " ");
    stop_with_box_only(files, text, ucg_listing_caption(), "input error: utility load beside a branch girder");
}

// The order of the list is the order of preference, and 0 stands for a line that does not exist.
// With E = 0, C = 3 and A = 2 the list {E, C, A, L1} gives 3.
std::int32_t first_existing(std::initializer_list<std::int32_t> lines) {
    for (std::int32_t l : lines)
        if (l != 0) return l;
    return 0;
}

// The utility number n of a "TENGA" n card (column 6); 0 unless 1, 2 or 3.
std::int32_t tenga_number(std::string_view card) {
    // Column 6 is index 5. A card that ends before it gives a blank and so the number 0.
    const char digit = card.size() >= 6 ? card[5] : ' ';
    return digit >= '1' && digit <= '3' ? digit - '0' : 0;
}

// Numbers run through all utilities: row 16 gives 1 and row 18 gives 3, whether an ACCESSORY or a
// TENGA card fills the row.
std::string utility_name(std::int32_t row) { return texts().utility + num(row - FIRST_UTILITY_ROW + 1); }

// A utility row takes its lines, its position between them and its load q on
// the intervals s1..s2 - 1. The row holds one pair of lines for all its
// intervals: a later card that would stand the utility on another pair (and
// leave the earlier intervals' positions between lines they were not
// measured on) stops.
void load_utility_row(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card, std::int32_t row,
                      std::int32_t line1, std::int32_t line2, std::int32_t s1, std::int32_t s2, double position,
                      double q) {
    const std::string load = utility_name(row);
    // The lines are read before make_row overwrites them. A kind of 0 marks a row no card has made
    // yet, since the start clears the table, and then its lines are not compared.
    const std::int32_t had1 = m.DECK_LOAD_LINES(row, 1), had2 = m.DECK_LOAD_LINES(row, 2);
    if (m.DECK_LOAD_KIND(row) != 0 && (had1 != line1 || had2 != line2))
        stop_on_card_error(files, card,
                           "Load " + load + ": this utility already stands on " + row_line_label(m, had1) + " and " +
                               row_line_label(m, had2) + ", this card puts it on " + row_line_label(m, line1) +
                               " and " + row_line_label(m, line2) + "; one row holds one pair of lines");
    make_row(m, row, RowKind::Line, load, line1, line2);
    // Side 2 takes the position as a fraction from line1 (0) to line2 (1), so the caller must pass
    // the lines in the order in which it measured.
    fill_intervals(m, row, 2, s1, s2, position);
    load_line(m, state, card, row, s1, s2, q);
}

// ---- pass 5, card by card ----

void apply_uniform(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    // Index k is the field number: u[1] begins at column 11 and u[7] at column 71. Fields 4 to 7
    // also carry the number of the row they load.
    double u[8] = {};
    for (int k = 1; k <= 7; ++k) u[k] = ucg_f10_field(files, card, 11 + 10 * (k - 1)) * state.u;
    const UcgDeckLines& l = state.lines;
    const Texts& t = texts();
    const std::int32_t ns = m.NUMBER_SWAY;
    // Only remembered here. The formwork row comes after every counted row and is made at the end,
    // and the card is kept for its messages. A later UNIFORM card replaces both values.
    state.loads.formwork = u[2];
    state.loads.formwork_card = std::string(card);
    // The innermost existing line on each side bounds the pavement, down to the edge line itself
    // when there is no strip line.
    const std::int32_t left_edge = first_existing({l.E, l.C, l.A, l.L1});
    const std::int32_t right_edge = first_existing({l.F, l.D, l.B, l.R1});
    if (u[1] != 0.0) {
        // With median lines the pavement is split into left edge to G and right edge to H, leaving
        // the median unpaved. Both lines are needed for that.
        if (l.G != 0 && l.H != 0) {
            make_row(m, ROW_PAVEMENT_LEFT, RowKind::Surface, t.row_name[2], left_edge, l.G);
            make_row(m, ROW_PAVEMENT_RIGHT, RowKind::Surface, t.row_name[3], right_edge, l.H);
            load_surface(m, state, card, ROW_PAVEMENT_LEFT, 1, ns, u[1]);
            load_surface(m, state, card, ROW_PAVEMENT_RIGHT, 1, ns, u[1]);
        } else {
            make_row(m, ROW_PAVEMENT_LEFT, RowKind::Surface, t.row_name[2], left_edge, right_edge);
            load_surface(m, state, card, ROW_PAVEMENT_LEFT, 1, ns, u[1]);
        }
    }
    // The snow lines are set even when there is no snow load; NUMBER_SNOW and the check of the two
    // lines depend on the load.
    m.SNOW_LINE(1, 1) = l.L1;
    m.SNOW_LINE(1, 2) = l.R1;
    if (u[3] != 0.0) {
        m.NUMBER_SNOW = 1;
        m.SNOW_LOAD(1) = u[3];
        // Only noted, not checked now: a later card may still place points on these lines. The
        // check runs after the last card.
        for (std::int32_t line : {l.L1, l.R1})
            state.loads.line_uses.push_back({line, 1, ns, t.snow, std::string(card)});
    }
    // Walkway slab and pavement, left (rows 4, 6) and right (rows 5, 7).
    const std::int32_t left_inner = first_existing({l.C, l.E});
    // Here the order is D before F, unlike the pavement above, because a walkway ends at the first
    // line inwards from its outer line, not at the innermost one.
    const std::int32_t right_inner = first_existing({l.D, l.F});
    for (int k = 4; k <= 7; ++k) {
        if (u[k] == 0.0) continue;
        // Even rows 4 and 6 are left, odd rows 5 and 7 right. If the outer line A or B does not
        // exist, its 0 goes into the row and the check at the end stops on it.
        const bool left = k % 2 == 0;
        make_row(m, k, RowKind::Surface, t.row_name[static_cast<std::size_t>(k)], left ? l.A : l.B,
                 left ? left_inner : right_inner);
        load_surface(m, state, card, k, 1, ns, u[k]);
    }
}

void apply_slab(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    const auto [s1, s2] = ucg_cross_beams(files, card);
    const double v = ucg_f10_field(files, card, 21) * state.u;
    // The zero load is tested first, so a card that loads nothing gives no warning and cannot stop
    // on its range.
    if (v == 0.0 || !card_intervals(m, files, card, s1, s2)) return;
    make_row(m, ROW_SLAB, RowKind::Surface, texts().row_name[ROW_SLAB], state.lines.L1, state.lines.R1);
    load_surface(m, state, card, ROW_SLAB, s1, s2, v);
}

// The two lines of rows 9-14 as the deck lines that exist give them.
std::array<std::int32_t, 2> gravity_lines(const UcgDeckLines& l, std::int32_t row) {
    // When one of the two strip lines is missing, the kerb stands on the other for both ends, and
    // its position no longer matters. With C = 0 and E = 3 the result is {3, 3}. With neither,
    // both stay 0, which is caught only if the row is loaded.
    auto pair = [](std::int32_t a, std::int32_t b) -> std::array<std::int32_t, 2> {
        if (a != 0 && b != 0) return {a, b};
        const std::int32_t one = a != 0 ? a : b;
        return {one, one};
    };
    // Curb (9, 10) and handrail (11, 12) share their lines on each side, and differ only in
    // position and intensity.
    switch (row) {
        case 9:
        case 11:
            return {l.L1, l.A};
        case 10:
        case 12:
            return {l.R1, l.B};
        case 13:
            return pair(l.C, l.E);
        default:
            return pair(l.D, l.F);
    }
}

// Gives rows 9 to 14 their names, lines and positions, but neither kind nor intensity. Those come
// from the HANDRAIL, CURB and KERB cards, so the two sorts of card may stand in either order.
void apply_gravity(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    const auto [s1, s2] = ucg_cross_beams(files, card);
    double p[6];
    for (int k = 0; k < 6; ++k) p[k] = ucg_f10_field(files, card, 21 + 10 * static_cast<std::size_t>(k));
    if (!card_intervals(m, files, card, s1, s2)) return;
    Mat<std::uint8_t>& given = state.loads.gravity_given;
    // Allocated by the first card that reaches this point and then kept, so flags from several
    // GRAVITY cards add up. The first index runs from 9 to 14, not from 1.
    if (given.empty()) given.reset({Bounds{FIRST_GRAVITY_ROW, LAST_GRAVITY_ROW}, Bounds{1, m.NUMBER_SWAY}});
    for (std::int32_t row = FIRST_GRAVITY_ROW; row <= LAST_GRAVITY_ROW; ++row) {
        // All six rows are written by every card, loaded or not. For p = 0.25 the stored position
        // is 0.75, counted from the row's first line.
        const std::array<std::int32_t, 2> lines = gravity_lines(state.lines, row);
        m.DECK_LOAD_CASE_NAME(row) = texts().row_name[static_cast<std::size_t>(row)];
        m.DECK_LOAD_LINES(row, 1) = lines[0];
        m.DECK_LOAD_LINES(row, 2) = lines[1];
        // Each p is measured from the inner line, the row's second line.
        fill_intervals(m, row, 2, s1, s2, 1.0 - p[row - FIRST_GRAVITY_ROW]);
        // One flag per interval, so s2 itself gets none.
        for (std::int32_t s = s1; s < s2; ++s) given(row, s) = 1;
    }
}

// "HANDRAIL  ", "CURB      ", "KERB      " (left row, right row) and
// "SEPARATOR " (one value): kind and intensity only.
void apply_line_intensity(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card,
                          std::int32_t left_row, std::int32_t right_row) {
    const auto [s1, s2] = ucg_cross_beams(files, card);
    const double vl = ucg_f10_field(files, card, 21) * state.u;
    // A right_row of 0 means the card has a single value, and columns 31 onwards are not read as a
    // load.
    const double vr = right_row != 0 ? ucg_f10_field(files, card, 31) * state.u : 0.0;
    if ((vl == 0.0 && vr == 0.0) || !card_intervals(m, files, card, s1, s2)) return;
    for (const auto& [row, v] : {std::pair{left_row, vl}, std::pair{right_row, vr}}) {
        if (v == 0.0) continue;
        // set_row_kind is used instead of make_row so that the name and lines a GRAVITY or CENTER
        // card has already given are kept. A blank name later tells the check that no such card
        // came.
        set_row_kind(m, row, RowKind::Line);
        load_line(m, state, card, row, s1, s2, v);
    }
}

void apply_handrail(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    apply_line_intensity(m, files, state, card, 11, 12);
}
void apply_curb(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    apply_line_intensity(m, files, state, card, 9, 10);
}
void apply_kerb(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    apply_line_intensity(m, files, state, card, 13, 14);
}
void apply_separator(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    apply_line_intensity(m, files, state, card, UCG_MEDIAN_ROW, 0);
}

// "GIRDER    " and "HAUNCH    ": one row per listed girder, no load on the
// intervals where the girder owns no member.
void apply_girder_weight(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card, bool haunch) {
    UcgDeckLoads& loads = state.loads;
    // Haunch rows start behind the girder rows, and n_girder is 0 until the first GIRDER card is
    // applied. Without this stop the haunches would land on the rows the girders take later. A set
    // with no GIRDER card at all passes.
    if (haunch && loads.girder_card && loads.n_girder == 0)
        stop_on_card_error(files, card, "HAUNCH card before the first GIRDER card: the GIRDER cards come first");
    const auto [s1, s2] = ucg_cross_beams(files, card);
    const double v = ucg_f10_field(files, card, 21) * state.u;
    std::int32_t list[10];
    for (int k = 0; k < 10; ++k) {
        const std::size_t first = 31 + 5 * static_cast<std::size_t>(k);
        list[k] = ucg_integer_field(files, card, first, first + 4);
    }
    // Row number is 15 + n_att + g for a girder, with n_girder added for a haunch. With 3 utility
    // rows and 4 girders, girder 2 gets row 20 and its haunch row 24.
    std::int32_t first_row = FIRST_UTILITY_ROW - 1 + loads.n_att;
    if (haunch) {
        first_row += loads.n_girder;
        loads.n_haunch = m.NUMBER_GIRDER;
    } else {
        // A whole block of one row per girder is reserved, even if the card lists few girders or
        // has no load. That keeps the row of girder g fixed whatever the cards list.
        loads.n_girder = m.NUMBER_GIRDER;
    }
    // Comes after the counts above, so a card with zero load still reserves its rows.
    if (v == 0.0) return;
    // The whole list is tested before any row is written. An upper bound suffices here, because
    // entries of 0 or less are passed over below.
    for (std::int32_t g : list)
        if (g > m.NUMBER_GIRDER)
            stop_on_card_error(files, card,
                               "Girder " + num(g) + " lies outside 1.." + num(m.NUMBER_GIRDER) + " (NUMBER_GIRDER)");
    if (!card_intervals(m, files, card, s1, s2)) return;
    const std::string& prefix = haunch ? texts().haunch : texts().girder;
    for (std::int32_t g : list) {
        if (g <= 0) continue;
        const std::int32_t row = first_row + g;
        check_row_capacity(m, files, card, row);
        make_row(m, row, RowKind::Line, prefix + num(g), -g, -g);
        load_line(m, state, card, row, s1, s2, v);
        // Both lines of the row are the girder itself, so the position is 0 on every interval.
        fill_intervals(m, row, 2, s1, s2, 0.0);
        // The load is first laid over the full range and then taken out again where the girder has
        // no member. Passing s and s + 1 clears that one interval and leaves both neighbours
        // loaded.
        for (std::int32_t s = s1; s < s2; ++s)
            if (m.GIRDER_ELEMENT(g, s) <= 0) fill_intervals(m, row, 1, s, s + 1, 0.0);
    }
}

void apply_girder(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    apply_girder_weight(m, files, state, card, false);
}
void apply_haunch(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    apply_girder_weight(m, files, state, card, true);
}

// One utility of an "ACCESSORY " card. a > 0: between girders, a measured
// inwards from the outer girder (girder 1 on the left, the last girder on
// the right), walking on past each girder it reaches. a < 0: between the
// outer girder and the edge line, measured outwards from girder 1 on the
// left, inwards from R1 on the right. The row's lines run left to right.
void place_utility(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card, std::int32_t row,
                   std::int32_t s1, std::int32_t s2, double a, double q, bool left) {
    // The caller has excluded a distance of 0, so the sign of a alone chooses between the two ways
    // of placing.
    const std::int32_t ng = m.NUMBER_GIRDER;
    const std::int32_t outer = left ? 1 : ng;
    const std::int32_t inward = left ? 1 : -1;
    std::int32_t line1 = 0, line2 = 0;
    double position = 0.0;
    if (a > 0.0) {
        std::int32_t j = outer;
        // The row has one pair of girders for all its intervals, so moving to the next pair starts
        // the range again at s1. With a girder spacing of 2.0 and a = 3.0 on the left, the first
        // pass leaves a = 1.0 and j = 2.
        for (std::int32_t s = s1; s <= s2; ++s) {
            // Tested before the distance is taken, so no girder outside 1..NUMBER_GIRDER is looked
            // up. This also ends the walk, as each restart moves one girder inwards.
            const std::int32_t next = j + inward;
            if (next < 1 || next > ng)
                stop_on_card_error(files, card,
                                   left ? "The left utility distance reaches beyond the last girder"
                                        : "The right utility distance reaches beyond girder 1");
            const double d = row_line_distance(m, -j, -next, s);
            if (d < UCG_SAME_POINT) stop_on_branch_girder(files, left ? texts().left_branch : texts().right_branch);
            if (d < a) {
                a -= d;
                j = next;
                // The loop's increment brings s back to s1.
                s = s1 - 1;
                continue;
            }
            // The position counts from the left line of the pair, so the right side turns its
            // distance round. With d = 2.0 and a = 0.5 the left gives 0.25 and the right 0.75.
            position = left ? a / d : (d - a) / d;
        }
        // On the right j is the outer girder of the pair and becomes the second line, which keeps
        // the row running from left to right.
        line1 = left ? -j : -(j - 1);
        line2 = left ? -(j + 1) : -j;
    } else {
        const std::int32_t edge = left ? state.lines.L1 : state.lines.R1;
        // The edge line's coordinates are 0 until a card places them, so its points are checked
        // before a distance is taken. The CANT-L card must therefore stand before this card in the
        // file.
        check_line_points(m, files, state, card, utility_name(row), edge, s1, s2);
        for (std::int32_t s = s1; s <= s2; ++s) {
            const double d = row_line_distance(m, -outer, edge, s);
            if (d < UCG_SAME_POINT)
                stop_on_card_error(files, card,
                                   "Deck line " + line_label(m, edge) + " coincides with girder " + num(outer) +
                                       " at cross beam " + num(s) + ": the " +
                                       (left ? "left utility cannot be placed outside it"
                                             : "right utility cannot be placed inside it"));
            // With a = -0.5 and d = 2.0 both sides give 0.75: on the left counted from L1, so 0.5
            // outside girder 1; on the right counted from the last girder, so 0.5 inside R1.
            position = (a + d) / d;
        }
        line1 = left ? edge : -outer;
        line2 = left ? -outer : edge;
    }
    load_utility_row(m, files, state, card, row, line1, line2, s1, s2, position, q);
}

void apply_accessory(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    const auto [s1, s2] = ucg_cross_beams(files, card);
    const double al = ucg_f10_field(files, card, 21), ar = ucg_f10_field(files, card, 31);
    const double ql = ucg_f10_field(files, card, 41) * state.u, qr = ucg_f10_field(files, card, 51) * state.u;
    if (ql < 0.0 || qr < 0.0) stop_on_card_error(files, card, "A utility load of this card is negative");
    const UcgDeckLoads& loads = state.loads;
    // A row exists only for a side that the first loaded card had, because the rows behind it have
    // already been given to other loads. Adding one now would shift or overwrite them.
    if (ql > 0.0 && loads.accessory_left_row == 0)
        stop_on_card_error(files, card,
                           "The first loaded ACCESSORY card has no left utility load; a later card cannot add one");
    if (qr > 0.0 && loads.accessory_right_row == 0)
        stop_on_card_error(files, card,
                           "The first loaded ACCESSORY card has no right utility load; a later card cannot add one");
    if ((ql == 0.0 && qr == 0.0) || !card_intervals(m, files, card, s1, s2)) return;
    struct Side {
        double q, a;
        std::int32_t row;
        bool left;
    };
    for (const Side& side :
         {Side{ql, al, loads.accessory_left_row, true}, Side{qr, ar, loads.accessory_right_row, false}}) {
        if (side.q == 0.0) continue;
        // A distance of 0 fits neither way of measuring, so this side is left out with a warning
        // and the other side is still entered.
        if (side.a == 0.0) {
            write_card_warning(
                files, card,
                std::string(side.left ? "The left" : "The right") + " utility load has distance 0 and is not entered");
            continue;
        }
        check_row_capacity(m, files, card, side.row);
        place_utility(m, files, state, card, side.row, s1, s2, side.a, side.q, side.left);
    }
}

void apply_tenga(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    const std::int32_t n = tenga_number(card);
    // The counting pass ignores such a card too, so no row has been reserved for it.
    if (n == 0) {
        write_card_warning(files, card, "TENGA card without the utility number 1, 2 or 3 in column 6: passed over");
        return;
    }
    const std::int32_t g = ucg_integer_field(files, card, 7, 10);
    const auto [s1, s2] = ucg_cross_beams(files, card);
    const double t = ucg_f10_field(files, card, 21), q = ucg_f10_field(files, card, 31) * state.u;
    if (q < 0.0) stop_on_card_error(files, card, "The utility load of this card is negative");
    if (q == 0.0) return;
    const UcgDeckLoads& loads = state.loads;
    // The first card of each number decides whether it has a row. A first card without load
    // followed by a loaded one stops here, since no row was counted for it.
    if (!loads.tenga_counted[static_cast<std::size_t>(n)])
        stop_on_card_error(files, card,
                           "Utility TENGA" + num(n) + " is not counted: its first card has no positive load");
    // The row follows from n itself, while n_att counts only the utilities present. If TENGA2
    // alone were counted, its row would be the one where the girder rows begin.
    for (std::int32_t k = 1; k < n; ++k)
        if (!loads.tenga_counted[static_cast<std::size_t>(k)])
            stop_on_card_error(files, card,
                               "Utility TENGA" + num(n) + " without TENGA" + num(k) +
                                   ": the utility numbers are used from 1 upward without gaps");
    const std::int32_t ng = m.NUMBER_GIRDER;
    if (g < 1 || g > ng)
        stop_on_card_error(files, card, "Girder " + num(g) + " lies outside 1.." + num(ng) + " (NUMBER_GIRDER)");
    if (!card_intervals(m, files, card, s1, s2)) return;
    // These rows stand behind the ACCESSORY rows: with n_acc = 2, TENGA1 takes row 18.
    const std::int32_t row = FIRST_UTILITY_ROW - 1 + loads.n_acc + n;
    check_row_capacity(m, files, card, row);

    // The partner line: the next girder outwards, or the edge line past the
    // outer girder. Coinciding with girder g, it moves one further out.
    const bool right = t >= 0.0;
    const std::int32_t edge = right ? state.lines.R1 : state.lines.L1;
    std::int32_t partner = right ? g + 1 : g - 1;  // a girder while inside 1..ng
    // Both lambdas read partner by reference, so they follow it when it moves in the loop.
    auto on_edge = [&] { return partner < 1 || partner > ng; };
    auto partner_line = [&] { return on_edge() ? edge : -partner; };
    double position = 0.0;
    for (std::int32_t s = s1; s <= s2; ++s) {
        // Checked for each cross beam inside the loop because the partner can become the edge line
        // only after the loop has started.
        if (on_edge()) check_line_points(m, files, state, card, utility_name(row), edge, s, s);
        const double d = row_line_distance(m, -g, partner_line(), s);
        // Branch girders share nodes, and a pair of lines in one point gives no distance to divide
        // by.
        if (d < UCG_SAME_POINT) {
            if (on_edge())
                stop_on_card_error(files, card,
                                   "Deck line " + line_label(m, edge) + " coincides with girder " + num(g) +
                                       " at cross beam " + num(s) + ": the utility cannot be placed");
            // The row needs one partner for the whole range, so the loop starts again at s1. If
            // girder 2 meets girder 1 at any cross beam, girder 3 is tried for all of them. The
            // walk ends at the edge line at the latest.
            partner += right ? 1 : -1;
            s = s1 - 1;
            continue;
        }
        // Counted from girder g, the row's first line, on both sides: t = -0.6 with d = 2.4 gives
        // 0.25 of the way to the partner on the left.
        position = std::abs(t) / d;
    }
    load_utility_row(m, files, state, card, row, -g, partner_line(), s1, s2, position, q);
}

// A card holds up to three pairs of node number and load, beginning at columns 11, 31 and 51. A
// pair with load 0 is passed over before its node is looked at.
void apply_point_load(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    for (int pair = 0; pair < 3; ++pair) {
        const std::size_t c = 11 + 20 * static_cast<std::size_t>(pair);
        const std::int32_t nd = ucg_integer_field(files, card, c, c + 9);
        const double p = ucg_f10_field(files, card, c + 10) * state.u;
        if (p == 0.0) continue;
        // The node number itself gives the cross beam; it is tested before it is used as an index
        // into GRID_NODE.
        const std::int32_t s = card_node_sway(nd);
        if (s < 1 || s > m.NUMBER_SWAY)
            stop_on_card_error(files, card,
                               "Concentrated load at node " + num(nd) + ": cross beam " + num(s) + " lies outside 1.." +
                                   num(m.NUMBER_SWAY) + " (NUMBER_SWAY)");
        std::int32_t g = 0;
        // The search ends at the first match, so a node shared by branch girders is entered once,
        // on the girder with the lowest number.
        for (std::int32_t h = 1; h <= m.NUMBER_GIRDER && g == 0; ++h)
            if (m.GRID_NODE(h, s) == nd) g = h;
        if (g == 0)
            stop_on_card_error(
                files, card,
                "Concentrated load at node " + num(nd) + ": no girder has this node at cross beam " + num(s));
        // The count is raised only after the capacity test, and each load appends an entry: two
        // loads on the same node stay two entries.
        const std::int32_t k = m.NUMBER_POINT_LOAD + 1;
        if (k > m.MAX_POINT_LOAD)
            stop_on_card_error(
                files, card, "More concentrated loads than the table holds: MAX_POINT_LOAD = " + num(m.MAX_POINT_LOAD));
        m.NUMBER_POINT_LOAD = k;
        m.POINT_LOAD_KIND(k) = m.DECK_LOAD_TYPE_CODE(4);
        m.POINT_LOAD_CASE_NAME(k) = texts().point;
        // Girder and cross beam are each written twice, so both references of the load name the
        // same grid point.
        m.POINT_LOAD_REF_1(k, 1) = m.POINT_LOAD_REF_1(k, 2) = -g;
        m.POINT_LOAD_REF_2(k, 1) = m.POINT_LOAD_REF_2(k, 2) = s;
        m.POINT_LOAD_VALUE(k, 1) = p;  // values 2-4 stay not given, as the start set them
    }
}

// Only the start of the class text counts, after leading blanks. Any other class is passed over
// without a message. The kind found, 2 or 3, is also the row of LIVE_LANE_LINE.
void apply_live(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    const std::string text = card_columns(card, 11, 20);
    const std::size_t first = text.find_first_not_of(' ');
    const std::string_view cls = first == std::string::npos ? std::string_view{} : std::string_view(text).substr(first);
    std::int32_t kind = 0;
    if (cls.starts_with("B-L")) kind = 2;
    if (cls.starts_with("A-L")) kind = 3;
    if (kind == 0) return;
    const UcgDeckLines& l = state.lines;
    // center_card is set while the cards are counted, so the CENTER card may stand after this one
    // in the file.
    if (!l.center_card)
        stop_on_card_error(files, card,
                           "LIVE card in a data set without a CENTER card: the live-load spans are "
                           "measured along the centre line CL");
    const std::int32_t left = first_existing({l.E, l.C, l.A, l.L1});
    const std::int32_t right = first_existing({l.F, l.D, l.B, l.R1});
    // The request equals the number of carriageways: one from the left to the right line, or two
    // on either side of the median.
    std::int32_t request = 1;
    std::vector<std::int32_t> lanes;
    if (l.G != 0 && l.H != 0) {
        request = 2;
        lanes = {left, l.G, l.H, right};
    } else {
        lanes = {left, right};
    }
    (kind == 2 ? m.LIVE_REQUEST_BL : m.LIVE_REQUEST_AL) = request;
    // All four places are written, so with one carriageway places 3 and 4 become 0 and nothing
    // remains from an earlier card of the same class.
    for (std::size_t k = 0; k < 4; ++k)
        m.LIVE_LANE_LINE(kind, static_cast<std::int32_t>(k) + 1) = k < lanes.size() ? lanes[k] : 0;
    const std::int32_t ns = m.NUMBER_SWAY;
    for (std::int32_t line : lanes) state.loads.line_uses.push_back({line, 1, ns, texts().lane, std::string(card)});

    // Walkways for the crowd load: left (A, C|E) first, then right (B, D|F).
    m.LIVE_REQUEST_CROWD = 0;
    // Cleared for each LIVE card, because a set with both classes passes here twice and would
    // otherwise count its walkways twice.
    for (int k = 1; k <= 4; ++k) m.LIVE_LANE_LINE(1, k) = 0;
    const std::int32_t walkways[2][2] = {{l.A, first_existing({l.C, l.E})}, {l.B, first_existing({l.D, l.F})}};
    for (const auto& w : walkways) {
        if (w[0] == 0 || w[1] == 0) continue;
        // Walkways fill the places without gaps. With both present the left takes 1 and 2 and the
        // right 3 and 4; with the right one alone it takes 1 and 2.
        const std::int32_t c = 2 * m.LIVE_REQUEST_CROWD;
        m.LIVE_LANE_LINE(1, c + 1) = w[0];
        m.LIVE_LANE_LINE(1, c + 2) = w[1];
        ++m.LIVE_REQUEST_CROWD;
        for (std::int32_t line : w) state.loads.line_uses.push_back({line, 1, ns, texts().crowd, std::string(card)});
    }
}

// The load cards by their keyword (columns 1-10; "TENGA" n: columns 1-5).
struct LoadCardKey {
    // The word is compared with its trailing blanks, so they are part of the keyword. TENGA has
    // only five letters here because column 6 carries its number.
    std::string_view word;
    LoadCard kind;
    void (*apply)(Model&, WorkFileSet&, UcgConversion&, std::string_view);
};

// Both passes use this table, so a card counted in pass 1 is the same kind of card when it is
// applied. The table is static, which keeps the returned pointer valid.
const LoadCardKey* find_load_card(std::string_view card) {
    static constexpr LoadCardKey keys[] = {
        {"UNIFORM   ", LoadCard::Uniform, apply_uniform},
        {"SLAB      ", LoadCard::Slab, apply_slab},
        {"GRAVITY   ", LoadCard::Gravity, apply_gravity},
        {"HANDRAIL  ", LoadCard::Handrail, apply_handrail},
        {"CURB      ", LoadCard::Curb, apply_curb},
        {"KERB      ", LoadCard::Kerb, apply_kerb},
        {"SEPARATOR ", LoadCard::Separator, apply_separator},
        {"GIRDER    ", LoadCard::Girder, apply_girder},
        {"HAUNCH    ", LoadCard::Haunch, apply_haunch},
        {"ACCESSORY ", LoadCard::Accessory, apply_accessory},
        {"POINT LOAD", LoadCard::PointLoad, apply_point_load},
        {"LIVE      ", LoadCard::Live, apply_live},
        {"TENGA", LoadCard::Tenga, apply_tenga},
    };
    for (const LoadCardKey& k : keys)
        if (card_keyword_is(card, 1, k.word)) return &k;
    return nullptr;
}

// ---- end of pass 5: the checks ----

// A loaded row stands on lines that exist and have their points over its
// ranges; rows 9-15 have their positions from "GRAVITY   " and "CENTER    "
// cards.
void check_row_span(const Model& m, WorkFileSet& files, const UcgConversion& state, const UcgLoadSpan& span) {
    // Runs after all cards are applied, so lines and positions may come from cards that stand
    // after the load card.
    const std::int32_t row = span.row;
    const std::string load = row_label(m, row);
    for (int k = 1; k <= 2; ++k) {
        // An id of 0 has two causes, told apart by the name: GRAVITY and CENTER cards write name
        // and lines together. A blank name thus means no such card came; otherwise the card came,
        // but its deck line does not exist.
        if (m.DECK_LOAD_LINES(row, k) != 0) continue;
        if (row >= FIRST_GRAVITY_ROW && row <= LAST_GRAVITY_ROW && m.DECK_LOAD_CASE_NAME(row).blank())
            stop_on_card_error(files, span.card, "Load " + load + ": no GRAVITY card gives its lines and position");
        if (row == UCG_MEDIAN_ROW && m.DECK_LOAD_CASE_NAME(row).blank())
            stop_on_card_error(files, span.card, "Load " + load + ": no CENTER card with a median gives its lines");
        stop_on_card_error(files, span.card,
                           "Load " + load +
                               ": a deck line it stands on does not exist (its width on the first "
                               "WIDE or CENTER card is 0)");
    }
    for (int k = 1; k <= 2; ++k) {
        const std::int32_t line = m.DECK_LOAD_LINES(row, k);
        // Girder ids are negative and are left out, as girders have no entry in POINT_GIVEN.
        if (line > 0) check_line_points(m, files, state, span.card, load, line, span.s1, span.s2);
    }
    // The other rows are surfaces or had their position written together with their load, so they
    // need no such test.
    if (row < FIRST_GRAVITY_ROW || row > UCG_MEDIAN_ROW) return;
    const char* source = row == UCG_MEDIAN_ROW ? "CENTER card with a median" : "GRAVITY card";
    // A missing position is only warned about, once per span at its first gap. The cleared table
    // holds 0 there, which is the row's first line.
    for (std::int32_t s = span.s1; s < span.s2; ++s) {
        if (position_given(state, row, s)) continue;
        write_card_warning(files, span.card,
                           "Load " + load + ": no " + source + " gives its position between cross beams " + num(s) +
                               " and " + num(s + 1) + "; there it stands on its first line");
        return;
    }
}

}  // namespace

void start_ucg_deck_loads(Model& m, UcgConversion& state) {
    // Drops all counts and noted spans, so this must run before the first card is counted, not
    // between the two passes.
    state.loads = UcgDeckLoads{};
    clear_deck_load_table(m);
    // The card images fill the rows cell by cell: every table starts empty.
    m.DECK_LOAD_KIND.fill(0);
    m.DECK_LOAD_CASE_NAME.fill(Name20());
    m.DECK_LOAD_LINES.fill(0);
    m.DECK_LOAD_SURFACE.fill(0.0);
    m.DECK_LOAD_VALUE.fill(0.0);
    m.DECK_LOAD_CASE.fill(0);
    m.POINT_LOAD_KIND.fill(0);
    m.POINT_LOAD_CASE_NAME.fill(Name20());
    m.POINT_LOAD_REF_1.fill(0);
    m.POINT_LOAD_REF_2.fill(0);
    m.POINT_LOAD_CASE.fill(0);
    m.POINT_LOAD_VALUE.fill(0.0);
    // Value 1 stays 0 and is set by the load card. Values 2 onwards get the mark for not given,
    // which differs in meaning from a load of 0.
    for (std::int64_t p = 1; p <= m.POINT_LOAD_VALUE.extent(1); ++p)
        for (std::int64_t j = 2; j <= m.POINT_LOAD_VALUE.extent(2); ++j)
            m.POINT_LOAD_VALUE(p, j) = POINT_LOAD_NOT_GIVEN;
}

// Counts only; the model is not touched. Row numbers in pass 5 rest on these counts, so every card
// must have passed here before the first load card is applied.
void note_ucg_load_card(WorkFileSet& files, UcgConversion& state, std::string_view card) {
    const LoadCardKey* key = find_load_card(card);
    if (key == nullptr) return;
    UcgDeckLoads& loads = state.loads;
    loads.any_load_card = true;
    if (key->kind == LoadCard::Girder) loads.girder_card = true;
    if (key->kind == LoadCard::Accessory && !loads.accessory_counted) {
        const double ql = ucg_f10_field(files, card, 41), qr = ucg_f10_field(files, card, 51);
        // ACCESSORY cards without load are skipped until one has a load, and that one fixes the
        // rows for both sides.
        if (ql > 0.0 || qr > 0.0) {
            loads.accessory_counted = true;
            // The rows of the first loaded card hold every later card's loads.
            loads.n_acc = (ql > 0.0) + (qr > 0.0);
            // With both loads the left takes row 16 and the right row 17; with only the right one
            // it takes row 16. A row of 0 tells the later pass that this side has none.
            loads.accessory_left_row = ql > 0.0 ? FIRST_UTILITY_ROW : 0;
            loads.accessory_right_row = qr > 0.0 ? FIRST_UTILITY_ROW + (ql > 0.0) : 0;
            // Added and not assigned, because TENGA cards may already have been counted.
            loads.n_att += loads.n_acc;
        }
    }
    if (key->kind == LoadCard::Tenga) {
        const std::size_t n = static_cast<std::size_t>(tenga_number(card));
        if (n == 0) return;
        // Only the first card of each number counts, even if it has no load, so several cards for
        // one utility share a single row.
        if (loads.tenga_seen[n]) return;
        loads.tenga_seen[n] = true;
        if (ucg_f10_field(files, card, 31) > 0.0) {
            loads.tenga_counted[n] = true;
            ++loads.n_att;
        }
    }
}

bool apply_ucg_load_card(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    const LoadCardKey* key = find_load_card(card);
    if (key == nullptr) return false;
    // The rows the layout fixes; the later rows are checked one by one.
    check_row_capacity(m, files, card, UCG_MEDIAN_ROW);
    // From here the card counts as handled, also when it loads nothing. The capacity test above
    // covers rows 1 to 15, which the fixed-row cards write without a test of their own.
    key->apply(m, files, state, card);
    return true;
}

void finish_ucg_deck_loads(Model& m, WorkFileSet& files, UcgConversion& state) {
    UcgDeckLoads& loads = state.loads;
    // The first row behind all counted groups. With 3 utilities, 4 girder rows and 4 haunch rows
    // these fill rows 16 to 26, and this is row 27. No card fills it, yet it is included in the
    // count.
    const std::int32_t empty_row = FIRST_UTILITY_ROW + loads.n_att + loads.n_girder + loads.n_haunch;
    // In that example the table has 27 rows without formwork and 28 with it.
    const std::int32_t rows = empty_row + (loads.formwork != 0.0 ? 1 : 0);
    if (rows > m.MAX_DECK_LOAD)
        stop_on_ucg_error(files, "More deck-load rows than the table holds: MAX_DECK_LOAD = " + num(m.MAX_DECK_LOAD));
    m.NUMBER_DECK_LOAD = rows;
    // Must come before the checks: load_surface adds a span to the list, which is then checked
    // with the others and must not grow while the loop below runs over it.
    if (loads.formwork != 0.0) {
        const std::int32_t row = rows;
        make_row(m, row, RowKind::Surface, texts().formwork, state.lines.L1, state.lines.R1);
        load_surface(m, state, loads.formwork_card, row, 1, m.NUMBER_SWAY, loads.formwork);
    }
    for (const UcgLoadSpan& span : loads.spans) check_row_span(m, files, state, span);
    // Snow, lanes and crowd load have no row in the deck-load table, so only the points of their
    // lines are checked.
    for (const UcgLineUse& use : loads.line_uses)
        check_line_points(m, files, state, use.card, use.load, use.line, use.s1, use.s2);
}

}  // namespace ortelan
