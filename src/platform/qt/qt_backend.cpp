/*
 * Runs the Qt side of the program: one frame with menus and a status bar, numbered child windows,
 * and modal dialogs. Each child window draws from an off-screen picture kept in its Unit, so
 * drawing code changes that picture and asks for a repaint, and the paint event only copies it.
 * Widgets pass mouse, key, resize and close events to Backend, which stores the results in the
 * Unit or the event queue and wakes waiters through cv_. mutex_ guards the units, the event queue
 * and the handlers; it is released before handlers run or dialogs open, because these can lead
 * back into code that takes it. Repaints and status texts are posted as queued tasks, at most one
 * of each kind waiting at a time.
 */
#include "platform/qt/qt_backend.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/system.h"
#include "runtime/cp932.h"

namespace ortelan::qt_detail {

namespace {

// When a 65th event arrives the oldest one is dropped, so a program that does not read its events
// loses the earliest, not the latest.
constexpr std::size_t MAX_QUEUED_EVENTS = 64;
// This size is used only when no frame state was given before the frame is first shown.
constexpr int DEFAULT_FRAME_WIDTH = 1024;
constexpr int DEFAULT_FRAME_HEIGHT = 768;

// During a release Qt no longer lists the released button, so a LeftUp event comes without
// MOUSE_KEY_LEFT, while a LeftDown event has it.
unsigned key_state(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    unsigned k = 0;
    if (buttons & Qt::LeftButton) k |= MOUSE_KEY_LEFT;
    if (buttons & Qt::RightButton) k |= MOUSE_KEY_RIGHT;
    if (modifiers & Qt::ShiftModifier) k |= MOUSE_KEY_SHIFT;
    if (modifiers & Qt::ControlModifier) k |= MOUSE_KEY_CONTROL;
    return k;
}

// NaN and infinities become 0, and the clamp comes before the rounding because converting a double
// outside the range of int is undefined. For example 3e12 gives 10000000 and -2.5 gives -3.
int to_int(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, -1e7, 1e7)));
}

// A filter of the program ("入力データ (*.inp;*.abd;*.ucg)", "*.inp;*.abd;*.ucg")
// in Qt's form: the description without its own pattern list, then the
// patterns separated by blanks in parentheses.
QString qt_filter(const FileFilter& f) {
    // For the filter in the example above the result is "入力データ (*.inp *.abd *.ucg)".
    QString description = to_qstring(f.description).trimmed();
    if (description.endsWith(QLatin1Char(')'))) {
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        // A description that is nothing but a parenthesised list has its bracket at position 0 and
        // is kept whole, since cutting there would leave it empty.
        if (open > 0) description = description.left(open).trimmed();
    }
    QString patterns = to_qstring(f.patterns).trimmed();
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // Without patterns the filter matches every file, and without a description the patterns
    // themselves serve as one, so the dialog never gets an empty entry.
    if (patterns.isEmpty()) patterns = QStringLiteral("*");
    if (description.isEmpty()) description = patterns;
    return description + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

// Start of the last character of a CP932 text.
std::size_t last_char_start(std::string_view s) {
    // The walk starts at the front because the second byte of a CP932 character can look like a
    // first byte or an ASCII letter, so the end alone does not tell where a character begins. "A"
    // followed by a two-byte character gives 1, and an empty text gives 0. The loop needs
    // char_width to be at least 1.
    std::size_t i = 0, last = 0;
    while (i < s.size()) {
        last = i;
        i += char_width(s, i);
    }
    return last;
}

}  // namespace

// The length is passed along, so the text need not end in a zero byte.
QString to_qstring(std::string_view cp932) {
    const std::string u = from_cp932(cp932);
    return QString::fromUtf8(u.data(), static_cast<qsizetype>(u.size()));
}

QColor to_qcolor(Rgb c) { return QColor(rgb_red(c), rgb_green(c), rgb_blue(c)); }

// Turns a 16-bit line mask into Qt's list of dash and gap lengths, read from the high bit down.
// 0x00FF is rotated to 0xFF00 and gives 8, 8; 0xF0F0 needs no rotation and gives 4, 4, 4, 4. An
// empty list means that there is nothing to alternate.
QList<qreal> dash_pattern(std::uint16_t mask) {
    QList<qreal> pattern;
    // These two masks have no change between ones and zeros, so the rotation below could not find
    // its starting point.
    if (mask == 0xFFFF || mask == 0) return pattern;
    // Rotate so that the mask starts with a run of ones (high bit set) and ends
    // with a run of zeros: Qt's pattern begins with a dash.
    unsigned m = mask;
    // A mixed mask has a one that follows a zero when read as a ring, so one of the 16 rotations
    // fits. Starting with a one and ending with a zero also makes the number of runs even, as Qt
    // expects of a dash pattern.
    for (int r = 0; r < 16; ++r) {
        if ((m & 0x8000u) && !(m & 1u)) break;
        m = ((m << 1) | (m >> 15)) & 0xFFFFu;
    }
    int run = 0;
    bool on = true;
    for (int bit = 15; bit >= 0; --bit) {
        const bool b = (m >> bit) & 1u;
        if (b == on) {
            ++run;
        } else {
            pattern.append(run);
            run = 1;
            on = b;
        }
    }
    // The last run has no change of bit after it, so the loop has not stored it yet.
    pattern.append(run);
    return pattern;
}

// ---------------------------------------------------------------- widgets

void FrameWindow::closeEvent(QCloseEvent* event) {
    // An ignored close event leaves the frame open, which is how the program gets time to finish
    // before the window goes.
    if (backend_.frame_close_requested())
        event->accept();
    else
        event->ignore();
}

ChildWindow::ChildWindow(Backend& backend, std::shared_ptr<Unit> unit) : backend_(backend), unit_(std::move(unit)) {
    // Without tracking, Qt sends moves only while a button is held, and the program would miss the
    // plain Move events.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the widget before painting, so paint_child has to cover its whole area,
    // including the part beyond the canvas.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without this, text composed with an input method, such as kana and kanji, would not arrive
    // in inputMethodEvent.
    setAttribute(Qt::WA_InputMethodEnabled);
}

void ChildWindow::paintEvent(QPaintEvent*) { backend_.paint_child(unit_, this); }

void ChildWindow::resizeEvent(QResizeEvent*) { backend_.child_resized(unit_, size()); }

void ChildWindow::mouse(QMouseEvent* event, MouseEvent kind) {
    backend_.child_mouse(unit_, kind, key_state(event->buttons(), event->modifiers()), event->position().toPoint());
}

void ChildWindow::mousePressEvent(QMouseEvent* event) {
    // Buttons other than left and right are not reported to the program.
    if (event->button() == Qt::LeftButton) mouse(event, MouseEvent::LeftDown);
    if (event->button() == Qt::RightButton) mouse(event, MouseEvent::RightDown);
}

void ChildWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) mouse(event, MouseEvent::LeftUp);
    if (event->button() == Qt::RightButton) mouse(event, MouseEvent::RightUp);
}

void ChildWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) mouse(event, MouseEvent::LeftDouble);
    if (event->button() == Qt::RightButton) mouse(event, MouseEvent::RightDouble);
}

void ChildWindow::mouseMoveEvent(QMouseEvent* event) { mouse(event, MouseEvent::Move); }

void ChildWindow::keyPressEvent(QKeyEvent* event) {
    // A key the unit does not take goes to the base class, which ignores it so that Qt can offer
    // it to the parent widgets.
    if (!backend_.child_key(unit_, event)) QWidget::keyPressEvent(event);
}

void ChildWindow::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text is taken; the text still being composed is not drawn in the cells.
    if (!event->commitString().isEmpty()) backend_.child_typed_text(unit_, event->commitString());
    event->accept();
}

// The person cannot close a unit's window; the program closes it (the
// Window menu's Close item goes through the program).
void ChildWindow::closeEvent(QCloseEvent* event) {
    if (closing_)
        event->accept();
    else
        event->ignore();
}

// ---------------------------------------------------------------- backend

Backend::Backend(int argc, char** argv) : argc_(argc) {
    // The pointers are taken in a second loop, once the storage is complete, because adding a
    // string could move the earlier ones.
    for (int i = 0; i < argc; ++i) arg_storage_.emplace_back(argv[i] ? argv[i] : "");
    for (auto& s : arg_storage_) argv_.push_back(s.data());
    argv_.push_back(nullptr);
    if (!QCoreApplication::instance()) {
        // QApplication keeps a reference to the count and uses the array for its whole life, so
        // both are members and not locals of the constructor.
        app_ = std::make_unique<QApplication>(argc_, argv_.data());
    } else {
        argc_ = 0;  // the application's own arguments are not ours to read
    }
    // This comes after the application is created: QApplication removes the options it understands
    // from the array and lowers the count, so the program sees only the rest.
    arguments_ = cp932_arguments(argc_, argv_.data());
    // Closing the last window must not end the event loop by itself; the end of the program is
    // decided by the close handler and close_frame_for_good.
    QApplication::setQuitOnLastWindowClosed(false);
    bridge_ = std::make_unique<QObject>();

    // Text windows use a fixed cell: IPA Gothic has half-width ASCII and
    // full-width kana and kanji, so one CP932 byte is one column.
    text_font_ = QFont(QStringLiteral("IPAGothic"));
    text_font_.setStyleHint(QFont::TypeWriter);
    text_font_.setFixedPitch(true);
    text_font_.setPixelSize(16);
    const QFontMetrics fm(text_font_);
    // The cell size stays at least 1 even if the font reports nothing, because scroll_to_row
    // divides by the height.
    cell_width_ = std::max(1, fm.horizontalAdvance(QLatin1Char('0')));
    cell_height_ = std::max(1, fm.height());
    cell_ascent_ = fm.ascent();

    frame_ = new FrameWindow(*this);
    const QString name =
        QFileInfo(QString::fromLocal8Bit(argc > 0 && argv[0] ? argv[0] : "ortelan-solverx")).fileName();
    frame_->setWindowTitle(name);
    mdi_ = new QMdiArea;
    mdi_->setObjectName(QStringLiteral("client"));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    frame_->setCentralWidget(mdi_);
    frame_->menuBar();
    auto make_label = [&](const char* object_name, int stretch) {
        auto* label = new QLabel;
        label->setObjectName(QString::fromLatin1(object_name));
        // The Ignored policy keeps a long text from widening the frame, so the room is shared by
        // stretch: of 600 pixels the three labels get roughly 100, 200 and 300.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Plain text stops Qt from reading a "<" in a message as the start of markup.
        label->setTextFormat(Qt::PlainText);
        frame_->statusBar()->addWidget(label, stretch);
        return label;
    };
    status_label_ = make_label("status_text", 1);
    wait_label_ = make_label("mouse_wait_text", 2);
    progress_label_ = make_label("progress_text", 3);

    // Any non-empty value switches to unattended running: message boxes get the answer of
    // unattended_answer, file dialogs are cancelled, and the text file view closes itself.
    if (const char* v = std::getenv("ORTELAN_QT_AUTO_ANSWER"); v && *v) {
        message_auto_ = [](const MessageBoxRequest& box) -> std::optional<MessageAnswer> {
            return unattended_answer(box);
        };
        file_auto_ = [](const FileDialogRequest&) -> std::optional<std::filesystem::path> { return std::nullopt; };
        print_auto_ = []() -> std::optional<std::filesystem::path> { return std::nullopt; };
    }
}

Backend::~Backend() {
    units_.clear();  // fonts and pictures go before the application
    // The frame deletes its child widgets, which also hold shared references to their units. This
    // has to happen while the application still exists, so app_ goes last; it is empty when the
    // application was created elsewhere.
    delete frame_;
    bridge_.reset();
    app_.reset();
}

// ---------------------------------------------------------------- frame

void Backend::show_frame() {
    // This is set first because apply_frame_state only stores the state while shown_ is false.
    shown_ = true;
    if (first_state_) {
        apply_frame_state(first_state_->first, first_state_->second);
    } else {
        frame_->resize(DEFAULT_FRAME_WIDTH, DEFAULT_FRAME_HEIGHT);
        frame_->show();
    }
}

void Backend::apply_frame_state(FrameState state, const FrameRect& rect) {
    if (!shown_) {
        // Before the frame is shown only the latest request is kept, and show_frame applies it in
        // place of the default size.
        first_state_ = {state, rect};
        return;
    }
    switch (state) {
        case FrameState::Minimised:
            frame_->showMinimized();
            break;
        case FrameState::Maximised: {
            // Without a window manager (a bare X server) maximising does nothing,
            // so the frame is also given the screen's size.
            QScreen* screen = frame_->screen() ? frame_->screen() : QGuiApplication::primaryScreen();
            if (screen && !frame_->isMaximized()) frame_->setGeometry(screen->availableGeometry());
            frame_->showMaximized();
            break;
        }
        case FrameState::Placed:
            // The frame leaves the minimised or maximised state first, so that the size and
            // position apply to the normal window.
            frame_->showNormal();
            frame_->resize(std::max(1, rect.width), std::max(1, rect.height));
            frame_->move(rect.x, rect.y);
            break;
    }
}

bool Backend::frame_close_requested() {
    // This becomes true only in close_frame_for_good. Until then a click on the close button is a
    // request, and the answer is false even when the handler allows it.
    if (frame_may_close_) return true;
    std::function<FrameClose()> handler;
    {
        std::lock_guard lock(mutex_);
        // The handler is copied under the lock and called without it, so it may call back into the
        // backend. Without a handler the request is refused.
        handler = close_handler_;
    }
    if (!handler) return false;
    if (handler() == FrameClose::Allow) {
        std::lock_guard lock(mutex_);
        // The permission is only recorded here, and units waiting for typed input are woken so
        // that the waiting code can end.
        close_allowed_ = true;
        cancel_typing();
    }
    return false;
}

void Backend::close_frame_for_good() {
    // The flag must be set before close(), otherwise closeEvent would ask the handler again and
    // refuse.
    frame_may_close_ = true;
    frame_->close();
    // Runs the events already waiting, so that the effects of the close are handled before this
    // returns.
    QCoreApplication::processEvents();
}

void Backend::arm_screenshot() {
    const char* path = std::getenv("ORTELAN_SCREENSHOT");
    if (!path || !*path) return;
    screenshot_path_ = QString::fromLocal8Bit(path);
    int delay = 3000;
    // A negative value or one that is not a number counts as 0. With a delay of 500 and menu "2,3"
    // the item is chosen at about 500 ms and the picture follows at about 1000 ms.
    if (const char* d = std::getenv("ORTELAN_SCREENSHOT_DELAY_MS"); d && *d) delay = std::max(0, std::atoi(d));
    // A menu item to choose first ("MENU,ITEM", both counted from 1): chosen
    // as a person would once the delay has passed (when it can be chosen),
    // and the picture is saved after the same delay again.
    int pick_menu = 0, pick_item = 0;
    // Unless both numbers are read, both become 0 and no item is chosen.
    if (const char* m = std::getenv("ORTELAN_SCREENSHOT_MENU"); m && *m)
        if (std::sscanf(m, "%d,%d", &pick_menu, &pick_item) != 2) pick_menu = pick_item = 0;
    auto save_and_close = [this] {
        // The result tells whether a picture was attempted, not whether it was saved, so the frame
        // is asked to close after a failed save too. An empty path means that it was already taken
        // or cancelled.
        if (!take_screenshot()) return;
        frame_->close();
    };
    if (pick_menu <= 0 || pick_item <= 0) {
        // With the frame as context, the timer is dropped when the frame is deleted, so the lambda
        // does not run on a destroyed backend.
        QTimer::singleShot(delay, frame_, save_and_close);
        return;
    }
    QTimer::singleShot(delay, frame_, [this, delay, pick_menu, pick_item, save_and_close] {
        if (screenshot_path_.isEmpty()) return;  // the program has ended meanwhile
        if (MenuRecord* r = find_menu(pick_menu); r && pick_item <= static_cast<int>(r->items.size())) {
            QAction* item = r->items[static_cast<std::size_t>(pick_item - 1)];
            // An item that is disabled or sits in a disabled menu is skipped, and the picture is
            // taken all the same.
            if (item && item_usable(item)) item->trigger();
        }
        QTimer::singleShot(delay, frame_, save_and_close);
    });
}

// Saves the whole frame (menu bar, child windows, status bar) once.
bool Backend::take_screenshot() {
    if (screenshot_path_.isEmpty()) return false;
    // Taking the path out leaves it empty, which makes later calls return false.
    const QString target = std::exchange(screenshot_path_, QString());
    const QPixmap picture = frame_->grab();
    const QString part = target + QStringLiteral(".part");
    // The picture is complete under the ".part" name before it takes the final one, so a reader
    // does not find half a file. The old file is removed first because QFile::rename does not
    // overwrite.
    const bool saved =
        picture.save(part, "PNG") && (QFile::remove(target) || !QFile::exists(target)) && QFile::rename(part, target);
    std::fprintf(stderr, "%s %s\n",
                 saved ? "screenshot saved:" : "screenshot could not be saved:", target.toLocal8Bit().constData());
    return true;
}

// ---------------------------------------------------------------- menus

int Backend::gui_append_menu(const QString& title) {
    QMenu* menu = frame_->menuBar()->addMenu(title);
    // The list is rebuilt each time the menu opens, so it needs no update when a child window is
    // opened, closed or renamed.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
        if (menu == window_menu_) rebuild_window_list();
    });
    menus_.push_back({menu, {}});
    // Menus are numbered from 1, so the size after adding is the number of the new one.
    return static_cast<int>(menus_.size());
}

// Returns null for a number that was not given out. Use the pointer at once, since adding a menu
// may move the records.
MenuRecord* Backend::find_menu(int menu) {
    if (menu < 1 || menu > static_cast<int>(menus_.size())) return nullptr;
    return &menus_[static_cast<std::size_t>(menu - 1)];
}

int Backend::gui_add_item(int menu, QAction* action) {
    MenuRecord* r = find_menu(menu);
    if (!r) {
        // This method takes over the action in both cases: it is deleted when the menu does not
        // exist, and otherwise belongs to the menu. Items are numbered from 1, so 0 means failure.
        delete action;
        return 0;
    }
    // The window list is taken out first, so the new item follows the program's own items instead
    // of landing below the list.
    if (r->menu == window_menu_) clear_window_list();
    action->setParent(r->menu);
    r->menu->addAction(action);
    r->items.push_back(action);
    return static_cast<int>(r->items.size());
}

bool Backend::item_usable(QAction* action) const {
    // The menu is found through the parent set in gui_add_item; an action without such a parent
    // counts as not usable.
    const auto* menu = qobject_cast<QMenu*>(action->parent());
    return action->isEnabled() && menu && menu->menuAction()->isEnabled();
}

void Backend::clear_window_list() {
    for (auto& a : window_list_) {
        if (!a) continue;
        if (window_menu_) window_menu_->removeAction(a);
        // Deletion waits for the event loop, so an entry whose triggered signal is still being
        // handled is not destroyed under it.
        a->deleteLater();
    }
    window_list_.clear();
}

// The framework's part of the window menu: a separator and one entry per
// child window, the active one checked.
void Backend::rebuild_window_list() {
    clear_window_list();
    if (!window_menu_) return;
    const auto subs = mdi_->subWindowList();
    if (subs.isEmpty()) return;
    window_list_.emplace_back(window_menu_->addSeparator());
    int n = 0;
    for (QMdiSubWindow* sub : subs) {
        ++n;
        // The title is inserted last, so a percent sequence in it is not taken for a placeholder.
        QAction* a = window_menu_->addAction(QStringLiteral("&%1 %2").arg(n).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == mdi_->currentSubWindow());
        // The pointer becomes null when the window is deleted, and choosing a stale entry then
        // does nothing.
        QPointer<QMdiSubWindow> target = sub;
        QObject::connect(a, &QAction::triggered, a, [this, target] {
            if (target) mdi_->setActiveSubWindow(target);
        });
        window_list_.emplace_back(a);
    }
}

void Backend::gui_window_command(WindowCommand command) {
    switch (command) {
        case WindowCommand::Cascade:
            mdi_->cascadeSubWindows();
            break;
        case WindowCommand::Tile:
            mdi_->tileSubWindows();
            break;
        case WindowCommand::ToggleStatusBar:
            // isHidden tells whether the bar itself was hidden, whereas isVisible would also be
            // false while the frame is not on screen.
            frame_->statusBar()->setVisible(frame_->statusBar()->isHidden());
            break;
    }
}

// ---------------------------------------------------------------- child windows

void Backend::gui_open_window(int number, const QString& title) {
    // Opening a number that already has a window only changes its title; the picture and size
    // stay. A unit known without a window gets one, and its other settings are kept.
    std::shared_ptr<Unit> unit;
    {
        std::lock_guard lock(mutex_);
        auto it = units_.find(number);
        if (it != units_.end()) {
            unit = it->second;
        } else {
            unit = std::make_shared<Unit>();
            unit->number = number;
            unit->font = text_font_;
            unit->font_info = {to_cp932("IPAGothic"), text_font_.pixelSize(), false};
            units_[number] = unit;
        }
    }
    if (unit->sub) {
        unit->sub->setWindowTitle(title);
        return;
    }
    // The widgets are made without the lock, because showing them sends resize events to
    // child_resized, which takes mutex_.
    auto* child = new ChildWindow(*this, unit);
    QMdiSubWindow* sub = mdi_->addSubWindow(
        child, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    sub->setWindowTitle(title);
    // A window takes four fifths of the client area: 1000 by 700 gives 800 by 560. For 350 by 600
    // the result, 280 by 480, is too narrow and 640 by 480 is used instead.
    QSize size = mdi_->viewport()->size() * 4 / 5;
    if (size.width() < 320 || size.height() < 200) size = QSize(640, 480);
    sub->resize(size);
    unit->sub = sub;
    unit->widget = child;
    sub->show();
    {
        std::lock_guard lock(mutex_);
        // This gives the unit a canvas before the caller draws, whether or not a resize event has
        // arrived; if one has, the sizes agree and nothing changes.
        resize_canvas(*unit, child->size());
    }
    mdi_->setActiveSubWindow(sub);
}

void Backend::child_resized(const std::shared_ptr<Unit>& unit, QSize size) {
    std::lock_guard lock(mutex_);
    resize_canvas(*unit, size);
}

void Backend::child_mouse(const std::shared_ptr<Unit>& unit, MouseEvent kind, unsigned keys, QPoint pos) {
    MouseCallback callback;
    MouseEventInfo event;
    {
        std::lock_guard lock(mutex_);
        // Events that arrive after the unit was closed reach neither the callback nor the queue.
        if (!unit->open) return;
        event = {unit->number, kind, keys, pos.x(), pos.y()};
        if (auto it = unit->callbacks.find(kind); it != unit->callbacks.end()) callback = it->second;
    }
    // The callback runs on a local copy and without the lock, so it may draw or replace callbacks.
    // The event is queued afterwards even if a callback handled it.
    if (callback) callback(event);
    {
        std::lock_guard lock(mutex_);
        // Movements are merged: only the latest one waits in the queue.
        if (kind == MouseEvent::Move && !events_.empty() && events_.back().kind == MouseEvent::Move &&
            events_.back().unit == event.unit)
            events_.back() = event;
        else
            events_.push_back(event);
        while (events_.size() > MAX_QUEUED_EVENTS) events_.pop_front();
    }
    cv_.notify_all();
}

bool Backend::child_key(const std::shared_ptr<Unit>& unit, QKeyEvent* event) {
    {
        std::lock_guard lock(mutex_);
        // False hands the key back to the widget; this is the case when no input is running or
        // Enter has already ended it.
        if (!unit->typing || unit->typed_done) return false;
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                unit->typed_done = true;
                cv_.notify_all();
                return true;
            case Qt::Key_Backspace:
                if (!unit->typed.empty()) {
                    unit->typed.erase(last_char_start(unit->typed));
                    // The two blanks wipe the removed character, which may be two cells wide. If
                    // "A" and a two-byte character start at column 5, they fill columns 5 to 7,
                    // and writing "A" with two blanks clears 6 and 7.
                    write_cells(*unit, unit->typed_row, unit->typed_column, unit->typed + "  ");
                    want_repaint(*unit);
                }
                // Backspace on an empty input is still consumed, so it does not travel on to the
                // parent widgets.
                return true;
            default:
                break;
        }
    }
    // Keys such as the arrows carry no text and are not taken. The lock above has already been
    // released here, because child_typed_text takes it itself.
    if (event->text().isEmpty()) return false;
    child_typed_text(unit, event->text());
    return true;
}

void Backend::child_typed_text(const std::shared_ptr<Unit>& unit, const QString& text) {
    std::lock_guard lock(mutex_);
    if (!unit->typing || unit->typed_done) return;
    // UTF-32 gives one value per character, so one outside the basic plane is tested as a whole
    // and not as two halves.
    for (const char32_t c : text.toStdU32String()) {
        if (c < 0x20 || c == 0x7F) continue;
        const QByteArray utf8 = QString::fromUcs4(&c, 1).toUtf8();
        // A character without a CP932 form is left out without any message, which keeps one stored
        // byte equal to one cell.
        if (auto b = to_cp932_strict(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))))
            unit->typed += *b;
    }
    write_cells(*unit, unit->typed_row, unit->typed_column, unit->typed + "  ");
    want_repaint(*unit);
}

void Backend::paint_child(const std::shared_ptr<Unit>& unit, QWidget* widget) {
    QPainter painter(widget);
    std::lock_guard lock(mutex_);
    const QImage& canvas = unit->canvas;
    painter.drawImage(0, 0, canvas);
    const QColor bg = to_qcolor(unit->background);
    // The strips right of and below the canvas are filled because a widget can be larger than its
    // canvas for a moment, and Qt does not clear them.
    if (canvas.width() < widget->width()) painter.fillRect(canvas.width(), 0, widget->width(), widget->height(), bg);
    if (canvas.height() < widget->height()) painter.fillRect(0, canvas.height(), widget->width(), widget->height(), bg);
    // The text cursor: a bar under the cell where the next character goes.
    int row = 0, column = 0;
    if (unit->typing) {
        row = unit->typed_row;
        // The byte count is also the column count, so the bar stands just after the typed text.
        // While typing, this position takes the place of the program's own cursor.
        column = unit->typed_column + static_cast<int>(unit->typed.size());
    } else if (unit->cursor) {
        row = unit->row;
        column = unit->column;
    }
    // Rows and columns count from 1, so row 0 means no bar. With cells of 8 by 16, row 3 and
    // column 5 give a bar at x 32, y 46, 8 wide and 2 high.
    if (row > 0)
        painter.fillRect((column - 1) * cell_width_, row * cell_height_ - 2, cell_width_, 2,
                         to_qcolor(unit->text_colour));
}

// ---------------------------------------------------------------- dialogs

bool Backend::gui_show_text_file(const std::string& cp932_path) {
    // The file is read as raw bytes because it is CP932. False is returned before any window
    // appears if it cannot be opened.
    std::ifstream in(to_fs_path(cp932_path), std::ios::binary);
    if (!in) return false;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    QStringList lines;
    int first_error = -1;
    for (std::size_t start = 0; start < bytes.size();) {
        // Splitting before the conversion cuts no character, since a line feed is not a valid
        // second byte in CP932. A final line feed adds no empty line: "a", CR, LF, "b", LF gives
        // two lines.
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string_view line(bytes.data() + start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        // The count before the line is added is its index from 0, which is also its block number
        // in the document below.
        if (first_error < 0 && is_error_line(line)) first_error = static_cast<int>(lines.size());
        lines << to_qstring(line);
        start = end + 1;
    }

    QDialog dialog(frame_);
    dialog.setObjectName("text_file_view");
    dialog.setWindowTitle(to_qstring(cp932_path));
    auto* view = new QPlainTextEdit(&dialog);
    view->setObjectName("text");
    view->setReadOnly(true);
    // Without wrapping each line takes one row, which the scroll position set below relies on.
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setPlainText(lines.join('\n'));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(view);
    layout->addWidget(buttons);
    dialog.resize(900, 600);
    dialog.setWindowModality(Qt::ApplicationModal);
    bool unattended = false;
    {
        std::lock_guard lock(mutex_);
        unattended = static_cast<bool>(message_auto_);
    }
    // A timer of 0 fires once exec() runs its event loop, so the view has been shown before it is
    // scrolled.
    QTimer::singleShot(0, &dialog, [&dialog, view, first_error, unattended] {
        if (first_error >= 0) {
            view->setTextCursor(QTextCursor(view->document()->findBlockByNumber(first_error)));
            // The first error as the top line (the scroll bar counts lines).
            view->verticalScrollBar()->setValue(first_error);
        }
        if (unattended) dialog.accept();  // nobody reads it: as a box answered at once
    });
    dialog.exec();
    return true;
}

MessageAnswer Backend::gui_message_box(const MessageBoxRequest& box) {
    QMessageBox dialog(frame_);
    dialog.setWindowTitle(to_qstring(box.caption));
    dialog.setTextFormat(Qt::PlainText);
    dialog.setText(to_qstring(box.text));
    switch (box.icon) {
        case MessageIcon::None:
            dialog.setIcon(QMessageBox::NoIcon);
            break;
        case MessageIcon::Information:
            dialog.setIcon(QMessageBox::Information);
            break;
        case MessageIcon::Question:
            dialog.setIcon(QMessageBox::Question);
            break;
        case MessageIcon::Stop:
            dialog.setIcon(QMessageBox::Critical);
            break;
    }
    // The order of this list matters: default_button counts into it from 1, and its last entry is
    // the answer to Escape.
    std::vector<std::pair<QPushButton*, MessageAnswer>> buttons;
    switch (box.buttons) {
        case MessageButtons::Ok:
            buttons = {{dialog.addButton(QMessageBox::Ok), MessageAnswer::Ok}};
            break;
        case MessageButtons::OkCancel:
            buttons = {{dialog.addButton(QMessageBox::Ok), MessageAnswer::Ok},
                       {dialog.addButton(QMessageBox::Cancel), MessageAnswer::Cancel}};
            break;
        case MessageButtons::YesNo:
            buttons = {{dialog.addButton(QMessageBox::Yes), MessageAnswer::Yes},
                       {dialog.addButton(QMessageBox::No), MessageAnswer::No}};
            break;
    }
    // A number out of range falls back to the first button. For YesNo, 2 selects No, while 0 or 3
    // selects Yes.
    const bool named = box.default_button >= 1 && box.default_button <= static_cast<int>(buttons.size());
    dialog.setDefaultButton(buttons[named ? static_cast<std::size_t>(box.default_button - 1) : 0].first);
    dialog.setEscapeButton(buttons.back().first);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (box.modality == Modality::System) dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);

    QtPlatform::MessageAutoAnswer auto_answer;
    {
        std::lock_guard lock(mutex_);
        auto_answer = message_auto_;
    }
    if (auto_answer) {
        const std::optional<MessageAnswer> answer = auto_answer(box);
        // The click has to wait until exec() is running, because a dialog closed before that would
        // still open and wait. The locals captured by reference live until exec() returns.
        QTimer::singleShot(0, &dialog, [&dialog, &buttons, answer] {
            if (answer) {
                for (auto& [button, a] : buttons)
                    if (a == *answer) return button->click();
            }
            // Without an answer, Return presses the default button. An answer that matches no
            // button of this box ends it with Escape, so an unattended run does not hang.
            const int key = answer ? Qt::Key_Escape : Qt::Key_Return;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(&dialog, &press);
        });
    }
    dialog.exec();
    for (auto& [button, a] : buttons)
        if (dialog.clickedButton() == button) return a;
    return buttons.back().second;  // closed without a button: as Escape
}

std::optional<std::string> Backend::gui_file_dialog(const FileDialogRequest& request) {
    QFileDialog dialog(frame_, to_qstring(request.title));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList filters;
    for (const auto& f : request.filters) filters << qt_filter(f);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.front());
    }
    if (!request.initial_name.empty()) {
        const QString initial = QString::fromStdString(to_fs_path(request.initial_name).string());
        const QFileInfo info(initial);
        // A name with a folder also sets the folder of the dialog; a bare name is looked for in
        // the folder where the dialog starts.
        if (initial.contains(QLatin1Char('/'))) {
            dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        } else {
            dialog.selectFile(initial);
        }
    }
    QtPlatform::FileDialogAutoAnswer auto_answer;
    {
        std::lock_guard lock(mutex_);
        auto_answer = file_auto_;
    }
    if (auto_answer) {
        const std::optional<std::filesystem::path> answer = auto_answer(request);
        QTimer::singleShot(0, &dialog, [&dialog, answer] {
            if (!answer) return dialog.reject();
            const QString file = QString::fromStdString(answer->string());
            const QFileInfo info(file);
            dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog&>(dialog).accept();  // QFileDialog::accept checks the choice
        });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().front();
    const QByteArray utf8 = chosen.toUtf8();
    auto cp932 = try_cp932_path(std::filesystem::path(utf8.toStdString()));
    // The rest of the program holds paths as CP932, so a name outside it is refused, and the
    // caller sees the same result as for a cancelled dialog.
    if (!cp932) {
        QMessageBox refusal(QMessageBox::Warning, frame_->windowTitle(),
                            QStringLiteral("このファイル名は使えません（Shift_JIS にない文字があります）。\n"
                                           "This file name cannot be used (it has characters outside Shift_JIS).\n") +
                                chosen,
                            QMessageBox::Ok, frame_);
        if (auto_answer) QTimer::singleShot(0, &refusal, [&refusal] { refusal.accept(); });
        refusal.exec();
        return std::nullopt;
    }
    return cp932;
}

// ---------------------------------------------------------------- drawing (mutex_ held)

std::shared_ptr<Unit> Backend::find_unit(int unit) {
    auto it = units_.find(unit);
    // A unit that is closed but still in the map is treated like an unknown number.
    if (it == units_.end() || !it->second->open) return nullptr;
    return it->second;
}

void Backend::want_repaint(Unit& unit) {
    unit.repaint_wanted = true;
    // Many drawing calls in a row share one posted task. The task takes mutex_ itself, so it can
    // only run once the caller has released it.
    if (repaint_posted_) return;
    repaint_posted_ = true;
    queue([this] {
        std::vector<QPointer<QWidget>> widgets;
        {
            std::lock_guard lock(mutex_);
            // Cleared under the same lock as the unit flags, so a drawing made after this scan
            // posts a new task and is not lost.
            repaint_posted_ = false;
            for (auto& [n, u] : units_) {
                if (!u->repaint_wanted) continue;
                u->repaint_wanted = false;
                widgets.push_back(u->widget);
            }
        }
        // The widgets are updated without the lock, and one deleted since the scan has become null
        // and is skipped.
        for (auto& w : widgets)
            if (w) w->update();
    });
}

void Backend::resize_canvas(Unit& unit, QSize size) {
    // A canvas has at least one pixel, because a QPainter cannot draw on an empty image.
    size = size.expandedTo(QSize(1, 1));
    if (unit.canvas.size() == size) return;
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(to_qcolor(unit.background));
    if (!unit.canvas.isNull()) {
        QPainter p(&canvas);
        // The old picture keeps its upper left corner. Growing adds background, and what shrinking
        // cuts off does not come back.
        p.drawImage(0, 0, unit.canvas);
    }
    unit.canvas = std::move(canvas);
    // The viewport follows the window until the program sets its own. Its corners are inclusive,
    // so 640 by 480 gives 0, 0 to 639, 479.
    if (!unit.viewport_set) unit.view.set_viewport(0, 0, size.width() - 1, size.height() - 1);
}

// Moves the picture up when the row lies below the last full row, and returns the row to write to.
// With 30 rows, row 32 moves it up by two and gives 30; row 30 stays as it is. A canvas lower than
// one row does not scroll.
int Backend::scroll_to_row(Unit& unit, int row) {
    const int rows = unit.canvas.height() / cell_height_;
    if (rows < 1 || row <= rows) return row;
    // Moving by more rows than there are would show nothing more, so a jump to row 100 of 30 just
    // clears the picture.
    const int lines = std::min(row - rows, rows);
    // A second image is used because drawing an image onto itself with an overlap could copy
    // pixels already overwritten.
    QImage canvas(unit.canvas.size(), QImage::Format_RGB32);
    canvas.fill(to_qcolor(unit.background));
    {
        QPainter p(&canvas);
        p.drawImage(0, -lines * cell_height_, unit.canvas);
    }
    unit.canvas = std::move(canvas);
    return rows;
}

// Draws a CP932 text into the text cells from (row, column) on: each byte is
// one cell, each character is placed at its own cell so that columns stay
// aligned whatever the font's advances are.
void Backend::write_cells(Unit& unit, int row, int column, std::string_view text) {
    QPainter p(&unit.canvas);
    p.setFont(text_font_);
    const int x0 = (column - 1) * cell_width_, y0 = (row - 1) * cell_height_;
    // The old text is erased first, so writing blanks clears cells. The repaint is left to the
    // caller.
    p.fillRect(x0, y0, static_cast<int>(text.size()) * cell_width_, cell_height_, to_qcolor(unit.background));
    p.setPen(to_qcolor(unit.text_colour));
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t w = char_width(text, i);
        const auto c = static_cast<unsigned char>(text[i]);
        // Blanks and control characters still take up their cell. The byte is compared as
        // unsigned, since a CP932 lead byte could be negative as a char and would be skipped.
        if (c > 0x20 && c != 0x7F)
            p.drawText(QPoint(x0 + static_cast<int>(i) * cell_width_, y0 + cell_ascent_),
                       to_qstring(text.substr(i, w)));
        i += w;
    }
}

// Both corners belong to the rectangle: (10, 20) and (3, 5) give left 3, top 5, width 8 and height
// 16.
QRect corner_rect(QPoint a, QPoint b) {
    // QRect::normalized() would drop a row and a column of a rectangle given
    // with its corners swapped.
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

QRect Backend::viewport_rect(const Unit& unit) const {
    return corner_rect(QPoint(unit.view.vx1, unit.view.vy1), QPoint(unit.view.vx2, unit.view.vy2));
}

QPoint Backend::to_pixel(const Unit& unit, double x, double y) const {
    const WindowPoint p = unit.view.window_to_pixel(x, y);
    return QPoint(to_int(p.x), to_int(p.y));
}

void Backend::begin_figure(QPainter& painter, const Unit& unit) const {
    // Without smoothing a pixel is either drawn or left alone, so no blended edge pixels remain
    // when an inverted figure is drawn a second time.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(viewport_rect(unit));
    // Invert: the picture becomes NOT (pen XOR picture); drawn twice it is back.
    if (unit.write_mode == WriteMode::Invert) painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
}

QPen Backend::line_pen(const Unit& unit) const {
    if (unit.line_style == 0) return QPen(Qt::NoPen);
    QPen pen(to_qcolor(unit.colour));
    // Qt measures dashes in pen widths, so with a width of 1 each bit of the line style stands for
    // one pixel.
    pen.setWidth(1);
    // Flat ends keep each dash at its length; other caps would reach into the gaps.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (unit.line_style != LINE_SOLID) pen.setDashPattern(dash_pattern(unit.line_style));
    return pen;
}

void Backend::schedule_status() {
    // Texts set in quick succession share one task, which reads them when it runs, so only the
    // latest ones appear.
    if (status_posted_) return;
    status_posted_ = true;
    queue([this] {
        std::string status, wait, progress;
        {
            std::lock_guard lock(mutex_);
            status_posted_ = false;
            status = status_text_;
            wait = wait_text_;
            progress = progress_text_;
        }
        status_label_->setText(to_qstring(status));
        wait_label_->setText(to_qstring(trim_right(wait)));
        progress_label_->setText(to_qstring(progress));
    });
}

void Backend::cancel_typing() {
    // The caller must hold mutex_, as frame_close_requested does. Only units with an input in
    // progress are marked, and the waiters are woken to look at their flags.
    for (auto& [n, u] : units_)
        if (u->typing) u->typed_cancelled = true;
    cv_.notify_all();
}

}  // namespace ortelan::qt_detail
