#pragma once
// The wheel lines of the fatigue lanes given by their centre line alone.
//
// The fatigue design moves the T load's wheels along two deck lines per lane.
// A lane of the fatigue block that names only its centre line (a deck line or
// a girder) gets them here: a smooth curve (Akima) through the centre line's
// points at the cross beams, offset by half the wheel spacing to either side;
// where each offset curve crosses a cross beam's girder segments becomes the
// new line's point on that cross beam. The two new deck lines are appended to
// the grid's line tables, and the lane then refers to them.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/plan_point.h"

namespace ortelan {

struct Model;
struct WorkFileSet;

// One cubic piece a + b t + c t^2 + d t^3 of a curve, t measured from the
// start of the piece.
struct CubicPiece {
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double d = 0.0;
};

// Akima's spline (1970) through the points (x[i], y[i]), x strictly
// increasing: piece i spans x[i]..x[i + 1] with t = x - x[i]. Two points give
// the straight piece between them; fewer give nothing. The end slopes come
// from two slopes extrapolated linearly beyond each end.
std::vector<CubicPiece> fit_akima_spline(std::span<const double> x, std::span<const double> y);

// Where the segment p1 p2 crosses the plane curve (X(t), Y(t)) of the pieces
// cx and cy, 0 <= t <= h (widened by 1.0E-6; `first` lifts the lower bound and
// `last` the upper one, for the first and last piece of a curve, whose
// extensions count). The crossing must lie within the segment's bounding
// box (widened only by the rounding of its coordinates). The roots of the
// cubic are tried in a fixed order and the first one that qualifies is
// returned; nothing when none does. With `refine` each root is first refined
// on the whole cubic (the closed forms neglect small lead coefficients and
// lose small roots to cancellation), and one that does not settle on a root
// of it is skipped.
std::optional<PlanPoint> intersect_line_with_cubic(const PlanPoint& p1, const PlanPoint& p2, double h,
                                                   const CubicPiece& cx, const CubicPiece& cy, bool first, bool last,
                                                   bool refine = false);

// Converts every fatigue lane whose first line is given and whose second is
// 0: two new deck lines, the wheel lines `wheel_spacing` / 2 to the left (a
// quarter turn counter-clockwise from the direction of increasing cross-beam
// index) and to the right of the centre line, named after the centre line
// with "_L" and "_R", with their points on every cross beam; the lane's lines
// 1 and 2 become the left and right wheel line.
//
// A lane that cannot be converted (a wheel line that misses a cross beam's
// girders, too few cross beams or girders, two equal consecutive points, or
// no room for two more lines in the line tables) leaves the line tables as
// they were before it, writes its explanation to the check listing, sets
// NUMBER_FATIGUE_LANE to 0 and asks whether to end: Yes ends the program with
// status 3; No returns at once, the lanes after it not converted.
void build_moving_load_lane_lines(Model& m, WorkFileSet& files, double wheel_spacing);

}  // namespace ortelan
