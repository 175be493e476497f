#include "grid_convert/pass_through_blocks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model_input/block_frame.h"
#include "runtime/cp932.h"

namespace ortelan {

namespace {

constexpr std::size_t PASS_THROUGH_RECORD_LENGTH = 512;

struct PassThroughKey {
    std::string_view upper;
    std::string_view lower;
};

// In the order the blocks stand in the generated text.
constexpr PassThroughKey PASS_THROUGH_KEYS[] = {
    {"[GRID_T", "[grid_t"},
    {"[LOAD]", "[load]"},
    {"[LOAD_N", "[load_n"},
    {"[LOAD_E", "[load_e"},
    {"[DISP", "[disp"},
    {"[TRAI", "[trai"},
    {"[GRID_AT_", "[grid_at_"},
    {"[SPRING", "[spring"},
    {"[GRID_L_L", "[grid_l_l"},
    {"[GRID_SLAB_SEC", "[grid_slab_sec"},
    {"[GRID_SLAB_LOAD_P", "[grid_slab_load_p"},
    {"[GRID_SLAB_LOAD_S", "[grid_slab_load_s"},
    {"[GRID_CREEP_SEC", "[grid_creep_sec"},
    {"[GRID_SHRINK_SEC", "[grid_shrink_sec"},
    {"[GRID_PLUS_TEMP_SEC", "[grid_plus_temp_sec"},
    {"[GRID_MINUS_TEMP_SEC", "[grid_minus_temp_sec"},
    {"[GRID_SLAB_CREEP", "[grid_slab_creep"},
    {"[GRID_SLAB_SHRINK", "[grid_slab_shrink"},
    {"[GRID_SLAB_PLUS_T", "[grid_slab_plus_t"},
    {"[GRID_SLAB_MINUS_T", "[grid_slab_minus_t"},
};

// The next line of the input, cut to 512 bytes on a character boundary and
// left-adjusted; false at the end of the input or on a read error.
bool next_line(TextFile& input, std::string& line) {
    const ReadLine r = input.read_line(line);
    if (r != ReadLine::Ok && r != ReadLine::TooLong) return false;
    if (line.size() > PASS_THROUGH_RECORD_LENGTH) line.resize(prefix_on_boundary(line, PASS_THROUGH_RECORD_LENGTH));
    line = std::string(left_adjusted(line));
    return true;
}

// The lines of the input from its start, each as next_line gives it; empty
// when the input cannot be rewound.
std::vector<std::string> input_lines(TextFile& input) {
    std::vector<std::string> lines;
    if (!input.rewind()) return lines;
    std::string line;
    while (next_line(input, line)) lines.push_back(line);
    return lines;
}

// Copies the first block whose header line begins with the key, in upper or
// in lower case, from its header to its end line ("[E" or "[e") inclusive,
// each line without trailing blanks; a block that the input ends inside is
// copied up to the end of the input.
void copy_block(const std::vector<std::string>& lines, TextFile& output, const PassThroughKey& key) {
    const std::string_view upper = trim_right(key.upper);
    const std::string_view lower = key.lower.substr(0, upper.size());
    auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
        const std::string_view head = std::string_view(l).substr(0, upper.size());
        return head.size() == upper.size() && (head == upper || head == lower);
    });
    if (line == lines.end()) return;
    output.write_line(trim_right(*line));
    while (++line != lines.end()) {
        output.write_line(trim_right(*line));
        if (is_block_end(*line)) return;
    }
}

}  // namespace

void copy_pass_through_blocks(WorkFileSet& files) {
    // The input is read once; every key is sought among its lines.
    const std::vector<std::string> lines = input_lines(files.input());
    for (const PassThroughKey& key : PASS_THROUGH_KEYS) copy_block(lines, files.text(WF_ZAB), key);
}

}  // namespace ortelan
