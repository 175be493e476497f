#pragma once
// Everything the program asks of the window system: the frame and its menus,
// the status bar, child text windows with their graphics, fonts and mouse,
// message boxes, the file-open dialog, the text editor and the web browser.
// Subsystems call only this interface; app/ chooses the backend (Qt when a
// display exists, the console backend otherwise, the scripted one in tests)
// and installs it with set_platform() before anything else runs.
//
// Threads
// -------
// Two threads use the platform:
//  * the GUI thread owns every widget. It runs the start-up hook, the menu
//    callbacks, the mouse callbacks and the frame-close handler, one at a time.
//  * the user thread runs the main program (reading, solving, writing,
//    drawing). It is started by run().
// Unless a call says otherwise, it may be made from either thread. A backend
// with real widgets posts a call from the user thread to the GUI thread; a call
// that returns a value (message_box, open_file_dialog, window_size, font_info,
// read_typed_line, focused_window ...) blocks until the GUI thread has answered.
// Calls without a result may return before the GUI thread has acted, but calls
// from one thread take effect in the order they were made.
// Calls that wait for a person (wait_mouse_event, read_typed_line,
// run_editor_and_wait) are made from the user thread only: made on the GUI
// thread they would stop the event loop that has to deliver their answer.
// message_box and open_file_dialog may come from either thread (a menu callback
// asks its own questions); on the GUI thread they run a nested event loop.
// Callbacks never run on the user thread, and never run while the GUI thread
// holds a lock of the backend, so a callback may call the platform again.
// The two threads share nothing through the platform but what callbacks store
// themselves (in atomics of the shell) and the wake-up of wait_mouse_event.
//
// Text
// ----
// Every text passing this interface is CP932 bytes (the program's encoding),
// paths included; backends convert at the window and file-system boundary.
//
// Numbering
// ---------
// Menus are numbered 1, 2, ... in the order they were appended; items of a
// menu 1, 2, ... in the order appended (separators take a number too), and
// item 0 stands for the menu's title (grey or rename the whole menu). Deleting
// an item or a menu renumbers the ones after it, as the original framework did;
// callers delete from the end.
// Windows are named by the unit number the program gives them: 0 is the
// start-up window, 1, 2, ... the windows of the inputs.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ortelan {

// ---------------------------------------------------------------- colours

// An RGB colour as the program writes it: 0x00BBGGRR (blue in the high byte).
using Rgb = std::uint32_t;

constexpr Rgb make_rgb(int r, int g, int b) {
    return static_cast<Rgb>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int rgb_red(Rgb c) { return static_cast<int>(c & 0xFF); }
constexpr int rgb_green(Rgb c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int rgb_blue(Rgb c) { return static_cast<int>((c >> 16) & 0xFF); }

// The 16 text colours addressed by index (0 black, 1 dark blue, ... 9 bright
// blue, ... 15 white), the standard 16-colour set of the original window
// framework. An index outside 0..15 is taken modulo 16.
Rgb text_palette_colour(int index);

// ---------------------------------------------------------------- frame

enum class FrameState { Minimised, Maximised, Placed };

struct FrameRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct ScreenSize {
    int width = 0, height = 0;
};

// What the frame-close handler decides. Swallow: the frame stays. Allow: the
// handler has asked the user thread to end (request flags, wake_user_thread);
// the frame goes away when the user thread has ended and run() returns. The
// GUI thread never ends the program itself.
enum class FrameClose { Swallow, Allow };

// ---------------------------------------------------------------- menus

using MenuCallback = std::function<void()>;

// Commands the window framework carries out itself (Window menu items).
enum class WindowCommand { Cascade, Tile, ToggleStatusBar };

// ---------------------------------------------------------------- windows

struct WindowSize {
    int pixel_width = 0, pixel_height = 0;  // client area
    int text_rows = 0, text_columns = 0;    // at the window's current font
};

// ---------------------------------------------------------------- graphics

enum class WriteMode { Plain, Invert };  // Invert: a figure drawn twice vanishes
enum class Fill { Outline, Filled };

constexpr std::uint16_t LINE_SOLID = 0xFFFF;
constexpr std::uint16_t LINE_DOTTED = 0xAAAA;
constexpr std::uint16_t LINE_DASHED = 0xEEEE;

struct WindowPoint {
    double x = 0, y = 0;
};

// The mapping between pixels of a child window and its window coordinates: a
// viewport (pixels, y down, corners included) shows the window rectangle
// (x1, y1)-(x2, y2) with y growing upwards, (x1, y1) at the viewport's lower
// left corner. Every backend keeps one per window and uses this arithmetic.
struct ViewTransform {
    int vx1 = 0, vy1 = 0, vx2 = 0, vy2 = 0;   // viewport, pixels of the client area
    double wx1 = 0, wy1 = 0, wx2 = 1, wy2 = 1;  // window coordinates

    // Refused (false, nothing changed) when the rectangle has no width or height.
    bool set_window(double x1, double y1, double x2, double y2);
    void set_viewport(int x1, int y1, int x2, int y2);
    // A pixel of the client area in window coordinates, and back (pixels as reals).
    WindowPoint pixel_to_window(int px, int py) const;
    WindowPoint window_to_pixel(double x, double y) const;
};

// A parsed font description text: "t'Arial'h20i", "t'ＭＳ 明朝'h00012",
// "n1". 't' is followed by the face in single quotes, 'h' by any number of
// height digits, 'w' by width digits, 'i' asks for italics, 'n' by the number
// of an enumerated font; 'b', 'f', 'v', 'p', 'e', 'u' are accepted and ignored
// except 'u' (underline). Single quotes and blanks between options are skipped,
// so the doubled-quote form "'t'Arial''h00016'" reads the same. A text with a
// height but neither face nor number ("'h00028'") changes the height of the
// selected face (face empty, number 0).
struct FontSpec {
    std::string face;  // CP932, empty when the font is chosen by number
    int height = 0;    // pixels; 0 when not given
    int width = 0;
    int number = 0;    // 'n' option; 0 when not given
    bool italic = false;
    bool underline = false;
};
std::optional<FontSpec> parse_font_spec(std::string_view spec);

// The installed font family (UTF-8, a fontconfig name) that stands in for a
// face named by the program: "ＭＳ 明朝" and "MingLiU" -> IPA Mincho, "ＭＳ ゴシ
// ック" -> IPA Gothic, "Times New Roman" -> serif, "Arial" -> sans-serif,
// "Courier New" -> monospace. Any other face is passed on as UTF-8 for
// fontconfig to match.
std::string map_font_face(std::string_view cp932_face);

struct FontInfo {
    std::string face;  // CP932, as the program named it
    int pixel_height = 0;
    bool italic = false;
};

// ---------------------------------------------------------------- mouse

// Event kinds, as bits of a mask (the values of the original framework).
enum class MouseEvent : unsigned {
    LeftDown = 0x01,
    LeftUp = 0x02,
    LeftDouble = 0x04,
    RightDown = 0x08,
    RightUp = 0x10,
    RightDouble = 0x20,
    Move = 0x40,
};
using MouseMask = unsigned;
constexpr MouseMask mouse_bit(MouseEvent e) { return static_cast<MouseMask>(e); }
constexpr MouseMask MOUSE_MASK_ALL = 0x7F;

// Key state bits of an event.
constexpr unsigned MOUSE_KEY_LEFT = 0x01;
constexpr unsigned MOUSE_KEY_RIGHT = 0x02;
constexpr unsigned MOUSE_KEY_SHIFT = 0x04;
constexpr unsigned MOUSE_KEY_CONTROL = 0x08;

struct MouseEventInfo {
    int unit = 0;
    MouseEvent kind = MouseEvent::Move;
    unsigned key_state = 0;
    int x = 0, y = 0;  // pixels of the window's client area
};

// Runs on the GUI thread; stores what it needs (in atomics) and returns.
using MouseCallback = std::function<void(const MouseEventInfo&)>;

// How a wait for a mouse event ended.
enum class MouseWait {
    Event,         // an event of the mask arrived (MouseWaitResult::event)
    Woken,         // wake_user_thread() was called: look at the request flags
    EndRequested,  // nobody can answer (no display): treat it as a stop the user confirmed
};

struct MouseWaitResult {
    MouseWait status = MouseWait::EndRequested;
    MouseEventInfo event;
};

// ---------------------------------------------------------------- dialogs

enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageIcon { None, Information, Question, Stop };
enum class MessageAnswer { Ok, Cancel, Yes, No };
// Application: modal to the program's windows, owned by the frame. System:
// the frame-close question, kept above every other window.
enum class Modality { Application, System };

struct MessageBoxRequest {
    std::string text;     // CP932; "\n" breaks a line
    std::string caption;  // CP932
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    // The preselected button by its position (1 first, 2 second). 0, or a
    // position beyond the box's buttons, names none: a window then preselects
    // the first button.
    int default_button = 0;
    Modality modality = Modality::Application;
};

// The answer a box gets when nobody can answer it: its default button where
// it names one, else Cancel or No where it has one, else OK. The console
// backend answers so; the scripted one when its script has run out.
MessageAnswer unattended_answer(const MessageBoxRequest& box);
// Whether the answer is one of the box's buttons.
bool answer_fits(MessageButtons buttons, MessageAnswer answer);

struct FileFilter {
    std::string description;  // CP932, e.g. "入力データ (*.inp;*.abd;*.ucg)"
    std::string patterns;     // "*.inp;*.abd;*.ucg", ';' between patterns
};

struct FileDialogRequest {
    std::string title;         // CP932
    std::string initial_name;  // CP932 path or name; may be empty
    std::vector<FileFilter> filters;  // the first one is preselected
};

// ---------------------------------------------------------------- names for logs

const char* to_string(FrameState s);
const char* to_string(WindowCommand c);
const char* to_string(WriteMode m);
const char* to_string(Fill f);
const char* to_string(MouseEvent e);
const char* to_string(MouseWait w);
const char* to_string(MessageButtons b);
const char* to_string(MessageIcon i);
const char* to_string(MessageAnswer a);
const char* to_string(Modality m);

// ---------------------------------------------------------------- the interface

class Platform {
public:
    virtual ~Platform() = default;

    // ------------------------------------------------------------ lifecycle

    // Called from main on the process's first thread. Runs startup_hook on the
    // GUI thread before the frame exists (it builds the menus and sets the
    // frame's first state), creates the frame with its client area and status
    // bar, then runs user_main on the user thread. Returns when user_main has
    // returned (its value) or thrown ProgramEnd (its status), after the frame
    // has been closed. The backend does not catch other exceptions.
    virtual int run(const std::function<void()>& startup_hook, const std::function<int()>& user_main) = 0;

    // The command-line arguments after the program's name, CP932.
    virtual std::vector<std::string> arguments() const = 0;

    // Whether a person can answer (a real window exists). False for the console
    // backend and for the scripted one.
    virtual bool interactive() const = 0;

    // The frame: minimised, maximised, or placed at rect (Placed only).
    virtual void set_frame_state(FrameState state, const FrameRect& rect = {}) = 0;
    // The size a maximised frame would have (pixels).
    virtual ScreenSize screen_size() = 0;
    // Installed once; runs on the GUI thread whenever the user asks to close
    // the frame. Without a handler the close is swallowed.
    virtual void set_frame_close_handler(std::function<FrameClose()> handler) = 0;

    // Wakes a wait_mouse_event that is in progress, or, when none is, makes the
    // next one return Woken at once (a wake is never lost between the user
    // thread's look at its flags and its wait). Any thread; called by whoever
    // sets a request flag after setting it. A spurious Woken is harmless: the
    // caller looks at its flags and waits again.
    virtual void wake_user_thread() = 0;

    // ------------------------------------------------------------ menus
    // Built by the start-up hook on the GUI thread; greyed, renamed, deleted
    // and extended later from the user thread. Callbacks run on the GUI
    // thread, one at a time, and only for an enabled item of an enabled menu.

    // A new menu with its title; returns its number.
    virtual int append_menu(const std::string& title) = 0;
    // A new item at the end of the menu; returns its number.
    virtual int append_menu_item(int menu, const std::string& text, MenuCallback callback, bool enabled = true) = 0;
    virtual int append_menu_separator(int menu) = 0;
    virtual int append_window_command(int menu, const std::string& text, WindowCommand command) = 0;
    // The menu to which the framework adds the list of open child windows.
    virtual void set_window_menu(int menu) = 0;
    // Item 0 deletes the whole menu; later items (menus) move up by one.
    virtual void delete_menu_item(int menu, int item) = 0;
    // Item 0 greys or enables the whole menu.
    virtual void set_menu_enabled(int menu, int item, bool enabled) = 0;
    // Item 0 renames the menu's title.
    virtual void set_menu_text(int menu, int item, const std::string& text) = 0;
    // Carries out a window command (also what the Window menu's items do).
    virtual void window_command(WindowCommand command) = 0;

    // ------------------------------------------------------------ status bar

    virtual void set_status_text(const std::string& text) = 0;      // the running-state words
    virtual void set_mouse_wait_text(const std::string& text) = 0;  // the mouse-wait prompt
    virtual void show_progress(const std::string& text) = 0;        // the progress line

    // ------------------------------------------------------------ text windows
    // Rows and columns count from 1, as the program writes them.

    // Opens the child window of a unit with its title (an open unit keeps its
    // window and takes the new title). Unit 0 is the start-up window.
    virtual void open_text_window(int unit, const std::string& title) = 0;
    virtual void close_window(int unit) = 0;
    virtual void maximise_window(int unit) = 0;
    virtual void focus_window(int unit) = 0;
    // The unit whose window has the focus; nullopt when none has.
    virtual std::optional<int> focused_window() = 0;
    virtual WindowSize window_size(int unit) = 0;
    virtual void clear_window(int unit) = 0;
    virtual void set_text_position(int unit, int row, int column) = 0;
    virtual void set_text_colour(int unit, Rgb colour) = 0;
    virtual void set_background_colour(int unit, Rgb colour) = 0;
    void set_text_colour_index(int unit, int index) { set_text_colour(unit, text_palette_colour(index)); }
    // Writes the text at the text position and moves to column 1 of the next row.
    virtual void write_line(int unit, const std::string& text) = 0;
    virtual void set_text_cursor(int unit, bool on) = 0;
    // User thread only. Lets the person type a line at (row, column), echoed in
    // the window, until Enter; the line without its end. nullopt when nothing
    // can be read (no display, window closed).
    virtual std::optional<std::string> read_typed_line(int unit, int row, int column) = 0;

    // ------------------------------------------------------------ graphics
    // Each window keeps its own viewport, window coordinates, current position,
    // colour, line style, write mode and font.

    virtual void set_viewport(int unit, int x1, int y1, int x2, int y2) = 0;
    // Window coordinates with y upwards; false (nothing changed) when the
    // rectangle has no width or no height.
    virtual bool set_view_window(int unit, double x1, double y1, double x2, double y2) = 0;
    virtual WindowPoint pixel_to_window(int unit, int px, int py) = 0;
    virtual void move_to(int unit, double x, double y) = 0;
    virtual void line_to(int unit, double x, double y) = 0;
    virtual void rectangle(int unit, Fill fill, double x1, double y1, double x2, double y2) = 0;
    virtual void ellipse(int unit, Fill fill, double x1, double y1, double x2, double y2) = 0;
    virtual void set_colour(int unit, Rgb colour) = 0;
    virtual void set_line_style(int unit, std::uint16_t mask) = 0;
    virtual void set_write_mode(int unit, WriteMode mode) = 0;
    // False when the text does not parse (the font stays as it was).
    virtual bool select_font(int unit, const std::string& spec) = 0;
    virtual FontInfo font_info(int unit) = 0;
    // Graphic text at the current position (its upper left corner) in the
    // selected font and the text colour.
    virtual void draw_text(int unit, const std::string& text) = 0;
    // User thread. Returns once the window's current picture has been shown to
    // the person, so that the next drawing cannot replace it unseen (an
    // animation shows every frame). Returns at once when the window is gone,
    // the frame is going away or nobody watches. Adds no pause of its own.
    virtual void present_picture(int unit) = 0;

    // ------------------------------------------------------------ mouse

    // Registers (or with an empty callback removes) the callback of one event
    // kind for a window. Runs on the GUI thread.
    virtual void set_mouse_callback(int unit, MouseEvent kind, MouseCallback callback) = 0;
    // User thread only. Blocks until an event of the mask happens in the
    // window (the registered callback of that event has run before the wait
    // returns), until wake_user_thread(), or answers EndRequested where nobody
    // can answer.
    virtual MouseWaitResult wait_mouse_event(int unit, MouseMask mask) = 0;

    // ------------------------------------------------------------ dialogs

    virtual MessageAnswer message_box(const MessageBoxRequest& box) = 0;
    // The chosen path (CP932), nullopt when cancelled. A name with no CP932
    // form is refused by the backend with a message and gives nullopt.
    virtual std::optional<std::string> open_file_dialog(const FileDialogRequest& request) = 0;

    // ------------------------------------------------------------ printing

    // Prints the active child window as it stands (a view with its drawing,
    // or a text window) through the window system's print dialog, one page,
    // the picture scaled to fit with its proportions kept. Cancel prints
    // nothing; a failure is told in a message box and the program goes on.
    // Where there is no window to print, the backend says so. May come from
    // either thread; on the GUI thread (a menu callback) it runs a nested
    // event loop.
    virtual void print_active_window() = 0;

    // ------------------------------------------------------------ system
    // What differs between backends; the rest of the OS services are the
    // plain functions of "platform/system.h".

    // User thread only. Shows the text file in the text editor and waits until
    // the editor has been closed. Where no editor can be started a backend with
    // a window shows the file itself (read-only, scrolled to its first error
    // line) until it is closed. False when the file could not be shown.
    virtual bool run_editor_and_wait(const std::string& path) = 0;
    // Opens the page in the web browser (does not wait for the browser).
    virtual bool open_web_page(const std::string& url) = 0;
    // Pauses the user thread (skipped where nobody watches).
    virtual void sleep_ms(int milliseconds) = 0;
    // The HTTP GET of the update check belongs here as well; it is added with
    // the update check (Qt Network), with connect and read time-outs and a
    // size cap.
};

// ---------------------------------------------------------------- the instance

// The process-wide platform: installed by main (or a test) before the threads
// start and replaced only while no other thread uses it. platform() throws
// std::logic_error when none is installed.
Platform& platform();
bool has_platform();
// Installs p and returns the one installed before (may be empty).
std::unique_ptr<Platform> set_platform(std::unique_ptr<Platform> p);

}  // namespace ortelan
