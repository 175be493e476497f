#pragma once
// 1-based arrays of one to four extents, stored column-major like Fortran's,
// so that a whole array written to a work file keeps its item order. Lower
// bounds other than 1 may be given. An extent of zero or less gives an empty
// array. Indices are checked in debug and test builds (ORTELAN_BOUNDS_CHECK).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace ortelan {

struct Bounds {
    std::int64_t lo = 1;
    std::int64_t hi = 0;
    constexpr std::int64_t extent() const { return hi >= lo ? hi - lo + 1 : 0; }
    friend constexpr bool operator==(const Bounds&, const Bounds&) = default;
};

[[noreturn]] void array_index_error(const char* what, std::int64_t index, Bounds b);

// Index arithmetic of a column-major array with the given bounds, shared by
// every array type of the program: the number of items, whether an index
// tuple lies inside, and the item's offset (checked in debug and test builds).
template <int R>
std::size_t item_count(const std::array<Bounds, R>& bounds) {
    std::size_t n = 1;
    for (const Bounds& b : bounds) n *= static_cast<std::size_t>(b.extent());
    return n;
}

template <int R, typename... I>
    requires(sizeof...(I) == R)
bool within_bounds(const std::array<Bounds, R>& bounds, I... idx) {
    const std::int64_t v[] = {static_cast<std::int64_t>(idx)...};
    for (int k = 0; k < R; ++k)
        if (v[k] < bounds[k].lo || v[k] > bounds[k].hi) return false;
    return true;
}

template <int R, typename... I>
    requires(sizeof...(I) == R)
std::size_t column_major_offset(const std::array<Bounds, R>& bounds, I... idx) {
    const std::int64_t v[] = {static_cast<std::int64_t>(idx)...};
    std::size_t off = 0;
    std::size_t stride = 1;
    for (int k = 0; k < R; ++k) {
#if defined(ORTELAN_BOUNDS_CHECK)
        if (v[k] < bounds[k].lo || v[k] > bounds[k].hi)
            array_index_error("array index out of bounds", v[k], bounds[k]);
#endif
        off += static_cast<std::size_t>(v[k] - bounds[k].lo) * stride;
        stride *= static_cast<std::size_t>(bounds[k].extent());
    }
    return off;
}

// Zero-filled memory: blocks from 1 MiB on straight from the OS (anonymous
// pages read as zero and are committed, zeroed by the kernel, only when first
// written: no pass over the block at allocation), smaller ones from calloc.
// A `sparse` block, of which only some rows are ever written, is mapped
// without reserving its size and in ordinary pages. Throws std::bad_alloc on
// failure.
inline constexpr std::size_t ZEROED_MAPPED_FROM = std::size_t{1} << 20;
void* allocate_zeroed_bytes(std::size_t bytes, bool sparse = false);
void release_zeroed_bytes(void* p, std::size_t bytes);

// The storage of an array: zero-filled when it is obtained, so that items of
// a trivial type (whose value, all bits zero, is what T{} gives) need no
// writing to be T{}; other types are constructed as usual.
template <typename T>
struct ZeroedAllocator {
    using value_type = T;
    using is_always_equal = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;

    ZeroedAllocator() = default;
    template <typename U>
    ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(allocate_zeroed_bytes(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { release_zeroed_bytes(p, n * sizeof(T)); }

    // Value-initialising a trivial item of fresh storage leaves its zeros.
    // (An Array obtains its storage afresh whenever it gives it new items
    // this way; it never re-uses capacity that once held values.)
    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        if constexpr (!std::is_trivial_v<U>) ::new (static_cast<void*>(p)) U();
    }
    template <typename U, typename... A>
    void construct(U* p, A&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }

    template <typename U>
    friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator<U>&) noexcept {
        return true;
    }
};

template <typename T, int R>
class Array {
    static_assert(!std::is_same_v<T, bool>, "use a byte or int32 type for logicals");

public:
    Array() { bounds_.fill(Bounds{1, 0}); }

    // Extents only (every lower bound 1).
    template <typename... I>
        requires(sizeof...(I) == R && (std::is_integral_v<I> && ...))
    explicit Array(I... extents) {
        std::int64_t e[] = {static_cast<std::int64_t>(extents)...};
        for (int k = 0; k < R; ++k) bounds_[k] = Bounds{1, e[k]};
        allocate(T{});
    }
    template <typename... B>
        requires(sizeof...(B) == R && (std::is_same_v<B, Bounds> && ...))
    explicit Array(B... b) : bounds_{b...} {
        allocate(T{});
    }

    // Re-creates the array with new extents, every item set to `fill`.
    template <typename... I>
        requires(sizeof...(I) == R && (std::is_integral_v<I> && ...))
    void resize(I... extents) {
        std::int64_t e[] = {static_cast<std::int64_t>(extents)...};
        for (int k = 0; k < R; ++k) bounds_[k] = Bounds{1, e[k]};
        allocate(T{});
    }
    void reset(std::array<Bounds, R> b, const T& fill = T{}) {
        bounds_ = b;
        allocate(fill);
    }
    void clear() {
        data_.clear();
        data_.shrink_to_fit();
        bounds_.fill(Bounds{1, 0});
    }
    void fill(const T& v) { std::fill(data_.begin(), data_.end(), v); }

    bool allocated() const { return !data_.empty(); }
    bool empty() const { return data_.empty(); }
    std::size_t size() const { return data_.size(); }
    std::int64_t extent(int k = 1) const { return bounds_[k - 1].extent(); }
    std::int64_t lower(int k = 1) const { return bounds_[k - 1].lo; }
    std::int64_t upper(int k = 1) const { return bounds_[k - 1].hi; }
    const std::array<Bounds, R>& bounds() const { return bounds_; }

    T* data() { return data_.data(); }
    const T* data() const { return data_.data(); }
    auto begin() { return data_.begin(); }
    auto end() { return data_.end(); }
    auto begin() const { return data_.begin(); }
    auto end() const { return data_.end(); }

    template <typename... I>
        requires(sizeof...(I) == R)
    T& operator()(I... idx) {
        return data_[offset(static_cast<std::int64_t>(idx)...)];
    }
    template <typename... I>
        requires(sizeof...(I) == R)
    const T& operator()(I... idx) const {
        return data_[offset(static_cast<std::int64_t>(idx)...)];
    }
    // Address of the column that starts at (lo, j, ...): lets a routine work on
    // a contiguous column like Fortran's A(1,J) passed to a vector argument.
    template <typename... I>
        requires(sizeof...(I) == R)
    T* at_ptr(I... idx) {
        return data_.data() + offset(static_cast<std::int64_t>(idx)...);
    }

    // Whether the index tuple lies inside the array.
    template <typename... I>
        requires(sizeof...(I) == R)
    bool contains(I... idx) const {
        return within_bounds<R>(bounds_, idx...);
    }

    friend bool operator==(const Array& a, const Array& b) {
        return a.bounds_ == b.bounds_ && a.data_ == b.data_;
    }

private:
    // A trivial fill of all zero bits comes with fresh zeroed storage (no
    // pass over it); any other fill is written item by item.
    void allocate(const T& fill) {
        if constexpr (std::is_trivial_v<T>) {
            const T zero{};
            if (std::memcmp(&fill, &zero, sizeof(T)) == 0) {
                std::vector<T, ZeroedAllocator<T>>().swap(data_);
                data_.resize(item_count<R>(bounds_));
                return;
            }
        }
        data_.assign(item_count<R>(bounds_), fill);
    }
    template <typename... I>
    std::size_t offset(I... idx) const {
        return column_major_offset<R>(bounds_, idx...);
    }

    std::array<Bounds, R> bounds_;
    std::vector<T, ZeroedAllocator<T>> data_;
};

template <typename T> using Vec = Array<T, 1>;
template <typename T> using Mat = Array<T, 2>;
template <typename T> using Cube = Array<T, 3>;
template <typename T> using Arr4 = Array<T, 4>;

}  // namespace ortelan
