// The deck lines of a card-image data set. The edge lines L1 and R1 stand
// outside the outer girders ("CANT-L    "), the strip lines A-F at widths
// inside them ("WIDE      "), the centre line CL and the median lines G and H
// at distances from the carriageway's left edge ("CENTER    "). Every point a
// card places is marked, so that the lines the loads and the spans rely on
// are known to be complete, (0, 0) being a valid point.
#include "grid_convert/ucg_deck_lines.h"

#include <cmath>
#include <optional>
#include <string>

#include "grid_convert/ucg_cards.h"
#include "grid_convert/ucg_conversion.h"
#include "grid_convert/ucg_deck_loads.h"
#include "runtime/card_fields.h"
#include "runtime/cp932.h"

namespace ortelan {

namespace {

struct LineTexts {
    std::string median = to_cp932("中央分離帯");
    std::string range = to_cp932("横桁の範囲が 1..");
    std::string range_tail = to_cp932(" の外にあります: ");
    std::string cross_beam = to_cp932("横桁 ");
    std::string one_point = to_cp932(" で全主桁が同じ点にあり，線 L1, R1 の向きが決まりません");
    std::string no_cant = to_cp932(" に先行の CANT-L カードがありません (線 L1, R1 が未定)");
    std::string no_wide = to_cp932(" に先行の WIDE カードがありません (幅 w1 + w3 が未定)");
    std::string edges_meet = to_cp932(" で線 L1 と R1 が同じ点にあり，中心線 CL の向きが決まりません");
    std::string line = to_cp932("線 ");
    std::string no_point = to_cp932(" の点が与えられていません: 横桁 ");
    std::string no_center =
        to_cp932("警告: CENTER カードがなく，中心線 CL が与えられていません (CL に沿う支間長は 0.0 で出力されます)");
    std::string no_line_card = to_cp932(
        "警告: CANT-L, WIDE, CENTER カードがなく，中心線 CL と全ての床版線が与えられていません "
        "(支間長は 0.0 で出力されます)");
};

const LineTexts& texts() {
    static const LineTexts t;
    return t;
}

// The k-th F10.4 field of the ten-column fields that begin at column 21.
double width_field(WorkFileSet& files, std::string_view card, int k) {
    const std::size_t first = 21 + 10 * static_cast<std::size_t>(k - 1);
    return ucg_f10_field(files, card, first);
}

PlanPoint girder_point(const Model& m, std::int32_t g, std::int32_t s) { return line_point_at_sway(m, -g, s); }
PlanPoint line_point(const Model& m, std::int32_t l, std::int32_t s) { return line_point_at_sway(m, l, s); }

// Places line l at cross beam s (Z 0) and marks it given.
void place(Model& m, UcgDeckLines& lines, std::int32_t l, std::int32_t s, const PlanPoint& p) {
    m.LINE_POINT(l, s, 1) = p.x;
    m.LINE_POINT(l, s, 2) = p.y;
    m.LINE_POINT(l, s, 3) = 0.0;
    lines.POINT_GIVEN(l, s) = 1;
}

// The unit vector from a to b in plan; none when the two are one point.
std::optional<PlanPoint> direction(const PlanPoint& a, const PlanPoint& b) {
    const double d = plan_distance(a, b);
    if (d < UCG_SAME_POINT) return std::nullopt;
    return PlanPoint{(b.x - a.x) / d, (b.y - a.y) / d};
}

PlanPoint offset(const PlanPoint& p, const PlanPoint& u, double t) { return {p.x + t * u.x, p.y + t * u.y}; }

// The direction from the end girder `end` at cross beam s to the first girder
// that stands apart from it, walking by `step` (+1 from girder 1, -1 from the
// last girder); none when every girder coincides with it.
std::optional<PlanPoint> inward_from_girder(const Model& m, std::int32_t end, std::int32_t step, std::int32_t s) {
    const PlanPoint e = girder_point(m, end, s);
    for (std::int32_t k = end + step; k >= 1 && k <= m.NUMBER_GIRDER; k += step)
        if (auto u = direction(e, girder_point(m, k, s))) return u;
    return std::nullopt;
}

std::string cross_beam_text(std::int32_t s) { return texts().cross_beam + std::to_string(s); }

// The direction inwards from the end girder `end`; where every girder stands
// in one point with it, the overhang has no direction and the card stops.
PlanPoint inward_or_stop(const Model& m, WorkFileSet& files, std::string_view card, std::int32_t end, std::int32_t step,
                         std::int32_t s) {
    const std::optional<PlanPoint> u = inward_from_girder(m, end, step, s);
    if (!u) stop_on_card_error(files, card, cross_beam_text(s) + texts().one_point);
    return *u;
}

// The inward direction from an edge line at cross beam s: towards its end
// girder, or, where the edge stands on that girder (no overhang), the
// direction in which the overhang was measured.
PlanPoint inward_from_edge(const Model& m, WorkFileSet& files, std::string_view card, std::int32_t edge,
                           std::int32_t end, std::int32_t step, std::int32_t s) {
    if (auto u = direction(line_point(m, edge, s), girder_point(m, end, s))) return *u;
    return inward_or_stop(m, files, card, end, step, s);
}

// The cross beams s1..s2 of a line card; a range that is not empty
// (s1 <= s2) must lie inside 1..NUMBER_SWAY.
UcgCrossBeams card_range(const Model& m, WorkFileSet& files, std::string_view card) {
    const UcgCrossBeams r = ucg_cross_beams(files, card);
    if (r.s1 <= r.s2 && (r.s1 < 1 || r.s2 > m.NUMBER_SWAY))
        stop_on_card_error(files, card,
                           texts().range + std::to_string(m.NUMBER_SWAY) + texts().range_tail + std::to_string(r.s1) +
                               " - " + std::to_string(r.s2));
    return r;
}

// The edge lines must stand at every cross beam of a card that measures
// from them.
void require_edges(WorkFileSet& files, const UcgDeckLines& lines, std::string_view card, const UcgCrossBeams& r) {
    for (std::int32_t s = r.s1; s <= r.s2; ++s)
        if (!lines.POINT_GIVEN(lines.L1, s) || !lines.POINT_GIVEN(lines.R1, s))
            stop_on_card_error(files, card, cross_beam_text(s) + texts().no_cant);
}

void apply_cant(Model& m, WorkFileSet& files, UcgDeckLines& lines, std::string_view card) {
    const UcgCrossBeams r = card_range(m, files, card);
    const double cl = width_field(files, card, 1);
    const double cr = width_field(files, card, 2);
    const std::int32_t n = m.NUMBER_GIRDER;
    for (std::int32_t s = r.s1; s <= r.s2; ++s) {
        // Each side on its own: points closer than UCG_SAME_POINT are one point,
        // and that is no transitive relation (girder 1 may stand apart from
        // girder 2 while the last girder stands in one point with both).
        const PlanPoint left = inward_or_stop(m, files, card, 1, +1, s);
        const PlanPoint right = inward_or_stop(m, files, card, n, -1, s);
        place(m, lines, lines.L1, s, offset(girder_point(m, 1, s), left, -cl));
        place(m, lines, lines.R1, s, offset(girder_point(m, n, s), right, -cr));
    }
}

void apply_wide(Model& m, WorkFileSet& files, UcgDeckLines& lines, std::string_view card) {
    const UcgCrossBeams r = card_range(m, files, card);
    double w[7];
    for (int k = 1; k <= 6; ++k) w[k] = width_field(files, card, k);
    require_edges(files, lines, card, r);
    const std::int32_t n = m.NUMBER_GIRDER;
    for (std::int32_t s = r.s1; s <= r.s2; ++s) {
        lines.WIDE_GIVEN(s) = 1;
        lines.LEFT_WIDTH(s) = w[1] + w[3];
        const PlanPoint l1 = line_point(m, lines.L1, s);
        const PlanPoint r1 = line_point(m, lines.R1, s);
        const PlanPoint ul = inward_from_edge(m, files, card, lines.L1, 1, +1, s);
        const PlanPoint ur = inward_from_edge(m, files, card, lines.R1, n, -1, s);
        if (lines.A) place(m, lines, lines.A, s, offset(l1, ul, w[3]));
        if (lines.B) place(m, lines, lines.B, s, offset(r1, ur, w[4]));
        if (lines.C) place(m, lines, lines.C, s, offset(l1, ul, w[1] + w[3] - w[5]));
        if (lines.D) place(m, lines, lines.D, s, offset(r1, ur, w[2] + w[4] - w[6]));
        if (lines.E) place(m, lines, lines.E, s, offset(l1, ul, w[1] + w[3]));
        if (lines.F) place(m, lines, lines.F, s, offset(r1, ur, w[2] + w[4]));
    }
}

void apply_center(Model& m, WorkFileSet& files, UcgDeckLines& lines, std::string_view card) {
    const UcgCrossBeams r = card_range(m, files, card);
    const double c1 = width_field(files, card, 1);
    const double c2 = width_field(files, card, 2);
    const double c3 = width_field(files, card, 3);
    if (r.s2 < r.s1) return;
    require_edges(files, lines, card, r);
    for (std::int32_t s = r.s1; s <= r.s2; ++s) {
        // Without any "WIDE      " card the carriageway begins at L1.
        if (lines.wide_card && !lines.WIDE_GIVEN(s))
            stop_on_card_error(files, card, cross_beam_text(s) + texts().no_wide);
        const PlanPoint l1 = line_point(m, lines.L1, s);
        const std::optional<PlanPoint> across = direction(l1, line_point(m, lines.R1, s));
        if (!across) stop_on_card_error(files, card, cross_beam_text(s) + texts().edges_meet);
        const double w = lines.LEFT_WIDTH(s);
        place(m, lines, lines.CL, s, offset(l1, *across, w + c1));
        if (lines.G && lines.H) {
            const PlanPoint ul = inward_from_edge(m, files, card, lines.L1, 1, +1, s);
            place(m, lines, lines.G, s, offset(l1, ul, w + c1 - c2));
            place(m, lines, lines.H, s, offset(l1, ul, w + c1 + c3));
        }
    }
    if (c2 + c3 > 0.0) {
        // The median row: its name, its two lines and where the load stands
        // between them, on the intervals s1..s2 - 1. Its kind and intensity
        // come with the "SEPARATOR " card.
        m.DECK_LOAD_CASE_NAME(UCG_MEDIAN_ROW) = texts().median;
        m.DECK_LOAD_LINES(UCG_MEDIAN_ROW, 1) = lines.G;
        m.DECK_LOAD_LINES(UCG_MEDIAN_ROW, 2) = lines.H;
        const double position = c2 / (c2 + c3);
        for (std::int32_t s = r.s1; s < r.s2; ++s) {
            m.DECK_LOAD_SURFACE(UCG_MEDIAN_ROW, 2, s, 2) = position;
            m.DECK_LOAD_SURFACE(UCG_MEDIAN_ROW, 2, s + 1, 1) = position;
            lines.MEDIAN_GIVEN(s) = 1;
        }
    }
}

}  // namespace

void note_ucg_line_card(WorkFileSet& files, UcgConversion& state, std::string_view card) {
    UcgDeckLines& lines = state.lines;
    if (card_keyword_is(card, 1, "CANT-L    ")) {
        lines.any_line_card = true;
    } else if (card_keyword_is(card, 1, "WIDE      ")) {
        if (!lines.wide_card) {
            lines.has_E = width_field(files, card, 1) > 0.0;
            lines.has_F = width_field(files, card, 2) > 0.0;
            lines.has_A = width_field(files, card, 3) > 0.0;
            lines.has_B = width_field(files, card, 4) > 0.0;
            lines.has_C = width_field(files, card, 5) > 0.0;
            lines.has_D = width_field(files, card, 6) > 0.0;
        }
        lines.any_line_card = true;
        lines.wide_card = true;
    } else if (card_keyword_is(card, 1, "CENTER    ")) {
        if (!lines.center_card) {
            const bool median = width_field(files, card, 2) > 0.0 || width_field(files, card, 3) > 0.0;
            lines.has_G = median;
            lines.has_H = median;
        }
        lines.any_line_card = true;
        lines.center_card = true;
    }
}

void name_ucg_deck_lines(Model& m, UcgConversion& state) {
    UcgDeckLines& lines = state.lines;
    const std::int32_t count = 2 + lines.has_A + lines.has_B + lines.has_C + lines.has_D + lines.has_E + lines.has_F +
                               lines.has_G + lines.has_H;
    lines.L1 = 1;
    lines.R1 = count;
    lines.CL = count + 1;
    m.NUMBER_LINE = count;
    m.LINE_NAME(lines.L1) = "L1";
    m.LINE_NAME(lines.R1) = "R1";
    m.LINE_NAME(lines.CL) = "CL";
    // Each side counts from its edge inwards, without gaps.
    std::int32_t left = 1;
    for (auto [has, index] : {std::pair{lines.has_A, &lines.A}, std::pair{lines.has_C, &lines.C},
                              std::pair{lines.has_E, &lines.E}, std::pair{lines.has_G, &lines.G}}) {
        *index = 0;
        if (!has) continue;
        ++left;
        *index = left;
        m.LINE_NAME(left) = "L" + std::to_string(left);
    }
    std::int32_t right = 1;
    for (auto [has, index] : {std::pair{lines.has_B, &lines.B}, std::pair{lines.has_D, &lines.D},
                              std::pair{lines.has_F, &lines.F}, std::pair{lines.has_H, &lines.H}}) {
        *index = 0;
        if (!has) continue;
        ++right;
        *index = count + 1 - right;
        m.LINE_NAME(*index) = "R" + std::to_string(right);
    }
}

void start_ucg_deck_lines(Model& m, UcgConversion& state) {
    UcgDeckLines& lines = state.lines;
    const std::int32_t ns = m.NUMBER_SWAY;
    lines.POINT_GIVEN.resize(lines.CL, ns);
    lines.WIDE_GIVEN.resize(ns);
    lines.LEFT_WIDTH.resize(ns);
    lines.MEDIAN_GIVEN.resize(ns);
    for (std::int32_t l = 1; l <= lines.CL; ++l)
        for (std::int32_t s = 1; s <= ns; ++s)
            for (int k = 1; k <= 3; ++k) m.LINE_POINT(l, s, k) = 0.0;
}

bool apply_ucg_line_card(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card) {
    if (card_keyword_is(card, 1, "CANT-L    "))
        apply_cant(m, files, state.lines, card);
    else if (card_keyword_is(card, 1, "WIDE      "))
        apply_wide(m, files, state.lines, card);
    else if (card_keyword_is(card, 1, "CENTER    "))
        apply_center(m, files, state.lines, card);
    else
        return false;
    return true;
}

void check_ucg_deck_lines(Model& m, WorkFileSet& files, const UcgConversion& state) {
    const UcgDeckLines& lines = state.lines;
    if (lines.any_line_card) {
        // L1, R1 and every line A-H of the first cards are lines 1..R1.
        const std::int32_t last = lines.center_card ? lines.CL : lines.R1;
        for (std::int32_t l = 1; l <= last; ++l)
            for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
                if (!lines.POINT_GIVEN(l, s))
                    stop_on_ucg_error(files, texts().line + std::string(m.LINE_NAME(l).trimmed()) + texts().no_point +
                                                 std::to_string(s));
    }
    if (!lines.center_card) {
        TextFile& chk = files.chk();
        chk.write_line(" ");
        chk.write_line(" " + (lines.any_line_card ? texts().no_center : texts().no_line_card));
    }
}

}  // namespace ortelan
