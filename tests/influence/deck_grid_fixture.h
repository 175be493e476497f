#pragma once
// A straight deck grid built in code for the deck kernels and the dead-load
// loaders: cross beams across the deck at X = sway_x[s - 1], girders along X
// at the transverse stations girder_station[g - 1] measured from the upper
// deck line (Y = station), the lower deck line at `lower_edge`. Cross line s
// is cross beam s; deck line 1 is the upper edge, line 2 the lower edge.
//
// Grid point (g, s) is node (g - 1) x NUMBER_SWAY + s unless the caller maps
// the points itself (fill_deck_grid with its own node numbering). Every
// girder runs over all cross beams, no point is supported, no girder is a
// dummy girder.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/model.h"
#include "support/model_capacities.h"

namespace ortelan::test {

struct DeckGridLayout {
    std::vector<double> sway_x;          // cross-beam positions along the deck (m)
    std::vector<double> girder_station;  // girder positions across the deck (m), same on every cross beam
    double lower_edge = 0.0;             // the lower deck line's station (m)
};

inline std::int32_t deck_node(const Model& m, std::int32_t g, std::int32_t s) { return (g - 1) * m.NUMBER_SWAY + s; }

// Fills the grid tables of a model whose capacities hold the grid (girders,
// sways, two lines, sways cross lines) and whose nodes node_of(g, s) exist
// or are to be created by the caller. Node coordinates are set for the grid
// points.
inline void fill_deck_grid(Model& m, const DeckGridLayout& layout,
                           const std::function<std::int32_t(std::int32_t, std::int32_t)>& node_of) {
    const auto girders = static_cast<std::int32_t>(layout.girder_station.size());
    const auto sways = static_cast<std::int32_t>(layout.sway_x.size());
    m.NUMBER_GIRDER = girders;
    m.NUMBER_SWAY = sways;
    m.NUMBER_LINE = 2;
    m.NUMBER_CROSS = sways;
    m.UPPER_LINE_INDEX = 1;
    m.LOWER_LINE_INDEX = 2;
    m.GIRDER_FIRST_PANEL.resize(girders);
    m.GIRDER_PANEL_COUNT.resize(girders);
    for (std::int32_t s = 1; s <= sways; ++s) {
        const double x = layout.sway_x[static_cast<std::size_t>(s - 1)];
        m.SWAY_CROSS_INDEX(s) = s;
        m.SWAY_FLAG(s) = LOGICAL_FALSE;
        m.LINE_POINT(1, s, 1) = x;
        m.LINE_POINT(1, s, 2) = 0.0;
        m.LINE_POINT(2, s, 1) = x;
        m.LINE_POINT(2, s, 2) = layout.lower_edge;
        m.LINE_STATION(1, s) = 0.0;
        m.LINE_STATION(2, s) = layout.lower_edge;
        for (std::int32_t g = 1; g <= girders; ++g) {
            const double y = layout.girder_station[static_cast<std::size_t>(g - 1)];
            const std::int32_t n = node_of(g, s);
            m.GRID_NODE(g, s) = n;
            m.GIRDER_STATION_MAP(g, s) = g;
            m.GIRDER_STATION_AT_SWAY(g, s) = y;
            m.GIRDER_POINT(g, s, 1) = x;
            m.GIRDER_POINT(g, s, 2) = y;
            m.GIRDER_POINT(g, s, 3) = 0.0;
            if (n >= 1 && n <= m.NODE_COORD.extent(1)) {
                m.NODE_COORD(n, 1) = x;
                m.NODE_COORD(n, 2) = y;
                m.NODE_COORD(n, 3) = 0.0;
            }
        }
    }
    for (std::int32_t g = 1; g <= girders; ++g) {
        m.GIRDER_STATION_COUNT(g) = 0;
        m.GIRDER_FIRST_PANEL(g) = 1;
        m.GIRDER_PANEL_COUNT(g) = sways - 1;
    }
}

// A model holding only the deck grid: one node per grid point, numbered
// deck_node(g, s), no element.
inline std::unique_ptr<Model> make_deck_model(const DeckGridLayout& layout) {
    auto m = std::make_unique<Model>();
    const auto girders = static_cast<std::int32_t>(layout.girder_station.size());
    const auto sways = static_cast<std::int32_t>(layout.sway_x.size());
    size_model_tables(*m,
                      {.nodes = girders * sways, .lines = 2, .girders = girders, .sways = sways, .cross_beams = sways});
    m->NUMBER_NODE = girders * sways;
    m->NUMBER_SWAY = sways;
    fill_deck_grid(*m, layout, [&](std::int32_t g, std::int32_t s) { return deck_node(*m, g, s); });
    return m;
}

// An ordinate table of `ncomp` components per node, zero, for a model's nodes.
struct OrdinateBuffer {
    std::vector<double> values;
    std::int32_t ncomp = 0;
    OrdinateBuffer(std::int32_t nodes, std::int32_t components)
        : values(static_cast<std::size_t>(nodes) * static_cast<std::size_t>(components), 0.0), ncomp(components) {}
    double& operator()(std::int32_t n, std::int32_t k) {
        return values[static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(ncomp) +
                      static_cast<std::size_t>(k - 1)];
    }
};

}  // namespace ortelan::test
