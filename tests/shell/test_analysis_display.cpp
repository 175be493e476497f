// The analysis driver with its drawings, on the example model and the
// scripted platform: the model view before a calculation, the hand-over from
// the view to the calculation, and the model drawn when a calculation starts.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/analysis_driver.h"
#include "shell/drawing_loop.h"
#include "shell/input_choice.h"
#include "shell/menus.h"
#include "shell/run_files.h"
#include "shell/two_span_card_images.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

// Plays the person who chooses Analysis > Execute while the view waits for
// the mouse the first time.
class ExecutingPlatform : public ScriptedPlatform {
public:
    bool execute_at_next_wait = false;
    MouseWaitResult wait_mouse_event(int unit, MouseMask mask) override {
        if (execute_at_next_wait) {
            execute_at_next_wait = false;
            choose_menu(MENU_ANALYSIS, 1);
        }
        return ScriptedPlatform::wait_mouse_event(unit, mask);
    }
};

class AnalysisDisplay : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        config_.emplace(dir / "cfg");
        p = &install_scripted_as<ExecutingPlatform>();
        INITIALSETTINGS(choice);
        fs::copy_file(fs::path(ORTELAN_SOURCE_DIR) / "examples" / "two_span_girders.inp", dir / "bridge.inp");
    }
    void TearDown() override {
        ScriptedFixture::TearDown();
        config_.reset();
    }

    // One analysis of the input as the main program starts it in `mode`:
    // the status it ends the program with, or nullopt when it returns.
    std::optional<int> analyse(int mode) {
        request_flags().reset();
        ShellState shell;
        shell.RUN_MODE = mode;
        shell.PROGRAM_NAME = "ORTELAN_SOLVERX";
        shell.INPUT_FILE_NAME = (dir / input).string();
        shell.RECENT_FILE_LIST_PATH = (dir / "recent").string();
        EXPECT_TRUE(parse_input_file_name(shell));
        WorkFileSet run_files;  // a fresh set for every analysis, as the main program gives
        prepare_run_files(shell, run_files, {});
        EXPECT_TRUE(request_flags().INPUT_OPEN.load());
        request_flags().EXECUTE_REQUESTED.store(mode == 1 || mode == 2);
        p->clear_log();
        std::optional<int> status;
        try {
            run_analysis(model, shell, run_files);
        } catch (const ProgramEnd& e) {
            status = e.status();
        }
        run_files.close_all();
        labels = shell.GRAPHICS.buttons.BUTTON_LABEL;
        return status;
    }

    fs::path results(const std::string& extension) const { return dir / "bridge_計算結果" / ("bridge" + extension); }
    // The first log line at or after `from` that begins with `head`; npos when none.
    std::size_t find_line(const std::vector<std::string>& log, const std::string& head, std::size_t from = 0) const {
        for (std::size_t i = from; i < log.size(); ++i)
            if (log[i].rfind(head, 0) == 0) return i;
        return std::string::npos;
    }
    static std::size_t count_lines(const std::vector<std::string>& log, const std::string& head, std::size_t from,
                                   std::size_t to) {
        std::size_t n = 0;
        for (std::size_t i = from; i < to && i < log.size(); ++i) n += log[i].rfind(head, 0) == 0;
        return n;
    }

    std::string input = "bridge.inp";
    ExecutingPlatform* p = nullptr;
    InputChoice choice;
    Model model;
    std::array<std::string, NUMBER_BUTTONS + 1> labels{};

private:
    std::optional<ConfigHome> config_;
};

// The example has 21 elements; each is drawn as one line at least.
constexpr std::size_t EXAMPLE_ELEMENTS = 21;

TEST_F(AnalysisDisplay, CalculationStartsWithTheModelDrawnThenTheRunningLine) {
    ASSERT_EQ(analyse(1), std::nullopt);  // the main program ends the command-line run
    const std::vector<std::string> log = p->log();
    const std::size_t model_word = find_line(log, "status_text|モデル");
    const std::size_t running = find_line(log, "write_line|1|自動計算中", model_word);
    ASSERT_NE(running, std::string::npos);
    // The window is cleared and the model drawn from scratch before the
    // running line goes on top of the drawing at row 3, column 1.
    const std::size_t cleared = find_line(log, "clear_window|1", model_word);
    ASSERT_LT(cleared, running);
    EXPECT_GE(count_lines(log, "line_to|1|", cleared, running), EXAMPLE_ELEMENTS);
    EXPECT_NE(find_line(log, "set_text_position|1|3|1", cleared), std::string::npos);
    EXPECT_EQ(log[running - 1], "set_text_colour|1|0xFF0000");     // index 9 of the text palette: blue
    EXPECT_EQ(count_lines(log, "wait_mouse", 0, log.size()), 0u);  // nothing waits for the user
    EXPECT_EQ(read_file_bytes(results(".TEM")).rfind("OK FINISHED WIHOUT ERROR", 0), 0u);
}

TEST_F(AnalysisDisplay, ShowModeWithCurrentResultsShowsTheirDeformationAndEndsWhenNobodyAnswers) {
    ASSERT_EQ(analyse(1), std::nullopt);
    const std::string listing = read_file_bytes(results(".OUT"));
    std::string marker = read_file_bytes(results(".TEM"));
    marker = marker.substr(0, marker.find("END TEM\r\n"));

    ASSERT_EQ(analyse(3), std::nullopt);  // a normal end: no status of its own
    const std::vector<std::string> log = p->log();
    // The stored results are reloaded and the deformation view opens on them.
    const std::size_t view = find_line(log, "status_text|変形図");
    ASSERT_NE(view, std::string::npos);
    EXPECT_EQ(find_line(log, "status_text|モデル"), std::string::npos);
    EXPECT_GE(count_lines(log, "line_to|1|", view, log.size()), 2 * EXAMPLE_ELEMENTS);  // undeformed and deformed
    EXPECT_NE(find_line(log, "draw_text|1|変形最新結果  SCALE=100.00  Load case = ", view), std::string::npos);
    const std::size_t wait = find_line(log, "wait_mouse|1|", view);
    ASSERT_NE(wait, std::string::npos);
    EXPECT_EQ(log[wait].substr(log[wait].rfind('|')), "|=end");
    EXPECT_NE(find_line(log, "write_line|1| Terminated  by user", wait), std::string::npos);
    EXPECT_EQ(find_line(log, "message_box"), std::string::npos);
    EXPECT_EQ(find_line(log, "status_text|KOVA"), std::string::npos);
    EXPECT_EQ(read_file_bytes(results(".OUT")), listing);
    EXPECT_EQ(read_file_bytes(results(".TEM")).rfind(marker, 0), 0u);  // the input echo follows it
    // The view's control buttons, and the drawing buttons of the run start.
    EXPECT_EQ(labels[2].rfind(sj("モデル図"), 0), 0u);
    EXPECT_EQ(labels[7].rfind(sj("⊂回転⊃"), 0), 0u);
    EXPECT_EQ(labels[8].rfind(sj("↓荷重名↑"), 0), 0u);
    EXPECT_EQ(labels[9].rfind("Animate", 0), 0u);
    EXPECT_EQ(labels[10].rfind(sj("↓Scale↑"), 0), 0u);
    EXPECT_FALSE(request_flags().STOP_REQUESTED.load());
    EXPECT_TRUE(request_flags().FRAME_CLOSE_ALLOWED.load());
}

// Calculate and show: after the calculation the driver goes back into the
// drawing loop, the reload fills the display tables and the deformation view
// draws the new results; the end button (Yes) ends the analysis normally.
TEST_F(AnalysisDisplay, CalculateAndShowOpensTheDeformationOfTheNewResults) {
    input = "cantilever.inp";
    fs::copy_file(fs::path(ORTELAN_FIXTURE_DIR) / "cantilever_tip_load.inp", dir / input);
    p->script_mouse_event(MouseEvent::LeftUp, 20, 8);  // the end button
    p->script_message_answer(MessageAnswer::Yes);
    ASSERT_EQ(analyse(2), std::nullopt);
    const std::vector<std::string> log = p->log();
    const std::size_t running = find_line(log, "write_line|1|自動計算中");
    ASSERT_NE(running, std::string::npos);
    const std::size_t title = find_line(log, "draw_text|1|変形最新結果  SCALE=100.00  Load case = TIP", running);
    ASSERT_NE(title, std::string::npos);
    const std::size_t asked = find_line(log, "message_box|", title);
    ASSERT_NE(asked, std::string::npos);
    EXPECT_NE(log[asked].find("Are you sure to stop ?"), std::string::npos);
    EXPECT_TRUE(p->script_done());
    EXPECT_EQ(read_file_bytes(dir / "cantilever_計算結果" / "cantilever.TEM").rfind("OK FINISHED WIHOUT ERROR", 0), 0u);
}

TEST_F(AnalysisDisplay, ExecuteChosenInTheViewHandsOverToTheCalculation) {
    ASSERT_EQ(analyse(1), std::nullopt);
    const std::string first_listing = read_file_bytes(results(".OUT"));
    write_file_bytes(results(".OUT"), "");  // so that a new listing shows

    p->execute_at_next_wait = true;
    ASSERT_EQ(analyse(0), std::nullopt);
    const std::vector<std::string> log = p->log();
    const std::size_t chosen = find_line(log, "choose_menu|2|1");
    ASSERT_NE(chosen, std::string::npos);
    const std::size_t woken = find_line(log, "wait_mouse|1|", chosen);
    ASSERT_NE(woken, std::string::npos);
    EXPECT_EQ(log[woken].substr(log[woken].rfind('|')), "|=woken");
    // Before the choice the view showed the stored results; after it the
    // calculation starts and draws the model once more.
    EXPECT_NE(find_line(log, "draw_text|1|変形最新結果  SCALE="), std::string::npos);
    EXPECT_LT(find_line(log, "draw_text|1|変形最新結果  SCALE="), chosen);
    const std::size_t running = find_line(log, "write_line|1|自動計算中", woken);
    ASSERT_NE(running, std::string::npos);
    EXPECT_GE(count_lines(log, "line_to|1|", woken, running), EXAMPLE_ELEMENTS);
    EXPECT_NE(find_line(log, "status_text|KOVA", running), std::string::npos);
    // The stage close gives the general model named cases, so the loop
    // resumes after the calculation and waits once more (answered "end").
    const std::size_t resumed = find_line(log, "wait_mouse|1|", running);
    ASSERT_NE(resumed, std::string::npos);
    EXPECT_EQ(log[resumed].substr(log[resumed].rfind('|')), "|=end");
    EXPECT_EQ(count_lines(log, "wait_mouse", woken + 1, log.size()), 1u);
    // The listing is written again and the marker says the run completed.
    EXPECT_EQ(read_file_bytes(results(".OUT")).size(), first_listing.size());
    EXPECT_EQ(read_file_bytes(results(".TEM")).rfind("OK FINISHED WIHOUT ERROR", 0), 0u);
    EXPECT_FALSE(request_flags().EXECUTE_REQUESTED.load());
}

// A full disk while the results are written (a write failure injected into
// one member after some bytes; the writers drop some results): the run ends
// with status 4 and the earlier run's marker is gone, whichever member fails.
TEST_F(AnalysisDisplay, ResultsThatCannotBeWrittenWholeEndWithStatus4AndNoMarker) {
    const std::string marker_head = "OK FINISHED WIHOUT ERROR";
    for (const char* member : {".OUT", ".Z0D", ".Z0F", ".TEM"}) {
        SCOPED_TRACE(member);
        ASSERT_EQ(analyse(1), std::nullopt);
        ASSERT_EQ(read_file_bytes(results(".TEM")).rfind(marker_head, 0), 0u);
        const auto whole = fs::file_size(results(member));
        inject_write_failure(member, static_cast<std::int64_t>(whole / 2));
        const std::optional<int> status = analyse(1);
        clear_injected_write_failure();
        EXPECT_EQ(status, EXIT_FILE_ERROR);
        EXPECT_NE(read_file_bytes(results(".TEM")).rfind(marker_head, 0), 0u);
        EXPECT_NE(p->log_text().find("message_box|Write Error|"), std::string::npos);
    }
}

// A card-image input of two data sets in interactive use, with its stored
// results current: the view waits until the user asks for the calculation;
// the after-composite set is then read and calculated without waiting again.
TEST_F(AnalysisDisplay, TwoSetCardImageInputWaitsOnceForItsTwoCalculations) {
    input = "bridge.ucg";
    write_file_bytes(dir / input, two_set_card_image());
    ASSERT_EQ(analyse(1), std::nullopt);  // stored results, so that the view waits
    p->execute_at_next_wait = true;
    ASSERT_EQ(analyse(0), std::nullopt);
    const std::vector<std::string> log = p->log();
    const std::size_t first = find_line(log, "write_line|1|自動計算中");
    ASSERT_NE(first, std::string::npos);
    const std::size_t second = find_line(log, "write_line|1|自動計算中", first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(count_lines(log, "wait_mouse", 0, first), 1u);
    EXPECT_EQ(count_lines(log, "wait_mouse", first, second), 0u);
    EXPECT_NE(find_line(log, "write_line|1| 入力データ UCG ファイルを読み込み中", first), std::string::npos);
    EXPECT_EQ(read_file_bytes(results(".TEM")).rfind("OK FINISHED WIHOUT ERROR", 0), 0u);
    EXPECT_FALSE(request_flags().EXECUTE_REQUESTED.load());
}

// Every reload of results starts the views afresh: after a calculation the
// girder diagrams start on the position after the last case of the new
// count, the force view on component 7 and the displacement view on 3,
// whatever the user chose while the earlier results were shown.
using ResultViews = ScriptedFixture;

TEST_F(ResultViews, EveryReloadStartsTheGirderDiagramsAfresh) {
    ShellState shell;
    Model m;
    m.NUMBER_NODE = 1;
    m.CASE_NAME.resize(8);
    m.CASE_LABEL.resize(8);
    for (int i = 1; i <= 8; ++i) m.CASE_NAME(i) = "CASE" + std::to_string(i);

    std::vector<GirderViewSelection> seen;
    DrawingLoopRun run;
    run.services.read_stored_results = [](Model&, WorkFileSet&) {};  // the stored cases stay
    // The deformation view comes first after a reload (no girders): note the
    // diagram selections, change them as a user would, and stop.
    run.services.show_deformation_view = [&](GraphicsState&, Model&, WorkFileSet&, int, ResultViewState& v) {
        seen.push_back(v.FORCE_VIEW_SELECTION);
        seen.push_back(v.DISP_VIEW_SELECTION);
        v.FORCE_VIEW_SELECTION = {1, 2.0, 2.0, 1, 2};
        v.DISP_VIEW_SELECTION = {1, 2.0, 2.0, 1, 5};
        request_flags().STOP_REQUESTED.store(true);
    };
    for (int count : {2, 5}) {
        m.NUMBER_CASE_NAME = count;
        run.RESULTS_STATE = 1;
        EXPECT_EQ(rerun_drawing_loop_after_calculation(shell, files, m, run), DrawingLoopEnd::AnalysisEnded);
    }
    ASSERT_EQ(seen.size(), 4u);
    const struct { int case_selector, component; } expected[] = {{3, 7}, {3, 3}, {6, 7}, {6, 3}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].girder, 1) << i;
        EXPECT_EQ(seen[i].vertical_factor, 1.0) << i;
        EXPECT_EQ(seen[i].horizontal_divisor, 1.0) << i;
        EXPECT_EQ(seen[i].case_selector, expected[i].case_selector) << i;
        EXPECT_EQ(seen[i].component, expected[i].component) << i;
    }
}

}  // namespace
}  // namespace ortelan::test
