#include "grid_input/read_arch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "grid_input/arch_reading.h"
#include "grid_input/grid_block_frame.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

inline constexpr BlockHeader ARCH_BLOCK_HEADER = grid_block_header("[ARCH");

struct Texts {
    std::string plane_grid = to_cp932(" 225.[ARCH]: アーチ部材は3次元の格子(ANALYSIS_TYPE 3D)でのみ生成できます。");
    std::string plane_grid_reason = to_cp932("   この入力の格子は平面(2D)です。");

    std::string sway_unreadable = to_cp932("225.[ARCH]:  支柱位置以外アーチ横桁AR_SWAY 入力エラー  ");
    std::string sway_lookup = to_cp932("225.[ARCH]:  支柱位置のアーチ横桁名入力エラー ");
    std::string first_not_column = to_cp932(" 225.[ARCH] AR_SWAY 支柱位置のアーチ横桁名存在しない ");
    std::string second_not_column = to_cp932(" 225.[ARCH] AR_SWAY支柱位置のアーチ横桁名存在しない ");
    std::string not_neighbours = to_cp932(" 225.[ARCH] AR_SWAY支柱位置のアーチ横桁は相隣ではない");
    std::string same_column = to_cp932(" 225.[ARCH] AR_SWAY 前後の支柱位置のアーチ横桁が同じ");
    std::string your_input = "   Your input is: ";

    std::string ratio_row = to_cp932(" 225.[ARCH]:  アーチ横桁 AR_SWAY ");
    std::string ratio_range = to_cp932("     比率(0～1)範囲を超える! ");
    std::string ratio_given = to_cp932(" 入力比率=");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// Reads one pass of the block from its header, handing every row to
// `row_action` until the end line, the end of the input or an error that ends
// the reading. True when the end line was reached.
bool read_pass(BlockInput& block, ArchReading& r, const std::function<void(const std::string& row)>& row_action) {
    if (!block.find(ARCH_BLOCK_HEADER)) return false;
    std::string row;
    while (!r.reading_ended) {
        const BlockRow kind = block.next_row(row);
        if (kind == BlockRow::EndLine) return true;
        if (kind == BlockRow::EndOfFile) return false;
        row_action(row);
    }
    return false;
}

}  // namespace

void read_sway_row(ArchReading& r, const std::string& row) {
    Model& m = r.m;
    const Texts& t = texts();

    // The row with its height offset, else without it (offset 0.0).
    std::string key, name, first, second;
    double ratio = 0.0;
    double offset = 0.0;
    // The four words and the ratio, into `value`.
    const auto read_words = [&](FreeReader& in, double& value) -> FreeReader& {
        return in.next_text(key, ARCH_WORD_WIDTH)
            .next_text(name, ARCH_WORD_WIDTH)
            .next_text(first, ARCH_WORD_WIDTH)
            .next_text(second, ARCH_WORD_WIDTH)
            .next(value);
    };
    FreeReader with_offset(row);
    bool read = read_words(with_offset, ratio).next(offset).ok();
    // An offset that is no finite number is no row without an offset.
    if (!read && with_offset.non_finite_word().empty()) {
        offset = 0.0;
        FreeReader without_offset(row);
        read = read_words(without_offset, ratio).ok();
    }
    if (!read || !std::isfinite(ratio) || !std::isfinite(offset)) {
        r.row_error(t.sway_unreadable, row);
        return;
    }

    // The column positions are named by their arch names: "AR" and the cross
    // beam's name.
    first = first.size() > 2 ? first.substr(2) : std::string();
    second = second.size() > 2 ? second.substr(2) : std::string();
    const std::string first_word(trim_right(first));
    const std::string second_word(trim_right(second));
    std::int32_t s1 = r.find_name(first, m.NUMBER_SWAY, m.SWAY_NAME, t.sway_lookup);
    if (s1 == 0) return;
    if (m.ARCH_INT_1(s1) < 0) {
        r.report_error({t.first_not_column, t.your_input + first_word}, row);
        return;
    }
    std::int32_t s2 = r.find_name(second, m.NUMBER_SWAY, m.SWAY_NAME, t.sway_lookup);
    if (s2 == 0) return;
    if (m.ARCH_INT_1(s2) < 0) {
        r.report_error({t.second_not_column, t.your_input + second_word}, row);
        return;
    }
    // One column position twice names no bay.
    if (s1 == s2) {
        r.report_error({t.same_column, t.your_input + first_word}, row);
        return;
    }

    // The ratio runs from the lower cross beam.
    if (s2 < s1) {
        std::swap(s1, s2);
        if (ratio > 0.0 && ratio < 1.0) ratio = 1.0 - ratio;
    }
    for (std::int32_t s = s1 + 1; s < s2; ++s)
        if (m.ARCH_INT_1(s) >= 0)
            r.report_error({t.not_neighbours, t.your_input + first_word, std::string(18, ' ') + second_word}, row);

    // An extension before the first or after the last column position gives
    // its depth and plan distance after the ratio.
    ArchExtension extension;
    const bool extends = ratio <= 0.0 || ratio >= 1.0;
    if (extends) {
        double again = 0.0;
        FreeReader in(row);
        read_words(in, again).next(extension.depth).next(extension.distance);
        if (!in.ok() || !std::isfinite(extension.depth) || !std::isfinite(extension.distance)) {
            r.row_error(t.sway_unreadable, row);
            return;
        }
    }

    if (!r.arch_table_has_room(row)) return;
    if (extends) (ratio <= 0.0 ? r.before_first : r.after_last) = extension;
    m.ARCH_INT_1(s1) += 1;
    const std::int32_t n = ++r.number_arch;
    m.ARCH_NAME(n) = Name20(trim_right(name));
    m.ARCH_REAL_1(n) = ratio;
    m.ARCH_INT_2(n) = -1;
    m.ARCH_INT_3(n) = s1;
    m.ARCH_REAL_2(n) = offset;
}

void build_arch_order(ArchReading& r) {
    Model& m = r.m;
    const Texts& t = texts();

    // The row of column position s (the first, should a cross beam repeat).
    const auto column_row = [&](std::int32_t s) {
        for (std::int32_t n = 1; n <= r.number_arch; ++n)
            if (m.ARCH_INT_3(n) == 0 && m.ARCH_INT_2(n) == s) return n;
        return std::int32_t{0};
    };
    std::int32_t s_last = 0;
    std::int32_t s_prev = 0;
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
        if (m.ARCH_INT_1(s) >= 0) {
            s_prev = s_last;
            s_last = s;
        }

    std::vector<std::int32_t> order;
    bool order_error = false;
    bool last_appended = false;
    std::int32_t v = m.NUMBER_SWAY;
    const auto append_column = [&](std::int32_t s) {
        if (s == s_last && last_appended) return;
        if (const std::int32_t n = column_row(s); n > 0) order.push_back(n);
        if (s == s_last) last_appended = true;
    };
    const auto append_sway = [&](std::int32_t n) {
        m.ARCH_INT_2(n) = ++v;
        order.push_back(n);
    };
    const auto ratio_error = [&](std::int32_t n) {
        const double ratio = m.ARCH_REAL_1(n);
        r.chk.write_line(t.ratio_row);
        r.chk.write_line(t.ratio_range);
        r.chk.write_line(" ");
        r.chk.write_line(std::string(m.ARCH_NAME(n).trimmed()));
        r.chk.write_line(free_line({t.ratio_given, ratio, ratio <= 0.0 ? "  < 0.0 " : "  > 1.0 "}));
        ++r.errors;
        order_error = true;
    };

    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
        if (m.ARCH_INT_1(s) < 0) continue;
        if (m.ARCH_INT_1(s) == 0) {
            append_column(s);
            continue;
        }
        // The rows of the bay by increasing ratio, rows of equal ratio in
        // their order.
        std::vector<std::int32_t> bay;
        for (std::int32_t n = 1; n <= r.number_arch; ++n)
            if (m.ARCH_INT_3(n) == s) bay.push_back(n);
        std::stable_sort(bay.begin(), bay.end(),
                         [&](std::int32_t a, std::int32_t b) { return m.ARCH_REAL_1(a) < m.ARCH_REAL_1(b); });
        const auto k = static_cast<std::int32_t>(bay.size());
        for (std::int32_t i = 1; i <= k; ++i) {
            const std::int32_t n = bay[static_cast<std::size_t>(i - 1)];
            const double ratio = m.ARCH_REAL_1(n);
            // A ratio of 0 or below is an extension, as the row was read
            // (with its depth and plan distance): only before the first
            // column position is there room for one.
            if (order.empty() && ratio <= 0.0) {
                // The extension before the first column position.
                append_sway(n);
                if (i == 1) append_column(s);
                continue;
            }
            if (i == 1) append_column(s);
            if (ratio > 0.0 && ratio < 1.0) {
                append_sway(n);
            } else if (ratio >= 1.0 && i == k && s == s_prev) {
                // The extension after the last column position.
                append_column(s_last);
                append_sway(n);
            } else {
                ratio_error(n);
            }
        }
    }

    const auto listed = static_cast<std::int32_t>(order.size());
    for (std::int32_t k = 1; k <= listed && k <= m.MAX_SWAY; ++k)
        m.ARCH_INT_4(k) = order[static_cast<std::size_t>(k - 1)];
    r.order_complete = !order_error && listed == r.number_arch;
}

void read_arch(Model& m, WorkFileSet& files, const GridNumbering& numbering) {
    BlockInput block(files);
    if (!block.find(ARCH_BLOCK_HEADER)) return;
    if (!m.MODEL_3D)
        stop_generation(files, {free_line({texts().plane_grid}), free_line({texts().plane_grid_reason})});

    ArchReading r(m, files, numbering);

    // Every number an arch node or third point can take is known before
    // anything is made: the cross beams and one virtual number per AR_SWAY row.
    std::int32_t sway_rows = 0;
    read_pass(block, r, [&](const std::string& row) {
        if (arch_row_kind(row) == ArchRowKind::Sway) ++sway_rows;
    });
    r.reserve_arch_numbers(std::min(sway_rows, m.MAX_SWAY));

    ArchColumnRows columns(r);
    bool complete = read_pass(block, r, [&](const std::string& row) {
        if (columns.expecting_line()) {
            columns.take_line(row);
            return;
        }
        const ArchRowKind kind = arch_row_kind(row);
        if (kind == ArchRowKind::Column) columns.start_row(row);
        if (kind == ArchRowKind::GirderLateral) read_lateral_row(r, row, LateralKind::Girder);
    });
    // A column row cut short by the end line or by the end of the input.
    if (!r.reading_ended) columns.block_ended();
    r.rib_first_element = m.NUMBER_ELEMENT;

    if (complete) {
        complete = read_pass(block, r, [&](const std::string& row) {
            if (arch_row_kind(row) == ArchRowKind::Sway) read_sway_row(r, row);
        });
    }
    if (complete) {
        if (r.number_arch > 0) build_arch_order(r);
        if (r.order_complete) generate_arch_ribs(r);
        r.pass3_first_node = m.NUMBER_NODE + 1;
        read_pass(block, r, [&](const std::string& row) {
            const ArchRowKind kind = arch_row_kind(row);
            if (kind == ArchRowKind::ArchLateral) read_lateral_row(r, row, LateralKind::Arch);
            if (kind == ArchRowKind::Section) read_arch_section_row(r, row);
        });
        warn_uncovered_ribs(r);
    }

    if (r.errors > 0) stop_reading_with_count(files, "Number of Errors = ", r.errors, "Error in Your Data,");
}

}  // namespace ortelan
