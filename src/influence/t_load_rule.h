#pragma once
// The T load of the road live loads and of the fatigue lanes: two wheel
// loads across the carriageway per vehicle, vehicles side by side.
//
// Across one cross section a vehicle is two point loads P, T_WHEEL_SPACING
// apart. Any number of vehicles stand side by side, each on one carriageway
// (none across the gap between two carriageways), their left wheels at least
// T_VEHICLE_WIDTH apart, no wheel centre closer than T_EDGE_DISTANCE to the
// edge of its carriageway. Along the bridge one axle set stands on the cross
// section (the ordinates are linear between sections, so a concentrated
// load's extremes lie on them).
#include <cstdint>
#include <string_view>
#include <vector>

#include "influence/deck_workspace.h"
#include "influence/live_load_types.h"

namespace ortelan {

class TextFile;

// Distance between the two wheels of a vehicle (m).
inline constexpr double T_WHEEL_SPACING = 1.75;
// Width one vehicle occupies across the carriageway: the least distance
// between the left wheels of two neighbours (m).
inline constexpr double T_VEHICLE_WIDTH = 2.75;
// Least distance from a wheel's centre to the carriageway's edge (m).
inline constexpr double T_EDGE_DISTANCE = 0.25;
// Wheel load (kN), and in the older tf-based unit system (METAL_E at most
// OLDER_UNITS_MODULUS).
inline constexpr double T_WHEEL_LOAD = 100.0;
inline constexpr double T_WHEEL_LOAD_OLDER_UNITS = 10.0;

// The wheel load of the unit system that METAL_E names.
double t_wheel_load(double metal_e);

// Work space of the placement search: the candidate positions of the left
// wheel, their interpolation places and the running sums of the search. It
// keeps its storage between calls and grows only when a section offers more
// candidates than any before.
struct TLoadScratch {
    TLoadScratch() = default;
    // Storage for sections of up to `max_points` points and carriageways up to
    // `max_width` wide, so that such sections allocate nothing.
    TLoadScratch(std::int32_t max_points, double max_width);
    void reserve(std::int32_t max_points, double max_width);

    std::vector<double> position;        // left wheel, ascending
    std::vector<std::int32_t> segment;   // left point of the segment under each wheel (2 per candidate)
    std::vector<double> weight;          // relative place in that segment (2 per candidate)
    std::vector<std::int32_t> previous;  // candidates that leave room for a vehicle at this one
    std::vector<double> best_max, best_min;
};

// The largest (never below 0) and smallest (never above 0) sum of wheel load
// x ordinate over all placements of vehicles across `line`, per component of
// `range`; every entry 1..12 is set to 0 first. The extremes are exact: the
// candidates are the positions that put a wheel on a point of the line or at
// a bound of the carriageway, shifted by whole vehicle widths, and a dynamic
// programme over them picks the best set of vehicles for either side.
// `own` (side 0: none) is the own point of an element's own section: its
// components c1 and c2 take the element-side values r1 and r2 at the point
// and at its end of the segment on the element side (side -1 the segment
// that ends there, 1 the one that starts there), as the main-width rule
// takes them.
void place_t_load_across(double wheel_load, const TransverseLine& line, const ComponentRange& range,
                         const OwnPoint& own, TLoadScratch& scratch, SideVector& maximum, SideVector& minimum);

// The check-listing lines that state how the T load of the kind named
// `kind_name` is placed, with the wheel load of the unit system of METAL_E.
void write_t_load_rule_lines(TextFile& chk, std::string_view kind_name, double metal_e);

}  // namespace ortelan
