/*
 * Turns the casting steps of an element's two ends into label texts and into shares of the casting
 * loads. Both start from CAST_ELEMENT_STEP. The shares come from cumulative subtotal cases, so the
 * loads from a step onward are a difference of two subtotals, and ELEMENT_RESULT must be filled
 * before they are added.
 */
#include "listings/casting_labels.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "runtime/cp932.h"
#include "stages/casting_step_label.h"

namespace ortelan::listing {

namespace {

constexpr std::size_t LABEL_WIDTH = 11;

std::string end_label(const Model& m, std::int32_t step) {
    return std::string(
        trim_right(fit_to_width(casting_step_range_label(step - 1, m.NUMBER_CASTING_STEP), LABEL_WIDTH)));
}

// The position of the subtotal case of casting steps 1 .. i, 0 for none
// (i = 0, or a position outside the case table).
std::int32_t subtotal_case(const Model& m, std::int32_t i) {
    // The bounds are tested before CAST_STEP_FLAG is indexed, so step 0 is a valid way to ask for
    // no steps.
    if (i < 1 || i > m.NUMBER_CASTING_STEP || i > m.CAST_STEP_FLAG.extent()) return 0;
    const std::int32_t c = m.CAST_STEP_FLAG(i);
    return c >= 1 && c <= m.NUMBER_CASE_NAME ? c : 0;
}

// The subtotal of the steps before step s (s = N + 1: all of them).
std::int32_t before_case(const Model& m, std::int32_t s) {
    // The min keeps a step past N + 1 on the full subtotal: with N = 12, s = 13 and s = 20 both
    // ask for step 12, while s = 1 asks for step 0 and gets none.
    return subtotal_case(m, std::min(s, m.NUMBER_CASTING_STEP + 1) - 1);
}

double result_of(const Model& m, std::int32_t e, std::int32_t c, std::int32_t k) {
    // Case 0 means no subtotal and must not become an index.
    return c > 0 ? m.ELEMENT_RESULT(e, c, k) : 0.0;
}

}  // namespace

CastingStepLabels format_number_range(const Model& m, std::int32_t e) {
    return {end_label(m, m.CAST_ELEMENT_STEP(e, 1)), end_label(m, m.CAST_ELEMENT_STEP(e, 2))};
}

CastingShare casting_share_of(const Name20& case_name) {
    static const std::string before = to_cp932("前_[死荷重");
    static const std::array<std::string, 5> from{to_cp932("[死荷重"), to_cp932("(死+BL荷重)"), to_cp932("(死+AL荷重)"),
                                                 to_cp932("-(死+BL荷重)"), to_cp932("-(死+AL荷重)")};
    const std::string_view name = case_name.padded();
    if (starts_with(name, before)) return CastingShare::before_step;
    for (const std::string& p : from)
        if (starts_with(name, p)) return CastingShare::from_step;
    return CastingShare::none;
}

void add_casting_step_share(const Model& m, std::int32_t k, std::int32_t e, CastingShare share, double& i_force,
                            double& j_force) {
    if (share == CastingShare::none) return;
    const std::int32_t before_i = before_case(m, m.CAST_ELEMENT_STEP(e, 1));
    const std::int32_t before_j = before_case(m, m.CAST_ELEMENT_STEP(e, 2));
    if (share == CastingShare::before_step) {
        i_force += result_of(m, e, before_i, k);
        j_force += result_of(m, e, before_j, k + 6);
        return;
    }
    const std::int32_t total = subtotal_case(m, m.NUMBER_CASTING_STEP);
    // With N = 12 and an end cast in step 6, this is subtotal 1..12 less subtotal 1..5, the loads
    // of steps 6 to 12; for s = 13 both terms are equal and cancel.
    i_force += result_of(m, e, total, k) - result_of(m, e, before_i, k);
    j_force += result_of(m, e, total, k + 6) - result_of(m, e, before_j, k + 6);
}

}  // namespace ortelan::listing
