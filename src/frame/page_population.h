#pragma once
// Committing the pages of a large fresh table ahead of its first writes.
//
// Fresh anonymous memory is committed page by page as it is first written;
// on a virtual machine each such page fault costs far more than the zeroing
// it does. A table that is written all over (the stiffness profile) can have
// its pages committed up front by the kernel, split over a few threads: the
// contents are not touched (the pages read as zero, as they would anyway).
#include <cstddef>
#include <vector>

namespace ortelan {

// Commits the pages that lie wholly inside [p, p + bytes) on up to `threads`
// threads and returns when they are done (nothing for a small block, or
// where the system cannot do it: the pages are then committed as they are
// written).
void populate_pages(void* p, std::size_t bytes, int threads);

// Gives `v` n zero values; fresh storage (when its capacity is short) has its
// pages committed on `threads` threads before they are written.
template <typename T, typename A>
void assign_zeros_committed(std::vector<T, A>& v, std::size_t n, int threads) {
    if (v.capacity() < n) {
        std::vector<T, A>().swap(v);
        v.reserve(n);
        populate_pages(v.data(), n * sizeof(T), threads);
    }
    v.assign(n, T{});
}

}  // namespace ortelan
