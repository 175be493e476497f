#pragma once
// The construction-stage blocks of a grid input that the stages read from the
// cleaned input (member WF_INPUT): the composite-girder section blocks and the
// statically determinate slab forces of the creep, shrinkage and temperature
// stages. Each reader runs in one of three passes; the errors of a block group
// are counted in one running count that the driver closes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ortelan {

struct Model;
struct WorkFileSet;
class TextFile;

enum class StageBlockPass {
    Presence,  // sets the block's presence mark at its first complete data line; stores and writes nothing
    Reading,   // stores every line, reports errors in the check listing (WF_CHK) and counts them
    Stage,     // stores every line without a message (the stage's own values)
};

// Section kinds of the composite-girder section blocks.
inline constexpr std::int32_t SECTION_KIND_SLAB = 0;  // slab casting
inline constexpr std::int32_t SECTION_KIND_CREEP = 1;
inline constexpr std::int32_t SECTION_KIND_SHRINKAGE = 2;
inline constexpr std::int32_t SECTION_KIND_PLUS_TEMPERATURE = 3;  // or the only temperature difference
inline constexpr std::int32_t SECTION_KIND_MINUS_TEMPERATURE = 4;

// The rows of the first block of the cleaned input whose header begins with
// `prefix` (compared over the prefix's length, in upper case or all in lower
// case: a header in mixed case is none; text after it is allowed), each cut
// to 512 bytes and left-adjusted, up to a line beginning "[E" or "[e" or the
// end of the input. None without a header.
std::vector<std::string> read_stage_block_rows(TextFile& input, std::string_view prefix);

// Composite-girder section block of `section_kind` (0..4; another value
// returns at once): the girder panels' section constants and the kind's
// stage arrays of the StageSectionTable.
void read_grid_composite_section(Model& m, WorkFileSet& files, std::int32_t& error_count, std::int32_t section_kind,
                                 StageBlockPass pass);

// Statically determinate slab forces of `section_kind` (1..4; another value
// returns at once): the member loads of load case 1 on the girder elements.
void read_grid_slab_force(Model& m, WorkFileSet& files, std::int32_t& error_count, std::int32_t section_kind,
                          StageBlockPass pass);

}  // namespace ortelan
