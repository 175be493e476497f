/*
 * Scans the input once from its start, with one flag for being inside the block, and returns the
 * block's lines as unparsed rows.
 */
#include "stages/stage_blocks.h"

#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/workfile.h"

namespace ortelan {

std::vector<std::string> read_stage_block_rows(TextFile& input, std::string_view prefix) {
    constexpr std::size_t RECORD_LENGTH = 512;
    std::string lower(prefix);
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    std::vector<std::string> rows;
    // Callers may ask for blocks in any order, since no earlier read position matters.
    if (!input.rewind()) return rows;
    bool inside = false;
    std::string record;
    for (;;) {
        const ReadLine r = input.read_line(record, RECORD_LENGTH);
        // A read error ends the block like the end of input: rows gathered so far are still
        // returned.
        if (r == ReadLine::End || r == ReadLine::Error) break;
        // A record cut at its limit keeps whole characters only.
        if (r == ReadLine::TooLong) record.resize(prefix_on_boundary(record, RECORD_LENGTH));
        std::string_view row = record;
        const std::size_t first = row.find_first_not_of(' ');
        row = first == std::string_view::npos ? std::string_view() : row.substr(first);
        if (!inside) {
            inside = row.starts_with(prefix) || row.starts_with(lower);
            continue;
        }
        if (row.starts_with("[E") || row.starts_with("[e")) break;
        // Blank lines stay as empty rows, so parsing must tolerate them.
        rows.emplace_back(row);
    }
    return rows;
}

}  // namespace ortelan
