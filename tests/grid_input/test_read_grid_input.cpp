// The reading driver of a grid input, as far as the common data: the tables
// it starts from zero, the order of the first blocks, the resolved
// before-composite name and the pairing check of an after-composite input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_input/read_grid_input.h"
#include "grid_reading_fixture.h"
#include "result_store_fixture.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

// Runs read_grid_input on small inputs in a temporary folder and checks the exit status, the model
// and the message boxes it brings up. The read helper opens the text, builds the input names and
// returns what exit_status_of reports: -1 where the reading comes through, otherwise the status
// that ended the run. Files beside the input, stored before-composite results and answers to
// questions must be in place before read is called, because the driver uses them while it runs.
class ReadGridInput : public GridReadingTest {
protected:
    // Reads `text` as the cleaned input of <dir>/<base>.abd.
    int read(std::string_view utf8_text, std::string_view base, int run_mode, bool with_folder = true) {
        open_input(utf8_text);
        // -2 differs from the -1 of a reading that came through, so a failed opening cannot pass
        // for a good run.
        if (HasFatalFailure()) return -2;
        GridInputNames names;
        // Without a folder the directory stays empty and the stem is the base name alone.
        if (with_folder) names.INPUT_DIRECTORY = to_cp932(dir.path().string() + "/");
        names.INPUT_BASE_NAME = to_cp932(base);
        names.INPUT_STEM = names.INPUT_DIRECTORY + names.INPUT_BASE_NAME;
        give_first_span(model);
        return exit_status_of([&] { read_grid_input(model, files, names, run_mode); });
    }
    // An after-composite input naming `before` as its before-composite input.
    static std::string after_composite(std::string_view before, std::string_view girder_type = "AFTER") {
        // The type word can be replaced, so the same input also serves as a before-composite one.
        // The grid block and its points let the reading go on past the common data to its end.
        return grid_text("GIRDER_TYPE 型 " + std::string(girder_type) + "\nFILENAME_BEFORE 名 " + std::string(before) +
                             "\n",
                         grid_block(THREE_ENTRIES) + three_entries_points());
    }
    std::vector<std::string> captions() const {
        std::vector<std::string> out;
        // "message_box|" is 12 characters long, so the caption starts at 12 and runs to the next
        // bar: "message_box|ABC|text" has that bar at 15 and gives the 3 characters ABC.
        for (const auto& b : boxes()) out.push_back(b.substr(12, b.find('|', 12) - 12));
        return out;
    }
};

// The first two captions belong to questions, where Cancel ends the run; the third belongs to a
// notice, after which the reading goes on.
const std::string PAIR_CAPTION = "警告（キャンセルの場合は終了します）";
const std::string PAIR_CAPTION_AGAIN = "ファイル名は本当に正しいですか？（キャンセルの場合は終了します）";
const std::string MISSING_CAPTION = "立体影響線解析Error:  ファイルなし";

TEST_F(ReadGridInput, StartsFromZeroAndReadsTheOptionsBeforeTheCommonData) {
    // Each entry gets a value other than zero first, so the zeros checked after the reading can
    // only come from the driver clearing the tables.
    model.SWAY_CROSS_INDEX(2) = 5;
    model.ELEMENT_SECTION(1) = 3;
    model.ELEMENT_MATERIAL(1) = 3;
    model.DECK_LOAD_KIND(1) = 2;
    model.DECK_LOAD_LINES(1, 2) = 4;
    model.DECK_LOAD_SURFACE(1, 1, 1, 1) = 9.0;
    model.CENTER_LINE_INDEX = 4;
    EXPECT_EQ(read("TITLE\n[GRID_OPTION]\nFZ_INFL 鉛直 50\n[END]\n" + grid_text("DZ 修正 0.5\n"), "bridge", 0), -1);
    EXPECT_EQ(model.SWAY_CROSS_INDEX(2), 0);
    EXPECT_EQ(model.ELEMENT_SECTION(1), 0);
    EXPECT_EQ(model.ELEMENT_MATERIAL(1), 0);
    EXPECT_EQ(model.DECK_LOAD_KIND(1), 0);
    EXPECT_EQ(model.DECK_LOAD_LINES(1, 2), 0);
    EXPECT_EQ(model.DECK_LOAD_SURFACE(1, 1, 1, 1), 0.0);
    EXPECT_EQ(model.CENTER_LINE_INDEX, 0);
    // The row gives 50 and the model holds 0.5, a hundredth of it.
    EXPECT_EQ(model.FZ_INFL, 0.5);
    EXPECT_EQ(model.DZ, 0.5);
    EXPECT_EQ(model.TITLE, "TITLE");
    // The list is compared whole: this input has no grid blocks, and none of the later stages
    // reports its progress.
    EXPECT_EQ(lines_beginning(scripted->log(), "progress|"), std::vector<std::string>{"progress|読み込み中：　基本条件"});
    // The default before-composite name points at a file "NONE" beside the input.
    EXPECT_EQ(model.FILENAME_BEFORE_GIVEN, "NONE");
    EXPECT_EQ(model.FILENAME_BEFORE, (dir / "NONE").string());
}

TEST_F(ReadGridInput, OptionErrorsStopBeforeTheCommonDataIsLookedFor) {
    EXPECT_EQ(read("TITLE\n[GRID_OPTION]\nFZ_INFL 鉛直 abc\n[END]\n", "bridge", 0), EXIT_INPUT_ERROR);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("|[GRID_OPTION] データの入力 Error in Your Data,"), std::string::npos);
    // The title is still empty, although the input begins with one: the stop comes before the
    // title reaches the model.
    EXPECT_TRUE(model.TITLE.empty());
}

// One pairing situation: the names, the file on disk, the answers queued for the questions, and
// the captions and status expected. The text in `what` becomes part of the test name, so it may
// hold only letters, digits and underscores.
struct PairCase {
    const char* what;
    const char* before;        // the name [GRID_COMMON] gives
    const char* base;          // this input's base name
    const char* on_disk;       // a file beside the input ("" none)
    int run_mode;
    std::vector<MessageAnswer> answers;
    std::vector<std::string> captions;
    int status;
};

class Pairing : public ReadGridInput, public ::testing::WithParamInterface<PairCase> {};

TEST_P(Pairing, AsksOnlyAboutNamesThatDoNotPair) {
    const PairCase& c = GetParam();
    if (*c.on_disk != '\0') write_file_bytes(dir / c.on_disk, "T\r\n");
    // The before-composite run's results, which the reading takes over at its end.
    const std::string before = c.before;
    // Results are stored under the name without its folder: "sub\B" has its backslash at 3, so the
    // name starts at 4 and is "B". Without a backslash, npos + 1 wraps to 0 and the whole name is
    // used. Cases that read to the end need this store, or they would stop with a file error.
    write_before_composite_store(dir.path(), before.substr(before.find_last_of('\\') + 1));
    for (MessageAnswer a : c.answers) scripted->script_message_answer(a);
    EXPECT_EQ(read(after_composite(c.before), c.base, c.run_mode), c.status);
    EXPECT_EQ(captions(), c.captions);
    // An answer left in the queue fails here, so a question that was expected but not asked is
    // noticed.
    EXPECT_TRUE(scripted->script_done());
}

// Names pair when they end in _合成前 and _合成後 after the same beginning. Otherwise two questions
// follow, and Cancel at either ends the run. Run mode 1 shows no box, even with the file missing.
// In the last case "sub\B" is found as b.abd beside the input, so no missing-file notice follows
// the two questions.
INSTANTIATE_TEST_SUITE_P(
    Table, Pairing,
    ::testing::Values(
        PairCase{"paired_and_present", "BRIDGE_合成前", "BRIDGE_合成後", "BRIDGE_合成前.ABD", 0, {}, {}, -1},
        PairCase{"other_name_confirmed_twice",
                 "OTHER",
                 "BRIDGE_合成後",
                 "OTHER.ABD",
                 0,
                 {MessageAnswer::Ok, MessageAnswer::Ok},
                 {PAIR_CAPTION, PAIR_CAPTION_AGAIN},
                 -1},
        PairCase{"cancel_at_the_first",
                 "OTHER",
                 "BRIDGE_合成後",
                 "OTHER.ABD",
                 0,
                 {MessageAnswer::Cancel},
                 {PAIR_CAPTION},
                 EXIT_USER_STOPPED},
        PairCase{"cancel_at_the_second",
                 "OTHER",
                 "BRIDGE_合成後",
                 "OTHER.ABD",
                 0,
                 {MessageAnswer::Ok, MessageAnswer::Cancel},
                 {PAIR_CAPTION, PAIR_CAPTION_AGAIN},
                 EXIT_USER_STOPPED},
        PairCase{"command_line_asks_nothing", "OTHER", "BRIDGE_合成後", "", 1, {}, {}, -1},
        PairCase{"paired_but_missing", "BRIDGE_合成前", "BRIDGE_合成後", "", 0, {}, {MISSING_CAPTION}, -1},
        PairCase{"found_in_other_case", "BRIDGE_合成前", "BRIDGE_合成後", "bridge_合成前.abd", 0, {}, {}, -1},
        PairCase{"given_folder_is_dropped",
                 "sub\\B",
                 "A",
                 "b.abd",
                 0,
                 {MessageAnswer::Ok, MessageAnswer::Ok},
                 {PAIR_CAPTION, PAIR_CAPTION_AGAIN},
                 -1}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.what); });

TEST_F(ReadGridInput, PairingBoxesAndTheResolvedName) {
    scripted->script_message_answer(MessageAnswer::Ok);
    scripted->script_message_answer(MessageAnswer::Ok);
    write_before_composite_store(dir.path(), "OTHER");
    EXPECT_EQ(read(after_composite("..\\elsewhere\\OTHER.abd"), "BRIDGE_合成後", 0), -1);
    // The given name loses its extension but keeps its folder; the resolved name loses that folder
    // too and takes the input's own.
    EXPECT_EQ(model.FILENAME_BEFORE_GIVEN, "..\\elsewhere\\OTHER");
    EXPECT_EQ(model.FILENAME_BEFORE, (dir / "OTHER").string());
    // The log writes a backslash as two and a line break as \n, so the literals here carry twice
    // the backslashes of the name in the model.
    const std::string names = "101.合成前ファイル名 = ..\\\\elsewhere\\\\OTHER;      合成後ファイル名 = BRIDGE_合成後";
    const std::string advice =
        "\\n\\n以下の条件を満足しません：\\n(合成前名: *_合成前.ABD;　合成後名: *_合成後.ABD　をお勧めします．)"
        "\\n\\nはい　　　：　正しい\\n\\nキャンセル：　正しくない，終了します(手動で101.合成前ファイル名を再指定)";
    const std::vector<std::string> want = {
        "message_box|" + PAIR_CAPTION + "|" + names + "\\n\\n以上のファイル名は正しいですか？" + advice +
            "|ok_cancel|stop|default=2|application|=ok",
        "message_box|" + PAIR_CAPTION_AGAIN + "|" + names + "\\n\\n以上のファイル名は本当に正しいですか？？？？？？？？？" +
            advice + "|ok_cancel|stop|default=2|application|=ok",
        "message_box|" + MISSING_CAPTION + "|" + (dir / "OTHER").string() +
            ".ABD\\nは存在しないので，合成前断面力解析結果はありません!|ok|stop|default=0|application|=ok",
    };
    // Only two answers were queued for three boxes: the notice about the missing file needs none.
    // It appears because OTHER has stored results here but no OTHER.ABD.
    EXPECT_EQ(boxes(), want);
}

TEST_F(ReadGridInput, OnlyAnAfterCompositeInputIsChecked) {
    // The name does not pair and no such file exists, which would bring up boxes for an
    // after-composite input. No results are stored either, yet the reading comes through, so it
    // does not ask for them.
    EXPECT_EQ(read(after_composite("OTHER", "合成前"), "BRIDGE", 0), -1);
    EXPECT_EQ(model.GIRDER_TYPE, GIRDER_BEFORE_COMPOSITE);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ReadGridInput, NoFileExistedSkipsTheCheckForAnInputWithoutFolder) {
    // The pairing check asks nothing; the run ends where the before-composite
    // results are to be taken over, since there are none.
    EXPECT_EQ(read(after_composite("NO_FILE_EXISTED"), "BRIDGE", 0, false), EXIT_FILE_ERROR);
    EXPECT_EQ(model.FILENAME_BEFORE, "NO_FILE_EXISTED");
    // A single box, the one about the results, shows that the pairing check added none of its own.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("|合成前の結果が存在しないか修正されたか！　< NO_FILE_EXISTED.ABD > "), std::string::npos)
        << boxes()[0];
}

}  // namespace
}  // namespace ortelan::test
