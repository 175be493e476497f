#include "moving_loads/axle_location.h"

#include <algorithm>

#include "influence/deck_ordinates.h"

namespace ortelan {

namespace {

// The smallest j in 2..n with p < S(j), or n + 1: the point lies in
// interval j - 1. The stations are searched from the start for every axle.
std::int32_t station_after(double p, std::int32_t n, const Vec<double>& S) {
    std::int32_t j = 2;
    while (j <= n && !(p < S(j))) ++j;
    return j;
}

}  // namespace

void locate_axles(bool heads_up, std::int32_t /*axle_count*/, std::int32_t /*car_count*/, double x, std::int32_t n,
                  const Vec<double>& S, std::int32_t m, const Vec<double>& D, Vec<std::int32_t>& K, Vec<double>& T) {
    for (std::int32_t i = 1; i <= m; ++i) K(i) = 0;
    if (n < 2) return;
    double p = x;
    if (!heads_up) {
        // The axles trail towards larger stations: those before the route
        // are passed over, the first one beyond its end ends the search.
        for (std::int32_t i = 1; i <= m; ++i) {
            if (p < 0.0) {
                p = p + D(i);
                continue;
            }
            const std::int32_t j = std::min(station_after(p, n, S), n);
            const double run = p - S(j - 1);
            const double length = S(j) - S(j - 1);
            // Only the last interval can be met with p at or beyond its end;
            // when it has no length an axle standing on it is at its end
            // (fraction 1) rather than at 0 / 0.
            const double t = (length == 0.0 && run == 0.0) ? 1.0 : run / length;
            if (t > 1.0) return;
            K(i) = j - 1;
            T(i) = t;
            p = p + D(i);
        }
        return;
    }
    // Heading up the axles trail towards smaller stations: those beyond the
    // route's end are passed over, the first one before its start ends the
    // search.
    for (std::int32_t i = 1; i <= m; ++i) {
        if (p >= S(n)) {
            p = p - D(i);
            continue;
        }
        if (p < 0.0) return;
        const std::int32_t j = station_after(p, n, S);
        K(i) = j - 1;
        T(i) = (p - S(j - 1)) / (S(j) - S(j - 1));
        p = p - D(i);
        if (p < 0.0) return;
    }
}

double train_car_length(const TrainDefinition& t) {
    double length = 0.0;
    for (std::int32_t i = 1; i <= t.AXLE_COUNT; ++i) length += t.AXLE_SPACING(i);
    return length;
}

TrainFormation build_train_formation(const TrainDefinition& t, std::int32_t cars) {
    TrainFormation f;
    const std::int32_t axles = std::max<std::int32_t>(t.AXLE_COUNT, 0);
    f.CAR_COUNT = std::max<std::int32_t>(cars, 0);
    f.AXLE_TOTAL = f.CAR_COUNT * axles;
    f.LOCOMOTIVE = is_locomotive_train(t);
    f.TRAILING_LOAD = f.LOCOMOTIVE ? t.TRAILING_LOAD : 0.0;
    const std::int32_t M = f.AXLE_TOTAL;
    f.FORMATION_AXLE_LOAD.resize(M + 1);
    f.FORMATION_AXLE_SPACING.resize(M + 1);
    for (std::int32_t car = 0; car < f.CAR_COUNT; ++car)
        for (std::int32_t a = 1; a <= axles; ++a) {
            f.FORMATION_AXLE_LOAD(car * axles + a) = t.AXLE_LOAD(a);
            f.FORMATION_AXLE_SPACING(car * axles + a) = t.AXLE_SPACING(a);
        }
    if (M >= 1) {
        f.FORMATION_AXLE_SPACING(M) = t.TRAILING_LOAD_GAP;
        f.AXLE_SPAN = static_cast<double>(f.CAR_COUNT) * train_car_length(t) - t.AXLE_SPACING(axles);
    }
    return f;
}

namespace {

// The ordinates at both ends of interval k of a route, component by
// component, with the element's own panel taking the side values of its
// ends for the shear and axial components.
struct IntervalEnds {
    double left[12];
    double right[12];
};

void interval_ends(const LoadLineSet& line, std::int32_t ncomp, const CurrentSection& section, bool adjust,
                   std::int32_t k, IntervalEnds& e) {
    for (std::int32_t c = 1; c <= ncomp; ++c) {
        e.left[c - 1] = line.IL_ALONG_ORD(k, c);
        e.right[c - 1] = line.IL_ALONG_ORD(k + 1, c);
    }
    if (adjust) take_own_panel_sides(section, line.IL_SIDE_LINE_I, line.IL_SIDE_LINE_J, k, e.left, e.right);
}

// Axles 1..M of one train, located beforehand into K and T.
void add_axles(const TrainFormation& f, std::int32_t ncomp, const CurrentSection& section, bool adjust,
               const LoadLineSet& line, const AxleScratch& scratch, double effect[12]) {
    IntervalEnds e;
    for (std::int32_t i = 1; i <= f.AXLE_TOTAL; ++i) {
        const std::int32_t k = scratch.K(i);
        if (k <= 0) continue;
        const double t = scratch.T(i);
        const double P = f.FORMATION_AXLE_LOAD(i);
        interval_ends(line, ncomp, section, adjust, k, e);
        for (std::int32_t c = 0; c < ncomp; ++c) effect[c] += (e.left[c] + (e.right[c] - e.left[c]) * t) * P;
    }
}

// The trailing uniform load behind point M + 1 of train 1.
void add_trailing_load(const TrainFormation& f, std::int32_t ncomp, const CurrentSection& section, bool adjust,
                       const TrainRoute& route, bool heads_up, const AxleScratch& scratch, double effect[12]) {
    const std::int32_t k0 = scratch.K(f.AXLE_TOTAL + 1);
    if (k0 <= 0) return;
    const double t0 = scratch.T(f.AXLE_TOTAL + 1);
    const double q = f.TRAILING_LOAD;
    const Vec<double>& S = *route.stations;
    const LoadLineSet& line = *route.line;
    const auto n = static_cast<std::int32_t>(S.extent());

    IntervalEnds e;
    interval_ends(line, ncomp, section, adjust, k0, e);
    const double length = heads_up ? (S(k0 + 1) - S(k0)) * t0 : (S(k0 + 1) - S(k0)) * (1.0 - t0);
    double partial[12];
    for (std::int32_t c = 0; c < ncomp; ++c) {
        const double o0 = e.left[c] + (e.right[c] - e.left[c]) * t0;
        const double far = heads_up ? e.left[c] : e.right[c];
        partial[c] = (o0 + far) * q * 0.5 * length;
    }

    double whole[12];
    for (std::int32_t c = 0; c < ncomp; ++c) whole[c] = 0.0;
    auto add_whole = [&](std::int32_t k) {
        interval_ends(line, ncomp, section, adjust, k, e);
        const double span = S(k + 1) - S(k);
        for (std::int32_t c = 0; c < ncomp; ++c) whole[c] += (e.left[c] + e.right[c]) * q * 0.5 * span;
    };
    if (heads_up)
        for (std::int32_t k = 1; k <= k0 - 1; ++k) add_whole(k);
    else
        for (std::int32_t k = n - 1; k >= k0 + 1; --k) add_whole(k);

    for (std::int32_t c = 0; c < ncomp; ++c) effect[c] += partial[c] + whole[c];
}

}  // namespace

void position_load_effect(const TrainFormation& f, std::int32_t ncomp, const CurrentSection& section,
                          const TrainRoute& route_1, const TrainPlacement& train_1, const TrainRoute* route_2,
                          const TrainPlacement& train_2, AxleScratch& scratch, double effect[12]) {
    for (int c = 0; c < 12; ++c) effect[c] = 0.0;
    ncomp = std::clamp<std::int32_t>(ncomp, 0, 12);
    const std::int32_t M = f.AXLE_TOTAL;
    scratch.reserve(M + 1);
    const bool adjust = ncomp == 12 && section.active();
    const std::int32_t axles_per_car = f.CAR_COUNT > 0 ? M / f.CAR_COUNT : 0;

    const Vec<double>& S1 = *route_1.stations;
    locate_axles(train_1.heads_up, axles_per_car, f.CAR_COUNT, train_1.front, static_cast<std::int32_t>(S1.extent()),
                 S1, M + 1, f.FORMATION_AXLE_SPACING, scratch.K, scratch.T);
    add_axles(f, ncomp, section, adjust, *route_1.line, scratch, effect);
    if (f.LOCOMOTIVE) add_trailing_load(f, ncomp, section, adjust, route_1, train_1.heads_up, scratch, effect);

    if (route_2 == nullptr) return;
    const Vec<double>& S2 = *route_2->stations;
    locate_axles(train_2.heads_up, axles_per_car, f.CAR_COUNT, train_2.front, static_cast<std::int32_t>(S2.extent()),
                 S2, M, f.FORMATION_AXLE_SPACING, scratch.K, scratch.T);
    add_axles(f, ncomp, section, adjust, *route_2->line, scratch, effect);
}

}  // namespace ortelan
