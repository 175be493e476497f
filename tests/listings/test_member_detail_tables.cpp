// The member-force tables of the detail listing: the group headings between
// the case rows, the pages of three members, the sign rules and the checks
// of the member-force case results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "listings/detail_fixture.h"
#include "listings/grid_member_fixture.h"
#include "listings/member_detail_tables.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

using listing::GroupHeadingMarks;

// ---------------------------------------------------------------- group headings

struct HeadingCase {
    const char* what;
    std::vector<std::string> names;  // UTF-8, in output order
    bool after_composite;
    GroupHeadingMarks marks;
    // The heading lines, and "=" with the printed row label after each row.
    std::vector<std::string> lines;
};

class MemberGroupHeading : public ListingFixture {
protected:
    std::vector<std::string> run_rows(const HeadingCase& h) {
        listing::LineWriter out(files.out());
        Name20 label, previous;
        std::int32_t c = 0;
        for (const auto& name : h.names) {
            label = sj(name);
            listing::write_member_group_heading(label, previous, ++c, out, h.after_composite, h.marks);
            out.line("=" + std::string(label.trimmed()));
        }
        return out_utf8();
    }
};

TEST_F(MemberGroupHeading, RulesInTheirOrder) {
    const std::vector<HeadingCase> cases = {
        {"first row, dead-load groups, after composite", {"D1"}, true, {10, 2, 3}, {"  ", "[合成前死荷重]", "=D1"}},
        {"first row, dead-load groups", {"D1"}, false, {10, 0, 3}, {"[死荷重]", "=D1"}},
        {"first row without grid load cases", {"D1"}, false, {10, 0, 0}, {"[固定荷重ケース]", "=D1"}},
        {"kerb after footway where the live loads begin: one blank line",
         {"X", "歩道1", "地覆1"},
         false,
         {0, 0, 5},
         {"[死荷重]", "=X", "=歩道1", "  ", "[活荷重]", "=地覆1"}},
        {"attachment after centre",
         {"中央1", "添架1", "鋼重1"},
         false,
         {10, 0, 0},
         {"[固定荷重ケース]", "=中央1", "  ", "=添架1", "=鋼重1"}},
        {"reversal total after a total, the next row compares with the hyphened name",
         {"A", "(死+BL荷重)-最小", "-(死+BL荷重)-最大", "(死+AL荷重)-最小"},
         false,
         {10, 0, 0},
         {"[固定荷重ケース]", "=A", "  ", "[合計：相反応力部材無視]", "=(死+BL荷重)-最小", "  ",
          "[合計：相反応力部材考慮]", "=(死+BL荷重)-最大", "  ", "[合計：相反応力部材無視]", "=(死+AL荷重)-最小"}},
        {"a hyphened row not after a total only loses its hyphen",
         {"A", "-B"},
         false,
         {10, 0, 0},
         {"[固定荷重ケース]", "=A", "=B"}},
        {"settlement and the settlement total",
         {"A", "沈下1", "[沈下最小]", "B"},
         false,
         {10, 0, 0},
         {"[固定荷重ケース]", "=A", "  ", "[沈下]", "=沈下1", "=[沈下最小]", "  ", "[沈下合計]", "=B"}},
        {"dead load with snow and crowd",
         {"A", "死+雪1", "-死+雪2", "B"},
         false,
         {10, 0, 0},
         {"[固定荷重ケース]", "=A", "  ", "[合計：死+雪+群集]<相反応力部材無視>", "=死+雪1", "  ",
          "[合計：死+雪+群集]<相反応力部材考慮>", "=死+雪2", "  ", "[固定荷重ケース]", "=B"}},
        {"one train heading; after it every total row gets its own heading",
         {"A", "K-15 最大", "K-15 最小", "K1", "(X)", "(Y)"},
         false,
         {10, 0, 0},
         {"[固定荷重ケース]", "=A", "  ", "[列車荷重]　衝撃荷重が含まない", "=K-15 最大", "=K-15 最小", "=K1", "  ",
          "[合計：相反応力部材無視]", "=(X)", "  ", "[合計：相反応力部材無視]", "=(Y)"}},
        {"a train row first on the page",
         {"P-16"},
         false,
         {10, 0, 0},
         {"[固定荷重ケース]", "  ", "[列車荷重]　衝撃荷重が含まない", "=P-16"}},
        {"after composite: the dead-load and total groups by position",
         {"D1", "D2", "D3", "D4", "(T)-min", "-(T)-max", "(U)", "-(U)-max", "V"},
         true,
         {10, 2, 3},
         {"  ",
          "[合成前死荷重]",
          "=D1",
          "=D2",
          "  ",
          "[合成後死荷重]",
          "=D3",
          "  ",
          "<合成前死荷重+合成後死荷重>",
          "=D4",
          "  ",
          "[合計：合成後死荷重+活荷重] <相反応力部材無視>",
          "=(T)-min",
          "  ",
          "[合計：合成後死荷重+活荷重] <相反応力部材考慮>",
          "=(T)-max",
          "  ",
          "[合計：合成前死荷重+合成後死荷重+活荷重] <相反応力部材無視>",
          "=(U)",
          "=(U)-max",
          "  ",
          "[合計：合成前死荷重+合成後死荷重+活荷重] <相反応力部材考慮>",
          "=V"}},
        {"after composite: live loads",
         {"A", "B", "C", "D"},
         true,
         {1, 1, 2},
         {"  ", "[合成前死荷重]", "=A", "  ", "[合成後死荷重]", "=B", "  ", "<合成前死荷重+合成後死荷重>", "=C", "  ",
          "[合成後活荷重]", "=D"}},
    };
    for (const HeadingCase& h : cases) {
        SCOPED_TRACE(h.what);
        files.out().rewind();
        EXPECT_EQ(run_rows(h), h.lines);
    }
}

// ---------------------------------------------------------------- tables

// The writer run on a model built in code, with the result table sized as
// the driver sizes it, and the listing cut into its pages.
class MemberTables : public DetailFixture {
protected:
    // Runs the writer; its exit status when it ends the program, -1 when it
    // returns.
    int write(Model& m, bool model_3d = false) {
        ensure_result_table(m);
        detail_run.MODEL_3D = model_3d;
        return exit_status_of([&] { write_member_force_details(m, files, detail_run); });
    }

    static void ensure_result_table(Model& m) {
        m.ELEMENT_RESULT.clear();
        m.ELEMENT_RESULT.resize(std::max(m.NUMBER_ELEMENT, 0), std::max(m.NUMBER_CASE_NAME, 0), 12);
    }

    // The heading record of an other-member table of a model without cross
    // beams.
    static std::string heading(const std::string& text, std::size_t field) {
        std::string h = "*** 明細表 ***  " + text;
        return h + std::string(field - sj(text).size(), ' ');
    }
};

// The label rows and a case row of an other-member page (ASCII names and
// labels), column by column.
std::string node_row(const std::vector<std::string>& numbers) {
    std::string r = "部材節点" + std::string(11, ' ');
    for (const auto& n : numbers) r += std::string(11 - n.size(), ' ') + n;
    return r;
}
std::string name_row(const std::vector<std::string>& names) {
    std::string r = "部材名  " + std::string(11, ' ');
    for (const auto& n : names) r += std::string(22 - n.size(), ' ') + n;
    return r;
}
std::string case_row(const std::string& label, const std::vector<double>& values) {
    std::string r = " " + label + std::string(18 - label.size(), ' ');
    for (double v : values) {
        char cell[32];
        std::snprintf(cell, sizeof cell, "%11.3f", v);
        r += cell;
    }
    return r;
}

TEST_F(MemberTables, CantileverGivesTheMyAndSzPagesOfItsClosedFormForces) {
    auto m = cantilever_model();
    write_cantilever_tip_results(*m);
    ASSERT_EQ(write(*m), -1);
    const auto lines = out_utf8();
    EXPECT_EQ(lines, golden_lines("cantilever_member_tables.txt"));

    const std::string my = heading("<曲げモーメント My> ", 40), sz = heading("<せん断力 Sz> ", 34);
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[4], my);
    EXPECT_EQ(lines[19], sz);
    EXPECT_TRUE(lines[4].ends_with(">" + std::string(21, ' ')));  // "My> " and the blank label
    EXPECT_TRUE(lines[19].ends_with(">" + std::string(21, ' ')));
    const auto my_pages = listing_pages(lines, my), sz_pages = listing_pages(lines, sz);
    ASSERT_EQ(my_pages.size(), 1u);
    ASSERT_EQ(sz_pages.size(), 1u);
    // Heading, blank, node row, name row, group heading, case row.
    ASSERT_GE(my_pages[0].size(), 6u);
    EXPECT_EQ(my_pages[0][4], "[固定荷重ケース]");
    //            E1: I end      J end     E2: I end      J end
    EXPECT_EQ(my_pages[0][5], " TIP                  -100.000    -50.000    -50.000      0.000");
    EXPECT_EQ(sz_pages[0][5], " TIP                    10.000     10.000     10.000     10.000");
    for (const char* absent : {"<軸力 Nx>", "<トルク Tx>", "<曲げモーメント Mz>", "<せん断力 Sy>"})
        for (const auto& l : lines) EXPECT_EQ(l.find(absent), std::string::npos) << absent;
}

// Seven members in three pages of 3, 3 and 1 in ascending element number;
// a short page's records end after its own columns.
TEST_F(MemberTables, SevenMembersGivePagesOfThreeThreeAndOne) {
    auto m = make_model({.nodes = 8, .elements = 7});
    add_section(*m, 1, "S", 1.0, 1.0, 1.0, 1.0);
    for (int n = 1; n <= 8; ++n) add_node(*m, n == 7 ? 101 : n == 8 ? 102 : n, "N", n, 0, 0);
    // Element numbers in reverse of their indices; the seventh by number runs
    // from node 101 to node 102 and is named A1.
    for (int e = 1; e <= 7; ++e)
        add_element(*m, 8 - e, e == 1 ? "A1" : "E" + std::to_string(8 - e), e == 1 ? 7 : e - 1, e == 1 ? 8 : e, 0, 1,
                    1);
    build_orders_and_unused(*m);
    set_named_cases(*m, {"C1"});
    write_member(WF_Z3F, {7, 1, 12}, [](auto e, auto, auto k) { return 10.0 * e + 0.1 * k; });
    ASSERT_EQ(write(*m), -1);

    const auto lines = out_utf8();
    for (const auto& [text, field] : {std::pair{"<曲げモーメント My> ", 40}, std::pair{"<せん断力 Sz> ", 34}}) {
        const auto p = listing_pages(lines, heading(text, static_cast<std::size_t>(field)));
        ASSERT_EQ(p.size(), 3u) << text;
        EXPECT_EQ(p[0][3], name_row({"E1", "E2", "E3"}));
        EXPECT_EQ(p[1][3], name_row({"E4", "E5", "E6"}));
        // Node row, name row, value row of the short page: two columns.
        EXPECT_EQ(p[2][2], "部材節点" + std::string(11 + 8, ' ') + "101" + std::string(8, ' ') + "102");
        EXPECT_EQ(p[2][3], "部材名  " + std::string(11 + 2, ' ') + std::string(20 - 2, ' ') + "A1");
        ASSERT_EQ(p[2].size(), 11u);
        EXPECT_EQ(sj(p[2][2]).size(), 19u + 22u);
        EXPECT_EQ(sj(p[2][3]).size(), 19u + 22u);
        EXPECT_EQ(sj(p[2][5]).size(), 19u + 22u) << p[2][5];
        EXPECT_EQ(p[2][7], p[2][3]);  // foot: name row, then node row
        EXPECT_EQ(p[2][8], p[2][2]);
        EXPECT_EQ(sj(p[0][5]).size(), 19u + 66u);
    }
    // My of A1 (element index 1): +F5 / -F11.
    const auto p = listing_pages(lines, heading("<曲げモーメント My> ", 40));
    EXPECT_EQ(p[2][5], case_row("C1", {10.5, -11.1}));
}

// A grid whose elements all belong to girders or cross beams has no other
// member and no table of its own; one more element gets the tables with the
// label of the other members.
TEST_F(MemberTables, GridMembersAreLeftToTheGirderAndCrossBeamPages) {
    for (bool extra : {false, true}) {
        SCOPED_TRACE(extra);
        files.out().rewind();
        files.out().end_file();
        auto m = make_model({.nodes = 5, .elements = 5, .girders = 2, .sways = 2});
        add_section(*m, 1, "S", 1.0, 1.0, 1.0, 1.0);
        for (int n = 1; n <= 5; ++n) add_node(*m, n, "N", n, 0, 0);
        // Girder 1: nodes 1, 2; girder 2: nodes 3, 4; cross beams join them.
        add_element(*m, 1, "G1", 1, 2, 0, 1, 1);
        add_element(*m, 2, "G2", 3, 4, 0, 1, 1);
        add_element(*m, 3, "C1", 1, 3, 0, 1, 1);
        add_element(*m, 4, "C2", 2, 4, 0, 1, 1);
        if (extra) add_element(*m, 5, "X1", 4, 5, 0, 1, 1);
        build_orders_and_unused(*m);
        m->NUMBER_GIRDER = 2;
        m->NUMBER_SWAY = 2;
        m->GRID_POINT_MAP(1, 1) = 1;
        m->GRID_POINT_MAP(1, 2) = 2;
        m->GRID_POINT_MAP(2, 1) = 3;
        m->GRID_POINT_MAP(2, 2) = 4;
        m->GIRDER_ELEMENT(1, 1) = 1;
        m->GIRDER_ELEMENT(2, 1) = 2;
        m->SWAY_ELEMENT(1, 1) = 3;
        m->SWAY_ELEMENT(1, 2) = 4;
        set_named_cases(*m, {"C1"});
        write_member(WF_Z3F, {m->NUMBER_ELEMENT, 1, 12}, [](auto, auto, auto) { return 1.0; });
        ASSERT_EQ(write(*m), -1);
        for (std::int32_t e = 1; e <= 4; ++e) EXPECT_EQ(m->ELEMENT_GRID_KIND(e), 1);
        const auto lines = out_utf8();
        const auto p = listing_pages(lines, "*** 明細表 ***  <曲げモーメント My> (主桁横桁以外の部材)");
        ASSERT_EQ(p.size(), extra ? 1u : 0u);
        if (extra) {
            EXPECT_EQ(p[0][3], name_row({"X1"}));
        }
    }
}

// With the 3-D flag: six tables in their order, and a section with its local
// axes interchanged taking the other components with their signs.
TEST_F(MemberTables, ThreeDimensionalTablesAndSwappedSections) {
    auto m = make_model({.nodes = 3, .elements = 2});
    add_section(*m, 1, "S", 1.0, 1.0, 1.0, 1.0);
    add_section(*m, 2, "SWAPPED", 1.0, 1.0, 1.0, 1.0);
    m->SECTION_FLAG(2) = LOGICAL_TRUE;
    for (int n = 1; n <= 3; ++n) add_node(*m, n, "N", n, 0, 0);
    add_element(*m, 1, "E1", 1, 2, 0, 1, 1);
    add_element(*m, 2, "E2", 2, 3, 0, 2, 1);
    build_orders_and_unused(*m);
    set_named_cases(*m, {"C1"});
    // F_k of element e: 100 e + k.
    write_member(WF_Z3F, {2, 1, 12}, [](auto e, auto, auto k) { return 100.0 * e + k; });
    ASSERT_EQ(write(*m, true), -1);

    struct Expected {
        const char* text;
        std::size_t field;
        std::vector<double> row;  // E1 I, J; E2 (swapped) I, J
    };
    const Expected tables[] = {
        {"<軸力 Nx> ", 30, {-101, 107, -201, 207}},           {"<トルク Tx> ", 32, {104, -110, 204, -210}},
        {"<曲げモーメント My> ", 40, {105, -111, -206, 212}}, {"<曲げモーメント Mz> ", 40, {106, -112, 205, -211}},
        {"<せん断力 Sz> ", 34, {103, -109, 202, -208}},       {"<せん断力 Sy> ", 34, {102, -108, -203, 209}},
    };
    const auto lines = out_utf8();
    std::vector<std::string> order;
    for (std::size_t i = 4; i < lines.size(); ++i)
        if (lines[i - 4] == "\f") order.push_back(lines[i]);
    ASSERT_EQ(order.size(), 6u);
    for (std::size_t t = 0; t < 6; ++t) {
        SCOPED_TRACE(tables[t].text);
        EXPECT_EQ(order[t], heading(tables[t].text, tables[t].field));
        const auto p = listing_pages(lines, order[t]);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0][5], case_row("C1", tables[t].row));
    }
}

// The casting note stands in the page head and the casting-step row under
// the label rows; rows of every case in output order, a hyphened case too.
TEST_F(MemberTables, CastingNoteAndEveryCaseInOutputOrder) {
    auto m = cantilever_model();
    set_named_cases(*m, {"A", "-B", "C"});
    set_casting_state(*m, 12, {}, 6);
    m->CASE_OUTPUT_ORDER(1) = 3;
    m->CASE_OUTPUT_ORDER(3) = 1;
    write_member(WF_Z3F, {2, 3, 12}, [](auto, auto c, auto k) { return k == 5 ? c : 0.0; });
    ASSERT_EQ(write(*m), -1);
    const auto lines = out_utf8();
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[2], "  注：死荷重に床版打設荷重を含む.(打設STEPより前・後死荷重に分ける)");
    const auto p = listing_pages(lines, heading("<曲げモーメント My> ", 40));
    ASSERT_EQ(p.size(), 1u);
    ASSERT_EQ(p[0].size(), 14u);
    EXPECT_EQ(p[0][4], label_row("前死STEP", {"01～05", "01～05", "01～05", "01～05"}));
    EXPECT_EQ(p[0][5], "[固定荷重ケース]");
    EXPECT_EQ(p[0][6], case_row("C", {3.0, 0.0, 3.0, 0.0}));
    EXPECT_EQ(p[0][7], case_row("B", {2.0, 0.0, 2.0, 0.0}));
    EXPECT_EQ(p[0][8], case_row("A", {1.0, 0.0, 1.0, 0.0}));
}

// A member that disagrees with the run ends the program before any table:
// a header one element short with status 5, a member cut inside its records
// with status 4; each leaves a line naming the member in the check listing.
TEST_F(MemberTables, MemberThatDisagreesEndsBeforeAnyTable) {
    struct Case {
        const char* what;
        CaseResultHeader header;
        std::size_t cut;  // bytes cut off the end of the member
        int status;
    };
    const Case cases[] = {
        {"header one element short", {1, 1, 12}, 0, EXIT_INTERNAL_ERROR},
        {"member that ends inside its records", {2, 1, 12}, 8, EXIT_FILE_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0]) restart();
        auto m = cantilever_model();
        set_named_cases(*m, {"TIP"});
        write_member(WF_Z3F, c.header, [](auto, auto, auto) { return 1.0; });
        if (c.cut > 0) {
            ASSERT_NO_FATAL_FAILURE(cut_member(WF_Z3F, c.cut));
        }
        std::string check_line;
        ASSERT_NO_FATAL_FAILURE(expect_ended(write(*m), c.status, check_line));
        EXPECT_NE(check_line.find(".Z3F"), std::string::npos) << check_line;
        EXPECT_TRUE(out_records().empty());
    }
}

// The check listing is CP932: the line names a member in a folder with a
// Japanese name by the member's CP932 path text.
TEST_F(MemberTables, CheckListingLineNamesTheMemberInCp932) {
    const std::filesystem::path folder = dir.path() / std::filesystem::path(u8"計算結果");
    std::filesystem::create_directory(folder);
    const std::filesystem::path path = folder / "bridge.Z3F";
    files.binary(WF_Z3F).close();
    ASSERT_TRUE(files.binary(WF_Z3F).open(path));
    files.WORK_FILE_NAME[WF_Z3F] = path;
    files.WORK_FILE_NAME_TEXT[WF_Z3F] = sj(path.string());
    auto m = cantilever_model();
    set_named_cases(*m, {"TIP"});
    write_member(WF_Z3F, {2, 1, 6}, [](auto, auto, auto) { return 1.0; });
    std::string check_line;
    ASSERT_NO_FATAL_FAILURE(expect_ended(write(*m), EXIT_INTERNAL_ERROR, check_line));
    EXPECT_EQ(check_line.rfind(" " + sj(path.string()) + ": ", 0), 0u) << from_cp932(check_line);
}

// No named cases: no member is read (none has been written), and the pages
// keep their head and foot rows.
TEST_F(MemberTables, NoNamedCasesGivePagesWithoutCaseRows) {
    auto m = cantilever_model();
    m->NUMBER_CASE_NAME = 0;
    ASSERT_EQ(write(*m), -1);
    const auto lines = out_utf8();
    const auto p = listing_pages(lines, heading("<曲げモーメント My> ", 40));
    ASSERT_EQ(p.size(), 1u);
    const std::string numbers = node_row({"1", "2", "2", "3"}), names = name_row({"E1", "E2"});
    const std::string my = heading("<曲げモーメント My> ", 40);
    EXPECT_EQ(p[0], (std::vector<std::string>{my, "  ", numbers, names, "  ", names, numbers, "  ", my}));
    EXPECT_EQ(listing_pages(lines, heading("<せん断力 Sz> ", 34)).size(), 1u);
}

// A listing that cannot be written ends the run with status 4 after a line in
// the check listing.
TEST_F(MemberTables, ListingThatCannotBeWrittenEndsTheRun) {
    auto m = cantilever_model();
    write_cantilever_tip_results(*m);
    files.out().close();
    const int end = write(*m);
    ASSERT_NE(end, -1);
    EXPECT_EQ(end, EXIT_FILE_ERROR);
    EXPECT_FALSE(chk_records().empty());
}

}  // namespace
}  // namespace ortelan::test
