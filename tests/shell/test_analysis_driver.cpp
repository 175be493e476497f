// The analysis driver's own rules: the run-state marker, the validity of
// stored results, the after-composite questions, the live-load case names,
// the unstable equation, the elapsed time, and a stop during the solution.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/system.h"
#include "runtime/cp932.h"
#include "shell/analysis_driver.h"
#include "shell/command_line_analysis.h"
#include "shell/input_choice.h"
#include "shell/run_files.h"
#include "support/scripted_fixture.h"

namespace ortelan::test {
namespace {

class DriverTest : public ScriptedFixture {
protected:
    // A run-state file holding `text` (CP932 lines joined by "\r\n").
    TextFile& tem_with(const std::string& text) {
        write_file_bytes(dir / "run.TEM", text);
        EXPECT_TRUE(files.tem().open(dir / "run.TEM"));
        return files.tem();
    }
    int questions() const { return static_cast<int>(calls("message_box").size()); }
};

const std::string COMPLETED = std::string(COMPLETION_LINE) + "\r\n      2024         3         5\r\n        10        20        30\r\n";

// ---------------------------------------------------------------- marker

struct MarkerCase {
    const char* what;
    std::string text;
    MarkerState state;
    std::size_t carried;
};

class MarkerReadingTest : public DriverTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MarkerReadingTest, GivesStateAndCarriedLines) {
    const MarkerReading m = read_run_completion_marker(tem_with(GetParam().text));
    EXPECT_EQ(m.state, GetParam().state);
    EXPECT_EQ(m.carried.size(), GetParam().carried);
}

std::string numbered_lines(int n) {
    std::string s = " " + std::to_string(n) + "\r\n";
    for (int i = 1; i <= n; ++i) s += "carried line " + std::to_string(i) + "\r\n";
    return s + "END TEM\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerReadingTest,
    ::testing::Values(
        MarkerCase{"empty", "", MarkerState::Missing, 0},
        MarkerCase{"begun", "Begin to calculate\r\n", MarkerState::NotCompleted, 0},
        MarkerCase{"other_year", "OK FINISHED WIHOUT ERROR : ORTELAN_SOLVERX.EXE 2011\r\n 2024 3 5\r\n 1 2 3\r\n 0\r\nEND TEM\r\n",
                   MarkerState::Completed, 0},
        MarkerCase{"no_date", std::string(COMPLETION_LINE) + "\r\n", MarkerState::TimeUnreadable, 0},
        MarkerCase{"bad_time", std::string(COMPLETION_LINE) + "\r\n 2024 3 5\r\n ten 2 3\r\n", MarkerState::TimeUnreadable, 0},
        MarkerCase{"short_lines_dropped", COMPLETED + " 3\r\nab\r\nabc\r\n x \r\nEND TEMPORARY\r\nafter\r\n",
                   MarkerState::Completed, 1},
        MarkerCase{"end_only_in_column_1", COMPLETED + " 2\r\nkept one\r\n END TEM\r\nEND TEM\r\n", MarkerState::Completed, 2},
        MarkerCase{"98_lines", COMPLETED + numbered_lines(98), MarkerState::Completed, 98},
        MarkerCase{"99_lines_carry_none", COMPLETED + numbered_lines(99), MarkerState::Completed, 0}),
    [](const ::testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.what); });

TEST_F(DriverTest, MarkerWrittenReadsBackAndEndsTheFile) {
    TextFile& tem = tem_with("Begin to calculate\r\nreleased matrices that must go\r\nand more\r\nand more\r\n");
    LocalDateTime t;
    t.year = 2025, t.month = 12, t.day = 31, t.hour = 23, t.minute = 59, t.second = 58;
    ASSERT_TRUE(write_run_completion_marker(tem, t, {"first carried   ", "second"}));
    const std::string bytes = read_file_bytes(dir / "run.TEM");
    EXPECT_EQ(bytes, std::string(COMPLETION_LINE) +
                         "\r\n      2025        12        31\r\n        23        59        58\r\n  2\r\nfirst carried\r\n"
                         "second\r\nEND TEM\r\n");
    const MarkerReading m = read_run_completion_marker(tem);
    EXPECT_EQ(m.state, MarkerState::Completed);
    EXPECT_EQ(m.completion_time, pack_local_time(t));
    EXPECT_EQ(m.carried, (std::vector<std::string>{"first carried", "second"}));
}

// ---------------------------------------------------------------- stored results

class StoredResults : public DriverTest {
protected:
    // An input file written `offset` seconds after the marker's time.
    void input_and_marker(std::int64_t offset, const std::string& marker_tail = " 0\r\nEND TEM\r\n") {
        const std::filesystem::path input = dir / "bridge.inp";
        write_file_bytes(input, "TITLE\r\n");
        files.WORK_FILE_NAME[WF_INPUT] = input;
        files.WORK_FILE_NAME_TEXT[WF_INPUT] = input.string();
        const LocalDateTime t = unpack_local_time(*file_write_time(input.string()) - offset);
        tem_with(std::string(COMPLETION_LINE) + "\r\n" + std::to_string(t.year) + " " + std::to_string(t.month) + " " +
                 std::to_string(t.day) + "\r\n" + std::to_string(t.hour) + " " + std::to_string(t.minute) + " " +
                 std::to_string(t.second) + "\r\n" + marker_tail);
    }
    AnalysisRun run;
    ShellState shell;
};

TEST_F(StoredResults, InputSavedAtTheCompletionTimeIsCurrent) {
    input_and_marker(0);
    judge_stored_results(run, shell, files);
    EXPECT_EQ(run.RESULTS_STATE, RESULTS_CURRENT);
    EXPECT_FALSE(request_flags().EXECUTE_REQUESTED.load());
    EXPECT_EQ(questions(), 0);
}

TEST_F(StoredResults, InputSavedLaterIsOlderAndOnlyInteractiveUseIsAsked) {
    for (int mode : {3, 0}) {
        files.tem().close();
        input_and_marker(1);
        shell.RUN_MODE = mode;
        if (mode == 0) scripted->script_message_answer(MessageAnswer::Yes);
        judge_stored_results(run, shell, files);
        EXPECT_EQ(run.RESULTS_STATE, RESULTS_OLDER);
        EXPECT_EQ(request_flags().EXECUTE_REQUESTED.load(), mode == 0) << mode;
        EXPECT_EQ(questions(), mode == 0 ? 1 : 0) << mode;
    }
    EXPECT_NE(scripted->log_text().find("断面力解析を再実行することを推薦します!"), std::string::npos);
}

TEST_F(StoredResults, CompletionWithoutReadableDateRequestsTheCalculation) {
    tem_with(std::string(COMPLETION_LINE) + "\r\nno date here\r\n");
    shell.RUN_MODE = 3;
    judge_stored_results(run, shell, files);
    EXPECT_EQ(run.RESULTS_STATE, RESULTS_NONE);
    EXPECT_FALSE(run.COMPLETION_TIME.has_value());
    EXPECT_TRUE(request_flags().EXECUTE_REQUESTED.load());
}

TEST_F(StoredResults, CarriedLinesAreKeptForTheNextMarker) {
    input_and_marker(0, " 2\r\nfirst\r\nsecond\r\nEND TEM\r\n");
    judge_stored_results(run, shell, files);
    EXPECT_EQ(run.MARKER_CARRIED_LINES, (std::vector<std::string>{"first", "second"}));
}

// ---------------------------------------------------------------- alignment file

// The alignment file named by word 3 of the LINE_FILE record, beside the
// input, against this input's completion time.
struct AlignmentCase {
    const char* what;
    const char* word3;     // the extension word of the LINE_FILE record
    const char* on_disk;   // the alignment file's name as it stands in the folder
    const char* contents;  // "" gives an empty file
    std::int64_t age;      // completion time minus the file's last write (s)
    bool execute_before;   // a calculation is already requested
    bool asked;
};

class AlignmentFile : public DriverTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(AlignmentFile, AsksInEveryModeWhenEmptyOrNewer) {
    const AlignmentCase& c = GetParam();
    write_file_bytes(dir / "clean.inp", std::string("TITLE\r\n[GRID_COMMON]\r\n  LINE_FILE_EXT_NAME, road, ") +
                                            c.word3 + "\r\n[END_GRID_COMMON]\r\nLINE_FILE_EXT_NAME, x, LL2\r\n");
    ASSERT_TRUE(files.input().open(dir / "clean.inp"));
    write_file_bytes(dir / c.on_disk, c.contents);
    AnalysisRun run;
    run.COMPLETION_TIME = *file_write_time((dir / c.on_disk).string()) + c.age;
    ShellState shell;
    shell.RUN_MODE = 3;  // the question is asked in the command-line modes too
    shell.INPUT_STEM = to_cp932((dir / "bridge").string());
    request_flags().EXECUTE_REQUESTED.store(c.execute_before);
    scripted->script_message_answer(MessageAnswer::Yes);
    check_alignment_file(run, shell, files);
    EXPECT_EQ(run.LINE_FILE_WORDS[1], "LINE_FILE_EXT_NAME");
    EXPECT_EQ(run.LINE_FILE_WORDS[3], c.word3);
    EXPECT_EQ(questions(), c.asked ? 1 : 0);
    EXPECT_EQ(request_flags().EXECUTE_REQUESTED.load(), c.asked || c.execute_before);
    if (c.asked) {
        // The question names the file as it is found, then the advice (the
        // log writes a line break as a backslash and "n").
        const std::string expected =
            "message_box| 再実行する<YES> 無視する <NO> |" + (dir / c.on_disk).string() +
            "\\nはその他のプログラムに修正されましたので，\\n断面力解析を再実行することを推薦します!"
            "|yes_no|information|";
        EXPECT_NE(scripted->log_text().find(expected), std::string::npos) << scripted->log_text();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AlignmentFile,
    ::testing::Values(AlignmentCase{"empty_li9_older_than_results", "LI9", "bridge.LI9", "", 10, false, true},
                      AlignmentCase{"newer_ll2", "LL2", "bridge.LL2", "line\r\n", -1, false, true},
                      AlignmentCase{"ll2_at_the_completion_time", "LL2", "bridge.LL2", "line\r\n", 0, false, false},
                      AlignmentCase{"name_in_other_case", "LL2", "Bridge.ll2", "line\r\n", -1, false, true},
                      AlignmentCase{"abl_never", "ABL", "bridge.ABL", "", -1, false, false},
                      AlignmentCase{"none_never", "NONE", "bridge.NONE", "", -1, false, false},
                      AlignmentCase{"calculation_already_requested", "LI9", "bridge.LI9", "", -1, true, false}),
    [](const ::testing::TestParamInfo<AlignmentCase>& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- after-composite

class AfterComposite : public DriverTest {
protected:
    // The before-composite input "before.abd" beside this input, and its
    // run's marker completed `age` seconds after the input was written.
    void before_run(std::int64_t age) {
        write_file_bytes(dir / "before.abd", "BEFORE\r\n");
        std::filesystem::create_directories(dir / "before_計算結果");
        const LocalDateTime t = unpack_local_time(*file_write_time((dir / "before.abd").string()) + age);
        write_file_bytes(dir / "before_計算結果" / "BEFORE.TEM",
                         std::string(COMPLETION_LINE) + "\r\n" + std::to_string(t.year) + " " + std::to_string(t.month) +
                             " " + std::to_string(t.day) + "\r\n" + std::to_string(t.hour) + " " +
                             std::to_string(t.minute) + " " + std::to_string(t.second) + "\r\n 0\r\nEND TEM\r\n");
        common.FILENAME_BEFORE = to_cp932((dir / "before").string());
        common.FILENAME_BEFORE_GIVEN = "../elsewhere/before";
    }
    int run_checks() {
        return exit_status_of([&] { run_after_composite_checks(run, common, shell, files); });
    }
    AnalysisRun run;
    GridCommon common;
    ShellState shell;
};

TEST_F(AfterComposite, RunNewerThanItsInputAsksNothingInCommandLineModes) {
    before_run(10);
    run.COMPLETION_TIME = 0;  // this input's results are older than the before run
    shell.RUN_MODE = 1;
    EXPECT_EQ(run_checks(), -1);
    EXPECT_EQ(questions(), 0);
    EXPECT_FALSE(request_flags().EXECUTE_REQUESTED.load());
}

TEST_F(AfterComposite, BeforeRunNewerThanTheseResultsAsksInteractiveUse) {
    before_run(10);
    run.COMPLETION_TIME = 0;
    shell.RUN_MODE = 0;
    scripted->script_message_answer(MessageAnswer::Yes);
    EXPECT_EQ(run_checks(), -1);
    EXPECT_EQ(questions(), 1);
    EXPECT_TRUE(request_flags().EXECUTE_REQUESTED.load());
}

TEST_F(AfterComposite, ChangedBeforeInputAsksTwiceAndYesEndsWithStatusThree) {
    before_run(-10);
    scripted->script_message_answer(MessageAnswer::No);
    scripted->script_message_answer(MessageAnswer::No);
    EXPECT_EQ(run_checks(), -1);
    EXPECT_EQ(questions(), 2);
    scripted->clear_log();
    scripted->script_message_answer(MessageAnswer::No);
    scripted->script_message_answer(MessageAnswer::Yes);
    EXPECT_EQ(run_checks(), EXIT_USER_STOPPED);
}

TEST_F(AfterComposite, BeforeRunsResultsFolderIsFoundInAnyCase) {
    // The folder written "Before_計算結果" by the user's system, the marker
    // inside as "before.tem": the run is found and dated, so an unchanged
    // input asks nothing.
    before_run(10);
    std::filesystem::rename(dir / "before_計算結果", dir / "Before_計算結果");
    std::filesystem::rename(dir / "Before_計算結果" / "BEFORE.TEM", dir / "Before_計算結果" / "before.tem");
    shell.RUN_MODE = 0;
    EXPECT_EQ(run_checks(), -1);
    EXPECT_EQ(questions(), 0);
}

TEST_F(AfterComposite, MissingBeforeRunNamesItsMarkerAndComparesNothingElse) {
    write_file_bytes(dir / "before.abd", "BEFORE\r\n");
    common.FILENAME_BEFORE = to_cp932((dir / "before").string());
    common.FILENAME_BEFORE_GIVEN = "before";
    run.LINE_FILE_WORDS[3] = "LL2";
    write_file_bytes(dir / "before.LL2", "");  // an empty alignment file would ask question 4
    run.COMPLETION_TIME = 0;
    shell.RUN_MODE = 0;
    EXPECT_EQ(run_checks(), -1);
    EXPECT_EQ(questions(), 2);  // questions 1 and 2 only
    EXPECT_NE(scripted->log_text().find("before.TEM"), std::string::npos);
}

// A before run whose marker is there but tells no completed run: its results
// are no base to go on from, whatever the times, so the run ends with status
// 4 after one box naming the before input, and asks nothing.
TEST_F(AfterComposite, UnfinishedBeforeRunEndsWithStatusFourNamingItsInput) {
    const struct {
        const char* what;
        std::string marker;
    } cases[] = {
        {"killed during its calculation", "Begin to calculate\r\n"},
        {"completion without its date", std::string(COMPLETION_LINE) + "\r\n"},
        {"completion with an unreadable time", std::string(COMPLETION_LINE) + "\r\n 2024 3 5\r\n ten 2 3\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        before_run(10);  // an unchanged input: a completed run would ask nothing
        write_file_bytes(dir / "before_計算結果" / "BEFORE.TEM", c.marker);
        scripted->clear_log();
        shell.RUN_MODE = 0;
        EXPECT_EQ(run_checks(), EXIT_FILE_ERROR);
        ASSERT_EQ(questions(), 1);
        const std::string expected =
            "message_box|PRESS <ENTER> KEY TO Exit ...|合成前の結果が存在しないか修正されたか！　< " +
            (dir / "before").string() + ".ABD > を先に実行してください!  |ok|information|";
        EXPECT_NE(scripted->log_text().find(expected), std::string::npos) << scripted->log_text();
    }
}

// ---------------------------------------------------------------- calculation rules

TEST(LiveLoadNames, AlternateMaximumAndMinimumAndCutOnACharacter) {
    Model m;
    m.NUMBER_LOAD_CASE = 5;
    m.LOAD_CASE_NAME.resize(5);
    const char* names[] = {"活荷A", "死荷重", "活荷B", "活荷ABCDEFGHIJKLMN", "活荷あいうえおかき"};
    for (int i = 0; i < 5; ++i) m.LOAD_CASE_NAME(i + 1) = to_cp932(names[i]);
    rename_live_load_cases(m);
    const char* expected[] = {"活荷A-最大", "死荷重", "活荷B-最小", "活荷ABCDEFGHIJK-最大", "活荷あいうえお-最小"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(from_cp932(m.LOAD_CASE_NAME(i + 1).trimmed()), expected[i]) << i;
}

TEST(UnstableEquation, GivesNodeAndDirection) {
    EXPECT_EQ(unstable_freedom(-6).node, 1);
    EXPECT_EQ(unstable_freedom(-6).direction, 6);
    EXPECT_EQ(unstable_freedom(-7).node, 2);
    EXPECT_EQ(unstable_freedom(-7).direction, 1);
}

TEST(Elapsed, BorrowsAcrossMidnightAndMonthEnds) {
    struct Case {
        LocalDateTime start, end;
        int days, hours, minutes, seconds;
    };
    const Case cases[] = {
        {{2024, 5, 15, 23, 59, 50, 0}, {2024, 5, 16, 0, 0, 10, 0}, 0, 0, 0, 20},
        {{2024, 1, 31, 23, 0, 0, 0}, {2024, 2, 1, 1, 0, 0, 0}, 0, 2, 0, 0},
        {{2024, 2, 28, 12, 0, 0, 0}, {2024, 3, 2, 12, 30, 5, 0}, 3, 0, 30, 5},
        {{2023, 4, 30, 10, 10, 10, 0}, {2023, 5, 1, 10, 10, 9, 0}, 0, 23, 59, 59},
    };
    for (const Case& c : cases) {
        const ElapsedTime e = elapsed_time(c.start, c.end);
        EXPECT_EQ(e.days, c.days);
        EXPECT_EQ(e.hours, c.hours);
        EXPECT_EQ(e.minutes, c.minutes);
        EXPECT_EQ(e.seconds, c.seconds);
    }
}

// ---------------------------------------------------------------- a stop in the solution

// Asks for a stop when the element stiffness begins, as the Analysis menu's
// stop would while the calculation runs.
class StoppingPlatform : public ScriptedPlatform {
public:
    void set_status_text(const std::string& text) override {
        static const std::string stiffness = to_cp932("要素剛性");
        if (text == stiffness) request_flags().STOP_REQUESTED.store(true);
        ScriptedPlatform::set_status_text(text);
    }
};

class StopDuringSolution : public ScriptedFixture {
protected:
    // Analyses the example from the command line until the stop: the status.
    int analyse_until_the_stop(Model& model) {
        install_scripted_as<StoppingPlatform>();
        std::filesystem::copy_file(std::filesystem::path(ORTELAN_SOURCE_DIR) / "examples" / "two_span_girders.inp",
                                   dir / "bridge.inp");
        ShellState shell;
        return analyse_from_command_line(model, shell, files, dir / "bridge.inp", dir.path()).value_or(-1);
    }
};

TEST_F(StopDuringSolution, EndsTheAnalysisWithoutCompletionMarker) {
    Model model;
    EXPECT_EQ(analyse_until_the_stop(model), EXIT_USER_STOPPED);
    const std::filesystem::path results = dir / "bridge_計算結果";
    EXPECT_EQ(read_file_bytes(results / "bridge.TEM").rfind("Begin to calculate\r\n", 0), 0u);
    EXPECT_EQ(read_file_bytes(results / "bridge.OUT").find("RESULT OF DISPLACEMENT"), std::string::npos);
}

TEST_F(StopDuringSolution, AnalysisStartForgetsTheGridValuesOfAnEarlierRun) {
    // A general model analysed after a grid model: the renumbering must not
    // keep its elements in table order up to the grid's largest number, and
    // the time-dependent stages start again from three.
    Model model;
    model.GRID_ELEMENT_NUMBER_MAX = 130201;
    model.NUMBER_TIME_DEPENDENT_CASE = 4;
    EXPECT_EQ(analyse_until_the_stop(model), EXIT_USER_STOPPED);
    EXPECT_EQ(model.GRID_ELEMENT_NUMBER_MAX, 0);
    EXPECT_EQ(model.NUMBER_TIME_DEPENDENT_CASE, 3);
}

}  // namespace
}  // namespace ortelan::test
