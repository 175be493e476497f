/*
 * Writes the analysed model to the members .Z1D, .Z1F and .Z1R, appends a casting-state tail to
 * the case results in .Z3F, and reads case names, results and tail back for display. The writers
 * emit plain sequences without offsets, so the order of the write calls is the file format. On the
 * reading side NUMBER_CASE_NAME must be set before the results are read, which
 * read_stored_case_names does; it sizes the display tables and is reset to 0 when a result member
 * cannot be used. Write failures end the program, whereas read failures only leave the model
 * without cases or without casting state.
 */
#include "stages/result_store.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "influence/case_result_file.h"
#include "model/output_retry.h"
#include "model/stored_case_names.h"
#include "stages/before_composite_transfer.h"
#include "stages/casting.h"

namespace ortelan {

namespace {

// Field widths in the file; changing either one moves all items behind it.
constexpr std::size_t TITLE_WIDTH = 256;
constexpr std::size_t NAME_WIDTH = 20;
// Capacities at the head of the store between the title and the case count.
constexpr std::size_t STORE_CAPACITY_COUNT = 9;
// Values per element and per node of the case-result members.
constexpr std::int32_t ELEMENT_COMPONENTS = 12;
constexpr std::int32_t NODE_COMPONENTS = 6;
// The tail's three integers: the writer's girder type, then 2 and 3. A tail
// whose first integer equals its third comes from an after-composite run.
constexpr std::int32_t TAIL_MARK_2 = 2;
constexpr std::int32_t TAIL_MARK_3 = 3;

// An entry of a table, or 0 where the table does not reach (a grid table of
// a general model, a stage table that was never set up).
template <typename T, int R, typename... I>
T entry(const Array<T, R>& a, I... idx) {
    // The default value keeps the number of items in the file equal to the announced count even
    // when the table is shorter or was never created.
    return a.contains(idx...) ? a(idx...) : T{};
}

void write_name(BinaryFile& f, const Name20& n) { f.write_text(n.padded(), NAME_WIDTH); }

void write_names(BinaryFile& f, const Vec<Name20>& names, std::int32_t count) {
    // Names beyond the end of the table are written blank, so a reader still finds `count` fields
    // of equal width.
    static const Name20 blank;
    for (std::int32_t i = 1; i <= count; ++i) write_name(f, names.contains(i) ? names(i) : blank);
}

void write_section_constants(BinaryFile& f, std::int32_t sections, const Vec<double>& a, const Vec<double>& iy,
                             const Vec<double>& iz, const Vec<double>& j) {
    // The four constants of a section stand together, section after section, and not as four
    // separate columns.
    for (std::int32_t s = 1; s <= sections; ++s) {
        const double v[4] = {entry(a, s), entry(iy, s), entry(iz, s), entry(j, s)};
        f.write_f64s(v, 4);
    }
}

// Body of the casting-state block: step flags, element casting lengths and
// steps, panel positions and steps.
void write_casting_body(BinaryFile& f, const Model& m) {
    // The same body goes into .Z1D and into the tail of .Z3F. read_casting_state_tail reads it
    // back item by item, so a change of order or type here must be repeated there.
    const std::int32_t ne = m.NUMBER_ELEMENT, ng = m.NUMBER_GIRDER, ns = m.NUMBER_SWAY;
    f.write_i32(m.NUMBER_CASTING_STEP);
    for (std::int32_t k = 1; k <= m.NUMBER_CASTING_STEP; ++k) f.write_i32(entry(m.CAST_STEP_FLAG, k));
    f.write_i32(ne);
    for (std::int32_t e = 1; e <= ne; ++e) f.write_f64(entry(m.CAST_LENGTH, e));
    // The step pairs follow as a block of their own after all the lengths, because the reader
    // takes the lengths in a single read.
    for (std::int32_t e = 1; e <= ne; ++e) {
        f.write_i32(entry(m.CAST_ELEMENT_STEP, e, 1));
        f.write_i32(entry(m.CAST_ELEMENT_STEP, e, 2));
    }
    f.write_i32(ng);
    f.write_i32(ns);
    // There is one panel fewer than there are cross beams. With 0 or 1 cross beams the loops do
    // not run, and the counts above are then all that is written.
    for (std::int32_t g = 1; g <= ng; ++g)
        for (std::int32_t s = 1; s <= ns - 1; ++s) f.write_f64(entry(m.CAST_PANEL_POSITION, g, s));
    for (std::int32_t g = 1; g <= ng; ++g)
        for (std::int32_t s = 1; s <= ns - 1; ++s) {
            f.write_i32(entry(m.CAST_PANEL_STEP, g, s, 1));
            f.write_i32(entry(m.CAST_PANEL_STEP, g, s, 2));
        }
}

// Items 1 to 51 of .Z1D.
void write_model_items(BinaryFile& f, const Model& m, bool model_3d) {
    const std::int32_t nn = m.NUMBER_NODE, ne = m.NUMBER_ELEMENT;
    const std::int32_t ng = m.NUMBER_GIRDER, ns = m.NUMBER_SWAY, nl = m.NUMBER_LINE, nx = m.NUMBER_CROSS;

    f.write_text(m.TITLE, TITLE_WIDTH);
    const std::int32_t capacities[STORE_CAPACITY_COUNT] = {m.MAX_NODE, m.MAX_ELEMENT,   m.MAX_LOAD_CASE,
                                                           m.MAX_LINE, m.MAX_CROSS,     m.MAX_GIRDER,
                                                           m.MAX_SWAY, m.MAX_CASE_NAME, m.MAX_SPAN};
    // Readers find the case names by skipping the title and exactly these capacities, so their
    // number and order are part of the format.
    f.write_i32s(capacities, STORE_CAPACITY_COUNT);
    f.write_i32(m.NUMBER_CASE_NAME);
    write_names(f, m.CASE_NAME, m.NUMBER_CASE_NAME);
    f.write_i32(m.NUMBER_LOAD_CASE);
    write_names(f, m.LOAD_CASE_NAME, m.NUMBER_LOAD_CASE);
    f.write_i32(nn);
    f.write_i32(ne);
    write_names(f, m.NODE_NAME, nn);
    write_names(f, m.ELEMENT_NAME, ne);
    for (std::int32_t i = 1; i <= nn; ++i) f.write_i32(entry(m.NODE_NUMBER, i));
    for (std::int32_t e = 1; e <= ne; ++e) f.write_i32(entry(m.ELEMENT_NUMBER, e));
    for (std::int32_t e = 1; e <= ne; ++e) {
        f.write_f64(entry(m.ELEMENT_LENGTH, e));
        f.write_i32(entry(m.ELEMENT_SECTION, e));
        f.write_i32(entry(m.ELEMENT_MATERIAL, e));
    }
    f.write_i32(m.NUMBER_SECTION);
    f.write_i32(m.NUMBER_MATERIAL);
    for (std::int32_t s = 1; s <= m.NUMBER_SECTION; ++s) {
        // The flag precedes the constants of its own section; fill_girder_forces uses the section
        // flag on reading to decide whether components are turned.
        f.write_logical(is_true(entry(m.SECTION_FLAG, s)));
        const double v[4] = {entry(m.SECTION_AREA, s), entry(m.SECTION_IY, s), entry(m.SECTION_IZ, s),
                             entry(m.SECTION_J, s)};
        f.write_f64s(v, 4);
    }
    for (std::int32_t k = 1; k <= m.NUMBER_MATERIAL; ++k) {
        f.write_f64(entry(m.MATERIAL_E, k));
        f.write_f64(entry(m.MATERIAL_NU, k));
    }
    f.write_logical(true);
    f.write_i32(m.CASE_MARK_1);
    f.write_i32(m.CASE_MARK_2);
    // CASE_MARK_5 is kept only for a run that carries cases of an earlier
    // run; the negated third value tells a reader that it follows.
    if (m.CASE_MARK_3 > 0) {
        // A CASE_MARK_3 of 7 is written as -7 and followed by two integers, a CASE_MARK_3 of 0 as
        // 0 and followed by one. The sign alone tells a reader how many to take.
        f.write_i32(-m.CASE_MARK_3);
        f.write_i32(m.CASE_MARK_4);
        f.write_i32(m.CASE_MARK_5);
    } else {
        f.write_i32(m.CASE_MARK_3);
        f.write_i32(m.CASE_MARK_4);
    }
    f.write_i32(m.NUMBER_SPAN);
    f.write_i32(nl);
    f.write_i32(nx);
    f.write_i32(ng);
    f.write_i32(ns);
    f.write_i32(m.UPPER_LINE_INDEX);
    f.write_i32(m.LOWER_LINE_INDEX);
    for (std::int32_t g = 1; g <= ng; ++g)
        for (std::int32_t s = 1; s <= ns; ++s) f.write_i32(entry(m.GRID_POINT_MAP, g, s));
    for (std::int32_t g = 1; g <= ng; ++g)
        for (std::int32_t s = 1; s <= ns; ++s) f.write_i32(entry(m.GRID_NODE, g, s));
    for (std::int32_t g = 1; g <= ng; ++g)
        for (std::int32_t s = 1; s <= ns - 1; ++s) f.write_i32(entry(m.GIRDER_ELEMENT, g, s));
    // This table has one row fewer than there are girders and a full row of cross beams, the
    // opposite of GIRDER_ELEMENT above.
    for (std::int32_t g = 1; g <= ng - 1; ++g)
        for (std::int32_t s = 1; s <= ns; ++s) f.write_i32(entry(m.SWAY_ELEMENT, g, s));
    write_names(f, m.LINE_NAME, nl);
    write_names(f, m.CROSS_NAME, nx);
    write_names(f, m.GIRDER_NAME, ng);
    write_names(f, m.SWAY_NAME, ns);
    for (std::int32_t s = 1; s <= ns; ++s) f.write_i32(entry(m.SWAY_CROSS_INDEX, s));
    for (std::int32_t l = 1; l <= nl; ++l)
        for (std::int32_t c = 1; c <= nx; ++c) {
            // The third coordinate is stored with the model's shift DZ taken off again. A point
            // outside the table is therefore written as (0, 0, -DZ) and not as three zeros.
            const double v[3] = {entry(m.LINE_POINT, l, c, 1), entry(m.LINE_POINT, l, c, 2),
                                 entry(m.LINE_POINT, l, c, 3) - m.DZ};
            f.write_f64s(v, 3);
        }
    for (std::int32_t g = 1; g <= ng; ++g)
        for (std::int32_t c = 1; c <= nx; ++c) {
            // Girder points lose their own height correction as well: a stored height of 12.5 with
            // DZ = 2.0 and a correction of 0.3 is written as 10.2.
            const double v[3] = {entry(m.GIRDER_POINT, g, c, 1), entry(m.GIRDER_POINT, g, c, 2),
                                 entry(m.GIRDER_POINT, g, c, 3) - m.DZ - entry(m.GIRDER_Z_CORRECTION, g, c)};
            f.write_f64s(v, 3);
        }
    for (std::int32_t s = 1; s <= m.NUMBER_SPAN; ++s) f.write_f64(entry(m.IMPACT_SPAN_LENGTH, 1, s));
    // One row more than there are spans, as readers of the store expect.
    if (m.NUMBER_SPAN >= 1)
        for (std::int32_t s = 1; s <= m.NUMBER_SPAN + 1; ++s) {
            // With 3 spans this writes 4 rows, although only 3 span lengths stand before them;
            // where the table ends earlier, the extra row is 0, 0.
            f.write_i32(entry(m.SPAN_SWAY, s, 1));
            f.write_i32(entry(m.SPAN_SWAY, s, 2));
        }
    f.write_i32(m.CENTER_LINE_INDEX);
    for (std::int32_t s = 1; s <= ns; ++s) {
        f.write_f64(entry(m.SPAN_LANE, s, 1));
        f.write_f64(entry(m.SPAN_LANE, s, 2));
    }
    f.write_i32(m.NUMBER_COMBINATION_MARK);
    for (std::int32_t k = 1; k <= m.NUMBER_COMBINATION_MARK; ++k) f.write_i32(entry(m.COMBINATION_MARK, k));
    write_names(f, m.SECTION_NAME, m.NUMBER_SECTION);
    write_names(f, m.MATERIAL_NAME, m.NUMBER_MATERIAL);
    f.write_logical(model_3d);
    for (std::int32_t s = 1; s <= ns; ++s) f.write_i32(entry(m.SWAY_KIND, s));
    for (std::int32_t e = 1; e <= ne; ++e) f.write_f64(entry(m.ELEMENT_PLAN_LENGTH, e));
    // The extents 5 and 4 are fixed and not announced by a count, so 20 integers are written for
    // every model.
    for (std::int32_t k = 1; k <= 5; ++k)
        for (std::int32_t j = 1; j <= 4; ++j) f.write_i32(entry(m.LIVE_LANE_LINE, k, j));
    f.write_i32(RESULT_STORE_VERSION);
    for (std::int32_t k = 1; k <= 5; ++k) f.write_i32(k);
    // The type has to be in the file before the stage items, since their layout depends on it.
    f.write_i32(m.GIRDER_TYPE);
}

// Item 52: what the kind of girder analysis keeps beside the model. A
// slab-casting run keeps its casting state, the composite constants and the
// section constants of every step; the sections are left at the last step's.
void write_stage_items(BinaryFile& f, Model& m) {
    // The model is not const here because the slab-casting branch recalculates the live section
    // constants.
    const std::int32_t ns = m.NUMBER_SECTION;
    switch (m.GIRDER_TYPE) {
        case GIRDER_BEFORE_COMPOSITE:
            f.write_logical(m.CASTING_STATE_PRESENT);
            // Without casting state the single logical is the whole item, and a reader must stop
            // after it.
            if (!m.CASTING_STATE_PRESENT) break;
            write_casting_body(f, m);
            write_section_constants(f, ns, m.SLAB_SECTION_AREA, m.SLAB_SECTION_IY, m.SLAB_SECTION_IZ, m.SLAB_SECTION_J);
            for (std::int32_t k = 1; k <= m.NUMBER_CASTING_STEP; ++k) {
                // The step's constants are produced in the live section table and written from
                // there. write_model_items must already have stored that table, otherwise the
                // model items would carry the constants of a casting step.
                blend_step_section_constants(m, k);
                write_section_constants(f, ns, m.SECTION_AREA, m.SECTION_IY, m.SECTION_IZ, m.SECTION_J);
            }
            break;
        case GIRDER_TIME_DEPENDENT:
            write_section_constants(f, ns, m.CREEP_SECTION_AREA, m.CREEP_SECTION_IY, m.CREEP_SECTION_IZ,
                                    m.CREEP_SECTION_J);
            write_section_constants(f, ns, m.SHRINK_SECTION_AREA, m.SHRINK_SECTION_IY, m.SHRINK_SECTION_IZ,
                                    m.SHRINK_SECTION_J);
            write_section_constants(f, ns, m.PLUS_TEMP_SECTION_AREA, m.PLUS_TEMP_SECTION_IY, m.PLUS_TEMP_SECTION_IZ,
                                    m.PLUS_TEMP_SECTION_J);
            // The count is written first because the value 4 is what announces the additional
            // block for the negative temperature difference.
            f.write_i32(m.NUMBER_TIME_DEPENDENT_CASE);
            if (m.NUMBER_TIME_DEPENDENT_CASE == 4)
                write_section_constants(f, ns, m.MINUS_TEMP_SECTION_AREA, m.MINUS_TEMP_SECTION_IY,
                                        m.MINUS_TEMP_SECTION_IZ, m.MINUS_TEMP_SECTION_J);
            break;
        default:
            break;
    }
}

// Items 53 and 54: the coupling matrices of the spring elements.
void write_spring_items(BinaryFile& f, const Model& m) {
    // All slots of the capacity are written, whether used or not. A MAX_SPRING of 11 gives 10 full
    // 6 x 6 matrices, that is 360 reals.
    const std::int32_t springs = m.MAX_SPRING - 1;
    f.write_i32(springs);
    for (std::int32_t i = 1; i <= springs; ++i)
        for (std::int32_t j = 1; j <= 6; ++j)
            for (std::int32_t k = 1; k <= 6; ++k) f.write_f64(entry(m.SPRING_ELEMENT_K, i, j, k));
}

// Connectivity, end releases and sorted order each form a complete block over all elements; only
// the element count is announced, the widths 3 and 12 are fixed.
void write_element_file(BinaryFile& f, const Model& m) {
    const std::int32_t ne = m.NUMBER_ELEMENT;
    f.write_i32(ne);
    for (std::int32_t e = 1; e <= ne; ++e)
        for (std::int32_t k = 1; k <= 3; ++k) f.write_i32(entry(m.ELEMENT_NODES, e, k));
    for (std::int32_t e = 1; e <= ne; ++e)
        for (std::int32_t k = 1; k <= 12; ++k) f.write_i32(entry(m.ELEMENT_RELEASE, e, k));
    for (std::int32_t e = 1; e <= ne; ++e) f.write_i32(entry(m.ELEMENT_SORTED_ORDER, e));
}

void write_node_file(BinaryFile& f, const Model& m) {
    const std::int32_t nn = m.NUMBER_NODE;
    f.write_i32(nn);
    for (std::int32_t i = 1; i <= nn; ++i)
        for (std::int32_t k = 1; k <= 3; ++k) f.write_f64(entry(m.NODE_COORD, i, k));
    for (std::int32_t i = 1; i <= nn; ++i) f.write_logical(is_true(entry(m.NODE_UNUSED, i)));
    // Six codes per node are written as one run, so the node count at the head also gives the
    // length of this block.
    for (std::int32_t d = 1; d <= 6 * nn; ++d) f.write_i32(entry(m.BOUNDARY_CODE, d));
    for (std::int32_t i = 1; i <= nn; ++i) f.write_i32(entry(m.NODE_SORTED_ORDER, i));
}

// Ends the member after what was written and makes sure all of it reached
// the file: a failure ends the program with status 4.
void finish_member(WorkFileSet& files, int member) {
    BinaryFile& f = files.binary(member);
    if (!f.is_open())
        end_on_write_failure(files.WORK_FILE_NAME[static_cast<std::size_t>(member)].string() + ": not open");
    // The members are rewritten in place from their start, so anything left over from a longer
    // earlier store has to be cut off here.
    f.end_file();
    require_members_written(files, {member});
}

// ---------------------------------------------------------------- reading

// Reads a case-result member into `image` (entities x cases x components of
// at most `max_components`); false when the member cannot be read or its
// header does not fit the model.
bool read_result_member(BinaryFile& f, std::int32_t entities, std::int32_t cases, std::int32_t max_components,
                        Cube<double>& image) {
    CaseResultHeader h;
    if (!f.is_open() || !read_case_result_header(f, h)) return false;
    // Entities and cases must match exactly, because later loops index by the model's counts.
    // Fewer components than the maximum are accepted, so a caller that reads all of them must
    // clear the image beforehand.
    if (h.entity_count != entities || h.case_count != cases || h.component_count < 0 ||
        h.component_count > max_components)
        return false;
    return read_case_result_records(f, h, image);
}

// Whether `count` items of `item_bytes` each can still follow in the file
// (a damaged count must not make the reader create a huge table).
bool room_for(BinaryFile& f, std::int64_t count, std::int64_t item_bytes) {
    // The arithmetic is done in 64 bits, so even the largest 32-bit count does not overflow. For
    // example, 100 items of 4 bytes are refused at position 700 of a 1000-byte file, since only
    // 300 bytes remain.
    if (count < 0) return false;
    const std::int64_t size = f.size(), at = f.position();
    return size >= 0 && at >= 0 && count * item_bytes <= size - at;
}

// The display tables at the extents of the model counts and the case count.
void hold_display_tables(Model& m) {
    const std::int32_t nn = m.NUMBER_NODE, ng = m.NUMBER_GIRDER, ns = m.NUMBER_SWAY, nc = m.NUMBER_CASE_NAME;
    // Clamped so that a model without cross beams asks for an extent of 0 and not -1.
    const std::int32_t panels = std::max(ns - 1, 0);
    // A table is created anew only when an extent differs. Matching tables keep their old values,
    // so whoever fills them has to clear them first.
    const auto& d = m.DISPLAY_NODE_RESULT;
    if (d.extent(1) != nn || d.extent(2) != nc || d.extent(3) != NODE_COMPONENTS)
        m.DISPLAY_NODE_RESULT.resize(nn, nc, NODE_COMPONENTS);
    const auto& gd = m.GIRDER_DISP_RESULT;
    if (gd.extent(1) != ng || gd.extent(2) != ns || gd.extent(3) != nc || gd.extent(4) != NODE_COMPONENTS)
        m.GIRDER_DISP_RESULT.resize(ng, ns, nc, NODE_COMPONENTS);
    const auto& gf = m.GIRDER_FORCE_RESULT;
    if (gf.extent(1) != ng || gf.extent(2) != panels || gf.extent(3) != nc || gf.extent(4) != ELEMENT_COMPONENTS)
        m.GIRDER_FORCE_RESULT.resize(ng, panels, nc, ELEMENT_COMPONENTS);
}

// End forces along the girders: end I negated, end J as stored; a section
// with its flag set shows its two transverse components turned.
void fill_girder_forces(Model& m, const Cube<double>& forces) {
    const std::int32_t ng = m.NUMBER_GIRDER, ns = m.NUMBER_SWAY, nc = m.NUMBER_CASE_NAME, ne = m.NUMBER_ELEMENT;
    m.GIRDER_FORCE_RESULT.fill(0.0);
    for (std::int32_t g = 1; g <= ng; ++g)
        for (std::int32_t s = 1; s <= ns - 1; ++s) {
            const std::int32_t e = entry(m.GIRDER_ELEMENT, g, s);
            // Panels without an element keep the zeros of the fill above.
            if (e <= 0 || e > ne) continue;
            const bool turned = element_section_flag(m, e);
            for (std::int32_t c = 1; c <= nc; ++c) {
                // Thirteen places, so that the components can be addressed as 1 to 12 like the
                // columns of the table; place 0 is unused.
                std::array<double, 13> f{};
                for (std::int32_t k = 1; k <= ELEMENT_COMPONENTS; ++k) f[static_cast<std::size_t>(k)] = forces(e, c, k);
                if (turned)
                    for (std::size_t k : {2u, 5u, 8u, 11u}) {
                        // The pairs (2,3), (5,6), (8,9) and (11,12) are turned by a quarter: (a,
                        // b) becomes (-b, a). Both values are copied first, because the first
                        // assignment overwrites one of them. With 3 and 5 in components 2 and 3
                        // the result is -5 and 3.
                        const double a = f[k], b = f[k + 1];
                        f[k] = -b;
                        f[k + 1] = a;
                    }
                for (std::int32_t k = 1; k <= ELEMENT_COMPONENTS; ++k) {
                    const double v = f[static_cast<std::size_t>(k)];
                    m.GIRDER_FORCE_RESULT(g, s, c, k) = k <= 6 ? -v : v;
                }
            }
        }
}

// Displacements along the girders in mm: node I of every girder element, and
// node J of the girder's last element one panel further.
void fill_girder_displacements(Model& m) {
    const std::int32_t ng = m.NUMBER_GIRDER, ns = m.NUMBER_SWAY, nc = m.NUMBER_CASE_NAME;
    const std::int32_t ne = m.NUMBER_ELEMENT, nn = m.NUMBER_NODE;
    m.GIRDER_DISP_RESULT.fill(0.0);
    auto copy = [&](std::int32_t g, std::int32_t s, std::int32_t node) {
        // An element end that refers to no valid node leaves its column at zero.
        if (node < 1 || node > nn) return;
        // The factor 1000 is applied to all six components, and DISPLAY_NODE_RESULT itself keeps
        // its unscaled values.
        for (std::int32_t c = 1; c <= nc; ++c)
            for (std::int32_t d = 1; d <= NODE_COMPONENTS; ++d)
                m.GIRDER_DISP_RESULT(g, s, c, d) = 1000.0 * m.DISPLAY_NODE_RESULT(node, c, d);
    };
    for (std::int32_t g = 1; g <= ng; ++g) {
        const std::int32_t panels = entry(m.GIRDER_PANEL_COUNT, g);
        std::int32_t k = 0;
        for (std::int32_t s = 1; s <= ns - 1; ++s) {
            const std::int32_t e = entry(m.GIRDER_ELEMENT, g, s);
            if (e <= 0 || e > ne) continue;
            // `k` counts only the panels that have an element, so a girder may begin or end inside
            // the grid. With elements in panels 2, 3 and 4 and a panel count of 3, k reaches 3 at
            // s = 4 and node J goes to column 5.
            ++k;
            copy(g, s, m.ELEMENT_NODES(e, 1));
            if (k == panels) copy(g, s + 1, m.ELEMENT_NODES(e, 2));
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- public

void read_casting_state_tail(Model& m, BinaryFile& f, const CastingTailChecks& checks) {
    // The state is declared absent first and present only by the last statement. Each early return
    // below therefore means "no casting state", even if some arrays have been filled by then;
    // callers must go by the flag and not by the step count.
    m.CASTING_STATE_PRESENT = false;
    m.NUMBER_CASTING_STEP = 0;
    bool present = false;
    std::int32_t marks[3] = {0, 0, 0};
    // The tail is expected at the current file position. If the member ends here, that is treated
    // like a store without casting state and not as an error.
    if (!f.read_logical(present) || !f.read_i32s(marks, 3) || !present) return;
    if (checks.marks_agree && marks[0] != marks[2]) return;

    std::int32_t steps = 0;
    // The room is tested before the resize, so a damaged step count cannot request a huge table.
    if (!f.read_i32(steps) || !room_for(f, steps, 4)) return;
    m.NUMBER_CASTING_STEP = steps;
    m.CAST_STEP_FLAG.resize(steps);
    if (steps > 0 && !f.read_i32s(m.CAST_STEP_FLAG.data(), static_cast<std::size_t>(steps))) return;
    // Each step's flag is the position of its subtotal among the cases.
    if (checks.flag_limit > 0)
        for (std::int32_t k = 1; k <= steps; ++k)
            if (m.CAST_STEP_FLAG(k) < 1 || m.CAST_STEP_FLAG(k) > checks.flag_limit) return;
    // The admitted range is `lowest` to steps + 1: with 3 steps and a lowest value of 1, the
    // values 1 to 4 pass. Without a flag limit nothing is rejected.
    const auto steps_outside = [&](const std::int32_t(&pair)[2], std::int32_t lowest) {
        return checks.flag_limit > 0 &&
               (pair[0] < lowest || pair[0] > steps + 1 || pair[1] < lowest || pair[1] > steps + 1);
    };

    const std::int32_t ne = m.NUMBER_ELEMENT, ng = m.NUMBER_GIRDER, ns = m.NUMBER_SWAY;
    std::int32_t elements = 0;
    // The count in the file must equal the model's, so the tables below are sized by a number that
    // is already known to fit.
    if (!f.read_i32(elements) || elements != ne) return;
    m.CAST_LENGTH.resize(ne);
    m.CAST_ELEMENT_STEP.resize(ne, 2);
    if (ne > 0 && !f.read_f64s(m.CAST_LENGTH.data(), static_cast<std::size_t>(ne))) return;
    for (std::int32_t e = 1; e <= ne; ++e) {
        std::int32_t pair[2];
        if (!f.read_i32s(pair, 2)) return;
        m.CAST_ELEMENT_STEP(e, 1) = pair[0];
        m.CAST_ELEMENT_STEP(e, 2) = pair[1];
        if (steps_outside(pair, 1)) return;
    }

    std::int32_t counts[2] = {0, 0};
    // Both grid counts must agree, because the panel values carry no indices and would otherwise
    // be assigned to the wrong panels.
    if (!f.read_i32s(counts, 2) || counts[0] != ng || counts[1] != ns) return;
    m.CAST_PANEL_POSITION.resize(ng, ns - 1);
    m.CAST_PANEL_STEP.resize(ng, ns - 1, 2);
    for (std::int32_t g = 1; g <= ng; ++g)
        for (std::int32_t s = 1; s <= ns - 1; ++s)
            if (!f.read_f64(m.CAST_PANEL_POSITION(g, s))) return;
    for (std::int32_t g = 1; g <= ng; ++g)
        for (std::int32_t s = 1; s <= ns - 1; ++s) {
            std::int32_t pair[2];
            if (!f.read_i32s(pair, 2)) return;
            m.CAST_PANEL_STEP(g, s, 1) = pair[0];
            m.CAST_PANEL_STEP(g, s, 2) = pair[1];
            // Panels may also carry step 0, whereas the element pairs above start at 1.
            if (steps_outside(pair, 0)) return;
        }
    m.CASTING_STATE_PRESENT = true;
}

// The model must be complete and the case results of .Z3F already written. After a slab-casting
// run with casting state, the live section table of `m` holds the constants of the last step, so
// code that runs later must not expect the earlier values.
void write_result_store(Model& m, WorkFileSet& files, bool model_3d, std::string_view input_stem) {
    BinaryFile& z1d = files.binary(WF_Z1D);
    z1d.rewind();
    write_model_items(z1d, m, model_3d);
    // An after-composite store keeps the earlier run's elements and sections.
    if (m.GIRDER_TYPE == GIRDER_AFTER_COMPOSITE)
        merge_before_composite_member_forces(m, files, 2, WF_Z3F, WF_Z1D, input_stem);
    // The stage and spring items have to follow directly in this order, since nothing in the file
    // marks where they begin.
    write_stage_items(z1d, m);
    write_spring_items(z1d, m);
    finish_member(files, WF_Z1D);

    BinaryFile& z1f = files.binary(WF_Z1F);
    z1f.rewind();
    write_element_file(z1f, m);
    finish_member(files, WF_Z1F);

    BinaryFile& z1r = files.binary(WF_Z1R);
    z1r.rewind();
    write_node_file(z1r, m);
    finish_member(files, WF_Z1R);

    if (m.GIRDER_TYPE != GIRDER_BEFORE_COMPOSITE && m.GIRDER_TYPE != GIRDER_AFTER_COMPOSITE) return;
    // The tail follows the case results of .Z3F: their writer cut the member
    // after its records, so the end of the file is where they end.
    BinaryFile& z3f = files.binary(WF_Z3F);
    if (!z3f.is_open()) end_on_write_failure(files.WORK_FILE_NAME[WF_Z3F].string() + ": not open");
    // The tail is appended and never replaced. A second call without rewriting the case results
    // would put another tail behind the first, and a reader would still find the first one.
    z3f.seek_end();
    z3f.write_logical(m.CASTING_STATE_PRESENT);
    const std::int32_t marks[3] = {m.GIRDER_TYPE, TAIL_MARK_2, TAIL_MARK_3};
    z3f.write_i32s(marks, 3);
    // The body is written only when the logical at the head of the tail is true, the same
    // condition on which the reader goes on.
    if (m.CASTING_STATE_PRESENT) write_casting_body(z3f, m);
    require_members_written(files, {WF_Z3F});
}

void read_stored_case_names(Model& m, WorkFileSet& files) {
    BinaryFile& f = files.binary(WF_Z1D);
    std::vector<Name20> names;
    // The limit is the smaller of the declared capacity and the real extent, so the assignments
    // below stay inside CASE_NAME.
    const std::int32_t room = std::min<std::int32_t>(m.MAX_CASE_NAME, static_cast<std::int32_t>(m.CASE_NAME.extent()));
    if (!f.is_open() || !f.rewind() || !read_stored_case_names(f, room, names)) {
        // The count alone marks the names as missing; the old entries of the table are not
        // cleared.
        m.NUMBER_CASE_NAME = 0;
        return;
    }
    const auto count = static_cast<std::int32_t>(names.size());
    for (std::int32_t i = 1; i <= count; ++i) m.CASE_NAME(i) = names[static_cast<std::size_t>(i - 1)];
    m.NUMBER_CASE_NAME = count;
}

std::array<std::int32_t, 4> diagram_case_range(const Model& m) {
    std::array<std::int32_t, 4> range{};
    // The first two entries depend on CASE_MARK_4. For 1 or less they are the case count and 0.
    // For 8 they are 7 and 8 when the name of case 7 begins with '-', otherwise 8 and 0.
    std::int32_t mark = m.CASE_MARK_4;
    if (mark <= 1) {
        range[0] = m.NUMBER_CASE_NAME;
        mark = 0;
    } else if (m.CASE_NAME.contains(mark - 1) && m.CASE_NAME(mark - 1).padded().front() == '-') {
        // Both cases of the pair are kept, and `mark` keeps its value, which the last entry needs.
        range[0] = mark - 1;
        range[1] = mark;
    } else {
        range[0] = mark;
        mark = 0;
    }
    range[2] = std::max(m.CASE_MARK_5, 0);
    // In the other two branches `mark` is 0 by now, which normally suppresses this entry. With a
    // pair ending at 8, a CASE_MARK_1 of 4 gives 6, and a CASE_MARK_1 of 7 gives 0 because 9 lies
    // beyond the pair.
    range[3] = m.CASE_MARK_1 + 2 <= mark ? m.CASE_MARK_1 + 2 : 0;
    return range;
}

void read_stored_results(Model& m, WorkFileSet& files) {
    const std::int32_t nc = m.NUMBER_CASE_NAME;
    if (nc <= 0) return;
    // Derived before anything is read from the result members, so it needs the case marks as well
    // as the case count of the store.
    m.DIAGRAM_CASE_RANGE = diagram_case_range(m);

    BinaryFile& z3f = files.binary(WF_Z3F);
    Cube<double> forces(m.NUMBER_ELEMENT, nc, ELEMENT_COMPONENTS);
    if (!read_result_member(z3f, m.NUMBER_ELEMENT, nc, ELEMENT_COMPONENTS, forces)) {
        // Setting the count to 0 tells the caller that there is nothing to display. `nc` keeps the
        // original number for the rest of this call.
        m.NUMBER_CASE_NAME = 0;
        return;
    }
    // This has to come directly after the records, since the tail begins where they end and is not
    // searched for. A missing tail does not affect the results.
    read_casting_state_tail(m, z3f, CastingTailChecks{.marks_agree = true});

    hold_display_tables(m);
    fill_girder_forces(m, forces);
    // The raw forces are no longer needed once the girder table is filled, so they are released
    // before the node results are read.
    forces.clear();

    // Cleared because the member may hold fewer than six components per node, and those not read
    // would otherwise show values from an earlier store.
    m.DISPLAY_NODE_RESULT.fill(0.0);
    if (!read_result_member(files.binary(WF_Z3D), m.NUMBER_NODE, nc, NODE_COMPONENTS, m.DISPLAY_NODE_RESULT)) {
        // The girder forces are already filled at this point, but with a case count of 0 they do
        // not count as valid.
        m.NUMBER_CASE_NAME = 0;
        return;
    }
    // Must come last, as it takes its values from the node results just read.
    fill_girder_displacements(m);
}

}  // namespace ortelan
