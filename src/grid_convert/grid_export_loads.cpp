#include "grid_convert/grid_export_loads.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {
namespace {

struct Texts {
    std::string block_head = to_cp932("[GRID_LOAD]   入力任意, 面積荷重入力する場合，単位体積荷重=1.00 ");
    std::string surface_head =
        to_cp932("! 荷重タイプ   面荷重名(SURFACE) 左側LINE名 右側LINE名    面荷重L        面荷重R  単位体積荷重");
    std::string line_head =
        to_cp932("! 荷重タイプ   線荷重名(LINE_L)  左側LINE名 右側LINE名   相対位置   単位長さ荷重");
    std::string surface_variation_head =
        to_cp932("! 荷重タイプ   面荷重名(変化)   横桁始  横桁終       面荷始L    面荷始R   面荷終L   面荷終R");
    std::string line_variation_head =
        to_cp932("! 荷重タイプ   線荷重名(変化)   横桁始  横桁終       線荷始D    線荷始P   線荷終D   線荷終P");
    std::string point_head = to_cp932("! 荷重タイプ   節点荷重名(POINT)  横桁名   主桁名       荷重値");
    std::string snow_head = to_cp932("! 荷重タイプ   荷重名(SNOW)      左側LINE名 右側LINE名  分布荷重値");
    std::string live_head = to_cp932("! 活荷重タイプ 荷重名(LIVE)      左車道左右LINE名   右車道左右LINE名 ");
    std::string block_end = to_cp932("[END GRID_LOAD]LIVE: 群集荷重,BL,BT,AL,AT 最大５種類同時計算できる ");
    Name20 snow_name = Name20(to_cp932("雪荷重"));
    std::array<Name20, 5> live_names = {Name20(to_cp932("群集荷重")), Name20(to_cp932("BL活荷重")),
                                        Name20(to_cp932("AL活荷重")), Name20(to_cp932("BT活荷重")),
                                        Name20(to_cp932("AT活荷重"))};
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// Every load row: its word in 8 columns, 7 blanks, the load's name in 20.
const Format& surface_row() {
    static const Format f("(A8,7X,A20,1X,A6,2X,A6,2X,F13.6,2X,F13.6,F8.2)");
    return f;
}
const Format& line_row() {
    static const Format f("(A8,7X,A20,1X,A6,2X,A6,2F15.6)");
    return f;
}
// The variation rows: the change rows of a line load set the two cross
// beams apart by one blank more than all the others.
const Format& variation_row() {
    static const Format f("(A8,7X,A20,1X,A6,2X,A6,4F10.4)");
    return f;
}
const Format& line_change_row() {
    static const Format f("(A8,7X,A20,1X,A6,1X,A6,1X,4F10.4)");
    return f;
}
const Format& point_row() {
    static const Format f("(A8,7X,A20,1X,A6,2X,A6,F12.4)");
    return f;
}
const Format& snow_row() {
    static const Format f("(A8,7X,A20,1X,A6,2X,A6,3X,F12.4)");
    return f;
}
// The three blanks after each carriageway are part of the row, the last
// ones included.
const Format& live_row() {
    static const Format f("(A8,7X,A20,2(1X,A6,2X,A6,'   '))");
    return f;
}

// Which comment header was written last.
enum class Head { None, Line, Surface, Point, Live, LineVariation, SurfaceVariation };

// The name of a line reference: a deck line when positive, minus a girder
// index when negative, "0" for none.
std::string_view reference_name(const Model& m, std::int32_t ref) {
    if (ref > 0) return m.LINE_NAME(ref).padded();
    if (ref < 0) return m.GIRDER_NAME(-ref).padded();
    return "0";
}

std::string_view line_name_or_zero(const Model& m, std::int32_t ref) {
    return ref > 0 ? std::string_view(m.LINE_NAME(ref).padded()) : std::string_view("0");
}

// The constant row never writes a line load of no intensity: one below
// 1.0E-6 in size is written as 1.0E-6. A load acting upwards keeps its
// value, which the grid reader takes as it is (raising it to 1.0E-6 would
// lose the load of every interval when no variation row follows). The
// variation rows give every value as it is.
double constant_row_intensity(double intensity) { return std::fabs(intensity) < 1.0E-6 ? 1.0E-6 : intensity; }

void write_head(TextFile& out, Head& k, Head wanted, const std::string& text) {
    if (k == wanted) return;
    out.write_line(text);
    k = wanted;
}

// Values of interval s of load i: start of side 1, start of side 2, end of
// side 1, end of side 2.
using IntervalValues = std::array<double, 4>;

IntervalValues interval_values(const Model& m, std::int32_t i, std::int32_t s) {
    return {m.DECK_LOAD_SURFACE(i, 1, s, 2), m.DECK_LOAD_SURFACE(i, 2, s, 2), m.DECK_LOAD_SURFACE(i, 1, s + 1, 1),
            m.DECK_LOAD_SURFACE(i, 2, s + 1, 1)};
}

bool differs(const IntervalValues& a, const IntervalValues& b) {
    for (std::size_t j = 0; j < a.size(); ++j)
        if (std::fabs(a[j] - b[j]) > 1.0E-6) return true;
    return false;
}

// The variation rows of load i: one row per run of intervals whose values
// repeat those of the run's first interval, written only when the load
// changes somewhere along the bridge. The constant row before them gives the
// start values of the first interval; the reader applies a row for cross
// beams first and last to the intervals first..last - 1.
void write_variation_runs(const Model& m, TextFile& out, Head& k, std::int32_t i, bool surface) {
    const std::int32_t n = m.NUMBER_SWAY;
    if (n < 3) return;
    const Texts& t = texts();
    static const std::string surface_word = "-SURFACE";
    static const std::string line_word = "-LINE_L";
    const Name20& name = m.DECK_LOAD_CASE_NAME(i);

    auto write_row = [&](std::int32_t first, std::int32_t last, const IntervalValues& v, bool change_row) {
        if (surface) {
            write_head(out, k, Head::SurfaceVariation, t.surface_variation_head);
            out.write_line(format_line(
                variation_row(), {surface_word, name, m.SWAY_NAME(first), m.SWAY_NAME(last), v[0], v[1], v[2], v[3]}));
        } else {
            // Lines: position before intensity, at the start and at the end.
            write_head(out, k, Head::LineVariation, t.line_variation_head);
            out.write_line(
                format_line(change_row ? line_change_row() : variation_row(),
                            {line_word, name, m.SWAY_NAME(first), m.SWAY_NAME(last), v[1], v[0], v[3], v[2]}));
        }
    };

    std::int32_t first = 1;
    IntervalValues current = interval_values(m, i, 1);
    bool changed = false;
    for (std::int32_t s = 2; s <= n - 1; ++s) {
        const IntervalValues v = interval_values(m, i, s);
        if (!differs(v, current)) continue;
        write_row(first, s, current, true);
        current = v;
        first = s;
        changed = true;
    }
    if (changed) {
        write_row(first, n, current, false);
        k = Head::None;
    }
}

}  // namespace

void write_grid_export_loads(const Model& m, TextFile& out) {
    const Texts& t = texts();
    static const std::string surface_word = "SURFACE";
    static const std::string line_word = "LINE_L";
    static const std::string point_word = "POINT ";
    static const std::string snow_word = "SNOW  ";
    static const std::string live_word = "LIVE  ";

    out.write_line(t.block_head);
    Head k = Head::None;

    for (std::int32_t i = 1; i <= m.NUMBER_DECK_LOAD; ++i) {
        const std::int32_t left = m.DECK_LOAD_LINES(i, 1);
        const std::int32_t right = m.DECK_LOAD_LINES(i, 2);
        if (left == 0 || right == 0) continue;
        const std::int32_t kind = m.DECK_LOAD_KIND(i);
        const bool surface = kind == m.DECK_LOAD_TYPE_CODE(3);
        const bool line = kind == m.DECK_LOAD_TYPE_CODE(1) || kind == m.DECK_LOAD_TYPE_CODE(2);
        if (!surface && !line) continue;
        const std::string_view left_name = reference_name(m, left);
        const std::string_view right_name = reference_name(m, right);
        if (surface) {
            write_head(out, k, Head::Surface, t.surface_head);
            out.write_line(
                format_line(surface_row(), {surface_word, m.DECK_LOAD_CASE_NAME(i), left_name, right_name,
                                            m.DECK_LOAD_SURFACE(i, 1, 1, 2), m.DECK_LOAD_SURFACE(i, 2, 1, 2), 1.0}));
        } else {
            write_head(out, k, Head::Line, t.line_head);
            out.write_line(format_line(line_row(), {line_word, m.DECK_LOAD_CASE_NAME(i), left_name, right_name,
                                                    m.DECK_LOAD_SURFACE(i, 2, 1, 2),
                                                    constant_row_intensity(m.DECK_LOAD_SURFACE(i, 1, 1, 2))}));
        }
        write_variation_runs(m, out, k, i, surface);
    }

    for (std::int32_t p = 1; p <= m.NUMBER_POINT_LOAD; ++p) {
        const std::int32_t g = -m.POINT_LOAD_REF_1(p, 1);
        const std::int32_t s = m.POINT_LOAD_REF_2(p, 1);
        if (g <= 0 || s <= 0) continue;
        write_head(out, k, Head::Point, t.point_head);
        out.write_line(format_line(point_row(), {point_word, m.POINT_LOAD_CASE_NAME(p), m.SWAY_NAME(s),
                                                 m.GIRDER_NAME(g), m.POINT_LOAD_VALUE(p, 1)}));
    }

    // Exactly one snow row, the first strip's or one of nothing; it leaves the
    // header state as it is.
    out.write_line(t.snow_head);
    out.write_line(format_line(snow_row(), {snow_word, t.snow_name, line_name_or_zero(m, m.SNOW_LINE(1, 1)),
                                            line_name_or_zero(m, m.SNOW_LINE(1, 2)), m.SNOW_LOAD(1)}));

    const std::array<std::int32_t, 5> requests = {m.LIVE_REQUEST_CROWD, m.LIVE_REQUEST_BL, m.LIVE_REQUEST_AL,
                                                  m.LIVE_REQUEST_BT, m.LIVE_REQUEST_AT};
    for (std::int32_t kind = 1; kind <= 5; ++kind) {
        if (requests[static_cast<std::size_t>(kind - 1)] <= 0) continue;
        write_head(out, k, Head::Live, t.live_head);
        out.write_line(format_line(
            live_row(),
            {live_word, t.live_names[static_cast<std::size_t>(kind - 1)],
             line_name_or_zero(m, m.LIVE_LANE_LINE(kind, 1)), line_name_or_zero(m, m.LIVE_LANE_LINE(kind, 2)),
             line_name_or_zero(m, m.LIVE_LANE_LINE(kind, 3)), line_name_or_zero(m, m.LIVE_LANE_LINE(kind, 4))}));
    }

    out.write_line(t.block_end);
    out.write_line(blank_line());
}

}  // namespace ortelan
