// The casting state of a slab-casting run built from positions and steps
// filled in code, and the section constants of each casting step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/model.h"
#include "stages/casting.h"
#include "stages/casting_position_table.h"
#include "support/model_capacities.h"

namespace ortelan::test {
namespace {

using Steps = std::vector<std::vector<std::string>>;  // the composite names of each step

struct Constants {
    double area, iy, iz, j;
};
constexpr Constants BASE{0.05, 0.02, 0.01, 0.001};
constexpr Constants COMPOSITE{0.10, 0.05, 0.03, 0.004};
// (6 base + 4 composite) / 10: a joint 4 m into a 10 m panel, its first part composite.
constexpr Constants BLEND_4{0.07, 0.032, 0.018, 0.0022};

// Cross beams S1..S4, panels of 10 m; every girder element and the cross-beam
// element have a section of their own.
class CastingStates : public ::testing::Test {
protected:
    // girder_panels[g - 1]: the panels of girder g that hold an element.
    void build(const std::vector<std::vector<std::int32_t>>& girder_panels) {
        m = Model();
        const auto ng = static_cast<std::int32_t>(girder_panels.size());
        size_model_tables(m, {.elements = 10, .girders = ng, .sways = 4});
        m.NUMBER_GIRDER = ng;
        m.NUMBER_SWAY = 4;
        m.GIRDER_FIRST_PANEL.resize(ng);
        m.GIRDER_PANEL_COUNT.resize(ng);
        m.GIRDER_PLAN_STATION.resize(ng, 3);
        for (std::int32_t g = 1; g <= ng; ++g) {
            double station = 0.0;
            for (std::int32_t s : girder_panels[static_cast<std::size_t>(g - 1)]) {
                const std::int32_t e = ++m.NUMBER_ELEMENT;
                m.GIRDER_ELEMENT(g, s) = e;
                m.ELEMENT_SECTION(e) = e;
                if (m.GIRDER_FIRST_PANEL(g) == 0) m.GIRDER_FIRST_PANEL(g) = s;
                ++m.GIRDER_PANEL_COUNT(g);
                station += 10.0;
                m.GIRDER_PLAN_STATION(g, s) = station;
            }
        }
        cross_beam = ++m.NUMBER_ELEMENT;
        m.ELEMENT_SECTION(cross_beam) = cross_beam;
        m.SWAY_ELEMENT(1, 2) = cross_beam;
        m.NUMBER_SECTION = m.NUMBER_ELEMENT;

        const std::int32_t ns = m.NUMBER_SECTION;
        for (Vec<double>* v : {&m.BASE_SECTION_AREA, &m.BASE_SECTION_IY, &m.BASE_SECTION_IZ, &m.BASE_SECTION_J,
                               &m.SLAB_SECTION_AREA, &m.SLAB_SECTION_IY, &m.SLAB_SECTION_IZ, &m.SLAB_SECTION_J})
            v->resize(ns);
        for (std::int32_t k = 1; k <= ns; ++k) {
            put(m.BASE_SECTION_AREA, m.BASE_SECTION_IY, m.BASE_SECTION_IZ, m.BASE_SECTION_J, k, BASE);
            put(m.SLAB_SECTION_AREA, m.SLAB_SECTION_IY, m.SLAB_SECTION_IZ, m.SLAB_SECTION_J, k, COMPOSITE);
            // What an earlier step or the section block left.
            put(m.SECTION_AREA, m.SECTION_IY, m.SECTION_IZ, m.SECTION_J, k, {9.0, 9.0, 9.0, 9.0});
        }
    }

    static void put(Vec<double>& a, Vec<double>& iy, Vec<double>& iz, Vec<double>& j, std::int32_t k,
                    const Constants& c) {
        a(k) = c.area;
        iy(k) = c.iy;
        iz(k) = c.iz;
        j(k) = c.j;
    }

    // The tables as the block readers leave them, then the state.
    void cast(const std::vector<CastingPosition>& positions, const Steps& steps) {
        const std::int32_t ng = m.NUMBER_GIRDER;
        put_casting_positions(m, positions);
        m.NUMBER_CASTING_STEP = static_cast<std::int32_t>(steps.size());
        m.MAX_STEP_ITEM_1 = 2;
        m.STEP_COMPOSITE_COUNT.resize(m.NUMBER_CASTING_STEP);
        m.STEP_COMPOSITE_NAME.resize(m.NUMBER_CASTING_STEP, m.MAX_STEP_ITEM_1);
        for (std::int32_t i = 1; i <= m.NUMBER_CASTING_STEP; ++i)
            for (const std::string& name : steps[static_cast<std::size_t>(i - 1)])
                m.STEP_COMPOSITE_NAME(i, ++m.STEP_COMPOSITE_COUNT(i)) = name;

        m.CAST_LENGTH.resize(m.NUMBER_ELEMENT);
        m.CAST_ELEMENT_STEP.resize(m.NUMBER_ELEMENT, 2);
        m.CAST_PANEL_POSITION.resize(ng, m.NUMBER_SWAY - 1);
        m.CAST_PANEL_STEP.resize(ng, m.NUMBER_SWAY - 1, 2);
        build_casting_state(m);
    }

    std::vector<double> panel_positions(std::int32_t g) const {
        return {m.CAST_PANEL_POSITION(g, 1), m.CAST_PANEL_POSITION(g, 2), m.CAST_PANEL_POSITION(g, 3)};
    }
    std::vector<std::int32_t> panel_steps(std::int32_t g) const {
        std::vector<std::int32_t> v;
        for (std::int32_t s = 1; s <= 3; ++s)
            for (std::int32_t part = 1; part <= 2; ++part) v.push_back(m.CAST_PANEL_STEP(g, s, part));
        return v;
    }

    void expect_section(std::int32_t k, const Constants& c) const {
        SCOPED_TRACE("section " + std::to_string(k));
        EXPECT_NEAR(m.SECTION_AREA(k), c.area, 1e-15);
        EXPECT_NEAR(m.SECTION_IY(k), c.iy, 1e-15);
        EXPECT_NEAR(m.SECTION_IZ(k), c.iz, 1e-15);
        EXPECT_NEAR(m.SECTION_J(k), c.j, 1e-15);
    }

    Model m;
    std::int32_t cross_beam = 0;
};

const std::vector<CastingPosition> P1_P2 = {{1, "P1", 2, 4.0}, {1, "P2", 4, 0.0}};

// G1 cast in two regions (P1 in panel 2, P2 on the far end), G2 without
// positions. Naming P1 again in step 2 (a cumulative list) keeps it in step 1.
TEST_F(CastingStates, PanelsAndElementsTakeTheEarliestStepThatNamesThem) {
    struct Case {
        const char* what;
        Steps steps;
    } cases[] = {
        {"one region per step", {{"P1"}, {"P2"}}},
        {"cumulative list", {{"P1"}, {"P1", "P2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build({{1, 2, 3}, {1, 2, 3}});
        cast(P1_P2, c.steps);
        EXPECT_EQ(panel_positions(1), (std::vector<double>{-1.0, 4.0, -1.0}));
        EXPECT_EQ(panel_steps(1), (std::vector<std::int32_t>{1, 1, 1, 2, 2, 2}));
        EXPECT_EQ(panel_positions(2), (std::vector<double>{-1.0, -1.0, -1.0}));
        EXPECT_EQ(panel_steps(2), (std::vector<std::int32_t>{3, 3, 3, 3, 3, 3}));
        const std::vector<double> lengths = {-1.0, 4.0, -1.0, -1.0, -1.0, -1.0, -1.0};
        const std::vector<std::int32_t> steps = {1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3};
        for (std::int32_t e = 1; e <= 7; ++e) {
            SCOPED_TRACE("element " + std::to_string(e));
            EXPECT_EQ(m.CAST_LENGTH(e), lengths[static_cast<std::size_t>(e - 1)]);
            EXPECT_EQ(m.CAST_ELEMENT_STEP(e, 1), steps[static_cast<std::size_t>(2 * (e - 1))]);
            EXPECT_EQ(m.CAST_ELEMENT_STEP(e, 2), steps[static_cast<std::size_t>(2 * e - 1)]);
        }
    }
}

// The parts a region names when the casting steps do not follow the
// positions along the girder: a region names only the parts it covers, so
// that a later step's region does not take over an earlier one's part.
TEST_F(CastingStates, RegionsNameOnlyThePartsTheyCover) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> panels;  // of G1 (G2 has none)
        std::vector<CastingPosition> positions;
        Steps steps;
        std::vector<std::int32_t> parts;  // CAST_PANEL_STEP, panels 1..3, each its two parts
    } cases[] = {
        {"region after a joint in the first panel",
         {1, 2, 3},
         {{1, "A", 1, 4.0}, {1, "B", 3, 5.0}},
         {{"B"}, {"A"}},
         {2, 1, 1, 1, 1, 3}},
        {"two joints in an inner panel",
         {1, 2, 3},
         {{1, "A", 2, 2.0}, {1, "B", 2, 6.0}, {1, "C", 4, 0.0}},
         {{"A"}, {"B"}, {"C"}},
         {1, 1, 1, 3, 3, 3}},
        {"girder of one panel cast whole", {2}, {{1, "P", 3, 0.0}}, {{"P"}}, {0, 0, 1, 1, 0, 0}},
        {"region beyond the far end",
         {1, 2},
         {{1, "A", 2, 4.0}, {1, "B", 3, 0.0}, {1, "C", 4, 0.0}},
         {{"C"}, {"B"}, {"A"}},
         {3, 3, 3, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build({c.panels, {}});
        cast(c.positions, c.steps);
        EXPECT_EQ(panel_steps(1), c.parts);
    }
}

// Step 1 makes panel 1 and the first 4 m of panel 2 composite, step 2 the
// whole girder; G2 and the cross beam stay bare.
TEST_F(CastingStates, StepConstantsBlendThePartsOfAJointedPanel) {
    struct Case {
        std::int32_t step;
        Constants g1[3];
    } cases[] = {
        {1, {COMPOSITE, BLEND_4, BASE}},
        {2, {COMPOSITE, COMPOSITE, COMPOSITE}},
    };
    build({{1, 2, 3}, {1, 2, 3}});
    cast(P1_P2, {{"P1"}, {"P2"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        blend_step_section_constants(m, c.step);
        for (std::int32_t k = 1; k <= 3; ++k) expect_section(k, c.g1[k - 1]);
        for (std::int32_t k = 4; k <= 7; ++k) expect_section(k, BASE);
    }
}

// G2 holds an element in panel 2 only (cross beams 2 to 3), G3 none. Its
// positions before its first and beyond its last cross beam stand on those
// cross beams; G3's are passed over. A panel of no plan length has no joint.
TEST_F(CastingStates, PositionsOutsideAGirderStayWithinItsPanels) {
    struct Case {
        double plan_length;
        Constants step_1, step_2;
    } cases[] = {
        {10.0, BASE, COMPOSITE},  // joint at 0.0: the first part has no length
        {0.0, COMPOSITE, COMPOSITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan_length);
        build({{1, 2, 3}, {2}, {}});
        m.GIRDER_PLAN_STATION(2, 2) = c.plan_length;
        cast({{2, "Q0", 1, 3.0}, {2, "Q1", 4, 2.0}, {3, "Q0", 2, 1.0}, {3, "Q1", 3, 1.0}}, {{"Q0"}, {"Q1"}});
        EXPECT_EQ(panel_positions(2), (std::vector<double>{-1.0, 0.0, -1.0}));
        EXPECT_EQ(panel_steps(2), (std::vector<std::int32_t>{0, 0, 1, 2, 0, 0}));
        EXPECT_EQ(panel_positions(3), (std::vector<double>{-1.0, -1.0, -1.0}));
        EXPECT_EQ(panel_steps(3), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(m.CAST_LENGTH(4), 0.0);
        blend_step_section_constants(m, 1);
        expect_section(4, c.step_1);
        blend_step_section_constants(m, 2);
        expect_section(4, c.step_2);
    }
}

}  // namespace
}  // namespace ortelan::test
