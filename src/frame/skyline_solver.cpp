#include "frame/skyline_solver.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "frame/member_forces.h"
#include "frame/ordered_pipeline.h"
#include "frame/page_population.h"
#include "frame/simd_lanes.h"
#include "model/model.h"
#include "model/output_retry.h"
#include "model/progress.h"
#include "model/request_flags.h"
#include "model/work_files.h"
#include "platform/platform.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/program_end.h"

namespace ortelan {

int worker_threads_from_setting(const char* text, unsigned cores, std::string* complaint) {
    const int machine = static_cast<int>(std::clamp(cores, 1u, 1024u));
    if (text == nullptr || *text == '\0') return machine;
    long value = 0;
    bool valid = true;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9' || value > 1024) {
            valid = false;
            break;
        }
        value = 10 * value + (*c - '0');
    }
    if (!valid || value > 1024) {
        if (complaint)
            *complaint = "ORTELAN_THREADS=" + std::string(text) +
                         ": not a thread count from 0 to 1024; using the machine's " + std::to_string(machine);
        return machine;
    }
    return value == 0 ? machine : static_cast<int>(value);
}

int configured_worker_threads() {
    static const int threads = [] {
        std::string complaint;
        const int n = worker_threads_from_setting(std::getenv("ORTELAN_THREADS"), std::thread::hardware_concurrency(),
                                                  &complaint);
        if (!complaint.empty()) std::fprintf(stderr, "%s\n", complaint.c_str());
        return n;
    }();
    return threads;
}

int resolve_worker_threads(const FrameStageOptions& options) {
    if (options.worker_threads >= 1) return options.worker_threads;
    return configured_worker_threads();
}

namespace {
std::atomic<bool> worker_allocation_failure{false};
bool worker_allocation_fails() { return worker_allocation_failure.load(); }
}  // namespace

void inject_worker_allocation_failure(bool on) { worker_allocation_failure.store(on); }

int resolve_block_size(const FrameStageOptions& options) {
    for (int nb : {32, 16, 8, 4, 2})
        if (options.block_size >= nb) return nb;
    return 1;
}

bool is_vanishing_pivot(double d, double d0) {
    const double a = std::abs(d);
    if (!(a > ABSOLUTE_PIVOT_TOLERANCE)) return true;  // also not a number
    return a <= RELATIVE_PIVOT_TOLERANCE * std::abs(d0);
}

double dot_product(const double* x, const double* y, std::int64_t n) {
    // Four partial sums keep the pipeline of the factorisation busy.
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    std::int64_t i = 0;
    for (; i + 4 <= n; i += 4) {
        s0 += x[i] * y[i];
        s1 += x[i + 1] * y[i + 1];
        s2 += x[i + 2] * y[i + 2];
        s3 += x[i + 3] * y[i + 3];
    }
    for (; i < n; ++i) s0 += x[i] * y[i];
    return (s0 + s1) + (s2 + s3);
}

void add_scaled_vector(const double* x, const double* z, double a, std::int64_t n, double* y) {
    for (std::int64_t i = 0; i < n; ++i) y[i] = a * x[i] + z[i];
}

void update_skyline_column(double* column, const double* reciprocal_pivots, std::int64_t n, double& diagonal,
                           std::int32_t /*column_number*/) {
    double d = diagonal;
    for (std::int64_t r = 0; r < n; ++r) {
        const double t = column[r];
        column[r] = t * reciprocal_pivots[r];
        d -= t * column[r];
    }
    diagonal = d;
}

namespace {

// P(j - 1): the profile entries before column j (0-based offset of its top).
inline std::int64_t column_start(const std::int32_t* p, std::int32_t j) { return j == 1 ? 0 : p[j - 2]; }

const std::string& text_factor_progress() {
    static const std::string t = to_cp932("分解完成");
    return t;
}
const std::string& text_complete() {
    static const std::string t = to_cp932(" 完成");
    return t;
}
const std::string& text_start() {
    static const std::string t = to_cp932("計算開始");
    return t;
}
const std::string& text_triangulate() {
    static const std::string t = to_cp932("三角化");
    return t;
}
const std::string& text_influence() {
    static const std::string t = to_cp932("影響線             ");
    return t;
}
const std::string& text_live_prefix() {
    static const std::string t = to_cp932("活荷");
    return t;
}

void show_progress(int window_unit, int percent, const std::string& text) {
    if (window_unit < 0 || !has_platform()) return;
    show_status_progress(window_unit, percent, std::string_view(text));
}

void set_running_message(const std::string& text) {
    if (!has_platform()) return;
    std::string t = text;
    if (t.size() < 72) t.resize(72, ' ');
    platform().set_status_text(t);
}

void pause_briefly() {
    if (has_platform()) platform().sleep_ms(100);
}

// The first equation with a load in any of the nb right-hand sides (neq when
// there is none).
inline std::int32_t first_loaded_equation(std::int32_t neq, const double* x, int nb) {
    for (std::int32_t j = 1; j <= neq; ++j) {
        const double* xj = x + static_cast<std::int64_t>(j - 1) * nb;
        for (int k = 0; k < nb; ++k)
            if (xj[k] != 0.0) return j;
    }
    return neq;
}

// One pass of the forward reduction, scaling and back substitution for NB
// interleaved right-hand sides, held in NB / W vectors of W lanes. Each lane
// gets exactly the operations of solve_factored in the same order: the rows
// above the first load of the block hold zeros in every lane, and leaving
// them out of a column's sum keeps that sum at +0.0 until its first nonzero
// term, as the full sum does.
template <int NB, int W>
[[gnu::always_inline]] inline void solve_block_lanes(std::int32_t neq, const double* a, const double* diag,
                                                     const std::int32_t* p, double* x) {
    using V = typename Lanes<W>::type;
    constexpr int NV = NB / W;
    const std::int32_t f = first_loaded_equation(neq, x, NB);
    // The rows from..j - 1 of column j that the forward reduction uses.
    // Returns the offset b with a[b + r] = u(r, j).
    auto rows_of = [&](std::int64_t j, std::int64_t& from) -> std::int64_t {
        const std::int64_t s = column_start(p, static_cast<std::int32_t>(j));
        const std::int64_t top = j - (p[j - 1] - s);  // first stored row
        from = std::max<std::int64_t>(top, f);
        return s - top;
    };
    // acc += u(r, column) x(r) for r = r0..r1, ascending.
    auto add_rows = [&](std::int64_t col, V* acc, std::int64_t r0, std::int64_t r1) {
        for (std::int64_t r = r0; r <= r1; ++r) {
            const double k = a[col + r];
            const double* xr = x + (r - 1) * NB;
            for (int q = 0; q < NV; ++q) {
                V v;
                load_lanes(v, xr + q * W);
                acc[q] += k * v;
            }
        }
    };
    auto subtract = [&](std::int64_t j, const V* acc) {
        double* xj = x + (j - 1) * NB;
        for (int q = 0; q < NV; ++q) {
            V v;
            load_lanes(v, xj + q * W);
            store_lanes(xj + q * W, V(v - acc[q]));
        }
    };
    // With few vectors per lane group, columns j and j + 1 go together: the
    // rows that both reach are read once and their two sums advance side by
    // side, each still in ascending rows; column j + 1 takes row j last,
    // once x(j) is final. (Subtracting a sum of no terms, +0.0, leaves any
    // value as it is, so a column without rows needs no test.)
    constexpr bool paired = NV <= 4;
    std::int64_t j = f + 1;
    if constexpr (paired) {
        for (; j + 1 <= neq; j += 2) {
            std::int64_t from1 = 0, from2 = 0;
            const std::int64_t col1 = rows_of(j, from1);
            const std::int64_t col2 = rows_of(j + 1, from2);
            V acc1[NV], acc2[NV];
            for (int q = 0; q < NV; ++q) acc1[q] = acc2[q] = V{};
            const std::int64_t common = std::max(from1, from2);
            if (from1 < common) add_rows(col1, acc1, from1, std::min(common, j) - 1);
            if (from2 < common) add_rows(col2, acc2, from2, std::min(common, j) - 1);
            for (std::int64_t r = common; r <= j - 1; ++r) {
                const double k1 = a[col1 + r], k2 = a[col2 + r];
                const double* xr = x + (r - 1) * NB;
                for (int q = 0; q < NV; ++q) {
                    V v;
                    load_lanes(v, xr + q * W);
                    acc1[q] += k1 * v;
                    acc2[q] += k2 * v;
                }
            }
            subtract(j, acc1);
            if (from2 <= j) add_rows(col2, acc2, j, j);
            subtract(j + 1, acc2);
        }
    }
    for (; j <= neq; ++j) {
        std::int64_t from = 0;
        const std::int64_t col = rows_of(j, from);
        if (from > j - 1) continue;
        V acc[NV];
        for (int q = 0; q < NV; ++q) acc[q] = V{};
        add_rows(col, acc, from, j - 1);
        subtract(j, acc);
    }
    // Diagonal scaling (every equation, so that the signs of the zeros above
    // the first load do not depend on the other right-hand sides).
    for (std::int32_t j = 1; j <= neq; ++j) {
        double* xj = x + static_cast<std::int64_t>(j - 1) * NB;
        const double dj = diag[j - 1];
        for (int q = 0; q < NV; ++q) {
            V v;
            load_lanes(v, xj + q * W);
            store_lanes(xj + q * W, V(v * dj));
        }
    }
    // Back substitution, two columns at a time: a row that both columns
    // reach takes column j's update and then column j - 1's in one visit,
    // the order of the one-column sweep, with half the loads and stores.
    auto update_rows = [&](const double* col, const V* m, std::int64_t first, std::int64_t last) {
        // rows first..last (1-based) of the column whose entries start at col
        for (std::int64_t r = first; r <= last; ++r) {
            const double k = col[r - first];
            double* xr = x + (r - 1) * NB;
            for (int q = 0; q < NV; ++q) {
                V v;
                load_lanes(v, xr + q * W);
                store_lanes(xr + q * W, V(m[q] * k + v));
            }
        }
    };
    auto multipliers = [&](std::int64_t j, V* m) {
        for (int q = 0; q < NV; ++q) {
            load_lanes(m[q], x + (j - 1) * NB + q * W);
            m[q] = -m[q];
        }
    };
    j = neq;
    for (; j >= 3; j -= 2) {
        const std::int64_t s1 = column_start(p, static_cast<std::int32_t>(j));
        const std::int64_t top1 = j - (p[j - 1] - s1);
        const std::int64_t s2 = column_start(p, static_cast<std::int32_t>(j - 1));
        const std::int64_t top2 = (j - 1) - (p[j - 2] - s2);
        const double* col1 = a + s1;  // col1[r - top1] = u(r, j)
        const double* col2 = a + s2;  // col2[r - top2] = u(r, j - 1)
        V m1[NV], m2[NV];
        multipliers(j, m1);
        if (top1 <= j - 1) update_rows(col1 + (j - 1 - top1), m1, j - 1, j - 1);
        multipliers(j - 1, m2);
        const std::int64_t last = j - 2;
        const std::int64_t common = std::max(top1, top2);
        // Rows that only one of the two columns reaches.
        if (top1 < common) update_rows(col1, m1, top1, std::min(last, common - 1));
        if (top2 < common) update_rows(col2, m2, top2, std::min(last, common - 1));
        for (std::int64_t r = common; r <= last; ++r) {
            const double k1 = col1[r - top1], k2 = col2[r - top2];
            double* xr = x + (r - 1) * NB;
            for (int q = 0; q < NV; ++q) {
                V v;
                load_lanes(v, xr + q * W);
                v = m1[q] * k1 + v;
                store_lanes(xr + q * W, V(m2[q] * k2 + v));
            }
        }
    }
    if (j == 2) {
        const std::int64_t s1 = column_start(p, 2);
        const std::int64_t top1 = 2 - (p[1] - s1);
        V m1[NV];
        multipliers(2, m1);
        if (top1 <= 1) update_rows(a + s1, m1, top1, 1);
    }
}

// The kernels for machines with AVX-512, with AVX2, and for the rest; the
// first call picks one by what the processor supports. They do the same IEEE
// operations on every lane (no fused multiply-add: the library is built with
// -ffp-contract=off), so the results do not depend on the machine.
using BlockKernel = void (*)(std::int32_t, const double*, const double*, const std::int32_t*, double*);

template <int NB>
__attribute__((target("avx512f"))) void solve_block_avx512(std::int32_t neq, const double* a, const double* d,
                                                           const std::int32_t* p, double* x) {
    solve_block_lanes<NB, (NB < 8 ? NB : 8)>(neq, a, d, p, x);
}
template <int NB>
__attribute__((target("avx2"))) void solve_block_avx2(std::int32_t neq, const double* a, const double* d,
                                                      const std::int32_t* p, double* x) {
    solve_block_lanes<NB, (NB < 4 ? NB : 4)>(neq, a, d, p, x);
}
template <int NB>
void solve_block_base(std::int32_t neq, const double* a, const double* d, const std::int32_t* p, double* x) {
    solve_block_lanes<NB, 2>(neq, a, d, p, x);
}

template <int NB>
BlockKernel block_kernel() {
    switch (machine_lanes()) {
        case LaneSet::Avx512: return &solve_block_avx512<NB>;
        case LaneSet::Avx2: return &solve_block_avx2<NB>;
        default: return &solve_block_base<NB>;
    }
}

// Turns the six unknowns of every node with nodal axes back into global axes.
void rotate_back_to_global(const Model& model, const std::vector<std::int32_t>& axis_nodes, double* u) {
    for (std::int32_t n : axis_nodes) {
        const std::int32_t k = model.NODE_LOCAL_AXIS(n);
        double* v = u + 6 * static_cast<std::int64_t>(n - 1);
        for (int half = 0; half < 2; ++half) {
            const double w[3] = {v[3 * half], v[3 * half + 1], v[3 * half + 2]};
            for (int i = 1; i <= 3; ++i) {
                double s = 0.0;
                for (int j = 1; j <= 3; ++j) s += model.LOCAL_AXIS_MATRIX(k, i, j) * w[j - 1];
                v[3 * half + i - 1] = s;
            }
        }
    }
}

// The same for nb interleaved solutions (x[j nb + k] is equation j + 1 of
// solution k), each lane with the operations of rotate_back_to_global.
void rotate_back_to_global_lanes(const Model& model, const std::vector<std::int32_t>& axis_nodes, double* x, int nb) {
    for (std::int32_t n : axis_nodes) {
        const std::int32_t k = model.NODE_LOCAL_AXIS(n);
        for (int lane = 0; lane < nb; ++lane) {
            double* v = x + 6 * static_cast<std::int64_t>(n - 1) * nb + lane;
            for (int half = 0; half < 2; ++half) {
                const double w[3] = {v[(3 * half) * nb], v[(3 * half + 1) * nb], v[(3 * half + 2) * nb]};
                for (int i = 1; i <= 3; ++i) {
                    double s = 0.0;
                    for (int j = 1; j <= 3; ++j) s += model.LOCAL_AXIS_MATRIX(k, i, j) * w[j - 1];
                    v[(3 * half + i - 1) * nb] = s;
                }
            }
        }
    }
}

// Turns a node's global load values (six, in place) into its nodal axes.
void rotate_into_nodal_axes(const Model& model, std::int32_t node, double* v) {
    const std::int32_t k = model.NODE_LOCAL_AXIS(node);
    if (k <= 0) return;
    for (int half = 0; half < 2; ++half) {
        const double w[3] = {v[3 * half], v[3 * half + 1], v[3 * half + 2]};
        for (int c = 1; c <= 3; ++c) {
            double s = 0.0;
            for (int r = 1; r <= 3; ++r) s += model.LOCAL_AXIS_MATRIX(k, r, c) * w[r - 1];
            v[3 * half + c - 1] = s;
        }
    }
}

// A live-load component placed at a node: into its nodal axes, then the
// values on fixed or prescribed degrees of freedom taken out.
void settle_component_at_node(const Model& model, std::int32_t node, double* b) {
    double* v = b + 6 * static_cast<std::int64_t>(node - 1);
    rotate_into_nodal_axes(model, node, v);
    for (int d = 1; d <= 6; ++d) {
        const std::int32_t code = model.BOUNDARY_CODE(6 * (node - 1) + d);
        if (code == 1 || code == 2) v[d - 1] = 0.0;
    }
}

bool all_zero(const double* b, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i)
        if (b[i] != 0.0) return false;
    return true;
}

void write_zero_warning(WorkFileSet& files, std::int32_t r) {
    TextFile& out = files.out();
    if (!out.is_open()) return;
    static const std::string warning = "  ***Warning***  all force are zero, ";
    out.write_line(free_line({"i_CASE= ", r}));
    out.write_line(free_line({warning}));
    out.write_line(blank_line());
}

void write_displacement_record(BinaryFile& f, std::int32_t id, const double* u, std::int32_t neq) {
    f.write_i32(id);
    f.write_f64s(u, static_cast<std::size_t>(neq));
}

}  // namespace

namespace {

// dot_product's sums with its four partial sums held as the lanes of one
// vector: lane k adds the terms k, k + 4, ... in the same order, the terms
// after the last whole group of four are added to lane 0, and the lanes are
// joined as dot_product joins its sums, so the result has the same bits.
using Quad = Lanes<4>::type;

// s += x(4b..4b + 3) y(4b..4b + 3) for the groups b = b0..b1 - 1.
[[gnu::always_inline]] inline void add_groups(Quad& s, const double* x, const double* y, std::int64_t b0,
                                              std::int64_t b1) {
    for (std::int64_t b = b0; b < b1; ++b) {
        Quad u, v;
        load_lanes(u, x + 4 * b);
        load_lanes(v, y + 4 * b);
        s += u * v;
    }
}
// The dot product of n terms whose groups before b0 are in `partial` (by
// reference, like the lanes above).
[[gnu::always_inline]] inline double finish_dot(const Quad& partial, const double* x, const double* y, std::int64_t b0,
                                                std::int64_t n) {
    Quad s = partial;
    add_groups(s, x, y, b0, n / 4);
    double s0 = s[0];
    for (std::int64_t i = n / 4 * 4; i < n; ++i) s0 += x[i] * y[i];
    return (s0 + s[1]) + (s[2] + s[3]);
}

// Column by column: the rows above the diagonal less their inner products
// with the finished columns, then the scaling by the pivots. Returns 0, or
// -j when the pivot of column j vanishes.
//
// Rows i and i + 1 of a column go together: the product of row i + 1 ends
// with the term of row i, and every group of four before that term is
// summed side by side with the product of row i; the rest follows once row
// i is final. Each product keeps its own sums in its own order.
[[gnu::always_inline]] inline std::int32_t factor_columns(std::int32_t neq, double* a, double* d, const std::int32_t* p,
                                                          int window_unit) {
    const std::int32_t k0 = neq / 10 <= 20 ? 10 : 20;
    const std::int32_t step = neq / k0 > 40 ? neq / 40 : k0;
    for (std::int32_t j = 1; j <= neq; ++j) {
        if ((step > 0 && j % step == 0) || j == neq)
            show_progress(window_unit, static_cast<int>(100LL * j / neq), text_factor_progress());
        const std::int64_t s = column_start(p, j);
        const std::int64_t c = p[j - 1] - s;
        const std::int64_t top = j - c;  // first stored row
        double* col = a + s;             // col[i - top] = K(i, j)
        // The length of row i's product, and where its two factors begin.
        auto row = [&](std::int64_t i, const double*& x, const double*& y) {
            const std::int64_t si = column_start(p, static_cast<std::int32_t>(i));
            const std::int64_t ci = p[i - 1] - si;
            const std::int64_t m = std::min(ci, i - top);
            x = col + (i - m - top);
            y = a + p[i - 1] - m;
            return m;
        };
        std::int64_t i = top + 1;
        for (; i + 1 <= j - 1; i += 2) {
            const double *x1, *y1, *x2, *y2;
            const std::int64_t m1 = row(i, x1, y1);
            const std::int64_t m2 = row(i + 1, x2, y2);
            // The groups of row i + 1 that hold no term of row i.
            const std::int64_t g1 = std::max<std::int64_t>(m1, 0) / 4, g2 = std::max<std::int64_t>(m2 - 1, 0) / 4;
            const std::int64_t both = std::min(g1, g2);
            Quad s1{}, s2{};
            for (std::int64_t b = 0; b < both; ++b) {
                Quad u1, v1, u2, v2;
                load_lanes(u1, x1 + 4 * b);
                load_lanes(v1, y1 + 4 * b);
                load_lanes(u2, x2 + 4 * b);
                load_lanes(v2, y2 + 4 * b);
                s1 += u1 * v1;
                s2 += u2 * v2;
            }
            add_groups(s2, x2, y2, both, g2);
            if (m1 > 0) col[i - top] -= finish_dot(s1, x1, y1, both, m1);
            if (m2 > 0) col[i + 1 - top] -= finish_dot(s2, x2, y2, g2, m2);
        }
        if (i <= j - 1) {
            const double *x1, *y1;
            const std::int64_t m1 = row(i, x1, y1);
            if (m1 > 0) col[i - top] -= finish_dot(Quad{}, x1, y1, 0, m1);
        }
        const double d0 = d[j - 1];
        double dj = d0;
        if (c >= 1) update_skyline_column(col, d + (top - 1), c, dj, j);
        if (is_vanishing_pivot(dj, d0)) return -j;
        d[j - 1] = 1.0 / dj;
    }
    return 0;
}

// Built for AVX2 (the four sums in one register) and for the rest.
__attribute__((target("avx2"))) std::int32_t factor_columns_avx2(std::int32_t neq, double* a, double* d,
                                                                 const std::int32_t* p, int window_unit) {
    return factor_columns(neq, a, d, p, window_unit);
}
std::int32_t factor_columns_base(std::int32_t neq, double* a, double* d, const std::int32_t* p, int window_unit) {
    return factor_columns(neq, a, d, p, window_unit);
}

}  // namespace

void factor_skyline(std::int32_t neq, Vec<double>& profile, Vec<double>& diagonal, const Vec<std::int32_t>& pointer,
                    std::int32_t& status, int window_unit) {
    if (neq < 1) return;
    const std::int32_t failed =
        machine_lanes() == LaneSet::Base
            ? factor_columns_base(neq, profile.data(), diagonal.data(), pointer.data(), window_unit)
            : factor_columns_avx2(neq, profile.data(), diagonal.data(), pointer.data(), window_unit);
    if (failed != 0) status = failed;
}

void solve_factored(std::int32_t neq, const Vec<double>& profile, const Vec<double>& diagonal,
                    const Vec<std::int32_t>& pointer, double* b) {
    const std::int32_t* p = pointer.data();
    const double* a = profile.data();
    const double* d = diagonal.data();
    std::int32_t f = neq;
    for (std::int32_t j = 1; j <= neq; ++j)
        if (b[j - 1] != 0.0) {
            f = j;
            break;
        }
    for (std::int32_t j = f + 1; j <= neq; ++j) {
        const std::int64_t s = column_start(p, j);
        const std::int64_t c = p[j - 1] - s;
        if (c <= 0) continue;
        const double* col = a + s;
        const double* xr = b + (j - c - 1);
        double acc = 0.0;
        for (std::int64_t r = 0; r < c; ++r) acc += col[r] * xr[r];
        b[j - 1] -= acc;
    }
    for (std::int32_t j = 1; j <= neq; ++j) b[j - 1] *= d[j - 1];
    for (std::int32_t j = neq; j >= 2; --j) {
        const std::int64_t s = column_start(p, j);
        const std::int64_t c = p[j - 1] - s;
        if (c <= 0) continue;
        double* xr = b + (j - c - 1);
        add_scaled_vector(a + s, xr, -b[j - 1], c, xr);
    }
}

void solve_factored_block(std::int32_t neq, const Vec<double>& profile, const Vec<double>& diagonal,
                          const Vec<std::int32_t>& pointer, double* x, int nb) {
    const std::int32_t* p = pointer.data();
    const double* a = profile.data();
    const double* d = diagonal.data();
    switch (nb) {
        case 32: block_kernel<32>()(neq, a, d, p, x); break;
        case 16: block_kernel<16>()(neq, a, d, p, x); break;
        case 8: block_kernel<8>()(neq, a, d, p, x); break;
        case 4: block_kernel<4>()(neq, a, d, p, x); break;
        case 2: block_kernel<2>()(neq, a, d, p, x); break;
        default: solve_factored(neq, profile, diagonal, pointer, x); break;
    }
}

NodeUnitLoad influence_unit_load(const Model& model, std::int32_t node, const FrameStageOptions& options) {
    NodeUnitLoad u;
    double* v = u.applied;
    v[0] = options.FX_INFL;
    v[1] = options.FY_INFL;
    v[2] = -options.FZ_INFL;
    if (model.NODE_LOCAL_AXIS(node) > 0) {
        rotate_into_nodal_axes(model, node, v);
        const double scale = std::max({std::abs(options.FX_INFL), std::abs(options.FY_INFL), std::abs(options.FZ_INFL)});
        for (int d = 0; d < 3; ++d)
            if (std::abs(v[d]) <= 1.0E-8 * scale) v[d] = 0.0;
    }
    for (int d = 1; d <= 6; ++d) {
        const std::int32_t code = model.BOUNDARY_CODE(6 * (node - 1) + d);
        u.solved[d - 1] = (code == 1 || code == 2) ? 0.0 : u.applied[d - 1];
        if (u.solved[d - 1] != 0.0) u.any_solved = true;
    }
    return u;
}

bool is_live_load_case(const Model& model, std::int32_t r) {
    return starts_with(model.LOAD_CASE_NAME(r).padded(), text_live_prefix());
}

void count_live_load_components(const Model& model, std::int32_t r, std::int32_t& nodal, std::int32_t& elements) {
    nodal = 0;
    elements = 0;
    const std::int32_t neq = 6 * model.NUMBER_NODE;
    for (std::int32_t j = 1; j <= neq; ++j)
        if (std::abs(model.CASE_DISPLACEMENT(j, r)) > 1.0E-8) ++nodal;
    for (std::int32_t e = 1; e <= model.NUMBER_ELEMENT; ++e)
        for (int i = 1; i <= 12; ++i)
            if (std::abs(model.FIXED_END_FORCE(e, r, i)) > 1.0E-8) {
                ++elements;
                break;
            }
}

void solve_skyline(Model& model, WorkFileSet& files, const FrameStageOptions& options, std::int32_t& status) {
    const std::int32_t neq = 6 * model.NUMBER_NODE;
    const std::int32_t nlc = model.NUMBER_LOAD_CASE;
    const int unit = options.window_unit;
    BinaryFile& z0d = files.binary(WF_Z0D);
    BinaryFile& z1d = files.binary(WF_Z1D);
    BinaryFile& ztr = files.binary(WF_ZTR);
    RequestFlags& flags = request_flags();

    z0d.rewind();
    std::int32_t ninf = 0;
    if (options.IS_GRID_MODEL) {
        z1d.rewind();
        ninf = model.NUMBER_NODE;
    }
    status = 1;
    set_running_message(text_triangulate());
    factor_skyline(neq, model.STIFFNESS_PROFILE, model.STIFFNESS_DIAGONAL, model.PROFILE_COLUMN_POINTER, status, unit);
    if (status != 1) return;

    const bool pause = nlc + ninf < 6;
    std::vector<std::int32_t> axis_nodes;
    for (std::int32_t n = 1; n <= model.NUMBER_NODE; ++n)
        if (model.NODE_LOCAL_AXIS(n) > 0) axis_nodes.push_back(n);

    std::vector<double> b(static_cast<std::size_t>(neq));
    const int case_nb = resolve_block_size(options);
    std::vector<double> env1, env2;
    bool ztr_used = false;

    auto solve_one = [&](std::int32_t slot) {
        if (all_zero(b.data(), neq)) write_zero_warning(files, slot);
        solve_factored(neq, model.STIFFNESS_PROFILE, model.STIFFNESS_DIAGONAL, model.PROFILE_COLUMN_POINTER, b.data());
        rotate_back_to_global(model, axis_nodes, b.data());
    };
    // Several right-hand sides at once, `width` interleaved lanes solved in
    // place; lane_width(count) is the narrowest power of two from 2 that
    // holds count of them.
    auto lane_width = [](std::size_t count) {
        std::size_t width = 2;
        while (width < count) width *= 2;
        return width;
    };
    auto solve_lanes = [&](double* x, std::size_t width) {
        solve_factored_block(neq, model.STIFFNESS_PROFILE, model.STIFFNESS_DIAGONAL, model.PROFILE_COLUMN_POINTER, x,
                             static_cast<int>(width));
        rotate_back_to_global_lanes(model, axis_nodes, x, static_cast<int>(width));
    };
    auto after_right_hand_side = [&](std::int32_t r) {
        show_progress(unit, nlc > 0 ? static_cast<int>(100LL * r / nlc) : 100, text_complete());
        if (pause) pause_briefly();
    };

    // Returns false when a stop was requested.
    auto solve_live_case = [&](std::int32_t r) -> bool {
        if (!ztr_used) {
            ztr.rewind();
            env1.assign(static_cast<std::size_t>(neq), 0.0);
            env2.assign(static_cast<std::size_t>(neq), 0.0);
            ztr_used = true;
        }
        std::fill(env1.begin(), env1.end(), 0.0);
        std::fill(env2.begin(), env2.end(), 0.0);
        std::int32_t nc = 0, ne = 0;
        count_live_load_components(model, r, nc, ne);
        const std::int32_t ncomp = std::max(nc + ne, 1);
        std::int32_t next_eq = 0, next_element = 0;
        // The right-hand side of the next component into b (zero first);
        // returns its element, 0 for a nodal load.
        auto next_component = [&](std::int32_t i) -> std::int32_t {
            std::fill(b.begin(), b.end(), 0.0);
            std::int32_t id = 0;
            if (i <= nc) {
                do ++next_eq;
                while (!(std::abs(model.CASE_DISPLACEMENT(next_eq, r)) > 1.0E-8));
                b[static_cast<std::size_t>(next_eq - 1)] = model.CASE_DISPLACEMENT(next_eq, r);
                settle_component_at_node(model, (next_eq - 1) / 6 + 1, b.data());
            } else if (ne > 0) {
                for (;;) {
                    ++next_element;
                    bool loaded = false;
                    for (int k = 1; k <= 12 && !loaded; ++k)
                        loaded = std::abs(model.FIXED_END_FORCE(next_element, r, k)) > 1.0E-8;
                    if (loaded) break;
                }
                const std::int32_t e = next_element;
                id = e;
                const std::int32_t ni = model.ELEMENT_NODES(e, 1), nj = model.ELEMENT_NODES(e, 2);
                for (int d = 1; d <= 6; ++d) {
                    const double fi = model.FIXED_END_FORCE(e, r, d), fj = model.FIXED_END_FORCE(e, r, d + 6);
                    if (std::abs(fi) > 1.0E-8 || std::abs(fj) > 1.0E-8) {
                        b[static_cast<std::size_t>(6 * (ni - 1) + d - 1)] += -fi;
                        b[static_cast<std::size_t>(6 * (nj - 1) + d - 1)] += -fj;
                    }
                }
                settle_component_at_node(model, ni, b.data());
                if (nj != ni) settle_component_at_node(model, nj, b.data());
            }
            return id;
        };
        auto record_component = [&](std::int32_t id) {
            ztr.write_i32(r);
            write_displacement_record(ztr, id, b.data(), neq);
            for (std::int32_t j = 1; j <= neq; ++j) {
                const double v = b[static_cast<std::size_t>(j - 1)];
                const bool first = (j % 6 == 3) ? v <= 0.0 : v > 0.0;
                (first ? env1 : env2)[static_cast<std::size_t>(j - 1)] += v;
            }
            after_right_hand_side(r);
        };
        if (ncomp < 2 || case_nb < 2) {
            for (std::int32_t i = 1; i <= ncomp; ++i) {
                if (flags.STOP_REQUESTED.load()) return false;
                const std::int32_t id = next_component(i);
                solve_one(r);
                record_component(id);
            }
        } else {
            // Several components: solved in blocks, each with the bits of its
            // own solution, and taken in order.
            const std::size_t width = lane_width(static_cast<std::size_t>(std::min(ncomp, case_nb)));
            std::vector<double> lanes;
            assign_zeros_committed(lanes, static_cast<std::size_t>(neq) * width, resolve_worker_threads(options));
            std::vector<std::int32_t> ids(width);
            std::vector<std::uint8_t> zero(width);
            for (std::int32_t i0 = 1; i0 <= ncomp; i0 += static_cast<std::int32_t>(width)) {
                if (flags.STOP_REQUESTED.load()) return false;
                const std::size_t count = std::min<std::size_t>(width, static_cast<std::size_t>(ncomp - i0 + 1));
                std::fill(lanes.begin(), lanes.end(), 0.0);
                for (std::size_t k = 0; k < count; ++k) {
                    ids[k] = next_component(i0 + static_cast<std::int32_t>(k));
                    zero[k] = all_zero(b.data(), neq) ? 1 : 0;
                    for (std::size_t j = 0; j < static_cast<std::size_t>(neq); ++j) lanes[j * width + k] = b[j];
                }
                solve_lanes(lanes.data(), width);
                for (std::size_t k = 0; k < count; ++k) {
                    if (k > 0 && flags.STOP_REQUESTED.load()) return false;
                    if (zero[k] != 0) write_zero_warning(files, r);
                    for (std::size_t j = 0; j < static_cast<std::size_t>(neq); ++j) b[j] = lanes[j * width + k];
                    record_component(ids[k]);
                }
            }
        }
        write_displacement_record(z0d, r, env1.data(), neq);
        write_displacement_record(z0d, r + 1, env2.data(), neq);
        return true;
    };

    auto finish = [&] {
        if (ztr_used) ztr.rewind();
    };

    // The ordinary load cases, when there are several, are solved in blocks
    // (each gets the bits of its own solution), a block when its first case
    // is due; their records and messages follow in the order of the cases.
    // The cases solved in turn (a live-load pair with its first case), and
    // of them the ordinary ones.
    std::vector<std::int32_t> turns, plain;
    {
        bool second_of_pair = false;
        for (std::int32_t r = 1; r <= nlc; ++r) {
            const bool live = is_live_load_case(model, r);
            if (live && second_of_pair) {
                second_of_pair = false;
                continue;
            }
            second_of_pair = live;
            turns.push_back(r);
            if (!live) plain.push_back(r);
        }
    }
    std::size_t next_plain = 0, block_begin = 0, block_end = 0, block_width = 1;
    std::vector<double> plain_block;
    std::vector<std::uint8_t> zero_load;
    auto solve_plain_block = [&] {
        block_begin = next_plain;
        block_end = std::min(plain.size(), block_begin + static_cast<std::size_t>(case_nb));
        const std::size_t count = block_end - block_begin;
        block_width = lane_width(count);
        assign_zeros_committed(plain_block, static_cast<std::size_t>(neq) * block_width,
                               resolve_worker_threads(options));
        zero_load.assign(block_width, 0);
        for (std::size_t k = 0; k < count; ++k) {
            const std::int32_t r = plain[block_begin + k];
            bool zero = true;
            for (std::int32_t j = 1; j <= neq; ++j) {
                const double v = model.NODE_LOAD(j, r);
                plain_block[static_cast<std::size_t>(j - 1) * block_width + k] = v;
                zero = zero && v == 0.0;
            }
            zero_load[k] = zero ? 1 : 0;
        }
        solve_lanes(plain_block.data(), block_width);
    };

    for (const std::int32_t r : turns) {
        const bool live = is_live_load_case(model, r);
        if (nlc < 2)
            set_running_message(model.LOAD_CASE_NAME(r).padded());
        else
            set_running_message("CASE " + std::to_string(r) + std::string(20, ' '));
        if (r == 1) {
            show_progress(unit, -1, text_start());
            if (pause) pause_briefly();
        }
        if (live) {
            if (!solve_live_case(r)) {
                finish();
                return;
            }
            continue;
        }
        if (flags.STOP_REQUESTED.load()) {
            finish();
            return;
        }
        if (plain.size() < 2 || case_nb < 2) {
            for (std::int32_t j = 1; j <= neq; ++j) b[static_cast<std::size_t>(j - 1)] = model.NODE_LOAD(j, r);
            solve_one(r);
        } else {
            if (next_plain >= block_end) solve_plain_block();
            const std::size_t lane = next_plain - block_begin;
            if (zero_load[lane] != 0) write_zero_warning(files, r);
            for (std::size_t j = 0; j < static_cast<std::size_t>(neq); ++j) b[j] = plain_block[j * block_width + lane];
            ++next_plain;
        }
        write_displacement_record(z0d, r, b.data(), neq);
        after_right_hand_side(r);
    }

    if (ninf > 0) {
        set_running_message(text_influence());
        show_progress(unit, -1, text_start());
        if (pause) pause_briefly();

        std::vector<std::int32_t> nodes;
        for (std::int32_t n = 1; n <= model.NUMBER_NODE; ++n)
            if (is_true(model.NODE_INFLUENCE(n))) nodes.push_back(n);
        const int nb = case_nb;
        const int workers = resolve_worker_threads(options);
        const std::size_t unb = static_cast<std::size_t>(nb);
        const std::size_t nq = static_cast<std::size_t>(neq);
        const int blocks = static_cast<int>((nodes.size() + unb - 1) / unb);
        auto block_nodes = [&](int blk, int k) -> std::int32_t {
            const std::size_t i = static_cast<std::size_t>(blk) * unb + static_cast<std::size_t>(k);
            return i < nodes.size() ? nodes[i] : 0;
        };

        // The end forces and reactions of each block are computed while its
        // solutions are at hand (the records are those that the member-force
        // step would recover from .Z1D).
        const bool forces_here = options.unit_load_forces_in_solution;
        const std::int32_t ne = model.NUMBER_ELEMENT;
        const std::size_t nf = 12 * static_cast<std::size_t>(ne);
        ElementRecovery recovery;
        BinaryFile& z1f = files.binary(WF_Z1F);
        BinaryFile& z1r = files.binary(WF_Z1R);
        NodeIncidence incidence;
        if (forces_here) {
            build_element_recovery(model, files, recovery);
            build_node_incidence(model, incidence);
            z1f.rewind();
            z1r.rewind();
        }
        // Every record has its place in its member (node records of fixed
        // length in the order of the nodes), so each worker writes its own
        // block's records there; a member that cannot be written gets none.
        const std::int64_t record_d = 4 + 8 * static_cast<std::int64_t>(neq);
        const std::int64_t record_f = 4 + 8 * static_cast<std::int64_t>(nf);
        const std::int64_t base_d = z1d.begin_placed_writes();
        const std::int64_t base_f = forces_here ? z1f.begin_placed_writes() : -1;
        const std::int64_t base_r = forces_here ? z1r.begin_placed_writes() : -1;
        std::atomic<int> error_d{0}, error_f{0}, error_r{0};
        auto note = [](std::atomic<int>& first, int e) {
            int none = 0;
            if (e != 0) first.compare_exchange_strong(none, e);
        };
        // Elements per piece of the end forces: the forces of all vectors of
        // a piece are written from the caches.
        const std::int32_t piece_elements = std::max<std::int32_t>(1, static_cast<std::int32_t>(65536 / (12 * unb)));

        // Values `first`.. `first` + rows - 1 of the records of a block from
        // an interleaved buffer (rows x nb), through a tile that holds them
        // lane by lane; each record's node goes before its first value.
        const std::size_t tile_values = 262144;
        auto write_lanes = [&](BinaryFile& file, std::atomic<int>& error, std::int64_t base, std::int64_t record,
                               std::size_t first, const double* in, std::size_t rows, int blk, double* tile) {
            if (base < 0) return;
            // (A lane's row in the tile is 8 values longer than a power of
            // two: lanes that far apart in memory would share cache sets.)
            const std::size_t stride = tile_values / unb;
            const std::size_t tile_rows = stride - 8;
            for (std::size_t r0 = 0; r0 < rows; r0 += tile_rows) {
                const std::size_t len = std::min(tile_rows, rows - r0);
                for (std::size_t i0 = 0; i0 < len; i0 += 8) {
                    const std::size_t i1 = std::min(len, i0 + 8);
                    for (std::size_t k = 0; k < unb; ++k) {
                        const double* src = in + (r0 + i0) * unb + k;
                        double* dst = tile + k * stride + i0;
                        for (std::size_t i = 0; i < i1 - i0; ++i) dst[i] = src[i * unb];
                    }
                }
                for (int k = 0; k < nb; ++k) {
                    const std::int32_t n = block_nodes(blk, k);
                    if (n == 0) continue;
                    const std::int64_t at = base + (static_cast<std::int64_t>(blk) * nb + k) * record;
                    const double* values = tile + static_cast<std::size_t>(k) * stride;
                    const std::size_t row = first + r0;
                    if (row == 0)
                        note(error, file.write_at(at, &n, 4, values, 8 * len));
                    else
                        note(error,
                             file.write_at(at + 4 + 8 * static_cast<std::int64_t>(row), nullptr, 0, values, 8 * len));
                }
            }
        };

        // Each worker's buffers, allocated on its first block and reused.
        struct WorkerBuffers {
            std::vector<double> x, forces, piece;
            std::vector<std::uint8_t> solved;
        };
        std::vector<WorkerBuffers> buffers(static_cast<std::size_t>(std::max(workers, 1)));

        auto work = [&](int blk, int w) {
            WorkerBuffers& wb = buffers[static_cast<std::size_t>(w)];
            if (wb.x.empty()) {
                if (worker_allocation_fails()) throw std::bad_alloc();
                wb.x.resize(nq * unb);
                wb.solved.resize(unb);
                wb.piece.resize(tile_values);
                if (forces_here) wb.forces.resize(12 * static_cast<std::size_t>(piece_elements) * unb);
            }
            double* xs = wb.x.data();
            std::uint8_t* sv = wb.solved.data();
            std::fill(xs, xs + nq * unb, 0.0);
            for (int k = 0; k < nb; ++k) {
                const std::int32_t n = block_nodes(blk, k);
                sv[k] = 0;
                if (n == 0) continue;
                const NodeUnitLoad ul = influence_unit_load(model, n, options);
                sv[k] = ul.any_solved ? 1 : 0;
                for (int d = 0; d < 6; ++d)
                    xs[(6 * static_cast<std::size_t>(n - 1) + static_cast<std::size_t>(d)) * unb + static_cast<std::size_t>(k)] =
                        ul.solved[d];
            }
            solve_lanes(xs, unb);
            for (int k = 0; k < nb; ++k)
                if (block_nodes(blk, k) != 0 && sv[k] == 0) {
                    // A unit load that goes straight into the support: no
                    // solution, zeros in its record and in its forces.
                    for (std::size_t j = 0; j < nq; ++j) xs[j * unb + static_cast<std::size_t>(k)] = 0.0;
                }
            double* tile = wb.piece.data();
            write_lanes(z1d, error_d, base_d, record_d, 0, xs, nq, blk, tile);
            if (!forces_here) return;
            double* forces = wb.forces.data();
            for (std::int32_t e0 = 0; e0 < ne; e0 += piece_elements) {
                const std::int32_t e1 = std::min(ne, e0 + piece_elements);
                unit_load_element_pass(recovery, e0, e1, xs, nb, forces, nullptr);
                write_lanes(z1f, error_f, base_f, record_f, 12 * static_cast<std::size_t>(e0), forces,
                            12 * static_cast<std::size_t>(e1 - e0), blk, tile);
            }
            if (ne == 0 && base_f >= 0)
                for (int k = 0; k < nb; ++k) {
                    const std::int32_t n = block_nodes(blk, k);
                    const std::int64_t at = static_cast<std::int64_t>(blk) * nb + k;
                    if (n != 0) note(error_f, z1f.write_at(base_f + at * record_f, &n, 4, nullptr, 0));
                }
            // The nodal sums, a piece of nodes at a time (in the buffer of
            // the forces), each node's from the elements at it.
            const std::int32_t piece_nodes = 2 * piece_elements;
            for (std::int32_t n0 = 0; n0 < model.NUMBER_NODE; n0 += piece_nodes) {
                const std::int32_t n1 = std::min(model.NUMBER_NODE, n0 + piece_nodes);
                double* sums = forces;
                unit_load_node_sums(recovery, incidence, n0, n1, xs, nb, sums);
                for (int k = 0; k < nb; ++k) {
                    const std::int32_t n = block_nodes(blk, k);
                    if (n <= n0 || n > n1) continue;
                    double s6[6];
                    double* at = sums + 6 * static_cast<std::size_t>(n - n0 - 1) * unb + static_cast<std::size_t>(k);
                    for (int d = 0; d < 6; ++d) s6[d] = at[d * unb];
                    correct_loaded_node_sums(model, n, options, s6);
                    for (int d = 0; d < 6; ++d) at[d * unb] = s6[d];
                }
                write_lanes(z1r, error_r, base_r, record_d, 6 * static_cast<std::size_t>(n0), sums,
                            6 * static_cast<std::size_t>(n1 - n0), blk, tile);
            }
        };
        auto keep_going = [&] { return !flags.STOP_REQUESTED.load(); };
        auto done = [&](int blk) {
            for (int k = 0; k < nb; ++k) {
                const std::int32_t n = block_nodes(blk, k);
                if (n == 0) continue;
                // A unit load that a support takes directly is not a
                // solution: no progress and no pause for it.
                if (!influence_unit_load(model, n, options).any_solved) continue;
                if (n % 10 == 0 || n == ninf) show_progress(unit, static_cast<int>(100LL * n / ninf), text_complete());
                if (pause) pause_briefly();
            }
        };
        int finished = 0;
        bool out_of_memory = false;
        try {
            finished = run_claimed_blocks(blocks, workers, work, keep_going, done);
        } catch (const std::bad_alloc&) {
            out_of_memory = true;
        }
        const std::int64_t written =
            std::min<std::int64_t>(static_cast<std::int64_t>(finished) * nb, static_cast<std::int64_t>(nodes.size()));
        if (base_d >= 0) z1d.end_placed_writes(base_d + written * record_d, error_d.load());
        if (base_f >= 0) z1f.end_placed_writes(base_f + written * record_f, error_f.load());
        if (base_r >= 0) z1r.end_placed_writes(base_r + written * record_d, error_r.load());
        // A worker that cannot get its buffers ends the run as a table that
        // does not fit into memory does.
        if (out_of_memory) end_program(EXIT_INPUT_ERROR, "not enough memory for the blocks of unit loads");
        if (finished < blocks) {
            finish();
            return;
        }
        if (forces_here) {
            z1f.end_file();
            z1r.end_file();
        }
    }
    // The members end after the last record of this call, also when it
    // wrote none (a stage without load cases leaves .Z0D empty).
    z0d.end_file();
    if (ninf > 0) z1d.end_file();
    // The next phases read these members back: a record that did not reach
    // the disk ends the run here.
    require_members_written(files, {WF_OUT, WF_Z0D, WF_Z1D, WF_ZTR, WF_Z1F, WF_Z1R});
    show_progress(unit, 100, text_complete());
    finish();
}

}  // namespace ortelan
