/*
 * Edits one input line in place and tells the caller whether to copy it, drop it or stop there.
 * clean_read_line removes the byte-order mark, settles lines that the read cut off and hands the
 * rest to clean_input_line, which does the replacing and classifying.
 */
#include "runtime/clean_line.h"

#include <algorithm>

#include "runtime/cp932.h"

namespace ortelan {

CleanedLine clean_input_line(std::string& line) {
    // The comment test looks at the line as read, leading blanks removed (a
    // leading TAB is kept, so "\t!" is not a comment).
    std::size_t first = line.find_first_not_of(' ');
    bool comment = first != std::string::npos && line[first] == '!';

    std::replace(line.begin(), line.end(), '\t', ' ');
    std::size_t end = line.find_last_not_of(' ');
    std::size_t length = end == std::string::npos ? 0 : end + 1;
    if (length >= CLEANED_LINE_WIDTH) return CleanedLine::TooLong;
    line.resize(length);

    bool any = false;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t w = char_width(line, i);
        if (w == 2) {
            unsigned char lead = static_cast<unsigned char>(line[i]);
            unsigned char trail = static_cast<unsigned char>(line[i + 1]);
            // Full-width blank 81 40, ideographic comma 81 41, full-width comma 81 43.
            if (lead == 0x81 && (trail == 0x40 || trail == 0x41 || trail == 0x43)) {
                line[i] = ' ';
                line[i + 1] = ' ';
            }
            // Set for a replaced full-width blank too, so a line of those alone ends as Copy with
            // an empty text.
            any = true;
        } else {
            if (line[i] == '/') line[i] = '_';
            if (line[i] != ' ') any = true;
        }
        i += w;
    }

    if (starts_with(line, "[END_ALL]")) return CleanedLine::End;
    if (comment) return CleanedLine::Comment;
    if (!any) return CleanedLine::Blank;
    // The replacements can leave new trailing blanks: "A" followed by 81 40 is three bytes here
    // and is cut to one.
    line.resize(trim_right(line).size());
    return CleanedLine::Copy;
}

CleanedLine clean_read_line(ReadLine read, std::string& line, bool first_line) {
    if (first_line && starts_with(line, UTF8_BOM)) line.erase(0, UTF8_BOM.size());
    if (read == ReadLine::TooLong) return CleanedLine::TooLong;
    return clean_input_line(line);
}

}  // namespace ortelan
