/*
 * Keeps in memory what a display would hold: setters record frame, menu, status and window
 * settings under mutex_, and queries read them back. Windows live in a map keyed by unit number
 * and mostly come into being on first use through window(), while menus and their items are
 * addressed by position counted from 1. The helpers window() and find_menu() expect mutex_ to be
 * held already; since the mutex is not recursive, no method calls another locking one while it
 * holds the lock. The invoke_ methods copy a callback under the lock and run it after release, so
 * a callback may call back into the platform.
 */
#include "platform/headless_platform.h"

#include "runtime/cp932.h"
#include "runtime/program_end.h"

#include <utility>

namespace ortelan {

namespace {

// The conversion runs once, on the first call, and C++ guards that initialisation against
// concurrent callers. The string outlives the call, so returning a reference is valid.
const std::string& default_face() {
    static const std::string face = to_cp932("Courier New");
    return face;
}

}  // namespace

HeadlessPlatform::HeadlessPlatform(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

// ---------------------------------------------------------------- inspection

std::vector<HeadlessPlatform::MenuState> HeadlessPlatform::menus() const {
    std::lock_guard lock(mutex_);
    std::vector<MenuState> out;
    // Only the state half of each Menu is copied; the callbacks stay inside. The result is a
    // snapshot that later menu changes do not touch.
    for (const auto& m : menus_) out.push_back(m.state);
    return out;
}

FrameState HeadlessPlatform::frame_state() const {
    std::lock_guard lock(mutex_);
    return frame_state_;
}

FrameRect HeadlessPlatform::frame_rect() const {
    std::lock_guard lock(mutex_);
    return frame_rect_;
}

std::string HeadlessPlatform::status_text() const {
    std::lock_guard lock(mutex_);
    return status_text_;
}

std::string HeadlessPlatform::mouse_wait_text() const {
    std::lock_guard lock(mutex_);
    return mouse_wait_text_;
}

std::string HeadlessPlatform::progress_text() const {
    std::lock_guard lock(mutex_);
    return progress_text_;
}

std::optional<int> HeadlessPlatform::window_menu() const {
    std::lock_guard lock(mutex_);
    return window_menu_;
}

// Looks the unit up with find() rather than window(), because a const query must not create an
// entry. An unknown unit yields a default WindowState, whose font lacks the face and height that
// window() fills in.
HeadlessPlatform::WindowState HeadlessPlatform::window_state(int unit) const {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(unit);
    return it == windows_.end() ? WindowState{} : it->second;
}

// Returns the entry for the unit, creating it when absent; try_emplace leaves an existing one
// alone, so the default font is set only once. A new entry has open == false, which lets settings
// be made before open_text_window(). Map nodes do not move, so the reference holds until
// close_window() erases the unit.
HeadlessPlatform::WindowState& HeadlessPlatform::window(int unit) {
    auto [it, added] = windows_.try_emplace(unit);
    if (added) it->second.font = {default_face(), TEXT_ROW_HEIGHT, false};
    return it->second;
}

// Menu numbers are positions plus one: with two menus, 2 gives menus_[1], while 0 and 3 give
// nullptr. The pointer is good only until menus_ next grows or shrinks, so it must not outlive the
// lock.
HeadlessPlatform::Menu* HeadlessPlatform::find_menu(int menu) {
    if (menu < 1 || menu > static_cast<int>(menus_.size())) return nullptr;
    return &menus_[static_cast<std::size_t>(menu - 1)];
}

// ---------------------------------------------------------------- lifecycle

int HeadlessPlatform::run(const std::function<void()>& startup_hook, const std::function<int()>& user_main) {
    if (startup_hook) startup_hook();
    // A ProgramEnd thrown anywhere beneath user_main unwinds to here and its status becomes the
    // result, just as a normal return value would. Other exceptions pass through to the caller.
    try {
        return user_main ? user_main() : 0;
    } catch (const ProgramEnd& end) {
        return end.status();
    }
}

// Needs no lock: arguments_ is set in the constructor and not changed afterwards.
std::vector<std::string> HeadlessPlatform::arguments() const { return arguments_; }

void HeadlessPlatform::set_frame_state(FrameState state, const FrameRect& rect) {
    std::lock_guard lock(mutex_);
    frame_state_ = state;
    // The rectangle counts only for Placed; other states leave the last placement readable through
    // frame_rect().
    if (state == FrameState::Placed) frame_rect_ = rect;
}

ScreenSize HeadlessPlatform::screen_size() { return {SCREEN_WIDTH, SCREEN_HEIGHT}; }

void HeadlessPlatform::set_frame_close_handler(std::function<FrameClose()> handler) {
    std::lock_guard lock(mutex_);
    close_handler_ = std::move(handler);
}

void HeadlessPlatform::wake_user_thread() {
    std::lock_guard lock(mutex_);
    wake_pending_ = true;
}

bool HeadlessPlatform::take_wake() {
    std::lock_guard lock(mutex_);
    // Reads and clears the flag in one step under the lock. It is a flag, not a counter: two
    // wake-ups before one take yield a single true.
    return std::exchange(wake_pending_, false);
}

FrameClose HeadlessPlatform::invoke_frame_close() {
    std::function<FrameClose()> handler;
    {
        std::lock_guard lock(mutex_);
        // Copied so that the handler runs without the lock; it can then call methods of this
        // class, even replace itself, without deadlock.
        handler = close_handler_;
    }
    return handler ? handler() : FrameClose::Swallow;
}

// ---------------------------------------------------------------- menus

int HeadlessPlatform::append_menu(const std::string& title) {
    std::lock_guard lock(mutex_);
    menus_.push_back({MenuState{title, true, {}}, {}});
    // The new size is the number of the new menu, so the third one appended gets 3. Numbers shift
    // when an earlier menu is deleted.
    return static_cast<int>(menus_.size());
}

int HeadlessPlatform::append_menu_item(int menu, const std::string& text, MenuCallback callback, bool enabled) {
    std::lock_guard lock(mutex_);
    Menu* m = find_menu(menu);
    // Item numbers start at 1, so 0 can only mean that there is no such menu.
    if (!m) return 0;
    m->state.items.push_back({text, enabled, false, std::nullopt});
    m->callbacks.push_back(std::move(callback));
    return static_cast<int>(m->state.items.size());
}

int HeadlessPlatform::append_menu_separator(int menu) {
    std::lock_guard lock(mutex_);
    Menu* m = find_menu(menu);
    if (!m) return 0;
    m->state.items.push_back({std::string(), true, true, std::nullopt});
    // An empty callback keeps callbacks the same length as items; both are indexed by the same
    // item number.
    m->callbacks.emplace_back();
    return static_cast<int>(m->state.items.size());
}

int HeadlessPlatform::append_window_command(int menu, const std::string& text, WindowCommand command) {
    std::lock_guard lock(mutex_);
    Menu* m = find_menu(menu);
    if (!m) return 0;
    m->state.items.push_back({text, true, false, command});
    m->callbacks.emplace_back();
    return static_cast<int>(m->state.items.size());
}

void HeadlessPlatform::set_window_menu(int menu) {
    std::lock_guard lock(mutex_);
    window_menu_ = menu;
}

void HeadlessPlatform::delete_menu_item(int menu, int item) {
    std::lock_guard lock(mutex_);
    Menu* m = find_menu(menu);
    if (!m) return;
    // Item 0 stands for the menu itself. Removing it moves every later menu down by one number.
    if (item == 0) {
        menus_.erase(menus_.begin() + (menu - 1));
        // window_menu_ holds a number, so it must follow the shift. With window menu 3, deleting
        // menu 2 makes it 2, deleting 3 clears it, and deleting 4 leaves it alone.
        if (window_menu_ == menu) window_menu_.reset();
        else if (window_menu_ && *window_menu_ > menu) --*window_menu_;
        return;
    }
    if (item < 1 || item > static_cast<int>(m->state.items.size())) return;
    // Both vectors lose the same index; erasing from one alone would pair the later items with the
    // wrong callbacks.
    m->state.items.erase(m->state.items.begin() + (item - 1));
    m->callbacks.erase(m->callbacks.begin() + (item - 1));
}

void HeadlessPlatform::set_menu_enabled(int menu, int item, bool enabled) {
    std::lock_guard lock(mutex_);
    Menu* m = find_menu(menu);
    if (!m) return;
    // Greying the menu leaves the items' own flags as they were; invoke_menu_item() checks both.
    // Item numbers out of range are ignored.
    if (item == 0) m->state.enabled = enabled;
    else if (item >= 1 && item <= static_cast<int>(m->state.items.size()))
        m->state.items[static_cast<std::size_t>(item - 1)].enabled = enabled;
}

void HeadlessPlatform::set_menu_text(int menu, int item, const std::string& text) {
    std::lock_guard lock(mutex_);
    Menu* m = find_menu(menu);
    if (!m) return;
    if (item == 0) m->state.title = text;
    else if (item >= 1 && item <= static_cast<int>(m->state.items.size()))
        m->state.items[static_cast<std::size_t>(item - 1)].text = text;
}

// Does nothing here, but invoke_menu_item() reaches it by a virtual call, so an override in a
// derived class sees the chosen command.
void HeadlessPlatform::window_command(WindowCommand) {}

bool HeadlessPlatform::invoke_menu_item(int menu, int item) {
    MenuCallback callback;
    std::optional<WindowCommand> command;
    {
        std::lock_guard lock(mutex_);
        Menu* m = find_menu(menu);
        if (!m || !m->state.enabled || item < 1 || item > static_cast<int>(m->state.items.size())) return false;
        // This reference is good only under the lock, hence the copies of callback and command for
        // use after it.
        const auto& it = m->state.items[static_cast<std::size_t>(item - 1)];
        if (!it.enabled || it.separator) return false;
        callback = m->callbacks[static_cast<std::size_t>(item - 1)];
        command = it.command;
    }
    // A command takes precedence over a callback: items from append_window_command() carry an
    // empty callback and would otherwise report false below.
    if (command) {
        window_command(*command);
        return true;
    }
    if (!callback) return false;
    callback();
    return true;
}

// ---------------------------------------------------------------- status bar

void HeadlessPlatform::set_status_text(const std::string& text) {
    std::lock_guard lock(mutex_);
    status_text_ = text;
}

void HeadlessPlatform::set_mouse_wait_text(const std::string& text) {
    std::lock_guard lock(mutex_);
    mouse_wait_text_ = text;
}

void HeadlessPlatform::show_progress(const std::string& text) {
    std::lock_guard lock(mutex_);
    progress_text_ = text;
}

// ---------------------------------------------------------------- text windows

void HeadlessPlatform::open_text_window(int unit, const std::string& title) {
    std::lock_guard lock(mutex_);
    // Opening a unit that already has an entry keeps its colours, font, positions and callbacks;
    // only the title, the open flag and the focus change.
    auto& w = window(unit);
    w.open = true;
    w.title = title;
    focus_ = unit;
}

// Drops all settings and mouse callbacks with the entry, so the same unit starts from defaults
// next time. The focus becomes empty rather than passing to another window.
void HeadlessPlatform::close_window(int unit) {
    std::lock_guard lock(mutex_);
    windows_.erase(unit);
    if (focus_ == unit) focus_.reset();
}

void HeadlessPlatform::maximise_window(int) {}

void HeadlessPlatform::focus_window(int unit) {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(unit);
    // An entry made by a setter alone is not open and cannot take the focus.
    if (it != windows_.end() && it->second.open) focus_ = unit;
}

std::optional<int> HeadlessPlatform::focused_window() {
    std::lock_guard lock(mutex_);
    return focus_;
}

// The same for every unit and independent of the selected font: 768 / 16 = 48 rows and 1024 / 8 =
// 128 columns.
WindowSize HeadlessPlatform::window_size(int) {
    return {WINDOW_PIXEL_WIDTH, WINDOW_PIXEL_HEIGHT, WINDOW_PIXEL_HEIGHT / TEXT_ROW_HEIGHT,
            WINDOW_PIXEL_WIDTH / TEXT_COLUMN_WIDTH};
}

void HeadlessPlatform::clear_window(int unit) {
    std::lock_guard lock(mutex_);
    // Only the text position goes back to the top left; colours, font and graphics position stay.
    auto& w = window(unit);
    w.row = 1;
    w.column = 1;
}

void HeadlessPlatform::set_text_position(int unit, int row, int column) {
    std::lock_guard lock(mutex_);
    auto& w = window(unit);
    w.row = row;
    w.column = column;
}

void HeadlessPlatform::set_text_colour(int unit, Rgb colour) {
    std::lock_guard lock(mutex_);
    window(unit).text_colour = colour;
}

void HeadlessPlatform::set_background_colour(int unit, Rgb colour) {
    std::lock_guard lock(mutex_);
    window(unit).background = colour;
}

void HeadlessPlatform::write_line(int unit, const std::string&) {
    std::lock_guard lock(mutex_);
    auto& w = window(unit);
    // The text is dropped and only the position advances. Nothing scrolls, so the row may run past
    // 48.
    ++w.row;
    w.column = 1;
}

void HeadlessPlatform::set_text_cursor(int unit, bool on) {
    std::lock_guard lock(mutex_);
    window(unit).cursor = on;
}

std::optional<std::string> HeadlessPlatform::read_typed_line(int, int, int) { return std::nullopt; }

// ---------------------------------------------------------------- graphics

void HeadlessPlatform::set_viewport(int unit, int x1, int y1, int x2, int y2) {
    std::lock_guard lock(mutex_);
    window(unit).view.set_viewport(x1, y1, x2, y2);
}

bool HeadlessPlatform::set_view_window(int unit, double x1, double y1, double x2, double y2) {
    std::lock_guard lock(mutex_);
    return window(unit).view.set_window(x1, y1, x2, y2);
}

WindowPoint HeadlessPlatform::pixel_to_window(int unit, int px, int py) {
    std::lock_guard lock(mutex_);
    return window(unit).view.pixel_to_window(px, py);
}

void HeadlessPlatform::move_to(int unit, double x, double y) {
    std::lock_guard lock(mutex_);
    auto& w = window(unit);
    w.x = x;
    w.y = y;
}

void HeadlessPlatform::line_to(int unit, double x, double y) {
    // Not through move_to: a derived backend would see a second call.
    std::lock_guard lock(mutex_);
    auto& w = window(unit);
    w.x = x;
    w.y = y;
}

void HeadlessPlatform::rectangle(int, Fill, double, double, double, double) {}

void HeadlessPlatform::ellipse(int, Fill, double, double, double, double) {}

void HeadlessPlatform::set_colour(int unit, Rgb colour) {
    std::lock_guard lock(mutex_);
    window(unit).colour = colour;
}

void HeadlessPlatform::set_line_style(int unit, std::uint16_t mask) {
    std::lock_guard lock(mutex_);
    window(unit).line_style = mask;
}

void HeadlessPlatform::set_write_mode(int unit, WriteMode mode) {
    std::lock_guard lock(mutex_);
    window(unit).write_mode = mode;
}

bool HeadlessPlatform::select_font(int unit, const std::string& text) {
    // Parsed before the lock and before window(), so a rejected specification neither changes nor
    // creates an entry.
    const auto spec = parse_font_spec(text);
    if (!spec) return false;
    std::lock_guard lock(mutex_);
    auto& f = window(unit).font;
    // A height alone keeps the selected face; a font number gives the default one.
    if (!spec->face.empty())
        f.face = spec->face;
    else if (spec->number > 0 || f.face.empty())
        f.face = default_face();
    // Height and italic are set afresh by each call. After a face at height 24, a specification
    // with only height 32 keeps the face, while one without a height goes back to 16.
    f.pixel_height = spec->height > 0 ? spec->height : TEXT_ROW_HEIGHT;
    f.italic = spec->italic;
    return true;
}

FontInfo HeadlessPlatform::font_info(int unit) {
    std::lock_guard lock(mutex_);
    return window(unit).font;
}

void HeadlessPlatform::draw_text(int, const std::string&) {}

// ---------------------------------------------------------------- mouse

void HeadlessPlatform::set_mouse_callback(int unit, MouseEvent kind, MouseCallback callback) {
    std::lock_guard lock(mutex_);
    auto& cbs = window(unit).callbacks;
    // An empty callback unregisters the kind, so the map holds only callable entries and
    // invoke_mouse_callback() can call what it finds unchecked.
    if (callback) cbs[kind] = std::move(callback);
    else cbs.erase(kind);
}

void HeadlessPlatform::invoke_mouse_callback(const MouseEventInfo& event) {
    MouseCallback callback;
    {
        std::lock_guard lock(mutex_);
        auto it = windows_.find(event.unit);
        if (it == windows_.end()) return;
        auto cb = it->second.callbacks.find(event.kind);
        if (cb == it->second.callbacks.end()) return;
        // A copy, so the callback can unregister itself or close its window while it runs.
        callback = cb->second;
    }
    callback(event);
}

MouseWaitResult HeadlessPlatform::wait_mouse_event(int unit, MouseMask) {
    MouseWaitResult r;
    r.event.unit = unit;
    // Does not block. After one wake-up the first wait gives Woken and the next EndRequested.
    // take_wake() locks for itself, so no lock may be held here.
    r.status = take_wake() ? MouseWait::Woken : MouseWait::EndRequested;
    return r;
}

// ---------------------------------------------------------------- dialogs and system

MessageAnswer HeadlessPlatform::message_box(const MessageBoxRequest& box) { return unattended_answer(box); }

std::optional<std::string> HeadlessPlatform::open_file_dialog(const FileDialogRequest&) { return std::nullopt; }

// No window exists to be printed.
void HeadlessPlatform::print_active_window() {}

bool HeadlessPlatform::run_editor_and_wait(const std::string&) { return true; }

bool HeadlessPlatform::open_web_page(const std::string&) { return true; }

// Nobody watches: there is nothing to show.
void HeadlessPlatform::present_picture(int) {}

void HeadlessPlatform::sleep_ms(int) {}

}  // namespace ortelan
