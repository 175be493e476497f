#pragma once
// The fatal end of a run on an input error: every block reader that has found
// errors in its block leaves through here.
#include <string>
#include <string_view>

#include "model/work_files.h"
#include "runtime/program_end.h"

namespace ortelan {

// The run's check listing (CP932 path); empty when none is known.
std::string check_listing_path(const WorkFileSet& files);
// A stop box's text followed by a line naming the check listing ("Check
// listing: " and its path), so that the person at the window knows where to
// look; the text alone where nobody answers boxes (platform().interactive()
// is false: the end of the run names the listing on standard error).
std::string with_check_listing_path(std::string_view box_text, const WorkFileSet& files);

// Flushes the check listing and opens it in the text editor, waiting until it
// is closed. False when no editor could be started (or no listing is known).
bool show_check_listing(WorkFileSet& files);

// Lets the frame close again, shows the reader's own message box (OK,
// information icon) with box_text and caption (CP932) and the check
// listing's path (with_check_listing_path), opens the check
// listing in the text editor and waits until it is closed, then ends the
// program with `status`: 1, or 4 where the input names a file that cannot be
// read (throws ProgramEnd). The check listing is flushed first, so the editor
// shows every line written so far.
[[noreturn]] void stop_on_input_error(WorkFileSet& files, std::string_view box_text, std::string_view caption,
                                      int status = EXIT_INPUT_ERROR);

// The stop of a reader whose box says all: lets the frame close again,
// flushes the check listing, shows the box (OK, information icon) and ends
// the program with `status` (1 unless given) and `reason` (throws
// ProgramEnd); the check listing is not opened. The calculation steps end
// through here too, with their own status.
[[noreturn]] void stop_with_box_only(WorkFileSet& files, std::string_view box_text, std::string_view caption,
                                     std::string reason, int status = EXIT_INPUT_ERROR);

}  // namespace ortelan
