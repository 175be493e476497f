#pragma once
// The backend for a machine without a display (an unattended run on a
// server). Text-window lines go to standard output; status texts, the progress
// line, message boxes and the paths of files to be shown go to standard error,
// all converted to UTF-8. Graphics are discarded, pauses skipped, menus kept
// but never chosen. Nothing ever waits for a person: message boxes get
// unattended_answer(), a mouse wait ends the analysis, typed input and the file
// dialog give nothing, the editor is not started, and a print request is
// answered on standard error: there is no window to print. A run that ends
// because a file could not be read or written (exit status 4), or on an
// internal error (status 5), ends with its reason on standard error.
#include <chrono>
#include <iostream>
#include <map>
#include <tuple>

#include "platform/headless_platform.h"

namespace ortelan {

class ConsolePlatform : public HeadlessPlatform {
public:
    // out receives the text-window lines, err everything else. The progress
    // line is printed at most once per progress_interval; a line held back is
    // printed before the next status text or message, and at the end.
    explicit ConsolePlatform(std::vector<std::string> arguments = {}, std::ostream& out = std::cout,
                             std::ostream& err = std::cerr,
                             std::chrono::milliseconds progress_interval = std::chrono::milliseconds(500));
    ~ConsolePlatform() override;

    int run(const std::function<void()>& startup_hook, const std::function<int()>& user_main) override;

    void set_status_text(const std::string& text) override;
    void set_mouse_wait_text(const std::string& text) override;
    void show_progress(const std::string& text) override;
    void set_text_position(int unit, int row, int column) override;
    void write_line(int unit, const std::string& text) override;
    MessageAnswer message_box(const MessageBoxRequest& box) override;
    void print_active_window() override;
    bool run_editor_and_wait(const std::string& path) override;
    bool open_web_page(const std::string& url) override;

private:
    void flush_progress();  // console_mutex_ held

    std::ostream& out_;
    std::ostream& err_;
    std::chrono::milliseconds interval_;
    std::mutex console_mutex_;
    std::string shown_status_, shown_wait_text_, shown_progress_;
    std::string held_progress_;  // not yet printed; empty when none
    bool progress_held_ = false;
    std::chrono::steady_clock::time_point last_progress_{};
    bool progress_printed_ = false;
    // A line written where the text position was just set, and the text last
    // written at each such place: a window would show the same line again
    // in the same place (the start time at the completion), so it is not
    // printed twice.
    std::map<int, std::pair<int, int>> placed_;
    std::map<std::tuple<int, int, int>, std::string> placed_text_;
};

}  // namespace ortelan
