#pragma once
// The Qt 6 Widgets backend of the platform: a QMainWindow whose client area is
// a QMdiArea with one child window per unit, the menu bar, a status bar with
// three panes (running-state text, mouse-wait prompt, progress line), message
// boxes, the file-open dialog, fonts, mouse and typed input, and printing of
// the active child window through Qt's print dialog.
//
// Threads: the object is created and run() is called on the process's first
// thread, which becomes the GUI thread (QApplication's). Calls from the user
// thread that touch widgets are posted to the GUI thread, blocking where they
// return something; the same calls made on the GUI thread run directly. Each
// child window draws into its own QImage, which the user thread paints under
// the backend's lock; the widget shows the image and is asked to repaint.
//
// Environment (for tools and unattended runs):
//   ORTELAN_QT_AUTO_ANSWER   non-empty: every message box is shown and at once
//                            answered as nobody can answer it (unattended_answer:
//                            its default button, else Cancel/No, else OK);
//                            every file dialog and print dialog is
//                            cancelled.
//   ORTELAN_PRINT_TO         a path ending in ".pdf" (in any case): printing
//                            writes the active window there as a one-page
//                            PDF at once, without the print dialog. Any
//                            other name is refused with a message.
//   ORTELAN_SCREENSHOT       a path: once the frame has been shown for
//                            ORTELAN_SCREENSHOT_DELAY_MS (default 3000) ms,
//                            the whole frame is saved there as a PNG and the
//                            frame is then closed as if by the user (the
//                            frame-close handler decides what follows). A
//                            program that ends earlier is saved as it ends.
//   ORTELAN_SCREENSHOT_MENU  "MENU,ITEM" (counted from 1): with
//                            ORTELAN_SCREENSHOT, that menu item is chosen
//                            when the delay has passed (when it can be
//                            chosen) and the frame saved after the delay
//                            once more.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"

class QImage;
class QMainWindow;

namespace ortelan {

namespace qt_detail {
class Backend;
}

class QtPlatform : public Platform {
public:
    // Creates the QApplication (unless one exists already; argc and argv are
    // then ignored by Qt) and the frame, still hidden. Qt removes the options it
    // understands (-platform, -style ...) before arguments() sees them. Throws
    // PathError when an argument has no CP932 form.
    QtPlatform(int argc, char** argv);
    ~QtPlatform() override;
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    // ------------------------------------------------------------ hooks for tests and tools

    // Answers message boxes without a person: the box is shown (modal, as
    // always) and then answered on the GUI thread by the answer the function
    // gives; nullopt presses Enter, which chooses the box's preselected button.
    // An answer that is not one of the box's buttons presses Escape. An empty
    // function restores normal boxes. Set before run() or from the GUI thread.
    using MessageAutoAnswer = std::function<std::optional<MessageAnswer>(const MessageBoxRequest&)>;
    void set_message_auto_answer(MessageAutoAnswer answer);
    // Answers file dialogs without a person: the dialog is shown and the file
    // the function names (a file-system path) is selected and accepted;
    // nullopt cancels the dialog.
    using FileDialogAutoAnswer = std::function<std::optional<std::filesystem::path>(const FileDialogRequest&)>;
    void set_file_dialog_auto_answer(FileDialogAutoAnswer answer);
    // Answers the print dialog without a person: the dialog is shown and,
    // when the function names a file (a file-system path), printing to that
    // PDF file is chosen and the dialog accepted; nullopt cancels it.
    using PrintDialogAutoAnswer = std::function<std::optional<std::filesystem::path>()>;
    void set_print_dialog_auto_answer(PrintDialogAutoAnswer answer);
    // A copy of the picture of a unit's window (null when the unit has none).
    // Any thread.
    QImage window_image(int unit) const;
    // Whether read_typed_line waits for keys in the unit's window. Any thread.
    bool awaiting_typed_line(int unit) const;
    // The frame, for inspection on the GUI thread only (menu bar, status bar
    // panes "status_text", "mouse_wait_text", "progress_text", client area
    // "client").
    QMainWindow* frame() const;

    // ------------------------------------------------------------ Platform

    int run(const std::function<void()>& startup_hook, const std::function<int()>& user_main) override;
    std::vector<std::string> arguments() const override;
    bool interactive() const override { return true; }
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
    std::unique_ptr<qt_detail::Backend> d_;
};

// Which Qt platform plugin can open the window here, found by connecting to
// the display server (X server of DISPLAY, Wayland compositor of
// WAYLAND_DISPLAY) before any QApplication exists. With QT_QPA_PLATFORM set,
// that choice is kept (xcb and wayland only when their server answers).
struct DisplayChoice {
    bool usable = false;
    std::string platform;  // the plugin to load; empty: Qt's own choice
    std::string failure;   // why no window can be opened (UTF-8), when not usable
};
DisplayChoice probe_display();

// Writes the picture as a PDF file of one A4 page with margins of 10 mm, in
// landscape when the picture is wider than tall: the picture scaled to fit
// the page within its margins, proportions kept, centred. The file is
// replaced whole or left as it was; the reason (UTF-8) when it could not be
// written. What ORTELAN_PRINT_TO gets; needs a QGuiApplication.
std::optional<std::string> print_picture_to_pdf(const QImage& picture, const std::filesystem::path& pdf);

// The backend app/main.cpp installs when a display can be opened; `platform`
// names the Qt platform plugin (empty: Qt's own choice).
std::unique_ptr<Platform> make_qt_platform(int argc, char** argv, const std::string& platform = {});

}  // namespace ortelan
