#pragma once
// Pieces shared by the node and member detail tables: the page head, the
// table heading's lead, the printed value of an exact zero and the final
// check of the listing. Internal to the listings library.
#include <cstdint>
#include <string>
#include <string_view>

#include "listings/listing_text.h"
#include "model/work_files.h"

namespace ortelan::listing {

// "*** 明細表 ***  " (16 bytes, CP932): the lead of every table heading.
const std::string& detail_heading_lead();

// The title record: the title without its leading blanks in A86 (its first
// 86 bytes, cut on a character boundary, blank-padded).
std::string detail_title_record(std::string_view title);

// A blank line of the tables: the free-format line of a single blank, that
// is the line's leading blank and the blank text (two blanks in all).
const std::string& detail_blank_line();

// The first four records of a page: form feed, title, `note` (CP932) as a
// free-format line (one blank, then the note) or a blank line when `note`
// is empty, a blank line.
void write_detail_page_head(LineWriter& out, std::string_view title, std::string_view note);

// A value as the tables print it: an exact zero (also -0.0) becomes +0.0, so
// that a negated or scaled zero never prints as "-0.000". Anything else,
// however small, keeps its sign.
inline double printed_value(double v) { return v == 0.0 ? 0.0 : v; }

// A run of table columns first..last; first > last for none.
struct ColumnRange {
    std::int32_t first = 1;
    std::int32_t last = 0;
};

// The columns first..last of a block as its page shows them: the leading
// columns without an entry (`has_entry` false) are dropped, and the last one
// when it has none; one left inside without an entry stays as an empty
// column. None (first > last) when no column has an entry.
template <typename HasEntry>
ColumnRange narrowed_columns(std::int32_t first, std::int32_t last, HasEntry has_entry) {
    ColumnRange c{first, last};
    while (c.first <= c.last && !has_entry(c.first)) ++c.first;
    if (c.first <= c.last && !has_entry(c.last)) --c.last;
    return c;
}

// The case markers of the named-case table that place the group headings
// between the case rows (positions in output order; 0 where the table has no
// such group).
struct GroupHeadingMarks {
    std::int32_t CASE_MARK_1 = 0;  // "[死荷重合計]": the live-load cases start three rows later
    std::int32_t CASE_MARK_3 = 0;  // cases taken over from the before-composite run
    std::int32_t CASE_MARK_4 = 0;  // cases of the grid load-case table
};

// Whether a row named `name` after a row named `previous` (CP932, 4 bytes of
// each compared) is one of the load groups of kerbs, footways, attachments
// and steel that get a blank line between them.
bool separated_load_groups(std::string_view name, std::string_view previous);

// Whether a case name (CP932) is a train case's: "K1", "E1", "M1", "N1",
// "P1", "K-1", "E-1", "M-1", "N-1" or "P-1" at its start.
bool is_train_case(std::string_view name);

// Flushes the listing; a write that failed on the way or now is reported in
// the check listing and ends the program with status 4.
void finish_detail_listing(WorkFileSet& files, LineWriter& out);

}  // namespace ortelan::listing
