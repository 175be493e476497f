#include "model/progress.h"

#include <cstdint>

#include "runtime/cp932.h"

namespace ortelan {

namespace {

// The mark that follows the text, one per two columns.
const std::string& progress_mark() {
    static const std::string mark = to_cp932("♪");
    return mark;
}

// Positions that may hold a mark: the row never reaches position 510.
constexpr std::size_t MARK_LIMIT = 510;

// What the status bar receives: the first 511 positions, cut on a character
// boundary, without the trailing blanks that show nothing.
std::string shown_part(std::string_view text) {
    return std::string(trim_right(text.substr(0, prefix_on_boundary(text, STATUS_PROGRESS_WIDTH))));
}

}  // namespace

void format_status_progress(int percent, std::string& text, int window_columns) {
    if (percent < 0) return;

    std::string line = percent >= 1000 ? std::string("***") : std::to_string(percent);
    if (line.size() < 3) line.insert(0, 3 - line.size(), ' ');
    line += '%';
    line += trim_right(text);
    line = fit_to_width(line, STATUS_PROGRESS_WIDTH);

    const auto length = static_cast<std::int64_t>(trim_right(line).size());
    // Both divisions truncate toward zero; 64 bits keep a huge percentage
    // from overflowing.
    const std::int64_t marks = ((window_columns - length - 12) * static_cast<std::int64_t>(percent) / 100) / 2;
    const std::string& mark = progress_mark();
    for (std::int64_t i = 1; i <= marks; ++i) {
        const std::int64_t last = length + 2 * i;  // 1-based position of the mark's second byte
        if (last >= static_cast<std::int64_t>(MARK_LIMIT)) break;
        line.replace(static_cast<std::size_t>(last - 2), 2, mark);
    }
    text = std::move(line);
}

WindowSize show_status_progress(int window_unit, int percent, std::string& text) {
    Platform& p = platform();
    const WindowSize size = p.window_size(window_unit);
    format_status_progress(percent, text, size.text_columns);
    p.show_progress(shown_part(text));
    return size;
}

WindowSize show_status_progress(int window_unit, int percent, std::string_view text) {
    std::string copy(text);
    return show_status_progress(window_unit, percent, copy);
}

}  // namespace ortelan
