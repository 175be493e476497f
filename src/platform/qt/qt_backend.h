#pragma once
// Inside of the Qt backend: the state shared by the two threads, the frame
// and child-window widgets, and the helpers that move calls onto the GUI
// thread. Not for use outside src/platform/qt.
#include <QApplication>
#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <type_traits>

#include "platform/qt/qt_platform.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace ortelan::qt_detail {

QString to_qstring(std::string_view cp932);
QColor to_qcolor(Rgb colour);
// Qt's dash pattern (on, off, on, off ... in pixels) of a 16-bit line-style
// mask read from its high bit; empty for a mask of all ones or all zeros.
QList<qreal> dash_pattern(std::uint16_t mask);
// The rectangle with the two corners given, both included.
QRect corner_rect(QPoint a, QPoint b);

// One child window and everything the program set for it. Guarded by
// Backend::mutex_ except the two widget pointers, which only the GUI thread
// touches.
struct Unit {
    int number = 0;
    bool open = true;
    QImage canvas;  // Format_RGB32, the size of the client area
    // text
    int row = 1, column = 1;
    Rgb text_colour = 0x000000;
    Rgb background = 0xFFFFFF;
    bool cursor = false;
    // graphics
    ViewTransform view;
    bool viewport_set = false;  // until set, the viewport follows the window's size
    double x = 0, y = 0;        // current position, window coordinates
    Rgb colour = 0x000000;
    std::uint16_t line_style = LINE_SOLID;
    WriteMode write_mode = WriteMode::Plain;
    QFont font;
    FontInfo font_info;
    // mouse
    std::map<MouseEvent, MouseCallback> callbacks;
    // typed input in progress
    bool typing = false, typed_done = false, typed_cancelled = false;
    int typed_row = 1, typed_column = 1;
    std::string typed;  // CP932
    bool repaint_wanted = false;
    // GUI thread only
    QPointer<QMdiSubWindow> sub;
    QPointer<QWidget> widget;
};

class Backend;

class FrameWindow : public QMainWindow {
public:
    explicit FrameWindow(Backend& backend) : backend_(backend) {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Backend& backend_;
};

class ChildWindow : public QWidget {
public:
    ChildWindow(Backend& backend, std::shared_ptr<Unit> unit);
    const std::shared_ptr<Unit>& unit() const { return unit_; }
    void allow_close() { closing_ = true; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void mouse(QMouseEvent* event, MouseEvent kind);
    Backend& backend_;
    std::shared_ptr<Unit> unit_;
    bool closing_ = false;
};

struct MenuRecord {
    QMenu* menu = nullptr;
    std::vector<QAction*> items;  // items[0] is item 1
};

class Backend {
public:
    Backend(int argc, char** argv);
    ~Backend();

    // ------------------------------------------------------------ threads

    bool on_gui_thread() const { return QThread::currentThread() == QCoreApplication::instance()->thread(); }
    // Runs f on the GUI thread and returns its result: directly on the GUI
    // thread, else through a blocking queued call.
    template <class F>
    auto call(F f) -> std::invoke_result_t<F> {
        using R = std::invoke_result_t<F>;
        if (on_gui_thread()) return f();
        if constexpr (std::is_void_v<R>) {
            QMetaObject::invokeMethod(bridge_.get(), std::move(f), Qt::BlockingQueuedConnection);
        } else {
            std::optional<R> result;
            QMetaObject::invokeMethod(
                bridge_.get(), [&] { result.emplace(f()); }, Qt::BlockingQueuedConnection);
            return std::move(*result);
        }
    }
    // Runs f on the GUI thread without waiting (directly on the GUI thread).
    template <class F>
    void post(F f) {
        if (on_gui_thread())
            f();
        else
            QMetaObject::invokeMethod(bridge_.get(), std::move(f), Qt::QueuedConnection);
    }
    // Always through the event queue, also on the GUI thread (for work asked
    // for while mutex_ is held).
    template <class F>
    void queue(F f) {
        QMetaObject::invokeMethod(bridge_.get(), std::move(f), Qt::QueuedConnection);
    }

    // ------------------------------------------------------------ GUI thread

    void show_frame();
    void apply_frame_state(FrameState state, const FrameRect& rect);
    bool frame_close_requested();  // closeEvent: true lets the frame close
    void close_frame_for_good();
    void arm_screenshot();
    bool take_screenshot();  // false when none is asked for or it was taken

    int gui_append_menu(const QString& title);
    MenuRecord* find_menu(int menu);
    int gui_add_item(int menu, QAction* action);
    bool item_usable(QAction* action) const;
    void clear_window_list();
    void rebuild_window_list();
    void gui_window_command(WindowCommand command);

    void gui_open_window(int unit, const QString& title);
    void child_resized(const std::shared_ptr<Unit>& unit, QSize size);
    void child_mouse(const std::shared_ptr<Unit>& unit, MouseEvent kind, unsigned keys, QPoint pos);
    bool child_key(const std::shared_ptr<Unit>& unit, QKeyEvent* event);
    void child_typed_text(const std::shared_ptr<Unit>& unit, const QString& text);
    void paint_child(const std::shared_ptr<Unit>& unit, QWidget* widget);

    MessageAnswer gui_message_box(const MessageBoxRequest& box);
    std::optional<std::string> gui_file_dialog(const FileDialogRequest& request);
    // Shows a CP932 text file read-only in a window of the program, scrolled to
    // its first error line (is_error_line), until it is closed; false when
    // the file cannot be read.
    bool gui_show_text_file(const std::string& cp932_path);
    void gui_print_active_window();
    void print_failure(const QString& text);  // a message box with the Stop icon

    // ------------------------------------------------------------ either thread, mutex_ held

    std::shared_ptr<Unit> find_unit(int unit);  // nullptr when the unit has no open window
    void want_repaint(Unit& unit);
    void resize_canvas(Unit& unit, QSize size);
    void write_cells(Unit& unit, int row, int column, std::string_view text);
    int scroll_to_row(Unit& unit, int row);  // scrolls so that row is visible; the row to use
    QRect viewport_rect(const Unit& unit) const;
    QPoint to_pixel(const Unit& unit, double x, double y) const;
    void begin_figure(QPainter& painter, const Unit& unit) const;
    QPen line_pen(const Unit& unit) const;
    void schedule_status();
    void cancel_typing();  // every typed input in progress gives nullopt

    // ------------------------------------------------------------ state

    // Qt needs argc and argv for the life of the application.
    int argc_ = 0;
    std::vector<std::string> arg_storage_;
    std::vector<char*> argv_;
    std::unique_ptr<QApplication> app_;  // null when the application existed before
    std::unique_ptr<QObject> bridge_;    // receiver of the calls posted to the GUI thread
    std::vector<std::string> arguments_;

    QFont text_font_;
    int cell_width_ = 8, cell_height_ = 16, cell_ascent_ = 12;

    // GUI thread only
    FrameWindow* frame_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    QLabel* status_label_ = nullptr;
    QLabel* wait_label_ = nullptr;
    QLabel* progress_label_ = nullptr;
    std::vector<MenuRecord> menus_;
    QPointer<QMenu> window_menu_;
    std::vector<QPointer<QAction>> window_list_;
    bool shown_ = false;
    std::optional<std::pair<FrameState, FrameRect>> first_state_;
    bool frame_may_close_ = false;
    QString screenshot_path_;  // a screenshot still to be taken

    // Shared, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::map<int, std::shared_ptr<Unit>> units_;
    std::deque<MouseEventInfo> events_;
    bool wake_pending_ = false;
    bool close_allowed_ = false;  // the frame-close handler allowed the close
    bool shutting_down_ = false;  // the event loop has ended
    std::function<FrameClose()> close_handler_;
    std::string status_text_, wait_text_, progress_text_;
    bool status_posted_ = false;
    bool repaint_posted_ = false;
    QtPlatform::MessageAutoAnswer message_auto_;
    QtPlatform::FileDialogAutoAnswer file_auto_;
    QtPlatform::PrintDialogAutoAnswer print_auto_;
};

}  // namespace ortelan::qt_detail
