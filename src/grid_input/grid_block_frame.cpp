#include "grid_input/grid_block_frame.h"

#include "model/lookup.h"

namespace ortelan {

bool has_key(std::string_view row, std::string_view key) { return is_block_header(row, BlockHeader{key}); }

GridBlockEnd for_each_grid_row(BlockInput& block, std::int32_t line_limit,
                               const std::function<void(const std::string& row)>& row_action) {
    std::string row;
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
    if (starts_with(name.padded(), "0")) return zero_means;
    return find_line_index(name.padded(), reading.ERROR_COUNT, &files.chk(), count, names, prefix);
}

void report_grid_unknown_input(WorkFileSet& files, std::string_view block_title, std::string_view row,
                               GridReading& reading) {
    write_unknown_input_in(files.chk(), block_title, row);
    ++reading.ERROR_COUNT;
}

}  // namespace ortelan
