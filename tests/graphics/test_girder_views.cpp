// The girder section-force and displacement views driven by a scripted
// person: the selection they start on, the control buttons by click mode,
// the stretch factors and the floor of the horizontal divisor, Display_ALL
// and the screen history, the returns, and the titles.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "graphics/display_commands.h"
#include "graphics/display_constants.h"
#include "graphics/girder_views.h"
#include "graphics_fixture.h"
#include "model/request_flags.h"
#include "runtime/cp932.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

// Plays the person at the button row and the menus: each wait for the mouse
// takes the next action (a click on a button, a menu command) and returns as
// a window woken by it; when the actions have run out the script's own
// answers follow (at its end: nobody left, the stop path).
class PersonAtTheViews : public ScriptedPlatform {
public:
    std::deque<std::function<void()>> actions;
    MouseWaitResult wait_mouse_event(int unit, MouseMask mask) override {
        if (actions.empty()) return ScriptedPlatform::wait_mouse_event(unit, mask);
        const std::function<void()> act = actions.front();
        actions.pop_front();
        act();
        request_flags().MENU_REQUEST_PENDING.store(true);
        MouseWaitResult r;
        r.status = MouseWait::Woken;
        return r;
    }
};

// A click on button b in click mode 1 (left, right half), 2 (left, left
// half), 3 or 4 (right button), as the button row takes it.
void click_button(int b, int mode) {
    RequestFlags& f = request_flags();
    f.BUTTON_CLICK_MODE.store(mode);
    if (b <= NUMBER_DRAWING_BUTTONS && b != END_BUTTON)
        for (int k = 1; k <= NUMBER_DRAWING_BUTTONS; ++k) f.BUTTON_ON[static_cast<std::size_t>(k)].store(false);
    f.BUTTON_ON[static_cast<std::size_t>(b)].store(true);
}

// Two girders G1 and G2 over cross beams S1 .. S4, three panels of 10 m, and
// the named cases given; the composite selection is the last case alone.
std::unique_ptr<Model> make_girders(const std::vector<std::string>& cases) {
    auto mp = test::make_display_model({0, 0, 2, 4, 0});
    Model& m = *mp;
    m.GIRDER_NAME(1) = std::string("G1");
    m.GIRDER_NAME(2) = std::string("G2");
    for (int s = 1; s <= 4; ++s) m.SWAY_NAME(s) = "S" + std::to_string(s);
    m.GIRDER_FIRST_PANEL.resize(2);
    m.GIRDER_PANEL_COUNT.resize(2);
    m.GIRDER_STATION.resize(2, 3);
    m.GIRDER_DIAGRAM_MAP.resize(2, 4);
    for (int g = 1; g <= 2; ++g) {
        m.GIRDER_FIRST_PANEL(g) = 1;
        m.GIRDER_PANEL_COUNT(g) = 3;
        for (int p = 1; p <= 3; ++p) m.GIRDER_STATION(g, p) = 10.0 * p;
        m.GIRDER_DIAGRAM_MAP(g, 1) = m.GIRDER_DIAGRAM_MAP(g, 4) = 1;
    }
    const int n = static_cast<int>(cases.size());
    m.NUMBER_CASE_NAME = n;
    for (int c = 1; c <= n; ++c) m.CASE_NAME(c) = cases[static_cast<std::size_t>(c - 1)];
    m.GIRDER_FORCE_RESULT.resize(2, 3, std::max(n, 1), 12);
    m.GIRDER_DISP_RESULT.resize(2, 4, std::max(n, 1), 6);
    m.DIAGRAM_CASE_RANGE = {n, 0, 0, 0};
    return mp;
}

const std::vector<std::string> THREE_CASES{"C1", "C2", "C3"};

class GirderViews : public test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        person = &install_scripted_as<PersonAtTheViews>();
        scripted->open_text_window(1, "input");
        request_flags().INPUT_OPEN.store(true);
    }
    GirderViewSelection initial_force(const Model& m) const { return {1, 1.0, 1.0, m.NUMBER_CASE_NAME + 1, 7}; }
    GirderViewSelection initial_displacement(const Model& m) const { return {1, 1.0, 1.0, m.NUMBER_CASE_NAME + 1, 3}; }

    void show_forces(const Model& m, GirderViewSelection& s, int results_state = 1) {
        request_flags().BUTTON_ON[GIRDER_FORCE_BUTTON].store(true);
        show_girder_force_view(gs, m, files, results_state, s);
    }
    void show_displacements(const Model& m, GirderViewSelection& s, int results_state = 1) {
        request_flags().BUTTON_ON[GIRDER_DISP_BUTTON].store(true);
        show_girder_displacement_view(gs, m, files, results_state, s);
    }
    void then_click(int b, int mode) {
        person->actions.push_back([b, mode] { click_button(b, mode); });
    }
    void then_request(int command) {
        person->actions.push_back([command] { request_display_command(command); });
    }
    std::string label(int b) const { return from_cp932(gs.buttons.BUTTON_LABEL[static_cast<std::size_t>(b)]); }
    // The titles drawn, in order.
    std::vector<std::string> titles(const std::string& head) const {
        std::vector<std::string> out;
        for (const auto& l : log_calls("draw_text|1|"))
            if (l.find(head) != l.npos) out.push_back(l.substr(std::string("draw_text|1|").size()));
        return out;
    }
    std::vector<std::string> windows() const { return log_calls("set_view_window|1|"); }

    PersonAtTheViews* person = nullptr;
    WorkFileSet files;
};

// A button label as the row holds it: 20 bytes of CP932, blank-padded.
std::string padded(const std::string& utf8) { return utf8 + std::string(20 - test::sj(utf8).size(), ' '); }

// The window corners of a logged set_view_window.
std::vector<double> corners(const std::string& line) { return test::parse_call(line).numbers; }

TEST_F(GirderViews, FirstEntryShowsTheFirstGirderAndTheCompositeSelectionAndEndsOnTheStopPath) {
    auto m = make_girders(THREE_CASES);
    GirderViewSelection s = initial_force(*m);
    show_forces(*m, s);

    EXPECT_EQ(label(9), padded("←G1→"));
    EXPECT_EQ(label(7), padded("↓MySy↑"));
    EXPECT_EQ(s.girder, 1);
    EXPECT_EQ(s.component, 7);
    EXPECT_EQ(s.case_selector, 4);
    // Display items 12 to 28, 30 and 31 greyed after the menu was enabled;
    // Display_ALL (29) keeps its state.
    const std::vector<std::string> log = scripted->log();
    std::vector<std::string> greyed;
    for (const auto& l : log)
        if (l.starts_with("set_menu_enabled|3|") && l.ends_with("|greyed")) greyed.push_back(l);
    std::vector<std::string> expected;
    for (int item = 12; item <= 31; ++item)
        if (item != 29) expected.push_back("set_menu_enabled|3|" + std::to_string(item) + "|greyed");
    expected.push_back("set_menu_enabled|3|0|greyed");  // the return
    EXPECT_EQ(greyed, expected);
    EXPECT_EQ(titles("断面力最新結果").size(), 1u);
    EXPECT_TRUE(drew_text("断面力最新結果(KOVA sectionにて曲線補間結果を表示します)"));
    EXPECT_TRUE(request_flags().STOP_REQUESTED.load());
    EXPECT_FALSE(request_flags().INPUT_OPEN.load());
    EXPECT_EQ(scripted->lines(1).back(), " Terminated  by user");
}

TEST_F(GirderViews, CaseButtonRunsThroughTheCasesAndTheCompositeSelection) {
    auto m = make_girders(THREE_CASES);
    GirderViewSelection s = initial_force(*m);
    s.case_selector = 3;  // the last named case
    then_click(8, 1);     // the composite selection
    then_click(8, 1);     // case 1
    then_click(8, 2);     // back to the composite selection
    then_click(8, 2);     // case 3
    then_click(8, 4);     // right button: the composite selection
    // Each click redraws at once; the selection is looked at through the
    // title count and at the end.
    show_forces(*m, s);
    EXPECT_EQ(s.case_selector, 4);
    EXPECT_EQ(titles("断面力最新結果").size(), 6u);  // the entry and five redraws
    EXPECT_EQ(windows().size(), 6u);

    struct Step {
        int from, mode, to;
    } steps[] = {{3, 1, 4}, {4, 1, 1}, {1, 2, 4}, {4, 2, 3}, {2, 3, 4}, {1, 4, 4}, {2, 1, 3}, {2, 2, 1}};
    for (const Step& st : steps) {
        GirderViewSelection t = initial_force(*m);
        t.case_selector = st.from;
        EXPECT_TRUE(apply_girder_view_button(*m, GirderViewKind::Force, t, 8, st.mode));
        EXPECT_EQ(t.case_selector, st.to) << st.from << " mode " << st.mode;
    }
}

TEST_F(GirderViews, ComponentAndGirderButtonsStepRoundAndRelabel) {
    auto m = make_girders(THREE_CASES);
    GirderViewSelection s = initial_force(*m);
    then_click(7, 1);  // 7 -> 1
    then_click(9, 2);  // 1 -> 2 (before 1 comes the last girder)
    show_forces(*m, s);
    EXPECT_EQ(s.component, 1);
    EXPECT_EQ(s.girder, 2);
    EXPECT_EQ(label(7), padded("↓ Nx ↑"));
    EXPECT_EQ(label(9), padded("←G2→"));

    GirderViewSelection t = initial_force(*m);
    t.component = 1;
    apply_girder_view_button(*m, GirderViewKind::Force, t, 7, 2);
    EXPECT_EQ(t.component, 7);
    t.girder = 2;
    apply_girder_view_button(*m, GirderViewKind::Force, t, 9, 1);
    EXPECT_EQ(t.girder, 1);
    EXPECT_FALSE(apply_girder_view_button(*m, GirderViewKind::Force, t, 6, 1));
}

TEST_F(GirderViews, RightClickOnEachControlButtonResetsItsValue) {
    auto m = make_girders(THREE_CASES);
    for (const GirderViewKind kind : {GirderViewKind::Force, GirderViewKind::Displacement}) {
        const bool force = kind == GirderViewKind::Force;
        GirderViewSelection s{2, 1.9, 0.57, 1, force ? 2 : 5};
        for (int b = 7; b <= 11; ++b) EXPECT_TRUE(apply_girder_view_button(*m, kind, s, b, b % 2 == 0 ? 3 : 4));
        EXPECT_EQ(s.component, force ? 7 : 3);
        EXPECT_EQ(s.case_selector, 4);
        EXPECT_EQ(s.girder, 1);
        EXPECT_EQ(s.vertical_factor, 1.0);
        EXPECT_EQ(s.horizontal_divisor, 1.0);
    }
}

TEST_F(GirderViews, VerticalFactorStepsAreTruncatedToOneOrTwoDecimals) {
    auto m = make_girders(THREE_CASES);
    GirderViewSelection s = initial_force(*m);
    std::vector<double> up, down;
    for (int k = 0; k < 5; ++k) {
        apply_girder_view_button(*m, GirderViewKind::Force, s, 10, 1);
        up.push_back(s.vertical_factor);
    }
    s.vertical_factor = 1.0;
    for (int k = 0; k < 3; ++k) {
        apply_girder_view_button(*m, GirderViewKind::Force, s, 10, 2);
        down.push_back(s.vertical_factor);
    }
    EXPECT_EQ(up, (std::vector<double>{1.2, 1.4, 1.6, 1.9, 2.2}));
    EXPECT_EQ(down, (std::vector<double>{0.83, 0.69, 0.57}));
    // Made smaller again and again the factor stays above zero.
    s.vertical_factor = 1.1E-20;
    apply_girder_view_button(*m, GirderViewKind::Force, s, 10, 2);
    EXPECT_EQ(s.vertical_factor, 1.0E-20);
    apply_girder_view_button(*m, GirderViewKind::Force, s, 10, 2);
    EXPECT_EQ(s.vertical_factor, 1.0E-20);
}

// Without a bound the extent of a 30 m girder would reach zero width at
// Fh = 42 / 13 and turn over beyond it.
TEST_F(GirderViews, EnlargingTheHorizontalDivisorStopsAtTheFloorAndThePictureStaysUpright) {
    auto m = make_girders(THREE_CASES);
    EXPECT_DOUBLE_EQ(girder_length(*m, 1), 30.0);
    EXPECT_DOUBLE_EQ(girder_extent_width(30.0, 1.0), 29.0);
    for (const GirderViewKind kind : {GirderViewKind::Force, GirderViewKind::Displacement}) {
        GirderViewSelection s = initial_force(*m);
        std::vector<double> seen;
        for (int k = 0; k < 12; ++k) {
            apply_girder_view_button(*m, kind, s, 11, 1);
            seen.push_back(s.horizontal_divisor);
        }
        // 2.6 leaves 42 / 2.6 - 13 = 3.15 m; 3.1 would leave 0.55 m, below 3 m.
        EXPECT_EQ(seen, (std::vector<double>{1.2, 1.4, 1.6, 1.9, 2.2, 2.6, 2.6, 2.6, 2.6, 2.6, 2.6, 2.6}));
        EXPECT_GE(girder_extent_width(30.0, s.horizontal_divisor), 3.0);
    }

    // The same through the view: every window drawn keeps its corners in order.
    GirderViewSelection s = initial_force(*m);
    for (int k = 0; k < 10; ++k) then_click(11, 1);
    show_forces(*m, s);
    EXPECT_EQ(s.horizontal_divisor, 2.6);
    const std::vector<std::string> w = windows();
    ASSERT_EQ(w.size(), 11u);
    for (const std::string& line : w) {
        const std::vector<double> c = corners(line);
        ASSERT_EQ(c.size(), 4u) << line;
        EXPECT_GE(c[2], c[0]) << line;
        EXPECT_GE(c[3], c[1]) << line;
    }
    EXPECT_TRUE(request_flags().STOP_REQUESTED.load());
}

TEST_F(GirderViews, DisplayAllForgetsTheScreensBeforeAndIsNotACommandToRepeat) {
    auto m = make_girders(THREE_CASES);
    GirderViewSelection s = initial_force(*m);
    gs.LAST_DISPLAY_COMMAND = "nothing";
    // Two typed pans, Display_ALL, then the previous screen: nothing is left
    // to go back to.
    scripted->script_typed_line(std::string("3,1"));
    scripted->script_typed_line(std::string("2,0"));
    then_request(DISPLAY_Translate_INPUT_Scale_is_Selected);
    then_request(DISPLAY_Translate_INPUT_Scale_is_Selected);
    then_request(DISPLAY_ALL_is_Selected);
    then_request(DISPLAY_previous_screen_is_Selected);
    show_forces(*m, s);

    const std::vector<std::string> w = windows();
    ASSERT_EQ(w.size(), 4u);
    const std::vector<double> w0 = corners(w[0]), w1 = corners(w[1]), w2 = corners(w[2]), w3 = corners(w[3]);
    EXPECT_NEAR(w1[0], w0[0] - 3, 1e-9);
    EXPECT_NEAR(w1[1], w0[1] - 1, 1e-9);
    EXPECT_NEAR(w2[0], w0[0] - 5, 1e-9);
    EXPECT_EQ(w3, w0);  // the first zoom without a pan
    EXPECT_EQ(titles("断面力最新結果").size(), 4u);

    // Display_ALL leaves the last command as it was.
    scripted->clear_log();
    request_flags().reset();
    request_flags().INPUT_OPEN.store(true);
    then_request(DISPLAY_Translate_R_is_Selected);
    then_request(DISPLAY_ALL_is_Selected);
    person->actions.push_back([] { request_flags().EXECUTE_REQUESTED.store(true); });
    show_forces(*m, s);
    EXPECT_EQ(gs.LAST_DISPLAY_COMMAND, "DISPLAY_Translate_R_is_Selected");
    EXPECT_FALSE(request_flags().STOP_REQUESTED.load());
}

// The girder views' commands have no turns: an entry of the screen history
// that holds no zoom (a turn's code, or a zoom made 0 or negative by a typed
// factor) is dropped, where the full command pass would replay a turn.
TEST_F(GirderViews, PreviousScreenDropsHistoryEntriesWithoutAZoom) {
    ViewState v;
    reset_view_state(v, Mat<double>(), 0, GIRDER_VIEW_INITIAL_ZOOM);
    v.window = {0, 0, 40, 30};
    auto no_mouse = [](int, WindowPoint&, WindowPoint&) { return false; };
    RequestFlags& f = request_flags();
    for (const double code : {-11.0, 0.0, -0.75}) {
        v.history = {{0.5, 1.0, 2.0}, {code, 0.0, 0.0}};
        v.zoom = 0.8;
        v.stage_window = v.stage_draw = false;
        request_display_command(DISPLAY_previous_screen_is_Selected);
        run_plane_command_groups(gs, v, no_mouse);
        EXPECT_EQ(v.history.size(), 1u) << code;
        EXPECT_EQ(v.zoom, 0.8) << code;
        EXPECT_FALSE(v.stage_window || v.stage_draw) << code;
        EXPECT_FALSE(f.DISPLAY_COMMAND_FLAGS[DISPLAY_X_Rotation_R_is_Selected].load()) << code;
    }
    // The entry before it is a zoom: it comes back.
    request_display_command(DISPLAY_previous_screen_is_Selected);
    run_plane_command_groups(gs, v, no_mouse);
    EXPECT_TRUE(v.history.empty());
    EXPECT_EQ(v.zoom, 0.5);
    EXPECT_EQ(v.dh, 1.0);
    EXPECT_EQ(v.dv, 2.0);
    EXPECT_TRUE(v.stage_window && v.stage_draw);
    // A zoom step is recorded with the zoom before it.
    request_display_command(DISPLAY_ZOOM_IN_Scale_is_Selected);
    run_plane_command_groups(gs, v, no_mouse);
    EXPECT_EQ(v.zoom, 0.625);
    ASSERT_EQ(v.history.size(), 1u);
    EXPECT_EQ(v.history[0].zoom, 0.5);
}

TEST_F(GirderViews, ZoomRefusedWhenTheWindowWouldBecomeTooSmall) {
    auto m = make_girders(THREE_CASES);
    GirderViewSelection s = initial_force(*m);
    scripted->script_typed_line(std::string("1.0E30"));
    then_request(DISPLAY_ZOOM_INPUT_Scale_is_Selected);
    show_forces(*m, s);
    bool refused = false;
    for (const auto& l : log_calls("write_line|1|"))
        refused = refused || l.find("Zoom_Scale入力値が大きすぎる．<") != l.npos;
    EXPECT_TRUE(refused);
    EXPECT_EQ(windows().size(), 1u);  // nothing redrawn
}

// The limit is taken against the view's first zoom 0.5: the window of a
// 30 m girder is 58 x 43.5, so factors up to 43.5 / 0.5 x 1.0E6 = 8.7E7 pass
// (against a first zoom of 1 it would be half that).
TEST_F(GirderViews, ZoomLimitCountsFromTheFirstZoomOfAHalf) {
    auto m = make_girders(THREE_CASES);
    GirderViewSelection s = initial_force(*m);
    scripted->script_typed_line(std::string("6.0E7"));
    scripted->script_typed_line(std::string("1.0E9"));
    then_request(DISPLAY_ZOOM_INPUT_Scale_is_Selected);
    then_request(DISPLAY_previous_screen_is_Selected);
    then_request(DISPLAY_ZOOM_INPUT_Scale_is_Selected);
    show_forces(*m, s);
    // The entry, the accepted zoom and the previous screen; the refusal
    // redraws nothing.
    EXPECT_EQ(windows().size(), 3u);
    std::vector<std::string> refusals;
    for (const auto& l : log_calls("write_line|1|"))
        if (l.find("Zoom_Scale入力値が大きすぎる．<") != l.npos) refusals.push_back(l);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].find("87000000"), std::string::npos) << refusals[0];
}

// Control buttons set together are taken one a turn in the order 8, 7, 9,
// 10, 11; each wait for the mouse sees the one acted on before it.
TEST_F(GirderViews, ControlButtonsAreTakenInTheOrderCaseComponentGirderVerticalHorizontal) {
    auto m = make_girders(THREE_CASES);
    GirderViewSelection s = initial_force(*m);
    person->actions.push_back([] {
        request_flags().BUTTON_CLICK_MODE.store(1);
        for (int b : {11, 10, 9, 7, 8}) request_flags().BUTTON_ON[static_cast<std::size_t>(b)].store(true);
    });
    std::vector<std::string> seen;
    for (int k = 0; k < 5; ++k)
        person->actions.push_back([&] {
            seen.push_back(std::to_string(s.case_selector) + " " + std::to_string(s.component) + " " +
                           std::to_string(s.girder) + " " + std::to_string(s.vertical_factor).substr(0, 3) + " " +
                           std::to_string(s.horizontal_divisor).substr(0, 3));
        });
    show_forces(*m, s);
    EXPECT_EQ(seen, (std::vector<std::string>{"1 7 1 1.0 1.0", "1 1 1 1.0 1.0", "1 1 2 1.0 1.0", "1 1 2 1.2 1.0",
                                              "1 1 2 1.2 1.2"}));
}

TEST_F(GirderViews, ReturnsWhenAnotherDrawingIsChosenOrACalculationIsRequested) {
    auto m = make_girders(THREE_CASES);
    GirderViewSelection s = initial_force(*m);
    // The displacement drawing chosen: the view returns at once.
    then_click(GIRDER_DISP_BUTTON, 1);
    show_forces(*m, s);
    EXPECT_EQ(titles("断面力最新結果").size(), 1u);
    EXPECT_FALSE(request_flags().BUTTON_ON[GIRDER_FORCE_BUTTON].load());
    EXPECT_TRUE(request_flags().BUTTON_ON[GIRDER_DISP_BUTTON].load());
    EXPECT_FALSE(request_flags().STOP_REQUESTED.load());
    EXPECT_EQ(log_calls("set_menu_enabled|3|0|").back(), "set_menu_enabled|3|0|greyed");

    // A calculation requested before the entry: one drawing, no wait.
    scripted->clear_log();
    request_flags().EXECUTE_REQUESTED.store(true);
    show_forces(*m, s);
    EXPECT_EQ(titles("断面力最新結果").size(), 1u);
    EXPECT_TRUE(log_calls("wait_mouse").empty());

    // The end button.
    scripted->clear_log();
    request_flags().EXECUTE_REQUESTED.store(false);
    then_click(END_BUTTON, 1);
    show_displacements(*m, s);
    EXPECT_EQ(titles("変位最新結果").size(), 1u);
    EXPECT_FALSE(request_flags().STOP_REQUESTED.load());
}

TEST_F(GirderViews, DisplacementCaseButtonStepsOverReverseStressNamesAndItsComponentsRunOneToSix) {
    auto m = make_girders({"D1", "-R1", "-R2", "D2"});
    struct Step {
        int from, mode, to;
    } steps[] = {{5, 1, 1}, {1, 1, 4}, {4, 1, 1}, {1, 2, 4}, {5, 2, 4}, {4, 3, 5}, {2, 1, 4}};
    for (const Step& st : steps) {
        GirderViewSelection t = initial_displacement(*m);
        t.case_selector = st.from;
        apply_girder_view_button(*m, GirderViewKind::Displacement, t, 8, st.mode);
        EXPECT_EQ(t.case_selector, st.to) << st.from << " mode " << st.mode;
    }
    // Every name a reverse-stress name: the selector stays.
    auto all = make_girders({"-R1", "-R2"});
    GirderViewSelection t = initial_displacement(*all);
    apply_girder_view_button(*all, GirderViewKind::Displacement, t, 8, 1);
    EXPECT_EQ(t.case_selector, 3);

    GirderViewSelection s = initial_displacement(*m);
    then_click(7, 1);  // 3 -> 4
    then_click(7, 1);  // 5
    then_click(7, 1);  // 6
    then_click(7, 1);  // 1
    then_click(7, 2);  // 6
    show_displacements(*m, s);
    EXPECT_EQ(s.component, 6);
    EXPECT_EQ(label(7), padded("↓ θz↑"));
    then_click(7, 3);
    then_click(8, 1);
    request_flags().STOP_REQUESTED.store(false);
    request_flags().INPUT_OPEN.store(true);
    show_displacements(*m, s);
    EXPECT_EQ(s.component, 3);
    EXPECT_EQ(label(7), padded("↓ Uz ↑"));
    EXPECT_EQ(s.case_selector, 1);
}

TEST_F(GirderViews, TitleHeadsByResultsStateWithTheCastingNotes) {
    const std::string force_tail = "(KOVA sectionにて曲線補間結果を表示します)";
    EXPECT_EQ(from_cp932(girder_force_view_title(0, false, true)), "断面力結果なし" + force_tail);
    EXPECT_EQ(from_cp932(girder_force_view_title(1, false, false)), "断面力最新結果" + force_tail);
    EXPECT_EQ(from_cp932(girder_force_view_title(2, false, true)), "断面力古い結果" + force_tail);
    EXPECT_EQ(from_cp932(girder_force_view_title(1, true, true)),
              "断面力最新結果" + force_tail +
                  "  「死荷重に床版打設荷重を含みます.(打設STEPより自動に前・後死荷重に分けます)」");
    EXPECT_EQ(
        from_cp932(girder_force_view_title(1, true, false)),
        "断面力最新結果" + force_tail + "  「死荷重に床版打設荷重を含みます.(打設STEPより前・後死荷重に分けます)」");
    EXPECT_EQ(from_cp932(girder_displacement_view_title(0, false)), "変位結果なし  ");
    EXPECT_EQ(from_cp932(girder_displacement_view_title(1, false)), "変位最新結果 ");
    EXPECT_EQ(from_cp932(girder_displacement_view_title(2, true)),
              "変位古い結果  「死荷重に床版打設荷重を含みません.」");

    // In the view: the first drawing says the split is automatic, the later
    // ones not; without casting steps there is no note.
    auto m = make_girders(THREE_CASES);
    m->CASTING_STATE_PRESENT = true;
    m->NUMBER_CASTING_STEP = 2;
    GirderViewSelection s = initial_force(*m);
    then_click(10, 1);
    show_forces(*m, s);
    const std::vector<std::string> t = titles("断面力最新結果");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_NE(t[0].find("自動に"), std::string::npos);
    EXPECT_EQ(t[1].find("自動に"), std::string::npos);
    EXPECT_NE(t[1].find("前・後死荷重に分けます"), std::string::npos);
    // The later drawing moves the text position to row 2 first.
    EXPECT_FALSE(log_calls("set_text_position|1|2|1").empty());

    scripted->clear_log();
    request_flags().reset();
    request_flags().INPUT_OPEN.store(true);
    m->NUMBER_CASTING_STEP = 0;
    show_forces(*m, s);
    EXPECT_TRUE(drew_text("断面力最新結果" + force_tail));
}

}  // namespace
}  // namespace ortelan
