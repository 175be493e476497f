#include "runtime/arrays.h"

#include <fmt/format.h>

namespace ortelan {

void array_index_error(const char* what, std::int64_t index, Bounds b) {
    throw std::out_of_range(fmt::format("{}: {} not in {}..{}", what, index, b.lo, b.hi));
}

}  // namespace ortelan
