// Surface loads integrated over the influence surface of one panel: the
// triangle split by sign, linear fields over strips of every row shape, the
// partial panels, the side-of-jump values of the section's own panel and the
// independence of workspaces used on separate threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "influence/deck_grid_fixture.h"
#include "influence/deck_workspace.h"
#include "influence/surface_integration.h"

namespace ortelan {
namespace {

using test::DeckGridLayout;
using test::OrdinateBuffer;

using Field = std::function<double(std::int32_t k, double x, double y)>;

// A deck grid with its target's ordinates given by a field over the plan,
// and a workspace whose line sets are filled by hand the way the line kernel
// fills them on this straight grid.
struct SurfaceDeck {
    DeckGridLayout layout;
    std::unique_ptr<Model> model;
    OrdinateBuffer ordinates;
    Field field;
    DeckOrdinateWorkspace ws;

    SurfaceDeck(DeckGridLayout s, std::int32_t ncomp, Field f)
        : layout(std::move(s)),
          model(test::make_deck_model(layout)),
          ordinates(model->NUMBER_NODE, ncomp),
          field(std::move(f)) {
        for (std::int32_t g = 1; g <= model->NUMBER_GIRDER; ++g)
            for (std::int32_t c = 1; c <= model->NUMBER_SWAY; ++c)
                for (std::int32_t k = 1; k <= ncomp; ++k)
                    ordinates(test::deck_node(*model, g, c), k) =
                        field(k, model->GIRDER_POINT(g, c, 1), model->GIRDER_POINT(g, c, 2));
        size_deck_workspace(ws, model->NUMBER_SWAY, model->NUMBER_GIRDER);
    }

    OrdinateTable table() const { return {ordinates.values.data(), ordinates.ncomp}; }

    // The crossing of a line set with cross beam c at transverse station y.
    void cross(LoadLineSet& set, std::int32_t c, double y) {
        const std::vector<double>& st = layout.girder_station;
        const auto n = static_cast<std::int32_t>(st.size());
        std::int32_t lo = n, hi = n + 1;
        for (std::int32_t g = 1; g <= n; ++g) {
            const double x = st[static_cast<std::size_t>(g - 1)];
            if (std::abs(y - x) < 1.0E-6) {
                lo = hi = g;
                break;
            }
            if (y < x) {
                lo = g - 1;
                hi = g;
                break;
            }
        }
        const double x = layout.sway_x[static_cast<std::size_t>(c - 1)];
        set.IL_ALONG_PAIR(c, 1) = x;
        set.IL_ALONG_PAIR(c, 2) = y;
        set.IL_ALONG_POS(c) = y;
        set.IL_ALONG_INT1(c) = lo;
        set.IL_ALONG_INT2(c) = hi;
        for (std::int32_t k = 1; k <= ordinates.ncomp; ++k) set.IL_ALONG_ORD(c, k) = field(k, x, y);
    }

    // A strip on panel 1 from station yB to yA on cross beam 1 and from yB2
    // to yA2 on cross beam 2.
    void strip(double yB1, double yA1, double yB2, double yA2) {
        cross(ws.line_b, 1, yB1);
        cross(ws.line_a, 1, yA1);
        cross(ws.line_b, 2, yB2);
        cross(ws.line_a, 2, yA2);
    }

    void integrate(const SurfacePanelLoad& load) {
        integrate_surface_load_on_influence_surface(*model, table(), load, ws);
    }
};

SurfacePanelLoad unit_load(std::int32_t panel = 1) {
    SurfacePanelLoad l;
    l.panel = panel;
    l.qB1 = l.qB2 = l.qA1 = l.qA2 = 1.0;
    return l;
}

// Six linear fields a + b x + c y, one per component.
constexpr double FIELD[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, -0.3, 0.5}, {-1, 0.2, -0.7}, {0.5, 0.05, 0.25}};
double linear_field(std::int32_t k, double x, double y) {
    const double* f = FIELD[k - 1];
    return f[0] + f[1] * x + f[2] * y;
}

// --- integrate_triangle_by_sign ------------------------------------------

TEST(TriangleBySign, SplitsAtTheZeroLineAndAdds) {
    // Plan area 2 m2, H = 1: the integral weighted by one half.
    const double x[3] = {0, 2, 0}, y[3] = {0, 0, 2};
    struct Case {
        double z1, z2, z3, positive, negative;
    };
    const Case cases[] = {
        {3, 3, -3, 1.25, -0.25},                           // lone corner 3, zero points at the midpoints of its edges
        {3, -3, 3, 1.25, -0.25},                           // lone corner 2
        {-3, 3, 3, 1.25, -0.25},                           // lone corner 1
        {-3, -3, 3, 0.25, -1.25},                          // a positive lone corner
        {0, 3, -3, 0.5, -0.5},                             // z = 1.5 (x - y): zero line through corner 1
        {0, 1, 2, 1.0, 0.0},                               // nothing negative: wholly positive
        {0, 0, 0, 0.0, 0.0},      {0, -1, -2, 0.0, -1.0},  // nothing positive: wholly negative
    };
    for (const Case& c : cases) {
        double positive = 10.0, negative = -10.0;
        integrate_triangle_by_sign(x, y, 1.0, c.z1, c.z2, c.z3, positive, negative);
        EXPECT_NEAR(positive, 10.0 + c.positive, 1e-12) << c.z1 << " " << c.z2 << " " << c.z3;
        EXPECT_NEAR(negative, -10.0 + c.negative, 1e-12) << c.z1 << " " << c.z2 << " " << c.z3;
    }
}

// --- whole panels ----------------------------------------------------------

TEST(SurfaceIntegration, RectangularPanelTakesTheMeanIntensityTimesTheArea) {
    // 10 m x 4 m between the upper edge and the lower edge, two girders inside.
    struct Case {
        double qB, qA, ordinate_factor, expected_per_unit;
    };
    const Case cases[] = {
        {2.5, 2.5, 1.0, 100.0},  // uniform z = 2.5 over 40 m2
        {1.0, 3.0, 1.0, 80.0},   // intensity linear across: the girders' by their stations, mean 2
    };
    for (const Case& c : cases) {
        SurfaceDeck d({{0, 10}, {1, 3}, 4}, 12, [](std::int32_t k, double, double) { return 0.5 * k; });
        d.strip(0.0, 4.0, 0.0, 4.0);
        SurfacePanelLoad l = unit_load();
        l.qB1 = l.qB2 = c.qB;
        l.qA1 = l.qA2 = c.qA;
        d.integrate(l);
        for (std::int32_t k = 1; k <= 12; ++k) {
            EXPECT_NEAR(d.ws.SURFACE_TOTAL(k), c.expected_per_unit * 0.5 * k, 1e-9) << k;
            EXPECT_EQ(d.ws.SURFACE_POSITIVE(k), 0.0);
            EXPECT_EQ(d.ws.SURFACE_NEGATIVE(k), 0.0);
        }
    }
}

TEST(SurfaceIntegration, LinearFieldOverSkewedStripsOfEveryRowShape) {
    // Girders at stations 1 .. 7, cross beams at X = 0 and 10; the strip's
    // crossings on both cross beams and the exact area and first moments of
    // the quadrilateral between them.
    struct Case {
        const char* shape;
        double yB1, yA1, yB2, yA2;
        double area, mx, my;
    };
    const Case cases[] = {
        {"N1 = N2 = 3, f1 = f2", 0.5, 3.5, 0.7, 3.2, 27.5, 400.0 / 3, 163.0 / 3},
        {"N1 = N2 = 2, crossings on girders", 1.0, 4.0, 1.5, 3.5, 25.0, 350.0 / 3, 62.5},
        {"N1 = N2 = 0", 0.2, 0.8, 0.3, 0.6, 4.5, 20.0, 2.15},
        {"N1 = N2, f1 > f2", 1.5, 4.5, 0.5, 3.5, 30.0, 150.0, 75.0},
        {"N1 = N2, f1 < f2", 0.5, 3.5, 1.5, 4.5, 30.0, 150.0, 75.0},
        {"N1 > N2, f1 <= f2", 0.5, 4.5, 1.5, 3.5, 30.0, 400.0 / 3, 75.0},
        {"N1 > N2 = 0, f1 <= f2", 0.5, 3.5, 7.2, 7.6, 17.0, 190.0 / 3, 68.2},
        {"N1 > N2, f1 > f2", 1.5, 5.5, 0.5, 2.5, 30.0, 400.0 / 3, 235.0 / 3},
        {"N1 > N2 = 0, f1 > f2", 1.5, 3.5, 0.2, 0.6, 12.0, 140.0 / 3, 20.2},
        {"N1 = 1, N2 = 2, f1 > f2", 1.5, 2.5, 0.5, 2.5, 15.0, 250.0 / 3, 155.0 / 6},
        {"N1 = 0 < N2, f1 > f2", 1.2, 1.6, 0.5, 2.5, 12.0, 220.0 / 3, 263.0 / 15},
        {"N1 < N2, f1 <= f2", 1.5, 2.5, 1.5, 4.5, 20.0, 350.0 / 3, 155.0 / 3},
        {"N1 = 0 < N2, f1 <= f2", 0.2, 0.6, 0.5, 3.5, 17.0, 320.0 / 3, 358.0 / 15},
    };
    for (const Case& c : cases) {
        SurfaceDeck d({{0, 10}, {1, 2, 3, 4, 5, 6, 7}, 8}, 6, linear_field);
        d.strip(c.yB1, c.yA1, c.yB2, c.yA2);
        d.integrate(unit_load());
        for (std::int32_t k = 1; k <= 6; ++k) {
            const double* f = FIELD[k - 1];
            EXPECT_NEAR(d.ws.SURFACE_TOTAL(k), f[0] * c.area + f[1] * c.mx + f[2] * c.my, 1e-9)
                << c.shape << ", component " << k;
        }
    }
}

TEST(SurfaceIntegration, EachPointEntersWithTheTrianglesOfBothTriangulations) {
    // N1 = 1, N2 = 2, f1 > f2: row 1 (X = 0) holds the set-B crossing at 1.5,
    // girder 2 at 2 and the set-A crossing at 2.5; row 2 (X = 10) the set-B
    // crossing at 0.5, girders 1 and 2 and the set-A crossing at 2.5.
    // Component k is 1 at point k alone (P1(1..3), then P2(1..4)), so it
    // gives a sixth of the plan area of the triangles of both passes that
    // have that corner. Pass 1: P1(2) P1(3) P2(3), P1(3) P2(4) P2(3),
    // P1(1) P1(2) P2(2), P1(2) P2(3) P2(2), and in the third cell only
    // P1(1) P2(2) P2(1); pass 2: P1(2) P2(4) P2(3), P1(2) P1(3) P2(4),
    // P1(1) P2(3) P2(2), P1(1) P1(2) P2(3), P1(1) P2(2) P2(1).
    const double points[7][2] = {{0, 1.5}, {0, 2}, {0, 2.5}, {10, 0.5}, {10, 1}, {10, 2}, {10, 2.5}};
    const double corner_area[7] = {15.0, 17.5, 7.5, 5.0, 17.5, 20.0, 7.5};
    SurfaceDeck d({{0, 10}, {1, 2, 3, 4, 5, 6, 7}, 8}, 12, [&](std::int32_t k, double x, double y) {
        if (k > 7) return 0.0;
        const double* p = points[k - 1];
        return std::abs(x - p[0]) < 1e-9 && std::abs(y - p[1]) < 1e-9 ? 1.0 : 0.0;
    });
    d.strip(1.5, 2.5, 0.5, 2.5);
    d.integrate(unit_load());
    for (std::int32_t k = 1; k <= 7; ++k) EXPECT_NEAR(d.ws.SURFACE_TOTAL(k), corner_area[k - 1] / 6.0, 1e-12) << k;
}

TEST(SurfaceIntegration, StripWithoutWidthGivesZero) {
    for (const bool split : {false, true}) {
        SurfaceDeck d({{0, 10}, {1, 3}, 4}, 6, [](std::int32_t k, double, double) { return 1.0 + k; });
        d.strip(2.0, 2.0, 2.5, 2.5);
        SurfacePanelLoad l = unit_load();
        l.split = split;
        l.qC = 3.0;
        d.integrate(l);
        for (std::int32_t k = 1; k <= 6; ++k) {
            EXPECT_EQ(d.ws.SURFACE_TOTAL(k), 0.0);
            EXPECT_EQ(d.ws.SURFACE_POSITIVE(k), 0.0);
            EXPECT_EQ(d.ws.SURFACE_NEGATIVE(k), 0.0);
        }
    }
}

TEST(SurfaceIntegration, SplitLoadTakesTheCrowdIntensityAndIgnoresThePartialCode) {
    // z = x - 4 over the 10 m x 4 m panel: negative for x < 4, positive
    // beyond; at qC = 2 the parts are 2 x 4 x (-8) and 2 x 4 x 18.
    SurfaceDeck d({{0, 10}, {1, 3}, 4}, 6, [](std::int32_t, double x, double) { return x - 4.0; });
    d.strip(0.0, 4.0, 0.0, 4.0);
    SurfacePanelLoad l = unit_load();
    l.qB1 = 5.0;
    l.qA2 = -7.0;
    l.split = true;
    l.qC = 2.0;
    l.partial_code = 3;
    l.xs = 0.2;
    l.xe = 0.7;
    d.integrate(l);
    for (std::int32_t k = 1; k <= 6; ++k) {
        EXPECT_EQ(d.ws.SURFACE_TOTAL(k), 0.0);
        // Each triangle crossed by x = 4 is split exactly; the rest falls on
        // one side: the parts are exact.
        EXPECT_NEAR(d.ws.SURFACE_POSITIVE(k), 144.0, 1e-9);
        EXPECT_NEAR(d.ws.SURFACE_NEGATIVE(k), -64.0, 1e-9);
    }
}

// --- partial panels ---------------------------------------------------------

TEST(SurfaceIntegration, PartialPanelLoadsTheGivenPartOfTheTenMetrePanel) {
    // 10 m x 4 m; component 1 has ordinate 1 and gives 4 x length, component 2
    // has ordinate x and gives 2 x (x1^2 - x0^2) for the loaded [x0, x1].
    struct Case {
        std::int32_t code;
        double xs, xe;
        double x0, x1;
    };
    const Case cases[] = {
        {2, 0.0, 0.25, 0.0, 2.5},     {2, 0.0, 2500.0, 0.0, 2.5},      {2, 0.0, -0.25, 0.0, 7.5},
        {2, 0.0, -2500.0, 0.0, 7.5},  {2, 0.0, 1.5, 0.0, 0.0015},      {2, 0.0, 1.0, 0.0, 10.0},
        {2, 0.0, 25000.0, 0.0, 10.0}, {1, 0.25, 0.0, 2.5, 10.0},       {1, 2500.0, 0.0, 2.5, 10.0},
        {1, -0.25, 0.0, 7.5, 10.0},   {3, 0.2, 0.7, 2.0, 7.0},         {3, 2000.0, 7000.0, 2.0, 7.0},
        {3, -0.8, -0.3, 2.0, 7.0},    {3, -8000.0, -3000.0, 2.0, 7.0}, {3, 0.2, 7000.0, 2.0, 7.0},
        {0, 0.2, 0.7, 0.0, 10.0},     {4, 0.2, 0.7, 0.0, 10.0},
    };
    for (const Case& c : cases) {
        SurfaceDeck d({{0, 10}, {1, 3}, 4}, 6,
                      [](std::int32_t k, double x, double) { return k == 1 ? 1.0 : (k == 2 ? x : 0.0); });
        d.strip(0.0, 4.0, 0.0, 4.0);
        SurfacePanelLoad l = unit_load();
        l.partial_code = c.code;
        l.xs = c.xs;
        l.xe = c.xe;
        d.integrate(l);
        EXPECT_NEAR(d.ws.SURFACE_TOTAL(1), 4.0 * (c.x1 - c.x0), 1e-9) << c.code << " " << c.xs << " " << c.xe;
        EXPECT_NEAR(d.ws.SURFACE_TOTAL(2), 2.0 * (c.x1 * c.x1 - c.x0 * c.x0), 1e-9)
            << c.code << " " << c.xs << " " << c.xe;
    }
}

TEST(SurfaceIntegration, PartialLengthBetweenCoincidentPointsTakesAllOrNothing) {
    // Both crossings of cross beam 2 lie where those of cross beam 1 lie in
    // plan: a panel of no length. A positive length keeps it all, a negative
    // one keeps nothing; no division by the zero length.
    for (const double xe : {2500.0, -2500.0}) {
        SurfaceDeck d({{0, 0}, {1, 3}, 4}, 6, [](std::int32_t, double, double y) { return y; });
        d.strip(0.0, 4.0, 0.0, 4.0);
        SurfacePanelLoad l = unit_load();
        l.partial_code = 2;
        l.xe = xe;
        d.integrate(l);
        for (std::int32_t k = 1; k <= 6; ++k) {
            EXPECT_EQ(d.ws.SURFACE_TOTAL(k), 0.0);
            EXPECT_TRUE(std::isfinite(d.ws.SURFACE_TOTAL(k)));
        }
    }
}

TEST(SurfaceIntegration, PartialLengthFromACoincidentPairTakesTheFarOrTheNearOrdinate) {
    // Cross beams meeting at the set-B crossing (0, 0); the set-A crossings
    // at (0, 4) and (10, 4); no girder inside. Component 1 is 6 at row 2's
    // set-B crossing, 0 elsewhere. A positive length keeps that pair's far
    // end (t = 1): the triangle (0, 0), (0, 4), (2.5, 4), the set-A pair
    // cut 2.5 m along its 10 m, weighted by 6 / 3 on half its area. A negative one takes the near end
    // (t = 0), where the ordinate is 0.
    for (const double xe : {2500.0, -2500.0}) {
        SurfaceDeck d({{0, 10}, {1, 3}, 4}, 6, [](std::int32_t, double, double) { return 0.0; });
        for (LoadLineSet* set : {&d.ws.line_b, &d.ws.line_a})
            for (std::int32_t c = 1; c <= 2; ++c) {
                set->IL_ALONG_INT1(c) = 0;
                set->IL_ALONG_INT2(c) = 1;
            }
        d.ws.line_a.IL_ALONG_POS(1) = d.ws.line_a.IL_ALONG_POS(2) = 4.0;
        d.ws.line_a.IL_ALONG_PAIR(1, 2) = d.ws.line_a.IL_ALONG_PAIR(2, 2) = 4.0;
        d.ws.line_a.IL_ALONG_PAIR(2, 1) = 10.0;
        d.ws.line_b.IL_ALONG_ORD(2, 1) = 6.0;
        SurfacePanelLoad l = unit_load();
        l.partial_code = 2;
        l.xe = xe;
        d.integrate(l);
        EXPECT_NEAR(d.ws.SURFACE_TOTAL(1), xe > 0.0 ? 0.5 * 2.5 * 4.0 : 0.0, 1e-12) << xe;
    }
}

TEST(SurfaceIntegration, PointsPairedSeveralTimesMoveEachTime) {
    // Row 1 has girders 1, 2, 3 inside the strip (relative positions 1/7,
    // 1/5, 33/35), row 2 only girder 4 (relative position 1/2). Girders 1 and
    // 2 pair with row 2's set-B crossing, girder 3 with its set-A crossing:
    // with xe = 0.5 the set-B crossing (10, 5.5) moves three times, to
    // (1.25, 1.6), the set-A crossing (10, 6.5) twice, to (2.5, 4.575), and
    // girder 4's point (10, 6), never paired, stays. Expected: the triangles
    // of both triangulations over these points, by hand.
    SurfaceDeck d({{0, 10}, {1.0, 1.2, 3.8, 6.0}, 7}, 6,
                  [](std::int32_t k, double x, double y) { return k == 1 ? 1.0 : (k == 2 ? x : (k == 3 ? y : 0.0)); });
    d.strip(0.5, 4.0, 5.5, 6.5);
    SurfacePanelLoad l = unit_load();
    l.partial_code = 2;
    l.xe = 0.5;
    d.integrate(l);
    EXPECT_NEAR(d.ws.SURFACE_TOTAL(1), 15.8125, 1e-9);
    EXPECT_NEAR(d.ws.SURFACE_TOTAL(2), 10015.0 / 192.0, 1e-9);
    EXPECT_NEAR(d.ws.SURFACE_TOTAL(3), 57.503125, 1e-9);
}

// --- the section's own panel --------------------------------------------------

TEST(SurfaceIntegration, OwnPanelTakesTheSideOfJumpValues) {
    // Two independent girders b = 2 m apart, span 20 m in panels of 5 m; the
    // element of girder 1 from cross beam 2 (end I, x = 5) to 3 (end J,
    // x = 10). The shear lines: end I -x/L left of x = 5 and (L - x)/L right of
    // it, -0.25 at its node and +0.75 on the element side; end J -x/L left of
    // x = 10 (the element side, -0.5) and (L - x)/L right of it, +0.5 at its
    // node. Girder 2's ordinates are 0. The axial ordinates are 0 in the table
    // and 1.0 (end I) and 2.0 (end J) on the element side.
    const double L = 20.0, b = 2.0;
    struct Case {
        bool axes_swapped;
        std::int32_t shear_i, other_i, shear_j, other_j;
    };
    for (const Case& c : {Case{false, 2, 3, 8, 9}, Case{true, 3, 2, 9, 8}}) {
        // The node's own ordinate: the left value at x = 5, the right one at x = 10.
        auto shear_i = [L](double x) { return x <= 5.0 ? -x / L : (L - x) / L; };
        auto shear_j = [L](double x) { return x < 10.0 ? -x / L : (L - x) / L; };
        SurfaceDeck d({{0, 5, 10, 15, 20}, {1.0, 1.0 + b}, 4.0}, 12, [&](std::int32_t k, double x, double y) {
            if (y > 1.5) return 0.0;
            if (k == 2 || k == 3) return shear_i(x);
            if (k == 8 || k == 9) return shear_j(x);
            return 0.0;
        });
        for (std::int32_t s = 1; s <= 5; ++s) {
            d.cross(d.ws.line_b, s, 1.0);
            d.cross(d.ws.line_a, s, 1.0 + b);
        }
        CurrentSection& cs = d.ws.section;
        cs.CURRENT_SECTION_GIRDER = 1;
        cs.CURRENT_SECTION_SWAY_I = 2;
        cs.CURRENT_SECTION_SWAY_J = 3;
        cs.AXES_SWAPPED = c.axes_swapped;
        // Set B lies on the section girder and takes its section values; set A
        // on girder 2 keeps girder 2's plain ordinates.
        d.ws.IL_SIDE_SECTION_I(c.shear_i) = d.ws.line_b.IL_SIDE_LINE_I(c.shear_i) = 0.75;
        d.ws.IL_SIDE_SECTION_J(c.shear_j) = d.ws.line_b.IL_SIDE_LINE_J(c.shear_j) = -0.5;
        d.ws.IL_SIDE_SECTION_I(1) = d.ws.line_b.IL_SIDE_LINE_I(1) = 1.0;
        d.ws.IL_SIDE_SECTION_J(7) = d.ws.line_b.IL_SIDE_LINE_J(7) = 2.0;

        SideVector sum;
        for (std::int32_t s = 1; s <= 4; ++s) {
            d.integrate(unit_load(s));
            for (std::int32_t k = 1; k <= 12; ++k) sum(k) += d.ws.SURFACE_TOTAL(k);
        }
        EXPECT_NEAR(sum(c.shear_i), 5.0 * b / 2, 1e-9);  // the node's -0.25 would give 2.5 x b / 2
        EXPECT_NEAR(sum(c.other_i), 2.5 * b / 2, 1e-9);
        EXPECT_NEAR(sum(c.shear_j), 0.0, 1e-9);
        EXPECT_NEAR(sum(c.other_j), 2.5 * b / 2, 1e-9);
        // One corner of the 5 m x b panel at the side value: a quarter of it.
        EXPECT_NEAR(sum(1), 1.0 * 5.0 * b / 4, 1e-9);
        EXPECT_NEAR(sum(7), 2.0 * 5.0 * b / 4, 1e-9);
    }
}

TEST(SurfaceIntegration, ReversedEndsTakeTheirOwnRows) {
    // The element runs from cross beam 3 (end I) back to 2 (end J): row 1 of
    // panel 2 is end J's, row 2 end I's. Only girder 1's side values are
    // non-zero, so the panel gives a quarter of 5 m x 2 m times each.
    SurfaceDeck d({{0, 5, 10}, {1.0, 3.0}, 4.0}, 12, [](std::int32_t, double, double) { return 0.0; });
    for (std::int32_t s = 1; s <= 3; ++s) {
        d.cross(d.ws.line_b, s, 1.0);
        d.cross(d.ws.line_a, s, 3.0);
    }
    d.ws.section.CURRENT_SECTION_GIRDER = 1;
    d.ws.section.CURRENT_SECTION_SWAY_I = 3;
    d.ws.section.CURRENT_SECTION_SWAY_J = 2;
    d.ws.line_b.IL_SIDE_LINE_I(2) = 4.0;
    d.ws.line_b.IL_SIDE_LINE_J(8) = 8.0;
    SurfacePanelLoad l = unit_load(2);
    l.qB1 = 1.0;  // on cross beam 2 (end J)
    l.qB2 = 3.0;  // on cross beam 3 (end I)
    d.integrate(l);
    EXPECT_NEAR(d.ws.SURFACE_TOTAL(2), 3.0 * 4.0 * 2.5, 1e-9);
    EXPECT_NEAR(d.ws.SURFACE_TOTAL(8), 1.0 * 8.0 * 2.5, 1e-9);
    // The neighbouring panel is not the element's: plain ordinates, all 0.
    d.integrate(unit_load(1));
    for (std::int32_t k = 1; k <= 12; ++k) EXPECT_EQ(d.ws.SURFACE_TOTAL(k), 0.0);
}

TEST(SurfaceIntegration, OwnPanelGirderPointsTakeTheSectionValues) {
    // A strip from the upper to the lower deck edge (stations 0 and 4, girders
    // at 1 and 3) over the element of girder 1 from cross beam 2 (end I,
    // X = 5) to 3 (end J, X = 10). The table holds 6 for components 2 and 3
    // on cross beam 2, 0 elsewhere. Intensities 1 and 3 across cross beam 2
    // (1.5 and 2.5 at the girders), 1 on cross beam 3. On the 5 m panel a
    // point weighs 5/4 x the widths of its cells: 1.25 at the crossings,
    // 3.75 at the girders.
    for (const bool dummy : {false, true}) {
        SurfaceDeck d({{0, 5, 10}, {1.0, 3.0}, 4.0}, 12,
                      [](std::int32_t k, double x, double) { return (k == 2 || k == 3) && x == 5.0 ? 6.0 : 0.0; });
        for (std::int32_t s = 1; s <= 3; ++s) {
            d.cross(d.ws.line_b, s, 0.0);
            d.cross(d.ws.line_a, s, 4.0);
        }
        d.ws.DUMMY_OUTER_GIRDERS = dummy;
        d.ws.section.CURRENT_SECTION_GIRDER = 1;
        d.ws.section.CURRENT_SECTION_SWAY_I = 2;
        d.ws.section.CURRENT_SECTION_SWAY_J = 3;
        d.ws.IL_SIDE_SECTION_I(2) = 4.0;
        d.ws.IL_SIDE_SECTION_I(1) = 2.0;
        d.ws.IL_SIDE_SECTION_I(3) = 100.0;   // no shear component with the axes as they are
        d.ws.IL_SIDE_SECTION_I(8) = 1000.0;  // end J's component: not on end I's row
        d.ws.IL_SIDE_SECTION_J(8) = 10.0;
        d.ws.IL_SIDE_SECTION_J(2) = 1000.0;  // end I's component: not on end J's row
        d.ws.line_a.IL_SIDE_LINE_I(2) = 8.0;
        SurfacePanelLoad l = unit_load(2);
        l.qA1 = 3.0;
        d.integrate(l);
        // Component 2: set B 0 (its side value), girder 1 1.5 x 4 x 3.75,
        // girder 2 2.5 x 6 x 3.75 from the table or 2.5 x 4 x 3.75 as a dummy
        // deck's girder, set A 3 x 8 x 1.25.
        EXPECT_NEAR(d.ws.SURFACE_TOTAL(2), dummy ? 90.0 : 108.75, 1e-9);
        // Component 3 keeps the table: 1 x 6 x 1.25 + 1.5 x 6 x 3.75 + 2.5 x 6 x 3.75 + 3 x 6 x 1.25.
        EXPECT_NEAR(d.ws.SURFACE_TOTAL(3), 120.0, 1e-9);
        EXPECT_NEAR(d.ws.SURFACE_TOTAL(1), dummy ? 30.0 : 11.25, 1e-9);
        EXPECT_NEAR(d.ws.SURFACE_TOTAL(8), dummy ? 75.0 : 37.5, 1e-9);
        EXPECT_NEAR(d.ws.SURFACE_TOTAL(7), 0.0, 1e-12);
    }
}

// --- workspaces on threads ----------------------------------------------------

TEST(SurfaceIntegration, WorkspacesOnTwoThreadsGiveBitwiseTheSameResults) {
    SurfaceDeck d({{0, 10}, {1, 2, 3, 4, 5, 6, 7}, 8}, 6, [](std::int32_t k, double x, double y) {
        return std::sin(0.3 * k * x + y) - 0.2;  // of both signs
    });
    struct Panel {
        double yB1, yA1, yB2, yA2;
        std::int32_t code;
        double xs, xe;
        bool split;
    };
    const std::vector<Panel> panels = {
        {0.5, 3.5, 0.7, 3.2, 0, 0, 0, false},    {1.5, 5.5, 0.5, 2.5, 3, 0.2, 0.7, false},
        {1.5, 2.5, 0.5, 2.5, 0, 0, 0, true},     {0.5, 4.5, 1.5, 3.5, 2, 0, 2500, false},
        {0.2, 0.6, 0.5, 3.5, 1, -0.4, 0, false}, {1.0, 4.0, 1.5, 3.5, 0, 0, 0, true},
    };
    auto run = [&](DeckOrdinateWorkspace& ws, std::vector<double>& out) {
        for (int repeat = 0; repeat < 50; ++repeat) {
            for (const Panel& p : panels) {
                SurfacePanelLoad l = unit_load();
                l.qB1 = 1.5;
                l.qA2 = 0.5;
                l.partial_code = p.code;
                l.xs = p.xs;
                l.xe = p.xe;
                l.split = p.split;
                l.qC = 2.0;
                // The strip, in this workspace's own line sets.
                LoadLineSet* sets[2] = {&ws.line_b, &ws.line_a};
                const double ys[2][2] = {{p.yB1, p.yB2}, {p.yA1, p.yA2}};
                for (int i = 0; i < 2; ++i)
                    for (std::int32_t c = 1; c <= 2; ++c) d.cross(*sets[i], c, ys[i][c - 1]);
                integrate_surface_load_on_influence_surface(*d.model, d.table(), l, ws);
                if (repeat == 0)
                    for (std::int32_t k = 1; k <= 6; ++k) {
                        out.push_back(ws.SURFACE_TOTAL(k));
                        out.push_back(ws.SURFACE_POSITIVE(k));
                        out.push_back(ws.SURFACE_NEGATIVE(k));
                    }
            }
        }
    };
    DeckOrdinateWorkspace ws0, ws1, ws2;
    for (DeckOrdinateWorkspace* ws : {&ws0, &ws1, &ws2}) size_deck_workspace(*ws, 2, 7);
    std::vector<double> serial, first, second;
    run(ws0, serial);
    std::thread t1([&] { run(ws1, first); });
    std::thread t2([&] { run(ws2, second); });
    t1.join();
    t2.join();
    ASSERT_EQ(serial.size(), first.size());
    ASSERT_EQ(serial.size(), second.size());
    EXPECT_EQ(std::memcmp(serial.data(), first.data(), serial.size() * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(serial.data(), second.data(), serial.size() * sizeof(double)), 0);
}

}  // namespace
}  // namespace ortelan
