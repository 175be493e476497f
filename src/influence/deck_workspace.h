#pragma once
// What the deck kernels work on for one target (a node's six displacements or
// reactions, or an element's twelve end forces): the target's influence line
// at the grid nodes, the section whose unit jump is treated, and a workspace
// with the ordinates at the deck edges and along the load lines, the
// side-of-jump vectors and the panel results of the surface integration.
//
// The kernels keep no state and allocate nothing per call: a workspace is
// sized once for a grid (size_deck_workspace) and then reused for every
// target. Each worker thread of a loader has its own workspace; the kernels
// read the Model's grid tables only.
//
// Components are numbered 1..NCOMP (6 for node targets; 12 for element
// targets: end I then end J, each Nx, Sy, Sz, Tx, My, Mz).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/arrays.h"

namespace ortelan {

// A target's influence line: ordinate (n, k) is component k of the target
// under a unit vertical load at node n. Contiguous, node-major (a node's NCOMP
// components together), as a record of an influence-line member holds them.
struct OrdinateTable {
    const double* values = nullptr;  // NUMBER_NODE x ncomp
    std::int32_t ncomp = 0;
    // Node n's ordinates, component k at index k - 1.
    const double* row(std::int32_t n) const {
        return values + static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(ncomp);
    }
    double operator()(std::int32_t n, std::int32_t k) const { return row(n)[k - 1]; }
};

// Twelve values indexed by end-force component 1..12.
struct SideVector {
    double v[12]{};
    double& operator()(std::int32_t k) { return v[k - 1]; }
    double operator()(std::int32_t k) const { return v[k - 1]; }
};

// The section whose influence line is loaded, and the component selectors.
// All three section values are 0 for a node target and for an element that
// is no girder element of the deck grid: the kernels then treat no jump.
struct CurrentSection {
    std::int32_t CURRENT_SECTION_GIRDER = 0;
    std::int32_t CURRENT_SECTION_SWAY_I = 0;  // cross beam of the element's end I
    std::int32_t CURRENT_SECTION_SWAY_J = 0;  // cross beam of the element's end J
    // false: shear components 2 (end I) and 8 (end J); true: 3 and 9. Node
    // targets pass false.
    bool AXES_SWAPPED = false;
    std::int32_t SHEAR_COMPONENT_I = 2;
    std::int32_t SHEAR_COMPONENT_J = 8;
    std::int32_t AXIAL_COMPONENT_I = 1;
    std::int32_t AXIAL_COMPONENT_J = 7;
    bool active() const { return CURRENT_SECTION_SWAY_I > 0 && CURRENT_SECTION_SWAY_J > 0; }
    // The shear component of end I (end_j false) or end J by AXES_SWAPPED.
    std::int32_t shear_component(bool end_j) const {
        if (end_j) return AXES_SWAPPED ? 9 : 8;
        return AXES_SWAPPED ? 3 : 2;
    }
};

// One load line's crossings with the cross beams (set A or set B). The caller
// fills IL_ALONG_PAIR; interpolate_ordinates_at_cross_section fills the rest.
struct LoadLineSet {
    Mat<double> IL_ALONG_PAIR;        // [NUMBER_SWAY, 2] plan X, Y of the crossing with cross beam s
    Vec<double> IL_ALONG_POS;         // [NUMBER_SWAY] plan distance from the upper deck line's point
    Vec<std::int32_t> IL_ALONG_INT1;  // [NUMBER_SWAY] bracketing girders: 0 upper edge,
    Vec<std::int32_t> IL_ALONG_INT2;  //   NUMBER_GIRDER + 1 lower edge, equal on a girder
    Mat<double> IL_ALONG_ORD;         // [NUMBER_SWAY, NCOMP] interpolated ordinates
    SideVector IL_SIDE_LINE_I;        // side-of-jump values at the section's cross beam of end I
    SideVector IL_SIDE_LINE_J;        //   and of end J
};

enum class LineSetId { A, B };

// Working rows of the surface integration: row 1 on cross beam s, row 2 on
// s + 1, each at most NUMBER_GIRDER + 2 points with plan X, Y and NCOMP
// weighted ordinates; the copy of row 1 taken for a load that starts and
// ends inside the panel; the relative positions of the other row's points.
struct SurfaceScratch {
    std::vector<double> row_x[2], row_y[2];  // [NUMBER_GIRDER + 2]
    std::vector<double> row_z[2];            // [(NUMBER_GIRDER + 2) x 12], point-major
    std::vector<double> copy_x, copy_y, copy_z;
    std::vector<double> relative_position;  // [NUMBER_GIRDER + 2]
};

struct DeckOrdinateWorkspace {
    // Set once by the loader: a three-girder deck whose outer girders are
    // dummy girders.
    bool DUMMY_OUTER_GIRDERS = false;
    CurrentSection section;
    // The caller's side-of-jump values of the section girder's own point at
    // each end (on the element side of the jump).
    SideVector IL_SIDE_SECTION_I, IL_SIDE_SECTION_J;

    // interpolate_ordinates_at_girder_ends: ordinates at the upper and lower
    // deck edge of every cross beam, and the edge side vectors.
    Mat<double> IL_ALONG_VALUES_1;  // [NUMBER_SWAY, 12] upper deck edge
    Mat<double> IL_ALONG_VALUES_2;  // [NUMBER_SWAY, 12] lower deck edge
    SideVector IL_SIDE_UPPER_I, IL_SIDE_UPPER_J, IL_SIDE_LOWER_I, IL_SIDE_LOWER_J;

    // The two load-line sets: B the first bounding line of a strip (or a
    // single load line), A the second.
    LoadLineSet line_a, line_b;
    LoadLineSet& line_set(LineSetId id) { return id == LineSetId::A ? line_a : line_b; }
    const LoadLineSet& line_set(LineSetId id) const { return id == LineSetId::A ? line_a : line_b; }

    // One panel's integral per component (integrate_surface_load_on_influence_surface).
    SideVector SURFACE_TOTAL, SURFACE_POSITIVE, SURFACE_NEGATIVE;

    SurfaceScratch scratch;
};

// Sizes every array of the workspace for a grid of `sways` cross beams and
// `girders` girders (all values 0). Called once before the first target.
void size_deck_workspace(DeckOrdinateWorkspace& ws, std::int32_t sways, std::int32_t girders);

}  // namespace ortelan
