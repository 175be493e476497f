// The input echo of a deck-grid model: the grid summary with its continuation
// lines, the grid marks, the grid forms of the tables, and the deck loads
// with their merged cross-beam intervals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "listings/grid_fixture.h"
#include "listings/input_echo.h"

namespace ortelan {
namespace {

using test::add_material;
using test::add_section;
using test::sj;

// An empty line of the listing is not zero bytes long. It is padded to the full width of 85 bytes,
// so closing lines are compared with this and not with an empty string.
const std::string B85(85, ' ');
const std::string RULE(85, '_');

// Gives the position of the first record equal to r in full, trailing blanks included, or
// records.size() if there is none. Callers therefore compare the result with the size before they
// index with it, and a result below the size is itself the proof that a row is present.
std::size_t index_of(const std::vector<std::string>& records, const std::string& r) {
    return static_cast<std::size_t>(std::find(records.begin(), records.end(), r) - records.begin());
}

class GridEcho : public test::ListingFixture {
protected:
    // The base set-up runs first, so the grid settings are the last word on run when a test body
    // starts. IS_GRID_MODEL is set for every test of this class, including those that build their
    // model without the grid fixture.
    void SetUp() override {
        ListingFixture::SetUp();
        run.TITLE = " GRID TITLE";
        run.IS_GRID_MODEL = true;
        run.MODEL_3D = true;
        run.DIRECTION_NODES_CREATED = true;
        run.DIRECTION_NODE_NUMBER = test::GRID_DIRECTION_NODE;
    }
};

TEST_F(GridEcho, SummaryMarksAndTablesOfTheGridForm) {
    auto mp = test::make_grid_model();
    Model& m = *mp;
    // 7 is none of the marks expected below, so a mark the echo fails to set shows up, even where
    // the right value is 0. The echo thus writes to the model as well as to the listing.
    for (int e = 1; e <= m.NUMBER_ELEMENT; ++e) m.ELEMENT_GRID_KIND(e) = 7;
    for (int n = 1; n <= m.NUMBER_NODE; ++n) m.NODE_SWAY_INDEX(n) = 7;
    ASSERT_TRUE(write_model_echo(m, files.out(), run));
    const auto got = out_records();

    // Marks: the bracing is no grid element; grid nodes carry their cross beam.
    EXPECT_EQ(m.ELEMENT_GRID_KIND(1), 0);
    for (int e = 2; e <= 13; ++e) EXPECT_EQ(m.ELEMENT_GRID_KIND(e), 1) << e;
    // Grid nodes are stored girder by girder with five cross beams each, so girder 2 at cross beam
    // 3 is node 5 * 1 + 3 = 8 and must carry mark 3.
    for (int g = 1; g <= 2; ++g)
        for (int s = 1; s <= 5; ++s) EXPECT_EQ(m.NODE_SWAY_INDEX(5 * (g - 1) + s), s);
    for (int n = 11; n <= 16; ++n) EXPECT_EQ(m.NODE_SWAY_INDEX(n), 0);

    const std::size_t counts = index_of(got, sj(" 節点数  = :         16"));
    ASSERT_LT(counts, got.size());
    // The summary is one unbroken block from the node count down to the rule. Names stand in
    // fields of 6 bytes, which leaves blanks behind the last name, and lengths in fields of 14
    // with three decimals.
    const std::vector<std::string> summary = {
        sj(" 節点数  = :         16"), sj(" 要素数  = :         13"),
        sj(" 主桁数  = :          2"), sj(" 主桁名  = :         G1    G2    "),
        sj(" 横桁数  = :          5"), sj(" 横桁名  = :         S1    S2    S3    S4    S5    "),
        sj(" 支間数  = :          2"), sj(" 支間長  = :         20.000        20.000"),
        std::string(23, ' '),          RULE,
    };
    // Stops the test before the loop could read past the end of a listing that is too short.
    ASSERT_LE(counts + summary.size(), got.size());
    for (std::size_t k = 0; k < summary.size(); ++k) EXPECT_EQ(got[counts + k], summary[k]) << k;

    // The girder section has its axes exchanged: Iz stands under "Iy".
    EXPECT_LT(index_of(got, "        1           GIRDER-SEC    0.100000E+00 0.200000E-01 0.100000E-01 0.100000E-02"),
              got.size());
    EXPECT_LT(index_of(got, "        2             SWAY-SEC    0.200000E-01 0.500000E-03 0.400000E-03 0.100000E-03"),
              got.size());

    // Node table, grid headings; direction nodes are third points only.
    const std::size_t heading =
        index_of(got, "     NODE           NAME        COOR_X        COOR_Y        COOR_Z BOUNDARY CONDITION");
    // Two heading lines and 16 nodes take the records heading to heading + 17. Node n of the model
    // stands at heading + 1 + n, so the tenth node, G2-S5, is at heading + 11 and the first
    // direction node follows it.
    ASSERT_LT(heading + 17, got.size());
    EXPECT_EQ(got[heading + 1],
              sj(" 節点番号         節点名        X 座標        Y 座標        Z 座標  境界条件(6自由度)"));
    EXPECT_EQ(got[heading + 2],
              "      101          G1-S1  0.000000E+00  0.000000E+00  0.000000E+00  1  1  1  0  0  0 ");
    EXPECT_EQ(got[heading + 11],
              "      205          G2-S5  0.400000E+02  0.500000E+01  0.000000E+00  0  1  1  0  0  0 ");
    EXPECT_EQ(got[heading + 12],
              "     1001  k_Pt_DIR+Z_3D  0.000000E+00  0.000000E+00  0.000000E+00  k  k  k  k  k  k ");

    // Element table: girders by girder and panel, the cross beams by cross
    // beam (the deleted panel left out), then the other members, one page.
    const std::size_t elements =
        index_of(got, sj("   番号                    I 端   J 端    (k)   番号  番号   結合　 結合         長さ"));
    ASSERT_LT(elements + 13, got.size());
    std::vector<std::string> numbers;
    // The element number fills the first seven columns, so these are enough to check the order of
    // the rows without fixing their other fields.
    for (std::size_t k = elements + 1; k <= elements + 13; ++k) numbers.push_back(got[k].substr(0, 7));
    EXPECT_EQ(numbers,
              (std::vector<std::string>{"     11", "     12", "     13", "     14", "     21", "     22", "     23",
                                        "     24", "     51", "     52", "     54", "     55", "      1"}));
    EXPECT_EQ(got[elements + 2],
              "     12            G1-P2    102    103   1001      1     1 000000 000001 0.100000E+02");
    // The brace is the first element of the model but the last row. It spans 20 along the girders
    // and 5 across, and the square root of 425 gives the length 20.6155.
    EXPECT_EQ(got[elements + 13],
              "      1            BRACE    102    204   1001      2     1 000000 000000 0.206155E+02");
    EXPECT_EQ(got[elements + 14], B85);
    // Nothing may follow the closing empty line: 13 rows and that line end the listing at elements
    // + 15.
    EXPECT_EQ(elements + 15, got.size());
}

// 17 girders, 9 cross beams and 5 spans: names go on in lines of 8 after 21
// blanks, lengths in lines of 4 after 13 blanks, and the line count of the
// material and section tables starts at 36, so section 27 starts a page.
TEST_F(GridEcho, ContinuationLinesForManyGirdersAndSpans) {
    // These figures only make room in the model. The counts that the summary reads are set by hand
    // below, and no node or element is added, so the echo ends behind the section table.
    auto mp = test::make_model({.nodes = 1, .elements = 27, .girders = 17, .sways = 9});
    Model& m = *mp;
    m.NUMBER_GIRDER = 17;
    m.NUMBER_SWAY = 9;
    m.NUMBER_SPAN = 5;
    // The names have eight characters, of which the summary shows six: "G01-LONG" becomes
    // "G01-LO". Cut names fill their fields, so neighbours touch, and eight of them make a run of
    // 48 bytes.
    for (int g = 1; g <= 17; ++g) m.GIRDER_NAME(g) = std::string(g < 10 ? "G0" : "G") + std::to_string(g) + "-LONG";
    for (int s = 1; s <= 9; ++s) m.SWAY_NAME(s) = "C" + std::to_string(s);
    for (int s = 1; s <= 5; ++s) m.IMPACT_SPAN_LENGTH(1, s) = 10.0 * s + 0.25;
    add_material(m, 1, "STEEL", 2.0E8, 0.3);
    // With one material and three more lines the count goes from 36 to 40. Sections 1 to 26 bring
    // it to 66, the limit, and 27 is the first section beyond it.
    for (int s = 1; s <= 27; ++s) add_section(m, s, "S" + std::to_string(s), 1.0, 1.0, 1.0, 1.0);
    ASSERT_TRUE(write_model_echo(m, files.out(), run));
    const auto got = out_records();

    const std::size_t first = index_of(got, sj(" 主桁数  = :         17"));
    ASSERT_LT(first + 10, got.size());
    const std::string names_1 = "G01-LOG02-LOG03-LOG04-LOG05-LOG06-LOG07-LOG08-LO";
    const std::string names_2 = "G09-LOG10-LOG11-LOG12-LOG13-LOG14-LOG15-LOG16-LO";
    EXPECT_EQ(got[first + 1], sj(" 主桁名  = :         ") + names_1);
    EXPECT_EQ(got[first + 2], std::string(21, ' ') + names_2);
    EXPECT_EQ(got[first + 3], std::string(21, ' ') + "G17-LO");
    EXPECT_EQ(got[first + 4], sj(" 横桁数  = :          9"));
    EXPECT_EQ(got[first + 5], sj(" 横桁名  = :         C1    C2    C3    C4    C5    C6    C7    C8    "));
    EXPECT_EQ(got[first + 6], std::string(21, ' ') + "C9    ");
    EXPECT_EQ(got[first + 7], sj(" 支間数  = :          5"));
    EXPECT_EQ(got[first + 8], sj(" 支間長  = :         10.250        20.250        30.250        40.250"));
    EXPECT_EQ(got[first + 9], std::string(13, ' ') + "        50.250");
    EXPECT_EQ(got[first + 10], std::string(23, ' '));

    const std::string row_26 = "       26" + std::string(18, ' ') + "S26    0.100000E+01";
    const std::string row_27 = "       27" + std::string(18, ' ') + "S27    0.100000E+01";
    // The size of the listing stands for "not found", as in index_of. Rows are matched by their
    // start only, because the remaining columns do not matter here.
    std::size_t r26 = got.size(), r27 = got.size();
    for (std::size_t k = 0; k < got.size(); ++k) {
        if (got[k].rfind(row_26, 0) == 0) r26 = k;
        if (got[k].rfind(row_27, 0) == 0) r27 = k;
    }
    ASSERT_LT(r26, got.size());
    // Five records lie between the two rows: the page break, the title, the rule and the two
    // heading lines of the section table.
    ASSERT_EQ(r27, r26 + 6);
    EXPECT_EQ(got[r26 + 1], "\f");
    EXPECT_EQ(got[r26 + 2], " GRID TITLE");
    // No nodes, no elements: no further page, only the closing empty line.
    EXPECT_EQ(got.back(), B85);
    EXPECT_EQ(r27 + 2, got.size());
}

TEST_F(GridEcho, DeckLoadsPerNamedCaseWithMergedIntervals) {
    auto mp = test::make_grid_model();
    test::add_grid_deck_loads(*mp);
    // Equal neighbouring intervals are joined into one run. PAVEMENT from S1 to S2 is uniform and
    // fits on the head line, while from S2 to S3 the right side grows from 2.500 to 3.000 and
    // needs the long form with start and end values. The wording also differs between a run of one
    // interval and a run of several. After a long form the later runs of the same load keep it, as
    // HANDRAIL does from S2 to S5 although it stays at 2.000.
    ASSERT_TRUE(write_load_echo(*mp, files.out(), run));
    const std::string ten(10, ' ');
    const std::string surface_end = std::string(22, ' ') + sj("                終分布荷重 = ");
    const std::vector<std::string> want = {
        "\f",
        " GRID TITLE",
        RULE,
        B85,
        sj(" 面荷重: CASE = PAVEMENT             作用範囲：L-LEFT～G2  (S1～S2)  分布荷重 = 2.500 kN/M2"),
        "  " + ten + sj("  (S2～S3)  この区間の区間始分布荷重 = 2.500(左側), 2.500(右側)"),
        surface_end + sj("2.500(左側), 3.000(右側) kN/M2"),
        "  " + ten + sj("  (S3～S5)    各区間の区間始分布荷重 = 2.500(左側), 3.000(右側)"),
        surface_end + sj("2.500(左側), 3.000(右側) kN/M2"),
        sj(" 面荷重: CASE = PAVEMENT             作用範囲：G1～L-LEFT  (S1～S5)  分布荷重 = 1.000(左側), 1.500(右側) "
           "kN/M2"),
        sj(" 線荷重: CASE = RAIL                 作用位置：L-LEFT  (S1～S5)  荷重 = 1.200 kN/M"),
        sj(" 線荷重: CASE = HANDRAIL             作用位置：G1とL-LEFT間"),
        "  " + ten + sj("  (S1～S2)  この区間の区間始荷重 = 1.000;     終荷重 = 2.000 kN/M"),
        "  " + ten + sj("  (S2～S5)    各区間の区間始荷重 = 2.000;     終荷重 = 2.000 kN/M"),
        sj(" 集中荷重: CASE = CRANE           作用位置：    (G2--S3)  荷重 = 150.000 kN"),
        sj(" 集中荷重: CASE = CRANE           作用位置：    (G1--S2)  荷重 = 80.000 kN 任意位置:       1.500     "
           "-0.250      0.000"),
    };
    const auto got = out_records();
    // The sizes must agree before the loop, which indexes both lists by the length of want.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(got[k], want[k]) << "record " << k + 1;
    // The range's dash is the full-width wave dash of the listing's code page.
    EXPECT_NE(got[4].find("L-LEFT\x81\x60G2"), std::string::npos);
}

// The strict tolerance: 0.004 joins a run and counts as uniform, 0.006
// splits it or makes it varying; a single cross beam lists nothing.
TEST_F(GridEcho, ToleranceOfRunsAndASingleCrossBeam) {
    // Start and end value of the intervals S1 to S2 and S2 to S3, and the lines expected behind
    // the four heading records.
    struct Case {
        double start_1, end_1, start_2, end_2;
        std::vector<std::string> lines;
    };
    const std::string head = sj(" 線荷重: CASE = L                    作用位置：L-LEFT");
    // The first case differs by 0.004 at most and becomes one uniform run, listed with its start
    // value 10.000. In the second each interval is uniform but they lie 0.006 apart, so there are
    // two short lines. In the third both intervals go from 10.000 to 10.006: they are alike and
    // join, yet the run varies along its length and takes the long form under a bare head line.
    const std::vector<Case> cases = {
        {10.0, 10.004, 10.004, 10.004, {head + sj("  (S1～S3)  荷重 = 10.000 kN/M")}},
        {10.0,
         10.0,
         10.006,
         10.006,
         {head + sj("  (S1～S2)  荷重 = 10.000 kN/M"), head + sj("  (S2～S3)  荷重 = 10.006 kN/M")}},
        {10.0,
         10.006,
         10.0,
         10.006,
         {head, std::string(12, ' ') + sj("  (S1～S3)    各区間の区間始荷重 = 10.000;     終荷重 = 10.006 kN/M")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.size());
        auto mp = test::make_model({.sways = 3, .lines = 1});
        Model& m = *mp;
        // Has to come before the load is added, since the load takes its type from
        // DECK_LOAD_TYPE_CODE(1).
        test::set_deck_load_type_codes(m);
        m.NUMBER_SWAY = 3;
        m.NUMBER_LINE = 1;
        m.LINE_NAME(1) = "L-LEFT";
        for (int s = 1; s <= 3; ++s) m.SWAY_NAME(s) = "S" + std::to_string(s);
        const std::int32_t i = test::add_deck_load(m, m.DECK_LOAD_TYPE_CODE(1), 1, "L", 1, 1);
        test::set_interval(m, i, 1, 1, c.start_1, c.end_1);
        test::set_interval(m, i, 1, 2, c.start_2, c.end_2);
        TextFile listing;
        const auto path = dir / "tolerance.OUT";
        ASSERT_TRUE(listing.open(path));
        ASSERT_TRUE(write_load_echo(m, listing, run));
        // The file is closed before it is read back, so that no record is still held in a buffer.
        listing.close();
        auto got = test::split_records(test::read_file_bytes(path));
        // Page break, title, rule and empty line come first; no record follows the load lines.
        ASSERT_EQ(got.size(), 4 + c.lines.size());
        for (std::size_t k = 0; k < c.lines.size(); ++k) EXPECT_EQ(got[4 + k], c.lines[k]);
        // The same path is used again for the next echo, so the old file goes first and cannot add
        // records to the next count.
        std::filesystem::remove(path);

        // The load and its interval values stay in the model. With one cross beam there is no
        // interval between two of them, so only the four heading records remain.
        m.NUMBER_SWAY = 1;
        ASSERT_TRUE(listing.open(path));
        ASSERT_TRUE(write_load_echo(m, listing, run));
        listing.close();
        EXPECT_EQ(test::split_records(test::read_file_bytes(path)).size(), 4u);
        std::filesystem::remove(path);
    }
}

}  // namespace
}  // namespace ortelan
