// The whole program where files fail it: inputs that are no readable file,
// a UTF-8 input, a disk that fills up while the results are written, and a
// run that fails before its calculation. The built ortelan-solverx runs on
// the console backend.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "runtime/cp932.h"
#include "shell/shell_state.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view COMPLETION_HEAD = "OK FINISHED WIHOUT ERROR";

// Standard input that blocks a reader; the watchdog ends a program that
// waits on it (or on anything else).
ProgramOptions waiting_stdin() {
    ProgramOptions o;
    o.blocking_stdin = true;
    o.watchdog = std::chrono::seconds(30);
    return o;
}

class RunFailures : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    }
    void copy_example(const std::string& from = "examples/two_span_girders.inp") {
        fs::copy_file(fs::path(ORTELAN_SOURCE_DIR) / from, dir / "beam.inp", fs::copy_options::overwrite_existing);
    }
    ProgramRun analyse(const std::vector<std::string>& extra = {}, const ProgramOptions& options = {}) {
        std::vector<std::string> arguments{"beam.inp"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return run_program(dir.path(), arguments, options);
    }
    fs::path results_folder() const { return dir / "beam_計算結果"; }
    fs::path results(const std::string& extension) const { return results_folder() / ("beam" + extension); }
    bool marker_complete() const {
        return fs::exists(results(".TEM")) && read_file_bytes(results(".TEM")).rfind(COMPLETION_HEAD, 0) == 0;
    }
    // Whether any results folder was made in the test folder.
    bool any_results_folder() const {
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().find("_計算結果") != std::string::npos) return true;
        return false;
    }

    TempDir dir;
};

// ---------------------------------------------------------------- inputs

struct UnreadableInput {
    const char* name;
    std::function<void(const fs::path& input)> make;
    const char* argument;  // the path given on the command line
    const char* reason;    // part of the system's reason in the message
};

TEST_F(RunFailures, InputThatIsNoReadableFileEndsWithStatusFourWithoutWaitingOrCreating) {
    const std::vector<UnreadableInput> cases = {
        {"missing", [](const fs::path&) {}, "beam.inp", "No such file or directory"},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "beam.inp", "Is a directory"},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "beam.inp", "not a regular file"},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "beam.inp",
         "not a regular file"},
        {"empty path", [](const fs::path&) {}, "", "No such file or directory"},
    };
    for (const UnreadableInput& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        c.make(folder / "beam.inp");
        // A program that read standard input, or opened the FIFO waiting for
        // a writer, would be ended by the watchdog instead.
        const ProgramRun r = run_program(folder.path(), {c.argument}, waiting_stdin());
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 4) << r.output;
        EXPECT_NE(r.output.find(c.reason), std::string::npos) << r.output;
        if (*c.argument) {
            EXPECT_NE(r.output.find(c.argument), std::string::npos) << r.output;
        }
        for (const auto& entry : fs::directory_iterator(folder.path()))
            EXPECT_EQ(entry.path().filename().string().find("_計算結果"), std::string::npos) << entry.path();
    }
}

TEST_F(RunFailures, EmptyInputStaysAnInputError) {
    write_file_bytes(dir / "beam.inp", "");
    const ProgramRun r = analyse({}, waiting_stdin());
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("No Data in"), std::string::npos) << r.output;
}

TEST_F(RunFailures, Utf8InputIsRefusedNamingItsFirstLineWhileTheSameTextInCodePage932IsAnalysed) {
    std::string text = read_file_bytes(fs::path(ORTELAN_FIXTURE_DIR) / "cantilever_tip_load.inp");
    text.insert(text.find('\n') + 1, "! 片持ち梁の先端荷重\r\n");  // line 2, a comment

    write_file_bytes(dir / "beam.inp", text);
    const ProgramRun utf8 = analyse();
    EXPECT_EQ(utf8.status, 1) << utf8.output;
    EXPECT_NE(utf8.output.find("Shift_JIS"), std::string::npos) << utf8.output;
    EXPECT_NE(utf8.output.find("最初の該当行 = 2"), std::string::npos) << utf8.output;
    EXPECT_FALSE(fs::exists(results(".OUT")));

    write_file_bytes(dir / "beam.inp", sj(text));
    const ProgramRun cp932 = analyse();
    EXPECT_EQ(cp932.status, 0) << cp932.output;
    EXPECT_TRUE(marker_complete());
}

// An input refused after an earlier good run of the same name (saved as
// UTF-8, or emptied): the refusal takes the earlier marker away, so "b" on
// the mended input calculates instead of showing the earlier results.
TEST_F(RunFailures, InputRefusedAfterAGoodRunTakesTheEarlierMarkerAway) {
    const std::string good = read_file_bytes(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_span_girders.inp");
    const std::string utf8 = from_cp932(good);
    ASSERT_NE(utf8, good);  // the example holds Japanese text
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {{"saved as UTF-8", utf8}, {"emptied", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_bytes(dir / "beam.inp", good);
        ASSERT_EQ(analyse().status, 0);
        ASSERT_TRUE(marker_complete());
        write_file_bytes(dir / "beam.inp", c.text);
        EXPECT_EQ(analyse().status, 1);
        EXPECT_FALSE(marker_complete());
        EXPECT_TRUE(fs::is_regular_file(results(".OUT")));  // the earlier listing is left as it is
    }
}

TEST_F(RunFailures, RecentFileListHoldsTheAbsolutePathOfARelativeInput) {
    copy_example();
    ASSERT_EQ(analyse().status, 0);
    const std::string list = read_file_bytes(dir / "config" / "ortelan-solverx" / RECENT_FILE_LIST_NAME);
    EXPECT_NE(list.find((dir / "beam.inp").string() + "\r\n"), std::string::npos) << list;
    EXPECT_EQ(list.find("\r\nbeam.inp"), std::string::npos) << list;
}

// ---------------------------------------------------------------- full disks

ProgramOptions limited(rlim_t bytes) {
    ProgramOptions o;
    o.file_size_limit = bytes;
    return o;
}

// Every file size limit from above the largest result file down to a few
// bytes: a run that ends with status 0 leaves the whole listing, any other
// run ends with status 4, says why on standard error and leaves no
// completion marker (each limited run follows a good one, whose marker it
// must not leave standing).
TEST_F(RunFailures, DiskFillingUpNeverLeavesACompletionMarkerOrACutListingWithStatusZero) {
    copy_example();
    ASSERT_EQ(analyse().status, 0);
    ASSERT_TRUE(marker_complete());
    const std::string listing = read_file_bytes(results(".OUT"));
    static const std::string elapsed = sj(" 計算必要時間： ");
    ASSERT_NE(listing.rfind(elapsed), std::string::npos);

    std::set<rlim_t, std::greater<>> limits = {1, 16, 64, 256};
    for (const auto& entry : fs::directory_iterator(results_folder())) {
        const auto size = static_cast<rlim_t>(entry.file_size());
        if (size == 0) continue;
        limits.insert(size + 1);
        limits.insert(size - 1);
        limits.insert(size / 2);
    }
    int completed = 0, failed = 0;
    for (const rlim_t limit : limits) {
        SCOPED_TRACE("file size limit " + std::to_string(limit));
        ASSERT_EQ(analyse().status, 0);
        ASSERT_TRUE(marker_complete());
        const ProgramRun r = analyse({}, limited(limit));
        if (r.status == 0) {
            ++completed;
            EXPECT_TRUE(marker_complete());
            const std::string out = read_file_bytes(results(".OUT"));
            EXPECT_EQ(out.size(), listing.size());
            EXPECT_NE(out.find(elapsed, out.size() - 200), std::string::npos);
        } else {
            ++failed;
            EXPECT_EQ(r.status, 4) << r.output;
            EXPECT_FALSE(marker_complete());
            // The reason is on standard error, whichever file was cut: in
            // the write-error box and in the last line.
            EXPECT_NE(r.output.find("File too large"), std::string::npos) << r.output;
            EXPECT_NE(r.output.find("ended (status 4): "), std::string::npos) << r.output;
        }
    }
    // The sweep went through both outcomes.
    EXPECT_GT(completed, 0);
    EXPECT_GT(failed, 0);
}

// ---------------------------------------------------------------- early failures

TEST_F(RunFailures, RunFailingBeforeItsCalculationTakesTheEarlierMarkerAwaySoShowModeCalculatesAgain) {
    copy_example();
    ASSERT_EQ(analyse().status, 0);
    ASSERT_TRUE(marker_complete());

    // A folder where the listing should be: the open fails and, with nobody
    // to press OK, the run ends.
    fs::remove(results(".OUT"));
    fs::create_directory(results(".OUT"));
    EXPECT_EQ(analyse().status, 4);
    EXPECT_FALSE(marker_complete());

    // "b" shows stored results only when they are complete: it calculates.
    fs::remove(results(".OUT"));
    EXPECT_EQ(analyse({"b"}).status, 0);
    EXPECT_TRUE(fs::is_regular_file(results(".OUT")));
    EXPECT_TRUE(marker_complete());
}

// A run-state file made read-only in a folder that is writable: the open
// fails, the retry box ends the run with status 4, and the earlier marker
// goes with it, so "b" calculates again instead of showing the old results.
TEST_F(RunFailures, RunStateFileThatCannotBeOpenedTakesItsMarkerAlongWhenTheRunEnds) {
    copy_example();
    ProgramOptions options;
    if (geteuid() == 0) {
        // File permissions do not bind root: the program runs as nobody in a
        // folder of its own.
        options.run_as = 65534;
        ASSERT_EQ(chown(dir.path().c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown((dir / "beam.inp").c_str(), 65534, 65534), 0);
    }
    const ProgramRun first = analyse({}, options);
    // A checkout in a folder that other users cannot enter (such as /root)
    // leaves nobody unable to start the program at all.
    if (options.run_as && first.status == 122) GTEST_SKIP() << "nobody cannot start " << program_path();
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(marker_complete());

    fs::permissions(results(".TEM"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const ProgramRun r = analyse({}, options);
    EXPECT_EQ(r.status, 4) << r.output;
    EXPECT_NE(r.output.find("beam.TEM"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Permission denied"), std::string::npos) << r.output;
    EXPECT_FALSE(marker_complete());

    EXPECT_EQ(analyse({"b"}, options).status, 0);
    EXPECT_TRUE(marker_complete());
}

// A file-size limit set in the shell (ulimit -f) fails the writes as a full
// disk does: status 4 and a message naming the file, never the signal.
TEST_F(RunFailures, FileSizeLimitEndsWithStatusFourAndAMessage) {
    copy_example();
    const ProgramRun r = analyse({}, limited(4096));
    EXPECT_EQ(r.status, 4) << r.output;
    EXPECT_NE(r.output.find("File too large"), std::string::npos) << r.output;
    EXPECT_FALSE(marker_complete());
}

}  // namespace
}  // namespace ortelan::test
