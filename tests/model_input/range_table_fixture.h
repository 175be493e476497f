#pragma once
// A table of numbers and names for the range rule and the name lookups:
// entries given in table order, with room for `spare` more.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model_input/ranges.h"
#include "runtime/arrays.h"
#include "runtime/cp932.h"

namespace ortelan::test {

struct RangeTableFixture {
    Vec<std::int32_t> numbers;
    Vec<Name20> names;
    std::int32_t count;
    RangeTableFixture(const std::vector<std::pair<std::int32_t, std::string>>& rows, std::int32_t spare = 0)
        : numbers(static_cast<std::int32_t>(rows.size()) + spare),
          names(static_cast<std::int32_t>(rows.size()) + spare),
          count(static_cast<std::int32_t>(rows.size())) {
        for (std::size_t k = 0; k < rows.size(); ++k) {
            numbers(static_cast<std::int32_t>(k + 1)) = rows[k].first;
            names(static_cast<std::int32_t>(k + 1)) = rows[k].second;
        }
    }
    RangeTable range() const { return RangeTable{count, numbers, names}; }
};

}  // namespace ortelan::test
