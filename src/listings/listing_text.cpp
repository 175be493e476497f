/*
 * Builds short text pieces for listing records out of the trim, width and format helpers; no state
 * is kept between calls.
 */
#include "listings/listing_text.h"

#include <cstdio>

namespace ortelan::listing {

std::string adjust_right(std::string_view s) {
    std::string_view body = trim_right(s);
    // The blank count equals the bytes trimmed, so the length stays: "AB  " gives two blanks, then
    // "AB".
    return std::string(s.size() - body.size(), ' ') + std::string(body);
}

std::string right_adjusted_name(const Name20& name, std::size_t width) {
    // Fitting comes first, so the result has exactly `width` bytes; grid_member_label relies on
    // this when it takes substr(4) of 8.
    return adjust_right(fit_to_width(name.padded(), width));
}

std::string title_line(std::string_view title) { return free_line({trim(title)}); }

std::string release_flags_text(const Model& m, std::int32_t e, int first) {
    return format_line(
        "(6I1)", {m.ELEMENT_RELEASE(e, first), m.ELEMENT_RELEASE(e, first + 1), m.ELEMENT_RELEASE(e, first + 2),
                  m.ELEMENT_RELEASE(e, first + 3), m.ELEMENT_RELEASE(e, first + 4), m.ELEMENT_RELEASE(e, first + 5)});
}

std::string number_text(double v) { return std::string(trim(format_line("(F15.3)", {v}))); }

void write_warning_line(TextFile& chk, std::string_view record, bool to_standard_error) {
    chk.write_line(record);
    if (to_standard_error) {
        // Only the console copy is trimmed and converted; the listing gets the record as passed.
        std::fprintf(stderr, "%s\n", from_cp932(trim(record)).c_str());
        std::fflush(stderr);
    }
}

}  // namespace ortelan::listing
