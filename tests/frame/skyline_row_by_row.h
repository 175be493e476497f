#pragma once
// The factorisation of one column row by row, each row's product with
// dot_product: the order of additions that defines the factor's bits. The
// solver's test compares its factor with this one bit for bit, and the
// benchmark times both.
#include <algorithm>
#include <cstdint>

#include "frame/skyline_solver.h"

namespace ortelan {

inline void factor_row_by_row(std::int32_t neq, double* a, double* d, const std::int32_t* p) {
    auto start = [&](std::int32_t j) -> std::int64_t { return j == 1 ? 0 : p[j - 2]; };
    for (std::int32_t j = 1; j <= neq; ++j) {
        const std::int64_t c = p[j - 1] - start(j);
        const std::int64_t top = j - c;
        double* col = a + start(j);
        for (std::int64_t i = top + 1; i <= j - 1; ++i) {
            const std::int64_t m = std::min<std::int64_t>(p[i - 1] - start(static_cast<std::int32_t>(i)), i - top);
            if (m > 0) col[i - top] -= dot_product(col + (i - m - top), a + p[i - 1] - m, m);
        }
        double dj = d[j - 1];
        update_skyline_column(col, d + (top - 1), c, dj, j);
        d[j - 1] = 1.0 / dj;
    }
}

}  // namespace ortelan
