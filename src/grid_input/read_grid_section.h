#pragma once

namespace ortelan {

// The angle in radians at P0 between the directions to P1 and to P2, by the
// law of cosines; pi/2 when P1 or P2 lies within 1.0E-6 (single precision) of
// P0. The cosine is clamped to -1..1, so rounding on collinear points gives 0
// or pi rather than no number.
double compute_vertex_angle(double x0, double y0, double x1, double y1, double x2, double y2);

}  // namespace ortelan
