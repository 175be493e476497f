#pragma once
// The two-girder deck the train and fatigue tests build in code: girders G1
// (Y = 0) and G2 (Y = 4), nine cross beams every 2.5 m over a simple span of
// 20 m (supports at the first and the last), nodes G<g>-C<s>, the girder
// elements G1 1..8 and G2 9..16 (panel s from cross beam s to s + 1), the
// cross-beam elements 17..25 (G1 to G2 at cross beams 1..9), every element
// E<e> of section 1, and deck lines UPPER and LOWER.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "influence/deck_grid_fixture.h"
#include "model/model.h"

namespace ortelan::test {

struct TwoGirderDeckShape {
    static constexpr std::int32_t girders = 2;
    static constexpr std::int32_t sways = 9;
    static constexpr std::int32_t nodes = girders * sways;
    static constexpr std::int32_t girder_elements = girders * (sways - 1);
    static constexpr std::int32_t elements = girder_elements + sways;
    static constexpr double span = 20.0;

    static double station(std::int32_t s) { return 2.5 * (s - 1); }
    static std::int32_t node_of(std::int32_t g, std::int32_t s) { return (g - 1) * sways + s; }
    static std::int32_t girder_element(std::int32_t g, std::int32_t s) { return (g - 1) * (sways - 1) + s; }
    static std::int32_t sway_element(std::int32_t s) { return girder_elements + s; }
};

// The deck's model, its tables sized for `lines` deck lines.
inline std::unique_ptr<Model> make_two_girder_model(std::int32_t lines) {
    using S = TwoGirderDeckShape;
    auto m = std::make_unique<Model>();
    size_model_tables(*m, {.nodes = S::nodes,
                           .elements = S::elements,
                           .lines = lines,
                           .girders = S::girders,
                           .sways = S::sways,
                           .cross_beams = S::sways});
    m->NUMBER_NODE = S::nodes;
    m->NUMBER_ELEMENT = S::elements;
    m->INFLUENCE_BLOCK = 100;
    std::vector<double> xs;
    for (std::int32_t s = 1; s <= S::sways; ++s) xs.push_back(S::station(s));
    fill_deck_grid(*m, {xs, {0.0, 4.0}, 4.0}, S::node_of);
    m->GIRDER_NAME(1) = "G1";
    m->GIRDER_NAME(2) = "G2";
    m->LINE_NAME(1) = "UPPER";
    m->LINE_NAME(2) = "LOWER";
    for (std::int32_t g = 1; g <= S::girders; ++g)
        for (std::int32_t s = 1; s <= S::sways; ++s) {
            const std::int32_t n = S::node_of(g, s);
            m->NODE_NAME(n) = "G" + std::to_string(g) + "-C" + std::to_string(s);
            if (s == 1 || s == S::sways)
                for (int d = 1; d <= 3; ++d) m->BOUNDARY_CODE(6 * (n - 1) + d) = 1;
        }
    for (std::int32_t g = 1; g <= S::girders; ++g)
        for (std::int32_t s = 1; s < S::sways; ++s) {
            const std::int32_t e = S::girder_element(g, s);
            m->ELEMENT_NODES(e, 1) = S::node_of(g, s);
            m->ELEMENT_NODES(e, 2) = S::node_of(g, s + 1);
            m->ELEMENT_LENGTH(e) = 2.5;
        }
    for (std::int32_t s = 1; s <= S::sways; ++s) {
        const std::int32_t e = S::sway_element(s);
        m->ELEMENT_NODES(e, 1) = S::node_of(1, s);
        m->ELEMENT_NODES(e, 2) = S::node_of(2, s);
        m->ELEMENT_LENGTH(e) = 4.0;
    }
    for (std::int32_t e = 1; e <= S::elements; ++e) {
        m->ELEMENT_SECTION(e) = 1;
        m->ELEMENT_NAME(e) = "E" + std::to_string(e);
    }
    m->NUMBER_SPAN = 1;
    m->SPAN_SWAY(1, 1) = 1;
    m->SPAN_SWAY(1, 2) = S::sways;
    return m;
}

}  // namespace ortelan::test
