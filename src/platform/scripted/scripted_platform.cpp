/*
 * Plays the program without a screen as a rehearsed session: calls become lines of a log, and what
 * a person would do comes from queues filled beforehand. The overrides add their log line and,
 * where no script decides the result, leave the work to HeadlessPlatform. An empty queue is not
 * waited for, so the script has to be filled before the call that consumes it: a mouse wait then
 * ends, a typed line or file choice is absent, and a message box gets the headless answer.
 * script_mutex_ guards the log, the per-unit records and the script; it is released before
 * callbacks, headless methods or record() run, since these may come back to it.
 */
#include "platform/scripted/scripted_platform.h"

#include <fmt/format.h>

#include <stdexcept>

#include "runtime/cp932.h"

namespace ortelan {

namespace {

// Keeps one log entry on one line with its fields separable: a bar inside a text gets a backslash,
// line ends become the two characters \n or \r. The backslash itself is doubled so that the result
// stays unambiguous: a|b is logged as a\|b, while a\b becomes a\\b.
std::string escape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '|': out += "\\|"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// Texts arrive from the program in CP932 and are converted here for the log alone; the calls to
// HeadlessPlatform get the original bytes.
std::string txt(std::string_view cp932) { return from_cp932(cp932); }
std::string num(long v) { return std::to_string(v); }
// fmt's plain format gives the shortest decimal that reads back as the same double, so 0.1 is
// logged as 0.1 and no digits are lost in a comparison.
std::string real(double v) { return fmt::format("{}", v); }
// Padded to six hexadecimal digits, so that the value 255 is logged as 0x0000FF.
std::string rgb(Rgb c) { return fmt::format("0x{:06X}", c); }
// The equals sign marks where the results begin in a log line; the fields before it are arguments.
std::string answer(std::string_view a) { return "=" + std::string(a); }
// The word for "no value" is the caller's choice. A present but empty text is logged as a bare
// equals sign, which keeps it apart from an absent one.
std::string answer_text(const std::optional<std::string>& cp932, const char* none) {
    return cp932 ? "=" + txt(*cp932) : "=" + std::string(none);
}

}  // namespace

ScriptedPlatform::ScriptedPlatform(std::vector<std::string> arguments) : HeadlessPlatform(std::move(arguments)) {}

// ---------------------------------------------------------------- log

void ScriptedPlatform::record(std::initializer_list<std::string> fields) {
    // The line is built before the lock is taken, so the mutex is held for the append alone. The
    // lock is taken in here, so callers must not hold script_mutex_ themselves.
    std::string line;
    for (const auto& f : fields) {
        // The bar depends on the line so far being non-empty, so the first field must be a
        // non-empty name. Later fields may be empty and still count: status_text with an empty
        // text gives "status_text|".
        if (!line.empty()) line += '|';
        line += escape(f);
    }
    std::lock_guard lock(script_mutex_);
    log_.push_back(std::move(line));
}

// Like record(), but the line is also kept under its unit. Both appends happen under one lock, so
// the order within a unit is the same as in the common log even when several threads draw.
void ScriptedPlatform::record_drawing(int unit, std::initializer_list<std::string> fields) {
    std::string line;
    for (const auto& f : fields) {
        if (!line.empty()) line += '|';
        line += escape(f);
    }
    std::lock_guard lock(script_mutex_);
    log_.push_back(line);
    drawings_[unit].push_back(std::move(line));
}

// Returns a copy, so the caller can go through it while other threads keep recording.
std::vector<std::string> ScriptedPlatform::log() const {
    std::lock_guard lock(script_mutex_);
    return log_;
}

std::string ScriptedPlatform::log_text() const {
    std::lock_guard lock(script_mutex_);
    std::string out;
    for (const auto& l : log_) out += l + '\n';
    return out;
}

// Empties the common log only; what lines() and drawings() return is kept until clear_window() is
// called for the unit.
void ScriptedPlatform::clear_log() {
    std::lock_guard lock(script_mutex_);
    log_.clear();
}

// The written texts in the program's own CP932 bytes, unlike the converted texts in the log. A
// unit that was never written to gives an empty list, and looking it up does not create an entry.
std::vector<std::string> ScriptedPlatform::lines(int unit) const {
    std::lock_guard lock(script_mutex_);
    auto it = lines_.find(unit);
    return it == lines_.end() ? std::vector<std::string>{} : it->second;
}

std::vector<std::string> ScriptedPlatform::drawings(int unit) const {
    std::lock_guard lock(script_mutex_);
    auto it = drawings_.find(unit);
    return it == drawings_.end() ? std::vector<std::string>{} : it->second;
}

// ---------------------------------------------------------------- script

void ScriptedPlatform::script_message_answer(MessageAnswer a) {
    std::lock_guard lock(script_mutex_);
    message_answers_.push_back(a);
}

// The unit is left 0 because it is not known yet: wait_mouse_event() fills in the unit it is
// waiting on when it takes the event.
void ScriptedPlatform::script_mouse_event(MouseEvent kind, int x, int y, unsigned key_state) {
    std::lock_guard lock(script_mutex_);
    mouse_script_.emplace_back(MouseEventInfo{0, kind, key_state, x, y});
}

// This event needs its unit now, because its callback can run from set_mouse_wait_text(), before
// any wait has named a unit. It shares one queue with the ordinary events and wakes, so its turn
// comes only when all earlier entries have been consumed.
void ScriptedPlatform::script_mouse_event_while_busy(int unit, MouseEvent kind, int x, int y, unsigned key_state) {
    std::lock_guard lock(script_mutex_);
    mouse_script_.emplace_back(BusyEvent{MouseEventInfo{unit, kind, key_state, x, y}});
}

void ScriptedPlatform::script_mouse_wake() {
    std::lock_guard lock(script_mutex_);
    mouse_script_.emplace_back(Wake{});
}

// A nullopt here is a scripted "no line"; the program cannot tell it from an exhausted queue, but
// it uses up one entry and so shifts which call gets the next line.
void ScriptedPlatform::script_typed_line(std::optional<std::string> line) {
    std::lock_guard lock(script_mutex_);
    typed_lines_.push_back(std::move(line));
}

void ScriptedPlatform::script_file_choice(std::optional<std::string> path) {
    std::lock_guard lock(script_mutex_);
    file_choices_.push_back(std::move(path));
}

// A lasting setting, not a queue entry: it applies to all units until it is set again, and
// script_done() does not look at it.
void ScriptedPlatform::set_window_size(const WindowSize& size) {
    std::lock_guard lock(script_mutex_);
    window_size_ = size;
}

// True when all four queues have been used up, which shows that the program asked as often as the
// script expected. A busy event whose callback has already run still counts as pending until a
// wait removes it.
bool ScriptedPlatform::script_done() const {
    std::lock_guard lock(script_mutex_);
    return message_answers_.empty() && mouse_script_.empty() && typed_lines_.empty() && file_choices_.empty();
}

// ---------------------------------------------------------------- the person

bool ScriptedPlatform::choose_menu(int menu, int item) {
    // Recorded before the item is invoked, so that whatever the menu callback logs follows the
    // choice that caused it.
    record({"choose_menu", num(menu), num(item)});
    return invoke_menu_item(menu, item);
}

FrameClose ScriptedPlatform::close_frame() {
    record({"close_frame"});
    return invoke_frame_close();
}

// ---------------------------------------------------------------- lifecycle

int ScriptedPlatform::run(const std::function<void()>& startup_hook, const std::function<int()>& user_main) {
    record({"run"});
    const int status = HeadlessPlatform::run(startup_hook, user_main);
    // Lines logged during the run stand between "run" and "run_end". If the run throws, the
    // closing line is not written.
    record({"run_end", num(status)});
    return status;
}

void ScriptedPlatform::set_frame_state(FrameState state, const FrameRect& rect) {
    // The rectangle is logged only for Placed, where it matters to the reader, but it is passed on
    // for the other states too.
    if (state == FrameState::Placed)
        record({"set_frame_state", to_string(state), num(rect.x), num(rect.y), num(rect.width), num(rect.height)});
    else
        record({"set_frame_state", to_string(state)});
    HeadlessPlatform::set_frame_state(state, rect);
}

ScreenSize ScriptedPlatform::screen_size() {
    const ScreenSize s = HeadlessPlatform::screen_size();
    // Only the first of several result fields carries the equals sign: 1024 by 768 is logged as
    // screen_size|=1024|768.
    record({"screen_size", "=" + num(s.width), num(s.height)});
    return s;
}

void ScriptedPlatform::set_frame_close_handler(std::function<FrameClose()> handler) {
    // The handler is tested before it is moved into the base call; afterwards it could no longer
    // be relied on to tell "on" from "off".
    record({"set_frame_close_handler", handler ? "on" : "off"});
    HeadlessPlatform::set_frame_close_handler(std::move(handler));
}

void ScriptedPlatform::wake_user_thread() {
    record({"wake_user_thread"});
    HeadlessPlatform::wake_user_thread();
}

// ---------------------------------------------------------------- menus

int ScriptedPlatform::append_menu(const std::string& title) {
    // The append methods call the base first, because the number it returns belongs in the log
    // line; later calls name the menu or item by that number.
    const int menu = HeadlessPlatform::append_menu(title);
    record({"append_menu", num(menu), txt(title)});
    return menu;
}

int ScriptedPlatform::append_menu_item(int menu, const std::string& text, MenuCallback callback, bool enabled) {
    const int item = HeadlessPlatform::append_menu_item(menu, text, std::move(callback), enabled);
    record({"append_menu_item", num(menu), num(item), txt(text), enabled ? "enabled" : "greyed"});
    return item;
}

int ScriptedPlatform::append_menu_separator(int menu) {
    const int item = HeadlessPlatform::append_menu_separator(menu);
    record({"append_menu_separator", num(menu), num(item)});
    return item;
}

int ScriptedPlatform::append_window_command(int menu, const std::string& text, WindowCommand command) {
    const int item = HeadlessPlatform::append_window_command(menu, text, command);
    record({"append_window_command", num(menu), num(item), txt(text), to_string(command)});
    return item;
}

void ScriptedPlatform::set_window_menu(int menu) {
    record({"set_window_menu", num(menu)});
    HeadlessPlatform::set_window_menu(menu);
}

void ScriptedPlatform::delete_menu_item(int menu, int item) {
    record({"delete_menu_item", num(menu), num(item)});
    HeadlessPlatform::delete_menu_item(menu, item);
}

void ScriptedPlatform::set_menu_enabled(int menu, int item, bool enabled) {
    record({"set_menu_enabled", num(menu), num(item), enabled ? "enabled" : "greyed"});
    HeadlessPlatform::set_menu_enabled(menu, item, enabled);
}

void ScriptedPlatform::set_menu_text(int menu, int item, const std::string& text) {
    record({"set_menu_text", num(menu), num(item), txt(text)});
    HeadlessPlatform::set_menu_text(menu, item, text);
}

void ScriptedPlatform::window_command(WindowCommand command) {
    record({"window_command", to_string(command)});
    HeadlessPlatform::window_command(command);
}

// ---------------------------------------------------------------- status bar

void ScriptedPlatform::set_status_text(const std::string& text) {
    record({"status_text", txt(text)});
    HeadlessPlatform::set_status_text(text);
}

// Also the moment at which a scripted busy event takes place, whatever the text is. Only the front
// of the mouse queue is looked at, and the entry stays there after its callback, so a second busy
// event behind it cannot happen until a wait has removed the first.
void ScriptedPlatform::set_mouse_wait_text(const std::string& text) {
    record({"mouse_wait_text", txt(text)});
    HeadlessPlatform::set_mouse_wait_text(text);
    // An event scripted to happen while the program is busy happens now.
    std::optional<MouseEventInfo> happening;
    {
        std::lock_guard lock(script_mutex_);
        if (!mouse_script_.empty())
            if (auto* busy = std::get_if<BusyEvent>(&mouse_script_.front()); busy && !busy->happened) {
                // Marked before the callback runs, so that a callback which sets the wait text
                // again does not set off the same event twice. The mark also tells
                // wait_mouse_event() not to repeat the callback.
                busy->happened = true;
                happening = busy->event;
            }
    }
    // Called on a copy and without the lock, since the callback may call methods of this object
    // that take script_mutex_.
    if (happening) invoke_mouse_callback(*happening);
}

void ScriptedPlatform::show_progress(const std::string& text) {
    record({"progress", txt(text)});
    HeadlessPlatform::show_progress(text);
}

// ---------------------------------------------------------------- text windows

void ScriptedPlatform::open_text_window(int unit, const std::string& title) {
    record({"open_text_window", num(unit), txt(title)});
    HeadlessPlatform::open_text_window(unit, title);
}

// The unit's lines and drawings are not dropped here, so they can still be examined after the
// window has been closed.
void ScriptedPlatform::close_window(int unit) {
    record({"close_window", num(unit)});
    HeadlessPlatform::close_window(unit);
}

void ScriptedPlatform::maximise_window(int unit) {
    record({"maximise_window", num(unit)});
    HeadlessPlatform::maximise_window(unit);
}

void ScriptedPlatform::focus_window(int unit) {
    record({"focus_window", num(unit)});
    HeadlessPlatform::focus_window(unit);
}

std::optional<int> ScriptedPlatform::focused_window() {
    const auto f = HeadlessPlatform::focused_window();
    record({"focused_window", f ? "=" + num(*f) : "=none"});
    return f;
}

WindowSize ScriptedPlatform::window_size(int unit) {
    WindowSize s;
    {
        std::lock_guard lock(script_mutex_);
        if (window_size_) s = *window_size_;
    }
    // A scripted size gives way to the headless one only when both pixel sides are 0; a size of
    // 640 by 0 would be used as it is.
    if (s.pixel_width == 0 && s.pixel_height == 0) s = HeadlessPlatform::window_size(unit);
    record({"window_size", num(unit), "=" + num(s.pixel_width), num(s.pixel_height), num(s.text_rows),
            num(s.text_columns)});
    return s;
}

// Starts the unit's lines and drawings afresh, so they show what was output since the last
// clearing. That also drops earlier settings such as colours and fonts from drawings(); the common
// log keeps everything.
void ScriptedPlatform::clear_window(int unit) {
    record({"clear_window", num(unit)});
    HeadlessPlatform::clear_window(unit);
    std::lock_guard lock(script_mutex_);
    lines_[unit].clear();
    drawings_[unit].clear();
}

void ScriptedPlatform::set_text_position(int unit, int row, int column) {
    record({"set_text_position", num(unit), num(row), num(column)});
    HeadlessPlatform::set_text_position(unit, row, column);
}

void ScriptedPlatform::set_text_colour(int unit, Rgb colour) {
    record({"set_text_colour", num(unit), rgb(colour)});
    HeadlessPlatform::set_text_colour(unit, colour);
}

void ScriptedPlatform::set_background_colour(int unit, Rgb colour) {
    record({"set_background_colour", num(unit), rgb(colour)});
    HeadlessPlatform::set_background_colour(unit, colour);
}

void ScriptedPlatform::write_line(int unit, const std::string& text) {
    record({"write_line", num(unit), txt(text)});
    HeadlessPlatform::write_line(unit, text);
    std::lock_guard lock(script_mutex_);
    // Stored unconverted, after record() has released the lock that this step takes again.
    lines_[unit].push_back(text);
}

void ScriptedPlatform::set_text_cursor(int unit, bool on) {
    record({"set_text_cursor", num(unit), on ? "on" : "off"});
    HeadlessPlatform::set_text_cursor(unit, on);
}

std::optional<std::string> ScriptedPlatform::read_typed_line(int unit, int row, int column) {
    std::optional<std::string> line;
    {
        std::lock_guard lock(script_mutex_);
        // With nothing left in the queue the result stays nullopt and is logged as "=none"; the
        // headless method is not asked.
        if (!typed_lines_.empty()) {
            line = std::move(typed_lines_.front());
            typed_lines_.pop_front();
        }
    }
    record({"read_typed_line", num(unit), num(row), num(column), answer_text(line, "none")});
    return line;
}

// ---------------------------------------------------------------- graphics

void ScriptedPlatform::set_viewport(int unit, int x1, int y1, int x2, int y2) {
    record_drawing(unit, {"set_viewport", num(unit), num(x1), num(y1), num(x2), num(y2)});
    HeadlessPlatform::set_viewport(unit, x1, y1, x2, y2);
}

// The base decides first whether the window is accepted, so that the log line can end in "=ok" or
// "=refused". A refused call is part of the unit's drawings too.
bool ScriptedPlatform::set_view_window(int unit, double x1, double y1, double x2, double y2) {
    const bool ok = HeadlessPlatform::set_view_window(unit, x1, y1, x2, y2);
    record_drawing(unit,
                   {"set_view_window", num(unit), real(x1), real(y1), real(x2), real(y2), ok ? "=ok" : "=refused"});
    return ok;
}

// Passed through without a log line, as is font_info(), so a test that compares logs does not
// notice how often the program asks.
WindowPoint ScriptedPlatform::pixel_to_window(int unit, int px, int py) {
    return HeadlessPlatform::pixel_to_window(unit, px, py);
}

void ScriptedPlatform::move_to(int unit, double x, double y) {
    record_drawing(unit, {"move_to", num(unit), real(x), real(y)});
    HeadlessPlatform::move_to(unit, x, y);
}

void ScriptedPlatform::line_to(int unit, double x, double y) {
    record_drawing(unit, {"line_to", num(unit), real(x), real(y)});
    HeadlessPlatform::line_to(unit, x, y);
}

void ScriptedPlatform::rectangle(int unit, Fill fill, double x1, double y1, double x2, double y2) {
    record_drawing(unit, {"rectangle", num(unit), to_string(fill), real(x1), real(y1), real(x2), real(y2)});
    HeadlessPlatform::rectangle(unit, fill, x1, y1, x2, y2);
}

void ScriptedPlatform::ellipse(int unit, Fill fill, double x1, double y1, double x2, double y2) {
    record_drawing(unit, {"ellipse", num(unit), to_string(fill), real(x1), real(y1), real(x2), real(y2)});
    HeadlessPlatform::ellipse(unit, fill, x1, y1, x2, y2);
}

void ScriptedPlatform::set_colour(int unit, Rgb colour) {
    record_drawing(unit, {"set_colour", num(unit), rgb(colour)});
    HeadlessPlatform::set_colour(unit, colour);
}

// All 16 bits of the mask are shown as four digits, so a mask of 255 is logged as 0x00FF.
void ScriptedPlatform::set_line_style(int unit, std::uint16_t mask) {
    record_drawing(unit, {"set_line_style", num(unit), fmt::format("0x{:04X}", mask)});
    HeadlessPlatform::set_line_style(unit, mask);
}

void ScriptedPlatform::set_write_mode(int unit, WriteMode mode) {
    record_drawing(unit, {"set_write_mode", num(unit), to_string(mode)});
    HeadlessPlatform::set_write_mode(unit, mode);
}

bool ScriptedPlatform::select_font(int unit, const std::string& spec) {
    const bool ok = HeadlessPlatform::select_font(unit, spec);
    record_drawing(unit, {"select_font", num(unit), txt(spec), ok ? "=ok" : "=refused"});
    return ok;
}

FontInfo ScriptedPlatform::font_info(int unit) { return HeadlessPlatform::font_info(unit); }

void ScriptedPlatform::draw_text(int unit, const std::string& text) {
    record_drawing(unit, {"draw_text", num(unit), txt(text)});
    HeadlessPlatform::draw_text(unit, text);
}

// Goes to the common log only: drawings() lists what was drawn and set, not when the picture was
// presented.
void ScriptedPlatform::present_picture(int unit) {
    record({"present_picture", num(unit)});
    HeadlessPlatform::present_picture(unit);
}

// ---------------------------------------------------------------- mouse

void ScriptedPlatform::set_mouse_callback(int unit, MouseEvent kind, MouseCallback callback) {
    // As with the frame-close handler, the test for "on" has to come before the move.
    record({"set_mouse_callback", num(unit), to_string(kind), callback ? "on" : "off"});
    HeadlessPlatform::set_mouse_callback(unit, kind, std::move(callback));
}

// Never blocks: it works through the mouse queue until an entry ends the wait or the queue is
// empty. With events A and B queued and only B in the mask, A is logged and its callback run, then
// the same for B, and the wait_mouse line naming B comes last.
MouseWaitResult ScriptedPlatform::wait_mouse_event(int unit, MouseMask mask) {
    const std::string mask_text = fmt::format("0x{:02X}", mask);
    MouseWaitResult r;
    r.event.unit = unit;
    // A wake that is already pending ends the wait before the script is touched, so no scripted
    // event is used up by it.
    if (take_wake()) {
        r.status = MouseWait::Woken;
        record({"wait_mouse", num(unit), mask_text, "=woken"});
        return r;
    }
    for (;;) {
        std::optional<MouseScript> next;
        {
            std::lock_guard lock(script_mutex_);
            if (!mouse_script_.empty()) {
                // Copied out and removed under the lock, so the callback below runs unlocked and
                // may itself change the queue.
                next = mouse_script_.front();
                mouse_script_.pop_front();
            }
        }
        // An exhausted script is reported as a request to end. Without this a program that loops
        // on mouse waits would never return from here.
        if (!next) {
            r.status = MouseWait::EndRequested;
            record({"wait_mouse", num(unit), mask_text, "=end"});
            return r;
        }
        // A scripted wake ends the wait with the same result and log line as a pending one, but
        // takes its turn among the events.
        if (std::holds_alternative<Wake>(*next)) {
            r.status = MouseWait::Woken;
            record({"wait_mouse", num(unit), mask_text, "=woken"});
            return r;
        }
        const BusyEvent* busy = std::get_if<BusyEvent>(&*next);
        MouseEventInfo e = busy ? busy->event : std::get<MouseEventInfo>(*next);
        // The waiting unit replaces the scripted one, for busy events as well: one scripted for
        // unit 3 but taken by a wait on unit 5 is logged and returned as unit 5.
        e.unit = unit;
        // The event happens whether or not the wait takes it: its callback
        // runs (unless it ran when the event happened, earlier).
        record({"mouse_event", num(unit), to_string(e.kind), fmt::format("0x{:X}", e.key_state), num(e.x), num(e.y)});
        if (!busy || !busy->happened) invoke_mouse_callback(e);
        // An event outside the mask is used up all the same, and the loop goes on to the next
        // entry. The wait returns only after the event's callback has finished.
        if (mask & mouse_bit(e.kind)) {
            r.status = MouseWait::Event;
            r.event = e;
            record({"wait_mouse", num(unit), mask_text, answer(to_string(e.kind)), fmt::format("0x{:X}", e.key_state),
                    num(e.x), num(e.y)});
            return r;
        }
    }
}

// ---------------------------------------------------------------- dialogs

MessageAnswer ScriptedPlatform::message_box(const MessageBoxRequest& box) {
    std::optional<MessageAnswer> scripted;
    {
        std::lock_guard lock(script_mutex_);
        if (!message_answers_.empty()) {
            scripted = message_answers_.front();
            message_answers_.pop_front();
        }
    }
    // The headless answer is asked for only when no scripted one is left, so a script needs to
    // list answers only up to the last box it cares about.
    const MessageAnswer a = scripted ? *scripted : HeadlessPlatform::message_box(box);
    record({"message_box", txt(box.caption), txt(box.text), to_string(box.buttons), to_string(box.icon),
            "default=" + num(box.default_button), to_string(box.modality), answer(to_string(a))});
    // Checked after the line is recorded, so the log shows the box that the script did not expect.
    // By then the answer has left the queue. Throwing stops the test at the first box that is out
    // of step instead of letting the program go on with an impossible answer.
    if (!answer_fits(box.buttons, a))
        throw std::logic_error(std::string("scripted answer ") + to_string(a) + " is not a button of a " +
                               to_string(box.buttons) + " box");
    return a;
}

std::optional<std::string> ScriptedPlatform::open_file_dialog(const FileDialogRequest& request) {
    std::optional<std::string> path;
    {
        std::lock_guard lock(script_mutex_);
        // No choice left means the same as a scripted nullopt: the dialog is cancelled, and both
        // are logged as "=cancel".
        if (!file_choices_.empty()) {
            path = std::move(file_choices_.front());
            file_choices_.pop_front();
        }
    }
    // All filters share one log field, each as "description = patterns" with " / " between them,
    // so the number of fields does not depend on the number of filters.
    std::string filters;
    for (const auto& f : request.filters) {
        if (!filters.empty()) filters += " / ";
        filters += txt(f.description) + " = " + txt(f.patterns);
    }
    record({"open_file_dialog", txt(request.title), txt(request.initial_name), filters, answer_text(path, "cancel")});
    return path;
}

void ScriptedPlatform::print_active_window() {
    record({"print_active_window"});
    HeadlessPlatform::print_active_window();
}

// ---------------------------------------------------------------- system

bool ScriptedPlatform::run_editor_and_wait(const std::string& path) {
    record({"run_editor_and_wait", txt(path)});
    return HeadlessPlatform::run_editor_and_wait(path);
}

// Like the window size a lasting setting: while it is false, open_web_page() reports failure
// without asking the base.
void ScriptedPlatform::set_web_page_opens(bool opens) {
    std::lock_guard lock(script_mutex_);
    web_page_opens_ = opens;
}

bool ScriptedPlatform::open_web_page(const std::string& url) {
    // The attempt is logged even when it is then refused, and the line does not carry the result.
    record({"open_web_page", txt(url)});
    {
        std::lock_guard lock(script_mutex_);
        if (!web_page_opens_) return false;
    }
    return HeadlessPlatform::open_web_page(url);
}

void ScriptedPlatform::sleep_ms(int milliseconds) {
    record({"sleep_ms", num(milliseconds)});
    HeadlessPlatform::sleep_ms(milliseconds);
}

}  // namespace ortelan
