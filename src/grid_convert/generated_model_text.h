#pragma once
// The blocks of the general model text that the grid generation writes
// itself, with their fixed-column layouts: [COORDINATE], [ELEMENT], [TYPE],
// [SECTION] and the deck grid [GRID_COOR]; and the lines and blocks the
// card-image conversion's model text writes alike. Widths count CP932 bytes;
// every line ends in CR LF (TextFile).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/model.h"
#include "runtime/workfile.h"

namespace ortelan {

// Every node 1..NUMBER_NODE: number (I15), name (A20), X, Y, Z (3E19.10).
void write_coordinate_block(TextFile& out, const Model& m);

// Every element 1..NUMBER_ELEMENT: number, name, the node numbers I, J, K of
// ELEMENT_NODES and the end codes of both ends as digits of ELEMENT_RELEASE
// ("011111" at both ends of every element when TRUSS_PIN is set).
// Sets GRID_ELEMENT_NUMBER_MAX to the largest element number written (0 when
// there is none).
void write_element_block(TextFile& out, Model& m);

// Every element: its number twice, the increment 1, the number of its section
// and its material index.
void write_type_block(TextFile& out, const Model& m);

// Every section 1..NUMBER_SECTION: number, name, area, Iy, Iz, J (E15.8).
void write_section_block(TextFile& out, const Model& m);

// The deck grid: the counts and names of girders, cross beams and deck lines,
// then per cross beam the girders that own their point there (GRID_POINT_MAP
// holding the node number, above 0) and every deck line, with X, Y, Z
// (3F16.6) on the cross beam's cross line.
void write_grid_coor_block(TextFile& out, const Model& m);

// How the point rows of a [GRID_COOR] block are laid out: the format of one
// row (number, node, name, X, Y, Z), and the node written for girder g at
// cross beam s (no value leaves the girder's row out).
struct GridCoorLayout {
    std::string_view point_format;
    std::optional<std::int32_t> (*girder_node)(const Model& m, std::int32_t g, std::int32_t s);
};

// The deck grid as above, its point rows laid out as given; the block starts
// and ends with a blank line.
void write_grid_coor_block(TextFile& out, const Model& m, const GridCoorLayout& layout);

// The [TYPE] block from its banner to its end line, one range per element:
// its number as start and end, increment 1, section_of(m, e) and its material.
// Each record ends in one blank (72 columns).
void write_type_ranges(TextFile& out, const Model& m, std::int32_t (*section_of)(const Model& m, std::int32_t e));

// Lines both general model texts write alike.
struct SharedModelTexts {
    std::string blanks_72;
    std::string coordinate_end;
    std::string element_end;
    std::string section_banner;
    std::string section_end;
};
const SharedModelTexts& shared_model_texts();

// The six end codes of end 1 (flags 1-6) or end 2 (flags 7-12) of element e:
// one digit per flag, "*" for a flag outside 0..9.
std::string element_end_code(const Model& m, std::int32_t e, int end);

// X, Y or Z (k = 1..3) of girder g (or deck line l) on the cross line of
// cross beam s; 1.0E200, the mark of a coordinate not given, when the cross
// beam has no cross line in the table.
double girder_point_at_sway(const Model& m, std::int32_t g, std::int32_t s, int k);
double line_point_at_sway(const Model& m, std::int32_t l, std::int32_t s, int k);

}  // namespace ortelan
