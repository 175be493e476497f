// The section-force diagram's texts: value labels at jumps and turning
// points, the two ruler columns of moment and shear, cross beams named with
// "+", and the legend of the composite selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "girder_diagram_fixture.h"

namespace ortelan {
namespace {

using test::PlacedText;

class GirderDiagramLabels : public test::GirderDiagramTest {};

TEST_F(GirderDiagramLabels, JumpsAndTurningPoints) {
    struct Label {
        double x, value;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> panels;  // My at the start and end of each 10 m panel
        std::vector<Label> labels;
    };
    const std::vector<Case> cases = {
        // 12 -> 7 changes by more than half the new value: both sides written.
        {"labelled jump", {{0, 10}, {10, 12}, {7, 5}, {5, 0}}, {{20, 12, "-12.0"}, {20, 7, "-7.0"}}},
        // 7 -> 12 is no labelled jump; the boundary counts with 12.
        {"small jump", {{0, 5}, {5, 7}, {12, 0}}, {{20, 12, "-12.0"}}},
        // The maximum 20 at 20 m is followed by a panel ending in a labelled
        // jump: the jump is written, the maximum is not.
        {"maximum before a jump", {{0, 10}, {10, 20}, {20, 15}, {-5, -10}}, {{30, 15, "-15.0"}, {30, -5, "5.0"}}},
        {"flat panel", {{0, 10}, {10, 10}, {10, 20}}, {{10, 10, "-10.0"}, {20, 10, "-10.0"}}},
        // Below the axis the boundary counts with the lower side, -12 not -11.
        {"small jump below the axis", {{0, -10}, {-10, -12}, {-11, -5}}, {{20, -12, "12.0"}}},
        {"one panel", {{0, 10}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        new_recording();
        auto m = test::make_girder_model(static_cast<int>(c.panels.size()), 1);
        for (std::size_t p = 0; p < c.panels.size(); ++p)
            test::set_panel(*m, static_cast<int>(p) + 1, 1, 5, c.panels[p].first, c.panels[p].second);
        const double sm = draw_force(*m, 5).main_scale;
        const std::vector<PlacedText> got = curve_labels();
        ASSERT_EQ(got.size(), c.labels.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.labels[i].x + u, 1e-9);
            EXPECT_NEAR(got[i].y, c.labels[i].value * sm, 1e-9);
            EXPECT_EQ(got[i].text, c.labels[i].text);
        }
    }
}

TEST_F(GirderDiagramLabels, MomentWithShearHasTwoRulerColumns) {
    auto m = test::make_girder_model(2, 1);
    test::set_panel(*m, 1, 1, 5, 0, 100);
    test::set_panel(*m, 2, 1, 5, 100, 0);
    test::set_panel(*m, 1, 1, 3, 10, 10);
    test::set_panel(*m, 2, 1, 3, -10, -10);
    const ForceDiagramScale s = draw_force(*m, 7);
    ASSERT_DOUBLE_EQ(s.shear_scale / s.main_scale, 8.0);
    // The shear in blue with ss after the moment: 10 ss along panel 1, -10 ss along panel 2.
    const std::vector<test::Call> blue = calls_between("0xFF0000", "0x000000");
    const double ss = s.shear_scale, sm = s.main_scale;
    ASSERT_GE(blue.size(), 4u);
    const std::vector<test::Call> tail(blue.end() - 4, blue.end());
    test::expect_calls(
        tail, {test::move(0, 10 * ss), test::line(10, 10 * ss), test::line(10, -10 * ss), test::line(20, -10 * ss)});
    // Range -10 .. 100 over H - B = 20: sm = 1/11, ss = 8/11. The largest
    // height drawn is 100 sm: d = 20, step 30, ticks from 120 sm down to
    // -90 sm (the shear reaches -80 sm). The shear column shows the same
    // heights in its own units, an eighth.
    std::vector<std::string> moment_column, shear_column;
    for (const PlacedText& t : placed_texts()) {
        if (t.x >= 0 || t.text.find_first_not_of("-0123456789.") != std::string::npos) continue;  // values only
        (t.x < -12 * u ? shear_column : moment_column).push_back(t.text);
    }
    // The shear's step is 30 / 8 = 3.75: its labels carry the two decimals
    // the step needs. Each column is headed by its quantity and unit.
    EXPECT_EQ(moment_column, (std::vector<std::string>{"-120", "-90", "-60", "-30", "0", "30", "60", "90"}));
    EXPECT_EQ(shear_column,
              (std::vector<std::string>{"-15.00", "-11.25", "-7.50", "-3.75", "0", "3.75", "7.50", "11.25"}));
    // Over each column its unit, and the quantity's name above that.
    const double wide = static_cast<double>(1.1f);
    struct Header {
        const char* text;
        double column;
        double height;  // above the top tick
    };
    const Header headers[] = {{"(kN・m)", 7, 5}, {"My", 7, 9}, {"(kN)", 18, 5}, {"Sz", 18, 9}};
    for (const Header& h : headers) {
        SCOPED_TRACE(h.text);
        const std::string bytes = to_cp932(h.text);
        bool found = false;
        for (const PlacedText& t : placed_texts())
            if (t.text == h.text) {
                found = true;
                EXPECT_NEAR(t.x, -h.column * u - wide * (static_cast<double>(bytes.size()) - 4) * u, 1e-9);
                EXPECT_NEAR(t.y, 120 * sm + h.height * u, 1e-9);
            }
        EXPECT_TRUE(found);
    }
}

TEST_F(GirderDiagramLabels, RulerStepAndLabelFormByTheLargestValue) {
    // My rises to V and falls back to 0: d = V / 5. The step t is the
    // difference of the top two ticks, the top tick the next multiple of t
    // above V; labels with as many decimals as t needs.
    struct Case {
        double V, step;
        const char* top;  // nullptr: not compared
    };
    const Case cases[] = {
        {0.0031, 0.0007, nullptr},  // d <= 0.001: hundredths of a thousandth
        {0.033, 0.007, "-0.035"},   // 0.001 < d <= 0.01
        {0.33, 0.07, "-0.35"},      // 0.01 < d <= 0.1
        {2.6, 0.6, "-3.0"},         // 0.1 < d < 1
        {27, 6, "-30"},             // d = 5.4: 5 is odd, so 6
        {40, 8, "-48"},             // d = 8: even, kept
        {60, 20, "-80"},            // d = 12: tens
        {700, 200, "-800"},         // d = 140: hundreds
        {7000, 2000, "-8000"},      // d = 1400: thousands
        {70000, 20000, "-80000"},   // d = 14000: ten thousands
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.V);
        new_recording();
        auto m = test::make_girder_model(2, 1);
        test::set_panel(*m, 1, 1, 5, 0, c.V);
        test::set_panel(*m, 2, 1, 5, c.V, 0);
        const double sm = draw_force(*m, 5).main_scale;
        std::vector<PlacedText> ruler;
        for (const PlacedText& t : placed_texts())
            if (t.x < 0 && t.text != "My" && t.text.find('(') == std::string::npos) ruler.push_back(t);
        ASSERT_GE(ruler.size(), 3u);
        EXPECT_NEAR((ruler[0].y - ruler[1].y) / sm, c.step, 1e-9 * c.step);
        EXPECT_NEAR((ruler[0].y - u) / sm, (std::trunc(c.V / c.step) + 1) * c.step, 1e-9 * c.V);
        if (c.top) {
            EXPECT_EQ(ruler[0].text, c.top);
        }
    }
}

TEST_F(GirderDiagramLabels, PlusCrossBeamSilencesTheEndOfThePanelItStarts) {
    auto m = test::make_girder_model(3, 1);
    m->SWAY_NAME(2) = "+C2";
    test::set_panel(*m, 1, 1, 5, 0, 10);
    draw_force(*m, 5);
    std::vector<std::string> names, lengths;
    for (const PlacedText& t : placed_texts()) {
        if (std::abs(t.y + 2 * u) < 1e-9) names.push_back(t.text);
        if (t.x > 0 && t.y < -10 * u) lengths.push_back(t.text);
    }
    // Its own name stands at the end of panel 1; C3 at the end of panel 2 is
    // not written. Lengths in m; the one span is the girder's length, once.
    EXPECT_EQ(names, (std::vector<std::string>{"S1", "+C2", "S4"}));
    EXPECT_EQ(lengths, (std::vector<std::string>{"10", "10", "30"}));
    // No tick up at 20 m on the axis.
    bool tick_at_20 = false;
    const std::vector<test::Call> calls = diagram_calls();
    for (std::size_t i = 0; i + 1 < calls.size(); ++i)
        if (calls[i].name == "move_to" && calls[i + 1].name == "line_to" && calls[i].numbers[0] == 20 &&
            calls[i].numbers[1] == 0 && calls[i + 1].numbers[0] == 20 && std::abs(calls[i + 1].numbers[1] - u) < 1e-12)
            tick_at_20 = true;
    EXPECT_FALSE(tick_at_20);
}

TEST_F(GirderDiagramLabels, InnerSupportBreaksTheSpanRow) {
    auto m = test::make_girder_model(3, 1);
    m->GIRDER_DIAGRAM_MAP(1, 2) = 1;
    test::set_panel(*m, 1, 1, 5, 0, 10);
    draw_force(*m, 5);
    // Row 2 stands 7u below row 1: the span to the support at 10 m and the
    // span from there to the end.
    std::vector<std::pair<double, std::string>> spans;
    double row1_y = 0;
    for (const PlacedText& t : placed_texts())
        if (t.text == "10" && row1_y == 0) row1_y = t.y;
    for (const PlacedText& t : placed_texts())
        if (std::abs(t.y - (row1_y - 7 * u)) < 1e-9) spans.emplace_back(t.x, t.text);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_NEAR(spans[0].first, 5 - 3 * u, 1e-9);
    EXPECT_EQ(spans[0].second, "10");
    EXPECT_NEAR(spans[1].first, 20 - 3 * u, 1e-9);
    EXPECT_EQ(spans[1].second, "20");
    // A support mark below the axis at 10 m.
    const std::vector<test::Call> calls = diagram_calls();
    const double tri = static_cast<double>(1.8f) * u;
    bool mark = false;
    for (std::size_t i = 0; i + 3 < calls.size(); ++i)
        if (calls[i].name == "move_to" && calls[i].numbers == std::vector<double>{10, 0} &&
            calls[i + 1].name == "line_to" && std::abs(calls[i + 1].numbers[0] - (10 - u)) < 1e-12 &&
            std::abs(calls[i + 1].numbers[1] + tri) < 1e-12)
            mark = true;
    EXPECT_TRUE(mark);
}

TEST_F(GirderDiagramLabels, DimensionRowsInMetresEachLengthOnce) {
    // The rows below the girder from the top: panel lengths, then the spans
    // when a span holds more panels than one, then the girder's length when
    // there is more than one span (or more than one panel and no span row).
    struct Case {
        const char* name;
        std::vector<double> panels;       // lengths in m
        std::vector<int> inner_supports;  // cross beams with a support mark
        std::vector<std::vector<std::string>> rows;
    };
    const std::vector<Case> cases = {
        {"one panel", {20}, {}, {{"20"}}},
        {"one span of three panels", {10, 12.5, 7.25}, {}, {{"10", "12.5", "7.25"}, {"29.75"}}},
        {"two spans of one and two panels", {10, 10, 10}, {2}, {{"10", "10", "10"}, {"10", "20"}, {"30"}}},
        {"a support at every cross beam", {10, 10}, {2}, {{"10", "10"}, {"20"}}},
        {"a length below the mm rounds to it", {10.0004, 9.9996}, {2}, {{"10", "10"}, {"20"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        new_recording();
        const int n = static_cast<int>(c.panels.size());
        auto m = test::make_girder_model(n, 1);
        double x = 0;
        for (int p = 1; p <= n; ++p) m->GIRDER_STATION(1, p) = x += c.panels[static_cast<std::size_t>(p - 1)];
        for (int s : c.inner_supports) m->GIRDER_DIAGRAM_MAP(1, s) = 1;
        test::set_panel(*m, 1, 1, 5, 0, 10);
        draw_force(*m, 5);
        // The texts below the axis right of the ruler, grouped by row.
        std::vector<std::pair<double, std::vector<std::string>>> rows;
        for (const PlacedText& t : placed_texts()) {
            if (t.x < 0 || t.y > -5 * u) continue;
            if (rows.empty() || std::abs(rows.back().first - t.y) > 1e-9) rows.push_back({t.y, {}});
            rows.back().second.push_back(t.text);
        }
        ASSERT_EQ(rows.size(), c.rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(rows[r].second, c.rows[r]) << r;
            if (r > 0) {
                EXPECT_NEAR(rows[r - 1].first - rows[r].first, 7 * u, 1e-9);
            }
        }
        // The unit stands left of the first row.
        bool unit = false;
        for (const PlacedText& t : placed_texts())
            if (t.text == "(m)") unit = t.x < 0 && std::abs(t.y - (rows[0].first - 2 * u)) < 1e-9;
        EXPECT_TRUE(unit);
    }
}

TEST_F(GirderDiagramLabels, AxesNameTheirQuantityAndUnitAsTheTitleDoes) {
    // The force unit follows the model's unit system: kN, or tf when the
    // steel modulus marks the older one; moments in force times m.
    struct Case {
        double metal_e;
        int k;
        std::vector<std::string> headers;  // unit and name of each column, in any order
        const char* title;
    };
    const Case cases[] = {
        {2.0E8, 1, {"(kN)", "Nx"}, "主桁 G1 軸力 Nx"},
        {2.0E8, 2, {"(kN)", "Sy"}, "主桁 G1 せん断力 Sy"},
        {2.0E8, 4, {"(kN・m)", "Tx"}, "主桁 G1 トルク Tx"},
        {2.0E8, 6, {"(kN・m)", "Mz"}, "主桁 G1 曲げモーメント Mz"},
        {2.0E8, 7, {"(kN)", "Sz", "(kN・m)", "My"}, "主桁 G1 曲げモーメント My & せん断力 Sz"},
        {2.0E7, 7, {"(tf)", "Sz", "(tf・m)", "My"}, "主桁 G1 曲げモーメント My & せん断力 Sz"},
        {2.0E7, 3, {"(tf)", "Sz"}, "主桁 G1 せん断力 Sz"},
    };
    // The texts left of the ruler above the axis that are not tick values.
    auto headers = [&] {
        std::vector<PlacedText> out;
        for (const PlacedText& t : placed_texts())
            if (t.x < 0 && t.y > 0 && t.text.find_first_not_of("-0123456789.") != std::string::npos) out.push_back(t);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        new_recording();
        auto m = test::make_girder_model(2, 1);
        m->METAL_E = c.metal_e;
        for (int e = 1; e <= 6; ++e) {
            test::set_panel(*m, 1, 1, e, 0, 10);
            test::set_panel(*m, 2, 1, e, 10, 0);
        }
        draw_force(*m, c.k);
        std::vector<std::string> got;
        for (const PlacedText& t : headers()) got.push_back(t.text);
        std::vector<std::string> expected = c.headers;
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected);
        bool title = false;
        for (const PlacedText& t : placed_texts()) title = title || t.text == c.title;
        EXPECT_TRUE(title);
    }

    // The displacement ruler is headed by the title's quantity and the unit
    // of the values before they were multiplied by 1000.
    struct Displacement {
        int k;
        const char* name;
        const char* unit;
    };
    const Displacement displacements[] = {{3, "Uz×1000", "(m)"}, {1, "Ux×1000", "(m)"}, {5, "θy×1000", "(rad)"}};
    for (const Displacement& c : displacements) {
        SCOPED_TRACE(c.name);
        new_recording();
        auto m = test::make_girder_model(2, 1);
        m->GIRDER_DISP_RESULT(1, 2, 1, c.k) = -2;
        draw_displacement(*m, c.k);
        std::vector<std::string> got;
        for (const PlacedText& t : headers()) got.push_back(t.text);
        std::sort(got.begin(), got.end());
        std::vector<std::string> expected = {c.name, c.unit};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected);
    }
}

TEST_F(GirderDiagramLabels, LegendOfTheCompositeSelection) {
    auto m = test::make_girder_model(1, 6);
    const char* names[6] = {"(死+BL荷重)-最大",  "(死+BL荷重)-最小", "-(死+BL荷重)-最大",
                            "-(死+BL荷重)-最小", "[死荷重+雪荷重]",  "前_[死荷重+雪荷重]"};
    for (int q = 1; q <= 6; ++q) m->CASE_NAME(q) = to_cp932(names[q - 1]);
    m->DIAGRAM_CASE_RANGE = {3, 4, 6, 5};
    draw_force(*m, 5, 7);
    EXPECT_EQ(legend(), (std::vector<std::string>{"合成後: (死+BL荷重)-最大 相反応力部材考慮",
                                                  "合成後: (死+BL荷重)-最小 相反応力部材考慮",
                                                  "合成前: 前_[死荷重+雪荷重]", "合成後: [死荷重+雪荷重]"}));

    new_recording();
    draw_force(*m, 5, 1);
    EXPECT_EQ(legend(), (std::vector<std::string>{"合成後: (死+BL荷重)-最大 相反応力部材無視"}));

    // Without a before-composite run there is no prefix.
    new_recording();
    m->DIAGRAM_CASE_RANGE = {3, 4, 0, 0};
    draw_force(*m, 5, 1);
    EXPECT_EQ(legend(), (std::vector<std::string>{"(死+BL荷重)-最大 相反応力部材無視"}));
}

TEST_F(GirderDiagramLabels, WithoutACurveTheTitleStandsOverWhereOneLegendLineWouldBe) {
    auto m = test::make_girder_model(3, 0);
    draw_force(*m, 5, 1);
    // Nothing drawn: ruler step 0.0001, ytop = 0.0001 sm.
    const double sm = find_force_extremes(*m, {1, 1.0, 1.0, 1, 5}).main_scale;
    bool found = false;
    for (const PlacedText& t : placed_texts())
        if (t.text == "主桁 G1 曲げモーメント My") {
            found = true;
            EXPECT_NEAR(t.y, 0.0001 * sm + 11 * u, 1e-9);
        }
    EXPECT_TRUE(found);
    EXPECT_TRUE(legend().empty());
}

TEST_F(GirderDiagramLabels, ScaleWithoutHeightDrawsNoRulerAndFinishes) {
    // A horizontal divisor past the extent's width leaves a scale of 0 or
    // below: the drawing ends without ticks instead of stepping for ever.
    auto m = test::make_girder_model(3, 1);
    test::set_panel(*m, 1, 1, 5, 0, 10);
    for (double scale : {0.0, -0.1}) {
        SCOPED_TRACE(scale);
        new_recording();
        gs.buttons.drawn = false;
        const ViewWindow w{-10, -10, 40, 30};
        draw_girder_force_diagram(gs, *m, {1, 1.0, 1.0, 1, 5}, scale, scale, w);
        for (const PlacedText& t : placed_texts())
            if (t.text != "My" && t.text.find('(') == std::string::npos) {
                EXPECT_GE(t.x, 0) << t.text;
            }
        EXPECT_TRUE(gs.buttons.drawn);
        gs.buttons.drawn = false;
        draw_girder_displacement_diagram(gs, *m, {1, 1.0, 1.0, 1, 3}, scale, w);
        EXPECT_TRUE(gs.buttons.drawn);
    }
}

}  // namespace
}  // namespace ortelan
