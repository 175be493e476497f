// The deck-grid side of the node detail tables: the girder blocks that make
// the columns of a cross beam's tables, the support-line test, and the span
// deflections and support reactions kept for the reference page.
//
// Two grid maps are read here, each for its own purpose: GRID_POINT_MAP
// decides which girders of a cross beam have a column (and names the node of
// the head rows), GRID_NODE is the node whose results and supports count.
// An entry of 0 or less is no grid point and never an index.
#include <algorithm>

#include "listings/node_detail_tables.h"
#include "runtime/cp932.h"

namespace ortelan::listing {

namespace {

// A search start no result reaches; a result beyond NONE_LEFT is none.
constexpr double SEARCH_START = 1.0E200;
constexpr double NONE_LEFT = 1.0E199;

}  // namespace

std::int32_t result_node(const Model& m, std::int32_t g, std::int32_t s) {
    const std::int32_t n = m.GRID_NODE(g, s);
    return n > 0 ? n : 0;
}

std::vector<std::int32_t> girder_block_sizes(std::int32_t girders) {
    const std::int32_t g = girders;
    if (g <= 0) return {};
    if (g <= 6) return {g};
    if (g <= 12) return g % 2 == 1 ? std::vector<std::int32_t>{(g + 1) / 2, (g - 1) / 2} : std::vector{g / 2, g / 2};
    if (g <= 16) return {5, 5, g - 10};
    if (g == 17) return {6, 6, 5};
    std::vector<std::int32_t> sizes(static_cast<std::size_t>(g / 6), 6);
    if (g % 6 != 0) sizes.push_back(g % 6);
    return sizes;
}

bool is_support_line(const Model& m, std::int32_t s) {
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) {
        const std::int32_t n = result_node(m, g, s);
        if (n > 0 && is_support(m, n)) return true;
    }
    return false;
}

std::int32_t reference_case(const Model& m) {
    static const std::string dead_plus = to_cp932("死+");
    for (std::int32_t j = 1; j <= m.NUMBER_CASE_NAME; ++j) {
        const std::int32_t c = m.CASE_OUTPUT_ORDER(j);
        const std::string& name = m.CASE_NAME(c).padded();
        if (starts_with(name, "(") || starts_with(name, dead_plus)) return c;
    }
    return m.NUMBER_CASE_NAME;
}

void take_span_deflections(Model& m) {
    if (m.NUMBER_GIRDER <= 0) return;
    const std::int32_t c0 = reference_case(m);
    for (std::int32_t i = 1; i <= m.NUMBER_SPAN; ++i)
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) {
            double least = SEARCH_START;
            if (c0 > 0)
                for (std::int32_t s = m.SPAN_SWAY(i, 1); s <= m.SPAN_SWAY(i, 2); ++s)
                    if (const std::int32_t n = result_node(m, g, s); n > 0)
                        least = std::min(least, m.NODE_RESULT(n, c0, 3));
            m.DETAIL_SPAN_VALUE_8(i, g, 1) = least > NONE_LEFT ? 0.0 : least;
        }
}

void take_support_reactions(Model& m) {
    if (m.NUMBER_GIRDER <= 0) return;
    const std::int32_t c0 = reference_case(m);
    for (std::int32_t i = 1; i <= m.NUMBER_SPAN + 1; ++i) {
        const std::int32_t s = i <= m.NUMBER_SPAN ? m.SPAN_SWAY(i, 1) : m.NUMBER_SWAY;
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) {
            const std::int32_t n = result_node(m, g, s);
            m.DETAIL_SPAN_VALUE_4(i, g, 1) = n > 0 && c0 > 0 ? m.NODE_RESULT(n, c0, 3) : 0.0;
        }
    }
}

}  // namespace ortelan::listing
