#include "moving_loads/fatigue_lanes.h"

#include <algorithm>

#include "influence/live_sections.h"
#include "model/model.h"
#include "moving_loads/fatigue_rules.h"

namespace ortelan {

namespace {

// Below this the centre points of a panel coincide: its chord has no
// direction, so no normal to cross the wheel lines with.
constexpr double NO_LENGTH = 1.0E-100;

// The first span sp with SPAN_SWAY(sp, 1) <= s < SPAN_SWAY(sp, 2); 0 when
// there is none.
std::int32_t span_of_panel(const Model& m, std::int32_t s) {
    for (std::int32_t sp = 1; sp <= m.NUMBER_SPAN; ++sp)
        if (m.SPAN_SWAY(sp, 1) <= s && s < m.SPAN_SWAY(sp, 2)) return sp;
    return 0;
}

// The crossing routine's tolerance: a crossing this close to a polyline's
// point (relative to the chord's length) is taken as on that point.
constexpr double CLOSE_TO_POINT = 1.0E-5;

// Where the normal to the chord a b at distance t from a meets wheel line
// w of lane p, for a position of the panel after cross beam s. The panel's
// own segments (s onward) are searched first, then the lane's earlier
// ones: a position on cross beam s belongs to the panel it is sampled in,
// so that its own end of an element's jump is taken there.
FatigueWheelCrossing wheel_crossing(const FatigueLanePlan& p, int w, double t, const PlanPoint& a, const PlanPoint& b,
                                    std::int32_t s, std::int32_t sways) {
    const PlanPoint* line = p.wheel[w].data();
    PlanPoint met;
    PolylineCrossing c = intersect_normal_with_polyline(false, t, a, b, s, p.last, line, met);
    if (c.segment == 0 && s > p.first) c = intersect_normal_with_polyline(false, t, a, b, p.first, s, line, met);
    // The panel's end belongs to the panel as well: a crossing on the wheel
    // line's point at cross beam s + 1 that rounding puts a hair into the
    // next segment is taken at the end of segment s. (This also keeps a
    // crossing just beyond the deck's last cross beam on the last segment.)
    if (c.segment == s + 1 && plan_distance(met, line[s]) <= CLOSE_TO_POINT * plan_distance(a, b)) {
        c.segment = s;
        c.fraction = 1.0;
    }
    // No point follows the deck's last cross beam.
    if (c.segment >= sways) {
        c.segment = sways - 1;
        c.fraction = 1.0;
    }
    return {c.segment, c.fraction};
}

void plan_panels(const Model& m, FatigueLanePlan& p, FatigueLanePlanning& out) {
    const std::int32_t sways = m.NUMBER_SWAY;
    std::vector<PlanPoint> centre(static_cast<std::size_t>(sways));
    for (std::int32_t s = 1; s <= sways; ++s) {
        const PlanPoint& p1 = p.wheel[0][static_cast<std::size_t>(s - 1)];
        const PlanPoint& p2 = p.wheel[1][static_cast<std::size_t>(s - 1)];
        centre[static_cast<std::size_t>(s - 1)] = {(p1.x + p2.x) / 2.0, (p1.y + p2.y) / 2.0};
    }
    double x = 0.0;
    for (std::int32_t s = p.first; s < p.last; ++s) {
        const PlanPoint& a = centre[static_cast<std::size_t>(s - 1)];
        const PlanPoint& b = centre[static_cast<std::size_t>(s)];
        FatigueLanePanel panel;
        panel.s = s;
        panel.length = plan_distance(a, b);
        out.shortest_panel = std::min(out.shortest_panel, panel.length);
        panel.span = span_of_panel(m, s);
        if (panel.span == 0) {
            if (std::find(out.panels_in_no_span.begin(), out.panels_in_no_span.end(), s) == out.panels_in_no_span.end())
                out.panels_in_no_span.push_back(s);
            panel.span = m.NUMBER_SPAN > 0 ? m.NUMBER_SPAN : 0;
        }
        const PanelSampling sampling = sample_panel(panel.length);
        panel.positions = sampling.steps + 1;
        panel.written = sampling.steps + (s == p.last - 1 ? 1 : 0);
        panel.first = p.x.size();
        const bool no_length = !(panel.length > NO_LENGTH);
        double t = 0.0;
        for (std::int32_t j = 0; j <= sampling.steps; ++j) {
            if (j > 0) {
                const double step = sampling.step(j);
                t += step;
                x += step;
            }
            p.x.push_back(x);
            for (int w = 0; w < 2; ++w) {
                // A panel without length takes each wheel line's ordinates
                // at cross beam s at all of its positions.
                p.crossing[w].push_back(no_length ? FatigueWheelCrossing{s, 0.0}
                                                  : wheel_crossing(p, w, t, a, b, s, sways));
            }
        }
        p.points += panel.written;
        p.record_bytes += FATIGUE_PANEL_HEADER_BYTES + FATIGUE_POINT_BYTES * panel.written;
        p.panels.push_back(panel);
    }
}

}  // namespace

FatigueLanePlanning plan_fatigue_lanes(const Model& m) {
    FatigueLanePlanning out;
    const std::int32_t sways = m.NUMBER_SWAY;
    out.lanes.resize(static_cast<std::size_t>(std::max(m.NUMBER_FATIGUE_LANE, 0)));
    for (std::int32_t lane = 1; lane <= m.NUMBER_FATIGUE_LANE; ++lane) {
        FatigueLanePlan& p = out.lanes[static_cast<std::size_t>(lane - 1)];
        p.lane = lane;
        p.first = m.FATIGUE_LANE_LINES(lane, 3);
        p.last = m.FATIGUE_LANE_LINES(lane, 4);
        p.record_bytes = FATIGUE_LANE_HEADER_BYTES;
        if (p.first >= p.last) {
            out.lanes_without_panel.push_back(lane);
            continue;
        }
        for (int w = 0; w < 2; ++w) {
            const std::int32_t id = m.FATIGUE_LANE_LINES(lane, w + 1);
            p.wheel[w].resize(static_cast<std::size_t>(sways));
            for (std::int32_t s = 1; s <= sways; ++s)
                p.wheel[w][static_cast<std::size_t>(s - 1)] = line_point_at_sway(m, id, s);
        }
        plan_panels(m, p, out);
        out.M = std::max(out.M, p.points);
    }
    return out;
}

}  // namespace ortelan
