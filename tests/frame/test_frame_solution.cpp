// One construction stage of the frame solution against closed-form results:
// element loop, supports, skyline solution, end forces and reactions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "stage_harness.h"

namespace ortelan {
namespace {

using test::near_rel;

class FrameSolution : public test::StageFixture {};

TEST_F(FrameSolution, CantileverWithTipLoad) {
    const double L = 2.0, P = 3.0;
    make(2, 1);
    node(0, 0, 0);
    node(L, 0, 0);
    beam(1, 2, 0, 1, 0);  // local y = Y, local z = Z
    support(1, "111111");
    load(2, 3, -P);
    run_stage();
    const double EI = props.E * props.Iy;
    EXPECT_TRUE(near_rel(disp(1, 2, 3), -P * L * L * L / (3 * EI)));
    // A positive rotation about Y turns +X towards -Z, so a tip that sinks has a positive
    // component 5 although component 3 is negative.
    EXPECT_TRUE(near_rel(disp(1, 2, 5), P * L * L / (2 * EI)));
    EXPECT_TRUE(near_rel(reaction(1, 1, 3), P));
    EXPECT_TRUE(near_rel(reaction(1, 1, 5), -P * L));
    EXPECT_TRUE(near_rel(force(1, 1, 3), P));
    EXPECT_TRUE(near_rel(force(1, 1, 5), -P * L));
    EXPECT_TRUE(near_rel(force(1, 1, 9), -P));
    // The expected moment at the free end is zero, which gives a relative comparison nothing to
    // measure against, so P * L is passed as the scale.
    EXPECT_TRUE(near_rel(force(1, 1, 11), 0.0, P * L));
    // The free node's record is its nodal sum, which balances the load.
    EXPECT_TRUE(near_rel(reaction(1, 2, 3), -P));

    // The tables: the displacement row of N2, and only the supported node in
    // the reaction table.
    const auto out = member_lines(WF_OUT);
    // N2 rows can belong to either table and look alike at the start, so reaction_table records
    // whether the reaction heading has been passed. The checks below depend on the displacement
    // table being written first.
    bool found_disp = false, reaction_table = false, n1_reaction = false, n2_reaction = false;
    for (const auto& l : out) {
        if (l.rfind(" RESULT OF Reaction Force:", 0) == 0) reaction_table = true;
        // Columns 36 to 47 hold the Z component. The deflection is P L^3 / (3 EI) = 24 / (3 EI) =
        // 8 / EI, so the printed 0.2000E-03 corresponds to EI = 4.0E4.
        if (l.rfind("         N2 ", 0) == 0 && !reaction_table) found_disp = l.substr(36, 12) == " -0.2000E-03";
        if (reaction_table && l.rfind("         N1 ", 0) == 0) n1_reaction = l.substr(36, 12) == "  0.3000E+01";
        if (reaction_table && l.rfind("         N2 ", 0) == 0) n2_reaction = true;
    }
    EXPECT_TRUE(found_disp);
    EXPECT_TRUE(n1_reaction);
    EXPECT_FALSE(n2_reaction);
    bool end_force_row = false;
    for (const auto& l : out)
        if (l.rfind("        Fz= ", 0) == 0) end_force_row = l.substr(12, 26) == "   0.3000E+01  -0.3000E+01";
    EXPECT_TRUE(end_force_row);
}

// Uniform load w downwards over two elements of L/2, simply supported or
// fixed at both ends.
TEST_F(FrameSolution, BeamsUnderUniformLoad) {
    const double L = 6.0, w = 4.0;
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed-fixed" : "simply supported");
        make(3, 2);
        // The displacement records are read from the start of this member on each pass, so its
        // position is put back before the stage runs.
        files.binary(WF_Z0D).rewind();
        node(0, 0, 0);
        node(L / 2, 0, 0);
        node(L, 0, 0);
        beam(1, 2, 0, 1, 0);
        beam(2, 3, 0, 1, 0);
        // The pinned end frees only the rotations about Y and Z. It keeps X and the twist held,
        // because the far support "011000" holds neither and the beam would otherwise be a
        // mechanism.
        support(1, fixed ? "111111" : "111100");
        support(3, fixed ? "111111" : "011000");
        // The range 0.0 to -1.0 loads the whole element: each support is expected to carry w L / 2
        // = 12, half of the full 24.
        member_load(1, -3, -w, -w, 0.0, -1.0);
        member_load(2, -3, -w, -w, 0.0, -1.0);
        run_stage();
        const double EI = props.E * props.Iy;
        const double L4 = L * L * L * L;
        EXPECT_TRUE(near_rel(disp(1, 2, 3), (fixed ? -1.0 : -5.0) * w * L4 / (384 * EI)));
        EXPECT_TRUE(near_rel(reaction(1, 1, 3), w * L / 2));
        EXPECT_TRUE(near_rel(reaction(1, 3, 3), w * L / 2));
        if (fixed) {
            EXPECT_TRUE(near_rel(reaction(1, 1, 5), -w * L * L / 12));
            EXPECT_TRUE(near_rel(reaction(1, 3, 5), w * L * L / 12));
            // Component 11 of element 1 is the midspan moment. With w = 4 and L = 6 it is 6 here
            // and 18 when simply supported; the difference is the fixed-end moment w L^2 / 12 =
            // 12.
            EXPECT_TRUE(near_rel(force(1, 1, 11), -w * L * L / 24));
        } else {
            EXPECT_TRUE(near_rel(disp(1, 1, 5), w * L * L * L / (24 * EI)));
            EXPECT_TRUE(near_rel(force(1, 1, 11), -w * L * L / 8));
        }
        files.close_all();
        // The framework calls SetUp once per test, so the second pass has to close the files and
        // build a fresh stage itself.
        SetUp();
    }
}

// Fixed at node 1, pinned at node 3 through the release of My at the J end of
// element 2 (node 3 itself fully fixed), a load P at the middle node.
TEST_F(FrameSolution, ProppedCantileverThroughAnEndRelease) {
    const double a = 2.5, L = 2 * a, P = 8.0;
    make(3, 2);
    node(0, 0, 0);
    node(a, 0, 0);
    node(L, 0, 0);
    beam(1, 2, 0, 1, 0);
    beam(2, 3, 0, 1, 0);
    m->ELEMENT_RELEASE(2, 11) = 1;
    support(1, "111111");
    support(3, "111111");
    load(2, 3, -P);
    run_stage();
    const double EI = props.E * props.Iy;
    // The work flag marks elements that carry a release, so only element 2 has it set.
    EXPECT_EQ(m->ELEMENT_WORK_FLAG(1), 0);
    EXPECT_EQ(m->ELEMENT_WORK_FLAG(2), 1);
    EXPECT_TRUE(near_rel(disp(1, 2, 3), -7 * P * L * L * L / (768 * EI)));
    // With P = 8 and L = 5 the supports take 5.5 and 2.5, which add up to P, and the fixed end
    // takes a moment of 7.5.
    EXPECT_TRUE(near_rel(reaction(1, 1, 3), 11 * P / 16));
    EXPECT_TRUE(near_rel(reaction(1, 3, 3), 5 * P / 16));
    EXPECT_TRUE(near_rel(reaction(1, 1, 5), -3 * P * L / 16));
    EXPECT_TRUE(near_rel(reaction(1, 3, 5), 0.0, P * L));
    // The released end's rotation is recovered from the .TEM record, so its
    // moment comes out as zero.
    EXPECT_TRUE(near_rel(force(1, 2, 11), 0.0, P * L));

    // The record: ordinal, then the eliminated matrix, read back exactly.
    files.tem().rewind();
    std::int32_t ordinal = 0;
    Matrix12 r;
    ASSERT_TRUE(read_released_element_matrix(files.tem(), ordinal, r));
    // The ordinal counts released elements, not element numbers: element 2 is the first one with a
    // release, so its record is number 1.
    EXPECT_EQ(ordinal, 1);
    EXPECT_EQ(r(11, 11), 1.0);
    const double el = a, k11 = 4 * EI / el;
    EXPECT_TRUE(near_rel(r(11, 5), 2 * EI / el / k11));
    for (int j = 1; j <= 12; ++j)
        if (j != 11) {
            // Elimination clears the rest of column 11, so the released rotation no longer feeds
            // into the other end forces.
            EXPECT_EQ(r(j, 11), 0.0) << j;
        }
    EXPECT_EQ(member_lines(WF_TEM)[0], "  1  --> ie_BOUNDARY");
}

TEST_F(FrameSolution, AxialAndTorsionMember) {
    const double L = 3.0, P = 50.0, T = 7.0;
    make(2, 1);
    node(0, 0, 0);
    node(0, 0, L);  // vertical member
    // The direction towards the third point is X here, since Z would run along the member and
    // leave local y undefined.
    beam(1, 2, 1, 0, 0);
    support(1, "111111");
    // Only the movement along Z and the twist about Z stay free, so the two loads act on separate
    // stiffnesses, E A / L and G J / L.
    support(2, "110110");
    load(2, 3, P);
    load(2, 6, T);
    run_stage();
    EXPECT_TRUE(near_rel(disp(1, 2, 3), P * L / (props.E * props.A)));
    EXPECT_TRUE(near_rel(disp(1, 2, 6), T * L / (props.G() * props.J)));
    EXPECT_TRUE(near_rel(force(1, 1, 1), -P));
    EXPECT_TRUE(near_rel(force(1, 1, 7), P));
    EXPECT_TRUE(near_rel(force(1, 1, 4), -T));
    EXPECT_TRUE(near_rel(reaction(1, 1, 3), -P));
    EXPECT_TRUE(near_rel(reaction(1, 1, 6), -T));
}

TEST_F(FrameSolution, TwoSpanBeamWithSettlingMiddleSupport) {
    const double L = 4.0, delta = 0.01;
    make(3, 2);
    node(0, 0, 0);
    node(L, 0, 0);
    node(2 * L, 0, 0);
    beam(1, 2, 0, 1, 0);
    beam(2, 3, 0, 1, 0);
    support(1, "111100");
    // Digit 2 makes the Z movement of node 2 a prescribed value. It is read from PRESCRIBED_DISP
    // at the equation number 6 * (node - 1) + component, here 6 + 3 = 9.
    support(2, "012000");
    support(3, "011000");
    m->PRESCRIBED_DISP(6 + 3, 1) = -delta;
    run_stage();
    const double EI = props.E * props.Iy;
    // Compared exactly, because a prescribed displacement has to come back as given and not as a
    // rounded result of the solution.
    EXPECT_EQ(disp(1, 2, 3), -delta);
    // This equals a single span of 2 L pushed down at its middle: 48 EI delta / (2 L)^3 = 6 EI
    // delta / L^3. Each outer support takes half of it with the opposite sign, so the three
    // reactions sum to zero.
    EXPECT_TRUE(near_rel(reaction(1, 2, 3), -6 * EI * delta / (L * L * L)));
    EXPECT_TRUE(near_rel(reaction(1, 1, 3), 3 * EI * delta / (L * L * L)));
    EXPECT_TRUE(near_rel(reaction(1, 3, 3), 3 * EI * delta / (L * L * L)));
    EXPECT_TRUE(near_rel(force(1, 1, 11), -3 * EI * delta / (L * L)));
}

TEST_F(FrameSolution, SpringSupportInSeriesWithABar) {
    const double L = 2.0, P = 12.0, ks = 3.0E5;
    make(2, 1);
    node(0, 0, 0);
    node(L, 0, 0);
    beam(1, 2, 0, 1, 0);
    // Digit 3 lets node 1 move along X against the stiffness ks. The spring and the bar carry the
    // same force P, so their displacements add: the spring gives 12 / 3.0E5 = 4.0E-5.
    support(1, "311111");
    m->NODE_SPRING(1) = 1;
    m->NODE_SPRING_K(1, 1, 1) = ks;
    support(2, "011111");
    load(2, 1, P);
    run_stage();
    EXPECT_TRUE(near_rel(disp(1, 1, 1), P / ks));
    EXPECT_TRUE(near_rel(disp(1, 2, 1), P / ks + P * L / (props.E * props.A)));
    // The force in the spring is reported as the reaction of its node.
    EXPECT_TRUE(near_rel(reaction(1, 1, 1), -P));
}

// Node 2 slides on a support turned 30 degrees about Z: free along x',
// restrained across it.
TEST_F(FrameSolution, SkewSupportThroughNodalAxes) {
    const double L = 2.0, P = 10.0, alpha = M_PI / 6;
    const double c = std::cos(alpha), s = std::sin(alpha);
    make(2, 1);
    node(0, 0, 0);
    node(L, 0, 0);
    beam(1, 2, 0, 1, 0);  // bending across the bar about local z = Z
    support(1, "111111");
    const double x[3] = {c, s, 0}, y[3] = {-s, c, 0}, z[3] = {0, 0, 1};
    nodal_axes(2, 1, x, y, z);
    // The digits refer to the nodal axes once a node has them, so the leading 0 frees x' and not
    // global X.
    support(2, "010111");
    load(2, 1, P);
    run_stage();
    const double ka = props.E * props.A / L, kb = 12 * props.E * props.Iz / (L * L * L);
    // A slide u along x' stretches the bar by u c and bends it by u s. Equating the work of P with
    // that of both stiffnesses gives P c = (ka c^2 + kb s^2) u. kb is the value for both ends held
    // against rotation, which the support codes ensure.
    const double slide = P * c / (ka * c * c + kb * s * s);
    EXPECT_TRUE(near_rel(disp(1, 2, 1), slide * c));
    EXPECT_TRUE(near_rel(disp(1, 2, 2), slide * s));
    // The support force at node 2 (nodal sum less the load) is across x'.
    const double rx = reaction(1, 2, 1) - P, ry = reaction(1, 2, 2);
    EXPECT_TRUE(near_rel(rx * c + ry * s, 0.0, P));
    EXPECT_TRUE(near_rel(reaction(1, 1, 1) + rx, -P));
    EXPECT_TRUE(near_rel(reaction(1, 1, 2) + ry, 0.0, P));
}

TEST_F(FrameSolution, PortalFrameReactionsBalanceTheLoads) {
    const double L = 6.0, B = 4.0, H = 5.0;
    make(8, 8);
    const double base[4][2] = {{0, 0}, {L, 0}, {L, B}, {0, B}};
    for (auto& p : base) node(p[0], p[1], 0);
    for (auto& p : base) node(p[0], p[1], H);
    for (int i = 1; i <= 4; ++i) beam(i, i + 4, 1, 0, 0);
    // The ring of beams closes by joining node 8 back to node 5.
    for (int i = 5; i <= 8; ++i) beam(i, i == 8 ? 5 : i + 1, 0, 0, 1);
    for (int i = 1; i <= 4; ++i) support(i, "111111");
    load(5, 1, 10.0);
    load(5, 2, -4.0);
    load(5, 3, -20.0);
    load(7, 6, 3.0);
    load(6, 1, 2.5);
    run_stage();
    double f[3] = {0, 0, 0}, mo[3] = {0, 0, 0};
    // Adds one node's forces and its moments about the origin, r x F + M. For node 5 at (0, 0, 5)
    // with forces (10, -4, -20) that is 20 about X and 50 about Y.
    auto add = [&](int n, const double* v) {
        const double r[3] = {m->NODE_COORD(n, 1), m->NODE_COORD(n, 2), m->NODE_COORD(n, 3)};
        for (int i = 0; i < 3; ++i) f[i] += v[i];
        mo[0] += r[1] * v[2] - r[2] * v[1] + v[3];
        mo[1] += r[2] * v[0] - r[0] * v[2] + v[4];
        mo[2] += r[0] * v[1] - r[1] * v[0] + v[5];
    };
    const auto rec = records(WF_Z0R, neq())[0].v;
    for (int n = 1; n <= 4; ++n) add(n, &rec[6 * (n - 1)]);
    for (int n = 5; n <= 8; ++n) {
        double p[6];
        // CASE_DISPLACEMENT still holds the applied loads at this point, so the sums below combine
        // the base reactions with the loads themselves.
        for (int d = 1; d <= 6; ++d) p[d - 1] = m->CASE_DISPLACEMENT(6 * (n - 1) + d, 1);
        add(n, p);
        // A free node's record is the nodal sum, which equals its load.
        for (int d = 1; d <= 6; ++d) EXPECT_TRUE(near_rel(rec[6 * (n - 1) + d - 1], p[d - 1], 20.0)) << n << " " << d;
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(near_rel(f[i], 0.0, 20.0)) << i;
        EXPECT_TRUE(near_rel(mo[i], 0.0, 100.0)) << i;
    }
}

TEST_F(FrameSolution, MechanismStopsBeforeAnyRecord) {
    make(2, 1);
    node(0, 0, 0);
    node(4, 0, 0);
    beam(1, 2, 0, 1, 0);
    support(1, "011100");  // nothing holds the bar along X
    support(2, "011000");
    load(2, 3, -1.0);
    const std::int32_t status = solve();
    // A negative status is the number of the equation whose pivot vanished. Equation 1 still has
    // the bar's axial stiffness, but eliminating it leaves nothing at equation 7, which the lines
    // below decode as node 2, component 1.
    EXPECT_EQ(status, -7);
    const std::int32_t j = -status, n = (j - 1) / 6 + 1;
    EXPECT_EQ(n, 2);
    EXPECT_EQ(j - 6 * (n - 1), 1);
    EXPECT_TRUE(records(WF_Z0D, neq()).empty());
}

TEST_F(FrameSolution, ReleasePairThatLeavesTheElementUnstable) {
    make(2, 1);
    node(0, 0, 0);
    node(4, 0, 0);
    beam(1, 2, 0, 1, 0);
    m->ELEMENT_NAME(1) = "GIRDER-7";
    // Releasing the local y force at both ends leaves nothing to hold the element across its axis:
    // eliminating component 2 reduces the pivot of component 8 to zero.
    m->ELEMENT_RELEASE(1, 2) = 1;
    m->ELEMENT_RELEASE(1, 8) = 1;
    support(1, "111111");
    try {
        solve();
        FAIL() << "no end";
    } catch (const ProgramEnd& e) {
        EXPECT_EQ(e.status(), EXIT_UNSTABLE);
    }
    const auto chk = member_lines(WF_CHK);
    // Stops the test here if the listing is too short, since chk[3] is read below.
    ASSERT_GE(chk.size(), 4u);
    EXPECT_EQ(chk[0], to_cp932("要素結合条件か境界条件か不適切入力があります．"));
    EXPECT_EQ(chk[3], to_cp932(" 要素名 = ") + "GIRDER-7");
    EXPECT_EQ(calls("run_editor_and_wait").size(), 1u);
    EXPECT_TRUE(request_flags().FRAME_CLOSE_ALLOWED.load());
}

TEST_F(FrameSolution, MemberLoadsThatCannotBeApplied) {
    struct Case {
        int code;
        double xb, xe;
    };
    const Case cases[] = {{-3, -0.2, 1.0}, {3, 0.5, 4.5}, {2, 3.0, 1.0}, {200, 0.0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        make(2, 1);
        node(0, 0, 0);
        node(4, 0, 0);
        beam(1, 2, 0, 1, 0);
        support(1, "111111");
        member_load(1, c.code, 1.0, 1.0, c.xb, c.xe);
        try {
            solve();
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const ProgramEnd& e) {
            EXPECT_EQ(e.status(), EXIT_INPUT_ERROR);
        }
        const auto chk = member_lines(WF_CHK);
        bool listed = false;
        for (const auto& l : chk) listed = listed || l.find("member load cannot be applied") != std::string::npos;
        EXPECT_TRUE(listed);
        files.close_all();
        SetUp();
    }
}

// A concentrated load at the J end given as -1.0/-3.0, as L/L, and as a
// position a rounding beyond L: all three load the node, not the reported
// end forces, and give the same records.
TEST_F(FrameSolution, EndConcentratedLoadsAlike) {
    const double L = 4.0, P = 5.0;
    make(2, 1, 3);
    node(0, 0, 0);
    node(L, 0, 0);
    beam(1, 2, 0, 1, 0);
    support(1, "111111");
    member_load(1, 3, -P, 0.0, -1.0, -3.0, 1);
    member_load(1, 3, -P, 0.0, L, L, 2);
    // The position is 4.000002 on an element of 4.0, which has to count as the J end and not as a
    // load outside the element.
    member_load(1, 3, -P, 0.0, L * (1 + 5.0E-7), L * (1 + 5.0E-7), 3);
    run_stage();
    const auto f = records(WF_Z0F, nforce());
    const auto r = records(WF_Z0R, neq());
    for (int c = 1; c < 3; ++c) {
        for (std::size_t i = 0; i < f[0].v.size(); ++i) EXPECT_TRUE(near_rel(f[static_cast<std::size_t>(c)].v[i], f[0].v[i], P * L)) << c << " " << i;
        for (std::size_t i = 0; i < r[0].v.size(); ++i) EXPECT_TRUE(near_rel(r[static_cast<std::size_t>(c)].v[i], r[0].v[i], P * L)) << c << " " << i;
    }
    // Cantilever with the load at its tip: the reported end forces are those
    // of a tip load on the node (no fixed-end forces added), the support
    // takes P.
    EXPECT_TRUE(near_rel(f[0].v[8], -P));
    EXPECT_TRUE(near_rel(f[0].v[2], P));
    EXPECT_TRUE(near_rel(f[0].v[4], -P * L));
    EXPECT_TRUE(near_rel(r[0].v[2], P));
}

TEST_F(FrameSolution, NodeForceListingAndZeroCaseWarning) {
    make(3, 2, 2);
    node(0, 0, 0);
    node(2, 0, 0);
    node(4, 0, 0);
    beam(1, 2, 0, 1, 0);
    beam(2, 3, 0, 1, 0);
    support(1, "111111");
    // The two loads lie on either side of the listing limit: 9.0E-7 is left out of the table,
    // while 1.0E-6 is listed.
    load(2, 3, 9.0E-7);
    load(3, 3, 1.0E-6);
    run_stage();
    const auto out = member_lines(WF_OUT);
    int titles = 0;
    bool n2 = false, n3 = false, warning = false, form_feed = false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto& l = out[i];
        if (l.rfind(" RESULTS OF NODE FORCE:", 0) == 0) ++titles;
        // Rows count only while the first title is the latest one, which keeps this check to load
        // case 1.
        if (l.rfind("         N2 ", 0) == 0 && titles == 1) n2 = true;
        if (l.rfind("         N3 ", 0) == 0 && titles == 1) n3 = true;
        // Case 2 has no loads at all; its warning has to follow directly on the line that names
        // the case.
        if (l == " i_CASE=  2" && i + 1 < out.size()) warning = out[i + 1] == "   ***Warning***  all force are zero, ";
        if (l == "\f" && titles == 2) form_feed = true;
    }
    EXPECT_EQ(titles, 2);
    EXPECT_FALSE(n2);
    EXPECT_TRUE(n3);
    EXPECT_TRUE(warning);
    EXPECT_TRUE(form_feed);
    EXPECT_EQ(out[1], " RESULTS OF NODE FORCE:                LOAD CASE =    CASE1                          ");
}

TEST_F(FrameSolution, StopRequestBeforeTheFirstRightHandSide) {
    make(2, 1);
    node(0, 0, 0);
    node(2, 0, 0);
    beam(1, 2, 0, 1, 0);
    support(1, "111111");
    load(2, 3, -1.0);
    request_flags().STOP_REQUESTED.store(true);
    // Status 1 reports the stop, apart from the negative values that report a vanished pivot.
    EXPECT_EQ(solve(), 1);
    EXPECT_TRUE(records(WF_Z0D, neq()).empty());
}

TEST(ReleasedElementMatrices, RoundTripExactly) {
    test::TempDir dir;
    TextFile tem;
    ASSERT_TRUE(tem.open(dir / "a.TEM"));
    Matrix12 r, back;
    // The entries change sign down each column and run from about 35 to 2E59 in size, so both the
    // digits and the exponents have to survive being written as text.
    for (int j = 1; j <= 12; ++j)
        for (int i = 1; i <= 12; ++i) r(i, j) = std::pow(-3.0, i - 6) / 7.0 * std::exp(j * 11.0) + (i == j ? 1.0E-300 : 0.0);
    // A comparison with == would take 0.0 for -0.0; the byte comparison below also checks the
    // sign.
    r(3, 4) = -0.0;
    r(5, 5) = 2.5E17;
    write_released_element_matrix(tem, 7, r);
    write_released_element_matrix(tem, 8, back);
    tem.rewind();
    std::int32_t ordinal = 0;
    ASSERT_TRUE(read_released_element_matrix(tem, ordinal, back));
    EXPECT_EQ(ordinal, 7);
    EXPECT_EQ(std::memcmp(r.data(), back.data(), sizeof(double) * 144), 0);
    ASSERT_TRUE(read_released_element_matrix(tem, ordinal, back));
    EXPECT_EQ(ordinal, 8);
    // With both records read, the end of the file is reported as false and not as an error.
    EXPECT_FALSE(read_released_element_matrix(tem, ordinal, back));
}

}  // namespace
}  // namespace ortelan
