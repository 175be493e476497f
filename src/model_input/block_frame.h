#pragma once
// The frame that every reader of the general model shares: finding a block in
// the cleaned input, reading its rows up to the end line, listing unknown
// input and counts in the check listing, echoing accepted rows into the .TEM
// file, and the fatal stop of a reading stage.
//
// A reader works like this:
//
//     BlockInput block(files);
//     if (!block.find(COORDINATE_HEADER)) return;          // absent: no message
//     InputEchoTrace echo(files);
//     echo.write_header(block.header_line());
//     for_each_block_row(block, &echo, [&](const std::string& row) {
//         if (!read_free(row, ...)) { report_unknown_input(files.chk(), MESSAGE, row, errors); return; }
//         ...
//     });
//
// Records are CP932 bytes; every width counts bytes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/work_files.h"

namespace ortelan {

// Bytes of a record as the readers see it; a longer line is cut (on a
// character boundary) and a warning line goes to the check listing.
inline constexpr std::size_t BLOCK_RECORD_LENGTH = 512;

// What the general model reading keeps while it reads one model. Owned by the
// analysis driver; cleared by read_general_model at its start; read by the
// model check afterwards. The marks are 1 when their block gave something.
struct GeneralModelReadState {
    std::int32_t READ_ERROR_COUNT = 0;
    std::int32_t READ_WARNING_COUNT = 0;
    std::int32_t COORDINATE_GIVEN = 0;
    std::int32_t ELEMENT_GIVEN = 0;
    std::int32_t TYPE_GIVEN = 0;
    std::int32_t SECTION_GIVEN = 0;
    std::int32_t MATERIAL_GIVEN = 0;
    std::int32_t BOUNDARY_GIVEN = 0;
    std::int32_t LOADS_GIVEN = 0;
    std::int32_t DISPLACEMENTS_GIVEN = 0;
    // Elements made by [SPRING_ELEMENT]: the last ones of the element table,
    // the k-th of them holding matrix row k as material -k.
    std::int32_t NUMBER_SPRING_ELEMENT = 0;

    void clear() { *this = GeneralModelReadState{}; }
};

// How a block's header line is recognised. The prefix is given in upper case
// ("[COO"); the header matches when the line's first prefix.size() bytes are
// that prefix or the same prefix in all lower case ("[coo"); mixed case never
// matches. Only the prefix is compared, so "[COORDINATES]" is taken too.
struct BlockHeader {
    std::string_view prefix;
    // Also take the prefix starting in column 2 of the left-adjusted line.
    bool column_two = false;
    // Compare the line as read instead of left-adjusted: the header must then
    // begin in column 1.
    bool as_read = false;
};

// The headers of the general-model blocks, as their readers find them.
inline constexpr BlockHeader COORDINATE_HEADER{"[COO"};
inline constexpr BlockHeader ELEMENT_HEADER{"[ELE"};
// Sections, materials and types are also taken from column 2 of the
// left-adjusted line.
inline constexpr BlockHeader SECTION_HEADER{"[SEC", true};
inline constexpr BlockHeader MATERIAL_HEADER{"[MATE", true};
inline constexpr BlockHeader TYPE_HEADER{"[TYP", true};
// Compared on the line as read, so it must begin in column 1.
inline constexpr BlockHeader SPRING_ELEMENT_HEADER{"[SPRING", false, true};
inline constexpr BlockHeader LOCAL_AXIS_HEADER{"[LOCA"};
inline constexpr BlockHeader BOUNDARY_HEADER{"[BOU"};
inline constexpr BlockHeader DISPLACEMENT_HEADER{"[DIS"};
inline constexpr BlockHeader SETTLEMENT_HEADER{"[GRID_TIN"};
inline constexpr BlockHeader LOAD_ELEM_HEADER{"[LOAD_E"};
// Also the first words of an element-load header; the node-load reader passes
// over those.
inline constexpr BlockHeader LOAD_NODE_HEADER{"[LOA"};
inline constexpr BlockHeader OUTPUT_HEADER{"[OUT"};

// A block header by the name users write ("[COORDINATE]") and its rule.
struct NamedBlockHeader {
    std::string_view name;
    BlockHeader header;
};

// Every block header a general model may hold: the readers' headers above,
// and the train block that the train analysis reads.
std::span<const NamedBlockHeader> general_model_headers();

// The check-listing warning for an input line that looks like a block header
// but is none: the line begins with "[" (after leading blanks), no header of
// `headers` takes it the way its reader would (on the line as read or
// left-adjusted), and it is not an end line ("[END..." in any case). The
// warning names the line and the headers it resembles: those whose rule takes
// it when case is ignored, or whose name is at most two letters away from the
// line's bracketed word. nullopt for every other line.
std::optional<std::string> unknown_header_warning(std::string_view line, std::span<const NamedBlockHeader> headers);

// The warnings of unknown_header_warning for the records of an input, in order.
std::vector<std::string> unknown_header_warnings(const std::vector<std::string>& records,
                                                 std::span<const NamedBlockHeader> headers);

// The prefix in all lower case (ASCII letters only; other bytes unchanged).
std::string lower_case_prefix(std::string_view prefix);

// Whether `line` is a header of the block (see BlockHeader); `line` is taken
// as given (the caller left-adjusts it or not).
bool is_block_header(std::string_view line, const BlockHeader& header);

// Whether a left-adjusted row ends a block: its first two bytes are "[E" or
// "[e". Any such line ends the block, a header such as "[ELEMENT]" included.
bool is_block_end(std::string_view row);

// The line without its leading blanks.
std::string_view left_adjusted(std::string_view line);

// Result of reading the next row of a block.
enum class BlockRow {
    Row,        // a row of the block (left-adjusted) is in `row`
    EndLine,    // an end line ("[E..."), left-adjusted, is in `row`
    EndOfFile,  // end of the file, or a line that cannot be read
};

// Reading of one block from the cleaned input (member 1 of the work files).
// The input is shared by every reader; each one rewinds it in find().
class BlockInput {
public:
    explicit BlockInput(WorkFileSet& files);

    // Rewinds the input and reads it from the top until the first header of
    // the block. False when the file ends (or a line cannot be read) before
    // one: the block is absent. On success the reading stands after the
    // header line, and header_line() holds it left-adjusted.
    bool find(const BlockHeader& header);

    // Reads the next line of the block, left-adjusted.
    BlockRow next_row(std::string& row);

    // The header line found by find(), left-adjusted (for the echo).
    const std::string& header_line() const { return header_line_; }

    // Number of the line last read in the cleaned input (1 = first line).
    std::int64_t line_number() const { return line_number_; }

    WorkFileSet& files() { return files_; }

private:
    // Reads the next line cut to BLOCK_RECORD_LENGTH bytes; false at the end
    // of the file or on a read error. `cut` tells whether bytes were dropped.
    bool read_record(std::string& line, bool& cut);
    void warn_cut();

    WorkFileSet& files_;
    std::string header_line_;
    std::int64_t line_number_ = 0;
};

// Reads the rows of a found block up to its end and hands each (left-
// adjusted) to `row_action`. An end line ends the block with the end records
// in `echo` (none when echo is null); the end of the file, or a line that
// cannot be read, ends it without them.
class InputEchoTrace;
void for_each_block_row(BlockInput& block, InputEchoTrace* echo,
                        const std::function<void(const std::string& row)>& row_action);

// ---------------------------------------------------------------- check listing

// When `row` holds a word that reads as a number but not as a finite one
// ("NaN", "Inf", "1e309"), which every reader refuses: the line
// " Not a finite number: " and the word, so that the listing names the value
// that made the row an error. Nothing otherwise.
void write_non_finite_note(TextFile& chk, std::string_view row);

// The three lines of an unknown input row: an empty line, `message` as a
// free-format line (so with one leading blank), and the fixed line
// " your input:   " followed by the trimmed row.
void write_unknown_input(TextFile& chk, std::string_view message, std::string_view row);
// The same, and 1 added to the reader's error count.
void report_unknown_input(TextFile& chk, std::string_view message, std::string_view row, std::int32_t& error_count);

// A row that does not fit in its table: an empty line, `message` followed by
// the capacity as a free-format line, and `row_lead` followed by the trimmed
// row; 1 is added to the error count.
void report_capacity_error(TextFile& chk, std::string_view message, std::int32_t capacity, std::string_view row,
                           std::int32_t& error_count, std::string_view row_lead = " your input:   ");

// The three lines of the "Unknown input in" form: an empty line, the
// free-format line " Unknown input in " + block_title (for example
// "216.連成バネ[SPRING_ELEMENT] ", CP932), and a line of four blanks followed
// by the trimmed row.
// Both forms add the note of write_non_finite_note.
void write_unknown_input_in(TextFile& chk, std::string_view block_title, std::string_view row);

// The heading of a reading step in the check listing: a blank line, the
// texts joined as one free-format line, a blank line.
void write_check_heading(TextFile& chk, std::string_view first, std::string_view second = {});

// A free-format line: one blank, then `label` and the count (" Number of
// Errors = 3" style, the number after one blank).
void write_count_line(TextFile& chk, std::string_view label, std::int32_t count);

// A line in the input's text window.
void write_window_line(WorkFileSet& files, std::string_view text);

// The progress line of a reading stage (no percentage); with the state word,
// the running status text becomes "データを" first.
void show_reading_progress(WorkFileSet& files, std::string_view text);
void show_reading_stage(WorkFileSet& files, std::string_view text);

// The closing texts of the stop boxes, in the two spellings the readers use,
// and the caption of the box.
inline constexpr std::string_view SEE_CHECK_LISTING_LOWER = " See *.chk & Correct *.abd, Then try again !  ";
inline constexpr std::string_view SEE_CHECK_LISTING_UPPER = " See *.chk & Correct *.ABD, Then try again !  ";
inline constexpr std::string_view INPUT_STOP_CAPTION = "PRESS <ENTER> KEY TO Exit ...";

// The fatal stop of a reading stage: the box shows `first_text` joined to
// `see_text` (both CP932) with the caption above, the check listing is shown
// in the editor, and the program ends with exit status 1. The caller has
// written its count lines before.
[[noreturn]] void stop_reading(WorkFileSet& files, std::string_view first_text, std::string_view see_text);

// The same stop after the count lines of a block group: two blank lines,
// `count_label` with the error count, a blank line; the box shows
// `first_text` joined to the upper-case advice.
[[noreturn]] void stop_reading_with_count(WorkFileSet& files, std::string_view count_label, std::int32_t error_count,
                                          std::string_view first_text);

// ---------------------------------------------------------------- echo trace

// Width of the header and end records of the echo trace (a block may give
// its header another width) and of the blank record after the end line.
inline constexpr std::size_t ECHO_RECORD_WIDTH = 85;

// Writer of the InputEchoTrace: the records of the accepted input that the
// readers leave in the .TEM file (member 4) at its current position. While
// not enabled nothing is written.
class InputEchoTrace {
public:
    explicit InputEchoTrace(WorkFileSet& files, bool enabled = true);

    // One record as it stands.
    void write(std::string_view record);
    // The header record: the header line cut to its first `width` bytes.
    void write_header(std::string_view header_line, std::size_t width = ECHO_RECORD_WIDTH);
    // The end records of a block: the end line cut to 85 bytes, then a line
    // of 85 blanks.
    void write_end(std::string_view end_line);

    bool enabled() const { return enabled_; }

private:
    TextFile& tem_;
    bool enabled_;
};

}  // namespace ortelan
