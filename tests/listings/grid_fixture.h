#pragma once
// A deck-grid model filled in code, as the grid model generation leaves it:
// 2 girders G1, G2 x 5 cross beams S1..S5 (the panel of S3 deleted), 2 spans,
// the six 3-D direction nodes, a bracing element outside the grid, and the
// deck loads of the grid load block.
#include <memory>

#include "frame/element_axes.h"
#include "listings/echo_fixture.h"

namespace ortelan::test {

inline constexpr std::int32_t GRID_DIRECTION_NODE = 1001;

// The kind codes of the deck loads, as the deck-load reader sets them.
inline void set_deck_load_type_codes(Model& m) {
    for (std::int32_t k = 1; k <= 4; ++k) m.DECK_LOAD_TYPE_CODE(k) = k;
}

inline std::unique_ptr<Model> make_grid_model() {
    auto mp = make_model(
        {.nodes = 16, .elements = 13, .girders = 2, .sways = 5, .lines = 1, .deck_loads = 6, .point_loads = 3});
    Model& m = *mp;
    set_deck_load_type_codes(m);
    m.NUMBER_GIRDER = 2;
    m.NUMBER_SWAY = 5;
    m.NUMBER_LINE = 1;
    m.GIRDER_NAME(1) = "G1";
    m.GIRDER_NAME(2) = "G2";
    for (int s = 1; s <= 5; ++s) m.SWAY_NAME(s) = "S" + std::to_string(s);
    m.LINE_NAME(1) = "L-LEFT";
    m.NUMBER_SPAN = 2;
    m.IMPACT_SPAN_LENGTH(1, 1) = 20.0;
    m.IMPACT_SPAN_LENGTH(1, 2) = 20.0;

    add_material(m, 1, "STEEL", 2.0E8, 0.3);
    add_section(m, 1, "GIRDER-SEC", 0.1, 0.01, 0.02, 0.001);
    add_section(m, 2, "SWAY-SEC", 0.02, 0.0005, 0.0004, 0.0001);
    m.SECTION_FLAG(1) = LOGICAL_TRUE;

    // Grid nodes: index 5 (g - 1) + s, number 100 g + s, 10 m panels, 5 m apart.
    for (int g = 1; g <= 2; ++g)
        for (int s = 1; s <= 5; ++s) {
            std::array<std::int32_t, 6> codes{};
            if (g == 1 && s == 1) codes = {1, 1, 1, 0, 0, 0};
            if (g == 2 && s == 5) codes = {0, 1, 1, 0, 0, 0};
            const std::int32_t n = add_node(m, 100 * g + s, "G" + std::to_string(g) + "-S" + std::to_string(s),
                                            10.0 * (s - 1), 5.0 * (g - 1), 0.0, codes);
            m.GRID_POINT_MAP(g, s) = n;
            m.GRID_NODE(g, s) = n;
        }
    const char* directions[6] = {"k_Pt_DIR+Z_3D", "k_Pt_DIR-Z_3D", "k_Pt_DIR+X_3D",
                                 "k_Pt_DIR-X_3D", "k_Pt_DIR+Y_3D", "k_Pt_DIR-Y_3D"};
    for (int d = 0; d < 6; ++d) add_node(m, GRID_DIRECTION_NODE + d, directions[d], 0.0, 0.0, 0.0, {1, 1, 1, 1, 1, 1});
    const std::int32_t plus_z = 11, plus_y = 15;

    // Element 1: a bracing outside the grid, numbered below the grid elements.
    add_element(m, 1, "BRACE", 2, 9, plus_z, 2, 1);
    for (int g = 1; g <= 2; ++g)
        for (int s = 1; s <= 4; ++s) {
            const std::int32_t i = 5 * (g - 1) + s;
            m.GIRDER_ELEMENT(g, s) =
                add_element(m, 10 * g + s, "G" + std::to_string(g) + "-P" + std::to_string(s), i, i + 1, plus_z, 1, 1);
        }
    m.ELEMENT_RELEASE(3, 12) = 1;  // girder G1, panel 2: end J released about z
    for (int s = 1; s <= 5; ++s) {
        if (s == 3) {
            m.SWAY_ELEMENT(1, s) = -1;  // deleted panel
            continue;
        }
        m.SWAY_ELEMENT(1, s) = add_element(m, 50 + s, "S" + std::to_string(s), s, s + 5, plus_y, 2, 1);
    }
    build_orders_and_unused(m);
    compute_element_axes(m);
    return mp;
}

// Sets the intensities of deck load i: side (1 left, 2 right), interval s
// start and end.
inline void set_interval(Model& m, std::int32_t i, int side, std::int32_t s, double start, double end) {
    m.DECK_LOAD_SURFACE(i, side, s, 2) = start;
    m.DECK_LOAD_SURFACE(i, side, s + 1, 1) = end;
}

inline std::int32_t add_deck_load(Model& m, std::int32_t kind, std::int32_t case_index, std::string_view name,
                                  std::int32_t line_1, std::int32_t line_2) {
    const std::int32_t i = ++m.NUMBER_DECK_LOAD;
    m.DECK_LOAD_KIND(i) = kind;
    m.DECK_LOAD_CASE(i) = case_index;
    m.DECK_LOAD_CASE_NAME(i) = sj(name);
    m.DECK_LOAD_LINES(i, 1) = line_1;
    m.DECK_LOAD_LINES(i, 2) = line_2;
    return i;
}

inline std::int32_t add_point_load(Model& m, std::int32_t case_index, std::string_view name, std::int32_t girder,
                                   std::int32_t sway, double value) {
    const std::int32_t k = ++m.NUMBER_POINT_LOAD;
    m.POINT_LOAD_KIND(k) = m.DECK_LOAD_TYPE_CODE(4);
    m.POINT_LOAD_CASE(k) = case_index;
    m.POINT_LOAD_CASE_NAME(k) = sj(name);
    m.POINT_LOAD_REF_1(k, 1) = -girder;
    m.POINT_LOAD_REF_2(k, 1) = sway;
    m.POINT_LOAD_VALUE(k, 1) = value;
    return k;
}

// The deck loads: two surface loads (one whose right intensity changes in
// interval 2, one uniform with different sides), a line load, a varying line
// load between a girder and a line, two point loads, and a load of each
// kind that belongs to no named case.
inline void add_grid_deck_loads(Model& m) {
    const std::int32_t surface = m.DECK_LOAD_TYPE_CODE(3);
    std::int32_t i = add_deck_load(m, surface, 1, "PAVEMENT", 1, -2);
    for (int s = 1; s <= 4; ++s) set_interval(m, i, 1, s, 2.5, 2.5);
    set_interval(m, i, 2, 1, 2.5, 2.5);
    set_interval(m, i, 2, 2, 2.5, 3.0);
    set_interval(m, i, 2, 3, 3.0, 3.0);
    set_interval(m, i, 2, 4, 3.004, 3.0);  // within the tolerance of interval 3

    i = add_deck_load(m, surface, 1, "PAVEMENT", -1, 1);
    for (int s = 1; s <= 4; ++s) {
        set_interval(m, i, 1, s, 1.0, 1.0);
        set_interval(m, i, 2, s, 1.5, 1.5);
    }
    i = add_deck_load(m, surface, 0, "NO CASE", 1, -2);
    for (int s = 1; s <= 4; ++s) set_interval(m, i, 1, s, 9.0, 9.0);

    i = add_deck_load(m, m.DECK_LOAD_TYPE_CODE(1), 2, "RAIL", 1, 1);
    for (int s = 1; s <= 4; ++s) {
        set_interval(m, i, 1, s, 1.2, 1.2);
        set_interval(m, i, 2, s, 7.0 * s, 9.0);  // the right side is not a line load's
    }
    i = add_deck_load(m, m.DECK_LOAD_TYPE_CODE(2), 2, "HANDRAIL", -1, 1);
    set_interval(m, i, 1, 1, 1.0, 2.0);
    for (int s = 2; s <= 4; ++s) set_interval(m, i, 1, s, 2.0, 2.0);
    i = add_deck_load(m, m.DECK_LOAD_TYPE_CODE(1), 0, "NO CASE", 1, 1);
    for (int s = 1; s <= 4; ++s) set_interval(m, i, 1, s, 9.0, 9.0);

    add_point_load(m, 3, "CRANE", 2, 3, 150.0);
    m.POINT_LOAD_VALUE(1, 2) = POINT_LOAD_NOT_GIVEN;
    const std::int32_t k = add_point_load(m, 3, "CRANE", 1, 2, 80.0);
    m.POINT_LOAD_VALUE(k, 2) = 1.5;
    m.POINT_LOAD_VALUE(k, 3) = -0.25;
    m.POINT_LOAD_VALUE(k, 4) = 0.0;
    add_point_load(m, 0, "NO CASE", 1, 1, 5.0);
    m.POINT_LOAD_VALUE(3, 2) = POINT_LOAD_NOT_GIVEN;
}

}  // namespace ortelan::test
