#pragma once
// The group headings of the node detail tables (displacement UZ and the
// reactions RZ, RX, RY): the heading lines written before each case row.
// Internal to the listings library; write_reaction_displacement_details
// (detail_tables.h) is the public writer.
#include <cstdint>
#include <vector>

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

// The deck-grid tables list the girders as columns, in blocks of at most six:
// the sizes of the blocks of `girders` girders, left to right (none for 0).
std::vector<std::int32_t> girder_block_sizes(std::int32_t girders);

// Whether node n has a support in UX, UY or UZ (a non-zero code).
bool is_support(const Model& m, std::int32_t n);

// The node of grid point (g, s) whose results and supports count (GRID_NODE),
// 0 when there is none.
std::int32_t result_node(const Model& m, std::int32_t g, std::int32_t s);

// Whether cross beam s is a support line: one of its existing grid points
// (GRID_NODE positive) has a UX, UY or UZ code.
bool is_support_line(const Model& m, std::int32_t s);

// The case whose deflections and reactions the span and support reference
// page shows: the first in output order whose name begins with "(" or
// "死+", else the case table's last; 0 without cases.
std::int32_t reference_case(const Model& m);

// Component 1 of DETAIL_SPAN_VALUE_8: per span and girder the least UZ of the
// reference case over the span's cross beams (0 where the girder has no grid
// point there). Reads the displacements in NODE_RESULT.
void take_span_deflections(Model& m);

// Component 1 of DETAIL_SPAN_VALUE_4: per support and girder the RZ of the
// reference case at the support's cross beam (the first of each span, the
// grid's last for the last support; 0 without a grid point). Reads the
// reactions in NODE_RESULT.
void take_support_reactions(Model& m);

}  // namespace ortelan::listing
