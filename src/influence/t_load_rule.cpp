#include "influence/t_load_rule.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/grid_common.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/workfile.h"

namespace ortelan {

namespace {

// Positions closer than this count as one (m): candidates built from
// different points by whole vehicle widths, and the least spacing of two
// vehicles, are compared with it.
constexpr double POSITION_TOLERANCE = 1.0E-9;
// Segments narrower than this carry no interpolation (m).
constexpr double NARROW_SEGMENT = 1.0E-10;

// The distance from the left wheel to the last place the left wheel may take
// before the carriageway's right edge.
constexpr double RIGHT_BOUND_OFFSET = T_WHEEL_SPACING + T_EDGE_DISTANCE;

std::size_t candidate_capacity(std::int32_t points, double width) {
    const double shifts = std::floor(std::max(width, 0.0) / T_VEHICLE_WIDTH) + 2.0;
    return static_cast<std::size_t>(2 * std::max(points, 1) + 2) * static_cast<std::size_t>(shifts);
}

// Adds base + j x T_VEHICLE_WIDTH for every whole j that keeps it in [lo, hi].
void add_shifted(std::vector<double>& out, double base, double lo, double hi) {
    const double j_low = std::ceil((lo - POSITION_TOLERANCE - base) / T_VEHICLE_WIDTH);
    const double j_high = std::floor((hi + POSITION_TOLERANCE - base) / T_VEHICLE_WIDTH);
    for (double j = j_low; j <= j_high; j += 1.0) out.push_back(std::clamp(base + j * T_VEHICLE_WIDTH, lo, hi));
}

// For the ascending candidates moved by `shift` (the left wheel, or the right
// wheel T_WHEEL_SPACING further on) within the points a..b: the segment under
// each wheel (its left point) and the relative place in it, into entry
// `slot` of the candidate's pair. A wheel within POSITION_TOLERANCE of a
// point stands on it (relative place 0 or 1); a wheel on coincident points
// takes the segment that ends there.
void locate(const Vec<double>& x, std::int32_t a, std::int32_t b, const std::vector<double>& position, double shift,
            std::vector<std::int32_t>& segment, std::vector<double>& weight, std::size_t slot) {
    std::int32_t s = a;
    for (std::size_t i = 0; i < position.size(); ++i) {
        const double u = position[i] + shift;
        while (s < b - 1 && x(s + 1) < u - POSITION_TOLERANCE) ++s;
        const double width = x(s + 1) - x(s);
        double t = 0.0;
        if (x(s + 1) - u <= POSITION_TOLERANCE)
            t = 1.0;
        else if (u - x(s) > POSITION_TOLERANCE && width >= NARROW_SEGMENT)
            t = std::clamp((u - x(s)) / width, 0.0, 1.0);
        segment[2 * i + slot] = s;
        weight[2 * i + slot] = t;
    }
}

// Builds the candidates of the carriageway of points a..b (b > a) into the
// scratch; false when no vehicle fits.
bool build_candidates(const Vec<double>& x, std::int32_t a, std::int32_t b, TLoadScratch& w) {
    const double lo = x(a) + T_EDGE_DISTANCE;
    const double hi = x(b) - RIGHT_BOUND_OFFSET;
    w.position.clear();
    if (hi < lo - POSITION_TOLERANCE) return false;
    const double top = std::max(lo, hi);
    add_shifted(w.position, lo, lo, top);
    add_shifted(w.position, top, lo, top);
    for (std::int32_t i = a; i <= b; ++i) {
        add_shifted(w.position, x(i), lo, top);
        add_shifted(w.position, x(i) - T_WHEEL_SPACING, lo, top);
    }
    std::sort(w.position.begin(), w.position.end());
    std::size_t kept = 0;
    for (const double u : w.position)
        if (kept == 0 || u - w.position[kept - 1] > POSITION_TOLERANCE) w.position[kept++] = u;
    w.position.resize(kept);

    const std::size_t c = kept;
    w.segment.resize(2 * c);
    w.weight.resize(2 * c);
    w.previous.resize(c);
    w.best_max.resize(c + 1);
    w.best_min.resize(c + 1);
    locate(x, a, b, w.position, 0.0, w.segment, w.weight, 0);
    locate(x, a, b, w.position, T_WHEEL_SPACING, w.segment, w.weight, 1);
    // previous[i]: how many candidates (a prefix, as they ascend) leave room
    // for a vehicle at candidate i.
    std::size_t room = 0;
    for (std::size_t i = 0; i < c; ++i) {
        while (room < i && w.position[room] <= w.position[i] - T_VEHICLE_WIDTH + POSITION_TOLERANCE) ++room;
        w.previous[i] = static_cast<std::int32_t>(room);
    }
    return true;
}

// The ordinate of component k under a wheel in segment s at relative place
// t. With an own point of the component (`own_value` set), the element-side
// value r holds at the point q itself and at q's end of the segment on the
// element side (side -1 the segment ending at q, 1 the one starting there).
double ordinate(const Mat<double>& v, std::int32_t k, std::int32_t s, double t, const OwnPoint& own, bool own_value,
                double r) {
    double start = v(s, k), end = v(s + 1, k);
    if (own_value) {
        const std::int32_t q = own.point;
        if ((t == 1.0 && s + 1 == q) || (t == 0.0 && s == q)) return r;
        if (own.side < 0 && s + 1 == q) end = r;
        if (own.side > 0 && s == q) start = r;
    }
    return start + (end - start) * t;
}

// The best sets of vehicles on the carriageway for component k: the largest
// and the smallest sum of the two wheels' ordinates.
void search_component(const Mat<double>& v, std::int32_t k, const OwnPoint& own, TLoadScratch& w, double& largest,
                      double& smallest) {
    const std::size_t c = w.position.size();
    const bool own_value = own.side != 0 && (k == own.c1 || k == own.c2);
    const double r = k == own.c2 ? own.r2 : own.r1;
    w.best_max[0] = 0.0;
    w.best_min[0] = 0.0;
    for (std::size_t i = 0; i < c; ++i) {
        const double sum = ordinate(v, k, w.segment[2 * i], w.weight[2 * i], own, own_value, r) +
                           ordinate(v, k, w.segment[2 * i + 1], w.weight[2 * i + 1], own, own_value, r);
        const auto before = static_cast<std::size_t>(w.previous[i]);
        w.best_max[i + 1] = std::max(w.best_max[i], sum + w.best_max[before]);
        w.best_min[i + 1] = std::min(w.best_min[i], sum + w.best_min[before]);
    }
    largest = w.best_max[c];
    smallest = w.best_min[c];
}

struct RuleTexts {
    std::string head = to_cp932("の載荷方法：");
    std::string wheel_load = to_cp932("    輪荷重 P =");
    std::string kn = to_cp932(" kN（1 台に 2 輪、集中荷重）");
    std::string tf = to_cp932(" tf（1 台に 2 輪、集中荷重）");
    std::string spacing = to_cp932("    車輪間隔 =");
    std::string spacing_tail = to_cp932(" m（橋軸直角方向）");
    std::string width = to_cp932("    1 台の占有幅 =");
    std::string width_tail = to_cp932(" m（台数は制限なし、車両は一つの車道内、車道の間には載せない）");
    std::string edge = to_cp932("    車輪中心から車道端までの最小距離 =");
    std::string edge_tail = to_cp932(" m");
    std::string along = to_cp932("    橋軸方向の軸 =");
    std::string along_tail = to_cp932(" 組（横断面の上に載荷）");
    std::string impact = to_cp932("    衝撃係数：L荷重と同じ（変位には考慮しない）");
    std::string floor = to_cp932("    床組部材の係数は適用しない（A活荷重とB活荷重は同じ値）");
};

const RuleTexts& rule_texts() {
    static const RuleTexts t;
    return t;
}

}  // namespace

double t_wheel_load(double metal_e) { return uses_older_units(metal_e) ? T_WHEEL_LOAD_OLDER_UNITS : T_WHEEL_LOAD; }

TLoadScratch::TLoadScratch(std::int32_t max_points, double max_width) { reserve(max_points, max_width); }

void TLoadScratch::reserve(std::int32_t max_points, double max_width) {
    const std::size_t c = candidate_capacity(max_points, max_width);
    position.reserve(c);
    segment.reserve(2 * c);
    weight.reserve(2 * c);
    previous.reserve(c);
    best_max.reserve(c + 1);
    best_min.reserve(c + 1);
}

void place_t_load_across(double wheel_load, const TransverseLine& line, const ComponentRange& range,
                         const OwnPoint& own, TLoadScratch& scratch, SideVector& maximum, SideVector& minimum) {
    maximum = {};
    minimum = {};
    if (line.n < 2 || line.x == nullptr || line.values == nullptr) return;
    const std::int32_t gap = (line.gap >= 1 && line.gap < line.n) ? line.gap : line.n;
    const std::int32_t first[2] = {1, gap + 1};
    const std::int32_t last[2] = {gap, line.n};
    const std::int32_t step = range.step > 0 ? range.step : 0;
    for (int side = 0; side < 2; ++side) {
        if (last[side] <= first[side]) continue;
        if (!build_candidates(*line.x, first[side], last[side], scratch)) continue;
        for (std::int32_t k = range.first; k <= range.last; k += step) {
            if (k >= 1 && k <= 12) {
                double largest = 0.0, smallest = 0.0;
                search_component(*line.values, k, own, scratch, largest, smallest);
                maximum(k) += wheel_load * largest;
                minimum(k) += wheel_load * smallest;
            }
            if (step == 0) break;
        }
    }
}

void write_t_load_rule_lines(TextFile& chk, std::string_view kind_name, double metal_e) {
    const RuleTexts& t = rule_texts();
    const bool older = uses_older_units(metal_e);
    chk.write_line(blank_line());
    chk.write_line(free_line({kind_name, t.head}));
    chk.write_line(free_line({t.wheel_load, t_wheel_load(metal_e), older ? t.tf : t.kn}));
    chk.write_line(free_line({t.spacing, T_WHEEL_SPACING, t.spacing_tail}));
    chk.write_line(free_line({t.width, T_VEHICLE_WIDTH, t.width_tail}));
    chk.write_line(free_line({t.edge, T_EDGE_DISTANCE, t.edge_tail}));
    chk.write_line(free_line({t.along, 1, t.along_tail}));
    chk.write_line(free_line({t.impact}));
    chk.write_line(free_line({t.floor}));
    chk.write_line(blank_line());
}

}  // namespace ortelan
