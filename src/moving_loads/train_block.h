#pragma once
// The [TRAIN] block of the cleaned input: whether the input holds a usable
// block (at run start), the reading of the block into a TrainDefinition (at
// the start of every train analysis), the standard trains, and the one
// warning line of a block that is not analysed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "moving_loads/train_definition.h"
#include "runtime/arrays.h"
#include "runtime/workfile.h"

namespace ortelan {

struct Model;

// What the search at run start found.
struct TrainBlockDetection {
    bool header_found = false;  // a line beginning "[TRAI" or "[trai" in column 1
    int result = 0;             // 1: the eighth line after it reads as a label and an integer
};

// Rewinds the cleaned input and looks for the block; the file stays open.
TrainBlockDetection detect_train_block(TextFile& input);

// Where the reader stopped.
enum class TrainBlockState { Searching, MandatoryLines, OptionalLines };

struct TrainBlockReading {
    TrainDefinition train;
    TrainBlockState state = TrainBlockState::Searching;
    // The train is analysed: the block was read to its optional lines and
    // gave a train that can run.
    bool analyse = false;
    // A block was found and is not analysed: why (ASCII, for the warning).
    std::string not_analysed_reason;
    // Line 6 of the block (the routes) as read, the line the block's later
    // messages show; empty when the block ended before it.
    std::string ROUTE_LINE;
    // The time-history requests whose node or element the model does not
    // hold, each as "node NAME" or "element NAME", in the block's order.
    std::vector<std::string> requests_not_found;
};

// The block's message in the check listing, four records: an empty one,
// " Unknown input in 215.列車荷重[TRAIN] " as a free-format line, four
// blanks, and `current_line` without its trailing blanks.
void write_train_block_message(TextFile& chk, std::string_view current_line);

// Reads the block from the start of the cleaned input (the request tables
// sized by the Model's element and node counts). Its messages go to `chk`;
// `error_count` rises for a mandatory line that is missing or unreadable.
TrainBlockReading read_train_block(const Model& m, TextFile& input, TextFile& chk, std::int32_t& error_count);

// Fills the standard values of the train `name` (axle count, trailing-load
// gap and load, axle spacings and loads, 1-based); sets nothing for a name
// that does not begin with "K", "E", "M", "N" or "P".
void get_standard_train(std::string_view name, std::int32_t& axle_count, double& trailing_load_gap,
                        double& trailing_load, Vec<double>& axle_spacing, Vec<double>& axle_load);

// The warning of a train block that is not analysed, written at most once
// per analysis.
struct TrainWarning {
    bool written = false;
    bool requests_written = false;  // the requests' warnings below
};

// " Warning in 215.列車荷重[TRAIN] : not analysed (" + reason + ")" in the
// check listing, and on standard error when `to_standard_error`; nothing
// when `state` says it was written already.
void warn_train_not_analysed(TextFile& chk, bool to_standard_error, TrainWarning& state, std::string_view reason);

// One line " Warning in 215.列車荷重[TRAIN] : time history not written (no " +
// entity + ")" per entry of `not_found` (a reading's requests_not_found), in the
// check listing and on standard error when `to_standard_error`; the lines
// are written once per analysis, though every stage reads the block.
void warn_time_history_requests_not_found(TextFile& chk, bool to_standard_error, TrainWarning& state,
                                          const std::vector<std::string>& not_found);

}  // namespace ortelan
