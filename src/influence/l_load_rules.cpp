#include "influence/l_load_rules.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "influence/dead_load_items.h"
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

// One segment of a transverse line as the level search reads it: its
// width (end minus start position) and its two ordinates.
struct LevelSegment {
    double dx = 0.0;
    double ya = 0.0;
    double yb = 0.0;
};

double width_of(const LineSegment& s) { return s.xb - s.xa; }
double width_of(const LevelSegment& s) { return s.dx; }

// Length and doubled area of the positive (negative) part of the segments
// with every value reduced by `level`. A segment that crosses the level
// contributes the triangle on its side. Only the measures asked for are
// stored; each is summed segment by segment in order.
template <Side side, bool want_length, bool want_area, class Segment>
void measure_side(std::span<const Segment> segments, double level, double& length, double& doubled_area) {
    double sum_length = 0.0;
    double sum_area = 0.0;
    for (const Segment& s : segments) {
        const double ya = s.ya - level;
        const double yb = s.yb - level;
        const double dx = width_of(s);
        // The negative side is the positive side of the negated values;
        // negation is exact, so both sides see the same quotients.
        const double pa = side == Side::positive ? ya : -ya;
        const double pb = side == Side::positive ? yb : -yb;
        if (!(pa > 0.0 || pb > 0.0)) continue;
        if (pa < 0.0 || pb < 0.0) {
            double l = 0.0;
            if (pa >= 0.0) {
                l = dx * pa / (pa - pb);
                if constexpr (want_area) sum_area += ya * l;
            } else {
                l = dx * pb / (pb - pa);
                if constexpr (want_area) sum_area += yb * l;
            }
            if constexpr (want_length) sum_length += l;
            continue;
        }
        if constexpr (want_length) sum_length += dx;
        if constexpr (want_area) sum_area += (ya + yb) * dx;
    }
    if constexpr (want_length) length = sum_length;
    if constexpr (want_area) doubled_area = sum_area;
}

template <bool want_length, bool want_area>
void measure_by_side(std::span<const LineSegment> segments, Side side, double level, double& length,
                     double& doubled_area) {
    if (side == Side::positive)
        measure_side<Side::positive, want_length, want_area>(segments, level, length, doubled_area);
    else
        measure_side<Side::negative, want_length, want_area>(segments, level, length, doubled_area);
}

// The test |fc| / width <= kLevelTolerance of the level search without its
// division: the quotient never falls as |fc| grows, so the test holds
// exactly for |fc| up to the largest value that still passes it, found once
// per width next to tolerance x width. A width outside the normal range keeps
// the division.
class LevelTolerance {
public:
    explicit LevelTolerance(double width) : width_(width) {
        if (!(width >= 1.0E-100 && width <= 1.0E100)) return;
        double limit = kLevelTolerance * width;
        for (int n = 0; n < 64 && !passes(limit); ++n) limit = std::nextafter(limit, 0.0);
        for (int n = 0; n < 64; ++n) {
            const double next = std::nextafter(limit, 1.0E300);
            if (!passes(next)) {
                exact_ = passes(limit);
                limit_ = limit;
                return;
            }
            limit = next;
        }
    }

    bool met(double fc) const { return exact_ ? std::abs(fc) <= limit_ : passes(std::abs(fc)); }

private:
    bool passes(double size) const { return size / width_ <= kLevelTolerance; }

    double width_ = 0.0;
    double limit_ = 0.0;
    bool exact_ = false;
};

// The main-width value of one side whose extreme ordinate is `extreme`:
// twice the integral when the side is no wider than the main width, else
// width x c + half the doubled areas beyond c and beyond 0, the level c found
// by regula falsi between 0 and the extreme. `segments` may leave out those
// wholly on the other side of 0: the level stays on the side's own side of
// 0, where they add nothing.
template <Side side>
double main_width_value(std::span<const LevelSegment> segments, double width, const LevelTolerance& tolerance,
                        double extreme) {
    double length = 0.0;
    double doubled_area = 0.0;
    measure_side<side, true, true>(segments, 0.0, length, doubled_area);
    if (!(length > width)) return doubled_area;

    // Every level's doubled area is taken along with its length: the last
    // level's is the one kept.
    double a = 0.0;
    double fa = length - width;
    double b = extreme;
    double fb = -width;
    double c = 0.0;
    double doubled_area_c = 0.0;
    for (int evaluation = 1;; ++evaluation) {
        c = a + (b - a) * fa / (fa - fb);
        double length_c = 0.0;
        measure_side<side, true, true>(segments, c, length_c, doubled_area_c);
        const double fc = length_c - width;
        if (tolerance.met(fc) || evaluation >= kLevelEvaluations) break;
        if (fc > 0.0) {
            a = c;
            fa = fc;
        } else {
            b = c;
            fb = fc;
        }
    }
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

// What a pair of neighbouring sections adds for one component, both sides
// side by side, as far as it does not depend on the band's place: the start
// value s, the rise d to the end value, the values s + d x 0 and s + d x 1
// at the pair's ends, and the whole pair's term (both ends' values times
// half the factor times the width) for a band that covers it.
struct PairTerms {
    Sides start;
    Sides rise;
    Sides at_start;
    Sides at_end;
    Sides whole;
};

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
    measure_by_side<true, true>(segments, side, level, length, doubled_area);
}

void measure_line_length_by_sign(std::span<const LineSegment> segments, std::string_view mode, double& length,
                                 double level) {
    const Side side = side_of_mode(mode);
    if (side == Side::none) return;
    double unused = 0.0;
    measure_by_side<true, false>(segments, side, level, length, unused);
}

double impact_factor(const Model& m, std::int32_t group, std::int32_t span) {
    const double length = m.IMPACT_SPAN_LENGTH(group, span);
    if (length <= 0.0) return 1.0 - length;
    const char material = m.MATERIAL_TYPE.padded().front();
    if (material == 'R') return 1.0 + 7.0 / (length + 20.0);
    if (material == 'P') return 1.0 + 10.0 / (length + 25.0);
    return 1.0 + 20.0 / (length + 50.0);
}

// The uniform load follows the span law of the crowd.
double l_uniform_intensity(const Model& m, double span_length) { return crowd_intensity(span_length, m.METAL_E); }

void integrate_cross_section_by_main_width(double main_width, const ComponentRange& range, std::int32_t ncomp,
                                           const TransverseLine& line, const OwnPoint& own, SideVector& maximum,
                                           SideVector& minimum) {
    for (std::int32_t k = 1; k <= std::min<std::int32_t>(ncomp, 12); ++k) maximum(k) = minimum(k) = 0.0;
    const std::int32_t n = line.n;
    if (n < 2) return;
    const Vec<double>& x = *line.x;
    const Mat<double>& v = *line.values;
    if (n == 2 && std::abs(x(2) - x(1)) <= kCoincidentPoints) return;

    // The segments that carry load (not across the gap, not too narrow) are
    // the same for every component; per component those reaching above 0
    // serve the positive side, those reaching below 0 the negative one.
    thread_local std::vector<std::int32_t> ends;
    thread_local std::vector<double> widths;
    thread_local std::vector<LevelSegment> above, below;
    ends.clear();
    widths.clear();
    ends.reserve(static_cast<std::size_t>(n));
    widths.reserve(static_cast<std::size_t>(n));
    above.reserve(static_cast<std::size_t>(n));
    below.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 2; i <= n; ++i) {
        if (i - 1 == line.gap) continue;  // between the two carriageways
        const double dx = x(i) - x(i - 1);
        if (dx < kNarrowSegment) continue;
        ends.push_back(i);
        widths.push_back(dx);
    }
    const LevelTolerance tolerance(main_width);
    const ComponentList comps = list_components(range);
    for (std::int32_t j = 0; j < comps.count; ++j) {
        const std::int32_t k = comps.k[j];
        above.clear();
        below.clear();
        double top = -1.0E100;
        double bot = 1.0E100;
        for (std::size_t e = 0; e < ends.size(); ++e) {
            const std::int32_t i = ends[e];
            double ya = v(i - 1, k);
            double yb = v(i, k);
            if (own.side == -1 && i == own.point) {
                if (k == own.c1) yb = own.r1;
                if (k == own.c2) yb = own.r2;
            } else if (own.side == 1 && i - 1 == own.point) {
                if (k == own.c1) ya = own.r1;
                if (k == own.c2) ya = own.r2;
            }
            if (ya > 0.0 || yb > 0.0) above.push_back({widths[e], ya, yb});
            if (ya < 0.0 || yb < 0.0) below.push_back({widths[e], ya, yb});
            top = std::max({top, ya, yb});
            bot = std::min({bot, ya, yb});
        }
        if (top > kSignificant) maximum(k) = main_width_value<Side::positive>(above, main_width, tolerance, top);
        if (bot < -kSignificant) minimum(k) = main_width_value<Side::negative>(below, main_width, tolerance, bot);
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
    const std::int32_t count = comps.count;

    // The terms of every pair within an interval, once per call: the
    // band's places then add the whole pairs under it as they stand and
    // work out the two cut ones from their start values and rises.
    thread_local std::vector<PairTerms> pair_terms;
    const std::int32_t sections = lv.last_section(intervals);
    pair_terms.resize(static_cast<std::size_t>(sections) * static_cast<std::size_t>(count));
    for (std::int32_t k = 1; k <= intervals; ++k) {
        const std::int32_t u = lv.first_section(k);
        const std::int32_t w = lv.last_section(k);
        if (w <= u) continue;
        const double factor = interval_factor(m, impact, k);
        for (std::int32_t t = u; t < w; ++t) {
            const double width = lv.position(t + 1) - lv.position(t);
            const double weight = 0.5 * factor * width;
            const Sides vw = {weight, weight};
            const bool own_start = starts.at(t);
            PairTerms* terms = pair_terms.data() + static_cast<std::size_t>(t - 1) * static_cast<std::size_t>(count);
            for (std::int32_t j = 0; j < count; ++j) {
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
                PairTerms& p = terms[j];
                p.start = start;
                p.rise = end - start;
                p.at_start = start + p.rise * Sides{0.0, 0.0};
                p.at_end = start + p.rise * Sides{1.0, 1.0};
                p.whole = (p.at_start + p.at_end) * vw;
            }
        }
    }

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
                const PairTerms* terms =
                    pair_terms.data() + static_cast<std::size_t>(t - 1) * static_cast<std::size_t>(count);
                const bool from_start = a == p0;
                const bool to_end = b == p1;
                if (from_start && to_end) {
                    for (std::int32_t j = 0; j < count; ++j) sums[j] += terms[j].whole;
                    continue;
                }
                // A cut pair: the values at the band's ends within it,
                // (s + d x ra) + (s + d x rb), times half the factor times
                // the covered length.
                const double weight = 0.5 * factor * (b - a);
                const Sides vw = {weight, weight};
                if (from_start) {
                    const double rb = (b - p0) / width;
                    const Sides vrb = {rb, rb};
                    for (std::int32_t j = 0; j < count; ++j) {
                        const PairTerms& p = terms[j];
                        sums[j] += (p.at_start + (p.start + p.rise * vrb)) * vw;
                    }
                } else if (to_end) {
                    const double ra = (a - p0) / width;
                    const Sides vra = {ra, ra};
                    for (std::int32_t j = 0; j < count; ++j) {
                        const PairTerms& p = terms[j];
                        sums[j] += ((p.start + p.rise * vra) + p.at_end) * vw;
                    }
                } else {
                    const double ra = (a - p0) / width;
                    const double rb = (b - p0) / width;
                    const Sides vra = {ra, ra};
                    const Sides vrb = {rb, rb};
                    for (std::int32_t j = 0; j < count; ++j) {
                        const PairTerms& p = terms[j];
                        sums[j] += ((p.start + p.rise * vra) + (p.start + p.rise * vrb)) * vw;
                    }
                }
            }
        }
        for (std::int32_t j = 0; j < count; ++j) {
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
