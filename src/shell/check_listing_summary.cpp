/*
 * Takes the check listing as text read back from disk and gets its facts from the lines
 * themselves, not from counters in memory. One path picks the first error lines and prints them
 * for the terminal; the other finds the last totals, counts the warnings after them and appends
 * new totals. Both split the text into views that point into the caller's string, so that string
 * must outlive the views.
 */
#include "shell/check_listing_summary.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "model_input/block_frame.h"
#include "platform/system.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

// The lines of a listing's text, without their line ends.
std::vector<std::string_view> listing_lines(const std::string& listing) {
    std::vector<std::string_view> lines;
    // A line end at the very end of the text adds no empty line: "a\r\n\nb\n" gives "a", "" and
    // "b".
    for (std::size_t start = 0; start < listing.size();) {
        std::size_t end = listing.find('\n', start);
        if (end == std::string::npos) end = listing.size();
        std::string_view line = std::string_view(listing).substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string read_whole_file(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as written, carriage returns included; listing_lines drops
    // those. A file that does not open gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The count after the "=" of a totals line; 0 when it does not read.
std::int32_t count_of(std::string_view line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return 0;
    std::int32_t n = 0;
    // Reading stops at the first character that is no digit: "= 12 x" gives 12, and "= -3" gives
    // 0.
    for (char ch : trim(line.substr(eq + 1))) {
        if (ch < '0' || ch > '9') break;
        n = n * 10 + (ch - '0');
    }
    return n;
}

}  // namespace

std::vector<std::string> first_error_lines(const std::string& listing, std::size_t count) {
    // An unknown-input line is followed by the row it means and, for a value
    // that is no number, a note naming it: up to two lines, up to a blank one.
    constexpr int ROW_AND_NOTE = 2;
    std::vector<std::string> lines;
    int explaining_lines = 0;
    for (std::string_view line : listing_lines(listing)) {
        // The limit counts explaining lines too, so an unknown-input line that fills the last
        // place comes without its row.
        if (lines.size() >= count) break;
        line = trim_right(line);
        if (explaining_lines > 0 && !line.empty()) {
            lines.emplace_back(line);
            --explaining_lines;
        } else if (is_error_line(line)) {
            lines.emplace_back(line);
            explaining_lines = is_unknown_input_line(line) ? ROW_AND_NOTE : 0;
        } else {
            explaining_lines = 0;
        }
    }
    return lines;
}

void report_input_errors(const WorkFileSet& files, std::ostream& err) {
    const std::filesystem::path& path = files.WORK_FILE_NAME[WF_CHK];
    std::error_code ec;
    // With the error_code overload a missing file means no output instead of an exception.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return;
    const std::string listing = read_whole_file(path);
    err << "ortelan-solverx: the input has errors; the check listing is " << path.string() << '\n';
    for (const std::string& line : first_error_lines(listing)) err << "  " << to_terminal_text(line) << '\n';
    err.flush();
}

std::optional<ListingTotals> totals_after_late_warnings(const std::string& listing) {
    std::optional<ListingTotals> totals;
    std::int32_t late = 0;
    std::int32_t errors = 0;
    for (std::string_view line : listing_lines(listing)) {
        const std::string_view text = trim(line);
        if (text.find("Number of Errors") != std::string_view::npos) {
            errors = count_of(text);
        } else if (text.find("Number of Warnings") != std::string_view::npos) {
            // Each totals block replaces the one before and restarts the count. Errors 0 and
            // warnings 2 followed by three "Warning" lines give 0 and 5.
            totals = ListingTotals{errors, count_of(text)};
            late = 0;
        } else if (text.starts_with("Warning")) {
            ++late;
        }
    }
    if (!totals || late == 0) return std::nullopt;
    totals->warnings += late;
    return totals;
}

void write_late_warning_totals(WorkFileSet& files) {
    TextFile& chk = files.chk();
    if (!chk.is_open() || files.WORK_FILE_NAME[WF_CHK].empty()) return;
    // The listing is read back through a second stream, which sees only what has left this one's
    // buffer.
    chk.flush();
    const std::optional<ListingTotals> totals =
        totals_after_late_warnings(read_whole_file(files.WORK_FILE_NAME[WF_CHK]));
    if (!totals) return;
    const std::string lines[] = {blank_line(),
                                 blank_line(),
                                 free_line({"   Number of Errors   = ", totals->errors}),
                                 blank_line(),
                                 free_line({"   Number of Warnings = ", totals->warnings}),
                                 blank_line()};
    // The first blank record goes to the listing only; the window starts with the second.
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        chk.write_line(lines[i]);
        if (i > 0) write_window_line(files, lines[i]);
    }
}

}  // namespace ortelan
