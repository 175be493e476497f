// The span and support reference page at the end of the member-force tables.
#include <algorithm>
#include <string>
#include <vector>

#include "listings/detail_common.h"
#include "listings/member_detail_tables.h"
#include "runtime/cp932.h"

namespace ortelan::listing {

namespace {

// Searches start beyond any result; one still beyond this found nothing.
constexpr double SEARCH_START = 1.0E200;
constexpr double NOTHING_FOUND = 1.0E199;

// The girders a line holds: ten value columns of 11 after the row number.
constexpr std::int32_t GIRDERS_PER_LINE = 10;

struct ReferenceTexts {
    std::string casting_note = to_cp932(" 注：死荷重断面力に床版打設荷重を含む.(打設STEPより前・後死荷重に分ける)");
    std::string casting_note_2 = to_cp932(" 　　但し，死荷重変位，反力に床版打設荷重を含まない.");
    std::string reference_only = to_cp932("以下の結果の正確さは確認していない．（参考用)");
    std::string deflection = to_cp932("各支間中央での最大変位 *1000");
    std::string reaction = to_cp932("各支点での最大反力");
    std::string span_moment = to_cp932("各支間中央での曲げモメンート");
    std::string support_moment = to_cp932("各支点での最小曲げモメンート");
    std::string span = to_cp932("支間");
    std::string support = to_cp932("支点");
};

const ReferenceTexts& reference_texts() {
    static const ReferenceTexts t;
    return t;
}

// The cases of the moment tables: the first "-" case in output order for
// the spans and the case after it in the case table for the supports (the
// "-" cases come in pairs, maximum before minimum); when that "-" case is the
// table's last, it serves the supports too. With no "-" case before the last
// output position both take the case at the last output position.
std::pair<std::int32_t, std::int32_t> moment_cases(const Model& m) {
    const std::int32_t n = m.NUMBER_CASE_NAME;
    const std::int32_t last = m.CASE_OUTPUT_ORDER(n);
    for (std::int32_t j = 1; j <= n; ++j) {
        const std::int32_t c = m.CASE_OUTPUT_ORDER(j);
        if (!starts_with(m.CASE_NAME(c).padded(), "-")) continue;
        if (j == n) break;
        return {c, c < n ? c + 1 : c};
    }
    return {last, last};
}

// Component 3 of the reference tables: per girder the largest bending moment
// at the ends of the girder elements of every span and the smallest at every
// support.
void take_moments(Model& m) {
    const auto [span_case, support_case] = moment_cases(m);
    const std::vector<CastingShare> shares = casting_shares(m);
    const CastingShare span_share = shares[static_cast<std::size_t>(span_case)];
    const CastingShare support_share = shares[static_cast<std::size_t>(support_case)];
    const std::int32_t spans = m.NUMBER_SPAN, panels = m.NUMBER_SWAY - 1;
    auto element = [&](std::int32_t g, std::int32_t s) { return s >= 1 && s <= panels ? m.GIRDER_ELEMENT(g, s) : 0; };
    auto support_end = [&](std::int32_t g, std::int32_t s, int end) {
        const std::int32_t e = element(g, s);
        if (e <= 0) return SEARCH_START;
        const auto v = bending_moment_ends(m, e, support_case, support_share);
        return end == 1 ? v.first : v.second;
    };

    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) {
        for (std::int32_t i = 1; i <= spans; ++i) {
            double largest = -SEARCH_START;
            for (std::int32_t s = m.SPAN_SWAY(i, 1); s <= m.SPAN_SWAY(i, 2) - 1; ++s) {
                const std::int32_t e = element(g, s);
                if (e <= 0) continue;
                const auto [vi, vj] = bending_moment_ends(m, e, span_case, span_share);
                largest = std::max({largest, vi, vj});
            }
            m.DETAIL_SPAN_VALUE_8(i, g, 3) = largest < -NOTHING_FOUND ? 0.0 : largest;
        }
        for (std::int32_t i = 1; i <= spans + 1; ++i) {
            double smallest = SEARCH_START;
            if (i == 1) {
                smallest = support_end(g, 1, 1);
            } else if (i <= spans) {
                const std::int32_t s = m.SPAN_SWAY(i, 1);
                smallest = std::min(support_end(g, s - 1, 2), support_end(g, s, 1));
            } else {
                smallest = support_end(g, m.SPAN_SWAY(spans, 2) - 1, 2);
            }
            m.DETAIL_SPAN_VALUE_4(i, g, 3) = smallest > NOTHING_FOUND ? 0.0 : smallest;
        }
    }
}

// A girder row: the text in 4 columns, then "G" and the number of every
// girder right-aligned so that it ends in the girder's value column; ten
// girders to a line, further lines beginning with blanks.
void write_girder_row(LineWriter& out, const std::string& text, std::int32_t girders) {
    std::vector<std::string> labels;
    for (std::int32_t g = 1; g <= girders; ++g) labels.push_back("G" + std::to_string(g));
    std::int32_t g = 0;
    do {
        std::vector<FmtItem> items{g == 0 ? FmtItem(text) : FmtItem(std::string_view())};
        for (std::int32_t j = 0; j < GIRDERS_PER_LINE && g < girders; ++j, ++g)
            items.emplace_back(labels[static_cast<std::size_t>(g)]);
        out.line(format_line(cached_format("(A4,2X,10A11)"), items));
    } while (g < girders);
}

// A value row: the row number in 4 columns, 2 blanks, then every girder's
// value in F11.3; ten girders to a line, further lines beginning with blanks.
template <typename Value>
void write_value_row(LineWriter& out, std::int32_t row, std::int32_t girders, Value value) {
    std::int32_t g = 1;
    std::vector<FmtItem> items;
    do {
        items.clear();
        const bool first = g == 1;
        if (first) items.emplace_back(row);
        for (std::int32_t j = 0; j < GIRDERS_PER_LINE && g <= girders; ++j, ++g)
            items.emplace_back(printed_value(value(g)));
        out.line(format_line(cached_format(first ? "(I4,2X,10F11.3)" : "(6X,10F11.3)"), items));
    } while (g <= girders);
}

}  // namespace

void write_reference_page(Model& m, LineWriter& out, std::string_view title) {
    if (m.NUMBER_SWAY <= 0) return;
    const ReferenceTexts& t = reference_texts();
    const std::int32_t spans = std::max(m.NUMBER_SPAN, 0), girders = std::max(m.NUMBER_GIRDER, 0);
    // The driver sizes both tables; a table left smaller holds no values.
    if (m.DETAIL_SPAN_VALUE_8.extent(1) < spans || m.DETAIL_SPAN_VALUE_8.extent(2) < girders ||
        m.DETAIL_SPAN_VALUE_8.extent(3) < 8)
        m.DETAIL_SPAN_VALUE_8.resize(spans, girders, 8);
    if (m.DETAIL_SPAN_VALUE_4.extent(1) < spans + 1 || m.DETAIL_SPAN_VALUE_4.extent(2) < girders ||
        m.DETAIL_SPAN_VALUE_4.extent(3) < 4)
        m.DETAIL_SPAN_VALUE_4.resize(spans + 1, girders, 4);
    const bool moments = m.NUMBER_CASE_NAME > 0;
    if (moments) take_moments(m);

    out.line(detail_blank_line());
    out.line(form_feed_line());
    out.line(detail_title_record(title));
    if (m.CASTING_STATE_PRESENT) {
        out.line(free_line({t.casting_note}));
        out.line(free_line({t.casting_note_2}));
    } else {
        out.line(detail_blank_line());
    }
    out.line(t.reference_only);
    out.line(detail_blank_line());

    out.line(fit_to_width(t.deflection, 28));
    write_girder_row(out, t.span, girders);
    for (std::int32_t i = 1; i <= spans; ++i)
        write_value_row(out, i, girders, [&](std::int32_t g) { return m.DETAIL_SPAN_VALUE_8(i, g, 1) * -1000.0; });
    out.line(detail_blank_line());
    out.line(fit_to_width(t.reaction, 18));
    write_girder_row(out, t.support, girders);
    for (std::int32_t i = 1; i <= spans + 1; ++i)
        write_value_row(out, i, girders, [&](std::int32_t g) { return m.DETAIL_SPAN_VALUE_4(i, g, 1); });
    if (!moments) return;

    out.line(detail_blank_line());
    out.line(fit_to_width(t.span_moment, 28));
    write_girder_row(out, t.span, girders);
    for (std::int32_t i = 1; i <= spans; ++i)
        write_value_row(out, i, girders, [&](std::int32_t g) { return m.DETAIL_SPAN_VALUE_8(i, g, 3); });
    out.line(detail_blank_line());
    out.line(fit_to_width(t.support_moment, 28));
    write_girder_row(out, t.support, girders);
    for (std::int32_t i = 1; i <= spans + 1; ++i)
        write_value_row(out, i, girders, [&](std::int32_t g) { return m.DETAIL_SPAN_VALUE_4(i, g, 3); });
}

}  // namespace ortelan::listing
