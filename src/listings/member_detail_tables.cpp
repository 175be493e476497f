#include "listings/member_detail_tables.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "influence/case_result_file.h"
#include "listings/detail_common.h"
#include "listings/detail_tables.h"
#include "listings/input_echo.h"

namespace ortelan {

namespace listing {

namespace {

// The texts of the group headings and the name prefixes the rules test (CP932).
struct HeadingTexts {
    std::string before_composite_dead = to_cp932("[合成前死荷重]");
    std::string dead = to_cp932("[死荷重]");
    std::string fixed_cases = to_cp932("[固定荷重ケース]");
    std::string snow_total_reversal = to_cp932("[合計：死+雪+群集]<相反応力部材考慮>");
    std::string snow_total_ignored = to_cp932("[合計：死+雪+群集]<相反応力部材無視>");
    std::string after_composite_dead = to_cp932("[合成後死荷重]");
    std::string both_dead = to_cp932("<合成前死荷重+合成後死荷重>");
    std::string composite_total_ignored = to_cp932("[合計：合成前死荷重+合成後死荷重+活荷重] <相反応力部材無視>");
    std::string composite_total_reversal = to_cp932("[合計：合成前死荷重+合成後死荷重+活荷重] <相反応力部材考慮>");
    std::string settlement = to_cp932("[沈下]");
    std::string settlement_total = to_cp932("[沈下合計]");
    std::string total_ignored = to_cp932("[合計：相反応力部材無視]");
    std::string after_live_total_ignored = to_cp932("[合計：合成後死荷重+活荷重] <相反応力部材無視>");
    std::string total_reversal = to_cp932("[合計：相反応力部材考慮]");
    std::string after_live_total_reversal = to_cp932("[合計：合成後死荷重+活荷重] <相反応力部材考慮>");
    std::string after_composite_live = to_cp932("[合成後活荷重]");
    std::string live = to_cp932("[活荷重]");
    std::string train_heading = to_cp932("[列車荷重]　衝撃荷重が含まない");
    // The previous name while a run of train cases goes on.
    std::string train_marker = to_cp932("[列車荷重]");

    std::string snow = to_cp932("死+雪");
    std::string hyphen_snow = to_cp932("-死+雪");
    std::string settlement_name = to_cp932("沈下");
    std::string settlement_minimum = to_cp932("[沈下最小]");
};

const HeadingTexts& heading_texts() {
    static const HeadingTexts t;
    return t;
}

// The name without its first byte, a blank at its end.
Name20 without_first_byte(const Name20& name) { return Name20(std::string_view(name.padded()).substr(1)); }

}  // namespace

void write_member_group_heading(Name20& label, Name20& previous, std::int32_t c, LineWriter& out, bool after_composite,
                                const GroupHeadingMarks& marks) {
    const HeadingTexts& t = heading_texts();
    const std::int32_t m1 = marks.CASE_MARK_1, m3 = marks.CASE_MARK_3, m4 = marks.CASE_MARK_4;
    auto heading = [&](const std::string& text, bool blank_before = true) {
        if (blank_before) out.line(detail_blank_line());
        out.line(text);
    };
    auto l_starts = [&](std::string_view p) { return starts_with(label.padded(), p); };
    auto p_starts = [&](std::string_view p) { return starts_with(previous.padded(), p); };

    // Start of a page.
    if (c == 1) previous = label;
    if (c == 1 && m4 > 0) heading(after_composite ? t.before_composite_dead : t.dead, after_composite);
    if (c == 1 && m4 == 0) heading(t.fixed_cases, false);

    // One blank line where the live loads begin or between the groups of
    // kerb, footway and attachment loads.
    bool blank = c == m1 + 3 && m4 > 0;
    if (separated_load_groups(label.padded(), previous.padded())) blank = true;
    if (blank) out.line(detail_blank_line());

    // Dead load with snow and crowd, with and without reversal members.
    if (l_starts(t.hyphen_snow) && !p_starts(t.hyphen_snow)) heading(t.snow_total_reversal);
    if (l_starts(t.snow) && !p_starts(t.snow)) heading(t.snow_total_ignored);
    if (!l_starts(t.hyphen_snow) && p_starts(t.hyphen_snow)) heading(t.fixed_cases);

    if (after_composite) {
        if (c == m3 + 1) heading(t.after_composite_dead);
        if (c == m4 + 1) heading(t.both_dead);
        if (c == m4 + 4) heading(t.composite_total_ignored);
        if (c == m4 + 6) heading(t.composite_total_reversal);
    }

    if (l_starts(t.settlement_name) && !p_starts(t.settlement_name)) heading(t.settlement);
    if (p_starts(t.settlement_minimum)) heading(t.settlement_total);

    // Totals: "(" rows ignore reversal-stress members, the "-" rows after
    // them take them into account.
    if (l_starts("(") && !p_starts("(")) {
        if (!after_composite)
            heading(t.total_ignored);
        else if (c < m4 + 4)
            heading(t.after_live_total_ignored);
    }
    if (l_starts("-") && p_starts("(")) {
        if (!after_composite)
            heading(t.total_reversal);
        else if (c < m4 + 4)
            heading(t.after_live_total_reversal);
        previous = label;
        label = without_first_byte(label);
    } else if (!p_starts(t.train_marker)) {
        previous = label;
    }
    if (l_starts("-")) label = without_first_byte(label);

    if (c == m1 + 3 && m4 > 0) heading(after_composite ? t.after_composite_live : t.live, false);

    if (is_train_case(label.padded()) && !p_starts(t.train_marker)) {
        heading(t.train_heading);
        previous = t.train_marker;
    }
}

namespace {

// One component table: its heading text (CP932, ending in a blank), the
// width of the heading field (text and the 20-byte label), whether only a
// 3-D model gets it, and which end force it prints. The I end prints
// sign * F(k), the J end -sign * F(k + 6); a section with its local y and z
// axes interchanged takes k_swapped and sign_swapped instead.
struct ComponentTable {
    std::string heading;
    int field;
    bool only_3d;
    std::int32_t k, k_swapped;
    double sign, sign_swapped;
};

const std::array<ComponentTable, 6>& component_tables() {
    static const std::array<ComponentTable, 6> tables{{
        {to_cp932("<軸力 Nx> "), 30, true, 1, 1, -1.0, -1.0},
        {to_cp932("<トルク Tx> "), 32, true, 4, 4, 1.0, 1.0},
        {to_cp932("<曲げモーメント My> "), 40, false, 5, 6, 1.0, -1.0},
        {to_cp932("<曲げモーメント Mz> "), 40, true, 6, 5, 1.0, 1.0},
        {to_cp932("<せん断力 Sz> "), 34, false, 3, 2, 1.0, 1.0},
        {to_cp932("<せん断力 Sy> "), 34, true, 2, 3, 1.0, -1.0},
    }};
    return tables;
}

// What every page of one call shares.
struct MemberTableRun {
    const Model& m;
    LineWriter& out;
    const DetailTableRun& run;
    std::string note;  // the page head's note; empty for a blank line
    bool after_composite;
    GroupHeadingMarks marks;
};

// One page of an other-member table: up to three elements side by side, two
// columns (I end, J end) each.
void write_other_member_page(const MemberTableRun& r, const ComponentTable& t, const std::string& heading_record,
                             const std::vector<std::int32_t>& elements) {
    static const std::string node_row_lead = to_cp932("部材節点");
    static const std::string name_row_lead = to_cp932("部材名  ");
    const Format& node_format = cached_format("(A8,11X,6A11)");
    const Format& name_format = cached_format("(A8,11X,3(2X,A20))");
    const Format& row_format = cached_format("(1X,A18,6F11.3)");
    const Model& m = r.m;

    write_detail_page_head(r.out, r.run.TITLE, r.note);
    r.out.line(heading_record);
    r.out.line(detail_blank_line());

    // Label rows: each node number right-adjusted in its column; the name,
    // without trailing blanks, right-aligned over the member's two columns.
    std::vector<std::string> numbers;
    std::vector<std::string> names;
    for (std::int32_t e : elements) {
        numbers.push_back(std::to_string(m.NODE_NUMBER(m.ELEMENT_NODES(e, 1))));
        numbers.push_back(std::to_string(m.NODE_NUMBER(m.ELEMENT_NODES(e, 2))));
        names.emplace_back(m.ELEMENT_NAME(e).trimmed());
    }
    std::vector<FmtItem> items{node_row_lead};
    for (const auto& n : numbers) items.emplace_back(n);
    const std::string node_row = format_line(node_format, items);
    items.assign({name_row_lead});
    for (const auto& n : names) items.emplace_back(n);
    const std::string name_row = format_line(name_format, items);
    r.out.line(node_row);
    r.out.line(name_row);

    std::vector<bool> swapped;
    for (std::int32_t e : elements) swapped.push_back(element_section_flag(m, e));
    Name20 label, previous;
    std::string record;
    for (std::int32_t c = 1; c <= m.NUMBER_CASE_NAME; ++c) {
        const std::int32_t k = m.CASE_OUTPUT_ORDER(c);
        label = m.CASE_NAME(k);
        write_member_group_heading(label, previous, c, r.out, r.after_composite, r.marks);
        items.assign({label.padded()});
        for (std::size_t j = 0; j < elements.size(); ++j) {
            const std::int32_t e = elements[j];
            const std::int32_t f = swapped[j] ? t.k_swapped : t.k;
            const double s = swapped[j] ? t.sign_swapped : t.sign;
            items.emplace_back(printed_value(s * m.ELEMENT_RESULT(e, k, f)));
            items.emplace_back(printed_value(-s * m.ELEMENT_RESULT(e, k, f + 6)));
        }
        record.clear();
        append_formatted(record, row_format, items);
        r.out.line(record);
    }

    r.out.line(detail_blank_line());
    r.out.line(name_row);
    r.out.line(node_row);
    r.out.line(detail_blank_line());
    r.out.line(heading_record);
}

// The tables of the members that are neither girder-panel nor cross-beam
// elements of a deck grid (every element of a general model), in ascending
// element number, three to a page.
void write_other_member_tables(const MemberTableRun& r, const std::string& member_label) {
    const Model& m = r.m;
    std::vector<std::int32_t> members;
    for (std::int32_t n = 1; n <= m.NUMBER_ELEMENT; ++n) {
        const std::int32_t e = m.ELEMENT_SORTED_ORDER(n);
        if (m.ELEMENT_GRID_KIND(e) == 0) members.push_back(e);
    }
    if (members.empty()) return;

    for (const ComponentTable& t : component_tables()) {
        if (t.only_3d && !r.run.MODEL_3D) continue;
        const std::string heading_record = format_line(cached_format("(A16,A" + std::to_string(t.field) + ")"),
                                                       {detail_heading_lead(), t.heading + member_label});
        for (std::size_t first = 0; first < members.size(); first += 3) {
            const std::size_t last = std::min(first + 3, members.size());
            const std::vector<std::int32_t> page(members.begin() + static_cast<std::ptrdiff_t>(first),
                                                 members.begin() + static_cast<std::ptrdiff_t>(last));
            write_other_member_page(r, t, heading_record, page);
        }
    }
}

}  // namespace

}  // namespace listing

void write_member_force_details(Model& m, WorkFileSet& files, const DetailTableRun& run) {
    using namespace listing;
    static const std::string other_member_label = to_cp932("(主桁横桁以外の部材)");
    static const std::string casting_note =
        to_cp932(" 注：死荷重に床版打設荷重を含む.(打設STEPより前・後死荷重に分ける)");

    const std::string member_label = m.NUMBER_SWAY > 0 ? other_member_label : std::string(20, ' ');
    set_grid_entity_marks(m);
    // With no named cases no step of the run has written the member: the
    // tables keep their head rows and have no case rows.
    if (m.NUMBER_CASE_NAME > 0)
        read_case_results(files, WF_Z3F, {m.NUMBER_ELEMENT, m.NUMBER_CASE_NAME, 12}, m.ELEMENT_RESULT);

    LineWriter out(files.out());
    const MemberTableRun r{m,
                           out,
                           run,
                           m.CASTING_STATE_PRESENT ? casting_note : std::string(),
                           m.GIRDER_TYPE == GIRDER_AFTER_COMPOSITE || m.GIRDER_TYPE == GIRDER_INITIAL_RESULTS,
                           {m.CASE_MARK_1, m.CASE_MARK_3, m.CASE_MARK_4}};

    // The girder tables (Nx, Tx, My, Mz, Sz, Sy, in pages per girder) and
    // then the cross-beam tables (the same six, in pages per cross beam) of a
    // deck grid come here, before the other members. A model without girders
    // and cross beams has none.

    write_other_member_tables(r, member_label);
    finish_detail_listing(files, out);
}

}  // namespace ortelan
