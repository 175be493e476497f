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
// (p - D(i)), heading down at larger ones. K(i) receives the interval of
// axle i (0 = off the route) and T(i) its fraction (0 at S(k), 1 at
// S(k + 1)), i = 1..m. The axle and car counts are not used.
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
};

// POSITION_LOAD_EFFECT(1..ncomp) at one position: set to 0.0, then train
// 1's axles, the trailing load of a locomotive train (when its start point is
// on the route), then train 2's axles when `route_2` is given. `section` is
// the entity's current section (inactive for node entities); within the
// element's own panel its shear and axial end values come from the route's
// side values. The trailing load's whole intervals are summed from the
// route's end behind the train towards its start point, and that sum is
// added to its partial interval's share.
void position_load_effect(const TrainFormation& f, std::int32_t ncomp, const CurrentSection& section,
                          const TrainRoute& route_1, const TrainPlacement& train_1, const TrainRoute* route_2,
                          const TrainPlacement& train_2, AxleScratch& scratch, double effect[12]);

}  // namespace ortelan
