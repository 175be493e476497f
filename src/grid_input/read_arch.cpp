#include "grid_input/read_arch.h"

#include <cstdint>
#include <functional>
#include <string>

#include "grid_input/arch_reading.h"
#include "grid_input/grid_block_frame.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

inline constexpr BlockHeader ARCH_BLOCK_HEADER = grid_block_header("[ARCH");

struct Texts {
    std::string plane_grid = to_cp932(" 225.[ARCH]: アーチ部材は3次元の格子(ANALYSIS_TYPE 3D)でのみ生成できます。");
    std::string plane_grid_reason = to_cp932("   この入力の格子は平面(2D)です。");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// Reads one pass of the block from its header, handing every row to
// `row_action` until the end line, the end of the input or an error that ends
// the reading. True when the end line was reached.
bool read_pass(BlockInput& block, ArchReading& r, const std::function<void(const std::string& row)>& row_action) {
    if (!block.find(ARCH_BLOCK_HEADER)) return false;
    std::string row;
    while (!r.reading_ended) {
        const BlockRow kind = block.next_row(row);
        if (kind == BlockRow::EndLine) return true;
        if (kind == BlockRow::EndOfFile) return false;
        row_action(row);
    }
    return false;
}

}  // namespace

void read_sway_row(ArchReading&, const std::string&) {}

void build_arch_order(ArchReading&) {}

void read_arch(Model& m, WorkFileSet& files, const GridNumbering& numbering) {
    BlockInput block(files);
    if (!block.find(ARCH_BLOCK_HEADER)) return;
    if (!m.MODEL_3D) {
        TextFile& chk = files.chk();
        chk.write_line(blank_line());
        chk.write_line(free_line({texts().plane_grid}));
        chk.write_line(free_line({texts().plane_grid_reason}));
        chk.write_line(blank_line());
        stop_reading(files, "Error in Your Data,", SEE_CHECK_LISTING_UPPER);
    }

    ArchReading r(m, files, numbering);
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) m.ARCH_INT_1(s) = -1;

    // Every number an arch node or third point can take is known before
    // anything is made: the cross beams and one virtual number per AR_SWAY row.
    std::int32_t sway_rows = 0;
    read_pass(block, r, [&](const std::string& row) {
        if (arch_row_kind(row) == ArchRowKind::Sway) ++sway_rows;
    });
    r.reserve_arch_numbers(sway_rows);

    ArchColumnRows columns(r);
    bool complete = read_pass(block, r, [&](const std::string& row) {
        if (columns.expecting_line()) {
            columns.take_line(row);
            return;
        }
        const ArchRowKind kind = arch_row_kind(row);
        if (kind == ArchRowKind::Column) columns.start_row(row);
        if (kind == ArchRowKind::GirderLateral) read_lateral_row(r, row, LateralKind::Girder);
    });
    r.rib_first_element = m.NUMBER_ELEMENT;

    if (complete) {
        complete = read_pass(block, r, [&](const std::string& row) {
            if (arch_row_kind(row) == ArchRowKind::Sway) read_sway_row(r, row);
        });
    }
    if (complete) {
        if (r.number_arch > 0) build_arch_order(r);
        if (r.order_complete) generate_arch_ribs(r);
        r.pass3_first_node = m.NUMBER_NODE + 1;
        read_pass(block, r, [&](const std::string& row) {
            const ArchRowKind kind = arch_row_kind(row);
            if (kind == ArchRowKind::ArchLateral) read_lateral_row(r, row, LateralKind::Arch);
            if (kind == ArchRowKind::Section) read_arch_section_row(r, row);
        });
        warn_uncovered_ribs(r);
    }

    if (r.errors > 0) stop_reading_with_count(files, "Number of Errors = ", r.errors, "Error in Your Data,");
}

}  // namespace ortelan
