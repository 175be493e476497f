#include "frame/skyline_solver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "frame/ordered_pipeline.h"
#include "model/model.h"
#include "model/progress.h"
#include "model/request_flags.h"
#include "model/work_files.h"
#include "platform/platform.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

int resolve_worker_threads(const FrameStageOptions& options) {
    if (options.worker_threads >= 1) return options.worker_threads;
    const unsigned hw = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(hw == 0 ? 1u : hw, 1u, 4u));
}

int resolve_block_size(const FrameStageOptions& options) {
    for (int nb : {16, 8, 4, 2})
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

// Two right-hand sides side by side (GCC vector extension: lane-wise IEEE
// arithmetic, the same as the scalar operations on each lane).
using Pair = double __attribute__((vector_size(16)));

inline Pair load_pair(const double* p) {
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store_pair(double* p, Pair v) { std::memcpy(p, &v, sizeof v); }

template <int NB>
void solve_block_kernel(std::int32_t neq, const double* a, const double* diag, const std::int32_t* p, double* x) {
    constexpr int NP = NB / 2;
    // The first equation with a load in any of the right-hand sides; the rows
    // above it hold zeros, which the reduction leaves as they are.
    std::int32_t f = neq;
    for (std::int32_t j = 1; j <= neq; ++j) {
        const double* xj = x + static_cast<std::int64_t>(j - 1) * NB;
        bool any = false;
        for (int k = 0; k < NB; ++k) any = any || xj[k] != 0.0;
        if (any) {
            f = j;
            break;
        }
    }
    // Forward reduction.
    for (std::int32_t j = f + 1; j <= neq; ++j) {
        const std::int64_t s = column_start(p, j);
        const std::int64_t c = p[j - 1] - s;
        if (c <= 0) continue;
        const double* col = a + s;
        const double* xr = x + (static_cast<std::int64_t>(j) - c - 1) * NB;
        double* xj = x + static_cast<std::int64_t>(j - 1) * NB;
        if constexpr (NB == 1) {
            double acc = 0.0;
            for (std::int64_t r = 0; r < c; ++r) acc += col[r] * xr[r];
            xj[0] -= acc;
        } else {
            Pair acc[NP];
            for (int q = 0; q < NP; ++q) acc[q] = Pair{0.0, 0.0};
            for (std::int64_t r = 0; r < c; ++r) {
                const Pair kr = Pair{col[r], col[r]};
                const double* row = xr + r * NB;
                for (int q = 0; q < NP; ++q) acc[q] += kr * load_pair(row + 2 * q);
            }
            for (int q = 0; q < NP; ++q) store_pair(xj + 2 * q, load_pair(xj + 2 * q) - acc[q]);
        }
    }
    // Diagonal scaling (every equation, so that the signs of the zeros above
    // the first load do not depend on the other right-hand sides).
    for (std::int32_t j = 1; j <= neq; ++j) {
        const double dj = diag[j - 1];
        double* xj = x + static_cast<std::int64_t>(j - 1) * NB;
        for (int k = 0; k < NB; ++k) xj[k] *= dj;
    }
    // Back substitution.
    for (std::int32_t j = neq; j >= 2; --j) {
        const std::int64_t s = column_start(p, j);
        const std::int64_t c = p[j - 1] - s;
        if (c <= 0) continue;
        const double* col = a + s;
        double* xr = x + (static_cast<std::int64_t>(j) - c - 1) * NB;
        const double* xj = x + static_cast<std::int64_t>(j - 1) * NB;
        if constexpr (NB == 1) {
            const double m = -xj[0];
            for (std::int64_t r = 0; r < c; ++r) xr[r] = m * col[r] + xr[r];
        } else {
            Pair m[NP];
            for (int q = 0; q < NP; ++q) m[q] = -load_pair(xj + 2 * q);
            for (std::int64_t r = 0; r < c; ++r) {
                const Pair kr = Pair{col[r], col[r]};
                double* row = xr + r * NB;
                for (int q = 0; q < NP; ++q) store_pair(row + 2 * q, m[q] * kr + load_pair(row + 2 * q));
            }
        }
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

void factor_skyline(std::int32_t neq, Vec<double>& profile, Vec<double>& diagonal, const Vec<std::int32_t>& pointer,
                    std::int32_t& status, int window_unit) {
    if (neq < 1) return;
    const std::int32_t* p = pointer.data();
    double* a = profile.data();
    double* d = diagonal.data();
    const std::int32_t k0 = neq / 10 <= 20 ? 10 : 20;
    const std::int32_t step = neq / k0 > 40 ? neq / 40 : k0;

    for (std::int32_t j = 1; j <= neq; ++j) {
        if ((step > 0 && j % step == 0) || j == neq)
            show_progress(window_unit, static_cast<int>(100LL * j / neq), text_factor_progress());
        const std::int64_t s = column_start(p, j);
        const std::int64_t c = p[j - 1] - s;
        const std::int64_t top = j - c;  // first stored row
        double* col = a + s;             // col[i - top] = K(i, j)
        if (c >= 2) {
            for (std::int64_t i = top + 1; i <= j - 1; ++i) {
                const std::int64_t si = column_start(p, static_cast<std::int32_t>(i));
                const std::int64_t ci = p[i - 1] - si;
                const std::int64_t m = std::min(ci, i - top);
                if (m > 0) col[i - top] -= dot_product(col + (i - m - top), a + p[i - 1] - m, m);
            }
        }
        const double d0 = d[j - 1];
        double dj = d0;
        if (c >= 1) update_skyline_column(col, d + (top - 1), c, dj, j);
        if (is_vanishing_pivot(dj, d0)) {
            status = -j;
            return;
        }
        d[j - 1] = 1.0 / dj;
    }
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
        case 16: solve_block_kernel<16>(neq, a, d, p, x); break;
        case 8: solve_block_kernel<8>(neq, a, d, p, x); break;
        case 4: solve_block_kernel<4>(neq, a, d, p, x); break;
        case 2: solve_block_kernel<2>(neq, a, d, p, x); break;
        default: solve_block_kernel<1>(neq, a, d, p, x); break;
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
    std::vector<double> env1, env2;
    bool ztr_used = false;

    auto solve_one = [&](std::int32_t slot) {
        if (all_zero(b.data(), neq)) write_zero_warning(files, slot);
        solve_factored(neq, model.STIFFNESS_PROFILE, model.STIFFNESS_DIAGONAL, model.PROFILE_COLUMN_POINTER, b.data());
        rotate_back_to_global(model, axis_nodes, b.data());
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
        for (std::int32_t i = 1; i <= ncomp; ++i) {
            if (flags.STOP_REQUESTED.load()) return false;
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
            solve_one(r);
            ztr.write_i32(r);
            write_displacement_record(ztr, id, b.data(), neq);
            for (std::int32_t j = 1; j <= neq; ++j) {
                const double v = b[static_cast<std::size_t>(j - 1)];
                const bool first = (j % 6 == 3) ? v <= 0.0 : v > 0.0;
                (first ? env1 : env2)[static_cast<std::size_t>(j - 1)] += v;
            }
            after_right_hand_side(r);
        }
        write_displacement_record(z0d, r, env1.data(), neq);
        write_displacement_record(z0d, r + 1, env2.data(), neq);
        return true;
    };

    auto finish = [&] {
        if (ztr_used) ztr.rewind();
    };

    bool second_of_pair = false;
    for (std::int32_t r = 1; r <= nlc; ++r) {
        const bool live = is_live_load_case(model, r);
        if (live && second_of_pair) {
            second_of_pair = false;
            continue;
        }
        second_of_pair = live;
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
        for (std::int32_t j = 1; j <= neq; ++j) b[static_cast<std::size_t>(j - 1)] = model.NODE_LOAD(j, r);
        solve_one(r);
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
        const int nb = resolve_block_size(options);
        const int workers = resolve_worker_threads(options);
        const int slots = workers <= 1 ? 1 : 2 * workers;
        const int blocks = static_cast<int>((nodes.size() + static_cast<std::size_t>(nb) - 1) / static_cast<std::size_t>(nb));
        const std::size_t per = static_cast<std::size_t>(neq) * static_cast<std::size_t>(nb);
        std::vector<double> x(per * static_cast<std::size_t>(slots));
        std::vector<double> records(per * static_cast<std::size_t>(slots));

        auto block_nodes = [&](int blk, int k) -> std::int32_t {
            const std::size_t i = static_cast<std::size_t>(blk) * static_cast<std::size_t>(nb) + static_cast<std::size_t>(k);
            return i < nodes.size() ? nodes[i] : 0;
        };
        auto load = [](int, int) { return true; };
        auto compute = [&](int blk, int slot) {
            double* xs = x.data() + per * static_cast<std::size_t>(slot);
            double* rec = records.data() + per * static_cast<std::size_t>(slot);
            std::fill(xs, xs + per, 0.0);
            bool solved[16] = {};
            for (int k = 0; k < nb; ++k) {
                const std::int32_t n = block_nodes(blk, k);
                if (n == 0) continue;
                const NodeUnitLoad ul = influence_unit_load(model, n, options);
                solved[k] = ul.any_solved;
                for (int d = 0; d < 6; ++d)
                    xs[(6 * static_cast<std::size_t>(n - 1) + static_cast<std::size_t>(d)) * static_cast<std::size_t>(nb) +
                       static_cast<std::size_t>(k)] = ul.solved[d];
            }
            solve_factored_block(neq, model.STIFFNESS_PROFILE, model.STIFFNESS_DIAGONAL, model.PROFILE_COLUMN_POINTER,
                                 xs, nb);
            for (int k = 0; k < nb; ++k) {
                double* u = rec + static_cast<std::size_t>(k) * static_cast<std::size_t>(neq);
                if (block_nodes(blk, k) == 0) continue;
                if (!solved[k]) {
                    // A unit load that goes straight into the support: no solution.
                    std::fill(u, u + neq, 0.0);
                    continue;
                }
                for (std::int32_t j = 0; j < neq; ++j) u[j] = xs[static_cast<std::size_t>(j) * static_cast<std::size_t>(nb) + static_cast<std::size_t>(k)];
                rotate_back_to_global(model, axis_nodes, u);
            }
        };
        auto keep_going = [&] { return !flags.STOP_REQUESTED.load(); };
        auto store = [&](int blk, int slot) {
            const double* rec = records.data() + per * static_cast<std::size_t>(slot);
            for (int k = 0; k < nb; ++k) {
                const std::int32_t n = block_nodes(blk, k);
                if (n == 0) continue;
                write_displacement_record(z1d, n, rec + static_cast<std::size_t>(k) * static_cast<std::size_t>(neq), neq);
                if (n % 10 == 0 || n == ninf) show_progress(unit, static_cast<int>(100LL * n / ninf), text_complete());
                if (pause) pause_briefly();
            }
        };
        if (!run_ordered_pipeline(blocks, workers, load, compute, keep_going, store)) {
            finish();
            return;
        }
    }
    show_progress(unit, 100, text_complete());
    finish();
}

}  // namespace ortelan
