#pragma once
// Fixed-column fields of a card image, read as a Fortran formatted READ reads
// them (gfortran, blanks ignored): Iw and Fw.d over columns of CP932 bytes.
// Columns beyond the end of a card are blanks.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ortelan {

// Columns first..last (1-based bytes) of a card, blank-padded to their width.
std::string card_columns(std::string_view card, std::size_t first, std::size_t last);

// Whether the columns that begin at `first` hold `keyword` exactly, blanks
// included ("WIDE      " over columns 1-10).
bool card_keyword_is(std::string_view card, std::size_t first, std::string_view keyword);

// An Iw field: blanks are ignored, an all-blank field is 0, an optional sign
// and digits. Anything else (a decimal point, a sign alone, a letter) or a
// value outside the 32-bit range holds no number: nullopt.
std::optional<std::int32_t> read_card_integer(std::string_view card, std::size_t first, std::size_t last);

// An Fw.d field with d = `decimals`: blanks are ignored, an all-blank field
// is 0; a decimal point written in the field wins, otherwise the last d
// digits are decimals (1500 under F10.4 is 0.15); an exponent follows as
// E, D (either case) with an optional sign, or as a sign alone ("1.5+3").
// A field holding no number, or one beyond the range of a double, is nullopt.
std::optional<double> read_card_real(std::string_view card, std::size_t first, std::size_t last, int decimals);

}  // namespace ortelan
