#pragma once
// The backend for a machine without a display (an unattended run on a
// server). Text-window lines go to standard output; status texts, the progress
// line, message boxes and the paths of files to be shown go to standard error,
// all converted to UTF-8. Graphics are discarded, pauses skipped, menus kept
// but never chosen. Nothing ever waits for a person: message boxes get
// unattended_answer(), a mouse wait ends the analysis, typed input and the file
// dialog give nothing, the editor is not started, and a print request is
// answered on standard error: there is no window to print.
#include <chrono>
#include <iostream>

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
};

}  // namespace ortelan
