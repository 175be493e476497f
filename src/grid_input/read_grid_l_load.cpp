/*
 * Gives every counted node two P1 intensities and every counted element four, first as defaults
 * and then as the block's rows override them. Rows are applied in block order, so where two rows
 * select the same name the later one holds. The nodes, elements, their names and METAL_E must be
 * in the Model before the call, since the defaults and the name matching rest on them.
 */
#include "grid_input/read_grid_l_load.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "grid_input/grid_block_frame.h"
#include "grid_input/grid_reading_stops.h"
#include "model/grid_common.h"
#include "model_input/block_frame.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

inline constexpr BlockHeader L_LOAD_HEADER = grid_block_header("[GRID_L_L");

// Bytes of a text item of a row.
constexpr std::size_t ITEM_WIDTH = 256;

struct Texts {
    std::string title = to_cp932("127.L活荷重の定義[GRID_L_LOAD]");
    std::string block_line = to_cp932("L活荷重P1のユーザ入力 127.[GRID_L_LOAD]");
    std::string box = to_cp932("127.L活荷重の定義　Error in Your Data,");
    std::string elements = to_cp932("要");
    std::string all = to_cp932("全");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// Whether a table name is one a row selects: every name, the whole name, or
// every name that begins with the row's text.
bool selected(const Name20& name, std::string_view wanted, bool every, bool whole) {
    if (every) return true;
    // With names G1 and G10, the text G1 selects both by prefix, but only G1 when the whole name
    // is asked for.
    if (whole) return name.trimmed() == wanted;
    return starts_with(name.padded(), wanted);
}

// Runs before the block is sought, so a grid without the block, or a name no row selects, keeps
// these values. Bending is 10.0 and shear 12.0, or 1.0 and 1.2 in the older units.
void fill_defaults(Model& m) {
    const bool kn_units = !uses_older_units(m.METAL_E);
    const double bending = kn_units ? 10.0 : 1.0;
    const double shear = kn_units ? 12.0 : 1.2;
    for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n) {
        m.NODE_LLOAD_P1(n, 1) = bending;
        m.NODE_LLOAD_P1(n, 2) = shear;
    }
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) {
        m.ELEMENT_LLOAD_P1(e, 1) = bending;
        m.ELEMENT_LLOAD_P1(e, 2) = bending;
        m.ELEMENT_LLOAD_P1(e, 3) = shear;
        m.ELEMENT_LLOAD_P1(e, 4) = shear;
    }
}

// Applies one row; false when it cannot be read.
bool apply_row(Model& m, const std::string& row) {
    std::string what;
    std::string which;
    std::string how;
    double v[4] = {0.0, 0.0, 0.0, 0.0};
    auto texts_and = [&](int numbers) {
        FreeReader r(row);
        r.next_text(what, ITEM_WIDTH).next_text(which, ITEM_WIDTH).next_text(how, ITEM_WIDTH);
        for (int k = 0; k < numbers; ++k) r.next(v[k]);
        return r.ok();
    };
    int numbers = 4;
    // The longer form is tried first, because two numbers would also be read from a row holding
    // four. Each try starts a new reader at the row's beginning.
    if (!texts_and(4)) {
        numbers = 2;
        if (!texts_and(2)) return false;
    }
    const bool elements = starts_with(what, texts().elements);
    // Any row not marked as an element row is a node row, which uses only the first two numbers.
    if (elements && numbers < 4) return false;

    const std::string_view wanted = trim_right(which);
    const bool every = starts_with(which, texts().all);
    const bool whole = starts_with(how, "N") || starts_with(how, "n");
    if (elements) {
        for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) {
            if (!selected(m.ELEMENT_NAME(e), wanted, every, whole)) continue;
            for (int c = 1; c <= 4; ++c) m.ELEMENT_LLOAD_P1(e, c) = v[c - 1];
        }
    } else {
        for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n) {
            if (!selected(m.NODE_NAME(n), wanted, every, whole)) continue;
            m.NODE_LLOAD_P1(n, 1) = v[0];
            m.NODE_LLOAD_P1(n, 2) = v[1];
        }
    }
    // A row whose name matches nothing still counts as read and changes nothing.
    return true;
}

}  // namespace

void read_grid_l_load(Model& m, WorkFileSet& files) {
    fill_defaults(m);

    BlockInput block(files);
    if (!block.find(L_LOAD_HEADER)) return;
    std::int32_t errors = 0;
    // Reading goes on after a bad row, so one run lists them all before the stop.
    for_each_grid_row(block, 0, [&](const std::string& row) {
        if (apply_row(m, row)) return;
        write_unknown_input_in(files.chk(), texts().title, row);
        ++errors;
    });
    if (errors == 0) return;

    stop_grid_block(files, texts().block_line, errors, texts().box);
}

}  // namespace ortelan
