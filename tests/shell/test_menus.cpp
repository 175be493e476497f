/*
 * Checks the menus from their creation to their greying and retitling, by choosing items on a
 * scripted platform and reading the global request flags afterwards. A menu callback does not do
 * the work itself in most cases: it sets a flag, marks the one-place mailbox as full where that
 * applies, and wakes the user thread. The tests turn the flags into a single text, so a flag set
 * by mistake shows up as well as a missing one. The fixture builds the menus before each test, and
 * tests that need recent files or titles supply a ShellState of their own.
 */
#include "shell/menus.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/request_flags.h"
#include "runtime/cp932.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

using test::sj;

// Gives each test freshly built menus and helpers that read them back. Menus and items are
// numbered from 1, as in the calls under test.
class MenuTest : public test::ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        INITIALSETTINGS(choice);
        // Building the menus writes to the log too; clearing it leaves just what the test itself
        // causes.
        scripted->clear_log();
    }

    std::vector<std::string> item_texts(int menu) const {
        std::vector<std::string> texts;
        const auto menus = scripted->menus();
        for (const auto& item : menus[static_cast<std::size_t>(menu - 1)].items)
            texts.push_back(item.separator ? "---" : from_cp932(item.text));
        return texts;
    }
    std::string title(int menu) const {
        return from_cp932(scripted->menus()[static_cast<std::size_t>(menu - 1)].title);
    }
    int wakes() const {
        const auto log = scripted->log();
        // Counts whole log entries equal to this text, so it covers the time since the log was
        // last cleared.
        return static_cast<int>(std::count(log.begin(), log.end(), "wake_user_thread"));
    }

    InputChoice choice;
};

TEST_F(MenuTest, StartUpBuildsTheTenMenusWithTheirTexts) {
    ASSERT_EQ(scripted->menus().size(), 10u);
    EXPECT_EQ(scripted->frame_state(), FrameState::Minimised);
    EXPECT_EQ(scripted->window_menu(), MENU_WINDOW);

    // Menus 1 and 7 both show the text for a running version check until later calls replace it.
    const std::vector<std::string> titles = {"&Version確認中", "解析",   "表示",          "設定",
                                             "結果図示",       "&Window", "&Version確認中", "Ostrel",
                                             "&Open_CHK_file", "Japaness/English"};
    for (int m = 1; m <= 10; ++m) EXPECT_EQ(title(m), titles[static_cast<std::size_t>(m - 1)]) << "menu " << m;

    using V = std::vector<std::string>;
    EXPECT_EQ(item_texts(MENU_FILE), (V{"&Open", "E&xit", "&Print_screen", "---"}));
    EXPECT_EQ(item_texts(MENU_ANALYSIS), (V{"&Execute(計算)", "&Re_open_file(再開く)", "Exit-file(終了)"}));
    // Of these 31 entries 8 are separators, so the number of an item and its place among the
    // commands drift apart: the last item is number 31 but the 23rd command.
    EXPECT_EQ(item_texts(MENU_DISPLAY),
              (V{"&Pre.screen(前回画面)", "&Zoom in   (局部拡大)", "&Translate (画面移動)", "&Zoom in  (拡大1.25)",
                 "&Zoom out (縮小0.80)", "---", "&Translate(移動上↑)", "&Translate(移動上↓)", "---",
                 "&Translate(移動上←)", "&Translate(移動上→)", "---", "&X Rotate (回転+15ﾟ)",
                 "&X Rotate (回転-15ﾟ)", "---", "&Y Rotate (回転+15ﾟ)", "&Y Rotate (回転-15ﾟ)", "---",
                 "&Z Rotate (回転+15ﾟ)", "&Z Rotate (回転-15ﾟ)", "---", "&Zoom scale(拡大縮小)",
                 "&Tran. scale(任意移動)", "---", "&Display_XY (平面001)", "&Display_XZ (正面010)",
                 "&Display_YZ (側面100)", "---", "&Display_ALL(全1 111)", "&Display_XYZ(全2-111)",
                 "&View pt coor. (視点)"}));
    EXPECT_EQ(item_texts(MENU_SETTING),
              (V{"&Set_font_size_XYZ(座標軸)", "&Set_font_size_name (桁名)", "&Set_font_size_NODE (節点)",
                 "&Set_font_size_ELEM (要素)", "&Set_font_size_OTHER(共通)"}));
    EXPECT_EQ(item_texts(MENU_RESULT), (V{"Model \u3000\u3000\u3000\u3000\u3000 モデル図", "Deformation\u3000  変形図",
                                          "Girder_Force\u3000 主桁断面力図", "Displacement\u3000主桁変位図"}));
    EXPECT_EQ(item_texts(MENU_WINDOW), (V{"&Close", "&Cascade", "&Tile", "&StatusBar"}));
    // These two menus have no items; their titles alone carry the information.
    EXPECT_EQ(item_texts(MENU_VERSION), V{});
    EXPECT_EQ(item_texts(MENU_MAKER), V{});
    EXPECT_EQ(item_texts(MENU_CHECK_LISTING), V{"&Open_CHK_file"});
    EXPECT_EQ(item_texts(MENU_LANGUAGE), V{"Japaness/English"});

    const auto window_items = scripted->menus()[MENU_WINDOW - 1].items;
    // Close has no built-in window command, because the program handles it through a flag. The
    // other three are passed to the platform as commands.
    EXPECT_FALSE(window_items[0].command.has_value());
    EXPECT_EQ(window_items[1].command, WindowCommand::Cascade);
    EXPECT_EQ(window_items[2].command, WindowCommand::Tile);
    EXPECT_EQ(window_items[3].command, WindowCommand::ToggleStatusBar);
}

TEST_F(MenuTest, LanguageItemRenamesTheFiveMainTitlesAndBack) {
    // The item is a switch: each choice flips the language flag and writes the titles again, so
    // the second choice leads back to Japanese.
    ASSERT_TRUE(scripted->choose_menu(MENU_LANGUAGE, 1));
    EXPECT_TRUE(request_flags().MENU_LANGUAGE_ENGLISH.load());
    const std::vector<std::string> english = {"&File\u3000\u3000\u3000\u3000 ", "Analysis  ", "Display   ",
                                              "Setting   ", "Result    "};
    for (int m = 1; m <= 5; ++m) EXPECT_EQ(title(m), english[static_cast<std::size_t>(m - 1)]);

    ASSERT_TRUE(scripted->choose_menu(MENU_LANGUAGE, 1));
    EXPECT_FALSE(request_flags().MENU_LANGUAGE_ENGLISH.load());
    // The Japanese titles differ from those at start-up: menu 1 now has its real name, and the
    // others are padded with blanks.
    const std::vector<std::string> japanese = {"&ファイル\u3000   ", "解析      ", "表示      ", "設定      ",
                                               "結果図示   "};
    for (int m = 1; m <= 5; ++m) EXPECT_EQ(title(m), japanese[static_cast<std::size_t>(m - 1)]);
    // Menus 6 to 10 never change with the language.
    EXPECT_EQ(title(MENU_WINDOW), "&Window");
    EXPECT_EQ(title(MENU_MAKER), "Ostrel");
    EXPECT_EQ(title(MENU_LANGUAGE), "Japaness/English");
}

// The flags a callback may touch, read as one text for comparison.
std::string flag_picture() {
    // Names come out in the fixed order of the calls below and not in the order the flags were
    // set, so expected texts must follow it, as in "STOP EXIT".
    RequestFlags& f = request_flags();
    std::string s;
    auto put = [&s](const char* name, bool on) {
        // Adds a blank between names but not before the first, so no set flag gives an empty text.
        if (on) s += std::string(s.empty() ? "" : " ") + name;
    };
    put("PENDING", f.MENU_REQUEST_PENDING.load());
    put("FILE_CHOSEN", f.FILE_CHOSEN.load());
    put("EXECUTE", f.EXECUTE_REQUESTED.load());
    put("REOPEN", f.REOPEN_REQUESTED.load());
    put("STOP", f.STOP_REQUESTED.load());
    put("CHK", f.CHECK_LISTING_REQUESTED.load());
    put("FONT", f.FONT_DIALOG_REQUESTED.load());
    put("XYZ", f.Set_font_size_XYZ_is_Selected.load());
    put("GIRDER", f.Set_font_size_name_GIRDER_is_Selected.load());
    put("NODE", f.Set_font_size_NODE_is_Selected.load());
    put("ELEM", f.Set_font_size_ELEM_is_Selected.load());
    put("EXIT", f.EXIT_REQUESTED.load());
    put("WINDOW_CLOSE", f.WINDOW_CLOSE_REQUESTED.load());
    // The array flags are counted from 1 and element 0 is not read. Their numbers are part of the
    // text, so a wrong index is noticed.
    for (int k = 1; k <= 24; ++k)
        if (f.DISPLAY_COMMAND_FLAGS[static_cast<std::size_t>(k)].load()) s += " DISPLAY" + std::to_string(k);
    for (int k = 1; k <= 20; ++k)
        if (f.BUTTON_ON[static_cast<std::size_t>(k)].load()) s += " BUTTON" + std::to_string(k);
    for (int k = 1; k <= 16; ++k)
        if (f.RECENT_FILE_CHOSEN[static_cast<std::size_t>(k)].load()) s += " RECENT" + std::to_string(k);
    return s;
}

TEST_F(MenuTest, EachCallbackSetsItsFlagAndWhereDueTheMailbox) {
    struct Case {
        int menu, item;
        std::string flags;
    };
    // Display flags do not follow the item numbers. Item 14 is the eleventh command after three
    // separators yet sets flag 13, and item 16, the twelfth, sets flag 11.
    const Case cases[] = {
        {MENU_ANALYSIS, 1, "PENDING EXECUTE"},
        {MENU_ANALYSIS, 2, "PENDING FILE_CHOSEN REOPEN"},
        {MENU_DISPLAY, 1, "PENDING DISPLAY1"},
        {MENU_DISPLAY, 14, "PENDING DISPLAY13"},  // X rotate -15
        {MENU_DISPLAY, 16, "PENDING DISPLAY11"},  // Y rotate +15
        {MENU_DISPLAY, 31, "PENDING DISPLAY24"},
        {MENU_SETTING, 1, "PENDING FONT XYZ"},
        {MENU_SETTING, 2, "PENDING FONT GIRDER"},
        {MENU_SETTING, 3, "PENDING FONT NODE"},
        {MENU_SETTING, 4, "PENDING FONT ELEM"},
        {MENU_SETTING, 5, "PENDING FONT"},
        {MENU_RESULT, 1, "PENDING BUTTON2"},
        {MENU_RESULT, 2, "PENDING BUTTON3"},
        {MENU_RESULT, 3, "PENDING BUTTON4"},
        {MENU_RESULT, 4, "PENDING BUTTON5"},
        {MENU_WINDOW, 1, "WINDOW_CLOSE"},  // no mailbox
        {MENU_FILE, 2, "STOP EXIT"},       // File Exit: no mailbox, no question
        {MENU_CHECK_LISTING, 1, "PENDING CHK"},
    };
    for (const Case& c : cases) {
        // The flags are global, so each case starts from a clean set; otherwise the first request
        // would fill the mailbox and later display and font commands would be dropped.
        request_flags().reset();
        // With an accepted and open input the guards let each request through, so the case shows
        // the callback's own effect.
        request_flags().INPUT_FILE_ACCEPTED.store(true);
        request_flags().INPUT_OPEN.store(true);
        request_flags().BUTTON_ON[1].store(true);  // a drawing choice a Result item replaces
        scripted->clear_log();
        ASSERT_TRUE(scripted->choose_menu(c.menu, c.item));
        std::string expected = c.flags;
        // Items outside the Result menu must leave the earlier drawing choice alone. A Result item
        // clears it: Result 1 gives "PENDING BUTTON2" without BUTTON1.
        if (c.menu != MENU_RESULT) expected += " BUTTON1";
        EXPECT_EQ(flag_picture(), expected) << "menu " << c.menu << " item " << c.item;
        // A lower bound, because the test asks that the thread is woken and not how often.
        EXPECT_GE(wakes(), 1) << "menu " << c.menu << " item " << c.item << ": the user thread is woken";
    }
}

TEST_F(MenuTest, GuardsRefuseRequestsThatCannotBeServed) {
    RequestFlags& f = request_flags();
    // Before any input name was accepted: Execute, Re-open, the Result items
    // and the check listing do nothing.
    for (auto [menu, item] : {std::pair{MENU_ANALYSIS, 1}, {MENU_ANALYSIS, 2}, {MENU_RESULT, 1}, {MENU_CHECK_LISTING, 1}}) {
        // Choosing the item succeeds since it is not greyed; the refusal happens inside the
        // callback, which leaves every flag in the picture untouched.
        ASSERT_TRUE(scripted->choose_menu(menu, item));
        EXPECT_EQ(flag_picture(), "") << menu << "/" << item;
    }
    // A display command without an open input, or into a full mailbox, is dropped.
    ASSERT_TRUE(scripted->choose_menu(MENU_DISPLAY, 2));
    EXPECT_EQ(flag_picture(), "");
    // An open input is all the display command was waiting for. Accepting a file name is a
    // separate flag and is still unset here.
    f.INPUT_OPEN.store(true);
    ASSERT_TRUE(scripted->choose_menu(MENU_DISPLAY, 2));
    ASSERT_TRUE(scripted->choose_menu(MENU_DISPLAY, 4));  // the second is dropped
    // The first request survives and the later one leaves no trace, not even its own display flag.
    EXPECT_EQ(flag_picture(), "PENDING DISPLAY2");
    // A font command into a full mailbox is dropped too.
    ASSERT_TRUE(scripted->choose_menu(MENU_SETTING, 3));
    EXPECT_EQ(flag_picture(), "PENDING DISPLAY2");
    // The Analysis and Result items post regardless.
    f.INPUT_FILE_ACCEPTED.store(true);
    ASSERT_TRUE(scripted->choose_menu(MENU_ANALYSIS, 1));
    EXPECT_EQ(flag_picture(), "PENDING EXECUTE DISPLAY2");
}

TEST_F(MenuTest, RecentFileItemKeepsOnlyTheLastChoiceAndLeavesTheMailbox) {
    ShellState shell;
    // The count decides how many entries are used, and entries are numbered from 1. They are
    // appended after the four fixed items, so entry k becomes item 4 + k.
    shell.NUMBER_RECENT_FILES = 3;
    for (int i = 1; i <= 3; ++i) shell.RECENT_FILES[static_cast<std::size_t>(i)] = "/d/in" + std::to_string(i) + ".abd";
    append_recent_file_items(shell);
    // Item 5 chooses entry 1 and item 7 entry 3. The second choice must clear the first, or the
    // loop would find two files chosen.
    ASSERT_TRUE(scripted->choose_menu(MENU_FILE, 5));
    ASSERT_TRUE(scripted->choose_menu(MENU_FILE, 7));
    // PENDING is absent: the choice is announced by FILE_CHOSEN and the wake alone.
    EXPECT_EQ(flag_picture(), "FILE_CHOSEN RECENT3");
    EXPECT_GE(wakes(), 2);
}

TEST_F(MenuTest, ExitFileAsksAndStopsOnYesOnly) {
    scripted->script_message_answer(MessageAnswer::No);
    ASSERT_TRUE(scripted->choose_menu(MENU_ANALYSIS, 3));
    // No leaves no request behind, not even a full mailbox.
    EXPECT_EQ(flag_picture(), "");
    EXPECT_NE(scripted->log_text().find("message_box|ORTELAN_SOLVERX|Are you sure to stop ? |yes_no|question|"),
              std::string::npos)
        << scripted->log_text();

    // Set beforehand to show that Yes also withdraws a waiting re-open, which would otherwise
    // start the input again after the stop. The exit flag stays clear, so this item stops the run
    // and not the program.
    request_flags().REOPEN_REQUESTED.store(true);
    scripted->script_message_answer(MessageAnswer::Yes);
    ASSERT_TRUE(scripted->choose_menu(MENU_ANALYSIS, 3));
    EXPECT_EQ(flag_picture(), "PENDING STOP");
}

// Print_screen asks the window system to print and posts no request: it
// works while a calculation runs and while the mailbox is full.
TEST_F(MenuTest, PrintScreenAsksThePlatformToPrintAndTouchesNoFlag) {
    for (const bool pending : {false, true}) {
        request_flags().reset();
        request_flags().MENU_REQUEST_PENDING.store(pending);
        scripted->clear_log();
        ASSERT_TRUE(scripted->choose_menu(MENU_FILE, 3));
        // The complete log is compared, so a wake of the user thread would fail the test as well.
        EXPECT_EQ(scripted->log_text(), "choose_menu|1|3\nprint_active_window\n");
        EXPECT_EQ(flag_picture(), pending ? "PENDING" : "");
    }
}

TEST_F(MenuTest, GreyingFollowsTheRunAndItsEnd) {
    ShellState shell;
    // Two entries make File items 5 and 6, which have to follow the greying of Open.
    shell.NUMBER_RECENT_FILES = 2;
    shell.RECENT_FILES[1] = "/d/a.abd";
    shell.RECENT_FILES[2] = "/d/b.inp";
    append_recent_file_items(shell);
    auto enabled = [this](int menu, int item) {
        const auto m = scripted->menus()[static_cast<std::size_t>(menu - 1)];
        return item == 0 ? m.enabled : m.items[static_cast<std::size_t>(item - 1)].enabled;
    };

    // From here the calls come in the order of a session: before the check, after it, at the start
    // of a run and at its end. Each step builds on the state left by the one before.
    grey_menus_before_update_check();
    EXPECT_FALSE(enabled(MENU_FILE, 0));
    EXPECT_FALSE(enabled(MENU_DISPLAY, 0));
    EXPECT_FALSE(enabled(MENU_ANALYSIS, 1));
    EXPECT_FALSE(enabled(MENU_ANALYSIS, 2));
    // Exit-file stays usable throughout, as it is the way to stop.
    EXPECT_TRUE(enabled(MENU_ANALYSIS, 3));
    // A false result comes from the greyed menu itself; its items need not be greyed one by one.
    EXPECT_FALSE(scripted->choose_menu(MENU_FILE, 1)) << "a greyed menu cannot be opened";

    enable_file_menu_after_update_check();
    EXPECT_TRUE(enabled(MENU_FILE, 0));
    EXPECT_EQ(title(MENU_FILE), "&ファイル\u3000   ");

    set_menus_for_run_start(shell);
    EXPECT_TRUE(enabled(MENU_DISPLAY, 0));
    EXPECT_FALSE(enabled(MENU_FILE, 1));
    // During a run Open and the recent files are shut off, so no second input can be chosen, while
    // Exit stays available.
    EXPECT_TRUE(enabled(MENU_FILE, 2));
    // Execute becomes available with the run, since an input opened from the menus still waits for
    // it.
    EXPECT_TRUE(enabled(MENU_ANALYSIS, 1));
    EXPECT_FALSE(enabled(MENU_ANALYSIS, 2));
    EXPECT_FALSE(enabled(MENU_WINDOW, 1));
    EXPECT_FALSE(enabled(MENU_FILE, 5));
    EXPECT_FALSE(enabled(MENU_FILE, 6));

    set_menus_after_run(shell);
    EXPECT_TRUE(enabled(MENU_FILE, 1));
    EXPECT_TRUE(enabled(MENU_ANALYSIS, 2));
    EXPECT_TRUE(enabled(MENU_WINDOW, 1));
    EXPECT_TRUE(enabled(MENU_FILE, 5));
    EXPECT_TRUE(enabled(MENU_FILE, 6));
    EXPECT_TRUE(enabled(MENU_DISPLAY, 0)) << "the views grey the Display menu, not the main program";

    // The warning is added to the usual title and removed again by a second call, so the two calls
    // belong in pairs around the editor.
    show_editor_open_in_language_menu(true);
    EXPECT_EQ(title(MENU_LANGUAGE), "Japaness/English   メモ帳終了してください！！！！！！");
    show_editor_open_in_language_menu(false);
    EXPECT_EQ(title(MENU_LANGUAGE), "Japaness/English");
}

TEST_F(MenuTest, VersionAndMakerTitlesWithAndWithoutAnOption) {
    ShellState shell;
    shell.PROGRAM_VERSION = "Ver20110808";
    shell.UPDATE_NOTE = sj(" ← 最新版KOVA");
    set_version_and_maker_titles(shell);
    EXPECT_EQ(title(MENU_VERSION), "Ver20110808 ← 最新版KOVA");
    EXPECT_EQ(title(MENU_MAKER), "Ostrel");
    EXPECT_EQ(scripted->menus().size(), 10u);

    // A non-empty second argument is what switches to the short form: the note is left out
    // although it is still set, and the argument becomes part of the other title.
    shell.SECOND_ARGUMENT = "auto";
    scripted->clear_log();
    set_version_and_maker_titles(shell);
    EXPECT_EQ(title(MENU_VERSION), "Ver20110808");
    EXPECT_EQ(title(MENU_MAKER), "auto自動計算中");
    ASSERT_EQ(scripted->menus().size(), 8u);
    const std::string log = scripted->log_text();
    // Menus are addressed by number, so deleting from the end keeps number 9 pointing at the
    // intended menu. The log is needed here because the final count of eight would not show the
    // order.
    const auto ten = log.find("delete_menu_item|10|0");
    const auto nine = log.find("delete_menu_item|9|0");
    ASSERT_NE(ten, std::string::npos);
    ASSERT_NE(nine, std::string::npos);
    EXPECT_LT(ten, nine) << "menu 10 goes first";
}

}  // namespace
}  // namespace ortelan
