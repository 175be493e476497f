#pragma once
// The frame every reader of a grid input keeps, on top of the general model's
// block frame (model_input/block_frame.h):
//
// - the header must stand in column 1 and is compared over the reader's own
//   length, in upper case or in all lower case ("[GRID_COMM" 10 bytes,
//   "[GRID_OPT" 9 ...): grid_block_header();
// - rows are left-adjusted, recognised by their first bytes (has_key) and
//   end at the first line beginning "[E" or "[e"; some blocks also end after
//   a fixed number of lines (for_each_grid_row);
// - an unrecognised row is listed with write_unknown_input_in and the block
//   title below, and counted in the reading's error count;
// - a stop ends the run through stop_on_input_error (box, editor, end);
// - grid readers leave no echo trace in the .TEM file, and show their
//   progress without a percentage (show_reading_progress).
//
// Block numbers in messages: 101 [GRID_COMMON], 102 [GRID_GRID], 103
// [GRID_OPTION], 111 [GRID_EDA], 112 [GRID_COOR], 113 [GRID_SWAY_DEL], 114
// [GRID_LINE_GIRDER], 115 [GRID_Z_NEW_MODIFY] and [GRID_Z_MODIFY].
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "model/work_files.h"
#include "model_input/block_frame.h"
#include "runtime/arrays.h"
#include "runtime/cp932.h"

namespace ortelan {

// What one reading of a grid input keeps from reader to reader: the error
// and warning counts that the readers add to and the driver examines at fixed
// stages, and the two options of [GRID_OPTION] that live for the reading only
// (CALC: girders and cross beams ordered by the program; NUMB: node numbers
// with the girder number first).
struct GridReading {
    std::int32_t ERROR_COUNT = 0;
    std::int32_t WARNING_COUNT = 0;
    bool CALC = true;
    bool NUMB = true;
};

// A grid block header: `prefix` in upper case, compared over its length on
// the line as read (column 1).
constexpr BlockHeader grid_block_header(std::string_view prefix) { return BlockHeader{prefix, false, true}; }

inline constexpr BlockHeader GRID_COMMON_HEADER = grid_block_header("[GRID_COMM");
inline constexpr BlockHeader GRID_GRID_HEADER = grid_block_header("[GRID_GRID");
inline constexpr BlockHeader GRID_OPTION_HEADER = grid_block_header("[GRID_OPT");

// Every block header a grid input may hold, by the name users write and as
// its reader finds it: the grid readers' headers (column 1) and the blocks
// that the model generation passes through to the general model or that
// the stages and trains read (left-adjusted). For unknown_header_warning.
std::span<const NamedBlockHeader> grid_input_headers();

// Block titles as the unknown-input lines name them.
inline constexpr std::string_view GRID_COMMON_TITLE = "101.[GRID_COMMON] ";
inline constexpr std::string_view GRID_GRID_TITLE = "102.[GRID_GRID] ";

// Whether a left-adjusted row begins with `key` (given in upper case) or with
// the same key in all lower case; mixed case never matches.
bool has_key(std::string_view row, std::string_view key);

// How a block's rows ended.
enum class GridBlockEnd {
    EndLine,    // a line beginning "[E" or "[e"
    LineLimit,  // `line_limit` lines were read
    EndOfFile,  // the end of the input (or a line that cannot be read)
};

// Reads the rows of a found block and hands each (left-adjusted) to
// `row_action`, until an end line, the end of the input, or, when line_limit
// is positive, after that many lines.
GridBlockEnd for_each_grid_row(BlockInput& block, std::int32_t line_limit,
                               const std::function<void(const std::string& row)>& row_action);

// A range bound of a row: a name beginning "0" stands for `zero_means` (the
// first or the last index); any other name is sought among names 1..count
// with find_line_index, a miss listed after `prefix` and counted (result 0).
std::int32_t find_range_bound(const Name20& name, std::int32_t zero_means, std::int32_t count, const Vec<Name20>& names,
                              std::string_view prefix, WorkFileSet& files, GridReading& reading);

// The unknown-input lines of a row (an empty line, " Unknown input in " and
// the block title, four blanks and the trimmed row), and one error more.
void report_grid_unknown_input(WorkFileSet& files, std::string_view block_title, std::string_view row,
                               GridReading& reading);

}  // namespace ortelan
