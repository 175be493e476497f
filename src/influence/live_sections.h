#pragma once
// The live-load cross sections of a carriageway: the aggregation intervals
// along it, the transverse sections in each interval and their crossings
// with the carriageway's edge lines and the girders (LaneCrossSection), and
// the plan geometry they are built with.
#include <cstdint>

#include "model/plan_point.h"

namespace ortelan {

struct Model;
struct WorkFileSet;

// Rebuilds the LaneCrossSection tables (LIVE_EDGE_LINE, NUMBER_INTERVAL,
// INTERVAL_RANGE, INTERVAL_SPAN, INTERVAL_SECTION_COUNT, NUMBER_LIVE_SECTION,
// LANE_SECTION_POSITION, LANE_SECTION_FLAG, LANE_SECTION_FIRST_COUNT,
// LANE_SECTION_REF_1/2, LANE_SECTION_X_1/2) for the kind m.LIVE_KIND (2..5)
// and lists them in the check listing. LINE_POINT leaves the call as it
// entered it. Section tables that are not allocated yet are created here at
// MAX_LIVE_SECTION (x MAX_GIRDER + 5). A section line that meets neither its
// lines nor the end cross beams of its interval (degenerate plan geometry
// included), an edge pair given without its second line, and a count beyond
// its capacity end the program with status 1.
void build_live_load_cross_sections(Model& m, WorkFileSet& files);

// Creates the per-section point tables the live-load loop works on
// (LANE_SECTION_FLAG, LANE_SECTION_FIRST_COUNT, LANE_SECTION_REF_1/2,
// LANE_SECTION_X_1/2 and LANE_SECTION_VALUES_1/2) at MAX_LIVE_SECTION
// sections of MAX_GIRDER + 5 points; all values 0.
void create_lane_section_tables(Model& m);

// Replaces p by the crossing of the line through p with plan slope `slope`
// and the line through a and b.
void intersect_slope_line_with_segment(PlanPoint& p, double slope, const PlanPoint& a, const PlanPoint& b);

// The girders that bracket line id `id` (deck line > 0, girder -g) across the
// deck at cross beam j: (lo, hi) = (0, 1) before girder 1, (g, g) on girder
// g, (g - 1, g) between two girders, (NG, NG + 1) beyond the last. lo and hi
// are left as they are when the deck has no girder.
void locate_distance_in_stations(const Model& m, std::int32_t id, std::int32_t j, std::int32_t& lo, std::int32_t& hi);

// The foot of the perpendicular from p on the line ab, and where it lies:
// 0 between a and b (ends included), 1 before a, 2 beyond b.
struct SegmentFoot {
    PlanPoint foot;
    std::int32_t code = 0;
};
SegmentFoot project_point_to_segment(const PlanPoint& p, const PlanPoint& a, const PlanPoint& b);

// The crossing of the normal to ab at signed distance d from a with the
// polyline of points first..last (point i is polyline[i - 1]); `extend`
// allows a crossing on the extension of the first or last segment. Returns
// the segment i (crossing between points i and i + 1; 0 when none) and the
// fraction along it; x is set to the crossing, unchanged when there is none.
// Coincident a and b give no crossing; a segment of zero length is passed
// over.
struct PolylineCrossing {
    std::int32_t segment = 0;
    double fraction = 0.0;
};
PolylineCrossing intersect_normal_with_polyline(bool extend, double d, const PlanPoint& a, const PlanPoint& b,
                                                std::int32_t first, std::int32_t last, const PlanPoint* polyline,
                                                PlanPoint& x);

}  // namespace ortelan
