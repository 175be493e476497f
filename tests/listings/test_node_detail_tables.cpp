// The node detail tables: displacement UZ (x 1000) and reactions RZ, RX, RY,
// their page layout, the group headings of the case rows, and the checked
// reading of the case-result members.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listings/detail_fixture.h"
#include "listings/node_detail_tables.h"
#include "listings/node_table_reader.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

class NodeDetailTables : public DetailFixture {
protected:
    // Runs the writer with NODE_RESULT sized as the driver sizes it; its exit
    // status when it ends the program, -1 when it returns.
    int write(Model& m) {
        m.NODE_RESULT.clear();
        m.NODE_RESULT.resize(m.NUMBER_NODE, m.NUMBER_CASE_NAME, 6);
        m.DETAIL_SPAN_VALUE_8.resize(m.NUMBER_SPAN, m.NUMBER_GIRDER, 8);
        m.DETAIL_SPAN_VALUE_4.resize(m.NUMBER_SPAN + 1, m.NUMBER_GIRDER, 4);
        return exit_status_of([&] { write_reaction_displacement_details(m, files, detail_run); });
    }

    // Named cases from UTF-8 names in output order, and both node members
    // written with zero results.
    void set_zero_cases(Model& m, const std::vector<std::string>& names) {
        set_named_cases(m, names);
        for (int member : {WF_Z3D, WF_Z3R}) {
            write_member(member, {m.NUMBER_NODE, m.NUMBER_CASE_NAME, 6}, [](auto, auto, auto) { return 0.0; });
            files.binary(member).rewind();
        }
    }
};

// The cantilever's case "TIP" with its closed-form results: the UZ table of
// the three used nodes and the RZ table of the support, as kept in the golden
// file, and the values read off their columns.
TEST_F(NodeDetailTables, CantileverTipLoadPages) {
    auto m = cantilever_model();
    write_cantilever_tip_results(*m);
    ASSERT_EQ(write(*m), -1);

    EXPECT_EQ(out_utf8(), golden_lines("cantilever_node_tables.txt"));

    const auto tables = tables_of(out_records());
    ASSERT_EQ(tables.size(), 2u);
    const Table& uz = tables[0];
    const Table& rz = tables[1];
    EXPECT_EQ(uz.heading, sj("*** 明細表 ***  <変位 UZ> *1000 (倍数) ") + std::string(13, ' '));
    EXPECT_EQ(rz.heading, sj("*** 明細表 ***  <反力 RZ> ") + std::string(13, ' '));
    EXPECT_EQ(uz.all[1], "CANTILEVER" + std::string(76, ' '));
    EXPECT_EQ(uz.all[2], "  ");  // no casting state

    // UZ x -1000: the support's exact zero prints unsigned, K4 (unused) is left out.
    EXPECT_EQ(uz.numbers, sj("格点番号") + std::string(8, ' ') + right("1", 14) + right("2", 14) + right("3", 14));
    EXPECT_EQ(uz.names, sj("格点位置") + std::string(8, ' ') + right("N1", 14) + right("N2", 14) + right("N3", 14));
    ASSERT_EQ(uz.body.size(), 2u);
    EXPECT_EQ(from_cp932(uz.body[0]), "[固定荷重ケース]");
    const std::string& row = uz.body[1];
    ASSERT_EQ(row.size(), 1u + 18 + 11 + 14 + 14);
    EXPECT_EQ(row.substr(0, 19), " TIP" + std::string(15, ' '));
    EXPECT_EQ(row.substr(19, 11), right("0.000", 11));
    EXPECT_EQ(row.substr(30, 14), right("52.083", 14));   // 10 * 25 * 25 / (6 * 2.0E4) * 1000
    EXPECT_EQ(row.substr(44, 14), right("166.667", 14));  // 10 * 1000 / (3 * 2.0E4) * 1000

    // RZ: the support alone, its record ending after one column.
    EXPECT_EQ(rz.numbers, sj("格点番号") + std::string(8, ' ') + right("1", 14));
    EXPECT_EQ(rz.names, sj("格点位置") + std::string(8, ' ') + right("N1", 14));
    ASSERT_EQ(rz.body.size(), 2u);
    EXPECT_EQ(rz.body[1], " TIP" + std::string(15, ' ') + right("10.000", 11));
    for (const auto& r : out_utf8()) {
        EXPECT_EQ(r.find("K4"), std::string::npos) << r;
        EXPECT_EQ(r.find("-0.000"), std::string::npos) << r;
    }
    EXPECT_TRUE(chk_records().empty());
}

// The group headings before the case rows, for a list of cases in output
// order: the shown body of the UZ table and of the RZ table.
struct HeadingCase {
    const char* what;
    std::vector<std::string> names;
    std::int32_t girder_type, mark_1, mark_3, mark_4;
    std::vector<std::string> uz;
    std::vector<std::string> rz;  // empty: as uz
};

TEST_F(NodeDetailTables, GroupHeadingsBeforeTheCaseRows) {
    const std::vector<HeadingCase> cases = {
        {"after composite: first row, dead loads after composite, totals",
         {"前_[死荷重]A", "[死荷重]B", "[死荷重合計]", "(死+BL荷重)", "L1", "L2", "(ALL)"},
         GIRDER_AFTER_COMPOSITE,
         2,
         1,
         3,
         {"  ", "[合成前死荷重]", "> 前_[死荷重]A", "  ", "[合成後死荷重]", "> [死荷重]B", "> [死荷重合計]", "  ",
          "<合成前死荷重+合成後死荷重>", "  ", "[合計] <合成後死荷重+活荷重>", "> (死+BL荷重)", "  ", "[合成後活荷重]",
          "> L1", "> L2", "  ", "[合計] <合成前死荷重+合成後死荷重+活荷重>", "> (ALL)"},
         {}},
        {"not after composite: first row, live loads with one blank line",
         {"[死荷重]桁", "[死荷重]床版", "[死荷重合計]", "歩道荷重", "地覆荷重", "L2"},
         GIRDER_NON_COMPOSITE,
         2,
         0,
         3,
         {"[死荷重]", "> [死荷重]桁", "> [死荷重]床版", "> [死荷重合計]", "> 歩道荷重", "  ", "[活荷重]", "> 地覆荷重",
          "> L2"},
         {}},
        {"fixed-load cases: name pairs and snow",
         {"歩道", "地覆", "地覆2", "縁石", "添架", "死+雪1", "死+雪2"},
         GIRDER_NON_COMPOSITE,
         0,
         0,
         0,
         {"[固定荷重ケース]", "> 歩道", "  ", "> 地覆", "> 地覆2", "> 縁石", "  ", "> 添架", "  ", "[合計：死+雪+群集]",
          "> 死+雪1", "> 死+雪2"},
         {}},
        {"settlement, totals, a hyphen case without row or heading",
         {"D", "沈下1", "沈下2", "[沈下最大]", "[沈下最小]", "(死+BL荷重)", "-(死+BL荷重)-最大", "(死+AL荷重)"},
         GIRDER_NON_COMPOSITE,
         0,
         0,
         0,
         {"[固定荷重ケース]", "> D", "  ", "[沈下]", "> 沈下1", "> 沈下2", "> [沈下最大]", "> [沈下最小]", "  ",
          "[沈下合計]", "  ", "[合計]", "> (死+BL荷重)", "> (死+AL荷重)"},
         {}},
        {"train rows: one heading, then the previous name stays the train marker",
         {"D", "K-15 1", "K-15 2", "[沈下最小]", "X", "(A)", "(B)"},
         GIRDER_NON_COMPOSITE,
         0,
         0,
         0,
         {"[固定荷重ケース]", "> D", "  ", "[列車荷重]", "> K-15 1", "> K-15 2", "> [沈下最小]", "> X", "  ", "[合計]",
          "> (A)", "  ", "[合計]", "> (B)"},
         {"[固定荷重ケース]", "> D", "  ", "[列車荷重]　衝撃荷重が含まない", "> K-15 1", "> K-15 2", "> [沈下最小]",
          "> X", "  ", "[合計]", "> (A)", "  ", "[合計]", "> (B)"}},
        {"first case hyphened: no first-row heading; the first table compares with blanks, the next with what the "
         "first left",
         {"-X", "沈下1", "沈下2"},
         GIRDER_NON_COMPOSITE,
         0,
         0,
         0,
         {"  ", "[沈下]", "> 沈下1", "> 沈下2"},
         {"> 沈下1", "> 沈下2"}},
    };
    for (const HeadingCase& hc : cases) {
        SCOPED_TRACE(hc.what);
        if (&hc != &cases.front()) restart();
        auto m = cantilever_model();
        m->GIRDER_TYPE = hc.girder_type;
        m->CASE_MARK_1 = hc.mark_1;
        m->CASE_MARK_3 = hc.mark_3;
        m->CASE_MARK_4 = hc.mark_4;
        set_zero_cases(*m, hc.names);
        ASSERT_EQ(write(*m), -1);
        const auto tables = tables_of(out_records());
        ASSERT_EQ(tables.size(), 2u);
        EXPECT_EQ(shown_body(tables[0].body), hc.uz);
        EXPECT_EQ(shown_body(tables[1].body), hc.rz.empty() ? hc.uz : hc.rz);
    }
}

// The heading routine on its own: the train heading of each table kind and
// the previous name it leaves.
TEST_F(NodeDetailTables, TrainHeadingTextAndMarkerPerTableKind) {
    struct Kind {
        int kind;
        const char* heading;
    };
    for (const Kind& k :
         {Kind{listing::NODE_TABLE_UZ, "[列車荷重]"}, Kind{listing::NODE_TABLE_RZ, "[列車荷重]　衝撃荷重が含まない"},
          Kind{listing::NODE_TABLE_RX, "[列車荷重]　衝撃荷重が含まない"},
          Kind{listing::NODE_TABLE_RY, "[列車荷重]　衝撃荷重が含まない"}}) {
        if (k.kind != listing::NODE_TABLE_UZ) restart();
        listing::LineWriter out(files.out());
        Name20 previous("X");
        listing::write_load_group_heading(Name20("P1 TRAIN"), previous, k.kind, 2, out, false, {});
        listing::write_load_group_heading(Name20("N-1 TRAIN"), previous, k.kind, 3, out, false, {});
        EXPECT_EQ(previous.padded(), sj("[列車荷重]") + std::string(10, ' '));
        EXPECT_EQ(out_utf8(), (std::vector<std::string>{"  ", k.heading})) << k.kind;
    }
}

// Six used nodes outside the grid (numbers out of index order) give UZ
// tables of five and one; the reaction tables list only nodes with a UX, UY
// or UZ code; with the 3-D flag RX and RY follow RZ; names are cut to 11
// bytes and stand right-aligned; a casting state gives the note.
TEST_F(NodeDetailTables, OtherNodesInTablesOfFiveAnd3DReactions) {
    auto m = make_model({.nodes = 7, .elements = 5});
    const std::int32_t numbers[7] = {60, 10, 50, 20, 40, 30, 70};
    const char* names[7] = {"P60", "ABCDEFGHIJKLMN", "P50", "節点ABCDEFGHIJ", "P40", "P30", "P70"};
    const std::array<std::int32_t, 6> codes[7] = {{0, 2, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0}, {}, {3, 0, 0, 0, 0, 0}, {},
                                                  {0, 0, 0, 1, 1, 1}, {0, 0, 1, 0, 0, 0}};
    for (int i = 0; i < 7; ++i) add_node(*m, numbers[i], names[i], i, 0.0, 0.0, codes[i]);
    for (int e = 1; e <= 5; ++e) add_element(*m, e, "E", e, e + 1, 0, 1, 1);
    build_orders_and_unused(*m);  // node 70 is no element's end
    m->CASTING_STATE_PRESENT = true;
    set_named_cases(*m, {"C1", "C2"});
    // UZ = -number / 1000 (printed as the number), reaction k = 1000 k + number, plus the case.
    write_member(WF_Z3D, {7, 2, 6},
                 [&](auto n, auto c, auto k) { return k == 3 ? -(m->NODE_NUMBER(n) + 0.5 * (c - 1)) * 1.0E-3 : 99.0; });
    write_member(WF_Z3R, {7, 2, 6},
                 [&](auto n, auto c, auto k) { return 1000.0 * k + m->NODE_NUMBER(n) + 0.5 * (c - 1); });
    detail_run.MODEL_3D = true;
    ASSERT_EQ(write(*m), -1);

    const auto tables = tables_of(out_records());
    ASSERT_EQ(tables.size(), 5u);
    const std::string lead = sj("*** 明細表 ***  ");
    const std::string blank13(13, ' ');
    const std::vector<std::string> headings = {
        lead + sj("<変位 UZ> *1000 (倍数) ") + blank13, lead + sj("<変位 UZ> *1000 (倍数) ") + blank13,
        lead + sj("<反力 RZ> ") + blank13, lead + sj("<反力 RX> ") + blank13, lead + sj("<反力 RY> ") + blank13};
    for (std::size_t i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(tables[i].heading, headings[i]) << i;
        EXPECT_EQ(from_cp932(tables[i].all[2]), "  注：死荷重に床版打設荷重を含まない．") << i;
    }

    const std::string numbers_label = sj("格点番号") + std::string(8, ' ');
    const std::string names_label = sj("格点位置") + std::string(8, ' ');
    EXPECT_EQ(tables[0].numbers,
              numbers_label + right("10", 14) + right("20", 14) + right("30", 14) + right("40", 14) + right("50", 14));
    EXPECT_EQ(tables[0].names, names_label + right("ABCDEFGHIJK", 14) + right(sj("節点ABCDEFG"), 14) +
                                   right("P30", 14) + right("P40", 14) + right("P50", 14));
    EXPECT_EQ(tables[0].body,
              (std::vector<std::string>{sj("[固定荷重ケース]"),
                                        " C1" + std::string(16, ' ') + right("10.000", 11) + right("20.000", 14) +
                                            right("30.000", 14) + right("40.000", 14) + right("50.000", 14),
                                        " C2" + std::string(16, ' ') + right("10.500", 11) + right("20.500", 14) +
                                            right("30.500", 14) + right("40.500", 14) + right("50.500", 14)}));
    EXPECT_EQ(tables[1].numbers, numbers_label + right("60", 14));
    EXPECT_EQ(tables[1].names, names_label + right("P60", 14));
    EXPECT_EQ(tables[1].body[1], " C1" + std::string(16, ' ') + right("60.000", 11));

    // Reactions: 10 (UZ), 20 (UX spring) and 60 (UY); 30 has only rotation
    // codes and 70 is unused.
    for (int k = 2; k <= 4; ++k) {
        const Table& t = tables[static_cast<std::size_t>(k)];
        const int component = k == 2 ? 3 : k - 2;
        auto value = [&](int number) { return right(std::to_string(1000 * component + number) + ".500", 14); };
        EXPECT_EQ(t.numbers, numbers_label + right("10", 14) + right("20", 14) + right("60", 14)) << k;
        ASSERT_EQ(t.body.size(), 3u);
        EXPECT_EQ(t.body[2], " C2" + std::string(16, ' ') + value(10).substr(3) + value(20) + value(60)) << k;
    }
}

// Nodes of the deck grid are left to the grid tables: the other-node table
// skips them and its heading carries the label "GRID 格点以外".
TEST_F(NodeDetailTables, GridNodesAreLeftOutOfTheOtherNodeTable) {
    auto m = cantilever_model();
    m->NUMBER_GIRDER = 1;
    m->NUMBER_SWAY = 1;
    m->GRID_POINT_MAP(1, 1) = 2;
    m->GRID_NODE(1, 1) = 2;
    write_cantilever_tip_results(*m);
    ASSERT_EQ(write(*m), -1);
    EXPECT_EQ(m->NODE_SWAY_INDEX(2), 1);
    const std::string heading = sj("*** 明細表 ***  <変位 UZ> *1000 (倍数) GRID 格点以外");
    bool found = false;
    for (const Table& t : tables_of(out_records())) {
        if (t.heading != heading) continue;
        found = true;
        EXPECT_EQ(t.numbers, sj("格点番号") + std::string(8, ' ') + right("1", 14) + right("3", 14));
        EXPECT_EQ(t.body.back(), " TIP" + std::string(15, ' ') + right("0.000", 11) + right("166.667", 14));
    }
    EXPECT_TRUE(found);
}

// Without named cases the tables keep their head rows and foot and no member
// is read (both are empty here: a read would end the program).
TEST_F(NodeDetailTables, NoNamedCasesGivesHeadRowsWithoutReading) {
    auto m = cantilever_model();
    m->NUMBER_CASE_NAME = 0;
    ASSERT_EQ(write(*m), -1);
    const auto tables = tables_of(out_records());
    ASSERT_EQ(tables.size(), 2u);
    for (const Table& t : tables) {
        EXPECT_TRUE(t.body.empty());
        EXPECT_EQ(t.all.size(), 13u);
    }
    EXPECT_TRUE(chk_records().empty());
}

// A member that disagrees with the run ends the program before any table:
// a header one node short with status 5, a member cut inside its records
// with status 4; each leaves a line naming the member in the check listing.
TEST_F(NodeDetailTables, CaseResultMembersThatDisagreeEndTheRun) {
    {
        auto m = cantilever_model();
        write_cantilever_tip_results(*m);
        write_member(WF_Z3D, {3, 1, 6}, [](auto, auto, auto) { return 0.0; });
        std::string check_line;
        ASSERT_NO_FATAL_FAILURE(expect_ended(write(*m), EXIT_INTERNAL_ERROR, check_line));
        EXPECT_NE(check_line.find(".Z3D"), std::string::npos) << check_line;
        EXPECT_TRUE(out_records().empty());
    }
    restart();
    {
        auto m = cantilever_model();
        write_cantilever_tip_results(*m);
        ASSERT_NO_FATAL_FAILURE(cut_member(WF_Z3R, 8));
        std::string check_line;
        ASSERT_NO_FATAL_FAILURE(expect_ended(write(*m), EXIT_FILE_ERROR, check_line));
        EXPECT_NE(check_line.find(".Z3R"), std::string::npos) << check_line;
        // The displacement table was complete before the reactions were read.
        EXPECT_EQ(tables_of(out_records()).size(), 1u);
    }
}

// A listing that cannot be written ends the run with status 4 and a line in
// the check listing, never as completed.
TEST_F(NodeDetailTables, ListingThatCannotBeWrittenEndsWithStatus4) {
    auto m = cantilever_model();
    write_cantilever_tip_results(*m);
    TextFile& out = files.out();
    out.close();
    ASSERT_TRUE(out.open("/dev/full"));
    files.WORK_FILE_NAME_TEXT[WF_OUT] = "/dev/full";
    std::string check_line;
    ASSERT_NO_FATAL_FAILURE(expect_ended(write(*m), EXIT_FILE_ERROR, check_line));
    EXPECT_EQ(check_line.rfind(" Write Error: /dev/full", 0), 0u) << check_line;
}

}  // namespace
}  // namespace ortelan::test
