/*
 * Asks the kernel to commit a large block's pages from several threads, each covering its own
 * stretch, and waits for all of them. It is purely an optimisation: pages not reached here are
 * committed on first write.
 */
#include "frame/page_population.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

namespace ortelan {

namespace {
#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14
#endif
// Pieces of whole large pages, so that no two threads meet on one.
constexpr std::size_t PIECE_ALIGN = std::size_t{1} << 21;
constexpr std::size_t SMALLEST_BLOCK = std::size_t{4} << 20;
}  // namespace

void populate_pages(void* p, std::size_t bytes, int threads) {
    if (p == nullptr || bytes < SMALLEST_BLOCK || threads < 1) return;
    // The start is rounded up and the end down to 4096-byte pages, so memory of neighbouring
    // allocations is not touched.
    const auto begin = (reinterpret_cast<std::uintptr_t>(p) + 4095) & ~std::uintptr_t{4095};
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~std::uintptr_t{4095};
    if (end <= begin) return;
    const std::size_t span = end - begin;
    // A span of 10 MiB with 8 threads gives 2 pieces; the 5 MiB share is then rounded up to 6,
    // leaving 4 for the last.
    const std::size_t pieces = std::clamp<std::size_t>(span / SMALLEST_BLOCK, 1, static_cast<std::size_t>(threads));
    std::size_t piece = (span / pieces + PIECE_ALIGN - 1) & ~(PIECE_ALIGN - 1);
    std::vector<std::thread> workers;
    workers.reserve(pieces);
    for (std::uintptr_t at = begin; at < end; at += piece) {
        const std::size_t length = std::min<std::size_t>(piece, end - at);
        try {
            workers.emplace_back([at, length] {
                // A failure leaves the pages to be committed as they are written.
                ::madvise(reinterpret_cast<void*>(at), length, MADV_POPULATE_WRITE);
            });
        } catch (const std::system_error&) {
            // Threads already started are still joined below.
            break;
        }
    }
    for (std::thread& t : workers) t.join();
}

}  // namespace ortelan
