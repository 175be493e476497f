#include "influence/live_sections.h"

#include "model/model.h"

namespace ortelan {

void build_live_load_cross_sections(Model& m, WorkFileSet&) {
    m.NUMBER_INTERVAL = 0;
    m.NUMBER_LIVE_SECTION = 0;
}

void intersect_slope_line_with_segment(PlanPoint&, double, const PlanPoint&, const PlanPoint&) {}

SegmentFoot project_point_to_segment(const PlanPoint& p, const PlanPoint&, const PlanPoint&) { return {p, 0}; }

PolylineCrossing intersect_normal_with_polyline(bool, double, const PlanPoint&, const PlanPoint&, std::int32_t,
                                                std::int32_t, const PlanPoint*, PlanPoint&) {
    return {};
}

}  // namespace ortelan
