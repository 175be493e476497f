#pragma once
// The check listing seen as a whole: what a run that ends on an input error
// says on standard error, whatever the window did (the first error lines of
// its check listing and where the listing is, so that the cause is never
// lost with a window that closed), and the totals written again at the end
// of a calculation whose later steps added warnings after the totals.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/work_files.h"

namespace ortelan {

inline constexpr std::size_t REPORTED_ERROR_LINES = 10;

// The first error lines (is_error_line) of a check listing's text, CP932,
// trailing blanks dropped, at most `count`; an unknown-input line comes with
// the row it means and the note on a value that is no number (up to two
// lines, up to a blank one).
std::vector<std::string> first_error_lines(const std::string& listing, std::size_t count = REPORTED_ERROR_LINES);

// Writes to `err` the check listing's path and its first error lines, in the
// terminal's encoding. Nothing when the run has no check listing.
void report_input_errors(const WorkFileSet& files, std::ostream& err);

// The totals of a check listing's text that warnings after its last
// "Number of Warnings =" line call for: that line's errors and warnings, the
// warnings increased by the lines after it that begin "Warning" (after
// blanks). nullopt when no such line follows, or the listing has no totals.
struct ListingTotals {
    std::int32_t errors = 0;
    std::int32_t warnings = 0;
};
std::optional<ListingTotals> totals_after_late_warnings(const std::string& listing);

// At the end of a calculation: when warnings follow the check listing's
// totals, the totals again (as the model check writes them) in the check
// listing and the input's text window, so that the last count the person
// sees holds every warning.
void write_late_warning_totals(WorkFileSet& files);

}  // namespace ortelan
