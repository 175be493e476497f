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

#include <atomic>
#include <cmath>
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
    EARLIER_DEAD_SNOW,  // CASE_MARK_5 when set
    BL_STAGED_MAX,
    BL_STAGED_MIN,
    CASES = BL_STAGED_MIN
};

// Values the dead-load step is taken to have left in every component.
constexpr double V_DEAD_TOTAL = 100.0, V_SNOW = 10.0, V_CROWD_MAX = 5.0, V_CROWD_MIN = -3.0, V_EARLIER = 1000.0;

struct Layout {
    std::int32_t spans = 1;  // simply supported spans of SPAN, continuous over the piers
    double width = 4.0;      // girder spacing, the carriageway between the girder lines
};

class LiveHarness : public test::StageFixture {
protected:
    void build(const Layout& layout) {
        lay = layout;
        sways = 4 * lay.spans + 1;
        ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_Z2D, WF_Z2F, WF_Z2R, WF_Z3D, WF_Z3R, WF_Z3F}));
        m = std::make_unique<Model>();
        test::size_model_tables(*m, {.nodes = 2 * sways,
                                     .elements = 2 * (sways - 1),
                                     .lines = 2,
                                     .girders = 2,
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
        for (std::int32_t g = 1; g <= 2; ++g)
            for (std::int32_t s = 1; s <= sways; ++s) node(PANEL * (s - 1), lay.width * (g - 1), 0.0);
        for (std::int32_t g = 1; g <= 2; ++g)
            for (std::int32_t s = 1; s < sways; ++s) beam(id(g, s), id(g, s + 1), 0, 1, 0);
        for (std::int32_t g = 1; g <= 2; ++g)
            for (std::int32_t s = 1; s <= sways; s += 4) support(id(g, s), s == 1 ? "111100" : "011000");
        for (std::int32_t n = 1; n <= m->NUMBER_NODE; ++n) m->NODE_INFLUENCE(n) = LOGICAL_TRUE;
        options.IS_GRID_MODEL = true;
        std::vector<double> x;
        for (std::int32_t s = 1; s <= sways; ++s) x.push_back(PANEL * (s - 1));
        test::fill_deck_grid(*m, {x, {0.0, lay.width}, lay.width},
                             [&](std::int32_t g, std::int32_t s) { return id(g, s); });
        run_stage();
        save_influence_lines_displacement(*m, files);
        save_influence_lines_reaction(*m, files);
        save_influence_lines_force(*m, files);

        m->MODEL_3D = false;
        m->METAL_E = 2.0E8;
        m->NUMBER_CASE_NAME = CASES;
        m->CASE_MARK_1 = DEAD_TOTAL;
        const std::pair<std::int32_t, std::int32_t> slots[] = {
            {1, CROWD_MAX},       {2, CROWD_MIN},     {3, BL_P1_MAX},    {4, BL_P1_MIN},       {5, BL_P2_MAX},
            {6, BL_P2_MIN},       {7, AL_P1_MAX},     {8, AL_P1_MIN},    {9, AL_P2_MAX},       {10, AL_P2_MIN},
            {11, BT_MAX},         {12, BT_MIN},       {15, BL_DEAD_MAX}, {16, BL_DEAD_MIN},    {17, BL_COUNTER_MAX},
            {18, BL_COUNTER_MIN}, {19, AL_DEAD_MAX},  {20, AL_DEAD_MIN}, {21, AL_COUNTER_MAX}, {22, AL_COUNTER_MIN},
            {101, BL_CROWD_MAX},  {102, BL_CROWD_MIN}};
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

    static std::int32_t id_of(std::int32_t sways, std::int32_t g, std::int32_t s) { return (g - 1) * sways + s; }
    std::int32_t id(std::int32_t g, std::int32_t s) const { return id_of(sways, g, s); }
    // Girder g's element in panel s.
    std::int32_t element(std::int32_t g, std::int32_t s) const { return (g - 1) * (sways - 1) + s; }

    // The cross sections as the section builder lays them for edges given as
    // the two girders: one interval per span, a section at every cross beam
    // with girder 1's point and girder 2's point at relative position 0.
    void lay_sections() {
        m->LIVE_EDGE_LINE(1) = -1;
        m->LIVE_EDGE_LINE(2) = -2;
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
            m->SPAN_LANE(s, 2) = 0.5 * lay.width;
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
                m->LANE_SECTION_FLAG(t) = 2;
                m->LANE_SECTION_FIRST_COUNT(t) = 2;
                for (std::int32_t g = 1; g <= 2; ++g) {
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

// A T kind runs the same passes and leaves every case of the L kinds, and so
// the members, as they were (its T cases stay 0 for now).
TEST_F(LiveHarness, TKindLeavesTheLKindsCases) {
    ASSERT_NO_FATAL_FAILURE(build({}));
    ASSERT_NO_FATAL_FAILURE(run_kind(2));
    const std::string after_bl[3] = {bytes(WF_Z3D), bytes(WF_Z3R), bytes(WF_Z3F)};
    ASSERT_NO_FATAL_FAILURE(run_kind(4, false));
    EXPECT_EQ(bytes(WF_Z3D), after_bl[0]);
    EXPECT_EQ(bytes(WF_Z3R), after_bl[1]);
    EXPECT_EQ(bytes(WF_Z3F), after_bl[2]);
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
