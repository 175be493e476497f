// The Qt backend driven through run() on Qt's offscreen platform: the start-up
// hook on the GUI thread, the program on the user thread, widgets inspected on
// the GUI thread.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/qt/qt_platform.h"
#include "runtime/program_end.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

using test::sj;

// Runs f on the GUI thread from the user thread and returns its result.
template <class F>
auto gui(F f) -> decltype(f()) {
    using R = decltype(f());
    // A void result cannot be stored in a variable, hence the two branches. Both block until f has
    // run, so f may capture the caller's locals by reference. Calling this on the GUI thread would
    // deadlock, as that thread would wait for itself.
    if constexpr (std::is_void_v<R>) {
        QMetaObject::invokeMethod(qApp, f, Qt::BlockingQueuedConnection);
    } else {
        // The result is created first and assigned on the GUI thread, so R must be default
        // constructible and assignable.
        R result{};
        QMetaObject::invokeMethod(
            qApp, [&] { result = f(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}

std::string utf8(const QString& s) { return s.toStdString(); }

constexpr Rgb RED = make_rgb(255, 0, 0);
constexpr Rgb BLUE = make_rgb(0, 0, 255);
constexpr Rgb GREEN = make_rgb(0, 255, 0);
constexpr Rgb WHITE = make_rgb(255, 255, 255);

// Alpha is ignored; only the three colour parts are compared.
bool pixel_is(const QImage& image, int x, int y, Rgb colour) {
    const QRgb p = image.pixel(x, y);
    return qRed(p) == rgb_red(colour) && qGreen(p) == rgb_green(colour) && qBlue(p) == rgb_blue(colour);
}

bool has_colour(const QImage& image, Rgb colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pixel_is(image, x, y, colour)) return true;
    return false;
}

// The bounding box of the pixels that differ from white.
QRect ink(const QImage& image) {
    // Starts as a null rectangle, which a union ignores, so an all-white picture returns QRect().
    // The edges are inclusive: a single pixel at (3,4) gives left and right 3, top and bottom 4.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) box |= QRect(x, y, 1, 1);
    return box;
}

class QtPlatformTest : public ::testing::Test {
protected:
    // The arguments are writable arrays because argv takes char*. They stand before p, as members
    // are initialised in declaration order and p is given argv. The 16 bytes hold the 15
    // characters of the name and its terminator exactly.
    char arg0[16] = "ortelan-solverx";
    char arg1[16] = "bridge.abd";
    char* argv[3] = {arg0, arg1, nullptr};
    QtPlatform p{2, argv};
};

TEST_F(QtPlatformTest, MenusFollowTheProgramAndCallbacksRunOnTheGuiThreadAndWakeTheWait) {
    const auto gui_thread = std::this_thread::get_id();
    // Counted on the GUI thread and read on the user thread, hence atomic. The plain
    // callback_thread is written before the wake-up and read after the wait that it ends.
    std::atomic<int> open_runs{0}, exit_runs{0};
    std::thread::id callback_thread;
    const auto hook = [&] {
        EXPECT_EQ(std::this_thread::get_id(), gui_thread);
        // Menus are numbered from 1, and so are the items within each menu. A separator takes a
        // number too, so the item after it is 3.
        EXPECT_EQ(p.append_menu(sj("&ファイル")), 1);
        EXPECT_EQ(p.append_menu_item(1, "&Open", [&] { ++open_runs; }), 1);
        EXPECT_EQ(p.append_menu_separator(1), 2);
        EXPECT_EQ(p.append_menu_item(1, "E&xit",
                                     [&] {
                                         callback_thread = std::this_thread::get_id();
                                         ++exit_runs;
                                         p.wake_user_thread();
                                     }),
                  3);
        EXPECT_EQ(p.append_menu(sj("&Window")), 2);
        EXPECT_EQ(p.append_window_command(2, "&Tile", WindowCommand::Tile), 1);
        p.set_window_menu(2);
    };
    const auto user_main = [&] {
        EXPECT_NE(std::this_thread::get_id(), gui_thread);
        EXPECT_EQ(p.arguments(), std::vector<std::string>{"bridge.abd"});
        // Calls that take a menu and an item use item 0 for the menu itself, so the next call
        // renames the menu's title.
        p.set_menu_enabled(1, 1, false);
        p.set_menu_text(1, 0, sj("解析"));
        // This has to come before the deletion below, while Exit is still item 3.
        p.set_menu_text(1, 3, sj("終了"));
        p.delete_menu_item(1, 2);  // the separator: Exit becomes item 2
        EXPECT_EQ(p.append_menu("Extra"), 3);
        EXPECT_EQ(p.append_menu_item(3, "x", {}), 1);
        // Item 0 deletes the whole menu, not an entry, so the append that follows finds no menu
        // and returns 0.
        p.delete_menu_item(3, 0);
        EXPECT_EQ(p.append_menu_item(3, "none", {}), 0);  // no menu 3 any more
        p.set_status_text(sj("どうぞ！"));
        // The twenty trailing blanks do not reach the label, as the comparison below shows.
        p.set_mouse_wait_text(sj("ファイルを選択してください！") + std::string(20, ' '));
        p.show_progress("Filename = a.abd");

        struct Bar {
            std::vector<std::string> titles, items;
            std::vector<bool> items_enabled;
            std::string status, wait, progress;
        };
        // Everything is copied out in a single visit to the GUI thread. The checks then run on the
        // user thread against plain values, without touching a widget.
        const Bar bar = gui([&] {
            Bar b;
            for (QAction* a : p.frame()->menuBar()->actions()) b.titles.push_back(utf8(a->text()));
            for (QAction* a : p.frame()->menuBar()->actions().front()->menu()->actions()) {
                b.items.push_back(utf8(a->text()));
                b.items_enabled.push_back(a->isEnabled());
            }
            auto label = [&](const char* name) {
                return utf8(p.frame()->statusBar()->findChild<QLabel*>(QString::fromLatin1(name))->text());
            };
            b.status = label("status_text");
            b.wait = label("mouse_wait_text");
            b.progress = label("progress_text");
            return b;
        });
        EXPECT_EQ(bar.titles, (std::vector<std::string>{"解析", "&Window"}));
        EXPECT_EQ(bar.items, (std::vector<std::string>{"&Open", "終了"}));
        EXPECT_EQ(bar.items_enabled, (std::vector<bool>{false, true}));
        EXPECT_EQ(bar.status, "どうぞ！");
        EXPECT_EQ(bar.wait, "ファイルを選択してください！");
        EXPECT_EQ(bar.progress, "Filename = a.abd");

        // Qt's action list counts from 0, so item(1) is Exit, the program's item 2 after the
        // deletion. The lambda reads widgets and is therefore called only inside code that runs on
        // the GUI thread.
        auto item = [&](int i) { return p.frame()->menuBar()->actions().front()->menu()->actions().at(i); };
        gui([&] { item(0)->trigger(); });  // greyed: its callback does not run
        EXPECT_EQ(open_runs, 0);

        // Chosen while the user thread waits: the callback runs on the GUI
        // thread and its wake-up ends the wait without an event.
        QMetaObject::invokeMethod(
            qApp, [&] { item(1)->trigger(); }, Qt::QueuedConnection);
        const MouseWaitResult woken = p.wait_mouse_event(0, MOUSE_MASK_ALL);
        EXPECT_EQ(woken.status, MouseWait::Woken);
        EXPECT_EQ(exit_runs, 1);
        EXPECT_EQ(callback_thread, gui_thread);

        p.set_menu_enabled(1, 0, false);  // a greyed menu refuses its items too
        EXPECT_FALSE(gui([&] { return p.frame()->menuBar()->actions().front()->isEnabled(); }));
        // Exit itself was not disabled, only its menu, and yet its callback must not run:
        // exit_runs stays at 1.
        gui([&] { item(1)->trigger(); });
        EXPECT_EQ(exit_runs, 1);

        // The window menu lists the child windows when it opens.
        p.open_text_window(0, sj("開始"));
        p.open_text_window(1, "bridge.abd");
        const auto listed = gui([&] {
            QMenu* window_menu = p.frame()->menuBar()->actions().at(1)->menu();
            // Emitted by hand because the menu is not really opened here; the list of windows is
            // built in answer to this signal.
            emit window_menu->aboutToShow();
            std::vector<std::string> texts;
            for (QAction* a : window_menu->actions()) texts.push_back(utf8(a->text()));
            return texts;
        });
        // The digits are positions in the list and not window numbers: windows 0 and 1 appear as 1
        // and 2. The empty text is the separator between commands and windows.
        EXPECT_EQ(listed, (std::vector<std::string>{"&Tile", "", "&1 開始", "&2 bridge.abd"}));
        return 0;
    };
    // The value returned by the user thread's function becomes the result of run().
    EXPECT_EQ(p.run(hook, user_main), 0);
}

TEST_F(QtPlatformTest, TextAndGraphicsArePaintedIntoTheWindowPicture) {
    const auto user_main = [&] {
        p.open_text_window(1, "bridge.abd");
        const WindowSize size = p.window_size(1);
        EXPECT_GT(size.pixel_width, 200);
        EXPECT_GT(size.pixel_height, 150);
        // The ASSERT macros return without a value and cannot be used in a lambda that returns
        // int, so the failure is tested by hand. The pixel checks below need a picture larger than
        // the 101 by 101 pixels they look at.
        if (HasFailure()) return 1;
        EXPECT_EQ(ink(p.window_image(1)), QRect());

        // Window coordinates (0,0)-(100,100), y upwards, on the pixels (0,0)-(100,100).
        p.set_viewport(1, 0, 0, 100, 100);
        EXPECT_TRUE(p.set_view_window(1, 0, 0, 100, 100));
        // A view window without width is refused and the previous mapping stays in force, as the
        // conversion after it shows: pixel row 90 is still y = 100 - 90 = 10.
        EXPECT_FALSE(p.set_view_window(1, 0, 0, 0, 5));
        const WindowPoint w = p.pixel_to_window(1, 10, 90);
        EXPECT_DOUBLE_EQ(w.x, 10);
        EXPECT_DOUBLE_EQ(w.y, 10);

        p.set_colour(1, RED);
        p.move_to(1, 10, 10);
        // Because y points upwards, a line at y = 10 lies on pixel row 90. The dotted one at 20
        // lies on row 80 and the dashed one at 25 on row 75.
        p.line_to(1, 90, 10);
        p.set_line_style(1, LINE_DOTTED);
        p.move_to(1, 10, 20);
        p.line_to(1, 90, 20);
        p.set_line_style(1, LINE_DASHED);
        p.move_to(1, 10, 25);
        p.line_to(1, 90, 25);
        p.set_line_style(1, LINE_SOLID);
        // There is no move_to first: the line continues from (90,25), where the dashed one ended.
        // Column 100 is the last one inside the viewport, so 101 must stay white.
        p.line_to(1, 300, 25);  // leaves the viewport: clipped at its edge
        p.set_colour(1, BLUE);
        // Both edges belong to the rectangle. It covers columns 20 to 40 and, with y turned over,
        // rows 50 to 70, so columns 19 and 41 and row 71 stay white.
        p.rectangle(1, Fill::Filled, 20, 30, 40, 50);
        p.set_colour(1, GREEN);
        p.rectangle(1, Fill::Outline, 50, 30, 70, 50);
        QImage image = p.window_image(1);

        EXPECT_TRUE(pixel_is(image, 10, 90, RED));
        EXPECT_TRUE(pixel_is(image, 50, 90, RED));
        EXPECT_TRUE(pixel_is(image, 50, 89, WHITE));
        // Reads the 16 pixels from the start of the line as digits. Dotted is one pixel on and one
        // off, dashed three on and one off, both beginning with a drawn pixel.
        auto pattern = [&](int y) {
            std::string s;
            for (int x = 10; x < 26; ++x) s += pixel_is(image, x, y, RED) ? '1' : '0';
            return s;
        };
        EXPECT_EQ(pattern(80), "1010101010101010");  // 0xAAAA
        EXPECT_EQ(pattern(75), "1110111011101110");  // 0xEEEE
        EXPECT_TRUE(pixel_is(image, 100, 75, RED));
        EXPECT_TRUE(pixel_is(image, 101, 75, WHITE));
        for (auto [x, y] : {std::pair{20, 50}, {40, 50}, {20, 70}, {40, 70}, {30, 60}})
            EXPECT_TRUE(pixel_is(image, x, y, BLUE)) << x << "," << y;
        EXPECT_TRUE(pixel_is(image, 19, 60, WHITE));
        EXPECT_TRUE(pixel_is(image, 41, 60, WHITE));
        EXPECT_TRUE(pixel_is(image, 30, 71, WHITE));
        for (auto [x, y] : {std::pair{50, 50}, {70, 50}, {50, 70}, {70, 70}, {60, 50}, {70, 60}})
            EXPECT_TRUE(pixel_is(image, x, y, GREEN)) << x << "," << y;
        EXPECT_TRUE(pixel_is(image, 60, 60, WHITE));

        // Invert mode: a figure drawn twice leaves the picture as it was.
        const QImage before = p.window_image(1);
        p.set_write_mode(1, WriteMode::Invert);
        p.set_colour(1, make_rgb(0, 0, 0));
        // The shapes cross each other on purpose. However often a pixel is inverted in one pass,
        // the second pass inverts it as often again, so the total is even and the old colour
        // returns.
        auto figure = [&] {
            p.move_to(1, 5, 5);
            p.line_to(1, 95, 95);
            p.line_to(1, 95, 5);
            p.rectangle(1, Fill::Outline, 15, 15, 85, 85);
            p.rectangle(1, Fill::Filled, 30, 35, 60, 45);
            p.ellipse(1, Fill::Outline, 10, 10, 60, 40);
        };
        figure();
        const QImage once = p.window_image(1);
        EXPECT_NE(once, before);
        // A corner belongs to two sides of the outline. Were it inverted once for each side, it
        // would be white again after one pass, so black shows that it is touched once.
        EXPECT_TRUE(pixel_is(once, 15, 15, make_rgb(0, 0, 0)));      // white inverted, at a corner
        EXPECT_TRUE(pixel_is(once, 35, 64, make_rgb(255, 255, 0)));  // blue inverted
        figure();
        EXPECT_EQ(p.window_image(1), before);
        // Back to plain drawing, so that the text below is painted and not inverted into the
        // picture.
        p.set_write_mode(1, WriteMode::Plain);

        // Graphic text in a font chosen by its description text, its upper
        // left corner at the current position.
        EXPECT_TRUE(p.select_font(1, sj("'t'ＭＳ 明朝''h00020i'")));
        EXPECT_EQ(p.font_info(1).face, sj("ＭＳ 明朝"));
        EXPECT_EQ(p.font_info(1).pixel_height, 20);
        EXPECT_TRUE(p.font_info(1).italic);
        // A description that is refused leaves the font as it was, so the height is still 20.
        EXPECT_FALSE(p.select_font(1, "i"));
        EXPECT_EQ(p.font_info(1).pixel_height, 20);
        // This description changes the face but gives no height, so the 20 pixels chosen before
        // are kept.
        EXPECT_TRUE(p.select_font(1, "n1"));
        EXPECT_EQ(p.font_info(1).face, "Courier New");
        EXPECT_EQ(p.font_info(1).pixel_height, 20);
        // A height alone changes the height of the face just chosen.
        EXPECT_TRUE(p.select_font(1, "'h00028'"));
        EXPECT_EQ(p.font_info(1).face, "Courier New");
        EXPECT_EQ(p.font_info(1).pixel_height, 28);
        p.clear_window(1);
        EXPECT_TRUE(p.select_font(1, sj("t'ＭＳ ゴシック'h24")));
        // Window position (20,80) is pixel (20,20). A 24 pixel glyph must therefore begin at or
        // after column and row 20 and end by column 44; two more rows are allowed below.
        p.move_to(1, 20, 80);
        p.draw_text(1, sj("橋"));
        const QRect glyph = ink(p.window_image(1));
        EXPECT_FALSE(glyph.isEmpty());
        EXPECT_GE(glyph.left(), 20);
        EXPECT_GE(glyph.top(), 20);
        EXPECT_LE(glyph.right(), 20 + 24);
        EXPECT_LE(glyph.bottom(), 20 + 26);

        // Text lines: every CP932 byte is one cell; rows and columns agree
        // with the size reported.
        p.clear_window(1);
        p.write_line(1, "X");
        const QRect first = ink(p.window_image(1));
        p.clear_window(1);
        p.set_text_position(1, 3, 5);
        p.write_line(1, "X");
        const QRect moved = ink(p.window_image(1));
        // The cell size is measured, not assumed. The first X stands in row 1, column 1 after the
        // clear and the second in row 3, column 5, so their distance is 4 cells across and 2 down.
        const int cell_w = (moved.left() - first.left()) / 4, cell_h = (moved.top() - first.top()) / 2;
        EXPECT_GT(cell_w, 0);
        EXPECT_GT(cell_h, 0);
        // The sizes are divisors below, and a zero would end the whole test program.
        if (HasFailure()) return 1;
        EXPECT_EQ(moved.size(), first.size());
        EXPECT_EQ(size.text_columns, size.pixel_width / cell_w);
        EXPECT_EQ(size.text_rows, size.pixel_height / cell_h);
        p.write_line(1, "X");  // next row, column 1
        // The X from row 3 is still there and the new one is in row 4, so the lower edge of the
        // ink lies 3 rows below that of the X in row 1.
        EXPECT_EQ(ink(p.window_image(1)).bottom(), first.bottom() + 3 * cell_h);
        p.clear_window(1);
        p.set_text_colour(1, BLUE);
        // The double-byte character fills two cells, which puts the X in column 3, just where two
        // blanks put it. Only the right edges are compared, because the wide character has ink of
        // its own on the left.
        p.write_line(1, sj("全") + "X");
        const QRect wide = ink(p.window_image(1));
        p.clear_window(1);
        p.write_line(1, "  X");
        EXPECT_EQ(wide.right(), ink(p.window_image(1)).right());
        EXPECT_TRUE(has_colour(p.window_image(1), BLUE));

        // Writing below the last row scrolls the text up by one row.
        p.clear_window(1);
        p.set_text_position(1, size.text_rows, 1);
        p.write_line(1, "X");
        const QRect last = ink(p.window_image(1));
        // Filling the last row does not scroll by itself; the next line does. It is empty, so the
        // X is still the only ink and its shift can be measured.
        p.write_line(1, "");
        EXPECT_EQ(ink(p.window_image(1)).top(), last.top() - cell_h);
        return 0;
    };
    EXPECT_EQ(p.run({}, user_main), 0);
}

// Counts the paint events of the widget it watches (GUI thread).
class PaintCounter : public QObject {
public:
    std::atomic<int> paints{0};
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // False lets the event go on to the widget, so watching does not stop the painting.
        return false;
    }
};

TEST_F(QtPlatformTest, PresentedPictureIsPaintedBeforeTheCallReturns) {
    // Created here on the GUI thread, because Qt calls an event filter only if it lives in the
    // same thread as the object it watches.
    PaintCounter counter;
    const auto user_main = [&] {
        p.open_text_window(1, "bridge.abd");
        const bool watched = gui([&] {
            auto* mdi = p.frame()->findChild<QMdiArea*>();
            if (!mdi || mdi->subWindowList().isEmpty()) return false;
            // The filter sits on the inner widget, not on the subwindow around it, so repainting
            // the title bar and border is not counted.
            mdi->subWindowList().front()->widget()->installEventFilter(&counter);
            return true;
        });
        EXPECT_TRUE(watched);
        if (!watched) return 1;
        p.set_viewport(1, 0, 0, 100, 100);
        p.set_view_window(1, 0, 0, 100, 100);
        p.set_colour(1, RED);
        // Frames drawn in quick succession: every one is painted before the
        // next is drawn.
        for (int frame = 0; frame < 5; ++frame) {
            p.clear_window(1);
            p.move_to(1, 10, 10 + frame);
            p.line_to(1, 90, 10 + frame);
            // Read after the drawing and just before the call, so paints counted earlier cannot
            // satisfy the check.
            const int before = counter.paints.load();
            p.present_picture(1);
            EXPECT_GT(counter.paints.load(), before) << "frame " << frame;
        }
        // Called on the GUI thread itself: painted there at once, without
        // waiting for a thread that is busy with the call.
        const int before = counter.paints.load();
        gui([&] { p.present_picture(1); });
        EXPECT_GT(counter.paints.load(), before);
        // A window that is gone has nothing to show: the call returns.
        p.close_window(1);
        p.present_picture(1);
        // Window 5 was not opened in this test; like the closed window 1, it must not make the
        // call wait.
        p.present_picture(5);
        return 0;
    };
    EXPECT_EQ(p.run({}, user_main), 0);
}

TEST_F(QtPlatformTest, MessageBoxesAndTheFileDialogAreAnsweredByTheHook) {
    std::vector<std::string> captions;
    // The user thread sets this before it asks and then blocks until the box is answered, so the
    // hook on the GUI thread sees the value meant for the current box. The chosen path further
    // down works the same way.
    std::optional<MessageAnswer> scripted;
    p.set_message_auto_answer([&](const MessageBoxRequest& box) {
        EXPECT_TRUE(QThread::currentThread() == qApp->thread());
        captions.push_back(box.caption);
        return scripted;
    });
    test::TempDir dir;
    test::write_file_bytes(dir / "橋.inp", "x");
    // The file exists, so when it is refused below the reason is its name and not its absence.
    test::write_file_bytes(dir / "é.inp", "x");
    std::optional<std::filesystem::path> chosen;
    p.set_file_dialog_auto_answer([&](const FileDialogRequest&) { return chosen; });

    const auto user_main = [&] {
        struct Case {
            MessageButtons buttons;
            // Buttons are counted from 1, so 2 is Cancel in an OK and Cancel box. The preselected
            // button matters only when the hook gives no answer: for an answer that the box does
            // not offer the result is No, although Yes is preselected.
            int default_button;
            std::optional<MessageAnswer> answer;
            MessageAnswer expected;
        };
        const Case cases[] = {
            {MessageButtons::OkCancel, 2, std::nullopt, MessageAnswer::Cancel},  // Enter: the preselected
            {MessageButtons::OkCancel, 0, std::nullopt, MessageAnswer::Ok},      // none named: the first
            {MessageButtons::OkCancel, 3, std::nullopt, MessageAnswer::Ok},      // beyond the buttons
            {MessageButtons::YesNo, 2, MessageAnswer::Yes, MessageAnswer::Yes},
            {MessageButtons::YesNo, 1, MessageAnswer::Ok, MessageAnswer::No},  // not a button: Escape
            {MessageButtons::Ok, 0, MessageAnswer::Ok, MessageAnswer::Ok},
        };
        for (const Case& c : cases) {
            scripted = c.answer;
            MessageBoxRequest box{sj("Are you sure to stop ? "), sj("入力 Error"), c.buttons,
                                  MessageIcon::Question,         c.default_button, Modality::Application};
            EXPECT_EQ(p.message_box(box), c.expected) << to_string(c.buttons) << " " << c.default_button;
        }
        EXPECT_EQ(captions.back(), sj("入力 Error"));
        // From the GUI thread (as a menu callback asks): a nested event loop.
        scripted = MessageAnswer::No;
        // Button 1, Yes, is preselected here, so the No can only come from the hook.
        EXPECT_EQ(gui([&] {
                      return p.message_box(
                          {"?", "frame", MessageButtons::YesNo, MessageIcon::Information, 1, Modality::System});
                  }),
                  MessageAnswer::No);

        FileDialogRequest request{
            sj("Input Your Filename"), "", {{sj("入力データ (*.inp;*.abd;*.ucg)"), "*.inp;*.abd;*.ucg"}}};
        chosen = dir / "橋.inp";
        EXPECT_EQ(p.open_file_dialog(request), sj((dir / "橋.inp").string()));
        chosen = std::nullopt;
        EXPECT_EQ(p.open_file_dialog(request), std::nullopt);
        chosen = dir / "é.inp";  // no CP932 form: refused with a message
        // The caller gets the same empty result as for a cancelled dialog and needs no third case.
        EXPECT_EQ(p.open_file_dialog(request), std::nullopt);
        return 0;
    };
    EXPECT_EQ(p.run({}, user_main), 0);
}

TEST_F(QtPlatformTest, MouseEventsAndTypedInputReachTheUserThread) {
    const auto gui_thread = std::this_thread::get_id();
    const auto user_main = [&] {
        p.open_text_window(1, "one");
        p.open_text_window(2, "two");
        // Window 2 was opened last. The lambdas below look up the current subwindow, so window 1
        // has to be in front for their events to reach it.
        p.focus_window(1);
        EXPECT_EQ(p.focused_window(), 1);
        p.maximise_window(1);
        EXPECT_TRUE(gui([&] { return p.frame()->findChild<QMdiArea*>("client")->currentSubWindow()->isMaximized(); }));

        std::atomic<bool> callback_ran{false};
        std::atomic<int> callback_x{0};
        std::thread::id callback_thread;
        p.set_mouse_callback(1, MouseEvent::LeftUp, [&](const MouseEventInfo& e) {
            callback_thread = std::this_thread::get_id();
            callback_x = e.x;
            callback_ran = true;
        });
        // The click is queued and not waited for, so it can arrive while the user thread is
        // already waiting. The lambda may run after click has returned, so the position and
        // modifiers are copied into it.
        auto click = [&](QPoint at, Qt::KeyboardModifiers modifiers) {
            QMetaObject::invokeMethod(
                qApp,
                [&, at, modifiers] {
                    QWidget* child = p.frame()->findChild<QMdiArea*>("client")->currentSubWindow()->widget();
                    QMouseEvent press(QEvent::MouseButtonPress, at, child->mapToGlobal(at), Qt::LeftButton,
                                      Qt::LeftButton, modifiers);
                    // The button set after a release no longer contains the left button, which is
                    // why the key state below is Shift alone. For the press further down it is the
                    // left button.
                    QMouseEvent release(QEvent::MouseButtonRelease, at, child->mapToGlobal(at), Qt::LeftButton,
                                        Qt::NoButton, modifiers);
                    QCoreApplication::sendEvent(child, &press);
                    QCoreApplication::sendEvent(child, &release);
                },
                Qt::QueuedConnection);
        };
        click(QPoint(30, 40), Qt::ShiftModifier);
        const MouseWaitResult up = p.wait_mouse_event(1, mouse_bit(MouseEvent::LeftUp));  // the press is passed over
        EXPECT_EQ(up.status, MouseWait::Event);
        EXPECT_EQ(up.event.unit, 1);
        EXPECT_EQ(up.event.kind, MouseEvent::LeftUp);
        EXPECT_EQ(up.event.key_state, MOUSE_KEY_SHIFT);
        EXPECT_EQ(up.event.x, 30);
        EXPECT_EQ(up.event.y, 40);
        // The callback has already run when the wait hands over the same event, so both ways of
        // hearing about it work together.
        EXPECT_TRUE(callback_ran);
        EXPECT_EQ(callback_x, 30);
        EXPECT_EQ(callback_thread, gui_thread);

        // A wake-up given before the wait is not lost, and counts once.
        click(QPoint(5, 6), Qt::NoModifier);
        p.wake_user_thread();
        // The wake-up is reported first, whether or not the click has been delivered by then. The
        // press is kept and answers the second wait.
        EXPECT_EQ(p.wait_mouse_event(1, MOUSE_MASK_ALL).status, MouseWait::Woken);
        const MouseWaitResult down = p.wait_mouse_event(1, MOUSE_MASK_ALL);
        EXPECT_EQ(down.status, MouseWait::Event);
        EXPECT_EQ(down.event.kind, MouseEvent::LeftDown);
        EXPECT_EQ(down.event.key_state, MOUSE_KEY_LEFT);

        // Typed input: echoed in the window, Backspace removes a whole
        // double-byte character, Enter ends the line.
        QTimer* typist = gui([&] {
            auto* timer = new QTimer;
            QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
                // Nothing is typed until the program is waiting for a line; until then the timer
                // tries again every 5 ms. Once it is waiting, the timer is stopped so that the
                // keys are sent only once.
                if (!p.awaiting_typed_line(1)) return;
                timer->stop();
                QWidget* child = p.frame()->findChild<QMdiArea*>("client")->currentSubWindow()->widget();
                auto key = [&](int k, const QString& text) {
                    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
                    QCoreApplication::sendEvent(child, &e);
                };
                key(Qt::Key_1, "1");
                key(Qt::Key_2, "2");
                // Key code 0 leaves the text as the only carrier of the character. The line grows
                // to 12橋; the first Backspace removes the two bytes of 橋, the second the 2, and
                // then 3 and 全 follow, which gives 13全.
                key(0, QStringLiteral("橋"));
                key(Qt::Key_Backspace, "");
                key(Qt::Key_Backspace, "");
                key(Qt::Key_3, "3");
                key(0, QStringLiteral("全"));
                key(Qt::Key_Return, "\r");
            });
            timer->start(5);
            return timer;
        });
        EXPECT_EQ(p.read_typed_line(1, 2, 3), "13" + sj("全"));
        EXPECT_FALSE(ink(p.window_image(1)).isEmpty());
        // Deleted on the thread it belongs to, since Qt does not allow a timer to be stopped from
        // another thread.
        gui([&] { delete typist; });

        p.close_window(1);
        // A window that is closed cannot be typed into, so the call returns nothing instead of
        // waiting for ever.
        EXPECT_EQ(p.read_typed_line(1, 1, 1), std::nullopt);
        p.present_picture(1);  // returns: nobody is shown anything any more
        EXPECT_TRUE(p.window_image(1).isNull());
        return 0;
    };
    EXPECT_EQ(p.run({}, user_main), 0);
}

TEST_F(QtPlatformTest, FrameCloseGoesThroughTheHandlerAndRunReturnsTheUserThreadsStatus) {
    int asked = 0;
    p.set_frame_close_handler([&] {
        ++asked;
        // The first request is turned down and the second accepted. The wake-up in the second ends
        // the user thread's wait, which would otherwise not learn of the closing at this point.
        if (asked == 1) return FrameClose::Swallow;
        p.wake_user_thread();
        return FrameClose::Allow;
    });
    const auto hook = [&] { p.set_frame_state(FrameState::Placed, {10, 20, 700, 240}); };
    const auto user_main = [&] {
        EXPECT_EQ(gui([&] { return p.frame()->size(); }), QSize(700, 240));
        p.open_text_window(1, "one");
        // gui() returns after close() has been handled, so the handler's count can be read at
        // once.
        gui([&] { p.frame()->close(); });
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(gui([&] { return p.frame()->isVisible(); }));
        // Queued this time, so that the request is handled while the user thread waits below. The
        // first wait uses up the wake-up, and the next one reports the end.
        QMetaObject::invokeMethod(
            qApp, [&] { p.frame()->close(); }, Qt::QueuedConnection);
        EXPECT_EQ(p.wait_mouse_event(1, MOUSE_MASK_ALL).status, MouseWait::Woken);
        // The frame is going away: nobody answers any more.
        EXPECT_EQ(p.wait_mouse_event(1, MOUSE_MASK_ALL).status, MouseWait::EndRequested);
        EXPECT_EQ(p.read_typed_line(1, 1, 1), std::nullopt);
        EXPECT_TRUE(gui([&] { return p.frame()->isVisible(); }));  // until run() ends
        return 7;
    };
    EXPECT_EQ(p.run(hook, user_main), 7);
    // Hiding the frame when run() ends does not ask the handler a third time.
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(p.frame()->isVisible());
}

// No editor can be started (VISUAL names none, and a fresh system has no
// xdg-open): the check listing is shown in a read-only window of the
// program, decoded from CP932 and scrolled to its first error line, and the
// call returns when the person has closed it.
TEST_F(QtPlatformTest, ListingIsShownByTheProgramWhereNoEditorStarts) {
    test::TempDir dir;
    std::string listing;
    for (int i = 1; i <= 80; ++i) listing += " line " + std::to_string(i) + "\r\n";
    listing += sj(" [GRID_COMMON]: 道路中心線入力エラー: X") + "\r\n";
    for (int i = 82; i <= 160; ++i) listing += " line " + std::to_string(i) + "\r\n";
    const std::string path = sj((dir / "橋.CHK").string());
    test::write_file_bytes(dir / "橋.CHK", listing);

    // The value is copied, as the pointer may be stale after setenv. From then on the pointer is
    // only compared with null, to tell a variable that was unset from one that was empty.
    const char* earlier = std::getenv("VISUAL");
    const std::string kept = earlier ? earlier : "";
    setenv("VISUAL", "/nonexistent/ortelan-editor", 1);
    struct Seen {
        std::string title, line_81;
        // Starts at a value that no line has, so the check cannot pass if the viewer was not
        // examined.
        int top_line = -1;
        bool read_only = false;
    } seen;
    std::atomic<bool> viewer_was_open{false};
    const auto user_main = [&] {
        // Polls on the GUI thread for the viewer; once it has settled, notes
        // what it shows and closes it as the person would.
        auto* poll = gui([&] { return new QTimer(qApp); });
        // The timer is also the context of the connection, so the lambda runs on the GUI thread
        // although connect is called from the user thread.
        QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
            auto* dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != "text_file_view") return;
            poll->stop();
            // The delay gives the view time to be laid out and scrolled. With the dialog as
            // context, the call is dropped if the dialog is destroyed first.
            QTimer::singleShot(200, dialog, [&, dialog] {
                auto* text = dialog->findChild<QPlainTextEdit*>("text");
                seen.title = utf8(dialog->windowTitle());
                seen.read_only = text->isReadOnly();
                seen.line_81 = utf8(text->document()->findBlockByNumber(80).text());
                seen.top_line = text->cursorForPosition(QPoint(1, 1)).blockNumber();
                viewer_was_open = true;
                // Closing the dialog is what lets run_editor_and_wait return on the user thread.
                dialog->close();
            });
        });
        gui([&] { poll->start(20); });
        EXPECT_TRUE(p.run_editor_and_wait(path));
        gui([&] { delete poll; });
        return 0;
    };
    EXPECT_EQ(p.run({}, user_main), 0);
    // The variable is restored before the checks, because ASSERT_TRUE leaves the test at once when
    // it fails and would skip anything after it.
    if (earlier)
        setenv("VISUAL", kept.c_str(), 1);
    else
        unsetenv("VISUAL");
    ASSERT_TRUE(viewer_was_open);
    EXPECT_EQ(seen.title, (dir / "橋.CHK").string());
    EXPECT_TRUE(seen.read_only);
    EXPECT_EQ(seen.line_81, " [GRID_COMMON]: 道路中心線入力エラー: X");
    EXPECT_EQ(seen.top_line, 80);
}

TEST_F(QtPlatformTest, ProgramEndThrownOnTheUserThreadIsRunsStatus) {
    // The return type is written out because a body that only throws would be deduced as void. The
    // exception does not leave run(); its status is returned as if the function had returned it.
    EXPECT_EQ(p.run({}, []() -> int { throw ProgramEnd(EXIT_UNSTABLE, "unstable"); }), EXIT_UNSTABLE);
}

}  // namespace
}  // namespace ortelan
