#include "moving_loads/variation_curve.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ortelan {
namespace {

// The shortening of a loop whose walk stopped at a point of value vs on the
// far side of zero from its inner neighbour vi, a step dx away: the loop
// ends at the interpolated zero crossing, dx vs / (vi - vs) (negative) from
// the stop point. vs and vi have opposite signs, so the difference never
// vanishes; near the limit of the doubles the same fraction is formed
// without overflow.
double crossing_cut(double dx, double vs, double vi) {
    const double num = dx * vs;
    const double den = vi - vs;
    if (std::isfinite(num) && std::isfinite(den)) return num / den;
    return dx * (1.0 / (vi / vs - 1.0));
}

// Where between the stop point xs and its inner neighbour xi the zero
// crossing lies, as a weighted mean that cannot overflow.
double crossing_position(double xs, double xi, double vs, double vi) {
    const double g = 1.0 / (1.0 - vi / vs);  // share of the step from xs, 0 .. 1
    return xs * (1.0 - g) + xi * g;
}

// The length of the loop around the extreme e at the 0-based index ie: the
// walks go out from the extreme until the curve comes within the threshold
// of zero (or crosses it, when the loop ends at the interpolated crossing)
// or reaches an end of the curve.
double loop_length(std::span<const double> v, std::span<const double> x, std::size_t ie, double threshold) {
    const double e = v[ie];
    // A point ends the walk when it lies within the threshold on the
    // extreme's side of zero or beyond zero; it is interpolated only when
    // strictly beyond zero.
    const auto stops = [&](double vi) { return e > 0.0 ? vi <= threshold : vi >= -threshold; };
    const auto beyond = [&](double vi) { return e > 0.0 ? vi < 0.0 : vi > 0.0; };

    std::size_t il = 0;
    bool cut_left = false;
    for (std::size_t i = ie; i-- > 0;) {
        if (stops(v[i])) {
            il = i;
            cut_left = beyond(v[i]);
            break;
        }
    }
    const std::size_t n = v.size();
    std::size_t ir = n - 1;
    bool cut_right = false;
    for (std::size_t i = ie + 1; i < n; ++i) {
        if (stops(v[i])) {
            ir = i;
            cut_right = beyond(v[i]);
            break;
        }
    }

    const double dl = cut_left ? crossing_cut(x[il + 1] - x[il], v[il], v[il + 1]) : 0.0;
    const double dr = cut_right ? crossing_cut(x[ir] - x[ir - 1], v[ir], v[ir - 1]) : 0.0;
    const double length = x[ir] - x[il] + dl + dr;
    if (std::isfinite(length)) return length;
    // Positions so far apart that their differences overflow: the two ends
    // of the loop formed directly (the length may still be infinite, never
    // undefined).
    const double left = cut_left ? crossing_position(x[il], x[il + 1], v[il], v[il + 1]) : x[il];
    const double right = cut_right ? crossing_position(x[ir], x[ir - 1], v[ir], v[ir - 1]) : x[ir];
    return right - left;
}

}  // namespace

VariationCurveAnalysis analyse_variation_curve(std::span<const double> v, std::span<const double> x,
                                               VariationCurveScratch& scratch, std::vector<double>& upper,
                                               std::vector<double>& lower) {
    upper.clear();
    lower.clear();
    VariationCurveAnalysis out;
    const std::size_t n = v.size();
    if (n == 0 || x.size() < n) return out;

    // Extremes; on ties the first index wins.
    std::size_t imax = 0;
    std::size_t imin = 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (v[i] > v[imax]) imax = i;
        if (v[i] < v[imin]) imin = i;
    }
    out.vmax = v[imax];
    out.vmin = v[imin];
    out.lb2 = out.vmax > 0.0 && out.vmin < 0.0 ? -1.0 : x[n - 1];

    // A negligible curve: no base length, no cycle.
    const double a = std::max(std::fabs(out.vmax), std::fabs(out.vmin));
    const double threshold = std::max(0.01 * a, 0.01);
    if (std::fabs(out.vmax) < threshold && std::fabs(out.vmin) < threshold) return out;

    // The loop of the dominant extreme; a tie goes to the maximum.
    const bool around_max = std::fabs(out.vmin) <= std::fabs(out.vmax);
    out.lb1 = loop_length(v, x.first(n), around_max ? imax : imin, threshold);

    // Turning points: the first value, every strict reversal against the
    // last turning point and the next value, the last value.
    std::vector<double>& w = scratch.turning;
    w.clear();
    w.push_back(v[0]);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double p = w.back();
        if ((v[i] > p && v[i + 1] < v[i]) || (v[i] < p && v[i + 1] > v[i])) w.push_back(v[i]);
    }
    w.push_back(v[n - 1]);
    const std::size_t m = w.size();
    std::vector<unsigned char>& used = scratch.used;
    used.assign(m, 0);

    const auto record = [&](double p, double q) {
        upper.push_back(std::max(p, q));
        lower.push_back(std::min(p, q));
    };

    // Inner cycles about the first point: a pair (k, j) nested between the
    // first point and the point after it, walking on while the nesting holds.
    if (m > 3) {
        std::size_t k = 1;
        std::size_t j = 2;
        for (;;) {
            const bool rising = w[0] <= w[j] && w[j] <= w[k] && w[k] <= w[j + 1];
            const bool falling = w[0] >= w[j] && w[j] >= w[k] && w[k] >= w[j + 1];
            if (!rising && !falling) break;
            record(w[k], w[j]);
            used[k] = 1;
            used[j] = 1;
            if (j + 2 >= m) break;
            k = j + 1;
            j += 2;
            if (j + 1 >= m) break;
        }
    }

    // The residue, paired from the outside in: the largest with the
    // smallest of what is left (first on ties). When all that is left is
    // equal, one entry makes a cycle of zero range.
    std::size_t r = m - 2 * upper.size();
    while (r > 1) {
        std::size_t hi = m;
        std::size_t lo = m;
        for (std::size_t i = 0; i < m; ++i) {
            if (used[i]) continue;
            if (hi == m || w[i] > w[hi]) hi = i;
            if (lo == m || w[i] < w[lo]) lo = i;
        }
        if (hi == m) break;
        record(w[hi], w[lo]);
        used[hi] = 1;
        used[lo] = 1;
        r -= 2;
    }
    return out;
}

}  // namespace ortelan
