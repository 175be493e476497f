// The deck-grid node tables: girder blocks as columns per cross beam, the
// narrowing of a block to its grid points, reaction tables only on support
// lines, the two grid maps kept apart, and the span deflections and support
// reactions kept for the reference page.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "listings/detail_fixture.h"
#include "listings/node_detail_tables.h"
#include "listings/node_table_reader.h"

namespace ortelan::test {
namespace {

// How the grid of a test looks: which points exist and their support codes.
struct GridShape {
    std::int32_t girders = 2, sways = 3;
    std::function<bool(std::int32_t g, std::int32_t s)> point = [](auto, auto) { return true; };
    std::function<std::array<std::int32_t, 6>(std::int32_t g, std::int32_t s)> codes = [](auto, auto) {
        return std::array<std::int32_t, 6>{};
    };
};

class GridNodeTables : public DetailFixture {
protected:
    // A grid whose existing point (g, s) is node number 100 g + s named
    // "G<g>-S<s>", both maps naming it; missing points hold -1 in both maps.
    // No element: every node is unused, so no table of other nodes follows.
    std::unique_ptr<Model> make_grid(const GridShape& shape, std::int32_t extra_nodes = 0) {
        auto m = make_model({.nodes = shape.girders * shape.sways + extra_nodes,
                             .elements = 1,
                             .girders = shape.girders,
                             .sways = shape.sways});
        m->NUMBER_GIRDER = shape.girders;
        m->NUMBER_SWAY = shape.sways;
        for (std::int32_t g = 1; g <= shape.girders; ++g)
            for (std::int32_t s = 1; s <= shape.sways; ++s) {
                m->GRID_POINT_MAP(g, s) = -1;
                m->GRID_NODE(g, s) = -1;
                if (!shape.point(g, s)) continue;
                const std::int32_t n = add_node(*m, 100 * g + s, "G" + std::to_string(g) + "-S" + std::to_string(s),
                                                10.0 * s, 3.0 * g, 0.0, shape.codes(g, s));
                m->GRID_POINT_MAP(g, s) = n;
                m->GRID_NODE(g, s) = n;
            }
        build_orders_and_unused(*m);
        detail_run.TITLE = "  GRID";
        return m;
    }

    // Named cases (UTF-8, output order as listed) with UZ = -(number + c / 10)
    // / 1000, so that the UZ table prints number + c / 10, and RZ = number +
    // c / 10.
    void write_number_results(Model& m, const std::vector<std::string>& names) {
        set_named_cases(m, names);
        const CaseResultHeader h{m.NUMBER_NODE, m.NUMBER_CASE_NAME, 6};
        auto shown = [&](std::int32_t n, std::int32_t c) { return m.NODE_NUMBER(n) + 0.1 * c; };
        write_member(WF_Z3D, h, [&](auto n, auto c, auto k) { return k == 3 ? -shown(n, c) / 1000.0 : 0.0; });
        write_member(WF_Z3R, h, [&](auto n, auto c, auto k) { return k == 3 ? shown(n, c) : 0.0; });
        for (int member : {WF_Z3D, WF_Z3R}) files.binary(member).rewind();
    }

    // Runs the writer with the tables sized as the driver sizes them.
    void write(Model& m) {
        m.NODE_RESULT.resize(m.NUMBER_NODE, m.NUMBER_CASE_NAME, 6);
        m.DETAIL_SPAN_VALUE_8.resize(m.NUMBER_SPAN, m.NUMBER_GIRDER, 8);
        m.DETAIL_SPAN_VALUE_4.resize(m.NUMBER_SPAN + 1, m.NUMBER_GIRDER, 4);
        ASSERT_EQ(exit_status_of([&] { write_reaction_displacement_details(m, files, detail_run); }), -1);
    }

    static std::string numbers_row(const std::vector<int>& numbers) {
        std::string r = sj("格点番号") + std::string(11, ' ');
        for (int n : numbers) r += right(std::to_string(n), 11);
        return r;
    }
    static std::string names_row(const std::vector<std::string>& names) {
        std::string r = sj("格点位置") + std::string(11, ' ');
        for (const std::string& n : names) r += right(n, 11);
        return r;
    }
    static std::string case_row(const std::string& name, const std::vector<std::string>& values) {
        std::string r = " " + name + std::string(18 - name.size(), ' ');
        for (const std::string& v : values) r += right(v, 11);
        return r;
    }

    const std::string uz_heading = sj("*** 明細表 ***  <変位 UZ> *1000 (倍数)(橋面格点)");
    const std::string rz_heading = sj("*** 明細表 ***  <反力 RZ>(橋面格点)");
};

TEST(GirderBlocks, SizesByGirderCount) {
    const std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> cases = {
        {0, {}},         {1, {1}},        {6, {6}},        {7, {4, 3}},     {8, {4, 4}},
        {9, {5, 4}},     {11, {6, 5}},    {12, {6, 6}},    {13, {5, 5, 3}}, {14, {5, 5, 4}},
        {15, {5, 5, 5}}, {16, {5, 5, 6}}, {17, {6, 6, 5}}, {18, {6, 6, 6}}, {20, {6, 6, 6, 2}},
    };
    for (const auto& [girders, sizes] : cases) EXPECT_EQ(listing::girder_block_sizes(girders), sizes) << girders;
}

// A table of two girders on three cross beams, read whole: heading with the
// grid label, node numbers in I11 and names in A11 after 11 blanks, case rows
// of A18 and F11.3 (UZ times -1000), the casting note, no row for a hyphen
// case; the RZ tables follow for the support lines S1 and S3 only (S2 has a
// rotation code alone).
TEST_F(GridNodeTables, LayoutAndSupportLines) {
    auto m = make_grid({.girders = 2, .sways = 3, .codes = [](std::int32_t g, std::int32_t s) {
                            if (s == 1 && g == 2) return std::array<std::int32_t, 6>{0, 0, 1, 0, 0, 0};
                            if (s == 2) return std::array<std::int32_t, 6>{0, 0, 0, 1, 1, 1};
                            if (s == 3 && g == 1) return std::array<std::int32_t, 6>{3, 0, 0, 0, 0, 0};
                            return std::array<std::int32_t, 6>{};
                        }});
    m->CASTING_STATE_PRESENT = true;
    write_number_results(*m, {"DEAD", "-(死+BL荷重)-最大", "LIVE ABCDEFGHIJKLMNO"});
    write(*m);

    const auto tables = tables_of(out_records());
    ASSERT_EQ(tables.size(), 5u);
    for (std::size_t i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(tables[i].heading, i < 3 ? uz_heading : rz_heading) << i;
        EXPECT_EQ(tables[i].all[1], "GRID" + std::string(82, ' '));
        EXPECT_EQ(from_cp932(tables[i].all[2]), "  注：死荷重に床版打設荷重を含まない．") << i;
    }
    const Table& s2 = tables[1];
    EXPECT_EQ(s2.numbers, numbers_row({102, 202}));
    EXPECT_EQ(s2.names, names_row({"G1-S2", "G2-S2"}));
    EXPECT_EQ(s2.body, (std::vector<std::string>{sj("[固定荷重ケース]"), case_row("DEAD", {"102.100", "202.100"}),
                                                 case_row("LIVE ABCDEFGHIJKLM", {"102.300", "202.300"})}));
    EXPECT_EQ(tables[3].numbers, numbers_row({101, 201}));
    EXPECT_EQ(tables[3].body[1], case_row("DEAD", {"101.100", "201.100"}));
    EXPECT_EQ(tables[4].numbers, numbers_row({103, 203}));
}

// Seven girders give blocks of 4 and 3 columns on every cross beam; sixteen
// give 5, 5 and 6.
TEST_F(GridNodeTables, GirderBlocksAsColumns) {
    for (std::int32_t girders : {7, 16}) {
        SCOPED_TRACE(girders);
        if (girders != 7) restart();
        auto m = make_grid({.girders = girders, .sways = 2});
        write_number_results(*m, {"C"});
        write(*m);
        const auto tables = tables_of(out_records());
        const std::vector<std::int32_t> sizes = girders == 7 ? std::vector{4, 3} : std::vector{5, 5, 6};
        ASSERT_EQ(tables.size(), 2 * sizes.size());  // two cross beams, UZ only (no support)
        std::size_t t = 0;
        for (std::int32_t s = 1; s <= 2; ++s) {
            std::int32_t g = 1;
            for (std::int32_t size : sizes) {
                std::vector<int> numbers;
                std::vector<std::string> values;
                for (std::int32_t k = 0; k < size; ++k, ++g) {
                    numbers.push_back(100 * g + s);
                    values.push_back(std::to_string(100 * g + s) + ".100");
                }
                EXPECT_EQ(tables[t].numbers, numbers_row(numbers)) << t;
                EXPECT_EQ(tables[t].body.back(), case_row("C", values)) << t;
                ++t;
            }
        }
    }
}

// Narrowing of a block of six girders: on S1 girders 1 and 2 have no point
// and the table starts at girder 3; on S2 girders 5 and 6 have none: girder
// 5 stays as an empty column (0, "---", 0.000) and girder 6 is dropped; on S3
// an inner hole at girder 3; on S4 no point at all gives no table.
TEST_F(GridNodeTables, BlockNarrowedToItsGridPoints) {
    auto m = make_grid({.girders = 6, .sways = 4, .point = [](std::int32_t g, std::int32_t s) {
                            if (s == 1) return g > 2;
                            if (s == 2) return g < 5;
                            if (s == 3) return g != 3;
                            return false;
                        }});
    write_number_results(*m, {"C"});
    write(*m);
    const auto tables = tables_of(out_records());
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_EQ(tables[0].numbers, numbers_row({301, 401, 501, 601}));
    EXPECT_EQ(tables[0].body.back(), case_row("C", {"301.100", "401.100", "501.100", "601.100"}));
    EXPECT_EQ(tables[1].numbers, numbers_row({102, 202, 302, 402, 0}));
    EXPECT_EQ(tables[1].names, names_row({"G1-S2", "G2-S2", "G3-S2", "G4-S2", "---"}));
    EXPECT_EQ(tables[1].body.back(), case_row("C", {"102.100", "202.100", "302.100", "402.100", "0.000"}));
    EXPECT_EQ(tables[2].numbers, numbers_row({103, 203, 0, 403, 503, 603}));
    EXPECT_EQ(tables[2].body.back(), case_row("C", {"103.100", "203.100", "0.000", "403.100", "503.100", "603.100"}));
}

// Where the two maps name different nodes, the head rows show the node of
// GRID_POINT_MAP and the values and the support test use the node of
// GRID_NODE: cross beam S2 has a reaction table because the GRID_NODE node
// is supported, though the head-row node is not. A map entry of 0 in
// GRID_NODE shows 0.000 without being read.
TEST_F(GridNodeTables, TheTwoMapsKeptApart) {
    auto m = make_grid({.girders = 2, .sways = 2}, 2);
    const std::int32_t value_node = add_node(*m, 900, "VALUES", 0.0, 0.0, 0.0, {0, 0, 1, 0, 0, 0});
    const std::int32_t other = add_node(*m, 901, "OTHER", 0.0, 0.0, 0.0);
    build_orders_and_unused(*m);
    m->GRID_NODE(1, 2) = value_node;
    m->GRID_NODE(2, 2) = 0;
    m->GRID_POINT_MAP(2, 1) = other;
    write_number_results(*m, {"C"});
    write(*m);
    const auto tables = tables_of(out_records());
    ASSERT_EQ(tables.size(), 3u);  // UZ S1, UZ S2, RZ S2
    EXPECT_EQ(tables[0].numbers, numbers_row({101, 901}));
    EXPECT_EQ(tables[0].names, names_row({"G1-S1", "OTHER"}));
    EXPECT_EQ(tables[0].body.back(), case_row("C", {"101.100", "201.100"}));
    EXPECT_EQ(tables[1].numbers, numbers_row({102, 202}));
    EXPECT_EQ(tables[1].body.back(), case_row("C", {"900.100", "0.000"}));
    EXPECT_EQ(tables[2].heading, rz_heading);
    EXPECT_EQ(tables[2].numbers, numbers_row({102, 202}));
    EXPECT_EQ(tables[2].body.back(), case_row("C", {"900.100", "0.000"}));
}

// With the 3-D flag the four kinds follow one another as UZ, RZ, RX, RY, each
// with its deck-grid tables first and the tables of the other nodes after
// them; RX shows component 1 and RY component 2 of the reactions.
TEST_F(GridNodeTables, KindsInOrderGridBeforeOtherNodes) {
    // A vertical support on every point of S1, none on S2.
    auto codes = [](std::int32_t, std::int32_t s) {
        return std::array<std::int32_t, 6>{0, 0, s == 1 ? 1 : 0, 0, 0, 0};
    };
    auto m = make_grid({.girders = 2, .sways = 2, .codes = codes}, 2);
    const std::int32_t pier = add_node(*m, 900, "PIER", 0.0, 0.0, 0.0, {1, 1, 1, 0, 0, 0});
    const std::int32_t top = add_node(*m, 901, "TOP", 0.0, 0.0, 5.0);
    add_element(*m, 1, "P", pier, top, top, 1, 1);
    build_orders_and_unused(*m);
    set_named_cases(*m, {"C"});
    const CaseResultHeader h{m->NUMBER_NODE, 1, 6};
    write_member(WF_Z3D, h, [&](auto n, auto, auto k) { return k == 3 ? -m->NODE_NUMBER(n) / 1000.0 : 0.0; });
    write_member(WF_Z3R, h, [&](auto n, auto, auto k) { return k <= 3 ? m->NODE_NUMBER(n) + 0.1 * k : 0.0; });
    for (int member : {WF_Z3D, WF_Z3R}) files.binary(member).rewind();
    detail_run.MODEL_3D = true;
    write(*m);

    const auto tables = tables_of(out_records());
    const std::string lead = "*** 明細表 ***  ";
    const std::vector<std::string> headings = {"<変位 UZ> *1000 (倍数)(橋面格点)",
                                               "<変位 UZ> *1000 (倍数)(橋面格点)",
                                               "<変位 UZ> *1000 (倍数) GRID 格点以外",
                                               "<反力 RZ>(橋面格点)",
                                               "<反力 RZ> GRID 格点以外",
                                               "<反力 RX>(橋面格点)",
                                               "<反力 RX> GRID 格点以外",
                                               "<反力 RY>(橋面格点)",
                                               "<反力 RY> GRID 格点以外"};
    const std::vector<std::string> grid_rows = {"101.000", "102.000", "", "101.300", "", "101.100", "", "101.200", ""};
    const std::vector<std::string> other_values = {"", "", "900.000", "", "900.300", "", "900.100", "", "900.200"};
    ASSERT_EQ(tables.size(), headings.size());
    for (std::size_t i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(from_cp932(tables[i].heading), lead + headings[i]) << i;
        const std::string& row = tables[i].body.back();
        if (!grid_rows[i].empty()) {
            const std::string second = std::to_string(std::stoi(grid_rows[i]) + 100) + grid_rows[i].substr(3);
            EXPECT_EQ(row, case_row("C", {grid_rows[i], second})) << i;
        } else {
            // Other nodes: the pier (F11.3), and in the displacement table the
            // free top (F14.3) as well.
            std::string expected = " C" + std::string(17, ' ') + right(other_values[i], 11);
            if (i == 2) expected += right("901.000", 14);
            EXPECT_EQ(row, expected) << i;
        }
    }
}

// The reference values: two spans over S1..S3 and S3..S4 of five cross
// beams, three girders. The reference case is the first in output order
// whose name begins with "(" or "死+"; the least UZ over each span's cross
// beams and the RZ at S1, S3 and the grid's last cross beam S5 (not the
// second span's end S4). Girder 3 has no point in span 2 nor on S5: 0.
TEST_F(GridNodeTables, SpanDeflectionsAndSupportReactions) {
    auto m =
        make_grid({.girders = 3, .sways = 5, .point = [](std::int32_t g, std::int32_t s) { return g != 3 || s < 3; }});
    m->NUMBER_SPAN = 2;
    m->SPAN_SWAY(1, 1) = 1;
    m->SPAN_SWAY(1, 2) = 3;
    m->SPAN_SWAY(2, 1) = 3;
    m->SPAN_SWAY(2, 2) = 4;
    set_named_cases(*m, {"A", "死+雪", "(B)"});
    m->CASE_OUTPUT_ORDER(2) = 3;
    m->CASE_OUTPUT_ORDER(3) = 2;  // output order: A, (B), 死+雪 -> case 3
    const CaseResultHeader h{m->NUMBER_NODE, 3, 6};
    // UZ of case 3: -(g + 0.1 s) at (g, s) but -50 at (2, 2); other cases -1000.
    write_member(WF_Z3D, h, [&](auto n, auto c, auto k) {
        const std::int32_t g = m->NODE_NUMBER(n) / 100, s = m->NODE_NUMBER(n) % 100;
        if (k != 3) return 0.0;
        if (c != 3) return -1000.0;
        return g == 2 && s == 2 ? -50.0 : -(g + 0.1 * s);
    });
    write_member(WF_Z3R, h, [&](auto n, auto c, auto k) { return k == 3 ? m->NODE_NUMBER(n) + 0.5 * c : 0.0; });
    for (int member : {WF_Z3D, WF_Z3R}) files.binary(member).rewind();
    write(*m);

    const double span[2][3] = {{-1.3, -50.0, -3.2}, {-1.4, -2.4, 0.0}};
    for (std::int32_t g = 1; g <= 3; ++g) {
        for (std::int32_t i = 1; i <= 2; ++i)
            EXPECT_DOUBLE_EQ(m->DETAIL_SPAN_VALUE_8(i, g, 1), span[i - 1][g - 1]) << i << " " << g;
        const double at[3] = {100.0 * g + 1 + 1.5, 100.0 * g + 3 + 1.5, 100.0 * g + 5 + 1.5};
        for (std::int32_t i = 1; i <= 3; ++i)
            EXPECT_DOUBLE_EQ(m->DETAIL_SPAN_VALUE_4(i, g, 1), g == 3 && i > 1 ? 0.0 : at[i - 1]) << i << " " << g;
    }
}

// Without a "(" or "死+" case the last case of the table is the reference;
// without cases every value is 0; a result above 1.0E199 counts as none.
TEST_F(GridNodeTables, ReferenceCaseFallbacks) {
    {
        auto m = make_grid({.girders = 2, .sways = 2});
        m->NUMBER_SPAN = 1;
        m->SPAN_SWAY(1, 1) = 1;
        m->SPAN_SWAY(1, 2) = 2;
        set_named_cases(*m, {"A", "B"});
        const CaseResultHeader h{m->NUMBER_NODE, 2, 6};
        write_member(WF_Z3D, h, [&](auto n, auto c, auto k) {
            if (k != 3) return 0.0;
            if (m->NODE_NUMBER(n) / 100 == 2) return 5.0E199;
            return c == 2 ? -0.001 * m->NODE_NUMBER(n) : -1.0;
        });
        write_member(WF_Z3R, h, [&](auto n, auto c, auto k) { return k == 3 ? 10.0 * c + m->NODE_NUMBER(n) : 0.0; });
        for (int member : {WF_Z3D, WF_Z3R}) files.binary(member).rewind();
        write(*m);
        EXPECT_DOUBLE_EQ(m->DETAIL_SPAN_VALUE_8(1, 1, 1), -0.102);
        EXPECT_DOUBLE_EQ(m->DETAIL_SPAN_VALUE_8(1, 2, 1), 0.0);
        EXPECT_DOUBLE_EQ(m->DETAIL_SPAN_VALUE_4(1, 1, 1), 121.0);
        EXPECT_DOUBLE_EQ(m->DETAIL_SPAN_VALUE_4(2, 2, 1), 222.0);
    }
    restart();
    {
        auto m = make_grid({.girders = 2, .sways = 2});
        m->NUMBER_SPAN = 1;
        m->SPAN_SWAY(1, 1) = 1;
        m->SPAN_SWAY(1, 2) = 2;
        m->NUMBER_CASE_NAME = 0;
        m->NODE_RESULT.resize(m->NUMBER_NODE, 1, 6);
        m->DETAIL_SPAN_VALUE_8.resize(1, 2, 8);
        m->DETAIL_SPAN_VALUE_4.resize(2, 2, 4);
        m->DETAIL_SPAN_VALUE_8.fill(7.0);
        m->DETAIL_SPAN_VALUE_4.fill(7.0);
        ASSERT_EQ(exit_status_of([&] { write_reaction_displacement_details(*m, files, detail_run); }), -1);
        for (std::int32_t g = 1; g <= 2; ++g) {
            EXPECT_EQ(m->DETAIL_SPAN_VALUE_8(1, g, 1), 0.0);
            EXPECT_EQ(m->DETAIL_SPAN_VALUE_4(1, g, 1), 0.0);
            EXPECT_EQ(m->DETAIL_SPAN_VALUE_4(2, g, 1), 0.0);
        }
    }
}

}  // namespace
}  // namespace ortelan::test
