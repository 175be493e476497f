#pragma once
// The backend for tests. It records every call as one line of a log and
// answers from a script: message-box answers, mouse events, typed lines and
// file-dialog choices are queued by the test and taken in order, each kind from
// its own queue. When a queue has run out the answer is the console backend's
// (unattended_answer, EndRequested, nothing). A test plays the person on the GUI
// thread with choose_menu() and close_frame(). Nothing is printed.
//
// Log lines are fields joined by '|': the call's name, then its arguments, and
// for a call with an answer a last field "=answer". Texts are converted from
// CP932 to UTF-8 so that tests compare them with UTF-8 literals; in a field a
// backslash, '|', a line feed and a carriage return are written \\, \|, \n
// and \r. Reals are written in their shortest form ({fmt}'s "{}"), colours as
// 0xBBGGRR with six hex digits, masks in hex. Examples:
//   status_text|どうぞ！
//   message_box|入力 Error|line one\nline two|ok_cancel|information|default=0|application|=cancel
//   wait_mouse|1|0x76|=left_up|0x1|120|80
//   line_to|1|2.5|-1
#include <deque>
#include <map>
#include <variant>

#include "platform/headless_platform.h"

namespace ortelan {

class ScriptedPlatform : public HeadlessPlatform {
public:
    explicit ScriptedPlatform(std::vector<std::string> arguments = {});

    // ------------------------------------------------------------ the script
    void script_message_answer(MessageAnswer answer);
    // An event in whatever window the next wait is made on.
    void script_mouse_event(MouseEvent kind, int x, int y, unsigned key_state = 0);
    // An event in the unit's window that happens while the program is still
    // busy with what came before, as a real window delivers it: its callback
    // runs at the program's next status-bar hint (set_mouse_wait_text), and
    // the event waits until a wait takes it.
    void script_mouse_event_while_busy(int unit, MouseEvent kind, int x, int y, unsigned key_state = 0);
    // A wait that returns Woken (as if a menu command had woken it).
    void script_mouse_wake();
    // A typed line (CP932); nullopt: the window cannot be read.
    void script_typed_line(std::optional<std::string> line);
    // A path chosen in the file-open dialog (CP932); nullopt: cancelled.
    void script_file_choice(std::optional<std::string> path);
    // The size every window reports from now on.
    void set_window_size(const WindowSize& size);
    // Whether open_web_page succeeds from now on (as if a browser could be
    // started); true at first.
    void set_web_page_opens(bool opens);
    // Whether every scripted answer has been taken.
    bool script_done() const;

    // ------------------------------------------------------------ the person
    // Chooses a menu item as a person would (greyed items cannot be chosen):
    // logs "choose_menu|menu|item" and runs its callback on the calling thread.
    bool choose_menu(int menu, int item);
    // Clicks the frame's close button: logs and runs the close handler.
    FrameClose close_frame();

    // ------------------------------------------------------------ inspection
    std::vector<std::string> log() const;
    std::string log_text() const;  // the log lines, each ended by '\n'
    void clear_log();
    // The lines written to the window since it was last cleared (CP932).
    std::vector<std::string> lines(int unit) const;
    // The graphics calls on the window since it was last cleared, as log lines.
    std::vector<std::string> drawings(int unit) const;

    // ------------------------------------------------------------ Platform
    int run(const std::function<void()>& startup_hook, const std::function<int()>& user_main) override;
    void set_frame_state(FrameState state, const FrameRect& rect = {}) override;
    ScreenSize screen_size() override;
    void set_frame_close_handler(std::function<FrameClose()> handler) override;
    void wake_user_thread() override;

    int append_menu(const std::string& title) override;
    int append_menu_item(int menu, const std::string& text, MenuCallback callback, bool enabled = true) override;
    int append_menu_separator(int menu) override;
    int append_window_command(int menu, const std::string& text, WindowCommand command) override;
    void set_window_menu(int menu) override;
    void delete_menu_item(int menu, int item) override;
    void set_menu_enabled(int menu, int item, bool enabled) override;
    void set_menu_text(int menu, int item, const std::string& text) override;
    void window_command(WindowCommand command) override;

    void set_status_text(const std::string& text) override;
    void set_mouse_wait_text(const std::string& text) override;
    void show_progress(const std::string& text) override;

    void open_text_window(int unit, const std::string& title) override;
    void close_window(int unit) override;
    void maximise_window(int unit) override;
    void focus_window(int unit) override;
    std::optional<int> focused_window() override;
    WindowSize window_size(int unit) override;
    void clear_window(int unit) override;
    void set_text_position(int unit, int row, int column) override;
    void set_text_colour(int unit, Rgb colour) override;
    void set_background_colour(int unit, Rgb colour) override;
    void write_line(int unit, const std::string& text) override;
    void set_text_cursor(int unit, bool on) override;
    std::optional<std::string> read_typed_line(int unit, int row, int column) override;

    void set_viewport(int unit, int x1, int y1, int x2, int y2) override;
    bool set_view_window(int unit, double x1, double y1, double x2, double y2) override;
    WindowPoint pixel_to_window(int unit, int px, int py) override;
    void move_to(int unit, double x, double y) override;
    void line_to(int unit, double x, double y) override;
    void rectangle(int unit, Fill fill, double x1, double y1, double x2, double y2) override;
    void ellipse(int unit, Fill fill, double x1, double y1, double x2, double y2) override;
    void set_colour(int unit, Rgb colour) override;
    void set_line_style(int unit, std::uint16_t mask) override;
    void set_write_mode(int unit, WriteMode mode) override;
    bool select_font(int unit, const std::string& spec) override;
    FontInfo font_info(int unit) override;
    void draw_text(int unit, const std::string& text) override;
    void present_picture(int unit) override;

    void set_mouse_callback(int unit, MouseEvent kind, MouseCallback callback) override;
    MouseWaitResult wait_mouse_event(int unit, MouseMask mask) override;

    MessageAnswer message_box(const MessageBoxRequest& box) override;
    std::optional<std::string> open_file_dialog(const FileDialogRequest& request) override;
    void print_active_window() override;

    bool run_editor_and_wait(const std::string& path) override;
    bool open_web_page(const std::string& url) override;
    void sleep_ms(int milliseconds) override;

private:
    struct Wake {};
    struct BusyEvent {
        MouseEventInfo event;
        bool happened = false;  // its callback has run
    };
    using MouseScript = std::variant<MouseEventInfo, Wake, BusyEvent>;

    // Appends a log line; fields are UTF-8 and escaped here.
    void record(std::initializer_list<std::string> fields);
    void record_drawing(int unit, std::initializer_list<std::string> fields);

    mutable std::mutex script_mutex_;
    std::vector<std::string> log_;
    std::map<int, std::vector<std::string>> lines_;
    std::map<int, std::vector<std::string>> drawings_;
    std::deque<MessageAnswer> message_answers_;
    std::deque<MouseScript> mouse_script_;
    std::deque<std::optional<std::string>> typed_lines_;
    std::deque<std::optional<std::string>> file_choices_;
    std::optional<WindowSize> window_size_;
    bool web_page_opens_ = true;
};

}  // namespace ortelan
