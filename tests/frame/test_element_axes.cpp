// Element axes: local x along the element, local y towards the third point
// (or the direction keyword), z = x cross y.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "frame/element_axes.h"
#include "frame_fixture.h"
#include "model/model.h"

namespace ortelan {
namespace {

using V3 = std::array<double, 3>;

Point3 pt(const V3& v) {
    Point3 p;
    for (int r = 1; r <= 3; ++r) p(r) = v[static_cast<std::size_t>(r - 1)];
    return p;
}

void expect_column(const Matrix3& m, int c, const V3& v, const std::string& what) {
    for (int r = 1; r <= 3; ++r)
        EXPECT_NEAR(m(r, c), v[static_cast<std::size_t>(r - 1)], 1e-12) << what << " axis " << c << " row " << r;
}

void expect_orthonormal_right_handed(const Matrix3& m, const std::string& what) {
    for (int a = 1; a <= 3; ++a) {
        for (int b = 1; b <= 3; ++b) {
            double dot = 0.0;
            for (int r = 1; r <= 3; ++r) dot += m(r, a) * m(r, b);
            EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-12) << what << " columns " << a << "," << b;
        }
    }
    const double det = m(1, 1) * (m(2, 2) * m(3, 3) - m(3, 2) * m(2, 3)) -
                       m(1, 2) * (m(2, 1) * m(3, 3) - m(3, 1) * m(2, 3)) +
                       m(1, 3) * (m(2, 1) * m(3, 2) - m(3, 1) * m(2, 2));
    EXPECT_NEAR(det, 1.0, 1e-12) << what;
}

struct AxesCase {
    const char* what;
    V3 i, j, k;
    const char* k_name;
    V3 x, y, z;
};

// Expected axes worked out by hand: x = d / L, y = the unit part of K - I
// across x, z = x cross y.
const AxesCase kAxesCases[] = {
    {"plan rule along +X", {0, 0, 0}, {10, 0, 0}, {5, 5, 5}, "k_Pt_DIR+Z_2D", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {"plan rule along -X", {10, 0, 0}, {0, 0, 0}, {5, 5, 5}, "k_Pt_DIR+Z_2D", {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
    {"plan rule along +Y", {1, 2, 3}, {1, 7, 3}, {5, 5, 5}, "k_Pt_DIR+Z_2D", {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
    {"plan rule along -Y", {1, 7, 3}, {1, 2, 3}, {5, 5, 5}, "k_Pt_DIR+Z_2D", {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {"+Z_3D on a horizontal member", {0, 0, 0}, {3, 4, 0}, {9, 9, 9}, "k_Pt_DIR+Z_3D", {0.6, 0.8, 0}, {0, 0, 1},
     {0.8, -0.6, 0}},
    {"+Z_3D on a sloping member", {1, 2, 3}, {4, 2, 7}, {9, 9, 9}, "k_Pt_DIR+Z_3D", {0.6, 0, 0.8},
     {-0.8, 0, 0.6}, {0, -1, 0}},
    {"-Z_3D on a horizontal member", {0, 0, 0}, {3, 4, 0}, {9, 9, 9}, "k_Pt_DIR-Z_3D", {0.6, 0.8, 0}, {0, 0, -1},
     {-0.8, 0.6, 0}},
    {"+X_3D", {1, 1, 1}, {1, 4, 5}, {9, 9, 9}, "k_Pt_DIR+X_3D", {0, 0.6, 0.8}, {1, 0, 0}, {0, 0.8, -0.6}},
    {"-X_3D", {1, 1, 1}, {1, 4, 5}, {9, 9, 9}, "k_Pt_DIR-X_3D", {0, 0.6, 0.8}, {-1, 0, 0}, {0, -0.8, 0.6}},
    {"+Y_3D", {0, 0, 0}, {3, 0, 4}, {9, 9, 9}, "k_Pt_DIR+Y_3D", {0.6, 0, 0.8}, {0, 1, 0}, {-0.8, 0, 0.6}},
    {"-Y_3D", {0, 0, 0}, {3, 0, 4}, {9, 9, 9}, "k_Pt_DIR-Y_3D", {0.6, 0, 0.8}, {0, -1, 0}, {0.8, 0, -0.6}},
    {"vertical member, ordinary K", {0, 0, 0}, {0, 0, 5}, {1, 0, 0}, "K1", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    {"K off the axis at an angle", {0, 0, 0}, {10, 0, 0}, {3, 2, 0}, "K2", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {"keyword with a trailing character", {0, 0, 0}, {10, 0, 0}, {0, 1, 0}, "k_Pt_DIR+Z_3Dx", {1, 0, 0}, {0, 1, 0},
     {0, 0, 1}},
    {"keyword in capitals", {0, 0, 0}, {10, 0, 0}, {0, 1, 0}, "K_PT_DIR+Z_3D", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {"unknown keyword", {0, 0, 0}, {10, 0, 0}, {0, 0, -1}, "k_Pt_DIR+W_3D", {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
};

TEST(ElementAxes, FollowTheThirdPointOrItsKeyword) {
    for (const auto& c : kAxesCases) {
        Point3 pi = pt(c.i), pj = pt(c.j), pk = pt(c.k);
        resolve_k_point(Name20(c.k_name).padded(), pi, pj, pk);
        Point3 scratch = pj;
        double length = 0, plan = 0;
        Matrix3 m;
        compute_direction_cosines(pi, scratch, pk, length, plan, m);
        expect_column(m, 1, c.x, c.what);
        expect_column(m, 2, c.y, c.what);
        expect_column(m, 3, c.z, c.what);
        expect_orthonormal_right_handed(m, c.what);
        // Point J comes back as J - I.
        for (int r = 1; r <= 3; ++r) EXPECT_DOUBLE_EQ(scratch(r), pj(r) - pi(r)) << c.what;
    }
}

TEST(ElementAxes, PlanRuleUsesItsToleranceAcrossX) {
    // |XJ - XI| within 1.0E-6 counts as parallel to Y: K one unit along +X
    // when YI >= YJ.
    Point3 pi = pt({0, 5, 0}), pj = pt({1.0E-6, 0, 0}), pk = pt({7, 7, 7});
    resolve_k_point("k_Pt_DIR+Z_2D", pi, pj, pk);
    EXPECT_DOUBLE_EQ(pk(1), 1.0);
    EXPECT_DOUBLE_EQ(pk(2), 5.0);
    EXPECT_DOUBLE_EQ(pk(3), 0.0);
    // Just beyond it the member counts as running along X.
    pj = pt({2.0E-6, 0, 0});
    resolve_k_point("k_Pt_DIR+Z_2D", pi, pj, pk);
    EXPECT_DOUBLE_EQ(pk(1), 0.0);
    EXPECT_DOUBLE_EQ(pk(2), 6.0);
}

TEST(ElementAxes, LengthsAndDegenerateElements) {
    Point3 pi = pt({0, 0, 0}), pj = pt({3, 4, 12}), pk = pt({1, 0, 0});
    double length = 0, plan = 0;
    Matrix3 m;
    compute_direction_cosines(pi, pj, pk, length, plan, m);
    EXPECT_DOUBLE_EQ(length, 13.0);
    EXPECT_DOUBLE_EQ(plan, 5.0);
    expect_orthonormal_right_handed(m, "3-4-12");

    // Both ends at one point: the global axes, nothing undefined.
    pi = pt({2, 2, 2});
    pj = pt({2, 2, 2});
    pk = pt({3, 2, 2});
    compute_direction_cosines(pi, pj, pk, length, plan, m);
    EXPECT_EQ(length, 0.0);
    EXPECT_EQ(plan, 0.0);
    expect_column(m, 1, {1, 0, 0}, "zero length");
    expect_column(m, 2, {0, 1, 0}, "zero length");
    expect_column(m, 3, {0, 0, 1}, "zero length");

    // A third point on the element axis (refused by the model check) still
    // gives finite orthonormal axes.
    pi = pt({0, 0, 0});
    pj = pt({4, 0, 0});
    pk = pt({8, 0, 0});
    compute_direction_cosines(pi, pj, pk, length, plan, m);
    expect_column(m, 1, {1, 0, 0}, "K on the axis");
    expect_orthonormal_right_handed(m, "K on the axis");
    pj = pt({4, 0, 0});
    pk = pt({0, 0, 0});
    compute_direction_cosines(pi, pj, pk, length, plan, m);
    expect_orthonormal_right_handed(m, "K at I");
}

TEST(ElementAxes, MultiplyMatricesTakesPartialShapes) {
    Matrix3 a, b, c;
    // A is 2x3, B is 3x1.
    a(1, 1) = 1, a(1, 2) = 2, a(1, 3) = 3;
    a(2, 1) = 4, a(2, 2) = 5, a(2, 3) = 6;
    b(1, 1) = 1, b(2, 1) = 0, b(3, 1) = -1;
    c.fill(99.0);
    multiply_matrices(c, a, b, 2, 3, 1);
    EXPECT_DOUBLE_EQ(c(1, 1), -2.0);
    EXPECT_DOUBLE_EQ(c(2, 1), -2.0);
    EXPECT_DOUBLE_EQ(c(3, 1), 99.0);  // outside the 2x1 result: untouched
    EXPECT_DOUBLE_EQ(c(1, 2), 99.0);
}

TEST(ElementAxes, ComputeElementAxesFillsTheElementTable) {
    auto m = test::make_model(4, 2);
    m->NUMBER_NODE = 4;
    m->NUMBER_ELEMENT = 2;
    const V3 coords[] = {{0, 0, 0}, {3, 4, 12}, {100, 100, 100}, {0, 0, 1}};
    for (int n = 1; n <= 4; ++n)
        for (int r = 1; r <= 3; ++r) m->NODE_COORD(n, r) = coords[n - 1][static_cast<std::size_t>(r - 1)];
    // Node 3's coordinates are never used: its name is a keyword.
    m->NODE_NAME(3) = "k_Pt_DIR+Z_2D";
    m->NODE_NAME(4) = "K";
    m->ELEMENT_NODES(1, 1) = 1, m->ELEMENT_NODES(1, 2) = 2, m->ELEMENT_NODES(1, 3) = 3;
    m->ELEMENT_NODES(2, 1) = 2, m->ELEMENT_NODES(2, 2) = 1, m->ELEMENT_NODES(2, 3) = 4;
    compute_element_axes(*m);

    EXPECT_DOUBLE_EQ(m->ELEMENT_LENGTH(1), 13.0);
    EXPECT_DOUBLE_EQ(m->ELEMENT_PLAN_LENGTH(1), 5.0);
    EXPECT_DOUBLE_EQ(m->ELEMENT_LENGTH(2), 13.0);
    // Element 1: XJ > XI, so K = I + (0, 1, 0): y is the part of +Y across x.
    const double x[3] = {3.0 / 13, 4.0 / 13, 12.0 / 13};
    double y[3] = {-x[1] * x[0], 1 - x[1] * x[1], -x[1] * x[2]};
    const double ny = std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_NEAR(m->ELEMENT_DIRCOS(1, r, 1), x[r - 1], 1e-12);
        EXPECT_NEAR(m->ELEMENT_DIRCOS(1, r, 2), y[r - 1] / ny, 1e-12);
        EXPECT_NEAR(m->ELEMENT_DIRCOS(2, r, 1), -x[r - 1], 1e-12);
    }
    // Element 2 uses node 4's own point (0, 0, 1) from I = (3, 4, 12).
    Matrix3 d2;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) d2(r, c) = m->ELEMENT_DIRCOS(2, r, c);
    expect_orthonormal_right_handed(d2, "element 2");
    double toward_k = 0;
    const double k_minus_i[3] = {-3, -4, -11};
    for (int r = 1; r <= 3; ++r) toward_k += d2(r, 2) * k_minus_i[r - 1];
    EXPECT_GT(toward_k, 0.0);
}

}  // namespace
}  // namespace ortelan
