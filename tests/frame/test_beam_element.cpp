// Beam stiffness and fixed-end forces against closed-form beam results.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/beam_element.h"
#include "frame_fixture.h"
#include "model/model.h"

namespace ortelan {
namespace {

// ---------------------------------------------------------------- stiffness

TEST(BeamStiffness, TermsAreTheEulerBernoulliValues) {
    const double e = 2.0E8, nu = 0.3, a = 0.02, iy = 3.0E-4, iz = 5.0E-4, j = 1.0E-4, l = 4.0;
    Matrix12 k;
    compute_section_stiffness(e, nu, a, iy, iz, j, l, false, k);
    // With nu = 0.3 the divisor 2(1 + nu) is 2.6, the isotropic relation between E and G that the
    // torsion terms below are built on.
    const double g = e / 2.6;
    struct Term {
        int r, c;
        double v;
    };
    // One triangle of the matrix with its diagonal. With l = 4 the divisors 64 and 16 are l cubed
    // and l squared. The shear-rotation terms change sign between the planes: (2,6) is positive
    // with Iz and (3,5) negative with Iy, because a positive rotation about y tilts the beam the
    // other way in z.
    const std::vector<Term> terms = {
        {1, 1, e * a / l},           {7, 7, e * a / l},          {1, 7, -e * a / l},
        {2, 2, 12 * e * iz / 64},    {8, 8, 12 * e * iz / 64},   {2, 8, -12 * e * iz / 64},
        {2, 6, 6 * e * iz / 16},     {2, 12, 6 * e * iz / 16},   {6, 8, -6 * e * iz / 16},
        {8, 12, -6 * e * iz / 16},   {3, 3, 12 * e * iy / 64},   {9, 9, 12 * e * iy / 64},
        {3, 9, -12 * e * iy / 64},   {3, 5, -6 * e * iy / 16},   {3, 11, -6 * e * iy / 16},
        {5, 9, 6 * e * iy / 16},     {9, 11, 6 * e * iy / 16},   {4, 4, g * j / l},
        {10, 10, g * j / l},         {4, 10, -g * j / l},        {5, 5, 4 * e * iy / l},
        {11, 11, 4 * e * iy / l},    {5, 11, 2 * e * iy / l},    {6, 6, 4 * e * iz / l},
        {12, 12, 4 * e * iz / l},    {6, 12, 2 * e * iz / l},
    };
    // Starts at zero, so each term missing from the list is expected to be zero and a coupling
    // between axial, torsion and the two bending planes fails the test.
    Matrix12 expected;
    // Writes each term to both triangles, which also checks the symmetry of k; a diagonal term is
    // just written twice.
    for (const auto& t : terms) {
        expected(t.r, t.c) = t.v;
        expected(t.c, t.r) = t.v;
    }
    // The tolerance is relative for the large terms, and the added 1e-9 leaves room for rounding
    // where the expected value is zero.
    for (int r = 1; r <= 12; ++r)
        for (int c = 1; c <= 12; ++c)
            EXPECT_NEAR(k(r, c), expected(r, c), 1e-9 * std::abs(expected(r, c)) + 1e-9) << r << "," << c;
}

TEST(BeamStiffness, ShearModulusAndTorsionFreeFlag) {
    Matrix12 k;
    // nu of 1.0 or more is G itself.
    compute_section_stiffness(2.0E8, 8.0E7, 1, 1, 1, 2.0, 5.0, false, k);
    EXPECT_DOUBLE_EQ(k(4, 4), 8.0E7 * 2.0 / 5.0);
    // With the flag set, the torsion constant 2.0 gives way to 1.0E-6. G J / l drops from about
    // 3.1E7 to about 15.4 but stays above zero, so the twisting freedom keeps a small stiffness on
    // the diagonal.
    compute_section_stiffness(2.0E8, 0.3, 1, 1, 1, 2.0, 5.0, true, k);
    EXPECT_NEAR(k(4, 4), 2.0E8 / 2.6 * 1.0E-6 / 5.0, 1e-12);
    EXPECT_NEAR(k(4, 10), -2.0E8 / 2.6 * 1.0E-6 / 5.0, 1e-12);
}

TEST(BeamStiffness, FromTheTablesForBeamAndSpringElements) {
    auto m = test::make_model(2, 2);
    m->NUMBER_ELEMENT = 2;
    m->ELEMENT_MATERIAL(1) = 1;
    m->ELEMENT_SECTION(1) = 1;
    m->ELEMENT_LENGTH(1) = 2.0;
    m->MATERIAL_E(1) = 100.0;
    m->MATERIAL_NU(1) = 0.25;
    m->SECTION_AREA(1) = 3.0;
    m->SECTION_IY(1) = 5.0;
    m->SECTION_IZ(1) = 7.0;
    m->SECTION_J(1) = 11.0;
    Matrix12 k;
    compute_beam_stiffness(*m, 1, k, false);
    // Hand values for L = 2: EA/L = 100 x 3 / 2 = 150, L cubed = 8, and G = 100 / (2 x 1.25) = 40.
    // Area, Iy, Iz and J all differ, so a mix-up of table columns shows.
    EXPECT_DOUBLE_EQ(k(1, 1), 150.0);
    EXPECT_DOUBLE_EQ(k(2, 2), 12 * 100.0 * 7.0 / 8.0);
    EXPECT_DOUBLE_EQ(k(3, 3), 12 * 100.0 * 5.0 / 8.0);
    EXPECT_DOUBLE_EQ(k(4, 4), 40.0 * 11.0 / 2.0);

    // A spring element: [S -S; -S S] from row 1 of SPRING_ELEMENT_K.
    m->ELEMENT_MATERIAL(2) = -1;
    // Each entry gets a value of its own and the block is not symmetric: (1,2) is 12 and (2,1) is
    // 21. A transposed or shifted copy is therefore caught.
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j) m->SPRING_ELEMENT_K(1, i, j) = 10.0 * i + j;
    // k still holds the beam's terms here, so the call has to overwrite the whole matrix: k(1,1)
    // must go from 150 to exactly 11.
    compute_beam_stiffness(*m, 2, k, false);
    for (int i = 1; i <= 6; ++i) {
        for (int j = 1; j <= 6; ++j) {
            EXPECT_EQ(k(i, j), 10.0 * i + j);
            EXPECT_EQ(k(i, j + 6), -(10.0 * i + j));
            EXPECT_EQ(k(i + 6, j), -(10.0 * i + j));
            EXPECT_EQ(k(i + 6, j + 6), 10.0 * i + j);
        }
    }
}

// ---------------------------------------------------------------- fixed-end forces

Matrix12 identity_t() {
    // Element axes equal to the global ones. Only the diagonal is set, the rest relies on the
    // matrix starting at zero.
    Matrix12 t;
    for (int i = 1; i <= 12; ++i) t(i, i) = 1.0;
    return t;
}

// Flags by slot, 1 to 12: 1 to 6 at end I, 7 to 12 at end J, each in the order x, y, z force and
// x, y, z moment. Slots not named stay 0, which means held.
ReleaseFlags releases(std::initializer_list<int> released) {
    ReleaseFlags r;
    for (int k : released) r(k) = 1;
    return r;
}

// The four slots carry forces and positions for the load codes, but other quantities for the
// temperature codes: 100 takes the expansion coefficient and the temperature change in the first
// two, and 200 uses all four.
MemberLoadValues load(double fb, double fe, double xb, double xe) {
    MemberLoadValues v;
    v(1) = fb;
    v(2) = fe;
    v(3) = xb;
    v(4) = xe;
    return v;
}

// Runs one load on a beam with fixed section values, so cases differ only in load, releases,
// length, section flag and axes. The results are the forces that hold the ends against the load,
// hence a load in +y gives negative values in slots 2 and 8.
Vector12 fef_of(int code, const MemberLoadValues& v, const ReleaseFlags& r, double length = 10.0, bool swap = false,
                const Matrix12& t = identity_t()) {
    Vector12 f;
    f.fill(123.0);  // must be cleared
    compute_fixed_end_forces(t, 2.0E8, length, 0.01, 2.0E-4, 3.0E-4, swap, r, f, code, v);
    return f;
}

// One row of the closed-form table. `expected` pairs a slot (1 to 12) with its value, and
// `released` uses the same numbering.
struct FefCase {
    const char* what;
    int code;
    MemberLoadValues values;
    std::vector<int> released;
    std::vector<std::pair<int, double>> expected;  // every other entry is 0
    double tol;
};

// The unit point load at a = 3, b = 7 on L = 10 recurs below: b²(3a + b)/L³ = 0.784 and ab²/L² =
// 1.47 at end I, a²(a + 3b)/L³ = 0.216 and a²b/L² = 0.63 at end J. Releasing the moment at J
// carries half of 0.63 back to I, 1.47 + 0.315 = 1.785, and moves 1.5 x 0.63 / 10 = 0.0945 of
// shear to I.
std::vector<FefCase> fef_cases() {
    const double q = 1.0, l = 10.0;
    // The trapezoid 1 to 3 between x = 2 and 6 has a total of 8 centred at x = 4.3333, so a simply
    // supported beam gives 8 x 4.3333 / 10 = 3.4667 at J and the remaining 4.5333 at I. A row
    // without expected pairs demands twelve zeros.
    return {
        {"point load +y fixed", 2, load(1, 0, 3, 3), {}, {{2, -0.784}, {6, -1.47}, {8, -0.216}, {12, 0.63}}, 1e-12},
        {"point load +y, moment at J released", 2, load(1, 0, 3, 3), {12},
         {{2, -0.8785}, {6, -1.785}, {8, -0.1215}}, 1e-12},
        {"point load +y, both moments released", 2, load(1, 0, 3, 3), {6, 12}, {{2, -0.7}, {8, -0.3}}, 1e-12},
        {"uniform +z fixed", 3, load(q, q, 0, -1), {},
         {{3, -5}, {5, q * l * l / 12}, {9, -5}, {11, -q * l * l / 12}}, 1e-9},
        {"uniform +y fixed", 2, load(q, q, 0, 10), {},
         {{2, -5}, {6, -q * l * l / 12}, {8, -5}, {12, q * l * l / 12}}, 1e-9},
        // Propped cantilever (pinned at J): R_I = 5qL/8, M_I = qL^2/8, R_J = 3qL/8.
        {"uniform +y, pinned at J", 2, load(q, q, 0, 10), {12},
         {{2, -5 * q * l / 8}, {6, -q * l * l / 8}, {8, -3 * q * l / 8}}, 1e-9},
        // Pinned at I: the mirror image.
        {"uniform +y, pinned at I", 2, load(q, q, 0, 10), {6},
         {{2, -3 * q * l / 8}, {8, -5 * q * l / 8}, {12, q * l * l / 8}}, 1e-9},
        // Triangular load 0 -> q over the span: M = qL^2/30 and qL^2/20,
        // shears 3qL/20 and 7qL/20.
        {"triangular +y fixed", 2, load(0, q, 0, 10), {},
         {{2, -3 * q * l / 20}, {6, -q * l * l / 30}, {8, -7 * q * l / 20}, {12, q * l * l / 20}}, 1e-9},
        {"trapezoid, both moments released", 2, load(1, 3, 2, 6), {6, 12}, {{2, -4.5333333333}, {8, -3.4666666667}},
         1e-9},
        {"concentrated moment about z", 6, load(1, 0, 3, 3), {}, {{2, 0.126}, {6, -0.07}, {8, -0.126}, {12, 0.33}},
         1e-12},
        // A uniform distributed moment is held by a shear couple alone.
        {"uniform moment about z fixed", 6, load(2, 2, 0, 10), {}, {{2, 2}, {8, -2}}, 1e-9},
        // Moment about y: the x-z placement with its signs.
        {"concentrated moment about y", 5, load(1, 0, 3, 3), {}, {{3, -0.126}, {5, -0.07}, {9, 0.126}, {11, 0.33}},
         1e-12},
        // Axial point load: the ends share it by the lever rule.
        {"axial point load", 1, load(10, 0, 3, 3), {}, {{1, -7}, {7, -3}}, 1e-12},
        {"axial uniform", 1, load(2, 2, 0, 10), {}, {{1, -10}, {7, -10}}, 1e-9},
        {"axial trapezoid", 1, load(1, 3, 2, 6), {},
         {{1, -(4.0 * ((16 + 4) * 1 + (8 + 8) * 3) / 60.0)}, {7, -(4.0 * (10 * 1 + 14 * 3) / 60.0)}}, 1e-12},
        {"axial, end I released", 1, load(2, 2, 0, 10), {1}, {{7, -20}}, 1e-12},
        {"axial, end J released", 1, load(2, 2, 0, 10), {7}, {{1, -20}}, 1e-12},
        {"axial, both released", 1, load(2, 2, 0, 10), {1, 7}, {}, 0},
        {"torque point", 4, load(5, 0, 4, 4), {}, {{4, -3}, {10, -2}}, 1e-12},
        {"torque, end J released", 4, load(5, 0, 4, 4), {10}, {{4, -5}}, 1e-12},
        // Position codes: X_Begin -1 and X_End -3 put a point load at end J.
        {"point load at J by position codes", 2, load(4, 9, -1, -3), {}, {{8, -4}}, 1e-12},
        // End J free (cantilever from I).
        {"cantilever from I", 2, load(1, 0, 3, 3), {8, 12}, {{2, -1}, {6, -3}}, 1e-12},
        {"cantilever from J", 2, load(1, 0, 3, 3), {2, 6}, {{8, -1}, {12, 7}}, 1e-12},
        {"cantilever moment load", 6, load(1, 0, 3, 3), {8, 12}, {{6, -1}}, 1e-12},
        // Releases that leave the plane without bending stiffness: simply
        // supported shears, no moments.
        {"both translations released", 2, load(1, 0, 3, 3), {2, 8}, {{2, -0.7}, {8, -0.3}}, 1e-12},
        {"translation and both moments released", 2, load(1, 0, 3, 3), {2, 6, 12}, {{2, -0.7}, {8, -0.3}}, 1e-12},
        {"moment load, unstable plane", 6, load(1, 0, 3, 3), {6, 8, 12}, {{2, 0.1}, {8, -0.1}}, 1e-12},
        {"releases of the other plane change nothing", 2, load(1, 0, 3, 3), {3, 5, 9, 11},
         {{2, -0.784}, {6, -1.47}, {8, -0.216}, {12, 0.63}}, 1e-12},
        {"temperature", 100, load(1.2E-5, 10, 0, 0), {}, {{1, 2.0E8 * 0.01 * 1.2E-4}, {7, -2.0E8 * 0.01 * 1.2E-4}},
         1e-9},
        {"temperature, axial release", 100, load(1.2E-5, 10, 0, 0), {7}, {}, 0},
        {"unknown code", 7, load(1, 1, 0, 10), {}, {}, 0},
    };
}

// Slots a row doesn't list are compared with zero, so a force leaking into another plane fails
// too. Rows with tolerance 0 must give exact zeros.
TEST(FixedEndForces, ClosedFormCases) {
    for (const auto& c : fef_cases()) {
        ReleaseFlags r;
        for (int k : c.released) r(k) = 1;
        const Vector12 f = fef_of(c.code, c.values, r);
        Vector12 expected;
        for (const auto& [slot, v] : c.expected) expected(slot) = v;
        for (int i = 1; i <= 12; ++i) EXPECT_NEAR(f(i), expected(i), c.tol) << c.what << " FEF(" << i << ")";
    }
}

TEST(FixedEndForces, LoadPositionsAndTheConcentratedThreshold) {
    double a = 0, b = 0;
    // The two positions treat -0.5 differently. A begin of -0.5 already means the far end (10),
    // while -0.49 is kept as a number. An end of -0.5 is kept and -0.51 becomes the length; an end
    // of -2.01 takes over the begin position, which makes a point load.
    resolve_load_positions(-0.5, -2.0, 10, a, b);
    EXPECT_EQ(a, 10.0);
    EXPECT_EQ(b, 10.0);
    resolve_load_positions(-0.49, -2.01, 10, a, b);
    EXPECT_EQ(a, -0.49);
    EXPECT_EQ(b, -0.49);
    resolve_load_positions(2, -0.5, 10, a, b);
    EXPECT_EQ(b, -0.5);
    resolve_load_positions(2, -0.51, 10, a, b);
    EXPECT_EQ(b, 10.0);

    // This is 1.0E-6 rounded to single precision, slightly below the double 1.0E-6. The two calls
    // that follow sit on either side of that gap, so replacing the constant by the double literal
    // would turn the second load into a concentrated one.
    EXPECT_EQ(CONCENTRATED_LOAD_TOLERANCE, 9.999999974752427E-7);
    // Exactly the single-precision tolerance apart: concentrated, the whole
    // F_Begin at a = 0 goes to end I.
    Vector12 f = fef_of(2, load(1, 1, 0, 9.999999974752427E-7), ReleaseFlags{}, 1.0);
    EXPECT_DOUBLE_EQ(f(2), -1.0);
    // 1.0E-6 apart is a little more: a distributed load of total 1.0E-6.
    f = fef_of(2, load(1, 1, 0, 1.0E-6), ReleaseFlags{}, 1.0);
    EXPECT_NEAR(f(2), -1.0E-6, 1e-12);
}

TEST(FixedEndForces, GlobalCodesActThroughTheElementAxes) {
    // Local x = global X, local y = global Z, local z = global -Y.
    Matrix3 d;
    // Rows are global components and columns are local axes, so d(3,2) = 1 puts local y along
    // global Z. The minus sign in d(2,3) keeps the axes right-handed: X cross Z is -Y.
    d(1, 1) = 1;
    d(3, 2) = 1;
    d(2, 3) = -1;
    Matrix12 t;
    build_element_transformation(d, t);
    const MemberLoadValues v = load(2, 5, 1, 7);

    // Codes -1, -2 and -3 are loads along global X, Y and Z. Global Z is local y here, so -3 must
    // match code 2. Global Y is minus local z, so -2 must match code 3 with both intensities
    // negated.
    const Vector12 global_z = fef_of(-3, v, ReleaseFlags{}, 10, false, t);
    const Vector12 local_y = fef_of(2, v, ReleaseFlags{}, 10);
    const Vector12 global_y = fef_of(-2, v, ReleaseFlags{}, 10, false, t);
    const Vector12 local_z_neg = fef_of(3, load(-2, -5, 1, 7), ReleaseFlags{}, 10);
    // Releasing slot 1 sends the whole axial load, (2 + 5) / 2 x 6 = 21, to end J, which shows
    // that releases act on global codes as well.
    const Vector12 global_x = fef_of(-1, v, releases({1}), 10, false, t);
    const Vector12 local_x = fef_of(1, v, releases({1}), 10);
    for (int i = 1; i <= 12; ++i) {
        EXPECT_NEAR(global_z(i), local_y(i), 1e-12) << i;
        EXPECT_NEAR(global_y(i), local_z_neg(i), 1e-12) << i;
        EXPECT_NEAR(global_x(i), local_x(i), 1e-12) << i;
    }
    // The section flag does not apply to global codes.
    const Vector12 swapped = fef_of(-3, v, ReleaseFlags{}, 10, true, t);
    for (int i = 1; i <= 12; ++i) EXPECT_NEAR(swapped(i), local_y(i), 1e-12) << i;
}

TEST(FixedEndForces, SectionFlagExchangesYAndZ) {
    const MemberLoadValues v = load(1, 2, 2, 8);
    const MemberLoadValues neg = load(-1, -2, 2, 8);
    struct Swap {
        int code, as_code;
        const MemberLoadValues* values;
    };
    // With the flag, a y load acts as a negated z load and a z load as a y load; the moments pair
    // up the same way, and axial load and torque are untouched.
    const Swap swaps[] = {{2, 3, &neg}, {3, 2, &v}, {5, 6, &neg}, {6, 5, &v}, {1, 1, &v}, {4, 4, &v}};
    for (const auto& s : swaps) {
        // Both calls release slot 12: the flag exchanges the load's plane but not the releases,
        // which keep their slots.
        const Vector12 got = fef_of(s.code, v, releases({12}), 10, true);
        const Vector12 want = fef_of(s.as_code, *s.values, releases({12}), 10, false);
        for (int i = 1; i <= 12; ++i) EXPECT_NEAR(got(i), want(i), 1e-12) << "code " << s.code << " FEF(" << i << ")";
    }
    // Code 2 with the flag set loads the x-z plane with the opposite sign.
    const Vector12 f = fef_of(2, load(1, 0, 3, 3), ReleaseFlags{}, 10, true);
    EXPECT_NEAR(f(3), 0.784, 1e-12);
    EXPECT_NEAR(f(5), -1.47, 1e-12);
    EXPECT_NEAR(f(9), 0.216, 1e-12);
    EXPECT_NEAR(f(11), 0.63, 1e-12);
    EXPECT_EQ(f(2), 0.0);
}

TEST(FixedEndForces, TemperatureDifferenceBendsInTheChosenPlane) {
    const double e = 2.0E8, iy = 2.0E-4, iz = 3.0E-4, l = 10.0;
    // M = F_End x E x I x F_Begin / h.
    const double mz = 20.0 * e * iz * 1.0E-5 / 0.5, my = 20.0 * e * iy * 1.0E-5 / 0.5;
    struct Case {
        const char* what;
        double selector;
        bool swap;
        std::vector<int> released;
        std::vector<std::pair<int, double>> expected;
    };
    // The fixed case has equal and opposite moments and no shear, so releasing a translation alone
    // changes nothing. Once a moment release leaves the beam free to curve, as with both moments
    // or with a moment and a translation, all forces vanish.
    const Case cases[] = {
        {"about z", 2.0, false, {}, {{6, mz}, {12, -mz}}},
        {"about y", 1.0, false, {}, {{5, -my}, {11, my}}},
        {"about y by the section flag", 2.0, true, {}, {{5, -my}, {11, my}}},
        {"about z by the section flag", 1.0, true, {}, {{6, mz}, {12, -mz}}},
        {"about z, moment at I released", 2.0, false, {6}, {{2, -1.5 * mz / l}, {8, 1.5 * mz / l}, {12, -1.5 * mz}}},
        {"about z, moment at J released", 2.0, false, {12}, {{2, 1.5 * mz / l}, {8, -1.5 * mz / l}, {6, 1.5 * mz}}},
        {"about y, moment at I released", 1.0, false, {5}, {{3, -1.5 * my / l}, {9, 1.5 * my / l}, {11, 1.5 * my}}},
        {"about z, translation released", 2.0, false, {2}, {{6, mz}, {12, -mz}}},
        {"about z, both moments released", 2.0, false, {6, 12}, {}},
        {"about z, translation and moment at I", 2.0, false, {2, 6}, {}},
        {"about z, moment at I and translation at J", 2.0, false, {6, 8}, {}},
        {"about z, releases of the other plane", 2.0, false, {5, 11}, {{6, mz}, {12, -mz}}},
    };
    for (const auto& c : cases) {
        ReleaseFlags r;
        for (int k : c.released) r(k) = 1;
        Vector12 f;
        // For code 200 the load slots are expansion coefficient, temperature difference, section
        // depth h and plane selector: 1 bends about y and 2 about z, exchanged by the section
        // flag.
        compute_fixed_end_forces(identity_t(), e, l, 0.01, iy, iz, c.swap, r, f, 200, load(1.0E-5, 20.0, 0.5, c.selector));
        Vector12 expected;
        for (const auto& [slot, v] : c.expected) expected(slot) = v;
        for (int i = 1; i <= 12; ++i) EXPECT_NEAR(f(i), expected(i), 1e-9) << c.what << " FEF(" << i << ")";
    }
}

// The released values equal the fully fixed ones condensed with the beam
// stiffness: eliminating the released actions from K leaves them unchanged.
TEST(FixedEndForces, ReleasedValuesAreTheStiffnessCondensation) {
    const double l = 10.0, e = 2.0E8, iy = 2.0E-4, iz = 3.0E-4;
    Matrix12 k;
    compute_section_stiffness(e, 0.3, 0.01, iy, iz, 1.0E-4, l, false, k);
    // Each set must leave the beam stiff in its plane, since the elimination divides by the pivot.
    // A set such as {2, 8} would bring the second pivot to zero; the closed-form table covers that
    // case instead.
    const std::vector<std::vector<int>> release_sets = {{6}, {12}, {2}, {8}, {6, 12}, {8, 12}, {2, 6}, {6, 8},
                                                        {2, 12}, {5}, {11}, {3}, {9}, {5, 11}, {9, 11}, {3, 5}};
    const struct {
        int code;
        MemberLoadValues v;
    } loads[] = {{2, load(1, 0, 3, 3)}, {2, load(1, 3, 2, 6)}, {3, load(-2, 1, 1, 9)}, {6, load(1, 0, 4, 4)},
                 {5, load(1, 2, 0, 10)}, {6, load(2, -1, 3, 8)}};
    for (const auto& ld : loads) {
        const Vector12 fixed = fef_of(ld.code, ld.v, ReleaseFlags{}, l);
        for (const auto& set : release_sets) {
            // Eliminate the released actions one after the other.
            Matrix12 kk = k;
            Vector12 f = fixed;
            for (int i : set) {
                const double piv = kk(i, i);
                Vector12 col;
                // Column i is copied first because the row update below reduces kk(j, i) to zero
                // while the factor is still needed, both for the rest of the row and for f(j).
                for (int j = 1; j <= 12; ++j) col(j) = kk(j, i);
                for (int j = 1; j <= 12; ++j) {
                    if (j == i) continue;
                    for (int m = 1; m <= 12; ++m) kk(j, m) -= col(j) * kk(i, m) / piv;
                    // For the point load with slot 12 released, col(6) / piv is (2EI/L) / (4EI/L)
                    // = 0.5, so f(6) becomes -1.47 - 0.5 x 0.63 = -1.785, as in the closed-form
                    // table.
                    f(j) -= col(j) * f(i) / piv;
                }
            }
            // Cleared only after the whole set: eliminating a second slot still subtracts from the
            // rows of the earlier ones and would refill a slot zeroed inside the loop.
            for (int i : set) f(i) = 0.0;  // a released action takes no force
            ReleaseFlags r;
            for (int i : set) r(i) = 1;
            const Vector12 got = fef_of(ld.code, ld.v, r, l);
            for (int i = 1; i <= 12; ++i)
                EXPECT_NEAR(got(i), f(i), 1e-9) << "code " << ld.code << " releases " << set.size() << " FEF(" << i
                                                << ")";
        }
    }
}

}  // namespace
}  // namespace ortelan
