#include "listings/member_detail_tables.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "influence/case_result_file.h"
#include "listings/detail_common.h"
#include "listings/detail_tables.h"
#include "listings/input_echo.h"
#include "model/lookup.h"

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

// The rules of write_member_group_heading; `line(text)` takes each heading
// record.
template <typename Line>
void group_heading(Name20& label, Name20& previous, std::int32_t c, Line&& line, bool after_composite,
                   const GroupHeadingMarks& marks) {
    const HeadingTexts& t = heading_texts();
    const std::int32_t m1 = marks.CASE_MARK_1, m3 = marks.CASE_MARK_3, m4 = marks.CASE_MARK_4;
    auto heading = [&](const std::string& text, bool blank_before = true) {
        if (blank_before) line(detail_blank_line());
        line(text);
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
    if (blank) line(detail_blank_line());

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

}  // namespace

void write_member_group_heading(Name20& label, Name20& previous, std::int32_t c, LineWriter& out, bool after_composite,
                                const GroupHeadingMarks& marks) {
    group_heading(
        label, previous, c, [&](const std::string& text) { out.line(text); }, after_composite, marks);
}

namespace {

// One component table: its heading text (CP932, ending in a blank), the
// width of the other members' heading field (text and the 20-byte label),
// whether only a 3-D model gets it, and which end force it prints. The I end
// prints sign * F(k), the J end -sign * F(k + 6); a section with its local y
// and z axes interchanged takes k_swapped and sign_swapped instead.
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

// The two values a table shows for element e and case position c: the
// casting share joins the raw end forces first, then each end takes its own
// sign.
std::pair<double, double> end_values(const Model& m, const ComponentTable& t, std::int32_t e, std::int32_t c,
                                     bool swapped, CastingShare share) {
    const std::int32_t f = swapped ? t.k_swapped : t.k;
    const double s = swapped ? t.sign_swapped : t.sign;
    double fi = m.ELEMENT_RESULT(e, c, f), fj = m.ELEMENT_RESULT(e, c, f + 6);
    add_casting_step_share(m, f, e, share, fi, fj);
    return {printed_value(s * fi), printed_value(-s * fj)};
}

// What every page of one call shares.
struct MemberTableRun {
    const Model& m;
    LineWriter& out;
    const DetailTableRun& run;
    std::string note;  // the page head's note; empty for a blank line
    // Per case position (index 0 unused) the casting share its rows take;
    // all none without a casting state.
    std::vector<CastingShare> shares;
    // Per case position (index 0 unused) the heading records before its row
    // and the label the row prints: the same on every page, so found once.
    struct CaseHead {
        std::vector<std::string> headings;
        Name20 label;
    };
    std::vector<CaseHead> heads;
};

// The heads of the case rows of a page, as write_member_group_heading gives
// them row after row from the page's first row on.
std::vector<MemberTableRun::CaseHead> case_heads(const Model& m, bool after_composite, const GroupHeadingMarks& marks) {
    std::vector<MemberTableRun::CaseHead> heads(static_cast<std::size_t>(std::max(m.NUMBER_CASE_NAME, 0)) + 1);
    Name20 label, previous;
    for (std::int32_t c = 1; c <= m.NUMBER_CASE_NAME; ++c) {
        MemberTableRun::CaseHead& h = heads[static_cast<std::size_t>(c)];
        label = m.CASE_NAME(m.CASE_OUTPUT_ORDER(c));
        group_heading(
            label, previous, c, [&](const std::string& text) { h.headings.push_back(text); }, after_composite, marks);
        h.label = label;
    }
    return heads;
}

// One member of a page: its element (0 for a hole, which prints 0.000) and
// whether its section has its axes swapped.
struct PageMember {
    std::int32_t e = 0;
    bool swapped = false;
};

// The "前死STEP" row of a page: the casting-step labels of both ends of every
// member, "---" for a hole.
std::string casting_step_row(const Model& m, const std::vector<PageMember>& members) {
    static const std::string lead = to_cp932("前死STEP");
    static const std::string hole = "---";
    std::vector<std::string> labels;
    for (const PageMember& p : members) {
        if (p.e <= 0) {
            labels.insert(labels.end(), {hole, hole});
            continue;
        }
        CastingStepLabels l = format_number_range(m, p.e);
        labels.push_back(std::move(l.i_end));
        labels.push_back(std::move(l.j_end));
    }
    std::vector<FmtItem> items{lead};
    for (const auto& l : labels) items.emplace_back(l);
    return format_line(cached_format("(A8,11X,6A11)"), items);
}

// One page: up to three members side by side, two columns (I end, J end)
// each. `first_row` and `second_row` are the two label rows (repeated in the
// foot in reverse order); with a casting state the casting-step row follows
// them at the head.
void write_member_page(const MemberTableRun& r, const ComponentTable& t, const std::string& heading_record,
                       const std::string& first_row, const std::string& second_row,
                       const std::vector<PageMember>& members) {
    const Format& row_format = cached_format("(1X,A18,6F11.3)");
    const Model& m = r.m;

    write_detail_page_head(r.out, r.run.TITLE, r.note);
    r.out.line(heading_record);
    r.out.line(detail_blank_line());
    r.out.line(first_row);
    r.out.line(second_row);
    if (m.CASTING_STATE_PRESENT) r.out.line(casting_step_row(m, members));

    std::vector<FmtItem> items;
    for (std::int32_t c = 1; c <= m.NUMBER_CASE_NAME; ++c) {
        const std::int32_t k = m.CASE_OUTPUT_ORDER(c);
        const MemberTableRun::CaseHead& head = r.heads[static_cast<std::size_t>(c)];
        for (const std::string& text : head.headings) r.out.line(text);
        items.assign({head.label.padded()});
        for (const PageMember& p : members) {
            if (p.e <= 0) {
                items.emplace_back(0.0);
                items.emplace_back(0.0);
                continue;
            }
            const auto [vi, vj] = end_values(m, t, p.e, k, p.swapped, r.shares[static_cast<std::size_t>(k)]);
            items.emplace_back(vi);
            items.emplace_back(vj);
        }
        r.out.line_with([&](std::string& text) { append_formatted(text, row_format, items); });
    }

    r.out.line(detail_blank_line());
    r.out.line(second_row);
    r.out.line(first_row);
    r.out.line(detail_blank_line());
    r.out.line(heading_record);
}

// ---------------------------------------------------------------- girders and cross beams

// The two label texts of a grid member's ends: "a-b" for the I end and "b-a"
// for the J end, each cut to 11 bytes and without trailing blanks (the A11
// field right-adjusts them).
std::pair<std::string, std::string> end_pair_labels(std::string_view a, std::string_view b) {
    auto cut = [](const std::string& text) { return std::string(trim_right(fit_to_width(text, 11))); };
    const std::string left_a(trim_right(a)), left_b(trim_right(b));
    const std::string right_a(trim_right(adjust_left(a))), right_b(trim_right(adjust_left(b)));
    return {cut(left_a + "-" + right_b), cut(left_b + "-" + right_a)};
}

// The pages of one girder (panels) or one cross beam (gaps) in one table:
// its members 1..count (element element_of(j), 0 or less for none) in groups
// of three. A group loses the empty members at its start and the last one
// at its end; one left inside stays as a hole; a group without any element
// gives no page. `split_kind` picks the part of the node names that labels
// the member ends ("SWAY" for girders, "GIRDER" for cross beams).
template <typename ElementOf>
void write_grid_member_pages(const MemberTableRun& r, const ComponentTable& t, const std::string& heading_record,
                             const std::string& member_label, std::int32_t count, ElementOf element_of,
                             std::string_view split_kind) {
    static const std::string number_lead = to_cp932("部材番号");
    static const std::string hole = "---";
    const Format& row_format = cached_format("(A8,11X,6A11)");
    const Model& m = r.m;
    for (std::int32_t first = 1; first <= count; first += 3) {
        const ColumnRange group =
            narrowed_columns(first, std::min(first + 2, count), [&](std::int32_t p) { return element_of(p) > 0; });
        if (group.first > group.last) continue;

        std::vector<PageMember> members;
        std::vector<std::string> numbers, names;
        for (std::int32_t p = group.first; p <= group.last; ++p) {
            const std::int32_t e = element_of(p);
            if (e <= 0) {
                members.push_back({});
                numbers.insert(numbers.end(), {hole, hole});
                names.insert(names.end(), {hole, hole});
                continue;
            }
            members.push_back({e, element_section_flag(m, e)});
            const std::int32_t ni = m.ELEMENT_NODES(e, 1), nj = m.ELEMENT_NODES(e, 2);
            auto [number_i, number_j] =
                end_pair_labels(std::to_string(m.NODE_NUMBER(ni)), std::to_string(m.NODE_NUMBER(nj)));
            auto [name_i, name_j] = end_pair_labels(split_member_name(split_kind, m.NODE_NAME(ni).padded(), 11),
                                                    split_member_name(split_kind, m.NODE_NAME(nj).padded(), 11));
            numbers.insert(numbers.end(), {std::move(number_i), std::move(number_j)});
            names.insert(names.end(), {std::move(name_i), std::move(name_j)});
        }
        std::vector<FmtItem> items{number_lead};
        for (const auto& n : numbers) items.emplace_back(n);
        const std::string number_row = format_line(row_format, items);
        items.assign({member_label});
        for (const auto& n : names) items.emplace_back(n);
        const std::string name_row = format_line(row_format, items);
        write_member_page(r, t, heading_record, number_row, name_row, members);
    }
}

// The member label of a page: `kind` ("主桁" or "横桁") and the last four of
// the first 8 bytes of the name, right-adjusted.
std::string grid_member_label(const std::string& kind, const Name20& name) {
    return kind + right_adjusted_name(name, 8).substr(4);
}

// The six girder tables (pages per girder) and then the six cross-beam tables
// (pages per cross beam); without the 3-D flag only My and Sz of each.
void write_girder_and_cross_beam_tables(const MemberTableRun& r) {
    static const std::string girder_kind = to_cp932("主桁"), cross_beam_kind = to_cp932("横桁");
    static const std::string girder_suffix = to_cp932("(主桁)"), cross_beam_suffix = to_cp932("(横桁)");
    const Model& m = r.m;
    const std::int32_t ng = m.NUMBER_GIRDER, ns = m.NUMBER_SWAY;
    for (bool girders : {true, false}) {
        for (const ComponentTable& t : component_tables()) {
            if (t.only_3d && !r.run.MODEL_3D) continue;
            const std::string heading = t.heading + (girders ? girder_suffix : cross_beam_suffix);
            const std::string heading_record = format_line(
                cached_format("(A16,A" + std::to_string(heading.size()) + ")"), {detail_heading_lead(), heading});
            if (girders) {
                for (std::int32_t g = 1; g <= ng; ++g)
                    write_grid_member_pages(
                        r, t, heading_record, grid_member_label(girder_kind, m.GIRDER_NAME(g)), ns - 1,
                        [&](std::int32_t s) { return m.GIRDER_ELEMENT(g, s); }, "SWAY");
            } else {
                for (std::int32_t s = 1; s <= ns; ++s)
                    write_grid_member_pages(
                        r, t, heading_record, grid_member_label(cross_beam_kind, m.SWAY_NAME(s)), ng - 1,
                        [&](std::int32_t g) { return m.SWAY_ELEMENT(g, s); }, "GIRDER");
            }
        }
    }
}

// ---------------------------------------------------------------- other members

// The tables of the members that are neither girder-panel nor cross-beam
// elements of a deck grid (every element of a general model), in ascending
// element number, three to a page.
void write_other_member_tables(const MemberTableRun& r, const std::string& member_label) {
    static const std::string node_row_lead = to_cp932("部材節点");
    static const std::string name_row_lead = to_cp932("部材名  ");
    const Model& m = r.m;
    std::vector<std::int32_t> members;
    for (std::int32_t n = 1; n <= m.NUMBER_ELEMENT; ++n) {
        const std::int32_t e = m.ELEMENT_SORTED_ORDER(n);
        if (m.ELEMENT_GRID_KIND(e) == 0) members.push_back(e);
    }
    if (members.empty()) return;

    // Label rows: each node number right-adjusted in its column; the name,
    // without trailing blanks, right-aligned over the member's two columns.
    struct Page {
        std::vector<PageMember> members;
        std::string node_row, name_row;
    };
    std::vector<Page> pages;
    for (std::size_t first = 0; first < members.size(); first += 3) {
        const std::size_t last = std::min(first + 3, members.size());
        Page page;
        std::vector<std::string> numbers, names;
        for (std::size_t j = first; j < last; ++j) {
            const std::int32_t e = members[j];
            page.members.push_back({e, element_section_flag(m, e)});
            numbers.push_back(std::to_string(m.NODE_NUMBER(m.ELEMENT_NODES(e, 1))));
            numbers.push_back(std::to_string(m.NODE_NUMBER(m.ELEMENT_NODES(e, 2))));
            names.emplace_back(m.ELEMENT_NAME(e).trimmed());
        }
        std::vector<FmtItem> items{node_row_lead};
        for (const auto& n : numbers) items.emplace_back(n);
        page.node_row = format_line(cached_format("(A8,11X,6A11)"), items);
        items.assign({name_row_lead});
        for (const auto& n : names) items.emplace_back(n);
        page.name_row = format_line(cached_format("(A8,11X,3(2X,A20))"), items);
        pages.push_back(std::move(page));
    }

    for (const ComponentTable& t : component_tables()) {
        if (t.only_3d && !r.run.MODEL_3D) continue;
        const std::string heading_record = format_line(cached_format("(A16,A" + std::to_string(t.field) + ")"),
                                                       {detail_heading_lead(), t.heading + member_label});
        for (const Page& p : pages) write_member_page(r, t, heading_record, p.node_row, p.name_row, p.members);
    }
}

}  // namespace

std::pair<double, double> bending_moment_ends(const Model& m, std::int32_t e, std::int32_t c, CastingShare share) {
    return end_values(m, component_tables()[2], e, c, element_section_flag(m, e), share);
}

std::vector<CastingShare> casting_shares(const Model& m) {
    std::vector<CastingShare> shares(static_cast<std::size_t>(std::max(m.NUMBER_CASE_NAME, 0)) + 1, CastingShare::none);
    if (m.CASTING_STATE_PRESENT)
        for (std::int32_t c = 1; c <= m.NUMBER_CASE_NAME; ++c)
            shares[static_cast<std::size_t>(c)] = casting_share_of(m.CASE_NAME(c));
    return shares;
}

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
    const bool after_composite = m.GIRDER_TYPE == GIRDER_AFTER_COMPOSITE || m.GIRDER_TYPE == GIRDER_INITIAL_RESULTS;
    const GroupHeadingMarks marks{m.CASE_MARK_1, m.CASE_MARK_3, m.CASE_MARK_4};
    const MemberTableRun r{m,
                           out,
                           run,
                           m.CASTING_STATE_PRESENT ? casting_note : std::string(),
                           casting_shares(m),
                           case_heads(m, after_composite, marks)};

    write_girder_and_cross_beam_tables(r);
    write_other_member_tables(r, member_label);
    write_reference_page(m, out, run.TITLE);
    finish_detail_listing(files, out);
}

}  // namespace ortelan
