// The casting state of a slab-casting run and the section constants of a step.
//
// The casting positions cut every girder into casting regions: a region runs
// from the girder's previous position (or its first cross beam) to a named
// position. A position inside a panel is that panel's joint; the panel then
// has two parts, the first from its first cross beam to the joint and the
// second from the joint to its last cross beam. Each part carries the earliest step
// whose composite lines name its region, and is composite from that step on.
#include "model/model.h"
#include "stages/casting.h"

namespace ortelan {

namespace {

// An element at most this long in plan has no room for a joint: its panel
// counts as one without joint (the blend would divide by its length).
constexpr double SHORTEST_JOINTED_PANEL = 1.0E-9;
// A panel position of at least this marks a joint (-1.0 none).
constexpr double JOINT_MARK = -1.0E-6;

// The first and the far-end cross beam of a girder's panels; none when the
// girder has no element.
struct GirderSpan {
    std::int32_t first = 0;  // f
    std::int32_t end = 0;    // t = f + panel count
    bool empty() const { return first < 1 || end <= first; }
};

GirderSpan girder_span(const Model& m, std::int32_t g) {
    GirderSpan r;
    if (!m.GIRDER_FIRST_PANEL.contains(g) || !m.GIRDER_PANEL_COUNT.contains(g)) return r;
    r.first = m.GIRDER_FIRST_PANEL(g);
    r.end = r.first + m.GIRDER_PANEL_COUNT(g);
    return r;
}

// A casting position as the girder's own panels take it: one before the
// first cross beam stands on that cross beam, one beyond the far end on the
// far end, so that no joint or region reaches outside the girder.
struct PanelPoint {
    std::int32_t sway = 0;
    double offset = 0.0;
};

PanelPoint within_girder(const GirderSpan& span, std::int32_t sway, double offset) {
    if (sway < span.first) return {span.first, 0.0};
    if (sway > span.end) return {span.end, 0.0};
    return {sway, offset};
}

// Gives `part` of panel s the step, unless an earlier step has named it.
void name_part(Model& m, std::int32_t g, std::int32_t s, std::int32_t part, std::int32_t step) {
    std::int32_t& v = m.CAST_PANEL_STEP(g, s, part);
    if (v == 0) v = step;
}

// Marks the region of girder g that ends at position k with the step.
void mark_region(Model& m, std::int32_t g, const GirderSpan& span, std::int32_t k, std::int32_t step) {
    if (m.CAST_POS_SWAY(g, k) == 0) return;
    std::int32_t s1 = within_girder(span, m.CAST_POS_SWAY(g, k), 0.0).sway;
    const std::int32_t s0 = k == 1 ? span.first : within_girder(span, m.CAST_POS_SWAY(g, k - 1), 0.0).sway;
    const std::int32_t t = span.end;
    // A region that begins at the far-end cross beam lies beyond the girder.
    if (s0 == t) return;
    // A region ending in the panel it begins in ends at that panel's joint:
    // it lies in the panel's first part.
    if (s1 == s0) {
        name_part(m, g, s0, 1, step);
        return;
    }
    // A region that begins at an earlier position inside the last panel
    // covers only that panel's second part; the girder's first region covers the
    // first panel from its first cross beam, even on a girder of one panel.
    if (k > 1 && s1 == t && s0 == t - 1) {
        name_part(m, g, t - 1, 2, step);
        return;
    }
    // The first part of the first panel lies before the joint of position k - 1,
    // outside any later region.
    if (k == 1) name_part(m, g, s0, 1, step);
    if (s1 == t) {
        s1 = t - 1;
        name_part(m, g, s1, 2, step);
    }
    name_part(m, g, s0, 2, step);
    name_part(m, g, s1, 1, step);
    for (std::int32_t s = s0 + 1; s <= s1 - 1; ++s) {
        name_part(m, g, s, 1, step);
        name_part(m, g, s, 2, step);
    }
}

// The first position of girder g named `name`, 0 for none.
std::int32_t position_named(const Model& m, std::int32_t g, const Name20& name) {
    for (std::int32_t k = 1; k <= m.CAST_POS_COUNT(g); ++k)
        if (m.CAST_POS_NAME(g, k) == name) return k;
    return 0;
}

struct Constants {
    double area, iy, iz, j;
};

Constants base_constants(const Model& m, std::int32_t sec) {
    return {m.BASE_SECTION_AREA(sec), m.BASE_SECTION_IY(sec), m.BASE_SECTION_IZ(sec), m.BASE_SECTION_J(sec)};
}

Constants composite_constants(const Model& m, std::int32_t sec) {
    return {m.SLAB_SECTION_AREA(sec), m.SLAB_SECTION_IY(sec), m.SLAB_SECTION_IZ(sec), m.SLAB_SECTION_J(sec)};
}

void set_section(Model& m, std::int32_t sec, const Constants& c) {
    m.SECTION_AREA(sec) = c.area;
    m.SECTION_IY(sec) = c.iy;
    m.SECTION_IZ(sec) = c.iz;
    m.SECTION_J(sec) = c.j;
}

}  // namespace

void build_casting_state(Model& m) {
    const std::int32_t ng = m.NUMBER_GIRDER, panels = m.NUMBER_SWAY - 1, unnamed = m.NUMBER_CASTING_STEP + 1;
    m.CAST_PANEL_POSITION.fill(-1.0);
    m.CAST_LENGTH.fill(-1.0);
    m.CAST_PANEL_STEP.fill(0);
    // An element on no girder panel belongs to no region.
    m.CAST_ELEMENT_STEP.fill(unnamed);

    for (std::int32_t g = 1; g <= ng; ++g) {
        const GirderSpan span = girder_span(m, g);
        if (span.empty()) continue;
        // Joints: a later position in the same panel overwrites an earlier
        // one; a position on the far-end cross beam lies in no panel.
        for (std::int32_t k = 1; k <= m.CAST_POS_COUNT(g); ++k) {
            const PanelPoint p = within_girder(span, m.CAST_POS_SWAY(g, k), m.CAST_POS_OFFSET(g, k));
            if (p.sway != span.end) m.CAST_PANEL_POSITION(g, p.sway) = p.offset;
        }
        // Regions named by the composite lines, steps in order.
        for (std::int32_t i = 1; i <= m.NUMBER_CASTING_STEP; ++i)
            for (std::int32_t j = 1; j <= m.STEP_COMPOSITE_COUNT(i); ++j) {
                const std::int32_t k = position_named(m, g, m.STEP_COMPOSITE_NAME(i, j));
                if (k > 0) mark_region(m, g, span, k, i);
            }
    }

    for (std::int32_t g = 1; g <= ng; ++g)
        for (std::int32_t s = 1; s <= panels; ++s) {
            const std::int32_t e = m.GIRDER_ELEMENT(g, s);
            if (e <= 0) continue;
            for (std::int32_t part = 1; part <= 2; ++part) {
                if (m.CAST_PANEL_STEP(g, s, part) == 0) m.CAST_PANEL_STEP(g, s, part) = unnamed;
                m.CAST_ELEMENT_STEP(e, part) = m.CAST_PANEL_STEP(g, s, part);
            }
            m.CAST_LENGTH(e) = m.CAST_PANEL_POSITION(g, s);
        }
}

void keep_base_section_constants(Model& m) {
    const std::int32_t n = m.NUMBER_SECTION;
    m.BASE_SECTION_AREA.resize(n);
    m.BASE_SECTION_IY.resize(n);
    m.BASE_SECTION_IZ.resize(n);
    m.BASE_SECTION_J.resize(n);
    for (std::int32_t sec = 1; sec <= n; ++sec) {
        m.BASE_SECTION_AREA(sec) = m.SECTION_AREA(sec);
        m.BASE_SECTION_IY(sec) = m.SECTION_IY(sec);
        m.BASE_SECTION_IZ(sec) = m.SECTION_IZ(sec);
        m.BASE_SECTION_J(sec) = m.SECTION_J(sec);
    }
}

void restore_base_section_constants(Model& m) {
    for (std::int32_t sec = 1; sec <= m.NUMBER_SECTION; ++sec) set_section(m, sec, base_constants(m, sec));
}

void blend_step_section_constants(Model& m, std::int32_t k) {
    restore_base_section_constants(m);

    // A part is composite from the step that names it on; a part no step
    // names (NUMBER_CASTING_STEP + 1) never is.
    auto composite = [k](std::int32_t step) { return step >= 1 && step <= k; };
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) {
        const std::int32_t f = m.GIRDER_FIRST_PANEL(g);
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY - 1; ++s) {
            const std::int32_t e = m.GIRDER_ELEMENT(g, s);
            if (e <= 0) continue;
            const std::int32_t sec = m.ELEMENT_SECTION(e);
            const double c = m.CAST_PANEL_POSITION(g, s);
            const double length =
                s == f ? m.GIRDER_PLAN_STATION(g, s) : m.GIRDER_PLAN_STATION(g, s) - m.GIRDER_PLAN_STATION(g, s - 1);
            const bool part_1 = composite(m.CAST_PANEL_STEP(g, s, 1));
            if (c >= JOINT_MARK && length > SHORTEST_JOINTED_PANEL) {
                const bool part_2 = composite(m.CAST_PANEL_STEP(g, s, 2));
                const Constants p1 = part_1 ? composite_constants(m, sec) : base_constants(m, sec);
                const Constants p2 = part_2 ? composite_constants(m, sec) : base_constants(m, sec);
                auto mix = [&](double x2, double x1) { return (x2 * (length - c) + x1 * c) / length; };
                set_section(m, sec, {mix(p2.area, p1.area), mix(p2.iy, p1.iy), mix(p2.iz, p1.iz), mix(p2.j, p1.j)});
            } else {
                set_section(m, sec, part_1 ? composite_constants(m, sec) : base_constants(m, sec));
            }
        }
    }
}

}  // namespace ortelan
