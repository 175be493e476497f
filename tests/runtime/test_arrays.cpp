// Arrays made afresh: every item is T{} (zero) or the fill given, also where
// the storage held other values before and where it comes straight from the
// OS (large arrays), and a negative zero fill keeps its sign.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "runtime/arrays.h"

namespace ortelan {
namespace {

TEST(Arrays, ArraysMadeAfreshHoldZeroOrTheirFill) {
    // Small (calloc), from the OS, and from the OS in large pages.
    for (std::int64_t n : {std::int64_t{10}, std::int64_t{200000}, std::int64_t{3000000}}) {
        SCOPED_TRACE(n);
        Mat<double> a(n, 2);
        a.fill(5.0);
        a.resize(n, 2);
        std::int64_t nonzero = 0;
        for (double v : a) nonzero += (v != 0.0 || std::signbit(v)) ? 1 : 0;
        EXPECT_EQ(nonzero, 0);
        a(n, 2) = 1.0;

        a.reset({Bounds{1, n}, Bounds{0, 1}}, 7.0);
        EXPECT_EQ(a(n, 0), 7.0);
        EXPECT_EQ(a(1, 1), 7.0);
        a.reset({Bounds{1, n}, Bounds{0, 1}}, -0.0);
        EXPECT_TRUE(std::signbit(a(n, 1)));

        Vec<std::int32_t> v(n);
        v(n) = 3;
        const Vec<std::int32_t> copy = v;
        EXPECT_TRUE(copy == v);
        v.resize(n);
        EXPECT_EQ(v(n), 0);
        EXPECT_EQ(copy(n), 3);
    }
    // Items that are not plain numbers are constructed as usual.
    Vec<std::string> names(3);
    names(2) = "A";
    names.resize(3);
    EXPECT_EQ(names(2), "");
}

}  // namespace
}  // namespace ortelan
