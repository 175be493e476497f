#pragma once
// LDL^T solution of the skyline system of one construction stage: one
// factorisation, then every right-hand side of the stage (load cases, the
// components of live-load cases, unit loads at the influence nodes).
//
// Record formats of the three members written here (byte streams: 32-bit
// little-endian integers and 64-bit reals one after the other; NEQ =
// 6 x NUMBER_NODE):
//   .Z0D  per load-case slot r, ascending: r, then NEQ displacements (global
//         axes); a live-load pair gets its two envelopes in slots r, r + 1.
//   .Z1D  (grid models) per node n with NODE_INFLUENCE, ascending: n, then
//         the NEQ displacements of the unit load at n.
//   .ZTR  per live-load component: the case's first slot r, the component
//         (element index, or 0 for a nodal load), then NEQ displacements.
#include <cstdint>

#include "frame/frame_stage.h"
#include "runtime/arrays.h"

namespace ortelan {

struct Model;
struct WorkFileSet;

// Relative size below which a pivot counts as vanishing: abs(d) <= this x
// abs(the column's diagonal before the factorisation). Also used by the
// release condensation of the element loop.
inline constexpr double RELATIVE_PIVOT_TOLERANCE = 1.0E-12;
// Absolute size at or below which a pivot always vanishes.
inline constexpr double ABSOLUTE_PIVOT_TOLERANCE = 1.0E-200;

// Whether a pivot d of a column whose diagonal was d0 before the elimination
// vanishes (also when it is not a number).
bool is_vanishing_pivot(double d, double d0);

// Sum of x(i) y(i), i = 1..n (0.0 when n < 1).
double dot_product(const double* x, const double* y, std::int64_t n);
// y(i) = a x(i) + z(i), i = 1..n; y may be z.
void add_scaled_vector(const double* x, const double* z, double a, std::int64_t n, double* y);
// The last step of one column of the factorisation: for each stored row r
// from the top, t = K(r, j), K(r, j) = t / d(r), diagonal -= t K(r, j).
// reciprocal_pivots holds 1 / d(r) of the same rows.
void update_skyline_column(double* column, const double* reciprocal_pivots, std::int64_t n, double& diagonal,
                           std::int32_t column_number);

// Factorises the stored matrix in place (U^T diag(d) U, U unit upper
// triangular with the profile of K): profile gets U, diagonal 1 / d.
// status is set to -j when the pivot of equation j vanishes (the matrix is
// left half-factorised), else left alone. Progress ("分解完成") goes to
// window_unit (none when negative).
void factor_skyline(std::int32_t neq, Vec<double>& profile, Vec<double>& diagonal, const Vec<std::int32_t>& pointer,
                    std::int32_t& status, int window_unit = -1);

// Solves one right-hand side b (neq values, 0-based) with the factor:
// forward reduction, diagonal scaling and back substitution.
void solve_factored(std::int32_t neq, const Vec<double>& profile, const Vec<double>& diagonal,
                    const Vec<std::int32_t>& pointer, double* b);

// Solves nb right-hand sides stored interleaved (x[(j - 1) nb + k] is
// equation j of right-hand side k) in one pass through the factor. Each
// right-hand side gets exactly the result that solve_factored gives it.
// nb is 1, 2, 4, 8, 16 or 32; the kernel uses the widest vectors that the
// processor offers (AVX-512, AVX2, else SSE2), with the same results.
void solve_factored_block(std::int32_t neq, const Vec<double>& profile, const Vec<double>& diagonal,
                          const Vec<std::int32_t>& pointer, double* x, int nb);

// Test seam: while on, the workers of the unit-load solution fail to get
// their buffers (std::bad_alloc), as when the memory runs out.
void inject_worker_allocation_failure(bool on);

// The unit load of the influence position at node n: applied(1..6) the load
// in the node's own unknowns (nodal axes where the node has them; components
// that only rounding of that rotation made nonzero are 0), solved(1..6) the
// same with the components on fixed or prescribed degrees of freedom (code 1
// or 2) taken out; those go straight into the support.
struct NodeUnitLoad {
    double applied[6] = {0, 0, 0, 0, 0, 0};
    double solved[6] = {0, 0, 0, 0, 0, 0};
    bool any_solved = false;
};
NodeUnitLoad influence_unit_load(const Model& model, std::int32_t node, const FrameStageOptions& options);

// Number of right-hand sides of the live-load case in slot r: nodal-load
// components (equations whose CASE_DISPLACEMENT exceeds 1.0E-8 in magnitude)
// and element components (elements with a FIXED_END_FORCE above 1.0E-8 in
// magnitude).
void count_live_load_components(const Model& model, std::int32_t r, std::int32_t& nodal, std::int32_t& elements);
// Whether slot r holds a live-load case (its name begins with "活荷").
bool is_live_load_case(const Model& model, std::int32_t r);

// The solution phase of a stage (the matrix and loads as the element loop and
// the nodal axes left them). status = 1 on success, -j when the pivot of
// equation j vanished (nothing is written then). A stop request seen before a
// block of right-hand sides returns with status 1 and the records written so
// far. The matrix is consumed.
void solve_skyline(Model& model, WorkFileSet& files, const FrameStageOptions& options, std::int32_t& status);

}  // namespace ortelan
