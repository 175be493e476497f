#pragma once
// The copy rules of the cleaned input: what one line of an input file
// becomes in the copy that every block reader reads.
#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/workfile.h"

namespace ortelan {

// Records of the cleaned copy are read as text of this many bytes; a line
// whose text reaches the last of them is not copied.
inline constexpr std::size_t CLEANED_LINE_WIDTH = 4096;

// Lines of the input are read at most this long; a longer one is dropped by
// the copy as too long, so a file without line ends never makes a line grow
// without bound.
inline constexpr std::size_t INPUT_READ_LIMIT = 16 * CLEANED_LINE_WIDTH;

// The three bytes of a UTF-8 byte-order mark.
inline constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// What happens to one input line in the cleaned copy.
enum class CleanedLine {
    Copy,     // write the (changed) line without its trailing blanks
    Comment,  // first non-blank character "!": dropped
    Blank,    // nothing but blanks and TABs: dropped
    TooLong,  // text reaches byte 4096: dropped with a warning
    End,      // "[END_ALL]" in columns 1-9: the copy ends here, the line is not copied
};

// Applies the copy rules to one line in place: TABs become blanks; each
// full-width blank, full-width comma and ideographic comma becomes two blanks;
// each "/" becomes "_"; trailing blanks are removed. The scan goes character
// by character, so a trailing byte of a double-byte character is never taken
// for one of these.
CleanedLine clean_input_line(std::string& line);

// The copy rules for one line as the copy reads it from the input (read_line
// with INPUT_READ_LIMIT gave `read`, Ok or TooLong): a line the read cut off
// is too long; a UTF-8 byte-order mark is not part of the first line; then
// clean_input_line.
CleanedLine clean_read_line(ReadLine read, std::string& line, bool first_line);

}  // namespace ortelan
