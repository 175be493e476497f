/*
 * Turns the elements of a model into the global stiffness and the equivalent nodal loads. Member
 * loads are checked first, so that the element loop meets none it cannot apply. Each element then
 * passes through one chain: fixed-end forces and stiffness in local axes, elimination of released
 * actions in both, rotation, and addition into the diagonal, the skyline profile and the node
 * loads. Results are shared through the Model, while the eliminated local matrices go to the .TEM
 * file. The node force listing comes last because it prints the finished loads.
 */
#include "frame/assembly.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "frame/beam_element.h"
#include "frame/page_population.h"
#include "frame/skyline_layout.h"
#include "frame/skyline_solver.h"
#include "model/input_stop.h"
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

// ---------------------------------------------------------------- .TEM records

void write_released_element_matrix(TextFile& tem, std::int32_t ordinal, const Matrix12& r) {
    tem.write_line(free_line({ordinal, "  --> ie_BOUNDARY"}));
    for (int first = 0; first < 144; first += 6) {
        const double* v = r.data() + first;
        tem.write_line(free_line({v[0], v[1], v[2], v[3], v[4], v[5]}));
    }
}

// Fills ordinal and r as it goes, so after a false return both may hold part of a record and must
// not be used.
bool read_released_element_matrix(TextFile& tem, std::int32_t& ordinal, Matrix12& r) {
    std::string line;
    if (tem.read_line(line) != ReadLine::Ok) return false;
    {
        // std::from_chars does not skip leading blanks, so they are passed over by hand. Only the
        // leading integer is read; the text after it on the line is not checked.
        const char* p = line.data();
        const char* end = p + line.size();
        while (p < end && *p == ' ') ++p;
        if (std::from_chars(p, end, ordinal).ec != std::errc()) return false;
    }
    int got = 0;
    double* out = r.data();
    // Values are counted, not lines, so the number of values on a line does not matter and a blank
    // line is passed over.
    while (got < 144) {
        if (tem.read_line(line) != ReadLine::Ok) return false;
        const char* p = line.data();
        const char* end = p + line.size();
        for (;;) {
            while (p < end && (*p == ' ' || *p == ',')) ++p;
            if (p >= end) break;
            // A line with more values than the matrix still needs fails the record here, before
            // anything is written past entry 144.
            if (got >= 144) return false;
            double v;
            const auto res = std::from_chars(p, end, v);
            if (res.ec != std::errc()) return false;
            out[got++] = v;
            p = res.ptr;
        }
    }
    return true;
}

// ---------------------------------------------------------------- elimination

int eliminate_released_actions(Matrix12& k, const ReleaseFlags& release, Vector12* fef, int nfef) {
    // The diagonal before any elimination is the yardstick for the pivots: earlier eliminations
    // reduce k(i, i), and a pivot shrunk to almost nothing against its starting value means that
    // the remaining restraints no longer hold the element.
    double diagonal0[13];
    for (int i = 1; i <= 12; ++i) diagonal0[i] = k(i, i);
    for (int i = 1; i <= 12; ++i) {
        if (release(i) != 1 || i == 4 || i == 10) continue;
        // The column is copied because the elimination below turns k(j, i) into zero, while later
        // terms of the row and the fixed-end forces still need the old values.
        double col[13];
        for (int j = 1; j <= 12; ++j) col[j] = k(j, i);
        const double piv = k(i, i);
        if (is_vanishing_pivot(piv, diagonal0[i])) return i;
        for (int j = 1; j <= 12; ++j) {
            if (j == i) continue;
            // With k(6,6) = 4, k(6,12) = k(12,6) = 2 and k(12,12) = 4, releasing action 6 leaves
            // k(12,12) = 4 - 2 * 2 / 4 = 3, the stiffness of a beam hinged at its far end.
            for (int m = 1; m <= 12; ++m) k(j, m) = k(j, m) - col[j] * k(i, m) / piv;
        }
        for (int c = 0; c < nfef; ++c) {
            Vector12& f = fef[c];
            f(i) = f(i) / piv;
            for (int j = 1; j <= 12; ++j)
                if (j != i) f(j) = f(j) - f(i) * col[j];
        }
        // Row i is normalised only now, because the elimination above divides by piv itself and
        // would otherwise divide twice.
        for (int m = 1; m <= 12; ++m)
            if (m != i) k(i, m) = k(i, m) / piv;
        k(i, i) = 1.0;
    }
    return 0;
}

// ---------------------------------------------------------------- member load check

void check_member_loads(Model& model, WorkFileSet& files) {
    // Goes through the whole model before stopping, so that one run lists all the loads that have
    // to be corrected.
    static const std::string heading = "Error **** member load cannot be applied to the element";
    static const std::string position = "   positions outside the element, or end before begin: X_Begin, X_End =";
    static const std::string depth = "   temperature difference with depth 0";
    std::int32_t errors = 0;
    // Caps the stored count so that no load index runs past the third dimension of the arrays.
    const std::int32_t width = static_cast<std::int32_t>(model.MEMBER_LOAD_DIR.extent(3));
    for (std::int32_t e = 1; e <= model.NUMBER_ELEMENT; ++e) {
        if (model.ELEMENT_MATERIAL(e) < 0) continue;
        const double length = model.ELEMENT_LENGTH(e);
        for (std::int32_t c = 1; c <= model.NUMBER_LOAD_CASE; ++c) {
            const std::int32_t count = std::min(model.MEMBER_LOAD_COUNT(e, c), width);
            for (std::int32_t l = 1; l <= count; ++l) {
                const int code = model.MEMBER_LOAD_DIR(e, c, l);
                MemberLoadValues v;
                for (int i = 1; i <= 4; ++i) v(i) = model.MEMBER_LOAD_VALUE(e, c, i, l);
                if (!is_invalid_member_load(code, v, length)) continue;
                ++errors;
                TextFile& chk = files.chk();
                chk.write_line(free_line({heading}));
                chk.write_line(free_line({"   element = ", model.ELEMENT_NAME(e).trimmed(), "   load case = ",
                                          model.LOAD_CASE_NAME(c).trimmed(), "   code =", code}));
                if (code == LOAD_TEMPERATURE_DIFFERENCE)
                    chk.write_line(free_line({depth}));
                else
                    chk.write_line(free_line({position, v(3), v(4), "   length =", length}));
            }
        }
    }
    if (errors > 0) {
        files.chk().write_line(free_line({"Number of Errors = ", errors}));
        static const std::string text = std::string("Error in Your Data,") + " See *.chk & Correct *.abd, Then try again !  ";
        stop_on_input_error(files, text, "PRESS <ENTER> KEY TO Exit ...");
    }
}

// ---------------------------------------------------------------- element loop

namespace {

[[noreturn]] void stop_on_unstable_release(Model& model, WorkFileSet& files, std::int32_t element) {
    static const std::string line1 = to_cp932("要素結合条件か境界条件か不適切入力があります．");
    static const std::string label = to_cp932(" 要素名 = ");
    TextFile& chk = files.chk();
    if (chk.is_open()) {
        chk.rewind();
        chk.write_line(line1);
        chk.write_line("");
        chk.write_line("");
        chk.write_line(label + std::string(model.ELEMENT_NAME(element).trimmed()));
        chk.end_file();
        chk.flush();
    }
    bool shown = false;
    if (has_platform()) {
        // The message box is the fallback for a listing that could not be shown, so the user gets
        // one of the two, not both.
        shown = show_check_listing(files);
        if (!shown) {
            MessageBoxRequest box;
            box.text = std::string("Error in Your Data,") + " See *.chk & Correct *.abd, Then try again !  ";
            box.caption = "PRESS <ENTER> KEY TO Exit ...";
            box.buttons = MessageButtons::Ok;
            box.icon = MessageIcon::Information;
            platform().message_box(box);
        }
    }
    request_flags().FRAME_CLOSE_ALLOWED.store(true);
    end_program(EXIT_UNSTABLE, "element end releases leave the element unstable");
}

// Q = R D for one 3x3 block: D the element's direction cosines, R the
// transpose of the nodal axes of the block's node (identity without).
void block_rotation(const Model& model, const Matrix3& dircos, std::int32_t node, Matrix3& q) {
    // Axis numbers count from 1; zero or less means that the node uses the global axes, and Q is
    // then the direction cosines alone.
    const std::int32_t a = model.NODE_LOCAL_AXIS(node);
    if (a <= 0) {
        q = dircos;
        return;
    }
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) {
            double s = 0.0;
            for (int m = 1; m <= 3; ++m) s += model.LOCAL_AXIS_MATRIX(a, m, r) * dircos(m, c);
            q(r, c) = s;
        }
}

void write_node_force_listing(Model& model, WorkFileSet& files) {
    TextFile& out = files.out();
    if (!out.is_open()) return;
    static const std::string rule(85, '_');
    static const std::string title = " RESULTS OF NODE FORCE:                LOAD CASE =";
    static const std::string heading = std::string(" NODE_Name.           ") +
                                       "FX          FY          FZ          MX          MY          MZ ";
    static const Format title_format("(A50,4X,A20,A11)");
    static const Format heading_format("(A85)");
    static const Format row_format("(A11,1X,6E12.4,A1)");
    const std::int32_t nlc = model.NUMBER_LOAD_CASE;
    for (std::int32_t p = 1; p <= nlc; ++p) {
        const std::int32_t c = model.LOAD_CASE_OUTPUT_ORDER(p);
        out.write_line(format_line(heading_format, {rule}));
        out.write_line(format_line(title_format, {title, model.LOAD_CASE_NAME(c), std::string(11, ' ')}));
        out.write_line(format_line(heading_format, {heading}));
        for (std::int32_t k = 1; k <= model.NUMBER_NODE; ++k) {
            const std::int32_t n = model.NODE_SORTED_ORDER(k);
            // Each node owns six consecutive equations: node 3 has base 12 and entries 13 to 18.
            const std::int32_t base = 6 * (n - 1);
            bool show = false;
            for (int d = 1; d <= 6; ++d) show = show || std::abs(model.NODE_LOAD(base + d, c)) >= 1.0E-6;
            if (!show) continue;
            out.write_line(format_line(
                row_format, {model.NODE_NAME(n).trimmed(), model.NODE_LOAD(base + 1, c), model.NODE_LOAD(base + 2, c),
                             model.NODE_LOAD(base + 3, c), model.NODE_LOAD(base + 4, c), model.NODE_LOAD(base + 5, c),
                             model.NODE_LOAD(base + 6, c), " "}));
        }
        out.write_line(blank_line());
    }
    if (nlc > 1) out.write_line(form_feed_line());
}

}  // namespace

// Each element's fixed-end forces must be complete for all cases before the elimination, which
// changes stiffness and forces together. NODE_LOAD is added to, not cleared, so a second call on
// the same loads would count the member loads twice.
void assemble_stiffness_and_loads(Model& model, WorkFileSet& files, const FrameStageOptions& options) {
    static const std::string progress_text = to_cp932(" 完成");
    const std::int32_t ne = model.NUMBER_ELEMENT;
    const std::int32_t nlc = model.NUMBER_LOAD_CASE;
    const std::int32_t neq = 6 * model.NUMBER_NODE;
    const std::int32_t load_width = static_cast<std::int32_t>(model.MEMBER_LOAD_DIR.extent(3));

    check_member_loads(model, files);

    // 1. Clear the matrix.
    for (std::int32_t j = 1; j <= neq; ++j) model.STIFFNESS_DIAGONAL(j) = 0.0;
    // (The profile is made afresh: its storage comes zeroed, with no pass
    // over tens of megabytes that the assembly writes anyway.)
    model.STIFFNESS_PROFILE.resize(model.STIFFNESS_PROFILE.extent());
    // Its pages are committed up front, split over the worker threads,
    // rather than one fault at a time by the assembly's scattered writes.
    populate_pages(model.STIFFNESS_PROFILE.data(), model.STIFFNESS_PROFILE.size() * sizeof(double),
                   resolve_worker_threads(options));

    // 2. Released-element ordinals.
    std::int32_t released = 0;
    // Numbers the elements that have a release in element order and gives the others 0: releases
    // in elements 2 and 5 of 5 give 0, 1, 0, 0, 2. A torsion release counts too, although the
    // elimination passes it over, so such an element also gets a .TEM record.
    for (std::int32_t e = 1; e <= ne; ++e) {
        bool any = false;
        for (int i = 1; i <= 12; ++i) any = any || model.ELEMENT_RELEASE(e, i) == 1;
        model.ELEMENT_WORK_FLAG(e) = any ? ++released : 0;
    }

    // 3.
    TextFile& tem = files.tem();
    if (tem.is_open()) tem.rewind();

    // Fixed scratch storage for the loop.
    std::vector<Vector12> fef(static_cast<std::size_t>(std::max(nlc, 1)));
    std::vector<std::int32_t> loaded_cases;
    loaded_cases.reserve(static_cast<std::size_t>(std::max(nlc, 1)));
    Matrix12 t, k, kg;
    Matrix3 dircos, qi, qj;
    ReleaseFlags release;
    Vector12 one;

    for (std::int32_t e = 1; e <= ne; ++e) {
        if (e % 100 == 0 && options.window_unit >= 0 && has_platform())
            show_status_progress(options.window_unit, static_cast<int>(100LL * e / ne), std::string_view(progress_text));

        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) dircos(r, c) = model.ELEMENT_DIRCOS(e, r, c);
        build_element_transformation(dircos, t);
        for (int i = 1; i <= 12; ++i) release(i) = model.ELEMENT_RELEASE(e, i);
        const std::int32_t material = model.ELEMENT_MATERIAL(e);
        // A negative material number marks a spring; its size is the index into the spring table.
        const bool spring = material < 0;

        // Fixed-end forces per load case (local for now).
        loaded_cases.clear();
        for (std::int32_t c = 1; c <= nlc; ++c) {
            Vector12& f = fef[static_cast<std::size_t>(c - 1)];
            f.fill(0.0);
            // A case counts as loaded when its first load slot has a code. The width test comes
            // first, as a model without load slots has no such entry to read.
            const bool has_loads = load_width >= 1 && model.MEMBER_LOAD_DIR(e, c, 1) != 0;
            if (has_loads) loaded_cases.push_back(c);
            if (spring) continue;
            const std::int32_t count = std::min(model.MEMBER_LOAD_COUNT(e, c), load_width);
            if (count <= 0) continue;
            const std::int32_t section = model.ELEMENT_SECTION(e);
            for (std::int32_t l = 1; l <= count; ++l) {
                MemberLoadValues v;
                for (int i = 1; i <= 4; ++i) v(i) = model.MEMBER_LOAD_VALUE(e, c, i, l);
                // Each call clears `one` and fills it for a single load with the releases already
                // taken into account, so the sum over the loads is kept in f.
                compute_fixed_end_forces(t, model.MATERIAL_E(material), model.ELEMENT_LENGTH(e),
                                         model.SECTION_AREA(section), model.SECTION_IY(section),
                                         model.SECTION_IZ(section), is_true(model.SECTION_FLAG(section)), release, one,
                                         model.MEMBER_LOAD_DIR(e, c, l), v);
                for (int i = 1; i <= 12; ++i) f(i) += one(i);
            }
        }

        // Local stiffness and the elimination of released actions.
        const bool torsion_free = release(4) == 1 || release(10) == 1;
        // A torsion release at either end makes the whole beam torsion-free, since the end torques
        // that twisting causes are equal and opposite: if one vanishes, so does the other.
        compute_beam_stiffness(model, e, k, torsion_free);
        if (model.ELEMENT_WORK_FLAG(e) > 0) {
            // A case without member loads has zero fixed-end forces, which the
            // elimination leaves zero.
            const int failed = eliminate_released_actions(k, release, fef.data(), nlc);
            if (failed != 0) stop_on_unstable_release(model, files, e);
            // The record is written before the rows are cleared below, because it has to keep the
            // normalised rows of the released actions, not zeros.
            if (tem.is_open()) write_released_element_matrix(tem, model.ELEMENT_WORK_FLAG(e), k);
            // A released action must give the nodes no stiffness. Its column is already zero off
            // the diagonal, so clearing the row removes what remains, including the 1.0 that the
            // normalisation left on the diagonal and that would otherwise enter the global matrix.
            for (int i = 1; i <= 12; ++i) {
                if (release(i) != 1 || i == 4 || i == 10) continue;
                for (int m = 1; m <= 12; ++m) k(i, m) = 0.0;
            }
        }

        // Fixed-end forces into global axes.
        for (std::int32_t c = 1; c <= nlc; ++c) {
            Vector12& f = fef[static_cast<std::size_t>(c - 1)];
            const bool has_loads = load_width >= 1 && model.MEMBER_LOAD_DIR(e, c, 1) != 0;
            if (has_loads) {
                for (int block = 0; block < 4; ++block) {
                    // The old components are copied since f is overwritten row by row. The rows of
                    // dircos are the global directions and its columns the local axes, so no
                    // transpose is needed.
                    const double w[3] = {f(3 * block + 1), f(3 * block + 2), f(3 * block + 3)};
                    for (int r = 1; r <= 3; ++r)
                        f(3 * block + r) = dircos(r, 1) * w[0] + dircos(r, 2) * w[1] + dircos(r, 3) * w[2];
                }
            }
            for (int i = 1; i <= 12; ++i) model.FIXED_END_FORCE(e, c, i) = f(i);
        }

        // Stiffness into global axes and, at nodes with a local axis system,
        // into the nodal axes: block (a, b) becomes Q_a K_ab Q_b^T.
        const std::int32_t ni = model.ELEMENT_NODES(e, 1), nj = model.ELEMENT_NODES(e, 2);
        block_rotation(model, dircos, ni, qi);
        block_rotation(model, dircos, nj, qj);
        // Blocks 0 and 1 are the forces and moments at the first node, 2 and 3 those at the
        // second. The two nodes can have different axes, so row and column blocks pick their
        // rotation separately.
        for (int a = 0; a < 4; ++a) {
            const Matrix3& qa = a < 2 ? qi : qj;
            for (int b = 0; b < 4; ++b) {
                const Matrix3& qb = b < 2 ? qi : qj;
                double tmp[3][3];
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c) {
                        double s = 0.0;
                        for (int m = 0; m < 3; ++m) s += qa(r + 1, m + 1) * k(3 * a + m + 1, 3 * b + c + 1);
                        tmp[r][c] = s;
                    }
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c) {
                        double s = 0.0;
                        for (int m = 0; m < 3; ++m) s += tmp[r][m] * qb(c + 1, m + 1);
                        kg(3 * a + r + 1, 3 * b + c + 1) = s;
                    }
            }
        }

        // Assembly into the skyline store.
        for (int a = 1; a <= 12; ++a) {
            // Equation number from node and action: action 8 of an element whose second node is 3
            // gives 6 * (3 - 1) + 7 % 6 + 1 = 14, the second direction of that node.
            const std::int32_t p = 6 * ((a <= 6 ? ni : nj) - 1) + (a - 1) % 6 + 1;
            for (int b = 1; b <= 12; ++b) {
                const std::int32_t q = 6 * ((b <= 6 ? ni : nj) - 1) + (b - 1) % 6 + 1;
                if (p == q) {
                    model.STIFFNESS_DIAGONAL(p) += kg(a, b);
                } else if (q < p) {
                    // Only pairs with q < p are stored; the mirrored pair is skipped because the
                    // matrix is symmetric. A result of 0 means that the profile has no place for
                    // the pair.
                    const std::int64_t at = skyline_entry(model.PROFILE_COLUMN_POINTER, q, p);
                    if (at == 0) continue;
                    if (model.BOUNDARY_CODE(q) == 1)
                        model.STIFFNESS_PROFILE(at) = 0.0;
                    else
                        model.STIFFNESS_PROFILE(at) += kg(a, b);
                }
            }
        }

        // Equivalent nodal loads.
        for (std::int32_t c : loaded_cases) {
            // Fixed-end forces are what the clamped ends exert on the element, so the nodes
            // receive the opposite. With both ends clamped, a uniform load of 2 over a length of 6
            // has end forces of -6 and adds +6 to each node.
            for (int d = 1; d <= 6; ++d) {
                model.NODE_LOAD(6 * (ni - 1) + d, c) -= model.FIXED_END_FORCE(e, c, d);
                model.NODE_LOAD(6 * (nj - 1) + d, c) -= model.FIXED_END_FORCE(e, c, d + 6);
            }
        }
    }

    if (!options.IS_GRID_MODEL && model.GIRDER_TYPE != GIRDER_TIME_DEPENDENT) write_node_force_listing(model, files);
    // The end forces read the released element matrices back.
    require_members_written(files, {WF_TEM, WF_CHK, WF_OUT});
}

}  // namespace ortelan
