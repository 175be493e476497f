#include "stages/casting_step_label.h"

#include <fmt/format.h>

#include "runtime/cp932.h"

namespace ortelan {

std::string casting_step_range_label(std::int32_t step, std::int32_t step_count) {
    static const std::string wave = to_cp932("～");
    static const std::string hyphen = "-";
    int width = 2;
    const std::string* separator = &wave;
    if (step_count >= 999) {
        width = 4;
        separator = &hyphen;
    } else if (step_count >= 100) {
        width = 3;
    }
    const std::string alone = fmt::format("{}", step);
    if (static_cast<int>(alone.size()) >= width) return alone;
    return fmt::format("{:0{}}{}{:0{}}", 1, width, *separator, step, width);
}

std::string casting_subtotal_name(std::int32_t step, std::int32_t step_count) {
    static const std::string total = to_cp932("小計");
    return "Step" + casting_step_range_label(step, step_count) + total;
}

}  // namespace ortelan
