#include "grid_input/read_grid_i_length.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "grid_input/grid_block_frame.h"
#include "grid_input/grid_reading_stops.h"
#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

inline constexpr BlockHeader GRID_I_LENGTH_HEADER = grid_block_header("[GRID_I_L");

// Two values closer than this are the same impact span length.
constexpr double SAME_LENGTH = 0.001;

struct Texts {
    std::string block_title = to_cp932("125.衝撃支間長のユーザ入力[GRID_I_LENGTH]");
    std::string sway_error = to_cp932("[GRID_I_LENGTH]:   横桁名入力エラー   ");
    std::string not_span_start = to_cp932(" 125.衝撃支間長のユーザ入力[GRID_I_LENGTH]: 区間始横桁ではない");
    std::string too_many_groups =
        to_cp932(" 125.衝撃支間長のユーザ入力[GRID_I_LENGTH]: 衝撃支間長の組が多すぎます, MAX_IMPACT_GROUP =");
    std::string all_elements = to_cp932("全要素");
    std::string all_spans = to_cp932("全横");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// One row as read: selector, match word, cross beam, value and code (empty
// for a row of four items).
struct LengthRow {
    std::string selector;
    std::string match;
    std::string sway;
    double value = 0.0;
    std::string code;
};

// Five items, else four; false when neither reads.
bool read_length_row(const std::string& text, LengthRow& row) {
    if (FreeReader(text).next(row.selector).next(row.match).next(row.sway).next(row.value).next(row.code).ok())
        return true;
    row = LengthRow{};
    return FreeReader(text).next(row.selector).next(row.match).next(row.sway).next(row.value).ok();
}

bool selects(const LengthRow& row, const Name20& name) {
    if (starts_with(row.selector, texts().all_elements)) return true;
    if (!row.match.empty() && (row.match[0] == 'N' || row.match[0] == 'n')) return name == row.selector;
    const std::string_view prefix = trim_right(row.selector);
    return prefix.size() <= Name20::width && starts_with(name.padded(), prefix);
}

// The value of a row for span k, changed by its code.
double span_value(const Model& m, const LengthRow& row, std::int32_t k) {
    if (starts_with(row.code, "%")) return m.IMPACT_SPAN_LENGTH(1, k) * row.value / 100.0;
    if (starts_with(row.code, "I") || starts_with(row.code, "i")) return -row.value;
    return row.value;
}

// The row an element of row `from` moves to when the spans marked in `set`
// take `values`: the first row 2..NUMBER_IMPACT_GROUP equal to it in every
// span, else a new row. 0 when a new row is needed and the table is full.
std::int32_t moved_row(Model& m, std::int32_t from, const std::vector<bool>& set, const std::vector<double>& values) {
    std::vector<double> wanted(values.size(), 0.0);
    for (std::int32_t k = 1; k <= m.NUMBER_SPAN; ++k) {
        const auto i = static_cast<std::size_t>(k);
        wanted[i] = set[i] ? values[i] : m.IMPACT_SPAN_LENGTH(from, k);
    }
    for (std::int32_t r = 2; r <= m.NUMBER_IMPACT_GROUP; ++r) {
        bool same = true;
        for (std::int32_t k = 1; k <= m.NUMBER_SPAN && same; ++k)
            same = std::abs(wanted[static_cast<std::size_t>(k)] - m.IMPACT_SPAN_LENGTH(r, k)) < SAME_LENGTH;
        if (same) return r;
    }
    if (m.NUMBER_IMPACT_GROUP >= m.MAX_IMPACT_GROUP) return 0;
    const std::int32_t r = ++m.NUMBER_IMPACT_GROUP;
    for (std::int32_t k = 1; k <= m.NUMBER_SPAN; ++k) m.IMPACT_SPAN_LENGTH(r, k) = wanted[static_cast<std::size_t>(k)];
    return r;
}

// The span that begins at cross beam s, or 0.
std::int32_t span_beginning_at(const Model& m, std::int32_t s) {
    for (std::int32_t k = 1; k <= m.NUMBER_SPAN; ++k)
        if (m.SPAN_SWAY(k, 1) == s) return k;
    return 0;
}

void read_length_row_into(Model& m, WorkFileSet& files, const std::string& text, std::int32_t& errors) {
    const Texts& t = texts();
    TextFile& chk = files.chk();
    LengthRow row;
    if (!read_length_row(text, row)) {
        write_unknown_input_in(chk, t.block_title, text);
        ++errors;
        return;
    }

    // The spans the row sets, with their values.
    const auto columns = static_cast<std::size_t>(m.NUMBER_SPAN) + 1;
    std::vector<bool> set(columns, false);
    std::vector<double> values(columns, 0.0);
    if (starts_with(row.sway, "-0") || starts_with(row.sway, t.all_spans)) {
        for (std::int32_t k = 1; k <= m.NUMBER_SPAN; ++k) set[static_cast<std::size_t>(k)] = true;
    } else {
        const std::int32_t s = find_line_index(row.sway, errors, &chk, m.NUMBER_SWAY, m.SWAY_NAME, t.sway_error);
        const std::int32_t k = span_beginning_at(m, s);
        if (k == 0) {
            chk.write_line(free_line({t.not_span_start}));
            chk.write_line("    " + std::string(trim(text)));
            ++errors;
            return;
        }
        set[static_cast<std::size_t>(k)] = true;
    }
    bool any = false;
    for (std::int32_t k = 1; k <= m.NUMBER_SPAN; ++k) {
        if (!set[static_cast<std::size_t>(k)]) continue;
        values[static_cast<std::size_t>(k)] = span_value(m, row, k);
        any = true;
    }
    if (!any) return;

    // Elements of one row all move to the same row: each row is looked up once.
    std::vector<std::int32_t> moved(static_cast<std::size_t>(m.MAX_IMPACT_GROUP) + 1, -1);
    bool full = false;
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) {
        if (!selects(row, m.ELEMENT_NAME(e))) continue;
        const std::int32_t from = m.ELEMENT_IMPACT_GROUP(e);
        std::int32_t& to = moved[static_cast<std::size_t>(from)];
        if (to < 0) to = moved_row(m, from, set, values);
        if (to > 0)
            m.ELEMENT_IMPACT_GROUP(e) = to;
        else
            full = true;
    }
    if (full) report_capacity_error(chk, t.too_many_groups, m.MAX_IMPACT_GROUP, text, errors, "    ");
}

}  // namespace

void read_grid_i_length(Model& m, WorkFileSet& files) {
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) m.ELEMENT_IMPACT_GROUP(e) = 1;
    m.NUMBER_IMPACT_GROUP = 1;

    BlockInput block(files);
    if (!block.find(GRID_I_LENGTH_HEADER)) return;
    std::int32_t errors = 0;
    for_each_grid_row(block, 0, [&](const std::string& row) { read_length_row_into(m, files, row, errors); });
    if (errors > 0) stop_grid_block(files, texts().block_title, errors);
}

}  // namespace ortelan
