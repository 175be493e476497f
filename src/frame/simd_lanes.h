#pragma once
// Several right-hand sides side by side in the solver's and the member-force
// kernels: GCC vector extension (lane-wise IEEE arithmetic, the same as the
// scalar operations on each lane; the compiler splits a vector wider than the
// machine's registers into several), and the instruction set the kernels are
// picked for.
#include <cstring>

namespace ortelan {

template <int W>
struct Lanes {
    typedef double type __attribute__((vector_size(W * sizeof(double))));
};

// (By reference: a vector wider than the baseline's registers must not be
// passed by value between functions built for different instruction sets.)
template <typename V>
[[gnu::always_inline]] inline void load_lanes(V& v, const double* p) {
    std::memcpy(&v, p, sizeof v);
}
template <typename V>
[[gnu::always_inline]] inline void store_lanes(double* p, const V& v) {
    std::memcpy(p, &v, sizeof v);
}

// The widest vectors the processor supports, found on the first call.
enum class LaneSet { Base, Avx2, Avx512 };
inline LaneSet machine_lanes() {
    static const LaneSet set = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f")) return LaneSet::Avx512;
        if (__builtin_cpu_supports("avx2")) return LaneSet::Avx2;
        return LaneSet::Base;
    }();
    return set;
}

}  // namespace ortelan
