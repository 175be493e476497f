#include "influence/deck_ordinates.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "model/model.h"

namespace ortelan {

namespace {

// Two girder positions along a cross beam closer than this are one position;
// a load line closer than this to a girder lies on it.
constexpr double SAME_POSITION = 1.0E-6;

// Below this a shear ordinate takes the sign of its neighbour; at a girder end
// or support below the wider bound.
constexpr double SMALL_ORDINATE = 0.001;
constexpr double SMALL_ORDINATE_AT_END = 0.2;

std::int32_t grid_node(const Model& m, std::int32_t g, std::int32_t s) {
    if (g < 1 || g > m.NUMBER_GIRDER || s < 1 || s > m.NUMBER_SWAY) return 0;
    return m.GRID_NODE(g, s);
}

// Ordinate of component k at grid point (g, s); a point without a node
// carries no load and reads 0.
double ordinate(const Model& m, const OrdinateTable& o, std::int32_t g, std::int32_t s, std::int32_t k) {
    const std::int32_t n = grid_node(m, g, s);
    return n > 0 ? o(n, k) : 0.0;
}

// The ordinates of grid point (g, s), components 1..ncomp from index 0;
// null for a point without a node (whose ordinates read 0).
const double* ordinate_row(const Model& m, const OrdinateTable& o, std::int32_t g, std::int32_t s) {
    const std::int32_t n = grid_node(m, g, s);
    return n > 0 ? o.row(n) : nullptr;
}

double station(const Model& m, std::int32_t g, std::int32_t s) { return m.GIRDER_STATION_AT_SWAY(g, s); }

// Whether grid point (g, s) belongs to a girder without bending stiffness
// (the girder that owns the point, which a branch girder may have merged).
bool is_dummy_point(const Model& m, std::int32_t g, std::int32_t s) {
    if (s < 1 || s > m.NUMBER_SWAY) return false;
    std::int32_t owner = m.GIRDER_STATION_MAP(g, s);
    if (owner < 1 || owner > m.NUMBER_GIRDER) owner = g;
    return m.GIRDER_STATION_COUNT(owner) >= 1;
}

// One end of the current section's element: the cross beam it lies on, the
// end's shear and axial components and its section side vector.
struct SectionEnd {
    std::int32_t end_flag;  // 0 end I, 1 end J
    std::int32_t shear;
    std::int32_t axial;
    const SideVector* section;
};

SectionEnd section_end(const DeckOrdinateWorkspace& ws, std::int32_t end_flag) {
    const CurrentSection& c = ws.section;
    if (end_flag == 0) return {0, c.SHEAR_COMPONENT_I, c.AXIAL_COMPONENT_I, &ws.IL_SIDE_SECTION_I};
    return {1, c.SHEAR_COMPONENT_J, c.AXIAL_COMPONENT_J, &ws.IL_SIDE_SECTION_J};
}

void select_components(CurrentSection& c) {
    c.SHEAR_COMPONENT_I = c.shear_component(false);
    c.SHEAR_COMPONENT_J = c.shear_component(true);
    c.AXIAL_COMPONENT_I = 1;
    c.AXIAL_COMPONENT_J = 7;
}

// The side-of-jump values exist for element targets only (twelve components).
bool treats_jump(const DeckOrdinateWorkspace& ws, const OrdinateTable& o) {
    return ws.section.active() && o.ncomp >= 12;
}

// Value at position x of the line through (xa, ya) and (xb, yb).
double through(double x, double xa, double ya, double xb, double yb) { return yb + (ya - yb) * (x - xb) / (xa - xb); }

// Component k of girder point (g, s) as the element side of the jump sees
// it: the shear component of a dummy-girder point (at s or at the neighbour
// on the element side) passes through the jump rule.
double seen_from_element(const Model& m, const OrdinateTable& o, std::int32_t g, std::int32_t s, std::int32_t k,
                         const SectionEnd& end) {
    const double v = ordinate(m, o, g, s, k);
    if (k != end.shear) return v;
    const std::int32_t neighbour = end.end_flag == 0 ? s + 1 : s - 1;
    if (!is_dummy_point(m, g, s) && !is_dummy_point(m, g, neighbour)) return v;
    return jump_shear_ordinate(m, o, g, s, k, end.end_flag, v);
}

// Side values of one deck edge at a section cross beam s. `outer` is the
// outermost girder, `inner` the next one at a distinct position (0 when every
// girder shares the outer one's position), `edge` the edge's position and
// `plain` the edge ordinates just computed.
void edge_side_values(const Model& m, const OrdinateTable& o, const DeckOrdinateWorkspace& ws, std::int32_t s,
                      const SectionEnd& end, std::int32_t outer, std::int32_t inner, double edge,
                      const Mat<double>& plain, SideVector& side) {
    const std::int32_t components[2] = {end.shear, end.axial};
    for (const std::int32_t k : components) side(k) = plain(s, k);
    const std::int32_t sg = ws.section.CURRENT_SECTION_GIRDER;
    const bool dummy = ws.DUMMY_OUTER_GIRDERS;
    const bool section_outer = sg > 0 && sg == outer;
    const bool section_inner = sg > 0 && sg == inner;
    if (!section_outer && !section_inner && !dummy) return;
    if (inner == 0) {
        // The edge takes the outer girder's ordinate; its side value is the
        // section's where the outer point stands for the section.
        if (section_outer || dummy)
            for (const std::int32_t k : components) side(k) = (*end.section)(k);
        return;
    }
    const std::int32_t other = section_outer ? inner : outer;
    const double x_outer = station(m, outer, s);
    const double x_inner = station(m, inner, s);
    for (const std::int32_t k : components) {
        const double own = seen_from_element(m, o, other, s, k, end);
        const double sec = (*end.section)(k);
        side(k) = section_outer ? through(edge, x_outer, sec, x_inner, own) : through(edge, x_outer, own, x_inner, sec);
    }
}

// Where a load line crosses a cross beam.
enum class Place { upper_edge, girder, between, lower_edge };

struct Crossing {
    Place place = Place::girder;
    std::int32_t int1 = 0, int2 = 0;  // the brackets as recorded
    double t = 0.0;
    bool at_last_girder = false;  // beyond a lower edge that coincides with the last girder
};

Crossing find_crossing(const Model& m, std::int32_t s, double d) {
    const std::int32_t n = m.NUMBER_GIRDER;
    Crossing c;
    for (std::int32_t g = 1; g <= n; ++g) {
        const double x = station(m, g, s);
        // On a girder first, also just before girder 1: a line on girder 1
        // whose distance rounds below the girder's is still on it.
        if (std::fabs(d - x) < SAME_POSITION) {
            c.place = Place::girder;
            c.int1 = c.int2 = g;
            return c;
        }
        if (g == 1 && d < x) {
            c.place = Place::upper_edge;
            c.int1 = 0;
            c.int2 = 1;
            c.t = d / x;
            return c;
        }
        if (d < x) {
            std::int32_t g0 = g - 1, g1 = g;
            while (std::fabs(station(m, g1, s) - station(m, g0, s)) <= SAME_POSITION && g1 < n) {
                ++g0;
                ++g1;
            }
            const double span = station(m, g1, s) - station(m, g0, s);
            c.place = Place::between;
            c.int1 = g0;
            c.int2 = g1;
            // A pair that never separates stands on one position: take the
            // first girder's ordinate.
            c.t = std::fabs(span) <= SAME_POSITION ? 0.0 : (d - station(m, g - 1, s)) / span;
            return c;
        }
        if (g == n) {
            const double edge = m.LINE_STATION(m.LOWER_LINE_INDEX, s);
            c.place = Place::lower_edge;
            c.int1 = n;
            c.int2 = n + 1;
            c.at_last_girder = std::fabs(edge - x) <= SAME_POSITION;
            c.t = c.at_last_girder ? 1.0 : (edge - d) / (edge - x);
            return c;
        }
    }
    return c;
}

double along(double from, double to, double t) { return from + (to - from) * t; }

// The set's side values at a section cross beam s for the crossing c.
void line_side_values(const Model& m, const OrdinateTable& o, const DeckOrdinateWorkspace& ws, std::int32_t s,
                      const SectionEnd& end, const Crossing& c, const Mat<double>& ord, const SideVector& upper,
                      const SideVector& lower, SideVector& side) {
    const std::int32_t components[2] = {end.shear, end.axial};
    const std::int32_t sg = ws.section.CURRENT_SECTION_GIRDER;
    const bool dummy = ws.DUMMY_OUTER_GIRDERS;
    const std::int32_t n = m.NUMBER_GIRDER;
    const SideVector& sec = *end.section;
    switch (c.place) {
        case Place::girder:
            for (const std::int32_t k : components)
                side(k) = (c.int1 == sg || dummy) ? sec(k) : ordinate(m, o, c.int1, s, k);
            return;
        case Place::upper_edge:
            for (const std::int32_t k : components) {
                const double at_girder = (sg == 1 || dummy) ? sec(k) : seen_from_element(m, o, 1, s, k, end);
                side(k) = along(upper(k), at_girder, c.t);
            }
            return;
        case Place::lower_edge:
            for (const std::int32_t k : components) {
                const double at_girder = (sg == n || dummy) ? sec(k) : seen_from_element(m, o, n, s, k, end);
                side(k) = c.at_last_girder ? at_girder : along(lower(k), at_girder, c.t);
            }
            return;
        case Place::between: {
            const std::int32_t g0 = c.int1, g1 = c.int2;
            const bool bracket_is_section = sg == g0 || sg == g1;
            for (const std::int32_t k : components) side(k) = ord(s, k);
            for (const std::int32_t k : components) {
                // Without the section girder among the brackets the axial
                // entry keeps the plain ordinate.
                if (k == end.axial && !bracket_is_section) continue;
                if (sg == g0 || dummy) side(k) = along(sec(k), seen_from_element(m, o, g1, s, k, end), c.t);
                if (sg == g1 || dummy) side(k) = along(seen_from_element(m, o, g0, s, k, end), sec(k), c.t);
            }
            return;
        }
    }
}

}  // namespace

std::int32_t is_girder_end_or_support(const Model& m, std::int32_t g, std::int32_t s, std::int32_t end_flag) {
    if (g >= 1 && g <= m.NUMBER_GIRDER) {
        const std::int32_t first = m.GIRDER_FIRST_PANEL(g);
        if (end_flag == 0 && s == first) return 1;
        if (end_flag == 1 && s == first + m.GIRDER_PANEL_COUNT(g)) return 1;
    }
    const std::int32_t n = grid_node(m, g, s);
    if (n <= 0) return 0;
    const std::int32_t uz = 6 * (n - 1) + 3;
    if (!m.BOUNDARY_CODE.contains(uz)) return 0;
    return m.BOUNDARY_CODE(uz) != 0 ? 1 : 0;
}

double jump_shear_ordinate(const Model& m, const OrdinateTable& o, std::int32_t g, std::int32_t s, std::int32_t k,
                           std::int32_t end_flag, double v) {
    const double size = std::fabs(v);
    if (size < SMALL_ORDINATE || (size < SMALL_ORDINATE_AT_END && is_girder_end_or_support(m, g, s, end_flag) == 1)) {
        const std::int32_t neighbour = end_flag == 0 ? s + 1 : s - 1;
        return ordinate(m, o, g, neighbour, k) > 0.0 ? 1.0 : -1.0;
    }
    if (v > 0.0) return v - 1.0;
    return v + 1.0;
}

void interpolate_ordinates_at_girder_ends(const Model& m, const OrdinateTable& o, DeckOrdinateWorkspace& ws) {
    select_components(ws.section);
    const std::int32_t n = m.NUMBER_GIRDER;
    const std::int32_t ncomp = o.ncomp;
    if (n < 1) return;
    const bool jump = treats_jump(ws, o);
    const CurrentSection& sec = ws.section;
    const SectionEnd end_i = section_end(ws, 0);
    const SectionEnd end_j = section_end(ws, 1);
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
        // Upper deck edge (position 0), through girder 1 and the next girder
        // at a distinct position.
        const double x1 = station(m, 1, s);
        std::int32_t g2 = 0;
        for (std::int32_t g = 2; g <= n; ++g)
            if (std::fabs(station(m, g, s) - x1) > SAME_POSITION) {
                g2 = g;
                break;
            }
        for (std::int32_t k = 1; k <= ncomp; ++k) {
            const double y1 = ordinate(m, o, 1, s, k);
            ws.IL_ALONG_VALUES_1(s, k) =
                g2 == 0 ? y1 : through(0.0, x1, y1, station(m, g2, s), ordinate(m, o, g2, s, k));
        }
        if (jump && s == sec.CURRENT_SECTION_SWAY_I)
            edge_side_values(m, o, ws, s, end_i, 1, g2, 0.0, ws.IL_ALONG_VALUES_1, ws.IL_SIDE_UPPER_I);
        if (jump && s == sec.CURRENT_SECTION_SWAY_J)
            edge_side_values(m, o, ws, s, end_j, 1, g2, 0.0, ws.IL_ALONG_VALUES_1, ws.IL_SIDE_UPPER_J);

        // Lower deck edge, through the last girder and the nearest one before
        // it at a distinct position.
        const double xn = station(m, n, s);
        std::int32_t gp = 0;
        for (std::int32_t g = n - 1; g >= 1; --g)
            if (std::fabs(station(m, g, s) - xn) > SAME_POSITION) {
                gp = g;
                break;
            }
        const double edge = m.LINE_STATION(m.LOWER_LINE_INDEX, s);
        for (std::int32_t k = 1; k <= ncomp; ++k) {
            const double yn = ordinate(m, o, n, s, k);
            ws.IL_ALONG_VALUES_2(s, k) =
                gp == 0 ? yn : through(edge, xn, yn, station(m, gp, s), ordinate(m, o, gp, s, k));
        }
        if (jump && s == sec.CURRENT_SECTION_SWAY_I)
            edge_side_values(m, o, ws, s, end_i, n, gp, edge, ws.IL_ALONG_VALUES_2, ws.IL_SIDE_LOWER_I);
        if (jump && s == sec.CURRENT_SECTION_SWAY_J)
            edge_side_values(m, o, ws, s, end_j, n, gp, edge, ws.IL_ALONG_VALUES_2, ws.IL_SIDE_LOWER_J);
    }
}

void interpolate_ordinates_at_cross_section(const Model& m, const OrdinateTable& o, LineSetId set,
                                            DeckOrdinateWorkspace& ws) {
    select_components(ws.section);
    const std::int32_t n = m.NUMBER_GIRDER;
    const std::int32_t ncomp = o.ncomp;
    if (n < 1) return;
    const bool jump = treats_jump(ws, o);
    const CurrentSection& sec = ws.section;
    LoadLineSet& line = ws.line_set(set);
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
        const std::int32_t cross = m.SWAY_CROSS_INDEX(s);
        const double dx = line.IL_ALONG_PAIR(s, 1) - m.LINE_POINT(m.UPPER_LINE_INDEX, cross, 1);
        const double dy = line.IL_ALONG_PAIR(s, 2) - m.LINE_POINT(m.UPPER_LINE_INDEX, cross, 2);
        const double d = std::sqrt(dx * dx + dy * dy);
        line.IL_ALONG_POS(s) = d;
        const Crossing c = find_crossing(m, s, d);
        line.IL_ALONG_INT1(s) = c.int1;
        line.IL_ALONG_INT2(s) = c.int2;
        if (ncomp >= 1) {
            // The component loops read the grid points' ordinate rows and
            // write column s of IL_ALONG_ORD through pointers taken once.
            double* const out = &line.IL_ALONG_ORD(s, 1);
            const auto stride = static_cast<std::size_t>(line.IL_ALONG_ORD.extent(1));
            auto put = [&](std::int32_t k, double v) { out[static_cast<std::size_t>(k) * stride] = v; };
            switch (c.place) {
                case Place::upper_edge: {
                    const double* const edge = &ws.IL_ALONG_VALUES_1(s, 1);
                    const auto edge_stride = static_cast<std::size_t>(ws.IL_ALONG_VALUES_1.extent(1));
                    const double* const y1 = ordinate_row(m, o, 1, s);
                    for (std::int32_t k = 0; k < ncomp; ++k)
                        put(k, along(edge[static_cast<std::size_t>(k) * edge_stride], y1 ? y1[k] : 0.0, c.t));
                    break;
                }
                case Place::girder: {
                    const double* const y1 = ordinate_row(m, o, c.int1, s);
                    for (std::int32_t k = 0; k < ncomp; ++k) put(k, y1 ? y1[k] : 0.0);
                    break;
                }
                case Place::between: {
                    const double* const y1 = ordinate_row(m, o, c.int1, s);
                    const double* const y2 = ordinate_row(m, o, c.int2, s);
                    for (std::int32_t k = 0; k < ncomp; ++k) put(k, along(y1 ? y1[k] : 0.0, y2 ? y2[k] : 0.0, c.t));
                    break;
                }
                case Place::lower_edge: {
                    const double* const edge = &ws.IL_ALONG_VALUES_2(s, 1);
                    const auto edge_stride = static_cast<std::size_t>(ws.IL_ALONG_VALUES_2.extent(1));
                    const double* const yn = ordinate_row(m, o, n, s);
                    for (std::int32_t k = 0; k < ncomp; ++k) {
                        const double v = yn ? yn[k] : 0.0;
                        put(k, c.at_last_girder ? v : along(edge[static_cast<std::size_t>(k) * edge_stride], v, c.t));
                    }
                    break;
                }
            }
        }
        if (jump && s == sec.CURRENT_SECTION_SWAY_I)
            line_side_values(m, o, ws, s, section_end(ws, 0), c, line.IL_ALONG_ORD, ws.IL_SIDE_UPPER_I,
                             ws.IL_SIDE_LOWER_I, line.IL_SIDE_LINE_I);
        if (jump && s == sec.CURRENT_SECTION_SWAY_J)
            line_side_values(m, o, ws, s, section_end(ws, 1), c, line.IL_ALONG_ORD, ws.IL_SIDE_UPPER_J,
                             ws.IL_SIDE_LOWER_J, line.IL_SIDE_LINE_J);
    }
}

void set_element_current_section(const Model& m, std::int32_t e, const OrdinateTable& o, DeckOrdinateWorkspace& ws) {
    CurrentSection& sec = ws.section;
    sec = CurrentSection{};
    ws.IL_SIDE_SECTION_I = ws.IL_SIDE_SECTION_J = SideVector{};
    if (!element_section_flag(m, e)) {
        sec.AXES_SWAPPED = true;
        sec.SHEAR_COMPONENT_I = 3;
        sec.SHEAR_COMPONENT_J = 9;
    }
    // The element on the deck grid: the first grid point of its node I,
    // girder by girder, and the neighbouring cross beam of its node J.
    const std::int32_t node_i = m.ELEMENT_NODES(e, 1), node_j = m.ELEMENT_NODES(e, 2);
    std::int32_t g = 0, s = 0, sj = 0;
    for (std::int32_t gg = 1; gg <= m.NUMBER_GIRDER && g == 0; ++gg)
        for (std::int32_t ss = 1; ss <= m.NUMBER_SWAY; ++ss)
            if (m.GRID_NODE(gg, ss) == node_i) {
                g = gg;
                s = ss;
                break;
            }
    if (g > 0) {
        if (s < m.NUMBER_SWAY && m.GRID_NODE(g, s + 1) == node_j) sj = s + 1;
        if (s > 1 && m.GRID_NODE(g, s - 1) == node_j) sj = s - 1;
        if (ws.DUMMY_OUTER_GIRDERS && (g == 1 || g == 3)) sj = 0;
    }
    if (sj > 0) {
        sec.CURRENT_SECTION_GIRDER = g;
        sec.CURRENT_SECTION_SWAY_I = s;
        sec.CURRENT_SECTION_SWAY_J = sj;
        // The unit jump at the element's own ends: the shear jumps by the
        // horizontal projection ratio of the element, the axial force by
        // its slope ratio. An element without length is taken as level.
        const double length = m.ELEMENT_LENGTH(e);
        const double dz = m.NODE_COORD(node_j, 3) - m.NODE_COORD(node_i, 3);
        double c = 1.0, a = 0.0;
        if (length > 0.0) {
            c = std::sqrt(std::max(length * length - dz * dz, 0.0)) / length;
            a = -dz / length;
        }
        auto side = [&](std::int32_t k, double jump, std::int32_t own, std::int32_t other, std::int32_t sup) {
            const double v = o(own, k), w = o(other, k);
            if (std::abs(v) < 0.001 || (std::abs(v) < 0.2 && sup == 1)) return w >= 0.0 ? jump : -jump;
            return v <= 0.0 ? v + jump : v - jump;
        };
        const std::int32_t sup_i = is_girder_end_or_support(m, g, s, 0);
        const std::int32_t sup_j = is_girder_end_or_support(m, g, sj, 1);
        ws.IL_SIDE_SECTION_I(sec.SHEAR_COMPONENT_I) = side(sec.SHEAR_COMPONENT_I, c, node_i, node_j, sup_i);
        ws.IL_SIDE_SECTION_I(1) = side(1, a, node_i, node_j, sup_i);
        ws.IL_SIDE_SECTION_J(sec.SHEAR_COMPONENT_J) = side(sec.SHEAR_COMPONENT_J, c, node_j, node_i, sup_j);
        ws.IL_SIDE_SECTION_J(7) = side(7, a, node_j, node_i, sup_j);
    }
}

void along_ordinate_rows(const LoadLineSet& line, std::int32_t sways, std::int32_t ncomp, double* rows) {
    const auto width = static_cast<std::size_t>(ncomp);
    // Column by column: IL_ALONG_ORD stands column-major.
    for (std::int32_t c = 1; c <= ncomp; ++c)
        for (std::int32_t s = 1; s <= sways; ++s)
            rows[static_cast<std::size_t>(s - 1) * width + static_cast<std::size_t>(c - 1)] = line.IL_ALONG_ORD(s, c);
}

void prepare_target_ordinates(const Model& m, bool element, std::int32_t target, const OrdinateTable& o,
                              DeckOrdinateWorkspace& ws) {
    if (element) {
        set_element_current_section(m, target, o, ws);
    } else {
        ws.section = CurrentSection{};
        ws.IL_SIDE_SECTION_I = ws.IL_SIDE_SECTION_J = SideVector{};
    }
    interpolate_ordinates_at_girder_ends(m, o, ws);
}

bool take_own_panel_sides(const CurrentSection& sec, const SideVector& side_i, const SideVector& side_j, std::int32_t k,
                          double* at_k, double* at_next) {
    const std::int32_t s = sec.CURRENT_SECTION_SWAY_I, sj = sec.CURRENT_SECTION_SWAY_J;
    double* end_i = nullptr;  // the row at end I's cross beam
    double* end_j = nullptr;
    if (s == k && sj == k + 1) {
        end_i = at_k;
        end_j = at_next;
    } else if (sj == k && s == k + 1) {
        end_i = at_next;
        end_j = at_k;
    } else {
        return false;
    }
    end_i[sec.SHEAR_COMPONENT_I - 1] = side_i(sec.SHEAR_COMPONENT_I);
    end_i[sec.AXIAL_COMPONENT_I - 1] = side_i(sec.AXIAL_COMPONENT_I);
    end_j[sec.SHEAR_COMPONENT_J - 1] = side_j(sec.SHEAR_COMPONENT_J);
    end_j[sec.AXIAL_COMPONENT_J - 1] = side_j(sec.AXIAL_COMPONENT_J);
    return true;
}

}  // namespace ortelan
