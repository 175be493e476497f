#pragma once
// The cards of a card-image data set: the cleaned copy read once into
// records, the header card checked against the input file itself, the data
// set of this call located (title, unit factor, GIRDER_TYPE), and the numeric
// fields that must hold a number.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "grid_convert/ucg_conversion.h"
#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// Records of the cleaned copy are read as texts of this many bytes.
inline constexpr std::size_t UCG_RECORD_WIDTH = 512;

// Reads the cleaned copy (member 1) from its start into cards.records, each
// record cut to 512 bytes. A copy that cannot be read ends the run with exit
// status 4.
void read_ucg_cards(WorkFileSet& files, UcgCards& cards);

// The input file's own first line must be the header card: when the copy
// rules leave it out of the cleaned copy (blank, a "!" line, too long) or end
// the copy there ("[END_ALL]"), the title card would be taken for the header.
// Such a file is refused. Without a path to the input file (or when it cannot
// be read) the cleaned copy is taken as it is.
void check_ucg_header_line(WorkFileSet& files, const UcgInputNames& names);

// Which data set this call converts: with GIRDER_TYPE 1 on entry the first
// (GIRDER_TYPE 2 when the title card has "PRE" in columns 45-47), with any
// other value the second (GIRDER_TYPE 3). Sets TITLE from the set's title
// card, state.u from columns 21-22 of the header card, and the ranges of
// `cards` (the point range is the set itself until set_ucg_point_range). A file
// of fewer than two lines, and a two-data-set file whose "GRID-2" card is
// missing, lies inside the first set or has no title card after it, are
// refused.
void locate_ucg_data_set(Model& m, WorkFileSet& files, UcgCards& cards, UcgConversion& state);

// After pass 1: the point cards are those of the set, or of the first set
// when the set has a "P-REPLACE " card.
void set_ucg_point_range(UcgCards& cards, const UcgConversion& state);

// The first card at or after `from` with "END" in columns 1-3, or the end.
std::size_t ucg_set_end(const UcgCards& cards, std::size_t from);

// An Iw or Fw.d field that must hold a number; a field that holds none stops
// the conversion naming the card and the columns.
std::int32_t ucg_integer_field(WorkFileSet& files, std::string_view card, std::size_t first, std::size_t last);
double ucg_real_field(WorkFileSet& files, std::string_view card, std::size_t first, std::size_t last, int decimals);

// The F10.4 field of the ten columns from column `first`, as above.
double ucg_f10_field(WorkFileSet& files, std::string_view card, std::size_t first);

// The cross beams s1 (columns 11-15) and s2 (columns 16-20) of a ranged card,
// as above.
struct UcgCrossBeams {
    std::int32_t s1 = 0;
    std::int32_t s2 = 0;
};
UcgCrossBeams ucg_cross_beams(WorkFileSet& files, std::string_view card);

}  // namespace ortelan
