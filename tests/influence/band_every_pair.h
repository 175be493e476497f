/*
 * Moves a load band of length d along a lane and integrates the influence ordinates under it,
 * keeping the extreme sums per component. Each band place starts new sums, which gather the
 * covered part of each section pair in each interval. Only the finished sums of a place are
 * compared with the extremes. The values_2 table feeds the maxima and values_1 the minima.
 */
#pragma once
// The band sweep of the L load as the rule states it: every interval and
// every section pair at every band place, with the same arithmetic per pair
// as the sweep itself. The test of the sweep's window and its benchmark
// compare the sweep with it bit for bit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "influence/l_load_rules.h"
#include "model/model.h"

namespace ortelan::test {

inline void sweep_every_pair(const Model& m, const LaneAlong& lane, const Mat<double>& values_2,
                             const Mat<double>& values_1, double d, const ComponentRange& range, std::int32_t ncomp,
                             const ImpactSettings& impact, const OwnSections& own, SideVector& maximum,
                             SideVector& minimum) {
    // Starting from zero means that a place which only lowers a component leaves its maximum at 0,
    // and likewise for the minimum.
    maximum = {};
    minimum = {};
    std::int32_t comps[12]{};
    std::size_t count = 0;
    for (std::int32_t c = range.first; c <= range.last && count < 12; c += range.step) comps[count++] = c;
    const double room = lane.LANE_LENGTH - d;
    // The step is stretched so that the last place ends at the lane end: a room of 1.05 gives 10
    // steps of 0.105. With less than 0.1 of room only the first place is used.
    const double steps = std::trunc(room / 0.1);
    const double step = steps >= 1.0 ? room / steps : 0.0;
    double b0 = m.LANE_SECTION_POSITION(1);
    for (;;) {
        double positive[12]{}, negative[12]{};
        for (std::int32_t k = 1; k <= lane.intervals; ++k) {
            // The section counts are cumulative: with counts 5 and 9, interval 2 owns sections 6
            // to 9.
            const std::int32_t u = k == 1 ? 1 : m.INTERVAL_SECTION_COUNT(k - 1) + 1;
            const std::int32_t w = m.INTERVAL_SECTION_COUNT(k);
            const double s = lane.INTERVAL_START[static_cast<std::size_t>(k - 1)];
            const double first = s + m.LANE_SECTION_POSITION(u);
            const double last = s + m.LANE_SECTION_POSITION(w);
            if (b0 + d < first || b0 > last) continue;
            // Subtracting s brings the band ends into the interval's own coordinates, in which the
            // section positions are given.
            const double lo = std::max(b0, first) - s;
            const double hi = std::min(b0 + d, last) - s;
            const double factor = impact.on ? impact_factor(m, impact.group, m.INTERVAL_SPAN(k)) : 1.0;
            for (std::int32_t t = u; t < w; ++t) {
                const double p0 = m.LANE_SECTION_POSITION(t);
                const double p1 = m.LANE_SECTION_POSITION(t + 1);
                const double width = p1 - p0;
                // Sections at the same position enclose no area and would make the ratios below
                // divide by zero.
                if (width < 1.0E-10) continue;
                const double a = std::max(p0, lo);
                const double b = std::min(p1, hi);
                if (!(a < b)) continue;
                const double ra = (a - p0) / width;
                const double rb = (b - p0) / width;
                // Trapezoid rule: for a pair from 2 to 4 with ordinates 0 and 2 and the band over
                // 3 to 4, the ends give 1 and 2, and the area is 0.5 x 1 x 3 = 1.5.
                const double weight = 0.5 * factor * (b - a);
                for (std::size_t j = 0; j < count; ++j) {
                    const std::int32_t c = comps[j];
                    double s2 = values_2(t, c);
                    double s1 = values_1(t, c);
                    // The own values replace only the start of the pair that begins at the
                    // section. The pair ending there keeps the table value, so the ordinate can
                    // jump.
                    if (t == own.section_i && c == own.section.SHEAR_COMPONENT_I)
                        s2 = own.shear_i_max, s1 = own.shear_i_min;
                    if (t == own.section_i && c == own.section.AXIAL_COMPONENT_I)
                        s2 = own.axial_i_max, s1 = own.axial_i_min;
                    if (t == own.section_j && c == own.section.SHEAR_COMPONENT_J)
                        s2 = own.shear_j_max, s1 = own.shear_j_min;
                    if (t == own.section_j && c == own.section.AXIAL_COMPONENT_J)
                        s2 = own.axial_j_max, s1 = own.axial_j_min;
                    const double d2 = values_2(t + 1, c) - s2;
                    const double d1 = values_1(t + 1, c) - s1;
                    // Keep this order of operations, since regrouping the terms can change the
                    // last bits.
                    positive[j] += ((s2 + d2 * ra) + (s2 + d2 * rb)) * weight;
                    negative[j] += ((s1 + d1 * ra) + (s1 + d1 * rb)) * weight;
                }
            }
        }
        for (std::size_t j = 0; j < count; ++j) {
            maximum(comps[j]) = std::max(maximum(comps[j]), positive[j]);
            minimum(comps[j]) = std::min(minimum(comps[j]), negative[j]);
        }
        // Tested after the sums are compared, so the place that reaches the lane end still counts.
        if (steps < 1.0 || lane.LANE_LENGTH <= b0 + d) break;
        b0 += step;
    }
    // Components 1 and 7 change sides: extremes 5 and -3 leave -3 in maximum and 5 in minimum.
    if (ncomp == 12) {
        std::swap(maximum(1), minimum(1));
        std::swap(maximum(7), minimum(7));
    }
}

}  // namespace ortelan::test
