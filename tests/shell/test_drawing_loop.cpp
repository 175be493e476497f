// The driver's drawing loop with the scripted platform: the end question, the
// hand-over to the calculation and the stop when nobody is left to answer.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/display_constants.h"
#include "model/request_flags.h"
#include "platform/scripted/scripted_platform.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "shell/drawing_loop.h"
#include "shell/menus.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

class DrawingLoop : public ::testing::Test {
protected:
    void SetUp() override {
        request_flags().reset();
        auto sp = std::make_unique<ScriptedPlatform>();
        p = sp.get();
        set_platform(std::move(sp));
        shell.PROGRAM_NAME = "ORTELAN_SOLVERX";
        shell.WINDOW_CONFIG = {1024, 768, 48, 128};
        for (int k = 1; k <= 5; ++k) {
            shell.GRAPHICS.FONT_SETTING[static_cast<std::size_t>(k)].FONT_SPEC = "'t'Arial''h00016'";
            shell.GRAPHICS.FONT_SETTING[static_cast<std::size_t>(k)].FONT_HEIGHT = 16;
        }
        files.TEXT_WINDOW_UNIT = 1;
        p->open_text_window(1, "input");

        m.MAX_NODE = 2;
        m.MAX_ELEMENT = 1;
        m.MAX_GIRDER = m.MAX_SWAY = m.MAX_LINE = m.MAX_CROSS = m.MAX_LOAD_CASE = m.MAX_LOCAL_AXIS = m.MAX_SPRING = 1;
        m.MAX_DECK_LOAD = m.MAX_POINT_LOAD = m.MAX_LIVE_SECTION = 1;
        set_fixed_capacities(m);
        allocate_model_arrays(m);
        m.NUMBER_NODE = 2;
        m.NUMBER_ELEMENT = 1;
        m.NODE_NUMBER(1) = 1;
        m.NODE_NUMBER(2) = 2;
        m.NODE_COORD(2, 1) = 10;
        m.ELEMENT_NUMBER(1) = 1;
        m.ELEMENT_NODES(1, 1) = 1;
        m.ELEMENT_NODES(1, 2) = 2;
        m.ELEMENT_NODES(1, 3) = 2;
        set_analysis_start_button_labels(shell, files);
        request_flags().INPUT_OPEN.store(true);
    }
    void TearDown() override {
        set_platform(nullptr);
        request_flags().reset();
    }
    void click_end_button() { p->script_mouse_event(MouseEvent::LeftUp, 20, 8); }
    std::vector<std::string> boxes() const {
        std::vector<std::string> out;
        for (const auto& l : p->log())
            if (l.rfind("message_box", 0) == 0) out.push_back(l);
        return out;
    }

    ScriptedPlatform* p = nullptr;
    ShellState shell;
    WorkFileSet files;
    Model m;
    DrawingLoopRun run;
};

TEST_F(DrawingLoop, EndButtonAsksAndNoKeepsTheLoop) {
    click_end_button();
    p->script_message_answer(MessageAnswer::No);
    click_end_button();
    p->script_message_answer(MessageAnswer::Yes);
    EXPECT_EQ(run_drawing_loop(shell, files, m, run), DrawingLoopEnd::AnalysisEnded);
    const auto asked = boxes();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "message_box|ORTELAN_SOLVERX|Are you sure to stop ? |yes_no|question|default=0|application|=no");
    EXPECT_FALSE(request_flags().STOP_REQUESTED.load());
    EXPECT_TRUE(request_flags().INPUT_OPEN.load());  // the end button does not touch the run's files
    EXPECT_TRUE(request_flags().FRAME_CLOSE_ALLOWED.load());
    EXPECT_NE(p->log_text().find("status_text|モデル"), std::string::npos);
}

// The pointer comes onto the end button and clicks while the row is redrawn
// for the hover: the question comes at once, with nothing more to click.
TEST_F(DrawingLoop, EndButtonClickedDuringTheHoverAsksAtOnce) {
    p->script_mouse_event(MouseEvent::Move, 20, 8);
    p->script_mouse_event_while_busy(files.TEXT_WINDOW_UNIT, MouseEvent::LeftUp, 20, 8);
    p->script_message_answer(MessageAnswer::Yes);
    EXPECT_EQ(run_drawing_loop(shell, files, m, run), DrawingLoopEnd::AnalysisEnded);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("Are you sure to stop ? "), std::string::npos);
    EXPECT_TRUE(p->script_done());
    EXPECT_TRUE(request_flags().INPUT_OPEN.load());  // ended by the question, not by a stop
}

// After a calculation (and before one) the status bar shows the view and its
// mouse help, not the last text of the work done before.
TEST_F(DrawingLoop, StatusBarLeavesTheProcessingTextForTheView) {
    for (const bool after_calculation : {true, false}) {
        SCOPED_TRACE(after_calculation ? "after a calculation" : "before one");
        p->show_progress(test::sj(" 33% 完成♪♪♪♪♪♪♪♪♪"));
        p->clear_log();
        click_end_button();
        p->script_message_answer(MessageAnswer::Yes);
        const DrawingLoopEnd end = after_calculation ? rerun_drawing_loop_after_calculation(shell, files, m, run)
                                                     : run_drawing_loop(shell, files, m, run);
        EXPECT_EQ(end, DrawingLoopEnd::AnalysisEnded);
        std::string progress = "(none)", status, hint;
        for (const std::string& l : p->log()) {
            if (l.rfind("wait_mouse", 0) == 0) break;
            if (l.rfind("progress|", 0) == 0) progress = l;
            if (l.rfind("status_text|", 0) == 0) status = l;
            if (l.rfind("mouse_wait_text|", 0) == 0) hint = l;
        }
        EXPECT_EQ(progress, "progress|");
        EXPECT_EQ(status, "status_text|モデル");
        EXPECT_EQ(hint.rfind("mouse_wait_text|注意： ** L Mouse -> 拡大", 0), 0u) << hint;
    }
}

TEST_F(DrawingLoop, NobodyLeftToAnswerEndsTheAnalysisAsAStop) {
    EXPECT_EQ(run_drawing_loop(shell, files, m, run), DrawingLoopEnd::AnalysisEnded);
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(request_flags().STOP_REQUESTED.load());  // cleared by the loop
    EXPECT_FALSE(request_flags().INPUT_OPEN.load());      // the view's stop path
    EXPECT_EQ(graphics_state_for(shell, files).LAST_DISPLAY_COMMAND, "Stop_Calculation_is_Selected");
}

TEST_F(DrawingLoop, CalculationRequestHandsOverWithThisInputsCaseNames) {
    m.NUMBER_CASE_NAME = 1;
    m.CASE_NAME(1) = "OWN";
    run.RESULTS_STATE = 1;
    run.services.read_stored_case_names = [](Model& model, WorkFileSet&) {
        model.NUMBER_CASE_NAME = 0;  // a store that yields no names
    };
    request_flags().EXECUTE_REQUESTED.store(true);
    EXPECT_EQ(run_drawing_loop(shell, files, m, run), DrawingLoopEnd::Calculate);
    EXPECT_EQ(run.RESULTS_STATE, 0);
    EXPECT_EQ(m.NUMBER_CASE_NAME, 1);
    EXPECT_EQ(m.CASE_NAME(1), "OWN");
    EXPECT_FALSE(request_flags().FRAME_CLOSE_ALLOWED.load());
    EXPECT_TRUE(request_flags().BUTTON_ON[2].load());
    EXPECT_FALSE(request_flags().BUTTON_ON[1].load());
    const GraphicsState& gs = graphics_state_for(shell, files);
    for (int b = 7; b <= 11; ++b) EXPECT_EQ(gs.buttons.BUTTON_LABEL[static_cast<std::size_t>(b)], std::string(20, ' '));
    EXPECT_EQ(gs.buttons.BUTTON_LABEL[3], std::string(20, ' '));  // no stored results
    EXPECT_EQ(p->log_text().find("wait_mouse"), std::string::npos);
}

// The Result menu's girder views on a model without girders (a general
// model): nothing of them is drawn, the status bar says why while the
// deformation view stays, and the next choice takes the note away.
TEST_F(DrawingLoop, GirderViewsOfAModelWithoutGirdersSayWhyAndTheDeformationViewStays) {
    for (const int girder_button : {GIRDER_FORCE_BUTTON, GIRDER_DISP_BUTTON}) {
        SCOPED_TRACE(girder_button);
        request_flags().INPUT_OPEN.store(true);
        request_flags().INPUT_FILE_ACCEPTED.store(true);
        m.NUMBER_GIRDER = 0;
        m.NUMBER_CASE_NAME = 1;
        m.CASE_NAME(1) = "LC1";
        DrawingLoopRun r;
        r.RESULTS_STATE = 1;
        r.services.read_stored_case_names = [](Model&, WorkFileSet&) {};
        r.services.read_stored_results = [](Model&, WorkFileSet&) {};
        std::vector<std::string> progress_while_shown;
        r.services.show_deformation_view = [&](GraphicsState&, Model&, WorkFileSet&, int, ResultViewState&) {
            progress_while_shown.push_back(from_cp932(p->progress_text()));
            const std::size_t shown = progress_while_shown.size();
            if (shown == 1) on_menu_result_drawing(girder_button);
            if (shown == 2) on_menu_result_drawing(DEFORMATION_BUTTON);
            if (shown == 3) {
                request_flags().BUTTON_ON[END_BUTTON].store(true);
                p->script_message_answer(MessageAnswer::Yes);
            }
        };
        int girder_views = 0;
        auto girder_view = [&](GraphicsState&, Model&, WorkFileSet&, int, ResultViewState&) { ++girder_views; };
        r.services.show_girder_force_view = girder_view;
        r.services.show_girder_displacement_view = girder_view;

        EXPECT_EQ(run_drawing_loop(shell, files, m, r), DrawingLoopEnd::AnalysisEnded);
        EXPECT_EQ(girder_views, 0);
        ASSERT_EQ(progress_while_shown.size(), 3u);
        EXPECT_EQ(progress_while_shown[0], "");
        EXPECT_NE(
            progress_while_shown[1].find("主桁断面力図と主桁変位図は格子入力 (.abd, .ucg) の主桁について描きます"),
            std::string::npos)
            << progress_while_shown[1];
        EXPECT_EQ(progress_while_shown[2], "");
        request_flags().reset();
        p->clear_log();
    }
}

// A result view chosen while there are no results (a click on the row's
// girder-force button, which the model view leaves for later), then the end
// button answered No: the status bar says why and the model view is drawn
// again, instead of a loop that draws nothing and never waits.
TEST_F(DrawingLoop, ResultViewsWithoutResultsSayWhyAndTheModelViewStays) {
    // The buttons are ten text columns (80 pixels) wide from the left edge;
    // button 4 is the girder forces.
    p->script_mouse_event(MouseEvent::LeftUp, 3 * 80 + 40, 8);
    click_end_button();
    p->script_message_answer(MessageAnswer::No);
    click_end_button();
    p->script_message_answer(MessageAnswer::Yes);
    EXPECT_EQ(run_drawing_loop(shell, files, m, run), DrawingLoopEnd::AnalysisEnded);
    EXPECT_TRUE(p->script_done());
    int model_views = 0;
    bool note = false;
    for (const std::string& l : p->log()) {
        model_views += l == "status_text|モデル";
        note = note || l.rfind("progress|計算結果がありません", 0) == 0;
    }
    EXPECT_EQ(model_views, 2);
    EXPECT_TRUE(note) << p->log_text();
}

// A command-line run shows its results with the maker menu back at its idle
// title: nothing is calculated any more.
TEST_F(DrawingLoop, ShowingResultsOfACommandLineRunGivesTheMakerMenuItsIdleTitle) {
    InputChoice choice;
    INITIALSETTINGS(choice);
    shell.SECOND_ARGUMENT = "a";
    set_version_and_maker_titles(shell);
    ASSERT_EQ(from_cp932(p->menus()[MENU_MAKER - 1].title), "a自動計算中");
    click_end_button();
    p->script_message_answer(MessageAnswer::Yes);
    rerun_drawing_loop_after_calculation(shell, files, m, run);
    EXPECT_EQ(p->menus()[MENU_MAKER - 1].title, "Ostrel");
}

TEST_F(DrawingLoop, ExitRequestEndsTheProgram) {
    request_flags().EXIT_REQUESTED.store(true);
    try {
        run_drawing_loop(shell, files, m, run);
        FAIL() << "the program should have ended";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status(), EXIT_COMPLETED);
    }
}

}  // namespace
}  // namespace ortelan
