#include "influence/l_load_rules.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/model.h"

namespace ortelan {

namespace {

constexpr double kNarrowSegment = 1.0E-10;    // narrower segments carry no load
constexpr double kCoincidentPoints = 1.0E-8;  // a two-point section this narrow is empty
constexpr double kSignificant = 1.0E-10;      // smaller extremes leave a side at 0
constexpr int kLevelEvaluations = 100;
constexpr double kLevelTolerance = 0.001;  // of the main width
constexpr double kBandStep = 0.1;          // the band moves in steps of about this length
constexpr double kNarrowPair = 1.0E-10;    // section pairs closer than this carry no band load

enum class Side { positive, negative, none };

Side side_of_mode(std::string_view mode) {
    if (mode == "MAX") return Side::positive;
    if (mode == "MIN") return Side::negative;
    return Side::none;
}

// Length and doubled area of the positive (negative) part of the segments
// with every value reduced by `level`. A segment that crosses the level
// contributes the triangle on its side.
void measure_side(std::span<const LineSegment> segments, Side side, double level, double& length,
                  double& doubled_area) {
    length = 0.0;
    doubled_area = 0.0;
    for (const LineSegment& s : segments) {
        const double ya = s.ya - level;
        const double yb = s.yb - level;
        const double dx = s.xb - s.xa;
        if (side == Side::positive) {
            if (!(ya > 0.0 || yb > 0.0)) continue;
            if (ya < 0.0 || yb < 0.0) {
                double l = 0.0;
                if (ya >= 0.0) {
                    l = dx * ya / (ya - yb);
                    doubled_area += ya * l;
                } else {
                    l = dx * yb / (yb - ya);
                    doubled_area += yb * l;
                }
                length += l;
                continue;
            }
        } else {
            if (!(ya < 0.0 || yb < 0.0)) continue;
            if (ya > 0.0 || yb > 0.0) {
                double l = 0.0;
                if (ya <= 0.0) {
                    l = dx * ya / (ya - yb);
                    doubled_area += ya * l;
                } else {
                    l = dx * yb / (yb - ya);
                    doubled_area += yb * l;
                }
                length += l;
                continue;
            }
        }
        length += dx;
        doubled_area += (ya + yb) * dx;
    }
}

// The main-width value of one side whose extreme ordinate is `extreme`:
// twice the integral when the side is no wider than the main width, else
// width x c + half the doubled areas beyond c and beyond 0, the level c found
// by regula falsi between 0 and the extreme.
double main_width_value(std::span<const LineSegment> segments, Side side, double width, double extreme) {
    double length = 0.0;
    double doubled_area = 0.0;
    measure_side(segments, side, 0.0, length, doubled_area);
    if (!(length > width)) return doubled_area;

    double a = 0.0;
    double fa = length - width;
    double b = extreme;
    double fb = -width;
    double c = 0.0;
    double unused = 0.0;
    for (int evaluation = 1;; ++evaluation) {
        c = a + (b - a) * fa / (fa - fb);
        double length_c = 0.0;
        measure_side(segments, side, c, length_c, unused);
        const double fc = length_c - width;
        if (std::abs(fc) / width <= kLevelTolerance || evaluation >= kLevelEvaluations) break;
        if (fc > 0.0) {
            a = c;
            fa = fc;
        } else {
            b = c;
            fb = fc;
        }
    }
    double length_c = 0.0;
    double doubled_area_c = 0.0;
    measure_side(segments, side, c, length_c, doubled_area_c);
    return width * c + (doubled_area_c + doubled_area) * 0.5;
}

// The components first, first + step, ... of a range, in order.
struct ComponentList {
    std::int32_t count = 0;
    std::int32_t k[12]{};
};

ComponentList list_components(const ComponentRange& range) {
    ComponentList out;
    if (range.step == 0) return out;
    for (std::int32_t k = range.first; range.step > 0 ? k <= range.last : k >= range.last; k += range.step) {
        if (out.count == 12) break;
        out.k[out.count++] = k;
    }
    return out;
}

// The cross-section tables read along the carriageway, by plain pointers
// for the inner loops (their extents are checked once per call): the
// positions, the intervals' section counts, and per listed component its
// column of each value table (row t - 1 for section t).
struct LaneView {
    const double* positions = nullptr;
    const std::int32_t* section_counts = nullptr;
    const double* column_2[12]{};
    const double* column_1[12]{};

    double position(std::int32_t t) const { return positions[t - 1]; }
    std::int32_t first_section(std::int32_t k) const { return k == 1 ? 1 : section_counts[k - 2] + 1; }
    std::int32_t last_section(std::int32_t k) const { return section_counts[k - 1]; }
};

LaneView view_lane(const Model& m, std::int32_t intervals, const ComponentList& comps, const Mat<double>& values_2,
                   const Mat<double>& values_1) {
    LaneView v;
    v.positions = m.LANE_SECTION_POSITION.data();
    v.section_counts = m.INTERVAL_SECTION_COUNT.data();
    // The checked accessors stop a build with bounds checks here when a
    // table is shorter than the sections it is read for.
    const std::int32_t last = m.INTERVAL_SECTION_COUNT(intervals);
    (void)m.INTERVAL_SPAN(intervals);
    if (last < 1) return v;  // no sections: nothing is read
    (void)m.LANE_SECTION_POSITION(last);
    for (std::int32_t j = 0; j < comps.count; ++j) {
        const std::int32_t c = comps.k[j];
        (void)values_2(last, c);
        (void)values_1(last, c);
        v.column_2[j] = values_2.data() + (c - 1) * values_2.extent(1);
        v.column_1[j] = values_1.data() + (c - 1) * values_1.extent(1);
    }
    return v;
}

// The start values of a segment that begins at one of the element's own
// sections: the I-end (J-end) shear and axial components take the
// element-side totals.
struct OwnStarts {
    const OwnSections& own;

    bool at(std::int32_t t) const { return t == own.section_i || t == own.section_j; }

    void apply(std::int32_t t, std::int32_t c, double& start_2, double& start_1) const {
        const CurrentSection& s = own.section;
        if (t == own.section_i) {
            if (c == s.SHEAR_COMPONENT_I) {
                start_2 = own.shear_i_max;
                start_1 = own.shear_i_min;
            }
            if (c == s.AXIAL_COMPONENT_I) {
                start_2 = own.axial_i_max;
                start_1 = own.axial_i_min;
            }
        }
        if (t == own.section_j) {
            if (c == s.SHEAR_COMPONENT_J) {
                start_2 = own.shear_j_max;
                start_1 = own.shear_j_min;
            }
            if (c == s.AXIAL_COMPONENT_J) {
                start_2 = own.axial_j_max;
                start_1 = own.axial_j_min;
            }
        }
    }
};

// The positive and the negative side of one component, worked on side by
// side: each lane of the vector takes exactly the rounding its own scalar
// operation would, so the sums are those of two scalar loops.
using Sides = double __attribute__((vector_size(16)));

double interval_factor(const Model& m, const ImpactSettings& impact, std::int32_t k) {
    return impact.on ? impact_factor(m, impact.group, m.INTERVAL_SPAN(k)) : 1.0;
}

// The axial forces at both ends of an element grow with the opposite sign
// of the load: their extreme cases change places.
void exchange_axial_extremes(std::int32_t ncomp, SideVector& maximum, SideVector& minimum) {
    if (ncomp != 12) return;
    for (std::int32_t c : {1, 7}) std::swap(maximum(c), minimum(c));
}

}  // namespace

void measure_line_part_by_sign(std::span<const LineSegment> segments, std::string_view mode, double& length,
                               double& doubled_area, double level) {
    const Side side = side_of_mode(mode);
    if (side == Side::none) {
        doubled_area = 0.0;
        return;
    }
    measure_side(segments, side, level, length, doubled_area);
}

void measure_line_length_by_sign(std::span<const LineSegment> segments, std::string_view mode, double& length,
                                 double level) {
    const Side side = side_of_mode(mode);
    if (side == Side::none) return;
    double unused = 0.0;
    measure_side(segments, side, level, length, unused);
}

double impact_factor(const Model& m, std::int32_t group, std::int32_t span) {
    const double length = m.IMPACT_SPAN_LENGTH(group, span);
    if (length <= 0.0) return 1.0 - length;
    const char material = m.MATERIAL_TYPE.padded().front();
    if (material == 'R') return 1.0 + 7.0 / (length + 20.0);
    if (material == 'P') return 1.0 + 10.0 / (length + 25.0);
    return 1.0 + 20.0 / (length + 50.0);
}

double l_uniform_intensity(const Model& m, double span_length) {
    const bool older_units = m.METAL_E <= 99000000.0;
    if (span_length <= 80.0) return older_units ? 0.35 : 3.5;
    if (span_length <= 130.0) return older_units ? 0.43 - 0.001 * span_length : 4.3 - 0.01 * span_length;
    return older_units ? 0.3 : 3.0;
}

void integrate_cross_section_by_main_width(double main_width, const ComponentRange& range, std::int32_t ncomp,
                                           const TransverseLine& line, const OwnPoint& own, SideVector& maximum,
                                           SideVector& minimum) {
    for (std::int32_t k = 1; k <= std::min<std::int32_t>(ncomp, 12); ++k) maximum(k) = minimum(k) = 0.0;
    const std::int32_t n = line.n;
    if (n < 2) return;
    const Vec<double>& x = *line.x;
    const Mat<double>& v = *line.values;
    if (n == 2 && std::abs(x(2) - x(1)) <= kCoincidentPoints) return;

    thread_local std::vector<LineSegment> segments;
    segments.reserve(static_cast<std::size_t>(n));
    const ComponentList comps = list_components(range);
    for (std::int32_t j = 0; j < comps.count; ++j) {
        const std::int32_t k = comps.k[j];
        segments.clear();
        double top = -1.0E100;
        double bot = 1.0E100;
        for (std::int32_t i = 2; i <= n; ++i) {
            if (i - 1 == line.gap) continue;  // between the two carriageways
            if (x(i) - x(i - 1) < kNarrowSegment) continue;
            double ya = v(i - 1, k);
            double yb = v(i, k);
            if (own.side == -1 && i == own.point) {
                if (k == own.c1) yb = own.r1;
                if (k == own.c2) yb = own.r2;
            } else if (own.side == 1 && i - 1 == own.point) {
                if (k == own.c1) ya = own.r1;
                if (k == own.c2) ya = own.r2;
            }
            segments.push_back({x(i - 1), x(i), ya, yb});
            top = std::max({top, ya, yb});
            bot = std::min({bot, ya, yb});
        }
        if (top > kSignificant) maximum(k) = main_width_value(segments, Side::positive, main_width, top);
        if (bot < -kSignificant) minimum(k) = main_width_value(segments, Side::negative, main_width, bot);
    }
}

void sweep_l_load_band(const Model& m, const LaneAlong& lane, const ComponentRange& range, std::int32_t ncomp,
                       double band_length, const ImpactSettings& impact, const OwnSections& own,
                       const Mat<double>& values_2, const Mat<double>& values_1, SideVector& maximum,
                       SideVector& minimum) {
    maximum = {};
    minimum = {};
    const ComponentList comps = list_components(range);
    const std::int32_t intervals = lane.intervals;
    if (intervals < 1 || comps.count == 0) return;
    const LaneView lv = view_lane(m, intervals, comps, values_2, values_1);
    if (lv.last_section(intervals) < 1) return;
    const OwnStarts starts{own};

    // N steps of equal length take the band's start from the first section
    // until its end reaches the end of the carriageway.
    const double room = lane.LANE_LENGTH - band_length;
    const double steps = std::trunc(room / kBandStep);
    const double step = steps >= 1.0 ? room / steps : 0.0;
    const bool moves = steps >= 1.0 && std::isfinite(step) && step > 0.0;

    // An interval that ends at or before the band's start adds nothing now
    // or at any later place: those before k0 are passed over for good.
    std::int32_t k0 = 1;
    auto behind = [&](std::int32_t k, double start) {
        const std::int32_t w = lv.last_section(k);
        return w <= lv.first_section(k) ||
               start >= lane.INTERVAL_START[static_cast<std::size_t>(k - 1)] + lv.position(w);
    };

    double b0 = lv.position(1);
    std::int32_t factor_interval = 0;  // the interval whose impact factor `factor` is
    double factor = 1.0;
    for (;;) {
        Sides sums[12]{};
        const double b1 = b0 + band_length;
        while (k0 <= intervals && behind(k0, b0)) ++k0;
        for (std::int32_t k = k0; k <= intervals; ++k) {
            const std::int32_t u = lv.first_section(k);
            const std::int32_t w = lv.last_section(k);
            if (w <= u) continue;
            const double s = lane.INTERVAL_START[static_cast<std::size_t>(k - 1)];
            const double first = s + lv.position(u);
            const double last = s + lv.position(w);
            if (b1 <= first || b0 >= last) continue;  // no overlap of positive length
            const double lo = std::max(b0, first) - s;
            const double hi = std::min(b1, last) - s;
            if (k != factor_interval) {
                factor_interval = k;
                factor = interval_factor(m, impact, k);
            }
            // Only the pairs that overlap [lo, hi] add anything: from the first
            // whose end lies beyond lo up to the last that starts before hi.
            const double* ends = lv.positions;  // ends[t] is the position of section t + 1
            std::int32_t t = static_cast<std::int32_t>(std::upper_bound(ends + u, ends + w, lo) - ends);
            for (; t < w; ++t) {
                const double p0 = lv.position(t);
                if (!(p0 < hi)) break;
                const double p1 = lv.position(t + 1);
                const double width = p1 - p0;
                if (width < kNarrowPair) continue;
                const double a = std::max(p0, lo);
                const double b = std::min(p1, hi);
                if (!(a < b)) continue;
                // A pair wholly under the band needs no division: 0 / width
                // and width / width are exactly 0 and 1.
                const double ra = a == p0 ? 0.0 : (a - p0) / width;
                const double rb = b == p1 ? 1.0 : (b - p0) / width;
                const double weight = 0.5 * factor * (b - a);
                const bool own_start = starts.at(t);
                const Sides vra = {ra, ra};
                const Sides vrb = {rb, rb};
                const Sides vw = {weight, weight};
                for (std::int32_t j = 0; j < comps.count; ++j) {
                    const double* v2 = lv.column_2[j] + (t - 1);
                    const double* v1 = lv.column_1[j] + (t - 1);
                    Sides start = {v2[0], v1[0]};
                    if (own_start) {
                        double s2 = v2[0];
                        double s1 = v1[0];
                        starts.apply(t, comps.k[j], s2, s1);
                        start = Sides{s2, s1};
                    }
                    const Sides end = {v2[1], v1[1]};
                    const Sides d = end - start;
                    sums[j] += ((start + d * vra) + (start + d * vrb)) * vw;
                }
            }
        }
        for (std::int32_t j = 0; j < comps.count; ++j) {
            const std::int32_t c = comps.k[j];
            maximum(c) = std::max(maximum(c), sums[j][0]);
            minimum(c) = std::min(minimum(c), sums[j][1]);
        }
        if (!moves || lane.LANE_LENGTH <= b1) break;
        b0 += step;
    }
    exchange_axial_extremes(ncomp, maximum, minimum);
}

void load_l_uniform_by_span(const Model& m, const LaneAlong& lane, const ComponentRange& range, std::int32_t ncomp,
                            const ImpactSettings& impact, const OwnSections& own, const Mat<double>& values_2,
                            const Mat<double>& values_1, SideVector& maximum, SideVector& minimum) {
    maximum = {};
    minimum = {};
    const ComponentList comps = list_components(range);
    const std::int32_t intervals = lane.intervals;
    if (intervals < 1 || comps.count == 0) return;
    const LaneView lv = view_lane(m, intervals, comps, values_2, values_1);
    const OwnStarts starts{own};
    for (std::int32_t k = 1; k <= intervals; ++k) {
        const double p2 = l_uniform_intensity(m, m.IMPACT_SPAN_LENGTH(1, m.INTERVAL_SPAN(k)));
        const double factor = interval_factor(m, impact, k);
        const std::int32_t w = lv.last_section(k);
        for (std::int32_t t = lv.first_section(k); t < w; ++t) {
            const double width = lv.position(t + 1) - lv.position(t);
            const bool own_start = starts.at(t);
            for (std::int32_t j = 0; j < comps.count; ++j) {
                const std::int32_t c = comps.k[j];
                const double* v2 = lv.column_2[j] + (t - 1);
                const double* v1 = lv.column_1[j] + (t - 1);
                double s2 = v2[0];
                double s1 = v1[0];
                if (own_start) starts.apply(t, c, s2, s1);
                maximum(c) += (s2 + v2[1]) * width * 0.5 * p2 * factor;
                minimum(c) += (s1 + v1[1]) * width * 0.5 * p2 * factor;
            }
        }
    }
    exchange_axial_extremes(ncomp, maximum, minimum);
}

}  // namespace ortelan
