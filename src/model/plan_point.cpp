/*
 * Looks up plan coordinates on a cross beam, translating beam number j into a point index first.
 */
#include "model/plan_point.h"

#include "model/model.h"

namespace ortelan {

PlanPoint line_point_at_sway(const Model& m, std::int32_t id, std::int32_t j) {
    const std::int32_t c = m.SWAY_CROSS_INDEX(j);
    if (id > 0) return {m.LINE_POINT(id, c, 1), m.LINE_POINT(id, c, 2)};
    return {m.GIRDER_POINT(-id, c, 1), m.GIRDER_POINT(-id, c, 2)};
}

}  // namespace ortelan
