#pragma once
// The supports-and-loads stage of the general model reading: six blocks read
// in a fixed order with one error count, after the nodes and elements have
// been read, checked and renumbered:
//
//   [LOCAL_AXIS]    named local axis systems for supports
//   [BOUNDARY]      restraints, local axes and spring supports of nodes
//   [LOAD_NODE]     nodal loads            (read_load_node.h)
//   [LOAD_ELEM]     member loads           (read_load_elem.h)
//   [DISPLACEMENT]  prescribed displacements (read_displacement.h)
//   [GRID_TINNKA]   support settlements    (read_displacement.h)
//
// Any error of the six ends the program on the fatal input path after the
// last of them, so the check listing holds every error of the stage.
#include <array>
#include <cstdint>
#include <string_view>

#include "model_input/block_frame.h"

namespace ortelan {

struct Model;
struct WorkFileSet;

// Reads the six blocks into the model: NUMBER_LOAD_CASE starts at 0; sets
// state.BOUNDARY_GIVEN, LOADS_GIVEN and DISPLACEMENTS_GIVEN. Returns only
// when the stage found no error.
void read_boundary_and_loads(Model& model, WorkFileSet& files, GeneralModelReadState& state);

// [LOCAL_AXIS]: lines "id name node1 node2 node3" (nodes by name; node3 may
// be SUPPORT_GIRDER for a horizontal system). Fills LOCAL_AXIS_NUMBER,
// LOCAL_AXIS_NAME, LOCAL_AXIS_MATRIX and NUMBER_LOCAL_AXIS.
void read_local_axis(Model& model, WorkFileSet& files, std::int32_t& error_count);

// [BOUNDARY]: restraint lines (forms A-D), SPRING lines with their SPRING_K
// rows. Fills BOUNDARY_CODE (1 fixed, 3 spring), NODE_LOCAL_AXIS,
// NODE_SPRING and NODE_SPRING_K.
void read_boundary(Model& model, WorkFileSet& files, std::int32_t& error_count, std::int32_t& boundary_given);

// ---------------------------------------------------------------- restraint texts

// Codes of the directions a restraint text names, in order of appearance,
// each once: 1..6 UX..RZ, 0 all six, 7 UX UY UZ (ALL_U), 8 RX RY RZ (ALL_R).
struct DirectionCodes {
    std::array<std::int32_t, 6> code{};
    int count = 0;
};

// Byte width of a restraint text.
inline constexpr std::size_t RESTRAINT_TEXT_WIDTH = 17;

// Decodes the piece text(first..last) (1-based byte positions) as a direction
// word ("UX" "ux" "Ux" ... "ALL" "all" "ALL_U" "all_u" "ALL_R" "all_r";
// trailing blanks of the piece ignored) and appends its code to `codes` when
// it is not there yet. Returns the code, or -1 when the piece is no word (also
// when it reaches beyond byte 17).
std::int32_t add_direction_code(std::string_view text, std::size_t first, std::size_t last, DirectionCodes& codes);

enum class RestraintText {
    Directions,  // decoded into codes
    Spring,      // "SPRING" / "spring": a spring support
    BadLength,   // 1, 4 or 6 bytes and not SPRING: refused before decoding
    Unknown,     // a piece that is no direction word
};

// Decodes a restraint text (up to 17 bytes; pieces joined by single-byte
// underscores, such as "UX_UZ", "ALL_U", "RX_RY_RZ").
RestraintText decode_restraint_text(std::string_view text, DirectionCodes& codes);

}  // namespace ortelan
