// Influence lines of a simply supported beam, regrouped from the unit-load
// solutions of a real frame stage, against closed-form ordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "../frame/stage_harness.h"
#include "influence/influence_lines.h"

namespace ortelan {
namespace {

using test::near_rel;

class BeamInfluenceLines : public test::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_Z2D, WF_Z2F, WF_Z2R}));
    }
    // A simply supported beam along X of `elements` elements, span L, with a
    // unit load at every node; the stage solved and regrouped.
    void beam_stage(double L, int elements) {
        make(elements + 1, elements, 1, 1);
        for (int i = 0; i <= elements; ++i) node(L * i / elements, 0, 0);
        for (int e = 1; e <= elements; ++e) beam(e, e + 1, 0, 1, 0);
        support(1, "111100");
        support(elements + 1, "011000");
        for (int n = 1; n <= elements + 1; ++n) m->NODE_INFLUENCE(n) = LOGICAL_TRUE;
        options.IS_GRID_MODEL = true;
        run_stage();
        save_influence_lines_displacement(*m, files);
        save_influence_lines_reaction(*m, files);
        save_influence_lines_force(*m, files);
    }
    // Ordinate of component c of item i under the unit load at node p;
    // records() also checks that the member is whole records, nothing after.
    double ordinate(int member, int ncomp, int i, int p, int c) {
        const auto r = records(member, static_cast<std::size_t>(ncomp) * static_cast<std::size_t>(m->NUMBER_NODE));
        return r[static_cast<std::size_t>(i - 1)].v[static_cast<std::size_t>(ncomp * (p - 1) + c - 1)];
    }
    // Each member holds one record per item, item i at byte
    // (i - 1) x (4 + 8 NCOMP N), and ends after the last.
    void expect_layout() {
        const int n = m->NUMBER_NODE;
        const struct {
            int member, ncomp, items;
        } members[] = {{WF_Z2D, 6, n}, {WF_Z2R, 6, n}, {WF_Z2F, 12, m->NUMBER_ELEMENT}};
        for (const auto& mb : members) {
            SCOPED_TRACE(mb.member);
            const std::string bytes = test::read_file_bytes(files.WORK_FILE_NAME[mb.member]);
            const std::size_t record = 4 + 8 * static_cast<std::size_t>(mb.ncomp) * static_cast<std::size_t>(n);
            ASSERT_EQ(bytes.size(), record * static_cast<std::size_t>(mb.items));
            for (int i = 1; i <= mb.items; ++i) {
                std::int32_t id = 0;
                std::memcpy(&id, bytes.data() + static_cast<std::size_t>(i - 1) * record, 4);
                EXPECT_EQ(id, i);
            }
        }
    }
};

// Span 8 m, four elements, unit loads at the five nodes.
TEST_F(BeamInfluenceLines, ClosedFormOrdinates) {
    const double L = 8.0;
    beam_stage(L, 4);
    expect_layout();

    // The bending moment at midspan: element 2 at its J end (My, component
    // 11, in the J-end sign) and element 3 at its I end (component 5).
    const double peak[5] = {0.0, 1.0, 2.0, 1.0, 0.0};
    for (int p = 1; p <= 5; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(near_rel(ordinate(WF_Z2F, 12, 2, p, 11), -peak[p - 1], 1.0));
        EXPECT_TRUE(near_rel(ordinate(WF_Z2F, 12, 3, p, 5), peak[p - 1], 1.0));
    }

    // The vertical reactions of the supports: (L - x) / L and x / L.
    for (int p = 1; p <= 5; ++p) {
        SCOPED_TRACE(p);
        const double x = L * (p - 1) / 4;
        const double left = ordinate(WF_Z2R, 6, 1, p, 3), right = ordinate(WF_Z2R, 6, 5, p, 3);
        EXPECT_TRUE(near_rel(left, (L - x) / L, 1.0));
        EXPECT_TRUE(near_rel(right, x / L, 1.0));
        EXPECT_TRUE(near_rel(left + right, 1.0));
    }

    // Maxwell: the deflection at i under the load at j is the deflection at
    // j under the load at i; at midspan under its own load -L^3 / (48 EI).
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 5; ++j) {
            const double a = ordinate(WF_Z2D, 6, i, j, 3), b = ordinate(WF_Z2D, 6, j, i, 3);
            EXPECT_LE(std::abs(a - b), 1.0E-12 * std::max(std::abs(a), std::abs(b))) << i << " " << j;
        }
    const double EI = props.E * props.Iy;
    EXPECT_TRUE(near_rel(ordinate(WF_Z2D, 6, 3, 3, 3), -L * L * L / (48 * EI)));
}

// A second stage of a smaller model rewrites all three members: they end
// after its own records.
TEST_F(BeamInfluenceLines, SecondStageRewritesShorterMembers) {
    beam_stage(8.0, 4);
    const auto first = test::read_file_bytes(files.WORK_FILE_NAME[WF_Z2F]).size();
    ASSERT_GT(first, 0u);
    const double L = 6.0;
    beam_stage(L, 2);
    expect_layout();
    EXPECT_LT(test::read_file_bytes(files.WORK_FILE_NAME[WF_Z2F]).size(), first);
    // The new stage's own ordinates: the left reaction under the load at midspan.
    EXPECT_TRUE(near_rel(ordinate(WF_Z2R, 6, 1, 2, 3), 0.5, 1.0));
    EXPECT_TRUE(near_rel(ordinate(WF_Z2F, 12, 1, 2, 11), -L / 4, 1.0));
}

}  // namespace
}  // namespace ortelan
