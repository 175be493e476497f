// The node detail tables of the output listing: per named load case the
// vertical displacement UZ (x 1000) and the support reactions RZ (and with the
// listing's 3-D flag RX and RY) of the nodes, each table headed and footed by
// the node numbers and names, the case rows grouped under load-group headings.
#include "listings/node_detail_tables.h"

#include <array>
#include <span>
#include <string>
#include <vector>

#include "influence/case_result_file.h"
#include "listings/detail_common.h"
#include "listings/detail_tables.h"
#include "listings/input_echo.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace listing {

namespace {

// Nodes per table of the nodes outside the deck grid.
constexpr std::size_t NODES_PER_TABLE = 5;

struct NodeTableTexts {
    // Group headings.
    std::string dead_before_composite = to_cp932("[合成前死荷重]");
    std::string dead = to_cp932("[死荷重]");
    std::string fixed_cases = to_cp932("[固定荷重ケース]");
    std::string snow_total = to_cp932("[合計：死+雪+群集]");
    std::string dead_after_composite = to_cp932("[合成後死荷重]");
    std::string dead_both = to_cp932("<合成前死荷重+合成後死荷重>");
    std::string total_all_after_composite = to_cp932("[合計] <合成前死荷重+合成後死荷重+活荷重>");
    std::string settlement = to_cp932("[沈下]");
    std::string settlement_total = to_cp932("[沈下合計]");
    std::string total = to_cp932("[合計]");
    std::string total_after_composite = to_cp932("[合計] <合成後死荷重+活荷重>");
    std::string live = to_cp932("[活荷重]");
    std::string live_after_composite = to_cp932("[合成後活荷重]");
    std::string train = to_cp932("[列車荷重]");
    std::string train_without_impact = to_cp932("[列車荷重]　衝撃荷重が含まない");
    // Name prefixes the headings test.
    std::string snow_prefix = to_cp932("死+雪");
    std::string settlement_prefix = to_cp932("沈下");
    std::string settlement_minimum = to_cp932("[沈下最小]");

    // Page texts.
    std::string casting_note = to_cp932(" 注：死荷重に床版打設荷重を含まない．");
    std::string other_nodes_label = to_cp932("GRID 格点以外");
    std::string displacement_heading = to_cp932("<変位 UZ> *1000 (倍数) ");
    std::array<std::string, 3> reaction_headings = {to_cp932("<反力 RZ> "), to_cp932("<反力 RX> "),
                                                    to_cp932("<反力 RY> ")};
    std::string grid_displacement_heading = to_cp932("<変位 UZ> *1000 (倍数)(橋面格点)");
    std::array<std::string, 3> grid_reaction_headings = {
        to_cp932("<反力 RZ>(橋面格点)"), to_cp932("<反力 RX>(橋面格点)"), to_cp932("<反力 RY>(橋面格点)")};
    std::string node_numbers = to_cp932("格点番号");
    std::string node_names = to_cp932("格点位置");
};

const NodeTableTexts& texts() {
    static const NodeTableTexts t;
    return t;
}

}  // namespace

void write_load_group_heading(const Name20& name, Name20& previous, int table_kind, std::int32_t row, LineWriter& out,
                              bool after_composite, const GroupHeadingMarks& marks) {
    const NodeTableTexts& t = texts();
    const std::string& l = name.padded();
    // The previous name as it stands now (it changes on the way).
    auto p = [&]() -> const std::string& { return previous.padded(); };
    auto heading = [&](const std::string& text) { out.line(text); };
    auto blank_then = [&](const std::string& text) {
        out.line(detail_blank_line());
        out.line(text);
    };
    const bool after = after_composite;
    const std::int32_t m1 = marks.CASE_MARK_1, m3 = marks.CASE_MARK_3, m4 = marks.CASE_MARK_4;

    // The first row opens the table's first group.
    if (row == 1) previous = name;
    if (row == 1 && m4 > 0) {
        if (after)
            blank_then(t.dead_before_composite);
        else
            heading(t.dead);
    }
    if (row == 1 && m4 == 0) heading(t.fixed_cases);

    // One blank line before the live loads or between dead-load groups.
    bool separate = row == m1 + 3 && m4 > 0;
    if (separated_load_groups(l, p())) separate = true;
    if (separate) out.line(detail_blank_line());

    if (starts_with(l, t.snow_prefix) && !starts_with(p(), t.snow_prefix)) blank_then(t.snow_total);
    if (after) {
        if (row == m3 + 1) blank_then(t.dead_after_composite);
        if (row == m4 + 1) blank_then(t.dead_both);
        if (row == m4 + 4) blank_then(t.total_all_after_composite);
    }
    if (starts_with(l, t.settlement_prefix) && !starts_with(p(), t.settlement_prefix)) blank_then(t.settlement);
    if (starts_with(p(), t.settlement_minimum)) blank_then(t.settlement_total);
    if (starts_with(l, "(") && !starts_with(p(), "(")) {
        if (!after)
            blank_then(t.total);
        else if (row < m4 + 4)
            blank_then(t.total_after_composite);
    }

    // From the train heading on the previous name stays the train marker.
    if (!starts_with(p(), t.train)) previous = name;

    if (row == m1 + 3 && m4 > 0) heading(after ? t.live_after_composite : t.live);

    if (is_train_case(l) && !starts_with(p(), t.train)) {
        blank_then(table_kind == NODE_TABLE_UZ ? t.train : t.train_without_impact);
        previous = t.train;
    }
}

namespace {

// One table kind: which node result it prints and how it is scaled.
struct NodeTableKind {
    int kind;
    int component;  // of NODE_RESULT: 1 X, 2 Y, 3 Z
    double factor;  // displacements are shown in thousandths, downwards positive
};

constexpr std::array<NodeTableKind, 4> NODE_TABLE_KINDS = {{
    {NODE_TABLE_UZ, 3, -1000.0},
    {NODE_TABLE_RZ, 3, 1.0},
    {NODE_TABLE_RX, 1, 1.0},
    {NODE_TABLE_RY, 2, 1.0},
}};

// What one call shares between its tables.
struct NodeTableRun {
    Model& m;
    LineWriter& out;
    const DetailTableRun& run;
    bool after_composite;
    GroupHeadingMarks marks;
    // The name the next case row's headings compare with: blank at the start
    // of the call, reset by the first case of each table.
    Name20 previous;
    // Working storage of the rows, kept across the tables of the call.
    std::vector<FmtItem> items;
    std::string row;
    std::vector<std::string> names;
    std::vector<std::int32_t> value_nodes;
};

// One table: page head, heading, the two head rows, a row per listed case
// with one value per column (value_nodes: the node whose result it shows, 0
// for an empty column that shows 0.000), and the foot.
void write_node_table(NodeTableRun& r, const NodeTableKind& k, const std::string& heading,
                      const std::string& numbers_row, const std::string& names_row, const Format& row_format) {
    const NodeTableTexts& t = texts();
    Model& m = r.m;
    LineWriter& out = r.out;

    write_detail_page_head(out, r.run.TITLE, m.CASTING_STATE_PRESENT ? std::string_view(t.casting_note) : "");
    out.line(heading);
    out.line(detail_blank_line());
    out.line(numbers_row);
    out.line(names_row);

    for (std::int32_t j = 1; j <= m.NUMBER_CASE_NAME; ++j) {
        const std::int32_t c = m.CASE_OUTPUT_ORDER(j);
        const Name20& name = m.CASE_NAME(c);
        if (starts_with(name.padded(), "-")) continue;
        write_load_group_heading(name, r.previous, k.kind, j, out, r.after_composite, r.marks);
        r.items.assign(1, FmtItem(name));
        for (std::int32_t n : r.value_nodes)
            r.items.emplace_back(n > 0 ? printed_value(m.NODE_RESULT(n, c, k.component) * k.factor) : 0.0);
        r.row.clear();
        append_formatted(r.row, row_format, r.items);
        out.line(r.row);
    }

    out.line(detail_blank_line());
    out.line(names_row);
    out.line(numbers_row);
    out.line(detail_blank_line());
    out.line(heading);
}

// The head row of node numbers or names: the label, then one item per
// column as the row's format places them.
template <typename Column>
std::string head_row(NodeTableRun& r, const std::string& label, const Format& f, Column column) {
    r.items.assign(1, FmtItem(label));
    for (std::size_t i = 0; i < r.value_nodes.size(); ++i) r.items.emplace_back(column(i));
    return format_line(f, std::span<const FmtItem>(r.items));
}

// A node name as the head rows show it: its first 11 bytes without trailing
// blanks.
std::string head_name(const Model& m, std::int32_t n) {
    return std::string(trim_right(cut_to_width(m.NODE_NAME(n).padded(), 11)));
}

// One table of up to five nodes outside the deck grid.
void write_other_node_table(NodeTableRun& r, const NodeTableKind& k, const std::string& heading,
                            const std::vector<std::int32_t>& nodes) {
    const NodeTableTexts& t = texts();
    Model& m = r.m;
    r.value_nodes = nodes;
    r.names.clear();
    for (std::int32_t n : nodes) r.names.push_back(head_name(m, n));
    const std::string numbers_row = head_row(r, t.node_numbers, cached_format("(A8,8X,5I14)"),
                                             [&](std::size_t i) { return FmtItem(m.NODE_NUMBER(nodes[i])); });
    const std::string names_row =
        head_row(r, t.node_names, cached_format("(A8,8X,5A14)"), [&](std::size_t i) { return FmtItem(r.names[i]); });
    write_node_table(r, k, heading, numbers_row, names_row, cached_format("(1X,A18,F11.3,4F14.3)"));
}

// The nodes outside the deck grid in ascending number, five to a table; the
// reaction tables list only nodes with a support in UX, UY or UZ.
void write_other_node_tables(NodeTableRun& r, const NodeTableKind& k, const std::string& heading) {
    Model& m = r.m;
    std::vector<std::int32_t> nodes;
    for (std::int32_t i = 1; i <= m.NUMBER_NODE; ++i) {
        const std::int32_t n = m.NODE_SORTED_ORDER(i);
        if (is_true(m.NODE_UNUSED(n)) || m.NODE_SWAY_INDEX(n) != 0) continue;
        if (k.kind != NODE_TABLE_UZ && !is_support(m, n)) continue;
        nodes.push_back(n);
        if (nodes.size() == NODES_PER_TABLE) {
            write_other_node_table(r, k, heading, nodes);
            nodes.clear();
        }
    }
    if (!nodes.empty()) write_other_node_table(r, k, heading, nodes);
}

// One table of cross beam s for the girders of `columns`: the head rows name
// the node GRID_POINT_MAP gives, the values are those of the node GRID_NODE
// gives; a girder without a point shows 0, "---" and 0.000.
void write_grid_table(NodeTableRun& r, const NodeTableKind& k, const std::string& heading, std::int32_t s,
                      ColumnRange columns) {
    const NodeTableTexts& t = texts();
    Model& m = r.m;
    static const std::string missing = "---";
    r.value_nodes.clear();
    r.names.clear();
    for (std::int32_t g = columns.first; g <= columns.last; ++g) {
        const std::int32_t point = m.GRID_POINT_MAP(g, s);
        r.value_nodes.push_back(point > 0 ? result_node(m, g, s) : 0);
        r.names.push_back(point > 0 ? head_name(m, point) : missing);
    }
    const std::string numbers_row = head_row(r, t.node_numbers, cached_format("(A8,11X,6I11)"), [&](std::size_t i) {
        const std::int32_t point = m.GRID_POINT_MAP(columns.first + static_cast<std::int32_t>(i), s);
        return FmtItem(point > 0 ? m.NODE_NUMBER(point) : 0);
    });
    const std::string names_row =
        head_row(r, t.node_names, cached_format("(A8,11X,6A11)"), [&](std::size_t i) { return FmtItem(r.names[i]); });
    write_node_table(r, k, heading, numbers_row, names_row, cached_format("(1X,A18,6F11.3)"));
}

// The deck-grid tables of one kind: every cross beam (the reaction kinds
// only the support lines), one table per block of girders, narrowed to the
// girders with a grid point (GRID_POINT_MAP positive).
void write_grid_tables(NodeTableRun& r, const NodeTableKind& k, const std::string& heading) {
    Model& m = r.m;
    const std::vector<std::int32_t> blocks = girder_block_sizes(m.NUMBER_GIRDER);
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
        if (k.kind != NODE_TABLE_UZ && !is_support_line(m, s)) continue;
        std::int32_t first = 1;
        for (std::int32_t size : blocks) {
            const ColumnRange columns =
                narrowed_columns(first, first + size - 1, [&](std::int32_t g) { return m.GRID_POINT_MAP(g, s) > 0; });
            first += size;
            if (columns.first <= columns.last) write_grid_table(r, k, heading, s, columns);
        }
    }
}

}  // namespace

bool is_support(const Model& m, std::int32_t n) {
    for (int d = 1; d <= 3; ++d)
        if (m.BOUNDARY_CODE(6 * (n - 1) + d) != 0) return true;
    return false;
}

}  // namespace listing

void write_reaction_displacement_details(Model& m, WorkFileSet& files, const DetailTableRun& run) {
    using namespace listing;
    const NodeTableTexts& t = texts();
    LineWriter out(files.out());

    // The label of the tables of nodes outside the deck grid, and the marks
    // of the grid's nodes and elements.
    const std::string label = m.NUMBER_SWAY > 0 ? t.other_nodes_label : std::string(13, ' ');
    set_grid_entity_marks(m);

    NodeTableRun r{m,
                   out,
                   run,
                   m.GIRDER_TYPE == GIRDER_AFTER_COMPOSITE || m.GIRDER_TYPE == GIRDER_INITIAL_RESULTS,
                   GroupHeadingMarks{m.CASE_MARK_1, m.CASE_MARK_3, m.CASE_MARK_4},
                   Name20(),
                   {},
                   {},
                   {},
                   {}};

    const std::size_t kinds = run.MODEL_3D ? 4 : 2;
    for (std::size_t i = 0; i < kinds; ++i) {
        const NodeTableKind& k = NODE_TABLE_KINDS[i];
        // The displacements, then (kept for all reaction kinds) the reactions.
        if (m.NUMBER_CASE_NAME > 0 && k.kind == NODE_TABLE_UZ)
            read_case_results(files, WF_Z3D, {m.NUMBER_NODE, m.NUMBER_CASE_NAME, 6}, m.NODE_RESULT);
        if (m.NUMBER_CASE_NAME > 0 && k.kind == NODE_TABLE_RZ)
            read_case_results(files, WF_Z3R, {m.NUMBER_NODE, m.NUMBER_CASE_NAME, 6}, m.NODE_RESULT);

        const std::string grid_heading =
            k.kind == NODE_TABLE_UZ
                ? format_line(cached_format("(A16,A32)"), {detail_heading_lead(), t.grid_displacement_heading})
                : format_line(cached_format("(A16,A19)"), {detail_heading_lead(), t.grid_reaction_headings[i - 1]});
        write_grid_tables(r, k, grid_heading);

        const std::string heading =
            k.kind == NODE_TABLE_UZ
                ? format_line(cached_format("(A16,A36)"), {detail_heading_lead(), t.displacement_heading + label})
                : format_line(cached_format("(A16,A23)"), {detail_heading_lead(), t.reaction_headings[i - 1] + label});
        write_other_node_tables(r, k, heading);

        // What the span and support reference page shows of the nodes.
        if (k.kind == NODE_TABLE_UZ) take_span_deflections(m);
        if (k.kind == NODE_TABLE_RZ) take_support_reactions(m);
    }

    finish_detail_listing(files, out);
}

}  // namespace ortelan
