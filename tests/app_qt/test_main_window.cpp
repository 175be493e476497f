// The main program in the real window (Qt's offscreen platform): the menus
// it builds, the callbacks clicked on the GUI thread while the user thread
// waits or calculates, the Open dialog and its name check, the recent-file
// list, the auto-execute file and the frame's close. Each test is one run of
// the program; a person thread reads the widgets and clicks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QMainWindow>
#include <QScreen>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "model/input_stop.h"
#include "model/request_flags.h"
#include "model/work_files.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "shell/input_choice.h"
#include "shell/menus.h"
#include "support/test_support.h"
#include "window_program.h"

namespace ortelan {
namespace {

using test::AnalysisRecord;
using test::read_file_bytes;
using test::sj;
using test::TempDir;
using test::WindowProgram;
using test::write_file_bytes;
namespace fs = std::filesystem;
using Items = std::vector<std::string>;

const std::string VERSION = "Ver20110808";

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        request_flags().reset();
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_config_ = old;
        // The update check, the recent-file list and the auto-execute file
        // live here; without update-server.conf the check fails at once.
        ::setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);
        fs::create_directories(config());
    }
    void TearDown() override {
        request_flags().reset();
        if (saved_config_)
            ::setenv("XDG_CONFIG_HOME", saved_config_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    fs::path config() const { return dir / "cfg" / "ortelan-solverx"; }
    // An input file with one line of data.
    std::string input(const std::string& name) const {
        const fs::path path = dir / name;
        fs::create_directories(path.parent_path());
        write_file_bytes(path, "'two girders'\r\n1 2 3\r\n");
        return path.string();
    }
    void write_recent_list(const std::string& text) const { write_file_bytes(config() / RECENT_FILE_LIST_NAME, text); }

    TempDir dir;
    std::optional<std::string> saved_config_;
};

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The Display menu as the menu table gives it: text and request flag (0 a separator).
struct DisplayItem {
    const char* text;
    int flag;
};
const DisplayItem DISPLAY_MENU[] = {
    {"&Pre.screen(前回画面)", 1}, {"&Zoom in   (局部拡大)", 2}, {"&Translate (画面移動)", 3},
    {"&Zoom in  (拡大1.25)", 4},   {"&Zoom out (縮小0.80)", 5}, {"", 0},
    {"&Translate(移動上↑)", 6},   {"&Translate(移動上↓)", 7},  {"", 0},
    {"&Translate(移動上←)", 8},   {"&Translate(移動上→)", 9},  {"", 0},
    {"&X Rotate (回転+15ﾟ)", 10},  {"&X Rotate (回転-15ﾟ)", 13}, {"", 0},
    {"&Y Rotate (回転+15ﾟ)", 11},  {"&Y Rotate (回転-15ﾟ)", 14}, {"", 0},
    {"&Z Rotate (回転+15ﾟ)", 12},  {"&Z Rotate (回転-15ﾟ)", 15}, {"", 0},
    {"&Zoom scale(拡大縮小)", 16}, {"&Tran. scale(任意移動)", 17}, {"", 0},
    {"&Display_XY (平面001)", 19}, {"&Display_XZ (正面010)", 20}, {"&Display_YZ (側面100)", 21},
    {"", 0},                       {"&Display_ALL(全1 111)", 22}, {"&Display_XYZ(全2-111)", 23},
    {"&View pt coor. (視点)", 24},
};

// ---------------------------------------------------------------- start-up

TEST_F(MainWindowTest, StartUpBuildsTheTenMenusReadsTheRecentListAndTheLanguageTogglesTheTitles) {
    // The list announces three paths but holds two, one of them longer than
    // an item shows.
    const std::string near = input("near/Bridge.abd");
    const std::string far = input("far/" + std::string(140, 'x') + ".inp");
    write_recent_list("3\r\n" + near + "\r\n" + far + "\r\n");

    WindowProgram w;
    const int status = w.run([&] {
        ASSERT_TRUE(w.wait_until([&] { return w.started(); }));

        const Items titles = w.titles();
        ASSERT_EQ(titles.size(), 10u);
        EXPECT_EQ(Items(titles.begin(), titles.begin() + 6),
                  (Items{"&ファイル\u3000   ", "解析", "表示", "設定", "結果図示", "&Window"}));
        // The version and the note of the update check, which has no server.
        EXPECT_EQ(titles[6], VERSION + "\u3000最新版確認なし．更新サーバーが設定されていません (update-server.conf)");
        EXPECT_EQ(Items(titles.begin() + 7, titles.end()), (Items{"Ostrel", "&Open_CHK_file", "Japaness/English"}));

        EXPECT_EQ(w.items(MENU_FILE), (Items{"&Open", "E&xit", "&Print_screen", "", near + " ",
                                             far.substr(0, RECENT_FILE_ITEM_WIDTH) + " "}));
        EXPECT_EQ(w.items(MENU_ANALYSIS), (Items{"&Execute(計算)", "&Re_open_file(再開く)", "Exit-file(終了)"}));
        Items display;
        for (const DisplayItem& d : DISPLAY_MENU) display.push_back(d.text);
        EXPECT_EQ(w.items(MENU_DISPLAY), display);
        EXPECT_EQ(w.items(MENU_SETTING),
                  (Items{"&Set_font_size_XYZ(座標軸)", "&Set_font_size_name (桁名)", "&Set_font_size_NODE (節点)",
                         "&Set_font_size_ELEM (要素)", "&Set_font_size_OTHER(共通)"}));
        EXPECT_EQ(w.items(MENU_RESULT),
                  (Items{"Model \u3000\u3000\u3000\u3000\u3000 モデル図", "Deformation\u3000  変形図",
                         "Girder_Force\u3000 主桁断面力図", "Displacement\u3000主桁変位図"}));
        EXPECT_EQ(w.items(MENU_WINDOW), (Items{"&Close", "&Cascade", "&Tile", "&StatusBar"}));
        EXPECT_EQ(w.items(MENU_VERSION), Items{});
        EXPECT_EQ(w.items(MENU_MAKER), Items{});
        EXPECT_EQ(w.items(MENU_CHECK_LISTING), Items{"&Open_CHK_file"});
        EXPECT_EQ(w.items(MENU_LANGUAGE), Items{"Japaness/English"});

        // Idle before any input: File usable, Display and Execute/Re-open greyed.
        EXPECT_EQ(w.menu_state(), "-+--+");
        EXPECT_TRUE(w.enabled(MENU_FILE, 0));
        EXPECT_TRUE(w.enabled(MENU_FILE, 5));
        EXPECT_TRUE(w.enabled(MENU_FILE, 6));
        EXPECT_TRUE(w.enabled(MENU_ANALYSIS, 3));

        // The list was rewritten to hold what it could be read with, each path
        // as a record of 2048 bytes.
        const auto list = split_lines(read_file_bytes(config() / RECENT_FILE_LIST_NAME));
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(std::stoi(list[0]), 2);
        EXPECT_EQ(list[1], near + std::string(2048 - near.size(), ' '));
        EXPECT_EQ(list[2], far + std::string(2048 - far.size(), ' '));

        // The language item renames menus 1-5 and nothing else, back and forth.
        RequestFlags& f = request_flags();
        w.choose(MENU_LANGUAGE, 1);
        EXPECT_TRUE(f.MENU_LANGUAGE_ENGLISH.load());
        const Items english = w.titles();
        EXPECT_EQ(Items(english.begin(), english.begin() + 5),
                  (Items{"&File\u3000\u3000\u3000\u3000 ", "Analysis  ", "Display   ", "Setting   ", "Result    "}));
        EXPECT_EQ(Items(english.begin() + 5, english.end()), Items(titles.begin() + 5, titles.end()));
        w.choose(MENU_LANGUAGE, 1);
        EXPECT_FALSE(f.MENU_LANGUAGE_ENGLISH.load());
        const Items japanese = w.titles();
        EXPECT_EQ(Items(japanese.begin(), japanese.begin() + 5),
                  (Items{"&ファイル\u3000   ", "解析      ", "表示      ", "設定      ", "結果図示   "}));
        EXPECT_FALSE(f.MENU_REQUEST_PENDING.load()) << "the language item posts nothing";

        // Before any input has been accepted the check listing and the
        // drawings are refused.
        w.choose(MENU_CHECK_LISTING, 1);
        w.choose(MENU_RESULT, 1);
        EXPECT_FALSE(f.CHECK_LISTING_REQUESTED.load());
        EXPECT_FALSE(f.BUTTON_ON[2].load());
        EXPECT_FALSE(f.MENU_REQUEST_PENDING.load());

        w.choose(MENU_FILE, 2);  // Exit
    });
    EXPECT_EQ(status, EXIT_COMPLETED);
    EXPECT_TRUE(w.analyses().empty());
    EXPECT_TRUE(w.boxes().empty());
    EXPECT_TRUE(request_flags().EXIT_REQUESTED.load());
    EXPECT_FALSE(request_flags().MENU_REQUEST_PENDING.load()) << "File Exit posts nothing";
}

// ---------------------------------------------------------------- the Open dialog

TEST_F(MainWindowTest, OpenAcceptsTheThreeInputKindsAndRefusesOtherNamesWithTheInputErrorBox) {
    const std::string old = input("old/old.abd");
    write_recent_list("1\r\n" + old + "\r\n");
    const std::string accepted[] = {input("Bridge.ABD"), input("bridge.Inp"), input("deck.uCg")};
    const InputKind kinds[] = {InputKind::Grid, InputKind::GeneralModel, InputKind::CardImageGrid};
    const std::string refused[] = {input("notes.txt"), input("bridge.inpx")};
    const std::string wild = input("br*dge.inp");
    const std::string last = input("last.inp");

    WindowProgram w;
    RequestFlags& f = request_flags();
    const int status = w.run([&] {
        ASSERT_TRUE(w.wait_until([&] { return w.started(); }));
        std::size_t runs = 0;
        for (const std::string& path : accepted) {
            w.answer_dialog(path);
            w.choose(MENU_FILE, 1);
            ++runs;
            ASSERT_TRUE(w.wait_until([&] { return w.idle_after(runs); })) << path;
        }
        // The dialog: its title and filters; the first one starts in the
        // folder of the newest recent path, a later one at the last choice.
        const auto dialogs = w.dialogs();
        ASSERT_EQ(dialogs.size(), 3u);
        EXPECT_EQ(dialogs[0].title, "Input Your Filename");
        ASSERT_EQ(dialogs[0].filters.size(), 5u);
        EXPECT_EQ(dialogs[0].filters[0].description, "All Input Files(*.inp; *.abd; *.ucg)");
        EXPECT_EQ(dialogs[0].filters[0].patterns, "*.inp;*.abd;*.ucg");
        EXPECT_EQ(dialogs[0].filters[4].patterns, "*.*");
        EXPECT_EQ(dialogs[0].initial_name, (dir / "old").string() + "/*.inp; *.abd; *.ucg");
        EXPECT_EQ(dialogs[1].initial_name, accepted[0]);
        EXPECT_TRUE(w.boxes().empty());

        // Refused: the box names the path; nothing is chosen.
        EXPECT_NE(w.status_pane("status_text"), "どうぞ！");
        for (const std::string& path : refused) {
            w.answer_dialog(path);
            w.choose(MENU_FILE, 1);
            EXPECT_FALSE(f.FILE_CHOSEN.load()) << path;
            EXPECT_FALSE(f.INPUT_OPEN.load()) << path;
        }
        const auto boxes = w.boxes();
        ASSERT_EQ(boxes.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(boxes[i].caption, sj("入力 Error"));
            EXPECT_EQ(boxes[i].text, sj("入力ファイル名 (*.INP)を確認してください !") + refused[i] + " ");
            EXPECT_EQ(boxes[i].buttons, MessageButtons::Ok);
            EXPECT_EQ(boxes[i].icon, MessageIcon::Stop);
        }
        EXPECT_TRUE(w.wait_until([&] { return w.status_pane("status_text") == "どうぞ！"; }));

        // A base name with "*": dropped without a word.
        w.answer_dialog(wild);
        w.choose(MENU_FILE, 1);
        EXPECT_EQ(w.boxes().size(), 2u);
        EXPECT_FALSE(f.FILE_CHOSEN.load());

        // The next accepted name is the next analysis: nothing refused got there.
        w.answer_dialog(last);
        w.choose(MENU_FILE, 1);
        ASSERT_TRUE(w.wait_until([&] { return w.idle_after(runs + 1); }));

        w.close_frame();  // idle: closes without a question
    });
    EXPECT_EQ(status, EXIT_COMPLETED);
    const std::vector<AnalysisRecord> runs = w.analyses();
    ASSERT_EQ(runs.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(runs[i].input, accepted[i]);
        EXPECT_EQ(input_kind(runs[i].extension), kinds[i]) << accepted[i];
        EXPECT_EQ(runs[i].run_mode, 0);
        EXPECT_FALSE(runs[i].execute);
    }
    EXPECT_EQ(runs[3].input, last);
    EXPECT_EQ(w.boxes().size(), 2u) << "the frame closed without a question";
}

// ---------------------------------------------------------------- during a calculation

TEST_F(MainWindowTest, DuringACalculationEachCallbackSetsItsFlagAndTheFrameCloseAsks) {
    const std::string path = input("Bridge.abd");
    write_recent_list("1\r\n" + path + "\r\n");

    WindowProgram w;
    RequestFlags& f = request_flags();
    std::atomic<bool> calculating{false};
    // The stand-in calculation runs until a stop is asked for, and ends the
    // program when an exit was asked for too, as the driver does.
    w.calculation = [&](ShellState&) {
        f.FRAME_CLOSE_ALLOWED.store(false);
        calculating = true;
        while (!f.STOP_REQUESTED.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (f.EXIT_REQUESTED.load()) end_program(EXIT_USER_STOPPED, "stopped");
        f.FRAME_CLOSE_ALLOWED.store(true);
    };

    // The flags a callback may set (the mailbox apart), by name.
    const auto raised = [&] {
        std::vector<std::string> names;
        const std::pair<const char*, std::atomic<bool>*> single[] = {
            {"EXECUTE", &f.EXECUTE_REQUESTED},
            {"REOPEN", &f.REOPEN_REQUESTED},
            {"STOP", &f.STOP_REQUESTED},
            {"EXIT", &f.EXIT_REQUESTED},
            {"CHECK_LISTING", &f.CHECK_LISTING_REQUESTED},
            {"FONT_DIALOG", &f.FONT_DIALOG_REQUESTED},
            {"FONT_XYZ", &f.Set_font_size_XYZ_is_Selected},
            {"FONT_NAME", &f.Set_font_size_name_GIRDER_is_Selected},
            {"FONT_NODE", &f.Set_font_size_NODE_is_Selected},
            {"FONT_ELEM", &f.Set_font_size_ELEM_is_Selected},
            {"WINDOW_CLOSE", &f.WINDOW_CLOSE_REQUESTED},
        };
        for (auto [name, flag] : single)
            if (flag->load()) names.push_back(name);
        for (int k = 1; k <= NUMBER_DISPLAY_COMMANDS; ++k)
            if (f.DISPLAY_COMMAND_FLAGS[static_cast<std::size_t>(k)].load())
                names.push_back("DISPLAY_" + std::to_string(k));
        for (int k = 1; k <= 7; ++k)
            if (f.BUTTON_ON[static_cast<std::size_t>(k)].load()) names.push_back("BUTTON_" + std::to_string(k));
        return names;
    };
    // Plays the part of the views: every request taken, the mailbox emptied.
    const auto take_requests = [&] {
        for (auto* flag : {&f.MENU_REQUEST_PENDING, &f.EXECUTE_REQUESTED, &f.CHECK_LISTING_REQUESTED,
                           &f.FONT_DIALOG_REQUESTED, &f.Set_font_size_XYZ_is_Selected,
                           &f.Set_font_size_name_GIRDER_is_Selected, &f.Set_font_size_NODE_is_Selected,
                           &f.Set_font_size_ELEM_is_Selected})
            flag->store(false);
        for (auto& flag : f.DISPLAY_COMMAND_FLAGS) flag.store(false);
        for (auto& flag : f.BUTTON_ON) flag.store(false);
    };

    struct Case {
        int menu, item;
        std::vector<std::string> raised;
        bool mailbox;
    };
    std::vector<Case> cases = {
        {MENU_ANALYSIS, 1, {"EXECUTE"}, true},
        {MENU_CHECK_LISTING, 1, {"CHECK_LISTING"}, true},
        {MENU_RESULT, 1, {"BUTTON_2"}, true},
        {MENU_RESULT, 2, {"BUTTON_3"}, true},
        {MENU_RESULT, 3, {"BUTTON_4"}, true},
        {MENU_RESULT, 4, {"BUTTON_5"}, true},
        {MENU_SETTING, 1, {"FONT_DIALOG", "FONT_XYZ"}, true},
        {MENU_SETTING, 2, {"FONT_DIALOG", "FONT_NAME"}, true},
        {MENU_SETTING, 3, {"FONT_DIALOG", "FONT_NODE"}, true},
        {MENU_SETTING, 4, {"FONT_DIALOG", "FONT_ELEM"}, true},
        {MENU_SETTING, 5, {"FONT_DIALOG"}, true},
        {MENU_LANGUAGE, 1, {}, false},
        {MENU_LANGUAGE, 1, {}, false},
    };
    for (int i = 0; i < NUMBER_DISPLAY_ITEMS; ++i)
        if (DISPLAY_MENU[i].flag)
            cases.push_back({MENU_DISPLAY, i + 1, {"DISPLAY_" + std::to_string(DISPLAY_MENU[i].flag)}, true});

    const int status = w.run([&] {
        ASSERT_TRUE(w.wait_until([&] { return w.started(); }));
        w.choose(MENU_FILE, 5);  // the recent file
        ASSERT_TRUE(w.wait_until([&] { return calculating.load(); }));
        EXPECT_FALSE(w.enabled(MENU_FILE, 5)) << "recent files greyed during the run";
        EXPECT_FALSE(w.enabled(MENU_WINDOW, 1)) << "Window Close greyed during the run";

        for (const Case& c : cases) {
            take_requests();
            // The drawing items switch the other drawings off.
            if (c.menu == MENU_RESULT)
                for (int b = 1; b <= 5; ++b) f.BUTTON_ON[static_cast<std::size_t>(b)].store(true);
            w.choose(c.menu, c.item);
            EXPECT_EQ(raised(), c.raised) << c.menu << "," << c.item;
            EXPECT_EQ(f.MENU_REQUEST_PENDING.load(), c.mailbox) << c.menu << "," << c.item;
        }
        EXPECT_FALSE(f.MENU_LANGUAGE_ENGLISH.load());

        // Display and font commands are dropped while the mailbox is full.
        take_requests();
        f.MENU_REQUEST_PENDING.store(true);
        w.choose(MENU_DISPLAY, 1);
        w.choose(MENU_SETTING, 1);
        EXPECT_EQ(raised(), std::vector<std::string>{});
        take_requests();

        // Exit-file answered No: nothing.
        w.answer_box(MessageAnswer::No);
        w.choose(MENU_ANALYSIS, 3);
        EXPECT_EQ(raised(), std::vector<std::string>{});
        EXPECT_FALSE(f.MENU_REQUEST_PENDING.load());

        // Closing the frame while the calculation runs asks first; Cancel
        // leaves everything as it was.
        w.answer_box(MessageAnswer::Cancel);
        w.close_frame();
        EXPECT_TRUE(w.frame_visible());
        EXPECT_EQ(raised(), std::vector<std::string>{});
        EXPECT_TRUE(calculating.load());
        // While the check listing is open in the editor the close is swallowed unasked.
        f.CHECK_LISTING_REQUESTED.store(true);
        const std::size_t asked = w.boxes().size();
        w.close_frame();
        EXPECT_EQ(w.boxes().size(), asked);
        f.CHECK_LISTING_REQUESTED.store(false);
        // OK: the calculation is asked to stop and the program to end.
        w.answer_box(MessageAnswer::Ok);
        w.close_frame();
        EXPECT_TRUE(f.FRAME_CLOSE_ALLOWED.load());
    });
    EXPECT_EQ(status, EXIT_USER_STOPPED);
    EXPECT_TRUE(f.STOP_REQUESTED.load());
    EXPECT_TRUE(f.EXIT_REQUESTED.load());

    const std::vector<AnalysisRecord> runs = w.analyses();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].input, path);
    EXPECT_EQ(runs[0].menus, "+-+--") << "Display on, Open off, Execute on, Re-open off, Close off";

    const auto boxes = w.boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "Are you sure to stop ? ");
    EXPECT_EQ(boxes[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(boxes[0].icon, MessageIcon::Question);
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(boxes[i].text, "Are you sure that you want to exit the program");
        EXPECT_EQ(boxes[i].caption, "ORTELAN_SOLVERX");
        EXPECT_EQ(boxes[i].buttons, MessageButtons::OkCancel);
        EXPECT_EQ(boxes[i].icon, MessageIcon::Information);
        EXPECT_EQ(boxes[i].default_button, 3);
        EXPECT_EQ(boxes[i].modality, Modality::System);
    }
}

// ---------------------------------------------------------------- after a run

TEST_F(MainWindowTest, AfterAnInteractiveRunTheMenusComeBackAndReopenAndCloseActOnTheInputsWindow) {
    const std::string path = input("Bridge.abd");
    const std::string other = input("other.inp");
    write_recent_list("2\r\n" + other + "\r\n" + path + "\r\n");

    WindowProgram w;
    const int status = w.run([&] {
        ASSERT_TRUE(w.wait_until([&] { return w.started(); }));
        w.choose(MENU_FILE, 6);  // the second recent file
        ASSERT_TRUE(w.wait_until([&] { return w.idle_after(1); }));
        EXPECT_EQ(w.menu_state(), "+++++");
        // The run put its input first in the list and in the menu.
        EXPECT_EQ(w.items(MENU_FILE), (Items{"&Open", "E&xit", "&Print_screen", "", path + " ", other + " "}));
        EXPECT_TRUE(w.enabled(MENU_FILE, 5));
        const std::string window = (dir / "Bridge.abd").string() + " ";
        EXPECT_EQ(w.windows(), (Items{"ORTELAN_SOLVERX", window}));

        w.choose(MENU_ANALYSIS, 2);  // Re-open: the focused window's input again
        ASSERT_TRUE(w.wait_until([&] { return w.idle_after(2); }));
        EXPECT_EQ(w.windows(), (Items{"ORTELAN_SOLVERX", window})) << "the input keeps its window";

        w.choose(MENU_WINDOW, 1);  // Close: the focused input window goes
        EXPECT_TRUE(w.wait_until([&] { return w.windows() == Items{"ORTELAN_SOLVERX"}; }));

        w.choose(MENU_FILE, 2);
    });
    EXPECT_EQ(status, EXIT_COMPLETED);
    const std::vector<AnalysisRecord> runs = w.analyses();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].input, path);
    EXPECT_EQ(runs[1].input, path);
}

// ---------------------------------------------------------------- unattended starts

TEST_F(MainWindowTest, AutoExecuteFileIsReadAndDeletedAndItsInputAnalysed) {
    const std::string path = input("Bridge.ABD");
    const fs::path file = config() / AUTO_EXECUTE_FILE_NAME;
    write_file_bytes(file, "'" + path + "'\r\n");
    ::chmod(file.c_str(), 0600);

    WindowProgram w;
    EXPECT_EQ(w.run([] {}), EXIT_COMPLETED) << "the run ends after its analysis";
    EXPECT_FALSE(fs::exists(file));
    const std::vector<AnalysisRecord> runs = w.analyses();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].input, path);
    EXPECT_EQ(runs[0].run_mode, 2);
    EXPECT_TRUE(runs[0].execute);
}

// An input error in a window run where no editor can be started: the stop
// box names the check listing, the program shows the listing itself (here
// closed at once, as the boxes are answered) and the run ends with status 1.
TEST_F(MainWindowTest, InputErrorBoxNamesTheCheckListing) {
    const std::string path = input("Bridge.abd");
    const fs::path listing = dir / "Bridge_計算結果" / "Bridge.CHK";
    const char* earlier = std::getenv("VISUAL");
    const std::optional<std::string> kept = earlier ? std::optional<std::string>(earlier) : std::nullopt;
    ::setenv("VISUAL", "/nonexistent/ortelan-editor", 1);
    WindowProgram w({path, "a"});
    w.calculation = [&](ShellState&) {
        WorkFileSet files;
        fs::create_directories(listing.parent_path());
        files.WORK_FILE_NAME[WF_CHK] = listing;
        files.WORK_FILE_NAME_TEXT[WF_CHK] = sj(listing.string());
        ASSERT_TRUE(files.chk().open(listing));
        files.chk().write_line(" Error:  The Material of ELEMENT is unknown");
        stop_on_input_error(files, "Error in Your Data, See *.chk & Correct *.ABD, Then try again !  ",
                            "PRESS <ENTER> KEY TO Exit ...");
    };
    const int status = w.run([] {});
    if (kept)
        ::setenv("VISUAL", kept->c_str(), 1);
    else
        ::unsetenv("VISUAL");
    EXPECT_EQ(status, EXIT_INPUT_ERROR);
    const std::vector<MessageBoxRequest> boxes = w.boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(
        boxes.back().text,
        "Error in Your Data, See *.chk & Correct *.ABD, Then try again !  \n\nCheck listing: " + sj(listing.string()));
}

TEST_F(MainWindowTest, CommandLineOptionGivesTheSmallFrameAndRemovesMenusNineAndTen) {
    const std::string path = input("deck.ucg");
    WindowProgram w({path, "auto"});
    Items titles;
    QSize size;
    QPoint place, expected_place;
    w.calculation = [&](ShellState&) {
        titles = w.titles();
        w.gui([&] {
            QMainWindow* frame = w.window().frame();
            size = frame->size();
            place = frame->pos();
            const QRect screen = frame->screen()->availableGeometry();
            expected_place = QPoint((screen.width() - 700) / 2, (screen.height() - 240) / 2 - 50);
        });
    };
    EXPECT_EQ(w.run([] {}), EXIT_COMPLETED);
    ASSERT_EQ(w.analyses().size(), 1u);
    EXPECT_EQ(w.analyses()[0].run_mode, 2);
    EXPECT_EQ(titles, (Items{"&ファイル\u3000   ", "解析", "表示", "設定", "結果図示", "&Window", VERSION,
                             "auto自動計算中"}));
    EXPECT_EQ(size, QSize(700, 240));
    EXPECT_EQ(place, expected_place);
}

}  // namespace
}  // namespace ortelan
