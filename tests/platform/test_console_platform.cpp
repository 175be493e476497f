// The console backend: the answers an unattended run gets, and what it prints.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/console/console_platform.h"
#include "runtime/program_end.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

using test::sj;

TEST(UnattendedAnswer, DefaultButtonElseCancelOrNoElseOk) {
    struct Case {
        MessageButtons buttons;
        int default_button;
        MessageAnswer expected;
    };
    const Case cases[] = {
        {MessageButtons::Ok, 0, MessageAnswer::Ok},
        {MessageButtons::Ok, 1, MessageAnswer::Ok},
        {MessageButtons::Ok, 2, MessageAnswer::Ok},          // names no button of the box
        {MessageButtons::OkCancel, 0, MessageAnswer::Cancel},  // a retry box ends the run
        {MessageButtons::OkCancel, 1, MessageAnswer::Ok},
        {MessageButtons::OkCancel, 2, MessageAnswer::Cancel},
        {MessageButtons::OkCancel, 3, MessageAnswer::Cancel},  // the frame-close question's "button 3"
        {MessageButtons::YesNo, 0, MessageAnswer::No},
        {MessageButtons::YesNo, 1, MessageAnswer::Yes},
        {MessageButtons::YesNo, 2, MessageAnswer::No},
    };
    for (const auto& c : cases) {
        MessageBoxRequest box;
        box.buttons = c.buttons;
        box.default_button = c.default_button;
        std::ostringstream out, err;
        ConsolePlatform console({}, out, err);
        EXPECT_EQ(console.message_box(box), c.expected)
            << to_string(c.buttons) << " default " << c.default_button;
        EXPECT_TRUE(answer_fits(c.buttons, c.expected));
    }
}

TEST(ConsolePlatform, PrintsInUtf8AndNeverWaits) {
    std::ostringstream out, err;
    {
        ConsolePlatform console({sj("入力.abd")}, out, err);
        EXPECT_FALSE(console.interactive());
        EXPECT_EQ(console.arguments(), std::vector<std::string>{sj("入力.abd")});

        console.open_text_window(1, sj("入力.abd "));
        console.write_line(1, sj(" 入力データチェック"));
        console.set_status_text(sj("どうぞ！"));
        console.set_status_text(sj("どうぞ！"));  // unchanged: printed once
        std::string prompt = sj("ファイルを選択してください！") + std::string(324, ' ');
        prompt[sj("ファイルを選択してください！").size() + 269] = ':';
        console.set_mouse_wait_text(prompt);

        MessageBoxRequest box;
        box.caption = sj("入力 Error");
        box.text = sj("一行目\n二行目");
        box.buttons = MessageButtons::OkCancel;
        EXPECT_EQ(console.message_box(box), MessageAnswer::Cancel);

        EXPECT_EQ(console.wait_mouse_event(1, 0x76).status, MouseWait::EndRequested);
        EXPECT_EQ(console.read_typed_line(1, 3, 1), std::nullopt);
        EXPECT_EQ(console.open_file_dialog({sj("開く"), "", {{sj("入力"), "*.abd"}}}), std::nullopt);
        EXPECT_TRUE(console.run_editor_and_wait(sj("/tmp/結果/a.chk")));
    }
    EXPECT_EQ(out.str(), " 入力データチェック\n");
    EXPECT_EQ(err.str(),
              "status: どうぞ！\n"
              "prompt: ファイルを選択してください！ :\n"
              "message: 入力 Error\n"
              "  一行目\n"
              "  二行目\n"
              "  [ok_cancel] answered cancel (no display)\n"
              "see file: /tmp/結果/a.chk\n");
}

TEST(ConsolePlatform, ProgressIsThrottledButTheLastLineIsShown) {
    std::ostringstream out, err;
    {
        ConsolePlatform console({}, out, err, std::chrono::hours(1));
        console.show_progress("10%");
        console.show_progress("20%");  // held back
        console.show_progress("30%");  // replaces the held line
        console.set_status_text("KOVA");  // the held line comes first
        console.show_progress("40%");
    }  // and the last one at the end
    EXPECT_EQ(err.str(), "progress: 10%\nprogress: 30%\nstatus: KOVA\nprogress: 40%\n");
}

// A window shows a line written again in its place (the start time beside
// the completion time) once; so does the console. Another text there, or
// the same text in another place, is a new line.
TEST(ConsolePlatform, LineRewrittenInItsPlaceIsPrintedOnce) {
    std::ostringstream out, err;
    {
        ConsolePlatform console({}, out, err);
        console.open_text_window(1, "x");
        console.set_text_position(1, 3, 55);
        console.write_line(1, "start 10:00");
        console.write_line(1, "next");  // below the placed line, not placed itself
        console.set_text_position(1, 3, 55);
        console.write_line(1, "start 10:00");
        console.set_text_position(1, 3, 90);
        console.write_line(1, "start 10:00");
        console.set_text_position(1, 3, 55);
        console.write_line(1, "start 10:01");
        console.write_line(1, "next");
    }
    EXPECT_EQ(out.str(), "start 10:00\nnext\nstart 10:00\nstart 10:01\nnext\n");
}

// An end for a file that could not be read or written, or an internal error,
// prints its reason, box or no box; the other ends print nothing more.
TEST(ConsolePlatform, EndForAFileSaysItsReason) {
    const struct {
        int status;
        const char* reason;
        const char* printed;
    } cases[] = {
        {EXIT_FILE_ERROR, "/w/a.Z3D: the case results end early or cannot be read",
         "ended (status 4): /w/a.Z3D: the case results end early or cannot be read\n"},
        {EXIT_INTERNAL_ERROR, "the results hold a value that is not a finite number: x",
         "ended (status 5): the results hold a value that is not a finite number: x\n"},
        {EXIT_INPUT_ERROR, "input error", ""},
        {EXIT_USER_STOPPED, "stopped", ""},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        ConsolePlatform console({}, out, err);
        EXPECT_EQ(console.run({}, [&]() -> int { throw ProgramEnd(c.status, c.reason); }), c.status);
        EXPECT_EQ(err.str(), c.printed);
    }
}

TEST(ConsolePlatform, PrintRequestSaysInOneLineThatThereIsNoWindow) {
    std::ostringstream out, err;
    {
        ConsolePlatform console({}, out, err, std::chrono::hours(1));
        console.open_text_window(1, "bridge.abd");
        console.show_progress("10%");
        console.show_progress("20%");  // held back: printed before the line
        console.print_active_window();
    }
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "progress: 10%\nprogress: 20%\nprint: there is no window to print (no display)\n");
}

TEST(ConsolePlatform, MenusAreKeptAndNeverChosen) {
    std::ostringstream out, err;
    ConsolePlatform console({}, out, err);
    int chosen = 0;
    const int status = console.run(
        [&] {
            const int m = console.append_menu("&File");
            console.append_menu_item(m, "&Open", [&] { ++chosen; });
        },
        [&]() -> int {
            console.set_menu_enabled(1, 1, false);
            throw ProgramEnd(EXIT_USER_STOPPED);
        });
    EXPECT_EQ(status, EXIT_USER_STOPPED);
    EXPECT_EQ(chosen, 0);
    const auto menus = console.menus();
    ASSERT_EQ(menus.size(), 1u);
    ASSERT_EQ(menus[0].items.size(), 1u);
    EXPECT_FALSE(menus[0].items[0].enabled);
}

}  // namespace
}  // namespace ortelan
