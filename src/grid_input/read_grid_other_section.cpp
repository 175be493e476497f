#include "grid_input/read_grid_other_section.h"

#include <algorithm>
#include <string>

#include "grid_input/grid_block_frame.h"
#include "grid_input/grid_reading_stops.h"
#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

inline constexpr BlockHeader OTHER_SECTION_HEADER = grid_block_header("[SECT");

// The numbers of the block's sections count on from here.
constexpr std::int32_t OTHER_SECTION_NUMBER_BASE = 60000;

struct Texts {
    std::string block_title = to_cp932("221.その他の断面定数 [SECTION]");
    std::string unknown_input = to_cp932(" Unknown input in 221.その他の断面定数 [SECTION]");
    std::string used_before = to_cp932(" 221.その他の断面定数 [SECTION]Name of SECTION is used before: ");
    std::string beyond_capacity =
        to_cp932(" 221.その他の断面定数 [SECTION] Too many sections for the section table, MAX_SECTION =");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// Numbers the sections first..last 60000 + 1, 60000 + 2, ..., or, when one
// of the sections before `first` already holds such a number, on from the
// largest number of those sections.
void number_other_sections(Model& m, std::int32_t first, std::int32_t last) {
    const std::int64_t highest = OTHER_SECTION_NUMBER_BASE + (last - first + 1);
    std::int32_t largest = OTHER_SECTION_NUMBER_BASE;
    bool taken = false;
    for (std::int32_t k = 1; k < first; ++k) {
        const std::int32_t n = m.SECTION_NUMBER(k);
        largest = std::max(largest, n);
        if (n > OTHER_SECTION_NUMBER_BASE && n <= highest) taken = true;
    }
    const std::int32_t base = taken ? largest : OTHER_SECTION_NUMBER_BASE;
    for (std::int32_t k = first; k <= last; ++k) m.SECTION_NUMBER(k) = base + (k - first + 1);
}

}  // namespace

void read_grid_other_section(Model& m, WorkFileSet& files) {
    const Texts& t = texts();
    BlockInput block(files);
    if (!block.find(OTHER_SECTION_HEADER)) return;
    TextFile& chk = files.chk();
    const std::int32_t first = m.NUMBER_SECTION + 1;
    std::int32_t errors = 0;
    bool full = false;
    for_each_grid_row(block, 0, [&](const std::string& row) {
        if (full) return;
        std::string name;
        double values[4] = {0.0, 0.0, 0.0, 0.0};
        if (!read_free(row, text_item(name, OTHER_SECTION_NAME_WIDTH), values[0], values[1], values[2], values[3])) {
            // An empty line, the message, a line of four blanks, and the row
            // on a line of its own.
            chk.write_line("");
            chk.write_line(free_line({t.unknown_input}));
            chk.write_line("    ");
            chk.write_line(std::string(trim(row)));
            write_non_finite_note(chk, row);
            ++errors;
            return;
        }
        if (const std::int32_t earlier = find_line_index_silently(name, m.NUMBER_SECTION, m.SECTION_NAME);
            earlier > 0) {
            chk.write_line(free_line({t.used_before}));
            chk.write_line(free_line({"    ", m.SECTION_NAME(earlier).trimmed()}));
            ++errors;
            return;
        }
        if (m.NUMBER_SECTION >= m.MAX_SECTION) {
            // The table is full: this row and the rest of the block are not read.
            report_capacity_error(chk, t.beyond_capacity, m.MAX_SECTION, row, errors);
            full = true;
            return;
        }
        const std::int32_t k = ++m.NUMBER_SECTION;
        m.SECTION_NAME(k) = name;
        m.SECTION_AREA(k) = values[0];
        m.SECTION_IY(k) = values[1];
        m.SECTION_IZ(k) = values[2];
        m.SECTION_J(k) = values[3];
    });
    number_other_sections(m, first, m.NUMBER_SECTION);
    if (errors > 0) stop_grid_block(files, t.block_title, errors);
}

}  // namespace ortelan
