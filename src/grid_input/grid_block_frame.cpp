/*
 * Gives grid block readers their table of known headers, row loop, key test, range-bound lookup
 * and listing of unrecognised rows. for_each_grid_row pulls rows from the block and passes them to
 * the reader's callback, which can test them with has_key and hand the rest to
 * report_grid_unknown_input. Lookup misses and unknown rows raise the count in the GridReading
 * passed along, so faults add up without ending the run here.
 */
#include "grid_input/grid_block_frame.h"

#include "model/lookup.h"

namespace ortelan {

// A prefix must be long enough to tell its block from its neighbours: "[LOAD]" keeps its closing
// bracket because "[LOAD" would also match [LOAD_NODE] and [LOAD_ELEM].
std::span<const NamedBlockHeader> grid_input_headers() {
    // The left-adjusted prefixes are those of the model generation's
    // pass-through blocks.
    static constexpr NamedBlockHeader headers[] = {
        {"[GRID_OPTION]", GRID_OPTION_HEADER},
        {"[GRID_COMMON]", GRID_COMMON_HEADER},
        {"[GRID_GRID]", GRID_GRID_HEADER},
        {"[GRID_EDA]", grid_block_header("[GRID_EDA")},
        {"[GRID_COOR]", grid_block_header("[GRID_COOR")},
        {"[GRID_LINE_GIRDER]", grid_block_header("[GRID_LINE")},
        {"[GRID_SWAY_DEL]", grid_block_header("[GRID_SWAY")},
        {"[GRID_Z_NEW_MODIFY]", grid_block_header("[GRID_Z_NEW_MO")},
        {"[GRID_Z_MODIFY]", grid_block_header("[GRID_Z_MO")},
        {"[GRID_SECTION]", grid_block_header("[GRID_SECT")},
        {"[MATERIAL]", grid_block_header("[MATE")},
        {"[SECTION]", grid_block_header("[SECT")},
        {"[NODE]", grid_block_header("[NODE")},
        {"[ELEMENT]", grid_block_header("[ELEM")},
        {"[GRID_SPAN]", grid_block_header("[GRID_SPAN")},
        {"[BOUNDARY]", grid_block_header("[BOUN")},
        {"[GRID_LOAD]", grid_block_header("[GRID_LOAD")},
        {"[FATIGUE]", grid_block_header("[FATI")},
        {"[GRID_I_LENGTH]", grid_block_header("[GRID_I_L")},
        {"[ARCH]", grid_block_header("[ARCH")},
        {"[GRID_TINNKA]", {"[GRID_T"}},
        {"[LOAD]", {"[LOAD]"}},
        {"[LOAD_NODE]", {"[LOAD_N"}},
        {"[LOAD_ELEM]", {"[LOAD_E"}},
        {"[DISPLACEMENT]", {"[DISP"}},
        {"[TRAIN]", {"[TRAI"}},
        {"[GRID_AT_SAME_TIME]", {"[GRID_AT_"}},
        {"[SPRING_ELEMENT]", {"[SPRING"}},
        {"[GRID_L_LOAD]", {"[GRID_L_L"}},
        {"[GRID_SLAB_SECTION]", {"[GRID_SLAB_SEC"}},
        {"[GRID_SLAB_LOAD_POSITION]", {"[GRID_SLAB_LOAD_P"}},
        {"[GRID_SLAB_LOAD_STEP]", {"[GRID_SLAB_LOAD_S"}},
        {"[GRID_CREEP_SECTION]", {"[GRID_CREEP_SEC"}},
        {"[GRID_SHRINK_SECTION]", {"[GRID_SHRINK_SEC"}},
        {"[GRID_PLUS_TEMP_SECTION]", {"[GRID_PLUS_TEMP_SEC"}},
        {"[GRID_MINUS_TEMP_SECTION]", {"[GRID_MINUS_TEMP_SEC"}},
        {"[GRID_SLAB_CREEP_FORCE]", {"[GRID_SLAB_CREEP"}},
        {"[GRID_SLAB_SHRINK_FORCE]", {"[GRID_SLAB_SHRINK"}},
        {"[GRID_SLAB_PLUS_TEMP_FORCE]", {"[GRID_SLAB_PLUS_T"}},
        {"[GRID_SLAB_MINUS_TEMP_FORCE]", {"[GRID_SLAB_MINUS_T"}},
    };
    return headers;
}

// The key matches as a prefix, so where one key begins another, the longer one must be tested
// first.
bool has_key(std::string_view row, std::string_view key) { return is_block_header(row, BlockHeader{key}); }

GridBlockEnd for_each_grid_row(BlockInput& block, std::int32_t line_limit,
                               const std::function<void(const std::string& row)>& row_action) {
    // One buffer serves the whole loop, so an action that needs a row after it returns must copy
    // it.
    std::string row;
    // With a limit of 3, n runs 0, 1, 2 and the loop ends without reading a fourth line; an end
    // line met earlier gives EndLine instead.
    for (std::int32_t n = 0; line_limit <= 0 || n < line_limit; ++n) {
        const BlockRow r = block.next_row(row);
        if (r == BlockRow::EndOfFile) return GridBlockEnd::EndOfFile;
        if (r == BlockRow::EndLine) return GridBlockEnd::EndLine;
        row_action(row);
    }
    return GridBlockEnd::LineLimit;
}

std::int32_t find_range_bound(const Name20& name, std::int32_t zero_means, std::int32_t count, const Vec<Name20>& names,
                              std::string_view prefix, WorkFileSet& files, GridReading& reading) {
    // The first byte decides: "0" and "012" both give zero_means, with no lookup and no error
    // counted.
    if (starts_with(name.padded(), "0")) return zero_means;
    // Names count from 1, so a result of 0 must be tested before it is used as an index.
    return find_line_index(name.padded(), reading.ERROR_COUNT, &files.chk(), count, names, prefix);
}

void report_grid_unknown_input(WorkFileSet& files, std::string_view block_title, std::string_view row,
                               GridReading& reading) {
    write_unknown_input_in(files.chk(), block_title, row);
    ++reading.ERROR_COUNT;
}

}  // namespace ortelan
