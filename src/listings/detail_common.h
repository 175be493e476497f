#pragma once
// Pieces shared by the node and member detail tables: the page head, the
// table heading's lead, the printed value of an exact zero, the checked load
// of a case-result member and the final check of the listing. Internal to the
// listings library.
#include <cstdint>
#include <string>
#include <string_view>

#include "listings/listing_text.h"
#include "model/work_files.h"
#include "runtime/arrays.h"

namespace ortelan::listing {

// "*** 明細表 ***  " (16 bytes, CP932): the lead of every table heading.
const std::string& detail_heading_lead();

// The title record: the title without its leading blanks in A86 (its first
// 86 bytes, cut on a character boundary, blank-padded).
std::string detail_title_record(std::string_view title);

// The first four records of a page: form feed, title, `note` (a whole
// record, CP932) or a blank line when `note` is empty, a blank line.
void write_detail_page_head(LineWriter& out, std::string_view title, std::string_view note);

// A value as the tables print it: an exact zero (also -0.0) becomes +0.0, so
// that a negated or scaled zero never prints as "-0.000". Anything else,
// however small, keeps its sign.
inline double printed_value(double v) { return v == 0.0 ? 0.0 : v; }

// Reads case-result member `member` (WF_Z3D, WF_Z3R or WF_Z3F) of this run
// into image(entity, case, component). The header must announce `entities`
// entities, `cases` cases and `components` components; a header that
// disagrees ends the program with status 5, a member that is missing or ends
// before its announced records with status 4, each after a line in the check
// listing naming the member. Records after the announced ones are ignored.
void load_case_result_member(WorkFileSet& files, int member, std::int32_t entities, std::int32_t cases,
                             std::int32_t components, Cube<double>& image);

// Flushes the listing; a write that failed on the way or now is reported in
// the check listing and ends the program with status 4.
void finish_detail_listing(WorkFileSet& files, LineWriter& out);

}  // namespace ortelan::listing
