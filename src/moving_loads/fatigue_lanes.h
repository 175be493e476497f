#pragma once
// What the fatigue design needs of each fatigue lane, worked out once for
// all elements: the two wheel lines at every cross beam, the panels between
// the lane's first and last cross beam with their spans and sampling, the
// running distance of every load position, and where the normal to the
// lane's centre line at each position crosses each wheel line. Each element
// then only sums its ordinates over these positions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/plan_point.h"

namespace ortelan {

struct Model;

// Where a wheel line is met at one load position: between its points at
// cross beams `segment` and `segment` + 1, at `fraction` along; segment 0
// when the normal meets no segment of the lane's range (no load on the
// wheel line there).
struct FatigueWheelCrossing {
    std::int32_t segment = 0;
    double fraction = 0.0;
};

struct FatigueLanePanel {
    std::int32_t s = 0;          // the panel lies between cross beams s and s + 1
    std::int32_t span = 0;       // the span whose impact applies (the last one beyond it), 0 without spans
    std::int32_t positions = 0;  // load positions j = 0 .. steps
    std::int32_t written = 0;    // points on the scratch file: steps, plus one on the lane's last panel
    std::size_t first = 0;       // its first position in the lane's position tables
    double length = 0.0;         // plan distance between the centre points
};

struct FatigueLanePlan {
    std::int32_t lane = 0;  // 1..NUMBER_FATIGUE_LANE
    std::int32_t first = 0, last = 0;
    // Wheel line 1 (the lane's left line, set B) and 2 (its right line, set
    // A): the point of cross beam s at [s - 1], s = 1..NUMBER_SWAY.
    std::vector<PlanPoint> wheel[2];
    std::vector<FatigueLanePanel> panels;  // s = first .. last - 1
    // Per load position of every panel (the held panel ends included): the
    // running distance along the lane and the crossing of each wheel line.
    std::vector<double> x;
    std::vector<FatigueWheelCrossing> crossing[2];
    std::int32_t points = 0;        // points written per element
    std::int64_t record_bytes = 0;  // the lane's scratch records per element
    bool empty() const { return panels.empty(); }
};

// Every lane's plan, and what the check listing is told about them.
struct FatigueLanePlanning {
    std::vector<FatigueLanePlan> lanes;
    // Quarter of this spaces the thinning: the shortest panel of all lanes
    // (1.0E100 when no lane has a panel).
    double shortest_panel = 1.0E100;
    // The largest number of points of a lane's curve.
    std::int32_t M = 0;
    // Lanes without a panel (first cross beam not before the last).
    std::vector<std::int32_t> lanes_without_panel;
    // Cross beams whose following panel lies in no span, once each in the
    // order met.
    std::vector<std::int32_t> panels_in_no_span;
};

// Plans every fatigue lane of the model (m.NUMBER_FATIGUE_LANE).
FatigueLanePlanning plan_fatigue_lanes(const Model& m);

// The scratch records' sizes: a lane header (four integers), a panel record
// (two integers) and a point (the position and twelve forces).
inline constexpr std::int64_t FATIGUE_LANE_HEADER_BYTES = 16;
inline constexpr std::int64_t FATIGUE_PANEL_HEADER_BYTES = 8;
inline constexpr std::int64_t FATIGUE_POINT_BYTES = 13 * 8;

}  // namespace ortelan
