// The scripted backend: answers from the script, the console's answers after
// it, the log, menus chosen by the test, mouse callbacks and waits.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/scripted/scripted_platform.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

using test::sj;

// Runs the scripted backend through whole exchanges: a test queues answers or mouse events, makes
// the calls a program would make, then compares the results with the log and the stored window
// state. Once a queue is empty the backend answers as an unattended run would, so the order in
// which entries are queued and used decides each result. The box built here leaves default_button
// at 0, which makes No the answer without a script, and its text has a line break so that the
// log's escaping shows.
MessageBoxRequest yes_no(const std::string& caption) {
    MessageBoxRequest box;
    box.caption = caption;
    box.text = sj("計算しますか？\n(再実行)");
    box.buttons = MessageButtons::YesNo;
    box.icon = MessageIcon::Question;
    return box;
}

TEST(ScriptedPlatform, AnswersFromTheScriptThenAsTheConsole) {
    ScriptedPlatform p;
    p.script_message_answer(MessageAnswer::Yes);
    p.script_typed_line(sj("１２"));
    // A queued nullopt is a scripted refusal to type; the third read below gives the same result
    // because the queue is empty.
    p.script_typed_line(std::nullopt);
    p.script_file_choice(sj("/data/橋.abd"));

    EXPECT_EQ(p.message_box(yes_no("A")), MessageAnswer::Yes);
    EXPECT_EQ(p.message_box(yes_no("B")), MessageAnswer::No);  // script run out
    EXPECT_EQ(p.read_typed_line(1, 5, 1), sj("１２"));
    EXPECT_EQ(p.read_typed_line(1, 5, 1), std::nullopt);
    EXPECT_EQ(p.read_typed_line(1, 5, 1), std::nullopt);
    EXPECT_EQ(p.open_file_dialog({sj("開く"), "", {{sj("入力"), "*.abd;*.inp"}}}), sj("/data/橋.abd"));
    EXPECT_EQ(p.open_file_dialog({}), std::nullopt);
    EXPECT_EQ(p.wait_mouse_event(1, MOUSE_MASK_ALL).status, MouseWait::EndRequested);
    // The fallback answers do not count against the script: it is done once every queued entry has
    // been used.
    EXPECT_TRUE(p.script_done());

    const auto log = p.log();
    // Two boxes, three typed lines, two file dialogs and one wait make eight entries; queueing
    // answers logs nothing.
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log[0], "message_box|A|計算しますか？\\n(再実行)|yes_no|question|default=0|application|=yes");
    EXPECT_EQ(log[1], "message_box|B|計算しますか？\\n(再実行)|yes_no|question|default=0|application|=no");
    EXPECT_EQ(log[2], "read_typed_line|1|5|1|=１２");
    EXPECT_EQ(log[3], "read_typed_line|1|5|1|=none");
    EXPECT_EQ(log[5], "open_file_dialog|開く||入力 = *.abd;*.inp|=/data/橋.abd");
    EXPECT_EQ(log[6], "open_file_dialog||||=cancel");
    EXPECT_EQ(log[7], "wait_mouse|1|0x7F|=end");
}

TEST(ScriptedPlatform, AnswerThatIsNoButtonOfTheBoxIsAnError) {
    ScriptedPlatform p;
    p.script_message_answer(MessageAnswer::Ok);
    // Ok is not a button of a yes/no box, so a script out of step with the program fails at once
    // instead of steering it wrongly.
    EXPECT_THROW(p.message_box(yes_no("C")), std::logic_error);
}

TEST(ScriptedPlatform, LogEscapesSeparatorsAndFormatsNumbers) {
    ScriptedPlatform p;
    p.write_line(2, "a|b\\c\r");
    p.set_text_colour_index(2, 9);
    p.set_line_style(2, LINE_DOTTED);
    p.line_to(2, 2.5, -1);
    // The window has no width; the call is logged together with its refusal.
    p.set_view_window(2, 0, 0, 0, 1);
    EXPECT_EQ(p.log_text(),
              "write_line|2|a\\|b\\\\c\\r\n"
              "set_text_colour|2|0xFF0000\n"
              "set_line_style|2|0xAAAA\n"
              "line_to|2|2.5|-1\n"
              "set_view_window|2|0|0|0|1|=refused\n");
}

TEST(ScriptedPlatform, KeepsWindowTextAndDrawingsUntilCleared) {
    ScriptedPlatform p;
    p.open_text_window(1, sj("橋.abd "));
    p.write_line(1, sj("節点"));
    p.move_to(1, 0, 0);
    p.rectangle(1, Fill::Filled, 0, 0, 1, 2);
    p.present_picture(1);  // logged, but draws nothing
    // Window 2 was never opened, yet it keeps its text; this call is also the last log entry,
    // which puts present_picture second from the end.
    p.write_line(2, "other");
    EXPECT_EQ(p.lines(1), std::vector<std::string>{sj("節点")});
    EXPECT_EQ(p.drawings(1), (std::vector<std::string>{"move_to|1|0|0", "rectangle|1|filled|0|0|1|2"}));
    EXPECT_EQ(p.log().end()[-2], "present_picture|1");
    p.clear_window(1);
    EXPECT_TRUE(p.lines(1).empty());
    EXPECT_TRUE(p.drawings(1).empty());
    EXPECT_EQ(p.lines(2), std::vector<std::string>{"other"});
}

TEST(ScriptedPlatform, MenusAreNumberedChosenAndRenumberedOnDelete) {
    ScriptedPlatform p;
    std::vector<std::string> chosen;
    const int file = p.append_menu("&File");
    EXPECT_EQ(file, 1);
    EXPECT_EQ(p.append_menu_item(file, "&Open", [&] { chosen.push_back("open"); }), 1);
    // A separator takes a number like an item, so a.abd becomes 3 and b.abd 4.
    EXPECT_EQ(p.append_menu_separator(file), 2);
    EXPECT_EQ(p.append_menu_item(file, "a.abd", [&] { chosen.push_back("a"); }), 3);
    EXPECT_EQ(p.append_menu_item(file, "b.abd", [&] { chosen.push_back("b"); }), 4);
    const int window = p.append_menu("&Window");
    EXPECT_EQ(p.append_window_command(window, "&Tile", WindowCommand::Tile), 1);
    const int extra = p.append_menu("extra");
    p.set_window_menu(window);

    EXPECT_TRUE(p.choose_menu(1, 3));
    EXPECT_FALSE(p.choose_menu(1, 2));   // a separator
    EXPECT_FALSE(p.choose_menu(1, 9));   // no such item
    p.set_menu_enabled(1, 4, false);
    EXPECT_FALSE(p.choose_menu(1, 4));   // greyed item
    p.set_menu_enabled(1, 4, true);
    // Item 0 stands for the menu itself, here and in set_menu_text and delete_menu_item.
    p.set_menu_enabled(1, 0, false);
    EXPECT_FALSE(p.choose_menu(1, 1));   // greyed menu
    p.set_menu_enabled(1, 0, true);

    p.delete_menu_item(1, 3);           // b moves to 3
    p.delete_menu_item(1, 20);          // no such item: nothing happens
    EXPECT_TRUE(p.choose_menu(1, 3));
    // Just the two accepted choices ran a callback; the four refused ones added nothing.
    EXPECT_EQ(chosen, (std::vector<std::string>{"a", "b"}));

    EXPECT_TRUE(p.choose_menu(window, 1));
    p.set_menu_text(extra, 0, sj("版"));
    // From here on the numbers in window (2) and extra (3) are out of date, since the menus have
    // moved to 1 and 2. The window menu set earlier follows its menu to 1.
    p.delete_menu_item(1, 0);           // the File menu goes; Window becomes menu 1
    const auto menus = p.menus();
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].title, "&Window");
    EXPECT_EQ(menus[1].title, sj("版"));
    EXPECT_EQ(p.window_menu(), 1);
    const std::string log = p.log_text();
    // The log keeps the numbers as they were at the time of each call, so Window is still 2 and
    // the extra menu still 3.
    EXPECT_NE(log.find("choose_menu|2|1\nwindow_command|tile\n"), std::string::npos) << log;
    EXPECT_NE(log.find("set_menu_text|3|0|版\n"), std::string::npos) << log;
}

TEST(ScriptedPlatform, MouseWaitRunsCallbacksAndTakesOnlyEventsOfTheMask) {
    ScriptedPlatform p;
    std::atomic<int> stored_x{0};
    std::atomic<int> downs{0};
    p.set_mouse_callback(1, MouseEvent::LeftUp, [&](const MouseEventInfo& e) { stored_x = e.x; });
    p.set_mouse_callback(1, MouseEvent::LeftDown, [&](const MouseEventInfo&) { ++downs; });
    p.script_mouse_event(MouseEvent::RightDown, 1, 1);
    p.script_mouse_event(MouseEvent::LeftDown, 5, 6, MOUSE_KEY_LEFT);
    p.script_mouse_event(MouseEvent::LeftUp, 120, 80);
    p.script_mouse_wake();

    // Every kind but right button down; left down is in the mask.
    const MouseMask mask = MOUSE_MASK_ALL & ~mouse_bit(MouseEvent::RightDown);
    // The right button event comes first in the script but is outside the mask, so the wait passes
    // over it and returns the left button down.
    auto r = p.wait_mouse_event(1, mask);
    ASSERT_EQ(r.status, MouseWait::Event);
    EXPECT_EQ(r.event.kind, MouseEvent::LeftDown);
    EXPECT_EQ(r.event.key_state, MOUSE_KEY_LEFT);
    EXPECT_EQ(downs, 1);

    r = p.wait_mouse_event(1, mouse_bit(MouseEvent::LeftUp));
    ASSERT_EQ(r.status, MouseWait::Event);
    EXPECT_EQ(r.event.unit, 1);
    EXPECT_EQ(stored_x, 120);  // the callback ran before the wait returned

    EXPECT_EQ(p.wait_mouse_event(1, mask).status, MouseWait::Woken);
    // The wake has been used and no event is left, so the wait asks for the end instead of
    // blocking.
    EXPECT_EQ(p.wait_mouse_event(1, mask).status, MouseWait::EndRequested);
    EXPECT_NE(p.log_text().find("wait_mouse|1|0x02|=left_up|0x0|120|80\n"), std::string::npos);
}

TEST(ScriptedPlatform, WakeFromAnotherThreadIsNotLost) {
    ScriptedPlatform p;
    p.script_mouse_event(MouseEvent::Move, 1, 1);
    // A menu callback on the "GUI thread" sets its flag and wakes the user
    // thread before that thread reaches its wait.
    std::atomic<bool> flag{false};
    const int m = p.append_menu("&Analysis");
    p.append_menu_item(m, "&Execute", [&] {
        flag = true;
        p.wake_user_thread();
    });
    std::thread gui([&] { p.choose_menu(m, 1); });
    // Joining first makes sure that the wake comes before the wait. A wake that reached only a
    // thread already waiting would be lost here, and the wait would return the Move event instead.
    gui.join();
    // The pending wake goes before the Move event, although that was queued earlier.
    EXPECT_EQ(p.wait_mouse_event(1, MOUSE_MASK_ALL).status, MouseWait::Woken);
    EXPECT_TRUE(flag);
    EXPECT_EQ(p.wait_mouse_event(1, MOUSE_MASK_ALL).status, MouseWait::Event);  // the wake was taken once
}

TEST(ScriptedPlatform, FrameCloseAsksTheHandler) {
    ScriptedPlatform p;
    EXPECT_EQ(p.close_frame(), FrameClose::Swallow);  // no handler
    bool allowed = false;
    // The handler captures allowed by reference, so the change below alters its answer without
    // setting it again.
    p.set_frame_close_handler([&] { return allowed ? FrameClose::Allow : FrameClose::Swallow; });
    EXPECT_EQ(p.close_frame(), FrameClose::Swallow);
    allowed = true;
    EXPECT_EQ(p.close_frame(), FrameClose::Allow);
}

TEST(ScriptedPlatform, WindowsFocusAndSize) {
    ScriptedPlatform p;
    EXPECT_EQ(p.focused_window(), std::nullopt);
    p.open_text_window(0, "User");
    p.open_text_window(1, "a.abd");
    // The window opened last has the focus.
    EXPECT_EQ(p.focused_window(), 1);
    p.focus_window(0);
    EXPECT_EQ(p.focused_window(), 0);
    p.close_window(0);
    // Closing the focused window does not pass the focus on to window 1, which is still open.
    EXPECT_EQ(p.focused_window(), std::nullopt);

    const WindowSize s = p.window_size(1);
    EXPECT_EQ(s.pixel_height / s.text_rows, HeadlessPlatform::TEXT_ROW_HEIGHT);
    p.set_window_size({640, 480, 30, 80});
    EXPECT_EQ(p.window_size(1).pixel_width, 640);
}

TEST(PlatformInstance, InstallAndReplace) {
    // The instance is shared by the whole process, so the earlier one is held here and put back at
    // the end. The checks between are EXPECT, which go on after a failure and so still reach the
    // restore.
    auto saved = set_platform(nullptr);
    EXPECT_FALSE(has_platform());
    EXPECT_THROW(platform(), std::logic_error);
    auto* scripted = new ScriptedPlatform;
    // The instance now owns the object; the raw pointer is valid only until the next set_platform,
    // whose discarded result destroys it.
    set_platform(std::unique_ptr<Platform>(scripted));
    EXPECT_EQ(&platform(), scripted);
    platform().set_status_text("x");
    EXPECT_EQ(scripted->status_text(), "x");
    set_platform(std::move(saved));
}

}  // namespace
}  // namespace ortelan
