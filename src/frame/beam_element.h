#pragma once
// Element-level routines of the frame: the 12x12 local stiffness of a beam or
// spring element, and the fixed-end forces of one member load.
//
// Local end quantities are end I then end J, each (Nx, Sy, Sz, Tx, My, Mz);
// local degree of freedom k of an end is the displacement conjugate to end
// force k (u, v, w, rx, ry, rz). Fixed-end forces are the end forces acting on
// the member that hold both ends fixed under the load: a transverse load P
// along +y gives end shears summing to -P. The element loop uses minus them as
// equivalent nodal loads.
#include <cstdint>

#include "frame/small_matrix.h"

namespace ortelan {

struct Model;

// Member load values as stored: F_Begin, F_End, X_Begin, X_End.
using MemberLoadValues = SmallVector<double, 4>;

// Member load codes.
enum MemberLoadCode : std::int32_t {
    LOAD_AXIAL = 1,        // along local x
    LOAD_FORCE_Y = 2,      // along local y
    LOAD_FORCE_Z = 3,      // along local z
    LOAD_TORQUE = 4,       // about local x
    LOAD_MOMENT_Y = 5,     // about local y
    LOAD_MOMENT_Z = 6,     // about local z
    LOAD_TEMPERATURE = 100,
    LOAD_TEMPERATURE_DIFFERENCE = 200,
    // -1 .. -6: the same six kinds along or about global X, Y, Z.
};

// A load is concentrated when its two positions lie within this fraction of
// the element length: 1.0E-6 held in single precision.
inline constexpr double CONCENTRATED_LOAD_TOLERANCE = static_cast<double>(1.0E-6F);

// Positions of a member load: X_Begin <= -0.5 stands for the element length;
// X_End below -2.0 for the begin position, from -2.0 up to (excluding) -0.5
// for the element length.
void resolve_load_positions(double x_begin, double x_end, double length, double& a, double& b);
bool is_concentrated_load(double a, double b, double length);
// Positions within 1.0E-6 x L outside the element are taken at its ends.
void clamp_load_positions(double& a, double& b, double length);
// Whether a member load cannot be applied to an element of this length: a
// load along or about an axis (codes 1..6, -1..-6) whose resolved positions
// lie outside the element by more than 1.0E-6 x L or whose end lies before
// its start, or a temperature difference (code 200) over a depth of 0.
bool is_invalid_member_load(int code, const MemberLoadValues& values, double length);

// --- stiffness

// Euler-Bernoulli beam. G = E / (2 (1 + nu)) when nu < 1.0, else nu is G
// itself. With torsion_free the torsion constant is 1.0E-6 instead of J.
void compute_section_stiffness(double e, double nu, double area, double iy, double iz, double j, double length,
                               bool torsion_free, Matrix12& k);
// Spring element: [S -S; -S S] from its 6x6 matrix.
void compute_spring_stiffness(const Matrix6& s, Matrix12& k);
// Local stiffness of element `element` from the tables (a negative
// ELEMENT_MATERIAL -s names row s of SPRING_ELEMENT_K).
void compute_beam_stiffness(const Model& model, int element, Matrix12& k, bool torsion_free);

// --- fixed-end forces

// Releases of one bending plane: translation and rotation at I and at J.
struct PlaneReleases {
    bool ti = false, ri = false, tj = false, rj = false;
};
// End forces of one bending plane computed as for the x-y plane.
struct PlaneEndForces {
    double vi = 0.0, mi = 0.0, vj = 0.0, mj = 0.0;
};
struct AxialEndForces {
    double ri = 0.0, rj = 0.0;
};

// Transverse force F_Begin at a .. F_End at b (or F_Begin concentrated at a)
// in the plane, with its releases.
PlaneEndForces compute_transverse_end_forces(double f_begin, double f_end, double a, double b, double length,
                                             PlaneReleases rel);
// Distributed or concentrated moment about the plane's normal.
PlaneEndForces compute_moment_end_forces(double f_begin, double f_end, double a, double b, double length,
                                         PlaneReleases rel);
// Axial force or torque; released_i / released_j are the end releases of that
// action (1 and 7, or 4 and 10).
AxialEndForces compute_axial_end_forces(double f_begin, double f_end, double a, double b, double length,
                                        bool released_i, bool released_j);

// The twelve local fixed-end forces of one member load (cleared first). t is
// the element's 12x12 transformation (global = t x local); swap is the
// section's SECTION_FLAG (local y and z exchanged for loads in element axes).
void compute_fixed_end_forces(const Matrix12& t, double e, double length, double area, double iy, double iz,
                              bool swap, const ReleaseFlags& release, Vector12& fef, int code,
                              const MemberLoadValues& values);

// The 12x12 transformation of a 3x3 direction-cosine matrix: the matrix in
// the four diagonal blocks.
void build_element_transformation(const Matrix3& dircos, Matrix12& t);

}  // namespace ortelan
