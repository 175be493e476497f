#pragma once
// The Model of the loader benchmarks' deck grid (GRID_GIRDERS x GRID_SWAYS
// nodes, generated_grid_input.h): the tables sized with the caller's extra
// capacities, the plan layout, the girder elements (section 1) girder by
// girder and then the cross beams (section 2), vertical supports on four
// cross beams with the three spans between them; name_synthetic_grid gives
// the names of the generated input. The caller adds what its loader needs.
#include <array>
#include <string>

#include "generated_grid_input.h"
#include "influence/deck_grid_fixture.h"
#include "model/model.h"
#include "support/model_capacities.h"
#include "synthetic_influence_lines.h"

namespace ortelan::bench {

// The plan station of the lower deck edge (the upper one at 0, girder 1 at 1.0).
inline constexpr double GRID_LOWER_EDGE = 2.0 + GRID_GIRDER_SPACING * (GRID_GIRDERS - 1);

// The supported cross beams of the generated input (grid_sway_name's S and P).
inline constexpr std::array<int, 4> GRID_SUPPORTS = {1, 67, 134, GRID_SWAYS};

// `per_element(e)` runs after element e is set.
template <class PerElement>
void build_synthetic_grid_model(Model& m, test::ModelCapacities capacities, const std::array<int, 4>& supports,
                                PerElement per_element) {
    const int nodes = GRID_GIRDERS * GRID_SWAYS;
    const int elements = GRID_GIRDERS * (GRID_SWAYS - 1) + (GRID_GIRDERS - 1) * GRID_SWAYS;
    capacities.nodes = nodes;
    capacities.elements = elements;
    capacities.lines = 2;
    capacities.girders = GRID_GIRDERS;
    capacities.sways = GRID_SWAYS;
    capacities.cross_beams = GRID_SWAYS;
    test::size_model_tables(m, capacities);
    m.NUMBER_NODE = nodes;
    m.NUMBER_ELEMENT = elements;
    m.INFLUENCE_BLOCK = FIXED_INFLUENCE_BLOCK;
    test::DeckGridLayout layout;
    for (int s = 0; s < GRID_SWAYS; ++s) layout.sway_x.push_back(GRID_SWAY_SPACING * s);
    for (int g = 0; g < GRID_GIRDERS; ++g) layout.girder_station.push_back(1.0 + GRID_GIRDER_SPACING * g);
    layout.lower_edge = GRID_LOWER_EDGE;
    test::fill_deck_grid(m, layout, grid_node_of);

    int e = 0;
    auto add = [&](int a, int b, int section, double length) {
        ++e;
        m.ELEMENT_NODES(e, 1) = a;
        m.ELEMENT_NODES(e, 2) = b;
        m.ELEMENT_SECTION(e) = section;
        m.ELEMENT_LENGTH(e) = length;
        m.ELEMENT_PLAN_LENGTH(e) = length;
        per_element(e);
    };
    for (int g = 1; g <= GRID_GIRDERS; ++g)
        for (int s = 1; s < GRID_SWAYS; ++s) add(grid_node_of(g, s), grid_node_of(g, s + 1), 1, GRID_SWAY_SPACING);
    for (int s = 1; s <= GRID_SWAYS; ++s)
        for (int g = 1; g < GRID_GIRDERS; ++g) add(grid_node_of(g, s), grid_node_of(g + 1, s), 2, GRID_GIRDER_SPACING);

    for (int s : supports)
        for (int g = 1; g <= GRID_GIRDERS; ++g) m.BOUNDARY_CODE(6 * (grid_node_of(g, s) - 1) + 3) = 1;
    m.NUMBER_SPAN = 3;
    for (int span = 1; span <= 3; ++span) {
        m.SPAN_SWAY(span, 1) = supports[static_cast<std::size_t>(span - 1)];
        m.SPAN_SWAY(span, 2) = supports[static_cast<std::size_t>(span)];
        m.IMPACT_SPAN_LENGTH(1, span) = GRID_SWAY_SPACING * (supports[static_cast<std::size_t>(span)] -
                                                             supports[static_cast<std::size_t>(span - 1)]);
    }
}

// The names of the generated input: girders G1.., deck lines L1 and L2,
// nodes "<girder>-<cross beam>", elements "<node I>&<node J>".
inline void name_synthetic_grid(Model& m) {
    for (int g = 1; g <= GRID_GIRDERS; ++g) m.GIRDER_NAME(g) = "G" + std::to_string(g);
    m.LINE_NAME(1) = "L1";
    m.LINE_NAME(2) = "L2";
    for (int g = 1; g <= GRID_GIRDERS; ++g)
        for (int s = 1; s <= GRID_SWAYS; ++s)
            m.NODE_NAME(grid_node_of(g, s)) = "G" + std::to_string(g) + "-" + grid_sway_name(s);
    for (int e = 1; e <= m.NUMBER_ELEMENT; ++e)
        m.ELEMENT_NAME(e) = std::string(m.NODE_NAME(m.ELEMENT_NODES(e, 1)).trimmed()) + "&" +
                            std::string(m.NODE_NAME(m.ELEMENT_NODES(e, 2)).trimmed());
}

}  // namespace ortelan::bench
