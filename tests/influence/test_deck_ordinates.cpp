// Ordinates at the deck edges and where load lines cross the cross beams, the
// side-of-jump values at an element's section and the jump rule, on small
// straight decks whose influence lines are filled in by the tests.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "deck_grid_fixture.h"
#include "influence/deck_ordinates.h"
#include "influence/deck_workspace.h"
#include "model/model.h"

namespace ortelan {
namespace {

// Put into workspace entries before a kernel runs, so that an entry still equal to 99.0 afterwards
// was not overwritten. The value must stay clear of real results: the linear field, for instance,
// gives at most 35.7 at the lower edge (cross beam 1, component 12, station 8).
constexpr double SENTINEL = 99.0;

// A deck of the fixture with one target's influence line and a workspace.
struct Deck {
    // Must stay declared before `ord`: members are initialised in declaration order, and `ord`
    // takes its size from m->NUMBER_NODE.
    std::unique_ptr<Model> m;
    test::OrdinateBuffer ord;
    DeckOrdinateWorkspace ws;

    // `ncomp` is the number of components held per node, 6 or 12 in these tests. The workspace is
    // sized in the body, once the model knows its numbers of cross beams and girders.
    Deck(const test::DeckGridLayout& layout, std::int32_t ncomp)
        : m(test::make_deck_model(layout)), ord(m->NUMBER_NODE, ncomp) {
        size_deck_workspace(ws, m->NUMBER_SWAY, m->NUMBER_GIRDER);
    }
    // Hands the kernels a raw pointer into `ord`, so the table is built afresh for each call and
    // must not outlive the deck.
    OrdinateTable table() const { return {ord.values.data(), ord.ncomp}; }
    // Reference to component k at the grid point of girder g and cross beam s, with g, s and k
    // counted from 1. It goes through the point's node, so it is meant for points that still have
    // one.
    double& y(std::int32_t g, std::int32_t s, std::int32_t k) { return ord(test::deck_node(*m, g, s), k); }
    // The load line of set `id` crosses cross beam s at distance d from the
    // upper deck line, in a plan direction that is not the cross beam's.
    void cross(LineSetId id, std::int32_t s, double d) {
        LoadLineSet& line = ws.line_set(id);
        // The offsets 0.6 d and 0.8 d form a 3-4-5 triangle, so the point lies exactly d from the
        // upper deck line's point: d = 2.5 gives (1.5, 2.0), whose length is 2.5. The second
        // coordinate is set without adding the line point's own, which relies on that being zero
        // on these decks.
        line.IL_ALONG_PAIR(s, 1) = m->LINE_POINT(1, s, 1) + 0.6 * d;
        line.IL_ALONG_PAIR(s, 2) = 0.8 * d;
    }
    // Must run before run_line: a crossing between a deck edge and the outermost girder is
    // interpolated from the edge's side values, which this call fills in.
    void run_edges() { interpolate_ordinates_at_girder_ends(*m, table(), ws); }
    void run_line(LineSetId id) { interpolate_ordinates_at_cross_section(*m, table(), id, ws); }
    void mark_dummy(const std::vector<std::int32_t>& girders) {
        // A station count of 1 is what makes a girder count as a dummy here. It is independent of
        // the workspace's DUMMY_OUTER_GIRDERS, which a test has to set separately.
        for (const std::int32_t g : girders) m->GIRDER_STATION_COUNT(g) = 1;
    }
};

// Four cross beams 10 m apart, with one girder per entry of `stations`, measured from the upper
// deck line at station 0. `lower_edge` is the station of the lower deck line and may coincide with
// the last girder.
test::DeckGridLayout four_beams(std::vector<double> stations, double lower_edge) {
    return {{0.0, 10.0, 20.0, 30.0}, std::move(stations), lower_edge};
}

void fill_sentinel(SideVector& v) {
    for (double& x : v.v) x = SENTINEL;
}

// ---------------------------------------------------------------- linear field

// Component k at cross beam s: a + b x station.
double field_a(std::int32_t s, std::int32_t k) { return k + 0.5 * s; }
// With cross beam 2 and component 4, a = 5 and b = 0.8, so the ordinate is 5 at the upper edge and
// 11.4 at station 8. Both coefficients vary with s and k, so a value read from the wrong cross
// beam or component shows up.
double field_b(std::int32_t s, std::int32_t k) { return 0.25 * k - 0.1 * s; }
double field(std::int32_t s, std::int32_t k, double x) { return field_a(s, k) + field_b(s, k) * x; }

// Linear interpolation and extrapolation reproduce a linear field up to rounding, whichever two
// distinct girders are used. One formula therefore gives the expected value at every station,
// including those beyond the deck. Girders on the same station receive equal ordinates.
void fill_linear_field(Deck& deck) {
    for (std::int32_t s = 1; s <= deck.m->NUMBER_SWAY; ++s)
        for (std::int32_t g = 1; g <= deck.m->NUMBER_GIRDER; ++g)
            for (std::int32_t k = 1; k <= deck.ord.ncomp; ++k)
                deck.y(g, s, k) = field(s, k, deck.m->GIRDER_STATION_AT_SWAY(g, s));
}

// `stations` holds the three girder positions. Where two of them coincide, an extrapolation
// through that pair would divide by zero, so the edge value has to come from two girders at
// different positions.
struct GeometryCase {
    const char* name;
    std::vector<double> stations;
};

// The upper edge lies at station 0, where the field reduces to its constant term a, and the lower
// edge at station 8. The coincident pairs put the zero width once at the upper edge and once at
// the lower one.
TEST(DeckEdgeOrdinates, LinearFieldGivesItsValuesAtBothEdges) {
    // clang-format off
    const GeometryCase cases[] = {
        {"distinct girders", {1.0, 4.0, 7.0}},
        {"girder 2 on girder 1", {1.0, 1.0, 7.0}},
        {"girder 2 on girder 3", {1.0, 7.0, 7.0}},
    };
    // clang-format on
    for (const GeometryCase& c : cases)
        for (const std::int32_t ncomp : {6, 12}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << ncomp << " components");
            Deck deck(four_beams(c.stations, 8.0), ncomp);
            fill_linear_field(deck);
            // Filled before the run so that the loop below can tell which components the kernel
            // wrote.
            deck.ws.IL_ALONG_VALUES_1.fill(SENTINEL);
            deck.ws.IL_ALONG_VALUES_2.fill(SENTINEL);
            deck.run_edges();
            for (std::int32_t s = 1; s <= 4; ++s)
                for (std::int32_t k = 1; k <= 12; ++k) {
                    // With six components per node, entries 7 to 12 have no ordinates behind them,
                    // and the kernel must leave them as they were.
                    if (k > ncomp) {
                        EXPECT_EQ(deck.ws.IL_ALONG_VALUES_1(s, k), SENTINEL);
                        EXPECT_EQ(deck.ws.IL_ALONG_VALUES_2(s, k), SENTINEL);
                        continue;
                    }
                    EXPECT_NEAR(deck.ws.IL_ALONG_VALUES_1(s, k), field_a(s, k), 1e-12) << s << " " << k;
                    EXPECT_NEAR(deck.ws.IL_ALONG_VALUES_2(s, k), field(s, k, 8.0), 1e-12) << s << " " << k;
                }
        }
}

// `int1` and `int2` are the expected brackets of the crossing: 0 stands for the upper deck line, 1
// to 3 for the girders and 4, one past the last girder, for the lower deck line. Equal values mean
// that the crossing is on that girder.
struct CrossingCase {
    const char* name;
    std::vector<double> stations;
    double d;
    std::int32_t int1, int2;
    std::int32_t on_girder;  // the girder whose ordinates are taken unchanged, 0 none
};

// For d = 2.5 on the spread deck the brackets are 1 and 2 and the weight is (2.5 - 1) / 3 = 0.5.
// Beyond the lower deck line the value is extrapolated, not held at the edge: d = 9.5 still
// expects the field at 9.5. With girders 1 and 2 on one position, a crossing on them takes girder
// 1, but one past them is bracketed by girders 2 and 3, so the width is 6 and not zero.
TEST(DeckLineOrdinates, LinearFieldAtEveryCrossing) {
    const std::vector<double> spread = {1.0, 4.0, 7.0};
    const std::vector<double> paired = {1.0, 1.0, 7.0};
    // clang-format off
    const CrossingCase cases[] = {
        {"on the upper deck line", spread, 0.0, 0, 1, 0},
        {"between the upper deck line and girder 1 (t = d / x1)", spread, 0.5, 0, 1, 0},
        {"on girder 1", spread, 1.0, 1, 1, 1},
        {"within 1.0E-6 before girder 1", spread, 1.0 - 0.5e-6, 1, 1, 1},
        {"between girders 1 and 2", spread, 2.5, 1, 2, 0},
        {"on girder 2", spread, 4.0, 2, 2, 2},
        {"within 1.0E-6 of girder 2", spread, 4.0 + 0.5e-6, 2, 2, 2},
        {"between girders 2 and 3", spread, 6.0, 2, 3, 0},
        {"between girder 3 and the lower deck line", spread, 7.5, 3, 4, 0},
        {"on the lower deck line", spread, 8.0, 3, 4, 0},
        {"beyond the lower deck line (t < 0)", spread, 9.5, 3, 4, 0},
        {"girder 2 on girder 1: before them", paired, 0.5, 0, 1, 0},
        {"girder 2 on girder 1: on them", paired, 1.0, 1, 1, 1},
        {"girder 2 on girder 1: between them and girder 3", paired, 2.5, 2, 3, 0},
    };
    // clang-format on
    for (const CrossingCase& c : cases)
        for (const LineSetId id : {LineSetId::A, LineSetId::B}) {
            SCOPED_TRACE(testing::Message() << c.name << (id == LineSetId::A ? ", set A" : ", set B"));
            Deck deck(four_beams(c.stations, 8.0), 12);
            fill_linear_field(deck);
            // The same distance is used on the four cross beams, while the field differs from beam
            // to beam, so the ordinates still tell the beams apart.
            for (std::int32_t s = 1; s <= 4; ++s) deck.cross(id, s, c.d);
            deck.run_edges();
            deck.run_line(id);
            const LoadLineSet& line = deck.ws.line_set(id);
            for (std::int32_t s = 1; s <= 4; ++s) {
                // The kernel derives this distance from the point stored by cross(), so the check
                // also covers the step from plan coordinates back to a station.
                EXPECT_NEAR(line.IL_ALONG_POS(s), c.d, 1e-12);
                EXPECT_EQ(line.IL_ALONG_INT1(s), c.int1);
                EXPECT_EQ(line.IL_ALONG_INT2(s), c.int2);
                for (std::int32_t k = 1; k <= 12; ++k) {
                    // On a girder the ordinate must be taken over exactly, hence EXPECT_EQ. At a
                    // crossing 0.5e-6 off the girder, interpolating would give a slightly
                    // different number and fail, although the brackets were right.
                    if (c.on_girder > 0)
                        EXPECT_EQ(line.IL_ALONG_ORD(s, k), deck.y(c.on_girder, s, k)) << s << " " << k;
                    else
                        EXPECT_NEAR(line.IL_ALONG_ORD(s, k), field(s, k, c.d), 1e-12) << s << " " << k;
                }
            }
        }
}

// ---------------------------------------------------------------- divisions by zero

bool all_finite(const Mat<double>& a) {
    for (const double v : a)
        if (!std::isfinite(v)) return false;
    return true;
}

bool all_finite(const SideVector& v) {
    for (const double x : v.v)
        if (!std::isfinite(x)) return false;
    return true;
}

// Decks on which an extrapolation or interpolation width is zero: either the three girders share
// one position, or the lower deck line lies on the last girder. The expected result is then one
// girder's ordinate, unchanged, instead of a division by that width.
struct DegenerateCase {
    const char* name;
    std::vector<double> stations;
    double lower_edge;
    double d;  // the load line's crossing
    std::int32_t int1, int2;
    std::int32_t taken_girder;    // whose ordinate the crossing takes
    std::int32_t section_girder;  // the element's girder
    bool line_takes_section;      // the line's side value is the section's
};

// With the girders all at 3 m, a line at 1 m takes girder 1 and a line at 5 m takes girder 3. With
// the lower deck line at 7 m on girder 3, a line at 7.5 m lies beyond both and takes girder 3. The
// side value follows the same choice, but comes from the section vector if the girder taken is the
// section's own.
TEST(DeckOrdinatesWithoutWidth, TakeTheOutermostGirdersOrdinate) {
    // clang-format off
    const DegenerateCase cases[] = {
        {"every girder on one position, line before them", {3.0, 3.0, 3.0}, 8.0, 1.0, 0, 1, 1, 1, true},
        {"every girder on one position, line after them", {3.0, 3.0, 3.0}, 8.0, 5.0, 3, 4, 3, 2, false},
        {"lower deck line on the last girder, line beyond", {1.0, 4.0, 7.0}, 7.0, 7.5, 3, 4, 3, 3, true},
        {"lower deck line on the last girder, line beyond, other section", {1.0, 4.0, 7.0}, 7.0, 7.5, 3, 4, 3, 1,
         false},
    };
    // clang-format on
    for (const DegenerateCase& c : cases) {
        SCOPED_TRACE(c.name);
        Deck deck(four_beams(c.stations, c.lower_edge), 12);
        // For a given component and cross beam, neighbouring girders differ by 10, so the exact
        // comparisons below show which girder was taken even where the girders share one position.
        for (std::int32_t s = 1; s <= 4; ++s)
            for (std::int32_t g = 1; g <= 3; ++g)
                for (std::int32_t k = 1; k <= 12; ++k) deck.y(g, s, k) = 10.0 * g + k + 0.01 * s;
        deck.ws.section.CURRENT_SECTION_GIRDER = c.section_girder;
        deck.ws.section.CURRENT_SECTION_SWAY_I = 2;
        deck.ws.section.CURRENT_SECTION_SWAY_J = 3;
        deck.ws.IL_SIDE_SECTION_I(2) = 0.75;
        deck.ws.IL_SIDE_SECTION_I(1) = 0.5;
        for (std::int32_t s = 1; s <= 4; ++s) deck.cross(LineSetId::B, s, c.d);
        deck.run_edges();
        deck.run_line(LineSetId::B);
        const DeckOrdinateWorkspace& ws = deck.ws;
        const LoadLineSet& line = ws.line_b;
        EXPECT_TRUE(all_finite(ws.IL_ALONG_VALUES_1));
        EXPECT_TRUE(all_finite(ws.IL_ALONG_VALUES_2));
        EXPECT_TRUE(all_finite(line.IL_ALONG_ORD));
        for (const SideVector* v : {&ws.IL_SIDE_UPPER_I, &ws.IL_SIDE_UPPER_J, &ws.IL_SIDE_LOWER_I, &ws.IL_SIDE_LOWER_J,
                                    &line.IL_SIDE_LINE_I, &line.IL_SIDE_LINE_J})
            EXPECT_TRUE(all_finite(*v));
        for (std::int32_t s = 1; s <= 4; ++s) {
            EXPECT_EQ(line.IL_ALONG_INT1(s), c.int1);
            EXPECT_EQ(line.IL_ALONG_INT2(s), c.int2);
            for (std::int32_t k = 1; k <= 12; ++k) {
                // Only on the decks with coinciding girders do both edges fall back to a girder's
                // own ordinate. In the other cases the upper edge is still extrapolated from the
                // girders at 1 m and 4 m, so it is checked for finiteness only.
                if (c.stations[0] == c.stations[2]) {
                    EXPECT_EQ(ws.IL_ALONG_VALUES_1(s, k), deck.y(1, s, k));
                    EXPECT_EQ(ws.IL_ALONG_VALUES_2(s, k), deck.y(3, s, k));
                }
                EXPECT_EQ(line.IL_ALONG_ORD(s, k), deck.y(c.taken_girder, s, k)) << s << " " << k;
            }
        }
        const double shear = c.line_takes_section ? 0.75 : deck.y(c.taken_girder, 2, 2);
        const double axial = c.line_takes_section ? 0.5 : deck.y(c.taken_girder, 2, 1);
        EXPECT_DOUBLE_EQ(line.IL_SIDE_LINE_I(2), shear);
        EXPECT_DOUBLE_EQ(line.IL_SIDE_LINE_I(1), axial);
    }
}

// A missing grid point counts as a zero ordinate; it is not skipped in favour of the next girder.
// The other points hold 5.0, so each effect of the gap is visible.
TEST(DeckOrdinatesWithoutWidth, GridPointWithoutNodeReadsZero) {
    Deck deck(four_beams({1.0, 4.0, 7.0}, 8.0), 6);
    for (double& v : deck.ord.values) v = 5.0;
    deck.m->GRID_NODE(2, 3) = 0;
    // On cross beam 3 the line crosses exactly at girder 2, the point without a node. On the
    // others it runs midway between girders 1 and 2, where both neighbours give 5.0.
    for (std::int32_t s = 1; s <= 4; ++s) deck.cross(LineSetId::A, s, s == 3 ? 4.0 : 2.5);
    deck.run_edges();
    deck.run_line(LineSetId::A);
    for (std::int32_t k = 1; k <= 6; ++k) {
        EXPECT_EQ(deck.ws.line_a.IL_ALONG_ORD(3, k), 0.0);
        EXPECT_DOUBLE_EQ(deck.ws.line_a.IL_ALONG_ORD(2, k), 5.0);
        // The upper edge is extrapolated from girder 2 at 4 m through girder 1 at 1 m: 0 + 5 x (4
        // - 0) / (4 - 1) = 6.667. The missing node thus takes part as the inner value.
        EXPECT_DOUBLE_EQ(deck.ws.IL_ALONG_VALUES_1(3, k), 0.0 + (5.0 - 0.0) * 4.0 / 3.0);
    }
}

// ---------------------------------------------------------------- ends, supports, the jump rule

TEST(GirderEndOrSupport, EndsByFlagAndSupportsByTheVerticalCode) {
    Deck deck(four_beams({1.0, 4.0, 7.0}, 8.0), 6);
    Model& m = *deck.m;
    m.GIRDER_FIRST_PANEL(2) = 2;  // girder 2 runs over cross beams 2..3
    m.GIRDER_PANEL_COUNT(2) = 1;
    // The codes are stored six per node and counted from 1, so node 5 occupies entries 25 to 30
    // and its vertical code, dof 3, is entry 27. The reference returned lets the lines below
    // assign to it.
    auto code = [&](std::int32_t g, std::int32_t s, std::int32_t dof) -> std::int32_t& {
        return m.BOUNDARY_CODE(6 * (test::deck_node(m, g, s) - 1) + dof);
    };
    code(3, 2, 3) = 1;  // fixed
    code(1, 2, 3) = 2;  // prescribed
    code(3, 3, 3) = 3;  // spring
    code(1, 3, 1) = 1;  // UX only
    code(2, 4, 3) = 1;  // supported, but the point has no node
    // The support code is written while the point still has its node, and the node is taken away
    // afterwards. Both 0 and -1 must be treated as no node.
    m.GRID_NODE(2, 4) = 0;
    m.GRID_NODE(2, 1) = -1;
    struct Case {
        std::int32_t g, s, flag, expected;
    };
    // clang-format off
    const Case cases[] = {
        {2, 2, 0, 1}, {2, 2, 1, 0},  // first point: end I only
        {2, 3, 1, 1}, {2, 3, 0, 0},  // last point: end J only
        {2, 1, 0, 0}, {2, 4, 1, 0},  // no node: unsupported
        {3, 2, 0, 1}, {3, 2, 1, 1}, {1, 2, 0, 1}, {3, 3, 1, 1},
        {1, 3, 0, 0},                // a supported UX does not count
        {3, 1, 1, 0},                // an interior point for end J
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(is_girder_end_or_support(m, c.g, c.s, c.flag), c.expected) << c.g << " " << c.s << " " << c.flag;
}

// One call of the jump rule. `v` is the ordinate before the jump and `neighbour` the value whose
// sign decides when `v` is too small to decide by itself. `end_flag` selects the component and the
// direction in which the neighbour is sought.
struct JumpCase {
    const char* name;
    std::int32_t g, s, end_flag;
    double v;
    double neighbour;  // the same component at the neighbouring cross beam
    bool supported;
    double expected;
};

TEST(JumpRule, SmallOrdinatesTakeTheNeighboursSignOthersMoveByOne) {
    // clang-format off
    const JumpCase cases[] = {
        {"small, neighbour positive", 1, 2, 0, 0.0005, 0.3, false, 1.0},
        {"small, neighbour negative", 1, 2, 0, 0.0005, -0.3, false, -1.0},
        {"small, neighbour zero", 1, 2, 0, 0.0005, 0.0, false, -1.0},
        {"small negative, neighbour positive", 1, 2, 0, -0.0005, 0.3, false, 1.0},
        {"small at end J looks back", 1, 3, 1, 0.0005, 0.3, false, 1.0},
        {"0.15 at a supported point, neighbour positive", 2, 2, 0, 0.15, 0.3, true, 1.0},
        {"0.15 at a supported point, neighbour negative", 2, 2, 0, 0.15, -0.3, true, -1.0},
        {"0.15 at the girder's first point, end I", 1, 1, 0, 0.15, 0.3, false, 1.0},
        {"0.15 at the girder's first point, end J", 1, 1, 1, 0.15, 0.3, false, -0.85},
        {"0.15 at the girder's last point, end J", 1, 4, 1, 0.15, -0.3, false, -1.0},
        {"0.15 elsewhere", 1, 2, 0, 0.15, 0.3, false, -0.85},
        {"-0.6", 1, 2, 0, -0.6, 0.3, false, 0.4},
        {"0.2 at a supported point", 2, 2, 0, 0.2, 0.3, true, -0.8},
        {"small at end I on the last cross beam (no neighbour)", 1, 4, 0, 0.0005, 0.0, false, -1.0},
    };
    // clang-format on
    for (const JumpCase& c : cases) {
        SCOPED_TRACE(c.name);
        Deck deck(four_beams({1.0, 4.0, 7.0}, 8.0), 12);
        const std::int32_t k = c.end_flag == 0 ? 2 : 8;
        const std::int32_t neighbour = c.end_flag == 0 ? c.s + 1 : c.s - 1;
        // The last case asks for cross beam 5, which the deck does not have, so nothing is written
        // there and the rule has to manage without a neighbour.
        if (neighbour >= 1 && neighbour <= 4) deck.y(c.g, neighbour, k) = c.neighbour;
        deck.y(c.g, c.s, k) = c.v;
        // Component 3 of the node's six codes is the vertical one, which is what makes the point a
        // support for the rule.
        if (c.supported) deck.m->BOUNDARY_CODE(6 * (test::deck_node(*deck.m, c.g, c.s) - 1) + 3) = 1;
        EXPECT_DOUBLE_EQ(jump_shear_ordinate(*deck.m, deck.table(), c.g, c.s, k, c.end_flag, c.v), c.expected);
    }
}

// ---------------------------------------------------------------- side vectors

// Girders at 1, 4 and 7 m, lower deck line at 8 m; the element of the
// section runs from cross beam 2 (end I) to cross beam 3 (end J). Both edges
// are extrapolated by the factor 4/3 from the outer girder's value towards
// the inner one's. Ordinates of the ends' components:
//   end I on cross beam 2: shear 0.1, 0.4, 0.7 and axial 0.2, 0.5, 0.8;
//   end J on cross beam 3: shear 0.0005, -0.3, -0.6 and axial 0.3, 0.6, 0.9.
// The section vectors: end I shear 1.3, axial 1.1; end J shear -0.25, axial 0.35.
// For the jump rule the neighbours of girder 1 (cross beam 3 for end I,
// cross beam 2 for end J) hold 0.3 and -0.2.
Deck section_deck() {
    Deck deck(four_beams({1.0, 4.0, 7.0}, 8.0), 12);
    const double shear_i[] = {0.1, 0.4, 0.7}, axial_i[] = {0.2, 0.5, 0.8};
    const double shear_j[] = {0.0005, -0.3, -0.6}, axial_j[] = {0.3, 0.6, 0.9};
    for (std::int32_t g = 1; g <= 3; ++g) {
        // Both shear components get the same values, so the expected numbers hold with and without
        // swapped axes. Which component was written is checked separately against the sentinel.
        for (const std::int32_t k : {2, 3}) deck.y(g, 2, k) = shear_i[g - 1];
        deck.y(g, 2, 1) = axial_i[g - 1];
        for (const std::int32_t k : {8, 9}) deck.y(g, 3, k) = shear_j[g - 1];
        deck.y(g, 3, 7) = axial_j[g - 1];
    }
    // These lines must follow the loop, since they set girder 1 on the cross beam at the other end
    // of the element. The loop leaves those components alone there: it writes 1 to 3 on cross beam
    // 2 and 7 to 9 on cross beam 3.
    for (const std::int32_t k : {2, 3}) deck.y(1, 3, k) = 0.3;
    for (const std::int32_t k : {8, 9}) deck.y(1, 2, k) = -0.2;
    DeckOrdinateWorkspace& ws = deck.ws;
    ws.section.CURRENT_SECTION_SWAY_I = 2;
    ws.section.CURRENT_SECTION_SWAY_J = 3;
    ws.IL_SIDE_SECTION_I(1) = 1.1;
    ws.IL_SIDE_SECTION_I(2) = ws.IL_SIDE_SECTION_I(3) = 1.3;
    ws.IL_SIDE_SECTION_J(7) = 0.35;
    ws.IL_SIDE_SECTION_J(8) = ws.IL_SIDE_SECTION_J(9) = -0.25;
    // Filled last, so that every side entry the kernels do not write can be recognised in the
    // tests that follow.
    for (SideVector* v :
         {&ws.IL_SIDE_UPPER_I, &ws.IL_SIDE_UPPER_J, &ws.IL_SIDE_LOWER_I, &ws.IL_SIDE_LOWER_J, &ws.line_a.IL_SIDE_LINE_I,
          &ws.line_a.IL_SIDE_LINE_J, &ws.line_b.IL_SIDE_LINE_I, &ws.line_b.IL_SIDE_LINE_J})
        fill_sentinel(*v);
    return deck;
}

// Upper edge: (4 - 0) / (4 - 1). Lower edge: (8 - 4) / (7 - 4). An edge value is inner + (outer -
// inner) x F, so ordinates 0.4 inside and 0.7 outside give 0.4 + 0.3 x 4/3 = 0.8.
constexpr double F = 4.0 / 3.0;  // the edges' extrapolation factor

// What a case changes on the deck of section_deck(). `dummy_outer` and `dummies` are separate
// inputs: a case can mark a girder as dummy without setting the flag. An entry {1, 3, 2} of
// `owners` gives girder 1's point on cross beam 3 to girder 2.
struct Setup {
    std::int32_t section_girder;
    bool dummy_outer;                                 // DUMMY_OUTER_GIRDERS
    std::vector<std::int32_t> dummies;                // girders without stiffness
    std::vector<std::array<std::int32_t, 3>> owners;  // (g, s, owning girder)
    bool swapped = false;
};

// Has to come before the kernels run, because they read these settings from the workspace and the
// model.
void apply(Deck& deck, const Setup& u) {
    deck.ws.section.CURRENT_SECTION_GIRDER = u.section_girder;
    deck.ws.section.AXES_SWAPPED = u.swapped;
    deck.ws.DUMMY_OUTER_GIRDERS = u.dummy_outer;
    deck.mark_dummy(u.dummies);
    for (const auto& o : u.owners) deck.m->GIRDER_STATION_MAP(o[0], o[1]) = o[2];
}

struct EdgeSideCase {
    const char* name;
    Setup setup;
    std::int32_t end_flag;
    double upper_shear, upper_axial, lower_shear, lower_axial;
};

// With the section on girder 1, the upper shear uses 1.3 in place of girder 1's 0.1: 0.4 + 0.9 x
// 4/3 = 1.6, while the lower edge stays plain at 0.8. With dummy outer girders and the section on
// girder 2, girder 1's shear jumps first: 1.3 + (-0.9 - 1.3) x 4/3 = -1.633.
TEST(DeckEdgeSideVectors, ExtrapolateWithTheSectionAtItsGirder) {
    // clang-format off
    const EdgeSideCase cases[] = {
        {"section girder outer at the upper edge", {1, false, {}, {}}, 0,
         0.4 + (1.3 - 0.4) * F, 0.5 + (1.1 - 0.5) * F, 0.4 + (0.7 - 0.4) * F, 0.5 + (0.8 - 0.5) * F},
        {"section girder inner at both edges", {2, false, {}, {}}, 0,
         1.3 + (0.1 - 1.3) * F, 1.1 + (0.2 - 1.1) * F, 1.3 + (0.7 - 1.3) * F, 1.1 + (0.8 - 1.1) * F},
        {"section girder outer at the lower edge", {3, false, {}, {}}, 0,
         0.4 + (0.1 - 0.4) * F, 0.5 + (0.2 - 0.5) * F, 0.4 + (1.3 - 0.4) * F, 0.5 + (1.1 - 0.5) * F},
        {"axes swapped: shear component 3", {1, false, {}, {}, true}, 0,
         0.4 + (1.3 - 0.4) * F, 0.5 + (1.1 - 0.5) * F, 0.4 + (0.7 - 0.4) * F, 0.5 + (0.8 - 0.5) * F},
        // Dummy outer girders: their shear passes the jump rule (0.1 -> -0.9,
        // 0.7 -> -0.3), the axial component does not.
        {"dummy outer girders", {2, true, {1, 3}, {}}, 0,
         1.3 + (-0.9 - 1.3) * F, 1.1 + (0.2 - 1.1) * F, 1.3 + (-0.3 - 1.3) * F, 1.1 + (0.8 - 1.1) * F},
        // Girder 1's point on cross beam 3 (end I's element side) belongs to
        // a dummy girder: girder 1's shear passes the jump rule.
        {"dummy point at the neighbour on the element side", {2, false, {2}, {{1, 3, 2}}}, 0,
         1.3 + (-0.9 - 1.3) * F, 1.1 + (0.2 - 1.1) * F, 1.3 + (0.7 - 1.3) * F, 1.1 + (0.8 - 1.1) * F},
        {"dummy point at the neighbour on the other side", {2, false, {2}, {{1, 1, 2}}}, 0,
         1.3 + (0.1 - 1.3) * F, 1.1 + (0.2 - 1.1) * F, 1.3 + (0.7 - 1.3) * F, 1.1 + (0.8 - 1.1) * F},
        // Section girder 3 is no girder of the upper edge: with only the
        // dummy outer girders asking for it, the section values sit at the
        // inner girder (4 m) and girder 1's shear passes the jump rule; at the
        // lower edge girder 3 is the outer girder.
        {"dummy outer girders, section girder 3", {3, true, {1, 3}, {}}, 0,
         1.3 + (-0.9 - 1.3) * F, 1.1 + (0.2 - 1.1) * F, 0.4 + (1.3 - 0.4) * F, 0.5 + (1.1 - 0.5) * F},
        {"end J, section girder outer at the upper edge", {1, false, {}, {}}, 1,
         -0.3 + (-0.25 + 0.3) * F, 0.6 + (0.35 - 0.6) * F, -0.3 + (-0.6 + 0.3) * F, 0.6 + (0.9 - 0.6) * F},
        // End J: girder 1's 0.0005 takes the sign of cross beam 2 (-0.2),
        // girder 3's -0.6 becomes 0.4.
        {"end J, dummy outer girders", {2, true, {1, 3}, {}, true}, 1,
         -0.25 + (-1.0 + 0.25) * F, 0.35 + (0.3 - 0.35) * F, -0.25 + (0.4 + 0.25) * F, 0.35 + (0.9 - 0.35) * F},
    };
    // clang-format on
    for (const EdgeSideCase& c : cases) {
        SCOPED_TRACE(c.name);
        Deck deck = section_deck();
        apply(deck, c.setup);
        deck.run_edges();
        const DeckOrdinateWorkspace& ws = deck.ws;
        const bool i_end = c.end_flag == 0;
        // End J's components lie six above those of end I: axial 7 against 1, shear 8 or 9 against
        // 2 or 3. Swapped axes exchange the two shear components.
        const std::int32_t shear = i_end ? (c.setup.swapped ? 3 : 2) : (c.setup.swapped ? 9 : 8);
        const std::int32_t other_shear = i_end ? (c.setup.swapped ? 2 : 3) : (c.setup.swapped ? 8 : 9);
        const std::int32_t axial = i_end ? 1 : 7;
        const SideVector& upper = i_end ? ws.IL_SIDE_UPPER_I : ws.IL_SIDE_UPPER_J;
        const SideVector& lower = i_end ? ws.IL_SIDE_LOWER_I : ws.IL_SIDE_LOWER_J;
        EXPECT_NEAR(upper(shear), c.upper_shear, 1e-12);
        EXPECT_NEAR(upper(axial), c.upper_axial, 1e-12);
        EXPECT_NEAR(lower(shear), c.lower_shear, 1e-12);
        EXPECT_NEAR(lower(axial), c.lower_axial, 1e-12);
        // A side vector receives only its own end's axial component and the one shear component in
        // use. The other shear, the unrelated component 5 and the other end's axial entry must
        // keep the sentinel.
        for (const SideVector* v : {&upper, &lower}) {
            EXPECT_EQ((*v)(other_shear), SENTINEL);
            EXPECT_EQ((*v)(5), SENTINEL);
            EXPECT_EQ((*v)(i_end ? 7 : 1), SENTINEL);
        }
        // The edge kernel also records the chosen shear components in the section; no line kernel
        // has run at this point.
        EXPECT_EQ(ws.section.SHEAR_COMPONENT_I, c.setup.swapped ? 3 : 2);
        EXPECT_EQ(ws.section.SHEAR_COMPONENT_J, c.setup.swapped ? 9 : 8);
    }
}

struct LineSideCase {
    const char* name;
    Setup setup;
    std::int32_t end_flag;
    double d;  // the crossing on the end's cross beam
    double shear, axial;
};

// The four places are on a girder, between the upper edge and girder 1, between the last girder
// and the lower edge, and between two girders. The distances off the girders are midpoints, so
// each weight is 0.5. With the section on girder 1 and d = 0.5, the edge shear is 1.6 and the
// line's is 1.6 + (1.3 - 1.6) x 0.5 = 1.45.
TEST(DeckLineSideVectors, FourPlacesOfTheCrossing) {
    // The edge side values of the section_deck (end I) that the line reuses.
    const double upper_outer[2] = {0.4 + (1.3 - 0.4) * F, 0.5 + (1.1 - 0.5) * F};   // section girder 1
    // Shear 0.4 - 0.3 x 4/3 = 0 and axial 0.5 - 0.3 x 4/3 = 0.1. The cases built on it show that a
    // dummy girder at the crossing changes the bracket's shear but not the edge value already
    // stored.
    const double upper_plain[2] = {0.4 + (0.1 - 0.4) * F, 0.5 + (0.2 - 0.5) * F};   // no jump treated
    const double upper_dummy[2] = {1.3 + (-0.9 - 1.3) * F, 1.1 + (0.2 - 1.1) * F};  // dummy outer girders
    const double lower_outer[2] = {0.4 + (1.3 - 0.4) * F, 0.5 + (1.1 - 0.5) * F};   // section girder 3
    const double lower_plain[2] = {0.4 + (0.7 - 0.4) * F, 0.5 + (0.8 - 0.5) * F};
    const double lower_dummy[2] = {1.3 + (-0.3 - 1.3) * F, 1.1 + (0.8 - 1.1) * F};
    const double upper_j_dummy[2] = {-0.25 + (-1.0 + 0.25) * F, 0.35 + (0.3 - 0.35) * F};
    // clang-format off
    const LineSideCase cases[] = {
        {"on the section girder", {2, false, {}, {}}, 0, 4.0, 1.3, 1.1},
        {"on another girder", {1, false, {}, {}}, 0, 4.0, 0.4, 0.5},
        {"on an outer girder with dummy outer girders", {2, true, {1, 3}, {}}, 0, 1.0, 1.3, 1.1},
        {"upper edge to the section girder", {1, false, {}, {}}, 0, 0.5,
         upper_outer[0] + (1.3 - upper_outer[0]) * 0.5, upper_outer[1] + (1.1 - upper_outer[1]) * 0.5},
        {"upper edge to another girder", {3, false, {}, {}}, 0, 0.5,
         upper_plain[0] + (0.1 - upper_plain[0]) * 0.5, upper_plain[1] + (0.2 - upper_plain[1]) * 0.5},
        {"upper edge to a dummy girder's point (jump 0.1 -> -0.9)", {3, false, {1}, {}}, 0, 0.5,
         upper_plain[0] + (-0.9 - upper_plain[0]) * 0.5, upper_plain[1] + (0.2 - upper_plain[1]) * 0.5},
        {"upper edge with dummy outer girders", {2, true, {1, 3}, {}}, 0, 0.5,
         upper_dummy[0] + (1.3 - upper_dummy[0]) * 0.5, upper_dummy[1] + (1.1 - upper_dummy[1]) * 0.5},
        {"lower edge to the section girder", {3, false, {}, {}}, 0, 7.5,
         lower_outer[0] + (1.3 - lower_outer[0]) * 0.5, lower_outer[1] + (1.1 - lower_outer[1]) * 0.5},
        {"lower edge to a dummy girder's point (jump 0.7 -> -0.3)", {1, false, {3}, {}}, 0, 7.5,
         lower_plain[0] + (-0.3 - lower_plain[0]) * 0.5, lower_plain[1] + (0.8 - lower_plain[1]) * 0.5},
        {"lower edge with dummy outer girders", {2, true, {1, 3}, {}}, 0, 7.5,
         lower_dummy[0] + (1.3 - lower_dummy[0]) * 0.5, lower_dummy[1] + (1.1 - lower_dummy[1]) * 0.5},
        {"between, the section girder the first bracket", {1, false, {}, {}}, 0, 2.5,
         1.3 + (0.4 - 1.3) * 0.5, 1.1 + (0.5 - 1.1) * 0.5},
        {"between, the section girder the second bracket", {2, false, {}, {}}, 0, 2.5,
         0.1 + (1.3 - 0.1) * 0.5, 0.2 + (1.1 - 0.2) * 0.5},
        {"between, the section girder no bracket", {3, false, {}, {}}, 0, 2.5, 0.25, 0.35},
        // The second interpolation replaces the first: girder 2's own
        // ordinates and the section values at girder 3.
        {"between, dummy outer girders, the section girder the first bracket", {2, true, {1, 3}, {}}, 0, 5.5,
         0.4 + (1.3 - 0.4) * 0.5, 0.5 + (1.1 - 0.5) * 0.5},
        // Neither bracket is the section girder: the axial entry stays plain.
        {"between, dummy outer girders, the section girder no bracket", {3, true, {1, 3}, {}}, 0, 2.5,
         -0.9 + (1.3 + 0.9) * 0.5, 0.35},
        {"end J, upper edge with dummy outer girders", {2, true, {1, 3}, {}}, 1, 0.5,
         upper_j_dummy[0] + (-0.25 - upper_j_dummy[0]) * 0.5, upper_j_dummy[1] + (0.35 - upper_j_dummy[1]) * 0.5},
    };
    // clang-format on
    for (const LineSideCase& c : cases)
        for (const LineSetId id : {LineSetId::A, LineSetId::B}) {
            SCOPED_TRACE(testing::Message() << c.name << (id == LineSetId::A ? ", set A" : ", set B"));
            Deck deck = section_deck();
            apply(deck, c.setup);
            // Cross beam of the end under test. The other beams get a crossing at 6 m, which no
            // case uses, so brackets taken from the wrong beam would give a different side value.
            const std::int32_t own = c.end_flag == 0 ? 2 : 3;
            // Elsewhere the line runs between girders 2 and 3.
            for (std::int32_t s = 1; s <= 4; ++s) deck.cross(id, s, s == own ? c.d : 6.0);
            deck.run_edges();
            deck.run_line(id);
            const LoadLineSet& line = deck.ws.line_set(id);
            const LoadLineSet& other = deck.ws.line_set(id == LineSetId::A ? LineSetId::B : LineSetId::A);
            const SideVector& side = c.end_flag == 0 ? line.IL_SIDE_LINE_I : line.IL_SIDE_LINE_J;
            const std::int32_t shear = c.end_flag == 0 ? 2 : 8, axial = c.end_flag == 0 ? 1 : 7;
            EXPECT_NEAR(side(shear), c.shear, 1e-12);
            EXPECT_NEAR(side(axial), c.axial, 1e-12);
            // The unused shear component and component 5 stay untouched, and running one line set
            // must not write the side vectors of the other.
            EXPECT_EQ(side(shear + 1), SENTINEL);
            EXPECT_EQ(side(5), SENTINEL);
            EXPECT_EQ(other.IL_SIDE_LINE_I(shear), SENTINEL);
            EXPECT_EQ(other.IL_SIDE_LINE_J(axial), SENTINEL);
        }
}

// The section indices are left as the workspace sets them up, so the target has no section.
// Section vectors, dummy marks and the flag are filled in all the same, to show that they have no
// effect on the side vectors by themselves.
TEST(DeckSideVectors, TargetWithoutSectionLeavesThemAsTheyWere) {
    for (const std::int32_t ncomp : {6, 12}) {
        SCOPED_TRACE(testing::Message() << ncomp << " components");
        Deck deck = section_deck();
        Deck plain(four_beams({1.0, 4.0, 7.0}, 8.0), ncomp);
        // Copied component by component because the two decks may hold different numbers of
        // components per node; with six, only end I's values come across.
        for (std::int32_t s = 1; s <= 4; ++s)
            for (std::int32_t g = 1; g <= 3; ++g)
                for (std::int32_t k = 1; k <= ncomp; ++k) plain.y(g, s, k) = deck.y(g, s, k);
        plain.ws.IL_SIDE_SECTION_I = deck.ws.IL_SIDE_SECTION_I;
        plain.ws.IL_SIDE_SECTION_J = deck.ws.IL_SIDE_SECTION_J;
        plain.ws.DUMMY_OUTER_GIRDERS = true;
        plain.mark_dummy({1, 3});
        DeckOrdinateWorkspace& ws = plain.ws;
        SideVector* sides[] = {&ws.IL_SIDE_UPPER_I,       &ws.IL_SIDE_UPPER_J,       &ws.IL_SIDE_LOWER_I,
                               &ws.IL_SIDE_LOWER_J,       &ws.line_a.IL_SIDE_LINE_I, &ws.line_a.IL_SIDE_LINE_J,
                               &ws.line_b.IL_SIDE_LINE_I, &ws.line_b.IL_SIDE_LINE_J};
        for (SideVector* v : sides) fill_sentinel(*v);
        for (std::int32_t s = 1; s <= 4; ++s) {
            plain.cross(LineSetId::A, s, 0.5);
            plain.cross(LineSetId::B, s, 5.5);
        }
        plain.run_edges();
        plain.run_line(LineSetId::B);
        plain.run_line(LineSetId::A);
        for (const SideVector* v : sides)
            for (const double x : v->v) EXPECT_EQ(x, SENTINEL);
        // The plain ordinates are there all the same.
        EXPECT_NEAR(ws.line_b.IL_ALONG_ORD(2, 1), 0.5 + (0.8 - 0.5) * 0.5, 1e-12);
    }
}

// ---------------------------------------------------------------- threads

// The results of the kernels for one target, in a fixed order.
void collect(const DeckOrdinateWorkspace& ws, std::vector<double>& out) {
    out.clear();
    for (const Mat<double>* a :
         {&ws.IL_ALONG_VALUES_1, &ws.IL_ALONG_VALUES_2, &ws.line_a.IL_ALONG_ORD, &ws.line_b.IL_ALONG_ORD})
        out.insert(out.end(), a->begin(), a->end());
    for (const LoadLineSet* l : {&ws.line_a, &ws.line_b}) {
        out.insert(out.end(), l->IL_ALONG_POS.begin(), l->IL_ALONG_POS.end());
        for (const std::int32_t i : l->IL_ALONG_INT1) out.push_back(i);
        for (const std::int32_t i : l->IL_ALONG_INT2) out.push_back(i);
    }
    for (const SideVector* v :
         {&ws.IL_SIDE_UPPER_I, &ws.IL_SIDE_UPPER_J, &ws.IL_SIDE_LOWER_I, &ws.IL_SIDE_LOWER_J, &ws.line_a.IL_SIDE_LINE_I,
          &ws.line_a.IL_SIDE_LINE_J, &ws.line_b.IL_SIDE_LINE_I, &ws.line_b.IL_SIDE_LINE_J})
        out.insert(out.end(), std::begin(v->v), std::end(v->v));
}

// Each target is computed once in a single reused workspace and once by one of two threads, each
// with a workspace of its own. The model and influence lines are shared, so equal bytes require
// that a result depends neither on the other thread nor on the targets a workspace handled before.
TEST(DeckOrdinateKernels, TwoWorkspacesOnTwoThreadsGiveTheBytesOfOne) {
    constexpr std::int32_t targets = 40;
    // Girders 2 and 3 share the position 2.0, so the zero-width handling is exercised too. The
    // next lines make the outer girders dummies and put a vertical support under girder 3 on cross
    // beam 3, for the jump rule's branches.
    auto m = test::make_deck_model({{0.0, 5.0, 10.0, 15.0, 20.0, 25.0}, {0.5, 2.0, 2.0, 3.5, 6.0}, 7.0});
    m->GIRDER_STATION_COUNT(1) = m->GIRDER_STATION_COUNT(5) = 1;
    m->BOUNDARY_CODE(6 * (test::deck_node(*m, 3, 3) - 1) + 3) = 1;
    const std::int32_t sways = m->NUMBER_SWAY, girders = m->NUMBER_GIRDER;
    // Influence lines with small and large ordinates of both signs.
    std::vector<test::OrdinateBuffer> lines;
    std::uint32_t seed = 12345;
    for (std::int32_t t = 0; t < targets; ++t) {
        lines.emplace_back(m->NUMBER_NODE, 12);
        for (double& v : lines.back().values) {
            // Unsigned arithmetic wraps, so the sequence is the same on each run. The upper 24
            // bits give u from -0.5 up to but not including 0.5. The low two bits are zero on
            // every fourth draw, starting with the first; those values stay within 0.005 of zero,
            // and the others reach 1.5 in size.
            seed = seed * 1664525u + 1013904223u;
            const double u = static_cast<double>(seed >> 8) / 16777216.0 - 0.5;
            v = (seed & 3u) == 0 ? u * 0.01 : u * 3.0;
        }
    }
    // Computes target t entirely from t, the shared model and the shared lines. The single
    // workspace reaches t after t - 1 but a thread's workspace after t - 2, so side entries left
    // over from an earlier target would differ between the runs; hence the reset.
    auto run = [&](DeckOrdinateWorkspace& ws, std::int32_t t, std::vector<double>& out) {
        // The entries a target does not rewrite start from zero.
        for (SideVector* v : {&ws.IL_SIDE_UPPER_I, &ws.IL_SIDE_UPPER_J, &ws.IL_SIDE_LOWER_I, &ws.IL_SIDE_LOWER_J,
                              &ws.line_a.IL_SIDE_LINE_I, &ws.line_a.IL_SIDE_LINE_J, &ws.line_b.IL_SIDE_LINE_I,
                              &ws.line_b.IL_SIDE_LINE_J})
            *v = SideVector{};
        // With 5 girders and 6 cross beams, t = 7 puts the section on girder 3 between cross beams
        // 3 and 4. The modulus sways - 1 keeps end J, one beyond end I, on the deck.
        ws.section.CURRENT_SECTION_GIRDER = 1 + t % girders;
        ws.section.CURRENT_SECTION_SWAY_I = 1 + t % (sways - 1);
        ws.section.CURRENT_SECTION_SWAY_J = 2 + t % (sways - 1);
        ws.section.AXES_SWAPPED = t % 3 == 0;
        ws.DUMMY_OUTER_GIRDERS = t % 4 == 0;
        for (std::int32_t k = 1; k <= 12; ++k) {
            ws.IL_SIDE_SECTION_I(k) = 0.1 * k + t;
            ws.IL_SIDE_SECTION_J(k) = -0.2 * k + t;
        }
        for (std::int32_t s = 1; s <= sways; ++s) {
            ws.line_b.IL_ALONG_PAIR(s, 1) = m->LINE_POINT(1, s, 1);
            // The multiples run from 0 to 0.37 x 19 = 7.03 for set B and to 0.41 x 19 = 7.79 for
            // set A, so crossings range from the upper deck line to just beyond the lower one at
            // 7.0.
            ws.line_b.IL_ALONG_PAIR(s, 2) = 0.37 * ((t + s) % 20);
            ws.line_a.IL_ALONG_PAIR(s, 1) = m->LINE_POINT(1, s, 1) + 0.1;
            ws.line_a.IL_ALONG_PAIR(s, 2) = 0.41 * ((t * 3 + s) % 20);
        }
        const OrdinateTable o{lines[static_cast<std::size_t>(t)].values.data(), 12};
        interpolate_ordinates_at_girder_ends(*m, o, ws);
        interpolate_ordinates_at_cross_section(*m, o, LineSetId::B, ws);
        interpolate_ordinates_at_cross_section(*m, o, LineSetId::A, ws);
        collect(ws, out);
    };
    // Sized for every target before the threads start, so neither thread makes the outer vector
    // grow and each writes only the elements of its own targets.
    std::vector<std::vector<double>> one(targets), two(targets);
    DeckOrdinateWorkspace single;
    size_deck_workspace(single, sways, girders);
    for (std::int32_t t = 0; t < targets; ++t) run(single, t, one[static_cast<std::size_t>(t)]);
    // Takes every second target: one thread starts at 0 and handles the even ones, the other
    // starts at 1 and handles the odd ones.
    auto worker = [&](std::int32_t first) {
        DeckOrdinateWorkspace ws;
        size_deck_workspace(ws, sways, girders);
        for (std::int32_t t = first; t < targets; t += 2) run(ws, t, two[static_cast<std::size_t>(t)]);
    };
    std::thread a(worker, 0), b(worker, 1);
    // Both threads must have finished before `two` is read, and a std::thread destroyed while
    // still joinable would end the program.
    a.join();
    b.join();
    for (std::int32_t t = 0; t < targets; ++t) {
        const auto& x = one[static_cast<std::size_t>(t)];
        const auto& y = two[static_cast<std::size_t>(t)];
        // Equal sizes are a precondition of the byte comparison, which would otherwise read past
        // the shorter row, so this check stops the test.
        ASSERT_EQ(x.size(), y.size());
        EXPECT_EQ(std::memcmp(x.data(), y.data(), x.size() * sizeof(double)), 0) << "target " << t;
        // Two runs could agree byte for byte on a NaN or an infinity, so finiteness is checked
        // separately.
        for (const double v : x) EXPECT_TRUE(std::isfinite(v)) << "target " << t;
    }
}

}  // namespace
}  // namespace ortelan
