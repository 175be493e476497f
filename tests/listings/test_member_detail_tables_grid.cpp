// The girder and cross-beam pages of the member-force tables: groups of
// three panels or gaps, trimming and holes, the labels, the table order, and
// the casting row and share in every kind of member table.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "listings/grid_member_fixture.h"

namespace ortelan::test {
namespace {

const std::string MY_GIRDER = "*** 明細表 ***  <曲げモーメント My> (主桁)";
const std::string MY_CROSS_BEAM = "*** 明細表 ***  <曲げモーメント My> (横桁)";
const std::string MY_OTHER = "*** 明細表 ***  <曲げモーメント My> (主桁横桁以外の部材)";

class GridMemberTables : public DetailFixture {
protected:
    // Runs the writer with F_k of element e in case c given by `value`;
    // returns the listing as UTF-8.
    std::vector<std::string> write(Model& m,
                                   const std::function<double(std::int32_t, std::int32_t, std::int32_t)>& value,
                                   bool model_3d = false) {
        if (m.NUMBER_CASE_NAME == 0) set_named_cases(m, {"C1"});
        write_member(WF_Z3F, {m.NUMBER_ELEMENT, m.NUMBER_CASE_NAME, 12}, value);
        files.binary(WF_Z3F).rewind();
        m.ELEMENT_RESULT.resize(m.NUMBER_ELEMENT, m.NUMBER_CASE_NAME, 12);
        detail_run.MODEL_3D = model_3d;
        EXPECT_EQ(exit_status_of([&] { write_member_force_details(m, files, detail_run); }), -1);
        return out_utf8();
    }
    std::vector<std::string> write(Model& m) {
        return write(m, [](auto e, auto, auto k) { return 100.0 * e + k; });
    }
};

// Number labels "i-j" / "j-i" of the panels of girder 1 (nodes 100 + s).
std::vector<std::string> panel_numbers(const std::vector<int>& panels) {
    std::vector<std::string> out;
    for (int s : panels) {
        if (s == 0) {
            out.insert(out.end(), {"---", "---"});
            continue;
        }
        const std::string i = std::to_string(100 + s), j = std::to_string(101 + s);
        out.insert(out.end(), {i + "-" + j, j + "-" + i});
    }
    return out;
}

// Seven panels give the groups 1-3, 4-6 and 7, each with its number and name
// labels right-adjusted and the member label of the girder.
TEST_F(GridMemberTables, SevenPanelsGiveGroupsOfThreeThreeAndOne) {
    auto m = member_grid_model(1, 8);
    const auto p = listing_pages(write(*m), MY_GIRDER);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0][2], label_row("部材番号", panel_numbers({1, 2, 3})));
    EXPECT_EQ(p[1][2], label_row("部材番号", panel_numbers({4, 5, 6})));
    EXPECT_EQ(p[2][2], label_row("部材番号", panel_numbers({7})));
    EXPECT_EQ(p[0][3], label_row("主桁  G1", {"C1-C2", "C2-C1", "C2-C3", "C3-C2", "C3-C4", "C4-C3"}));
    EXPECT_EQ(p[2][3], label_row("主桁  G1", {"C7-C8", "C8-C7"}));
    // My of element 7 (panel 7): +F5 / -F11.
    EXPECT_EQ(p[2][5], value_row("C1", {705.0, -711.0}));
    // Foot: blank, name row, number row, blank, heading.
    ASSERT_EQ(p[2].size(), 11u);
    EXPECT_EQ(p[2][7], p[2][3]);
    EXPECT_EQ(p[2][8], p[2][2]);
}

// Trimming of the last group 7-9 of nine panels: empty panels at its start go
// whole, at its end only the last one; one left inside is a hole.
TEST_F(GridMemberTables, EmptyPanelsAreTrimmedOrLeftAsHoles) {
    struct Case {
        const char* what;
        std::set<int> empty;
        std::vector<int> last_page;  // panels, 0 for a hole; empty: no page
    };
    const Case cases[] = {
        {"panels 8 and 9 empty: panel 7 and a hole", {8, 9}, {7, 0}},
        {"panels 7 and 8 empty: panel 9 alone", {7, 8}, {9}},
        {"panel 8 empty: a hole between 7 and 9", {8}, {7, 0, 9}},
        {"the whole group empty: no page", {7, 8, 9}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0]) restart();
        auto m = member_grid_model(1, 10);
        for (int s : c.empty) m->GIRDER_ELEMENT(1, s) = 0;
        const auto p = listing_pages(write(*m), MY_GIRDER);
        ASSERT_EQ(p.size(), c.last_page.empty() ? 2u : 3u);
        if (c.last_page.empty()) continue;
        EXPECT_EQ(p[2][2], label_row("部材番号", panel_numbers(c.last_page)));
        std::vector<double> values;
        std::vector<std::string> names;
        for (int s : c.last_page) {
            values.insert(values.end(), {s == 0 ? 0.0 : 100.0 * s + 5, s == 0 ? 0.0 : -(100.0 * s + 11)});
            if (s == 0)
                names.insert(names.end(), {"---", "---"});
            else
                names.insert(names.end(), {"C" + std::to_string(s) + "-C" + std::to_string(s + 1),
                                           "C" + std::to_string(s + 1) + "-C" + std::to_string(s)});
        }
        EXPECT_EQ(p[2][3], label_row("主桁  G1", names));
        EXPECT_EQ(p[2][5], value_row("C1", values));
    }
}

// The labels come from the node numbers and names: the cross-beam part of the
// node names on girder pages, the girder part on cross-beam pages, each cut
// to 11 bytes.
TEST_F(GridMemberTables, LabelsFromNodeNumbersAndNameParts) {
    auto m = member_grid_model(2, 2);
    m->NODE_NAME(1) = "G1-C3";
    m->NODE_NAME(2) = "G1-C4";
    m->NODE_NUMBER(3) = 123456;
    m->NODE_NUMBER(4) = 654321;
    m->NODE_NAME(3) = "G2-ABCDEFGHIJKLM";
    m->NODE_NAME(4) = "G2-X";
    const auto lines = write(*m);
    const auto girder = listing_pages(lines, MY_GIRDER);
    ASSERT_EQ(girder.size(), 2u);
    EXPECT_EQ(girder[0][2], label_row("部材番号", {"101-102", "102-101"}));
    EXPECT_EQ(girder[0][3], label_row("主桁  G1", {"C3-C4", "C4-C3"}));
    EXPECT_EQ(girder[1][2], label_row("部材番号", {"123456-6543", "654321-1234"}));
    EXPECT_EQ(girder[1][3], label_row("主桁  G2", {"ABCDEFGHIJK", "X-ABCDEFGHI"}));

    const auto cross = listing_pages(lines, MY_CROSS_BEAM);
    ASSERT_EQ(cross.size(), 2u);
    EXPECT_EQ(cross[0][2], label_row("部材番号", {"101-123456", "123456-101"}));
    EXPECT_EQ(cross[0][3], label_row("横桁  C1", {"G1-G2", "G2-G1"}));
    // Element 3, the cross beam C1's gap: My +F5 / -F11.
    EXPECT_EQ(cross[0][5], value_row("C1", {305.0, -311.0}));
}

// One cross beam gives no girder page, one girder no cross-beam page.
TEST_F(GridMemberTables, SingleCrossBeamOrGirderGivesNoSuchPages) {
    for (const auto& [girders, sways] : {std::pair{2, 1}, std::pair{1, 3}}) {
        SCOPED_TRACE(std::to_string(girders) + " x " + std::to_string(sways));
        if (girders == 1) restart();
        auto m = member_grid_model(girders, sways);
        const auto lines = write(*m);
        EXPECT_EQ(listing_pages(lines, MY_GIRDER).size(), girders == 1 ? 1u : 0u);
        EXPECT_EQ(listing_pages(lines, MY_CROSS_BEAM).size(), girders == 1 ? 0u : 1u);
        EXPECT_TRUE(listing_pages(lines, MY_OTHER).empty());
    }
}

// The tables in their order, girders before cross beams: only My and Sz
// without the 3-D flag, all six with it; swapped sections take the other
// components.
TEST_F(GridMemberTables, TableOrderAndSwappedSections) {
    for (bool model_3d : {false, true}) {
        SCOPED_TRACE(model_3d);
        if (model_3d) restart();
        auto m = member_grid_model(2, 2);
        m->ELEMENT_SECTION(1) = SWAPPED_SECTION;
        const auto lines = write(
            *m, [](auto e, auto, auto k) { return 100.0 * e + k; }, model_3d);
        const std::vector<std::string> two_d = {"<曲げモーメント My> ", "<せん断力 Sz> "};
        const std::vector<std::string> three_d = {"<軸力 Nx> ",           "<トルク Tx> ",   "<曲げモーメント My> ",
                                                  "<曲げモーメント Mz> ", "<せん断力 Sz> ", "<せん断力 Sy> "};
        std::vector<std::string> expected;
        for (const char* kind : {"(主桁)", "(横桁)"})
            for (const auto& t : model_3d ? three_d : two_d)
                for (int page = 0; page < 2; ++page)  // two girders, two cross beams: one page each
                    expected.push_back("*** 明細表 ***  " + t + kind);
        EXPECT_EQ(page_headings(lines), expected);

        // Element 1 (girder G1) on the swapped section, element 2 (G2) plain.
        const auto my = listing_pages(lines, MY_GIRDER);
        ASSERT_EQ(my.size(), 2u);
        EXPECT_EQ(my[0][5], value_row("C1", {-106.0, 112.0}));
        EXPECT_EQ(my[1][5], value_row("C1", {205.0, -211.0}));
        if (model_3d) {
            const auto mz = listing_pages(lines, "*** 明細表 ***  <曲げモーメント Mz> (主桁)");
            ASSERT_EQ(mz.size(), 2u);
            EXPECT_EQ(mz[0][5], value_row("C1", {105.0, -111.0}));
            EXPECT_EQ(mz[1][5], value_row("C1", {206.0, -212.0}));
        }
    }
}

// A casting state of two steps (subtotals at case positions 4 and 5), every
// end cast in step 2: the note, the "前死STEP" row and the share in girder,
// cross-beam and other-member tables alike. F5 = 10 and F11 = -10 in the
// cases 1-3; the subtotals hold F5 = 1, 3 and F11 = -1, -3, so that the share
// from step 2 on is +2 at the I end and -2 at the J end.
TEST_F(GridMemberTables, CastingRowAndShareInEveryMemberTable) {
    for (bool casting : {true, false}) {
        SCOPED_TRACE(casting);
        if (!casting) restart();
        auto m = member_grid_model(2, 2);
        add_element(*m, 9, "X1", 1, 4, 0, PLAIN_SECTION, 1);
        build_orders_and_unused(*m);
        set_named_cases(*m, {"[死荷重合計]", "前_[死荷重合計]", "OTHER", "Step01～01小計", "Step01～02小計"});
        if (casting) set_casting_state(*m, 2, {4, 5}, 2);
        const double f5[] = {0, 10, 10, 10, 1, 3};
        const auto lines = write(*m, [&](auto, auto c, auto k) { return k == 5 ? f5[c] : k == 11 ? -f5[c] : 0.0; });
        const std::string note = "  注：死荷重に床版打設荷重を含む.(打設STEPより前・後死荷重に分ける)";
        for (const std::string& heading : {MY_GIRDER, MY_CROSS_BEAM, MY_OTHER}) {
            SCOPED_TRACE(heading);
            const auto p = listing_pages(lines, heading);
            ASSERT_FALSE(p.empty());
            const std::vector<std::string>& page = p[0];
            ASSERT_GE(page.size(), 10u);
            const auto at = std::find(lines.begin(), lines.end(), page[0]) - lines.begin();
            EXPECT_EQ(lines[static_cast<std::size_t>(at) - 2], casting ? note : "  ");
            const std::size_t first_row = casting ? 6 : 5;
            if (casting) {
                EXPECT_EQ(page[4], label_row("前死STEP", {"01～01", "01～01"}));
            }
            EXPECT_EQ(page[first_row - 1], "[固定荷重ケース]");
            // The one-sign form would give 8.000 at end J of the first row.
            EXPECT_EQ(page[first_row],
                      value_row("[死荷重合計]", casting ? std::vector{12.0, 12.0} : std::vector{10.0, 10.0}))
                << page[first_row];
            // Before-step share: the subtotal of step 1, +1 / -1.
            const std::string before = " 前_[死荷重合計]";
            EXPECT_EQ(page[first_row + 1].substr(0, before.size()), before);
            EXPECT_EQ(page[first_row + 1].substr(page[first_row + 1].size() - 22),
                      casting ? "     11.000     11.000" : "     10.000     10.000");
            EXPECT_EQ(page[first_row + 2], value_row("OTHER", {10.0, 10.0}));
        }
    }
}

}  // namespace
}  // namespace ortelan::test
