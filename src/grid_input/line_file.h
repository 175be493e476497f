#pragma once
// The alignment file of a grid input: the plan and elevation coordinates of
// the deck lines and main girders on every cross line of a road-alignment
// calculation.
//
// The file lies beside the input and is named after it: its folder and base
// name, a point and the first three characters of the [GRID_COMMON] value
// LINE_FILE_EXT_NAME, found without regard to case. Two forms exist, told
// apart by those three characters only:
//
// "LL2"  a printed listing (CP932, 512-byte records read by byte columns):
//        cross-section headers ("横 断 面" in columns 81-88, the cross-line
//        name in 97-116) each followed by point lines, plain (name 17-28,
//        X 31-44, Y 47-60, Z 63-72) or boxed ("│    │" in 11-18; name 19-30,
//        X 33-44, Y 47-58, Z 61-70). Every column moves one to the left when
//        some line has the header text in columns 80-87. Short lines (fewer
//        than 10 bytes up to the last non-blank), rules and headings are
//        skipped; after the first boxed point line only boxed ones count.
//        A point name is sought among the girders first, then the deck lines.
//
// "LI9"  a table read free-format: a header f, m, q (f the factor of every
//        Y, m the number of names, q the number of cross lines); the m names;
//        the q cross-line names; then per cross line an identification line
//        and m point lines "name X Y Z". Each file position is tied to the
//        first girder and, independently, to the first deck line of its name.
//
// Both fill CROSS_NAME and NUMBER_CROSS, GIRDER_POINT and LINE_POINT (X, Y, Z
// of a girder or deck line on a cross line), SWAY_CROSS_INDEX (the cross line
// of each cross beam named like one), and mark the points given at cross
// beams: GRID_NODE(g, s) := 1, LINE_STATION(l, s) := 1.0. Nothing else is
// touched: a point the file does not give keeps its value.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// What the grid reading knows about the alignment file before it is read.
struct LineFileSource {
    // The input's folder and base name (CP932), without extension.
    std::string_view INPUT_STEM;
    // [GRID_COMMON] LINE_FILE_EXT_NAME: its first three characters are the
    // file's extension and form, "LI9" or "LL2" (upper case as written).
    std::string_view LINE_FILE_EXT_NAME;
    // GIRDER_AFTER_COMPOSITE and GIRDER_INITIAL_RESULTS fall back on the
    // before-composite input's alignment file when the input has none.
    std::int32_t GIRDER_TYPE = GIRDER_NON_COMPOSITE;
    // The before-composite input's name as [GRID_COMMON] gives it (a folder
    // in front of it is allowed and dropped: its file is sought in the
    // input's folder).
    std::string_view FILENAME_BEFORE;
};

// Reads the alignment file into the grid tables of `model` (counts and name
// tables of the grid as read from [GRID_GRID]). Messages go to the check
// listing of `files`; `error_count` is the grid reading's error count (the
// listing form stops at its end when it is positive, also from earlier
// errors).
//
// Ends the program (ProgramEnd) on every fatal condition, after the check
// listing line and the message box:
//   - a file that does not exist or cannot be read: exit status 4;
//   - an extension other than "LI9" / "LL2", a table whose header, names or
//     lines do not read or that ends early, a listing with unreadable point
//     numbers, too many names or cross lines, duplicate names in a table:
//     exit status 1.
void read_line_file(Model& model, WorkFileSet& files, const LineFileSource& source, std::int32_t& error_count);

// The leading integer of a name and the rest of it: the longest head of at
// most four characters that reads free-format as one integer gives the
// number, the characters after it the suffix. "12AB" gives 12 and "AB",
// "0123X" 123 and "X". When no head reads the number is -1 (the suffix is
// then the name from its second character); a blank name gives -1 and a
// blank suffix.
struct NumberSuffix {
    std::int32_t number = -1;
    std::string suffix;
};
NumberSuffix split_number_suffix(std::string_view name);

}  // namespace ortelan
