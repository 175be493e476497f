#pragma once
// Layout of the SkylineMatrix and the model size check.
//
// The system has NEQ = 6 x NUMBER_NODE equations, fixed degrees of freedom
// included; equation j = 6 (n - 1) + d. Only the diagonal
// (STIFFNESS_DIAGONAL) and the upper triangle are stored. PROFILE_COLUMN_POINTER
// P(j) is the number of stored off-diagonal coefficients in columns 1..j
// (P(0) = 0 implied, P(1) = 0). Column j has height c(j) = P(j) - P(j-1) and
// holds rows j - c(j) .. j - 1 in STIFFNESS_PROFILE entries P(j-1)+1 .. P(j),
// from the top down: K(i, j) is entry P(j) - j + i + 1.
//
// Column heights follow the connectivity: for degree of freedom d of node n,
// c(j) = 6 (n - m(n)) + (d - 1), m(n) the lowest node joined to n by an
// element (n itself when none); a fixed degree of freedom (BOUNDARY_CODE 1)
// has height 0. SKYLINE_LENGTH = P(NEQ) + 1.
#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/arrays.h"

namespace ortelan {

struct Model;
struct WorkFileSet;

// Height of column j (j >= 1).
inline std::int32_t skyline_column_height(const Vec<std::int32_t>& pointer, std::int32_t j) {
    return j == 1 ? pointer(1) : pointer(j) - pointer(j - 1);
}
// STIFFNESS_PROFILE entry of K(i, j), i < j, or 0 when the column's height does
// not reach row i.
inline std::int64_t skyline_entry(const Vec<std::int32_t>& pointer, std::int32_t i, std::int32_t j) {
    if (i >= j || i < j - skyline_column_height(pointer, j)) return 0;
    return static_cast<std::int64_t>(pointer(j)) - j + i + 1;
}

// Writes the cumulative pointers P(1..6 x number_node) of the numbering given
// by element_nodes (columns 1 and 2, node indices) and boundary_code into
// pointer, and returns the total P(NEQ). lowest is work space (one entry per
// node). The largest single column height of equations 2..NEQ is returned in
// max_band (0 when NEQ < 2).
std::int64_t lay_out_skyline_columns(std::int32_t number_node, std::int32_t number_element,
                                     const Mat<std::int32_t>& element_nodes, const Vec<std::int32_t>& boundary_code,
                                     Vec<std::int32_t>& pointer, std::vector<std::int32_t>& lowest,
                                     std::int32_t& max_band);

// The maximum band and the profile P(NEQ) of the model's present numbering
// (ELEMENT_NODES as node indices, BOUNDARY_CODE).
void compute_skyline_profile(const Model& model, std::int32_t& max_band, std::int32_t& profile);

// The model size check at the start of a construction stage: lays out
// PROFILE_COLUMN_POINTER and sets SKYLINE_LENGTH, and reports the element,
// node and matrix sizes against their capacities in the check listing and in
// the input's text window (second_argument is the second command-line
// argument; is_grid_model moves the window report up). An element or node
// count above its capacity ends the program on the fatal input path (exit
// status 1) after the element and node lines; no pointer is written then.
void check_model_size(Model& model, WorkFileSet& files, std::string_view second_argument, bool is_grid_model);

}  // namespace ortelan
