#pragma once
// Small fixed-size vectors and matrices of the element routines: 1-based like
// the tables, column-major, no allocation. Indices are checked in debug and
// test builds (ORTELAN_BOUNDS_CHECK).
#include <array>
#include <cstdint>

#include "runtime/arrays.h"

namespace ortelan {

template <typename T, int N>
struct SmallVector {
    std::array<T, N> v{};

    T& operator()(int i) { return v[index(i)]; }
    const T& operator()(int i) const { return v[index(i)]; }
    void fill(const T& x) { v.fill(x); }
    static constexpr int size() { return N; }

private:
    static std::size_t index([[maybe_unused]] int i) {
#if defined(ORTELAN_BOUNDS_CHECK)
        if (i < 1 || i > N) array_index_error("small vector index out of bounds", i, Bounds{1, N});
#endif
        return static_cast<std::size_t>(i - 1);
    }
};

template <int R, int C>
struct SmallMatrix {
    std::array<double, static_cast<std::size_t>(R * C)> a{};

    double& operator()(int r, int c) { return a[index(r, c)]; }
    double operator()(int r, int c) const { return a[index(r, c)]; }
    void fill(double x) { a.fill(x); }
    double* data() { return a.data(); }
    const double* data() const { return a.data(); }
    static constexpr int rows() { return R; }
    static constexpr int columns() { return C; }

private:
    static std::size_t index([[maybe_unused]] int r, [[maybe_unused]] int c) {
#if defined(ORTELAN_BOUNDS_CHECK)
        if (r < 1 || r > R) array_index_error("small matrix row out of bounds", r, Bounds{1, R});
        if (c < 1 || c > C) array_index_error("small matrix column out of bounds", c, Bounds{1, C});
#endif
        return static_cast<std::size_t>((c - 1) * R + (r - 1));
    }
};

using Point3 = SmallVector<double, 3>;
using Matrix3 = SmallMatrix<3, 3>;
using Matrix6 = SmallMatrix<6, 6>;
using Matrix12 = SmallMatrix<12, 12>;
using Vector12 = SmallVector<double, 12>;
// The twelve end-release flags of an element (1 = released), end I then end J.
using ReleaseFlags = SmallVector<std::int32_t, 12>;

}  // namespace ortelan
