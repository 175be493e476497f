// The casting-step labels of member ends and the casting share that the
// dead-load rows of the member tables add to the end forces.
#include <gtest/gtest.h>

#include "listings/casting_labels.h"
#include "listings/grid_member_fixture.h"

namespace ortelan::test {
namespace {

using listing::CastingShare;

TEST(CastingStepLabels, RangeOfTheStepsBeforeEachEnd) {
    struct Case {
        std::int32_t steps, step_i, step_j;
        const char* i_end;
        const char* j_end;
    };
    const Case cases[] = {
        {12, 1, 6, "01～00", "01～05"},    // cast in step 1 and in step 6
        {12, 13, 11, "12", "10"},          // never cast: all 12 steps before it; two digits alone
        {150, 6, 101, "001～005", "100"},  // three digits
        {150, 11, 1, "001～010", "001～000"},
        {1000, 6, 1001, "0001-0005", "1000"},  // four digits with a hyphen
        {1000, 101, 1000, "0001-0100", "0001-0999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.steps) + " steps, ends " + std::to_string(c.step_i) + " " +
                     std::to_string(c.step_j));
        auto m = member_grid_model(1, 2);
        set_casting_state(*m, c.steps, {});
        m->CAST_ELEMENT_STEP(1, 1) = c.step_i;
        m->CAST_ELEMENT_STEP(1, 2) = c.step_j;
        const listing::CastingStepLabels l = listing::format_number_range(*m, 1);
        EXPECT_EQ(l.i_end, sj(c.i_end));
        EXPECT_EQ(l.j_end, sj(c.j_end));
    }
}

TEST(CastingStepLabels, ShareKindByTheLeadingBytesOfTheCaseName) {
    const std::pair<const char*, CastingShare> cases[] = {
        {"前_[死荷重合計]", CastingShare::before_step}, {"前_[死荷重+雪荷重]", CastingShare::before_step},
        {"[死荷重合計]", CastingShare::from_step},      {"[死荷重+雪荷重]", CastingShare::from_step},
        {"(死+BL荷重)-最大", CastingShare::from_step},  {"(死+AL荷重)-最小", CastingShare::from_step},
        {"-(死+BL荷重)-最大", CastingShare::from_step}, {"-(死+AL荷重)-最小", CastingShare::from_step},
        {"(死+BT荷重)-最大", CastingShare::none},       {"前_[雪荷重]", CastingShare::none},
        {"Step01～02小計", CastingShare::none},         {"死荷重", CastingShare::none},
    };
    for (const auto& [name, share] : cases) EXPECT_EQ(listing::casting_share_of(Name20(sj(name))), share) << name;
}

// Three steps with their subtotals at case positions 2, 3 and 4; the
// subtotal of steps 1..i holds 10 i at the I end (component k) and -10 i at
// the J end (component k + 6).
TEST(CastingStepLabels, ShareOfTheStepsBeforeAndFromEachEnd) {
    struct Case {
        const char* what;
        std::int32_t step_i, step_j;
        CastingShare share;
        double i_share, j_share;
    };
    const Case cases[] = {
        {"before: cast in step 1 has nothing before it", 1, 3, CastingShare::before_step, 0.0, -20.0},
        {"before: never cast takes all steps", 4, 2, CastingShare::before_step, 30.0, -10.0},
        {"from: cast in step 1 takes all steps", 1, 3, CastingShare::from_step, 30.0, -10.0},
        {"from: never cast takes nothing", 4, 2, CastingShare::from_step, 0.0, -20.0},
        {"no share", 2, 2, CastingShare::none, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = member_grid_model(1, 2);
        set_casting_state(*m, 3, {2, 3, 4});
        m->NUMBER_CASE_NAME = 4;
        m->ELEMENT_RESULT.resize(1, 4, 12);
        for (std::int32_t i = 1; i <= 3; ++i) {
            m->ELEMENT_RESULT(1, i + 1, 5) = 10.0 * i;
            m->ELEMENT_RESULT(1, i + 1, 11) = -10.0 * i;
        }
        m->CAST_ELEMENT_STEP(1, 1) = c.step_i;
        m->CAST_ELEMENT_STEP(1, 2) = c.step_j;
        double fi = 1.0, fj = -1.0;
        listing::add_casting_step_share(*m, 5, 1, c.share, fi, fj);
        EXPECT_DOUBLE_EQ(fi, 1.0 + c.i_share);
        EXPECT_DOUBLE_EQ(fj, -1.0 + c.j_share);
    }
}

}  // namespace
}  // namespace ortelan::test
