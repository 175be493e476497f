/*
 * Sums a moving train's effect on one influence-line entity at a time and keeps the extremes.
 * pass_positions lists where the front wheels stand, place_axles turns a range of those positions
 * into flat lists of interval, fraction and load, and build_entity_tables lays out the entity's
 * ordinates by the same 1-based intervals, interval k in row k - 1. run_entity_positions then
 * combines the two without searching the route again, so one set of placements serves many
 * entities. Ranges of a pass must be run starting with the one that holds position 0, because that
 * position initialises the extremes which later ranges go on updating.
 */
#include "moving_loads/train_analysis_passes.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "influence/deck_ordinates.h"

namespace ortelan {

// With rmax 95 and a car length of 20 the limit is trunc(4.75) + 2 = 6, so counts 2..10 become
// 2..6. The limit lowers hi only while lo is below it: 8..10 with the same limit stays 8..10.
void train_car_counts(const TrainDefinition& t, double rmax, double car_length, std::int32_t& lo, std::int32_t& hi) {
    lo = t.CAR_COUNT_MIN;
    hi = t.CAR_COUNT_MAX;
    std::int32_t limit = MAX_TRAIN_FORMATIONS;
    if (car_length > 0.0) {
        const double fit = std::trunc(rmax / car_length) + 2.0;
        // The clamp is done in double, before the cast, because converting a double outside the
        // int32 range is undefined; a very small car length could produce one.
        limit = static_cast<std::int32_t>(std::clamp(fit, 1.0, static_cast<double>(MAX_TRAIN_FORMATIONS)));
    }
    if (lo <= 0) {
        limit = MAX_TRAIN_FORMATIONS;
        // Negating INT_MIN would overflow, so it becomes INT_MAX; the hi < lo test below then
        // brings lo down to hi.
        lo = lo == INT_MIN ? INT_MAX : -lo;
    }
    lo = std::max(lo, 1);
    if (lo < limit) hi = std::min(hi, limit);
    // An inverted range collapses to its upper count, 5..3 giving 3..3. As hi may itself be zero
    // or negative here, both ends are raised to 1 again at the end.
    if (hi < lo) lo = hi;
    if (is_locomotive_train(t)) lo = hi = 2;
    lo = std::max(lo, 1);
    hi = std::max(hi, 1);
}

// The halving is integer division: with 40 elements layout A goes 10, 5, 2 and the other layouts
// 5, 2, 1.
std::int32_t train_progress_stride(TrainLayout layout, std::int32_t elements) {
    std::int32_t stride = layout == TrainLayout::A ? 10 : 5;
    if (elements <= 100) stride /= 2;
    if (elements <= 50) stride /= 2;
    return std::max(stride, 1);
}

// Heading up from 0 to 10 in steps of 4 gives 0, 4, 8, 12; a position exactly on the end is not
// yet beyond it and one more follows. Train 1 alone decides the end, and front_2 gets as many
// entries even without a second train. step_1 must be nonzero and point the way of the heading,
// otherwise the loop does not end.
PassPositions pass_positions(const PassGeometry& g) {
    PassPositions p;
    double x = g.start_1, x2 = g.start_2;
    for (;;) {
        p.front_1.push_back(x);
        p.front_2.push_back(x2);
        // The end test comes before the move: the last position taken is
        // the first one beyond the end.
        if (g.heads_up_1 ? x > g.end_1 : x < g.end_1) break;
        x += g.step_1;
        x2 += g.step_2;
    }
    return p;
}

void place_axles(const TrainFormation& f, std::int32_t axle_count, const RouteStations& r, const PassGeometry& g,
                 const PassPositions& pos, std::size_t first, std::size_t count, AxleScratch& scratch,
                 PassPlacements& out) {
    const std::int32_t m = f.AXLE_TOTAL;
    // One slot more than the axles: K and T at m + 1 receive the point where the trailing load
    // starts.
    scratch.reserve(m + 1);
    out.first = first;
    // The leading 0 makes entry p and entry p + 1 bound position p's axles. Three axles on the
    // route, then two, give 0, 3, 5; a position with no axle on the route repeats the previous
    // offset.
    out.axle_begin_1.assign(1, 0);
    out.axle_begin_2.assign(1, 0);
    out.interval_1.clear();
    out.interval_2.clear();
    out.fraction_1.clear();
    out.fraction_2.clear();
    out.load_1.clear();
    out.load_2.clear();
    out.trailing_interval.clear();
    out.trailing_fraction.clear();
    out.trailing_length.clear();
    // The axles found on the route, in axle order.
    auto keep_axles = [&](std::vector<std::int32_t>& interval, std::vector<double>& fraction,
                          std::vector<double>& load) {
        for (std::int32_t i = 1; i <= m; ++i) {
            const std::int32_t k = scratch.K(i);
            // An interval of 0 or less means the axle is not on the route. Dropping it here lets
            // the kernel index its tables without a test.
            if (k <= 0) continue;
            interval.push_back(k);
            fraction.push_back(scratch.T(i));
            load.push_back(f.FORMATION_AXLE_LOAD(i));
        }
    };
    const Vec<double>& s1 = *r.station_1;
    for (std::size_t p = first; p < first + count; ++p) {
        locate_axles(g.heads_up_1, axle_count, f.CAR_COUNT, pos.front_1[p], r.n, s1, m + 1, f.FORMATION_AXLE_SPACING,
                     scratch.K, scratch.T);
        keep_axles(out.interval_1, out.fraction_1, out.load_1);
        out.axle_begin_1.push_back(out.interval_1.size());
        std::int32_t k0 = 0;
        double t0 = 0.0, length = 0.0;
        // Must be read before train 2 is located below, which reuses the same K and T.
        if (f.LOCOMOTIVE && scratch.K(m + 1) > 0) {
            k0 = scratch.K(m + 1);
            t0 = scratch.T(m + 1);
            const double interval = s1(k0 + 1) - s1(k0);
            // The fraction counts from the interval's lower station, and the load covers the part
            // behind the train. Between stations 10 and 14 with t0 = 0.25, that is 1.0 heading up
            // and 3.0 heading down.
            length = g.heads_up_1 ? interval * t0 : interval * (1.0 - t0);
        }
        // Pushed for every position, with interval 0 where there is no trailing load, because
        // count() is the size of this list.
        out.trailing_interval.push_back(k0);
        out.trailing_fraction.push_back(t0);
        out.trailing_length.push_back(length);
        if (g.second_train) {
            locate_axles(g.heads_up_2, axle_count, f.CAR_COUNT, pos.front_2[p], r.n, *r.station_2, m,
                         f.FORMATION_AXLE_SPACING, scratch.K, scratch.T);
            keep_axles(out.interval_2, out.fraction_2, out.load_2);
        }
        // Pushed without a second train too: the kernel reads both offset lists at every position
        // and then finds an empty range.
        out.axle_begin_2.push_back(out.interval_2.size());
    }
}

namespace {

// Values per table row: the components padded to whole vectors of four.
std::int32_t row_stride(std::int32_t nc) { return (nc + 3) / 4 * 4; }

// Left and right ordinates of every interval of one route, with the four
// end values of the element's own panel taken from the route's side values.
void interval_ordinates(const double* ord, std::int32_t n, std::int32_t nc, std::int32_t stride,
                        const CurrentSection& sec, const SideVector& si, const SideVector& sj,
                        std::vector<double>& left, std::vector<double>& right, std::vector<double>& diff) {
    // n stations bound n - 1 intervals; with fewer than two stations the tables are empty.
    const std::size_t intervals = static_cast<std::size_t>(std::max(n - 1, 0));
    const std::size_t w = static_cast<std::size_t>(stride);
    left.assign(intervals * w, 0.0);
    right.assign(left.size(), 0.0);
    diff.assign(left.size(), 0.0);
    // Each station's ordinate is stored twice, as the right end of one interval and the left end
    // of the next, so the own panel can take side values without altering its neighbours. This
    // applies to twelve-component entities with an active section only.
    const bool adjust = sec.active() && nc == 12;
    for (std::int32_t k = 1; k < n; ++k) {
        double* l = left.data() + static_cast<std::size_t>(k - 1) * w;
        double* r = right.data() + static_cast<std::size_t>(k - 1) * w;
        const double* a = ord + static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(nc);
        const double* b = a + nc;
        for (std::int32_t c = 0; c < nc; ++c) {
            l[c] = a[c];
            r[c] = b[c];
        }
        if (adjust) take_own_panel_sides(sec, si, sj, k, l, r);
        double* d = diff.data() + static_cast<std::size_t>(k - 1) * w;
        // Taken after the side values are in place, so that left + diff * fraction interpolates
        // between the adjusted ends.
        for (std::int32_t c = 0; c < nc; ++c) d[c] = r[c] - l[c];
    }
}

}  // namespace

// Without ord_2 the route 2 tables, and without `trailing` the running sums, keep whatever t held
// before. Placements with train 2 axles or a trailing interval therefore need tables built with
// the matching input.
void build_entity_tables(const EntityLines& lines, std::int32_t n, std::int32_t ncomp, const RouteStations& r,
                         bool trailing, double trailing_load, EntityTables& t) {
    t.n = n;
    t.ncomp = ncomp;
    t.stride = row_stride(ncomp);
    interval_ordinates(lines.ord_1, n, ncomp, t.stride, lines.section, lines.side_i_1, lines.side_j_1, t.left_1,
                       t.right_1, t.diff_1);
    if (lines.ord_2)
        interval_ordinates(lines.ord_2, n, ncomp, t.stride, lines.section, lines.side_i_2, lines.side_j_2, t.left_2,
                           t.right_2, t.diff_2);
    if (!trailing) return;
    // The whole intervals' shares, summed from either end of the route:
    // heading up the load lies behind the train towards station 1 and its
    // sum runs from interval 1 upward; heading down from interval n - 1
    // downward.
    const std::size_t w = static_cast<std::size_t>(t.stride);
    const std::size_t nc = static_cast<std::size_t>(ncomp);
    const Vec<double>& s = *r.station_1;
    // Rows 0 to n, of which only 1 to n - 1 are filled. The zero rows at the ends serve a load
    // starting in the first or last interval, where the kernel reads sum_up(0) or sum_down(n).
    t.sum_up.assign(static_cast<std::size_t>(n + 1) * w, 0.0);
    t.sum_down.assign(static_cast<std::size_t>(n + 1) * w, 0.0);
    const double q = trailing_load;
    for (std::int32_t k = 1; k < n; ++k) {
        const double len = s(k + 1) - s(k);
        const double* l = t.left_1.data() + static_cast<std::size_t>(k - 1) * w;
        const double* rr = t.right_1.data() + static_cast<std::size_t>(k - 1) * w;
        const double* below = t.sum_up.data() + static_cast<std::size_t>(k - 1) * w;
        double* here = t.sum_up.data() + static_cast<std::size_t>(k) * w;
        // Trapezoid under a uniform load: ordinates 2 and 4, q = 10 and length 3 give 6 * 10 * 0.5
        // * 3 = 90.
        for (std::size_t c = 0; c < nc; ++c) here[c] = below[c] + (l[c] + rr[c]) * q * 0.5 * len;
    }
    // Runs downward because each row adds to the finished row k + 1.
    for (std::int32_t k = n - 1; k >= 1; --k) {
        const double len = s(k + 1) - s(k);
        const double* l = t.left_1.data() + static_cast<std::size_t>(k - 1) * w;
        const double* rr = t.right_1.data() + static_cast<std::size_t>(k - 1) * w;
        const double* above = t.sum_down.data() + static_cast<std::size_t>(k + 1) * w;
        double* here = t.sum_down.data() + static_cast<std::size_t>(k) * w;
        for (std::size_t c = 0; c < nc; ++c) here[c] = above[c] + (l[c] + rr[c]) * q * 0.5 * len;
    }
}

namespace {

// Four components side by side: every lane takes the scalar operations of
// its own component in the same order (no fused multiply-add), so the sums
// are those of the component-by-component loop.
typedef double Lanes __attribute__((vector_size(32), aligned(8), may_alias));
// A std::vector<double> does not promise 32-byte alignment; the type's aligned(8) permits loads
// from any double's address, and may_alias permits reading doubles through it.
#define load_lanes(p) (*reinterpret_cast<const Lanes*>(p))

// The sums at every position and the extremes; V vectors of four per row.
template <int NC, int V>
[[gnu::always_inline]] inline void run_positions_body(const EntityTables& t, const PassPlacements& pl,
                                                      const PassPositions& pos, bool heads_up_1, double q,
                                                      const int dir[12], PassExtremes& ex,
                                                      std::vector<double>* history) {
    // Must equal the tables' stride, since rows are addressed as (k - 1) * W: V = 3 gives 12 for
    // twelve components, V = 2 gives 8 for six padded ones.
    constexpr std::size_t W = 4 * V;
    const std::size_t count = pl.count();
    const double* l1 = t.left_1.data();
    const double* r1 = t.right_1.data();
    const double* d1 = t.diff_1.data();
    const double* l2 = t.left_2.data();
    const double* d2 = t.diff_2.data();
    const std::size_t* begin_1 = pl.axle_begin_1.data();
    const std::size_t* begin_2 = pl.axle_begin_2.data();
    const std::int32_t* k1 = pl.interval_1.data();
    const std::int32_t* k2 = pl.interval_2.data();
    const double* f1 = pl.fraction_1.data();
    const double* f2 = pl.fraction_2.data();
    const double* p1 = pl.load_1.data();
    const double* p2 = pl.load_2.data();
    double e[W];
    for (std::size_t p = 0; p < count; ++p) {
        Lanes acc[V];
        for (int v = 0; v < V; ++v) acc[v] = Lanes{0.0, 0.0, 0.0, 0.0};
        // Train 1's axles.
        for (std::size_t a = begin_1[p]; a < begin_1[p + 1]; ++a) {
            const std::size_t at = static_cast<std::size_t>(k1[a] - 1) * W;
            // Left ordinate 2, difference 4, fraction 0.25 and load 100 add (2 + 4 * 0.25) * 100 =
            // 300.
            const double tf = f1[a], load = p1[a];
#pragma GCC unroll 3
            for (int v = 0; v < V; ++v)
                acc[v] += (load_lanes(l1 + at + 4 * v) + load_lanes(d1 + at + 4 * v) * tf) * load;
        }
        // The trailing load: its partial interval's share plus the whole
        // intervals behind it.
        if (const std::int32_t k0 = pl.trailing_interval[p]; k0 > 0) {
            const std::size_t at = static_cast<std::size_t>(k0 - 1) * W;
            const double t0 = pl.trailing_fraction[p], len = pl.trailing_length[p];
            // The ordinate where the partial load meets the interval's end behind the train: the
            // left one heading up, the right one heading down.
            const double* far = heads_up_1 ? l1 + at : r1 + at;
            // Starts at the neighbouring interval, as k0 itself is only partly loaded and is
            // counted through len.
            const double* whole = heads_up_1 ? t.sum_up.data() + static_cast<std::size_t>(k0 - 1) * W
                                             : t.sum_down.data() + static_cast<std::size_t>(k0 + 1) * W;
#pragma GCC unroll 3
            for (int v = 0; v < V; ++v) {
                const Lanes o0 = load_lanes(l1 + at + 4 * v) + load_lanes(d1 + at + 4 * v) * t0;
                acc[v] += (o0 + load_lanes(far + 4 * v)) * q * 0.5 * len + load_lanes(whole + 4 * v);
            }
        }
        // Train 2's axles.
        for (std::size_t a = begin_2[p]; a < begin_2[p + 1]; ++a) {
            const std::size_t at = static_cast<std::size_t>(k2[a] - 1) * W;
            const double tf = f2[a], load = p2[a];
#pragma GCC unroll 3
            for (int v = 0; v < V; ++v)
                acc[v] += (load_lanes(l2 + at + 4 * v) + load_lanes(d2 + at + 4 * v) * tf) * load;
        }
        __builtin_memcpy(e, acc, sizeof e);

        const std::size_t at_pass = pl.first + p;
        const double x = pos.front_1[at_pass];
        // Tests the index within the whole pass, not within this range, so a later range continues
        // the extremes it is handed instead of resetting them.
        if (at_pass == 0) {
            for (int c = 0; c < NC; ++c) {
                ex.max_value[c] = ex.min_value[c] = e[c];
                ex.max_position[c] = ex.min_position[c] = x;
            }
        } else {
            for (int c = 0; c < NC; ++c) {
                const double v = e[c];
                // Where dir is not positive both comparisons are reversed: values 3, -5, 2 leave
                // -5 in max_value and 3 in min_value. Equal values keep the earlier position.
                if (dir[c] > 0 ? v > ex.max_value[c] : v < ex.max_value[c]) {
                    ex.max_value[c] = v;
                    ex.max_position[c] = x;
                }
                if (dir[c] > 0 ? v < ex.min_value[c] : v > ex.min_value[c]) {
                    ex.min_value[c] = v;
                    ex.min_position[c] = x;
                }
            }
        }
        if (history) {
            history->push_back(x);
            // Only the NC real components are copied, without the padding, so a record is 13 or 7
            // doubles long with its position.
            history->insert(history->end(), e, e + NC);
        }
    }
}

using PositionsKernel = void (*)(const EntityTables&, const PassPlacements&, const PassPositions&, bool, double,
                                 const int*, PassExtremes&, std::vector<double>*);

// The always-inlined body is compiled here for AVX2, so this may be called only on a processor
// that has it. The target does not enable FMA, which keeps multiplication and addition separately
// rounded as in the base kernel.
template <int NC, int V>
__attribute__((target("avx2"))) void run_positions_avx2(const EntityTables& t, const PassPlacements& pl,
                                                        const PassPositions& pos, bool heads_up_1, double q,
                                                        const int* dir, PassExtremes& ex,
                                                        std::vector<double>* history) {
    run_positions_body<NC, V>(t, pl, pos, heads_up_1, q, dir, ex, history);
}

template <int NC, int V>
void run_positions_base(const EntityTables& t, const PassPlacements& pl, const PassPositions& pos, bool heads_up_1,
                        double q, const int* dir, PassExtremes& ex, std::vector<double>* history) {
    run_positions_body<NC, V>(t, pl, pos, heads_up_1, q, dir, ex, history);
}

// The kernel for the processor, chosen once.
template <int NC, int V>
PositionsKernel positions_kernel() {
    // A function-local static is initialised once even when several threads arrive together; each
    // NC and V pair has its own.
    static const PositionsKernel k = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") ? &run_positions_avx2<NC, V> : &run_positions_base<NC, V>;
    }();
    return k;
}

#undef load_lanes

}  // namespace

// Any component count other than 12 takes the six-component kernel with rows of 8, so ncomp must
// be 6 or 12. trailing_load must be the value the tables were built with, as the whole-interval
// sums already contain it.
void run_entity_positions(const EntityTables& t, const PassPlacements& pl, const PassPositions& pos, bool heads_up_1,
                          double trailing_load, const int dir[12], PassExtremes& ex, std::vector<double>* history) {
    if (t.ncomp == 12)
        positions_kernel<12, 3>()(t, pl, pos, heads_up_1, trailing_load, dir, ex, history);
    else
        positions_kernel<6, 2>()(t, pl, pos, heads_up_1, trailing_load, dir, ex, history);
}

}  // namespace ortelan
