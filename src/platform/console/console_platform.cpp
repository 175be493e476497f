/*
 * Shows an unattended run on two streams: text-window lines go to out_, everything else to err_.
 * Overrides that keep state in the base class call it before taking console_mutex_, which guards
 * the streams and the remembered texts. Repeated texts are dropped, and progress lines are thinned
 * by time: the newest waits in held_progress_ until the interval has passed or another message
 * needs it printed first.
 */
#include "platform/console/console_platform.h"

#include "runtime/cp932.h"
#include "runtime/program_end.h"

namespace ortelan {

namespace {

// A status text for a line of the terminal: UTF-8, trailing blanks dropped and
// runs of blanks (the prompt pads with hundreds) shown as one.
std::string for_terminal(const std::string& cp932) {
    const std::string utf8 = from_cp932(trim(cp932));
    std::string out;
    out.reserve(utf8.size());
    // Going byte by byte is sound in UTF-8, because no byte of a multi-byte character equals a
    // blank.
    for (char c : utf8) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

}  // namespace

ConsolePlatform::ConsolePlatform(std::vector<std::string> arguments, std::ostream& out, std::ostream& err,
                                 std::chrono::milliseconds progress_interval)
    : HeadlessPlatform(std::move(arguments)), out_(out), err_(err), interval_(progress_interval) {}

// Prints a progress line still held after run() returned, or when run() was never called;
// otherwise the flush does nothing.
ConsolePlatform::~ConsolePlatform() {
    std::lock_guard lock(console_mutex_);
    flush_progress();
}

int ConsolePlatform::run(const std::function<void()>& startup_hook, const std::function<int()>& user_main) {
    // The reason of an end for a file that could not be read or written, or of
    // an internal error: not every such end shows a box first, and nobody
    // reads the check listing of an unattended run, so the reason is printed.
    std::string end_reason;
    const int status = HeadlessPlatform::run(startup_hook, [&]() -> int {
        try {
            return user_main ? user_main() : 0;
        } catch (const ProgramEnd& end) {
            // Only the reason is noted here; the exception goes on to the base class, which turns
            // it into the status tested below.
            if (end.status() == EXIT_FILE_ERROR || end.status() == EXIT_INTERNAL_ERROR) end_reason = end.reason();
            throw;
        }
    });
    // The lock is taken only after the base run returns. The program calls the other overrides
    // from inside it, and they lock this same non-recursive mutex.
    std::lock_guard lock(console_mutex_);
    flush_progress();
    if ((status == EXIT_FILE_ERROR || status == EXIT_INTERNAL_ERROR) && !end_reason.empty()) {
        err_ << "ended (status " << status << "): " << end_reason << '\n';
        err_.flush();
    }
    out_.flush();
    return status;
}

// Whether a line is waiting is told by the flag, not by the text, which stays after printing. The
// time is taken at the actual print, so a flush forced by a status text also restarts the
// interval.
void ConsolePlatform::flush_progress() {
    if (!progress_held_) return;
    err_ << "progress: " << held_progress_ << '\n';
    err_.flush();
    progress_held_ = false;
    last_progress_ = std::chrono::steady_clock::now();
}

void ConsolePlatform::set_status_text(const std::string& text) {
    HeadlessPlatform::set_status_text(text);
    std::lock_guard lock(console_mutex_);
    std::string shown = for_terminal(text);
    // An unchanged text returns before the flush, so it does not push out a held progress line
    // early.
    if (shown == shown_status_) return;
    flush_progress();
    shown_status_ = shown;
    err_ << "status: " << shown << '\n';
    err_.flush();
}

void ConsolePlatform::set_mouse_wait_text(const std::string& text) {
    HeadlessPlatform::set_mouse_wait_text(text);
    std::lock_guard lock(console_mutex_);
    std::string shown = for_terminal(text);
    if (shown == shown_wait_text_) return;
    flush_progress();
    shown_wait_text_ = shown;
    err_ << "prompt: " << shown << '\n';
    err_.flush();
}

void ConsolePlatform::show_progress(const std::string& text) {
    HeadlessPlatform::show_progress(text);
    std::lock_guard lock(console_mutex_);
    std::string shown = for_terminal(text);
    // A repeated text is skipped only once it has been printed. While it is still held the call
    // goes on, as the interval may have passed by now.
    if (shown == shown_progress_ && !progress_held_) return;
    shown_progress_ = shown;
    held_progress_ = std::move(shown);
    progress_held_ = true;
    const auto now = std::chrono::steady_clock::now();
    // With 500 ms, a line at 0 is printed, one at 200 is held, one at 400 replaces it, and one at
    // 600 is printed at once. The lines of 200 and 400 never appear.
    if (!progress_printed_ || now - last_progress_ >= interval_) {
        progress_printed_ = true;
        flush_progress();
    }
}

void ConsolePlatform::set_text_position(int unit, int row, int column) {
    HeadlessPlatform::set_text_position(unit, row, column);
    std::lock_guard lock(console_mutex_);
    placed_[unit] = {row, column};
}

void ConsolePlatform::write_line(int unit, const std::string& text) {
    HeadlessPlatform::write_line(unit, text);
    std::lock_guard lock(console_mutex_);
    if (const auto at = placed_.find(unit); at != placed_.end()) {
        std::string& last = placed_text_[{unit, at->second.first, at->second.second}];
        // A position counts for one line only. It is forgotten even when the text is a repeat, so
        // the unit's next line is printed unless a new position is set.
        placed_.erase(at);
        if (last == text) return;
        last = text;
    }
    out_ << from_cp932(text) << '\n';
}

MessageAnswer ConsolePlatform::message_box(const MessageBoxRequest& box) {
    const MessageAnswer answer = unattended_answer(box);
    std::lock_guard lock(console_mutex_);
    flush_progress();
    // The text lines written so far are pushed out first, so they precede the message when both
    // streams share a terminal.
    out_.flush();
    err_ << "message: " << from_cp932(box.caption) << '\n';
    std::string text = from_cp932(box.text);
    std::size_t start = 0;
    // The test includes start == size, so an empty text still gives one indented line, and "a\nb"
    // gives two.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        err_ << "  " << text.substr(start, end - start) << '\n';
        start = end + 1;
    }
    err_ << "  [" << to_string(box.buttons) << "] answered " << to_string(answer) << " (no display)\n";
    err_.flush();
    return answer;
}

void ConsolePlatform::print_active_window() {
    std::lock_guard lock(console_mutex_);
    flush_progress();
    out_.flush();
    err_ << "print: there is no window to print (no display)\n";
    err_.flush();
}

bool ConsolePlatform::run_editor_and_wait(const std::string& path) {
    std::lock_guard lock(console_mutex_);
    flush_progress();
    err_ << "see file: " << from_cp932(path) << '\n';
    err_.flush();
    // Reports success although no editor was started, so the caller carries on as if the file had
    // been viewed.
    return true;
}

bool ConsolePlatform::open_web_page(const std::string& url) {
    std::lock_guard lock(console_mutex_);
    flush_progress();
    err_ << "web page: " << from_cp932(url) << '\n';
    err_.flush();
    return true;
}

}  // namespace ortelan
