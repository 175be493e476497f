// The current section of an element and the unit-jump values at its own
// ends, on a deck of three girders (2 m apart) and four cross beams (10 m
// apart) built in code: where the section lies, the shear and axial jump
// rules, and one workspace per thread.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "deck_grid_fixture.h"
#include "influence/deck_ordinates.h"

namespace ortelan {
namespace {

using test::deck_node;
using test::OrdinateBuffer;

// Elements: 1 girder 2 from cross beam 2 to 3, rising 0.6 m over a length
// of 10 m; 2 girder 2 from cross beam 1 to 2 (end I at the girder's first
// point); 3 and 4 the same panel as element 1 on girders 3 and 1; 5 girder
// 2 drawn backwards (3 to 2); 6 a cross beam at cross beam 2.
class ElementCurrentSection : public ::testing::Test {
protected:
    void SetUp() override {
        const test::DeckGridLayout layout{{0.0, 10.0, 20.0, 30.0}, {0.0, 2.0, 4.0}, 4.0};
        m = std::make_unique<Model>();
        test::size_model_tables(*m,
                                {.nodes = 12, .elements = 6, .lines = 2, .girders = 3, .sways = 4, .cross_beams = 4});
        m->NUMBER_NODE = 12;
        m->NUMBER_SWAY = 4;
        test::fill_deck_grid(*m, layout, [&](std::int32_t g, std::int32_t s) { return deck_node(*m, g, s); });
        m->NUMBER_ELEMENT = 6;
        m->NUMBER_SECTION = 1;
        element(1, 2, 2, 2, 3);
        element(2, 2, 1, 2, 2);
        element(3, 3, 2, 3, 3);
        element(4, 1, 2, 1, 3);
        element(5, 2, 3, 2, 2);
        element(6, 1, 2, 2, 2);
        m->NODE_COORD(deck_node(*m, 2, 3), 3) = 0.6;
        m->ELEMENT_LENGTH(1) = 10.0;
    }
    void element(std::int32_t e, std::int32_t gi, std::int32_t si, std::int32_t gj, std::int32_t sj) {
        const std::int32_t i = deck_node(*m, gi, si), j = deck_node(*m, gj, sj);
        m->ELEMENT_NODES(e, 1) = i;
        m->ELEMENT_NODES(e, 2) = j;
        m->ELEMENT_SECTION(e) = 1;
        m->ELEMENT_LENGTH(e) =
            std::hypot(m->NODE_COORD(j, 1) - m->NODE_COORD(i, 1), m->NODE_COORD(j, 2) - m->NODE_COORD(i, 2));
    }
    DeckOrdinateWorkspace workspace(bool dummy = false) const {
        DeckOrdinateWorkspace ws;
        size_deck_workspace(ws, m->NUMBER_SWAY, m->NUMBER_GIRDER);
        ws.DUMMY_OUTER_GIRDERS = dummy;
        return ws;
    }

    std::unique_ptr<Model> m;
};

TEST_F(ElementCurrentSection, SectionAndSelectors) {
    const struct {
        const char* what;
        std::int32_t e;
        bool flag, dummy;
        std::int32_t g, s, sj;
    } rows[] = {
        {"girder element, plane grid", 1, false, false, 2, 2, 3},
        {"girder element, 3-D section", 1, true, false, 2, 2, 3},
        {"drawn backwards", 5, false, false, 2, 3, 2},
        {"outer girder 3", 3, false, false, 3, 2, 3},
        {"girder 3 of a dummy-girder deck", 3, false, true, 0, 0, 0},
        {"girder 1 of a dummy-girder deck", 4, false, true, 0, 0, 0},
        {"middle girder of a dummy-girder deck", 1, false, true, 2, 2, 3},
        {"cross beam", 6, false, false, 0, 0, 0},
    };
    const OrdinateBuffer o(m->NUMBER_NODE, 12);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        m->SECTION_FLAG(1) = to_logical(row.flag);
        DeckOrdinateWorkspace ws = workspace(row.dummy);
        set_element_current_section(*m, row.e, {o.values.data(), 12}, ws);
        const CurrentSection& sec = ws.section;
        EXPECT_EQ(sec.CURRENT_SECTION_GIRDER, row.g);
        EXPECT_EQ(sec.CURRENT_SECTION_SWAY_I, row.s);
        EXPECT_EQ(sec.CURRENT_SECTION_SWAY_J, row.sj);
        EXPECT_EQ(sec.AXES_SWAPPED, !row.flag);
        EXPECT_EQ(sec.SHEAR_COMPONENT_I, row.flag ? 2 : 3);
        EXPECT_EQ(sec.SHEAR_COMPONENT_J, row.flag ? 8 : 9);
        EXPECT_EQ(sec.AXIAL_COMPONENT_I, 1);
        EXPECT_EQ(sec.AXIAL_COMPONENT_J, 7);
    }
}

// The search for the section: the first grid point of node I girder by
// girder (girder 1's cross beams before girder 2's), and node J on both
// neighbouring cross beams taking the one before.
TEST_F(ElementCurrentSection, SearchOrder) {
    const OrdinateBuffer o(m->NUMBER_NODE, 12);
    const struct {
        const char* what;
        std::vector<std::array<std::int32_t, 4>> moved;  // grid point (g, s) given the node of (g', s')
        std::int32_t e, g, si, sj;
    } rows[] = {
        {"node I also on girder 1 at cross beam 3, node J at 4", {{1, 3, 2, 2}, {1, 4, 2, 3}}, 1, 1, 3, 4},
        {"node J at cross beams 2 and 4 of node I's girder", {{2, 4, 2, 2}}, 5, 2, 3, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (const auto& [g, s, gn, sn] : row.moved) m->GRID_NODE(g, s) = deck_node(*m, gn, sn);
        DeckOrdinateWorkspace ws = workspace();
        set_element_current_section(*m, row.e, {o.values.data(), 12}, ws);
        EXPECT_EQ(ws.section.CURRENT_SECTION_GIRDER, row.g);
        EXPECT_EQ(ws.section.CURRENT_SECTION_SWAY_I, row.si);
        EXPECT_EQ(ws.section.CURRENT_SECTION_SWAY_J, row.sj);
        for (const auto& [g, s, gn, sn] : row.moved) m->GRID_NODE(g, s) = deck_node(*m, g, s);
    }
}

// L = 10, dz = 0.6: jv = sqrt(L^2 - dz^2) / L = 0.9981984, ja = -dz / L =
// -0.06. A small own ordinate (below 0.001, or below 0.2 at a support or a
// girder end) gives the jump signed by the other end's ordinate; any other
// moves towards zero by it.
TEST_F(ElementCurrentSection, JumpOrdinates) {
    const double jv = std::sqrt(100.0 - 0.36) / 10.0;
    EXPECT_NEAR(jv, 0.9981984, 5.0E-8);
    const struct {
        const char* what;
        std::int32_t e;
        std::int32_t c;  // component: 3 or 1 at end I, 9 or 7 at end J
        double v, r;     // the end's own ordinate and the other end's
        bool support;    // the own node fixed vertically
        double want;
        double tolerance;  // printed values to their digits
    } rows[] = {
        {"v = 0, r = -0.3", 1, 3, 0.0, -0.3, false, -jv, 0.0},
        {"v small, r = 0", 1, 3, 0.0009, 0.0, false, jv, 0.0},
        {"v = 0.15 at a support, r > 0", 1, 3, 0.15, 0.3, true, jv, 0.0},
        {"v = 0.15 at a support, r < 0", 1, 3, 0.15, -0.3, true, -jv, 0.0},
        {"v = 0.15 at the girder's first point", 2, 3, 0.15, -0.3, false, -1.0, 0.0},
        {"v = 0.2 at a support", 1, 3, 0.2, -0.3, true, 0.2 - jv, 0.0},
        {"v = 0.15 elsewhere", 1, 3, 0.15, -0.3, false, -0.8481984, 5.0E-8},
        {"v = -0.4", 1, 3, -0.4, 0.3, false, 0.5981984, 5.0E-8},
        {"end J, v = 0.15 at a support", 1, 9, 0.15, -0.3, true, -jv, 0.0},
        {"end J, v = -0.4", 1, 9, -0.4, 0.0, false, 0.5981984, 5.0E-8},
        {"axial, v = 0.5", 1, 1, 0.5, 0.0, false, 0.56, 1.0E-15},
        {"axial, v = -0.4", 1, 1, -0.4, 0.0, false, -0.46, 1.0E-15},
        {"axial end J, v = 0, r = -0.3", 1, 7, 0.0, -0.3, false, 0.06, 1.0E-15},
    };
    m->SECTION_FLAG(1) = LOGICAL_FALSE;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const bool end_i = row.c <= 6;
        const std::int32_t own = m->ELEMENT_NODES(row.e, end_i ? 1 : 2);
        const std::int32_t other = m->ELEMENT_NODES(row.e, end_i ? 2 : 1);
        for (std::int32_t k = 1; k <= m->BOUNDARY_CODE.extent(); ++k) m->BOUNDARY_CODE(k) = 0;
        if (row.support) m->BOUNDARY_CODE(6 * (own - 1) + 3) = 1;
        OrdinateBuffer o(m->NUMBER_NODE, 12);
        o(own, row.c) = row.v;
        o(other, row.c) = row.r;
        DeckOrdinateWorkspace ws = workspace();
        set_element_current_section(*m, row.e, {o.values.data(), 12}, ws);
        const double got = end_i ? ws.IL_SIDE_SECTION_I(row.c) : ws.IL_SIDE_SECTION_J(row.c);
        if (row.tolerance == 0.0)
            EXPECT_EQ(got, row.want);
        else
            EXPECT_NEAR(got, row.want, row.tolerance);
    }
}

// The routine writes only into the workspace it is given: two threads, each
// with its own, going through every element and ordinate table many times
// give the bits of one thread.
TEST_F(ElementCurrentSection, OneWorkspacePerThread) {
    m->SECTION_FLAG(1) = LOGICAL_FALSE;
    m->BOUNDARY_CODE(6 * (deck_node(*m, 2, 3) - 1) + 3) = 1;
    m->NODE_COORD(deck_node(*m, 3, 3), 3) = -0.4;
    m->ELEMENT_LENGTH(3) = std::hypot(10.0, 0.4);
    std::vector<OrdinateBuffer> tables;
    for (std::int32_t t = 0; t < 8; ++t) {
        OrdinateBuffer o(m->NUMBER_NODE, 12);
        for (std::int32_t n = 1; n <= m->NUMBER_NODE; ++n)
            for (std::int32_t k = 1; k <= 12; ++k)
                o(n, k) = std::sin(0.37 * n + 1.3 * k + 2.1 * t) * (t % 3 == 0 ? 0.25 : 1.5) / (1.0 + 0.2 * t);
        tables.push_back(std::move(o));
    }
    struct Result {
        CurrentSection section;
        SideVector side_i, side_j;
    };
    auto run = [&](std::vector<Result>& out) {
        DeckOrdinateWorkspace ws = workspace();
        out.clear();
        for (const OrdinateBuffer& o : tables)
            for (std::int32_t e = 1; e <= m->NUMBER_ELEMENT; ++e) {
                set_element_current_section(*m, e, {o.values.data(), 12}, ws);
                out.push_back({ws.section, ws.IL_SIDE_SECTION_I, ws.IL_SIDE_SECTION_J});
            }
    };
    std::vector<Result> one;
    run(one);
    std::vector<Result> a, b;
    bool same_a = true, same_b = true;
    auto loop = [&](std::vector<Result>& out, bool& same) {
        for (int pass = 0; pass < 200 && same; ++pass) {
            run(out);
            for (std::size_t i = 0; i < one.size(); ++i)
                same = same && std::memcmp(&out[i].side_i, &one[i].side_i, sizeof(SideVector)) == 0 &&
                       std::memcmp(&out[i].side_j, &one[i].side_j, sizeof(SideVector)) == 0 &&
                       out[i].section.CURRENT_SECTION_SWAY_I == one[i].section.CURRENT_SECTION_SWAY_I &&
                       out[i].section.CURRENT_SECTION_SWAY_J == one[i].section.CURRENT_SECTION_SWAY_J &&
                       out[i].section.SHEAR_COMPONENT_I == one[i].section.SHEAR_COMPONENT_I;
        }
    };
    std::thread ta([&] { loop(a, same_a); });
    std::thread tb([&] { loop(b, same_b); });
    ta.join();
    tb.join();
    EXPECT_TRUE(same_a);
    EXPECT_TRUE(same_b);
    // The elements on the girder lines do get side values.
    std::int32_t with_section = 0;
    for (const Result& r : one) with_section += r.section.active() ? 1 : 0;
    EXPECT_EQ(with_section, 8 * 5);
}

}  // namespace
}  // namespace ortelan
