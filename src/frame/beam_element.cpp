/*
 * Computes the local 12x12 stiffness of one element and the end forces that one member load causes
 * while its ends are held. Both use the same order of actions: three forces and three moments at
 * end I, then the same at end J. A load has its positions resolved and clamped, is split into
 * local components or exchanged between the planes where needed, and is then solved per plane or
 * along the axis. The end releases are applied to that result before it is added to the twelve end
 * forces. Only the beam stiffness entry point reads the model; the rest works on its arguments.
 */
#include "frame/beam_element.h"

#include <cmath>

#include "model/model.h"

namespace ortelan {

// Negative positions are codes. With a length of 8 and a begin of 3, an end of -3 gives 3 and 3, a
// load at one point, and an end of -1 gives 3 and 8. The begin is resolved first because the end
// may copy it.
void resolve_load_positions(double x_begin, double x_end, double length, double& a, double& b) {
    a = x_begin <= -0.5 ? length : x_begin;
    if (x_end < -2.0)
        b = a;
    else if (x_end < -0.5)
        b = length;
    else
        b = x_end;
}

bool is_concentrated_load(double a, double b, double length) {
    return std::abs(b - a) <= CONCENTRATED_LOAD_TOLERANCE * length;
}

namespace {
constexpr double POSITION_TOLERANCE = 1.0E-6;
}

void clamp_load_positions(double& a, double& b, double length) {
    const double tol = POSITION_TOLERANCE * length;
    // Pulls in only what lies outside by rounding: at a length of 5 the tolerance is 5.0E-6, so
    // 5.000004 becomes 5. A position further out is left as it is.
    auto clamp = [&](double& x) {
        if (x < 0.0 && x >= -tol) x = 0.0;
        if (x > length && x <= length + tol) x = length;
    };
    clamp(a);
    clamp(b);
}

bool is_invalid_member_load(int code, const MemberLoadValues& values, double length) {
    // The third value is the depth here, by which the end moment is later divided.
    if (code == LOAD_TEMPERATURE_DIFFERENCE) return values(3) == 0.0;
    if (code == 0 || code < -6 || code > 6) return false;
    double a, b;
    resolve_load_positions(values(3), values(4), length, a, b);
    const double tol = POSITION_TOLERANCE * length;
    // Written as a negated range test so that a position that is not a number counts as outside,
    // since its comparisons are false.
    auto outside = [&](double x) { return !(x >= -tol && x <= length + tol); };
    return outside(a) || outside(b) || b < a - tol;
}

// ---------------------------------------------------------------- stiffness

void compute_section_stiffness(double e, double nu, double area, double iy, double iz, double j, double length,
                               bool torsion_free, Matrix12& k) {
    k.fill(0.0);
    // A value below 1 is taken as Poisson's ratio, any other as the shear modulus itself: e = 200
    // with nu = 0.25 gives g = 200 * 0.5 / 1.25 = 80, while nu = 80 is used directly.
    const double g = nu < 1.0 ? e * 0.5 / (1.0 + nu) : nu;
    // The small constant takes the place of j, so the torsion terms of a released element become
    // tiny but not zero.
    const double torsion = torsion_free ? 1.0E-6 : j;
    const double el = length;
    const double el2 = el * el;
    const double el3 = el2 * el;

    auto sym = [&k](int r, int c, double v) {
        k(r, c) = v;
        k(c, r) = v;
    };
    const double ea = e * area / el;
    sym(1, 1, ea);
    sym(7, 7, ea);
    sym(1, 7, -ea);

    // Bending in the x-y plane. With e * iz = 600 and a length of 10 the terms are 7.2, 36, 240
    // and 120; the end moments 240 + 120 balance the shear 36 times the length.
    const double z12 = 12.0 * e * iz / el3, z6 = 6.0 * e * iz / el2;
    sym(2, 2, z12);
    sym(8, 8, z12);
    sym(2, 8, -z12);
    sym(2, 6, z6);
    sym(2, 12, z6);
    sym(6, 8, -z6);
    sym(8, 12, -z6);
    sym(6, 6, 4.0 * e * iz / el);
    sym(12, 12, 4.0 * e * iz / el);
    sym(6, 12, 2.0 * e * iz / el);

    // Bending in the x-z plane has the opposite sign in its coupling terms, because a positive
    // rotation about y moves the far end towards negative z.
    const double y12 = 12.0 * e * iy / el3, y6 = 6.0 * e * iy / el2;
    sym(3, 3, y12);
    sym(9, 9, y12);
    sym(3, 9, -y12);
    sym(3, 5, -y6);
    sym(3, 11, -y6);
    sym(5, 9, y6);
    sym(9, 11, y6);
    sym(5, 5, 4.0 * e * iy / el);
    sym(11, 11, 4.0 * e * iy / el);
    sym(5, 11, 2.0 * e * iy / el);

    const double gj = g * torsion / el;
    sym(4, 4, gj);
    sym(10, 10, gj);
    sym(4, 10, -gj);
}

void compute_spring_stiffness(const Matrix6& s, Matrix12& k) {
    // The forces depend only on the difference between the end displacements, so moving both ends
    // alike causes none. All 144 entries are written, so k need not be cleared first.
    for (int i = 1; i <= 6; ++i) {
        for (int j = 1; j <= 6; ++j) {
            k(i, j) = s(i, j);
            k(i, j + 6) = -s(i, j);
            k(i + 6, j) = -s(i, j);
            k(i + 6, j + 6) = s(i, j);
        }
    }
}

void compute_beam_stiffness(const Model& model, int element, Matrix12& k, bool torsion_free) {
    // For a spring the sign is turned to index its table, and torsion_free has no effect.
    const int material = model.ELEMENT_MATERIAL(element);
    if (material < 0) {
        Matrix6 s;
        for (int i = 1; i <= 6; ++i)
            for (int j = 1; j <= 6; ++j) s(i, j) = model.SPRING_ELEMENT_K(-material, i, j);
        compute_spring_stiffness(s, k);
        return;
    }
    const int section = model.ELEMENT_SECTION(element);
    compute_section_stiffness(model.MATERIAL_E(material), model.MATERIAL_NU(material), model.SECTION_AREA(section),
                              model.SECTION_IY(section), model.SECTION_IZ(section), model.SECTION_J(section),
                              model.ELEMENT_LENGTH(element), torsion_free, k);
}

void build_element_transformation(const Matrix3& dircos, Matrix12& t) {
    t.fill(0.0);
    for (int block = 0; block < 4; ++block)
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) t(3 * block + r, 3 * block + c) = dircos(r, c);
}

// ---------------------------------------------------------------- fixed-end forces

namespace {

// Integral of f(x) p(x) over a..b, p linear from p_a at a to p_b at b. The
// kernels are cubic at most, so three Gauss points integrate exactly.
template <typename F>
double integrate_linear_load(double p_a, double p_b, double a, double b, F f) {
    static const double xg = std::sqrt(0.6);
    static constexpr double wg[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
    const double half = (b - a) * 0.5, mid = (a + b) * 0.5;
    const double pts[3] = {-xg, 0.0, xg};
    double s = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double t = pts[i];
        const double x = mid + half * t;
        // Maps t from -1..1 onto the load: t = -1 gives p_a, t = 0 the mean and t = 1 gives p_b.
        const double p = p_a + (p_b - p_a) * (t + 1.0) * 0.5;
        s += wg[i] * p * f(x);
    }
    return s * half;
}

// Load sums that the released cases need: W the total, SI = integral p x, SJ
// = integral p (L - x).
struct LoadSums {
    double w = 0.0, si = 0.0, sj = 0.0;
};

// Adjusts the fully fixed values of a plane for its releases. `force` tells a
// force load from a moment load.
PlaneEndForces condense_plane(PlaneEndForces f, PlaneReleases r, double length, bool force, const LoadSums& s) {
    // The pairs of releases must be tested before the single ones, since each single branch
    // assumes that the other three actions are held. The pair results follow from equilibrium and
    // use only the load sums; the single results correct the fully fixed values.
    const double el = length;
    PlaneEndForces o;
    auto simply_supported = [&] {
        if (force) {
            o.vi = -s.sj / el;
            o.vj = -s.si / el;
        } else {
            o.vi = s.w / el;
            o.vj = -s.w / el;
        }
        return o;
    };
    // No statically admissible value exists when both translations are
    // released, or one translation together with both rotations; the simply
    // supported shears with zero moments are returned then (the element loop
    // meets a zero pivot for such an element).
    if ((r.ti && r.tj) || (r.ri && r.rj && (r.ti || r.tj))) return simply_supported();
    if (r.ri && r.rj) return simply_supported();
    if (r.tj && r.rj) {  // end J free
        if (force) {
            o.vi = -s.w;
            o.mi = -s.si;
        } else {
            o.mi = -s.w;
        }
        return o;
    }
    if (r.ti && r.ri) {  // end I free
        if (force) {
            o.vj = -s.w;
            o.mj = s.sj;
        } else {
            o.mj = -s.w;
        }
        return o;
    }
    if (r.ri && r.tj) {
        if (force) {
            o.vi = -s.w;
            o.mj = -s.si;
        } else {
            o.mj = -s.w;
        }
        return o;
    }
    if (r.ti && r.rj) {
        if (force) {
            o.vj = -s.w;
            o.mi = s.sj;
        } else {
            o.mi = -s.w;
        }
        return o;
    }
    if (r.ri) {
        o.vi = f.vi - 1.5 * f.mi / el;
        o.vj = f.vj + 1.5 * f.mi / el;
        o.mj = f.mj - 0.5 * f.mi;
        o.mi = 0.0;
        return o;
    }
    if (r.rj) {
        o.vi = f.vi - 1.5 * f.mj / el;
        o.vj = f.vj + 1.5 * f.mj / el;
        o.mi = f.mi - 0.5 * f.mj;
        o.mj = 0.0;
        return o;
    }
    // The shear of the freed end passes to the other one, and each moment takes half of its arm.
    // For the same uniform load, vi = -60 becomes 0, vj = -120, mi = 200 and mj = 400.
    if (r.ti) {
        o.vj = f.vj + f.vi;
        o.mi = f.mi - 0.5 * el * f.vi;
        o.mj = f.mj - 0.5 * el * f.vi;
        o.vi = 0.0;
        return o;
    }
    if (r.tj) {
        o.vi = f.vi + f.vj;
        o.mi = f.mi + 0.5 * el * f.vj;
        o.mj = f.mj + 0.5 * el * f.vj;
        o.vj = 0.0;
        return o;
    }
    return f;
}

// Placement of the plane values in the twelve local forces.
void place_xy(const PlaneEndForces& p, Vector12& fef) {
    fef(2) += p.vi;
    fef(6) += p.mi;
    fef(8) += p.vj;
    fef(12) += p.mj;
}
void place_force_z(const PlaneEndForces& p, Vector12& fef) {
    // A force load keeps its sign along z, so the moments about y are turned. For a moment load
    // the moments keep their sign and the shears are turned instead, as place_moment_y does.
    fef(3) += p.vi;
    fef(5) += -p.mi;
    fef(9) += p.vj;
    fef(11) += -p.mj;
}
void place_moment_y(const PlaneEndForces& p, Vector12& fef) {
    fef(3) += -p.vi;
    fef(5) += p.mi;
    fef(9) += -p.vj;
    fef(11) += p.mj;
}

PlaneReleases xy_releases(const ReleaseFlags& r) {
    // The order is translation and rotation at I, then translation and rotation at J, as
    // condense_plane expects.
    return {r(2) == 1, r(6) == 1, r(8) == 1, r(12) == 1};
}
PlaneReleases xz_releases(const ReleaseFlags& r) {
    return {r(3) == 1, r(5) == 1, r(9) == 1, r(11) == 1};
}

// One load of local code 1..6 (after any swap), added to fef.
void add_local_load(int code, double f_begin, double f_end, double a, double b, double length,
                    const ReleaseFlags& release, Vector12& fef) {
    // Each branch adds to fef, because a load in global axes arrives here as up to six local
    // components. Torque shares the axial formulas, as both spread linearly between the ends.
    switch (code) {
        case LOAD_AXIAL: {
            const AxialEndForces r = compute_axial_end_forces(f_begin, f_end, a, b, length, release(1) == 1,
                                                              release(7) == 1);
            fef(1) += r.ri;
            fef(7) += r.rj;
            break;
        }
        case LOAD_TORQUE: {
            const AxialEndForces r = compute_axial_end_forces(f_begin, f_end, a, b, length, release(4) == 1,
                                                              release(10) == 1);
            fef(4) += r.ri;
            fef(10) += r.rj;
            break;
        }
        case LOAD_FORCE_Y:
            place_xy(compute_transverse_end_forces(f_begin, f_end, a, b, length, xy_releases(release)), fef);
            break;
        case LOAD_FORCE_Z:
            place_force_z(compute_transverse_end_forces(f_begin, f_end, a, b, length, xz_releases(release)), fef);
            break;
        case LOAD_MOMENT_Y:
            place_moment_y(compute_moment_end_forces(f_begin, f_end, a, b, length, xz_releases(release)), fef);
            break;
        case LOAD_MOMENT_Z:
            place_xy(compute_moment_end_forces(f_begin, f_end, a, b, length, xy_releases(release)), fef);
            break;
        default:
            break;
    }
}

// Temperature difference: end moments M of the fully fixed element in the
// chosen plane, condensed when one end moment is released.
void add_temperature_difference(double e, double length, double iy, double iz, bool swap,
                                const ReleaseFlags& release, const MemberLoadValues& v, Vector12& fef) {
    bool about_y = v(4) <= 1.0;
    if (swap) about_y = !about_y;
    const double inertia = about_y ? iy : iz;
    // The first two values over the depth give the curvature that the fixed ends suppress, and the
    // moment is that curvature times the bending stiffness.
    const double m = v(2) * e * inertia * v(1) / v(3);
    const PlaneReleases r = about_y ? xz_releases(release) : xy_releases(release);
    // A statically determinate plane takes no forces from a curvature.
    if ((r.ri && r.rj) || (r.ti && r.ri) || (r.tj && r.rj) || (r.ri && r.tj) || (r.rj && r.ti) || (r.ti && r.tj))
        return;
    // As x-y plane values: M_I = +M, M_J = -M, then the one moment release.
    PlaneEndForces p{0.0, m, 0.0, -m};
    if (r.ri || r.rj) p = condense_plane(p, PlaneReleases{false, r.ri, false, r.rj}, length, false, LoadSums{});
    if (about_y)
        place_force_z(p, fef);
    else
        place_xy(p, fef);
}

}  // namespace

PlaneEndForces compute_transverse_end_forces(double f_begin, double f_end, double a, double b, double length,
                                             PlaneReleases rel) {
    const double el = length;
    const double el2 = el * el, el3 = el2 * el;
    PlaneEndForces f;
    LoadSums s;
    if (is_concentrated_load(a, b, el)) {
        // At one point f_begin is the whole load and f_end is not used. A force of 10 at 2 on a
        // length of 10 gives vi = -8.96, mi = -12.8, vj = -1.04 and mj = 3.2.
        const double p = f_begin;
        const double c = el - a;
        f.vi = -p * c * c * (el + 2.0 * a) / el3;
        f.mi = -p * a * c * c / el2;
        f.vj = -p * a * a * (3.0 * el - 2.0 * a) / el3;
        f.mj = p * a * a * c / el2;
        s.w = p;
        s.si = p * a;
        s.sj = p * c;
    } else {
        // The kernels are the point-load formulas above for a unit force at x, so the integral
        // adds up the effect of each slice of the load.
        auto integral = [&](auto kernel) { return integrate_linear_load(f_begin, f_end, a, b, kernel); };
        f.vi = -integral([&](double x) { return (el - x) * (el - x) * (el + 2.0 * x); }) / el3;
        f.mi = -integral([&](double x) { return x * (el - x) * (el - x); }) / el2;
        f.vj = -integral([&](double x) { return x * x * (3.0 * el - 2.0 * x); }) / el3;
        f.mj = integral([&](double x) { return x * x * (el - x); }) / el2;
        s.w = (f_begin + f_end) * (b - a) * 0.5;
        s.si = integral([](double x) { return x; });
        s.sj = integral([&](double x) { return el - x; });
    }
    return condense_plane(f, rel, el, true, s);
}

PlaneEndForces compute_moment_end_forces(double f_begin, double f_end, double a, double b, double length,
                                         PlaneReleases rel) {
    const double el = length;
    const double el2 = el * el, el3 = el2 * el;
    PlaneEndForces f;
    LoadSums s;
    if (is_concentrated_load(a, b, el)) {
        // The formulas are the derivatives of the point-force ones with respect to the position,
        // as a moment is a pair of close opposite forces. The sums si and sj stay zero, since
        // condense_plane reads them for force loads only.
        const double m = f_begin;
        const double c = el - a;
        f.vi = 6.0 * m * a * c / el3;
        f.mi = m * c * (2.0 * a - c) / el2;
        f.vj = -6.0 * m * a * c / el3;
        f.mj = m * a * (2.0 * c - a) / el2;
        s.w = m;
    } else {
        auto integral = [&](auto kernel) { return integrate_linear_load(f_begin, f_end, a, b, kernel); };
        const double shear = integral([&](double x) { return 6.0 * x * (el - x); }) / el3;
        f.vi = shear;
        f.mi = integral([&](double x) { return (el - x) * (3.0 * x - el); }) / el2;
        f.vj = -shear;
        f.mj = integral([&](double x) { return x * (2.0 * el - 3.0 * x); }) / el2;
        s.w = (f_begin + f_end) * (b - a) * 0.5;
    }
    return condense_plane(f, rel, el, false, s);
}

AxialEndForces compute_axial_end_forces(double f_begin, double f_end, double a, double b, double length,
                                        bool released_i, bool released_j) {
    const double el = length;
    AxialEndForces r;
    double w;
    if (is_concentrated_load(a, b, el)) {
        const double p = f_begin;
        r.ri = -p * (el - b) / el;
        r.rj = -p * a / el;
        w = p;
    } else {
        // Closed form for a load that varies linearly: a constant 3 over the full length of 4
        // gives -4 * (4 * 3 + 8 * 3) / 24 = -6 at J and the same at I.
        r.rj = -(b - a) * ((2.0 * a + b) * f_begin + (a + 2.0 * b) * f_end) / (6.0 * el);
        r.ri = -(b - a) * ((2.0 * (el - a) + (el - b)) * f_begin + ((el - a) + 2.0 * (el - b)) * f_end) / (6.0 * el);
        w = (f_begin + f_end) * (b - a) * 0.5;
    }
    // One released end passes the whole load to the other. With both released nothing can hold the
    // load, and zeros are returned.
    if (released_i && released_j) return AxialEndForces{};
    if (released_i) return AxialEndForces{0.0, -w};
    if (released_j) return AxialEndForces{-w, 0.0};
    return r;
}

void compute_fixed_end_forces(const Matrix12& t, double e, double length, double area, double iy, double iz,
                              bool swap, const ReleaseFlags& release, Vector12& fef, int code,
                              const MemberLoadValues& values) {
    fef.fill(0.0);
    const double f_begin = values(1), f_end = values(2);

    if (code == LOAD_TEMPERATURE) {
        // With one end free to move along the axis the element expands without force, so fef stays
        // zero.
        if (release(1) == 1 || release(7) == 1) return;
        const double n = e * area * f_begin * f_end;
        fef(1) = n;
        fef(7) = -n;
        return;
    }
    if (code == LOAD_TEMPERATURE_DIFFERENCE) {
        add_temperature_difference(e, length, iy, iz, swap, release, values, fef);
        return;
    }

    double a, b;
    resolve_load_positions(values(3), values(4), length, a, b);
    // The load check accepts positions outside by the same small tolerance, so they are brought
    // back to the element before the formulas use them.
    clamp_load_positions(a, b, length);

    if (code >= -6 && code <= -1) {
        // A load in global axes: its begin and end values turned into local
        // components, each applied as the local load of its kind.
        const int d = -code;
        Vector12 local;
        // Row d of t holds global direction d in local components, and row d + 6 repeats it for
        // end J. Begin values therefore land in 1..6 and end values in 7..12, so that entries k
        // and k + 6 describe one linear load of local kind k.
        for (int i = 1; i <= 12; ++i) local(i) = t(d, i) * f_begin + t(d + 6, i) * f_end;
        for (int k = 1; k <= 6; ++k) add_local_load(k, local(k), local(k + 6), a, b, length, release, fef);
        return;
    }
    if (code < 1 || code > 6) return;

    int local_code = code;
    double fb = f_begin, fe = f_end;
    if (swap) {
        // The section's y and z roles are exchanged.
        switch (code) {
            case LOAD_FORCE_Y:
                local_code = LOAD_FORCE_Z;
                fb = -fb;
                fe = -fe;
                break;
            case LOAD_FORCE_Z:
                local_code = LOAD_FORCE_Y;
                break;
            case LOAD_MOMENT_Y:
                local_code = LOAD_MOMENT_Z;
                fb = -fb;
                fe = -fe;
                break;
            case LOAD_MOMENT_Z:
                local_code = LOAD_MOMENT_Y;
                break;
            default:
                break;
        }
    }
    add_local_load(local_code, fb, fe, a, b, length, release, fef);
}

}  // namespace ortelan
