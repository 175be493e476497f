// The dead-load items on real influence lines: two independent simply
// supported girders of 20 m, 4 m apart, cross beams every 5 m, the deck lines
// on the girder lines, a plane grid. The frame core solves the unit loads and
// the same loads lumped to the grid nodes in one stage; the regrouped
// influence lines, loaded with the items, give the hand values of beam theory
// and the frame solution of the lumped loads.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../frame/stage_harness.h"
#include "deck_grid_fixture.h"
#include "influence/dead_load_items.h"
#include "influence/influence_lines.h"

namespace ortelan {
namespace {

using test::near_rel;

constexpr std::int32_t GIRDERS = 2, SWAYS = 5;
constexpr double SPAN = 20.0, PANEL = 5.0, WIDTH = 4.0;

// Named cases; frame load case k carries named case k lumped to the nodes.
enum Case : std::int32_t {
    SURFACE = 1,        // 10 kN/m2 over the deck
    LINE_GIRDER_1 = 2,  // 5 kN/m on girder 1's line
    LINE_MIDDLE = 3,    // 5 kN/m on the middle line (ratio 0.5)
    POINT_ON_NODE = 4,  // 100 kN at girder 1's midspan node
    POINT_NOT_GIVEN,    // the same given without distances
    POINT_ACROSS,       // 100 kN 2.0 m off girder 1 at midspan
    SURFACE_ACROSS,     // 10 kN/m2 on girder 1's line, 20 on girder 2's
    LINE_PARTIAL,       // a line at ratio 0.25, intensities varying, panel 2 loaded in part
    POINT_BETWEEN,      // 100 kN in the middle of the panel between cross beams 2 and 3 and the girders
    DEAD_TOTAL,         // CASE_MARK_1: nothing loaded here
    SNOW,               // 1 kN/m2 over the deck
    DEAD_AND_SNOW,
    CROWD_MAX,
    CROWD_MIN,
    CASES = CROWD_MIN
};
constexpr std::int32_t LUMPED_CASES = SNOW;

class HarnessDeck : public test::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_Z2D, WF_Z2F, WF_Z2R}));
        build();
        run_stage();
        save_influence_lines_displacement(*m, files);
        save_influence_lines_reaction(*m, files);
        save_influence_lines_force(*m, files);
        items = prepare_dead_load_items(*m);
        nodes = compute(WF_Z2D, 6, {.displacement = true});
        reactions = compute(WF_Z2R, 6, {});
        forces = compute(WF_Z2F, 12, {.element = true});
    }

    static std::int32_t id(std::int32_t g, std::int32_t s) { return (g - 1) * SWAYS + s; }
    // Girder g's element in panel s.
    static std::int32_t element(std::int32_t g, std::int32_t s) { return (g - 1) * (SWAYS - 1) + s; }

    void build() {
        m = std::make_unique<Model>();
        test::size_model_tables(*m, {.nodes = GIRDERS * SWAYS,
                                     .elements = GIRDERS * (SWAYS - 1),
                                     .load_cases = LUMPED_CASES,
                                     .lines = 2,
                                     .girders = GIRDERS,
                                     .sways = SWAYS,
                                     .cross_beams = SWAYS,
                                     .deck_loads = 8,
                                     .point_loads = 8});
        m->GIRDER_TYPE = GIRDER_NON_COMPOSITE;
        m->NUMBER_TIME_DEPENDENT_CASE = 3;
        m->NUMBER_LOAD_CASE = LUMPED_CASES;
        for (std::int32_t c = 1; c <= LUMPED_CASES; ++c) {
            m->LOAD_CASE_NAME(c) = "CASE" + std::to_string(c);
            m->LOAD_CASE_OUTPUT_ORDER(c) = c;
        }
        m->NUMBER_SECTION = m->NUMBER_MATERIAL = 1;
        set_properties(test::BeamProperties{});
        for (std::int32_t g = 1; g <= GIRDERS; ++g)
            for (std::int32_t s = 1; s <= SWAYS; ++s) node(PANEL * (s - 1), overhang + WIDTH * (g - 1), 0.0);
        for (std::int32_t g = 1; g <= GIRDERS; ++g)
            for (std::int32_t s = 1; s < SWAYS; ++s) beam(id(g, s), id(g, s + 1), 0, 1, 0);
        for (std::int32_t g = 1; g <= GIRDERS; ++g) {
            support(id(g, 1), "111100");
            support(id(g, SWAYS), "011000");
        }
        for (std::int32_t n = 1; n <= m->NUMBER_NODE; ++n) m->NODE_INFLUENCE(n) = LOGICAL_TRUE;
        options.IS_GRID_MODEL = true;
        test::fill_deck_grid(*m, {{0.0, 5.0, 10.0, 15.0, 20.0}, {overhang, overhang + WIDTH}, WIDTH + 2.0 * overhang},
                             [](std::int32_t g, std::int32_t s) { return id(g, s); });
        for (std::int32_t k = 1; k <= 4; ++k) m->DECK_LOAD_TYPE_CODE(k) = k;
        m->NUMBER_CASE_NAME = CASES;
        m->CASE_MARK_1 = DEAD_TOTAL;
        m->CASE_SLOT(1) = CROWD_MAX;
        m->CASE_SLOT(2) = CROWD_MIN;
        define_loads();
    }

    std::int32_t deck_row(std::int32_t kind, std::int32_t c, std::int32_t l1, std::int32_t l2, double side1,
                          double side2) {
        const std::int32_t i = ++m->NUMBER_DECK_LOAD;
        m->DECK_LOAD_KIND(i) = kind;
        m->DECK_LOAD_CASE(i) = c;
        m->DECK_LOAD_LINES(i, 1) = l1;
        m->DECK_LOAD_LINES(i, 2) = l2;
        for (std::int32_t s = 1; s <= SWAYS; ++s)
            for (std::int32_t e = 1; e <= 2; ++e) {
                m->DECK_LOAD_SURFACE(i, 1, s, e) = side1;
                m->DECK_LOAD_SURFACE(i, 2, s, e) = side2;
            }
        return i;
    }
    void point_load(std::int32_t c, std::int32_t g, std::int32_t s, double P, double a, double b, double e) {
        const std::int32_t j = ++m->NUMBER_POINT_LOAD;
        m->POINT_LOAD_KIND(j) = 4;
        m->POINT_LOAD_CASE(j) = c;
        m->POINT_LOAD_REF_1(j, 1) = -g;
        m->POINT_LOAD_REF_2(j, 1) = s;
        m->POINT_LOAD_VALUE(j, 1) = P;
        m->POINT_LOAD_VALUE(j, 2) = a;
        m->POINT_LOAD_VALUE(j, 3) = b;
        m->POINT_LOAD_VALUE(j, 4) = e;
    }
    // Downward load P at grid point (g, s) in frame case c.
    void lump(std::int32_t c, std::int32_t g, std::int32_t s, double P) { load(id(g, s), 3, -P, c); }

    void define_loads() {
        // Surface rows: a quarter of each panel's load to each corner.
        deck_row(3, SURFACE, 1, 2, 10.0, 10.0);
        deck_row(3, SURFACE_ACROSS, 1, 2, 10.0, 20.0);
        for (std::int32_t s = 1; s < SWAYS; ++s)
            for (std::int32_t t : {s, s + 1})
                for (std::int32_t g = 1; g <= GIRDERS; ++g) {
                    lump(SURFACE, g, t, 10.0 * PANEL * WIDTH / 4);
                    lump(SURFACE_ACROSS, g, t, (g == 1 ? 10.0 : 20.0) * PANEL * WIDTH / 4);
                    lump(SNOW, g, t, 1.0 * PANEL * WIDTH / 4);
                }
        m->NUMBER_SNOW = 1;
        m->SNOW_LINE(1, 1) = 1;
        m->SNOW_LINE(1, 2) = 2;
        m->SNOW_LOAD(1) = 1.0;

        // Line rows: half of each panel's load to each end, across to the
        // girders by the ratio.
        deck_row(2, LINE_GIRDER_1, 1, 2, 5.0, 0.0);
        deck_row(1, LINE_MIDDLE, 1, 2, 5.0, 0.5);
        for (std::int32_t s = 1; s < SWAYS; ++s)
            for (std::int32_t t : {s, s + 1}) {
                lump(LINE_GIRDER_1, 1, t, 5.0 * PANEL / 2);
                lump(LINE_MIDDLE, 1, t, 5.0 * PANEL / 4);
                lump(LINE_MIDDLE, 2, t, 5.0 * PANEL / 4);
            }
        // Ratio 0.25; 2 + s after cross beam s and 1.5 + s before it;
        // panel 2 loaded from 2000 mm to 0.25 before its end.
        const std::int32_t i = deck_row(2, LINE_PARTIAL, 1, 2, 0.0, 0.25);
        for (std::int32_t s = 1; s <= SWAYS; ++s) {
            m->DECK_LOAD_SURFACE(i, 1, s, 1) = s > 1 ? 1.5 + s : 0.0;
            m->DECK_LOAD_SURFACE(i, 1, s, 2) = s < SWAYS ? 2.0 + s : 0.0;
        }
        m->DECK_LOAD_INTERVAL(i, 2) = 3;
        m->DECK_LOAD_LINE(i, 2, 1) = 2000.0;
        m->DECK_LOAD_LINE(i, 2, 2) = -0.25;
        for (std::int32_t s = 1; s < SWAYS; ++s) {
            const double qa = 2.0 + s, qb = 2.5 + s;
            const double x1 = s == 2 ? 0.4 : 0.0, x2 = s == 2 ? 0.75 : 1.0, w = x2 - x1;
            const double fa = qa * PANEL * 0.5 * w, fb = qb * PANEL * 0.5 * w;
            const double at_s = (1 - x1) * fa + (1 - x2) * fb, at_next = x1 * fa + x2 * fb;
            for (std::int32_t g = 1; g <= GIRDERS; ++g) {
                const double across = g == 1 ? 0.75 : 0.25;
                lump(LINE_PARTIAL, g, s, across * at_s);
                lump(LINE_PARTIAL, g, s + 1, across * at_next);
            }
        }

        // Point loads.
        point_load(POINT_ON_NODE, 1, 3, 100.0, 0.0, 0.0, 0.0);
        lump(POINT_ON_NODE, 1, 3, 100.0);
        point_load(POINT_NOT_GIVEN, 1, 3, 100.0, POINT_LOAD_NOT_GIVEN, POINT_LOAD_NOT_GIVEN, POINT_LOAD_NOT_GIVEN);
        lump(POINT_NOT_GIVEN, 1, 3, 100.0);
        point_load(POINT_ACROSS, 1, 3, 100.0, 0.0, 0.0, 2.0);
        lump(POINT_ACROSS, 1, 3, 50.0);
        lump(POINT_ACROSS, 2, 3, 50.0);
        point_load(POINT_BETWEEN, 1, 2, 100.0, 2.5, 2.5, 2.0);
        for (std::int32_t g = 1; g <= GIRDERS; ++g)
            for (std::int32_t s : {2, 3}) lump(POINT_BETWEEN, g, s, 25.0);

        // Crowd over the deck, one span of 20 m.
        m->LIVE_REQUEST_CROWD = 1;
        m->LIVE_LANE_LINE(1, 1) = 1;
        m->LIVE_LANE_LINE(1, 2) = 2;
        m->NUMBER_SPAN = 1;
        m->SPAN_SWAY(1, 1) = 1;
        m->SPAN_SWAY(1, 2) = SWAYS;
        m->IMPACT_SPAN_LENGTH(1, 1) = SPAN;
    }

    // Every target of an influence member loaded with the items.
    Cube<double> compute(int member, std::int32_t ncomp, const DeadLoadTargetMode& mode) {
        const auto lines = records(member, static_cast<std::size_t>(ncomp) * static_cast<std::size_t>(m->NUMBER_NODE));
        Cube<double> result(static_cast<std::int32_t>(lines.size()), std::int32_t{CASES}, ncomp);
        DeckOrdinateWorkspace ws;
        size_deck_workspace(ws, m->NUMBER_SWAY, m->NUMBER_GIRDER);
        for (const auto& line : lines) {
            const OrdinateTable o{line.v.data(), ncomp};
            const std::int32_t target = line.ids[0];
            prepare_dead_load_target(*m, mode, target, o, ws);
            apply_dead_load_items(*m, items, mode, o, ws, result, target);
        }
        return result;
    }

    bool supported(std::int32_t n) const {
        for (std::int32_t d = 1; d <= 3; ++d)
            if (m->BOUNDARY_CODE(6 * (n - 1) + d) != 0) return true;
        return false;
    }

    // The deck's overhang beyond each outer girder (the deck lines on the
    // girder lines when 0).
    double overhang = 0.0;
    DeadLoadItems items;
    Cube<double> nodes, reactions, forces;
};

// The same girders under a deck 1 m wider than them on each side: the deck
// lines are the edges, the loads between them reach the girders by the
// lever rule of the extrapolated ordinates.
class HarnessWideDeck : public HarnessDeck {
protected:
    void SetUp() override {
        overhang = 1.0;
        HarnessDeck::SetUp();
    }
};

// Beam theory on girder 1 (a 20 m span carrying its half of the deck): the
// frame core's end forces have sagging +My at end I and -My at end J.
TEST_F(HarnessDeck, HandValues) {
    const std::int32_t mid_i = element(1, 3), mid_j = element(1, 2);
    const struct {
        const char* what;
        std::int32_t c;
        double moment;  // at midspan
    } rows[] = {
        {"surface row of 10 kN/m2", SURFACE, 1000.0},
        {"line row on girder 1", LINE_GIRDER_1, 250.0},
        {"line row on the middle line", LINE_MIDDLE, 125.0},
        {"point load on the midspan node", POINT_ON_NODE, 500.0},
        {"point load without distances", POINT_NOT_GIVEN, 500.0},
        {"point load 2.0 m across", POINT_ACROSS, 250.0},
        {"snow row of 1 kN/m2", SNOW, 100.0},
        {"crowd maximum", CROWD_MAX, 350.0},
        {"crowd minimum", CROWD_MIN, 0.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_TRUE(near_rel(forces(mid_i, row.c, 5), row.moment, 1000.0));
        // End J of the element ending at midspan: the opposite sign (for the
        // crowd the negative part goes to the maximum there).
        EXPECT_TRUE(near_rel(forces(mid_j, row.c, 11), -row.moment, 1000.0));
    }
    // Girder 2 takes its share of the middle line and of the load across.
    EXPECT_TRUE(near_rel(forces(element(2, 3), LINE_MIDDLE, 5), 125.0));
    EXPECT_TRUE(near_rel(forces(element(2, 3), POINT_ACROSS, 5), 250.0));

    // 200 kN at each of the four supports, 800 kN in all.
    double total = 0.0;
    for (std::int32_t g = 1; g <= GIRDERS; ++g)
        for (std::int32_t s : {1, SWAYS}) {
            EXPECT_TRUE(near_rel(reactions(id(g, s), SURFACE, 3), 200.0)) << g << " " << s;
            total += reactions(id(g, s), SURFACE, 3);
        }
    EXPECT_TRUE(near_rel(total, 10.0 * SPAN * WIDTH));

    // The shear 5 m from the support: 200 - 20 x 5 on both sides of the
    // section, with the unit jump at the element's own end.
    EXPECT_TRUE(near_rel(std::abs(forces(element(1, 2), SURFACE, 3)), 100.0));
    EXPECT_TRUE(near_rel(std::abs(forces(element(1, 1), SURFACE, 9)), 100.0));
    // The same for the line row on girder 1 (5 kN/m: 50 - 5 x 5), whose
    // own panel takes the side values at the section's cross beams.
    EXPECT_TRUE(near_rel(std::abs(forces(element(1, 2), LINE_GIRDER_1, 3)), 25.0));
    EXPECT_TRUE(near_rel(std::abs(forces(element(1, 1), LINE_GIRDER_1, 9)), 25.0));
    // The middle line puts half of it on each girder, the side values taken
    // between the section girder and its neighbour.
    for (std::int32_t g = 1; g <= GIRDERS; ++g) {
        EXPECT_TRUE(near_rel(std::abs(forces(element(g, 2), LINE_MIDDLE, 3)), 12.5)) << g;
        EXPECT_TRUE(near_rel(std::abs(forces(element(g, 1), LINE_MIDDLE, 9)), 12.5)) << g;
    }
    // The crowd (3.5 x 2 kN/m on the girder) where it raises the shear
    // (0.75 x 15 / 2) and where it lowers it (0.25 x 5 / 2).
    for (const auto& [e, k] : {std::pair{element(1, 2), 3}, std::pair{element(1, 1), 9}}) {
        SCOPED_TRACE(e);
        const double a = std::abs(forces(e, CROWD_MAX, k)), b = std::abs(forces(e, CROWD_MIN, k));
        EXPECT_TRUE(near_rel(std::max(a, b), 39.375));
        EXPECT_TRUE(near_rel(std::min(a, b), 4.375));
    }

    // Displacements: the crowd's downward deflection goes to the maximum.
    for (std::int32_t s = 2; s < SWAYS; ++s) {
        SCOPED_TRACE(s);
        const double uz = nodes(id(1, s), SURFACE, 3);
        ASSERT_LT(uz, 0.0);
        EXPECT_TRUE(near_rel(nodes(id(1, s), CROWD_MAX, 3), 0.35 * uz));
        EXPECT_TRUE(near_rel(nodes(id(1, s), CROWD_MIN, 3), 0.0, std::abs(uz)));
    }
}

// Every case's displacements and reactions, and its end forces but for the
// shear and axial force at the element's own ends, equal the frame solution
// of the same loads lumped to the grid nodes.
TEST_F(HarnessDeck, SuperpositionOfLumpedLoads) {
    const auto z0d = records(WF_Z0D, neq()), z0r = records(WF_Z0R, neq()), z0f = records(WF_Z0F, nforce());
    for (std::int32_t c = 1; c <= LUMPED_CASES; ++c) {
        SCOPED_TRACE(c);
        const auto& d = z0d[static_cast<std::size_t>(c - 1)].v;
        const auto& r = z0r[static_cast<std::size_t>(c - 1)].v;
        const auto& f = z0f[static_cast<std::size_t>(c - 1)].v;
        auto scale = [](const std::vector<double>& v) {
            double s = 0.0;
            for (double x : v) s = std::max(s, std::abs(x));
            return s;
        };
        const double sd = scale(d), sr = scale(r), sf = scale(f);
        if (c != DEAD_TOTAL) {
            EXPECT_GT(sd, 0.0);
            EXPECT_GT(sr, 0.0);
        }
        for (std::int32_t n = 1; n <= m->NUMBER_NODE; ++n)
            for (std::int32_t k = 1; k <= 6; ++k) {
                const std::size_t at = 6 * static_cast<std::size_t>(n - 1) + static_cast<std::size_t>(k - 1);
                EXPECT_TRUE(near_rel(nodes(n, c, k), d[at], sd)) << "displacement " << n << " " << k;
                // Reactions at the supports (the loaders pass over nodes
                // without a translational support).
                if (supported(n)) {
                    EXPECT_TRUE(near_rel(reactions(n, c, k), r[at], sr)) << "reaction " << n << " " << k;
                }
            }
        for (std::int32_t e = 1; e <= m->NUMBER_ELEMENT; ++e)
            for (std::int32_t k = 1; k <= 12; ++k) {
                if (k == 1 || k == 3 || k == 7 || k == 9) continue;
                const std::size_t at = 12 * static_cast<std::size_t>(e - 1) + static_cast<std::size_t>(k - 1);
                EXPECT_TRUE(near_rel(forces(e, c, k), f[at], sf)) << "end force " << e << " " << k;
            }
    }
}

// Girder 1's share of a load across the deck (girders at 1 and 5, edges
// at 0 and 6) is its ordinate (5 - y) / 4: 3 m of a full-width surface
// load, 1.25 of a line on the upper edge, 0.5 of the middle line; the
// crowd takes the 3.125 m where it is positive and the 0.125 m beyond
// girder 2 where it is negative.
TEST_F(HarnessWideDeck, EdgesOutsideTheGirders) {
    const std::int32_t mid_i = element(1, 3), mid_j = element(1, 2);
    const struct {
        const char* what;
        std::int32_t c;
        double moment;  // at midspan, beam theory: w L^2 / 8
        double shear;   // 5 m from the support: w x 5
    } rows[] = {
        {"surface row of 10 kN/m2", SURFACE, 30.0 * 50.0, 30.0 * 5.0},
        {"line row on the upper edge", LINE_GIRDER_1, 6.25 * 50.0, 6.25 * 5.0},
        {"line row on the middle line", LINE_MIDDLE, 2.5 * 50.0, 2.5 * 5.0},
        {"snow row of 1 kN/m2", SNOW, 3.0 * 50.0, 3.0 * 5.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_TRUE(near_rel(forces(mid_i, row.c, 5), row.moment));
        EXPECT_TRUE(near_rel(forces(mid_j, row.c, 11), -row.moment));
        EXPECT_TRUE(near_rel(std::abs(forces(element(1, 2), row.c, 3)), row.shear));
        EXPECT_TRUE(near_rel(std::abs(forces(element(1, 1), row.c, 9)), row.shear));
    }
    // Girder 2 carries the upper edge's line with the lever -0.25.
    EXPECT_TRUE(near_rel(forces(element(2, 3), LINE_GIRDER_1, 5), -1.25 * 50.0));
    // The whole surface load reaches the four supports: 10 x 20 x 6.
    double total = 0.0;
    for (std::int32_t g = 1; g <= GIRDERS; ++g)
        for (std::int32_t s : {1, SWAYS}) total += reactions(id(g, s), SURFACE, 3);
    EXPECT_TRUE(near_rel(total, 1200.0));

    const double crowd = 3.5, up = 3.125, down = -0.125;
    EXPECT_TRUE(near_rel(forces(mid_i, CROWD_MAX, 5), crowd * up * 50.0));
    EXPECT_TRUE(near_rel(forces(mid_i, CROWD_MIN, 5), crowd * down * 50.0, 500.0));
    EXPECT_TRUE(near_rel(forces(mid_j, CROWD_MAX, 11), -crowd * up * 50.0));
    EXPECT_TRUE(near_rel(forces(mid_j, CROWD_MIN, 11), -crowd * down * 50.0, 500.0));
    // The shear 5 m from the support: the line along the girder is 5.625
    // where positive and -0.625 where negative.
    const double pos = 5.625 * up + 0.625 * 0.125, neg = 5.625 * 0.125 + 0.625 * up;
    for (const auto& [e, k] : {std::pair{element(1, 2), 3}, std::pair{element(1, 1), 9}}) {
        SCOPED_TRACE(e);
        const double a = std::abs(forces(e, CROWD_MAX, k)), b = std::abs(forces(e, CROWD_MIN, k));
        EXPECT_TRUE(near_rel(std::max(a, b), crowd * pos));
        EXPECT_TRUE(near_rel(std::min(a, b), crowd * neg, 100.0));
    }
}

}  // namespace
}  // namespace ortelan
