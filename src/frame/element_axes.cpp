#include "frame/element_axes.h"

#include <cmath>
#include <cstdint>

#include "model/model.h"
#include "runtime/cp932.h"

namespace ortelan {

void multiply_matrices(Matrix3& c, const Matrix3& a, const Matrix3& b, int l, int m, int n) {
    for (int i = 1; i <= l; ++i) {
        for (int j = 1; j <= n; ++j) {
            double s = 0.0;
            for (int k = 1; k <= m; ++k) s += a(i, k) * b(k, j);
            c(i, j) = s;
        }
    }
}

void resolve_k_point(std::string_view k_name, const Point3& point_i, const Point3& point_j, Point3& point_k) {
    // Only names that begin with the keyword stem are looked at; the whole
    // name must then equal a keyword (trailing blanks ignored, case kept).
    if (!starts_with(k_name, "k_Pt_DIR")) return;
    const std::string_view name = trim_right(k_name);
    const double xi = point_i(1), yi = point_i(2), zi = point_i(3);
    auto set = [&](double x, double y, double z) {
        point_k(1) = x;
        point_k(2) = y;
        point_k(3) = z;
    };
    if (name == "k_Pt_DIR+Z_2D") {
        // One unit to the left of the member seen from above, so that local z
        // points up for members in the X-Y plane.
        constexpr double tol = 1.0E-6;
        const double xj = point_j(1), yj = point_j(2);
        if (std::abs(xj - xi) <= tol) {
            if (yi >= yj)
                set(xi + 1.0, yi, zi);
            else
                set(xi - 1.0, yi, zi);
        } else if (xj <= xi) {
            set(xi, yi - 1.0, zi);
        } else {
            set(xi, yi + 1.0, zi);
        }
    } else if (name == "k_Pt_DIR+Z_3D") {
        set(xi, yi, zi + 1.0);
    } else if (name == "k_Pt_DIR+X_3D") {
        set(xi + 1.0, yi, zi);
    } else if (name == "k_Pt_DIR+Y_3D") {
        set(xi, yi + 1.0, zi);
    } else if (name == "k_Pt_DIR-Z_3D") {
        set(xi, yi, zi - 1.0);
    } else if (name == "k_Pt_DIR-X_3D") {
        set(xi - 1.0, yi, zi);
    } else if (name == "k_Pt_DIR-Y_3D") {
        set(xi, yi - 1.0, zi);
    }
}

void compute_direction_cosines(const Point3& point_i, Point3& point_j, const Point3& point_k, double& length,
                               double& plan_length, Matrix3& dircos) {
    // d = J - I, kept in point J.
    for (int r = 1; r <= 3; ++r) point_j(r) -= point_i(r);
    const double dx = point_j(1), dy = point_j(2), dz = point_j(3);
    length = std::sqrt(dx * dx + dy * dy + dz * dz);
    plan_length = std::sqrt(dx * dx + dy * dy);
    const double el = length;

    dircos.fill(0.0);
    if (!(el > 0.0)) {
        // Both ends at one point: no direction exists; the global axes keep
        // every later step finite.
        for (int r = 1; r <= 3; ++r) dircos(r, r) = 1.0;
        return;
    }

    // Third point scaled to the element length: k = s (K - I).
    Point3 k;
    double k_len2 = 0.0;
    for (int r = 1; r <= 3; ++r) {
        k(r) = point_k(r) - point_i(r);
        k_len2 += k(r) * k(r);
    }
    const double k_len = std::sqrt(k_len2);
    const double s = k_len > 0.0 ? el / k_len : 0.0;
    for (int r = 1; r <= 3; ++r) k(r) *= s;

    // Bisector M of d and k; Q on it with Q - d perpendicular to d; V = Q - d
    // lies across the element on the side of K.
    Point3 v;
    double m_len2 = 0.0;
    Point3 mid;
    for (int r = 1; r <= 3; ++r) {
        mid(r) = (point_j(r) + k(r)) * 0.5;
        m_len2 += mid(r) * mid(r);
    }
    double v_len2 = 0.0;
    if (k_len > 0.0 && m_len2 > 0.0) {
        const double f = el * el / m_len2;
        for (int r = 1; r <= 3; ++r) {
            v(r) = mid(r) * f - point_j(r);
            v_len2 += v(r) * v(r);
        }
    }
    const double v_len = std::sqrt(v_len2);

    // R1: rotation about global Y that brings d into the X-Y plane.
    Matrix3 r1;
    const double h = std::sqrt(dx * dx + dz * dz);
    if (std::abs(h) <= 1.0E-11) {
        r1(1, 1) = r1(2, 2) = r1(3, 3) = 1.0;
    } else {
        const double c = dx / h, sn = dz / h;
        r1(1, 1) = c;
        r1(1, 3) = sn;
        r1(2, 2) = 1.0;
        r1(3, 1) = -sn;
        r1(3, 3) = c;
    }
    // R2: rotation about global Z that brings R1 d onto the x axis.
    Matrix3 r2;
    r2(1, 1) = h / el;
    r2(1, 2) = dy / el;
    r2(2, 1) = -dy / el;
    r2(2, 2) = h / el;
    r2(3, 3) = 1.0;

    // V' = R2 R1 V; R3 turns it onto the positive y axis. Without a usable V
    // (a third point on the element axis, which the model check refuses) R3
    // stays the identity, so the axes are still orthonormal.
    Matrix3 r21;
    multiply_matrices(r21, r2, r1, 3, 3, 3);
    double cy = 1.0, sz = 0.0;
    if (v_len > 0.0) {
        double vy = 0.0, vz = 0.0;
        for (int c = 1; c <= 3; ++c) {
            vy += r21(2, c) * v(c);
            vz += r21(3, c) * v(c);
        }
        if (vy != 0.0 || vz != 0.0) {
            cy = vy / v_len;
            sz = vz / v_len;
        }
    }
    Matrix3 r3;
    r3(1, 1) = 1.0;
    r3(2, 2) = cy;
    r3(2, 3) = sz;
    r3(3, 2) = -sz;
    r3(3, 3) = cy;

    // Stored matrix = (R3 R2 R1)^T = R1^T R2^T R3^T.
    Matrix3 r1t, r2t, r3t, work;
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
            r1t(i, j) = r1(j, i);
            r2t(i, j) = r2(j, i);
            r3t(i, j) = r3(j, i);
        }
    }
    multiply_matrices(work, r1t, r2t, 3, 3, 3);
    multiply_matrices(dircos, work, r3t, 3, 3, 3);
}

void compute_element_axes(Model& model) {
    for (std::int32_t e = 1; e <= model.NUMBER_ELEMENT; ++e) {
        const std::int32_t ni = model.ELEMENT_NODES(e, 1);
        const std::int32_t nj = model.ELEMENT_NODES(e, 2);
        const std::int32_t nk = model.ELEMENT_NODES(e, 3);
        Point3 pi, pj, pk;
        for (int r = 1; r <= 3; ++r) {
            pi(r) = model.NODE_COORD(ni, r);
            pj(r) = model.NODE_COORD(nj, r);
            pk(r) = model.NODE_COORD(nk, r);
        }
        resolve_k_point(model.NODE_NAME(nk).padded(), pi, pj, pk);
        double length = 0.0, plan_length = 0.0;
        Matrix3 dircos;
        compute_direction_cosines(pi, pj, pk, length, plan_length, dircos);
        model.ELEMENT_LENGTH(e) = length;
        model.ELEMENT_PLAN_LENGTH(e) = plan_length;
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) model.ELEMENT_DIRCOS(e, r, c) = dircos(r, c);
    }
}

}  // namespace ortelan
