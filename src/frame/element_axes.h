#pragma once
// Element local axes: local x from end I to end J, local y in the plane of I,
// J and the third point K pointing towards K, local z = x cross y. The 3x3
// matrix holds at (r, c) the global component r of local axis c, so that
// global = T x local.
#include <string_view>

#include "frame/small_matrix.h"

namespace ortelan {

struct Model;

// C(l x n) = A(l x m) B(m x n) for matrices stored by columns with a leading
// extent of 3 (l, m, n at most 3).
void multiply_matrices(Matrix3& c, const Matrix3& a, const Matrix3& b, int l, int m, int n);

// Replaces point K by the direction keyword rule when the third point's name
// is one of the "k_Pt_DIR..." keywords; otherwise leaves K unchanged. Points I
// and J are only read.
void resolve_k_point(std::string_view k_name, const Point3& point_i, const Point3& point_j, Point3& point_k);

// Length, plan length and direction cosines of the element I -> J with third
// point K. Point J is used as scratch: on return it holds J - I (callers pass
// copies). An element of zero length, or a third point that gives no
// direction across the element, gets defined axes (the global axes for zero
// length), never undefined numbers.
void compute_direction_cosines(const Point3& point_i, Point3& point_j, const Point3& point_k, double& length,
                               double& plan_length, Matrix3& dircos);

// ELEMENT_LENGTH, ELEMENT_PLAN_LENGTH and ELEMENT_DIRCOS of elements
// 1..NUMBER_ELEMENT from NODE_COORD, ELEMENT_NODES and the third points'
// NODE_NAME.
void compute_element_axes(Model& model);

}  // namespace ortelan
