// The run set-up: the cleaned copy of the input, the results folder and its
// work files, the recent-file list, the input's text window and the failures
// that stop or end a run.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/request_flags.h"
#include "platform/system.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "shell/run_files.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

using test::read_file_bytes;
using test::sj;
using test::TempDir;
using test::write_file_bytes;

// Terminates the last line too, so the result compares byte for byte with a file written line by
// line; an empty vector gives an empty string.
std::string join_crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

// Copies the source text (CP932 bytes) through copy_cleaned_input and
// returns the cleaned copy and the check listing.
struct CopyResult {
    // Bytes read back from in.inn and in.CHK after the copy, still in CP932, so expected values go
    // through sj() where they hold Japanese text.
    std::string cleaned;
    std::string check;
    // The return value of copy_cleaned_input: source lines read, not lines written, so dropped
    // comments and the closing "[END_ALL]" line count as well.
    int lines = 0;
};
// Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only return from void
// functions, and this one returns a value.
CopyResult copy_through(const std::string& source_bytes) {
    TempDir dir;
    write_file_bytes(dir / "in.abd", source_bytes);
    TextFile source, target, chk;
    EXPECT_TRUE(source.open(dir / "in.abd", OpenOptions{.read_only = true}));
    EXPECT_TRUE(target.open(dir / "in.inn"));
    EXPECT_TRUE(chk.open(dir / "in.CHK"));
    CopyResult r;
    r.lines = copy_cleaned_input(source, target, &chk);
    // Part of the contract: copy_cleaned_input closes the target, so it can be read back from disk
    // at once, but leaves the source and the check listing to its caller. The listing is therefore
    // closed here before its bytes are read.
    EXPECT_FALSE(target.is_open());
    EXPECT_TRUE(source.is_open());
    chk.close();
    r.cleaned = read_file_bytes(dir / "in.inn");
    r.check = read_file_bytes(dir / "in.CHK");
    return r;
}

TEST(CleanedCopy, DirtyInputGivesTheCleanedLines) {
    // 堰 is 89 81: followed by "@" (40) its trail byte and the "@" must not be
    // taken for a full-width blank (81 40).
    const std::vector<std::string> source = {
        sj("タイトル\tTAB入り"),
        sj("  ! 注釈の行"),
        sj("\t! TABの後の感嘆符"),
        "",
        " \t  \t",
        sj("　　"),
        "[GRID_COMMON]",
        sj("G1，G2、G3　G4,G5"),
        "LINE_FILE = C:/data/sub/route.LL2   ",
        sj("堰@"),
        " [END_ALL]",
        "[end_all]",
        "[END_ALL]",
        "after the end",
    };
    // Nine of the thirteen lines read survive: the comment, the two ASCII-blank lines and
    // "[END_ALL]" go. A tab turns into one blank, but only after the comment test, which is why
    // the tabbed "!" line is kept. Full-width separators become two blanks each, one per byte,
    // while the ASCII comma in "G4,G5" stays. The line of full-width blanks does not count as
    // blank and comes out empty. An indented or lower-case end mark is ordinary text.
    const std::vector<std::string> expected = {
        sj("タイトル TAB入り"),
        sj("  ! TABの後の感嘆符").substr(1),
        "",
        "[GRID_COMMON]",
        "G1  G2  G3  G4,G5",
        "LINE_FILE = C:_data_sub_route.LL2",
        sj("堰@"),
        " [END_ALL]",
        "[end_all]",
    };
    CopyResult r = copy_through(join_crlf(source));
    EXPECT_EQ(r.cleaned, join_crlf(expected));
    EXPECT_EQ(r.lines, 13);  // the "[END_ALL]" line is read, the rest is not
    EXPECT_EQ(r.check, "");
}

TEST(CleanedCopy, LineRulesOneByOne) {
    // Drives clean_input_line directly, so each rule is seen without the file handling around it.
    struct Case {
        std::string line;
        CleanedLine action;
        std::string result;  // for Copy
    };
    // "[END_ALL]" is matched as a prefix, so trailing text does not matter but a missing bracket
    // does. The length limit of 4095 bytes applies after trailing blanks and tabs are trimmed:
    // 4095 letters plus two tabs make 4097 bytes and still pass, while 4096 letters are too long.
    const std::vector<Case> cases = {
        {"!comment", CleanedLine::Comment, ""},
        {"   !comment", CleanedLine::Comment, ""},
        {"\t!x", CleanedLine::Copy, " !x"},
        {"  \t ", CleanedLine::Blank, ""},
        {sj("　"), CleanedLine::Copy, ""},
        {sj("、"), CleanedLine::Copy, ""},
        {"[END_ALL] trailing", CleanedLine::End, ""},
        {"[END_ALL", CleanedLine::Copy, "[END_ALL"},
        {"a/b//c  \t", CleanedLine::Copy, "a_b__c"},
        {sj("表/示"), CleanedLine::Copy, sj("表_示")},  // 表 ends in 5C, a byte of its own character
        {std::string(4095, 'x'), CleanedLine::Copy, std::string(4095, 'x')},
        {std::string(4095, 'x') + "\t\t", CleanedLine::Copy, std::string(4095, 'x')},
        {std::string(4096, 'x'), CleanedLine::TooLong, ""},
    };
    for (const auto& c : cases) {
        // clean_input_line edits its argument in place; the copy keeps c.line intact for the
        // failure messages.
        std::string line = c.line;
        CleanedLine action = clean_input_line(line);
        EXPECT_EQ(action, c.action) << from_cp932(c.line);
        // The line's content is compared for Copy alone, since the other actions write no cleaned
        // line.
        if (action == CleanedLine::Copy) {
            EXPECT_EQ(line, c.result) << from_cp932(c.line);
        }
    }
}

TEST(CleanedCopy, TooLongLineIsDroppedAndReported) {
    CopyResult r = copy_through(join_crlf({"first", std::string(5000, 'y'), "third"}));
    EXPECT_EQ(r.cleaned, "first\r\nthird\r\n");
    EXPECT_NE(r.check.find("line 2 "), std::string::npos) << r.check;
    EXPECT_NE(r.check.find("too long"), std::string::npos) << r.check;
}

TEST(CleanedCopy, LineWithoutEndIsReportedWithoutBeingHeldWhole) {
    // Eight megabytes without a line end: reported as the long line it is.
    CopyResult r = copy_through("first\r\n" + std::string(8 << 20, 'y') + "\r\nthird\r\n");
    // "third" arriving as a line of its own shows that the rest of the long line is skipped up to
    // its line end, not handed on in pieces as further lines.
    EXPECT_EQ(r.cleaned, "first\r\nthird\r\n");
    EXPECT_NE(r.check.find("line 2 "), std::string::npos) << r.check;
}

TEST(CleanedCopy, ByteOrderMarkAtTheStartIsSkipped) {
    // Without the skip the three mark bytes would stay in front of "[NODE]", and the first line
    // would no longer begin with its bracket.
    EXPECT_EQ(copy_through("\xEF\xBB\xBF[NODE]\r\n1 N1 0 0 0\r\n").cleaned, "[NODE]\r\n1 N1 0 0 0\r\n");
    // Only at the start of the file.
    EXPECT_EQ(copy_through("T\r\n\xEF\xBB\xBF[NODE]\r\n").cleaned, "T\r\n\xEF\xBB\xBF[NODE]\r\n");
}

// A result of 0 means there is no such line: the file is pure ASCII or is not valid UTF-8
// somewhere.
TEST(Utf8Input, FirstLineWithACharacterBeyondAsciiOfAFileThatIsUtf8Throughout) {
    struct Case {
        const char* what;
        std::string bytes;
        int line;
    };
    // The byte-order mark itself is not counted as text beyond ASCII, so a marked ASCII file gives
    // 0 and the marked file with an accented letter on its second line gives 2. One malformed
    // sequence rules the whole file out: C0 80 uses two bytes where one is enough, ED A0 80
    // encodes a surrogate, and E3 81 lacks its third byte. In the CP932 katakana case B6 cannot
    // start a UTF-8 character.
    const std::vector<Case> cases = {
        {"UTF-8 text on line 3", "TITLE\r\n[NODE]\r\n! \xE7\x89\x87\xE6\x8C\x81\xE3\x81\xA1\r\n", 3},
        {"the same text in CP932", sj("TITLE\r\n[NODE]\r\n! 片持ち\r\n"), 0},
        {"CP932 half-width katakana", "TITLE \xB6\xC0\r\n", 0},
        {"ASCII only", "TITLE\r\n1 2 3\r\n", 0},
        {"byte-order mark and ASCII", "\xEF\xBB\xBF[NODE]\r\n", 0},
        {"byte-order mark and UTF-8", "\xEF\xBB\xBFTITLE\n\xC3\xA9\n", 2},
        {"overlong form", "A\n\xC0\x80\n", 0},
        {"surrogate", "A\n\xED\xA0\x80\n", 0},
        {"cut at the end", "A\n\xE3\x81", 0},
        {"four-byte character", "A\nB\n\xF0\x9F\x98\x80\n", 3},
    };
    for (const Case& c : cases) {
        TempDir dir;
        write_file_bytes(dir / "in.inp", c.bytes);
        EXPECT_EQ(find_utf8_text_line(dir / "in.inp"), c.line) << c.what;
    }
}

TEST(CleanedCopy, EmptySourceAndImmediateEnd) {
    // A source with no lines at all still yields one line holding a single blank, whereas a source
    // that ends at once through "[END_ALL]" yields a copy of zero bytes.
    EXPECT_EQ(copy_through("").cleaned, " \r\n");
    EXPECT_EQ(copy_through("[END_ALL]\r\nrest\r\n").cleaned, "");
    // LF line ends read the same as CR LF.
    EXPECT_EQ(copy_through("a\nb\n").cleaned, "a\r\nb\r\n");
}

// The cleaned copy is opened without truncation: what an earlier run left in
// it must not survive a copy that writes fewer lines, or none at all.
TEST(CleanedCopy, NothingOfAnEarlierCopySurvives) {
    struct Case {
        std::string source;
        std::string cleaned;
    };
    // The first two sources write no line at all, so cutting the file cannot depend on a first
    // write taking place.
    const std::vector<Case> cases = {
        {"[END_ALL]\r\nrest\r\n", ""},
        {"! only a comment\r\n\r\n", ""},
        {"a\r\n", "a\r\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        write_file_bytes(dir / "in.abd", c.source);
        // These 33 bytes are longer than each expected copy. Writing "a" and its line end replaces
        // 3 of them, and the other 30 would remain if the target were not cut at the end of the
        // copy.
        write_file_bytes(dir / "in.inn", "OLD FIRST LINE\r\nOLD SECOND LINE\r\n");
        TextFile source, target;
        ASSERT_TRUE(source.open(dir / "in.abd", OpenOptions{.read_only = true}));
        ASSERT_TRUE(target.open(dir / "in.inn"));
        // Puts the target at its start, so the copy overwrites the old text from the first byte
        // instead of following it.
        ASSERT_TRUE(target.rewind());
        // The check listing is optional and left out here. The target is already closed when the
        // call returns, so the file can be read straight away.
        copy_cleaned_input(source, target);
        EXPECT_EQ(read_file_bytes(dir / "in.inn"), c.cleaned) << c.source;
    }
}

// ---------------------------------------------------------------- the set-up

class RunFiles : public test::ScriptedFixture {
protected:
    // The base set-up runs first because the menu calls below need the scripted backend. Both
    // flags start out true, so a test that finds them false knows that prepare_run_files cleared
    // them.
    void SetUp() override {
        ScriptedFixture::SetUp();
        request_flags().INPUT_OPEN.store(true);
        request_flags().FILE_CHOSEN.store(true);
        // The File menu as the start-up hook builds it: items 1-4 stay.
        int file = scripted->append_menu("File");
        // Three items and a separator fill positions 1 to 4, so the first recent file becomes item
        // 5, which is index 4 in recent_items().
        scripted->append_menu_item(file, "Open", {});
        scripted->append_menu_item(file, "Exit", {});
        scripted->append_menu_item(file, "Print", {});
        scripted->append_menu_separator(file);
        // Keeps the list inside the temporary folder, away from the configuration folder that an
        // empty path selects.
        shell.RECENT_FILE_LIST_PATH = (dir.path() / RECENT_FILE_LIST_NAME).string();
        // Entry 1 is the font the input's text window is expected to select; the log check
        // compares this exact string.
        shell.GRAPHICS.FONT_SETTING[1].FONT_SPEC = "'t'Arial''h00016'";
    }

    // Names the input as the name check would split it (ASCII folders).
    std::filesystem::path choose(const std::string& base, const std::string& ext, const std::string& content) {
        // Fills in the name parts by hand, and they must agree with each other: the set-up takes
        // the folder, base name, extension and stem from separate fields.
        std::filesystem::path p = dir / (base + ext);
        // Empty content leaves an existing file as it is, which lets a test choose the same input
        // again without rewriting it. A test that needs an existing file emptied has to write it
        // itself.
        if (!content.empty() || !std::filesystem::exists(p)) write_file_bytes(p, content);
        shell.INPUT_FILE_NAME = p.string();
        shell.INPUT_DRIVE = "";
        shell.INPUT_DIRECTORY = dir.path().string() + "/";
        shell.INPUT_BASE_NAME = base;
        shell.INPUT_EXTENSION = ext;
        shell.INPUT_STEM = (dir.path() / base).string();
        // Raised again on every choice, because an earlier prepare() in the same test may have
        // refused its input and cleared them.
        request_flags().INPUT_OPEN.store(true);
        request_flags().FILE_CHOSEN.store(true);
        return p;
    }
    void prepare() {
        // The last argument is a factory: given a recent-file number k it returns the action for
        // that menu item. Here the action only records k in chosen, so a test can tell which entry
        // a menu choice reached.
        prepare_run_files(shell, files, [this](int k) { return [this, k] { chosen.push_back(k); }; });
    }
    // The set-up; the exit status when it ended the program, none when it
    // returned.
    std::optional<int> prepare_status() {
        // exit_status_of gives a negative number when the call returned normally; that becomes
        // nullopt, so status 0 would still count as an ended program.
        const int status = exit_status_of([this] { prepare(); });
        return status < 0 ? std::nullopt : std::optional<int>(status);
    }
    // The file system names files in UTF-8.
    std::filesystem::path results() const { return dir / "bridge_計算結果"; }
    std::vector<std::string> message_boxes() const { return calls("message_box"); }
    std::vector<std::string> recent_items() const {
        std::vector<std::string> out;
        auto menus = scripted->menus();
        // Skips the four fixed items. With no recent entries the loop does not run and the result
        // is empty.
        for (std::size_t i = 4; i < menus.at(0).items.size(); ++i) out.push_back(menus.at(0).items[i].text);
        return out;
    }

    // Kept across several prepare() calls in one test, so windows and recent files build up as
    // they would in one session.
    ShellState shell;
    std::vector<int> chosen;
};

TEST_F(RunFiles, CreatesTheResultsFolderMembersAndCleanedCopy) {
    auto input = choose("bridge", ".abd", "TITLE\r\n! note\r\nG1/G2\t1\r\n[END_ALL]\r\n");
    // Stored results of an earlier run stay: members are not truncated on open.
    std::filesystem::create_directories(results());
    write_file_bytes(results() / "bridge.Z1D", "stored");
    prepare();

    ASSERT_TRUE(request_flags().INPUT_OPEN.load());
    EXPECT_TRUE(message_boxes().empty());
    EXPECT_EQ(files.WORK_FILE_NAME[1], input);
    // Indexed by member number, with 0 unused and 1 being the input itself. The order is therefore
    // the numbering, and the table needs an entry for each number up to NUMBER_WORK_FILES, since
    // the loop below reads it without a bounds check.
    const char* ext[] = {"",     "",     ".OUT", ".CHK", ".TEM", ".ZAB", ".ZUC", ".SPE", ".Z1D", ".Z1F", ".Z1R", ".Z2D",
                         ".Z2F", ".Z2R", ".Z0D", ".Z0F", ".Z0R", ".Z3D", ".Z3F", ".Z3R", ".ZFA", ".ZTR", ".Z00"};
    for (int k = 1; k <= NUMBER_WORK_FILES; ++k) {
        EXPECT_TRUE(files.is_open(k)) << k;
        // Member 1 keeps the path of the user's file, outside the results folder, although it now
        // reads the cleaned copy.
        if (k == 1) continue;
        EXPECT_EQ(files.WORK_FILE_NAME[k], results() / (std::string("bridge") + ext[k])) << k;
        EXPECT_TRUE(std::filesystem::is_regular_file(files.WORK_FILE_NAME[k])) << k;
    }
    EXPECT_EQ(read_file_bytes(results() / "bridge.Z1D"), "stored");
    EXPECT_EQ(files.CLEANED_INPUT_FILE, results() / "bridge_KOVA_ABD.inn");
    EXPECT_EQ(read_file_bytes(files.CLEANED_INPUT_FILE), "TITLE\r\nG1_G2 1\r\n");
    // Member 1 now reads the cleaned copy; the user's input is unchanged.
    std::string line;
    // Reading begins at "TITLE", so the cleaned copy is handed over positioned at its first line.
    ASSERT_EQ(files.input().read_line(line), ReadLine::Ok);
    EXPECT_EQ(line, "TITLE");
    ASSERT_EQ(files.input().read_line(line), ReadLine::Ok);
    EXPECT_EQ(line, "G1_G2 1");
    EXPECT_EQ(read_file_bytes(input), "TITLE\r\n! note\r\nG1/G2\t1\r\n[END_ALL]\r\n");

    // The window and its lines.
    EXPECT_EQ(files.TEXT_WINDOW_UNIT, 1);
    EXPECT_EQ(shell.CHILD_WINDOW_COUNT, 1);
    EXPECT_NE(scripted->log_text().find("open_text_window|1|" + input.string() + " \n"), std::string::npos);
    EXPECT_NE(scripted->log_text().find("select_font|1|'t'Arial''h00016'"), std::string::npos);
    std::vector<std::string> expected_lines = {
        " DIRECTORY  = " + dir.path().string() + "/",
        sj(" 入力ＩＮＰ File = bridge.abd"),
        sj(" 出力ＯＵＴ File = bridge.OUT"),
        sj(" 入力データチェック"),
    };
    auto lines = scripted->lines(1);
    // Stops the test before lines.end() - 4 could point ahead of the beginning. Only the last four
    // lines are compared, so earlier text in the window is allowed.
    ASSERT_GE(lines.size(), expected_lines.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()), expected_lines);

    // The recent-file list and the File menu.
    EXPECT_EQ(shell.NUMBER_RECENT_FILES, 1);
    EXPECT_EQ(shell.RECENT_FILES[1], input.string());
    // The count line is two blanks and the number, not a fixed width: 1 gives "  1" and 16 gives "
    // 16". The menu text, unlike the file, carries a trailing blank after the path.
    EXPECT_EQ(read_file_bytes(dir / RECENT_FILE_LIST_NAME), "  1\r\n" + input.string() + "\r\n");
    EXPECT_EQ(recent_items(), std::vector<std::string>{input.string() + " "});
    // Menu item 5 is recent file 1, so the action must receive the position in the list, not the
    // position in the menu.
    ASSERT_TRUE(scripted->choose_menu(MENU_FILE, 5));
    EXPECT_EQ(chosen, std::vector<int>{1});
}

TEST_F(RunFiles, SameInputAgainReusesItsWindowAndHeadsTheList) {
    auto other = choose("other", ".inp", "x\r\n");
    prepare();
    // Closes the members of the first run before the same WorkFileSet is set up for another input.
    files.close_all();
    auto input = choose("bridge", ".abd", "x\r\n");
    prepare();
    files.close_all();
    // Emptied before the third set-up, so the missing "open_text_window" below speaks for that run
    // alone.
    scripted->clear_log();
    choose("bridge", ".abd", "");
    prepare();

    // The first two inputs opened windows 1 and 2; the third set-up finds bridge.abd in window 2
    // and focuses, maximises and clears it instead of opening a third.
    EXPECT_EQ(shell.CHILD_WINDOW_COUNT, 2);
    EXPECT_EQ(files.TEXT_WINDOW_UNIT, 2);
    std::string log = scripted->log_text();
    EXPECT_EQ(log.find("open_text_window"), std::string::npos);
    EXPECT_NE(log.find("focus_window|2"), std::string::npos);
    EXPECT_NE(log.find("maximise_window|2"), std::string::npos);
    EXPECT_NE(log.find("clear_window|2"), std::string::npos);
    // Choosing a listed input again adds no duplicate: the list still holds two entries, with
    // bridge.abd first.
    EXPECT_EQ(shell.NUMBER_RECENT_FILES, 2);
    EXPECT_EQ(read_file_bytes(dir / RECENT_FILE_LIST_NAME),
              "  2\r\n" + input.string() + "\r\n" + other.string() + "\r\n");
    EXPECT_EQ(recent_items(), (std::vector<std::string>{input.string() + " ", other.string() + " "}));
}

TEST_F(RunFiles, RecentListKeepsTheNewestSixteenAndMenuCutsLongPaths) {
    // Sixteen older entries, the first one 200 bytes long: the new input pushes
    // the oldest out.
    shell.NUMBER_RECENT_FILES = 16;
    // 6 + 190 + 4 = 200 bytes, beyond the 128 at which the menu text is cut.
    const std::string long_path = "/data/" + std::string(190, 'L') + ".abd";
    shell.RECENT_FILES[1] = long_path;
    // Each name carries its old position, so the shift can be read off: entry 15 ends up at 16 and
    // the former entry 16 drops out.
    for (int i = 2; i <= 16; ++i) shell.RECENT_FILES[i] = "/data/old" + std::to_string(i) + ".abd";
    auto input = choose("bridge", ".abd", "x\r\n");
    prepare();

    ASSERT_EQ(shell.NUMBER_RECENT_FILES, 16);
    EXPECT_EQ(shell.RECENT_FILES[1], input.string());
    EXPECT_EQ(shell.RECENT_FILES[2], long_path);
    EXPECT_EQ(shell.RECENT_FILES[16], "/data/old15.abd");
    std::vector<std::string> written;
    ASSERT_TRUE(read_text_lines(dir / RECENT_FILE_LIST_NAME, written));
    // One count line and sixteen paths, so written[i] matches RECENT_FILES[i] for i from 1 to 16.
    ASSERT_EQ(written.size(), 17u);
    EXPECT_EQ(written[0], "  16");
    EXPECT_EQ(written[2], long_path);  // the file keeps the path whole
    EXPECT_EQ(written[16], "/data/old15.abd");
    auto items = recent_items();
    ASSERT_EQ(items.size(), 16u);
    // The cut is made on the path, and the trailing blank is added after it, giving 129 bytes.
    EXPECT_EQ(items[1], long_path.substr(0, 128) + " ");
}

TEST_F(RunFiles, EmptyInputGivesReadErrorAndNoRun) {
    // A file of zero bytes and a file of nothing but blanks and tabs must be refused alike.
    for (const std::string& content : {std::string(), std::string("  \r\n\t\r\n\r\n")}) {
        auto input = choose("bridge", ".abd", content);
        // Makes sure the file really is empty, whatever an earlier pass left, since choose() does
        // not overwrite an existing file with empty content.
        if (content.empty()) write_file_bytes(input, "");
        scripted->clear_log();
        prepare();

        auto boxes = message_boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "message_box|Read Error| No Data in 入力　ＩＮＰ File = " + input.string() +
                                " ,   Please close and try again  !|ok_cancel|stop|default=0|application|=cancel");
        EXPECT_FALSE(request_flags().INPUT_OPEN.load());
        EXPECT_FALSE(request_flags().FILE_CHOSEN.load());
        // The refusal must not alter the user's file, and it comes before the listing is created,
        // as the missing bridge.OUT shows.
        EXPECT_EQ(read_file_bytes(input), content);
        EXPECT_FALSE(files.is_open(1));
        EXPECT_FALSE(std::filesystem::exists(results() / "bridge.OUT"));
        // The recent-file list is updated before the input is found empty, so a refused input
        // still heads it.
        EXPECT_EQ(shell.RECENT_FILES[1], input.string());
        files.close_all();
    }
}

TEST_F(RunFiles, StopRequestedOpensNothing) {
    choose("bridge", ".abd", "x\r\n");
    request_flags().STOP_REQUESTED.store(true);
    prepare();
    EXPECT_FALSE(request_flags().INPUT_OPEN.load());
    EXPECT_FALSE(request_flags().FILE_CHOSEN.load());
    // Covers member 1 as well: a stop request keeps even the input from being opened.
    for (int k = 1; k <= NUMBER_WORK_FILES; ++k) EXPECT_FALSE(files.is_open(k)) << k;
    EXPECT_FALSE(std::filesystem::exists(files.CLEANED_INPUT_FILE));
    EXPECT_EQ(shell.NUMBER_RECENT_FILES, 1);  // the list was written before the stop
}

TEST_F(RunFiles, UnwritableMemberAsksToRetryAndCancelEndsWithStatus4) {
    struct Case {
        const char* what;
        int member;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"symbolic link", WF_OUT, "is a symbolic link"},
        {"folder", WF_Z1D, "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        choose("bridge", ".abd", "x\r\n");
        // Also clears the obstacle planted by the previous case, so each case meets only its own.
        std::filesystem::remove_all(results());
        std::filesystem::create_directories(results());
        std::filesystem::path planted =
            results() / (std::string("bridge") + std::string(work_file_extension(c.member)));
        // The link points at a file that does not exist, so opening through it would create
        // elsewhere.txt, which the last check of the loop would notice.
        if (c.member == WF_OUT)
            std::filesystem::create_symlink(dir / "elsewhere.txt", planted);
        else
            std::filesystem::create_directory(planted);
        scripted->clear_log();
        // OK retries (the same failure again); the next box gets Cancel.
        scripted->script_message_answer(MessageAnswer::Ok);
        // The answers are used in order: OK makes the set-up try again, the unchanged obstacle
        // fails it a second time, and Cancel on that second box ends the program. Exactly two
        // boxes are therefore expected.
        scripted->script_message_answer(MessageAnswer::Cancel);
        try {
            prepare();
            ADD_FAILURE() << "the set-up went on";
        } catch (const ProgramEnd& e) {
            EXPECT_EQ(e.status(), EXIT_FILE_ERROR);
        }
        auto boxes = message_boxes();
        ASSERT_EQ(boxes.size(), 2u);
        std::string label = from_cp932(std::string(trim_right(work_file_description(c.member))));
        // The log writes a line break inside a message as a backslash and "n". The system's reason
        // follows that break and differs by case, so only the text before it is compared as a
        // fixed head.
        std::string expected_head = "message_box|Write Error  （キャンセルの場合は終了します）|" + label +
                                    planted.string() +
                                    " is opened by other program,    Please close and try again  !\\n";
        for (const auto& b : boxes) {
            EXPECT_EQ(b.rfind(expected_head, 0), 0u) << b;
            EXPECT_NE(b.find(c.reason), std::string::npos) << b;
            EXPECT_NE(b.find("|ok_cancel|stop|"), std::string::npos) << b;
        }
        EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere.txt"));  // nothing written through the link
        files.close_all();
    }
}

// In the window the user is told and chooses again; a command-line run ends
// with status 4. Either way nothing is made for the input.
TEST_F(RunFiles, InputThatCannotBeOpenedIsRefusedBeforeAnythingIsCreated) {
    // 0 is the window and 1 a command-line run; the box is the same in both, and only the way the
    // set-up ends differs.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        auto input = choose("bridge", ".abd", "x\r\n");
        std::filesystem::remove(input);
        std::filesystem::create_directory(input);  // a folder with the input's name
        shell.RUN_MODE = mode;
        scripted->clear_log();
        const std::optional<int> status = prepare_status();
        EXPECT_EQ(status, mode == 0 ? std::nullopt : std::optional<int>(EXIT_FILE_ERROR));
        auto boxes = message_boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind("message_box|Read Error| 入力ファイルを開けません : " + input.string() +
                                     "\\nIs a directory|ok|stop|",
                                 0),
                  0u)
            << boxes[0];
        EXPECT_FALSE(request_flags().INPUT_OPEN.load());
        EXPECT_FALSE(request_flags().FILE_CHOSEN.load());
        EXPECT_FALSE(std::filesystem::exists(results()));
        // Unlike an empty input, one that cannot be opened does not reach the recent-file list.
        EXPECT_FALSE(std::filesystem::exists(shell.RECENT_FILE_LIST_PATH));
        for (int k = 1; k <= NUMBER_WORK_FILES; ++k) EXPECT_FALSE(files.is_open(k)) << k;
        // Removes the folder so that choose() can write a regular file of that name in the next
        // pass.
        std::filesystem::remove(input);
    }
}

TEST_F(RunFiles, Utf8InputIsRefusedBeforeAnyMemberIsWritten) {
    for (int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        choose("bridge", ".inp", "TITLE\r\n[NODE]\r\n1 N1 0 0 0 ! \xE5\xA7\x8B\xE7\x82\xB9\r\n");
        shell.RUN_MODE = mode;
        scripted->clear_log();
        const std::optional<int> status = prepare_status();
        // This is a fault of the content, so the command-line status is the input error and not
        // the file error given for an input that cannot be opened.
        EXPECT_EQ(status, mode == 0 ? std::nullopt : std::optional<int>(EXIT_INPUT_ERROR));
        auto boxes = message_boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("|入力 Error| 入力ファイルは UTF-8 で書かれています。"), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find("(Shift_JIS)"), std::string::npos) << boxes[0];
        // The closing bar ends the number, so a line such as 30 would not match.
        EXPECT_NE(boxes[0].find("最初の該当行 = 3|"), std::string::npos) << boxes[0];
        EXPECT_FALSE(request_flags().INPUT_OPEN.load());
        for (int k = 1; k <= NUMBER_WORK_FILES; ++k) EXPECT_FALSE(files.is_open(k)) << k;
        EXPECT_FALSE(std::filesystem::exists(results() / "bridge.TEM"));
    }
}

TEST_F(RunFiles, EarlierMarkerIsSetAsideBeforeAnythingElseIsWritten) {
    choose("bridge", ".abd", "TITLE\r\n1\r\n");
    std::filesystem::create_directories(results());
    const std::string marker =
        "OK FINISHED WIHOUT ERROR : ORTELAN_SOLVERX.EXE 2002\r\n      2026        12        17\r\n"
        "         8        10         5\r\n 1\r\ncarried line\r\nEND TEM\r\nreleased matrices\r\n";
    // Six lines up to "END TEM" and one after it; only the six are expected to be carried over in
    // memory.
    write_file_bytes(results() / "bridge.TEM", marker);
    // The disk is full once the run-state file is rewritten: the cleaned copy
    // cannot be written whole, and the run ends before anything is read.
    inject_write_failure("_KOVA_ABD.inn", 4);
    const std::optional<int> status = prepare_status();
    // Lifted before the first check, since a failing ASSERT would leave the function with the
    // injected failure still in force.
    clear_injected_write_failure();
    EXPECT_EQ(status, EXIT_FILE_ERROR);
    // The old completion line is gone from disk although the run failed soon after, so the earlier
    // results can no longer pass as complete. Had the cleaned copy been written first, its failure
    // would have left the old marker standing.
    EXPECT_EQ(read_file_bytes(results() / "bridge.TEM"), "Begin to calculate\r\n");
    ASSERT_TRUE(files.EARLIER_RUN_STATE.has_value());
    EXPECT_EQ(files.EARLIER_RUN_STATE->size(), 6u);  // up to and with "END TEM"
    EXPECT_EQ(files.EARLIER_RUN_STATE->back(), "END TEM");
    auto boxes = message_boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("bridge_KOVA_ABD.inn"), std::string::npos) << boxes.back();
}

TEST_F(RunFiles, NameWithoutCp932FormIsRefused) {
    // A name that arrived as UTF-8 bytes of characters CP932 lacks (here a
    // byte that is no CP932 character at all) cannot name the file.
    choose("bridge", ".abd", "x\r\n");
    // Only the strings change; bridge.abd stays on disk under its own name. Base name and stem are
    // altered along with the full name so that the parts still agree.
    shell.INPUT_FILE_NAME = dir.path().string() + "/\x80\xFD.abd";
    shell.INPUT_STEM = dir.path().string() + "/\x80\xFD";
    shell.INPUT_BASE_NAME = "\x80\xFD";
    prepare();
    auto boxes = message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("CP932"), std::string::npos) << boxes[0];
    EXPECT_FALSE(request_flags().INPUT_OPEN.load());
    EXPECT_FALSE(request_flags().FILE_CHOSEN.load());
    EXPECT_EQ(shell.CHILD_WINDOW_COUNT, 0);
    // One entry means that neither a results folder nor the recent-file list, which this fixture
    // keeps in the same folder, was created.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // only bridge.abd
}

TEST_F(RunFiles, RecentListDefaultsToTheConfigurationFolder) {
    TempDir config;
    // An empty path makes the set-up choose the place of the list itself.
    shell.RECENT_FILE_LIST_PATH.clear();
    auto input = choose("bridge", ".abd", "x\r\n");
    {
        // Redirects the configuration folder only until the block closes, so prepare() has to run
        // inside it; the file it wrote is read back afterwards by its full path.
        test::ConfigHome home(config.path());
        prepare();
    }
    EXPECT_EQ(read_file_bytes(config / "ortelan-solverx" / RECENT_FILE_LIST_NAME), "  1\r\n" + input.string() + "\r\n");
}

}  // namespace
}  // namespace ortelan
