#include "influence/l_load_rules.h"

namespace ortelan {

double impact_factor(const Model&, std::int32_t, std::int32_t) { return 1.0; }

double l_uniform_intensity(const Model&, double) { return 0.0; }

void integrate_cross_section_by_main_width(double, const ComponentRange&, std::int32_t ncomp, const TransverseLine&,
                                           const OwnPoint&, SideVector& maximum, SideVector& minimum) {
    for (std::int32_t k = 1; k <= ncomp; ++k) maximum(k) = minimum(k) = 0.0;
}

void sweep_l_load_band(const Model&, const LaneAlong&, const ComponentRange&, std::int32_t, double,
                       const ImpactSettings&, const OwnSections&, const Mat<double>&, const Mat<double>&,
                       SideVector& maximum, SideVector& minimum) {
    maximum = {};
    minimum = {};
}

void load_l_uniform_by_span(const Model&, const LaneAlong&, const ComponentRange&, std::int32_t,
                            const ImpactSettings&, const OwnSections&, const Mat<double>&, const Mat<double>&,
                            SideVector& maximum, SideVector& minimum) {
    maximum = {};
    minimum = {};
}

}  // namespace ortelan
