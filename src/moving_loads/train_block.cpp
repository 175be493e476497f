// The [TRAIN] block: its detection at run start, its reading at the start of
// every train analysis, and the warning of a block that is not analysed.
#include "moving_loads/train_block.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "listings/listing_text.h"
#include "model/lookup.h"
#include "model/model.h"
#include "moving_loads/axle_location.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

// Bytes of a line as the block is read.
constexpr std::size_t TRAIN_RECORD_LENGTH = 512;
// Bytes of a route, element or node name.
constexpr std::size_t TRAIN_ITEM_NAME_WIDTH = 20;
// A step below this in magnitude is taken as this.
constexpr double SMALLEST_MOVE_STEP = 0.001;

struct Texts {
    std::string block_title = to_cp932("215.列車荷重[TRAIN] ");
    std::string warning_lead = to_cp932(" Warning in 215.列車荷重[TRAIN] : not analysed (");
    std::string history_lead = to_cp932(" Warning in 215.列車荷重[TRAIN] : time history not written (no ");
    std::string time_history = to_cp932("時刻歴出力");
    std::string section_forces = to_cp932("断面力");
    std::string displacement = to_cp932("変位");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// Reasons of the warning.
constexpr std::string_view REASON_UNREADABLE = "the block could not be read";
constexpr std::string_view REASON_NO_AXLES = "no axles";
constexpr std::string_view REASON_TOO_MANY_AXLES = "axle count above 100";
constexpr std::string_view REASON_NO_CAR_LENGTH = "car length 0 or less";

// The next line of the input, its first 512 bytes; false at the end of the
// file or on a read error.
bool next_line(TextFile& input, std::string& line) {
    const ReadLine r = input.read_line(line, TRAIN_RECORD_LENGTH);
    return r == ReadLine::Ok || r == ReadLine::TooLong;
}

// The header: columns 1 to 5 of the line as read.
bool is_train_header(std::string_view line) { return starts_with(line, "[TRAI") || starts_with(line, "[trai"); }

// Rewinds the input and reads up to the header line; false when there is none.
bool find_train_header(TextFile& input, std::string& header) {
    if (!input.is_open() || !input.rewind()) return false;
    for (;;) {
        if (!next_line(input, header)) return false;
        if (is_train_header(header)) return true;
    }
}

// A line of the optional part: false at the end of the file, on a read
// error, or for a line whose first non-blank character is "[" (the next
// block). `line` is left-adjusted.
bool next_optional_line(TextFile& input, std::string& line) {
    if (!next_line(input, line)) return false;
    line = adjust_left(line);
    return line.empty() || line[0] != '[';
}

// The route code of a name: minus the girder's index, else plus the deck
// line's index, else 0.
std::int32_t route_code(const Model& m, std::string_view name) {
    if (const std::int32_t g = find_line_index_silently(name, m.NUMBER_GIRDER, m.GIRDER_NAME); g > 0) return -g;
    return find_line_index_silently(name, m.NUMBER_LINE, m.LINE_NAME);
}

}  // namespace

void write_train_block_message(TextFile& chk, std::string_view current_line) {
    static const std::string lead = " Unknown input in ";
    chk.write_line("");
    chk.write_line(free_line({lead, texts().block_title}));
    chk.write_line("    ");
    chk.write_line(trim_right(current_line));
}

namespace {

// Reads the label and two reals of `line` into `a` and `b`. A value that is
// not a finite number fails the line as one that does not parse: it and the
// values after it keep what they held.
bool read_two_finite(std::string_view line, double& a, double& b) {
    std::string label;
    double x = a, y = b;
    const bool read = read_free(line, label, x, y);
    if (!std::isfinite(x)) return false;
    a = x;
    if (!std::isfinite(y)) return false;
    b = y;
    return read;
}

// A time-history request: its kind word and the name of its node or
// element.
struct HistoryRequest {
    std::string kind;
    std::string name;
};

// The request of a left-adjusted line after the axle lines, if it is one: the
// kind and the keyword as one word, the keyword in columns 7 to 16
// ("断面力時刻歴出力", "変位・時刻歴出力"), or as two words separated by blanks
// ("変位  時刻歴出力": the input cleaning turns the full-width blank of
// "変位　時刻歴出力" into two blanks), followed by the name. A line without a
// name is none.
std::optional<HistoryRequest> parse_history_request(std::string_view line) {
    const std::string& keyword = texts().time_history;
    std::string label, name;
    if (line.size() >= 16 && line.compare(6, 10, keyword) == 0 &&
        read_free(line, label, text_item(name, TRAIN_ITEM_NAME_WIDTH)) && label.size() >= 16)
        return HistoryRequest{std::string(line.substr(0, 6)), name};
    std::string second;
    name.clear();
    if (read_free(line, label, second, text_item(name, TRAIN_ITEM_NAME_WIDTH)) && second == keyword)
        return HistoryRequest{label, name};
    return std::nullopt;
}

// The time-history requests that follow the axle lines, up to the end of
// the block; a request whose node or element is not found goes to
// `not_found`.
void read_time_history_requests(const Model& m, TextFile& input, TrainDefinition& t,
                                std::vector<std::string>& not_found) {
    const Texts& tx = texts();
    std::optional<LineNameIndex> elements, nodes;  // built at the first request of their kind
    std::string line;
    while (next_optional_line(input, line)) {
        const std::optional<HistoryRequest> request = parse_history_request(line);
        if (!request) continue;
        const std::string& name = request->name;
        if (starts_with(request->kind, tx.section_forces)) {
            if (!elements) elements.emplace(m.NUMBER_ELEMENT, m.ELEMENT_NAME);
            const std::int32_t e = elements->find_silently(name);
            if (e <= 0 || e > t.TIME_HISTORY_ELEMENT.extent()) {
                not_found.push_back("element " + std::string(trim_right(name)));
                continue;
            }
            t.TIME_HISTORY_ELEMENT(e) = 1;
            t.TIME_HISTORY_FORCE_WANTED = 1;
        } else {
            if (!nodes) nodes.emplace(m.NUMBER_NODE, m.NODE_NAME);
            const std::int32_t n = nodes->find_silently(name);
            if (n <= 0 || n > t.TIME_HISTORY_NODE.extent(1)) {
                not_found.push_back("node " + std::string(trim_right(name)));
                continue;
            }
            if (starts_with(request->kind, tx.displacement)) {
                t.TIME_HISTORY_NODE(n, 1) = 1;
                t.TIME_HISTORY_DISPLACEMENT_WANTED = 1;
            } else {
                t.TIME_HISTORY_NODE(n, 2) = 1;
                t.TIME_HISTORY_REACTION_WANTED = 1;
            }
        }
    }
}

}  // namespace

TrainBlockDetection detect_train_block(TextFile& input) {
    TrainBlockDetection d;
    std::string line;
    if (!find_train_header(input, line)) return d;
    d.header_found = true;
    for (int k = 1; k <= 8; ++k)  // up to line 8, the axle count
        if (!next_line(input, line)) return d;
    std::string label;
    std::int32_t axle_count = 0;
    if (read_free(line, label, axle_count)) d.result = 1;
    return d;
}

TrainBlockReading read_train_block(const Model& m, TextFile& input, TextFile& chk, std::int32_t& error_count) {
    TrainBlockReading r;
    TrainDefinition& t = r.train;
    t.TIME_HISTORY_ELEMENT = Vec<std::int32_t>(std::max(m.NUMBER_ELEMENT, 0));
    t.TIME_HISTORY_NODE = Mat<std::int32_t>(std::max(m.NUMBER_NODE, 0), 2);

    std::string header;
    if (!find_train_header(input, header)) return r;
    r.state = TrainBlockState::MandatoryLines;

    // The line the messages show: the header while lines 1 to 5 are read,
    // line 6 from then on.
    std::string current = header;
    auto refuse = [&](bool counted, std::string_view reason) {
        write_train_block_message(chk, current);
        if (counted) ++error_count;
        r.not_analysed_reason = std::string(reason);
        return r;
    };

    // Lines 1 to 5: a value that does not parse keeps its default.
    std::string line, label;
    for (int k = 1; k <= 3; ++k)  // lines 1 and 2 give nothing; line 3 the step
        if (!next_line(input, line)) return refuse(true, REASON_UNREADABLE);
    // A value that is not a finite number does not parse either.
    double step = 0.0;
    read_free(line, label, step);
    if (!std::isfinite(step)) step = 0.0;
    if (std::abs(step) < SMALLEST_MOVE_STEP) step = SMALLEST_MOVE_STEP;
    t.STEP_FORWARD = step >= 0.0;
    t.MOVE_STEP = std::abs(step);
    if (!next_line(input, line)) return refuse(true, REASON_UNREADABLE);
    double offset = 0.0;
    read_free(line, label, offset);
    if (std::isfinite(offset)) t.POSITION_OFFSET = offset;
    if (!next_line(input, line)) return refuse(true, REASON_UNREADABLE);
    read_free(line, label, t.CAR_COUNT_MIN, t.CAR_COUNT_MAX);

    // Line 6: the routes; a second name beginning "0" gives none.
    if (!next_line(input, line)) return refuse(true, REASON_UNREADABLE);
    current = line;
    r.ROUTE_LINE = line;
    std::string first, second;
    bool two_names =
        read_free(line, label, text_item(first, TRAIN_ITEM_NAME_WIDTH), text_item(second, TRAIN_ITEM_NAME_WIDTH));
    if (!two_names) {
        first.clear();
        if (!read_free(line, label, text_item(first, TRAIN_ITEM_NAME_WIDTH))) return refuse(true, REASON_UNREADABLE);
    }
    t.ROUTE_1 = route_code(m, first);
    const bool second_route = two_names && !second.empty() && second[0] != '0';
    if (second_route) t.ROUTE_2 = route_code(m, second);
    if (t.ROUTE_1 == 0 || (second_route && t.ROUTE_2 == 0)) return refuse(false, REASON_UNREADABLE);

    // Line 7: two items straight from the file, so a line holding only its
    // label takes the name from the next line.
    if (!next_line(input, line)) return refuse(true, REASON_UNREADABLE);
    RecordSource more = [&input](std::string& record) { return next_line(input, record); };
    std::string name;
    if (!read_free_continued(line, more, label, text_item(name, TRAIN_NAME_WIDTH)))
        return refuse(true, REASON_UNREADABLE);
    t.TRAIN_NAME = std::string(trim_right(name));
    get_standard_train(t.TRAIN_NAME, t.AXLE_COUNT, t.TRAILING_LOAD_GAP, t.TRAILING_LOAD, t.AXLE_SPACING, t.AXLE_LOAD);
    r.state = TrainBlockState::OptionalLines;

    // Lines 8 and on: each replaces the standard values it gives; the first
    // that does not read ends the block with what was read.
    if (next_optional_line(input, line) && read_free(line, label, t.AXLE_COUNT)) {
        if (t.AXLE_COUNT > MAX_TRAIN_AXLE) return refuse(true, REASON_TOO_MANY_AXLES);
        if (next_optional_line(input, line) && read_two_finite(line, t.TRAILING_LOAD_GAP, t.TRAILING_LOAD)) {
            bool axles_read = true;
            for (std::int32_t i = 1; i <= t.AXLE_COUNT && axles_read; ++i)
                axles_read =
                    next_optional_line(input, line) && read_two_finite(line, t.AXLE_SPACING(i), t.AXLE_LOAD(i));
            if (axles_read) read_time_history_requests(m, input, t, r.requests_not_found);
        }
    }

    if (t.AXLE_COUNT <= 0) {
        r.not_analysed_reason = std::string(REASON_NO_AXLES);
        return r;
    }
    // The analysis divides by the car length.
    if (!(train_car_length(t) > 0.0)) return refuse(true, REASON_NO_CAR_LENGTH);
    r.analyse = true;
    return r;
}

void warn_train_not_analysed(TextFile& chk, bool to_standard_error, TrainWarning& state, std::string_view reason) {
    if (state.written) return;
    state.written = true;
    const std::string line = texts().warning_lead + std::string(reason) + ")";
    listing::write_warning_line(chk, line, to_standard_error);
}

void warn_time_history_requests_not_found(TextFile& chk, bool to_standard_error, TrainWarning& state,
                                          const std::vector<std::string>& not_found) {
    if (state.requests_written) return;
    state.requests_written = true;
    for (const std::string& entity : not_found)
        listing::write_warning_line(chk, texts().history_lead + entity + ")", to_standard_error);
}

}  // namespace ortelan
