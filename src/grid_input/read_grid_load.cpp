#include "grid_input/read_grid_load.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "grid_input/grid_block_frame.h"
#include "grid_input/load_line_reference.h"
#include "grid_input/read_grid_girder_rows.h"
#include "grid_input/read_grid_point_rows.h"
#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

constexpr BlockHeader GRID_LOAD_HEADER = grid_block_header("[GRID_LOAD");
constexpr std::string_view NEW_FORM_HEADER = "[GRID_LOAD_NEW";

// Intensities whose sum is below this give the strip's centre line.
constexpr double STRIP_SUM_TOLERANCE = 1.0E-6;
// End values of the new form at or below this are not given.
constexpr double END_VALUE_TOLERANCE = 1.0E-16;

struct Texts {
    std::string unknown_row = to_cp932("122.橋面荷重[GRID_LOAD] ERROR :  Unknown type of your input");
    std::string unreadable_row = to_cp932("122.橋面荷重[GRID_LOAD] ERROR : Unknown type of input");
    std::string input_is = "  INPUT is =  ";
    std::string line_context = to_cp932("[GRID_LOAD]: 線荷重入力エラー: ");
    std::string surface_context = to_cp932("[GRID_LOAD]: 面荷重入力エラー: ");
    std::string line_variation_name = to_cp932("122.橋面荷重[GRID_LOAD]:（荷重名）線荷重変化入力エラー: -");
    std::string surface_variation_name = to_cp932("122.橋面荷重[GRID_LOAD]:（荷重名）面荷重変化入力エラー: -");
    std::string variation_sway = to_cp932("[GRID_LOAD]:（横桁名）線荷重変化入力エラー: -");
    std::string constant_row_first = to_cp932(" 橋軸方向変化しない荷重を入力してから，変化値を入力できます");
    std::string error_count_label = to_cp932("122.橋面荷重[GRID_LOAD] Number of Errors = ");
    std::string box_text = to_cp932("122.橋面荷重[GRID_LOAD]Error in Your Data,");
    std::string capacity =
        to_cp932("122.橋面荷重[GRID_LOAD] ERROR : 橋面荷重(線・面・桁)の数が上限を超えました．上限 =");
    std::string overflowing_load =
        to_cp932("122.橋面荷重[GRID_LOAD] ERROR : 荷重が大きすぎて合計できません (The loads overflow when summed)");
    std::string load_is = "  LOAD is =  ";
    std::string new_form_variation =
        to_cp932("122.橋面荷重[GRID_LOAD_NEW] WARNING : 新形式では変化値の行(-)を読みません．無視します");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// What a line or surface row gives to every interval it covers: the values
// at the start of the interval, (i, 1, s, 2) and (i, 2, s, 2), and at its
// end, (i, 1, s + 1, 1) and (i, 2, s + 1, 1).
struct IntervalValues {
    double start_1 = 0.0;
    double start_2 = 0.0;
    double end_1 = 0.0;
    double end_2 = 0.0;
};

enum class RowKind { Line, Strip, Surface };

// LINE rows with "_S" in bytes 5-6 of their keyword are strips.
RowKind row_kind(std::string_view keyword) {
    if (has_key(keyword, "SURF")) return RowKind::Surface;
    const std::string_view tail = keyword.size() >= 6 ? keyword.substr(4, 2) : std::string_view{};
    return tail == "_S" || tail == "_s" ? RowKind::Strip : RowKind::Line;
}

std::int32_t kind_code(const Model& m, RowKind kind) {
    switch (kind) {
        case RowKind::Strip:
            return m.DECK_LOAD_TYPE_CODE(1);
        case RowKind::Line:
            return m.DECK_LOAD_TYPE_CODE(2);
        case RowKind::Surface:
            return m.DECK_LOAD_TYPE_CODE(3);
    }
    return 0;
}

// The relative position of the resultant of a strip whose intensity runs
// linearly from p at the first line to q at the second.
double strip_position(double p, double q) {
    if (std::abs(p + q) < STRIP_SUM_TOLERANCE) return 0.5;
    return (p + 2.0 * q) / (3.0 * (p + q));
}

// A strip as a line load: the mean intensity (per unit width; the line-load
// step multiplies it by the strip's width between its lines) at the strip's
// resultant.
void strip_as_line(double p, double q, double& intensity, double& position) {
    intensity = 0.5 * (p + q);
    position = strip_position(p, q);
}

void set_interval(Model& m, std::int32_t i, std::int32_t s, const IntervalValues& v) {
    m.DECK_LOAD_SURFACE(i, 1, s, 2) = v.start_1;
    m.DECK_LOAD_SURFACE(i, 2, s, 2) = v.start_2;
    m.DECK_LOAD_SURFACE(i, 1, s + 1, 1) = v.end_1;
    m.DECK_LOAD_SURFACE(i, 2, s + 1, 1) = v.end_2;
}

void set_intervals(Model& m, std::int32_t i, const SwayRange& r, const IntervalValues& v) {
    for (std::int32_t s = r.lo; s < r.hi; ++s) set_interval(m, i, s, v);
}

// A flag of DECK_LOAD_INTERVAL: 1 e held, 2 f held, 3 both.
void add_end_flag(Model& m, std::int32_t i, std::int32_t s, std::int32_t flag) {
    std::int32_t& cell = m.DECK_LOAD_INTERVAL(i, s);
    cell = (cell == 3 - flag || cell == 3) ? 3 : flag;
}

class LoadBlockReader {
public:
    LoadBlockReader(Model& m, WorkFileSet& files, std::int32_t& error_count)
        : m_(m), files_(files), errors_(error_count) {}

    void first_pass(BlockInput& block);
    void variation_rows();
    void end_slab_loads() { add_end_slab_loads(m_, files_, end_slab_, errors_); }

private:
    void dispatch(const std::string& row);
    bool read_old_form_row(const std::string& row, RowKind kind);
    bool read_new_form_row(const std::string& row, RowKind kind);
    void read_variation_row(const std::string& row);
    std::int32_t line_reference(std::string_view name, const std::string& context) {
        return find_load_line_reference(m_, name, errors_, &files_.chk(), context);
    }
    std::int32_t sway_index(std::string_view name, const std::string& context) {
        return find_line_index(name, errors_, &files_.chk(), m_.NUMBER_SWAY, m_.SWAY_NAME, context);
    }

    Model& m_;
    WorkFileSet& files_;
    std::int32_t& errors_;
    EndSlabRows end_slab_;
    // The variation rows of the old form, in block order, read once the
    // constant rows they refer to are all held.
    std::vector<std::string> variation_rows_;
};

void LoadBlockReader::first_pass(BlockInput& block) {
    for_each_grid_row(block, 0, [&](const std::string& row) { dispatch(row); });
}

void LoadBlockReader::dispatch(const std::string& row) {
    const Texts& t = texts();
    const bool new_form = m_.DECK_LOAD_NEW_FORM == 1;
    bool read = true;
    if (has_key(row, "END_")) {
        read = read_end_slab_row(m_, files_, row, errors_, end_slab_);
    } else if (has_key(row, "LINE") || has_key(row, "SURF")) {
        const RowKind kind = row_kind(row);
        read = new_form ? read_new_form_row(row, kind) : read_old_form_row(row, kind);
    } else if (has_key(row, "GIRD") || has_key(row, "G_HA")) {
        read = read_girder_load_row(m_, files_, row, errors_);
    } else if (has_key(row, "A_HA")) {
        read = read_haunch_shape_row(m_, files_, row, errors_);
    } else if (has_key(row, "S_HA")) {
        read = read_checked_haunch_row(m_, files_, row, errors_);
    } else if (has_key(row, "SNOW")) {
        read = read_snow_row(m_, files_, row, errors_);
    } else if (has_key(row, "P")) {
        read = read_point_load_row(m_, files_, row, errors_);
    } else if (has_key(row, "LIVE")) {
        read = read_live_row(m_, files_, row, errors_);
    } else if (has_key(row, "-")) {
        // Variation rows of the old form are read after the block; the new
        // form gives its ranges on the rows themselves and passes them over.
        if (new_form) {
            files_.chk().write_line(free_line({t.new_form_variation}));
            files_.chk().write_line(t.input_is + std::string(trim(row)));
        } else {
            variation_rows_.push_back(row);
        }
    } else {
        report_grid_load_row(files_, t.unknown_row, row, errors_);
    }
    if (!read) report_grid_load_row(files_, t.unreadable_row, row, errors_);
}

// Old form: W1, name, two bounding lines, then a and b (LINE), or p, q and
// the strip width or unit weight; the values hold at every cross beam.
bool LoadBlockReader::read_old_form_row(const std::string& row, RowKind kind) {
    std::string w1, w2, w3, w4;
    double x1 = 0.0, x2 = 0.0, x3 = 0.0;
    const bool read =
        kind == RowKind::Line ? read_free(row, w1, w2, w3, w4, x1, x2) : read_free(row, w1, w2, w3, w4, x1, x2, x3);
    if (!read) return false;
    const Texts& t = texts();
    const std::string context = row_context(kind == RowKind::Surface ? t.surface_context : t.line_context, w1, w2);
    const std::int32_t line_1 = line_reference(w3, context);
    const std::int32_t line_2 = line_reference(w4, context);

    IntervalValues v;
    double value = 0.0;
    switch (kind) {
        case RowKind::Line:
            v.start_2 = x1;
            v.start_1 = x2;
            break;
        case RowKind::Strip:
            strip_as_line(x1, x2, v.start_1, v.start_2);
            value = x3;
            break;
        case RowKind::Surface:
            v.start_1 = x1 * x3;
            v.start_2 = x2 * x3;
            value = x3;
            break;
    }
    const std::int32_t i = add_deck_load(m_, files_, kind_code(m_, kind), w2, line_1, line_2, value, row, errors_);
    if (i == 0) return true;
    for (std::int32_t s = 1; s <= m_.NUMBER_SWAY; ++s)
        for (std::int32_t k = 1; k <= 2; ++k) {
            m_.DECK_LOAD_SURFACE(i, 1, s, k) = v.start_1;
            m_.DECK_LOAD_SURFACE(i, 2, s, k) = v.start_2;
        }
    return true;
}

// New form: W1, name, two bounding lines, two cross beams, then the numbers
// in their longest form first: a b c d e f (LINE; also a b c d, a b) or
// p q r s t e f (strip and surface; also p q r s t, p q r).
bool LoadBlockReader::read_new_form_row(const std::string& row, RowKind kind) {
    std::string w1, w2, w3, w4, w5, w6;
    std::array<double, 7> x{};
    const std::array<std::size_t, 3> forms =
        kind == RowKind::Line ? std::array<std::size_t, 3>{6, 4, 2} : std::array<std::size_t, 3>{7, 5, 3};
    std::size_t given = 0;
    for (const std::size_t n : forms) {
        x.fill(0.0);
        const FreeReadResult read = read_free_result(row, w1, w2, w3, w4, w5, w6, item_span(x.data(), n));
        // A value that is no finite number is no shorter form.
        if (!read.non_finite_word.empty()) return false;
        if (read) {
            given = n;
            break;
        }
    }
    if (given == 0) return false;
    const bool with_end_values = given == forms[0];
    const bool with_end = given != forms[2];

    IntervalValues v;
    double value = 0.0;
    if (kind == RowKind::Line) {
        v.start_2 = x[0];
        v.start_1 = x[1];
        v.end_2 = with_end ? x[2] : x[0];
        v.end_1 = with_end ? x[3] : x[1];
    } else {
        const double p = x[0], q = x[1], r = x[2];
        const double s = with_end ? x[3] : p;
        const double t = with_end ? x[4] : q;
        value = r;
        if (kind == RowKind::Strip) {
            strip_as_line(p, q, v.start_1, v.start_2);
            strip_as_line(s, t, v.end_1, v.end_2);
        } else {
            v.start_1 = p * r;
            v.start_2 = q * r;
            v.end_1 = s * r;
            v.end_2 = t * r;
        }
    }
    const double e = with_end_values ? x[given - 2] : 0.0;
    const double f = with_end_values ? x[given - 1] : 0.0;

    const Texts& t = texts();
    const std::string context = row_context(kind == RowKind::Surface ? t.surface_context : t.line_context, w1, w2);
    const std::int32_t line_1 = line_reference(w3, context);
    const std::int32_t line_2 = line_reference(w4, context);

    // A row joins the first load of its name, lines and kind; a row of the
    // same name with other lines or of another kind is a load of its own
    // (values of a line load are never read as surface intensities, nor a
    // line load rescaled as a strip).
    const Name20 name(w2);
    const std::int32_t code = kind_code(m_, kind);
    std::int32_t i = 0;
    for (std::int32_t j = 1; j <= m_.NUMBER_DECK_LOAD && i == 0; ++j)
        if (m_.DECK_LOAD_CASE_NAME(j) == name && m_.DECK_LOAD_LINES(j, 1) == line_1 &&
            m_.DECK_LOAD_LINES(j, 2) == line_2 && m_.DECK_LOAD_KIND(j) == code)
            i = j;
    if (i == 0) {
        i = add_deck_load(m_, files_, code, w2, line_1, line_2, value, row, errors_);
        if (i == 0) return true;
    }
    m_.DECK_LOAD_VALUE(i) = value;

    const std::int32_t s1 = sway_index(w5, context);
    const std::int32_t s2 = sway_index(w6, context);
    if (s1 == 0 || s2 == 0) return true;
    const std::int32_t n = m_.NUMBER_SWAY;
    SwayRange r = sway_range(s1, s2, n);
    if (std::abs(e) > END_VALUE_TOLERANCE) {
        if (e > 0.0) {
            m_.DECK_LOAD_LINE(i, r.lo, 1) = e;
            add_end_flag(m_, i, r.lo, 1);
        } else if (r.lo > 1) {
            m_.DECK_LOAD_LINE(i, r.lo - 1, 1) = e;
            add_end_flag(m_, i, r.lo - 1, 1);
            --r.lo;
        }
    }
    if (std::abs(f) > END_VALUE_TOLERANCE) {
        if (f > 0.0) {
            m_.DECK_LOAD_LINE(i, r.hi, 2) = f;
            add_end_flag(m_, i, r.hi, 2);
            if (r.hi < n) ++r.hi;
        } else if (r.hi > 1) {
            m_.DECK_LOAD_LINE(i, r.hi - 1, 2) = f;
            add_end_flag(m_, i, r.hi - 1, 2);
        }
    }
    if (r.hi == r.lo && r.lo < n) r.hi = r.lo + 1;
    set_intervals(m_, i, r, v);
    return true;
}

void LoadBlockReader::variation_rows() {
    for (const std::string& row : variation_rows_) read_variation_row(row);
}

// "-LINE..." and "-SURF..." rows: new values for a range of cross beams of
// the load named, whose constant row must come first.
void LoadBlockReader::read_variation_row(const std::string& row) {
    const Texts& t = texts();
    const std::string_view rest = std::string_view(row).substr(1);
    const bool surface = has_key(rest, "SURF");
    std::string w1, w2;
    if ((!surface && !has_key(rest, "LINE")) || !read_free(rest, w1, w2)) {
        report_grid_load_row(files_, t.unreadable_row, row, errors_);
        return;
    }
    const Name20 name(w2);
    const std::int32_t i =
        find_line_index(name.padded(), errors_, &files_.chk(), m_.NUMBER_DECK_LOAD, m_.DECK_LOAD_CASE_NAME,
                        row_context(surface ? t.surface_variation_name : t.line_variation_name, w1, w2));
    if (i == 0) {
        files_.chk().write_line(t.constant_row_first);
        return;
    }
    std::string w3, w4;
    std::array<double, 4> x{};
    if (!read_free(rest, w1, w2, w3, w4, item_span(x.data(), x.size()))) {
        report_grid_load_row(files_, t.unreadable_row, row, errors_);
        return;
    }
    IntervalValues v;
    if (surface) {
        const double w = m_.DECK_LOAD_VALUE(i);
        v = {x[0] * w, x[1] * w, x[2] * w, x[3] * w};
    } else if (row_kind(rest) == RowKind::Strip) {
        strip_as_line(x[0], x[1], v.start_1, v.start_2);
        strip_as_line(x[2], x[3], v.end_1, v.end_2);
    } else {
        v = {x[1], x[0], x[3], x[2]};
    }
    const std::string context = row_context(t.variation_sway, w1, w2);
    const std::int32_t s1 = sway_index(w3, context);
    const std::int32_t s2 = sway_index(w4, context);
    if (s1 == 0 || s2 == 0) return;
    set_intervals(m_, i, sway_range(s1, s2, m_.NUMBER_SWAY), v);
}

// The end of a reading with errors: the count lines, the box, the editor.
[[noreturn]] void stop_load_reading(WorkFileSet& files, std::int32_t error_count) {
    stop_reading_with_count(files, texts().error_count_label, error_count, texts().box_text);
}

// The plan extent of the grid: the diagonal of the box around its girder
// points and the origin, at least 1 (m).
double plan_extent(const Model& m) {
    double lo[2] = {0.0, 0.0}, hi[2] = {0.0, 0.0};
    const auto& p = m.GIRDER_POINT;
    for (std::int32_t g = 1; g <= std::min<std::int32_t>(m.NUMBER_GIRDER, p.extent(1)); ++g)
        for (std::int32_t c = 1; c <= p.extent(2); ++c)
            for (int k = 0; k < 2; ++k) {
                lo[k] = std::min(lo[k], p(g, c, k + 1));
                hi[k] = std::max(hi[k], p(g, c, k + 1));
            }
    return std::max(1.0, std::hypot(hi[0] - lo[0], hi[1] - lo[1]));
}

// The deck loads are summed over the deck: into their cases, over the panels
// they cover, along lines and over surfaces of the grid's extent. A value
// such as 1.0E308 is a finite number, but such sums of it are not. The
// magnitudes of every load value are added up in table order, and the load at
// which that sum, taken over the square of the plan extent (the largest
// length or surface a value can be summed over), stops being a finite number
// is an input error that names it; the loads after it are not summed.
void check_load_sums(const Model& m, WorkFileSet& files, std::int32_t& error_count) {
    const Texts& t = texts();
    const double extent = plan_extent(m);
    const double reach = extent * extent;
    double sum = 0.0;
    const auto overflows = [&](double value) {
        sum += std::abs(value);
        return !std::isfinite(sum * reach);
    };
    const auto report = [&](std::string_view name, double value) {
        TextFile& chk = files.chk();
        chk.write_line("    ");
        chk.write_line(free_line({t.overflowing_load}));
        chk.write_line(free_line({t.load_is + std::string(trim(name)), value}));
        ++error_count;
    };
    const auto& surface = m.DECK_LOAD_SURFACE;
    for (std::int32_t i = 1; i <= m.NUMBER_DECK_LOAD; ++i) {
        const std::string_view name = m.DECK_LOAD_CASE_NAME(i).padded();
        if (overflows(m.DECK_LOAD_VALUE(i))) return report(name, m.DECK_LOAD_VALUE(i));
        for (std::int32_t side = 1; side <= 2; ++side)
            for (std::int32_t s = 1; s <= surface.extent(3); ++s)
                for (std::int32_t k = 1; k <= 2; ++k)
                    if (overflows(surface(i, side, s, k))) return report(name, surface(i, side, s, k));
    }
    for (std::int32_t p = 1; p <= m.NUMBER_POINT_LOAD; ++p)
        if (overflows(m.POINT_LOAD_VALUE(p, 1)))
            return report(m.POINT_LOAD_CASE_NAME(p).padded(), m.POINT_LOAD_VALUE(p, 1));
    for (std::int32_t k = 1; k <= std::min<std::int32_t>(m.NUMBER_SNOW, m.SNOW_LOAD.extent()); ++k)
        if (overflows(m.SNOW_LOAD(k))) return report("SNOW", m.SNOW_LOAD(k));
}

}  // namespace

void clear_deck_load_table(Model& m) {
    m.DECK_LOAD_LINE.fill(0.0);
    m.DECK_LOAD_INTERVAL.fill(0);
    for (std::int32_t k = 1; k <= 4; ++k) m.DECK_LOAD_TYPE_CODE(k) = k;
    m.LIVE_REQUEST_CROWD = 0;
    m.LIVE_REQUEST_BL = 0;
    m.LIVE_REQUEST_AL = 0;
    m.LIVE_REQUEST_BT = 0;
    m.LIVE_REQUEST_AT = 0;
    m.LIVE_LANE_LINE.fill(0);
    m.SNOW_LINE.fill(0);
    m.SNOW_LOAD.fill(0.0);
    m.NUMBER_DECK_LOAD = 0;
    m.NUMBER_POINT_LOAD = 0;
    m.NUMBER_SNOW = 0;
    m.DECK_LOAD_NEW_FORM = 0;
}

void report_grid_load_row(WorkFileSet& files, std::string_view message, std::string_view row,
                          std::int32_t& error_count) {
    TextFile& chk = files.chk();
    chk.write_line("    ");
    chk.write_line(free_line({message}));
    chk.write_line(texts().input_is + std::string(trim(row)));
    write_non_finite_note(chk, row);
    ++error_count;
}

std::int32_t add_deck_load(Model& m, WorkFileSet& files, std::int32_t kind, std::string_view name, std::int32_t line_1,
                           std::int32_t line_2, double value, std::string_view row, std::int32_t& error_count) {
    if (m.NUMBER_DECK_LOAD >= m.MAX_DECK_LOAD) {
        report_capacity_error(files.chk(), texts().capacity, m.MAX_DECK_LOAD, row, error_count, texts().input_is);
        return 0;
    }
    const std::int32_t i = ++m.NUMBER_DECK_LOAD;
    m.DECK_LOAD_KIND(i) = kind;
    m.DECK_LOAD_CASE_NAME(i) = name;
    m.DECK_LOAD_LINES(i, 1) = line_1;
    m.DECK_LOAD_LINES(i, 2) = line_2;
    m.DECK_LOAD_VALUE(i) = value;
    return i;
}

std::int32_t find_deck_load(const Model& m, std::string_view name) {
    return find_line_index_silently(Name20(name).padded(), m.NUMBER_DECK_LOAD, m.DECK_LOAD_CASE_NAME);
}

SwayRange sway_range(std::int32_t a, std::int32_t b, std::int32_t number_sway) {
    SwayRange r{std::min(a, b), std::max(a, b)};
    if (r.hi == r.lo && r.lo < number_sway) r.hi = r.lo + 1;
    return r;
}

std::string row_context(std::string_view prefix, std::string_view word, std::string_view name) {
    return std::string(prefix) + std::string(trim(word)) + "   " + std::string(trim(name));
}

void read_grid_load(Model& m, WorkFileSet& files, std::int32_t& error_count) {
    clear_deck_load_table(m);
    if (m.GIRDER_TYPE == GIRDER_TIME_DEPENDENT) return;

    BlockInput block(files);
    if (!block.find(GRID_LOAD_HEADER)) return;
    if (has_key(block.header_line(), NEW_FORM_HEADER)) m.DECK_LOAD_NEW_FORM = 1;

    LoadBlockReader reader(m, files, error_count);
    reader.first_pass(block);
    reader.variation_rows();
    reader.end_slab_loads();
    check_load_sums(m, files, error_count);
    if (error_count > 0) stop_load_reading(files, error_count);
}

}  // namespace ortelan
