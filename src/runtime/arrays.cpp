#include "runtime/arrays.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#include <fmt/format.h>

namespace ortelan {

void array_index_error(const char* what, std::int64_t index, Bounds b) {
    throw std::out_of_range(fmt::format("{}: {} not in {}..{}", what, index, b.lo, b.hi));
}

namespace {
// Blocks from ZEROED_MAPPED_FROM on come straight from the OS (but for
// sparse ones with the usual check of the memory at hand: a table that
// cannot fit fails here, not when its pages are first written).
// Blocks from this size on are placed on 2 MiB boundaries and asked for in
// large pages, where the system gives them: one page fault for 2 MiB rather
// than 512, which weighs on large tables that are written once.
constexpr std::size_t LARGE_PAGE = std::size_t{1} << 21;
constexpr std::size_t LARGE_FROM = 4 * LARGE_PAGE;

std::size_t mapped_length(std::size_t bytes) { return (bytes + 4095) & ~std::size_t{4095}; }
}  // namespace

void* allocate_zeroed_bytes(std::size_t bytes, bool sparse) {
    if (bytes >= ZEROED_MAPPED_FROM) {
        const std::size_t length = mapped_length(bytes);
        const std::size_t extra = !sparse && bytes >= LARGE_FROM ? LARGE_PAGE : 0;
        const int flags = MAP_PRIVATE | MAP_ANONYMOUS | (sparse ? MAP_NORESERVE : 0);
        void* raw = ::mmap(nullptr, length + extra, PROT_READ | PROT_WRITE, flags, -1, 0);
        if (raw == MAP_FAILED) throw std::bad_alloc();
        if (extra == 0) return raw;
        const auto start = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t aligned = (start + LARGE_PAGE - 1) & ~(std::uintptr_t{LARGE_PAGE} - 1);
        if (aligned > start) ::munmap(raw, aligned - start);
        const std::uintptr_t tail = aligned + length;
        if (start + length + extra > tail) ::munmap(reinterpret_cast<void*>(tail), start + length + extra - tail);
        void* p = reinterpret_cast<void*>(aligned);
        ::madvise(p, length, MADV_HUGEPAGE);
        return p;
    }
    void* p = std::calloc(bytes == 0 ? 1 : bytes, 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void release_zeroed_bytes(void* p, std::size_t bytes) {
    if (p == nullptr) return;
    if (bytes >= ZEROED_MAPPED_FROM)
        ::munmap(p, mapped_length(bytes));
    else
        std::free(p);
}

}  // namespace ortelan
