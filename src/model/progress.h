#pragma once
// The progress line of the status bar: a state text, optionally led by the
// percentage done and followed by a row of "♪" marks that grows with the
// percentage and with the free width of the input's text window. The driver,
// the readers, the solver, the influence loaders and the moving-load steps
// call it on the user thread, typically once per step of a loop.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace ortelan {

// The progress line is 511 byte positions of CP932 text; a double-byte
// character takes two.
inline constexpr std::size_t STATUS_PROGRESS_WIDTH = 511;

// Rewrites `text` in place for a percentage (0 or more) and a window width in
// text columns: three positions of the percentage (I3; 1000 or more gives
// "***"), "%", the caller's text without its trailing blanks, blank-padded or
// cut to 511 positions, then ((W - L - 12) * percent / 100) / 2 marks right
// after the text (L its length without trailing blanks), none reaching
// position 510. A negative percentage leaves the text alone.
void format_status_progress(int percent, std::string& text, int window_columns);

// Reads the current size of the text window `window_unit`, formats `text` as
// above (in place: a caller builds its text anew before every call) and shows
// it in the status bar. Returns the window size it read, which the views keep.
// With a negative percentage the text is shown as it is and left unchanged.
WindowSize show_status_progress(int window_unit, int percent, std::string& text);

// The same for a text the caller does not keep (works on a copy).
WindowSize show_status_progress(int window_unit, int percent, std::string_view text);

}  // namespace ortelan
