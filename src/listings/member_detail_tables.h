#pragma once
// The group headings between the case rows of the member-force tables.
// Internal to the listings library; the tables themselves are written by
// write_member_force_details (detail_tables.h).
#include <cstdint>

#include "listings/detail_common.h"
#include "listings/listing_text.h"
#include "runtime/cp932.h"

namespace ortelan::listing {

// Writes the group heading lines (each a record of its own; a blank line is a
// single blank) that come before the case row at output position c (1 for a
// page's first row), and shapes that row's label.
//
// `label` enters as the case name and leaves as the text the row prints (a
// leading "-" that only marks the case is removed). `previous` is the name the
// rules compare with: the row before's name (with its hyphen), or
// "[列車荷重]" once a run of train cases has begun. Both belong to the page
// and are passed from row to row; row 1 restarts `previous`.
// `after_composite`: GIRDER_TYPE 3 or 4.
void write_member_group_heading(Name20& label, Name20& previous, std::int32_t c, LineWriter& out, bool after_composite,
                                const GroupHeadingMarks& marks);

}  // namespace ortelan::listing
