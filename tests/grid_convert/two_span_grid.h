#pragma once
// The two-span grid of examples/two_span_grid.ucg as the conversion's later
// steps get it: the cards they read, and the members as the reading leaves
// them.
#include <string>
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

// Element e from node number i to j (orientation point node 1) with section
// e of its own and material 1: Iy and J as given, area and Iz 1.0E-6 in
// single precision as a card gives them.
inline void set_grid_member(Model& m, int e, int node_i, int node_j, double iy, double j) {
    m.ELEMENT_NUMBER(e) = e;
    m.ELEMENT_NODES(e, 1) = node_i;
    m.ELEMENT_NODES(e, 2) = node_j;
    m.ELEMENT_NODES(e, 3) = 1;
    m.ELEMENT_SECTION(e) = e;
    m.ELEMENT_MATERIAL(e) = 1;
    m.SECTION_IY(e) = iy;
    m.SECTION_J(e) = j;
    m.SECTION_AREA(e) = m.SECTION_IZ(e) = static_cast<double>(1.0E-6f);
}

}  // namespace ortelan::test
