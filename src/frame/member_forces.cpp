/*
 * Turns nodal displacement vectors into local element end forces and into nodal sums, which become
 * reactions once the directly applied loads are taken out. build_element_recovery first combines
 * stiffness, releases and axes into one 12x12 operator per element, and the passes that follow
 * multiply by it. Unit loads go several vectors at a time from .Z1D to .Z1F and .Z1R, while two
 * exported block functions serve callers that hold interleaved vectors. Load cases follow one
 * vector at a time with their member loads, and live-load pairs become sign envelopes. The files
 * are read sequentially, so records must arrive in ascending node or case order.
 */
#include "frame/member_forces.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/assembly.h"
#include "frame/beam_element.h"
#include "frame/ordered_pipeline.h"
#include "frame/page_population.h"
#include "frame/simd_lanes.h"
#include "frame/skyline_solver.h"
#include "model/model.h"
#include "model/output_retry.h"
#include "model/progress.h"
#include "model/work_files.h"
#include "platform/platform.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/program_end.h"

namespace ortelan {

// Builds per element A = K Q T^T, so that local end forces are simply A times the twelve global
// displacements of its two nodes. K is the unreleased local stiffness, Q restores the released
// displacements and T^T turns global into local. A is stored by rows, 12 values for each end
// force, which is the order the passes below index with a[12 * i + m].
void build_element_recovery(const Model& model, WorkFileSet& files, ElementRecovery& rec) {
    const std::int32_t ne = model.NUMBER_ELEMENT;
    assign_zeros_committed(rec.operators, static_cast<std::size_t>(ne) * 144, configured_worker_threads());
    rec.dircos.assign(static_cast<std::size_t>(ne) * 9, 0.0);
    rec.first.assign(static_cast<std::size_t>(ne) * 2, 0);
    TextFile& tem = files.tem();
    bool tem_rewound = false;
    Matrix12 k, q, m, r;
    for (std::int32_t e = 1; e <= ne; ++e) {
        const std::size_t ue = static_cast<std::size_t>(e - 1);
        // Zero-based offset of the node's first equation, six per node: node 5 starts at 6 * 4 =
        // 24. The passes add 0..5 to it directly, without the one-based indexing of the model
        // tables.
        rec.first[2 * ue] = 6 * static_cast<std::int64_t>(model.ELEMENT_NODES(e, 1) - 1);
        rec.first[2 * ue + 1] = 6 * static_cast<std::int64_t>(model.ELEMENT_NODES(e, 2) - 1);
        double* dc = rec.dircos.data() + 9 * ue;
        for (int i = 1; i <= 3; ++i)
            for (int c = 1; c <= 3; ++c) dc[3 * (i - 1) + (c - 1)] = model.ELEMENT_DIRCOS(e, i, c);

        // A torsional release at either end is put into the stiffness itself, which then has
        // almost no torsion constant. That is why components 4 and 10 are left out of the release
        // recovery below; treating them there as well would apply the release twice.
        const bool torsion_free = model.ELEMENT_RELEASE(e, 4) == 1 || model.ELEMENT_RELEASE(e, 10) == 1;
        compute_beam_stiffness(model, e, k, torsion_free);

        // Q: local end displacements from the connected ones, the released
        // actions' displacements recovered in ascending order.
        q.fill(0.0);
        for (int i = 1; i <= 12; ++i) q(i, i) = 1.0;
        if (model.ELEMENT_WORK_FLAG(e) != 0) {
            // Rewound at the first flagged element and not again: the records are consumed one
            // after another, one for each element with a nonzero work flag, in ascending element
            // order. An element without the flag must not consume a record.
            if (!tem_rewound) {
                tem.rewind();
                tem_rewound = true;
            }
            std::int32_t ordinal = 0;
            if (!read_released_element_matrix(tem, ordinal, r))
                end_program(EXIT_FILE_ERROR, "the released element matrices of the .TEM file cannot be read");
            for (int i = 1; i <= 12; ++i) {
                // Row i of r is read as the condition that end force i vanishes, solved for its
                // displacement: d_i = -sum of r(i, j) d_j over the other j. This needs the row
                // already scaled to 1 at (i, i). Ascending order matters because later rows use
                // earlier ones: with releases 6 and 12, row 12 is built from the new row 6, not
                // from its unit row.
                if (model.ELEMENT_RELEASE(e, i) != 1 || i == 4 || i == 10) continue;
                double row[13];
                for (int c = 1; c <= 12; ++c) {
                    double s = 0.0;
                    for (int j = 1; j <= 12; ++j)
                        if (j != i) s -= r(i, j) * q(j, c);
                    row[c] = s;
                }
                for (int c = 1; c <= 12; ++c) q(i, c) = row[c];
            }
        }
        // M = Q T^T (T^T turns global end values into local ones).
        for (int i = 1; i <= 12; ++i)
            for (int g = 1; g <= 12; ++g) {
                // T has the same 3x3 cosines in four diagonal blocks, so just three terms
                // contribute to each entry. For g = 8 the block is 7 / 3 = 2 and gr = 7 % 3 + 1 =
                // 2: local columns 7 to 9 are combined with row 2 of the cosines.
                const int block = (g - 1) / 3;
                const int gr = (g - 1) % 3 + 1;
                double s = 0.0;
                for (int lc = 1; lc <= 3; ++lc) s += q(i, 3 * block + lc) * dc[3 * (gr - 1) + (lc - 1)];
                m(i, g) = s;
            }
        double* a = rec.operators.data() + 144 * ue;
        for (int i = 1; i <= 12; ++i)
            for (int g = 1; g <= 12; ++g) {
                double s = 0.0;
                for (int l = 1; l <= 12; ++l) s += k(i, l) * m(l, g);
                a[12 * (i - 1) + (g - 1)] = s;
            }
    }
}

namespace {

// End forces and nodal sums of NB displacement vectors without member loads,
// held in NB / W vectors of W lanes. Each lane gets the operations of the
// one-vector pass in the same order. sums must be cleared by the caller.
template <int NB, int W>
[[gnu::always_inline]] inline void element_pass_lanes(const ElementRecovery& rec, std::int32_t ne, const double* const* u,
                                                      double* const* forces, double* const* sums) {
    using V = typename Lanes<W>::type;
    // W must divide NB, since vector number q * W + l sits in lane l of register group q. With NB
    // = 4 and W = 2, vector 3 is lane 1 of group 1.
    constexpr int NV = NB / W;
    for (std::int32_t e = 0; e < ne; ++e) {
        const double* a = rec.operators.data() + 144 * static_cast<std::size_t>(e);
        const double* dc = rec.dircos.data() + 9 * static_cast<std::size_t>(e);
        const std::int64_t fi = rec.first[2 * static_cast<std::size_t>(e)];
        const std::int64_t fj = rec.first[2 * static_cast<std::size_t>(e) + 1];
        V ue[12][NV] = {};
        for (int q = 0; q < NV; ++q)
            for (int l = 0; l < W; ++l) {
                const double* v = u[q * W + l];
                for (int m = 0; m < 6; ++m) {
                    ue[m][q][l] = v[fi + m];
                    ue[m + 6][q][l] = v[fj + m];
                }
            }
        V f[12][NV];
        for (int i = 0; i < 12; ++i) {
            V acc[NV];
            for (int q = 0; q < NV; ++q) acc[q] = V{};
            // Each coefficient is loaded once and applied to all NB vectors before the next one.
            // The sum over m still runs 0 to 11 in every lane, so the rounding of a vector does
            // not depend on its neighbours.
            for (int m = 0; m < 12; ++m) {
                const double am = a[12 * i + m];
                for (int q = 0; q < NV; ++q) acc[q] += am * ue[m][q];
            }
            for (int q = 0; q < NV; ++q) f[i][q] = acc[q];
        }
        for (int q = 0; q < NV; ++q)
            for (int l = 0; l < W; ++l) {
                double* out = forces[q * W + l] + 12 * static_cast<std::size_t>(e);
                for (int i = 0; i < 12; ++i) out[i] = f[i][q][l];
            }
        // The four blocks are forces at I, moments at I, forces at J and moments at J; block 3
        // therefore goes to fj + 3. Row r of the cosines turns the local triple into its global
        // component r before it is added to the node.
        for (int b = 0; b < 4; ++b) {
            const std::int64_t at = (b < 2 ? fi : fj) + 3 * (b % 2);
            for (int r = 0; r < 3; ++r) {
                const double d0 = dc[3 * r], d1 = dc[3 * r + 1], d2 = dc[3 * r + 2];
                for (int q = 0; q < NV; ++q) {
                    const V g = d0 * f[3 * b][q] + d1 * f[3 * b + 1][q] + d2 * f[3 * b + 2][q];
                    for (int l = 0; l < W; ++l) sums[q * W + l][at + r] += g[l];
                }
            }
        }
    }
}

// Right-hand sides per pass of the element loop in the unit-load step. The
// operators are read once per pass; four lanes keep the arithmetic units busy
// while the buffers of the passes in flight stay small (each lane holds a
// displacement vector, its nodal sums and its end forces).
constexpr int FORCE_LANES = 4;

using ElementPassKernel = void (*)(const ElementRecovery&, std::int32_t, const double* const*, double* const*,
                                   double* const*);
__attribute__((target("avx2"))) void element_pass_avx2(const ElementRecovery& rec, std::int32_t ne,
                                                       const double* const* u, double* const* forces,
                                                       double* const* sums) {
    element_pass_lanes<FORCE_LANES, 4>(rec, ne, u, forces, sums);
}
void element_pass_base(const ElementRecovery& rec, std::int32_t ne, const double* const* u, double* const* forces,
                       double* const* sums) {
    element_pass_lanes<FORCE_LANES, 2>(rec, ne, u, forces, sums);
}
// The kernel for this processor (the same IEEE operations either way: the
// library is built without contraction into fused multiply-adds).
ElementPassKernel element_pass_kernel() {
    // The AVX-512 set also takes the AVX2 kernel: with four vectors per pass, eight lanes would
    // give NB / W = 0 groups and no work would be done.
    return machine_lanes() == LaneSet::Base ? &element_pass_base : &element_pass_avx2;
}

// The element pass of unit_load_element_pass on NB interleaved vectors,
// W lanes at a time: a vector's forces and sums get the operations of
// element_pass_lanes in the same order.
template <int NB, int W>
[[gnu::always_inline]] inline void block_pass_lanes(const ElementRecovery& rec, std::int32_t e0, std::int32_t e1,
                                                    const double* x, double* forces, double* sums) {
    using V = typename Lanes<W>::type;
    constexpr int NV = NB / W;
    for (std::int32_t e = e0; e < e1; ++e) {
        const double* a = rec.operators.data() + 144 * static_cast<std::size_t>(e);
        const double* dc = rec.dircos.data() + 9 * static_cast<std::size_t>(e);
        const std::int64_t fi = rec.first[2 * static_cast<std::size_t>(e)];
        const std::int64_t fj = rec.first[2 * static_cast<std::size_t>(e) + 1];
        // Forces are placed relative to e0, so a caller passes a buffer for just its element
        // range. The sums are addressed by global equation and added to, not cleared. Two ranges
        // run at the same time therefore need separate sums, because elements of both may meet at
        // one node.
        double* fo = forces + static_cast<std::size_t>(e - e0) * 12 * NB;
        for (int q = 0; q < NV; ++q) {
            V ue[12];
            for (int m = 0; m < 6; ++m) {
                // Interleaved layout: equation i of vector v is x[i * NB + v]. With NB = 32, W = 8
                // and q = 2, equation 7 is loaded from 7 * 32 + 16 = 240, giving vectors 16 to 23
                // in one register.
                load_lanes(ue[m], x + (fi + m) * NB + q * W);
                load_lanes(ue[m + 6], x + (fj + m) * NB + q * W);
            }
            V f[12];
            for (int i = 0; i < 12; ++i) {
                V acc = V{};
                for (int m = 0; m < 12; ++m) acc += a[12 * i + m] * ue[m];
                f[i] = acc;
                store_lanes(fo + i * NB + q * W, acc);
            }
            // A null sums pointer asks for end forces alone; the caller can then obtain the nodal
            // sums by node through unit_load_node_sums.
            if (sums == nullptr) continue;
            for (int b = 0; b < 4; ++b) {
                const std::int64_t at = (b < 2 ? fi : fj) + 3 * (b % 2);
                for (int r = 0; r < 3; ++r) {
                    const V g = dc[3 * r] * f[3 * b] + dc[3 * r + 1] * f[3 * b + 1] + dc[3 * r + 2] * f[3 * b + 2];
                    double* sp = sums + (at + r) * NB + q * W;
                    V s;
                    load_lanes(s, sp);
                    s += g;
                    store_lanes(sp, s);
                }
            }
        }
    }
}

// The nodal sums of unit_load_node_sums, W lanes at a time: per node the
// elements at it in ascending order, end I before end J, each end's forces
// computed as block_pass_lanes computes them.
template <int NB, int W>
[[gnu::always_inline]] inline void node_sums_lanes(const ElementRecovery& rec, const NodeIncidence& inc,
                                                   std::int32_t n0, std::int32_t n1, const double* x, double* sums) {
    using V = typename Lanes<W>::type;
    constexpr int NV = NB / W;
    for (std::int32_t n = n0; n < n1; ++n) {
        // start[n] to start[n + 1] - 1 are the entries of zero-based node n. Keeping them in
        // ascending element order matters because floating-point addition depends on order: the
        // partial sums then follow the same sequence as in an element loop over the whole model. A
        // node without elements gets zeros.
        const std::int32_t from = inc.start[static_cast<std::size_t>(n)];
        const std::int32_t to = inc.start[static_cast<std::size_t>(n) + 1];
        for (int q = 0; q < NV; ++q) {
            V s[6];
            for (int c = 0; c < 6; ++c) s[c] = V{};
            for (std::int32_t t = from; t < to; ++t) {
                const std::size_t e = static_cast<std::size_t>(inc.element[static_cast<std::size_t>(t)]);
                const int ends = inc.ends[static_cast<std::size_t>(t)];
                const double* a = rec.operators.data() + 144 * e;
                const double* dc = rec.dircos.data() + 9 * e;
                const std::int64_t fi = rec.first[2 * e], fj = rec.first[2 * e + 1];
                V ue[12];
                for (int m = 0; m < 6; ++m) {
                    load_lanes(ue[m], x + (fi + m) * NB + q * W);
                    load_lanes(ue[m + 6], x + (fj + m) * NB + q * W);
                }
                for (int end = 0; end < 2; ++end) {
                    if ((ends & (1 << end)) == 0) continue;
                    V f[6];
                    for (int i = 0; i < 6; ++i) {
                        V acc = V{};
                        for (int m = 0; m < 12; ++m) acc += a[12 * (6 * end + i) + m] * ue[m];
                        f[i] = acc;
                    }
                    for (int half = 0; half < 2; ++half)
                        for (int r = 0; r < 3; ++r) {
                            const V g = dc[3 * r] * f[3 * half] + dc[3 * r + 1] * f[3 * half + 1] +
                                        dc[3 * r + 2] * f[3 * half + 2];
                            s[3 * half + r] += g;
                        }
                }
            }
            // Output is relative to n0 and covers just the nodes of the range. Unlike the element
            // pass, no other node is written, so disjoint node ranges can be worked on
            // concurrently; elements between two ranges are simply computed in both.
            double* out = sums + static_cast<std::size_t>(n - n0) * 6 * NB + q * W;
            for (int c = 0; c < 6; ++c) store_lanes(out + c * NB, s[c]);
        }
    }
}

using NodeSumsKernel = void (*)(const ElementRecovery&, const NodeIncidence&, std::int32_t, std::int32_t, const double*,
                                double*);
template <int NB>
__attribute__((target("avx512f"))) void node_sums_avx512(const ElementRecovery& rec, const NodeIncidence& inc,
                                                         std::int32_t n0, std::int32_t n1, const double* x,
                                                         double* sums) {
    // The width is capped at NB so that at least one register group remains. NB = 32 gives four
    // groups of 8 lanes, whereas NB = 4 gives one group of 4 even on this instruction set.
    node_sums_lanes<NB, (NB < 8 ? NB : 8)>(rec, inc, n0, n1, x, sums);
}
template <int NB>
__attribute__((target("avx2"))) void node_sums_avx2(const ElementRecovery& rec, const NodeIncidence& inc,
                                                    std::int32_t n0, std::int32_t n1, const double* x, double* sums) {
    node_sums_lanes<NB, (NB < 4 ? NB : 4)>(rec, inc, n0, n1, x, sums);
}
template <int NB>
void node_sums_base(const ElementRecovery& rec, const NodeIncidence& inc, std::int32_t n0, std::int32_t n1,
                    const double* x, double* sums) {
    node_sums_lanes<NB, (NB < 2 ? NB : 2)>(rec, inc, n0, n1, x, sums);
}
// Chooses at run time among functions compiled for different instruction sets. The wider ones may
// be called solely on a processor that has them, so callers go through this choice instead of
// naming a variant.
template <int NB>
NodeSumsKernel node_sums_kernel() {
    switch (machine_lanes()) {
        case LaneSet::Avx512:
            return &node_sums_avx512<NB>;
        case LaneSet::Avx2:
            return &node_sums_avx2<NB>;
        default:
            return &node_sums_base<NB>;
    }
}

using BlockPassKernel = void (*)(const ElementRecovery&, std::int32_t, std::int32_t, const double*, double*, double*);

template <int NB>
__attribute__((target("avx512f"))) void block_pass_avx512(const ElementRecovery& rec, std::int32_t e0, std::int32_t e1,
                                                          const double* x, double* forces, double* sums) {
    // Same cap as in node_sums_avx512: NB = 16 runs as two groups of 8, NB = 2 as one group of 2.
    block_pass_lanes<NB, (NB < 8 ? NB : 8)>(rec, e0, e1, x, forces, sums);
}
template <int NB>
__attribute__((target("avx2"))) void block_pass_avx2(const ElementRecovery& rec, std::int32_t e0, std::int32_t e1,
                                                     const double* x, double* forces, double* sums) {
    block_pass_lanes<NB, (NB < 4 ? NB : 4)>(rec, e0, e1, x, forces, sums);
}
template <int NB>
void block_pass_base(const ElementRecovery& rec, std::int32_t e0, std::int32_t e1, const double* x, double* forces,
                     double* sums) {
    block_pass_lanes<NB, (NB < 2 ? NB : 2)>(rec, e0, e1, x, forces, sums);
}
template <int NB>
BlockPassKernel block_pass_kernel() {
    switch (machine_lanes()) {
        case LaneSet::Avx512:
            return &block_pass_avx512<NB>;
        case LaneSet::Avx2:
            return &block_pass_avx2<NB>;
        default:
            return &block_pass_base<NB>;
    }
}

// Whether the fixed-end forces of a member load enter the reported end
// forces: always for temperature loads and in the time-dependent stages of a
// GIRDER_TYPE 5 run; otherwise unless the load is concentrated at an end of
// the element (positions resolved first, so -1.0/-3.0 and L/L alike).
bool reported_with_load(const Model& model, std::int32_t stage, int code, const MemberLoadValues& v, double length) {
    if (model.GIRDER_TYPE == GIRDER_TIME_DEPENDENT && stage <= model.NUMBER_TIME_DEPENDENT_CASE) return true;
    if (code >= 100) return true;
    double a, b;
    // With length 10, stored positions -1.0 and -3.0 resolve to a = 10 and b = a = 10:
    // concentrated at end J, hence not reported. Positions 4 and 4 are concentrated too but lie
    // inside the element, so that load is reported.
    resolve_load_positions(v(3), v(4), length, a, b);
    clamp_load_positions(a, b, length);
    // These limits are absolute lengths, not fractions of the element length as in
    // CONCENTRATED_LOAD_TOLERANCE. The clamp before them has already moved positions slightly
    // outside the element onto its ends.
    const bool concentrated = std::abs(b - a) <= 1.0E-6;
    const bool at_end = std::abs(a) <= 1.0E-6 || std::abs(a - length) <= 1.0E-6;
    return !(concentrated && at_end);
}

// One displacement vector of load case r: end forces with the member loads
// of the case (only element `only` when only >= 0; none when only == 0), and
// nodal sums (cleared here).
void element_pass_case(const Model& model, const ElementRecovery& rec, std::int32_t stage, const double* u,
                       std::int32_t r, std::int32_t only, double* forces, double* sums) {
    const std::int32_t ne = model.NUMBER_ELEMENT;
    const std::int32_t neq = 6 * model.NUMBER_NODE;
    std::fill(sums, sums + neq, 0.0);
    const std::int32_t width = static_cast<std::int32_t>(model.MEMBER_LOAD_DIR.extent(3));
    Matrix12 t;
    Matrix3 dircos;
    ReleaseFlags release;
    Vector12 fef;
    for (std::int32_t e = 1; e <= ne; ++e) {
        const std::size_t ue = static_cast<std::size_t>(e - 1);
        const double* a = rec.operators.data() + 144 * ue;
        const double* dc = rec.dircos.data() + 9 * ue;
        const std::int64_t fi = rec.first[2 * ue], fj = rec.first[2 * ue + 1];
        // Two sets of end forces are carried: f is what is reported, g includes the fixed-end
        // forces of all applied member loads. Nodal sums must come from g, since a load at an
        // element end still reaches the node even when reported_with_load keeps it out of f.
        double d[12], f[12], g[12];
        for (int m = 0; m < 6; ++m) {
            d[m] = u[fi + m];
            d[m + 6] = u[fj + m];
        }
        for (int i = 0; i < 12; ++i) {
            double acc = 0.0;
            for (int m = 0; m < 12; ++m) acc += a[12 * i + m] * d[m];
            f[i] = acc;
            g[i] = acc;
        }
        const std::int32_t material = model.ELEMENT_MATERIAL(e);
        // A material below 1 has no row to supply E (negative numbers name spring elements), so
        // such elements take no member loads. only < 0 admits all elements, a positive value a
        // single one, and 0 none because e starts at 1. The width test comes last in the chain and
        // keeps MEMBER_LOAD_COUNT from being read when the load table has no third extent.
        const bool loads = r > 0 && material >= 1 && (only < 0 || only == e) && width >= 1;
        const std::int32_t count = loads ? std::min(model.MEMBER_LOAD_COUNT(e, r), width) : 0;
        if (count > 0) {
            for (int i = 1; i <= 3; ++i)
                for (int c = 1; c <= 3; ++c) dircos(i, c) = dc[3 * (i - 1) + (c - 1)];
            build_element_transformation(dircos, t);
            for (int i = 1; i <= 12; ++i) release(i) = model.ELEMENT_RELEASE(e, i);
            const std::int32_t section = model.ELEMENT_SECTION(e);
            const double length = model.ELEMENT_LENGTH(e);
            for (std::int32_t l = 1; l <= count; ++l) {
                const int code = model.MEMBER_LOAD_DIR(e, r, l);
                MemberLoadValues v;
                for (int i = 1; i <= 4; ++i) v(i) = model.MEMBER_LOAD_VALUE(e, r, i, l);
                // The fixed-end forces are in local axes and act on the member, the same
                // convention as the operator's end forces, so they can be added directly. fef is
                // cleared inside the call, so loads do not accumulate in it.
                compute_fixed_end_forces(t, model.MATERIAL_E(material), length, model.SECTION_AREA(section),
                                         model.SECTION_IY(section), model.SECTION_IZ(section),
                                         is_true(model.SECTION_FLAG(section)), release, fef, code, v);
                const bool reported = reported_with_load(model, stage, code, v, length);
                for (int i = 0; i < 12; ++i) {
                    g[i] += fef(i + 1);
                    if (reported) f[i] += fef(i + 1);
                }
            }
        }
        double* out = forces + 12 * ue;
        for (int i = 0; i < 12; ++i) out[i] = f[i];
        for (int b = 0; b < 4; ++b) {
            const std::int64_t at = (b < 2 ? fi : fj) + 3 * (b % 2);
            for (int rr = 0; rr < 3; ++rr)
                sums[at + rr] += dc[3 * rr] * g[3 * b] + dc[3 * rr + 1] * g[3 * b + 1] + dc[3 * rr + 2] * g[3 * b + 2];
        }
    }
}

void write_record(BinaryFile& f, std::int32_t id, const double* v, std::size_t n) {
    f.write_i32(id);
    f.write_f64s(v, n);
}

// Which envelope of a live-load pair an end force goes to: true the first.
bool force_to_first(bool section_flag, int component, double v) {
    bool positive_first;
    if (section_flag)
        positive_first =
            component == 2 || component == 4 || component == 5 || component == 7 || component == 9 || component == 12;
    else
        positive_first = component >= 2 && component <= 7;
    return positive_first ? v > 0.0 : v <= 0.0;
}

}  // namespace

// nb is also the interleave stride of x, forces and sums, so it must be the exact count with which
// they were laid out. Values other than 2, 4, 8, 16 and 32 run as a single vector;
// resolve_block_size yields just the supported sizes.
void unit_load_element_pass(const ElementRecovery& rec, std::int32_t e0, std::int32_t e1, const double* x, int nb,
                            double* forces, double* sums) {
    switch (nb) {
        case 32:
            block_pass_kernel<32>()(rec, e0, e1, x, forces, sums);
            break;
        case 16:
            block_pass_kernel<16>()(rec, e0, e1, x, forces, sums);
            break;
        case 8:
            block_pass_kernel<8>()(rec, e0, e1, x, forces, sums);
            break;
        case 4:
            block_pass_kernel<4>()(rec, e0, e1, x, forces, sums);
            break;
        case 2:
            block_pass_kernel<2>()(rec, e0, e1, x, forces, sums);
            break;
        default:
            block_pass_kernel<1>()(rec, e0, e1, x, forces, sums);
            break;
    }
}

// Counting sort of element ends by node. Counts are gathered one place higher, so the running sum
// turns start[n] into the end of one-based node n and the beginning of the next. For elements 1-2
// and 2-3 on three nodes the counts 0, 1, 2, 1 become 0, 1, 3, 4: the middle node owns entries 1
// and 2, holding elements 0 and 1. Filling in ascending e keeps the order that node_sums_lanes
// needs.
void build_node_incidence(const Model& model, NodeIncidence& inc) {
    const std::int32_t nn = model.NUMBER_NODE, ne = model.NUMBER_ELEMENT;
    inc.start.assign(static_cast<std::size_t>(nn) + 1, 0);
    for (std::int32_t e = 1; e <= ne; ++e) {
        const std::int32_t ni = model.ELEMENT_NODES(e, 1), nj = model.ELEMENT_NODES(e, 2);
        ++inc.start[static_cast<std::size_t>(ni)];
        if (nj != ni) ++inc.start[static_cast<std::size_t>(nj)];
    }
    for (std::size_t n = 1; n <= static_cast<std::size_t>(nn); ++n) inc.start[n] += inc.start[n - 1];
    inc.element.resize(static_cast<std::size_t>(inc.start[static_cast<std::size_t>(nn)]));
    inc.ends.resize(inc.element.size());
    std::vector<std::int32_t> next(inc.start.begin(), inc.start.end() - 1);
    for (std::int32_t e = 1; e <= ne; ++e) {
        const std::int32_t ni = model.ELEMENT_NODES(e, 1), nj = model.ELEMENT_NODES(e, 2);
        const std::size_t ti = static_cast<std::size_t>(next[static_cast<std::size_t>(ni - 1)]++);
        inc.element[ti] = e - 1;
        // An element whose ends share a node gets one entry with both bits set, matching the
        // single count made for it above.
        inc.ends[ti] = nj == ni ? 3 : 1;
        if (nj == ni) continue;
        const std::size_t tj = static_cast<std::size_t>(next[static_cast<std::size_t>(nj - 1)]++);
        inc.element[tj] = e - 1;
        inc.ends[tj] = 2;
    }
}

// n0 and n1 are zero-based with n1 excluded, and nb must equal the interleave of x. sums needs 6 *
// nb values per node of the range and is overwritten, so the caller need not clear it.
void unit_load_node_sums(const ElementRecovery& rec, const NodeIncidence& inc, std::int32_t n0, std::int32_t n1,
                         const double* x, int nb, double* sums) {
    switch (nb) {
        case 32:
            node_sums_kernel<32>()(rec, inc, n0, n1, x, sums);
            break;
        case 16:
            node_sums_kernel<16>()(rec, inc, n0, n1, x, sums);
            break;
        case 8:
            node_sums_kernel<8>()(rec, inc, n0, n1, x, sums);
            break;
        case 4:
            node_sums_kernel<4>()(rec, inc, n0, n1, x, sums);
            break;
        case 2:
            node_sums_kernel<2>()(rec, inc, n0, n1, x, sums);
            break;
        default:
            node_sums_kernel<1>()(rec, inc, n0, n1, x, sums);
            break;
    }
}

// The member sum at a loaded node equals applied load plus reaction, so the load is subtracted
// where a boundary code marks a restrained direction. With an applied component of -1 directly on
// a support and a member sum of 0, the result is the reaction +1. s6 points at the six sums of
// node n; the three moments are left alone.
void correct_loaded_node_sums(const Model& model, std::int32_t n, const FrameStageOptions& options, double* s6) {
    const NodeUnitLoad ul = influence_unit_load(model, n, options);
    const std::int32_t base = 6 * (n - 1);
    const std::int32_t axis = model.NODE_LOCAL_AXIS(n);
    if (axis <= 0) {
        for (int d = 0; d < 3; ++d) {
            const std::int32_t code = model.BOUNDARY_CODE(base + d + 1);
            if (code == 0) {
                // In an unrestrained vertical direction there is no reaction, and the sum merely
                // repeats the load, so it is set to exactly zero. The two horizontal sums keep
                // their values.
                if (d == 2) s6[d] = 0.0;
            } else {
                s6[d] -= ul.applied[d];
            }
        }
        return;
    }
    bool any = false;
    for (int d = 0; d < 3; ++d) any = any || (model.BOUNDARY_CODE(base + d + 1) != 0 && ul.applied[d] != 0.0);
    // Leaves before the turn into the node's axes and back when nothing would be subtracted, so
    // those sums are not altered by rounding. Otherwise the subtraction is made in local axes,
    // where the boundary codes of this node apply, and the result is turned back to global.
    if (!any) return;
    double s[3];
    for (int c = 1; c <= 3; ++c) {
        double v = 0.0;
        for (int r = 1; r <= 3; ++r) v += model.LOCAL_AXIS_MATRIX(axis, r, c) * s6[r - 1];
        s[c - 1] = v;
    }
    for (int d = 0; d < 3; ++d)
        if (model.BOUNDARY_CODE(base + d + 1) != 0) s[d] -= ul.applied[d];
    for (int r = 1; r <= 3; ++r) {
        double v = 0.0;
        for (int c = 1; c <= 3; ++c) v += model.LOCAL_AXIS_MATRIX(axis, r, c) * s[c - 1];
        s6[r - 1] = v;
    }
}

// Runs the unit loads first and the load cases after them, both from the operators built at the
// start. Unreadable or mismatched input ends the program instead of producing partial results.
// With unit_load_forces_in_solution the unit-load part shows progress alone, since the solution
// has already written those records.
void compute_member_forces_and_reactions(Model& model, WorkFileSet& files, const FrameStageOptions& options) {
    static const std::string progress_text = to_cp932("反力断面力影響線計算");
    static const std::string mismatch_text = to_cp932("ERROR IN 影響線計算1=");
    const std::int32_t ne = model.NUMBER_ELEMENT;
    const std::int32_t neq = 6 * model.NUMBER_NODE;
    const std::size_t nf = 12 * static_cast<std::size_t>(ne);
    const std::size_t nq = static_cast<std::size_t>(neq);

    ElementRecovery rec;
    build_element_recovery(model, files, rec);

    // A. Unit loads (done by the solution, but for its progress lines).
    if (options.IS_GRID_MODEL && options.unit_load_forces_in_solution) {
        if (options.window_unit >= 0 && has_platform())
            for (std::int32_t n = 1; n <= model.NUMBER_NODE; ++n)
                if (is_true(model.NODE_INFLUENCE(n)) && n % 20 == 0)
                    show_status_progress(options.window_unit, static_cast<int>(100LL * n / model.NUMBER_NODE),
                                         std::string_view(progress_text));
    } else if (options.IS_GRID_MODEL) {
        BinaryFile& z1d = files.binary(WF_Z1D);
        BinaryFile& z1f = files.binary(WF_Z1F);
        BinaryFile& z1r = files.binary(WF_Z1R);
        z1d.rewind();
        z1f.rewind();
        z1r.rewind();
        std::vector<std::int32_t> nodes;
        for (std::int32_t n = 1; n <= model.NUMBER_NODE; ++n)
            if (is_true(model.NODE_INFLUENCE(n))) nodes.push_back(n);
        constexpr int nb = FORCE_LANES;
        const int workers = resolve_worker_threads(options);
        const int slots = pipeline_slots(workers);
        // Rounded up: 10 influence nodes in fours give 3 blocks, the last with two real vectors.
        // Memory depends on the number of slots, not on the number of blocks.
        const int blocks = static_cast<int>((nodes.size() + static_cast<std::size_t>(nb) - 1) / static_cast<std::size_t>(nb));
        const std::size_t per = static_cast<std::size_t>(nb) * static_cast<std::size_t>(slots);
        std::vector<double> disp(per * nq), sums(per * nq), forces(per * nf);
        // The kernel always works on four vectors, so the unused places of a short block read
        // these zeros and write to buffers that are not stored. One set is enough for all workers,
        // because the last block is the only one that can be short.
        std::vector<double> spare(nq, 0.0), spare_sums(nq), spare_forces(nf);
        const ElementPassKernel pass = element_pass_kernel();
        std::int32_t read_node = 0, expected_node = 0;

        auto node_of = [&](int blk, int k) -> std::int32_t {
            const std::size_t i = static_cast<std::size_t>(blk) * static_cast<std::size_t>(nb) + static_cast<std::size_t>(k);
            // Node numbers start at 1, so 0 can mean that this place in the block is empty. Empty
            // places are at the tail, which lets load and store stop at the first one.
            return i < nodes.size() ? nodes[i] : 0;
        };
        auto at = [&](int slot, int k) { return static_cast<std::size_t>(slot) * static_cast<std::size_t>(nb) + static_cast<std::size_t>(k); };
        auto load = [&](int blk, int slot) {
            for (int k = 0; k < nb; ++k) {
                const std::int32_t n = node_of(blk, k);
                if (n == 0) break;
                std::int32_t id = -1;
                double* u = disp.data() + at(slot, k) * nq;
                // Reading is sequential, so blocks must be loaded one at a time in ascending
                // order. The stored number has to match the expected influence node, otherwise
                // displacements would be credited to the wrong unit load; both numbers are kept
                // for the message after the pipeline stops.
                if (!z1d.read_i32(id) || id != n || !z1d.read_f64s(u, nq)) {
                    read_node = id;
                    expected_node = n;
                    return false;
                }
            }
            return true;
        };
        auto compute = [&](int blk, int slot) {
            const double* u[nb];
            double* f[nb];
            double* s[nb];
            for (int k = 0; k < nb; ++k) {
                const bool real = node_of(blk, k) != 0;
                u[k] = real ? disp.data() + at(slot, k) * nq : spare.data();
                f[k] = real ? forces.data() + at(slot, k) * nf : spare_forces.data();
                s[k] = real ? sums.data() + at(slot, k) * nq : spare_sums.data();
                // Slots are reused by later blocks and the kernel adds to the sums, so they must
                // start from zero each time. The forces are overwritten and need no clearing.
                std::fill(s[k], s[k] + nq, 0.0);
            }
            pass(rec, ne, u, f, s);
            for (int k = 0; k < nb; ++k) {
                const std::int32_t n = node_of(blk, k);
                // Just the loaded node carries a direct load, so the other sums of the vector stay
                // as computed. This has to follow the pass, which fills them.
                if (n != 0) correct_loaded_node_sums(model, n, options, s[k] + 6 * static_cast<std::size_t>(n - 1));
            }
        };
        auto keep_going = [] { return true; };
        auto store = [&](int blk, int slot) {
            for (int k = 0; k < nb; ++k) {
                const std::int32_t n = node_of(blk, k);
                if (n == 0) break;
                if (n % 20 == 0 && options.window_unit >= 0 && has_platform())
                    show_status_progress(options.window_unit, static_cast<int>(100LL * n / model.NUMBER_NODE),
                                         std::string_view(progress_text));
                // Stored in block order, which keeps both files in ascending node order whatever
                // the number of workers.
                write_record(z1f, n, forces.data() + at(slot, k) * nf, nf);
                write_record(z1r, n, sums.data() + at(slot, k) * nq, nq);
            }
        };
        if (!run_ordered_pipeline(blocks, workers, load, compute, keep_going, store)) {
            if (has_platform() && options.window_unit >= 0)
                platform().write_line(options.window_unit, free_line({mismatch_text, read_node, expected_node}));
            end_program(EXIT_INTERNAL_ERROR, "the unit-load displacements do not match the influence nodes");
        }
        z1f.end_file();
        z1r.end_file();
    }

    // B. Load cases.
    BinaryFile& z0d = files.binary(WF_Z0D);
    BinaryFile& z0f = files.binary(WF_Z0F);
    BinaryFile& z0r = files.binary(WF_Z0R);
    BinaryFile& ztr = files.binary(WF_ZTR);
    z0d.rewind();
    z0f.rewind();
    z0r.rewind();
    std::vector<double> u(nq), s(nq), f(nf);
    std::vector<double> env_f1, env_f2, env_r1, env_r2;
    bool live_started = false;
    bool second_of_pair = false;
    const std::int32_t stage = options.STAGE;

    auto read_displacements = [&](BinaryFile& file, double* v) {
        std::int32_t id = 0;
        if (!file.read_i32(id) || !file.read_f64s(v, nq))
            end_program(EXIT_FILE_ERROR, "the displacement records of the stage cannot be read");
    };

    for (std::int32_t r = 1; r <= model.NUMBER_LOAD_CASE; ++r) {
        const bool live = is_live_load_case(model, r);
        // Live-load cases come in pairs, and the first of a pair writes the records of both. With
        // cases 2 and 3 live, r = 2 produces records 2 and 3 and r = 3 is skipped; clearing the
        // flag lets a live case 4 begin a new pair.
        if (live && second_of_pair) {
            second_of_pair = false;
            continue;
        }
        second_of_pair = live;
        if (!live) {
            read_displacements(z0d, u.data());
            element_pass_case(model, rec, stage, u.data(), r, -1, f.data(), s.data());
            // CASE_DISPLACEMENT(j, r) is used here as the nodal load of equation j. Where the
            // boundary code is 1 or 3 it is removed from the member sum and the reaction remains;
            // for other codes the sum is written as it is.
            for (std::int32_t j = 1; j <= neq; ++j) {
                const std::int32_t code = model.BOUNDARY_CODE(j);
                const double load = model.CASE_DISPLACEMENT(j, r);
                if ((code == 1 || code == 3) && std::abs(load) > 1.0E-18) s[static_cast<std::size_t>(j - 1)] -= load;
            }
            write_record(z0f, r, f.data(), nf);
            write_record(z0r, r, s.data(), nq);
            continue;
        }

        // D. Live-load case: sign envelopes of its components.
        if (!live_started) {
            // Rewound once, at the first live pair. Later pairs continue where the previous one
            // stopped, so each must consume exactly its own component records.
            ztr.rewind();
            env_f1.resize(nf);
            env_f2.resize(nf);
            env_r1.resize(nq);
            env_r2.resize(nq);
            live_started = true;
        }
        std::fill(env_f1.begin(), env_f1.end(), 0.0);
        std::fill(env_f2.begin(), env_f2.end(), 0.0);
        std::fill(env_r1.begin(), env_r1.end(), 0.0);
        std::fill(env_r2.begin(), env_r2.end(), 0.0);
        // Both records of the pair are read and discarded to keep .Z0D in step with the case
        // counter. The envelopes are built from the component records instead, which overwrite u.
        read_displacements(z0d, u.data());
        read_displacements(z0d, u.data());
        std::int32_t nc = 0, nel = 0;
        count_live_load_components(model, r, nc, nel);
        // At least one component record is expected, even when the pair has no nodal and no
        // element loads.
        const std::int32_t ncomp = std::max(nc + nel, 1);
        // Walks the equations so that component i <= nc is matched with the i-th one whose load
        // exceeds 1.0E-8. With loads at equations 3 and 15, the first component stops at 3 and the
        // second at 15. nc must count by this same test, otherwise the scan would run past the
        // last equation. It restarts at 0 for each pair.
        std::int32_t next_eq = 0;
        for (std::int32_t i = 1; i <= ncomp; ++i) {
            std::int32_t slot = 0, id = 0;
            if (!ztr.read_i32(slot) || !ztr.read_i32(id) || !ztr.read_f64s(u.data(), nq))
                end_program(EXIT_FILE_ERROR, "the live-load component records of the stage cannot be read");
            // The id stored with the component selects whose member loads enter: 0 for none, an
            // element number for that element alone. Passing -1 here would add all loads of the
            // case to each component.
            element_pass_case(model, rec, stage, u.data(), r, id, f.data(), s.data());
            if (i <= nc) {
                // The component's own nodal load, taken out where a support
                // or spring carries it.
                do ++next_eq;
                while (!(std::abs(model.CASE_DISPLACEMENT(next_eq, r)) > 1.0E-8));
                const std::int32_t code = model.BOUNDARY_CODE(next_eq);
                const double load = model.CASE_DISPLACEMENT(next_eq, r);
                if ((code == 1 || code == 3) && std::abs(load) > 1.0E-18) s[static_cast<std::size_t>(next_eq - 1)] -= load;
            }
            // Components are split by sign before adding, so opposite effects do not cancel. Sums
            // of 3, -2 and 4 at one equation leave 7 in env_r1 and -2 in env_r2.
            for (std::size_t j = 0; j < nq; ++j) (s[j] > 0.0 ? env_r1 : env_r2)[j] += s[j];
            for (std::int32_t e = 1; e <= ne; ++e) {
                // An element with a section number below 1 takes the flag of section 1, which
                // keeps the index inside the table.
                const bool flag = is_true(model.SECTION_FLAG(std::max(model.ELEMENT_SECTION(e), 1)));
                for (int c = 1; c <= 12; ++c) {
                    const std::size_t idx = 12 * static_cast<std::size_t>(e - 1) + static_cast<std::size_t>(c - 1);
                    (force_to_first(flag, c, f[idx]) ? env_f1 : env_f2)[idx] += f[idx];
                }
            }
        }
        // Record r holds the first envelope and r + 1 the second. Writing both now keeps each file
        // in ascending case order, since the second case is skipped by the loop.
        write_record(z0f, r, env_f1.data(), nf);
        write_record(z0r, r, env_r1.data(), nq);
        write_record(z0f, r + 1, env_f2.data(), nf);
        write_record(z0r, r + 1, env_r2.data(), nq);
    }
    // The members end after the last record of this call, also when it wrote
    // none (no load cases: empty members).
    z0f.end_file();
    z0r.end_file();
    // Comes after the end_file calls, when the load-case members are complete. The unit-load
    // members are in the list even when this function did not write them itself.
    require_members_written(files, {WF_Z0F, WF_Z0R, WF_Z1F, WF_Z1R});
}

}  // namespace ortelan
