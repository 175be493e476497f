/*
 * Takes the rows of the block one after another, either setting end releases on an element already
 * in the table or appending a new one. ElementRows first tries the leading name as a girder, then
 * as a cross beam, and in both cases composes the name of the grid element meant; otherwise the
 * name stands as given. Whether that name is already in the element table then decides between
 * releasing, reporting and adding. Errors are counted over the whole block and end the run only
 * after the last row, so one run lists them together.
 */
#include "grid_input/read_grid_element.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "grid_convert/generate_general_model.h"
#include "grid_input/grid_block_frame.h"
#include "grid_input/grid_reading_stops.h"
#include "model/grid_common.h"
#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

inline constexpr BlockHeader ELEMENT_BLOCK_HEADER = grid_block_header("[ELEM");

constexpr std::int32_t ADDED_NUMBER_FLOOR = 60000;
// Holds no "1", so a code left out of the row releases nothing.
constexpr std::string_view DEFAULT_END_CODE = "000000";

struct Texts {
    std::string block_title = to_cp932("212.その他の要素[ELEMENT]");
    std::string girder_form = to_cp932(" 212.その他の要素[ELEMENT] 主桁要素の節点の結合条件を修正するが,");
    std::string girder_form_names = to_cp932("   左右横桁名入力ERROR");
    std::string sway_form = to_cp932(" 212.その他の要素[ELEMENT]横桁要素の節点の結合条件を修正するが,");
    std::string sway_form_names = to_cp932("   左右主桁名入力ERROR");
    std::string used_before = to_cp932(" 212.その他の要素[ELEMENT]Name of element is used before: ");
    std::string node_missing = to_cp932(" 212.その他の要素[ELEMENT]Node of element is not existed: ");
    std::string section_missing = to_cp932(" 212.その他の要素[ELEMENT]Section of element is not existed: ");
    std::string material_missing = to_cp932(" 212.その他の要素[ELEMENT]Material of element is not existed: ");
    std::string beyond_capacity =
        to_cp932(" 212.その他の要素[ELEMENT] Too many elements for the element table, MAX_ELEMENT =");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// The largest element number, raised to the floor.
std::int32_t last_element_number(const Model& m) {
    // Starting from the floor makes it the smallest possible result: with a largest number of 812
    // the first added element gets 60001, with 60500 it gets 60501.
    std::int32_t last = ADDED_NUMBER_FLOOR;
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) last = std::max(last, m.ELEMENT_NUMBER(e));
    return last;
}

// One row as read: six names and the two end codes.
struct ElementRow {
    std::array<std::string, 6> item;
    std::string code_i{DEFAULT_END_CODE};
    std::string code_j{DEFAULT_END_CODE};
};

// Reads items 1-6 and the codes; when the codes run short, items 1-6 alone
// (a code already read stays). False when items 1-6 cannot be read.
bool read_element_row(std::string_view row, ElementRow& r) {
    FreeReader full(row);
    for (std::string& item : r.item) full.next_text(item, ELEMENT_ROW_WORD_WIDTH);
    full.next_text(r.code_i, ELEMENT_END_CODE_WIDTH).next_text(r.code_j, ELEMENT_END_CODE_WIDTH);
    if (full.ok()) return true;
    // A row of six or seven words fails the first pass for want of codes. A fresh reader starts
    // again at the first word, so its state tells only whether the six items are there.
    FreeReader items(row);
    for (std::string& item : r.item) items.next_text(item, ELEMENT_ROW_WORD_WIDTH);
    return items.ok();
}

// Holds what must last from row to row: the last element number given out and the error count. The
// numbers are scanned once, at construction, so elements must not be added elsewhere while the
// rows are read.
class ElementRows {
public:
    ElementRows(Model& m, WorkFileSet& files) : m_(m), chk_(files.chk()), number_(last_element_number(m)) {}

    void read(const std::string& row) {
        const Texts& t = texts();
        ElementRow r;
        if (!read_element_row(row, r)) {
            write_unknown_input_in(chk_, t.block_title, row);
            ++errors_;
            return;
        }
        std::string name(trim_right(r.item[0]));
        bool names_grid_element = false;
        // Girders are tried before cross beams, so a name found in both tables is taken as a
        // girder and the next two items must then be cross beams.
        if (const std::int32_t g = find(r.item[0], m_.NUMBER_GIRDER, m_.GIRDER_NAME); g > 0) {
            const std::int32_t s1 = find(r.item[1], m_.NUMBER_SWAY, m_.SWAY_NAME);
            const std::int32_t s2 = find(r.item[2], m_.NUMBER_SWAY, m_.SWAY_NAME);
            if (s1 == 0 || s2 == 0) {
                report_form_error(t.girder_form, t.girder_form_names, row);
                return;
            }
            // The girder is looked up separately at each end, because a branch girder may lie on
            // another girder at one of them. The order of the cross beams matters: swapped, they
            // compose a different name.
            name = join_generated_name({girder_name_at(g, s1), "-", m_.SWAY_NAME(s1).padded(), "&",
                                        girder_name_at(g, s2), "-", m_.SWAY_NAME(s2).padded()});
            names_grid_element = true;
        } else if (const std::int32_t s = find(r.item[0], m_.NUMBER_SWAY, m_.SWAY_NAME); s > 0) {
            const std::int32_t ga = find(r.item[1], m_.NUMBER_GIRDER, m_.GIRDER_NAME);
            const std::int32_t gb = find(r.item[2], m_.NUMBER_GIRDER, m_.GIRDER_NAME);
            if (ga == 0 || gb == 0) {
                report_form_error(t.sway_form, t.sway_form_names, row);
                return;
            }
            // Here the cross beam is the same in both halves and the girders differ; the leading
            // "S" sets these names apart from the girder form.
            name = join_generated_name({"S", girder_name_at(ga, s), "-", m_.SWAY_NAME(s).padded(), "&",
                                        girder_name_at(gb, s), "-", m_.SWAY_NAME(s).padded()});
            names_grid_element = true;
        }

        // The count includes elements added by earlier rows, so a free name given twice within the
        // block is reported as well, while a composed name given twice just gathers the releases
        // of both rows.
        if (const std::int32_t e = find(name, m_.NUMBER_ELEMENT, m_.ELEMENT_NAME); e > 0) {
            if (names_grid_element) {
                apply_end_codes(e, r);
            } else {
                chk_.write_line(free_line({t.used_before}));
                chk_.write_line(free_line({"    ", m_.ELEMENT_NAME(e).trimmed()}));
                ++errors_;
            }
            return;
        }
        // A composed name that was not found arrives here too; items 2 to 4 of its row are then
        // looked up as node names.
        add_element(name, r, row);
    }

    std::int32_t errors() const { return errors_; }

private:
    static std::int32_t find(std::string_view name, std::int32_t count, const Vec<Name20>& names) {
        return find_line_index_silently(name, count, names);
    }

    const std::string& girder_name_at(std::int32_t g, std::int32_t s) const {
        return m_.GIRDER_NAME(girder_at_grid_point(m_, g, s)).padded();
    }

    void report_form_error(const std::string& first, const std::string& second, std::string_view row) {
        chk_.write_line(free_line({first}));
        chk_.write_line(free_line({second}));
        chk_.write_line("    " + std::string(trim(row)));
        ++errors_;
    }

    // The position of `item` among the first `count` names, or 0 with the
    // not-found lines.
    std::int32_t find_reported(const std::string& item, std::int32_t count, const Vec<Name20>& names,
                               const std::string& message, std::string_view row) {
        // Each missing name is listed and counted by itself, so one row can add up to five errors:
        // three nodes, a section and a material.
        const std::int32_t k = find(item, count, names);
        if (k > 0) return k;
        chk_.write_line(free_line({message}));
        chk_.write_line(free_line({"   Your input is: ", trim_right(item)}));
        chk_.write_line("    " + std::string(trim(row)));
        ++errors_;
        return 0;
    }

    void add_element(const std::string& name, const ElementRow& r, std::string_view row) {
        const Texts& t = texts();
        // Tested before the count is raised, so a full table is never written past its end.
        if (m_.NUMBER_ELEMENT >= m_.MAX_ELEMENT) {
            report_capacity_error(chk_, t.beyond_capacity, m_.MAX_ELEMENT, row, errors_);
            return;
        }
        // The place is taken before the lookups. An element with an unknown node, section or
        // material therefore stays in the table with 0 there, and later rows find its name as
        // used.
        const std::int32_t e = ++m_.NUMBER_ELEMENT;
        m_.ELEMENT_NAME(e) = Name20(name);
        m_.ELEMENT_NUMBER(e) = ++number_;
        for (std::int32_t k = 1; k <= 3; ++k) {
            const std::int32_t n =
                find_reported(r.item[static_cast<std::size_t>(k)], m_.NUMBER_NODE, m_.NODE_NAME, t.node_missing, row);
            // Nodes are stored by their number, whereas section and material below are stored by
            // their position in the table. The test keeps position 0, meaning not found, from
            // being used as an index.
            m_.ELEMENT_NODES(e, k) = n > 0 ? m_.NODE_NUMBER(n) : 0;
        }
        m_.ELEMENT_SECTION(e) = find_reported(r.item[4], m_.NUMBER_SECTION, m_.SECTION_NAME, t.section_missing, row);
        m_.ELEMENT_MATERIAL(e) =
            find_reported(r.item[5], m_.NUMBER_MATERIAL, m_.MATERIAL_NAME, t.material_missing, row);
        apply_end_codes(e, r);
    }

    // A "1" releases; any other character leaves the flag as it is.
    void apply_end_codes(std::int32_t e, const ElementRow& r) {
        for (std::size_t k = 0; k < ELEMENT_END_CODE_WIDTH; ++k) {
            const std::int32_t flag = static_cast<std::int32_t>(k) + 1;
            if (k < r.code_i.size() && r.code_i[k] == '1') m_.ELEMENT_RELEASE(e, flag) = 1;
            if (k < r.code_j.size() && r.code_j[k] == '1') m_.ELEMENT_RELEASE(e, 6 + flag) = 1;
        }
    }

    Model& m_;
    TextFile& chk_;
    // The last number given out; it is raised before use.
    std::int32_t number_;
    std::int32_t errors_ = 0;
};

}  // namespace

std::int32_t girder_at_grid_point(const Model& m, std::int32_t g, std::int32_t s) {
    // The negative codes, such as the -2 written for [GRID_EDA], name no other girder, so g stands
    // for itself. Positive codes may carry multiples of MAX_GIRDER on top of the girder, which is
    // why the decoder needs that size.
    const std::int32_t code = m.GRID_POINT_MAP(g, s);
    return code <= 0 ? g : point_code_girder(code, g, m.MAX_GIRDER);
}

void read_grid_element(Model& m, WorkFileSet& files) {
    BlockInput block(files);
    if (!block.find(ELEMENT_BLOCK_HEADER)) return;
    // Built only once the block is found, and after the elements already in the model are counted,
    // because its constructor takes the largest number from them.
    ElementRows rows(m, files);
    for_each_grid_row(block, 0, [&](const std::string& row) { rows.read(row); });
    if (rows.errors() > 0) stop_grid_block(files, texts().block_title, rows.errors());
}

}  // namespace ortelan
