#pragma once
// The two-span grid of examples/two_span_grid.ucg as the conversion's later
// steps get it: the cards they read, and the grid tables as the reading
// leaves them (for that grid or another plane grid of straight girders).
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "grid_convert/ucg_conversion.h"
#include "model/model.h"

namespace ortelan::test {

// Everything but the point and member cards, which only the reading takes;
// the two support settlements included.
inline UcgCards two_span_grid_cards() {
    UcgCards cards;
    cards.records = {"TWO SPAN GRID       SI",
                     "TITLE     TWO-SPAN PLANE GRID, TWO GIRDERS",
                     "CONTROL      10   13    0    5    2    2",
                     "CANT-L        1    5    1.0000    1.0000",
                     "WIDE          1    5    0.5000    0.5000",
                     "CENTER        1    5    2.0000",
                     "SINK-P        1    2   10",
                     "SINK-P        2    3   10",
                     "END"};
    // The set's own cards: after the title card, up to its "END" card.
    cards.set_begin = 2;
    cards.set_end = cards.records.size() - 1;
    return cards;
}

// A member from node number i to j (orientation point node 1) appended with
// a section of its own and material 1: Iy and J as given, area and Iz 1.0E-6
// in single precision as a card gives them. Its element number.
inline int add_grid_member(Model& m, int node_i, int node_j, double iy, double j) {
    const int e = ++m.NUMBER_ELEMENT;
    m.NUMBER_SECTION = e;
    m.ELEMENT_NUMBER(e) = e;
    m.ELEMENT_NODES(e, 1) = node_i;
    m.ELEMENT_NODES(e, 2) = node_j;
    m.ELEMENT_NODES(e, 3) = 1;
    m.ELEMENT_SECTION(e) = e;
    m.ELEMENT_MATERIAL(e) = 1;
    m.SECTION_IY(e) = iy;
    m.SECTION_J(e) = j;
    m.SECTION_AREA(e) = m.SECTION_IZ(e) = static_cast<double>(1.0E-6f);
    return e;
}

// A plane grid as the card-image reading leaves it.
struct PlaneGridShape {
    int girders = 2;
    std::vector<std::string> sways;
    std::vector<std::pair<std::string, double>> lines;  // name, Y
    std::set<int> support_sways;                        // cross beams whose nodes are rigid supports
    std::set<std::pair<int, int>> missing_panels;       // (g, s): no cross-beam member from girder g to g + 1
};

// The two-span grid: girders G1 and G2, supports on S1, P1 and S2.
inline PlaneGridShape two_span_grid_shape() {
    return {2,
            {"S1", "C1", "P1", "C2", "S2"},
            {{"L1", 4.0}, {"L2", 3.5}, {"R2", -0.5}, {"R1", -1.0}, {"CL", 1.5}},
            {1, 3, 5},
            {}};
}

// The grid tables of `shape` on tables already sized: girder g at
// Y = 3 (n - g), cross beam s at X = 10 (s - 1); nodes 100 s + g in card
// order (cross beam by cross beam) named G<g>-<cross beam>, their vertical
// boundary code -1 on a support cross beam and -2 elsewhere, then room for
// `other_nodes` and "k_Pt" (number 1) at (42.4, 7.2) last; the girder members
// first (girder by girder), then the cross-beam members (cross beam by cross
// beam), Iy 0.01 and 0.005, J 0.001.
inline void fill_plane_grid(Model& m, const PlaneGridShape& shape, int other_nodes = 0) {
    const int ng = shape.girders;
    const int ns = static_cast<int>(shape.sways.size());
    const int nl = static_cast<int>(shape.lines.size());
    m.GIRDER_TYPE = GIRDER_NON_COMPOSITE;
    m.NUMBER_GIRDER = ng;
    m.NUMBER_SWAY = m.NUMBER_CROSS = ns;
    m.NUMBER_LINE = nl;
    m.NUMBER_MATERIAL = 1;
    for (int g = 1; g <= ng; ++g) m.GIRDER_NAME(g) = "G" + std::to_string(g);
    for (int l = 1; l <= nl; ++l) m.LINE_NAME(l) = shape.lines[static_cast<std::size_t>(l - 1)].first;
    int n = 0;
    for (int s = 1; s <= ns; ++s) {
        const std::string& sway = shape.sways[static_cast<std::size_t>(s - 1)];
        m.SWAY_NAME(s) = m.CROSS_NAME(s) = sway;
        m.SWAY_CROSS_INDEX(s) = s;
        const double x = 10.0 * (s - 1);
        for (int g = 1; g <= ng; ++g) {
            const double y = 3.0 * (ng - g);
            ++n;
            m.NODE_NUMBER(n) = 100 * s + g;
            m.NODE_NAME(n) = "G" + std::to_string(g) + "-" + sway;
            m.NODE_COORD(n, 1) = x;
            m.NODE_COORD(n, 2) = y;
            m.GRID_NODE(g, s) = m.GRID_POINT_MAP(g, s) = 100 * s + g;
            m.GIRDER_POINT(g, s, 1) = x;
            m.GIRDER_POINT(g, s, 2) = y;
            m.BOUNDARY_CODE(6 * (n - 1) + 3) = shape.support_sways.contains(s) ? -1 : -2;
        }
        for (int l = 1; l <= nl; ++l) {
            m.LINE_POINT(l, s, 1) = x;
            m.LINE_POINT(l, s, 2) = shape.lines[static_cast<std::size_t>(l - 1)].second;
        }
    }
    m.NUMBER_NODE = n + other_nodes + 1;
    m.NODE_NUMBER(m.NUMBER_NODE) = 1;
    m.NODE_NAME(m.NUMBER_NODE) = "k_Pt";
    m.NODE_COORD(m.NUMBER_NODE, 1) = 42.4;
    m.NODE_COORD(m.NUMBER_NODE, 2) = 7.2;
    for (int g = 1; g <= ng; ++g)
        for (int s = 1; s < ns; ++s)
            m.GIRDER_ELEMENT(g, s) = add_grid_member(m, 100 * s + g, 100 * (s + 1) + g, 0.01, 0.001);
    for (int s = 1; s <= ns; ++s)
        for (int g = 1; g < ng; ++g)
            if (!shape.missing_panels.contains({g, s}))
                m.SWAY_ELEMENT(g, s) = add_grid_member(m, 100 * s + g, 100 * s + g + 1, 0.005, 0.001);
}

// The spans S1-P1 and P1-S2 of the two-span grid.
inline void set_two_spans(Model& m) {
    m.NUMBER_SPAN = 2;
    m.SPAN_SWAY(1, 1) = 1;
    m.SPAN_SWAY(1, 2) = m.SPAN_SWAY(2, 1) = 3;
    m.SPAN_SWAY(2, 2) = 5;
}

}  // namespace ortelan::test
