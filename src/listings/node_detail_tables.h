#pragma once
// The group headings of the node detail tables (displacement UZ and the
// reactions RZ, RX, RY): the heading lines written before each case row.
// Internal to the listings library; write_reaction_displacement_details
// (detail_tables.h) is the public writer.
#include <cstdint>

#include "listings/detail_common.h"
#include "listings/listing_text.h"
#include "runtime/cp932.h"

namespace ortelan::listing {

// Table kinds of the node detail tables.
inline constexpr int NODE_TABLE_UZ = 1;  // vertical displacement (x 1000)
inline constexpr int NODE_TABLE_RZ = 2;  // reaction RZ
inline constexpr int NODE_TABLE_RX = 3;  // reaction RX
inline constexpr int NODE_TABLE_RY = 4;  // reaction RY

// Writes the heading lines that precede the row of case `name` at output
// position `row` (1 for the first case) of a table of kind `table_kind`, and
// updates `previous`, the name the next row compares with. Each heading is a
// record of its own from column 1; a blank line is a single blank. Once the
// train heading is written, `previous` holds "[列車荷重]" and no later row of
// the table replaces it (only the first row of a table resets it).
// `after_composite`: GIRDER_TYPE 3 or 4.
void write_load_group_heading(const Name20& name, Name20& previous, int table_kind, std::int32_t row, LineWriter& out,
                              bool after_composite, const GroupHeadingMarks& marks);

}  // namespace ortelan::listing
