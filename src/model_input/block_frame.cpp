#include "model_input/block_frame.h"

#include <string>

#include "model/input_stop.h"
#include "model/progress.h"
#include "platform/platform.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

std::string lower_case_prefix(std::string_view prefix) {
    std::string s(prefix);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

namespace {

bool prefix_at(std::string_view line, std::size_t column, std::string_view upper, std::string_view lower) {
    if (line.size() < column + upper.size()) return false;
    const std::string_view part = line.substr(column, upper.size());
    return part == upper || part == lower;
}

}  // namespace

bool is_block_header(std::string_view line, const BlockHeader& header) {
    if (header.prefix.empty()) return false;
    const std::string lower = lower_case_prefix(header.prefix);
    if (prefix_at(line, 0, header.prefix, lower)) return true;
    return header.column_two && prefix_at(line, 1, header.prefix, lower);
}

bool is_block_end(std::string_view row) {
    return row.size() >= 2 && row[0] == '[' && (row[1] == 'E' || row[1] == 'e');
}

std::string_view left_adjusted(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : line.substr(first);
}

BlockInput::BlockInput(WorkFileSet& files) : files_(files) {}

bool BlockInput::read_record(std::string& line, bool& cut) {
    cut = false;
    const ReadLine r = files_.input().read_line(line);
    if (r != ReadLine::Ok && r != ReadLine::TooLong) return false;
    ++line_number_;
    if (line.size() > BLOCK_RECORD_LENGTH) {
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
    line_number_ = 0;
    if (!files_.input().rewind()) return false;
    std::string line;
    bool cut = false;
    while (read_record(line, cut)) {
        const std::string_view tested = header.as_read ? std::string_view(line) : left_adjusted(line);
        if (is_block_header(tested, header)) {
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
        row_action(row);
    }
}

void write_unknown_input(TextFile& chk, std::string_view message, std::string_view row) {
    chk.write_line("");
    chk.write_line(free_line({message}));
    chk.write_line(std::string(" your input:   ") + std::string(trim(row)));
}

void write_unknown_input_in(TextFile& chk, std::string_view block_title, std::string_view row) {
    static const std::string lead = " Unknown input in ";
    chk.write_line("");
    chk.write_line(free_line({lead, block_title}));
    chk.write_line(std::string("    ") + std::string(trim(row)));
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

InputEchoTrace::InputEchoTrace(WorkFileSet& files, bool enabled) : tem_(files.tem()), enabled_(enabled) {}

void InputEchoTrace::write(std::string_view record) {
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

}  // namespace ortelan
