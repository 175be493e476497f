#include "grid_input/read_grid_point_rows.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "grid_input/load_line_reference.h"
#include "grid_input/read_grid_section.h"
#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

struct Texts {
    std::string point_context = to_cp932("[GRID_LOAD]: 集中荷重入力エラー: ");
    std::string snow_context = to_cp932("[GRID_LOAD]: 雪荷重入力エラー: ");
    std::string live_context = to_cp932("[GRID_LOAD]: 活荷重入力エラー: ");
    std::string end_slab_context = to_cp932("[GRID_LOAD]: 床版増厚荷重入力エラー: ");
    std::string end_sway_needed = to_cp932(" 122.橋面荷重[GRID_LOAD] ERROR : 端横桁・対傾構を入力必要");
    std::string too_many_point_loads =
        to_cp932(" 122.橋面荷重[GRID_LOAD] ERROR : Too many point loads for the point-load table, MAX_POINT_LOAD =");
    std::string end_slab_load = to_cp932("床版増厚荷重 ");
    std::string end_slab_not_computed =
        to_cp932(" 122.橋面荷重[GRID_LOAD] ERROR : 床版増厚荷重を計算できません（幅・勾配・主桁位置を確認）: ");
    std::string snow_beyond_capacity =
        to_cp932(" 122.橋面荷重[GRID_LOAD] WARNING : 雪荷重は100行までです。この行は無視します");
    std::string live_kind_unknown_1 = to_cp932(" 122.橋面荷重[GRID_LOAD] WARNING : 活荷重の種類 ");
    std::string live_kind_unknown_2 = to_cp932(" は BL, AL, BT, AT のいずれでもないため群集荷重とします");
    std::string crowd_word = to_cp932("群集");
    std::string input_is = "  INPUT is =  ";
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// The context a row's reported look-ups write before the missing name: the
// kind's text, the row keyword, three blanks and the load name.
std::string row_context(std::string_view kind_text, std::string_view w1, std::string_view w2) {
    std::string s(kind_text);
    s += trim_right(w1);
    s += "   ";
    s += trim_right(w2);
    return s;
}

// A line of the check listing that is not counted, and the row it concerns.
void write_row_warning(WorkFileSet& files, std::string_view warning, std::string_view row) {
    TextFile& chk = files.chk();
    chk.write_line(free_line({warning}));
    chk.write_line(texts().input_is + std::string(trim(row)));
}

// The lines of a point load that the table cannot take, and one error more.
void report_point_load_capacity(Model& m, WorkFileSet& files, std::string_view what, std::int32_t& error_count) {
    TextFile& chk = files.chk();
    chk.write_line("    ");
    chk.write_line(free_line({texts().too_many_point_loads, m.MAX_POINT_LOAD}));
    chk.write_line(texts().input_is + std::string(trim(what)));
    ++error_count;
}

// Appends a point load at girder g and cross beam s; false when the table is
// full (nothing is written then).
bool store_point_load(Model& m, const Name20& name, std::int32_t g, std::int32_t s, double value, double l_gl,
                      double l_gr, double dis) {
    if (m.NUMBER_POINT_LOAD >= m.MAX_POINT_LOAD) return false;
    const std::int32_t p = ++m.NUMBER_POINT_LOAD;
    m.POINT_LOAD_KIND(p) = m.DECK_LOAD_TYPE_CODE(4);
    m.POINT_LOAD_CASE_NAME(p) = name;
    m.POINT_LOAD_REF_1(p, 1) = -g;
    m.POINT_LOAD_REF_1(p, 2) = -g;
    m.POINT_LOAD_REF_2(p, 1) = s;
    m.POINT_LOAD_REF_2(p, 2) = s;
    m.POINT_LOAD_VALUE(p, 1) = value;
    m.POINT_LOAD_VALUE(p, 2) = l_gl;
    m.POINT_LOAD_VALUE(p, 3) = l_gr;
    m.POINT_LOAD_VALUE(p, 4) = dis;
    return true;
}

// Whether a word stands for "none" (a carriageway or line not given).
bool names_nothing(std::string_view word) { return starts_with(word, "0"); }

}  // namespace

void EndSlabRows::create(std::int32_t panels) {
    if (PANEL_COUNT > 0) return;
    PANEL_COUNT = std::max(panels, 1);
    NAME.assign(static_cast<std::size_t>(2 * PANEL_COUNT), Name20());
    VALUE.assign(static_cast<std::size_t>(2 * PANEL_COUNT), Values{});
}

bool read_point_load_row(Model& m, WorkFileSet& files, std::string_view row, std::int32_t& error_count) {
    std::string w1, w2, w3, w4;
    double v = 0.0, l_gl = 0.0, l_gr = 0.0, dis = 0.0;
    // The three distances count only when all of them are given.
    const FreeReadResult placed = read_free_result(row, w1, w2, w3, w4, v, l_gl, l_gr, dis);
    if (!placed.non_finite_word.empty() || !read_free(row, w1, w2, w3, w4, v)) return false;
    if (!placed) l_gl = l_gr = dis = POINT_LOAD_NOT_GIVEN;

    const std::string context = row_context(texts().point_context, w1, w2);
    TextFile* chk = &files.chk();
    const std::int32_t g = find_line_index(w4, error_count, chk, m.NUMBER_GIRDER, m.GIRDER_NAME, context);
    const std::int32_t s = find_line_index(w3, error_count, chk, m.NUMBER_SWAY, m.SWAY_NAME, context);
    if (g == 0 || s == 0) return true;
    if (!store_point_load(m, Name20(w2), g, s, v, l_gl, l_gr, dis))
        report_point_load_capacity(m, files, row, error_count);
    return true;
}

bool read_snow_row(Model& m, WorkFileSet& files, std::string_view row, std::int32_t& error_count) {
    std::string w1, w2, w3, w4;
    double v = 0.0;
    if (!read_free(row, w1, w2, w3, w4, v)) return false;
    if (std::fabs(v) < 1.0E-16) return true;

    const std::string context = row_context(texts().snow_context, w1, w2);
    TextFile* chk = &files.chk();
    const std::int32_t first = find_load_line_reference(m, w3, error_count, chk, context);
    const std::int32_t second = find_load_line_reference(m, w4, error_count, chk, context);
    if (first == 0 || second == 0) return true;
    if (m.NUMBER_SNOW >= MAX_SNOW) {
        write_row_warning(files, texts().snow_beyond_capacity, row);
        return true;
    }
    const std::int32_t n = ++m.NUMBER_SNOW;
    m.SNOW_LINE(n, 1) = first;
    m.SNOW_LINE(n, 2) = second;
    m.SNOW_LOAD(n) = v;
    return true;
}

bool read_live_row(Model& m, WorkFileSet& files, std::string_view row, std::int32_t& error_count) {
    const Texts& t = texts();
    std::string w1, w2, w3, w4, w5, w6;
    if (!read_free(row, w1, w2, w3, w4, w5, w6)) {
        if (!read_free(row, w1, w2, w3, w4)) return false;
        w5 = "0";
        w6 = "0";
    }

    // The live kind: 1 crowd, 2 BL, 3 AL, 4 BT, 5 AT.
    std::int32_t k = 1;
    std::int32_t* request = &m.LIVE_REQUEST_CROWD;
    if (starts_with(w2, "BL")) {
        k = 2;
        request = &m.LIVE_REQUEST_BL;
    } else if (starts_with(w2, "AL")) {
        k = 3;
        request = &m.LIVE_REQUEST_AL;
    } else if (starts_with(w2, "BT")) {
        k = 4;
        request = &m.LIVE_REQUEST_BT;
    } else if (starts_with(w2, "AT")) {
        k = 5;
        request = &m.LIVE_REQUEST_AT;
    } else if (!starts_with(w2, t.crowd_word)) {
        // Any other word loads the crowd as well; say so, since a kind word
        // in lower case or misspelt ends up here too.
        std::string warning = t.live_kind_unknown_1;
        warning += trim_right(w2);
        warning += t.live_kind_unknown_2;
        write_row_warning(files, warning, row);
    }

    // Every edge line is sought (and a missing one reported) before anything
    // is stored: a row that names a line that does not exist stores nothing.
    const std::string context = row_context(t.live_context, w1, w2);
    TextFile* chk = &files.chk();
    const bool first_given = !names_nothing(w3);
    const bool second_given = !names_nothing(w5);
    std::int32_t edges[4] = {0, 0, 0, 0};
    bool found = true;
    auto seek = [&](std::int32_t& edge, std::string_view name) {
        edge = find_load_line_reference(m, name, error_count, chk, context);
        if (edge == 0) found = false;
    };
    if (first_given) {
        seek(edges[0], w3);
        seek(edges[1], w4);
    }
    if (second_given) {
        seek(edges[2], w5);
        seek(edges[3], w6);
    }
    if (!found) return true;

    *request = 1;
    if (first_given) {
        m.LIVE_LANE_LINE(k, 1) = edges[0];
        m.LIVE_LANE_LINE(k, 2) = edges[1];
    }
    if (second_given) {
        // A second carriageway alone takes the place of the first.
        const std::int32_t column = first_given ? 3 : 1;
        m.LIVE_LANE_LINE(k, column) = edges[2];
        m.LIVE_LANE_LINE(k, column + 1) = edges[3];
        if (first_given) *request = 2;
    }
    return true;
}

bool read_end_slab_row(Model& m, WorkFileSet& files, std::string_view row, std::int32_t& error_count,
                       EndSlabRows& end_slab) {
    std::string w1, w2, w3, w4, w5, w6;
    std::array<double, 10> x{};
    if (!read_free(row, w1, w2, w3, w4, w5, w6, item_span(x.data(), x.size()))) return false;

    const std::string context = row_context(texts().end_slab_context, w1, w2);
    TextFile* chk = &files.chk();
    const std::int32_t ga = find_line_index(w3, error_count, chk, m.NUMBER_GIRDER, m.GIRDER_NAME, context);
    const std::int32_t gb = find_line_index(w4, error_count, chk, m.NUMBER_GIRDER, m.GIRDER_NAME, context);
    if (ga == 0 || gb == 0) return true;

    std::int32_t e = 0;
    if (m.NUMBER_SWAY >= 1) {
        const std::string_view sway = trim_right(w5);
        if (sway == m.SWAY_NAME(1).trimmed())
            e = 1;
        else if (sway == m.SWAY_NAME(m.NUMBER_SWAY).trimmed())
            e = 2;
    }
    if (e == 0) {
        chk->write_line("    ");
        chk->write_line(free_line({texts().end_sway_needed}));
        return false;
    }

    double length = -1.0;
    if (!read_free(w6, length)) length = -1.0;

    const std::int32_t g1 = std::min(ga, gb);
    const std::int32_t g2 = std::max(ga, gb);
    const std::int32_t last_panel = g1 == g2 ? g1 : g2 - 1;
    end_slab.create(m.NUMBER_GIRDER);
    for (std::int32_t g = g1; g <= last_panel; ++g) {
        end_slab.name(g, e) = w2;
        end_slab.value(g, e, 1) = length;
        for (std::int32_t k = 1; k <= 10; ++k) end_slab.value(g, e, k + 1) = x[static_cast<std::size_t>(k - 1)];
        end_slab.value(g, e, 12) = 1.0;
    }
    return true;
}

namespace {

// Below this a width or divisor of the end-slab weight counts as vanished.
constexpr double VANISHING = 1.0E-12;

// The weight P of the thickening over one panel, between the near girder a
// and the far girder n that lie d apart, from the ten numbers X1..X10 of
// the panel, its length L, the level difference t and the skew factor:
// the slab strip of thickness X4..X5 (+ 2 X10) over the panel, and the two
// haunches. None when a width or divisor vanishes or the weight is no finite
// number.
std::optional<double> end_slab_weight(const std::array<double, 11>& X, double d, double t, double length, double skew) {
    if (std::fabs(d) <= VANISHING) return std::nullopt;
    const double m = t / d;
    const double w = d - 0.5 * (X[8] + X[9]);
    if (std::fabs(w) <= VANISHING) return std::nullopt;
    const double phi = std::atan((t - X[4] + X[5]) / w);

    const double q1 = 1.0 + X[6] * m;
    const double q2 = 1.0 - X[7] * m;
    if (std::fabs(q1) <= VANISHING || std::fabs(q2) <= VANISHING) return std::nullopt;
    // The haunch at the near girder: height h1, slope length l1 = h1 k1, and
    // its angle, whose sine h1 / l1 is 1 / k1 for every h1; so a haunch of no
    // height is a haunch of no size rather than an angle of 0 / 0.
    const double h1 = (X[4] - 0.5 * X[8] * m) / q1;
    const double k1 = std::sqrt(1.0 + X[6] * X[6]);
    const double l1 = h1 * k1;
    const double alpha1 = std::asin(1.0 / k1);
    const double c1 = l1 * std::cos(alpha1 + phi);
    const double s1 = l1 * std::sin(alpha1 + phi);
    // The haunch at the far girder.
    const double h2 = (X[5] + 0.5 * X[9] * m) / q2;
    const double k2 = std::sqrt(1.0 + X[7] * X[7]);
    const double l2 = h2 * k2;
    const double alpha2 = std::asin(1.0 / k2);
    const double c2 = l2 * std::cos(alpha2 - phi);
    const double s2 = l2 * std::sin(alpha2 - phi);

    const double slab = END_SLAB_UNIT_WEIGHT * 0.5 * (X[4] + X[5] + 2.0 * X[10]) * d * X[1];
    const double haunches =
        END_SLAB_UNIT_WEIGHT * 0.5 * length * (c1 * s1 + c2 * s2 + (w / std::cos(phi) - c1 - c2) * (s1 + s2));
    const double p = skew * (slab + haunches);
    if (!std::isfinite(p)) return std::nullopt;
    return p;
}

}  // namespace

void add_end_slab_loads(Model& m, WorkFileSet& files, const EndSlabRows& end_slab, std::int32_t& error_count) {
    if (end_slab.empty() || m.NUMBER_GIRDER < 2) return;
    const Texts& t = texts();
    const std::int32_t girders = m.NUMBER_GIRDER;
    const std::int32_t panels = std::min(girders - 1, end_slab.PANEL_COUNT);

    // A panel given at one end only is loaded alike at the other.
    EndSlabRows rows = end_slab;
    for (std::int32_t g = 1; g <= panels; ++g) {
        const bool first = rows.given(g, 1);
        if (first == rows.given(g, 2)) continue;
        const std::int32_t from = first ? 1 : 2;
        const std::int32_t to = 3 - from;
        rows.name(g, to) = rows.name(g, from);
        for (std::int32_t k = 1; k <= 11; ++k) rows.value(g, to, k) = rows.value(g, from, k);
        rows.value(g, to, 12) = 1.0;
    }

    for (std::int32_t e = 1; e <= 2; ++e) {
        const std::int32_t s = e == 1 ? 1 : m.NUMBER_SWAY;
        std::int32_t beside = e == 1 ? 2 : m.NUMBER_SWAY - 1;
        // A deck of a single cross beam has no neighbour to measure the skew
        // from: the vertex angle of a point with itself is a right angle.
        if (beside < 1 || beside > m.NUMBER_SWAY) beside = s;
        const std::int32_t ca = m.SWAY_CROSS_INDEX(s);
        const std::int32_t cb = m.SWAY_CROSS_INDEX(beside);
        auto px = [&](std::int32_t g) { return m.GIRDER_POINT(g, ca, 1); };
        auto py = [&](std::int32_t g) { return m.GIRDER_POINT(g, ca, 2); };
        auto pz = [&](std::int32_t g) { return m.GIRDER_POINT(g, ca, 3); };
        auto distance = [&](std::int32_t g, std::int32_t h) { return std::hypot(px(h) - px(g), py(h) - py(g)); };

        const std::int32_t gm = girders / 2;
        const double skew = std::sin(compute_vertex_angle(px(gm), py(gm), px(gm + 1), py(gm + 1),
                                                          m.GIRDER_POINT(gm, cb, 1), m.GIRDER_POINT(gm, cb, 2)));

        // The widest panel, the deepest haunch, and the outermost girders
        // that do not coincide with their neighbour.
        double widest = 0.0, deepest = 0.0;
        std::int32_t first_real = 1, last_real = 1;
        bool leading = true;
        for (std::int32_t g = 1; g <= girders - 1; ++g) {
            const double dg = distance(g, g + 1);
            widest = std::max(widest, dg);
            if (g <= panels) deepest = std::max({deepest, rows.value(g, e, 5), rows.value(g, e, 6)});
            if (leading && dg < 0.1)
                ++first_real;
            else
                leading = false;
            if (dg > 0.1) last_real = g + 1;
        }
        const double default_length = 0.5 * widest + 1.5 * deepest;

        double carry = 0.0;
        for (std::int32_t g = 1; g <= girders - 1; ++g) {
            const bool own = g <= panels && rows.given(g, e);
            Name20 name;
            if (own) {
                name = rows.name(g, e);
            } else {
                // A panel without data is named after the nearest one with.
                std::int32_t h = 0;
                for (std::int32_t k = std::min(g - 1, panels); k >= 1 && h == 0; --k)
                    if (rows.given(k, e)) h = k;
                for (std::int32_t k = g + 1; k <= panels && h == 0; ++k)
                    if (rows.given(k, e)) h = k;
                if (h > 0) name = rows.name(h, e);
            }

            // The far girder: the first one past g that does not coincide
            // with the girder before it (or the last girder).
            std::int32_t n = g + 1;
            while (n < girders && distance(n - 1, n) < 0.001) ++n;
            const std::int32_t a = n - 1;
            const double d = distance(a, n);

            double weight = 0.0, upper_edge = 0.0, lower_edge = 0.0;
            if (own) {
                std::array<double, 11> X{};
                for (std::int32_t k = 1; k <= 10; ++k)
                    X[static_cast<std::size_t>(k)] = a <= panels ? rows.value(a, e, k + 1) : 0.0;
                const double given_length = rows.value(g, e, 1);
                const double length = given_length < 0.0 ? default_length : given_length;
                const double level = X[2] > -1.0E-6 && X[3] > -1.0E-6 ? X[3] - X[2] + pz(a) - pz(n) : 0.0;
                const std::optional<double> p = end_slab_weight(X, d, level, length, skew);
                if (a == first_real && m.UPPER_LINE_INDEX > 0) {
                    const double dx = m.LINE_POINT(m.UPPER_LINE_INDEX, ca, 1) - px(a);
                    const double dy = m.LINE_POINT(m.UPPER_LINE_INDEX, ca, 2) - py(a);
                    upper_edge = skew * (0.5 * X[8] + std::hypot(dx, dy)) * 0.5 * X[4] * END_SLAB_UNIT_WEIGHT * X[1];
                }
                if (n == last_real && m.LOWER_LINE_INDEX > 0) {
                    const double dx = m.LINE_POINT(m.LOWER_LINE_INDEX, ca, 1) - px(n);
                    const double dy = m.LINE_POINT(m.LOWER_LINE_INDEX, ca, 2) - py(n);
                    lower_edge = skew * (0.5 * X[9] + std::hypot(dx, dy)) * 0.5 * X[5] * END_SLAB_UNIT_WEIGHT * X[1];
                }
                if (!p || !std::isfinite(upper_edge) || !std::isfinite(lower_edge)) {
                    TextFile& chk = files.chk();
                    chk.write_line("    ");
                    chk.write_line(
                        free_line({t.end_slab_not_computed, name.trimmed(), " (", m.GIRDER_NAME(g).trimmed(), " - ",
                                   m.GIRDER_NAME(g + 1).trimmed(), ", ", m.SWAY_NAME(s).trimmed(), ")"}));
                    ++error_count;
                    continue;
                }
                weight = *p;
            }

            // Each girder takes half the panel on either side of it.
            if (0.5 * weight + carry > 0.001) {
                double value = carry + 0.5 * weight;
                if (g == first_real && m.UPPER_LINE_INDEX > 0) value += upper_edge;
                if (!store_point_load(m, name, g, s, value, POINT_LOAD_NOT_GIVEN, POINT_LOAD_NOT_GIVEN,
                                      POINT_LOAD_NOT_GIVEN)) {
                    report_point_load_capacity(m, files, t.end_slab_load + std::string(name.trimmed()), error_count);
                    return;
                }
                carry = 0.5 * weight;
            }
            if (g == girders - 1 && weight > 0.001) {
                double value = 0.5 * weight;
                if (g + 1 == last_real && m.LOWER_LINE_INDEX > 0) value += lower_edge;
                if (!store_point_load(m, name, g + 1, s, value, POINT_LOAD_NOT_GIVEN, POINT_LOAD_NOT_GIVEN,
                                      POINT_LOAD_NOT_GIVEN)) {
                    report_point_load_capacity(m, files, t.end_slab_load + std::string(name.trimmed()), error_count);
                    return;
                }
            }
        }
    }
}

}  // namespace ortelan
