/*
 * Searches the deck lines before the girders, so a name found in both gives the positive line
 * index.
 */
#include "grid_input/load_line_reference.h"

#include "model/lookup.h"

namespace ortelan {

std::int32_t find_load_line_reference(const Model& m, std::string_view name, std::int32_t& error_count,
                                      TextFile* listing, std::string_view message) {
    if (const std::int32_t line = find_line_index_silently(name, m.NUMBER_LINE, m.LINE_NAME); line > 0) return line;
    // Negating a failed search's 0 still gives 0.
    return -find_line_index(name, error_count, listing, m.NUMBER_GIRDER, m.GIRDER_NAME, message);
}

}  // namespace ortelan
