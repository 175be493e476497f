#include "influence/live_loads.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "influence/case_result_file.h"
#include "influence/dead_load_items.h"
#include "influence/dead_load_totals.h"
#include "influence/deck_ordinates.h"
#include "influence/deck_workspace.h"
#include "influence/l_load_rules.h"
#include "influence/live_load_types.h"
#include "influence/live_sections.h"
#include "influence/t_load_rule.h"
#include "influence/target_blocks.h"
#include "model/model.h"
#include "model/work_files.h"
#include "runtime/program_end.h"

namespace ortelan {

namespace {

constexpr double MAIN_WIDTH = 5.5;
constexpr double AT_NODE = 1.0E-6;  // a relative position at most this lies on the cross beam

[[noreturn]] void end_internal(const std::string& reason) { end_program(EXIT_INTERNAL_ERROR, "live loads: " + reason); }

// The case positions of one live kind (0: the case does not exist).
struct KindCases {
    bool t_load = false;  // kinds 4 and 5
    double band_length = 0.0;
    std::int32_t p1_max = 0, p1_min = 0, p2_max = 0, p2_min = 0;  // L kinds
    std::int32_t t_max = 0, t_min = 0;                            // T kinds
    std::int32_t dead_max = 0, dead_min = 0, counter_max = 0, counter_min = 0;
    std::int32_t staged_max = 0, staged_min = 0, staged_counter_max = 0, staged_counter_min = 0;
    std::int32_t crowd_live_max = 0, crowd_live_min = 0;
    std::int32_t crowd_max = 0, crowd_min = 0;  // the crowd load's own pair
    // The combinations with the dead load exist.
    bool with_dead() const { return dead_max > 0 || dead_min > 0 || counter_max > 0 || counter_min > 0; }
};

KindCases kind_cases(const Model& m, std::int32_t kind) {
    if (kind < 2 || kind > 5) end_internal("live kind " + std::to_string(kind) + " is none of 2 to 5");
    auto slot = [&](std::int32_t k) { return m.CASE_SLOT(k); };
    KindCases k;
    const std::int32_t i = kind - 2;  // 0 BL, 1 AL, 2 BT, 3 AT
    k.t_load = kind >= 4;
    k.band_length = (kind == 2 || kind == 4) ? 10.0 : 6.0;
    if (!k.t_load) {
        k.p1_max = slot(3 + 4 * i);
        k.p1_min = slot(4 + 4 * i);
        k.p2_max = slot(5 + 4 * i);
        k.p2_min = slot(6 + 4 * i);
        k.crowd_live_max = slot(101 + 2 * i);
        k.crowd_live_min = slot(102 + 2 * i);
    } else {
        k.t_max = slot(11 + 2 * (i - 2));
        k.t_min = slot(12 + 2 * (i - 2));
    }
    k.dead_max = slot(15 + 4 * i);
    k.dead_min = slot(16 + 4 * i);
    k.counter_max = slot(17 + 4 * i);
    k.counter_min = slot(18 + 4 * i);
    k.staged_max = slot(35 + 4 * i);
    k.staged_min = slot(36 + 4 * i);
    k.staged_counter_max = slot(37 + 4 * i);
    k.staged_counter_min = slot(38 + 4 * i);
    k.crowd_max = slot(1);
    k.crowd_min = slot(2);
    return k;
}

// What one loader call works on; read by every worker.
struct LiveCall {
    bool element = false;
    bool reactions = false;     // node reactions (else displacements, for node targets)
    bool displacement = false;  // node displacements: the UZ extremes are exchanged
    std::int32_t targets = 0;
    std::int32_t ncomp = 0;
    ComponentRange range;
    KindCases kind;
    bool DUMMY_OUTER_GIRDERS = false;
    LaneAlong lane;
    std::int32_t sections = 0;                 // cross sections of all intervals
    std::int32_t point_capacity = 0;           // points a section may hold
    std::vector<std::int32_t> interval_of;     // [sections + 1] the interval of each section
    std::vector<std::int32_t> interval_first;  // [intervals + 1] the first section of each interval
    Cube<double>* result = nullptr;
};

// The element's own sections (node targets and elements without a current
// section have none).
struct OwnState {
    bool active = false;
    std::int32_t g = 0, sI = 0, sJ = 0;
    std::int32_t shear_i = 0, axial_i = 1, shear_j = 0, axial_j = 7;
    bool has_position_i = false, has_position_j = false;
    double position_i = 0.0, position_j = 0.0;  // OWN_POSITION_I, OWN_POSITION_J
    std::vector<char> enclosing;                // [intervals + 1] the interval encloses the element
    // OWN_SECTION_I, OWN_SECTION_J and OWN_SECTION_TOTALS, as the rules along
    // the carriageway take them.
    OwnSections sections;
};

// A worker's tables: the deck kernels' workspace, the ordinates along the
// edge lines, the points of the section in hand and the transverse totals
// of every section for the target in hand.
struct LiveWorkspace {
    DeckOrdinateWorkspace deck;
    Cube<double> LL_STATION_ENVELOPE;  // [NUMBER_SWAY, 12, 4]
    SideVector EDGE_SIDE_ORDINATE_I[4], EDGE_SIDE_ORDINATE_J[4];
    Vec<double> SECTION_POINT_X;                               // [points]
    Mat<double> SECTION_POINT_VALUE;                           // [points, 12]
    Mat<double> left, right;                                   // [points, 12] the point's two reference values
    Vec<double> SIDE_POINT_SHEAR, SIDE_POINT_AXIAL;            // [points]
    Mat<double> LANE_SECTION_VALUES_2, LANE_SECTION_VALUES_1;  // [sections, 12]
    OwnState own;
    SideVector maximum, minimum;
    TLoadScratch t_scratch;  // the T load's placement search
};

void size_live_workspace(const Model& m, const LiveCall& call, LiveWorkspace& ws) {
    size_deck_workspace(ws.deck, m.NUMBER_SWAY, m.NUMBER_GIRDER);
    ws.deck.DUMMY_OUTER_GIRDERS = call.DUMMY_OUTER_GIRDERS;
    ws.LL_STATION_ENVELOPE.resize(std::max<std::int32_t>(m.NUMBER_SWAY, 1), 12, 4);
    const std::int32_t points = std::max<std::int32_t>(call.point_capacity, 1);
    ws.SECTION_POINT_X.resize(points);
    ws.SECTION_POINT_VALUE.resize(points, 12);
    ws.left.resize(points, 12);
    ws.right.resize(points, 12);
    ws.SIDE_POINT_SHEAR.resize(points);
    ws.SIDE_POINT_AXIAL.resize(points);
    const std::int32_t rows = std::max<std::int32_t>(call.sections, 1);
    ws.LANE_SECTION_VALUES_2.resize(rows, 12);
    ws.LANE_SECTION_VALUES_1.resize(rows, 12);
    ws.own.enclosing.assign(static_cast<std::size_t>(call.lane.intervals) + 1, 0);
    if (call.kind.t_load) {
        double width = 0.0;
        for (std::int32_t t = 1; t <= call.sections; ++t)
            for (std::int32_t a = 1; a <= std::min(std::abs(m.LANE_SECTION_FLAG(t)), call.point_capacity); ++a)
                width = std::max(width, m.LANE_SECTION_X_1(t, a));
        ws.t_scratch.reserve(points, width);
    }
}

// The ordinate of grid point (g, s); 0 where the grid has no node.
double grid_ordinate(const Model& m, const OrdinateTable& o, std::int32_t g, std::int32_t s, std::int32_t c) {
    const std::int32_t n = m.GRID_NODE(g, s);
    return n > 0 ? o(n, c) : 0.0;
}

// ---------------------------------------------------------------------------
// Ordinates along the edge lines.

// LL_STATION_ENVELOPE of every deck edge line of the kind and, for an
// element target, the element-side values along them at the element's cross
// beams. Edge lines given as girders take the girders' nodes instead.
void fill_edge_lines(const Model& m, const LiveCall& call, const OrdinateTable& o, LiveWorkspace& ws) {
    DeckOrdinateWorkspace& d = ws.deck;
    for (std::int32_t k = 1; k <= 4; ++k) {
        const std::int32_t line = m.LIVE_EDGE_LINE(k);
        if (line <= 0) continue;
        const Mat<double>* along = nullptr;
        if (line == m.UPPER_LINE_INDEX) {
            along = &d.IL_ALONG_VALUES_1;
            ws.EDGE_SIDE_ORDINATE_I[k - 1] = d.IL_SIDE_UPPER_I;
            ws.EDGE_SIDE_ORDINATE_J[k - 1] = d.IL_SIDE_UPPER_J;
        } else if (line == m.LOWER_LINE_INDEX) {
            along = &d.IL_ALONG_VALUES_2;
            ws.EDGE_SIDE_ORDINATE_I[k - 1] = d.IL_SIDE_LOWER_I;
            ws.EDGE_SIDE_ORDINATE_J[k - 1] = d.IL_SIDE_LOWER_J;
        } else {
            for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
                const std::int32_t cross = m.SWAY_CROSS_INDEX(s);
                d.line_b.IL_ALONG_PAIR(s, 1) = m.LINE_POINT(line, cross, 1);
                d.line_b.IL_ALONG_PAIR(s, 2) = m.LINE_POINT(line, cross, 2);
            }
            interpolate_ordinates_at_cross_section(m, o, LineSetId::B, d);
            along = &d.line_b.IL_ALONG_ORD;
            ws.EDGE_SIDE_ORDINATE_I[k - 1] = d.line_b.IL_SIDE_LINE_I;
            ws.EDGE_SIDE_ORDINATE_J[k - 1] = d.line_b.IL_SIDE_LINE_J;
        }
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
            for (std::int32_t c = 1; c <= call.ncomp; ++c) ws.LL_STATION_ENVELOPE(s, c, k) = (*along)(s, c);
    }
}

// ---------------------------------------------------------------------------
// The element's own sections.

double projected_position(const Model& m, std::int32_t g, std::int32_t s, std::int32_t a, std::int32_t b) {
    const std::int32_t cross = m.SWAY_CROSS_INDEX(s);
    const PlanPoint p{m.GIRDER_POINT(g, cross, 1), m.GIRDER_POINT(g, cross, 2)};
    const PlanPoint pa{m.SPAN_LANE(a, 1), m.SPAN_LANE(a, 2)};
    const PlanPoint pb{m.SPAN_LANE(b, 1), m.SPAN_LANE(b, 2)};
    const SegmentFoot foot = project_point_to_segment(p, pa, pb);
    const double distance = std::hypot(foot.foot.x - pa.x, foot.foot.y - pa.y);
    return foot.code == 1 ? -distance : distance;
}

// The current section of the element (set by prepare_dead_load_target) and
// the cross sections through its two nodes, or their projected positions.
void locate_own_sections(const Model& m, const LiveCall& call, LiveWorkspace& ws) {
    OwnState& own = ws.own;
    const CurrentSection& sec = ws.deck.section;
    std::fill(own.enclosing.begin(), own.enclosing.end(), 0);
    own.active = call.element && sec.active();
    own.g = sec.CURRENT_SECTION_GIRDER;
    own.sI = sec.CURRENT_SECTION_SWAY_I;
    own.sJ = sec.CURRENT_SECTION_SWAY_J;
    own.shear_i = sec.SHEAR_COMPONENT_I;
    own.axial_i = sec.AXIAL_COMPONENT_I;
    own.shear_j = sec.SHEAR_COMPONENT_J;
    own.axial_j = sec.AXIAL_COMPONENT_J;
    own.sections = OwnSections{};
    own.has_position_i = own.has_position_j = false;
    own.position_i = own.position_j = 0.0;
    if (!own.active) return;
    const std::int32_t low = std::min(own.sI, own.sJ), high = std::max(own.sI, own.sJ);
    for (std::int32_t k = 1; k <= call.lane.intervals; ++k) {
        const std::int32_t a = m.INTERVAL_RANGE(k, 1), b = m.INTERVAL_RANGE(k, 2);
        if (!(a < high && low < b)) continue;
        own.enclosing[static_cast<std::size_t>(k)] = 1;
        for (std::int32_t t = call.interval_first[static_cast<std::size_t>(k)]; t <= m.INTERVAL_SECTION_COUNT(k); ++t) {
            const std::int32_t n = std::abs(m.LANE_SECTION_FLAG(t));
            for (std::int32_t p = 1; p <= n; ++p) {
                if (m.LANE_SECTION_REF_2(t, p) != -own.g || !(m.LANE_SECTION_X_2(t, p) < AT_NODE)) continue;
                const std::int32_t r1 = m.LANE_SECTION_REF_1(t, p);
                if (r1 == own.sI && own.sections.section_i == 0) {
                    own.sections.section_i = t;
                    own.position_i = m.LANE_SECTION_POSITION(t);
                    own.has_position_i = true;
                }
                if (r1 == own.sJ && own.sections.section_j == 0) {
                    own.sections.section_j = t;
                    own.position_j = m.LANE_SECTION_POSITION(t);
                    own.has_position_j = true;
                }
            }
        }
        if (own.sections.section_i == 0) {
            own.position_i = projected_position(m, own.g, own.sI, a, b);
            own.has_position_i = true;
        }
        if (own.sections.section_j == 0) {
            own.position_j = projected_position(m, own.g, own.sJ, a, b);
            own.has_position_j = true;
        }
    }
}

bool own_section_of_i(const Model& m, const OwnState& own, std::int32_t t) {
    if (!own.active) return false;
    if (own.sections.section_i > 0) return t == own.sections.section_i;
    return own.has_position_i && m.LANE_SECTION_POSITION(t) == own.position_i;
}

bool own_section_of_j(const Model& m, const OwnState& own, std::int32_t t) {
    if (!own.active) return false;
    if (own.sections.section_j > 0) return t == own.sections.section_j;
    return own.has_position_j && m.LANE_SECTION_POSITION(t) == own.position_j;
}

// ---------------------------------------------------------------------------
// The points of one cross section.

// What the point formation leaves besides the point values.
struct SectionPoints {
    std::int32_t n = 0;
    bool uniform = false;
    bool own_i = false, own_j = false;  // an own section of node I, of node J
    OwnPoint own_point;                 // the first own point of a non-uniform section
};

// The left and right reference values of point a of section t, formed
// alike for every target.
void reference_values(const Model& m, const LiveCall& call, const OrdinateTable& o, LiveWorkspace& ws, std::int32_t t,
                      std::int32_t a) {
    const std::int32_t r1 = m.LANE_SECTION_REF_1(t, a), r2 = m.LANE_SECTION_REF_2(t, a);
    const std::int32_t sways = m.NUMBER_SWAY, girders = m.NUMBER_GIRDER;
    const std::int32_t ncomp = call.ncomp;
    const DeckOrdinateWorkspace& d = ws.deck;
    auto place = [&]() {
        return "point " + std::to_string(a) + " of cross section " + std::to_string(t) + " (references " +
               std::to_string(r1) + ", " + std::to_string(r2) + ")";
    };
    if (r1 <= 0) {
        // On cross beam r2 between girders g - 1 and g.
        const std::int32_t g = -r1;
        if (g == 0) end_internal(place() + " lies on a cross beam with no girder to its right");
        if (r2 < 1 || r2 > sways || g > girders + 1) end_internal(place() + " lies outside the grid");
        for (std::int32_t c = 1; c <= ncomp; ++c) {
            ws.left(a, c) = g <= 1 ? d.IL_ALONG_VALUES_1(r2, c) : grid_ordinate(m, o, g - 1, r2, c);
            ws.right(a, c) = g <= girders ? grid_ordinate(m, o, g, r2, c) : d.IL_ALONG_VALUES_2(r2, c);
        }
        return;
    }
    if (r1 > sways) end_internal(place() + " lies outside the grid");
    if (r2 < 0) {
        // On girder -r2 between cross beams r1 and r1 + 1.
        const std::int32_t g = -r2;
        if (g > girders) end_internal(place() + " lies outside the grid");
        for (std::int32_t c = 1; c <= ncomp; ++c) {
            ws.left(a, c) = grid_ordinate(m, o, g, r1, c);
            ws.right(a, c) = r1 < sways ? grid_ordinate(m, o, g, r1 + 1, c) : 0.0;
        }
        return;
    }
    // On deck line r2 between cross beams r1 and r1 + 1: one of the edge
    // lines of the kind.
    std::int32_t e = 0;
    for (std::int32_t k = 1; k <= 4 && e == 0; ++k)
        if (r2 > 0 && m.LIVE_EDGE_LINE(k) == r2) e = k;
    if (e == 0) end_internal(place() + " lies on a deck line that is none of the live kind's edge lines");
    for (std::int32_t c = 1; c <= ncomp; ++c) {
        ws.left(a, c) = ws.LL_STATION_ENVELOPE(r1, c, e);
        ws.right(a, c) = r1 < sways ? ws.LL_STATION_ENVELOPE(r1 + 1, c, e) : 0.0;
    }
}

// The element-side replacements of point a of an element's section t (the
// element has a current section): the reference values at the element's
// own nodes and on its panel take the values on the element side of the
// unit jump; the points of a uniform own section keep theirs for the second
// transverse pass; the first own point of a non-uniform section is noted.
void own_point_values(const Model& m, const LiveCall& call, LiveWorkspace& ws, std::int32_t t, std::int32_t a,
                      SectionPoints& sp) {
    const OwnState& own = ws.own;
    const DeckOrdinateWorkspace& d = ws.deck;
    const std::int32_t r1 = m.LANE_SECTION_REF_1(t, a), r2 = m.LANE_SECTION_REF_2(t, a);
    const double r = m.LANE_SECTION_X_2(t, a);
    const std::int32_t sI = own.sI, sJ = own.sJ;
    const std::int32_t shI = own.shear_i, axI = own.axial_i, shJ = own.shear_j, axJ = own.axial_j;
    const bool dummy = call.DUMMY_OUTER_GIRDERS;
    const bool forward = r1 == sI && sJ == r1 + 1;
    const bool backward = r1 == sJ && sI == r1 + 1;
    const bool enclosing = own.enclosing[static_cast<std::size_t>(call.interval_of[static_cast<std::size_t>(t)])] != 0;
    auto set_pair = [&](Mat<double>& row, std::int32_t sh, std::int32_t ax, const SideVector& v) {
        row(a, sh) = v(sh);
        row(a, ax) = v(ax);
    };
    // The values of a uniform own section's point for the second pass.
    auto keep_side = [&](double shear, double axial) {
        ws.SIDE_POINT_SHEAR(a) = shear;
        ws.SIDE_POINT_AXIAL(a) = axial;
    };

    if (r1 <= 0) {
        // Cross-beam points next to the deck edges.
        const std::int32_t g = -r1;
        if (g == 1) {
            if (r2 == sI && sJ == r2 + 1) set_pair(ws.left, shI, axI, d.IL_SIDE_UPPER_I);
            if (r2 == sJ && sI == r2 + 1) set_pair(ws.left, shJ, axJ, d.IL_SIDE_UPPER_J);
        }
        if (g > m.NUMBER_GIRDER) {
            if (r2 == sI && sJ == r2 + 1) set_pair(ws.right, shI, axI, d.IL_SIDE_LOWER_I);
            if (r2 == sJ && sI == r2 + 1) set_pair(ws.right, shJ, axJ, d.IL_SIDE_LOWER_J);
        }
        return;
    }

    if (r2 < 0) {
        // Girder points: at a node, or on the element's panel.
        const std::int32_t g = -r2;
        const bool own_girder = g == own.g || dummy;
        const bool at_node = r <= AT_NODE || !own_girder;
        if (at_node) {
            if (sp.uniform) {
                if (sp.own_i) {
                    if (own_girder)
                        keep_side(ws.deck.IL_SIDE_SECTION_I(shI), ws.deck.IL_SIDE_SECTION_I(axI));
                    else
                        keep_side(ws.left(a, shI), ws.left(a, axI));
                }
                if (sp.own_j) {
                    if (own_girder)
                        keep_side(ws.deck.IL_SIDE_SECTION_J(shJ), ws.deck.IL_SIDE_SECTION_J(axJ));
                    else
                        keep_side(ws.left(a, shJ), ws.left(a, axJ));
                }
            } else if (sp.own_point.point == 0 && own_girder && (r1 == sI || r1 == sJ)) {
                const bool end_i = r1 == sI;
                OwnPoint& p = sp.own_point;
                p.point = a;
                p.c1 = end_i ? shI : shJ;
                p.c2 = end_i ? axI : axJ;
                const SideVector& side = end_i ? ws.deck.IL_SIDE_SECTION_I : ws.deck.IL_SIDE_SECTION_J;
                p.r1 = side(p.c1);
                p.r2 = side(p.c2);
                std::int32_t flag = 0;
                if (a > 1 && a < sp.n && !dummy) {
                    const bool same_beam = m.LANE_SECTION_REF_1(t, a - 1) == r1;
                    const bool descending = sJ < sI;
                    flag = same_beam == descending ? 1 : -1;
                }
                p.side = end_i ? flag : -flag;
            }
        } else if (enclosing) {
            if (forward) {
                set_pair(ws.left, shI, axI, ws.deck.IL_SIDE_SECTION_I);
                set_pair(ws.right, shJ, axJ, ws.deck.IL_SIDE_SECTION_J);
            } else if (backward) {
                set_pair(ws.left, shJ, axJ, ws.deck.IL_SIDE_SECTION_J);
                set_pair(ws.right, shI, axI, ws.deck.IL_SIDE_SECTION_I);
            }
        }
        return;
    }

    // Edge-line points (the line is one of the kind's edge lines: checked
    // when the reference values were formed).
    std::int32_t e = 1;
    while (m.LIVE_EDGE_LINE(e) != r2) ++e;
    const SideVector& edge_i = ws.EDGE_SIDE_ORDINATE_I[e - 1];
    const SideVector& edge_j = ws.EDGE_SIDE_ORDINATE_J[e - 1];
    if (r <= AT_NODE) {
        if (sp.uniform) {
            if (sp.own_i) keep_side(edge_i(shI), edge_i(axI));
            if (sp.own_j) keep_side(edge_j(shJ), edge_j(axJ));
        } else {
            const double position = m.LANE_SECTION_POSITION(t);
            if (r1 == sI && own.has_position_i &&
                ((position < own.position_i && sJ < sI) || (position >= own.position_i && sI < sJ)))
                set_pair(ws.left, shI, axI, edge_i);
            if (r1 == sJ && own.has_position_j &&
                ((position > own.position_j && sJ < sI) || (position <= own.position_j && sI < sJ)))
                set_pair(ws.left, shJ, axJ, edge_j);
        }
    } else if (enclosing) {
        if (forward) {
            set_pair(ws.left, shI, axI, edge_i);
            set_pair(ws.right, shJ, axJ, edge_j);
        } else if (backward) {
            set_pair(ws.left, shJ, axJ, edge_j);
            set_pair(ws.right, shI, axI, edge_i);
        }
    }
}

// The points of section t for the target in hand: SECTION_POINT_X and
// SECTION_POINT_VALUE of its n points, and for an element its own-section
// state.
SectionPoints form_section_points(const Model& m, const LiveCall& call, const OrdinateTable& o, LiveWorkspace& ws,
                                  std::int32_t t) {
    SectionPoints sp;
    const std::int32_t flag = m.LANE_SECTION_FLAG(t);
    sp.n = std::abs(flag);
    if (sp.n > call.point_capacity)
        end_internal("cross section " + std::to_string(t) + " holds " + std::to_string(sp.n) +
                     " points, more than its tables hold");
    sp.uniform = call.element && flag < 0;
    const OwnState& own = ws.own;
    // Positions count from the start of their interval: only the sections of
    // an interval that encloses the element can lie at its nodes.
    if (own.active && own.enclosing[static_cast<std::size_t>(call.interval_of[static_cast<std::size_t>(t)])] != 0) {
        sp.own_i = own_section_of_i(m, own, t);
        sp.own_j = own_section_of_j(m, own, t);
    }
    for (std::int32_t a = 1; a <= sp.n; ++a) {
        ws.SECTION_POINT_X(a) = m.LANE_SECTION_X_1(t, a);
        reference_values(m, call, o, ws, t, a);
        if (own.active) own_point_values(m, call, ws, t, a, sp);
        const double r = m.LANE_SECTION_X_2(t, a);
        for (std::int32_t c = 1; c <= call.ncomp; ++c) {
            const double left = ws.left(a, c);
            ws.SECTION_POINT_VALUE(a, c) = sp.uniform ? left : left + (ws.right(a, c) - left) * r;
        }
    }
    return sp;
}

// The point that ends the first carriageway: its point count when both
// carriageways have points, else the last point.
std::int32_t first_carriageway_end(const Model& m, std::int32_t t, std::int32_t n) {
    const std::int32_t first = m.LANE_SECTION_FIRST_COUNT(t);
    return first > 0 && first < n ? first : n;
}

// The impact factor of the target's loads along the carriageway: none for
// displacements, by span length for reactions, by the element's
// ELEMENT_IMPACT_GROUP for end forces.
ImpactSettings impact_of(const Model& m, const LiveCall& call, std::int32_t target) {
    ImpactSettings impact;
    impact.on = call.element || call.reactions;
    impact.group = call.element ? m.ELEMENT_IMPACT_GROUP(target) : 1;
    return impact;
}

// Adds the extreme positive and negative totals of component c to the
// target's pair of cases (0: the case does not exist). Downward displacement
// and the J-end forces: the negative total is the maximum.
void add_extremes(const LiveCall& call, std::int32_t target, std::int32_t c, std::int32_t max_case,
                  std::int32_t min_case, double largest, double smallest) {
    if ((call.displacement && c == 3) || (call.element && c > 6)) std::swap(largest, smallest);
    Cube<double>& result = *call.result;
    if (max_case > 0) result(target, max_case, c) += largest;
    if (min_case > 0) result(target, min_case, c) += smallest;
}

// ---------------------------------------------------------------------------
// The T load of kinds 4 and 5.
//
// Every cross section of a T kind's target comes here instead of the
// main-width rule: `line` holds its points from the left (positions and the
// ordinates of components range.first..range.last, the first carriageway's
// points 1..line.gap), `own` the own point of a non-uniform section of an
// element target (side 0 none). A uniform section through one of the
// element's own nodes comes a second time with `variant` set: then the
// shear and axial components of `variant_range` (axial first, step to the
// shear component) hold the element-side values of the jump. The axle on an
// own section is tried with the element-side and with the plain ordinates;
// the section keeps the extremes of both in LANE_SECTION_VALUES_2 (largest
// sum) and LANE_SECTION_VALUES_1 (smallest).
void take_t_load_section(const Model& m, const LiveCall& call, LiveWorkspace& ws, std::int32_t t,
                         const TransverseLine& line, const OwnPoint& own, bool variant,
                         const ComponentRange& variant_range) {
    const double wheel = t_wheel_load(m.METAL_E);
    const OwnPoint none{};
    if (!variant) {
        place_t_load_across(wheel, line, call.range, none, ws.t_scratch, ws.maximum, ws.minimum);
        for (std::int32_t c = 1; c <= call.ncomp; ++c) {
            ws.LANE_SECTION_VALUES_2(t, c) = ws.maximum(c);
            ws.LANE_SECTION_VALUES_1(t, c) = ws.minimum(c);
        }
        if (own.side == 0) return;
    }
    place_t_load_across(wheel, line, variant ? variant_range : call.range, variant ? none : own, ws.t_scratch,
                        ws.maximum, ws.minimum);
    for (std::int32_t c = 1; c <= call.ncomp; ++c) {
        ws.LANE_SECTION_VALUES_2(t, c) = std::max(ws.LANE_SECTION_VALUES_2(t, c), ws.maximum(c));
        ws.LANE_SECTION_VALUES_1(t, c) = std::min(ws.LANE_SECTION_VALUES_1(t, c), ws.minimum(c));
    }
}

// After the target's sections: the extremes over all sections, each times
// the impact factor of its interval's span (none for displacements; group 1
// for reactions, the element's ELEMENT_IMPACT_GROUP for end forces), join
// the kind's T cases; the J-end components of an element and the UZ of node
// displacements take the smallest sum into the maximum case. An element's
// axial forces (components 1 and 7) change places first, as the L load's
// totals do, so that the maximum case of either load holds the same extreme.
void write_t_load_cases(const Model& m, const LiveCall& call, LiveWorkspace& ws, std::int32_t target) {
    const ImpactSettings impact = impact_of(m, call, target);
    SideVector largest{}, smallest{};
    for (std::int32_t k = 1; k <= call.lane.intervals; ++k) {
        const double factor = impact.on ? impact_factor(m, impact.group, m.INTERVAL_SPAN(k)) : 1.0;
        const std::int32_t last = std::min(m.INTERVAL_SECTION_COUNT(k), call.sections);
        for (std::int32_t t = call.interval_first[static_cast<std::size_t>(k)]; t <= last; ++t)
            for (std::int32_t c = 1; c <= call.ncomp; ++c) {
                largest(c) = std::max(largest(c), factor * ws.LANE_SECTION_VALUES_2(t, c));
                smallest(c) = std::min(smallest(c), factor * ws.LANE_SECTION_VALUES_1(t, c));
            }
    }
    const KindCases& k = call.kind;
    for (std::int32_t c = 1; c <= call.ncomp; ++c) {
        double t_max = largest(c), t_min = smallest(c);
        if (call.ncomp == 12 && (c == 1 || c == 7)) std::swap(t_max, t_min);
        add_extremes(call, target, c, k.t_max, k.t_min, t_max, t_min);
    }
}

// ---------------------------------------------------------------------------
// One target.

// The main-width rule for section t of the target; for a uniform own section
// of an element the second pass with the element-side values of the shear
// and axial components of the own node (node J when both).
void load_section_across(const Model& m, const LiveCall& call, LiveWorkspace& ws, std::int32_t t,
                         const SectionPoints& sp) {
    TransverseLine line{sp.n, first_carriageway_end(m, t, sp.n), &ws.SECTION_POINT_X, &ws.SECTION_POINT_VALUE};
    const OwnPoint none{};
    const OwnPoint& own_point = sp.uniform ? none : sp.own_point;
    const bool second_pass = ws.own.active && sp.uniform && (sp.own_i || sp.own_j);
    ComponentRange pair{};
    if (second_pass) {
        const bool end_j = sp.own_j;
        const std::int32_t shear = end_j ? ws.own.shear_j : ws.own.shear_i;
        const std::int32_t axial = end_j ? ws.own.axial_j : ws.own.axial_i;
        pair = ComponentRange{axial, shear, shear - axial};
    }

    if (call.kind.t_load) {
        take_t_load_section(m, call, ws, t, line, own_point, false, pair);
        if (second_pass) {
            for (std::int32_t a = 1; a <= sp.n; ++a) {
                ws.SECTION_POINT_VALUE(a, pair.last) = ws.SIDE_POINT_SHEAR(a);
                ws.SECTION_POINT_VALUE(a, pair.first) = ws.SIDE_POINT_AXIAL(a);
            }
            take_t_load_section(m, call, ws, t, line, none, true, pair);
        }
        return;
    }

    integrate_cross_section_by_main_width(MAIN_WIDTH, call.range, call.ncomp, line, own_point, ws.maximum, ws.minimum);
    for (std::int32_t c = 1; c <= call.ncomp; ++c) {
        ws.LANE_SECTION_VALUES_2(t, c) = ws.maximum(c);
        ws.LANE_SECTION_VALUES_1(t, c) = ws.minimum(c);
    }
    if (!second_pass) return;

    const std::int32_t shear = pair.last, axial = pair.first;
    for (std::int32_t a = 1; a <= sp.n; ++a) {
        ws.SECTION_POINT_VALUE(a, shear) = ws.SIDE_POINT_SHEAR(a);
        ws.SECTION_POINT_VALUE(a, axial) = ws.SIDE_POINT_AXIAL(a);
    }
    integrate_cross_section_by_main_width(MAIN_WIDTH, pair, call.ncomp, line, none, ws.maximum, ws.minimum);
    OwnState& own = ws.own;
    if (sp.own_j) {
        own.sections.section_j = t;
        own.sections.shear_j_max = ws.LANE_SECTION_VALUES_2(t, shear);
        own.sections.shear_j_min = ws.LANE_SECTION_VALUES_1(t, shear);
        own.sections.axial_j_max = ws.LANE_SECTION_VALUES_2(t, axial);
        own.sections.axial_j_min = ws.LANE_SECTION_VALUES_1(t, axial);
        ws.LANE_SECTION_VALUES_2(t, shear) = ws.maximum(shear);
        ws.LANE_SECTION_VALUES_1(t, shear) = ws.minimum(shear);
        ws.LANE_SECTION_VALUES_2(t, axial) = ws.maximum(axial);
        ws.LANE_SECTION_VALUES_1(t, axial) = ws.minimum(axial);
    } else {
        own.sections.section_i = t;
        own.sections.shear_i_max = ws.maximum(shear);
        own.sections.shear_i_min = ws.minimum(shear);
        own.sections.axial_i_max = ws.maximum(axial);
        own.sections.axial_i_min = ws.minimum(axial);
    }
}

// p1 of component c of the target.
double band_intensity(const Model& m, const LiveCall& call, std::int32_t target, std::int32_t c) {
    if (!call.element) return m.NODE_LLOAD_P1(target, call.reactions ? 2 : 1);
    const std::int32_t k = c > 6 ? c - 6 : c;
    const std::int32_t column = (k == 5 || k == 6) ? 1 : k == 1 ? 2 : (k == 2 || k == 3) ? 3 : 4;
    return m.ELEMENT_LLOAD_P1(target, column);
}

// The band p1 and the uniform p2 along the carriageway over the target's
// transverse totals, into the kind's P1 and P2 cases.
void load_l_along(const Model& m, const LiveCall& call, LiveWorkspace& ws, std::int32_t target) {
    // Without a current section the own sections and totals stay 0.
    OwnSections& own = ws.own.sections;
    own.section = ws.deck.section;
    const ImpactSettings impact = impact_of(m, call, target);

    SideVector band_max, band_min, uniform_max, uniform_min;
    sweep_l_load_band(m, call.lane, call.range, call.ncomp, call.kind.band_length, impact, own,
                      ws.LANE_SECTION_VALUES_2, ws.LANE_SECTION_VALUES_1, band_max, band_min);
    load_l_uniform_by_span(m, call.lane, call.range, call.ncomp, impact, own, ws.LANE_SECTION_VALUES_2,
                           ws.LANE_SECTION_VALUES_1, uniform_max, uniform_min);

    const KindCases& k = call.kind;
    for (std::int32_t c = 1; c <= call.ncomp; ++c) {
        const double half_p1 = 0.5 * band_intensity(m, call, target, c);
        add_extremes(call, target, c, k.p1_max, k.p1_min, half_p1 * band_max(c), half_p1 * band_min(c));
        add_extremes(call, target, c, k.p2_max, k.p2_min, 0.5 * uniform_max(c), 0.5 * uniform_min(c));
    }
}

void load_target(const Model& m, const LiveCall& call, std::int32_t target, const OrdinateTable& o, LiveWorkspace& ws) {
    DeadLoadTargetMode mode;
    mode.element = call.element;
    prepare_dead_load_target(m, mode, target, o, ws.deck);
    fill_edge_lines(m, call, o, ws);
    locate_own_sections(m, call, ws);
    if (ws.own.active) {
        for (std::int32_t a = 1; a <= call.point_capacity; ++a) ws.SIDE_POINT_SHEAR(a) = ws.SIDE_POINT_AXIAL(a) = 0.0;
    }
    for (std::int32_t t = 1; t <= call.sections; ++t) {
        const SectionPoints sp = form_section_points(m, call, o, ws, t);
        load_section_across(m, call, ws, t, sp);
    }
    if (call.kind.t_load)
        write_t_load_cases(m, call, ws, target);
    else
        load_l_along(m, call, ws, target);
}

// ---------------------------------------------------------------------------
// The call.

void require_case(const Model& m, std::int32_t position, const char* what) {
    if (position >= 1 && position <= m.NUMBER_CASE_NAME) return;
    end_internal(std::string("the case ") + what + " at position " + std::to_string(position) + " is not among the " +
                 std::to_string(m.NUMBER_CASE_NAME) + " named cases");
}

// The case positions the call writes and reads lie within the named cases.
void check_case_positions(const Model& m, const LiveCall& call) {
    const KindCases& k = call.kind;
    const std::int32_t optional[] = {k.p1_max,
                                     k.p1_min,
                                     k.p2_max,
                                     k.p2_min,
                                     k.t_max,
                                     k.t_min,
                                     k.dead_max,
                                     k.dead_min,
                                     k.counter_max,
                                     k.counter_min,
                                     k.staged_max,
                                     k.staged_min,
                                     k.staged_counter_max,
                                     k.staged_counter_min,
                                     k.crowd_live_max,
                                     k.crowd_live_min,
                                     k.crowd_max,
                                     k.crowd_min};
    for (std::int32_t p : optional)
        if (p != 0) require_case(m, p, "of the live kind");
    if (k.with_dead()) {
        require_case(m, m.CASE_MARK_1, "CASE_MARK_1 (dead-load total)");
        require_case(m, m.CASE_MARK_1 + 2, "CASE_MARK_1 + 2 (dead load plus snow)");
    }
    if (m.CASE_MARK_5 != 0) require_case(m, m.CASE_MARK_5, "CASE_MARK_5 (earlier dead load plus snow)");
    if (call.element && m.CASTING_STATE_PRESENT && m.NUMBER_CASTING_STEP > 0)
        require_case(m,
                     m.NUMBER_CASTING_STEP <= m.CAST_STEP_FLAG.extent() ? m.CAST_STEP_FLAG(m.NUMBER_CASTING_STEP) : 0,
                     "of the last casting step's subtotal");
}

// The SECTION_FLAG exchange of components 3, 6, 9 and 12 of the kind's P1
// and P2 pairs and, in the first live kind's call, of the crowd pair.
void exchange_section_flag_pairs(const Model& m, const LiveCall& call, bool crowd) {
    const KindCases& k = call.kind;
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    if (k.p1_max > 0) pairs.emplace_back(k.p1_max, k.p1_min);
    if (k.p2_max > 0) pairs.emplace_back(k.p2_max, k.p2_min);
    if (k.t_max > 0) pairs.emplace_back(k.t_max, k.t_min);
    if (crowd && k.crowd_max > 0 && k.crowd_min > 0) pairs.emplace_back(k.crowd_max, k.crowd_min);
    Cube<double>& result = *call.result;
    for (std::int32_t e = 1; e <= call.targets; ++e) {
        if (!element_section_flag(m, e)) continue;
        for (const auto& [max_case, min_case] : pairs) {
            if (min_case <= 0) continue;
            for (std::int32_t c = 3; c <= 12; c += 3) std::swap(result(e, max_case, c), result(e, min_case, c));
        }
    }
}

// The kind's combinations: dead + snow + crowd + P1 + P2, crowd + P1 + P2
// and the staged one, each side; for end forces then the counteracting
// cases. Assigned, never accumulated. A T kind takes its T case in place of
// P1 + P2 and has no crowd-plus-live case.
void form_live_combinations(const Model& m, const LiveCall& call, const KindCases& k) {
    Cube<double>& result = *call.result;
    const std::int32_t cm1 = m.CASE_MARK_1, cm5 = m.CASE_MARK_5;
    const std::int32_t subtotal = call.element && m.CASTING_STATE_PRESENT && m.NUMBER_CASTING_STEP > 0
                                      ? m.CAST_STEP_FLAG(m.NUMBER_CASTING_STEP)
                                      : 0;
    const bool combinations = k.with_dead();
    for (std::int32_t e = 1; e <= call.targets; ++e) {
        for (std::int32_t c = 1; c <= call.ncomp; ++c) {
            auto v = [&](std::int32_t p) { return p > 0 ? result(e, p, c) : 0.0; };
            auto side = [&](std::int32_t crowd, std::int32_t p1, std::int32_t p2, std::int32_t dead_live,
                            std::int32_t crowd_live, std::int32_t staged, std::int32_t counter,
                            std::int32_t staged_counter) {
                const double live = v(crowd) + v(p1) + v(p2);
                const double total = combinations ? v(cm1) + v(cm1 + 1) + live : live;
                if (dead_live > 0) result(e, dead_live, c) = total;
                if (crowd_live > 0) result(e, crowd_live, c) = live;
                if (staged > 0) result(e, staged, c) = total + v(cm5);
                if (!call.element || counter <= 0) return;
                const double ds = v(cm1 + 2);
                const double earlier = v(cm5) + v(subtotal);
                const double value = counteracting_combination(ds, earlier, total - ds);
                result(e, counter, c) = value;
                if (staged_counter > 0) result(e, staged_counter, c) = value + v(cm5);
            };
            side(k.crowd_max, k.p1_max, k.p2_max, k.dead_max, k.crowd_live_max, k.staged_max, k.counter_max,
                 k.staged_counter_max);
            side(k.crowd_min, k.p1_min, k.p2_min, k.dead_min, k.crowd_live_min, k.staged_min, k.counter_min,
                 k.staged_counter_min);
        }
    }
}

// The carriageway along its length: the start of every interval and the
// distance to the last cross section; the interval of every section.
void lay_lane(const Model& m, LiveCall& call) {
    const std::int32_t intervals = std::max<std::int32_t>(m.NUMBER_INTERVAL, 0);
    LaneAlong& lane = call.lane;
    lane.intervals = intervals;
    lane.INTERVAL_START.assign(static_cast<std::size_t>(intervals) + 1, 0.0);
    for (std::int32_t k = 1; k <= intervals; ++k) {
        const std::int32_t a = m.INTERVAL_RANGE(k, 1), b = m.INTERVAL_RANGE(k, 2);
        lane.INTERVAL_START[static_cast<std::size_t>(k)] =
            lane.INTERVAL_START[static_cast<std::size_t>(k - 1)] +
            std::hypot(m.SPAN_LANE(b, 1) - m.SPAN_LANE(a, 1), m.SPAN_LANE(b, 2) - m.SPAN_LANE(a, 2));
    }
    call.sections = intervals > 0 ? std::max<std::int32_t>(m.INTERVAL_SECTION_COUNT(intervals), 0) : 0;
    lane.LANE_LENGTH = 0.0;
    if (call.sections > 0)
        lane.LANE_LENGTH =
            lane.INTERVAL_START[static_cast<std::size_t>(intervals - 1)] + m.LANE_SECTION_POSITION(call.sections);
    call.interval_of.assign(static_cast<std::size_t>(call.sections) + 1, 0);
    call.interval_first.assign(static_cast<std::size_t>(intervals) + 1, 1);
    std::int32_t first = 1;
    for (std::int32_t k = 1; k <= intervals; ++k) {
        call.interval_first[static_cast<std::size_t>(k)] = first;
        const std::int32_t last = std::min(m.INTERVAL_SECTION_COUNT(k), call.sections);
        for (std::int32_t t = first; t <= last; ++t) call.interval_of[static_cast<std::size_t>(t)] = k;
        first = std::max(first, last + 1);
    }
    call.point_capacity = m.LANE_SECTION_X_1.extent(2);
    if (call.sections > m.LANE_SECTION_FLAG.extent() || call.sections > m.LANE_SECTION_X_1.extent(1) ||
        call.sections > m.LANE_SECTION_POSITION.extent())
        end_internal(std::to_string(call.sections) + " cross sections exceed their tables");
}

// The uniform cross sections (every point at one relative position within
// 1.0E-6, a single point included) get their point count negated.
void mark_uniform_sections(Model& m, const LiveCall& call) {
    for (std::int32_t t = 1; t <= call.sections; ++t) {
        const std::int32_t n = std::abs(m.LANE_SECTION_FLAG(t));
        bool uniform = true;
        for (std::int32_t a = 2; a <= n && uniform; ++a)
            uniform = std::abs(m.LANE_SECTION_X_2(t, a) - m.LANE_SECTION_X_2(t, 1)) < 1.0E-6;
        m.LANE_SECTION_FLAG(t) = uniform ? -n : n;
    }
}

bool run_live_loads(Model& m, WorkFileSet& files, const LiveLoadOptions& options, const std::atomic<bool>& stop,
                    LiveCall& call, int influence_member, int result_member, Cube<double>& block) {
    call.kind = kind_cases(m, m.LIVE_KIND);
    call.DUMMY_OUTER_GIRDERS = options.DUMMY_OUTER_GIRDERS;
    lay_lane(m, call);
    check_case_positions(m, call);
    if (call.element) mark_uniform_sections(m, call);

    // The member whole, its header checked against the model.
    const std::int32_t cases = std::max<std::int32_t>(m.NUMBER_CASE_NAME, 0);
    const CaseResultHeader header{call.targets, cases, call.ncomp};
    Cube<double>& result = *call.result;
    if (result.extent(1) < call.targets || result.extent(2) < cases || result.extent(3) < call.ncomp)
        result.resize(std::max<std::int32_t>(call.targets, 1), std::max<std::int32_t>(cases, 1), call.ncomp);
    read_case_results(files, result_member, header, result);

    TargetPass pass;
    pass.member = influence_member;
    pass.targets = call.targets;
    pass.ncomp = call.ncomp;
    pass.progress_every = 5;
    pass.elements = call.element;
    pass.reactions = call.reactions;
    pass.free_code = options.free_code;
    pass.progress_text = options.progress_text;
    pass.window_unit = options.window_unit;
    pass.workers = target_pass_workers(m, options.worker_threads, call.targets);
    pass.block = &block;

    std::vector<LiveWorkspace> workspaces(static_cast<std::size_t>(pass.workers));
    for (LiveWorkspace& ws : workspaces) size_live_workspace(m, call, ws);
    const Model& model = m;
    const bool done = read_and_load_targets(m, files, pass, stop, [&](std::int32_t t, const OrdinateTable& o, int w) {
        load_target(model, call, t, o, workspaces[static_cast<std::size_t>(w)]);
    });
    if (!done) return false;

    if (call.element) exchange_section_flag_pairs(m, call, options.first_live_kind);
    KindCases terms = call.kind;
    if (terms.t_load) {
        terms.p1_max = terms.t_max;
        terms.p1_min = terms.t_min;
    }
    form_live_combinations(m, call, terms);
    write_case_results(files, result_member, header, result);
    return true;
}

}  // namespace

bool compute_live_load_node_results(Model& m, WorkFileSet& files, const InfluenceChannel& channel,
                                    const LiveLoadOptions& options, const std::atomic<bool>& stop) {
    LiveCall call;
    call.reactions = channel.INFLUENCE_CHANNEL_UNIT == WF_Z2R;
    call.displacement = !call.reactions;
    call.targets = std::max<std::int32_t>(m.NUMBER_NODE, 0);
    call.ncomp = 6;
    call.range = m.MODEL_3D ? ComponentRange{1, 6, 1} : ComponentRange{3, 5, 1};
    call.result = &m.NODE_RESULT;
    return run_live_loads(m, files, options, stop, call, call.reactions ? WF_Z2R : WF_Z2D,
                          call.reactions ? WF_Z3R : WF_Z3D, m.IL_BLOCK_NODE);
}

bool compute_live_load_member_forces(Model& m, WorkFileSet& files, const InfluenceChannel& channel,
                                     const LiveLoadOptions& options, const std::atomic<bool>& stop) {
    LiveCall call;
    call.element = true;
    call.targets = std::max<std::int32_t>(m.NUMBER_ELEMENT, 0);
    call.ncomp = 12;
    call.range = ComponentRange{1, 12, 1};
    call.result = &m.ELEMENT_RESULT;
    return run_live_loads(m, files, options, stop, call, channel.INFLUENCE_CHANNEL_UNIT, channel.RESULT_CHANNEL_UNIT,
                          m.IL_BLOCK_FORCE);
}

}  // namespace ortelan
