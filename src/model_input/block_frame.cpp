/*
 * Finds a block in the shared input, hands out its rows one at a time, and writes the listing,
 * window, stop and echo lines that go with reading it. BlockInput::find rewinds the file and stops
 * after the header, so next_row and for_each_block_row need a successful find before them, and
 * another find on the same files moves the position for whoever is still reading. Lines pass
 * through read_record, which counts and cuts them, and then through left_adjusted. The last part
 * works on whole records instead: it tries a line against the header rules and words a warning for
 * a near miss.
 */
#include "model_input/block_frame.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/input_stop.h"
#include "model/progress.h"
#include "platform/platform.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

std::string lower_case_prefix(std::string_view prefix) {
    std::string s(prefix);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

namespace {

// `column` counts from 0, so the header rule's column 2 is column 1 here. The length test comes
// first because substr throws when the column lies beyond the end of the line; "[COO" at column 1
// needs a line of at least 5 bytes.
bool prefix_at(std::string_view line, std::size_t column, std::string_view upper, std::string_view lower) {
    if (line.size() < column + upper.size()) return false;
    const std::string_view part = line.substr(column, upper.size());
    return part == upper || part == lower;
}

}  // namespace

bool is_block_header(std::string_view line, const BlockHeader& header) {
    // An empty prefix equals the empty part of any line, so without this test it would match
    // everything.
    if (header.prefix.empty()) return false;
    const std::string lower = lower_case_prefix(header.prefix);
    if (prefix_at(line, 0, header.prefix, lower)) return true;
    // A left-adjusted line does not begin with a blank, so this takes a line such as "*[SECTION]",
    // where one other byte stands before the prefix.
    return header.column_two && prefix_at(line, 1, header.prefix, lower);
}

bool is_block_end(std::string_view row) {
    return row.size() >= 2 && row[0] == '[' && (row[1] == 'E' || row[1] == 'e');
}

std::string_view left_adjusted(std::string_view line) {
    // Only the blank byte is skipped; a tab stays and keeps a header behind it from being
    // recognised. The result is a view into `line`, valid as long as the caller's text is neither
    // changed nor destroyed.
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : line.substr(first);
}

BlockInput::BlockInput(WorkFileSet& files) : files_(files) {}

bool BlockInput::read_record(std::string& line, bool& cut) {
    cut = false;
    const ReadLine r = files_.input().read_line(line);
    // A line that is too long is still a record and is used as far as it was read. Any other
    // result ends the reading, so callers cannot tell the end of the file from a read error.
    if (r != ReadLine::Ok && r != ReadLine::TooLong) return false;
    ++line_number_;
    if (line.size() > BLOCK_RECORD_LENGTH) {
        // The kept length can be 511 when byte 512 is the first half of a two-byte character; half
        // a character must not reach the readers.
        line.resize(prefix_on_boundary(line, BLOCK_RECORD_LENGTH));
        cut = true;
    }
    return true;
}

void BlockInput::warn_cut() {
    static const std::string text1 = "Warning : line";
    static const std::string text2 = " is longer than 512 characters; only its first 512 are read";
    files_.chk().write_line(free_line({text1, static_cast<long long>(line_number_), text2}));
}

bool BlockInput::find(const BlockHeader& header) {
    header_line_.clear();
    // The count restarts together with the rewind, so the line numbers in warnings count from the
    // top of the file. Clearing the header line first leaves it empty when the block is absent.
    line_number_ = 0;
    if (!files_.input().rewind()) return false;
    std::string line;
    bool cut = false;
    while (read_record(line, cut)) {
        const std::string_view tested = header.as_read ? std::string_view(line) : left_adjusted(line);
        if (is_block_header(tested, header)) {
            // Cut lines that the search passes over give no warning; otherwise each reader's
            // search would list the same long line again.
            if (cut) warn_cut();
            header_line_ = std::string(left_adjusted(line));
            return true;
        }
    }
    return false;
}

BlockRow BlockInput::next_row(std::string& row) {
    std::string line;
    bool cut = false;
    if (!read_record(line, cut)) {
        row.clear();
        return BlockRow::EndOfFile;
    }
    if (cut) warn_cut();
    row = std::string(left_adjusted(line));
    // A row that begins with "[" and another letter is handed on as an ordinary row. When a block
    // lacks its end line, a following "[SECTION]" therefore reaches the reader as data.
    return is_block_end(row) ? BlockRow::EndLine : BlockRow::Row;
}

void for_each_block_row(BlockInput& block, InputEchoTrace* echo,
                        const std::function<void(const std::string& row)>& row_action) {
    std::string row;
    for (;;) {
        const BlockRow r = block.next_row(row);
        if (r == BlockRow::EndOfFile) return;
        if (r == BlockRow::EndLine) {
            if (echo != nullptr) echo->write_end(row);
            return;
        }
        // Blank lines arrive too, as empty strings, so the action has to cope with them. The
        // string is reused for the next row; an action that keeps the text must copy it.
        row_action(row);
    }
}

void write_non_finite_note(TextFile& chk, std::string_view row) {
    const std::string word = first_non_finite_word(row);
    if (!word.empty()) chk.write_line(" Not a finite number: " + word);
}

void write_unknown_input(TextFile& chk, std::string_view message, std::string_view row) {
    chk.write_line("");
    chk.write_line(free_line({message}));
    chk.write_line(std::string(" your input:   ") + std::string(trim(row)));
    write_non_finite_note(chk, row);
}

// Adds to no error count, unlike report_unknown_input; a caller that treats the row as an error
// counts it itself.
void write_unknown_input_in(TextFile& chk, std::string_view block_title, std::string_view row) {
    static const std::string lead = " Unknown input in ";
    chk.write_line("");
    chk.write_line(free_line({lead, block_title}));
    chk.write_line(std::string("    ") + std::string(trim(row)));
    write_non_finite_note(chk, row);
}

void report_unknown_input(TextFile& chk, std::string_view message, std::string_view row, std::int32_t& error_count) {
    write_unknown_input(chk, message, row);
    ++error_count;
}

void report_capacity_error(TextFile& chk, std::string_view message, std::int32_t capacity, std::string_view row,
                           std::int32_t& error_count, std::string_view row_lead) {
    chk.write_line("");
    chk.write_line(free_line({message, capacity}));
    chk.write_line(std::string(row_lead) + std::string(trim(row)));
    ++error_count;
}

void write_check_heading(TextFile& chk, std::string_view first, std::string_view second) {
    chk.write_line(blank_line());
    chk.write_line(free_line({first, second}));
    chk.write_line(blank_line());
}

void write_count_line(TextFile& chk, std::string_view label, std::int32_t count) {
    chk.write_line(free_line({label, count}));
}

void write_window_line(WorkFileSet& files, std::string_view text) {
    platform().write_line(files.TEXT_WINDOW_UNIT, std::string(text));
}

void show_reading_progress(WorkFileSet& files, std::string_view text) {
    show_status_progress(files.TEXT_WINDOW_UNIT, -1, text);
}

void show_reading_stage(WorkFileSet& files, std::string_view text) {
    static const std::string state_word = to_cp932("データを");
    platform().set_status_text(state_word);
    show_reading_progress(files, text);
}

void stop_reading(WorkFileSet& files, std::string_view first_text, std::string_view see_text) {
    std::string text(first_text);
    text += see_text;
    stop_on_input_error(files, text, INPUT_STOP_CAPTION);
}

void stop_reading_with_count(WorkFileSet& files, std::string_view count_label, std::int32_t error_count,
                             std::string_view first_text) {
    // The count lines must be written before stop_reading, which does not return.
    TextFile& chk = files.chk();
    chk.write_line(blank_line());
    chk.write_line(blank_line());
    write_count_line(chk, count_label, error_count);
    chk.write_line(blank_line());
    stop_reading(files, first_text, SEE_CHECK_LISTING_UPPER);
}

// Holds a reference to the file inside `files`, so the work files must outlive the trace.
InputEchoTrace::InputEchoTrace(WorkFileSet& files, bool enabled) : tem_(files.tem()), enabled_(enabled) {}

void InputEchoTrace::write(std::string_view record) {
    // Whether the file is open is asked at each record, so a trace may be built while the file is
    // still closed.
    if (enabled_ && tem_.is_open()) tem_.write_line(record);
}

void InputEchoTrace::write_header(std::string_view header_line, std::size_t width) {
    write(cut_to_width(header_line, width));
}

void InputEchoTrace::write_end(std::string_view end_line) {
    static const std::string blanks(ECHO_RECORD_WIDTH, ' ');
    write(cut_to_width(end_line, ECHO_RECORD_WIDTH));
    write(blanks);
}

// ---------------------------------------------------------------- unknown headers

std::span<const NamedBlockHeader> general_model_headers() {
    // The order here is the order in which a warning names the headers that a line resembles.
    static constexpr NamedBlockHeader headers[] = {
        {"[COORDINATE]", COORDINATE_HEADER},
        {"[ELEMENT]", ELEMENT_HEADER},
        {"[SPRING_ELEMENT]", SPRING_ELEMENT_HEADER},
        {"[LOCAL_AXIS]", LOCAL_AXIS_HEADER},
        {"[BOUNDARY]", BOUNDARY_HEADER},
        {"[LOAD_NODE]", LOAD_NODE_HEADER},
        {"[LOAD_ELEM]", LOAD_ELEM_HEADER},
        {"[DISPLACEMENT]", DISPLACEMENT_HEADER},
        {"[GRID_TINNKA]", SETTLEMENT_HEADER},
        {"[SECTION]", SECTION_HEADER},
        {"[MATERIAL]", MATERIAL_HEADER},
        {"[TYPE]", TYPE_HEADER},
        {"[OUTPUT]", OUTPUT_HEADER},
        {"[TRAIN]", {"[TRAI"}},
    };
    return headers;
}

namespace {

char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper_ascii(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = upper_ascii(c);
    return u;
}

// The word between "[" and "]" (or the end of the line), in upper case.
std::string bracketed_word(std::string_view line) {
    // Drops the "[" without looking at it; callers pass a line that begins with one, and an empty
    // line would make substr throw.
    std::string_view w = line.substr(1);
    // A delimiter that is not found gives npos, the largest value, so min picks the one that is
    // there, or the whole rest when both are absent. "[Coor dinate]" gives "COOR".
    w = w.substr(0, std::min(w.find(']'), w.find(' ')));
    return upper_ascii(w);
}

// Levenshtein distance of two short words.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    // One row of the distance table is enough: row[j] is the distance between the letters of `a`
    // taken so far and the first j letters of `b`. `diagonal` saves the value of the previous row
    // at j - 1 before it is overwritten. "MATRIAL" against "MATERIAL" gives 1.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::optional<std::string> unknown_header_warning(std::string_view line, std::span<const NamedBlockHeader> headers) {
    const std::string_view adjusted = left_adjusted(line);
    if (adjusted.empty() || adjusted[0] != '[') return std::nullopt;
    const std::string upper = upper_ascii(adjusted);
    // Narrower than is_block_end: "[ELMENT]" ends a block while rows are read, yet it gets a
    // warning here because it is probably a misspelt header.
    if (upper.starts_with("[END") || bracketed_word(adjusted) == "E") return std::nullopt;  // end lines
    for (const NamedBlockHeader& h : headers)
        if (is_block_header(h.header.as_read ? line : adjusted, h.header)) return std::nullopt;

    const std::string word = bracketed_word(adjusted);
    std::string resembles;
    bool by_case = false;
    bool by_column = false;
    for (const NamedBlockHeader& h : headers) {
        const std::string_view name = h.name.substr(1, h.name.size() - 2);
        const bool same_letters = upper.starts_with(h.header.prefix);
        // "[MATRIAL]" does not begin with "[MATE" but is one letter from "MATERIAL", so it
        // resembles that header without the note on case. "[Section]" has the letters of the
        // prefix in mixed case and gets the note.
        if (!same_letters && (word.empty() || edit_distance(word, name) > 2)) continue;
        // An indented "[SPRING_ELEMENT]" matches once left-adjusted but not as read, so only its
        // column is at fault.
        if (h.header.as_read && is_block_header(adjusted, h.header))
            by_column = true;
        else
            by_case = by_case || same_letters;
        resembles += (resembles.empty() ? "; it resembles " : ", ") + std::string(h.name);
    }
    static const std::string lead = "Warning:  line ";
    static const std::string no_header = " is no block header";
    static const std::string case_note = " (a header is written all in upper or all in lower case)";
    static const std::string column_note = " (that header begins in column 1)";
    return free_line({lead, "\"" + std::string(trim_right(adjusted)) + "\"", no_header, resembles,
                      by_case ? case_note : std::string(), by_column ? column_note : std::string()});
}

std::vector<std::string> unknown_header_warnings(const std::vector<std::string>& records,
                                                 std::span<const NamedBlockHeader> headers) {
    std::vector<std::string> warnings;
    for (const std::string& record : records)
        if (std::optional<std::string> w = unknown_header_warning(record, headers)) warnings.push_back(std::move(*w));
    return warnings;
}

}  // namespace ortelan
