/*
 * Puts nodal loads, support springs and support conditions into the assembled skyline system, in
 * place. Loads are rotated first, because the springs and prescribed displacements that follow are
 * expressed in nodal axes. Springs must be added before the supports are imposed, since that last
 * pass overwrites diagonals and moves profile coefficients to the load side.
 */
#include "frame/nodal_axes.h"

#include "frame/skyline_layout.h"
#include "model/model.h"

namespace ortelan {

void apply_nodal_local_axes(Model& model) {
    const std::int32_t nn = model.NUMBER_NODE;
    const std::int32_t nlc = model.NUMBER_LOAD_CASE;
    // Component d of node n is equation 6 * (n - 1) + d, counted from 1.
    const std::int32_t neq = 6 * nn;
    const Vec<std::int32_t>& pointer = model.PROFILE_COLUMN_POINTER;
    Vec<double>& diag = model.STIFFNESS_DIAGONAL;
    Vec<double>& prof = model.STIFFNESS_PROFILE;

    // 1. Loads into the nodal axes: new component c is the projection on
    // nodal axis c, for the force and the moment triple.
    for (std::int32_t n = 1; n <= nn; ++n) {
        const std::int32_t a = model.NODE_LOCAL_AXIS(n);
        if (a <= 0) continue;
        for (std::int32_t c = 1; c <= nlc; ++c) {
            for (int half = 0; half < 2; ++half) {
                const std::int32_t base = 6 * (n - 1) + 3 * half;
                // The triple is copied first because the loop below overwrites the same three
                // entries while still needing all the old values.
                const double w[3] = {model.NODE_LOAD(base + 1, c), model.NODE_LOAD(base + 2, c),
                                     model.NODE_LOAD(base + 3, c)};
                for (int k = 1; k <= 3; ++k) {
                    double s = 0.0;
                    for (int r = 1; r <= 3; ++r) s += model.LOCAL_AXIS_MATRIX(a, r, k) * w[r - 1];
                    model.NODE_LOAD(base + k, c) = s;
                }
            }
        }
    }

    // 2. Support springs on the node's diagonal block.
    for (std::int32_t n = 1; n <= nn; ++n) {
        const std::int32_t s = model.NODE_SPRING(n);
        if (s == 0) continue;
        const std::int32_t base = 6 * (n - 1);
        for (int i = 1; i <= 6; ++i) {
            diag(base + i) += model.NODE_SPRING_K(s, i, i);
            // Only j < i is visited: the profile holds one triangle of the symmetric matrix,
            // addressed as row base + j in column base + i.
            for (int j = 1; j < i; ++j) {
                if (model.BOUNDARY_CODE(base + j) == 1) continue;
                const std::int64_t at = skyline_entry(pointer, base + j, base + i);
                if (at > 0) prof(at) += model.NODE_SPRING_K(s, i, j);
            }
        }
    }

    // 3. Restrained and prescribed degrees of freedom.
    for (std::int32_t p = 1; p <= neq; ++p) {
        const std::int32_t code = model.BOUNDARY_CODE(p);
        if (code == 1) {
            diag(p) = 1.0;
            for (std::int32_t c = 1; c <= nlc; ++c) model.NODE_LOAD(p, c) = 0.0;
        } else if (code == 2) {
            // A unit diagonal with the displacement as load makes the equation read u = value. The
            // known terms leave the other equations, so the matrix stays symmetric.
            diag(p) = 1.0;
            for (std::int32_t c = 1; c <= nlc; ++c) model.NODE_LOAD(p, c) = model.PRESCRIBED_DISP(p, c);
            const std::int32_t height = skyline_column_height(pointer, p);
            // Rows above the diagonal in column p: with p = 10 and height 3 these are 7 to 9. A
            // coefficient of 500 and a displacement of 0.01 lower that row's load by 5.
            for (std::int32_t q = p - height; q <= p - 1; ++q) {
                const std::int64_t at = skyline_entry(pointer, q, p);
                const double k = prof(at);
                for (std::int32_t c = 1; c <= nlc; ++c) model.NODE_LOAD(q, c) -= k * model.PRESCRIBED_DISP(p, c);
                prof(at) = 0.0;
            }
            // Row p continues in later columns, where a zero position means that column does not
            // reach up to p. A later prescribed equation overwrites its own load when its turn
            // comes.
            for (std::int32_t r = p + 1; r <= neq; ++r) {
                const std::int64_t at = skyline_entry(pointer, p, r);
                if (at == 0) continue;
                const double k = prof(at);
                for (std::int32_t c = 1; c <= nlc; ++c) model.NODE_LOAD(r, c) -= k * model.PRESCRIBED_DISP(p, c);
                prof(at) = 0.0;
            }
        }
    }
}

}  // namespace ortelan
