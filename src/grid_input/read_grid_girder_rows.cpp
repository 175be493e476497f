#include "grid_input/read_grid_girder_rows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "grid_input/grid_block_frame.h"
#include "grid_input/read_grid_load.h"
#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

// Bytes of the second line of a haunch row as it is read.
constexpr std::size_t HAUNCH_LINE_LENGTH = 256;
// The second girder point that gives a girder's direction lies at least
// this far from the first.
constexpr double GIRDER_DIRECTION_LENGTH = 1.0E-4;

struct Texts {
    std::string self_weight_girder = to_cp932("[GRID_LOAD]: 桁自重(主桁名)荷重入力エラー ");
    std::string self_weight_sway = to_cp932("[GRID_LOAD]:（横桁名）桁自重入力エラー: -");
    std::string haunch_girder = to_cp932("[GRID_LOAD]: ハンチ(主桁名)荷重入力エラー ");
    std::string haunch_sway = to_cp932("[GRID_LOAD]:（横桁名）ハンチ入力エラー: -");
    std::string haunch_width_line = to_cp932("122.橋面荷重[GRID_LOAD]: ハンチ(幅線名)荷重入力エラー ");
    // Per width: left start, right start, left end, right end.
    std::array<std::string, 4> width_error = {to_cp932("122.橋面荷重[GRID_LOAD]: ハンチ左側幅(始端)入力エラー("),
                                              to_cp932("122.橋面荷重[GRID_LOAD]: ハンチ右側幅(始端)入力エラー("),
                                              to_cp932("122.橋面荷重[GRID_LOAD]: ハンチ左側幅(終端)入力エラー("),
                                              to_cp932("122.橋面荷重[GRID_LOAD]: ハンチ右側幅(終端)入力エラー(")};
    std::string not_left_outer = to_cp932("左外桁ではないため，");
    std::string not_right_outer = to_cp932("右外桁ではないため，");
    std::string must_not_give = to_cp932("を入力してはいけません.） ");
    std::string no_direction =
        to_cp932("122.橋面荷重[GRID_LOAD]: ハンチ幅を線名で測れません(主桁の向きを決める2点目がありません): 主桁 ");
    std::string at_sway = to_cp932("  横桁 ");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// The girders and cross beams a row names, looked up and reported.
struct GirderRange {
    std::int32_t g1 = 0;
    std::int32_t g2 = 0;
    SwayRange sways;
    bool girders_found = false;
    bool sways_found = false;
};

GirderRange find_range(Model& m, WorkFileSet& files, const std::array<std::string, 6>& w,
                       const std::string& girder_context, const std::string& sway_prefix, std::int32_t& error_count) {
    GirderRange r;
    const std::int32_t a =
        find_line_index(w[2], error_count, &files.chk(), m.NUMBER_GIRDER, m.GIRDER_NAME, girder_context);
    const std::int32_t b =
        find_line_index(w[3], error_count, &files.chk(), m.NUMBER_GIRDER, m.GIRDER_NAME, girder_context);
    const std::string sway_context = row_context(sway_prefix, w[0], w[1]);
    const std::int32_t s = find_line_index(w[4], error_count, &files.chk(), m.NUMBER_SWAY, m.SWAY_NAME, sway_context);
    const std::int32_t t = find_line_index(w[5], error_count, &files.chk(), m.NUMBER_SWAY, m.SWAY_NAME, sway_context);
    r.girders_found = a > 0 && b > 0;
    r.sways_found = s > 0 && t > 0;
    if (r.girders_found) {
        r.g1 = std::min(a, b);
        r.g2 = std::max(a, b);
    }
    if (r.sways_found) r.sways = sway_range(s, t, m.NUMBER_SWAY);
    return r;
}

void clear_positions(Model& m, std::int32_t i) {
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
        for (std::int32_t k = 1; k <= 2; ++k) m.DECK_LOAD_SURFACE(i, 2, s, k) = 0.0;
}

// Whether a load found by its name keeps its positions or gets position 0.
enum class FoundPositions { Keep, Clear };

// The line load of girder g for a row named `name`: found by the composed
// name, or made (a line load on the girder line, at relative position 0).
// 0 when no load could be made (listed and counted).
std::int32_t girder_load(Model& m, WorkFileSet& files, std::string_view name, std::int32_t g, std::string_view row,
                         std::int32_t& error_count, FoundPositions found) {
    const Name20 composed(std::string(trim(name)) + "_" + std::string(m.GIRDER_NAME(g).trimmed()));
    if (const std::int32_t i = find_deck_load(m, composed.padded()); i > 0) {
        if (found == FoundPositions::Clear) clear_positions(m, i);
        return i;
    }
    const std::int32_t i =
        add_deck_load(m, files, m.DECK_LOAD_TYPE_CODE(2), composed.padded(), -g, -g, 0.0, row, error_count);
    if (i > 0) clear_positions(m, i);
    return i;
}

// Start and end intensity of interval s of girder g.
using IntervalIntensity = std::function<void(std::int32_t g, std::int32_t s, double& start, double& end)>;

// A load that cannot be made is an error that ends the reading after the
// block, so the girders after it are left as they are.
void load_girders(Model& m, WorkFileSet& files, std::string_view name, const GirderRange& r, std::string_view row,
                  std::int32_t& error_count, FoundPositions found, const IntervalIntensity& intensity) {
    for (std::int32_t g = r.g1; g <= r.g2; ++g) {
        const std::int32_t i = girder_load(m, files, name, g, row, error_count, found);
        if (i == 0) return;
        for (std::int32_t s = r.sways.lo; s < r.sways.hi; ++s)
            intensity(g, s, m.DECK_LOAD_SURFACE(i, 1, s, 2), m.DECK_LOAD_SURFACE(i, 1, s + 1, 1));
    }
}

std::array<double, 2> girder_plan_point(const Model& m, std::int32_t g, std::int32_t s) {
    const std::int32_t c = m.SWAY_CROSS_INDEX(s);
    return {m.GIRDER_POINT(g, c, 1), m.GIRDER_POINT(g, c, 2)};
}

// One width of a haunch: a number, or the distance of a deck line from the
// girder less half the flange width.
struct HaunchWidth {
    std::string word;
    bool named = false;
    double value = 0.0;
    std::int32_t line = 0;
};

// The width of a named haunch side at cross beam s of girder g: the
// distance of the line's point from the girder's line through its point at s
// and the first point at least 1.0E-4 away toward the middle of the girder,
// or, when there is none that way, toward its other end. False when the
// girder gives no such point either way.
bool measured_width(const Model& m, std::int32_t g, std::int32_t s, std::int32_t line, double flange, double& width) {
    const std::int32_t n = m.NUMBER_SWAY;
    const std::int32_t toward_middle = s <= n / 2 ? 1 : -1;
    const std::array<double, 2> a = girder_plan_point(m, g, s);
    for (const std::int32_t d : {toward_middle, -toward_middle})
        for (std::int32_t t = s + d; t >= 1 && t <= n; t += d) {
            const std::array<double, 2> b = girder_plan_point(m, g, t);
            const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
            if (length < GIRDER_DIRECTION_LENGTH) continue;
            const std::int32_t c = m.SWAY_CROSS_INDEX(s);
            const double point[2] = {m.LINE_POINT(line, c, 1), m.LINE_POINT(line, c, 2)};
            double distance = 0.0;
            compute_point_line_distance(length, distance, a.data(), b.data(), point);
            width = distance - 0.5 * flange;
            return true;
        }
    return false;
}

}  // namespace

void compute_point_line_distance(double length, double& distance, const double a[2], const double b[2],
                                 const double c[2]) {
    distance = std::abs((b[1] - a[1]) * (a[0] - c[0]) - (c[1] - a[1]) * (a[0] - b[0])) / length;
}

bool read_girder_load_row(Model& m, WorkFileSet& files, std::string_view row, std::int32_t& error_count) {
    std::array<std::string, 6> w;
    double v = 0.0, u = 0.0;
    if (!read_free(row, w[0], w[1], w[2], w[3], w[4], w[5], v, u)) return false;
    const Texts& t = texts();
    const bool self_weight = has_key(row, "GIRD");
    const GirderRange r = find_range(m, files, w, self_weight ? t.self_weight_girder : t.haunch_girder,
                                     self_weight ? t.self_weight_sway : t.haunch_sway, error_count);
    if (!r.girders_found || !r.sways_found) return true;
    load_girders(m, files, w[1], r, row, error_count, FoundPositions::Keep,
                 [&](std::int32_t, std::int32_t, double& start, double& end) {
                     start = v;
                     end = u;
                 });
    return true;
}

bool read_haunch_shape_row(Model& m, WorkFileSet& files, std::string_view row, std::int32_t& error_count) {
    std::array<std::string, 6> w;
    double flange_start = 0.0, flange_end = 0.0, unit_weight = 0.0;
    if (!read_free(row, w[0], w[1], w[2], w[3], w[4], w[5], flange_start, flange_end, unit_weight)) return false;
    const Texts& t = texts();
    const GirderRange r = find_range(m, files, w, t.haunch_girder, t.haunch_sway, error_count);
    if (!r.sways_found) return true;

    // The second line, as it stands, whatever it begins with.
    std::string shape;
    const ReadLine got = files.input().read_line(shape);
    if (got != ReadLine::Ok && got != ReadLine::TooLong) return false;
    shape.resize(prefix_on_boundary(shape, HAUNCH_LINE_LENGTH));
    // Widths left start, right start, left end, right end; heights likewise.
    std::array<HaunchWidth, 4> width;
    std::array<double, 4> height{};
    if (!read_free(shape, width[0].word, width[1].word, height[0], height[1], width[2].word, width[3].word, height[2],
                   height[3]))
        return false;
    if (!r.girders_found) return true;

    bool refused = false;
    const std::string context = row_context(t.haunch_width_line, w[0], w[1]);
    for (std::size_t k = 0; k < width.size(); ++k) {
        HaunchWidth& b = width[k];
        const FreeReadResult number = read_free_result(b.word, b.value);
        if (number) continue;
        if (!number.non_finite_word.empty()) {
            // A number, but no finite one: no line name either.
            TextFile& chk = files.chk();
            write_non_finite_note(chk, b.word);
            chk.write_line(free_line({std::string(trim(row))}));
            chk.write_line(free_line({std::string(trim(shape))}));
            ++error_count;
            refused = true;
            continue;
        }
        b.named = true;
        const bool left = k % 2 == 0;
        const bool outer = r.g1 == r.g2 && r.g1 == (left ? 1 : m.NUMBER_GIRDER);
        if (!outer) {
            const std::string girder(m.GIRDER_NAME(left ? r.g2 : r.g1).trimmed());
            TextFile& chk = files.chk();
            chk.write_line(free_line({t.width_error[k] + girder + (left ? t.not_left_outer : t.not_right_outer) +
                                      std::string(trim(b.word)) + t.must_not_give}));
            chk.write_line(free_line({std::string(trim(row))}));
            chk.write_line(free_line({std::string(trim(shape))}));
            ++error_count;
            refused = true;
            continue;
        }
        b.line = find_line_index(b.word, error_count, &files.chk(), m.NUMBER_LINE, m.LINE_NAME, context);
        if (b.line == 0) refused = true;
    }
    if (refused) return true;

    // The widths at every cross beam of the range, measured before anything
    // is stored: a girder without a second point leaves the row unloaded.
    const std::int32_t first = r.sways.lo;
    const std::int32_t count = r.sways.hi - r.sways.lo + 1;
    std::vector<std::array<double, 4>> widths(static_cast<std::size_t>(count * (r.g2 - r.g1 + 1)));
    auto widths_at = [&](std::int32_t g, std::int32_t s) -> std::array<double, 4>& {
        return widths[static_cast<std::size_t>((g - r.g1) * count + (s - first))];
    };
    for (std::int32_t g = r.g1; g <= r.g2; ++g)
        for (std::int32_t s = first; s <= r.sways.hi; ++s)
            for (std::size_t k = 0; k < width.size(); ++k) {
                const HaunchWidth& b = width[k];
                double& out = widths_at(g, s)[k];
                out = b.value;
                if (!b.named) continue;
                const double flange = k < 2 ? flange_start : flange_end;
                if (measured_width(m, g, s, b.line, flange, out)) continue;
                TextFile& chk = files.chk();
                chk.write_line(free_line({t.no_direction + std::string(m.GIRDER_NAME(g).trimmed()) + t.at_sway +
                                          std::string(m.SWAY_NAME(s).trimmed())}));
                chk.write_line(free_line({std::string(trim(row))}));
                chk.write_line(free_line({std::string(trim(shape))}));
                ++error_count;
                return true;
            }

    const double half_weight = 0.5 * unit_weight;
    load_girders(m, files, w[1], r, row, error_count, FoundPositions::Clear,
                 [&](std::int32_t g, std::int32_t s, double& start, double& end) {
        const std::array<double, 4>& at_start = widths_at(g, s);
        const std::array<double, 4>& at_end = widths_at(g, s + 1);
        start =
            half_weight * ((height[0] + height[1]) * flange_start + at_start[1] * height[1] + at_start[0] * height[0]);
        end = half_weight * ((height[2] + height[3]) * flange_end + at_end[3] * height[3] + at_end[2] * height[2]);
    });
    return true;
}

bool read_checked_haunch_row(Model& m, WorkFileSet& files, std::string_view row, std::int32_t& error_count) {
    std::string w1, w2, w3, w4, w5, w6;
    double x1 = 0.0, x2 = 0.0, x3 = 0.0, x4 = 0.0;
    if (!read_free(row, w1, w2, w3, w4, x1, w5, w6, x2, x3, x4)) return false;
    const std::string& context = texts().haunch_girder;
    find_line_index(w3, error_count, &files.chk(), m.NUMBER_GIRDER, m.GIRDER_NAME, context);
    find_line_index(w4, error_count, &files.chk(), m.NUMBER_GIRDER, m.GIRDER_NAME, context);
    return true;
}

}  // namespace ortelan
