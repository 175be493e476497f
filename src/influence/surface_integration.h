#pragma once
// The integral of a surface load over one panel of the influence surface: the
// strip between the two bounding lines (sets B and A of the workspace, filled
// by interpolate_ordinates_at_cross_section) and the cross beams s and s + 1,
// cut into triangles whose corners are the line crossings and the girder
// points between them; two triangulations are averaged.
#include <cstdint>

#include "influence/deck_workspace.h"

namespace ortelan {

struct Model;

// One panel's load.
struct SurfacePanelLoad {
    std::int32_t panel = 0;  // s: the panel between cross beams s and s + 1
    // Partial loading of the panel: 1 starts inside (at xs), 2 ends inside (at
    // xe), 3 both (the load covers [xs, xe] of the whole panel); any other
    // value loads the whole panel. A position of magnitude at most 1.0 is a
    // fraction of the panel, a larger one a length in millimetres; a negative
    // one counts from the panel's end. Ignored for a split (crowd) load.
    std::int32_t partial_code = 0;
    double xs = 0.0, xe = 0.0;
    // Intensities at the set-B and set-A crossings on cross beam s (qB1, qA1)
    // and on s + 1 (qB2, qA2).
    double qB1 = 0.0, qB2 = 0.0, qA1 = 0.0, qA2 = 0.0;
    // Crowd: the panel split by the sign of the weighted ordinate, every
    // corner at qC, the whole panel loaded.
    bool split = false;
    double qC = 0.0;
};

// SURFACE_TOTAL (split false) or SURFACE_POSITIVE and SURFACE_NEGATIVE
// (split true) of the workspace, cleared first, hold this panel's integral
// per component 1..o.ncomp on return.
void integrate_surface_load_on_influence_surface(const Model& m, const OrdinateTable& o, const SurfacePanelLoad& load,
                                                 DeckOrdinateWorkspace& ws);

// A partial-panel position v as a fraction of the distance d between two
// points (0 at the first, 1 at the second): a fraction itself when |v| <= 1,
// else a length in millimetres; a negative value counts from the far end;
// clamped to [0, 1]. Over a distance of 0 a length reaches the far end when
// positive and stays at the start when negative.
double panel_fraction(double v, double d);

// Adds the integral of the linear function with corner values z1, z2, z3
// over the triangle (x, y), weighted by h / (plan area), to `positive` where
// the function is positive and to `negative` where it is negative.
void integrate_triangle_by_sign(const double x[3], const double y[3], double h, double z1, double z2, double z3,
                                double& positive, double& negative);

}  // namespace ortelan
