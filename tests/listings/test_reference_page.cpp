// The span and support reference page after the member-force tables: the
// deflections and reactions left by the node tables, the span and support
// moments of the chosen cases, the layout and the girders beyond ten.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "listings/grid_member_fixture.h"

namespace ortelan::test {
namespace {

const std::string REFERENCE_ONLY = "以下の結果の正確さは確認していない．（参考用)";

// A row of the page: the row number in I4, two blanks, the values in F11.3.
std::string reference_row(int i, const std::vector<double>& values) {
    char head[8];
    std::snprintf(head, sizeof head, "%4d  ", i);
    std::string r = head;
    for (double v : values) {
        char cell[32];
        std::snprintf(cell, sizeof cell, "%11.3f", v);
        r += cell;
    }
    return r;
}

// The girder row of `girders` girders (up to ten): each "Gg" ending in
// column 17 + 11 (g - 1).
std::string girder_row(const std::string& text, int girders) {
    std::string r = text + std::string(11, ' ');
    for (int g = 1; g <= girders; ++g) r += (g > 1 ? std::string(9, ' ') : "") + "G" + std::to_string(g);
    return r;
}

class ReferencePage : public DetailFixture {
protected:
    // Three girders, five cross beams, two spans C1-C3 and C3-C5; the node
    // tables' values: deflection -(10 i + g) / 1000, reaction 100 i + g.
    std::unique_ptr<Model> grid(std::int32_t girders = 3) {
        auto m = member_grid_model(girders, 5);
        m->NUMBER_SPAN = 2;
        m->SPAN_SWAY(1, 1) = 1;
        m->SPAN_SWAY(1, 2) = 3;
        m->SPAN_SWAY(2, 1) = 3;
        m->SPAN_SWAY(2, 2) = 5;
        m->DETAIL_SPAN_VALUE_8.resize(2, girders, 8);
        m->DETAIL_SPAN_VALUE_4.resize(3, girders, 4);
        for (std::int32_t g = 1; g <= girders; ++g) {
            for (std::int32_t i = 1; i <= 2; ++i) m->DETAIL_SPAN_VALUE_8(i, g, 1) = -(10.0 * i + g) / 1000.0;
            for (std::int32_t i = 1; i <= 3; ++i) m->DETAIL_SPAN_VALUE_4(i, g, 1) = 100.0 * i + g;
        }
        return m;
    }

    // Runs the writer; the listing from the page's form feed on, as UTF-8.
    // Element results: at the I end F5 = 100 c + 10 g + s, at the J end
    // F11 = -(100 c + 10 g + s + 0.5) for girder g, panel s and case c, so
    // that the My table shows 100 c + 10 g + s and that plus 0.5.
    std::vector<std::string> write_page(Model& m) {
        if (m.NUMBER_CASE_NAME > 0) {
            write_member(WF_Z3F, {m.NUMBER_ELEMENT, m.NUMBER_CASE_NAME, 12}, [&](auto e, auto c, auto k) {
                const std::int32_t g = (e - 1) / 4 + 1, s = (e - 1) % 4 + 1;
                const double v = 100.0 * c + 10.0 * g + s;
                if (e > 4 * m.NUMBER_GIRDER) return 0.0;
                return k == 5 ? v : k == 11 ? -(v + 0.5) : k == 6 ? -7.0 * e : 0.0;
            });
            files.binary(WF_Z3F).rewind();
        }
        m.ELEMENT_RESULT.resize(m.NUMBER_ELEMENT, m.NUMBER_CASE_NAME, 12);
        EXPECT_EQ(exit_status_of([&] { write_member_force_details(m, files, detail_run); }), -1);
        const auto lines = out_utf8();
        const auto at = std::find(lines.begin(), lines.end(), REFERENCE_ONLY);
        if (at == lines.end()) return {};
        auto from = at;
        while (from != lines.begin() && *from != "\f") --from;
        return {from - 1, lines.end()};
    }
};

// Two spans and three girders: the four tables with their rows, the span
// moments of the first "-" case and the support moments of the case after
// it in the case table.
TEST_F(ReferencePage, FourTablesOfTwoSpansAndThreeGirders) {
    auto m = grid();
    set_named_cases(*m, {"A", "-(死+BL荷重)-最大", "-(死+BL荷重)-最小", "LAST"});
    const auto page = write_page(*m);
    // Span i of girder g: the largest of 200 + 10 g + s (+ 0.5) over its
    // panels; support: case 3 at the I end of panel 1, the smaller of the J
    // end of panel 2 and the I end of panel 3, the J end of panel 4.
    std::vector<std::string> expected = {"  ",
                                         "\f",
                                         detail_run.TITLE.substr(2) + std::string(86 - 10, ' '),
                                         "  ",
                                         REFERENCE_ONLY,
                                         "  ",
                                         "各支間中央での最大変位 *1000",
                                         girder_row("支間", 3),
                                         reference_row(1, {11, 12, 13}),
                                         reference_row(2, {21, 22, 23}),
                                         "  ",
                                         "各支点での最大反力",
                                         girder_row("支点", 3),
                                         reference_row(1, {101, 102, 103}),
                                         reference_row(2, {201, 202, 203}),
                                         reference_row(3, {301, 302, 303}),
                                         "  ",
                                         "各支間中央での曲げモメンート",
                                         girder_row("支間", 3),
                                         reference_row(1, {212.5, 222.5, 232.5}),
                                         reference_row(2, {214.5, 224.5, 234.5}),
                                         "  ",
                                         "各支点での最小曲げモメンート",
                                         girder_row("支点", 3),
                                         reference_row(1, {311, 321, 331}),
                                         reference_row(2, {312.5, 322.5, 332.5}),
                                         reference_row(3, {314.5, 324.5, 334.5})};
    EXPECT_EQ(page, expected);
    EXPECT_EQ(m->DETAIL_SPAN_VALUE_8(2, 3, 3), 234.5);
    EXPECT_EQ(m->DETAIL_SPAN_VALUE_4(1, 2, 3), 321.0);
}

// The cases of the moment tables by the names in output order.
TEST_F(ReferencePage, MomentCasesByTheFirstHyphenCase) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::int32_t> order;
        double span_case, support_case;
    };
    const Case cases[] = {
        {"no \"-\" case: the last in output order for both", {"A", "B", "C"}, {3, 1, 2}, 2, 2},
        {"the \"-\" case last in the table: itself for the supports", {"A", "B", "-C"}, {3, 1, 2}, 3, 3},
        {"the \"-\" case last in output order: the last case", {"-A", "B", "C"}, {2, 3, 1}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0]) restart();
        auto m = grid(1);
        set_named_cases(*m, c.names);
        for (std::size_t j = 0; j < c.order.size(); ++j)
            m->CASE_OUTPUT_ORDER(static_cast<std::int32_t>(j) + 1) = c.order[j];
        const auto page = write_page(*m);
        ASSERT_EQ(page.size(), 27u);
        EXPECT_EQ(page[19], reference_row(1, {100 * c.span_case + 12.5}));
        EXPECT_EQ(page[24], reference_row(1, {100 * c.support_case + 11}));
    }
}

// An element of the first panel on a swapped section: the first support shows
// -F6 of it, as the My table does at its I end.
TEST_F(ReferencePage, SwappedFirstPanelGivesMinusF6AtTheFirstSupport) {
    auto m = grid(1);
    set_named_cases(*m, {"A"});
    m->ELEMENT_SECTION(m->GIRDER_ELEMENT(1, 1)) = SWAPPED_SECTION;
    const auto page = write_page(*m);
    ASSERT_EQ(page.size(), 27u);
    EXPECT_EQ(page[24], reference_row(1, {7.0}));  // F6 = -7 e, e = 1
}

// With a casting state the moments take the casting share of their own case
// as the My table does, each end keeping its sign: one step whose subtotal is
// case 4, every end cast in step 1, so both "-(死+BL荷重)" cases add all of
// case 4 (F5 = 410 + s, F11 = -(410.5 + s)) to their end forces.
TEST_F(ReferencePage, MomentsTakeTheCastingShareOfTheirCase) {
    auto m = grid(1);
    set_named_cases(*m, {"A", "-(死+BL荷重)-最大", "-(死+BL荷重)-最小", "Step01～01小計"});
    set_casting_state(*m, 1, {4}, 1);
    const auto page = write_page(*m);
    ASSERT_EQ(page.size(), 28u);
    // Span 1: panel 2's J end, 212.5 + 412.5; span 2: panel 4's, 214.5 + 414.5.
    EXPECT_EQ(page[20], reference_row(1, {625.0}));
    EXPECT_EQ(page[21], reference_row(2, {629.0}));
    // Supports: panel 1's I end 311 + 411; the J end of panel 2 (312.5 +
    // 412.5) below the I end of panel 3 (313 + 413); panel 4's J end.
    EXPECT_EQ(page[25], reference_row(1, {722.0}));
    EXPECT_EQ(page[26], reference_row(2, {725.0}));
    EXPECT_EQ(page[27], reference_row(3, {729.0}));
}

// Without named cases only the deflection and reaction tables, with the
// values the node tables left (none here: 0); a general model has no page.
TEST_F(ReferencePage, WithoutNamedCasesOrCrossBeams) {
    auto m = grid(2);
    m->NUMBER_CASE_NAME = 0;
    m->DETAIL_SPAN_VALUE_8.fill(0.0);
    m->DETAIL_SPAN_VALUE_4.fill(0.0);
    const auto page = write_page(*m);
    ASSERT_EQ(page.size(), 16u);
    EXPECT_EQ(page[6], "各支間中央での最大変位 *1000");
    EXPECT_EQ(page[8], reference_row(1, {0, 0}));
    EXPECT_EQ(page[15], reference_row(3, {0, 0}));

    restart();
    auto general = cantilever_model();
    write_cantilever_tip_results(*general);
    EXPECT_TRUE(write_page(*general).empty());
}

// More than ten girders: further lines of ten, the labels right-aligned to
// end in their value columns; with a casting state the two casting notes.
TEST_F(ReferencePage, TwelveGirdersGoOnInALineOfTheirOwnAndCastingNotes) {
    auto m = grid(12);
    set_named_cases(*m, {"A"});
    set_casting_state(*m, 1, {1});
    const auto page = write_page(*m);
    ASSERT_GE(page.size(), 12u);
    EXPECT_EQ(page[3], "  注：死荷重断面力に床版打設荷重を含む.(打設STEPより前・後死荷重に分ける)");
    EXPECT_EQ(page[4], "  　　但し，死荷重変位，反力に床版打設荷重を含まない.");
    EXPECT_EQ(page[5], REFERENCE_ONLY);
    EXPECT_EQ(page[8], girder_row("支間", 9) + std::string(8, ' ') + "G10");
    EXPECT_EQ(page[9], std::string(6 + 8, ' ') + "G11" + std::string(8, ' ') + "G12");
    std::vector<double> first, second;
    for (int g = 1; g <= 10; ++g) first.push_back(10 + g);
    EXPECT_EQ(page[10], reference_row(1, first));
    EXPECT_EQ(page[11], std::string(6, ' ') + reference_row(1, {21, 22}).substr(6));
}

}  // namespace
}  // namespace ortelan::test
