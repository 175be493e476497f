#pragma once
// Where the axles of a formation stand on a route for one front-wheel
// position, and what the formation causes in one entity's result (a node's
// six displacements or reactions, an element's twelve end forces) at that
// position: axle load times interpolated ordinate, the trailing uniform load
// of a locomotive train, the second train of a double track.
//
// Routes are station tables S(1..n), 0.0 at the first cross beam and
// non-decreasing; interval k runs from S(k) to S(k + 1).
#include <cstdint>

#include "influence/deck_workspace.h"
#include "moving_loads/train_definition.h"
#include "runtime/arrays.h"

namespace ortelan {

// Axle 1 stands at x; heading up the axles trail at smaller stations
// (p - D(i)), heading down at larger ones, p accumulated axle by axle. K(i)
// receives the interval of axle i (0 = off the route) and T(i) its fraction
// (0 at S(k), 1 at S(k + 1)), i = 1..m: the interval is j - 1 for the
// smallest j in 2..n with p < S(j), searched from the start for every axle,
// and T = (p - S(j - 1)) / (S(j) - S(j - 1)).
// - Heading down: axles at p < 0 are passed over; j is at most n; the first
//   axle with T > 1.0 (beyond S(n)) ends the search. An axle at S(n) counts
//   (fraction 1 of interval n - 1), also when the last interval has no
//   length.
// - Heading up: axles at p >= S(n) are passed over; an axle at p < 0 ends
//   the search, as does a next position below 0.
// Entries not reached keep 0. The axle and car counts are not used.
void locate_axles(bool heads_up, std::int32_t axle_count, std::int32_t car_count, double x, std::int32_t n,
                  const Vec<double>& S, std::int32_t m, const Vec<double>& D, Vec<std::int32_t>& K, Vec<double>& T);

// One formation of N cars.
struct TrainFormation {
    std::int32_t CAR_COUNT = 0;   // N
    std::int32_t AXLE_TOTAL = 0;  // M = N x AXLE_COUNT
    double AXLE_SPAN = 0.0;       // first axle to last: N x car length - AXLE_SPACING(AXLE_COUNT)
    bool LOCOMOTIVE = false;      // the trailing load follows train 1
    double TRAILING_LOAD = 0.0;   // kN/m
    // [M + 1]: the car's axles repeated car after car; spacing M is the
    // trailing-load gap.
    Vec<double> FORMATION_AXLE_LOAD;
    Vec<double> FORMATION_AXLE_SPACING;
};

// The sum of AXLE_SPACING(1..AXLE_COUNT), added in that order.
double train_car_length(const TrainDefinition& t);

TrainFormation build_train_formation(const TrainDefinition& t, std::int32_t cars);

// One train's route for the entity in hand: its station table and the load
// line set holding the entity's ordinates at the route's points
// (IL_ALONG_ORD, k = 1..n) and, for an element with a current section, the
// side values at the section's cross beams (IL_SIDE_LINE_I, _J).
struct TrainRoute {
    const Vec<double>* stations = nullptr;
    const LoadLineSet* line = nullptr;
};

// Where a train stands: its front-wheel position on its own route and its
// heading.
struct TrainPlacement {
    bool heads_up = true;
    double front = 0.0;
};

// Axle intervals and fractions, M + 1 entries each.
struct AxleScratch {
    Vec<std::int32_t> K;
    Vec<double> T;
    // Room for at least `entries` axles.
    void reserve(std::int32_t entries) {
        if (K.extent() < entries) K.resize(entries);
        if (T.extent() < entries) T.resize(entries);
    }
};

// POSITION_LOAD_EFFECT(1..ncomp) at one position. A faster loop over many
// entities must give the same bits, so the arithmetic is fixed as follows
// (C++ left to right, no fused multiply-add; ORD = route.line->IL_ALONG_ORD,
// S = *route.stations, n = S's extent, P = FORMATION_AXLE_LOAD,
// q = TRAILING_LOAD, M = AXLE_TOTAL):
//
//  1. effect[0..11] = 0.0.
//  2. Train 1: locate_axles(train_1.heads_up, .., train_1.front, n, S,
//     M + 1, FORMATION_AXLE_SPACING, K, T). For i = 1..M with k = K(i) > 0,
//     for each component c:
//         effect(c) += (left(c) + (right(c) - left(c)) * T(i)) * P(i)
//     with left(c) = ORD(k, c), right(c) = ORD(k + 1, c) as adjusted below.
//  3. Trailing load, only when LOCOMOTIVE and k0 = K(M + 1) > 0, t0 =
//     T(M + 1), with left/right of interval k0 (adjusted):
//         O0(c)   = left(c) + (right(c) - left(c)) * t0
//         heading up:   length = (S(k0 + 1) - S(k0)) * t0,         far = left(c)
//         heading down: length = (S(k0 + 1) - S(k0)) * (1.0 - t0), far = right(c)
//         partial(c) = (O0(c) + far) * q * 0.5 * length
//         whole(c) = 0.0, then for k = 1, 2, .., k0 - 1 (heading up) or
//         k = n - 1, n - 2, .., k0 + 1 (heading down), in that order:
//             whole(c) += (left_k(c) + right_k(c)) * q * 0.5 * (S(k + 1) - S(k))
//         (left_k, right_k those of interval k, adjusted), then
//         effect(c) += partial(c) + whole(c).
//     So whole(c) is a running sum from the route's end behind the train
//     towards its start point: heading up W(k0) = W(k0 - 1) + share(k0 - 1)
//     with W(1) = 0.0 gives the same bits, and heading down likewise from
//     interval n - 1 downwards.
//  4. Train 2, when route_2 is given: locate_axles with train_2's heading and
//     front on route_2's stations and m = M (no trailing-load point), then
//     its axles as in step 2 on route_2's line (ORD and side values from
//     route_2->line), added to the same sums. No trailing load.
//  No impact or other factor is applied.
//
// Adjustment in the element's own panel: only when ncomp is 12 and
// section.active(). With s = CURRENT_SECTION_SWAY_I, s' = _SWAY_J,
// vi = SHEAR_COMPONENT_I, vj = SHEAR_COMPONENT_J, SI = line.IL_SIDE_LINE_I,
// SJ = line.IL_SIDE_LINE_J of the train's own route:
//   s = k and s' = k + 1: left(vi) = SI(vi), left(1) = SI(1),
//                         right(vj) = SJ(vj), right(7) = SJ(7);
//   s' = k and s = k + 1: right(vi) = SI(vi), right(1) = SI(1),
//                         left(vj) = SJ(vj), left(7) = SJ(7);
// every other interval and component takes ORD unchanged.
//
// `section` is the entity's current section (inactive for node entities).
// `scratch` grows to M + 1 entries when it is smaller.
void position_load_effect(const TrainFormation& f, std::int32_t ncomp, const CurrentSection& section,
                          const TrainRoute& route_1, const TrainPlacement& train_1, const TrainRoute* route_2,
                          const TrainPlacement& train_2, AxleScratch& scratch, double effect[12]);

}  // namespace ortelan
