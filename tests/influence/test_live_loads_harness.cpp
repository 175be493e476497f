// The L live loads on real influence lines: two independent simply supported
// girders of 20 m, cross beams every 5 m, a plane grid, the carriageway's
// edges on the two girder lines and a cross section at every cross beam.
// The frame core solves the unit loads; the regrouped influence lines are
// loaded with the B and A live loads, steel (impact 1 + 20 / 70 = 9/7 for
// the section forces and reactions), p1 10 kN/m2 for moments and 12 for
// shears and reactions, p2 3.5 kN/m2. Girder 1's ordinates fall linearly
// across to 0 at girder 2, so with a width b <= 5.5 m the transverse value
// is b x girder 1's ordinate.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "../frame/stage_harness.h"
#include "deck_grid_fixture.h"
#include "influence/case_result_file.h"
#include "influence/dead_load_totals.h"
#include "influence/influence_lines.h"
#include "influence/live_loads.h"

namespace ortelan {
namespace {

using test::near_rel;

constexpr double SPAN = 20.0, PANEL = 5.0, IMPACT = 9.0 / 7.0;

// Named cases.
enum Case : std::int32_t {
    DEAD = 1,
    DEAD_TOTAL,  // CASE_MARK_1
    SNOW,
    DEAD_SNOW,
    CROWD_MAX,
    CROWD_MIN,
    BL_P1_MAX,
    BL_P1_MIN,
    BL_P2_MAX,
    BL_P2_MIN,
    AL_P1_MAX,
    AL_P1_MIN,
    AL_P2_MAX,
    AL_P2_MIN,
    BT_MAX,
    BT_MIN,
    BL_DEAD_MAX,
    BL_DEAD_MIN,
    BL_COUNTER_MAX,
    BL_COUNTER_MIN,
    AL_DEAD_MAX,
    AL_DEAD_MIN,
    AL_COUNTER_MAX,
    AL_COUNTER_MIN,
    BL_CROWD_MAX,
    BL_CROWD_MIN,
    AT_MAX,
    AT_MIN,
    BT_DEAD_MAX,
    BT_DEAD_MIN,
    BT_COUNTER_MAX,
    BT_COUNTER_MIN,
    AT_DEAD_MAX,
    AT_DEAD_MIN,
    BT_STAGED_MAX,
    BT_STAGED_COUNTER_MAX,
    BL_STAGED_MAX,
    BL_STAGED_MIN,
    BL_STAGED_COUNTER_MAX,
    BL_STAGED_COUNTER_MIN,
    EARLIER_DEAD_SNOW,  // CASE_MARK_5 when set
    CAST_SUBTOTAL,      // the last casting step's subtotal when set
    CASES = CAST_SUBTOTAL
};

// Values the dead-load step is taken to have left in every component.
constexpr double V_DEAD_TOTAL = 100.0, V_SNOW = 10.0, V_CROWD_MAX = 5.0, V_CROWD_MIN = -3.0, V_EARLIER = 1000.0;

struct Layout {
    std::int32_t spans = 1;    // simply supported spans of SPAN, continuous over the piers
    double width = 4.0;        // girder spacing, the carriageway between the girder lines
    std::int32_t girders = 2;  // independent girders, the carriageway from the first to the last
    double slope = 0.0;        // the girders rise by this per metre along the deck
};

class LiveHarness : public test::StageFixture {
protected:
    void build(const Layout& layout) {
        lay = layout;
        sways = 4 * lay.spans + 1;
        ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_Z2D, WF_Z2F, WF_Z2R, WF_Z3D, WF_Z3R, WF_Z3F}));
        m = std::make_unique<Model>();
        const std::int32_t girders = lay.girders;
        test::size_model_tables(*m, {.nodes = girders * sways,
                                     .elements = girders * (sways - 1),
                                     .lines = 2,
                                     .girders = girders,
                                     .sways = sways,
                                     .cross_beams = sways,
                                     .live_sections = sways + lay.spans});
        m->GIRDER_TYPE = GIRDER_NON_COMPOSITE;
        m->NUMBER_TIME_DEPENDENT_CASE = 3;
        m->NUMBER_LOAD_CASE = 1;
        m->LOAD_CASE_NAME(1) = "CASE1";
        m->LOAD_CASE_OUTPUT_ORDER(1) = 1;
        m->NUMBER_SECTION = m->NUMBER_MATERIAL = 1;
        set_properties(test::BeamProperties{});
        for (std::int32_t g = 1; g <= girders; ++g)
            for (std::int32_t s = 1; s <= sways; ++s) node(PANEL * (s - 1), lay.width * (g - 1), rise(s));
        for (std::int32_t g = 1; g <= girders; ++g)
            for (std::int32_t s = 1; s < sways; ++s) beam(id(g, s), id(g, s + 1), 0, 1, 0);
        for (std::int32_t g = 1; g <= girders; ++g)
            for (std::int32_t s = 1; s <= sways; s += 4) support(id(g, s), s == 1 ? "111100" : "011000");
        for (std::int32_t n = 1; n <= m->NUMBER_NODE; ++n) m->NODE_INFLUENCE(n) = LOGICAL_TRUE;
        options.IS_GRID_MODEL = true;
        std::vector<double> x;
        for (std::int32_t s = 1; s <= sways; ++s) x.push_back(PANEL * (s - 1));
        std::vector<double> stations;
        for (std::int32_t g = 1; g <= girders; ++g) stations.push_back(lay.width * (g - 1));
        test::fill_deck_grid(*m, {x, stations, stations.back()},
                             [&](std::int32_t g, std::int32_t s) { return id(g, s); });
        for (std::int32_t g = 1; g <= girders; ++g)
            for (std::int32_t s = 1; s <= sways; ++s) m->NODE_COORD(id(g, s), 3) = rise(s);
        run_stage();
        save_influence_lines_displacement(*m, files);
        save_influence_lines_reaction(*m, files);
        save_influence_lines_force(*m, files);

        m->MODEL_3D = false;
        m->METAL_E = 2.0E8;
        m->NUMBER_CASE_NAME = CASES;
        m->CASE_MARK_1 = DEAD_TOTAL;
        const std::pair<std::int32_t, std::int32_t> slots[] = {{1, CROWD_MAX},
                                                               {2, CROWD_MIN},
                                                               {3, BL_P1_MAX},
                                                               {4, BL_P1_MIN},
                                                               {5, BL_P2_MAX},
                                                               {6, BL_P2_MIN},
                                                               {7, AL_P1_MAX},
                                                               {8, AL_P1_MIN},
                                                               {9, AL_P2_MAX},
                                                               {10, AL_P2_MIN},
                                                               {11, BT_MAX},
                                                               {12, BT_MIN},
                                                               {15, BL_DEAD_MAX},
                                                               {16, BL_DEAD_MIN},
                                                               {17, BL_COUNTER_MAX},
                                                               {18, BL_COUNTER_MIN},
                                                               {19, AL_DEAD_MAX},
                                                               {20, AL_DEAD_MIN},
                                                               {21, AL_COUNTER_MAX},
                                                               {22, AL_COUNTER_MIN},
                                                               {101, BL_CROWD_MAX},
                                                               {102, BL_CROWD_MIN},
                                                               {13, AT_MAX},
                                                               {14, AT_MIN},
                                                               {23, BT_DEAD_MAX},
                                                               {24, BT_DEAD_MIN},
                                                               {25, BT_COUNTER_MAX},
                                                               {26, BT_COUNTER_MIN},
                                                               {27, AT_DEAD_MAX},
                                                               {28, AT_DEAD_MIN},
                                                               {43, BT_STAGED_MAX},
                                                               {45, BT_STAGED_COUNTER_MAX},
                                                               {35, BL_STAGED_MAX},
                                                               {36, BL_STAGED_MIN},
                                                               {37, BL_STAGED_COUNTER_MAX},
                                                               {38, BL_STAGED_COUNTER_MIN}};
        for (const auto& [slot, position] : slots) m->CASE_SLOT(slot) = position;

        for (std::int32_t n = 1; n <= m->NUMBER_NODE; ++n) {
            m->NODE_LLOAD_P1(n, 1) = 10.0;
            m->NODE_LLOAD_P1(n, 2) = 12.0;
        }
        for (std::int32_t e = 1; e <= m->NUMBER_ELEMENT; ++e) {
            for (std::int32_t k = 1; k <= 4; ++k) m->ELEMENT_LLOAD_P1(e, k) = k <= 2 ? 10.0 : 12.0;
            m->ELEMENT_IMPACT_GROUP(e) = 1;
        }
        m->NUMBER_SPAN = lay.spans;
        for (std::int32_t p = 1; p <= lay.spans; ++p) {
            m->SPAN_SWAY(p, 1) = 4 * (p - 1) + 1;
            m->SPAN_SWAY(p, 2) = 4 * p + 1;
            m->IMPACT_SPAN_LENGTH(1, p) = SPAN;
        }
        lay_sections();
        write_dead_members();
    }

    double rise(std::int32_t s) const { return lay.slope * PANEL * (s - 1); }
    static std::int32_t id_of(std::int32_t sways, std::int32_t g, std::int32_t s) { return (g - 1) * sways + s; }
    std::int32_t id(std::int32_t g, std::int32_t s) const { return id_of(sways, g, s); }
    // Girder g's element in panel s.
    std::int32_t element(std::int32_t g, std::int32_t s) const { return (g - 1) * (sways - 1) + s; }

    // The cross sections as the section builder lays them for edges given as
    // the first and the last girder: one interval per span, a section at
    // every cross beam with every girder's point at relative position 0.
    void lay_sections() {
        const std::int32_t girders = lay.girders;
        m->LIVE_EDGE_LINE(1) = -1;
        m->LIVE_EDGE_LINE(2) = -girders;
        m->LIVE_EDGE_LINE(3) = m->LIVE_EDGE_LINE(4) = 0;
        const std::int32_t points = m->MAX_GIRDER + 5;
        m->LANE_SECTION_FLAG.resize(m->MAX_LIVE_SECTION);
        m->LANE_SECTION_FIRST_COUNT.resize(m->MAX_LIVE_SECTION);
        m->LANE_SECTION_REF_1.resize(m->MAX_LIVE_SECTION, points);
        m->LANE_SECTION_REF_2.resize(m->MAX_LIVE_SECTION, points);
        m->LANE_SECTION_X_1.resize(m->MAX_LIVE_SECTION, points);
        m->LANE_SECTION_X_2.resize(m->MAX_LIVE_SECTION, points);
        for (std::int32_t s = 1; s <= sways; ++s) {
            m->SPAN_LANE(s, 1) = PANEL * (s - 1);
            m->SPAN_LANE(s, 2) = 0.5 * lay.width * (girders - 1);
        }
        m->NUMBER_INTERVAL = lay.spans;
        std::int32_t t = 0;
        for (std::int32_t k = 1; k <= lay.spans; ++k) {
            const std::int32_t a = 4 * (k - 1) + 1;
            m->INTERVAL_RANGE(k, 1) = a;
            m->INTERVAL_RANGE(k, 2) = a + 4;
            m->INTERVAL_SPAN(k) = k;
            for (std::int32_t s = a; s <= a + 4; ++s) {
                ++t;
                m->LANE_SECTION_POSITION(t) = PANEL * (s - a);
                m->LANE_SECTION_FLAG(t) = girders;
                m->LANE_SECTION_FIRST_COUNT(t) = girders;
                for (std::int32_t g = 1; g <= girders; ++g) {
                    m->LANE_SECTION_REF_1(t, g) = s;
                    m->LANE_SECTION_REF_2(t, g) = -g;
                    m->LANE_SECTION_X_1(t, g) = lay.width * (g - 1);
                    m->LANE_SECTION_X_2(t, g) = 0.0;
                }
            }
            m->INTERVAL_SECTION_COUNT(k) = t;
        }
        m->NUMBER_LIVE_SECTION = t;
    }

    // The case-result members as the dead-load step leaves them: the dead
    // total, snow and crowd cases hold set values in every component.
    void write_dead_members() {
        auto member = [&](int k, std::int32_t entities, std::int32_t ncomp) {
            Cube<double> image(entities, std::int32_t{CASES}, ncomp);
            for (std::int32_t e = 1; e <= entities; ++e)
                for (std::int32_t c = 1; c <= ncomp; ++c) {
                    image(e, DEAD_TOTAL, c) = V_DEAD_TOTAL;
                    image(e, SNOW, c) = V_SNOW;
                    image(e, DEAD_SNOW, c) = V_DEAD_TOTAL + V_SNOW;
                    image(e, CROWD_MAX, c) = V_CROWD_MAX;
                    image(e, CROWD_MIN, c) = V_CROWD_MIN;
                    image(e, EARLIER_DEAD_SNOW, c) = V_EARLIER;
                }
            write_case_results(files, k, CaseResultHeader{entities, CASES, ncomp}, image);
        };
        member(WF_Z3D, m->NUMBER_NODE, 6);
        member(WF_Z3R, m->NUMBER_NODE, 6);
        member(WF_Z3F, m->NUMBER_ELEMENT, 12);
    }

    LiveLoadOptions live_options(int workers = 1) const {
        LiveLoadOptions o;
        o.worker_threads = workers;
        o.window_unit = 1;
        o.DUMMY_OUTER_GIRDERS = dummy_outer_girders;
        return o;
    }

    // The three calls of one live kind as the driver makes them.
    void run_kind(std::int32_t kind, bool first = true, int workers = 1) {
        m->LIVE_KIND = kind;
        LiveLoadOptions o = live_options(workers);
        o.first_live_kind = first;
        m->NODE_RESULT.resize(m->NUMBER_NODE, m->NUMBER_CASE_NAME, 6);
        m->IL_BLOCK_NODE.resize(m->NUMBER_NODE, m->INFLUENCE_BLOCK, 6);
        ASSERT_TRUE(compute_live_load_node_results(*m, files, {WF_Z3D, WF_Z2D, WF_OUT, 6}, o, stop));
        ASSERT_TRUE(compute_live_load_node_results(*m, files, {WF_Z3R, WF_Z2R, WF_OUT, 6}, o, stop));
        m->ELEMENT_RESULT.resize(m->NUMBER_ELEMENT, m->NUMBER_CASE_NAME, 12);
        m->IL_BLOCK_FORCE.resize(m->NUMBER_NODE, m->INFLUENCE_BLOCK, 12);
        ASSERT_TRUE(compute_live_load_member_forces(*m, files, {WF_Z3F, WF_Z2F, WF_OUT, 12}, o, stop));
    }

    // A member read back whole.
    Cube<double> member(int k, std::int32_t entities, std::int32_t ncomp) {
        files.binary(k).flush();
        Cube<double> image(entities, std::int32_t{CASES}, ncomp);
        read_case_results(files, k, CaseResultHeader{entities, CASES, ncomp}, image);
        return image;
    }
    Cube<double> forces() { return member(WF_Z3F, m->NUMBER_ELEMENT, 12); }
    Cube<double> displacements() { return member(WF_Z3D, m->NUMBER_NODE, 6); }
    Cube<double> reactions() { return member(WF_Z3R, m->NUMBER_NODE, 6); }
    std::string bytes(int k) {
        files.binary(k).flush();
        return test::read_file_bytes(files.WORK_FILE_NAME[static_cast<std::size_t>(k)]);
    }

    Layout lay;
    bool dummy_outer_girders = false;
    std::int32_t sways = 0;
    std::atomic<bool> stop{false};
};

// Girder 1's midspan moment under the B live load (D = 10 m): the band's
// best place gives D (L/4 - D/8) = 37.5 under the triangle of peak L/4, the
// uniform load L^2/8; end J of the element ending at midspan holds the same
// negated. The support reaction: D - D^2 / 2L under the line 1 - x/L.
TEST_F(LiveHarness, BLiveLoadMatchesBeamTheory) {
    ASSERT_NO_FATAL_FAILURE(build({}));
    ASSERT_NO_FATAL_FAILURE(run_kind(2));
    const Cube<double> f = forces();
    const std::int32_t mid_i = element(1, 3), mid_j = element(1, 2);
    const double p1 = 0.5 * 10.0 * 4.0 * 37.5 * IMPACT, p2 = 0.5 * 3.5 * 4.0 * 50.0 * IMPACT;
    EXPECT_TRUE(near_rel(p1, 964.2857142857, 1e-12));
    EXPECT_TRUE(near_rel(p2, 450.0, 1e-12));
    EXPECT_TRUE(near_rel(f(mid_i, BL_P1_MAX, 5), p1, 1e-9)) << f(mid_i, BL_P1_MAX, 5);
    EXPECT_TRUE(near_rel(f(mid_i, BL_P2_MAX, 5), 450.0, 1e-9)) << f(mid_i, BL_P2_MAX, 5);
    EXPECT_EQ(f(mid_i, BL_P1_MIN, 5), 0.0);
    EXPECT_EQ(f(mid_i, BL_P2_MIN, 5), 0.0);
    EXPECT_TRUE(near_rel(f(mid_j, BL_P1_MAX, 11), -p1, 1e-9)) << f(mid_j, BL_P1_MAX, 11);
    EXPECT_TRUE(near_rel(f(mid_j, BL_P2_MAX, 11), -450.0, 1e-9)) << f(mid_j, BL_P2_MAX, 11);
    EXPECT_EQ(f(mid_j, BL_P1_MIN, 11), 0.0);

    // The combinations: dead total + snow + crowd + P1 + P2 of the side, and
    // the crowd with the live load alone.
    const double max_with_dead = V_DEAD_TOTAL + V_SNOW + V_CROWD_MAX + p1 + 450.0;
    EXPECT_TRUE(near_rel(f(mid_i, BL_DEAD_MAX, 5), max_with_dead, 1e-9));
    EXPECT_TRUE(near_rel(f(mid_i, BL_DEAD_MIN, 5), V_DEAD_TOTAL + V_SNOW + V_CROWD_MIN, 1e-9));
    EXPECT_TRUE(near_rel(f(mid_i, BL_CROWD_MAX, 5), V_CROWD_MAX + p1 + 450.0, 1e-9));
    // Counteracting: the dead load (110) and the live part act the same way.
    EXPECT_TRUE(near_rel(f(mid_i, BL_COUNTER_MAX, 5), max_with_dead, 1e-9));
    // At end J the live part opposes the dead load and outweighs it more
    // than three times: the live part alone.
    const double live_j = V_CROWD_MAX - p1 - 450.0;
    EXPECT_TRUE(near_rel(f(mid_j, BL_COUNTER_MAX, 11), live_j, 1e-9)) << f(mid_j, BL_COUNTER_MAX, 11);
    // The A kind's cases are untouched.
    EXPECT_EQ(f(mid_i, AL_P1_MAX, 5), 0.0);
    EXPECT_EQ(f(mid_i, AL_DEAD_MAX, 5), 0.0);

    const Cube<double> r = reactions();
    const std::int32_t support = id(1, 1);
    EXPECT_TRUE(near_rel(r(support, BL_P1_MAX, 3), 0.5 * 12.0 * 4.0 * (10.0 - 100.0 / 40.0) * IMPACT, 1e-9))
        << r(support, BL_P1_MAX, 3);
    EXPECT_TRUE(near_rel(r(support, BL_P1_MAX, 3), 231.4285714286, 1e-9));
    EXPECT_TRUE(near_rel(r(support, BL_P2_MAX, 3), 90.0, 1e-9)) << r(support, BL_P2_MAX, 3);
    EXPECT_EQ(r(support, BL_P1_MIN, 3), 0.0);
    // A plane grid loads components 3 to 5 only; the combinations sum all six.
    for (std::int32_t c : {1, 2, 6}) {
        EXPECT_EQ(r(support, BL_P1_MAX, c), 0.0) << c;
        EXPECT_EQ(r(support, BL_P2_MAX, c), 0.0) << c;
        EXPECT_TRUE(near_rel(r(support, BL_DEAD_MAX, c), V_DEAD_TOTAL + V_SNOW + V_CROWD_MAX, 1e-12)) << c;
    }
}

TEST_F(LiveHarness, ALiveLoadTakesTheShorterBand) {
    ASSERT_NO_FATAL_FAILURE(build({}));
    ASSERT_NO_FATAL_FAILURE(run_kind(3));
    const Cube<double> f = forces();
    // D = 6 m: D (L/4 - D/8) = 25.5.
    EXPECT_TRUE(near_rel(f(element(1, 3), AL_P1_MAX, 5), 0.5 * 10.0 * 4.0 * 25.5 * IMPACT, 1e-9));
    EXPECT_TRUE(near_rel(f(element(1, 3), AL_P1_MAX, 5), 655.7142857143, 1e-9));
    EXPECT_TRUE(near_rel(f(element(1, 3), AL_P2_MAX, 5), 450.0, 1e-9));
    EXPECT_EQ(f(element(1, 3), BL_P1_MAX, 5), 0.0);
}

// An element's end forces take the impact factor of its impact group: a
// given factor of 1.25 (stored as -0.25) for the element starting at
// midspan, while p2 keeps the span law of the span length.
TEST_F(LiveHarness, EndForcesTakeTheElementsImpactGroup) {
    ASSERT_NO_FATAL_FAILURE(build({}));
    m->NUMBER_IMPACT_GROUP = 2;
    m->IMPACT_SPAN_LENGTH(2, 1) = -0.25;
    m->ELEMENT_IMPACT_GROUP(element(1, 3)) = 2;
    ASSERT_NO_FATAL_FAILURE(run_kind(2));
    const Cube<double> f = forces();
    EXPECT_TRUE(near_rel(f(element(1, 3), BL_P1_MAX, 5), 0.5 * 10.0 * 4.0 * 37.5 * 1.25, 1e-9));
    EXPECT_TRUE(near_rel(f(element(1, 3), BL_P2_MAX, 5), 0.5 * 3.5 * 4.0 * 50.0 * 1.25, 1e-9));
    EXPECT_TRUE(near_rel(f(element(1, 2), BL_P2_MAX, 11), -450.0, 1e-9));
}

// Girders 11 m apart: 5.5 m at full intensity where the ordinate is largest,
// the rest at half: 2 x (5.5 x 0.75 + 0.5 x 5.5 x 0.25) = 9.625 x the
// girder's ordinate.
TEST_F(LiveHarness, WideCarriagewayTakesTheMainWidthRule) {
    ASSERT_NO_FATAL_FAILURE(build({.spans = 1, .width = 11.0}));
    ASSERT_NO_FATAL_FAILURE(run_kind(2));
    const Cube<double> f = forces();
    EXPECT_TRUE(near_rel(f(element(1, 3), BL_P1_MAX, 5), 2320.3125, 1e-9)) << f(element(1, 3), BL_P1_MAX, 5);
    EXPECT_TRUE(near_rel(f(element(1, 3), BL_P2_MAX, 5), 1082.8125, 1e-9)) << f(element(1, 3), BL_P2_MAX, 5);
}

// The shear of the element from 5 to 10 m: at end I the ordinates are -x/L
// left of 5 m, 0.75 on the element side and (L - x)/L beyond; at end J x/L up
// to 0.5 on the element side of 10 m, -0.5 beyond and back to 0. Without the
// element-side values at the element's own sections the P2 pairs would lose
// the panel next to the section.
TEST_F(LiveHarness, ShearTakesTheElementSideAtItsOwnSections) {
    ASSERT_NO_FATAL_FAILURE(build({}));
    ASSERT_NO_FATAL_FAILURE(run_kind(2));
    const Cube<double> f = forces();
    const std::int32_t e = element(1, 2);
    const struct {
        std::int32_t c, k;
        double value;
    } rows[] = {
        {BL_P1_MAX, 3, 0.5 * 12.0 * 4.0 * 5.0 * IMPACT},
        {BL_P1_MIN, 3, -0.5 * 12.0 * 4.0 * 0.625 * IMPACT},
        {BL_P2_MAX, 3, 50.625},
        {BL_P2_MIN, 3, -5.625},
        {BL_P1_MAX, 9, -77.14285714285714},
        {BL_P1_MIN, 9, 77.14285714285714},
        {BL_P2_MAX, 9, -22.5},
        {BL_P2_MIN, 9, 22.5},
    };
    for (const auto& row : rows)
        EXPECT_TRUE(near_rel(f(e, row.c, row.k), row.value, 1e-9))
            << "case " << row.c << " component " << row.k << ": " << f(e, row.c, row.k);
    EXPECT_TRUE(near_rel(f(e, BL_P1_MAX, 3), 154.2857142857, 1e-9));
    EXPECT_TRUE(near_rel(f(e, BL_P1_MIN, 3), -19.2857142857, 1e-9));
}

// The girder falls by 3.75 m over every 5 m panel once the unit loads are
// solved (ordinates of the level beam, axial ordinates 0): c = 0.8 and
// s = -dz / L = 0.6. At end I the element side of 5 m is c - 0.25 in shear
// and s in axial force, at end J c - 0.5 and s: the shear sums of the panel
// from the own section grow by the jump, the axial force sees only the
// triangle 4 s -> 0 over that panel (area 10 s; the axial extremes change
// sides, and the J end's once more). The level girder jumps by 0 in axial
// force.
TEST_F(LiveHarness, InclinedGirderJumpsByCosAndMinusSin) {
    const double p2_area = 0.5 * 3.5 * IMPACT;  // the P2 case per unit of transverse-value area
    struct Row {
        std::int32_t c, k;
        double level, inclined;
    };
    const Row rows[] = {
        {BL_P2_MAX, 3, 50.625, p2_area * (2.5 * (4.0 * 0.8 + 1.0) + 10.0)},
        {BL_P2_MIN, 3, -5.625, -5.625},
        {BL_P2_MAX, 1, 0.0, 0.0},
        {BL_P2_MIN, 1, 0.0, p2_area * 10.0 * 0.6},
        {BL_P2_MAX, 7, 0.0, p2_area * 10.0 * 0.6},
        {BL_P2_MIN, 7, 0.0, 0.0},
        {BL_P2_MAX, 9, -22.5, -22.5},
        {BL_P2_MIN, 9, 22.5, p2_area * 10.0 * 0.8},
    };
    for (const bool inclined : {false, true}) {
        SCOPED_TRACE(inclined ? "inclined" : "level");
        ASSERT_NO_FATAL_FAILURE(build({}));
        if (inclined) {
            for (std::int32_t s = 1; s <= sways; ++s) m->NODE_COORD(id(1, s), 3) = -0.75 * PANEL * (s - 1);
            for (std::int32_t s = 1; s < sways; ++s) m->ELEMENT_LENGTH(element(1, s)) = 6.25;
        }
        ASSERT_NO_FATAL_FAILURE(run_kind(2));
        const Cube<double> f = forces();
        const std::int32_t e = element(1, 2);
        for (const Row& row : rows) {
            const double want = inclined ? row.inclined : row.level;
            EXPECT_NEAR(f(e, row.c, row.k), want, 1e-9 * std::max(1.0, std::abs(want)))
                << "case " << row.c << " component " << row.k;
        }
    }
}

// Three girders 2 m apart, the outer two dummy girders. Their elements get
// no own section: the shear of girder 1's element from 5 to 10 m keeps the
// outside values -0.25 at 5 m and -0.5 at 10 m (transverse value 2 x the
// ordinate; positive sums 7.5 and 2.5 instead of 11.25 and 5). Girder 2's
// element treats the points of all three girders at its own sections as its
// own: the element side 0.75 at 5 m (0.5 at 10 m for end J) stands across
// the whole 4 m, a transverse value of 8 x the ordinate instead of the
// triangle's 4 x (positive sums 30 and 15 instead of 22.5 and 10).
TEST_F(LiveHarness, DummyOuterGirdersShareTheMiddleGirdersOwnSections) {
    const double p2_area = 0.5 * 3.5 * IMPACT;
    const struct {
        const char* what;
        bool dummy;
        std::int32_t g;
        double shear_i_max, shear_j_min;
    } rows[] = {
        {"girder 1, plain", false, 1, p2_area * 11.25, p2_area * 5.0},
        {"girder 1, dummy outer girders", true, 1, p2_area * 7.5, p2_area * 2.5},
        {"girder 2, plain", false, 2, 50.625, 22.5},
        {"girder 2, dummy outer girders", true, 2, p2_area * (20.0 + 7.5 + 2.5), p2_area * 15.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(build({.spans = 1, .width = 2.0, .girders = 3}));
        dummy_outer_girders = row.dummy;
        ASSERT_NO_FATAL_FAILURE(run_kind(2));
        const Cube<double> f = forces();
        const std::int32_t e = element(row.g, 2);
        EXPECT_TRUE(near_rel(f(e, BL_P2_MAX, 3), row.shear_i_max, 1e-9)) << f(e, BL_P2_MAX, 3);
        EXPECT_TRUE(near_rel(f(e, BL_P2_MIN, 9), row.shear_j_min, 1e-9)) << f(e, BL_P2_MIN, 9);
    }
}

// Displacements carry no impact, and the downward (negative) totals of UZ are
// the maximum: P2 = -0.5 x 3.5 x 4 x 5 x (d5 + d10 + d15), dx the deflection
// at x under a unit load at midspan.
TEST_F(LiveHarness, DownwardDisplacementIsTheMaximum) {
    ASSERT_NO_FATAL_FAILURE(build({}));
    ASSERT_NO_FATAL_FAILURE(run_kind(2));
    const test::BeamProperties b;
    const double ei = b.E * b.Iy;
    auto d = [&](double x) { return x * (3.0 * SPAN * SPAN - 4.0 * x * x) / (48.0 * ei); };
    const double sum = d(5.0) + d(10.0) + d(5.0);
    const Cube<double> u = displacements();
    const std::int32_t mid = id(1, 3);
    EXPECT_TRUE(near_rel(u(mid, BL_P2_MAX, 3), -0.5 * 3.5 * 4.0 * 5.0 * sum, 1e-9)) << u(mid, BL_P2_MAX, 3);
    EXPECT_EQ(u(mid, BL_P2_MIN, 3), 0.0);
    EXPECT_LT(u(mid, BL_P1_MAX, 3), 0.0);
    EXPECT_EQ(u(mid, BL_P1_MIN, 3), 0.0);
}

// Two continuous spans: the moment at end I of the element starting at the
// pier is negative under every load position, so both maximum cases stay 0
// and the P2 minimum is the trapezoid sum of the nodal ordinates
// -x (L^2 - x^2) / 4 L^2 (x from the end support) in each span, times the
// span's impact factor.
TEST_F(LiveHarness, PierMomentOfTwoSpansIsNegativeEverywhere) {
    ASSERT_NO_FATAL_FAILURE(build({.spans = 2, .width = 4.0}));
    ASSERT_NO_FATAL_FAILURE(run_kind(2));
    const Cube<double> f = forces();
    const std::int32_t e = element(1, 5);
    auto y = [](double x) { return -x * (SPAN * SPAN - x * x) / (4.0 * SPAN * SPAN); };
    // Trapezoids over the sections of one span (both spans alike).
    double span_sum = 0.0;
    for (int i = 0; i < 4; ++i) span_sum += 0.5 * (y(PANEL * i) + y(PANEL * (i + 1))) * PANEL;
    const double p2 = 0.5 * 3.5 * 4.0 * 2.0 * span_sum * IMPACT;
    EXPECT_EQ(f(e, BL_P1_MAX, 5), 0.0);
    EXPECT_EQ(f(e, BL_P2_MAX, 5), 0.0);
    EXPECT_TRUE(near_rel(f(e, BL_P2_MIN, 5), p2, 1e-9)) << f(e, BL_P2_MIN, 5) << " " << p2;
    EXPECT_LT(f(e, BL_P1_MIN, 5), 0.0);
}

// Two carriageways, girder 1's point alone on the first and girder 2's alone
// on the second: the gap between them carries nothing, although the inner
// edge is a girder and no point lies on a deck edge line.
TEST_F(LiveHarness, GapBetweenTwoCarriagewaysCarriesNothing) {
    ASSERT_NO_FATAL_FAILURE(build({}));
    for (std::int32_t t = 1; t <= m->NUMBER_LIVE_SECTION; ++t) m->LANE_SECTION_FIRST_COUNT(t) = 1;
    m->LIVE_EDGE_LINE(2) = -1;
    m->LIVE_EDGE_LINE(3) = -2;
    m->LIVE_EDGE_LINE(4) = -2;
    ASSERT_NO_FATAL_FAILURE(run_kind(2));
    const Cube<double> f = forces();
    EXPECT_EQ(f(element(1, 3), BL_P1_MAX, 5), 0.0);
    EXPECT_EQ(f(element(1, 3), BL_P2_MAX, 5), 0.0);
    EXPECT_EQ(reactions()(id(1, 1), BL_P1_MAX, 3), 0.0);
}

// Without crowd cases the combinations leave the crowd term out; the staged
// cases add the case at CASE_MARK_5 to the dead-plus-live ones. Combination
// cases are assigned, whatever they held before.
TEST_F(LiveHarness, CombinationsWithoutCrowdAndWithTheEarlierRun) {
    ASSERT_NO_FATAL_FAILURE(build({}));
    m->CASE_SLOT(1) = m->CASE_SLOT(2) = 0;
    m->CASE_SLOT(35) = BL_STAGED_MAX;
    m->CASE_SLOT(36) = BL_STAGED_MIN;
    m->CASE_MARK_5 = EARLIER_DEAD_SNOW;
    // Stale values in the combination cases of the reaction member.
    {
        Cube<double> image = reactions();
        for (std::int32_t n = 1; n <= m->NUMBER_NODE; ++n)
            for (std::int32_t c = 1; c <= 6; ++c)
                for (std::int32_t k : {BL_DEAD_MAX, BL_DEAD_MIN, BL_CROWD_MAX, BL_CROWD_MIN, BL_STAGED_MAX})
                    image(n, k, c) = 7.0;
        write_case_results(files, WF_Z3R, CaseResultHeader{m->NUMBER_NODE, CASES, 6}, image);
    }
    m->LIVE_KIND = 2;
    m->NODE_RESULT.resize(m->NUMBER_NODE, m->NUMBER_CASE_NAME, 6);
    ASSERT_TRUE(compute_live_load_node_results(*m, files, {WF_Z3R, WF_Z2R, WF_OUT, 6}, live_options(), stop));
    const Cube<double> r = reactions();
    const std::int32_t support = id(1, 1);
    const double p1 = 0.5 * 12.0 * 4.0 * (10.0 - 100.0 / 40.0) * IMPACT, p2 = 90.0;
    const double dead = V_DEAD_TOTAL + V_SNOW;
    EXPECT_TRUE(near_rel(r(support, BL_DEAD_MAX, 3), dead + p1 + p2, 1e-9)) << r(support, BL_DEAD_MAX, 3);
    EXPECT_TRUE(near_rel(r(support, BL_DEAD_MIN, 3), dead, 1e-12)) << r(support, BL_DEAD_MIN, 3);
    EXPECT_TRUE(near_rel(r(support, BL_CROWD_MAX, 3), p1 + p2, 1e-9)) << r(support, BL_CROWD_MAX, 3);
    EXPECT_EQ(r(support, BL_CROWD_MIN, 3), 0.0);
    EXPECT_TRUE(near_rel(r(support, BL_STAGED_MAX, 3), dead + p1 + p2 + V_EARLIER, 1e-9))
        << r(support, BL_STAGED_MAX, 3);
    EXPECT_TRUE(near_rel(r(support, BL_STAGED_MIN, 3), dead + V_EARLIER, 1e-12)) << r(support, BL_STAGED_MIN, 3);
    // A component the plane grid does not load: the dead part alone.
    EXPECT_TRUE(near_rel(r(support, BL_STAGED_MAX, 1), dead + V_EARLIER, 1e-12)) << r(support, BL_STAGED_MAX, 1);
    // The crowd cases, no longer named, are left as they were.
    EXPECT_EQ(r(support, CROWD_MAX, 3), V_CROWD_MAX);
}

// The members are byte-identical whatever the number of worker threads.
TEST_F(LiveHarness, MembersDoNotDependOnTheWorkerThreads) {
    ASSERT_NO_FATAL_FAILURE(build({.spans = 2, .width = 4.0}));
    const std::string before[3] = {bytes(WF_Z3D), bytes(WF_Z3R), bytes(WF_Z3F)};
    ASSERT_NO_FATAL_FAILURE(run_kind(2, true, 1));
    const std::string one[3] = {bytes(WF_Z3D), bytes(WF_Z3R), bytes(WF_Z3F)};
    write_dead_members();
    for (std::int32_t t = 1; t <= m->NUMBER_LIVE_SECTION; ++t) m->LANE_SECTION_FLAG(t) = 2;
    ASSERT_EQ(bytes(WF_Z3F), before[2]);
    ASSERT_NO_FATAL_FAILURE(run_kind(2, true, 3));
    EXPECT_EQ(bytes(WF_Z3D), one[0]);
    EXPECT_EQ(bytes(WF_Z3R), one[1]);
    EXPECT_EQ(bytes(WF_Z3F), one[2]);
}

// A stop during a pass returns at once and leaves the pass's member as it
// was.
TEST_F(LiveHarness, StopLeavesTheMemberAsItWas) {
    ASSERT_NO_FATAL_FAILURE(build({}));
    m->LIVE_KIND = 2;
    const std::string before[3] = {bytes(WF_Z3D), bytes(WF_Z3R), bytes(WF_Z3F)};
    stop = true;
    m->NODE_RESULT.resize(m->NUMBER_NODE, m->NUMBER_CASE_NAME, 6);
    EXPECT_FALSE(compute_live_load_node_results(*m, files, {WF_Z3D, WF_Z2D, WF_OUT, 6}, live_options(), stop));
    EXPECT_FALSE(compute_live_load_node_results(*m, files, {WF_Z3R, WF_Z2R, WF_OUT, 6}, live_options(2), stop));
    m->ELEMENT_RESULT.resize(m->NUMBER_ELEMENT, m->NUMBER_CASE_NAME, 12);
    EXPECT_FALSE(compute_live_load_member_forces(*m, files, {WF_Z3F, WF_Z2F, WF_OUT, 12}, live_options(), stop));
    EXPECT_EQ(bytes(WF_Z3D), before[0]);
    EXPECT_EQ(bytes(WF_Z3R), before[1]);
    EXPECT_EQ(bytes(WF_Z3F), before[2]);
}

// The T kinds run the same passes and leave every case of the L kinds (and
// the dead, snow and crowd cases) exactly as they were.
TEST_F(LiveHarness, TKindsLeaveTheLKindsCases) {
    ASSERT_NO_FATAL_FAILURE(build({}));
    ASSERT_NO_FATAL_FAILURE(run_kind(2));
    ASSERT_NO_FATAL_FAILURE(run_kind(3, false));
    const Cube<double> before[3] = {displacements(), reactions(), forces()};
    ASSERT_NO_FATAL_FAILURE(run_kind(4, false));
    ASSERT_NO_FATAL_FAILURE(run_kind(5, false));
    const Cube<double> after[3] = {displacements(), reactions(), forces()};
    const std::int32_t t_cases[] = {BT_MAX,      BT_MIN,      AT_MAX,         AT_MIN,
                                    BT_DEAD_MAX, BT_DEAD_MIN, BT_COUNTER_MAX, BT_COUNTER_MIN,
                                    AT_DEAD_MAX, AT_DEAD_MIN, BT_STAGED_MAX,  BT_STAGED_COUNTER_MAX};
    for (int k = 0; k < 3; ++k)
        for (std::int32_t e = 1; e <= before[k].extent(1); ++e)
            for (std::int32_t c = 1; c <= CASES; ++c) {
                if (std::find(std::begin(t_cases), std::end(t_cases), c) != std::end(t_cases)) continue;
                for (std::int32_t n = 1; n <= before[k].extent(3); ++n)
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(after[k](e, c, n)),
                              std::bit_cast<std::uint64_t>(before[k](e, c, n)))
                        << "member " << k << " entity " << e << " case " << c << " component " << n;
            }
    // The T cases are filled.
    EXPECT_GT(after[2](element(1, 3), BT_MAX, 5), 0.0);
    EXPECT_GT(after[2](element(1, 3), AT_MAX, 5), 0.0);
}

// The B T load, b = 4 m: one vehicle, its wheels 0.25 and 2.0 m from girder
// 1 (a second would reach 4.75 m), so the transverse sum is P x 1.4375 x
// girder 1's ordinate; the axle on the section of the largest ordinate.
TEST_F(LiveHarness, BTLoadMatchesBeamTheory) {
    ASSERT_NO_FATAL_FAILURE(build({}));
    ASSERT_NO_FATAL_FAILURE(run_kind(4));
    constexpr double P = 100.0, ACROSS = (1.0 - 0.25 / 4.0) + (1.0 - 2.0 / 4.0);
    const Cube<double> f = forces();
    const std::int32_t mid_i = element(1, 3), mid_j = element(1, 2);
    const double moment = P * 5.0 * ACROSS * IMPACT;
    EXPECT_TRUE(near_rel(moment, 924.1071428571, 1e-12));
    EXPECT_TRUE(near_rel(f(mid_i, BT_MAX, 5), moment, 1e-9)) << f(mid_i, BT_MAX, 5);
    EXPECT_EQ(f(mid_i, BT_MIN, 5), 0.0);
    EXPECT_TRUE(near_rel(f(mid_j, BT_MAX, 11), -moment, 1e-9)) << f(mid_j, BT_MAX, 11);
    EXPECT_EQ(f(mid_j, BT_MIN, 11), 0.0);

    // The shear at end I of the element from 5 to 10 m: the axle on its own
    // section, with the element-side ordinate 0.75 for the maximum and the
    // plain -0.25 for the minimum.
    const std::int32_t e = element(1, 2);
    EXPECT_TRUE(near_rel(f(e, BT_MAX, 3), P * 0.75 * ACROSS * IMPACT, 1e-9)) << f(e, BT_MAX, 3);
    EXPECT_TRUE(near_rel(f(e, BT_MAX, 3), 138.6160714286, 1e-9));
    EXPECT_TRUE(near_rel(f(e, BT_MIN, 3), -46.2053571429, 1e-9)) << f(e, BT_MIN, 3);

    // The combinations: dead total + snow + crowd + the T case of the side;
    // at end J the live part opposes the dead load and outweighs it more than
    // three times: the live part alone.
    EXPECT_TRUE(near_rel(f(mid_i, BT_DEAD_MAX, 5), V_DEAD_TOTAL + V_SNOW + V_CROWD_MAX + moment, 1e-9));
    EXPECT_TRUE(near_rel(f(mid_i, BT_DEAD_MIN, 5), V_DEAD_TOTAL + V_SNOW + V_CROWD_MIN, 1e-9));
    EXPECT_TRUE(near_rel(f(mid_i, BT_COUNTER_MAX, 5), V_DEAD_TOTAL + V_SNOW + V_CROWD_MAX + moment, 1e-9));
    EXPECT_TRUE(near_rel(f(mid_j, BT_COUNTER_MAX, 11), V_CROWD_MAX - moment, 1e-9)) << f(mid_j, BT_COUNTER_MAX, 11);
    // No crowd-plus-live case for a T kind; the L kinds' cases stay 0.
    EXPECT_EQ(f(mid_i, BL_CROWD_MAX, 5), 0.0);
    EXPECT_EQ(f(mid_i, BL_P1_MAX, 5), 0.0);
    EXPECT_EQ(f(mid_i, AT_MAX, 5), 0.0);

    const Cube<double> r = reactions();
    EXPECT_TRUE(near_rel(r(id(1, 1), BT_MAX, 3), P * ACROSS * IMPACT, 1e-9)) << r(id(1, 1), BT_MAX, 3);
    EXPECT_TRUE(near_rel(r(id(1, 1), BT_MAX, 3), 184.8214285714, 1e-9));
    EXPECT_EQ(r(id(1, 1), BT_MIN, 3), 0.0);

    // The midspan deflection without impact, downward into the maximum:
    // L^3 / 48 EI under the axle at midspan.
    const test::BeamProperties b;
    const double deflection = SPAN * SPAN * SPAN / (48.0 * b.E * b.Iy);
    const Cube<double> u = displacements();
    EXPECT_TRUE(near_rel(u(id(1, 3), BT_MAX, 3), -P * ACROSS * deflection, 1e-9)) << u(id(1, 3), BT_MAX, 3);
    EXPECT_EQ(u(id(1, 3), BT_MIN, 3), 0.0);
}

// Girders 11 m apart: four vehicles, left wheels at 0.25, 3.0, 5.75 and 8.5
// m, right wheels 1.75 m further (a fifth would reach 11.25 m).
TEST_F(LiveHarness, WideCarriagewayTakesFourVehicles) {
    ASSERT_NO_FATAL_FAILURE(build({.spans = 1, .width = 11.0}));
    ASSERT_NO_FATAL_FAILURE(run_kind(4));
    const Cube<double> f = forces();
    EXPECT_TRUE(near_rel(f(element(1, 3), BT_MAX, 5), 100.0 * 5.0 * (8.0 - 42.0 / 11.0) * IMPACT, 1e-9));
    EXPECT_TRUE(near_rel(f(element(1, 3), BT_MAX, 5), 2688.3116883117, 1e-9)) << f(element(1, 3), BT_MAX, 5);
}

// The A and B T loads are one rule (no floor-member factor): equal values in
// every member; an earlier dead load (CASE_MARK_5) joins the staged cases.
TEST_F(LiveHarness, ATAndBTLoadsAreEqualAndStagedCasesAddTheEarlierDeadLoad) {
    ASSERT_NO_FATAL_FAILURE(build({.spans = 2, .width = 4.0}));
    m->CASE_MARK_5 = DEAD_SNOW;
    ASSERT_NO_FATAL_FAILURE(run_kind(4));
    ASSERT_NO_FATAL_FAILURE(run_kind(5, false));
    for (const Cube<double>& r : {displacements(), reactions(), forces()})
        for (std::int32_t e = 1; e <= r.extent(1); ++e)
            for (std::int32_t c = 1; c <= r.extent(3); ++c) {
                ASSERT_EQ(r(e, AT_MAX, c), r(e, BT_MAX, c)) << e << " " << c;
                ASSERT_EQ(r(e, AT_MIN, c), r(e, BT_MIN, c)) << e << " " << c;
            }
    const Cube<double> f = forces();
    const std::int32_t e = element(1, 2);
    const double earlier = V_DEAD_TOTAL + V_SNOW;
    EXPECT_TRUE(near_rel(f(e, BT_STAGED_MAX, 11), f(e, BT_DEAD_MAX, 11) + earlier, 1e-12));
    // W = 110 + 110 against V = 5 + the T maximum at end J: V alone.
    const double live = V_CROWD_MAX + f(e, BT_MAX, 11);
    ASSERT_LT(live, -220.0 / 0.3);
    EXPECT_TRUE(near_rel(f(e, BT_COUNTER_MAX, 11), live, 1e-12)) << f(e, BT_COUNTER_MAX, 11);
    EXPECT_TRUE(near_rel(f(e, BT_STAGED_COUNTER_MAX, 11), live + earlier, 1e-12));
}

// With SECTION_FLAG set, components 3, 6, 9 and 12 of the T pair change
// places: the maximum case of a shear holds the smallest sum.
TEST_F(LiveHarness, SectionFlagExchangesTheTPair) {
    ASSERT_NO_FATAL_FAILURE(build({}));
    m->SECTION_FLAG(1) = LOGICAL_TRUE;
    ASSERT_NO_FATAL_FAILURE(run_kind(4));
    const Cube<double> f = forces();
    const std::int32_t e = element(1, 2);
    EXPECT_LT(f(e, BT_MAX, 3), 0.0);
    EXPECT_GT(f(e, BT_MIN, 3), 0.0);
    EXPECT_GT(f(e, BT_MAX, 9), 0.0);
    EXPECT_LT(f(e, BT_MIN, 9), 0.0);
    EXPECT_GT(f(element(1, 3), BT_MAX, 5), 0.0);
}

// The crowd cases of an element whose section has SECTION_FLAG set are
// exchanged (components 3, 6, 9, 12) by the first live kind of the stage
// only, whichever kind that is; the P1 and P2 pairs by every L kind.
TEST_F(LiveHarness, CrowdPairIsExchangedOnceByTheFirstKind) {
    ASSERT_NO_FATAL_FAILURE(build({}));
    m->SECTION_FLAG(1) = LOGICAL_TRUE;
    auto crowd_exchanged = [&](const Cube<double>& f) {
        for (std::int32_t e = 1; e <= m->NUMBER_ELEMENT; ++e)
            for (std::int32_t c = 1; c <= 12; ++c) {
                const bool swapped = c % 3 == 0;
                if (f(e, CROWD_MAX, c) != (swapped ? V_CROWD_MIN : V_CROWD_MAX)) return false;
                if (f(e, CROWD_MIN, c) != (swapped ? V_CROWD_MAX : V_CROWD_MIN)) return false;
            }
        return true;
    };
    {
        SCOPED_TRACE("B and A L loads");
        ASSERT_NO_FATAL_FAILURE(run_kind(2, true));
        ASSERT_NO_FATAL_FAILURE(run_kind(3, false));
        const Cube<double> f = forces();
        EXPECT_TRUE(crowd_exchanged(f));
        // The midspan moment about the other axis now: the maximum of
        // component 5 is unchanged, the pairs of component 6 exchanged (both 0
        // on this plane grid), the dead combination sums them.
        EXPECT_TRUE(near_rel(f(element(1, 3), BL_P1_MAX, 5), 964.2857142857, 1e-9));
    }
    {
        SCOPED_TRACE("crowd and the B T load alone");
        write_dead_members();
        ASSERT_NO_FATAL_FAILURE(run_kind(4, true));
        EXPECT_TRUE(crowd_exchanged(forces()));
    }
}

// Without crowd cases the combinations leave the crowd term out.
TEST_F(LiveHarness, CombinationsWithoutCrowdCases) {
    ASSERT_NO_FATAL_FAILURE(build({}));
    m->CASE_SLOT(1) = m->CASE_SLOT(2) = 0;
    ASSERT_NO_FATAL_FAILURE(run_kind(2));
    const Cube<double> f = forces();
    const std::int32_t e = element(1, 3);
    const double p1 = 0.5 * 10.0 * 4.0 * 37.5 * IMPACT;
    EXPECT_TRUE(near_rel(f(e, BL_DEAD_MAX, 5), V_DEAD_TOTAL + V_SNOW + p1 + 450.0, 1e-9)) << f(e, BL_DEAD_MAX, 5);
    EXPECT_TRUE(near_rel(f(e, BL_DEAD_MIN, 5), V_DEAD_TOTAL + V_SNOW, 1e-9)) << f(e, BL_DEAD_MIN, 5);
    EXPECT_TRUE(near_rel(f(e, BL_CROWD_MAX, 5), p1 + 450.0, 1e-9)) << f(e, BL_CROWD_MAX, 5);
    EXPECT_TRUE(near_rel(f(e, BL_STAGED_MAX, 5), V_DEAD_TOTAL + V_SNOW + p1 + 450.0, 1e-9));
}

// The dead load that the counteracting rule weighs is the dead load with
// snow plus the earlier run's (CASE_MARK_5) and the last casting step's
// subtotal. At end J of the element ending at midspan the live part
// V = 5 - 964.29 - 450 opposes the dead load 110: alone V; with 2000 more
// dead load (from the earlier run or the last casting step) the
// dead load outweighs 0.3 |V|: 110 + 1.3 V. The staged cases add the
// earlier run's case. The casting step counts only with a casting state.
TEST_F(LiveHarness, CounteractingDeadLoadTakesTheEarlierRunAndTheLastCastingStep) {
    const double live = V_CROWD_MAX - 0.5 * 10.0 * 4.0 * 37.5 * IMPACT - 450.0;
    const double ds = V_DEAD_TOTAL + V_SNOW;
    const struct {
        const char* what;
        double earlier, subtotal;
        bool casting;
        double counter;
    } rows[] = {
        {"dead load alone", 0.0, 0.0, false, live},
        {"earlier run", 2000.0, 0.0, false, ds + 1.3 * live},
        {"last casting step", 0.0, 2000.0, true, ds + 1.3 * live},
        {"casting step not counted without casting state", 0.0, 2000.0, false, live},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(build({}));
        m->CASE_MARK_5 = EARLIER_DEAD_SNOW;
        m->CASTING_STATE_PRESENT = row.casting;
        m->NUMBER_CASTING_STEP = 1;
        m->CAST_STEP_FLAG.resize(1);
        m->CAST_STEP_FLAG(1) = CAST_SUBTOTAL;
        Cube<double> image = forces();
        for (std::int32_t e = 1; e <= m->NUMBER_ELEMENT; ++e)
            for (std::int32_t c = 1; c <= 12; ++c) {
                image(e, EARLIER_DEAD_SNOW, c) = row.earlier;
                image(e, CAST_SUBTOTAL, c) = row.subtotal;
            }
        write_case_results(files, WF_Z3F, CaseResultHeader{m->NUMBER_ELEMENT, CASES, 12}, image);
        ASSERT_NO_FATAL_FAILURE(run_kind(2));
        const Cube<double> f = forces();
        const std::int32_t e = element(1, 2);
        EXPECT_TRUE(near_rel(f(e, BL_DEAD_MAX, 11), ds + live, 1e-9)) << f(e, BL_DEAD_MAX, 11);
        EXPECT_TRUE(near_rel(f(e, BL_STAGED_MAX, 11), ds + live + row.earlier, 1e-9)) << f(e, BL_STAGED_MAX, 11);
        EXPECT_TRUE(near_rel(f(e, BL_COUNTER_MAX, 11), row.counter, 1e-9)) << f(e, BL_COUNTER_MAX, 11);
        EXPECT_TRUE(near_rel(f(e, BL_STAGED_COUNTER_MAX, 11), row.counter + row.earlier, 1e-9))
            << f(e, BL_STAGED_COUNTER_MAX, 11);
    }
}

// Girders rising 3 in 4 along the deck (sin = 0.6), pinned at 0 and on a
// roller free along the deck at 20 m: vertical reactions only, so the axial
// force at an end is 0.6 x the vertical force carried past it. Element 2 of
// girder 1 (5 to 10 m): at end I (component 1) -0.6 x/20 for a load up to
// 5 m and 0.6 (1 - x/20) beyond, at the sections 0, -0.15, 0.3, 0.15, 0; at
// end J (component 7) 0.6 x/20 up to 5 m and 0.6 (x/20 - 1) from 10 m on, 0,
// 0.15, -0.3, -0.15, 0. With the dummy outer girders girder 1's elements
// have no own section, so the sections carry these ordinates as they are.
// The T load's totals take the L load's exchange of the axial extremes: the
// maximum case of component 1 holds the smallest sum, that of component 7
// (exchanged again as a J-end component) the largest, and for every element
// the maximum and minimum cases of the L and T loads lie on the same side.
TEST_F(LiveHarness, TLoadAxialForcesTakeTheExchangeOfTheLLoad) {
    ASSERT_NO_FATAL_FAILURE(build({.spans = 1, .width = 4.0, .slope = 0.75}));
    dummy_outer_girders = true;
    ASSERT_NO_FATAL_FAILURE(run_kind(2));
    ASSERT_NO_FATAL_FAILURE(run_kind(4, false));
    const Cube<double> f = forces();
    const double vehicle = 100.0 * ((1.0 - 0.25 / 4.0) + (1.0 - 2.0 / 4.0)) * IMPACT;
    const std::int32_t e = element(1, 2);
    EXPECT_TRUE(near_rel(f(e, BT_MAX, 1), -0.15 * vehicle, 1e-9)) << f(e, BT_MAX, 1);
    EXPECT_TRUE(near_rel(f(e, BT_MIN, 1), 0.3 * vehicle, 1e-9)) << f(e, BT_MIN, 1);
    EXPECT_TRUE(near_rel(f(e, BT_MAX, 7), 0.15 * vehicle, 1e-9)) << f(e, BT_MAX, 7);
    EXPECT_TRUE(near_rel(f(e, BT_MIN, 7), -0.3 * vehicle, 1e-9)) << f(e, BT_MIN, 7);
    auto sign = [](double v) { return (v > 0.0) - (v < 0.0); };
    for (std::int32_t s = 1; s <= 4; ++s)
        for (const std::int32_t c : {1, 7}) {
            const std::int32_t g1 = element(1, s);
            EXPECT_EQ(sign(f(g1, BT_MAX, c)), sign(f(g1, BL_P2_MAX, c))) << "element " << g1 << " component " << c;
            EXPECT_EQ(sign(f(g1, BT_MIN, c)), sign(f(g1, BL_P2_MIN, c))) << "element " << g1 << " component " << c;
        }
}

// The counteracting rule of a dead load W and a live part V of opposite
// signs: V alone when |W| <= 0.3 |V|, else W + 1.3 V; of one sign W + V.
TEST(LiveLoadCombinations, CounteractingRule) {
    EXPECT_DOUBLE_EQ(counteracting_combination(100.0, 0.0, -50.0), 35.0);
    EXPECT_DOUBLE_EQ(counteracting_combination(10.0, 0.0, -50.0), -50.0);
    EXPECT_DOUBLE_EQ(counteracting_combination(100.0, 0.0, 50.0), 150.0);
}

// Cross sections whose points all lie at one relative position, a single
// point included, are marked uniform by the end-force pass; the node passes
// leave the marks alone.
TEST_F(LiveHarness, UniformSectionsAreMarked) {
    ASSERT_NO_FATAL_FAILURE(build({}));
    // Section 2 becomes one point, section 3 two points at 0.4 of the next
    // panel, section 4 two points at different positions.
    m->LANE_SECTION_FLAG(2) = 1;
    for (std::int32_t g = 1; g <= 2; ++g) m->LANE_SECTION_X_2(3, g) = 0.4;
    m->LANE_SECTION_X_2(4, 2) = 0.5;
    m->LIVE_KIND = 2;
    m->NODE_RESULT.resize(m->NUMBER_NODE, m->NUMBER_CASE_NAME, 6);
    ASSERT_TRUE(compute_live_load_node_results(*m, files, {WF_Z3D, WF_Z2D, WF_OUT, 6}, live_options(), stop));
    EXPECT_EQ(m->LANE_SECTION_FLAG(2), 1);
    m->ELEMENT_RESULT.resize(m->NUMBER_ELEMENT, m->NUMBER_CASE_NAME, 12);
    ASSERT_TRUE(compute_live_load_member_forces(*m, files, {WF_Z3F, WF_Z2F, WF_OUT, 12}, live_options(), stop));
    EXPECT_EQ(m->LANE_SECTION_FLAG(1), -2);
    EXPECT_EQ(m->LANE_SECTION_FLAG(2), -1);
    EXPECT_EQ(m->LANE_SECTION_FLAG(3), -2);
    EXPECT_EQ(m->LANE_SECTION_FLAG(4), 2);
    // Marked sections are read by their magnitude: a second call loads the
    // same values again.
    const Cube<double> first = forces();
    ASSERT_TRUE(compute_live_load_member_forces(*m, files, {WF_Z3F, WF_Z2F, WF_OUT, 12}, live_options(), stop));
    const Cube<double> second = forces();
    const std::int32_t e = element(1, 3);
    EXPECT_TRUE(near_rel(second(e, BL_P2_MAX, 5), 2.0 * first(e, BL_P2_MAX, 5), 1e-12));
}

// A uniform section whose points all lie at 0.4 of the next panel takes its
// left values, the ordinates at its cross beam, without interpolation: the
// midspan moment is that of sections on the cross beams.
TEST_F(LiveHarness, UniformSectionTakesItsLeftValues) {
    ASSERT_NO_FATAL_FAILURE(build({}));
    for (std::int32_t g = 1; g <= 2; ++g) m->LANE_SECTION_X_2(3, g) = 0.4;
    ASSERT_NO_FATAL_FAILURE(run_kind(2));
    const Cube<double> f = forces();
    EXPECT_TRUE(near_rel(f(element(1, 3), BL_P2_MAX, 5), 450.0, 1e-9)) << f(element(1, 3), BL_P2_MAX, 5);
    EXPECT_TRUE(near_rel(f(element(1, 3), BL_P1_MAX, 5), 964.2857142857, 1e-9)) << f(element(1, 3), BL_P1_MAX, 5);
}

// One span laid as two intervals of 10 m (sections at 0, 5, 10 in each);
// girder 1's point at 15 m is stored as the end of the panel before it, so
// no section passes through node I of girder 1's element from 15 to 20 m
// and its own section is sought by its projected position 5.0 in the second
// interval. The section at 5 m of the first interval lies at the same
// distance from its own interval's start and is no own section: the shear
// at end I keeps its plain ordinates (section values 4 x -x/L up to -3 at
// 15 m, 0 at 20 m), so nothing is positive and the P2 minimum is
// 0.5 x 3.5 x 9/7 x (-2.5 - 7.5 - 12.5 - 7.5).
TEST_F(LiveHarness, OwnSectionByPositionOnlyInTheElementsInterval) {
    ASSERT_NO_FATAL_FAILURE(build({}));
    m->NUMBER_INTERVAL = 2;
    std::int32_t t = 0;
    for (std::int32_t k = 1; k <= 2; ++k) {
        const std::int32_t a = 2 * k - 1;
        m->INTERVAL_RANGE(k, 1) = a;
        m->INTERVAL_RANGE(k, 2) = a + 2;
        m->INTERVAL_SPAN(k) = 1;
        for (std::int32_t s = a; s <= a + 2; ++s) {
            ++t;
            m->LANE_SECTION_POSITION(t) = PANEL * (s - a);
            for (std::int32_t g = 1; g <= 2; ++g) {
                m->LANE_SECTION_REF_1(t, g) = s;
                m->LANE_SECTION_X_2(t, g) = 0.0;
            }
        }
        m->INTERVAL_SECTION_COUNT(k) = t;
    }
    m->NUMBER_LIVE_SECTION = t;
    m->LANE_SECTION_REF_1(5, 1) = 3;
    m->LANE_SECTION_X_2(5, 1) = 1.0;
    ASSERT_NO_FATAL_FAILURE(run_kind(2));
    const Cube<double> f = forces();
    const std::int32_t e = element(1, 4);
    EXPECT_EQ(f(e, BL_P2_MAX, 3), 0.0);
    EXPECT_TRUE(near_rel(f(e, BL_P2_MIN, 3), 0.5 * 3.5 * IMPACT * -30.0, 1e-9)) << f(e, BL_P2_MIN, 3);
}

// What the tables cannot place ends the program with status 5 before any
// index is taken: a point on a deck line that is none of the kind's edge
// lines, a cross-beam point without a girder to its right; and so does a
// result member whose header disagrees with the model.
TEST_F(LiveHarness, UnplaceablePointsAndForeignMembersEndWithStatusFive) {
    ASSERT_NO_FATAL_FAILURE(build({}));
    m->LIVE_KIND = 2;
    m->ELEMENT_RESULT.resize(m->NUMBER_ELEMENT, m->NUMBER_CASE_NAME, 12);
    auto forces_call = [&] {
        compute_live_load_member_forces(*m, files, {WF_Z3F, WF_Z2F, WF_OUT, 12}, live_options(), stop);
    };
    {
        SCOPED_TRACE("a point on deck line 2, which is no edge line");
        m->LANE_SECTION_REF_2(3, 2) = 2;
        EXPECT_EQ(exit_status_of(forces_call), EXIT_INTERNAL_ERROR);
        m->LANE_SECTION_REF_2(3, 2) = -2;
    }
    {
        SCOPED_TRACE("a cross-beam point with no girder to its right");
        m->LANE_SECTION_REF_1(3, 2) = 0;
        m->LANE_SECTION_REF_2(3, 2) = 3;
        EXPECT_EQ(exit_status_of(forces_call), EXIT_INTERNAL_ERROR);
        m->LANE_SECTION_REF_1(3, 2) = 3;
        m->LANE_SECTION_REF_2(3, 2) = -2;
    }
    {
        SCOPED_TRACE("a member of another case count");
        Cube<double> image(m->NUMBER_ELEMENT, CASES - 1, 12);
        write_case_results(files, WF_Z3F, CaseResultHeader{m->NUMBER_ELEMENT, CASES - 1, 12}, image);
        EXPECT_EQ(exit_status_of(forces_call), EXIT_INTERNAL_ERROR);
    }
}

}  // namespace
}  // namespace ortelan
