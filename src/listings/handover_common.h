#pragma once
// What the two hand-over writers share: opening a file through the retry
// box, writing it, and ending the run when it cannot be written completely.
// Internal to the listings library.
#include <filesystem>
#include <functional>

#include "listings/listing_text.h"
#include "model/work_files.h"

namespace ortelan::handover {

// Opens `path` through the retry box (Cancel: a check-listing line, then the
// end with status 4), lets `write` fill the file, and closes it. A failed
// write or close removes the file, reports it in the check listing and ends
// the program with status 4.
void write_handover_file(WorkFileSet& files, const std::filesystem::path& path,
                         const std::function<void(listing::LineWriter&)>& write);

// A warning line in the check listing about a hand-over file (CP932 `what`
// follows the file's path relative to the results folder).
void write_handover_warning(WorkFileSet& files, const std::filesystem::path& path, std::string_view what);

}  // namespace ortelan::handover
