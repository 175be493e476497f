#pragma once
// The capacities of a model built in code, and the tables allocated for them.
// Every capacity is one unless the test asks for more, as a small model's
// pre-scan would leave the blocks it does not hold.
//
// Header only: the test_support library links the runtime alone, while every
// test program that includes this links the model anyway.
#include <cstdint>

#include "model/model.h"

namespace ortelan::test {

struct ModelCapacities {
    std::int32_t nodes = 1, elements = 1, load_cases = 1, local_axes = 1, springs = 1;
    std::int32_t lines = 1, girders = 1, sways = 1, cross_beams = 1;
    std::int32_t deck_loads = 1, point_loads = 1, live_sections = 1;
};

// Sets the capacities, the fixed ones that follow from them (and from the
// model's GIRDER_TYPE as it stands), and allocates every table, zero.
inline void size_model_tables(Model& m, const ModelCapacities& c) {
    m.MAX_NODE = c.nodes;
    m.MAX_ELEMENT = c.elements;
    m.MAX_LOAD_CASE = c.load_cases;
    m.MAX_LOCAL_AXIS = c.local_axes;
    m.MAX_SPRING = c.springs;
    m.MAX_LINE = c.lines;
    m.MAX_GIRDER = c.girders;
    m.MAX_SWAY = c.sways;
    m.MAX_CROSS = c.cross_beams;
    m.MAX_DECK_LOAD = c.deck_loads;
    m.MAX_POINT_LOAD = c.point_loads;
    m.MAX_LIVE_SECTION = c.live_sections;
    set_fixed_capacities(m);
    allocate_model_arrays(m);
}

}  // namespace ortelan::test
