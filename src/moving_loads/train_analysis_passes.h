#pragma once
// The arithmetic of the moving-train analysis in the order it is run for
// many entities at once: where the axles stand is found once per formation,
// pass and position (PassPlacements), and each entity then sums its own
// interval ordinates over the axles found (EntityTables, pass_extremes).
// Every sum takes its terms in the order position_load_effect takes them:
// train 1's axles, the trailing load (its partial interval's share plus the
// running sum of its whole intervals from the route's end behind the train),
// train 2's axles; so every value is bitwise what one entity at a time gives.
// Internal to the train analysis.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "influence/deck_workspace.h"
#include "moving_loads/axle_location.h"
#include "moving_loads/train_definition.h"
#include "moving_loads/train_results.h"
#include "runtime/arrays.h"

namespace ortelan {

// Formations of one train at most.
inline constexpr std::int32_t MAX_TRAIN_FORMATIONS = 1000;

// The car counts of the formations, lo..hi: the block's counts bounded by
// INT(rmax / car length) + 2 (1..1000; 1000 when the block's smallest count
// is 0 or less, which then counts by its magnitude); a locomotive train runs
// as two cars.
void train_car_counts(const TrainDefinition& t, double rmax, double car_length, std::int32_t& lo, std::int32_t& hi);

// Entities between two progress refreshes: 10 for layout A, 5 for B and C,
// halved with 100 elements or fewer and again with 50 or fewer, at least 1.
std::int32_t train_progress_stride(TrainLayout layout, std::int32_t elements);

// How one pass runs: train 1's heading, start, end and step, and train 2's
// (layout C) heading, start and step.
struct PassGeometry {
    bool heads_up_1 = true;
    double start_1 = 0.0, end_1 = 0.0, step_1 = 0.0;
    bool second_train = false;
    bool heads_up_2 = true;
    double start_2 = 0.0, step_2 = 0.0;
};

// The front-wheel positions of a pass: the end test before the move, the
// positions accumulated by repeated addition of the step.
struct PassPositions {
    std::vector<double> front_1, front_2;
    std::size_t count() const { return front_1.size(); }
};
PassPositions pass_positions(const PassGeometry& g);

// The axles on the routes for positions [first, first + count) of a pass.
struct PassPlacements {
    std::size_t first = 0;
    // Per position p (0-based within the range): train 1's axles on the route
    // are entries axle_begin_1[p] .. axle_begin_1[p + 1] - 1, train 2's
    // likewise.
    std::vector<std::size_t> axle_begin_1, axle_begin_2;
    std::vector<std::int32_t> interval_1, interval_2;  // K (1-based interval)
    std::vector<double> fraction_1, fraction_2;        // T
    std::vector<double> load_1, load_2;                // FORMATION_AXLE_LOAD
    // The trailing load's start point: interval (0 none), fraction and the
    // length of its partial interval.
    std::vector<std::int32_t> trailing_interval;
    std::vector<double> trailing_fraction, trailing_length;
    std::size_t count() const { return trailing_interval.size(); }
};

// The routes of the analysis: station tables and the station count.
struct RouteStations {
    std::int32_t n = 0;
    const Vec<double>* station_1 = nullptr;
    const Vec<double>* station_2 = nullptr;
};

// Locates the axles of the formation at positions [first, first + count).
void place_axles(const TrainFormation& f, std::int32_t axle_count, const RouteStations& r, const PassGeometry& g,
                 const PassPositions& pos, std::size_t first, std::size_t count, AxleScratch& scratch,
                 PassPlacements& out);

// One entity's ordinates along the routes, as the kernels gave them: per
// route n x NC values, point-major; the current section and the side values
// of each route at the section's cross beams.
struct EntityLines {
    const double* ord_1 = nullptr;
    const double* ord_2 = nullptr;
    CurrentSection section;
    SideVector side_i_1, side_j_1, side_i_2, side_j_2;
};

// The entity's interval tables: per route and interval k the left and right
// ordinates (adjusted in the element's own panel) and their difference; for
// train 1 of a locomotive train the trailing load's whole-interval running
// sums from either end of the route.
// Every row holds `stride` values (NC padded with zeros to a multiple of 4).
struct EntityTables {
    std::int32_t n = 0, ncomp = 0, stride = 0;
    std::vector<double> left_1, right_1, diff_1;  // [(n - 1) x stride], interval-major
    std::vector<double> left_2, right_2, diff_2;
    std::vector<double> sum_up, sum_down;  // [(n + 1) x stride]: sum_up(k) = intervals 1..k, sum_down(k) = k..n-1
};

void build_entity_tables(const EntityLines& lines, std::int32_t n, std::int32_t ncomp, const RouteStations& r,
                         bool trailing, double trailing_load, EntityTables& t);

// The extremes of one entity over the positions of one pass: `dir`(c) is
// +1 where the maximum case keeps the largest value, -1 where it keeps the
// smallest. The first position sets every cell; later positions replace a
// cell only when strictly beyond it.
struct PassExtremes {
    double max_value[12]{}, max_position[12]{};
    double min_value[12]{}, min_position[12]{};
};

// Runs the positions of the placements for one entity into the extremes;
// with `history`, each position's front-wheel position followed by its NC
// values is appended to it.
void run_entity_positions(const EntityTables& t, const PassPlacements& pl, const PassPositions& pos, bool heads_up_1,
                          double trailing_load, const int dir[12], PassExtremes& ex, std::vector<double>* history);

}  // namespace ortelan
