#pragma once
// Committing the pages of a large fresh table ahead of its first writes.
//
// Fresh anonymous memory is committed page by page as it is first written;
// on a virtual machine each such page fault costs far more than the zeroing
// it does. A table that is written all over (the stiffness profile) can have
// its pages committed up front by the kernel, split over a few threads, while
// the calling thread goes on with its own work: the contents are not touched
// (the pages read as zero, as they would anyway), so the caller may write into
// the table at the same time.
#include <cstddef>
#include <thread>
#include <vector>

namespace ortelan {

class PagePopulation {
public:
    PagePopulation() = default;
    // Starts committing the pages that lie wholly inside [p, p + bytes) on up
    // to `threads` threads (none for a small block, or where the system
    // cannot do it: the pages are then committed as they are written).
    PagePopulation(void* p, std::size_t bytes, int threads);
    // Waits for the threads.
    ~PagePopulation();
    PagePopulation(const PagePopulation&) = delete;
    PagePopulation& operator=(const PagePopulation&) = delete;

private:
    std::vector<std::thread> threads_;
};

// Gives `v` n zero values; fresh storage (when its capacity is short) has its
// pages committed on `threads` threads before they are written.
template <typename T>
void assign_zeros_committed(std::vector<T>& v, std::size_t n, int threads) {
    if (v.capacity() < n) {
        std::vector<T>().swap(v);
        v.reserve(n);
        PagePopulation(v.data(), n * sizeof(T), threads);
    }
    v.assign(n, T{});
}

}  // namespace ortelan
