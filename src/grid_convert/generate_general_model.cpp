#include "grid_convert/generate_general_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "grid_convert/generated_model_text.h"
#include "grid_convert/pass_through_blocks.h"
#include "grid_input/read_arch.h"
#include "grid_input/read_grid_element.h"
#include "grid_input/read_grid_material.h"
#include "grid_input/read_grid_node.h"
#include "grid_input/read_grid_other_section.h"
#include "grid_input/read_grid_section.h"
#include "grid_input/read_grid_span_and_boundary.h"
#include "model_input/block_frame.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

// The k-point nodes of a 3-D grid, in the order of their numbers, with their
// coordinates; only their names give the elements' directions.
struct KPoint {
    std::string_view name;
    double x, y, z;
};
constexpr KPoint K_POINTS_3D[] = {
    {"k_Pt_DIR+Z_3D", 0.0, 0.0, 1.0},  {"k_Pt_DIR-Z_3D", 0.0, 0.0, -1.0}, {"k_Pt_DIR+X_3D", 1.0, 0.0, 0.0},
    {"k_Pt_DIR-X_3D", -1.0, 0.0, 0.0}, {"k_Pt_DIR+Y_3D", 0.0, 1.0, 0.0},  {"k_Pt_DIR-Y_3D", 0.0, -1.0, 0.0},
};
constexpr std::string_view K_POINT_2D = "k_Pt_DIR+Z_2D";

// Stops the generation before an entry that the table cannot hold.
void require_room(WorkFileSet& files, std::int32_t count, std::int32_t capacity, std::string_view table,
                  std::string_view capacity_name) {
    if (count < capacity) return;
    stop_generation(
        files, {free_line({"Grid model generation: the ", table, " table is full, ", capacity_name, " =", capacity})});
}

bool rotation_requested(std::string_view line_file_ext_name) {
    const std::string_view mark = line_file_ext_name.substr(std::min<std::size_t>(3, line_file_ext_name.size()), 4);
    return mark == "_ROT" || mark == "_rot";
}

// Moves the plan grid so that the last girder's point on the first cross line
// is the origin and its chord to the last cross line runs along +X.
void rotate_plane_grid(Model& m) {
    const std::int32_t ng = m.NUMBER_GIRDER;
    const std::int32_t nc = m.NUMBER_CROSS;
    if (ng < 1 || nc < 1) return;
    const double o[3] = {m.GIRDER_POINT(ng, 1, 1), m.GIRDER_POINT(ng, 1, 2), m.GIRDER_POINT(ng, 1, 3)};
    const double dx = m.GIRDER_POINT(ng, nc, 1) - o[0];
    const double dy = m.GIRDER_POINT(ng, nc, 2) - o[1];
    const double length = std::sqrt(dx * dx + dy * dy);
    double cos_a = 1.0;
    double sin_a = 0.0;
    if (length >= 1.0E-6) {
        cos_a = dx / length;
        sin_a = dy / length;
    }
    auto turn = [&](Cube<double>& p, std::int32_t i, std::int32_t c) {
        const double d1 = p(i, c, 1) - o[0];
        const double d2 = p(i, c, 2) - o[1];
        const double d3 = p(i, c, 3) - o[2];
        p(i, c, 1) = cos_a * d1 + sin_a * d2;
        p(i, c, 2) = -sin_a * d1 + cos_a * d2;
        p(i, c, 3) = d3;
    };
    for (std::int32_t c = 1; c <= nc; ++c) {
        for (std::int32_t g = 1; g <= ng; ++g) turn(m.GIRDER_POINT, g, c);
        for (std::int32_t l = 1; l <= m.NUMBER_LINE; ++l) turn(m.LINE_POINT, l, c);
    }
}

void add_node(Model& m, WorkFileSet& files, std::int32_t number, std::string_view name, double x, double y, double z) {
    require_room(files, m.NUMBER_NODE, m.MAX_NODE, "node", "MAX_NODE");
    const std::int32_t n = ++m.NUMBER_NODE;
    m.NODE_NUMBER(n) = number;
    m.NODE_NAME(n) = Name20(name);
    m.NODE_COORD(n, 1) = x;
    m.NODE_COORD(n, 2) = y;
    m.NODE_COORD(n, 3) = z;
}

// A node at every grid point a girder owns, cross beam by cross beam.
void add_grid_nodes(Model& m, WorkFileSet& files, const GridNumbering& number) {
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) {
            if (m.GRID_POINT_MAP(g, s) >= 0) continue;
            const double z = m.ANALYSIS_TYPE_3D ? girder_point_at_sway(m, g, s, 3) : 0.0;
            add_node(m, files, number.node(g, s),
                     join_generated_name({m.GIRDER_NAME(g).padded(), "-", m.SWAY_NAME(s).padded()}),
                     girder_point_at_sway(m, g, s, 1), girder_point_at_sway(m, g, s, 2), z);
        }
}

void add_k_points(Model& m, WorkFileSet& files, const GridNumbering& number) {
    const std::int32_t first = number.first_k_point();
    if (m.MODEL_3D) {
        std::int32_t k = first;
        for (const KPoint& p : K_POINTS_3D) add_node(m, files, k++, p.name, p.x, p.y, p.z);
    } else if (m.NUMBER_NODE >= 1) {
        add_node(m, files, first, K_POINT_2D, m.NODE_COORD(1, 1), m.NODE_COORD(1, 2), m.NODE_COORD(1, 3) + 1.0);
    } else {
        add_node(m, files, first, K_POINT_2D, 0.0, 0.0, 1.0);
    }
    m.K_POINT_NODE_NUMBER = first;
}

// A new element with its default section (section index = element index).
std::int32_t add_element(Model& m, WorkFileSet& files, std::int32_t number, std::int32_t node_i, std::int32_t node_j,
                         std::int32_t node_k, const std::string& name, double main_stiffness) {
    require_room(files, m.NUMBER_ELEMENT, m.MAX_ELEMENT, "element", "MAX_ELEMENT");
    require_room(files, m.NUMBER_SECTION, m.MAX_SECTION, "section", "MAX_SECTION");
    const std::int32_t e = ++m.NUMBER_ELEMENT;
    m.ELEMENT_NUMBER(e) = number;
    m.ELEMENT_NAME(e) = Name20(name);
    m.ELEMENT_NODES(e, 1) = node_i;
    m.ELEMENT_NODES(e, 2) = node_j;
    m.ELEMENT_NODES(e, 3) = node_k;

    const std::int32_t k = ++m.NUMBER_SECTION;
    m.SECTION_NUMBER(k) = number;
    m.SECTION_NAME(k) = m.ELEMENT_NAME(e);
    m.ELEMENT_SECTION(e) = k;
    m.SECTION_AREA(k) = DEFAULT_SECTION_CONSTANT;
    m.SECTION_J(k) = DEFAULT_SECTION_CONSTANT;
    if (m.MODEL_3D) {
        m.SECTION_IY(k) = DEFAULT_SECTION_CONSTANT;
        m.SECTION_IZ(k) = main_stiffness;
        m.SECTION_FLAG(k) = LOGICAL_TRUE;
    } else {
        m.SECTION_IY(k) = main_stiffness;
        m.SECTION_IZ(k) = DEFAULT_SECTION_CONSTANT;
        m.SECTION_FLAG(k) = LOGICAL_FALSE;
    }
    return e;
}

// Girder elements along every girder. A panel starts at a point the girder
// owns (not at -2) or at a shared end (codes MG..2·MG, the node of girder
// code - MG, of the girder itself for MG); it ends at the next such point,
// passing over merged points (0..MG-1) and giving up at a point of another
// girder (above 2·MG). No element joins two shared ends.
void add_girder_elements(Model& m, WorkFileSet& files, const GridNumbering& number) {
    const std::int32_t mg = m.MAX_GIRDER;
    const std::int32_t ns = m.NUMBER_SWAY;
    const std::int32_t k_point = number.first_k_point();
    auto shared_end = [mg](std::int32_t code) { return code >= mg && code <= 2 * mg; };
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
        for (std::int32_t s = 1; s <= ns - 1; ++s) {
            m.GIRDER_ELEMENT(g, s) = 0;
            const std::int32_t p = m.GRID_POINT_MAP(g, s);
            if (!(p == -1 || p < -2 || shared_end(p))) continue;
            std::int32_t s2 = 0;
            std::int32_t q = 0;
            for (std::int32_t t = s + 1; t <= ns; ++t) {
                q = m.GRID_POINT_MAP(g, t);
                if (q < 0 || shared_end(q)) {
                    s2 = t;
                    break;
                }
                if (q > 2 * mg) break;
            }
            if (s2 == 0 || (p >= mg && q >= mg)) continue;
            const std::int32_t gi = girder_at_grid_point(m, g, s);
            const std::int32_t gj = girder_at_grid_point(m, g, s2);
            const std::string name = join_generated_name({m.GIRDER_NAME(gi).padded(), "-", m.SWAY_NAME(s).padded(), "&",
                                                          m.GIRDER_NAME(gj).padded(), "-", m.SWAY_NAME(s2).padded()});
            m.GIRDER_ELEMENT(g, s) = add_element(m, files, number.node(g, s), number.node(gi, s), number.node(gj, s2),
                                                 k_point, name, GIRDER_MAIN_STIFFNESS);
        }
}

struct CrossBeamPanel {
    std::int32_t g, s, g2;
};

// The cross-beam elements to make: on every cross beam not marked "-", from
// every girder that owns its point there and whose panel is not deleted, to
// the next girder that owns its point.
std::vector<CrossBeamPanel> cross_beam_panels(const Model& m) {
    std::vector<CrossBeamPanel> panels;
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
        if (is_true(m.SWAY_MINUS_MARK(s))) continue;
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER - 1; ++g) {
            if (m.SWAY_ELEMENT(g, s) == -1 || m.GRID_POINT_MAP(g, s) >= 0) continue;
            for (std::int32_t g2 = g + 1; g2 <= m.NUMBER_GIRDER; ++g2)
                if (m.GRID_POINT_MAP(g2, s) < 0) {
                    panels.push_back({g, s, g2});
                    break;
                }
        }
    }
    return panels;
}

// The cross-beam offset of `number` kept where no cross-beam element number
// would repeat a girder element number; otherwise the next power of ten above
// the largest girder element number (cross-beam-first numbering from 302
// cross beams on would give the cross-beam element (g, s) the number of the
// girder element of panel (g, s + 300)).
void choose_cross_beam_offset(const Model& m, const std::vector<CrossBeamPanel>& panels, GridNumbering& number) {
    std::unordered_set<std::int32_t> girder_numbers;
    std::int64_t largest = 0;
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) {
        girder_numbers.insert(m.ELEMENT_NUMBER(e));
        largest = std::max<std::int64_t>(largest, m.ELEMENT_NUMBER(e));
    }
    const bool repeats = std::any_of(panels.begin(), panels.end(), [&](const CrossBeamPanel& p) {
        return girder_numbers.count(number.node(p.g, p.s) + number.cross_beam_offset) > 0;
    });
    if (!repeats) return;
    std::int64_t power = 1;
    while (power <= largest) power *= 10;
    number.cross_beam_offset = static_cast<std::int32_t>(power);
}

void add_cross_beam_elements(Model& m, WorkFileSet& files, GridNumbering& number) {
    const std::vector<CrossBeamPanel> panels = cross_beam_panels(m);
    choose_cross_beam_offset(m, panels, number);
    for (const CrossBeamPanel& p : panels) {
        const std::string name =
            join_generated_name({"S", m.GIRDER_NAME(p.g).padded(), "-", m.SWAY_NAME(p.s).padded(), "&",
                                 m.GIRDER_NAME(p.g2).padded(), "-", m.SWAY_NAME(p.s).padded()});
        m.SWAY_ELEMENT(p.g, p.s) =
            add_element(m, files, number.node(p.g, p.s) + number.cross_beam_offset, number.node(p.g, p.s),
                        number.node(p.g2, p.s), number.first_k_point(), name, SWAY_MAIN_STIFFNESS);
    }
}

// The further parts of the model that the grid input's blocks add; the arch
// comes after the sections it names and before the nodes and elements that
// may name its nodes.
void add_further_model_parts(Model& m, WorkFileSet& files, const GridNumbering& number) {
    read_grid_section(m, files);
    read_grid_other_section(m, files);
    read_arch(m, files, number);
    read_grid_node(m, files);
    read_grid_element(m, files);
}

// Every element number and every section number of the tables once only.
void require_unique_numbers(const Model& m, WorkFileSet& files) {
    auto first_repeat = [](const Vec<std::int32_t>& numbers, std::int32_t count) -> std::int64_t {
        std::unordered_set<std::int32_t> seen;
        for (std::int32_t i = 1; i <= count; ++i)
            if (!seen.insert(numbers(i)).second) return numbers(i);
        return -1;
    };
    if (const std::int64_t n = first_repeat(m.ELEMENT_NUMBER, m.NUMBER_ELEMENT); n >= 0)
        stop_generation(files, {free_line({"Grid model generation: element number used twice:", n})});
    if (const std::int64_t n = first_repeat(m.SECTION_NUMBER, m.NUMBER_SECTION); n >= 0)
        stop_generation(files, {free_line({"Grid model generation: section number used twice:", n})});
}

// GRID_NODE gets the node of every grid point (0 when none), GRID_POINT_MAP
// the node number where the girder owns the point and 0 elsewhere.
void set_grid_node_numbers(Model& m, const GridNumbering& number) {
    const std::int32_t mg = m.MAX_GIRDER;
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) {
            const std::int32_t c = m.GRID_POINT_MAP(g, s);
            if (c < 0) {
                m.GRID_NODE(g, s) = number.node(g, s);
                m.GRID_POINT_MAP(g, s) = number.node(g, s);
                continue;
            }
            const std::int32_t k = point_code_girder(c, g, mg);
            m.GRID_NODE(g, s) = k == 0 ? 0 : number.node(k, s);
            m.GRID_POINT_MAP(g, s) = 0;
        }
}

}  // namespace

void stop_generation(WorkFileSet& files, const std::vector<std::string>& lines) {
    TextFile& chk = files.chk();
    chk.write_line(blank_line());
    for (const std::string& line : lines) chk.write_line(line);
    chk.write_line(blank_line());
    stop_reading(files, "Error in Your Data,", SEE_CHECK_LISTING_UPPER);
}

GridNumbering grid_numbering(std::int32_t number_girder, std::int32_t number_sway, bool girder_first) {
    GridNumbering n;
    n.F = number_sway >= 1000 ? 10 : 1;
    n.girder_first = girder_first;
    n.cross_beam_offset = number_girder < 30 ? 30000 * n.F : 1000 * n.F * number_girder;
    return n;
}

std::string join_generated_name(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) {
        text += adjust_left(part);
        text = std::string(trim_right(cut_to_width(text, Name20::width)));
    }
    return text;
}

void generate_general_model(Model& m, WorkFileSet& files, bool girder_first, std::string_view line_file_ext_name) {
    GridNumbering number = grid_numbering(m.NUMBER_GIRDER, m.NUMBER_SWAY, girder_first);
    m.ELEMENT_RELEASE.fill(0);
    m.NUMBER_SECTION = 0;

    read_grid_material(m, files);
    if (!m.MODEL_3D && rotation_requested(line_file_ext_name)) rotate_plane_grid(m);

    m.NUMBER_NODE = 0;
    m.NUMBER_ELEMENT = 0;
    add_grid_nodes(m, files, number);
    add_k_points(m, files, number);
    add_girder_elements(m, files, number);
    add_cross_beam_elements(m, files, number);
    add_further_model_parts(m, files, number);
    require_unique_numbers(m, files);

    TextFile& zab = files.text(WF_ZAB);
    write_coordinate_block(zab, m);
    write_element_block(zab, m);
    write_type_block(zab, m);
    write_section_block(zab, m);
    set_grid_node_numbers(m, number);
    read_grid_span_and_boundary(m, files);
    copy_pass_through_blocks(files);
    write_grid_coor_block(zab, m);
}

}  // namespace ortelan
