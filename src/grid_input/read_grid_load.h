#pragma once
// The deck-load block of a grid input ("[GRID_LOAD", or "[GRID_LOAD_NEW" for
// the new form whose line and surface rows each cover one range of cross
// beams): line, strip and surface loads between two bounding lines, the
// girder self-weight and haunch rows, and, through their own readers, the
// point, snow, live-load and end-slab rows. The helpers below are shared by
// the row readers that fill the DeckLoadTable.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// Fills the DeckLoadTable from the block. At every start: the end values and
// their flags cleared, the kind codes 1..4, no live-load request, no lane, no
// snow strip, no deck or point load, the old form; a time-dependent grid
// (GIRDER_TYPE 5) reads nothing more. Errors are listed in the check listing
// and added to error_count; when the count is positive after the block, the
// count lines and the box follow, the check listing is shown and the run ends
// (exit status 1).
void read_grid_load(Model& m, WorkFileSet& files, std::int32_t& error_count);

// The error lines of a row: four blanks, `message` as a
// free-format line, "  INPUT is =  " and the trimmed row; one error more.
void report_grid_load_row(WorkFileSet& files, std::string_view message, std::string_view row,
                          std::int32_t& error_count);

// A new deck load (NUMBER_DECK_LOAD + 1) with its kind, name, lines and
// value; 0 when MAX_DECK_LOAD loads are held already (the row is then listed
// as an error and counted).
std::int32_t add_deck_load(Model& m, WorkFileSet& files, std::int32_t kind, std::string_view name, std::int32_t line_1,
                           std::int32_t line_2, double value, std::string_view row, std::int32_t& error_count);

// The state every deck-load reading starts from: no deck load, point load
// or snow strip, the lines and intervals of the rows cleared, no live-load
// request, the old form, type codes 1..4 in order.
void clear_deck_load_table(Model& m);

// The first deck load of that name, 0 when there is none (nothing listed).
std::int32_t find_deck_load(const Model& m, std::string_view name);

// The interval range of a row that names two cross beams by index: lo the
// smaller, hi the larger; the same cross beam twice covers the interval that
// starts there, but the last cross beam twice covers nothing (hi = lo).
struct SwayRange {
    std::int32_t lo = 0;
    std::int32_t hi = 0;
};
SwayRange sway_range(std::int32_t a, std::int32_t b, std::int32_t number_sway);

// Trimmed `word`, three blanks and trimmed `name`: the end of most context
// texts of the look-ups.
std::string row_context(std::string_view prefix, std::string_view word, std::string_view name);

}  // namespace ortelan
