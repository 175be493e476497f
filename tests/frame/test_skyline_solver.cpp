// The skyline factorisation and solution kernels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>
#include <cstring>
#include <algorithm>

#include "frame/skyline_row_by_row.h"
#include "frame/skyline_solver.h"

namespace ortelan {
namespace {

struct Skyline {
    Vec<std::int32_t> p;
    Vec<double> d, a;
    Skyline(std::vector<std::int32_t> pointer, std::vector<double> diagonal, std::vector<double> profile)
        : p(static_cast<std::int64_t>(pointer.size())),
          d(static_cast<std::int64_t>(diagonal.size())),
          a(static_cast<std::int64_t>(std::max<std::size_t>(profile.size(), 1))) {
        for (std::size_t i = 0; i < pointer.size(); ++i) p(static_cast<std::int64_t>(i + 1)) = pointer[i];
        for (std::size_t i = 0; i < diagonal.size(); ++i) d(static_cast<std::int64_t>(i + 1)) = diagonal[i];
        for (std::size_t i = 0; i < profile.size(); ++i) a(static_cast<std::int64_t>(i + 1)) = profile[i];
    }
};

TEST(SkylineSolver, FactorsAndSolvesTheTwoEquationExample) {
    Skyline s({0, 1}, {4.0, 3.0}, {2.0});
    std::int32_t status = 1;
    factor_skyline(2, s.a, s.d, s.p, status);
    EXPECT_EQ(status, 1);
    EXPECT_DOUBLE_EQ(s.d(1), 0.25);
    EXPECT_DOUBLE_EQ(s.d(2), 0.5);
    EXPECT_DOUBLE_EQ(s.a(1), 0.5);
    double b[2] = {2.0, 1.0};
    solve_factored(2, s.a, s.d, s.p, b);
    EXPECT_DOUBLE_EQ(b[0], 0.5);
    EXPECT_DOUBLE_EQ(b[1], 0.0);
}

TEST(SkylineSolver, PivotTests) {
    struct Case {
        double diagonal, off, second;
        std::int32_t status;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {1.0E-200, 0.0, 1.0, -1},           // absolute: exactly 1.0E-200 vanishes
        {1.1E-200, 0.0, 1.0, 1},            // just above it does not
        {1.0, 1.0, 1.0 + 1.0E-14, -2},      // 1.0E-14 left of a diagonal near 1: relative test
        {1.0, 1.0, 1.0 + 1.0E-10, 1},       // 1.0E-10 left: a stiff but sound column
        {nan, 0.0, 1.0, -1},                // not a number
        {1.0, 2.0, 1.0, 1},                 // a negative pivot is no error
    };
    for (const Case& c : cases) {
        Skyline s({0, 1}, {c.diagonal, c.second}, {c.off});
        std::int32_t status = 1;
        factor_skyline(2, s.a, s.d, s.p, status);
        EXPECT_EQ(status, c.status) << c.diagonal << " " << c.off << " " << c.second;
    }
}

// A banded system of 40 equations with columns of varying height: every
// right-hand side of a block gets bit for bit what it gets alone, whichever
// equation its first load is at.
TEST(SkylineSolver, BlocksGiveTheResultsOfSingleSolutions) {
    const std::int32_t neq = 40;
    std::vector<std::int32_t> pointer(neq);
    std::vector<double> diagonal(neq), profile;
    std::int32_t total = 0;
    for (std::int32_t j = 1; j <= neq; ++j) {
        const std::int32_t h = std::min<std::int32_t>(j - 1, 1 + (j * 7) % 6);
        for (std::int32_t r = 0; r < h; ++r) profile.push_back(-0.3 + 0.01 * ((j + r) % 7));
        total += h;
        pointer[static_cast<std::size_t>(j - 1)] = total;
        diagonal[static_cast<std::size_t>(j - 1)] = (j % 5 == 0) ? -4.0 : 4.0;  // some negative pivots
    }
    Skyline s(pointer, diagonal, profile);
    std::int32_t status = 1;
    factor_skyline(neq, s.a, s.d, s.p, status);
    ASSERT_EQ(status, 1);

    for (int nb : {2, 4, 8, 16, 32}) {
        std::vector<std::vector<double>> single(static_cast<std::size_t>(nb), std::vector<double>(neq, 0.0));
        std::vector<double> block(static_cast<std::size_t>(neq * nb), 0.0);
        for (int k = 0; k < nb; ++k) {
            const std::int32_t first = (k * 11) % neq;  // loads start at different equations
            for (std::int32_t j = first; j < neq; j += 3 + k % 2) {
                const double v = std::sin(0.7 * (j + 1) + k);
                single[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] = v;
                block[static_cast<std::size_t>(j * nb + k)] = v;
            }
        }
        if (nb >= 4) std::fill(single[2].begin(), single[2].end(), 0.0);  // an empty right-hand side
        if (nb >= 4)
            for (std::int32_t j = 0; j < neq; ++j) block[static_cast<std::size_t>(j * nb + 2)] = 0.0;
        solve_factored_block(neq, s.a, s.d, s.p, block.data(), nb);
        for (int k = 0; k < nb; ++k) {
            solve_factored(neq, s.a, s.d, s.p, single[static_cast<std::size_t>(k)].data());
            for (std::int32_t j = 0; j < neq; ++j) {
                const double x = single[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)];
                const double y = block[static_cast<std::size_t>(j * nb + k)];
                ASSERT_EQ(std::memcmp(&x, &y, sizeof x), 0) << "nb " << nb << " rhs " << k << " eq " << j;
            }
        }
    }
}

// Columns of every height from 0 to 21 next to each other, so that the
// products of neighbouring rows have every length and every overlap: the
// factor has the bits of the row-by-row factorisation on this machine.
TEST(SkylineSolver, FactorHasTheBitsOfTheRowByRowProducts) {
    const std::int32_t neq = 300;
    std::vector<std::int32_t> pointer(neq);
    std::vector<double> diagonal(neq), profile;
    std::int32_t total = 0;
    for (std::int32_t j = 1; j <= neq; ++j) {
        const std::int32_t h = std::min<std::int32_t>(j - 1, (j * 13) % 22);
        for (std::int32_t r = 0; r < h; ++r) profile.push_back(std::sin(0.37 * j + 1.3 * r) / 3.0);
        total += h;
        pointer[static_cast<std::size_t>(j - 1)] = total;
        diagonal[static_cast<std::size_t>(j - 1)] = 8.0 + std::cos(0.11 * j);
    }
    Skyline s(pointer, diagonal, profile);
    std::vector<double> a = profile, d = diagonal;
    std::int32_t status = 1;
    factor_skyline(neq, s.a, s.d, s.p, status);
    ASSERT_EQ(status, 1);
    factor_row_by_row(neq, a.data(), d.data(), pointer.data());
    for (std::size_t k = 0; k < a.size(); ++k)
        ASSERT_EQ(std::memcmp(&a[k], &s.a(static_cast<std::int64_t>(k + 1)), 8), 0) << k;
    for (std::size_t k = 0; k < d.size(); ++k)
        ASSERT_EQ(std::memcmp(&d[k], &s.d(static_cast<std::int64_t>(k + 1)), 8), 0) << k;
}

}  // namespace
}  // namespace ortelan
