// The load cards of a card-image data set. Pass 1 counts the utility loads,
// which fixes the row layout; pass 5 fills the rows in file order; the end of
// pass 5 adds the formwork row, sets the counts and checks that every load
// stands on deck lines that exist and have their points.
#include "grid_convert/ucg_deck_loads.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "grid_convert/ucg_conversion.h"
#include "model/input_stop.h"
#include "runtime/card_fields.h"
#include "runtime/cp932.h"

namespace ortelan {

namespace {

// Rows of the deck-load table that the layout fixes.
constexpr std::int32_t ROW_SLAB = 1;
constexpr std::int32_t ROW_PAVEMENT_LEFT = 2;
constexpr std::int32_t ROW_PAVEMENT_RIGHT = 3;
constexpr std::int32_t ROW_MEDIAN = 15;
constexpr std::int32_t FIRST_GRAVITY_ROW = 9;
constexpr std::int32_t LAST_GRAVITY_ROW = 14;
constexpr std::int32_t FIRST_UTILITY_ROW = 16;

// Two points closer than this in plan coincide (a branch girder).
constexpr double COINCIDENT = 1.0E-6;

struct Texts {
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

const Texts& texts() {
    static const Texts t;
    return t;
}

std::string num(std::int64_t v) { return std::to_string(v); }

enum class LoadCard {
    None,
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

LoadCard load_card_kind(std::string_view card) {
    struct Key {
        std::string_view word;
        LoadCard kind;
    };
    static constexpr Key keys[] = {
        {"UNIFORM   ", LoadCard::Uniform},   {"SLAB      ", LoadCard::Slab},      {"GRAVITY   ", LoadCard::Gravity},
        {"HANDRAIL  ", LoadCard::Handrail},  {"CURB      ", LoadCard::Curb},      {"KERB      ", LoadCard::Kerb},
        {"SEPARATOR ", LoadCard::Separator}, {"GIRDER    ", LoadCard::Girder},    {"HAUNCH    ", LoadCard::Haunch},
        {"ACCESSORY ", LoadCard::Accessory}, {"POINT LOAD", LoadCard::PointLoad}, {"LIVE      ", LoadCard::Live},
        {"TENGA", LoadCard::Tenga},
    };
    for (const Key& k : keys)
        if (card_keyword_is(card, 1, k.word)) return k.kind;
    return LoadCard::None;
}

// Fields of the card; one that holds no number stops the conversion.
double real_field(WorkFileSet& files, std::string_view card, std::size_t first, std::size_t last) {
    const std::optional<double> v = read_card_real(card, first, last, 4);
    if (!v)
        stop_on_card_error(files, card,
                           "A field of this card holds no number (columns " + num(first) + "-" + num(last) + ")");
    return *v;
}
std::int32_t integer_field(WorkFileSet& files, std::string_view card, std::size_t first, std::size_t last) {
    const std::optional<std::int32_t> v = read_card_integer(card, first, last);
    if (!v)
        stop_on_card_error(files, card,
                           "A field of this card holds no number (columns " + num(first) + "-" + num(last) + ")");
    return *v;
}

// The cross beams s1..s2 of a card that has something to load: true when
// they name at least one interval. A range that names none is passed over
// with a warning; one outside the cross beams stops the conversion.
bool card_intervals(const Model& m, WorkFileSet& files, std::string_view card, std::int32_t s1, std::int32_t s2) {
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
    if (row > m.MAX_DECK_LOAD)
        stop_on_card_error(files, card,
                           "More deck-load rows than the table holds: MAX_DECK_LOAD = " + num(m.MAX_DECK_LOAD));
}

// Value v on side a of every interval s1..s2 - 1 of a row: at the start of
// interval s (s, 2) and at its end (s + 1, 1).
void fill_intervals(Model& m, std::int32_t row, std::int32_t a, std::int32_t s1, std::int32_t s2, double v) {
    for (std::int32_t s = s1; s < s2; ++s) {
        m.DECK_LOAD_SURFACE(row, a, s, 2) = v;
        m.DECK_LOAD_SURFACE(row, a, s + 1, 1) = v;
    }
}

void make_surface_row(Model& m, std::int32_t row, std::string_view name, std::int32_t line1, std::int32_t line2) {
    m.DECK_LOAD_KIND(row) = m.DECK_LOAD_TYPE_CODE(3);
    m.DECK_LOAD_CASE_NAME(row) = name;
    m.DECK_LOAD_LINES(row, 1) = line1;
    m.DECK_LOAD_LINES(row, 2) = line2;
    m.DECK_LOAD_VALUE(row) = 1.0;
}

void make_line_row(Model& m, std::int32_t row, std::string_view name, std::int32_t line1, std::int32_t line2) {
    m.DECK_LOAD_KIND(row) = m.DECK_LOAD_TYPE_CODE(2);
    m.DECK_LOAD_CASE_NAME(row) = name;
    m.DECK_LOAD_LINES(row, 1) = line1;
    m.DECK_LOAD_LINES(row, 2) = line2;
    m.DECK_LOAD_VALUE(row) = 0.0;
}

// A surface load of intensity v on a row over s1..s2, noted for the checks.
void load_surface(Model& m, UcgConversion& state, std::string_view card, std::int32_t row, std::int32_t s1,
                  std::int32_t s2, double v) {
    fill_intervals(m, row, 1, s1, s2, v);
    fill_intervals(m, row, 2, s1, s2, v);
    state.loads.spans.push_back({row, s1, s2, std::string(card)});
}

// A line load's intensity over s1..s2 (its position is set apart).
void load_line(Model& m, UcgConversion& state, std::string_view card, std::int32_t row, std::int32_t s1,
               std::int32_t s2, double v) {
    fill_intervals(m, row, 1, s1, s2, v);
    state.loads.spans.push_back({row, s1, s2, std::string(card)});
}

bool point_given(const UcgConversion& state, std::int32_t line, std::int32_t s) {
    const Mat<std::uint8_t>& given = state.lines.POINT_GIVEN;
    if (line < 1 || s < 1 || line > given.extent(1) || s > given.extent(2)) return false;
    return given(line, s) != 0;
}

// The name of a row for a message: its own name, else the one the layout
// gives it.
std::string row_label(const Model& m, std::int32_t row) {
    const std::string_view own = m.DECK_LOAD_CASE_NAME(row).trimmed();
    if (!own.empty()) return std::string(own);
    if (row <= ROW_MEDIAN) return texts().row_name[static_cast<std::size_t>(row)];
    return "row " + num(row);
}

std::string line_label(const Model& m, std::int32_t line) { return std::string(m.LINE_NAME(line).trimmed()); }

// Every cross beam s1..s2 has its point on the deck line.
void check_line_points(const Model& m, WorkFileSet& files, const UcgConversion& state, std::string_view card,
                       std::string_view load, std::int32_t line, std::int32_t s1, std::int32_t s2) {
    for (std::int32_t s = s1; s <= s2; ++s)
        if (!point_given(state, line, s))
            stop_on_card_error(files, card,
                               "Load " + std::string(load) + " stands on deck line " + line_label(m, line) +
                                   ", which has no point at cross beam " + num(s));
}

double plan_distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

double girder_distance(const Model& m, std::int32_t g, std::int32_t h, std::int32_t s) {
    return plan_distance(m.GIRDER_POINT(g, s, 1), m.GIRDER_POINT(g, s, 2), m.GIRDER_POINT(h, s, 1),
                         m.GIRDER_POINT(h, s, 2));
}

double girder_line_distance(const Model& m, std::int32_t g, std::int32_t line, std::int32_t s) {
    return plan_distance(m.GIRDER_POINT(g, s, 1), m.GIRDER_POINT(g, s, 2), m.LINE_POINT(line, s, 1),
                         m.LINE_POINT(line, s, 2));
}

[[noreturn]] void stop_on_branch_girder(WorkFileSet& files, const std::string& text) {
    files.chk().write_line(text + " ");
    stop_with_box_only(files, text, ucg_listing_caption(), "input error: utility load beside a branch girder");
}

std::int32_t first_existing(std::initializer_list<std::int32_t> lines) {
    for (std::int32_t l : lines)
        if (l != 0) return l;
    return 0;
}

// ---- pass 5, card by card ----

void apply_uniform(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    double u[8] = {};
    for (int k = 1; k <= 7; ++k) u[k] = real_field(files, card, 11 + 10 * (k - 1), 20 + 10 * (k - 1)) * state.u;
    const UcgDeckLines& l = state.lines;
    const Texts& t = texts();
    const std::int32_t ns = m.NUMBER_SWAY;
    state.loads.formwork = u[2];
    state.loads.formwork_card = std::string(card);
    const std::int32_t left_edge = first_existing({l.E, l.C, l.A, l.L1});
    const std::int32_t right_edge = first_existing({l.F, l.D, l.B, l.R1});
    if (u[1] != 0.0) {
        if (l.G != 0 && l.H != 0) {
            make_surface_row(m, ROW_PAVEMENT_LEFT, t.row_name[2], left_edge, l.G);
            make_surface_row(m, ROW_PAVEMENT_RIGHT, t.row_name[3], right_edge, l.H);
            load_surface(m, state, card, ROW_PAVEMENT_LEFT, 1, ns, u[1]);
            load_surface(m, state, card, ROW_PAVEMENT_RIGHT, 1, ns, u[1]);
        } else {
            make_surface_row(m, ROW_PAVEMENT_LEFT, t.row_name[2], left_edge, right_edge);
            load_surface(m, state, card, ROW_PAVEMENT_LEFT, 1, ns, u[1]);
        }
    }
    m.SNOW_LINE(1, 1) = l.L1;
    m.SNOW_LINE(1, 2) = l.R1;
    if (u[3] != 0.0) {
        m.NUMBER_SNOW = 1;
        m.SNOW_LOAD(1) = u[3];
        for (std::int32_t line : {l.L1, l.R1})
            state.loads.line_uses.push_back({line, 1, ns, t.snow, std::string(card)});
    }
    // Walkway slab and pavement, left (rows 4, 6) and right (rows 5, 7).
    const std::int32_t left_inner = first_existing({l.C, l.E});
    const std::int32_t right_inner = first_existing({l.D, l.F});
    for (int k = 4; k <= 7; ++k) {
        if (u[k] == 0.0) continue;
        const bool left = k % 2 == 0;
        make_surface_row(m, k, t.row_name[static_cast<std::size_t>(k)], left ? l.A : l.B,
                         left ? left_inner : right_inner);
        load_surface(m, state, card, k, 1, ns, u[k]);
    }
}

void apply_slab(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    const std::int32_t s1 = integer_field(files, card, 11, 15), s2 = integer_field(files, card, 16, 20);
    const double v = real_field(files, card, 21, 30) * state.u;
    if (v == 0.0 || !card_intervals(m, files, card, s1, s2)) return;
    make_surface_row(m, ROW_SLAB, texts().row_name[ROW_SLAB], state.lines.L1, state.lines.R1);
    load_surface(m, state, card, ROW_SLAB, s1, s2, v);
}

// The two lines of rows 9-14 as the deck lines that exist give them.
std::array<std::int32_t, 2> gravity_lines(const UcgDeckLines& l, std::int32_t row) {
    auto pair = [](std::int32_t a, std::int32_t b) -> std::array<std::int32_t, 2> {
        if (a != 0 && b != 0) return {a, b};
        const std::int32_t one = a != 0 ? a : b;
        return {one, one};
    };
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

void apply_gravity(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    const std::int32_t s1 = integer_field(files, card, 11, 15), s2 = integer_field(files, card, 16, 20);
    double p[6];
    for (int k = 0; k < 6; ++k) p[k] = real_field(files, card, 21 + 10 * k, 30 + 10 * k);
    if (!card_intervals(m, files, card, s1, s2)) return;
    std::vector<std::uint8_t>& given = state.loads.gravity_given;
    const std::size_t ns = static_cast<std::size_t>(m.NUMBER_SWAY);
    given.resize(6 * (ns + 1), 0);
    for (std::int32_t row = FIRST_GRAVITY_ROW; row <= LAST_GRAVITY_ROW; ++row) {
        const std::int32_t k = row - FIRST_GRAVITY_ROW;
        const std::array<std::int32_t, 2> lines = gravity_lines(state.lines, row);
        m.DECK_LOAD_CASE_NAME(row) = texts().row_name[static_cast<std::size_t>(row)];
        m.DECK_LOAD_LINES(row, 1) = lines[0];
        m.DECK_LOAD_LINES(row, 2) = lines[1];
        // Each p is measured from the inner line, the row's second line.
        fill_intervals(m, row, 2, s1, s2, 1.0 - p[k]);
        for (std::int32_t s = s1; s < s2; ++s)
            given[static_cast<std::size_t>(k) * (ns + 1) + static_cast<std::size_t>(s)] = 1;
    }
}

// "HANDRAIL  ", "CURB      ", "KERB      " (left row, right row) and
// "SEPARATOR " (one value): kind and intensity only.
void apply_line_intensity(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card,
                          std::int32_t left_row, std::int32_t right_row) {
    const std::int32_t s1 = integer_field(files, card, 11, 15), s2 = integer_field(files, card, 16, 20);
    const double vl = real_field(files, card, 21, 30) * state.u;
    const double vr = right_row != 0 ? real_field(files, card, 31, 40) * state.u : 0.0;
    if ((vl == 0.0 && vr == 0.0) || !card_intervals(m, files, card, s1, s2)) return;
    for (const auto& [row, v] : {std::pair{left_row, vl}, std::pair{right_row, vr}}) {
        if (v == 0.0) continue;
        m.DECK_LOAD_KIND(row) = m.DECK_LOAD_TYPE_CODE(2);
        m.DECK_LOAD_VALUE(row) = 0.0;
        load_line(m, state, card, row, s1, s2, v);
    }
}

// "GIRDER    " and "HAUNCH    ": one row per listed girder, no load on the
// intervals where the girder owns no member.
void apply_girder_weight(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card, bool haunch) {
    UcgDeckLoads& loads = state.loads;
    if (haunch && loads.girder_card && loads.n_girder == 0)
        stop_on_card_error(files, card, "HAUNCH card before the first GIRDER card: the GIRDER cards come first");
    const std::int32_t s1 = integer_field(files, card, 11, 15), s2 = integer_field(files, card, 16, 20);
    const double v = real_field(files, card, 21, 30) * state.u;
    std::int32_t list[10];
    for (int k = 0; k < 10; ++k) list[k] = integer_field(files, card, 31 + 5 * k, 35 + 5 * k);
    std::int32_t first_row = FIRST_UTILITY_ROW - 1 + loads.n_att;
    if (haunch) {
        first_row += loads.n_girder;
        loads.n_haunch = m.NUMBER_GIRDER;
    } else {
        loads.n_girder = m.NUMBER_GIRDER;
    }
    if (v == 0.0) return;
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
        make_line_row(m, row, prefix + num(g), -g, -g);
        load_line(m, state, card, row, s1, s2, v);
        fill_intervals(m, row, 2, s1, s2, 0.0);
        for (std::int32_t s = s1; s < s2; ++s) {
            if (m.GIRDER_ELEMENT(g, s) > 0) continue;
            m.DECK_LOAD_SURFACE(row, 1, s, 2) = 0.0;
            m.DECK_LOAD_SURFACE(row, 1, s + 1, 1) = 0.0;
        }
    }
}

// The left utility between girders (a > 0, measured from girder 1) or
// outside girder 1 (a < 0, measured from girder 1 towards L1).
void place_left_utility(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card, std::int32_t row,
                        std::int32_t s1, std::int32_t s2, double a) {
    const std::int32_t ng = m.NUMBER_GIRDER;
    const std::string load = texts().utility + num(row - FIRST_UTILITY_ROW + 1);
    std::int32_t line1 = 0, line2 = 0;
    double position = 0.0;
    if (a > 0.0) {
        std::int32_t j = 1;
        for (std::int32_t s = s1; s <= s2; ++s) {
            if (j + 1 > ng) stop_on_card_error(files, card, "The left utility distance reaches beyond the last girder");
            const double d = girder_distance(m, j, j + 1, s);
            if (d < COINCIDENT) stop_on_branch_girder(files, texts().left_branch);
            if (d < a) {
                a -= d;
                ++j;
                s = s1 - 1;
                continue;
            }
            position = a / d;
        }
        line1 = -j;
        line2 = -(j + 1);
    } else {
        const std::int32_t l1 = state.lines.L1;
        check_line_points(m, files, state, card, load, l1, s1, s2);
        for (std::int32_t s = s1; s <= s2; ++s) {
            const double d = girder_line_distance(m, 1, l1, s);
            if (d < COINCIDENT)
                stop_on_card_error(files, card,
                                   "Deck line " + line_label(m, l1) + " coincides with girder 1 at cross beam " +
                                       num(s) + ": the left utility cannot be placed outside it");
            position = (a + d) / d;
        }
        line1 = l1;
        line2 = -1;
    }
    make_line_row(m, row, load, line1, line2);
    fill_intervals(m, row, 2, s1, s2, position);
}

// The right utility between girders (a > 0, measured from the last girder)
// or between the last girder and R1 (a < 0, measured from R1).
void place_right_utility(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card, std::int32_t row,
                         std::int32_t s1, std::int32_t s2, double a) {
    const std::int32_t ng = m.NUMBER_GIRDER;
    const std::string load = texts().utility + num(row - FIRST_UTILITY_ROW + 1);
    std::int32_t line1 = 0, line2 = 0;
    double position = 0.0;
    if (a > 0.0) {
        std::int32_t j = ng;
        for (std::int32_t s = s1; s <= s2; ++s) {
            if (j - 1 < 1) stop_on_card_error(files, card, "The right utility distance reaches beyond girder 1");
            const double d = girder_distance(m, j - 1, j, s);
            if (d < COINCIDENT) stop_on_branch_girder(files, texts().right_branch);
            if (d < a) {
                a -= d;
                --j;
                s = s1 - 1;
                continue;
            }
            position = (d - a) / d;
        }
        line1 = -(j - 1);
        line2 = -j;
    } else {
        const std::int32_t r1 = state.lines.R1;
        check_line_points(m, files, state, card, load, r1, s1, s2);
        for (std::int32_t s = s1; s <= s2; ++s) {
            const double d = girder_line_distance(m, ng, r1, s);
            if (d < COINCIDENT)
                stop_on_card_error(files, card,
                                   "Deck line " + line_label(m, r1) + " coincides with girder " + num(ng) +
                                       " at cross beam " + num(s) + ": the right utility cannot be placed inside it");
            position = (a + d) / d;
        }
        line1 = -ng;
        line2 = r1;
    }
    make_line_row(m, row, load, line1, line2);
    fill_intervals(m, row, 2, s1, s2, position);
}

void apply_accessory(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    const std::int32_t s1 = integer_field(files, card, 11, 15), s2 = integer_field(files, card, 16, 20);
    const double al = real_field(files, card, 21, 30), ar = real_field(files, card, 31, 40);
    const double ql = real_field(files, card, 41, 50) * state.u, qr = real_field(files, card, 51, 60) * state.u;
    if (ql < 0.0 || qr < 0.0) stop_on_card_error(files, card, "A utility load of this card is negative");
    const UcgDeckLoads& loads = state.loads;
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
        if (side.a == 0.0) {
            write_card_warning(
                files, card,
                std::string(side.left ? "The left" : "The right") + " utility load has distance 0 and is not entered");
            continue;
        }
        check_row_capacity(m, files, card, side.row);
        if (side.left)
            place_left_utility(m, files, state, card, side.row, s1, s2, side.a);
        else
            place_right_utility(m, files, state, card, side.row, s1, s2, side.a);
        load_line(m, state, card, side.row, s1, s2, side.q);
    }
}

void apply_tenga(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    const char digit = card.size() >= 6 ? card[5] : ' ';
    if (digit < '1' || digit > '3') {
        write_card_warning(files, card, "TENGA card without the utility number 1, 2 or 3 in column 6: passed over");
        return;
    }
    const std::int32_t n = digit - '0';
    const std::int32_t g = integer_field(files, card, 7, 10);
    const std::int32_t s1 = integer_field(files, card, 11, 15), s2 = integer_field(files, card, 16, 20);
    const double t = real_field(files, card, 21, 30), q = real_field(files, card, 31, 40) * state.u;
    if (q < 0.0) stop_on_card_error(files, card, "The utility load of this card is negative");
    if (q == 0.0) return;
    const UcgDeckLoads& loads = state.loads;
    if (!loads.tenga_counted[static_cast<std::size_t>(n)])
        stop_on_card_error(files, card,
                           "Utility TENGA" + num(n) + " is not counted: its first card has no positive load");
    for (std::int32_t k = 1; k < n; ++k)
        if (!loads.tenga_counted[static_cast<std::size_t>(k)])
            stop_on_card_error(files, card,
                               "Utility TENGA" + num(n) + " without TENGA" + num(k) +
                                   ": the utility numbers are used from 1 upward without gaps");
    const std::int32_t ng = m.NUMBER_GIRDER;
    if (g < 1 || g > ng)
        stop_on_card_error(files, card, "Girder " + num(g) + " lies outside 1.." + num(ng) + " (NUMBER_GIRDER)");
    if (!card_intervals(m, files, card, s1, s2)) return;
    const std::int32_t row = FIRST_UTILITY_ROW - 1 + loads.n_acc + n;
    check_row_capacity(m, files, card, row);
    const std::string load = texts().utility + num(loads.n_acc + n);

    // The partner line: the next girder outwards, or the edge line past the
    // outer girder. Coinciding with girder g, it moves one further out.
    const bool right = t >= 0.0;
    const std::int32_t edge = right ? state.lines.R1 : state.lines.L1;
    std::int32_t partner = right ? g + 1 : g - 1;  // a girder while inside 1..ng
    auto on_edge = [&] { return partner < 1 || partner > ng; };
    double position = 0.0;
    for (std::int32_t s = s1; s <= s2; ++s) {
        double d;
        if (on_edge()) {
            if (!point_given(state, edge, s))
                stop_on_card_error(files, card,
                                   "Load " + load + " stands on deck line " + line_label(m, edge) +
                                       ", which has no point at cross beam " + num(s));
            d = girder_line_distance(m, g, edge, s);
        } else {
            d = girder_distance(m, g, partner, s);
        }
        if (d < COINCIDENT) {
            if (on_edge())
                stop_on_card_error(files, card,
                                   "Deck line " + line_label(m, edge) + " coincides with girder " + num(g) +
                                       " at cross beam " + num(s) + ": the utility cannot be placed");
            partner += right ? 1 : -1;
            s = s1 - 1;
            continue;
        }
        position = std::abs(t) / d;
    }
    make_line_row(m, row, load, -g, on_edge() ? edge : -partner);
    fill_intervals(m, row, 2, s1, s2, position);
    load_line(m, state, card, row, s1, s2, q);
}

void apply_point_load(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    for (int pair = 0; pair < 3; ++pair) {
        const std::size_t c = 11 + 20 * static_cast<std::size_t>(pair);
        const std::int32_t nd = integer_field(files, card, c, c + 9);
        const double p = real_field(files, card, c + 10, c + 19) * state.u;
        if (p == 0.0) continue;
        const std::int32_t s = nd / 100;
        if (s < 1 || s > m.NUMBER_SWAY)
            stop_on_card_error(files, card,
                               "Concentrated load at node " + num(nd) + ": cross beam " + num(s) + " lies outside 1.." +
                                   num(m.NUMBER_SWAY) + " (NUMBER_SWAY)");
        std::int32_t g = 0;
        for (std::int32_t h = 1; h <= m.NUMBER_GIRDER && g == 0; ++h)
            if (m.GRID_NODE(h, s) == nd) g = h;
        if (g == 0)
            stop_on_card_error(
                files, card,
                "Concentrated load at node " + num(nd) + ": no girder has this node at cross beam " + num(s));
        const std::int32_t k = m.NUMBER_POINT_LOAD + 1;
        if (k > m.MAX_POINT_LOAD)
            stop_on_card_error(
                files, card, "More concentrated loads than the table holds: MAX_POINT_LOAD = " + num(m.MAX_POINT_LOAD));
        m.NUMBER_POINT_LOAD = k;
        m.POINT_LOAD_KIND(k) = m.DECK_LOAD_TYPE_CODE(4);
        m.POINT_LOAD_CASE_NAME(k) = texts().point;
        m.POINT_LOAD_REF_1(k, 1) = m.POINT_LOAD_REF_1(k, 2) = -g;
        m.POINT_LOAD_REF_2(k, 1) = m.POINT_LOAD_REF_2(k, 2) = s;
        m.POINT_LOAD_VALUE(k, 1) = p;
        for (int j = 2; j <= 4; ++j) m.POINT_LOAD_VALUE(k, j) = POINT_LOAD_NOT_GIVEN;
    }
}

void apply_live(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    const std::string text = card_columns(card, 11, 20);
    const std::size_t first = text.find_first_not_of(' ');
    const std::string_view cls = first == std::string::npos ? std::string_view{} : std::string_view(text).substr(first);
    std::int32_t kind = 0;
    if (cls.starts_with("B-L")) kind = 2;
    if (cls.starts_with("A-L")) kind = 3;
    if (kind == 0) return;
    const UcgDeckLines& l = state.lines;
    if (!l.center_card)
        stop_on_card_error(files, card,
                           "LIVE card in a data set without a CENTER card: the live-load spans are "
                           "measured along the centre line CL");
    const std::int32_t left = first_existing({l.E, l.C, l.A, l.L1});
    const std::int32_t right = first_existing({l.F, l.D, l.B, l.R1});
    std::int32_t request = 1;
    std::vector<std::int32_t> lanes;
    if (l.G != 0 && l.H != 0) {
        request = 2;
        lanes = {left, l.G, l.H, right};
    } else {
        lanes = {left, right};
    }
    (kind == 2 ? m.LIVE_REQUEST_BL : m.LIVE_REQUEST_AL) = request;
    for (std::size_t k = 0; k < 4; ++k)
        m.LIVE_LANE_LINE(kind, static_cast<std::int32_t>(k) + 1) = k < lanes.size() ? lanes[k] : 0;
    const std::int32_t ns = m.NUMBER_SWAY;
    for (std::int32_t line : lanes) state.loads.line_uses.push_back({line, 1, ns, texts().lane, std::string(card)});

    // Walkways for the crowd load: left (A, C|E) first, then right (B, D|F).
    m.LIVE_REQUEST_CROWD = 0;
    for (int k = 1; k <= 4; ++k) m.LIVE_LANE_LINE(1, k) = 0;
    const std::int32_t walkways[2][2] = {{l.A, first_existing({l.C, l.E})}, {l.B, first_existing({l.D, l.F})}};
    for (const auto& w : walkways) {
        if (w[0] == 0 || w[1] == 0) continue;
        const std::int32_t c = 2 * m.LIVE_REQUEST_CROWD;
        m.LIVE_LANE_LINE(1, c + 1) = w[0];
        m.LIVE_LANE_LINE(1, c + 2) = w[1];
        ++m.LIVE_REQUEST_CROWD;
        for (std::int32_t line : w) state.loads.line_uses.push_back({line, 1, ns, texts().crowd, std::string(card)});
    }
}

// ---- end of pass 5: the checks ----

// A loaded row stands on lines that exist and have their points over its
// ranges; rows 9-14 have their positions from "GRAVITY   " cards.
void check_row_span(const Model& m, WorkFileSet& files, const UcgConversion& state, const UcgLoadSpan& span) {
    const std::int32_t row = span.row;
    const std::string load = row_label(m, row);
    for (int k = 1; k <= 2; ++k) {
        if (m.DECK_LOAD_LINES(row, k) != 0) continue;
        if (row >= FIRST_GRAVITY_ROW && row <= LAST_GRAVITY_ROW && m.DECK_LOAD_CASE_NAME(row).blank())
            stop_on_card_error(files, span.card, "Load " + load + ": no GRAVITY card gives its lines and position");
        if (row == ROW_MEDIAN && m.DECK_LOAD_CASE_NAME(row).blank())
            stop_on_card_error(files, span.card, "Load " + load + ": no CENTER card with a median gives its lines");
        stop_on_card_error(files, span.card,
                           "Load " + load +
                               ": a deck line it stands on does not exist (its width on the first "
                               "WIDE or CENTER card is 0)");
    }
    for (int k = 1; k <= 2; ++k) {
        const std::int32_t line = m.DECK_LOAD_LINES(row, k);
        if (line > 0) check_line_points(m, files, state, span.card, load, line, span.s1, span.s2);
    }
    if (row < FIRST_GRAVITY_ROW || row > LAST_GRAVITY_ROW) return;
    const std::vector<std::uint8_t>& given = state.loads.gravity_given;
    const std::size_t ns = static_cast<std::size_t>(m.NUMBER_SWAY);
    for (std::int32_t s = span.s1; s < span.s2; ++s) {
        const std::size_t at =
            static_cast<std::size_t>(row - FIRST_GRAVITY_ROW) * (ns + 1) + static_cast<std::size_t>(s);
        if (at < given.size() && given[at] != 0) continue;
        write_card_warning(files, span.card,
                           "Load " + load + ": no GRAVITY card gives its position between cross beams " + num(s) +
                               " and " + num(s + 1) + "; there it stands on its first line");
        return;
    }
}

}  // namespace

void start_ucg_deck_loads(Model& m, UcgConversion& state) {
    state.loads = UcgDeckLoads{};
    for (std::int32_t k = 1; k <= 4; ++k) m.DECK_LOAD_TYPE_CODE(k) = k;
    m.DECK_LOAD_NEW_FORM = 0;
    m.LIVE_REQUEST_CROWD = m.LIVE_REQUEST_BL = m.LIVE_REQUEST_AL = m.LIVE_REQUEST_BT = m.LIVE_REQUEST_AT = 0;
    m.LIVE_LANE_LINE.fill(0);
    m.SNOW_LINE.fill(0);
    m.SNOW_LOAD.fill(0.0);
    m.NUMBER_SNOW = 0;
    m.NUMBER_DECK_LOAD = 0;
    m.NUMBER_POINT_LOAD = 0;
    m.DECK_LOAD_KIND.fill(0);
    m.DECK_LOAD_CASE_NAME.fill(Name20());
    m.DECK_LOAD_LINES.fill(0);
    m.DECK_LOAD_SURFACE.fill(0.0);
    m.DECK_LOAD_VALUE.fill(0.0);
    m.DECK_LOAD_LINE.fill(0.0);
    m.DECK_LOAD_INTERVAL.fill(0);
    m.DECK_LOAD_CASE.fill(0);
    m.POINT_LOAD_KIND.fill(0);
    m.POINT_LOAD_CASE_NAME.fill(Name20());
    m.POINT_LOAD_REF_1.fill(0);
    m.POINT_LOAD_REF_2.fill(0);
    m.POINT_LOAD_CASE.fill(0);
    m.POINT_LOAD_VALUE.fill(0.0);
    for (std::int64_t p = 1; p <= m.POINT_LOAD_VALUE.extent(1); ++p)
        for (std::int64_t j = 2; j <= m.POINT_LOAD_VALUE.extent(2); ++j)
            m.POINT_LOAD_VALUE(p, j) = POINT_LOAD_NOT_GIVEN;
}

void note_ucg_load_card(WorkFileSet& files, UcgConversion& state, std::string_view card) {
    const LoadCard kind = load_card_kind(card);
    if (kind == LoadCard::None) return;
    UcgDeckLoads& loads = state.loads;
    loads.any_load_card = true;
    if (kind == LoadCard::Girder) loads.girder_card = true;
    if (kind == LoadCard::Accessory && !loads.accessory_counted) {
        const double ql = real_field(files, card, 41, 50), qr = real_field(files, card, 51, 60);
        if (ql > 0.0 || qr > 0.0) {
            loads.accessory_counted = true;
            // The rows of the first loaded card hold every later card's loads.
            loads.n_acc = (ql > 0.0) + (qr > 0.0);
            loads.accessory_left_row = ql > 0.0 ? FIRST_UTILITY_ROW : 0;
            loads.accessory_right_row = qr > 0.0 ? FIRST_UTILITY_ROW + (ql > 0.0) : 0;
            loads.n_att += loads.n_acc;
        }
    }
    if (kind == LoadCard::Tenga) {
        const char digit = card.size() >= 6 ? card[5] : ' ';
        if (digit < '1' || digit > '3') return;
        const std::size_t n = static_cast<std::size_t>(digit - '0');
        if (loads.tenga_seen[n]) return;
        loads.tenga_seen[n] = true;
        if (real_field(files, card, 31, 40) > 0.0) {
            loads.tenga_counted[n] = true;
            ++loads.n_att;
        }
    }
}

bool apply_ucg_load_card(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    const LoadCard kind = load_card_kind(card);
    if (kind == LoadCard::None) return false;
    // The rows the layout fixes; the later rows are checked one by one.
    if (m.MAX_DECK_LOAD < ROW_MEDIAN)
        stop_on_card_error(files, card,
                           "More deck-load rows than the table holds: MAX_DECK_LOAD = " + num(m.MAX_DECK_LOAD));
    switch (kind) {
        case LoadCard::None:
            return false;
        case LoadCard::Uniform:
            apply_uniform(m, files, state, card);
            break;
        case LoadCard::Slab:
            apply_slab(m, files, state, card);
            break;
        case LoadCard::Gravity:
            apply_gravity(m, files, state, card);
            break;
        case LoadCard::Handrail:
            apply_line_intensity(m, files, state, card, 11, 12);
            break;
        case LoadCard::Curb:
            apply_line_intensity(m, files, state, card, 9, 10);
            break;
        case LoadCard::Kerb:
            apply_line_intensity(m, files, state, card, 13, 14);
            break;
        case LoadCard::Separator:
            apply_line_intensity(m, files, state, card, ROW_MEDIAN, 0);
            break;
        case LoadCard::Girder:
            apply_girder_weight(m, files, state, card, false);
            break;
        case LoadCard::Haunch:
            apply_girder_weight(m, files, state, card, true);
            break;
        case LoadCard::Accessory:
            apply_accessory(m, files, state, card);
            break;
        case LoadCard::Tenga:
            apply_tenga(m, files, state, card);
            break;
        case LoadCard::PointLoad:
            apply_point_load(m, files, state, card);
            break;
        case LoadCard::Live:
            apply_live(m, files, state, card);
            break;
    }
    return true;
}

void finish_ucg_deck_loads(Model& m, WorkFileSet& files, UcgConversion& state) {
    UcgDeckLoads& loads = state.loads;
    const std::int32_t empty_row = FIRST_UTILITY_ROW + loads.n_att + loads.n_girder + loads.n_haunch;
    const std::int32_t rows = empty_row + (loads.formwork != 0.0 ? 1 : 0);
    if (rows > m.MAX_DECK_LOAD)
        stop_on_ucg_error(files, "More deck-load rows than the table holds: MAX_DECK_LOAD = " + num(m.MAX_DECK_LOAD));
    m.NUMBER_DECK_LOAD = rows;
    if (loads.formwork != 0.0) {
        const std::int32_t row = rows;
        make_surface_row(m, row, texts().formwork, state.lines.L1, state.lines.R1);
        load_surface(m, state, loads.formwork_card, row, 1, m.NUMBER_SWAY, loads.formwork);
    }
    for (const UcgLoadSpan& span : loads.spans) check_row_span(m, files, state, span);
    for (const UcgLineUse& use : loads.line_uses)
        check_line_points(m, files, state, use.card, use.load, use.line, use.s1, use.s2);
}

}  // namespace ortelan
