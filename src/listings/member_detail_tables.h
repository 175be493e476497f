#pragma once
// The group headings between the case rows of the member-force tables, the
// values the tables show and the reference page that follows them.
// Internal to the listings library; the tables themselves are written by
// write_member_force_details (detail_tables.h).
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "listings/casting_labels.h"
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

// Per case position (index 0 unused) the casting share its rows take: all
// none without a casting state.
std::vector<CastingShare> casting_shares(const Model& m);

// The bending moments at the I and J end of element e for case position c as
// the My table shows them: +F5 / -F11, or -F6 / +F12 on a section with its
// axes swapped, each after the casting share `share` has joined the end
// force.
std::pair<double, double> bending_moment_ends(const Model& m, std::int32_t e, std::int32_t c, CastingShare share);

// The page of span and support reference values after the member tables of
// a model with cross beams: per girder the least deflection of every span
// and the reaction of every support (DETAIL_SPAN_VALUE_8 and
// DETAIL_SPAN_VALUE_4 component 1, left there by the node tables) and, with
// named cases, the largest span moment and the smallest support moment of the
// girder elements, which it stores as component 3 of the same tables. A model
// without cross beams gets no page.
void write_reference_page(Model& m, LineWriter& out, std::string_view title);

}  // namespace ortelan::listing
