// The fatigue tables of the special listing: the notice, the element heading,
// the extremes over all lanes, the lane block with its cycle rows and the
// curve listing, byte for byte; the lane whose curve crosses none of the
// element's panels; the paging by the line counter; a failed write.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/model.h"
#include "moving_loads/fatigue_curve_table.h"
#include "moving_loads/fatigue_tables.h"
#include "runtime/program_end.h"
#include "runtime/workfile.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"

namespace ortelan {
namespace {

using test::sj;

std::string sp(std::size_t n) { return std::string(n, ' '); }

// A value or text row: 14-byte label, two blanks, cells 1 and 2, one blank,
// cells 3 and 4.
std::string row(const std::string& label_utf8, const std::array<std::string, 4>& cell) {
    return sj(label_utf8) + "  " + sj(cell[0]) + sj(cell[1]) + " " + sj(cell[2]) + sj(cell[3]);
}

const std::string DASH = "      -     ";
const std::string ALTERNATING = "   正負交番 ";
const std::string NOTICE_CORRECTED = "活荷重補正係数，衝撃，構造解析係数は考慮されている";
const std::string NOTICE_UNCORRECTED = "衝撃は考慮されているが，活荷重補正係数，構造解析係数は考慮されていない";

struct ComponentValues {
    double maximum, minimum, lb1, lb2;
    std::vector<std::array<double, 2>> cycles;  // (upper, lower)
};

// A lane curve with `points` points (positions 0, 2.5, 5, ...; values set
// apart per component) and the four components' results.
FatigueLaneCurve make_lane(std::int32_t points, const std::array<ComponentValues, 4>& given) {
    FatigueLaneCurve lane;
    for (std::int32_t k = 0; k < points; ++k) {
        lane.position.push_back(2.5 * k);
        for (std::size_t d = 0; d < 4; ++d) lane.value[d].push_back(10.0 * static_cast<double>(d + 1) + k);
    }
    for (std::size_t d = 0; d < 4; ++d) {
        FatigueComponent& r = lane.result[d];
        r.maximum = given[d].maximum;
        r.minimum = given[d].minimum;
        r.lb1 = given[d].lb1;
        r.lb2 = given[d].lb2;
        for (const auto& c : given[d].cycles) {
            r.upper.push_back(c[0]);
            r.lower.push_back(c[1]);
        }
    }
    return lane;
}

// What the design leaves for a lane whose curve has no point: all zeros.
FatigueLaneCurve empty_lane() { return make_lane(0, {}); }

// A lane with one-signed small results and no cycles.
FatigueLaneCurve plain_lane(std::int32_t points = 2) {
    return make_lane(points, {{{1.0, 0.5, 10.0, 40.0, {}},
                               {1.0, 0.5, 10.0, 40.0, {}},
                               {1.0, 0.5, 10.0, 40.0, {}},
                               {1.0, 0.5, 10.0, 40.0, {}}}});
}

// A model of two nodes and `elements` elements between them, with `lanes`
// fatigue lanes, and the .SPE and .CHK members in a temporary folder.
class FatigueTables : public test::ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        open_members("bridge", {WF_CHK, WF_SPE});
    }
    void TearDown() override {
        clear_injected_write_failure();
        ScriptedFixture::TearDown();
    }

    void make_model(std::int32_t elements, std::int32_t lanes) {
        m = std::make_unique<Model>();
        test::size_model_tables(*m, {.nodes = 2, .elements = elements});
        m->NUMBER_NODE = 2;
        m->NODE_NAME(1) = "G1-C1";
        m->NODE_NAME(2) = "G1-C2";
        m->NODE_NUMBER(1) = 11;
        m->NODE_NUMBER(2) = 12;
        m->NUMBER_ELEMENT = elements;
        for (std::int32_t e = 1; e <= elements; ++e) {
            m->ELEMENT_NAME(e) = "G1-P" + std::to_string(e);
            m->ELEMENT_NUMBER(e) = 100 + e;
            m->ELEMENT_NODES(e, 1) = 1;
            m->ELEMENT_NODES(e, 2) = 2;
        }
        m->NUMBER_FATIGUE_LANE = lanes;
        for (std::int32_t L = 1; L <= lanes; ++L) m->FATIGUE_LANE_NAME(L) = "LANE-" + std::to_string(L);
        t.element.assign(static_cast<std::size_t>(elements), FatigueElement{});
    }

    // Writes the opening, every element and the finish; the lines of the
    // .SPE afterwards.
    std::vector<std::string> write_all() {
        FatigueTableWriter w(*m, files);
        w.write_opening();
        for (std::int32_t e = 1; e <= m->NUMBER_ELEMENT; ++e) w.write_element(t, e);
        w.finish();
        return member_lines(WF_SPE);
    }

    // The heading of element e (rule and four lines) under `lanes` lanes.
    std::vector<std::string> heading(std::int32_t e, std::int32_t lanes) const {
        const std::string name = "G1-P" + std::to_string(e);
        return {std::string(65, '-'),
                sj("要素名") + sp(14) + sp(20 - name.size()) + name + sp(5) + sj("要素番号") + sp(9) +
                    std::to_string(100 + e),
                sj("左右節点名") + sp(10) + sp(15) + "G1-C1" + sp(5) + sp(15) + "G1-C2",
                sj("左右節点番号") + sp(8) + sp(18) + "11" + sp(5) + sp(18) + "12",
                sj("車線総数") + sp(31) + std::to_string(lanes) + sp(24)};
    }
    // The first three lines of lane L's block.
    static std::vector<std::string> lane_head(std::int32_t L) {
        return {" ",
                sj("車線名") + sp(14) + sp(14) + "LANE-" + std::to_string(L) + sp(5) + sj("車線番号") + sp(11) +
                    std::to_string(L),
                sj("断面力(車線ごと)    左曲げMy  左せん断Sz     右曲げMy  右せん断Sz")};
    }

    std::unique_ptr<Model> m;
    FatigueCurveTable t;
};

// One element, one lane: the notice, the heading, no all-lanes block, the
// lane block with its cycle rows (3, 1, 2 and 0 cycles), the element end.
// An earlier content of the member is cut away.
TEST_F(FatigueTables, OneElementOneLaneByteForByte) {
    files.text(WF_SPE).write_line(std::string(5000, 'x'));
    files.text(WF_SPE).flush();
    make_model(1, 1);
    t.at(1).lane.push_back(make_lane(2, {{
                                            {10.0, -5.0, 20.0, 120.0, {{10.0, -5.0}, {4.0, 1.0}, {2.5, 0.0}}},
                                            {3.0, -1.0, 7.5, -1.0, {{3.0, -1.0}}},
                                            // the bending-J maximum a negative zero; Lb2 at the bound
                                            {-0.0, -8.0, 12.0, 0.01, {{-1.0, -8.0}, {-2.0, -3.0}}},
                                            {2.0, 0.5, 30.0, 45.0, {}},
                                        }}));
    std::vector<std::string> expected = {sj(NOTICE_CORRECTED)};
    for (const auto& l : heading(1, 1)) expected.push_back(l);
    for (const auto& l : lane_head(1)) expected.push_back(l);
    const std::vector<std::string> rows = {
        row("最大断面力範囲", {"  0.1500E+02", "  0.4000E+01", "  0.8000E+01", "  0.1500E+01"}),
        row("最大変動断面力", {"  0.1000E+02", "  0.3000E+01", " -0.0000E+00", "  0.2000E+01"}),
        row("最小変動断面力", {" -0.5000E+01", " -0.1000E+01", " -0.8000E+01", "  0.5000E+00"}),
        row("補正係数用 Lb1", {"  0.2000E+02", "  0.7500E+01", "  0.1200E+02", "  0.3000E+02"}),
        row("同時載荷用 Lb2", {"  0.1200E+03", ALTERNATING, ALTERNATING, "  0.4500E+02"}),
        " ",
        row("断面力範囲   1", {"  0.1500E+02", "  0.4000E+01", "  0.7000E+01", DASH}),
        row("断面力範囲   2", {"  0.3000E+01", DASH, "  0.1000E+01", DASH}),
        row("断面力範囲   3", {"  0.2500E+01", DASH, DASH, DASH}),
        " ",  // element end: the page has room
    };
    expected.insert(expected.end(), rows.begin(), rows.end());
    const auto lines = write_all();
    EXPECT_EQ(lines, expected);
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (lines[i].size() > 14 && lines[i].starts_with(sj("断面力範囲"))) {
            EXPECT_EQ(lines[i].size(), 65u) << i;
            EXPECT_EQ(lines[i].substr(14, 2), "  ") << i;
        }
    EXPECT_TRUE(chk_lines().empty());
}

// The all-lanes extremes are taken over the lanes that have points: a lane
// without panels neither lowers a positive minimum to its zero nor calls
// its curve alternating; its rows are zeros and it has no cycle rows.
TEST_F(FatigueTables, AllLanesBlockAndLaneWithoutPanels) {
    const auto lane_a = make_lane(3, {{{10.0, -5.0, 20.0, 40.0, {{10.0, -5.0}}},
                                       {6.0, 2.0, 20.0, 40.0, {{6.0, 2.0}}},
                                       {1.0, 0.5, 20.0, 40.0, {}},
                                       {1.0, 0.5, 20.0, 40.0, {}}}});
    const auto lane_b = make_lane(3, {{{30.0, -20.0, 20.0, 40.0, {{30.0, -20.0}}},
                                       {8.0, 4.0, 20.0, 40.0, {{8.0, 4.0}}},
                                       {2.0, 0.5, 20.0, 40.0, {}},
                                       {1.0, -0.5, 20.0, -1.0, {}}}});
    const std::vector<std::string> all_lanes = {
        sj("断面力(全車線)      左曲げMy  左せん断Sz     右曲げMy  右せん断Sz"),
        row("最大断面力範囲", {"  0.5000E+02", "  0.6000E+01", "  0.1500E+01", "  0.1500E+01"}),
        row("最大変動断面力", {"  0.3000E+02", "  0.8000E+01", "  0.2000E+01", "  0.1000E+01"}),
        row("最小変動断面力", {" -0.2000E+02", "  0.2000E+01", "  0.5000E+00", " -0.5000E+00"}),
    };
    const std::string zeros = "  0.0000E+00";
    const std::vector<std::string> all_zero = {
        all_lanes[0],
        row("最大断面力範囲", {zeros, zeros, zeros, zeros}),
        row("最大変動断面力", {zeros, zeros, zeros, zeros}),
        row("最小変動断面力", {zeros, zeros, zeros, zeros}),
    };
    std::vector<std::string> empty_block;
    for (const auto& label : {"最大断面力範囲", "最大変動断面力", "最小変動断面力", "補正係数用 Lb1"})
        empty_block.push_back(row(label, {zeros, zeros, zeros, zeros}));
    empty_block.push_back(row("同時載荷用 Lb2", {DASH, DASH, DASH, DASH}));
    empty_block.push_back(" ");

    struct Case {
        const char* title;
        std::vector<FatigueLaneCurve> lanes;
        std::vector<std::string> block;
    };
    const std::vector<Case> cases = {
        {"two lanes", {lane_a, lane_b}, all_lanes},
        {"a third lane without panels", {lane_a, empty_lane(), lane_b}, all_lanes},
        {"no lane with points", {empty_lane(), empty_lane()}, all_zero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const auto lanes = static_cast<std::int32_t>(c.lanes.size());
        make_model(1, lanes);
        t.at(1).lane = c.lanes;
        const auto lines = write_all();
        ASSERT_GE(lines.size(), 10u);
        // notice, rule and four heading lines, then the all-lanes block
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 6), heading(1, lanes));
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.begin() + 10), c.block);
        // every lane without points: its block ends after its Lb2 row and
        // blank line, without cycle rows
        std::size_t at = 10;
        for (std::int32_t L = 1; L <= lanes; ++L) {
            const auto head = lane_head(L);
            ASSERT_GE(lines.size(), at + 9) << L;
            EXPECT_EQ(std::vector<std::string>(lines.begin() + at, lines.begin() + at + 3), head) << L;
            if (c.lanes[static_cast<std::size_t>(L - 1)].point_count() == 0) {
                EXPECT_EQ(std::vector<std::string>(lines.begin() + at + 3, lines.begin() + at + 9), empty_block) << L;
            }
            at += 9;
            // the cycle rows of a lane with points
            while (at < lines.size() && lines[at].starts_with(sj("断面力範囲"))) ++at;
        }
        // then only the element end (a blank line, or nothing after a full page)
        EXPECT_LE(lines.size(), at + 1);
    }
}

// An element whose section has its axes swapped (a 3-D grid) bends about its
// local z axis, Mz = -My of its plane twin: its bending columns are printed
// turned back (maximum = -stored minimum, minimum = -stored maximum, the
// curve's values negated), its shear and every range as stored.
TEST_F(FatigueTables, SwappedAxesPrintTheBendingAsThePlaneTwin) {
    const auto lane_a = make_lane(2, {{{10.0, -5.0, 20.0, 40.0, {{10.0, -5.0}}},
                                       {6.0, 2.0, 20.0, 40.0, {{6.0, 2.0}}},
                                       {1.0, 0.5, 20.0, 40.0, {}},
                                       {1.0, 0.5, 20.0, 40.0, {}}}});
    const auto lane_b = make_lane(2, {{{30.0, -20.0, 20.0, 40.0, {}},
                                       {8.0, 4.0, 20.0, 40.0, {}},
                                       {2.0, 0.5, 20.0, 40.0, {}},
                                       {1.0, -0.5, 20.0, 40.0, {}}}});
    make_model(1, 2);
    m->FATIGUE_OMIT_CURVES = LOGICAL_FALSE;
    t.at(1).section_flag = true;
    t.at(1).lane = {lane_a, lane_b};
    const auto lines = write_all();
    ASSERT_GE(lines.size(), 25u);
    // notice, heading 5, then the all lanes: bending I over (5, -10) and
    // (20, -30), bending J over (-0.5, -1) and (-0.5, -2)
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 7, lines.begin() + 10),
              (std::vector<std::string>{
                  row("最大断面力範囲", {"  0.5000E+02", "  0.6000E+01", "  0.1500E+01", "  0.1500E+01"}),
                  row("最大変動断面力", {"  0.2000E+02", "  0.8000E+01", " -0.5000E+00", "  0.1000E+01"}),
                  row("最小変動断面力", {" -0.3000E+02", "  0.2000E+01", " -0.2000E+01", " -0.5000E+00"})}));
    // lane 1: its rows, its cycle row (ranges as stored), its curve
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 10, lines.begin() + 13), lane_head(1));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 13, lines.begin() + 16),
              (std::vector<std::string>{
                  row("最大断面力範囲", {"  0.1500E+02", "  0.4000E+01", "  0.5000E+00", "  0.5000E+00"}),
                  row("最大変動断面力", {"  0.5000E+01", "  0.6000E+01", " -0.5000E+00", "  0.1000E+01"}),
                  row("最小変動断面力", {" -0.1000E+02", "  0.2000E+01", " -0.1000E+01", "  0.5000E+00"})}));
    EXPECT_EQ(lines[19], row("断面力範囲   1", {"  0.1500E+02", "  0.4000E+01", DASH, DASH}));
    EXPECT_EQ(lines[23], " 0.0000E+00      -0.1000E+02  0.2000E+02  -0.3000E+02  0.4000E+02");
    EXPECT_EQ(lines[24], " 0.2500E+01      -0.1100E+02  0.2100E+02  -0.3100E+02  0.4100E+02");
}

// The line counter: heading 4, lane block 8, each curve heading 2 and each
// point 1. Up to 35 the element ends in a blank line; past it a form feed
// and the notice follow, unless it was the last element.
TEST_F(FatigueTables, CurveListingAndItsLinesOnThePage) {
    struct Case {
        std::int32_t points;
        bool new_page;
    };
    for (const Case& c : {Case{21, false}, Case{22, true}}) {
        SCOPED_TRACE(c.points);
        make_model(2, 1);
        m->FATIGUE_OMIT_CURVES = LOGICAL_FALSE;
        t.at(1).lane.push_back(plain_lane(c.points));
        t.at(2).lane.push_back(plain_lane(1));
        const auto lines = write_all();
        // notice, heading 5, lane block 9 (no cycles), the curve's three lines
        ASSERT_GE(lines.size(), 18u + static_cast<std::size_t>(c.points) + 2);
        EXPECT_EQ(lines[15], " ");
        EXPECT_EQ(lines[16],
                  sj("変動応力曲線には衝撃が考慮されているが，活荷重補正係数，構造解析係数が考慮されていない"));
        EXPECT_EQ(lines[17], sj("変動応力曲線距離    左曲げMy  左せん断Sz     右曲げMy  右せん断Sz(補正していない)"));
        // the stored forces, not the corrected results
        EXPECT_EQ(lines[18], " 0.0000E+00       0.1000E+02  0.2000E+02   0.3000E+02  0.4000E+02");
        EXPECT_EQ(lines[19], " 0.2500E+01       0.1100E+02  0.2100E+02   0.3100E+02  0.4100E+02");
        const auto end = 18 + static_cast<std::size_t>(c.points);
        if (c.new_page) {
            EXPECT_EQ(lines[end], "\f");
            EXPECT_EQ(lines[end + 1], sj(NOTICE_CORRECTED));
            EXPECT_EQ(lines[end + 2], std::string(65, '-'));
        } else {
            EXPECT_EQ(lines[end], " ");
            EXPECT_EQ(lines[end + 1], std::string(65, '-'));
        }
    }
}

// Elements of 12 counted lines each: the third passes 35 and starts a new
// page led by the notice again; after the last element nothing more, even
// when it fills its page.
TEST_F(FatigueTables, SmallElementsShareAPage) {
    struct Case {
        std::int32_t elements;
        std::vector<std::size_t> form_feeds;  // line indices
        std::size_t line_count;
    };
    // notice 1 + 14 lines per element (heading 5, lane 9) + element ends
    const std::vector<Case> cases = {
        {3, {}, 1 + 3 * 14 + 2},
        {4, {1 + 3 * 14 + 2}, 1 + 4 * 14 + 2 + 2 + 1},
        {6, {1 + 3 * 14 + 2}, 1 + 6 * 14 + 2 + 2 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elements);
        make_model(c.elements, 1);
        m->FATIGUE_FACTOR_1 = 0.0;  // the notice without the correction, on every page
        for (std::int32_t e = 1; e <= c.elements; ++e) t.at(e).lane.push_back(plain_lane());
        const auto lines = write_all();
        ASSERT_EQ(lines.size(), c.line_count);
        std::vector<std::size_t> form_feeds, notices;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == "\f") form_feeds.push_back(i);
            if (lines[i] == sj(NOTICE_UNCORRECTED)) notices.push_back(i);
        }
        EXPECT_EQ(form_feeds, c.form_feeds);
        ASSERT_EQ(notices.size(), 1 + form_feeds.size());
        for (std::size_t k = 0; k < form_feeds.size(); ++k) EXPECT_EQ(notices[k + 1], form_feeds[k] + 1);
        EXPECT_EQ(lines.back(), " ");
    }
}

TEST_F(FatigueTables, NoticeFollowsTheGirderFactor) {
    struct Case {
        double factor;
        const std::string* notice;
    };
    for (const Case& c : {Case{0.0, &NOTICE_UNCORRECTED}, Case{-0.0001, &NOTICE_UNCORRECTED},
                          Case{0.00011, &NOTICE_CORRECTED}, Case{-0.8, &NOTICE_CORRECTED}}) {
        SCOPED_TRACE(c.factor);
        make_model(1, 1);
        m->FATIGUE_FACTOR_1 = c.factor;
        t.at(1).lane.push_back(plain_lane());
        const auto lines = write_all();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], sj(*c.notice));
    }
}

TEST_F(FatigueTables, FailedWriteEndsWithStatus4) {
    make_model(3, 2);
    for (std::int32_t e = 1; e <= 3; ++e) t.at(e).lane = {plain_lane(), plain_lane()};
    inject_write_failure("bridge.SPE", 100);
    FatigueTableWriter w(*m, files);
    w.write_opening();
    for (std::int32_t e = 1; e <= 3; ++e) w.write_element(t, e);
    EXPECT_EQ(exit_status_of([&] { w.finish(); }), EXIT_FILE_ERROR);
    clear_injected_write_failure();
    const auto chk = chk_lines();
    ASSERT_EQ(chk.size(), 1u);
    const std::string head =
        " Write Error: " + files.WORK_FILE_NAME[WF_SPE].string() + " could not be written completely: ";
    EXPECT_EQ(chk[0].rfind(head, 0), 0u) << chk[0];
    EXPECT_NE(chk[0].find("No space left on device"), std::string::npos) << chk[0];
}

}  // namespace
}  // namespace ortelan
