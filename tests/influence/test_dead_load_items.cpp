// The dead-load items on a deck grid built in code, with ordinate tables
// given by hand: what the items make of the deck-load table, the point loads'
// placement, the element's own section and its side values, the point load
// standing on a grid node, and the case positions the items need.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "deck_grid_fixture.h"
#include "influence/dead_load_items.h"
#include "runtime/program_end.h"

namespace ortelan {
namespace {

using test::deck_node;
using test::DeckGridLayout;
using test::OrdinateBuffer;

// A deck grid with room for elements, deck loads and point loads; the
// type codes as the deck-load reader sets them.
std::unique_ptr<Model> make_deck(const DeckGridLayout& layout, std::int32_t elements = 1, std::int32_t cases = 4) {
    auto m = std::make_unique<Model>();
    const auto girders = static_cast<std::int32_t>(layout.girder_station.size());
    const auto sways = static_cast<std::int32_t>(layout.sway_x.size());
    test::size_model_tables(*m, {.nodes = girders * sways,
                                 .elements = elements,
                                 .lines = 2,
                                 .girders = girders,
                                 .sways = sways,
                                 .cross_beams = sways,
                                 .deck_loads = 3,
                                 .point_loads = 3});
    m->NUMBER_NODE = girders * sways;
    m->NUMBER_SWAY = sways;
    test::fill_deck_grid(*m, layout, [&](std::int32_t g, std::int32_t s) { return deck_node(*m, g, s); });
    for (std::int32_t k = 1; k <= 4; ++k) m->DECK_LOAD_TYPE_CODE(k) = k;
    m->NUMBER_CASE_NAME = cases;
    return m;
}

const DeckGridLayout kDeck{{0.0, 5.0, 10.0, 15.0, 20.0}, {0.0, 4.0}, 4.0};

// Ordinates linear in the plan position of the load node, different per
// component: a load placed anywhere on the plane, interpolated or
// extrapolated between grid nodes, takes the same function at its point.
double linear(std::int32_t k, double x, double y) { return 1.0 + k * (0.3 * x - 0.7 * y) + 0.01 * k * k; }

void fill_linear(const Model& m, OrdinateBuffer& o) {
    for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n)
        for (std::int32_t k = 1; k <= o.ncomp; ++k) o(n, k) = linear(k, m.NODE_COORD(n, 1), m.NODE_COORD(n, 2));
}

void point_load(Model& m, std::int32_t j, std::int32_t g, std::int32_t s, double P, double a, double b, double c,
                std::int32_t case_index = 1) {
    m.NUMBER_POINT_LOAD = std::max(m.NUMBER_POINT_LOAD, j);
    m.POINT_LOAD_KIND(j) = m.DECK_LOAD_TYPE_CODE(4);
    m.POINT_LOAD_CASE(j) = case_index;
    m.POINT_LOAD_REF_1(j, 1) = -g;
    m.POINT_LOAD_REF_2(j, 1) = s;
    m.POINT_LOAD_VALUE(j, 1) = P;
    m.POINT_LOAD_VALUE(j, 2) = a;
    m.POINT_LOAD_VALUE(j, 3) = b;
    m.POINT_LOAD_VALUE(j, 4) = c;
}

// Every item applied to target 1 of a node or element mode.
Cube<double> apply_all(const Model& m, const DeadLoadTargetMode& mode, std::int32_t target, OrdinateBuffer& o,
                       DeckOrdinateWorkspace* out_ws = nullptr) {
    DeckOrdinateWorkspace local;
    DeckOrdinateWorkspace& ws = out_ws ? *out_ws : local;
    size_deck_workspace(ws, m.NUMBER_SWAY, m.NUMBER_GIRDER);
    const DeadLoadItems items = prepare_dead_load_items(m);
    const OrdinateTable table{o.values.data(), o.ncomp};
    Cube<double> result(std::max(m.NUMBER_NODE, m.NUMBER_ELEMENT), m.NUMBER_CASE_NAME, o.ncomp);
    prepare_dead_load_target(m, mode, target, table, ws);
    apply_dead_load_items(m, items, mode, table, ws, result, target);
    return result;
}

// A point load of 100 kN lands where its distances put it: along its girder
// towards the next cross beam (backwards for a negative distance, and
// extrapolated outwards at the first and last cross beams), across towards
// the neighbour girder (extrapolated beyond the outer girders).
TEST(DeadLoadPointLoads, PlacedOnTheDeckPlane) {
    const struct {
        const char* what;
        std::int32_t g, s;
        double a, b, c;
        double x, y;
    } rows[] = {
        {"on its grid node", 2, 3, 0.0, 0.0, 0.0, 10.0, 4.0},
        {"given without distances", 1, 3, POINT_LOAD_NOT_GIVEN, POINT_LOAD_NOT_GIVEN, POINT_LOAD_NOT_GIVEN, 10.0, 0.0},
        {"along the girder", 1, 2, 2.5, 0.0, 0.0, 7.5, 0.0},
        {"backwards along the girder", 1, 3, -1.5, 0.0, 0.0, 8.5, 0.0},
        {"before the first cross beam", 1, 1, -1.0, 0.0, 0.0, -1.0, 0.0},
        {"beyond the last cross beam", 2, 5, 2.0, 0.0, 0.0, 22.0, 4.0},
        {"between the girders", 1, 2, 2.5, 2.5, 1.0, 7.5, 1.0},
        {"towards the girder before", 2, 2, 0.0, 0.0, -1.0, 5.0, 3.0},
        {"outside the first girder", 1, 2, 0.0, 0.0, -1.0, 5.0, -1.0},
        {"outside the last girder", 2, 2, 0.0, 0.0, 1.5, 5.0, 5.5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto m = make_deck(kDeck);
        point_load(*m, 1, row.g, row.s, 100.0, row.a, row.b, row.c);
        OrdinateBuffer o(m->NUMBER_NODE, 6);
        fill_linear(*m, o);
        const Cube<double> r = apply_all(*m, DeadLoadTargetMode{}, 1, o);
        for (std::int32_t k = 1; k <= 6; ++k)
            EXPECT_NEAR(r(1, 1, k), 100.0 * linear(k, row.x, row.y),
                        1.0E-9 * 100.0 * (1.0 + std::abs(linear(k, row.x, row.y))))
                << k;
    }
}

// Grid points that coincide in plan: the walk along a girder moves on to
// the next cross beam of distinct position, and the neighbour girder moves
// further away while it shares the girder's position; a girder whose points
// all coincide keeps the load at its grid node.
TEST(DeadLoadPointLoads, CoincidentGridPoints) {
    const struct {
        const char* what;
        DeckGridLayout layout;
        std::int32_t g, s;
        double a, c;
        double expect_x, expect_y;
    } rows[] = {
        {"partner cross beam further on", {{0.0, 0.0, 5.0}, {0.0, 4.0}, 4.0}, 1, 1, 2.5, 0.0, 2.5, 0.0},
        {"neighbour girder further away", {{0.0, 5.0}, {0.0, 0.0, 4.0}, 4.0}, 1, 1, 0.0, 2.0, 0.0, 2.0},
        {"no partner cross beam at all", {{3.0, 3.0, 3.0}, {0.0, 4.0}, 4.0}, 1, 2, 1.0, 0.0, 3.0, 0.0},
        {"neighbour taken on the other side", {{0.0, 5.0}, {0.0, 4.0, 4.0}, 4.0}, 2, 1, 0.0, 1.5, 0.0, 5.5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto m = make_deck(row.layout);
        point_load(*m, 1, row.g, row.s, 10.0, row.a, row.a, row.c);
        OrdinateBuffer o(m->NUMBER_NODE, 6);
        fill_linear(*m, o);
        const Cube<double> r = apply_all(*m, DeadLoadTargetMode{}, 1, o);
        for (std::int32_t k = 1; k <= 6; ++k) {
            EXPECT_TRUE(std::isfinite(r(1, 1, k)));
            EXPECT_NEAR(r(1, 1, k), 10.0 * linear(k, row.expect_x, row.expect_y), 1.0E-9 * 100.0) << k;
        }
    }
    // Girders that coincide on both sides: the load cannot be placed.
    auto m = make_deck({{0.0, 5.0}, {2.0, 2.0}, 4.0});
    point_load(*m, 1, 1, 1, 10.0, 0.0, 0.0, 1.0);
    EXPECT_TRUE(prepare_dead_load_items(*m).point.empty());
}

// Items without a case, of another kind, or of another type code, and point
// loads of another kind, carry nothing.
TEST(DeadLoadItemList, ItemsThatCarryNothing) {
    auto m = make_deck(kDeck);
    m->NUMBER_DECK_LOAD = 3;
    for (std::int32_t i = 1; i <= 3; ++i) {
        m->DECK_LOAD_LINES(i, 1) = 1;
        m->DECK_LOAD_LINES(i, 2) = 2;
        m->DECK_LOAD_KIND(i) = 3;
        m->DECK_LOAD_CASE(i) = 1;
        for (std::int32_t s = 1; s <= 5; ++s)
            for (std::int32_t side = 1; side <= 2; ++side)
                for (std::int32_t e = 1; e <= 2; ++e) m->DECK_LOAD_SURFACE(i, side, s, e) = 10.0;
    }
    m->DECK_LOAD_CASE(2) = 0;
    m->DECK_LOAD_KIND(3) = 5;
    point_load(*m, 1, 1, 2, 10.0, 0.0, 0.0, 0.0, 0);
    point_load(*m, 2, 1, 2, 10.0, 0.0, 0.0, 0.0);
    m->POINT_LOAD_KIND(2) = 3;
    // A crowd request whose edge lines were never given has no strip to
    // load.
    m->LIVE_REQUEST_CROWD = 1;
    m->CASE_SLOT(1) = 3;
    m->CASE_SLOT(2) = 4;
    const DeadLoadItems items = prepare_dead_load_items(*m);
    EXPECT_EQ(items.load_items, 4);
    EXPECT_EQ(items.point_loads, 2);
    ASSERT_EQ(items.items.size(), 1u);
    EXPECT_EQ(items.items[0].panel_count, 4u);
    EXPECT_TRUE(items.point.empty());

    // A panel after a cross beam marked in SWAY_FLAG, and one whose four
    // intensities are all zero, carry nothing.
    m->SWAY_FLAG(2) = LOGICAL_TRUE;
    for (std::int32_t side = 1; side <= 2; ++side) {
        m->DECK_LOAD_SURFACE(1, side, 3, 2) = 0.0;
        m->DECK_LOAD_SURFACE(1, side, 4, 1) = 0.0;
    }
    const DeadLoadItems fewer = prepare_dead_load_items(*m);
    ASSERT_EQ(fewer.items.size(), 1u);
    ASSERT_EQ(fewer.items[0].panel_count, 2u);
    EXPECT_EQ(fewer.panels[0].s, 1);
    EXPECT_EQ(fewer.panels[1].s, 4);
}

// The load line of a line row crosses every cross beam at the ratio of
// side 2 between its reference lines: the ratio after the cross beam where
// the load goes on, the mean of both where it also came in, the one before
// where it stops; always the one after at the first and before at the last.
// A line row's loaded part of a panel follows its interval code.
TEST(DeadLoadItemList, LineRowPlacementAndLoadedParts) {
    auto m = make_deck({{0.0, 10.0, 20.0, 30.0, 40.0}, {0.0, 4.0}, 8.0});
    m->NUMBER_DECK_LOAD = 1;
    m->DECK_LOAD_KIND(1) = 2;
    m->DECK_LOAD_CASE(1) = 1;
    m->DECK_LOAD_LINES(1, 1) = 1;   // the upper deck line, station 0
    m->DECK_LOAD_LINES(1, 2) = -2;  // girder 2, station 4
    const double ratio_before[6] = {0, 0.9, 0.2, 0.3, 0.4, 0.5};
    const double ratio_after[6] = {0, 0.1, 0.6, 0.7, 0.8, 0.9};
    const double q_before[6] = {0, 0.0, 5.0, 0.0, 5.0, 0.0};
    const double q_after[6] = {0, 5.0, 5.0, 5.0, 0.0, 0.0};
    for (std::int32_t s = 1; s <= 5; ++s) {
        m->DECK_LOAD_SURFACE(1, 2, s, 1) = ratio_before[s];
        m->DECK_LOAD_SURFACE(1, 2, s, 2) = ratio_after[s];
        m->DECK_LOAD_SURFACE(1, 1, s, 1) = q_before[s];
        m->DECK_LOAD_SURFACE(1, 1, s, 2) = q_after[s];
    }
    // Panel 1 from 2000 mm to 0.25 before its end; panel 2 from 0.5 on;
    // panel 3 up to 2500 mm.
    m->DECK_LOAD_INTERVAL(1, 1) = 3;
    m->DECK_LOAD_LINE(1, 1, 1) = 2000.0;
    m->DECK_LOAD_LINE(1, 1, 2) = -0.25;
    m->DECK_LOAD_INTERVAL(1, 2) = 1;
    m->DECK_LOAD_LINE(1, 2, 1) = 0.5;
    m->DECK_LOAD_INTERVAL(1, 3) = 2;
    m->DECK_LOAD_LINE(1, 3, 2) = 2500.0;
    const DeadLoadItems items = prepare_dead_load_items(*m);
    ASSERT_EQ(items.items.size(), 1u);
    const DeadLoadItem& item = items.items[0];
    // Crossing stations: s = 1 after (0.1), s = 2 mean (0.4), s = 3 after
    // only (0.7), s = 4 before (0.4: nothing goes on after it), s = 5 before.
    const double station[6] = {0, 0.4, 1.6, 2.8, 1.6, 2.0};
    for (std::int32_t s = 1; s <= 5; ++s) {
        EXPECT_NEAR(items.points[item.points + 2 * (s - 1)], 10.0 * (s - 1), 1.0E-12) << s;
        EXPECT_NEAR(items.points[item.points + 2 * (s - 1) + 1], station[s], 1.0E-12) << s;
    }
    // Panel 4 has no intensity (after s = 4 and before s = 5 both 0).
    ASSERT_EQ(item.panel_count, 3u);
    const DeadLoadPanel* p = &items.panels[item.first_panel];
    const struct { double x1, x2, w; } parts[] = {{0.2, 0.75, 0.55}, {0.5, 1.0, 0.5}, {0.0, 0.25, 0.25}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(p[i].len, std::hypot(10.0, station[i + 2] - station[i + 1]), 1.0E-12);
        if (i == 0) {
            // The first panel is 10.0 long only in X: its part as lengths.
            EXPECT_NEAR(p[i].x1, 2.0 / p[i].len, 1.0E-12);
            EXPECT_NEAR(p[i].x2, 0.75, 1.0E-12);
            continue;
        }
        EXPECT_NEAR(p[i].x1, parts[i].x1, 1.0E-12);
        EXPECT_NEAR(p[i].x2, i == 2 ? 2.5 / p[i].len : parts[i].x2, 1.0E-12);
        EXPECT_NEAR(p[i].w, i == 2 ? 2.5 / p[i].len : parts[i].w, 1.0E-12);
    }
}

// The example of a straight 10 m panel: 2000 mm and -0.25 load 0.2 to
// 0.75 of it. A panel of no length takes a positive length to its end and a
// negative one to its start, and adds nothing.
TEST(DeadLoadItemList, PartialLineOnStraightAndZeroLengthPanels) {
    const struct {
        double second_x;
        double x1, x2, w;
    } rows[] = {{10.0, 0.2, 0.75, 0.55}, {0.0, 1.0, 0.75, 0.25}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.second_x);
        auto m = make_deck({{0.0, row.second_x}, {0.0, 4.0}, 4.0});
        m->NUMBER_DECK_LOAD = 1;
        m->DECK_LOAD_KIND(1) = 1;
        m->DECK_LOAD_CASE(1) = 1;
        m->DECK_LOAD_LINES(1, 1) = -1;
        m->DECK_LOAD_LINES(1, 2) = -2;
        m->DECK_LOAD_SURFACE(1, 1, 1, 2) = 5.0;
        m->DECK_LOAD_SURFACE(1, 1, 2, 1) = 5.0;
        m->DECK_LOAD_INTERVAL(1, 1) = 3;
        m->DECK_LOAD_LINE(1, 1, 1) = 2000.0;
        m->DECK_LOAD_LINE(1, 1, 2) = -0.25;
        const DeadLoadItems items = prepare_dead_load_items(*m);
        ASSERT_EQ(items.panels.size(), 1u);
        EXPECT_NEAR(items.panels[0].x1, row.x1, 1.0E-12);
        EXPECT_NEAR(items.panels[0].x2, row.x2, 1.0E-12);
        EXPECT_NEAR(items.panels[0].w, row.w, 1.0E-12);

        OrdinateBuffer o(m->NUMBER_NODE, 6);
        fill_linear(*m, o);
        const Cube<double> r = apply_all(*m, DeadLoadTargetMode{}, 1, o);
        for (std::int32_t k = 1; k <= 6; ++k) EXPECT_TRUE(std::isfinite(r(1, 1, k)));
        if (row.second_x == 0.0) {
            for (std::int32_t k = 1; k <= 6; ++k) EXPECT_EQ(r(1, 1, k), 0.0);
        }
    }
}

// A surface row's bounding lines are ordered by their station on cross
// beam 1 and its two sides go with them; the crowd's intensity follows the
// span law on each span in turn.
TEST(DeadLoadItemList, SurfaceSidesAndCrowdIntensityBySpan) {
    const struct {
        double metal_e;
        double q[3];
    } rows[] = {{2.0E8, {3.5, 3.3, 3.0}}, {99000000.0, {0.35, 0.33, 0.3}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.metal_e);
        auto m = make_deck({{0.0, 10.0, 20.0, 30.0}, {0.0, 4.0}, 4.0}, 1, 6);
        m->METAL_E = row.metal_e;
        m->NUMBER_DECK_LOAD = 1;
        m->DECK_LOAD_KIND(1) = 3;
        m->DECK_LOAD_CASE(1) = 1;
        m->DECK_LOAD_LINES(1, 1) = 2;  // the lower deck line first
        m->DECK_LOAD_LINES(1, 2) = -1;
        for (std::int32_t s = 1; s <= 4; ++s)
            for (std::int32_t e = 1; e <= 2; ++e) {
                m->DECK_LOAD_SURFACE(1, 1, s, e) = 10.0;
                m->DECK_LOAD_SURFACE(1, 2, s, e) = 20.0;
            }
        m->LIVE_REQUEST_CROWD = 1;
        m->LIVE_LANE_LINE(1, 1) = 1;
        m->LIVE_LANE_LINE(1, 2) = 2;
        m->CASE_SLOT(1) = 5;
        m->CASE_SLOT(2) = 6;
        m->NUMBER_SPAN = 3;
        const double lengths[3] = {80.0, 100.0, 130.0};
        for (std::int32_t k = 1; k <= 3; ++k) {
            m->SPAN_SWAY(k, 1) = k;
            m->SPAN_SWAY(k, 2) = k + 1;
            m->IMPACT_SPAN_LENGTH(1, k) = lengths[k - 1];
        }
        const DeadLoadItems items = prepare_dead_load_items(*m);
        ASSERT_EQ(items.items.size(), 2u);
        EXPECT_EQ(items.items[0].kind, DeadLoadItemKind::Surface);
        EXPECT_EQ(items.items[1].kind, DeadLoadItemKind::Crowd);
        EXPECT_EQ(items.crowd_max_case, 5);
        EXPECT_EQ(items.crowd_min_case, 6);
        // Set B is girder 1 (station 0) with side 2's intensities.
        const DeadLoadItem& surface = items.items[0];
        EXPECT_EQ(items.points[surface.points + 1], 0.0);
        EXPECT_EQ(items.points[surface.points + 2 * 4 + 1], 4.0);
        const DeadLoadPanel& p = items.panels[surface.first_panel];
        EXPECT_EQ(p.qB1, 20.0);
        EXPECT_EQ(p.qB2, 20.0);
        EXPECT_EQ(p.qA1, 10.0);
        EXPECT_EQ(p.qA2, 10.0);
        const DeadLoadItem& crowd = items.items[1];
        ASSERT_EQ(crowd.panel_count, 3u);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(items.panels[crowd.first_panel + i].qC, row.q[i], 1.0E-12) << i;
    }
}

// A crowd request of 2 loads two strips, the second between the lines of
// the second carriageway; each strip's lines are ordered across the deck
// and each strip counts its spans afresh, over the loaded panels only.
TEST(DeadLoadItemList, TwoCrowdStripsAndTheirSpans) {
    auto m = make_deck({{0.0, 10.0, 20.0, 30.0, 40.0}, {1.0, 3.0}, 4.0}, 1, 2);
    m->METAL_E = 2.0E8;
    m->LIVE_REQUEST_CROWD = 2;
    m->LIVE_LANE_LINE(1, 1) = 1;   // station 0
    m->LIVE_LANE_LINE(1, 2) = -2;  // station 3
    m->LIVE_LANE_LINE(1, 3) = 2;   // station 4
    m->LIVE_LANE_LINE(1, 4) = -1;  // station 1
    m->CASE_SLOT(1) = 1;
    m->CASE_SLOT(2) = 2;
    m->NUMBER_SPAN = 2;
    m->SPAN_SWAY(1, 1) = 1;
    m->SPAN_SWAY(2, 1) = 3;
    m->IMPACT_SPAN_LENGTH(1, 1) = 80.0;
    m->IMPACT_SPAN_LENGTH(1, 2) = 100.0;
    m->SWAY_FLAG(2) = LOGICAL_TRUE;
    const DeadLoadItems items = prepare_dead_load_items(*m);
    ASSERT_EQ(items.items.size(), 2u);
    const double first[2] = {0.0, 1.0}, second[2] = {3.0, 4.0};
    for (std::size_t c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const DeadLoadItem& strip = items.items[c];
        EXPECT_EQ(strip.kind, DeadLoadItemKind::Crowd);
        for (std::int32_t s = 1; s <= 5; ++s) {
            EXPECT_EQ(items.points[strip.points + 2 * (s - 1) + 1], first[c]) << s;
            EXPECT_EQ(items.points[strip.points + 10 + 2 * (s - 1) + 1], second[c]) << s;
        }
        ASSERT_EQ(strip.panel_count, 3u);
        const DeadLoadPanel* p = &items.panels[strip.first_panel];
        const std::int32_t panel[3] = {1, 3, 4};
        const double q[3] = {3.5, 3.3, 3.3};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(p[i].s, panel[i]);
            EXPECT_NEAR(p[i].qC, q[i], 1.0E-12) << i;
        }
    }
}

// The case positions the crowd strips and snow rows add to must exist.
TEST(DeadLoadItemList, MissingCasePositionEndsWithAnInternalError) {
    const struct {
        const char* what;
        std::int32_t crowd, snow, slot1, slot2, mark1;
        const char* names;
    } rows[] = {
        {"crowd maximum", 1, 0, 0, 4, 0, "crowd maximum"},
        {"crowd minimum", 1, 0, 3, 5, 0, "crowd minimum"},
        {"snow beyond the table", 0, 1, 0, 0, 3, "snow"},
        {"snow without a dead-load total", 0, 1, 0, 0, 0, "snow"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto m = make_deck(kDeck, 1, 4);
        m->LIVE_REQUEST_CROWD = row.crowd;
        m->LIVE_LANE_LINE(1, 1) = 1;
        m->LIVE_LANE_LINE(1, 2) = 2;
        m->NUMBER_SNOW = row.snow;
        m->SNOW_LINE(1, 1) = 1;
        m->SNOW_LINE(1, 2) = 2;
        m->CASE_SLOT(1) = row.slot1;
        m->CASE_SLOT(2) = row.slot2;
        m->CASE_MARK_1 = row.mark1;
        try {
            prepare_dead_load_items(*m);
            ADD_FAILURE() << "the run should have ended";
        } catch (const ProgramEnd& e) {
            EXPECT_EQ(e.status(), EXIT_INTERNAL_ERROR);
            EXPECT_NE(e.reason().find(row.names), std::string::npos) << e.reason();
        }
    }
    // With the positions in the table the items are prepared.
    auto m = make_deck(kDeck, 1, 5);
    m->LIVE_REQUEST_CROWD = 1;
    m->LIVE_LANE_LINE(1, 1) = 1;
    m->LIVE_LANE_LINE(1, 2) = 2;
    m->CASE_SLOT(1) = 4;
    m->CASE_SLOT(2) = 5;
    m->NUMBER_SNOW = 1;
    m->SNOW_LINE(1, 1) = 1;
    m->SNOW_LINE(1, 2) = 2;
    m->SNOW_LOAD(1) = 1.0;
    m->CASE_MARK_1 = 1;
    const DeadLoadItems items = prepare_dead_load_items(*m);
    ASSERT_EQ(items.items.size(), 2u);
    EXPECT_EQ(items.items[1].kind, DeadLoadItemKind::Snow);
    EXPECT_EQ(items.items[1].case_index, 2);
}

// Elements on a deck of two girders and three cross beams: e1 and e2 along
// girder 1, e3 the second panel of girder 1 drawn backwards, e4 a cross
// beam.
class DeadLoadElementTarget : public ::testing::Test {
protected:
    void SetUp() override {
        m = make_deck({{0.0, 5.0, 10.0}, {0.0, 4.0}, 4.0}, 4);
        m->NUMBER_ELEMENT = 4;
        m->NUMBER_SECTION = 1;
        element(1, deck_node(*m, 1, 1), deck_node(*m, 1, 2));
        element(2, deck_node(*m, 1, 2), deck_node(*m, 1, 3));
        element(3, deck_node(*m, 1, 3), deck_node(*m, 1, 2));
        element(4, deck_node(*m, 1, 2), deck_node(*m, 2, 2));
    }
    void element(std::int32_t e, std::int32_t i, std::int32_t j) {
        m->ELEMENT_NODES(e, 1) = i;
        m->ELEMENT_NODES(e, 2) = j;
        m->ELEMENT_SECTION(e) = 1;
        m->ELEMENT_LENGTH(e) =
            std::hypot(m->NODE_COORD(j, 1) - m->NODE_COORD(i, 1), m->NODE_COORD(j, 2) - m->NODE_COORD(i, 2));
    }
    // Element e rises by dz from end I to end J over its plan length.
    void rise(std::int32_t e, double dz) {
        const std::int32_t i = m->ELEMENT_NODES(e, 1), j = m->ELEMENT_NODES(e, 2);
        m->NODE_COORD(j, 3) = m->NODE_COORD(i, 3) + dz;
        const double plan =
            std::hypot(m->NODE_COORD(j, 1) - m->NODE_COORD(i, 1), m->NODE_COORD(j, 2) - m->NODE_COORD(i, 2));
        m->ELEMENT_LENGTH(e) = std::hypot(plan, dz);
    }
    CurrentSection section_of(std::int32_t e, bool dummy = false) {
        DeckOrdinateWorkspace ws;
        size_deck_workspace(ws, m->NUMBER_SWAY, m->NUMBER_GIRDER);
        ws.DUMMY_OUTER_GIRDERS = dummy;
        OrdinateBuffer o(m->NUMBER_NODE, 12);
        prepare_dead_load_target(*m, DeadLoadTargetMode{.element = true}, e, {o.values.data(), 12}, ws);
        return ws.section;
    }

    std::unique_ptr<Model> m;
};

TEST_F(DeadLoadElementTarget, SectionOnTheGridAndComponentSelectors) {
    const struct {
        const char* what;
        std::int32_t e;
        bool flag, dummy;
        CurrentSection want;
    } rows[] = {
        {"girder element, plane grid", 2, false, false, {1, 2, 3, true, 3, 9, 1, 7}},
        {"girder element, 3-D section", 2, true, false, {1, 2, 3, false, 2, 8, 1, 7}},
        {"drawn backwards", 3, false, false, {1, 3, 2, true, 3, 9, 1, 7}},
        {"cross beam", 4, false, false, {0, 0, 0, true, 3, 9, 1, 7}},
        {"outer girder of dummy outer girders", 1, false, true, {0, 0, 0, true, 3, 9, 1, 7}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        m->SECTION_FLAG(1) = to_logical(row.flag);
        const CurrentSection s = section_of(row.e, row.dummy);
        EXPECT_EQ(s.CURRENT_SECTION_GIRDER, row.want.CURRENT_SECTION_GIRDER);
        EXPECT_EQ(s.CURRENT_SECTION_SWAY_I, row.want.CURRENT_SECTION_SWAY_I);
        EXPECT_EQ(s.CURRENT_SECTION_SWAY_J, row.want.CURRENT_SECTION_SWAY_J);
        EXPECT_EQ(s.AXES_SWAPPED, row.want.AXES_SWAPPED);
        EXPECT_EQ(s.SHEAR_COMPONENT_I, row.want.SHEAR_COMPONENT_I);
        EXPECT_EQ(s.SHEAR_COMPONENT_J, row.want.SHEAR_COMPONENT_J);
        EXPECT_EQ(s.AXIAL_COMPONENT_I, 1);
        EXPECT_EQ(s.AXIAL_COMPONENT_J, 7);
    }
}

// The grid point of node I is sought girder by girder; node J before node
// I on the girder wins over node J after it.
TEST_F(DeadLoadElementTarget, SectionSearchOrder) {
    m->SECTION_FLAG(1) = LOGICAL_FALSE;
    // Node (1, 2) also stands at (2, 1), as where girders merge.
    m->GRID_NODE(2, 1) = deck_node(*m, 1, 2);
    CurrentSection s = section_of(2);
    EXPECT_EQ(s.CURRENT_SECTION_GIRDER, 1);
    EXPECT_EQ(s.CURRENT_SECTION_SWAY_I, 2);
    EXPECT_EQ(s.CURRENT_SECTION_SWAY_J, 3);
    // Girder 1 closes on itself: node J is both after and before node I.
    SetUp();
    m->GRID_NODE(1, 3) = deck_node(*m, 1, 1);
    element(2, deck_node(*m, 1, 2), deck_node(*m, 1, 1));
    s = section_of(2);
    EXPECT_EQ(s.CURRENT_SECTION_SWAY_I, 2);
    EXPECT_EQ(s.CURRENT_SECTION_SWAY_J, 1);
}

// The side values of the element's own ends: the shear jumps by the
// horizontal projection ratio c, the axial force by the slope ratio -dZ / L.
TEST_F(DeadLoadElementTarget, OwnEndSideValues) {
    const double c98 = 0.98;
    const double dz98 = std::sqrt(1.0 - c98 * c98) * 5.0 / c98;  // plan 5 m, c = 0.98
    const struct {
        const char* what;
        std::int32_t e;
        double dz;
        std::int32_t k;  // component of the element's own end
        double v, w;     // ordinate at the end's own node and at the other node
        double side;
    } rows[] = {
        {"small with a negative other end", 2, dz98, 3, 0.0005, -0.3, -0.98},
        {"below 0.2 at a girder's first point", 1, dz98, 3, 0.15, 0.0, 0.98},
        {"positive elsewhere", 2, dz98, 3, 0.15, 0.0, 0.15 - 0.98},
        {"negative", 2, dz98, 3, -0.4, 0.0, -0.4 + 0.98},
        {"end J below 0.2 at a girder's last point", 2, dz98, 9, 0.15, -0.2, -0.98},
        {"end J positive", 1, dz98, 9, 0.5, 0.0, 0.5 - 0.98},
        {"axial of a rising element", 2, dz98, 1, 0.5, 0.0, 0.5 + dz98 * c98 / 5.0},
        {"axial of a level element", 2, 0.0, 1, 0.3, 0.0, 0.3},
        {"small axial of a level element", 2, 0.0, 1, 0.0005, -0.3, 0.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        rise(row.e, row.dz);
        const bool end_i = row.k <= 6;
        const std::int32_t own = m->ELEMENT_NODES(row.e, end_i ? 1 : 2);
        const std::int32_t other = m->ELEMENT_NODES(row.e, end_i ? 2 : 1);
        OrdinateBuffer o(m->NUMBER_NODE, 12);
        o(own, row.k) = row.v;
        o(other, row.k) = row.w;
        DeckOrdinateWorkspace ws;
        size_deck_workspace(ws, m->NUMBER_SWAY, m->NUMBER_GIRDER);
        prepare_dead_load_target(*m, DeadLoadTargetMode{.element = true}, row.e, {o.values.data(), 12}, ws);
        const double got = end_i ? ws.IL_SIDE_SECTION_I(row.k) : ws.IL_SIDE_SECTION_J(row.k);
        EXPECT_NEAR(got, row.side, 1.0E-12);
    }
}

// An element length of zero, or one shorter than its rise, gives no NaN:
// the first is taken as level (c = 1, no axial jump), the second as
// vertical (c = 0).
TEST_F(DeadLoadElementTarget, DegenerateLengthsStayFinite) {
    const struct {
        double length, dz;
        double shear, axial;
    } rows[] = {{0.0, 0.0, 0.5 - 1.0, 0.4}, {1.0, 2.0, 0.5, 0.4 - 2.0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.length);
        SetUp();
        m->NODE_COORD(m->ELEMENT_NODES(2, 2), 3) = -row.dz;
        m->ELEMENT_LENGTH(2) = row.length;
        OrdinateBuffer o(m->NUMBER_NODE, 12);
        const std::int32_t ni = m->ELEMENT_NODES(2, 1);
        o(ni, 3) = 0.5;
        o(ni, 1) = 0.4;
        DeckOrdinateWorkspace ws;
        size_deck_workspace(ws, m->NUMBER_SWAY, m->NUMBER_GIRDER);
        prepare_dead_load_target(*m, DeadLoadTargetMode{.element = true}, 2, {o.values.data(), 12}, ws);
        EXPECT_NEAR(ws.IL_SIDE_SECTION_I(3), row.shear, 1.0E-12);
        EXPECT_NEAR(ws.IL_SIDE_SECTION_I(1), row.axial, 1.0E-12);
    }
}

// A point load standing on a grid node of an element target: nothing on a
// vertically fixed node; at the section's own nodes the end's shear and
// axial force take the side values, the shear less 1.0 on a spring; plain
// ordinates elsewhere.
TEST_F(DeadLoadElementTarget, PointLoadOnAGridNode) {
    const std::int32_t ni = deck_node(*m, 1, 2), nj = deck_node(*m, 1, 3);
    const struct {
        const char* what;
        std::int32_t g, s, uz_code;
        std::int32_t k;  // the component with its own rule, 0 none
        double own;      // its value per unit load
    } rows[] = {
        {"fixed node", 1, 2, 1, 0, 0.0},
        {"spring at node I", 1, 2, 3, 3, -0.5 - 1.0},
        {"free node I", 1, 2, 0, 3, -0.5},
        {"free node J", 1, 3, 0, 9, 0.25},
        {"another girder's node", 2, 2, 0, 0, 0.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        m->NUMBER_CASE_NAME = 1;
        point_load(*m, 1, row.g, row.s, 10.0, 0.0, 0.0, 0.0);
        const std::int32_t n = deck_node(*m, row.g, row.s);
        m->BOUNDARY_CODE(6 * (n - 1) + 3) = row.uz_code;
        OrdinateBuffer o(m->NUMBER_NODE, 12);
        for (std::int32_t p = 1; p <= m->NUMBER_NODE; ++p)
            for (std::int32_t k = 1; k <= 12; ++k) o(p, k) = 0.01 * p + 0.1 * k;
        o(ni, 3) = 0.5;    // side value 0.5 - 1 at end I (level element)
        o(ni, 1) = 0.3;    // axial side value 0.3
        o(nj, 9) = -0.75;  // side value -0.75 + 1 at end J
        o(nj, 7) = 0.6;
        const Cube<double> r = apply_all(*m, DeadLoadTargetMode{.element = true}, 2, o);
        for (std::int32_t k = 1; k <= 12; ++k) {
            double want = o(n, k);
            if (row.uz_code == 1) want = 0.0;
            if (row.k != 0 && k == row.k) want = row.own;
            if (row.k == 3 && k == 1) want = 0.3;
            if (row.k == 9 && k == 7) want = 0.6;
            EXPECT_NEAR(r(2, 1, k), 10.0 * want, 1.0E-12) << k;
        }
    }
}

}  // namespace
}  // namespace ortelan
