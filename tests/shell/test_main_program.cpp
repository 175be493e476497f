/*
 * Drives the shell's main program on a scripted platform, from reading the command line through
 * start-up, the idle loop and the end of the program to the question asked when the frame is
 * closed. The fixture replaces the update check, the preparation of run files, the analysis and
 * the font dialog with recording hooks, so the tests see when each step was reached and with which
 * flags. A test writes its configuration and input files, calls install, queues what the user will
 * do, and then calls run, which plays the queue and yields the exit status. Control passes through
 * the global request flags, which menu callbacks set and the program's loop reads.
 */
#include "shell/main_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "model/request_flags.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "shell/menus.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

using test::read_file_bytes;
using test::sj;
using test::write_file_bytes;
namespace fs = std::filesystem;

// Without arguments the mode is 0, and a path alone gives 1. The first letter of the option then
// picks the mode, while its length picks the frame: "a" gives mode 2 with the normal frame, "abc"
// gives mode 2 with the small one.
TEST(CommandLine, RunModesFromTheOption) {
    struct Case {
        std::vector<std::string> args;
        int mode;
        bool small;
    };
    const Case cases[] = {
        {{}, 0, false},
        {{"path.abd"}, 1, false},
        {{"path.abd", "a"}, 2, false},
        {{"path.abd", "auto"}, 2, true},
        {{"path.abd", "abc"}, 2, true},
        {{"path.abd", "b"}, 3, false},
        {{"path.abd", "B"}, 1, false},  // only a lower-case first letter counts
        {{"path.abd", "A"}, 1, false},
        {{"path.abd", "x"}, 1, false},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse_command_line(c.args);
        // The last argument names the failing case, since the path is the same in each case that
        // has one.
        const std::string what = c.args.empty() ? "(none)" : c.args.back();
        EXPECT_EQ(line.run_mode, c.mode) << what;
        EXPECT_EQ(line.small_frame, c.small) << what;
    }
}

// An option whose first letter selects no mode is refused by the program
// before anything is analysed; "A" and "B" calculate like no option.
TEST(CommandLine, OptionSelectingNoModeIsUnknown) {
    // Only the first character is looked at and nothing is skipped before it, so "-a" and " a" are
    // unknown although they contain an a.
    const std::pair<const char*, bool> cases[] = {
        {"a", true},  {"auto", true}, {"b", true},   {"A", true},   {"B", true},
        {"x", false}, {"1", false},   {"-a", false}, {" a", false},
    };
    for (const auto& [option, known] : cases)
        EXPECT_EQ(parse_command_line({"p.inp", option}).option_known, known) << option;
    // A missing option counts as known; otherwise a run with just a path, or with no arguments,
    // would be refused.
    EXPECT_TRUE(parse_command_line({"p.inp"}).option_known);
    EXPECT_TRUE(parse_command_line({}).option_known);
}

// Both texts have fixed layouts, so the test checks byte positions in the CP932 text and not
// characters.
TEST(MainProgramTexts, MouseWaitTextAndFontDescription) {
    const std::string& text = mouse_wait_text();
    const std::string prompt = sj("ファイルを選択してください！");
    // The prompt has 14 double-byte characters, which is 28 bytes. With 269 blanks after it the
    // colon stands at offset 297, and 55 bytes from the colon on make up the 352.
    ASSERT_EQ(text.size(), 352u);
    EXPECT_EQ(text.substr(0, prompt.size()), prompt);
    EXPECT_EQ(text.find(':'), prompt.size() + 269);
    // The same position as the colon proves that nothing but blanks lies between the prompt and
    // the colon.
    EXPECT_EQ(text.find_first_not_of(' ', prompt.size()), prompt.size() + 269);
    // Trailing blanks of the face name are dropped and the height is padded with zeros to five
    // digits, so 16 becomes h00016. The blank inside the name stays.
    EXPECT_EQ(font_spec_text("Times New Roman  ", 16), "'t'Times New Roman''h00016'");
    EXPECT_EQ(font_spec_text(sj("ＭＳ 明朝"), 1), sj("'t'ＭＳ 明朝''h00001'"));
}

// Records what the stand-ins of the later steps were asked to do.
struct Calls {
    // Each analysis appends one element to every vector below, so the same index in the three of
    // them belongs to the same run.
    int update_checks = 0;
    int font_dialogs = 0;
    std::vector<std::string> analysed;  // INPUT_FILE_NAME at each analysis
    std::vector<bool> execute_requested;
    std::vector<std::string> menu_states;  // at each analysis
};

// Keeps the program, the record of its hook calls and the queue of user actions for one test. The
// hooks and mouse callbacks capture this fixture, so they must not run after it is gone.
class MainProgramTest : public test::ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        // The tests write the version note, the recent-file list and the auto-execute file
        // straight into this folder before the program starts, so it has to exist by then.
        fs::create_directories(config());
    }

    fs::path config() const { return dir / "cfg" / "ortelan-solverx"; }

    // A platform with the arguments and a program whose later steps are stand-ins.
    void install(std::vector<std::string> args) {
        // The scripted platform is installed before the program object is built, and the hooks are
        // set last because they belong to that object. A second install in the same test therefore
        // starts with a fresh program, but calls and the global flags keep their contents until
        // the test resets them.
        install_scripted(std::move(args));
        program = std::make_unique<MainProgram>();
        program->hooks.check_for_update = [this](ShellState& shell) {
            ++calls.update_checks;
            // A recognisable note, which the start-up test later finds behind the version in the
            // menu title.
            shell.UPDATE_NOTE = sj(" ← 最新版KOVA");
        };
        program->hooks.prepare_run_files = [this](ShellState& shell, WorkFileSet& files, const RecentFileCallback&) {
            // The input's window is unit 1.
            shell.CHILD_WINDOW_COUNT = 1;
            // Window paths are indexed by unit number, so two elements are needed for unit 1;
            // element 0 belongs to the start-up window and stays empty. Re-open later reads the
            // path from here.
            shell.WINDOW_INPUT_PATH.resize(2);
            shell.WINDOW_INPUT_PATH[1] = shell.INPUT_FILE_NAME;
            files.TEXT_WINDOW_UNIT = 1;
            // The check listing command opens the editor on this name, which is how the test
            // recognises it in the log.
            files.WORK_FILE_NAME_TEXT[WF_CHK] = (dir / "run.CHK").string();
            scripted->open_text_window(1, shell.INPUT_FILE_NAME);
        };
        program->hooks.run_analysis = [this](ShellState& shell, WorkFileSet&) {
            calls.analysed.push_back(shell.INPUT_FILE_NAME);
            // Flags and menus are sampled inside the analysis, because both change again once the
            // run is over.
            calls.execute_requested.push_back(request_flags().EXECUTE_REQUESTED.load());
            calls.menu_states.push_back(menu_state());
        };
        program->hooks.edit_font_and_colour = [this](ShellState&, WorkFileSet&) { ++calls.font_dialogs; };
    }

    // Runs the program as main does: start-up hook, then the user thread.
    int run() {
        // The start-up hook builds the menus that the user thread then changes, so the two are
        // handed over separately and in this order.
        return scripted->run([this] { INITIALSETTINGS(program->choice); },
                             [this] {
                                 run_main_program(*program);
                                 // Reached when run_main_program simply returns; -1 keeps that
                                 // apart from the exit statuses the tests expect.
                                 return -1;
                             });
    }

    bool enabled(int menu, int item) const {
        // Menus and items count from 1 as in the shell's own calls, hence the subtraction. Item 0
        // stands for the menu as a whole.
        const auto m = scripted->menus()[static_cast<std::size_t>(menu - 1)];
        return item == 0 ? m.enabled : m.items[static_cast<std::size_t>(item - 1)].enabled;
    }
    std::string title(int menu) const {
        // Titles are held in CP932 and converted here, so the expected texts can be written as
        // ordinary literals.
        return from_cp932(scripted->menus()[static_cast<std::size_t>(menu - 1)].title);
    }
    // Display, File 1, Execute, Re-open, Window Close: '+' enabled, '-' greyed.
    std::string menu_state() const {
        std::string s;
        for (auto [menu, item] : {std::pair{MENU_DISPLAY, 0}, {MENU_FILE, 1}, {MENU_ANALYSIS, 1}, {MENU_ANALYSIS, 2},
                                  {MENU_WINDOW, 1}})
            s += enabled(menu, item) ? '+' : '-';
        return s;
    }
    // A person acting during the next wait: `act` runs on a mouse move.
    void on_next_move(std::function<void()> act) {
        // Each call queues one action and one mouse move, so the n-th move runs the n-th action.
        // The actions run later, inside run, so whatever they capture must still exist then.
        actions_.push_back(std::move(act));
        // The idle loop waits in the start-up window, or in the window of the
        // input analysed last.
        for (int unit : {0, 1})
            scripted->set_mouse_callback(unit, MouseEvent::Move, [this](const MouseEventInfo&) {
                // Both windows share one counter, so the order holds whichever of them receives
                // the move. A move beyond the last action does nothing.
                if (next_action_ < actions_.size()) actions_[next_action_++]();
            });
        scripted->script_mouse_event(MouseEvent::Move, 10, 10);
    }
    std::string input(const char* name) const {
        const fs::path path = dir / name;
        // One line is enough for the recording hooks, which never read the file. The real
        // card-image conversion refuses it, and one test relies on that.
        write_file_bytes(path, "title\r\n");
        return path.string();
    }

    // Initialised from dir, which belongs to the base class and is therefore constructed earlier.
    // config() names a folder below the same path.
    test::ConfigHome config_home{dir / "cfg"};
    std::unique_ptr<MainProgram> program;
    Calls calls;
    std::vector<std::function<void()>> actions_;
    std::size_t next_action_ = 0;
};

// ---------------------------------------------------------------- start-up

TEST_F(MainProgramTest, InteractiveStartUpChecksForUpdateAndWaits) {
    install({});
    // Set before start-up, because the font heights checked below are worked out from the window
    // size during start_main_program.
    scripted->set_window_size(WindowSize{1024, 768, 48, 128});
    // Called directly and not through run, so that the state right after start-up can be examined
    // before the idle loop begins.
    INITIALSETTINGS(program->choice);
    start_main_program(*program);
    ShellState& shell = program->shell;

    EXPECT_EQ(calls.update_checks, 1);
    EXPECT_EQ(shell.PROGRAM_VERSION, "Ver20110808");
    EXPECT_EQ(shell.RUN_MODE, 0);
    // The title is the version followed by the note that the update hook stored, so the hook must
    // have run before the titles were set.
    EXPECT_EQ(title(MENU_VERSION), "Ver20110808 ← 最新版KOVA");
    EXPECT_EQ(title(MENU_MAKER), "Ostrel");
    // While the update is being checked this menu carries a different title; the file title shows
    // that the check is over and the menu is usable again.
    EXPECT_EQ(title(MENU_FILE), "&ファイル\u3000   ");
    EXPECT_EQ(scripted->menus().size(), 10u);
    EXPECT_TRUE(enabled(MENU_FILE, 0));
    EXPECT_FALSE(enabled(MENU_DISPLAY, 0));
    EXPECT_FALSE(enabled(MENU_ANALYSIS, 1));
    EXPECT_FALSE(enabled(MENU_ANALYSIS, 2));
    EXPECT_EQ(scripted->frame_state(), FrameState::Maximised);
    EXPECT_NE(scripted->log_text().find("set_frame_close_handler|on"), std::string::npos);
    EXPECT_FALSE(request_flags().INPUT_OPEN.load());

    // The label fonts from the text-row height 768 / 48 = 16.
    const std::string times = "'t'Times New Roman''h";
    // Element 0 is a filler, since the fonts are numbered 1 to 5.
    const std::string specs[] = {"", times + "00016'", times + "00009'", times + "00016'", times + "00001'",
                                 times + "00001'"};
    const int heights[] = {0, 16, 9, 16, 1, 1};
    const int colours[] = {0, 15, 3, 15, 3, 1};
    for (int k = 1; k <= 5; ++k) {
        const FontSetting& font = shell.GRAPHICS.FONT_SETTING[static_cast<std::size_t>(k)];
        EXPECT_EQ(font.FONT_SPEC, specs[k]) << k;
        EXPECT_EQ(font.FONT_HEIGHT, heights[k]) << k;
        EXPECT_EQ(font.FONT_COLOUR, colours[k]) << k;
    }
    EXPECT_EQ(shell.GRAPHICS.FONT_FACES[2], "Times New Roman");
    EXPECT_EQ(shell.GRAPHICS.FONT_FACES[6], sj("ＭＳ ゴシック"));
    EXPECT_NE(scripted->log_text().find("select_font|0|'t'Times New Roman''h00016'"), std::string::npos);
}

TEST_F(MainProgramTest, CommandLineStartUpShowsTheRecordedNote) {
    // The note is the third line of this file. Its two leading ASCII blanks are dropped and the
    // full-width space is kept, as the title expected below shows.
    write_file_bytes(config() / VERSION_CHECK_FILE_NAME,
                     "2026 12 16\r\nVer20110808\r\n" + sj("  　← 現在の KOVA は最新版ではありません！") + "\r\n");
    const std::string path = input("Bridge.abd");
    install({path});
    INITIALSETTINGS(program->choice);
    start_main_program(*program);

    // With a path on the command line the update hook is not called; the note comes from the file
    // instead.
    EXPECT_EQ(calls.update_checks, 0);
    EXPECT_EQ(program->shell.RUN_MODE, 1);
    EXPECT_EQ(title(MENU_VERSION), "Ver20110808　← 現在の KOVA は最新版ではありません！");
    EXPECT_EQ(title(MENU_MAKER), "Ostrel");
    EXPECT_TRUE(request_flags().INPUT_OPEN.load());
    EXPECT_TRUE(request_flags().FILE_CHOSEN.load());
    // Window lines are CP932 text. The path added here is expected to appear in them unchanged.
    const auto lines = scripted->lines(0);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  FILE_INPUT=" + path), lines.end());

    // Without the file the note says that the check could not be made.
    fs::remove(config() / VERSION_CHECK_FILE_NAME);
    EXPECT_EQ(from_cp932(read_update_note(config().string())), "最新版確認できません．インターネット接続エラー");
}

TEST_F(MainProgramTest, OptionGivesTheSmallFrameAndRemovesMenusNineAndTen) {
    install({input("deck.ucg"), "auto"});
    INITIALSETTINGS(program->choice);
    start_main_program(*program);
    EXPECT_EQ(program->shell.RUN_MODE, 2);
    EXPECT_EQ(scripted->frame_state(), FrameState::Placed);
    // The frame is placed as if centred for a height of 240 and then raised by 50.
    EXPECT_EQ(scripted->frame_rect().y, (HeadlessPlatform::SCREEN_HEIGHT - 240) / 2 - 50);
    // Menus 9 and 10 are the last two, so the numbers of the remaining eight stay valid for the
    // title checks that follow.
    ASSERT_EQ(scripted->menus().size(), 8u);
    EXPECT_EQ(title(MENU_VERSION), "Ver20110808");
    // The option text itself opens the title, and the update note is missing from the version
    // title.
    EXPECT_EQ(title(MENU_MAKER), "auto自動計算中");
}

TEST_F(MainProgramTest, AutoExecuteFileStartsAnAutomaticRun) {
    const std::string path = input("Bridge.ABD");
    const fs::path file = config() / AUTO_EXECUTE_FILE_NAME;
    // The path is quoted and ends in CR LF. Neither may reach the program's file name, which the
    // comparison with the bare path proves.
    write_file_bytes(file, "\"" + path + "\"\r\n");
    ::chmod(file.c_str(), 0600);
    install({});
    EXPECT_EQ(run(), EXIT_COMPLETED);
    // The file is used up by the run, so the next start does not repeat it.
    EXPECT_FALSE(fs::exists(file));
    // Mode 2 is reached without a command-line option, which is also why the menus are not reduced
    // below.
    EXPECT_EQ(program->shell.RUN_MODE, 2);
    EXPECT_EQ(calls.analysed, std::vector<std::string>{path});
    EXPECT_EQ(calls.execute_requested, std::vector<bool>{true});
    EXPECT_EQ(scripted->menus().size(), 10u) << "menus 9 and 10 stay";
}

TEST_F(MainProgramTest, AutoExecuteFileWritableByOthersIsReportedAndLeft) {
    const fs::path file = config() / AUTO_EXECUTE_FILE_NAME;
    write_file_bytes(file, input("Bridge.abd") + "\r\n");
    ::chmod(file.c_str(), 0622);
    install({});
    // The program goes on as an interactive start. No user action is queued, so it ends without
    // having analysed anything.
    EXPECT_EQ(run(), EXIT_INPUT_ERROR) << "nobody can choose an input";
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(calls.analysed.empty());
    bool reported = false;
    // The message must name the file as well as the subject, and both have to stand in the same
    // line.
    for (const std::string& line : scripted->lines(0))
        reported = reported || (line.find(sj("自動実行ファイル")) != std::string::npos &&
                                line.find(file.string()) != std::string::npos);
    EXPECT_TRUE(reported);
}

// ---------------------------------------------------------------- runs from the command line

TEST_F(MainProgramTest, CommandLineRunsAnalyseOnceAndEnd) {
    struct Case {
        const char* option;
        int mode;
        bool execute;
    };
    // Mode 3 is the one case that does not request execution by itself. "B" behaves like a run
    // without an option.
    for (const Case& c : {Case{nullptr, 1, true}, Case{"a", 2, true}, Case{"b", 3, false}, Case{"B", 1, true}}) {
        calls = Calls{};
        // The flags are global and outlive the program object, so those left by the preceding case
        // would otherwise colour this one.
        request_flags().reset();
        const std::string path = input("Bridge.abd");
        std::vector<std::string> args{path};
        if (c.option) args.push_back(c.option);
        install(args);
        EXPECT_EQ(run(), EXIT_COMPLETED) << (c.option ? c.option : "-");
        EXPECT_EQ(program->shell.RUN_MODE, c.mode);
        // An assertion, because the next lines read element 0 and must not do so on an empty
        // vector.
        ASSERT_EQ(calls.analysed.size(), 1u);
        EXPECT_EQ(calls.execute_requested[0], c.execute);
        // During the run: Display on, Open off, Execute on, Re-open off, Close off.
        EXPECT_EQ(calls.menu_states[0], "+-+--");
    }
}

TEST_F(MainProgramTest, RefusedCommandLineInputWithNobodyToChooseEndsWithStatusOne) {
    write_file_bytes(dir / "notes.txt", "1\r\n");
    install({(dir / "notes.txt").string()});
    EXPECT_EQ(run(), EXIT_INPUT_ERROR);
    EXPECT_TRUE(calls.analysed.empty());
    // log_text is compared with plain literals, unlike the window lines, which need sj.
    EXPECT_NE(scripted->log_text().find("message_box|入力 Error|"), std::string::npos);
}

// A card-image input the conversion refuses (one line, no title card): the
// box names the reason, the editor is not started, and the command-line run
// ends as an input error.
TEST_F(MainProgramTest, RefusedCardImageInputEndsACommandLineRunWithStatusOne) {
    const std::string path = input("Bridge.ucg");
    install({path});
    // Replaces the recording hooks with the real ones after install has set them, so preparation
    // and conversion really happen here and calls stays empty.
    program->hooks = default_shell_hooks();
    EXPECT_EQ(run(), EXIT_INPUT_ERROR);
    const std::string log = scripted->log_text();
    EXPECT_NE(log.find("message_box|PRESS <ENTER> KEY TO Exit ...See *.CHK |この *.UCG ファイルが変換できません."),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("run_editor_and_wait"), std::string::npos);
    // The name comes from the real preparation step, and the listing on disk must carry the
    // detailed reason.
    EXPECT_NE(read_file_bytes(program->files.WORK_FILE_NAME[WF_CHK]).find("fewer than two lines"), std::string::npos);
}

// ---------------------------------------------------------------- the idle loop

TEST_F(MainProgramTest, RecentFileChosenWhileIdleIsAnalysedAndTheMenusComeBack) {
    const std::string path = input("bridge.Inp");
    // The list begins with the number of entries, followed by one path per line.
    write_file_bytes(config() / RECENT_FILE_LIST_NAME, "1\r\n" + path + "\r\n");
    install({});
    // The File menu has four fixed items, counting the separator, so recent file 1 is item 5.
    on_next_move([this] { EXPECT_TRUE(scripted->choose_menu(MENU_FILE, 5)); });
    // Once the queue is empty nobody can choose again. The status is then that of the finished
    // run; without an analysis it would be an input error.
    EXPECT_EQ(run(), EXIT_COMPLETED) << "the run has ended when nobody can choose again";

    EXPECT_EQ(calls.analysed, std::vector<std::string>{path});
    // An input opened from the menu is not executed at once, in contrast to one named on the
    // command line.
    EXPECT_EQ(calls.execute_requested, std::vector<bool>{false});
    EXPECT_EQ(calls.menu_states[0], "+-+--");
    // After the run: Open, Re-open, Close and the recent file enabled again.
    EXPECT_EQ(menu_state(), "+++++");
    EXPECT_TRUE(enabled(MENU_FILE, 5));
    EXPECT_TRUE(request_flags().STOP_REQUESTED.load());
    EXPECT_FALSE(request_flags().INPUT_OPEN.load());
    EXPECT_EQ(from_cp932(scripted->progress_text()), "Filename = " + path);
    // The idle prompt has to be put back after the run, because the wait starts again.
    EXPECT_EQ(scripted->mouse_wait_text(), mouse_wait_text());
}

TEST_F(MainProgramTest, OpenDialogChoiceIsAnalysed) {
    const std::string path = input("deck.uCg");
    install({});
    scripted->script_file_choice(path);
    on_next_move([this] { EXPECT_TRUE(scripted->choose_menu(MENU_FILE, 1)); });
    EXPECT_EQ(run(), EXIT_COMPLETED);
    EXPECT_EQ(calls.analysed, std::vector<std::string>{path});
    // The extension is recognised whatever its case, but is stored as written.
    EXPECT_EQ(program->shell.INPUT_EXTENSION, ".uCg");
}

TEST_F(MainProgramTest, FileExitWhileIdleEndsAtOnceWithStatusZero) {
    install({});
    on_next_move([this] { EXPECT_TRUE(scripted->choose_menu(MENU_FILE, 2)); });
    scripted->script_mouse_event(MouseEvent::Move, 20, 20);  // never reached
    EXPECT_EQ(run(), EXIT_COMPLETED);
    // The second move is still in the queue, so the exit took effect before another wait began.
    EXPECT_FALSE(scripted->script_done()) << "the program ended at the first wake";
}

TEST_F(MainProgramTest, WakeWithoutAMouseEventIsNotAClick) {
    install({});
    scripted->script_mouse_wake();
    scripted->script_mouse_event(MouseEvent::RightDown, 5, 5);  // not a kind the idle loop waits for
    EXPECT_EQ(run(), EXIT_INPUT_ERROR);
    // Both entries were consumed and the loop went on waiting after each, so neither was taken as
    // a choice.
    EXPECT_TRUE(scripted->script_done());
    EXPECT_TRUE(calls.analysed.empty());
}

TEST_F(MainProgramTest, ExitFileWhileIdleDoesNotBlockLaterFontCommands) {
    install({});
    scripted->script_message_answer(MessageAnswer::Yes);
    on_next_move([this] { EXPECT_TRUE(scripted->choose_menu(MENU_ANALYSIS, 3)); });
    // Font commands are dropped while the mailbox is full. Had the loop left the earlier stop
    // request in it, this choice would be lost and the dialog count would stay 0.
    on_next_move([this] {
        EXPECT_FALSE(request_flags().MENU_REQUEST_PENDING.load()) << "the idle loop emptied the mailbox";
        EXPECT_TRUE(scripted->choose_menu(MENU_SETTING, 5));
    });
    EXPECT_EQ(run(), EXIT_INPUT_ERROR);
    EXPECT_EQ(calls.font_dialogs, 1);
    EXPECT_FALSE(request_flags().MENU_REQUEST_PENDING.load());
    EXPECT_FALSE(request_flags().FONT_DIALOG_REQUESTED.load());
}

TEST_F(MainProgramTest, WindowCloseAndCheckListingWhileIdle) {
    const std::string path = input("Bridge.abd");
    write_file_bytes(config() / RECENT_FILE_LIST_NAME, "1\r\n" + path + "\r\n");
    install({});
    // Three moves follow one another: the first opens an input, the second asks for its check
    // listing, and the third closes its window.
    on_next_move([this] { scripted->choose_menu(MENU_FILE, 5); });
    // After the analysis: the check listing, then the input's window closed.
    on_next_move([this] {
        EXPECT_TRUE(scripted->choose_menu(MENU_CHECK_LISTING, 1));
        // The request flag is still set at this point, because the loop handles it after the
        // callback returns.
        EXPECT_EQ(scripted->close_frame(), FrameClose::Swallow) << "not while the editor may be open";
    });
    on_next_move([this] {
        EXPECT_FALSE(request_flags().CHECK_LISTING_REQUESTED.load()) << "cleared when the editor closed";
        scripted->focus_window(1);
        EXPECT_TRUE(scripted->choose_menu(MENU_WINDOW, 1));
        EXPECT_FALSE(request_flags().MENU_REQUEST_PENDING.load()) << "Close leaves the mailbox alone";
    });
    EXPECT_EQ(run(), EXIT_COMPLETED);

    const std::string log = scripted->log_text();
    const auto editor = log.find("run_editor_and_wait|" + (dir / "run.CHK").string());
    ASSERT_NE(editor, std::string::npos) << log;
    // The search runs backwards from the editor's start, so the warning title must have been set
    // before the editor opened.
    EXPECT_NE(log.rfind("set_menu_text|10|0|Japaness/English   メモ帳終了してください！！！！！！", editor),
              std::string::npos);
    // The line end matters: the plain title is also the beginning of the warning title and would
    // match it without that.
    EXPECT_NE(log.find("set_menu_text|10|0|Japaness/English\n", editor), std::string::npos);
    EXPECT_NE(log.find("close_window|1"), std::string::npos);
    EXPECT_FALSE(scripted->window_state(1).open);
    // Path and unit are both cleared, so that no later command refers to a window that is gone.
    EXPECT_TRUE(program->shell.WINDOW_INPUT_PATH[1].empty());
    EXPECT_EQ(program->files.TEXT_WINDOW_UNIT, 0);
}

TEST_F(MainProgramTest, ReopenTakesThePathOfTheFocusedWindow) {
    const std::string path = input("Bridge.abd");
    write_file_bytes(config() / RECENT_FILE_LIST_NAME, "1\r\n" + path + "\r\n");
    install({});
    on_next_move([this] { scripted->choose_menu(MENU_FILE, 5); });
    // The recent-file item is not used a second time, so the second analysis can have got its path
    // from the window alone.
    on_next_move([this] {
        scripted->focus_window(1);
        EXPECT_TRUE(scripted->choose_menu(MENU_ANALYSIS, 2));
    });
    EXPECT_EQ(run(), EXIT_COMPLETED);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(calls.analysed, (std::vector<std::string>{path, path}));
}

// ---------------------------------------------------------------- frame close

TEST_F(MainProgramTest, FrameCloseAsksOnlyDuringACalculation) {
    install({});
    RequestFlags& f = request_flags();

    // Idle: allowed, and the user thread is asked to end.
    EXPECT_EQ(handle_frame_close(), FrameClose::Allow);
    EXPECT_TRUE(f.EXIT_REQUESTED.load());
    EXPECT_TRUE(f.STOP_REQUESTED.load());
    EXPECT_EQ(scripted->log_text().find("message_box"), std::string::npos);

    // A calculation runs: the question; Cancel changes nothing.
    f.reset();
    f.FRAME_CLOSE_ALLOWED.store(false);
    scripted->script_message_answer(MessageAnswer::Cancel);
    EXPECT_EQ(handle_frame_close(), FrameClose::Swallow);
    EXPECT_NE(scripted->log_text().find("message_box|ORTELAN_SOLVERX|Are you sure that you want to exit the program|"
                                        "ok_cancel|information|default=3|system|=cancel"),
              std::string::npos)
        << scripted->log_text();
    EXPECT_FALSE(f.EXIT_REQUESTED.load());
    EXPECT_FALSE(f.STOP_REQUESTED.load());

    // OK: the calculation stops at its next check and the program ends; the frame stays meanwhile.
    scripted->script_message_answer(MessageAnswer::Ok);
    EXPECT_EQ(handle_frame_close(), FrameClose::Swallow);
    EXPECT_TRUE(f.EXIT_REQUESTED.load());
    EXPECT_TRUE(f.STOP_REQUESTED.load());
    // Granting the permission here is what lets the next close through without a question, so no
    // further answer is scripted.
    EXPECT_TRUE(f.FRAME_CLOSE_ALLOWED.load());
    // A second close is then allowed at once.
    EXPECT_EQ(handle_frame_close(), FrameClose::Allow);
}

}  // namespace
}  // namespace ortelan
