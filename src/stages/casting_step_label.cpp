/*
 * Builds the padded texts for casting steps: the subtotal name wraps the range label, which joins
 * two single labels, so one width rule governs all three.
 */
#include "stages/casting_step_label.h"

#include <fmt/format.h>

#include "runtime/cp932.h"

namespace ortelan {

namespace {

// Digits of a step number in a run of step_count casting steps.
int step_width(std::int32_t step_count) {
    // Tested from the largest down; a run of exactly 999 steps already takes four digits, so its
    // step 999 still gives a range, 0001-0999.
    if (step_count >= 999) return 4;
    if (step_count >= 100) return 3;
    return 2;
}

}  // namespace

std::string casting_step_label(std::int32_t step, std::int32_t step_count) {
    return fmt::format("{:0{}}", step, step_width(step_count));
}

std::string casting_step_range_label(std::int32_t step, std::int32_t step_count) {
    static const std::string wave = to_cp932("～");
    static const std::string hyphen = "-";
    const std::string alone = fmt::format("{}", step);
    if (static_cast<int>(alone.size()) >= step_width(step_count)) return alone;
    const std::string& separator = step_count >= 999 ? hyphen : wave;
    return casting_step_label(1, step_count) + separator + casting_step_label(step, step_count);
}

std::string casting_subtotal_name(std::int32_t step, std::int32_t step_count) {
    static const std::string total = to_cp932("小計");
    // A lone number still means a range: step 12 of 12 gives "Step12" plus the suffix, covering
    // steps 1 to 12.
    return "Step" + casting_step_range_label(step, step_count) + total;
}

}  // namespace ortelan
