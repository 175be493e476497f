#pragma once
// The named load cases of a grid run (CASE_NAME, CASE_OUTPUT_ORDER,
// NUMBER_CASE_NAME), the positions of the derived cases (LoadCaseIndex) and
// the case of every deck load and point load, built at the end of the
// reading, with the deck-continuity checks before and the span table after
// (deck_continuity.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "model/stored_case_names.h"
#include "model/work_files.h"

namespace ortelan {

// What the build reads besides the Model: the names of the input it belongs
// to (CP932, without blank padding) and of its before-composite input. The
// grid reading gives its own; the card-image reading gives its own too.
struct GridLoadCaseSource {
    std::string INPUT_BASE_NAME;        // base name without extension
    std::string INPUT_STEM;             // folder and base name
    std::string FILENAME_BEFORE;        // the before-composite input, folder and base name
    std::string FILENAME_BEFORE_GIVEN;  // the name as the input gives it
    // The after-composite pass of a card-image input: its before-composite
    // run is its own first pass, whose cases stand in this run's store.
    bool OWN_FIRST_PASS = false;
};

// Builds, in this order:
//  1. the discontinuous panels, the top line's and the other lines' jumps
//     (deck_continuity.h); every CASE_SLOT entry 0;
//  2. for GIRDER_TYPE 3 and 4 the cases of the before-composite run, read
//     from the start of its result store (this run's own `result_store`,
//     rewound, on a card-image input's own pass; otherwise the store in the
//     before-composite run's results folder) and carried over with the
//     prefixes "前_", "前n_"; CASE_MARK_3 their count, CASE_MARK_5 the
//     position of their dead-plus-snow total (else their count). An
//     after-composite input that names itself as its before-composite input
//     is an input error (exit status 1); a store that is missing, empty,
//     unreadable or holds a count outside 0..MAX_CASE_NAME - 2 ends the run
//     with exit status 4;
//  3. COMBINATION_MARK 0 and "NO_LOAD_CASE" after the carried cases;
//  4. one case per distinct deck-load and point-load case name (the name up
//     to its first single-byte "_"), DECK_LOAD_CASE and POINT_LOAD_CASE;
//  5. the time-dependent cases of GIRDER_TYPE 5 (the table starts again) or
//     the dead and snow totals (CASE_MARK_1);
//  6. the live-load extremes and combinations of the requested kinds with
//     their CASE_SLOT entries, CASE_MARK_2 and COMBINATION_MARK (none in
//     GIRDER_TYPE 2, whose crowd request is cleared); the count fixed
//     (NUMBER_TIME_DEPENDENT_CASE for type 5, 0 for three cases or fewer),
//     CASE_MARK_4;
//  7. the before-plus-after combinations (GIRDER_TYPE 4, or 3 with
//     BEFORE_PLUS_AFT 1);
//  8. CASE_OUTPUT_ORDER the identity;
//  9. the carriageway edges, SPAN_LANE, the span table and its listing.
// A name that would go beyond MAX_CASE_NAME - 2 cases ends the run (check
// listing lines, box, editor, exit status 1) before it is written.
void build_grid_load_cases(Model& m, WorkFileSet& files, BinaryFile& result_store, const GridLoadCaseSource& source);

// A deck-load or point-load name cut before its first underscore at byte
// position 2 or later that is a single-byte character; without one, the
// whole name (at most 20 bytes), a double-byte character begun in byte 20
// dropped. No trailing blanks.
std::string cut_name_at_underscore(std::string_view name);

// The cases of a before-composite run made this run's first cases, in place:
// "前_" before each name (names beginning "打設Step" or "Step" stay as they
// are), or, once a name that already carries "前_" or "前n_" has raised the
// level, "前<level + 1>_"; a name "前_..." becomes "前1_...". Each result is
// cut to 20 bytes on a character boundary. Returns the position of the last
// dead-plus-snow total ("前_[死荷重+雪荷重]", or the carried before-plus-after
// total), 0 when there is none. Names that end up equal are listed in the
// check listing.
std::int32_t carry_before_composite_names(std::vector<Name20>& names, TextFile& chk);

}  // namespace ortelan
