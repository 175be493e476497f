#include "influence/surface_integration.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "model/model.h"

namespace ortelan {

double panel_fraction(double v, double d) {
    double t;
    if (std::abs(v) <= 1.0)
        t = v;
    else if (d > 0.0)
        t = v * 0.001 / d;
    else
        t = v > 0.0 ? 1.0 : 0.0;
    if (t < 0.0) t += 1.0;
    return std::clamp(t, 0.0, 1.0);
}

namespace {

constexpr std::size_t STRIDE = 12;  // weighted ordinates per row point in the scratch rows

// One working row: the cross beam, the inside girders f .. l (n of them) and
// the transverse positions of its two crossings.
struct RowInfo {
    std::int32_t c = 0;
    std::int32_t f = 0, l = 0, n = 0;
    double pB = 0.0, pA = 0.0;
};

RowInfo row_info(const DeckOrdinateWorkspace& ws, std::int32_t c) {
    RowInfo r;
    r.c = c;
    r.f = ws.line_b.IL_ALONG_INT2(c) + (ws.line_b.IL_ALONG_INT1(c) == ws.line_b.IL_ALONG_INT2(c) ? 1 : 0);
    r.l = ws.line_a.IL_ALONG_INT1(c) - (ws.line_a.IL_ALONG_INT1(c) == ws.line_a.IL_ALONG_INT2(c) ? 1 : 0);
    r.n = std::max<std::int32_t>(r.l - r.f + 1, 0);
    r.pB = ws.line_b.IL_ALONG_POS(c);
    r.pA = ws.line_a.IL_ALONG_POS(c);
    return r;
}

// Relative position of girder g across the strip on the row's cross beam:
// 0 at the set-B crossing, 1 at the set-A crossing.
double relative_position(const Model& m, const RowInfo& r, std::int32_t g) {
    const double w = r.pA - r.pB;
    return w > 0.0 ? (m.GIRDER_STATION_AT_SWAY(g, r.c) - r.pB) / w : 0.0;
}

// The relative positions of every point of a row, in `rel`.
void fill_relative_positions(const Model& m, const RowInfo& r, std::vector<double>& rel) {
    rel[0] = 0.0;
    for (std::int32_t i = 2; i <= r.n + 1; ++i)
        rel[static_cast<std::size_t>(i - 1)] = relative_position(m, r, r.f + i - 2);
    rel[static_cast<std::size_t>(r.n + 1)] = 1.0;
}

// The point of row `other` that point i of row `from` pairs with. `rel` holds
// the relative positions of `other`'s points.
std::int32_t paired_point(const Model& m, const RowInfo& from, std::int32_t i, const RowInfo& other,
                          const std::vector<double>& rel) {
    if (i == 1) return 1;
    if (i == from.n + 2) return other.n + 2;
    const std::int32_t g = from.f + i - 2;
    if (other.n > 0 && g >= other.f && g <= other.l) return g - other.f + 2;
    const double r = relative_position(m, from, g);
    double best = 1.0E+100;
    std::int32_t j = 1;
    for (std::int32_t k = 1; k <= other.n + 2; ++k) {
        const double dist = std::abs(r - rel[static_cast<std::size_t>(k - 1)]);
        if (dist < best) {
            best = dist;
            j = k;
        }
    }
    return j;
}

// A point of a row (plan X, Y and the weighted ordinates) by reference into
// the scratch arrays.
struct PointRef {
    double* x;
    double* y;
    double* z;
};

PointRef row_point(SurfaceScratch& r, int row, std::int32_t i) {
    const auto k = static_cast<std::size_t>(i - 1);
    return {&r.row_x[row][k], &r.row_y[row][k], &r.row_z[row][k * STRIDE]};
}

PointRef copy_point(SurfaceScratch& r, std::int32_t i) {
    const auto k = static_cast<std::size_t>(i - 1);
    return {&r.copy_x[k], &r.copy_y[k], &r.copy_z[k * STRIDE]};
}

// Moves `dst` to base + t x (target - base), t the fraction of v over the
// plan distance between base and target. dst may be the target itself.
void move_point(const PointRef& base, const PointRef& target, const PointRef& dst, double v, std::int32_t ncomp) {
    const double dx = *target.x - *base.x;
    const double dy = *target.y - *base.y;
    const double t = panel_fraction(v, std::sqrt(dx * dx + dy * dy));
    for (std::int32_t k = 0; k < ncomp; ++k) dst.z[k] = base.z[k] + t * (target.z[k] - base.z[k]);
    *dst.x = *base.x + t * dx;
    *dst.y = *base.y + t * dy;
}

// Builds one row on cross beam r.c with intensities qB and qA at the
// crossings. `side` is the element end whose side-of-jump values replace the
// ordinates in this row: 0 none, 1 end I, 2 end J. The grid tables and the
// ordinate rows are read through pointers taken once per row.
void build_row(const Model& m, const OrdinateTable& o, const DeckOrdinateWorkspace& ws, const RowInfo& r, double qB,
               double qA, int side, int row, std::int32_t ncomp, SurfaceScratch& scratch) {
    const CurrentSection& cs = ws.section;
    const std::int32_t shear = cs.shear_component(side != 1);
    const std::int32_t axial = side == 1 ? 1 : 7;
    const SideVector& side_b = side == 1 ? ws.line_b.IL_SIDE_LINE_I : ws.line_b.IL_SIDE_LINE_J;
    const SideVector& side_a = side == 1 ? ws.line_a.IL_SIDE_LINE_I : ws.line_a.IL_SIDE_LINE_J;
    const SideVector& side_g = side == 1 ? ws.IL_SIDE_SECTION_I : ws.IL_SIDE_SECTION_J;
    auto apply_side = [&](double* z, double q, const SideVector& v) {
        if (side == 0) return;
        if (shear <= ncomp) z[shear - 1] = q * v(shear);
        if (axial <= ncomp) z[axial - 1] = q * v(axial);
    };
    // A crossing's ordinates: column r.c of the set's [NUMBER_SWAY, NCOMP]
    // array, times the crossing's intensity.
    auto crossing = [&](const LoadLineSet& set, double q, double* x, double* y, double* z) {
        *x = set.IL_ALONG_PAIR(r.c, 1);
        *y = set.IL_ALONG_PAIR(r.c, 2);
        if (ncomp < 1) return;
        const double* ord = &set.IL_ALONG_ORD(r.c, 1);
        const auto stride = static_cast<std::size_t>(set.IL_ALONG_ORD.extent(1));
        for (std::int32_t k = 0; k < ncomp; ++k) z[k] = q * ord[static_cast<std::size_t>(k) * stride];
    };

    double* const X = scratch.row_x[row].data();
    double* const Y = scratch.row_y[row].data();
    double* const Z = scratch.row_z[row].data();
    crossing(ws.line_b, qB, X, Y, Z);
    apply_side(Z, qB, side_b);

    if (r.n > 0) {
        const std::int32_t cross = m.SWAY_CROSS_INDEX(r.c);
        const double* const px = &m.GIRDER_POINT(r.f, cross, 1);
        const double* const py = &m.GIRDER_POINT(r.f, cross, 2);
        const double* const station = &m.GIRDER_STATION_AT_SWAY(r.f, r.c);
        const std::int32_t* const nodes = &m.GRID_NODE(r.f, r.c);
        const double w = r.pA - r.pB;
        const bool section_row = side != 0;
        for (std::int32_t i = 0; i < r.n; ++i) {
            const std::int32_t g = r.f + i;
            const auto at = static_cast<std::size_t>(i + 1);
            X[at] = px[i];
            Y[at] = py[i];
            const double q = w > 0.0 ? qB + (station[i] - r.pB) * (qA - qB) / w : qB;
            double* const z = Z + at * STRIDE;
            const std::int32_t node = nodes[i];
            if (node > 0) {
                const double* const on = o.row(node);
                for (std::int32_t k = 0; k < ncomp; ++k) z[k] = q * on[k];
            } else {
                for (std::int32_t k = 0; k < ncomp; ++k) z[k] = 0.0;
            }
            if (section_row && (g == cs.CURRENT_SECTION_GIRDER || ws.DUMMY_OUTER_GIRDERS)) apply_side(z, q, side_g);
        }
    }

    const auto last = static_cast<std::size_t>(r.n + 1);
    crossing(ws.line_a, qA, X + last, Y + last, Z + last * STRIDE);
    apply_side(Z + last * STRIDE, qA, side_a);
}

// The load ends inside the panel: every row-2 point paired with a row-1
// point moves towards it, to the fraction xe measured from that row-1 point
// (`base_copy` false: the current row 1; true: the copy of row 1).
void cut_panel_end(const Model& m, const RowInfo& r1, const RowInfo& r2, double xe, bool base_copy, std::int32_t ncomp,
                   SurfaceScratch& s) {
    fill_relative_positions(m, r2, s.relative_position);
    for (std::int32_t i = 1; i <= r1.n + 2; ++i) {
        const std::int32_t j = paired_point(m, r1, i, r2, s.relative_position);
        const PointRef base = base_copy ? copy_point(s, i) : row_point(s, 0, i);
        const PointRef p2 = row_point(s, 1, j);
        move_point(base, p2, p2, xe, ncomp);
    }
}

// The load starts inside the panel: every row-1 point paired with a row-2
// point moves from `base` (the current row-1 point, or its copy) towards the
// row-2 point, to the fraction xs.
void cut_panel_start(const Model& m, const RowInfo& r1, const RowInfo& r2, double xs, bool base_copy,
                     std::int32_t ncomp, SurfaceScratch& s) {
    fill_relative_positions(m, r1, s.relative_position);
    for (std::int32_t j = 1; j <= r2.n + 2; ++j) {
        const std::int32_t i = paired_point(m, r2, j, r1, s.relative_position);
        const PointRef base = base_copy ? copy_point(s, i) : row_point(s, 0, i);
        move_point(base, row_point(s, 1, j), row_point(s, 0, i), xs, ncomp);
    }
}

// Corner of a triangle: row 0 or 1 and the point's index; index 0 marks an
// absent triangle.
struct Corner {
    int row;
    std::int32_t i;
};
struct Triangle {
    Corner c[3];
    bool present() const { return c[0].i > 0; }
};
constexpr Triangle NONE{};

Triangle tri(Corner a, Corner b, Corner c) { return Triangle{{a, b, c}}; }
Corner P1(std::int32_t i) { return {0, i}; }
Corner P2(std::int32_t j) { return {1, j}; }

// The triangles T1 and T2 of cell k in pass 1 or 2, by the shape of the two
// rows (each pass on its own covers the panel's strip once).
[[gnu::always_inline]] inline void cell_triangles(const RowInfo& r1, const RowInfo& r2, std::int32_t k, int pass,
                                                  Triangle& t1, Triangle& t2) {
    using std::max;
    using std::min;
    const std::int32_t n1 = r1.n, n2 = r2.n, f1 = r1.f, f2 = r2.f;
    const std::int32_t a = n1 - k + 2, b = n2 - k + 2;
    const std::int32_t one = 1;
    if (n1 == n2 && f1 == f2) {
        if (pass == 1) {
            t1 = tri(P1(k), P1(k + 1), P2(k));
            t2 = tri(P1(k + 1), P2(k + 1), P2(k));
        } else {
            t1 = tri(P1(k), P2(k + 1), P2(k));
            t2 = tri(P1(k), P1(k + 1), P2(k + 1));
        }
    } else if (n1 == n2 && f1 > f2) {
        if (pass == 1) {
            t1 = tri(P1(k), P1(k + 1), P2(k + 1));
            t2 = tri(P1(k), P2(k + 1), P2(k));
        } else {
            t1 = tri(P1(max(k - 1, one)), P2(k + 1), P2(k));
            t2 = tri(P1(k), P1(k + 1), P2(min(k + 2, n2 + 2)));
        }
    } else if (n1 == n2) {  // f1 < f2
        if (pass == 1) {
            t1 = tri(P1(k), P1(k + 1), P2(max(k - 1, one)));
            t2 = tri(P1(min(k + 2, n1 + 2)), P2(k + 1), P2(k));
        } else {
            t1 = tri(P1(k + 1), P2(k + 1), P2(k));
            t2 = tri(P1(k), P1(k + 1), P2(k));
        }
    } else if (n1 > n2 && f1 <= f2) {
        if (pass == 1) {
            t1 = tri(P1(a), P1(a + 1), P2(max(b, one)));
            t2 = b < 1 ? NONE : tri(P1(a + 1), P2(b + 1), P2(b));
        } else {
            t1 = b < 1 ? NONE : tri(P1(a), P2(b + 1), P2(b));
            t2 = tri(P1(a), P1(a + 1), P2(max(b + 1, one)));
        }
    } else if (n1 > n2) {  // f1 > f2
        if (pass == 1) {
            t1 = tri(P1(k), P1(k + 1), P2(min(k, n2 + 2)));
            t2 = k > n2 + 1 ? NONE : tri(P1(k + 1), P2(k + 1), P2(k));
        } else {
            t1 = k > n2 + 1 ? NONE : tri(P1(k), P2(k + 1), P2(k));
            t2 = tri(P1(k), P1(k + 1), P2(min(k + 1, n2 + 2)));
        }
    } else if (f1 > f2) {  // n1 < n2
        if (pass == 1) {
            t1 = a < 1 ? NONE : tri(P1(a), P1(a + 1), P2(b));
            t2 = tri(P1(max(a + 1, one)), P2(b + 1), P2(b));
        } else {
            t1 = tri(P1(max(a, one)), P2(b + 1), P2(b));
            t2 = a < 1 ? NONE : tri(P1(a), P1(a + 1), P2(b + 1));
        }
    } else {  // n1 < n2, f1 <= f2
        if (pass == 1) {
            t1 = k > n1 + 1 ? NONE : tri(P1(k), P1(k + 1), P2(k));
            t2 = tri(P1(min(k + 1, n1 + 2)), P2(k + 1), P2(k));
        } else {
            t1 = tri(P1(min(k, n1 + 2)), P2(k + 1), P2(k));
            t2 = k > n1 + 1 ? NONE : tri(P1(k), P1(k + 1), P2(k + 1));
        }
    }
}

// A triangle ready for its components: its corners' weighted ordinates,
// its plan coordinates and h (half its plan area, halved again for the mean
// of the two triangulations).
struct TriangleTerms {
    const double* z[3];
    double x[3], y[3];
    double h;
};

// Triangles are gathered in chunks of this many before their components are
// added, so that the additions run without the branches of the
// triangulation between them.
constexpr int CHUNK = 32;

// Two components at once: the same IEEE operations as one by one, lane by
// lane.
#if defined(__GNUC__)
typedef double Pair __attribute__((vector_size(16)));
inline Pair load_pair(const double* p) {
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store_pair(double* p, Pair v) { std::memcpy(p, &v, sizeof v); }
#endif

// sum[k] += h / 3 x (z0[k] + z1[k] + z2[k]) for every triangle of the chunk
// in order.
template <int N>
void add_totals(const TriangleTerms* t, int count, std::int32_t nc, double* sum) {
#if defined(__GNUC__)
    if constexpr (N > 0 && N % 2 == 0) {
        Pair acc[N / 2];
        for (int j = 0; j < N / 2; ++j) acc[j] = load_pair(sum + 2 * j);
        for (int i = 0; i < count; ++i) {
            const double h3 = t[i].h / 3.0;
            const Pair w = {h3, h3};
            const double* const z0 = t[i].z[0];
            const double* const z1 = t[i].z[1];
            const double* const z2 = t[i].z[2];
            for (int j = 0; j < N / 2; ++j)
                acc[j] += w * (load_pair(z0 + 2 * j) + load_pair(z1 + 2 * j) + load_pair(z2 + 2 * j));
        }
        for (int j = 0; j < N / 2; ++j) store_pair(sum + 2 * j, acc[j]);
        return;
    }
#endif
    for (int i = 0; i < count; ++i) {
        const double h3 = t[i].h / 3.0;
        const double* const z0 = t[i].z[0];
        const double* const z1 = t[i].z[1];
        const double* const z2 = t[i].z[2];
        for (std::int32_t k = 0; k < nc; ++k) sum[k] += h3 * (z0[k] + z1[k] + z2[k]);
    }
}

// The split parts of every triangle of the chunk in order: a component whose
// three corners share a sign goes whole to that side.
template <int N>
void add_split(const TriangleTerms* t, int count, std::int32_t nc, double* pos, double* neg) {
    for (int i = 0; i < count; ++i) {
        const TriangleTerms& tt = t[i];
        const double* const z0 = tt.z[0];
        const double* const z1 = tt.z[1];
        const double* const z2 = tt.z[2];
        for (std::int32_t k = 0; k < (N > 0 ? N : nc); ++k) {
            const double a = z0[k], b = z1[k], c = z2[k];
            if (a >= 0.0 && b >= 0.0 && c >= 0.0)
                pos[k] += tt.h / 3.0 * (a + b + c);
            else if (a <= 0.0 && b <= 0.0 && c <= 0.0)
                neg[k] += tt.h / 3.0 * (a + b + c);
            else
                integrate_triangle_by_sign(tt.x, tt.y, tt.h, a, b, c, pos[k], neg[k]);
        }
    }
}

// Adds the panel's triangles of both triangulations, each with half its plan
// area, into total (split false) or positive and negative (split true), per
// component 0..ncomp-1. N is the number of components when it is known at
// compile time (0: ncomp). The area of a triangle is formed once and the
// components run inside, each sum taking the triangles in their order.
template <int N>
void add_triangles(const RowInfo& r1, const RowInfo& r2, bool split, std::int32_t ncomp, const SurfaceScratch& s,
                   double* total, double* positive, double* negative) {
    const std::int32_t nc = N > 0 ? N : ncomp;
    const double* const X[2] = {s.row_x[0].data(), s.row_x[1].data()};
    const double* const Y[2] = {s.row_y[0].data(), s.row_y[1].data()};
    const double* const Z[2] = {s.row_z[0].data(), s.row_z[1].data()};
    double sum[STRIDE] = {}, pos[STRIDE] = {}, neg[STRIDE] = {};
    TriangleTerms chunk[CHUNK];
    int count = 0;
    auto flush = [&] {
        if (split)
            add_split<N>(chunk, count, nc, pos, neg);
        else
            add_totals<N>(chunk, count, nc, sum);
        count = 0;
    };
    auto finish = [&] {
        if (split) {
            std::copy_n(pos, nc, positive);
            std::copy_n(neg, nc, negative);
        } else {
            std::copy_n(sum, nc, total);
        }
    };
    auto add = [&](Corner a, Corner b, Corner c) {
        TriangleTerms& tt = chunk[count];
        const Corner corners[3] = {a, b, c};
        for (int v = 0; v < 3; ++v) {
            const int row = corners[v].row;
            const auto i = static_cast<std::size_t>(corners[v].i - 1);
            tt.x[v] = X[row][i];
            tt.y[v] = Y[row][i];
            tt.z[v] = Z[row] + i * STRIDE;
        }
        tt.h =
            std::abs((tt.x[1] - tt.x[0]) * (tt.y[2] - tt.y[0]) - (tt.x[2] - tt.x[0]) * (tt.y[1] - tt.y[0])) * 0.5 * 0.5;
        if (++count == CHUNK) flush();
    };
    const std::int32_t cells = std::max(r1.n, r2.n) + 1;
    if (r1.n == r2.n && r1.f == r2.f) {
        // Both rows cross the same girders (the usual panel): the cells'
        // triangles of the first shape of cell_triangles, in its order.
        for (std::int32_t k = 1; k <= cells; ++k) {
            add(P1(k), P1(k + 1), P2(k));
            add(P1(k + 1), P2(k + 1), P2(k));
        }
        for (std::int32_t k = 1; k <= cells; ++k) {
            add(P1(k), P2(k + 1), P2(k));
            add(P1(k), P1(k + 1), P2(k + 1));
        }
        flush();
        finish();
        return;
    }
    for (int pass = 1; pass <= 2; ++pass) {
        for (std::int32_t k = 1; k <= cells; ++k) {
            Triangle t1, t2;
            cell_triangles(r1, r2, k, pass, t1, t2);
            if (t1.present()) add(t1.c[0], t1.c[1], t1.c[2]);
            if (t2.present()) add(t2.c[0], t2.c[1], t2.c[2]);
        }
    }
    flush();
    finish();
}

}  // namespace

void integrate_surface_load_on_influence_surface(const Model& m, const OrdinateTable& o, const SurfacePanelLoad& load,
                                                 DeckOrdinateWorkspace& ws) {
    ws.SURFACE_TOTAL = ws.SURFACE_POSITIVE = ws.SURFACE_NEGATIVE = SideVector{};
    const std::int32_t ncomp = std::clamp<std::int32_t>(o.ncomp, 0, static_cast<std::int32_t>(STRIDE));
    const std::int32_t s = load.panel;
    const RowInfo r1 = row_info(ws, s);
    const RowInfo r2 = row_info(ws, s + 1);

    if (r1.n == 0 && r2.n == 0) {
        auto same = [&](std::int32_t c) {
            return std::abs(ws.line_b.IL_ALONG_PAIR(c, 1) - ws.line_a.IL_ALONG_PAIR(c, 1)) < 1.0E-12 &&
                   std::abs(ws.line_b.IL_ALONG_PAIR(c, 2) - ws.line_a.IL_ALONG_PAIR(c, 2)) < 1.0E-12;
        };
        if (same(s) && same(s + 1)) return;  // the strip has no width in this panel
    }

    const double qB1 = load.split ? load.qC : load.qB1;
    const double qA1 = load.split ? load.qC : load.qA1;
    const double qB2 = load.split ? load.qC : load.qB2;
    const double qA2 = load.split ? load.qC : load.qA2;

    // Which row lies on which end of the current section's element, when the
    // element is this panel's girder element.
    const CurrentSection& cs = ws.section;
    int side1 = 0, side2 = 0;
    if (cs.CURRENT_SECTION_SWAY_I == s && cs.CURRENT_SECTION_SWAY_J == s + 1) {
        side1 = 1;
        side2 = 2;
    } else if (cs.CURRENT_SECTION_SWAY_I == s + 1 && cs.CURRENT_SECTION_SWAY_J == s) {
        side1 = 2;
        side2 = 1;
    }

    SurfaceScratch& scratch = ws.scratch;
    build_row(m, o, ws, r1, qB1, qA1, side1, 0, ncomp, scratch);
    build_row(m, o, ws, r2, qB2, qA2, side2, 1, ncomp, scratch);

    if (!load.split) {
        switch (load.partial_code) {
            case 1:
                cut_panel_start(m, r1, r2, load.xs, false, ncomp, scratch);
                break;
            case 2:
                cut_panel_end(m, r1, r2, load.xe, false, ncomp, scratch);
                break;
            case 3: {
                // Both positions are measured on the whole panel: the start
                // from the original row 1 towards the original row 2, so it is
                // cut before row 2 moves to the end; both cuts start from the
                // copy of the original row 1.
                const auto points = static_cast<std::size_t>(r1.n + 2);
                std::copy_n(scratch.row_x[0].begin(), points, scratch.copy_x.begin());
                std::copy_n(scratch.row_y[0].begin(), points, scratch.copy_y.begin());
                std::copy_n(scratch.row_z[0].begin(), points * STRIDE, scratch.copy_z.begin());
                cut_panel_start(m, r1, r2, load.xs, true, ncomp, scratch);
                cut_panel_end(m, r1, r2, load.xe, true, ncomp, scratch);
                break;
            }
            default:
                break;
        }
    }

    double* const total = ws.SURFACE_TOTAL.v;
    double* const positive = ws.SURFACE_POSITIVE.v;
    double* const negative = ws.SURFACE_NEGATIVE.v;
    if (ncomp == 12)
        add_triangles<12>(r1, r2, load.split, ncomp, scratch, total, positive, negative);
    else if (ncomp == 6)
        add_triangles<6>(r1, r2, load.split, ncomp, scratch, total, positive, negative);
    else
        add_triangles<0>(r1, r2, load.split, ncomp, scratch, total, positive, negative);
}

void integrate_triangle_by_sign(const double x[3], const double y[3], double h, double z1, double z2, double z3,
                                double& positive, double& negative) {
    const double v = h / 3.0 * (z1 + z2 + z3);
    const double z[3] = {z1, z2, z3};
    if (z1 >= 0.0 && z2 >= 0.0 && z3 >= 0.0) {
        positive += v;
        return;
    }
    if (z1 <= 0.0 && z2 <= 0.0 && z3 <= 0.0) {
        negative += v;
        return;
    }
    // The zero line crosses the triangle: the lone corner lies alone on its
    // side of it.
    auto on_first_side = [&](double w) { return z1 < 0.0 ? w <= 0.0 : w >= 0.0; };
    const int lone = on_first_side(z2) ? 2 : (on_first_side(z3) ? 1 : 0);
    const int ca = lone == 0 ? 1 : 0;
    const int cb = lone == 2 ? 1 : 2;
    const double zl = z[lone];
    const double ta = std::abs(z[ca]) / (std::abs(z[ca]) + std::abs(zl));
    const double tb = std::abs(z[cb]) / (std::abs(z[cb]) + std::abs(zl));
    const double ax = x[ca] + ta * (x[lone] - x[ca]) - x[lone];
    const double ay = y[ca] + ta * (y[lone] - y[ca]) - y[lone];
    const double bx = x[cb] + tb * (x[lone] - x[cb]) - x[lone];
    const double by = y[cb] + tb * (y[lone] - y[cb]) - y[lone];
    const double w = zl * std::abs(ax * by - ay * bx) * 0.5 * 0.5 / 3.0;
    if (zl < 0.0) {
        negative += w;
        positive += v - w;
    } else {
        positive += w;
        negative += v - w;
    }
}

}  // namespace ortelan
