// The section-force diagram of a girder: its scales and extent, and the
// drawing call by call against coordinates worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "girder_diagram_fixture.h"

namespace ortelan {
namespace {

using test::Call;
using test::colour;
using test::line;
using test::move;
using test::style;
using test::text;

const double NINE_TENTHS = static_cast<double>(0.9f);

// The three 10 m panels of the hand example: My 0 -> 50, 50 -> 80, 80 -> -20.
std::unique_ptr<Model> three_panel_moments() {
    auto m = test::make_girder_model(3, 1);
    test::set_panel(*m, 1, 1, 5, 0, 50);
    test::set_panel(*m, 2, 1, 5, 50, 80);
    test::set_panel(*m, 3, 1, 5, 80, -20);
    return m;
}

TEST(GirderForceScale, ThreePanelMomentsFillHalfTheExtent) {
    auto m = three_panel_moments();
    const ForceDiagramScale s = find_force_extremes(*m, {1, 1.0, 1.0, 1, 5});
    // L = 30: H = 30, B = 15 - 12 - 2 = 1; range -20 .. 80.
    EXPECT_NEAR(s.main_scale, 0.145, 1e-12);
    EXPECT_NEAR(s.shear_scale, 0.145, 1e-12);
    EXPECT_NEAR(s.extent.xc, 15.5, 1e-12);
    EXPECT_NEAR(s.extent.xw, 29, 1e-12);
    EXPECT_NEAR(s.extent.yc, 4.35, 1e-12);
    EXPECT_NEAR(s.extent.yw, 14.5, 1e-12);

    // Vertical factor 2 doubles the scales only; divisor 2: H = 15, B = 7.
    const ForceDiagramScale wide = find_force_extremes(*m, {1, 2.0, 2.0, 1, 5});
    const double s2 = 0.5 * 8 / 100;
    EXPECT_NEAR(wide.main_scale, 2 * s2, 1e-12);
    EXPECT_NEAR(wide.extent.xc, 11, 1e-12);
    EXPECT_NEAR(wide.extent.xw, 8, 1e-12);
    EXPECT_NEAR(wide.extent.yw, 100 * s2, 1e-12);
}

TEST(GirderForceScale, ShearMagnificationAndRange) {
    struct Case {
        const char* name;
        double moment_lo, moment_hi, shear_lo, shear_hi;
        double magnification;
        double lo, hi;
    };
    const double tiny = 1.0E-300;
    const Case cases[] = {
        // 0.9 in single precision: 89.99999761581421 / 10 truncates to 8.
        {"single-precision 0.9", 0, 100, 0, 10, 8, -1, 100},
        {"shear near the moment", 0, 100, 0, 95, 1, -1, 100},
        {"negative side smaller", -100, 100, -20, 10, 4, -100, 100},
        {"small values", -0.5, 0.5, -0.4, 0.3, 1, -1, 1},
        // Far past any 32-bit integer: truncated in double.
        {"tiny shear", 0, 100, 0, tiny, std::trunc(NINE_TENTHS * 100 / tiny), -1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = test::make_girder_model(2, 1);
        test::set_panel(*m, 1, 1, 5, c.moment_lo, c.moment_hi);
        test::set_panel(*m, 2, 1, 5, c.moment_hi, 0);
        test::set_panel(*m, 1, 1, 3, c.shear_lo, c.shear_hi);
        test::set_panel(*m, 2, 1, 3, c.shear_hi, 0);
        const ForceDiagramScale s = find_force_extremes(*m, {1, 1.0, 1.0, 1, 7});
        // L = 20: H - B = 20 - (10 - 8 - 2) = 20.
        const double unit = 0.5 * 20 / (c.hi - c.lo);
        EXPECT_NEAR(s.main_scale, unit, 1e-12);
        EXPECT_DOUBLE_EQ(s.shear_scale / s.main_scale, c.magnification);
        EXPECT_NEAR(s.extent.yw, (c.hi - c.lo) * unit, 1e-12);
        EXPECT_NEAR(s.extent.yc, (c.lo + c.hi) * unit / 2, 1e-12);
    }
}

TEST(GirderForceScale, CompositeSelectionScansItsFirstTwoSlotsOnly) {
    auto m = test::make_girder_model(1, 4);
    test::set_panel(*m, 1, 2, 1, 0, 40);
    test::set_panel(*m, 1, 3, 1, -60, 0);
    test::set_panel(*m, 1, 4, 1, 0, 900);  // slot 3: not scanned
    m->DIAGRAM_CASE_RANGE = {2, 3, 4, 0};
    EXPECT_EQ(force_diagram_slots(*m, 5), (std::array<int, 4>{2, 3, 4, 0}));
    EXPECT_EQ(force_diagram_slots(*m, 4), (std::array<int, 4>{4, 0, 0, 0}));
    const ForceDiagramScale s = find_force_extremes(*m, {1, 1.0, 1.0, 5, 1});
    // L = 10: H - B = 10 - (5 - 4 - 2) = 11; range -60 .. 40.
    EXPECT_NEAR(s.main_scale, 0.5 * 11 / 100, 1e-12);
    // A composite selection left over from a run with more cases adds nothing.
    m->DIAGRAM_CASE_RANGE = {7, 8, 0, 0};
    EXPECT_NEAR(find_force_extremes(*m, {1, 1.0, 1.0, 5, 1}).main_scale, 0.5 * 11 / 2, 1e-12);
}

class GirderForceDrawing : public test::GirderDiagramTest {};

TEST_F(GirderForceDrawing, ThreePanelMomentCallByCall) {
    auto m = three_panel_moments();
    const GirderViewSelection sel{1, 1.0, 1.0, 1, 5};
    const ForceDiagramScale s = find_force_extremes(*m, sel);
    const ViewWindow w = compute_view_window(1024, 768, 0.5, s.extent.xc, s.extent.yc, 0, 0, s.extent.xw, s.extent.yw);
    ASSERT_NEAR(w.x1, -13.5, 1e-9);
    ASSERT_NEAR(w.x2, 44.5, 1e-9);
    ASSERT_NEAR(w.y1, -17.4, 1e-9);
    ASSERT_NEAR(w.y2, 26.1, 1e-9);
    draw_girder_force_diagram(gs, *m, sel, s.main_scale, s.shear_scale, w);

    // M = 58 over 48 + 5 rows, a fifth of that.
    const double u = 58.0 / 265;
    const double tri = static_cast<double>(1.8f) * u;
    const double wide = static_cast<double>(1.1f);
    const char* BLACK = "0x000000";
    const char* GREY = "0xA0A0A0";
    std::vector<Call> e = {colour(BLACK), style("0xFFFF"), move(u, -2 * u), text("S1"),    move(0, 0),
                           line(0, u),    move(0, 0),      line(-u, -tri),  line(u, -tri), line(0, 0)};
    const char* names[3] = {"C2", "C3", "S4"};
    for (int p = 1; p <= 3; ++p) {
        const double x = 10.0 * p;
        e.insert(e.end(),
                 {move(x - 10, 0), line(x, 0), move(x, 0), line(x, u), move(x + u, -2 * u), text(names[p - 1])});
    }
    e.insert(e.end(), {move(30, 0), line(30 - u, -tri), line(30 + u, -tri), line(30, 0)});

    // The curve in blue with its vertical boundary lines, and one label.
    e.insert(e.end(), {colour("0xFF0000"), style("0xFFFF"), move(0, 0), line(10, 7.25), line(10, 7.25), line(20, 11.6),
                       line(20, 11.6), line(30, -2.9), move(20 + u, 11.6), text("-80.0")});

    // Ruler: step 20 (sy = 2.9), ticks from 14.5 down to -5.8.
    const char* labels[8] = {"-100", "-80", "-60", "-40", "-20", "0", "20", "40"};
    for (int k = 0; k <= 7; ++k) {
        const double y = 14.5 - 2.9 * k;
        e.insert(e.end(), {colour(BLACK), style("0xFFFF")});
        if (k > 0) e.insert(e.end(), {move(0, y + 2.9), line(0, y)});
        e.insert(e.end(), {move(0, y), line(u, y)});
        if (k != 5)
            e.insert(e.end(),
                     {colour(GREY), style("0xAAAA"), move(2 * u, y), line(30, y), colour(BLACK), style("0xFFFF")});
        const double n = std::string(labels[k]).size();
        e.insert(e.end(), {move(-7 * u - wide * (n - 4) * u, y + u), text(labels[k])});
    }
    // The column's unit ("(kN・m)" is 7 bytes in CP932) and its quantity above it.
    e.insert(e.end(), {move(-7 * u - wide * 3 * u, 14.5 + 5 * u), text("(kN・m)"),
                       move(-7 * u + wide * 2 * u, 14.5 + 9 * u), text("My")});

    // Legend and title.
    const double ly = 14.5 + 5 * u;
    const std::string title = "主桁 G1 曲げモーメント My";
    const double title_bytes = to_cp932(title).size();
    e.insert(e.end(),
             {colour("0xFF0000"), move(0, ly), line(10 * u, ly), move(12 * u, ly + u), text("case 1"),
              colour("0xFF0000"), move(15 - static_cast<double>(0.7f) * u * title_bytes, ly + 7 * u), text(title)});

    // Dimension rows in m: the panels, then the one span, which is the
    // girder's length (drawn once); the unit left of the first row.
    const double y1 = -5.8 - 6 * u, y2 = y1 - 7 * u;
    auto arrows = [&](double xs, double xe, double y) {
        e.insert(e.end(), {move(xs + u, y + 0.5 * u), line(xs, y), line(xs + u, y - 0.5 * u), move(xe - u, y + 0.5 * u),
                           line(xe, y), line(xe - u, y - 0.5 * u), move(xs, y), line(xe, y)});
    };
    e.insert(e.end(), {colour(BLACK), style("0xFFFF"), move(-7 * u + wide * u, y1 + u), text("(m)"),
                       move(0, y1 + 3 * u), line(0, y2 - 2 * u), move(30, y1 + 3 * u), line(30, y2 - 2 * u)});
    for (int p = 1; p <= 3; ++p) {
        const double xs = 10.0 * (p - 1), xe = 10.0 * p;
        arrows(xs, xe, y1);
        if (p < 3) e.insert(e.end(), {move(xe, y1 - 2 * u), line(xe, y1 + 3 * u)});
        e.insert(e.end(), {colour(GREY), style("0xAAAA"), move(xe, -5.8), line(xe, -u), move(xe, 2 * u), line(xe, 14.5),
                           colour(BLACK), style("0xFFFF"), move((xs + xe) / 2 - 2 * u, y1 + 3 * u), text("10")});
    }
    arrows(0, 30, y2);
    e.insert(e.end(), {move(15 - 3 * u, y2 + 3 * u), text("30")});

    test::expect_calls(diagram_calls(), e);
    // The button row follows.
    EXPECT_TRUE(gs.buttons.drawn);
}

}  // namespace
}  // namespace ortelan
