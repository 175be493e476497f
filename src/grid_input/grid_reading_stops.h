#pragma once
// The stops and questions of a grid reading that several readers share:
//
// - the driver's fatal stop after a reading stage with errors, and its
//   question after the coordinates when errors or warnings were counted
//   (missing intersections), and its question after the deck loads when
//   warnings were counted; all begin with the count lines;
// - the stop at the end of a block whose reader examines the error count
//   itself ([GRID_COOR] with [GRID_LINE_GIRDER], the elevation corrections);
// - the question a block asks when girders and cross beams are ordered by the
//   program although the block needs them in the order of [GRID_GRID].
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grid_input/grid_block_frame.h"
#include "model/work_files.h"

namespace ortelan {

// The count lines: two blank lines, "Number of Errors   = " with the error
// count, a blank line, "Number of Warnings = " with the warning count.
void write_grid_reading_counts(WorkFileSet& files, const GridReading& reading);

// A Yes/No question of the grid reading, with the information icon;
// default_button 2 preselects No, 0 leaves the platform's default. True on Yes.
bool ask_grid_question(const std::string& text, const std::string& caption, int default_button);

// Ends the run at the user's request (exit status 3), the check listing
// flushed and the frame allowed to close.
[[noreturn]] void end_at_user_request(WorkFileSet& files, const char* reason);

// The fatal stop of a reading stage with errors: the count lines, the box
// "Error in Your Data, See *.chk ...", the check listing in the editor, the
// end (exit status 1).
[[noreturn]] void stop_grid_reading(WorkFileSet& files, const GridReading& reading);

// The question after the coordinates, asked when errors or warnings were
// counted: the count lines, a Yes/No box, the check listing in the editor.
// Errors end the run (exit status 1), and so does Yes (exit status 3). On No
// the warning count becomes 0 and the reading goes on; the check listing
// keeps what it holds and goes on from there.
void ask_about_missing_coordinates(WorkFileSet& files, GridReading& reading);

// The question after the deck loads, asked when warnings (and no errors)
// were counted: the count lines, a Yes/No box (No preselected). Yes ends the
// run at once (exit status 3), without the check listing in the editor; No
// goes on with the counts unchanged.
void ask_about_load_warnings(WorkFileSet& files, const GridReading& reading);

// The stop at the end of a block with errors: a line of one blank,
// `block_line`, "Number of Errors = " with the count, a line of one blank,
// the box (`box_first` followed by `box_see`), the editor, the end (exit
// status 1).
[[noreturn]] void stop_grid_block(WorkFileSet& files, std::string_view block_line, std::int32_t error_count,
                                  std::string_view box_first = "Error in Your Data,",
                                  std::string_view box_see = SEE_CHECK_LISTING_UPPER);

// The question of a block that needs the order of [GRID_GRID] while the
// program orders girders and cross beams: `listing_lines` go to the check
// listing as free-format lines, then a Yes/No box (information icon) shows
// `box_text`. Yes ends the run (exit status 3); No goes on.
void ask_about_automatic_order(WorkFileSet& files, const std::vector<std::string>& listing_lines,
                               const std::string& box_text);

}  // namespace ortelan
