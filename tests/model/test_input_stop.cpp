// The helpers every reader and writer calls at a failure: the fatal stop on
// an input error and the output-file open with its retry box.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/input_stop.h"
#include "model/output_retry.h"
#include "model/request_flags.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

using test::read_file_bytes;
using test::sj;
using test::write_file_bytes;

class FailureHelpers : public test::ScriptedFixture {};

TEST_F(FailureHelpers, InputStopShowsTheBoxOpensTheListingAndEndsWithStatus1) {
    ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_CHK}));
    files.chk().write_line(" Unknown input in 122");
    request_flags().FRAME_CLOSE_ALLOWED.store(false);  // a calculation was running

    try {
        stop_on_input_error(files, sj("122.橋面荷重[GRID_LOAD]Error in Your Data,"), "PRESS <ENTER> KEY TO Exit ...");
        FAIL() << "returned";
    } catch (const ProgramEnd& e) {
        EXPECT_EQ(e.status(), EXIT_INPUT_ERROR);
    }
    EXPECT_TRUE(request_flags().FRAME_CLOSE_ALLOWED.load());
    auto boxes = calls("message_box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "message_box|PRESS <ENTER> KEY TO Exit ...|122.橋面荷重[GRID_LOAD]Error in Your Data,"
              "|ok|information|default=0|application|=ok");
    // The editor comes after the box and sees what was written so far.
    auto log = scripted->log_text();
    EXPECT_LT(log.find("message_box|"), log.find("run_editor_and_wait|" + (dir / "bridge.CHK").string()));
    EXPECT_EQ(read_file_bytes(dir / "bridge.CHK"), " Unknown input in 122\r\n");
}

TEST_F(FailureHelpers, OutputOpensWithoutAskingAndKeepsTheContents) {
    write_file_bytes(dir / "train.csv", "old\r\n");
    TextFile file;
    open_output_with_retry(file, (dir / "train.csv").string());
    EXPECT_TRUE(file.is_open());
    EXPECT_TRUE(calls("message_box").empty());
    EXPECT_EQ(read_file_bytes(dir / "train.csv"), "old\r\n");
}

TEST_F(FailureHelpers, OutputRetryAsksAgainOnOkAndEndsWithStatus4OnCancel) {
    // A folder and a symbolic link where the file should be: neither is written.
    struct Case {
        const char* name;
        bool link;
        const char* reason;
    };
    for (const Case& c : {Case{"folder.csv", false, "Is a directory"}, Case{"link.csv", true, "symbolic link"}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::path path = dir / c.name;
        if (c.link)
            std::filesystem::create_symlink(dir / "target.txt", path);
        else
            std::filesystem::create_directory(path);
        scripted->clear_log();
        scripted->script_message_answer(MessageAnswer::Ok);
        scripted->script_message_answer(MessageAnswer::Cancel);
        BinaryFile file;
        try {
            open_output_with_retry(file, path, sj("列車 File = ") + path.string());
            FAIL() << "returned";
        } catch (const ProgramEnd& e) {
            EXPECT_EQ(e.status(), EXIT_FILE_ERROR);
        }
        EXPECT_FALSE(file.is_open());
        auto boxes = calls("message_box");
        ASSERT_EQ(boxes.size(), 2u);
        for (const auto& b : boxes) {
            EXPECT_EQ(b.rfind("message_box|Write Error  （キャンセルの場合は終了します）|列車 File = " + path.string() +
                                  "\\n",
                              0),
                      0u)
                << b;
            EXPECT_NE(b.find(c.reason), std::string::npos) << b;
            EXPECT_NE(b.find("|ok_cancel|stop|"), std::string::npos) << b;
        }
        EXPECT_FALSE(std::filesystem::exists(dir / "target.txt"));
    }
}

// A member whose write failed with its result dropped is found by the check
// of the set, and by the close of every member; the check names it in a box
// and ends the program with status 4.
TEST_F(FailureHelpers, FailedMemberWriteIsFoundByTheSetAndEndsWithStatus4) {
    ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_OUT, WF_CHK, WF_Z0D}));
    files.out().write_line("listing");
    inject_write_failure(".Z0D", 4);
    files.binary(WF_Z0D).write_f64(1.0);  // result dropped, as a careless writer would
    clear_injected_write_failure();
    files.binary(WF_Z0D).rewind();

    EXPECT_NE(files.first_failure().find("bridge.Z0D"), std::string::npos);
    require_members_written(files, {WF_OUT, WF_CHK});  // these are sound: no end
    try {
        require_members_written(files, {WF_OUT, WF_Z0D});
        FAIL() << "returned";
    } catch (const ProgramEnd& e) {
        EXPECT_EQ(e.status(), EXIT_FILE_ERROR);
    }
    const auto boxes = calls("message_box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("|Write Error|"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("bridge.Z0D"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("No space left on device"), std::string::npos) << boxes[0];

    std::string failure;
    EXPECT_FALSE(files.close_all(&failure));
    EXPECT_NE(failure.find("bridge.Z0D"), std::string::npos) << failure;
    EXPECT_TRUE(files.close_all());  // nothing open any more: nothing to report again
}

TEST(WriteErrorText, NamesThePathAndIsCutOnACharacterBoundary) {
    EXPECT_EQ(write_error_text("/data/a.csv   "),
              "/data/a.csv is opened by other program, Please close and try again !");
    // 1023 bytes of path then a double-byte character across the 1024 limit.
    std::string path = std::string(1023, 'p') + sj("表");
    std::string text = write_error_text(path);
    EXPECT_EQ(text, std::string(1023, 'p'));
}

}  // namespace
}  // namespace ortelan
