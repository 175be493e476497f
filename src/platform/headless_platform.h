#pragma once
// The common part of the backends without a display (console and scripted):
// keeps the state a window system would keep (frame, menus, status texts,
// windows with their text and graphics settings, mouse callbacks) so that
// every query answers consistently, and answers every question as nobody can
// answer it: message boxes with unattended_answer(), typed input and the file
// dialog with nothing, a mouse wait with EndRequested. The program runs on one
// thread: run() calls the start-up hook and then the user's main function
// directly. Every call is safe from any thread.
#include <map>
#include <mutex>

#include "platform/platform.h"

namespace ortelan {

class HeadlessPlatform : public Platform {
public:
    // The nominal size of every child window and of the screen.
    static constexpr int WINDOW_PIXEL_WIDTH = 1024;
    static constexpr int WINDOW_PIXEL_HEIGHT = 768;
    static constexpr int TEXT_ROW_HEIGHT = 16;  // pixels
    static constexpr int TEXT_COLUMN_WIDTH = 8;
    static constexpr int SCREEN_WIDTH = 1920;
    static constexpr int SCREEN_HEIGHT = 1080;

    explicit HeadlessPlatform(std::vector<std::string> arguments = {});

    struct MenuItemState {
        std::string text;
        bool enabled = true;
        bool separator = false;
        std::optional<WindowCommand> command;
    };
    struct MenuState {
        std::string title;
        bool enabled = true;
        std::vector<MenuItemState> items;  // items[0] is item 1
    };

    // What the frame would show (CP932 texts).
    std::vector<MenuState> menus() const;
    FrameState frame_state() const;
    FrameRect frame_rect() const;
    std::string status_text() const;
    std::string mouse_wait_text() const;
    std::string progress_text() const;
    std::optional<int> window_menu() const;

    // Platform
    int run(const std::function<void()>& startup_hook, const std::function<int()>& user_main) override;
    std::vector<std::string> arguments() const override;
    bool interactive() const override { return false; }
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

    // The settings of one window, as a window system would keep them.
    struct WindowState {
        bool open = false;
        std::string title;
        int row = 1, column = 1;
        Rgb text_colour = 0x000000;
        Rgb background = 0xFFFFFF;
        bool cursor = false;
        ViewTransform view;
        double x = 0, y = 0;  // current graphics position, window coordinates
        Rgb colour = 0x000000;
        std::uint16_t line_style = LINE_SOLID;
        WriteMode write_mode = WriteMode::Plain;
        FontInfo font;
        std::map<MouseEvent, MouseCallback> callbacks;
    };
    WindowState window_state(int unit) const;

protected:
    // Runs the callback of an enabled item of an enabled menu (as a person
    // choosing it would) on the calling thread; false when the item does not
    // exist or is greyed, or has no callback.
    bool invoke_menu_item(int menu, int item);
    // Runs the frame-close handler; Swallow when none is installed.
    FrameClose invoke_frame_close();
    // Runs the window's callback of the event's kind, when one is registered.
    void invoke_mouse_callback(const MouseEventInfo& event);
    // Takes a pending wake-up (true once per wake_user_thread()).
    bool take_wake();

    mutable std::mutex mutex_;

private:
    struct Menu {
        MenuState state;
        std::vector<MenuCallback> callbacks;  // parallel to state.items
    };
    WindowState& window(int unit);  // mutex_ held
    Menu* find_menu(int menu);      // mutex_ held; nullptr when there is no such menu

    std::vector<std::string> arguments_;
    FrameState frame_state_ = FrameState::Maximised;
    FrameRect frame_rect_;
    std::function<FrameClose()> close_handler_;
    bool wake_pending_ = false;
    std::vector<Menu> menus_;
    std::optional<int> window_menu_;
    std::string status_text_, mouse_wait_text_, progress_text_;
    std::map<int, WindowState> windows_;
    std::optional<int> focus_;
};

}  // namespace ortelan
