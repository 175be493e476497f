/*
 * Drives the choice of an input file through a scripted platform, from the File menu to the shell
 * state the program works from. A menu choice opens the scripted dialog, the name check accepts or
 * refuses the answer, and take_dialog_choice then hands an accepted name over once, split into its
 * parts. The outcome shows in the platform's log and in request_flags(), which outlives a single
 * choice, so loops over several names reset it first. The remaining tests cover the recent-file
 * list with its repair on disk, the start-up window, and the auto-execute file that can name an
 * input without a dialog.
 */
#include "shell/input_choice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "model/request_flags.h"
#include "runtime/cp932.h"
#include "shell/menus.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

using test::read_file_bytes;
using test::sj;
using test::write_file_bytes;
namespace fs = std::filesystem;

class InputChoiceTest : public test::ScriptedFixture {
protected:
    // The base set-up comes first because it provides the scripted platform. The log is cleared
    // last, so that a test sees the entries of its own actions and none from INITIALSETTINGS.
    void SetUp() override {
        ScriptedFixture::SetUp();
        INITIALSETTINGS(choice);
        scripted->clear_log();
    }

    std::string folder() const { return dir.path().string(); }
    fs::path config() const { return dir / "cfg" / "ortelan-solverx"; }
    // The message boxes of the log, as "caption|text".
    std::vector<std::string> boxes() const {
        std::vector<std::string> found;
        for (const std::string& line : scripted->log())
            if (line.rfind("message_box|", 0) == 0) {
                // The search starts at 12, the length of "message_box|", so a is the bar after the
                // caption and b the bar after the text. Cutting at b drops the button and icon
                // fields, as in "|ok|stop|".
                const auto a = line.find('|', 12);
                const auto b = line.find('|', a + 1);
                found.push_back(line.substr(12, b - 12));
            }
        return found;
    }
    std::vector<std::string> file_items() const {
        std::vector<std::string> items;
        const auto menus = scripted->menus();
        // MENU_FILE and FIRST_RECENT_FILE_ITEM count from 1 and the vectors from 0, hence the two
        // subtractions. A menu with just its fixed entries gives an empty result.
        for (std::size_t i = FIRST_RECENT_FILE_ITEM - 1; i < menus[MENU_FILE - 1].items.size(); ++i)
            items.push_back(menus[MENU_FILE - 1].items[i].text);
        return items;
    }

    // Built from dir, which the base class has already constructed by then. It is a member, so it
    // lasts as long as the test and covers the paths that config() returns.
    test::ConfigHome config_home{dir / "cfg"};
    InputChoice choice;
};

// ---------------------------------------------------------------- name check

TEST_F(InputChoiceTest, OpenAcceptsTheThreeKindsInAnyCase) {
    struct Case {
        const char* name;
        const char* extension;
        InputKind kind;
    };
    // The extension is expected back exactly as typed, for example ".uCg", while input_kind has to
    // recognise it whatever its case.
    for (const Case& c : {Case{"Bridge.ABD", ".ABD", InputKind::Grid}, Case{"bridge.Inp", ".Inp", InputKind::GeneralModel},
                          Case{"deck.uCg", ".uCg", InputKind::CardImageGrid}}) {
        // Without this reset, INPUT_OPEN and INPUT_FILE_ACCEPTED would still be set from the round
        // before and the checks below could pass on old values.
        request_flags().reset();
        scripted->clear_log();
        const std::string path = folder() + "/sub/" + c.name;
        // The answer has to be scripted before the menu choice, because the dialog opens and
        // returns within choose_menu.
        scripted->script_file_choice(path);
        ASSERT_TRUE(scripted->choose_menu(MENU_FILE, 1));
        EXPECT_TRUE(boxes().empty()) << c.name;
        EXPECT_TRUE(request_flags().FILE_CHOSEN.load()) << c.name;

        ShellState shell;
        ASSERT_TRUE(take_dialog_choice(shell, choice)) << c.name;
        // The first call consumes the choice. The second must also leave the shell alone, since
        // the checks that follow read what the first one stored.
        EXPECT_FALSE(take_dialog_choice(shell, choice)) << "taken once";
        EXPECT_EQ(shell.INPUT_FILE_NAME, path);
        EXPECT_EQ(shell.INPUT_DIRECTORY, folder() + "/sub/");
        EXPECT_EQ(shell.INPUT_BASE_NAME, fs::path(c.name).stem().string());
        EXPECT_EQ(shell.INPUT_EXTENSION, c.extension);
        // The stem is the directory, with its closing slash, plus the base name: "/sub/Bridge"
        // under the folder for Bridge.ABD.
        EXPECT_EQ(shell.INPUT_STEM, folder() + "/sub/" + fs::path(c.name).stem().string());
        EXPECT_EQ(input_kind(shell.INPUT_EXTENSION), c.kind);
        EXPECT_TRUE(request_flags().INPUT_OPEN.load());
        EXPECT_TRUE(request_flags().INPUT_FILE_ACCEPTED.load());
        EXPECT_EQ(shell.LAST_ACCEPTED_INPUT_NAME, path);
    }
}

TEST_F(InputChoiceTest, OpenRefusesOtherExtensionsWithTheInputErrorBox) {
    // "bridge.inpx" and "Bridge.ab" are one letter longer and one shorter than an accepted
    // extension, so a comparison of prefixes would be caught. "bridge" has no extension at all.
    for (const char* name : {"notes.txt", "bridge.inpx", "bridge", "Bridge.ab"}) {
        request_flags().reset();
        scripted->clear_log();
        const std::string path = folder() + "/" + name;
        scripted->script_file_choice(path);
        ASSERT_TRUE(scripted->choose_menu(MENU_FILE, 1));
        const auto found = boxes();
        ASSERT_EQ(found.size(), 1u) << name;
        // The path in the message is followed by one blank, which belongs to the expected text.
        EXPECT_EQ(found[0], "入力 Error|入力ファイル名 (*.INP)を確認してください !" + path + " ") << name;
        EXPECT_NE(scripted->log_text().find("|ok|stop|"), std::string::npos);
        EXPECT_EQ(from_cp932(scripted->status_text()), "どうぞ！");
        EXPECT_FALSE(request_flags().FILE_CHOSEN.load());
        EXPECT_FALSE(request_flags().INPUT_OPEN.load());
        ShellState shell;
        EXPECT_FALSE(take_dialog_choice(shell, choice)) << name << ": nothing is handed over";
    }
}

TEST_F(InputChoiceTest, BaseNameWithAsteriskIsIgnoredWithoutAWord) {
    // This is the form of the dialog's own first name text, as if it were confirmed unedited. Its
    // last extension is .ucg, so the extension check alone would let it through; the asterisk in
    // the base name has to stop it.
    scripted->script_file_choice(folder() + "/*.inp; *.abd; *.ucg");
    ASSERT_TRUE(scripted->choose_menu(MENU_FILE, 1));
    scripted->script_file_choice(folder() + "/br*dge.abd");
    ASSERT_TRUE(scripted->choose_menu(MENU_FILE, 1));
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(request_flags().FILE_CHOSEN.load());
    ShellState shell;
    EXPECT_FALSE(take_dialog_choice(shell, choice));

    // An asterisk in the folder goes through the extension check.
    shell.INPUT_FILE_NAME = folder() + "/a*b/deck.ucg";
    EXPECT_TRUE(parse_input_file_name(shell));
}

TEST_F(InputChoiceTest, RefusedNameRestoresTheLastAcceptedOne) {
    ShellState shell;
    shell.INPUT_FILE_NAME = "/data/first.abd";
    ASSERT_TRUE(parse_input_file_name(shell));
    shell.INPUT_FILE_NAME = "/other/second.txt";
    // Set by hand, so that the check below shows the refusal itself clearing the flag.
    request_flags().FILE_CHOSEN.store(true);
    EXPECT_FALSE(parse_input_file_name(shell));
    // A refusal splits the restored name again, so directory, base name and stem all belong to
    // first.abd and none is left over from second.txt.
    EXPECT_EQ(shell.INPUT_FILE_NAME, "/data/first.abd");
    EXPECT_EQ(shell.INPUT_DIRECTORY, "/data/");
    EXPECT_EQ(shell.INPUT_BASE_NAME, "first");
    EXPECT_EQ(shell.INPUT_STEM, "/data/first");
    EXPECT_FALSE(request_flags().INPUT_OPEN.load());
    EXPECT_FALSE(request_flags().FILE_CHOSEN.load());

    // Before any acceptance the refused name stays.
    request_flags().reset();
    // An acceptance leaves its mark in the shell state and in the global flags, so both start anew
    // for this part.
    ShellState fresh;
    fresh.INPUT_FILE_NAME = "/other/second.txt";
    EXPECT_FALSE(parse_input_file_name(fresh));
    EXPECT_EQ(fresh.INPUT_FILE_NAME, "/other/second.txt");
}

TEST_F(InputChoiceTest, RelativePathIsCompletedFromTheCurrentFolder) {
    const fs::path saved = fs::current_path();
    // The current folder belongs to the whole process. It is put back straight after the split,
    // before the checks and before the temporary folder goes away.
    fs::current_path(dir.path());
    const InputNameParts parts = split_input_file_name("sub/../deck.abd");
    fs::current_path(saved);
    // The expected folder is canonical because the current folder is reported with links resolved,
    // and the temporary folder may lie behind one. The "sub/.." part must have vanished.
    EXPECT_EQ(parts.directory, fs::canonical(dir.path()).string() + "/");
    EXPECT_EQ(parts.base_name, "deck");
    EXPECT_EQ(parts.extension, ".abd");
}

TEST_F(InputChoiceTest, DialogShowsTitleFiltersAndKeepsItsNameText) {
    const std::string recent = folder() + "/jobs/old.abd";
    ShellState shell;
    shell.NUMBER_RECENT_FILES = 1;
    // RECENT_FILES is filled from index 1. The folder of this first entry, ".../jobs", becomes the
    // start of the dialog's name text.
    shell.RECENT_FILES[1] = recent;
    choice.publish_recent_folder(shell);

    // An empty optional plays the user cancelling the dialog, logged as "=cancel".
    scripted->script_file_choice(std::nullopt);
    ASSERT_TRUE(scripted->choose_menu(MENU_FILE, 1));
    EXPECT_NE(scripted->log_text().find("open_file_dialog|Input Your Filename|" + folder() +
                                        "/jobs/*.inp; *.abd; *.ucg|"
                                        "All Input Files(*.inp; *.abd; *.ucg) = *.inp;*.abd;*.ucg / "
                                        "Input Files(*.inp) = *.inp / GRID_ABD Files (*.abd) = *.abd / "
                                        "GRID_UCG Files (*.ucg) = *.ucg / All Files (*.*) = *.*|=cancel"),
              std::string::npos)
        << scripted->log_text();

    const std::string chosen = folder() + "/x/new.inp";
    scripted->script_file_choice(chosen);
    ASSERT_TRUE(scripted->choose_menu(MENU_FILE, 1));
    // Once a file has been chosen, its full path replaces the folder and patterns, and the next
    // dialog opens with it.
    EXPECT_EQ(choice.dialog_name_text(), chosen);
    scripted->script_file_choice(std::nullopt);
    scripted->clear_log();
    ASSERT_TRUE(scripted->choose_menu(MENU_FILE, 1));
    EXPECT_NE(scripted->log_text().find("open_file_dialog|Input Your Filename|" + chosen + "|"), std::string::npos);
    // Cancel withdraws the choice that was still waiting.
    EXPECT_FALSE(request_flags().FILE_CHOSEN.load());
    EXPECT_FALSE(take_dialog_choice(shell, choice));
}

TEST(InputChoiceTexts, FolderAndFirstNameText) {
    EXPECT_EQ(folder_of_path("/data/jobs/a.abd"), "/data/jobs");
    EXPECT_EQ(folder_of_path("/a.abd"), std::nullopt);  // the text before the "/" would be empty
    EXPECT_EQ(folder_of_path("a.abd"), std::nullopt);
    EXPECT_EQ(folder_of_path(sj("/データ/橋.abd")), sj("/データ"));
    EXPECT_EQ(first_dialog_name_text("/data"), "/data/*.inp; *.abd; *.ucg");
    // The root folder already ends in a slash, so no second one is added.
    EXPECT_EQ(first_dialog_name_text("/"), "/*.inp; *.abd; *.ucg");
    // Without a folder the patterns are joined by ";" alone, not by "; " as in the texts above.
    EXPECT_EQ(first_dialog_name_text(""), "*.inp;*.abd;*.ucg");
    // Descriptions and patterns alternate between single bars, and the double bar ends the list.
    const auto filters = convert_filter_string("A (*.a)|*.a|B|*.b;*.c||");
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[1].description, "B");
    EXPECT_EQ(filters[1].patterns, "*.b;*.c");
}

// ---------------------------------------------------------------- recent files

TEST_F(InputChoiceTest, RecentFileListIsReadRepairedAndShown) {
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> shown;
        std::string rewritten;  // empty: the file stays as it was (the count as free-format output)
    };
    const std::string a = "/d/a.abd", b = "/d/b.inp";
    // The repair writes every path as a record of 2048 bytes, blank-padded.
    const auto record = [](const std::string& path) { return path + std::string(2048 - path.size(), ' ') + "\r\n"; };
    // Four paths more than the sixteen the menu shows. Entries 17 to 20 are dropped from the menu
    // and from the rewritten file alike.
    std::string twenty = "20\r\n";
    std::vector<std::string> sixteen;
    std::string rewritten16 = "  16\r\n";
    for (int i = 1; i <= 20; ++i) {
        const std::string path = "/d/in" + std::to_string(i) + ".abd";
        twenty += path + "\r\n";
        if (i <= 16) {
            sixteen.push_back(path + " ");
            rewritten16 += record(path);
        }
    }
    // The file is rewritten when its count disagrees with the entries kept: 3 becomes 2, 20
    // becomes 16 and -1 becomes 0. A matching count leaves even padded paths and a bare "\n" as
    // they were, and a count that cannot be read gives an empty list without touching the file.
    const Case cases[] = {
        {"count 3, two paths", "3\r\n" + a + "\r\n" + b + "\r\n", {a + " ", b + " "}, "  2\r\n" + record(a) + record(b)},
        {"twenty paths", twenty, sixteen, rewritten16},
        {"padded paths, count with blanks", "   2\r\n" + a + std::string(30, ' ') + "\r\n" + b + "\n", {a + " ", b + " "}, ""},
        {"negative count", "-1\r\n" + a + "\r\n", {}, "  0\r\n"},
        {"unreadable count", "two\r\n" + a + "\r\n", {}, ""},
    };
    for (const Case& c : cases) {
        fs::create_directories(config());
        const fs::path list = config() / RECENT_FILE_LIST_NAME;
        write_file_bytes(list, c.content);
        // Each case gets a newly installed platform and its own InputChoice, so the menu entries
        // of the case before cannot appear in file_items().
        install_scripted();
        InputChoice fresh;
        INITIALSETTINGS(fresh);
        ShellState shell;
        shell.PROGRAM_NAME = "ORTELAN_SOLVERX";
        open_main_window_and_recent_files(shell, fresh, false);

        EXPECT_EQ(shell.RECENT_FILE_LIST_PATH, list.string()) << c.what;
        EXPECT_EQ(file_items(), c.shown) << c.what;
        EXPECT_EQ(shell.NUMBER_RECENT_FILES, static_cast<int>(c.shown.size())) << c.what;
        EXPECT_EQ(read_file_bytes(list), c.rewritten.empty() ? c.content : c.rewritten) << c.what;
    }
}

TEST_F(InputChoiceTest, LongRecentPathShowsItsFirst128BytesAndIsUsedWhole) {
    const std::string path = "/" + std::string(200, 'p') + ".abd";
    fs::create_directories(config());
    write_file_bytes(config() / RECENT_FILE_LIST_NAME, "1\r\n" + path + "\r\n");
    ShellState shell;
    open_main_window_and_recent_files(shell, choice, false);
    // The path has 205 bytes; the menu shows the slash and 127 of the letters, then the closing
    // blank. The stored entry keeps all 205.
    EXPECT_EQ(file_items(), std::vector<std::string>{path.substr(0, 128) + " "});
    EXPECT_EQ(shell.RECENT_FILES[1], path);
    // The fixed entries come first in the File menu, so item 5 is the first recent file and raises
    // flag 1.
    ASSERT_TRUE(scripted->choose_menu(MENU_FILE, 5));
    EXPECT_TRUE(request_flags().RECENT_FILE_CHOSEN[1].load());
}

TEST_F(InputChoiceTest, StartUpWindowAndFrame) {
    ShellState shell;
    shell.PROGRAM_NAME = "ORTELAN_SOLVERX";
    open_main_window_and_recent_files(shell, choice, true);
    EXPECT_EQ(scripted->frame_state(), FrameState::Placed);
    const FrameRect r = scripted->frame_rect();
    // The frame is centred across the screen but sits 50 pixels above the vertical centre.
    EXPECT_EQ(r.x, (HeadlessPlatform::SCREEN_WIDTH - 700) / 2);
    EXPECT_EQ(r.y, (HeadlessPlatform::SCREEN_HEIGHT - 240) / 2 - 50);
    EXPECT_EQ(r.width, 700);
    EXPECT_EQ(r.height, 240);
    EXPECT_EQ(scripted->window_state(0).title, "ORTELAN_SOLVERX");
    EXPECT_EQ(scripted->window_state(0).text_colour, 0x8888AAu);
    EXPECT_EQ(from_cp932(scripted->status_text()), "どうぞ！");
    EXPECT_EQ(from_cp932(scripted->progress_text()), "ファイルを選択してください！");
    EXPECT_EQ(shell.WINDOWS_DIRECTORY, config().string());
    EXPECT_EQ(shell.WINDOW_CONFIG.text_rows, HeadlessPlatform::WINDOW_PIXEL_HEIGHT / HeadlessPlatform::TEXT_ROW_HEIGHT);
    EXPECT_TRUE(file_items().empty()) << "no list yet";

    // The last argument selects the frame: true places it at the size checked above, false
    // maximises it.
    open_main_window_and_recent_files(shell, choice, false);
    EXPECT_EQ(scripted->frame_state(), FrameState::Maximised);
}

// ---------------------------------------------------------------- auto-execute file

TEST(AutoExecutePathItem, QuotedOrUpToBlankOrComma) {
    using R = std::vector<std::string>;
    EXPECT_EQ(read_path_item(R{"  /data/jobs/Bridge.abd  extra"}), "/data/jobs/Bridge.abd");
    EXPECT_EQ(read_path_item(R{"/data/my job/Bridge.abd"}), "/data/my");
    EXPECT_EQ(read_path_item(R{"/data/a.abd,b"}), "/data/a.abd");
    EXPECT_EQ(read_path_item(R{"'/data/my job/Bridge.abd' x"}), "/data/my job/Bridge.abd");
    // Inside a quoted item a doubled quote stands for one quote character and does not end the
    // item.
    EXPECT_EQ(read_path_item(R{"\"/data/it\"\"s.abd\""}), "/data/it\"s.abd");
    // Empty and blank records are passed over until one holds an item.
    EXPECT_EQ(read_path_item(R{"", "   ", sj("/データ/橋.abd")}), sj("/データ/橋.abd"));
    EXPECT_EQ(read_path_item(R{}), std::nullopt);
    EXPECT_EQ(read_path_item(R{"  ", ""}), std::nullopt);
    // A leading comma is an empty item, as in Fortran list-directed input, so the path behind it
    // is not taken.
    EXPECT_EQ(read_path_item(R{", /data/a.abd"}), std::nullopt);
}

TEST_F(InputChoiceTest, AutoExecuteFileIsReadAndDeleted) {
    fs::create_directories(config());
    const fs::path file = config() / AUTO_EXECUTE_FILE_NAME;
    write_file_bytes(file, "'/data/my job/Bridge.abd'\r\nignored\r\n");
    ::chmod(file.c_str(), 0600);
    AutoExecuteResult r = read_auto_execute_file(config().string());
    EXPECT_EQ(r.status, AutoExecuteStatus::PathRead);
    EXPECT_EQ(r.path, "/data/my job/Bridge.abd");
    EXPECT_FALSE(fs::exists(file));

    // Mode 0644 below lets others read the file, which is no reason to refuse it; just the write
    // bits count.
    write_file_bytes(file, "   \r\n");
    ::chmod(file.c_str(), 0644);
    r = read_auto_execute_file(config().string());
    EXPECT_EQ(r.status, AutoExecuteStatus::NoPath);
    EXPECT_FALSE(fs::exists(file)) << "an opened file is deleted even without a path";

    // Absent here also relies on the call before having deleted the file.
    EXPECT_EQ(read_auto_execute_file(config().string()).status, AutoExecuteStatus::Absent);
}

TEST_F(InputChoiceTest, AutoExecuteFileWritableByOthersOrALinkIsRefusedAndLeft) {
    fs::create_directories(config());
    const fs::path file = config() / AUTO_EXECUTE_FILE_NAME;
    // Write permission for the group, for others, and for both. The mode is set by chmod after
    // writing, since the mode of a newly created file depends on the umask.
    for (mode_t mode : {0620, 0602, 0666}) {
        write_file_bytes(file, "/data/a.abd\n");
        ::chmod(file.c_str(), mode);
        const AutoExecuteResult r = read_auto_execute_file(config().string());
        EXPECT_EQ(r.status, AutoExecuteStatus::Refused) << std::oct << mode;
        EXPECT_FALSE(r.reason.empty());
        EXPECT_TRUE(fs::exists(file)) << std::oct << mode;
        // A refused file stays on disk, so the test removes it itself before the next mode and
        // before the link is created under the same name.
        fs::remove(file);
    }

    // The target has mode 0600, which is accepted for a plain file, so the refusal can come only
    // from the link.
    const fs::path target = dir / "elsewhere";
    write_file_bytes(target, "/data/a.abd\n");
    ::chmod(target.c_str(), 0600);
    fs::create_symlink(target, file);
    EXPECT_EQ(read_auto_execute_file(config().string()).status, AutoExecuteStatus::Refused);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_TRUE(fs::exists(target));
}

}  // namespace
}  // namespace ortelan
