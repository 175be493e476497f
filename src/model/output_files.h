#pragma once
// Output files that stand complete or not at all: one is opened through the
// write-error retry box, and one that could not be written whole is removed
// and the run ends (exit status 4) after a line in the check listing and the
// write-error box.
#include <filesystem>
#include <string>
#include <string_view>

#include "model/work_files.h"
#include "runtime/workfile.h"

namespace ortelan {

// The CP932 text of a path for messages and listings.
std::string path_message_text(const std::filesystem::path& p);

// A line in the check listing about an output file: " Write Error: ", the
// path without trailing blanks, then `what` (all CP932).
void write_output_error_line(WorkFileSet& files, std::string_view cp932_path, std::string_view what);

// Reports an output file that could not be written completely: a line in the
// check listing, then the write-error box naming the file and the reason, and
// the program ends with exit status 4 (ProgramEnd).
[[noreturn]] void end_on_output_failure(WorkFileSet& files, const std::string& cp932_path, const std::string& reason);

// Opens `path` for writing through the retry box with `box_text`; Cancel
// leaves a line in the check listing that the file was not written, then
// the program ends with exit status 4.
void open_output_or_end(WorkFileSet& files, TextFile& file, const std::filesystem::path& path,
                        std::string_view box_text);

// A file that could not be written completely (a failed write or close) is
// removed, so that it never looks finished, and reported as
// end_on_output_failure does.
[[noreturn]] void end_on_incomplete_file(WorkFileSet& files, const std::filesystem::path& path,
                                         const std::string& failure);

// Closes the output file at `path` after its last line. `written` tells
// whether every line went out, `write_failure` why not. A file not written
// whole is deleted at close; then, or when the close itself failed, the run
// ends as end_on_incomplete_file does, naming the write's or the close's
// failure.
void close_output_or_end(WorkFileSet& files, TextFile& file, const std::filesystem::path& path, bool written,
                         std::string write_failure);

}  // namespace ortelan
