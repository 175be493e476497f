#pragma once
// The construction-stage blocks of a grid input that the stages read from the
// cleaned input (member WF_INPUT): the composite-girder section blocks and the
// statically determinate slab forces of the creep, shrinkage and temperature
// stages. Each reader runs in one of three passes; the errors of a block group
// are counted in one running count that the driver closes.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/arrays.h"
#include "runtime/cp932.h"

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

// The girder or cross-beam names of the model by their trimmed text, built
// once for the many lookups of a block: find() gives what find_line_index
// gives (the first index of the name, else 0, with the miss reported in the
// same way). The names must not change meanwhile.
class LineNameIndex {
public:
    LineNameIndex(std::int32_t count, const Vec<Name20>& names);
    std::int32_t find(std::string_view name, std::int32_t& error_count, TextFile* listing,
                      std::string_view message) const;

private:
    std::int32_t count_;
    const Vec<Name20>& names_;
    std::unordered_map<std::string_view, std::int32_t> first_;
};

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
