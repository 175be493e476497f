/*
 * Runs a user program on a thread of its own while the calling thread keeps the Qt event loop, and
 * carries requests for windows, menus, drawing and input between the two. Drawing and text calls
 * lock mutex_, change the unit's image or settings directly and ask for a repaint. Work on widgets
 * goes to the GUI thread through call, which waits for the result, or post, which does not. Typed
 * lines and mouse events come back through state under mutex_, with cv_ waking the blocked reader.
 * mutex_ must not be held on entering call, because the GUI side may need it.
 */
#include "platform/qt/qt_platform.h"

#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/qt/qt_backend.h"
#include "platform/system.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"

namespace ortelan {

using qt_detail::Backend;
using qt_detail::to_qcolor;
using qt_detail::to_qstring;
using qt_detail::Unit;

namespace {

// Used by select_font when neither the spec nor an earlier selection gives a height.
constexpr int DEFAULT_FONT_HEIGHT = 16;

// The fonts a font number ("n1", "n2" ...) chooses, in the order the
// framework enumerates them; a number beyond the list counts round again.
const std::vector<std::string>& enumerated_faces() {
    // Built on first use, which C++ makes safe when two threads arrive together. The names are
    // kept in CP932, the form in which select_font stores a face.
    static const std::vector<std::string> faces = {
        to_cp932("Courier New"),   to_cp932("Times New Roman"), to_cp932("Arial"),
        to_cp932("ＭＳ ゴシック"), to_cp932("ＭＳ 明朝"),
    };
    return faces;
}

QFont make_font(const std::string& family_utf8, int pixel_height, bool italic, bool underline) {
    QFont font(QString::fromStdString(family_utf8));
    // The generic names need not exist as installed families, so the style hint tells Qt which
    // kind of font to fall back on.
    if (family_utf8 == "serif")
        font.setStyleHint(QFont::Serif);
    else if (family_utf8 == "sans-serif")
        font.setStyleHint(QFont::SansSerif);
    else if (family_utf8 == "monospace")
        font.setStyleHint(QFont::TypeWriter);
    // Qt accepts only pixel sizes above zero, hence the lower bound of 1.
    font.setPixelSize(std::max(1, pixel_height));
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

}  // namespace

QtPlatform::QtPlatform(int argc, char** argv) : d_(std::make_unique<Backend>(argc, argv)) {}

// Defaulted here, where Backend is a complete type, because the unique_ptr has to be able to
// delete it.
QtPlatform::~QtPlatform() = default;

std::unique_ptr<Platform> make_qt_platform(int argc, char** argv, const std::string& platform) {
    if (platform.empty()) return std::make_unique<QtPlatform>(argc, argv);
    // The plugin is named through the environment only while the application
    // object is created, so that programs started later (the editor, the
    // browser) choose their own.
    ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    // A destructor does the unsetting, so it happens after the return value has been built and
    // also when the constructor throws.
    struct Restore {
        ~Restore() { ::unsetenv("QT_QPA_PLATFORM"); }
    } restore;
    return std::make_unique<QtPlatform>(argc, argv);
}

// ---------------------------------------------------------------- hooks

void QtPlatform::set_message_auto_answer(MessageAutoAnswer answer) {
    std::lock_guard lock(d_->mutex_);
    d_->message_auto_ = std::move(answer);
}

void QtPlatform::set_file_dialog_auto_answer(FileDialogAutoAnswer answer) {
    std::lock_guard lock(d_->mutex_);
    d_->file_auto_ = std::move(answer);
}

void QtPlatform::set_print_dialog_auto_answer(PrintDialogAutoAnswer answer) {
    std::lock_guard lock(d_->mutex_);
    d_->print_auto_ = std::move(answer);
}

QImage QtPlatform::window_image(int unit) const {
    std::lock_guard lock(d_->mutex_);
    auto it = d_->units_.find(unit);
    if (it == d_->units_.end() || !it->second->open) return {};
    // A deep copy: drawing that goes on after the lock is released does not reach the returned
    // image.
    return it->second->canvas.copy();
}

bool QtPlatform::awaiting_typed_line(int unit) const {
    std::lock_guard lock(d_->mutex_);
    auto it = d_->units_.find(unit);
    // typing stays true until the reading thread has woken up and collected the line, so
    // typed_done is tested too: a line already finished no longer counts as awaited.
    return it != d_->units_.end() && it->second->typing && !it->second->typed_done;
}

QMainWindow* QtPlatform::frame() const { return d_->frame_; }

// ---------------------------------------------------------------- lifecycle

int QtPlatform::run(const std::function<void()>& startup_hook, const std::function<int()>& user_main) {
    Backend& b = *d_;
    if (startup_hook) startup_hook();
    b.show_frame();
    b.arm_screenshot();

    // Tells the two ways out of exec apart: true means the user program has ended, false that the
    // loop stopped while it was still running.
    std::atomic<bool> done{false};
    int status = 0;
    std::exception_ptr failure;
    // An exception leaving a thread function would terminate the process, so ProgramEnd is turned
    // into its status and anything else is kept in failure to be rethrown on the calling thread.
    std::thread user([&] {
        try {
            status = user_main();
        } catch (const ProgramEnd& end) {
            status = end.status();
        } catch (...) {
            failure = std::current_exception();
        }
        // Set before the exit is queued, so that exec, when it returns because of that exit, finds
        // done true. The queued call also wakes the processEvents loop below if that is what is
        // running.
        done = true;
        b.queue([] { QCoreApplication::exit(0); });  // quit() would first ask the frame to close
    });
    QApplication::exec();
    if (!done) {
        // The event loop ended without us (the session is going away): every
        // wait now answers as nobody can, and calls still posted are served
        // until the user thread has ended.
        {
            std::lock_guard lock(b.mutex_);
            b.shutting_down_ = true;
            b.cancel_typing();
        }
        while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // After the join, status and failure can be read without a lock, since their writer has ended.
    user.join();
    b.take_screenshot();  // a program that ended before the delay is shown as it ended
    {
        // Covers the normal end, where the branch above did not run: the frame is about to go, and
        // later waits must not block on it.
        std::lock_guard lock(b.mutex_);
        b.shutting_down_ = true;
    }
    b.close_frame_for_good();
    // Rethrown last, so that the thread is joined and the frame closed even when the program
    // failed.
    if (failure) std::rethrow_exception(failure);
    return status;
}

std::vector<std::string> QtPlatform::arguments() const { return d_->arguments_; }

void QtPlatform::set_frame_state(FrameState state, const FrameRect& rect) {
    // rect is captured by value because the call returns before the GUI thread has used it. Posted
    // calls keep their order, so a later blocking call from the same thread sees the new state.
    d_->post([this, state, rect] { d_->apply_frame_state(state, rect); });
}

ScreenSize QtPlatform::screen_size() {
    // The screen the frame is on comes first, then the primary one; with no screen at all the
    // result is a default ScreenSize. The available geometry leaves out areas such as task bars.
    return d_->call([this] {
        QScreen* screen = d_->frame_->screen() ? d_->frame_->screen() : QGuiApplication::primaryScreen();
        if (!screen) return ScreenSize{};
        const QRect r = screen->availableGeometry();
        return ScreenSize{r.width(), r.height()};
    });
}

void QtPlatform::set_frame_close_handler(std::function<FrameClose()> handler) {
    std::lock_guard lock(d_->mutex_);
    d_->close_handler_ = std::move(handler);
}

void QtPlatform::wake_user_thread() {
    {
        // The flag outlives the notification, so a wake-up sent before the user thread waits is
        // not lost. Two wake-ups before one wait merge into one.
        std::lock_guard lock(d_->mutex_);
        d_->wake_pending_ = true;
    }
    d_->cv_.notify_all();
}

// ---------------------------------------------------------------- menus

int QtPlatform::append_menu(const std::string& title) {
    // The title is converted on the calling thread, so the GUI thread gets a string of its own.
    // Menu numbers start at 1, as the erase in delete_menu_item shows.
    return d_->call([this, t = to_qstring(title)] { return d_->gui_append_menu(t); });
}

int QtPlatform::append_menu_item(int menu, const std::string& text, MenuCallback callback, bool enabled) {
    return d_->call([this, menu, t = to_qstring(text), cb = std::move(callback), enabled]() mutable {
        auto* action = new QAction(t);
        action->setEnabled(enabled);
        if (cb) {
            // The connection owns the callback through a shared_ptr, so that a run in progress can
            // hold a second reference and outlive the connection.
            auto shared = std::make_shared<MenuCallback>(std::move(cb));
            // With the action as context object, the connection ends when the action is deleted.
            // The callback runs on the GUI thread, where call and post work directly and the
            // blocking waits return at once.
            QObject::connect(action, &QAction::triggered, action, [this, action, shared] {
                if (!d_->item_usable(action)) return;
                const auto keep = shared;  // the item may be deleted by its own callback
                (*keep)();
            });
        }
        return d_->gui_add_item(menu, action);
    });
}

int QtPlatform::append_menu_separator(int menu) {
    return d_->call([this, menu] {
        auto* action = new QAction;
        action->setSeparator(true);
        return d_->gui_add_item(menu, action);
    });
}

int QtPlatform::append_window_command(int menu, const std::string& text, WindowCommand command) {
    return d_->call([this, menu, t = to_qstring(text), command] {
        auto* action = new QAction(t);
        QObject::connect(action, &QAction::triggered, action, [this, action, command] {
            // Usability is tested when the item is chosen, not when it is added, because that may
            // have changed in between.
            if (d_->item_usable(action)) d_->gui_window_command(command);
        });
        return d_->gui_add_item(menu, action);
    });
}

void QtPlatform::set_window_menu(int menu) {
    d_->post([this, menu] {
        // The list is cleared while window_menu_ still points at the menu that holds it. An
        // unknown menu number leaves no window menu set.
        d_->clear_window_list();
        const auto* r = d_->find_menu(menu);
        d_->window_menu_ = r ? r->menu : nullptr;
    });
}

void QtPlatform::delete_menu_item(int menu, int item) {
    d_->post([this, menu, item] {
        auto* r = d_->find_menu(menu);
        if (!r) return;
        // Item 0 stands for the menu itself, here and in set_menu_enabled and set_menu_text.
        if (item == 0) {
            if (r->menu == d_->window_menu_) {
                d_->clear_window_list();
                d_->window_menu_ = nullptr;
            }
            d_->frame_->menuBar()->removeAction(r->menu->menuAction());
            // Deletion is deferred because a menu callback on the GUI thread can get here
            // directly, while Qt is still delivering the signal of an action in this menu.
            r->menu->deleteLater();
            // Later menus move down by one: after menu 2 of three is deleted, the former menu 3
            // answers to number 2. The erase invalidates r, so nothing may use it afterwards.
            d_->menus_.erase(d_->menus_.begin() + (menu - 1));
            return;
        }
        if (item < 1 || item > static_cast<int>(r->items.size())) return;
        // The window list goes before an item of the same menu is removed.
        if (r->menu == d_->window_menu_) d_->clear_window_list();
        QAction* action = r->items[static_cast<std::size_t>(item - 1)];
        r->menu->removeAction(action);
        action->deleteLater();
        // The numbers close up: with four items, deleting item 2 turns items 3 and 4 into 2 and 3.
        // A caller deleting several should start from the highest.
        r->items.erase(r->items.begin() + (item - 1));
    });
}

void QtPlatform::set_menu_enabled(int menu, int item, bool enabled) {
    d_->post([this, menu, item, enabled] {
        // Looked up on the GUI thread at the time the call runs, so deletions posted earlier
        // already count in the numbering. Unknown menu or item numbers are ignored.
        auto* r = d_->find_menu(menu);
        if (!r) return;
        if (item == 0)
            r->menu->menuAction()->setEnabled(enabled);
        else if (item >= 1 && item <= static_cast<int>(r->items.size()))
            r->items[static_cast<std::size_t>(item - 1)]->setEnabled(enabled);
    });
}

void QtPlatform::set_menu_text(int menu, int item, const std::string& text) {
    d_->post([this, menu, item, t = to_qstring(text)] {
        auto* r = d_->find_menu(menu);
        if (!r) return;
        if (item == 0)
            r->menu->setTitle(t);
        else if (item >= 1 && item <= static_cast<int>(r->items.size()))
            r->items[static_cast<std::size_t>(item - 1)]->setText(t);
    });
}

void QtPlatform::window_command(WindowCommand command) {
    d_->post([this, command] { d_->gui_window_command(command); });
}

// ---------------------------------------------------------------- status bar

void QtPlatform::set_status_text(const std::string& text) {
    // The labels belong to the GUI thread, so only the stored text changes here and
    // schedule_status, which expects mutex_ held, has them brought up to date. The two setters
    // below work alike.
    std::lock_guard lock(d_->mutex_);
    d_->status_text_ = text;
    d_->schedule_status();
}

void QtPlatform::set_mouse_wait_text(const std::string& text) {
    std::lock_guard lock(d_->mutex_);
    d_->wait_text_ = text;
    d_->schedule_status();
}

void QtPlatform::show_progress(const std::string& text) {
    std::lock_guard lock(d_->mutex_);
    d_->progress_text_ = text;
    d_->schedule_status();
}

// ---------------------------------------------------------------- text windows

void QtPlatform::open_text_window(int unit, const std::string& title) {
    // Waits for the GUI thread, so that the opening has been dealt with before the program's next
    // call looks the unit up.
    d_->call([this, unit, t = to_qstring(title)] { d_->gui_open_window(unit, t); });
}

void QtPlatform::close_window(int unit) {
    std::shared_ptr<Unit> u;
    {
        // Taking the unit out of units_ makes it unknown to other calls at once, before its widget
        // is gone. Its queued mouse events go too, so that a new window with the same number does
        // not receive them.
        std::lock_guard lock(d_->mutex_);
        auto it = d_->units_.find(unit);
        if (it == d_->units_.end()) return;
        u = it->second;
        u->open = false;
        if (u->typing) u->typed_cancelled = true;
        d_->units_.erase(it);
        std::erase_if(d_->events_, [unit](const MouseEventInfo& e) { return e.unit == unit; });
    }
    // Wakes a read_typed_line on this window, which then sees typed_cancelled. Its own shared_ptr
    // keeps the unit alive although the map has dropped it.
    d_->cv_.notify_all();
    d_->post([u] {
        // allow_close has to come before close, so that the child's closeEvent can tell this close
        // from one asked for by the user.
        if (auto* child = dynamic_cast<qt_detail::ChildWindow*>(u->widget.data())) child->allow_close();
        if (u->sub) u->sub->close();
    });
}

void QtPlatform::maximise_window(int unit) {
    d_->post([this, unit] {
        std::shared_ptr<Unit> u;
        {
            std::lock_guard lock(d_->mutex_);
            u = d_->find_unit(unit);
        }
        // The lock is already released: showMaximized can deliver a resize event at once, and a
        // handler that locks the non-recursive mutex_ would block for ever.
        if (u && u->sub) u->sub->showMaximized();
    });
}

void QtPlatform::focus_window(int unit) {
    d_->post([this, unit] {
        std::shared_ptr<Unit> u;
        {
            std::lock_guard lock(d_->mutex_);
            u = d_->find_unit(unit);
        }
        if (!u || !u->sub) return;
        // The subwindow is activated first and the keyboard focus then given to the widget inside
        // it, which handles the keys.
        d_->mdi_->setActiveSubWindow(u->sub);
        if (u->widget) u->widget->setFocus();
    });
}

std::optional<int> QtPlatform::focused_window() {
    return d_->call([this]() -> std::optional<int> {
        // The current subwindow is still known while another application is active, when
        // activeSubWindow would give null. A subwindow holding some other kind of widget, or one
        // already being closed, gives nullopt.
        QMdiSubWindow* sub = d_->mdi_->currentSubWindow();
        auto* child = sub ? dynamic_cast<qt_detail::ChildWindow*>(sub->widget()) : nullptr;
        if (!child || !child->unit()->open) return std::nullopt;
        return child->unit()->number;
    });
}

WindowSize QtPlatform::window_size(int unit) {
    // Through the GUI thread, so that a resize asked for before is seen.
    return d_->call([this, unit] {
        std::lock_guard lock(d_->mutex_);
        auto u = d_->find_unit(unit);
        if (!u) return WindowSize{};
        // Whole cells only: with cells of 8 by 16 pixels, a canvas of 644 by 400 gives 25 rows and
        // 80 columns, and the 4 pixels left over are not counted.
        const int w = u->canvas.width(), h = u->canvas.height();
        return WindowSize{w, h, h / d_->cell_height_, w / d_->cell_width_};
    });
}

void QtPlatform::clear_window(int unit) {
    std::lock_guard lock(d_->mutex_);
    auto u = d_->find_unit(unit);
    if (!u) return;
    // Only here does a background set earlier reach the whole canvas. The text position returns to
    // the top left, while the graphics position stays where it was.
    u->canvas.fill(to_qcolor(u->background));
    u->row = 1;
    u->column = 1;
    d_->want_repaint(*u);
}

void QtPlatform::set_text_position(int unit, int row, int column) {
    std::lock_guard lock(d_->mutex_);
    auto u = d_->find_unit(unit);
    if (!u) return;
    u->row = std::max(1, row);
    u->column = std::max(1, column);
    // Moving the position changes nothing visible unless the text cursor is shown.
    if (u->cursor) d_->want_repaint(*u);
}

void QtPlatform::set_text_colour(int unit, Rgb colour) {
    std::lock_guard lock(d_->mutex_);
    if (auto u = d_->find_unit(unit)) u->text_colour = colour;
}

void QtPlatform::set_background_colour(int unit, Rgb colour) {
    std::lock_guard lock(d_->mutex_);
    if (auto u = d_->find_unit(unit)) u->background = colour;
}

void QtPlatform::write_line(int unit, const std::string& text) {
    std::lock_guard lock(d_->mutex_);
    auto u = d_->find_unit(unit);
    if (!u) return;
    // Scrolling is put off until a row is needed. In a window of 25 rows, writing on row 25 leaves
    // the position at 26 without scrolling; the next write scrolls and uses the row that
    // scroll_to_row returns.
    const int row = d_->scroll_to_row(*u, u->row);
    d_->write_cells(*u, row, u->column, text);
    u->row = row + 1;
    u->column = 1;
    d_->want_repaint(*u);
}

void QtPlatform::set_text_cursor(int unit, bool on) {
    std::lock_guard lock(d_->mutex_);
    auto u = d_->find_unit(unit);
    if (!u) return;
    u->cursor = on;
    d_->want_repaint(*u);
}

std::optional<std::string> QtPlatform::read_typed_line(int unit, int row, int column) {
    if (d_->on_gui_thread()) return std::nullopt;  // would stop the loop that delivers the keys
    std::shared_ptr<Unit> u;
    {
        std::lock_guard lock(d_->mutex_);
        u = d_->find_unit(unit);
        // Once a close is allowed or the loop has ended, no line can be expected, so the call must
        // not begin to wait.
        if (!u || d_->close_allowed_ || d_->shutting_down_) return std::nullopt;
        // The flags of the previous input are cleared under the same lock that starts the new one;
        // a leftover typed_done would end the wait below at once with an empty line.
        u->typing = true;
        u->typed_done = false;
        u->typed_cancelled = false;
        u->typed.clear();
        u->typed_row = d_->scroll_to_row(*u, std::max(1, row));
        u->typed_column = std::max(1, column);
        d_->want_repaint(*u);
    }
    d_->post([u] {
        if (u->sub && u->sub->mdiArea()) u->sub->mdiArea()->setActiveSubWindow(u->sub);
        if (u->widget) u->widget->setFocus();
    });
    std::unique_lock lock(d_->mutex_);
    // cv_ is shared with the mouse wait and the wake-ups, so the condition is tested again after
    // each notification. Closing the window, or the end of the event loop, ends the wait as well.
    d_->cv_.wait(lock, [&] { return u->typed_done || u->typed_cancelled || d_->shutting_down_; });
    u->typing = false;
    d_->want_repaint(*u);
    // A finished line wins over a cancellation that arrives before this thread wakes. Without a
    // finished line the text position stays unchanged.
    if (!u->typed_done) return std::nullopt;
    u->row = u->typed_row + 1;
    u->column = 1;
    return u->typed;
}

// ---------------------------------------------------------------- graphics

void QtPlatform::set_viewport(int unit, int x1, int y1, int x2, int y2) {
    std::lock_guard lock(d_->mutex_);
    auto u = d_->find_unit(unit);
    if (!u) return;
    u->view.set_viewport(x1, y1, x2, y2);
    u->viewport_set = true;
}

bool QtPlatform::set_view_window(int unit, double x1, double y1, double x2, double y2) {
    std::lock_guard lock(d_->mutex_);
    auto u = d_->find_unit(unit);
    // False for a unit without an open window as well as for bounds that set_window refuses.
    return u && u->view.set_window(x1, y1, x2, y2);
}

WindowPoint QtPlatform::pixel_to_window(int unit, int px, int py) {
    std::lock_guard lock(d_->mutex_);
    auto u = d_->find_unit(unit);
    return u ? u->view.pixel_to_window(px, py) : WindowPoint{};
}

void QtPlatform::move_to(int unit, double x, double y) {
    std::lock_guard lock(d_->mutex_);
    if (auto u = d_->find_unit(unit)) {
        u->x = x;
        u->y = y;
    }
}

void QtPlatform::line_to(int unit, double x, double y) {
    std::lock_guard lock(d_->mutex_);
    auto u = d_->find_unit(unit);
    if (!u) return;
    // Both ends are converted with the view now in force, so a view changed since move_to also
    // moves the starting pixel.
    const QPoint a = d_->to_pixel(*u, u->x, u->y), b = d_->to_pixel(*u, x, y);
    {
        // The inner block ends the painter before the image is used for anything else.
        QPainter p(&u->canvas);
        d_->begin_figure(p, *u);
        p.setPen(d_->line_pen(*u));
        p.drawLine(a, b);
    }
    u->x = x;
    u->y = y;
    d_->want_repaint(*u);
}

void QtPlatform::rectangle(int unit, Fill fill, double x1, double y1, double x2, double y2) {
    std::lock_guard lock(d_->mutex_);
    auto u = d_->find_unit(unit);
    if (!u) return;
    // Corners at pixels 10 and 19 give a width of 10. The fill covers 10 to 19, and the outline,
    // drawn with width 9 and a one-pixel pen, ends on pixel 19 too.
    const QRect r = qt_detail::corner_rect(d_->to_pixel(*u, x1, y1), d_->to_pixel(*u, x2, y2));
    {
        QPainter p(&u->canvas);
        d_->begin_figure(p, *u);
        if (fill == Fill::Filled) {
            p.fillRect(r, to_qcolor(u->colour));
        } else {
            p.setPen(d_->line_pen(*u));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));  // a pen outline covers width + 1 pixels
        }
    }
    d_->want_repaint(*u);
}

void QtPlatform::ellipse(int unit, Fill fill, double x1, double y1, double x2, double y2) {
    std::lock_guard lock(d_->mutex_);
    auto u = d_->find_unit(unit);
    if (!u) return;
    const QRect r = qt_detail::corner_rect(d_->to_pixel(*u, x1, y1), d_->to_pixel(*u, x2, y2));
    {
        QPainter p(&u->canvas);
        d_->begin_figure(p, *u);
        if (fill == Fill::Filled) {
            // Without a pen the filled shape keeps to r; an outline would add to its edge.
            p.setPen(Qt::NoPen);
            p.setBrush(to_qcolor(u->colour));
            p.drawEllipse(r);
        } else {
            p.setPen(d_->line_pen(*u));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(r.adjusted(0, 0, -1, -1));
        }
    }
    d_->want_repaint(*u);
}

void QtPlatform::set_colour(int unit, Rgb colour) {
    std::lock_guard lock(d_->mutex_);
    if (auto u = d_->find_unit(unit)) u->colour = colour;
}

void QtPlatform::set_line_style(int unit, std::uint16_t mask) {
    std::lock_guard lock(d_->mutex_);
    if (auto u = d_->find_unit(unit)) u->line_style = mask;
}

void QtPlatform::set_write_mode(int unit, WriteMode mode) {
    std::lock_guard lock(d_->mutex_);
    if (auto u = d_->find_unit(unit)) u->write_mode = mode;
}

bool QtPlatform::select_font(int unit, const std::string& spec) {
    const auto parsed = parse_font_spec(spec);
    if (!parsed) return false;
    std::string face = parsed->face;
    const auto& faces = enumerated_faces();
    // A face name wins over a number. With five faces, number 6 gives index 5 % 5 = 0, the first
    // face again, and number 7 the second.
    if (face.empty() && parsed->number > 0) face = faces[static_cast<std::size_t>(parsed->number - 1) % faces.size()];
    std::lock_guard lock(d_->mutex_);
    auto u = d_->find_unit(unit);
    if (!u) return false;
    // A height alone keeps the selected face.
    if (face.empty()) face = u->font_info.face.empty() ? faces.front() : u->font_info.face;
    // The height comes from the spec, else from the selected font, else from the default. Italic
    // and underline are not carried over: a spec that leaves them out turns them off.
    const int height = parsed->height > 0              ? parsed->height
                       : u->font_info.pixel_height > 0 ? u->font_info.pixel_height
                                                       : DEFAULT_FONT_HEIGHT;
    u->font = make_font(map_font_face(face), height, parsed->italic, parsed->underline);
    // Stores the face as asked for, not the family it was mapped to, so that a later spec with a
    // height alone can map the same name again.
    u->font_info = FontInfo{face, height, parsed->italic};
    return true;
}

FontInfo QtPlatform::font_info(int unit) {
    std::lock_guard lock(d_->mutex_);
    auto u = d_->find_unit(unit);
    return u ? u->font_info : FontInfo{};
}

void QtPlatform::draw_text(int unit, const std::string& text) {
    std::lock_guard lock(d_->mutex_);
    auto u = d_->find_unit(unit);
    if (!u) return;
    const QString s = to_qstring(text);
    const QPoint at = d_->to_pixel(*u, u->x, u->y);
    const QFontMetrics fm(u->font);
    {
        QPainter p(&u->canvas);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setClipRect(d_->viewport_rect(*u));
        p.setFont(u->font);
        p.setPen(to_qcolor(u->text_colour));
        // The current position is the top left of the text, while drawText expects the baseline,
        // hence the ascent added to y.
        p.drawText(QPoint(at.x(), at.y() + fm.ascent()), s);
    }
    // The current position moves to the end of the text.
    const int vw = u->view.vx2 - u->view.vx1;
    // The advance in pixels is scaled to window units: 80 pixels in a viewport 640 wide showing x
    // from 0 to 320 move the position by 80 * 320 / 640 = 40. With a reversed x axis it moves
    // towards smaller x. A viewport of no width would divide by zero, so the position then stays.
    if (vw != 0) u->x += fm.horizontalAdvance(s) * (u->view.wx2 - u->view.wx1) / vw;
    d_->want_repaint(*u);
}

// The user thread paints into the unit's image and only asks for a repaint,
// which the GUI thread merges with any later one: a quick succession of
// pictures would show only the last. Here the repaint is done on the GUI
// thread before the call returns, so the picture drawn so far is on screen.
// A window that is gone or hidden, or a frame that is going away, has nothing
// to show: the call returns without waiting for the GUI thread.
void QtPlatform::present_picture(int unit) {
    {
        std::lock_guard lock(d_->mutex_);
        if (d_->shutting_down_ || d_->close_allowed_ || !d_->find_unit(unit)) return;
    }
    d_->call([this, unit] {
        QPointer<QWidget> widget;
        {
            // Looked up again because the window may have closed since the first test. The lock
            // ends before repaint, which paints at once on this thread and needs the canvas that
            // mutex_ guards.
            std::lock_guard lock(d_->mutex_);
            if (auto u = d_->find_unit(unit)) widget = u->widget;
        }
        if (widget && widget->isVisible()) widget->repaint();
    });
}

// ---------------------------------------------------------------- mouse

void QtPlatform::set_mouse_callback(int unit, MouseEvent kind, MouseCallback callback) {
    std::lock_guard lock(d_->mutex_);
    auto u = d_->find_unit(unit);
    if (!u) return;
    // An empty callback removes the entry, so the map holds only callable ones.
    if (callback)
        u->callbacks[kind] = std::move(callback);
    else
        u->callbacks.erase(kind);
}

// Events wait in one queue from the moment they happen (movements merged,
// the oldest dropped beyond a bound); a wait takes the first event of its
// window and mask and drops the others before it. A wake-up pending counts
// before any event.
MouseWaitResult QtPlatform::wait_mouse_event(int unit, MouseMask mask) {
    // Waiting here would stop the loop that delivers the mouse events.
    if (d_->on_gui_thread()) return {MouseWait::EndRequested, {}};
    std::unique_lock lock(d_->mutex_);
    for (;;) {
        if (d_->wake_pending_) {
            d_->wake_pending_ = false;
            return {MouseWait::Woken, {}};
        }
        // Tested before the queue, so that events left over from before a close are not handed out
        // any more.
        if (d_->shutting_down_ || d_->close_allowed_) return {MouseWait::EndRequested, {}};
        while (!d_->events_.empty()) {
            const MouseEventInfo event = d_->events_.front();
            d_->events_.pop_front();
            // For example, waiting for presses in window 2 with a move in 1, a press in 2 and a
            // press in 1 queued drops the first, returns the second and leaves the third for the
            // next wait.
            if (event.unit == unit && (mask & mouse_bit(event.kind))) return {MouseWait::Event, event};
        }
        // The lock is held from the tests above until the wait releases it, so no notification
        // falls in between. A wake-up for some other reason just goes round the loop again.
        d_->cv_.wait(lock);
    }
}

// ---------------------------------------------------------------- dialogs

MessageAnswer QtPlatform::message_box(const MessageBoxRequest& box) {
    // Capturing by reference is possible because call returns only after the dialog has been
    // answered, so box outlives its use.
    return d_->call([this, &box] { return d_->gui_message_box(box); });
}

std::optional<std::string> QtPlatform::open_file_dialog(const FileDialogRequest& request) {
    return d_->call([this, &request] { return d_->gui_file_dialog(request); });
}

void QtPlatform::print_active_window() {
    d_->call([this] { d_->gui_print_active_window(); });
}

// ---------------------------------------------------------------- system

bool QtPlatform::run_editor_and_wait(const std::string& path) {
    // Runs on the calling thread; from the user thread, the GUI thread meanwhile goes on painting.
    // An exit status other than 127, even a failing one such as 1, counts as the editor having
    // been shown.
    const SpawnResult editor = run_and_wait(editor_command(to_fs_path(path)));
    // 127: a program that exists but could not start its own (a wrapper
    // script without its tool).
    if (editor.started && editor.exit_status != 127) return true;
    // No editor here (a fresh system has no xdg-open): the program shows the
    // file itself, so that the person still reads it.
    if (d_->on_gui_thread()) return false;
    return d_->call([this, &path] { return d_->gui_show_text_file(path); });
}

bool QtPlatform::open_web_page(const std::string& url) {
    const auto command = browser_command(from_cp932(url));
    if (command.empty()) return false;
    QStringList args;
    for (std::size_t i = 1; i < command.size(); ++i) args << QString::fromStdString(command[i]);
    // The arguments go to the program as a list, without a shell, so characters such as & in the
    // address keep their plain meaning. True means that the browser was started, not that the page
    // was loaded.
    return QProcess::startDetached(QString::fromStdString(command[0]), args);
}

void QtPlatform::sleep_ms(int milliseconds) {
    // Blocks the calling thread itself; on the GUI thread, painting and input stand still for that
    // time. Zero and negative values return at once.
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace ortelan
