// The deformation view driven by scripted mouse events: the deformed shape
// of a beam against coordinates worked out by hand, the scale button, the
// animation, stepping through the named cases and the title.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/deformation_view.h"
#include "graphics_fixture.h"
#include "model/request_flags.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

const double SQRT2 = std::sqrt(2.0);
const double SQRT6 = std::sqrt(6.0);

// Pixels of the button row (1024 pixels over 128 text columns): button i
// spans 80 + 81 (i - 2) to 160 + 81 (i - 2), one text row high.
constexpr int ROW_Y = 8;
int right_half(int button) { return 160 + 81 * (button - 2) - 10; }
int left_half(int button) { return 80 + 81 * (button - 2) + 10; }

// The numbers of a logged call after its unit.
std::vector<double> numbers_of(const std::string& line) {
    const std::vector<std::string> fields = test::split_at(line, "|");
    std::vector<double> out;
    for (std::size_t k = 2; k < fields.size(); ++k) {  // the call's name, then the unit
        const std::string& f = fields[k];
        double v = 0;
        const auto [ptr, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
        if (ec == std::errc() && ptr == f.data() + f.size()) out.push_back(v);
    }
    return out;
}

// One drawing of the shape: the grey undeformed segment of the beam and the
// deformed one after it.
struct Shape {
    std::vector<double> undeformed_from, undeformed_to, deformed_from, deformed_to;
};

// A beam from (0, 0, 0) to (10, 0, 0) with `cases` named cases: with one
// case ("TIP") node 2 moves down by 0.01, with more (C1, C2, ...) by 0.001 c
// in case c.
std::unique_ptr<Model> make_beam(int cases) {
    auto mp = test::make_display_model({2, 1, 0, 0, 0});
    Model& m = *mp;
    test::set_node(m, 1, 1, 0, 0, 0);
    test::set_node(m, 2, 2, 10, 0, 0);
    test::set_element(m, 1, 1, 1, 2);
    m.NUMBER_CASE_NAME = cases;
    m.DISPLAY_NODE_RESULT.resize(2, cases, 6);
    for (int c = 1; c <= cases; ++c) {
        m.CASE_NAME(c) = cases == 1 ? std::string("TIP") : "C" + std::to_string(c);
        m.DISPLAY_NODE_RESULT(2, c, 3) = cases == 1 ? -0.01 : -0.001 * c;
    }
    return mp;
}

class DeformationView : public test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        request_flags().INPUT_OPEN.store(true);
        request_flags().BUTTON_ON[DEFORMATION_BUTTON_NUMBER].store(true);
    }
    static constexpr int DEFORMATION_BUTTON_NUMBER = 3;

    void show(const Model& m, int results_state = 1) {
        show_deformation_view(gs, m, files, results_state, scale, shown_case);
    }
    void click(bool left_button, int x) {
        scripted->script_mouse_event(left_button ? MouseEvent::LeftUp : MouseEvent::RightUp, x, ROW_Y);
    }

    // Every shape drawn, in order, from the log.
    std::vector<Shape> shapes() const {
        const std::vector<std::string> log = scripted->log();
        std::vector<Shape> out;
        for (std::size_t i = 0; i + 5 < log.size(); ++i) {
            if (log[i] != "set_colour|1|0x909090" || !log[i + 1].starts_with("move_to|1|") ||
                !log[i + 2].starts_with("line_to|1|") || !log[i + 3].starts_with("set_colour|1|") ||
                !log[i + 4].starts_with("move_to|1|") || !log[i + 5].starts_with("line_to|1|"))
                continue;
            out.push_back(
                {numbers_of(log[i + 1]), numbers_of(log[i + 2]), numbers_of(log[i + 4]), numbers_of(log[i + 5])});
        }
        return out;
    }
    // The titles drawn (the text after "SCALE=").
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& l : scripted->log())
            if (l.starts_with("draw_text|1|") && l.find("SCALE=") != l.npos)
                out.push_back(l.substr(l.find("SCALE=") + 6));
        return out;
    }
    std::vector<std::string> windows() const { return log_calls("set_view_window|1|"); }

    double scale = 1.0;
    int shown_case = 1;
};

void expect_point(const std::vector<double>& p, double x, double y, const char* what) {
    ASSERT_EQ(p.size(), 2u) << what;
    EXPECT_NEAR(p[0], x, 1e-9) << what;
    EXPECT_NEAR(p[1], y, 1e-9) << what;
}

TEST_F(DeformationView, ShapeSeenFromOneOneOneAndTheScaleButton) {
    auto m = make_beam(1);
    click(true, right_half(10));   // larger
    click(false, right_half(10));  // right mouse button: back to 1.0
    show(*m);

    const std::vector<Shape> s = shapes();
    ASSERT_EQ(s.size(), 3u);
    const double tips[3] = {8.0, 7.6, 8.0};
    for (int k = 0; k < 3; ++k) {
        expect_point(s[static_cast<std::size_t>(k)].undeformed_from, 0, 0, "undeformed from");
        expect_point(s[static_cast<std::size_t>(k)].undeformed_to, 10 / SQRT2, 10 / SQRT6, "undeformed to");
        expect_point(s[static_cast<std::size_t>(k)].deformed_from, 0, 0, "deformed from");
        expect_point(s[static_cast<std::size_t>(k)].deformed_to, 10 / SQRT2, tips[k] / SQRT6, "deformed to");
    }
    EXPECT_EQ(titles(), (std::vector<std::string>{"100.00  Load case = TIP", "120.00  Load case = TIP",
                                                  "100.00  Load case = TIP"}));
    EXPECT_TRUE(drew_text("変形最新結果  SCALE=100.00  Load case = TIP"));
    EXPECT_EQ(scale, 1.0);
    // The window fits the undeformed shape at every scale.
    const auto w = windows();
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[1], w[0]);
    EXPECT_EQ(w[2], w[0]);
    // The script's end took the stop path.
    EXPECT_TRUE(request_flags().STOP_REQUESTED.load());
    EXPECT_EQ(scripted->lines(1).back(), " Terminated  by user");
}

TEST_F(DeformationView, TurnButtonTurnsAboutTheModelsZAxisAndItsRightClickResets) {
    auto m = make_beam(1);
    click(true, left_half(7));    // +15 degrees
    click(false, right_half(7));  // the view from (1, 1, 1) again
    show(*m);
    const std::vector<Shape> s = shapes();
    ASSERT_EQ(s.size(), 3u);
    // Node 2 at (-10, 0, 0) of the display frame turned by +15 degrees about z.
    const double t = 0.2617993950843811;
    expect_point(s[1].undeformed_to, 10 * (std::cos(t) - std::sin(t)) / SQRT2, 10 * (std::cos(t) + std::sin(t)) / SQRT6,
                 "turned");
    expect_point(s[2].undeformed_to, 10 / SQRT2, 10 / SQRT6, "reset");
    expect_point(s[2].deformed_to, 10 / SQRT2, 8 / SQRT6, "reset");
}

TEST_F(DeformationView, AnimationShowsAHundredFramesWithoutWaitingAndReturnsToItsScale) {
    auto m = make_beam(1);
    scale = 0.5;
    click(true, left_half(9));
    show(*m);

    const std::vector<std::string> log = scripted->log();
    std::vector<std::size_t> waits, presented;
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i].starts_with("wait_mouse|")) waits.push_back(i);
        if (log[i] == "present_picture|1") presented.push_back(i);
    }
    ASSERT_EQ(waits.size(), 2u);  // the click, then the end of the script
    ASSERT_EQ(presented.size(), 100u);
    EXPECT_GT(presented.front(), waits[0]);
    EXPECT_LT(presented.back(), waits[1]);

    // Entry, 100 frames, the closing drawing at the first scale.
    const std::vector<Shape> s = shapes();
    ASSERT_EQ(s.size(), 102u);
    // The first frame at 0.5 x 1.2 (1.2 in single precision, as the views'
    // constants are).
    const double first = 0.5 * static_cast<double>(1.2f);
    expect_point(s[1].deformed_to, 10 / SQRT2, (10 - 2 * first) / SQRT6, "first frame");
    EXPECT_NEAR(s[1].deformed_to[1], 8.8 / SQRT6, 1e-7);
    expect_point(s[101].deformed_to, 10 / SQRT2, 9.0 / SQRT6, "closing drawing");
    // The factor runs up to 1.2^16 (18.49) and starts again at 1.0.
    const std::vector<std::string> t = titles();
    ASSERT_EQ(t.size(), 102u);
    EXPECT_EQ(t[1], "60.00  Load case = TIP");
    EXPECT_EQ(t[2], "72.00  Load case = TIP");
    EXPECT_EQ(t[16], "924.42  Load case = TIP");
    EXPECT_EQ(t[17], "50.00  Load case = TIP");
    EXPECT_EQ(t[101], "50.00  Load case = TIP");
    expect_point(s[17].deformed_to, 10 / SQRT2, 9.0 / SQRT6, "factor back to 1.0");

    EXPECT_EQ(scale, 0.5);
    EXPECT_FALSE(request_flags().BUTTON_ON[9].load());
    const auto w = windows();
    for (const auto& line : w) EXPECT_EQ(line, w.front());
}

TEST_F(DeformationView, CaseChangeStartsAFreshPictureButKeepsTheScale) {
    auto m = make_beam(12);
    m->CASE_NAME(9) = "-A";
    m->CASE_NAME(10) = "-B";
    scale = 1.2;
    shown_case = 8;
    click(true, right_half(11));  // zoom in
    click(true, right_half(8));   // next case: 9 and 10 skipped
    click(false, left_half(8));   // right mouse button: the initial case
    click(true, left_half(8));    // previous case from 7
    show(*m);

    EXPECT_EQ(titles(),
              (std::vector<std::string>{"120.00  Load case = C8", "120.00  Load case = C8", "120.00  Load case = C11",
                                        "120.00  Load case = C7", "120.00  Load case = C6"}));
    EXPECT_EQ(shown_case, 6);
    EXPECT_EQ(scale, 1.2);
    // The displacements are those of the case shown: in case c the tip at
    // (10 - 100 s x 0.002 c) / sqrt 6.
    const std::vector<Shape> s = shapes();
    ASSERT_EQ(s.size(), 5u);
    EXPECT_NEAR(s[2].deformed_to[1], (10 - 0.2 * 1.2 * 11) / SQRT6, 1e-9);
    EXPECT_NEAR(s[4].deformed_to[1], (10 - 0.2 * 1.2 * 6) / SQRT6, 1e-9);
    const auto w = windows();
    ASSERT_EQ(w.size(), 5u);
    EXPECT_NE(w[1], w[0]);  // zoomed in
    EXPECT_EQ(w[2], w[0]);  // a fresh view of the next case
}

TEST_F(DeformationView, CaseStepping) {
    auto m = make_beam(12);
    m->CASE_NAME(9) = "-A";
    m->CASE_NAME(10) = "-B";
    EXPECT_EQ(initial_shown_case(*m), 7);
    struct Step {
        int from, direction, to;
    };
    for (const Step& st : {Step{8, 1, 11}, Step{12, 1, 1}, Step{11, -1, 8}, Step{1, -1, 12}, Step{7, 1, 8}})
        EXPECT_EQ(step_shown_case(*m, st.from, st.direction), st.to) << st.from << " " << st.direction;

    auto only_second = make_beam(12);
    only_second->CASE_NAME(2) = "-X";
    EXPECT_EQ(initial_shown_case(*only_second), 12);
    EXPECT_EQ(step_shown_case(*only_second, 1, 1), 3);

    // With no name that does not begin with "-" the case stays.
    auto all_combined = make_beam(4);
    for (int c = 1; c <= 4; ++c) all_combined->CASE_NAME(c) = "-" + std::to_string(c);
    EXPECT_EQ(initial_shown_case(*all_combined), 1);  // the rule alone: three before the last "-" name
    EXPECT_EQ(step_shown_case(*all_combined, 3, 1), 3);
    EXPECT_EQ(step_shown_case(*all_combined, 3, -1), 3);
    // ... also in the view.
    shown_case = 3;
    click(true, right_half(8));
    show(*all_combined);
    EXPECT_EQ(shown_case, 3);
    EXPECT_EQ(titles().size(), 2u);
}

TEST(DeformationDisplay, BaseRowsThenDisplacementRowsAndNothingForACaseOutsideTheTable) {
    auto m = make_beam(1);
    m->NODE_UNUSED(2) = LOGICAL_TRUE;
    m->NODE_COORD(2, 2) = 3.0;
    m->NODE_COORD(2, 3) = 4.0;
    m->DISPLAY_NODE_RESULT(2, 1, 1) = 0.002;
    m->DISPLAY_NODE_RESULT(2, 1, 2) = 0.003;
    const DisplayModel d = build_deformation_display(*m, 1);
    ASSERT_EQ(d.n, 4);
    EXPECT_EQ(d.m, 1);
    // (-X, -Y, Z) of node 2
    EXPECT_EQ(d.points(2, 1), -10.0);
    EXPECT_EQ(d.points(2, 2), -3.0);
    EXPECT_EQ(d.points(2, 3), 4.0);
    // (-UX, -UY, UZ) of node 2
    EXPECT_EQ(d.points(4, 1), -0.002);
    EXPECT_EQ(d.points(4, 2), -0.003);
    EXPECT_EQ(d.points(4, 3), -0.01);
    EXPECT_EQ(d.segments(1, 1), 1);
    EXPECT_EQ(d.segments(1, 2), 2);
    EXPECT_TRUE(is_true(d.point_flag(2)));
    EXPECT_FALSE(is_true(d.point_flag(4)));
    const DisplayModel outside = build_deformation_display(*m, 2);
    EXPECT_EQ(outside.points(2, 1), -10.0);
    EXPECT_EQ(outside.points(4, 3), 0.0);
}

TEST(DeformationScale, StepsTruncateToTwoAndThenOneDecimal) {
    const double larger[] = {1.2, 1.4, 1.6, 1.9, 2.2};
    const double smaller[] = {0.83, 0.69, 0.57, 0.47};
    double s = 1.0;
    for (double v : larger) EXPECT_EQ(s = larger_deformation_scale(s), v);
    s = 1.0;
    for (double v : smaller) EXPECT_EQ(s = smaller_deformation_scale(s), v);
    // Below 0.1 no truncation; never below 1.0E-20.
    EXPECT_EQ(larger_deformation_scale(0.05), 0.05 * static_cast<double>(1.2f));
    EXPECT_EQ(smaller_deformation_scale(1.0E-20), 1.0E-20);
    // Far beyond what a 32-bit truncation of 100 s holds.
    EXPECT_DOUBLE_EQ(larger_deformation_scale(2.5E7), 30000001.1);
    EXPECT_TRUE(std::isfinite(larger_deformation_scale(1.0E300)));
}

TEST_F(DeformationView, CastingNoteOnlyWithACastingStateAndSteps) {
    struct Row {
        bool present;
        int steps;
        bool note;
    };
    const std::string head = "変形古い結果  SCALE=100.00  Load case = TIP";
    for (const Row& r : {Row{true, 2, true}, Row{false, 2, false}, Row{true, 0, false}}) {
        auto m = make_beam(1);
        m->CASTING_STATE_PRESENT = r.present;
        m->NUMBER_CASTING_STEP = r.steps;
        request_flags().EXECUTE_REQUESTED.store(true);  // draws once and returns
        show(*m, 2);
        const auto texts = log_calls("draw_text|1|変形");
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), "draw_text|1|" + head + (r.note ? "  「死荷重に床版打設荷重を含みません.」" : ""))
            << r.present << " " << r.steps;
    }
    EXPECT_TRUE(log_calls("wait_mouse").empty());
}

TEST_F(DeformationView, ReturnsWhenAnotherDrawingOrTheEndIsChosen) {
    auto m = make_beam(1);
    click(true, left_half(2));  // the model: button 3 goes off
    show(*m, 0);
    EXPECT_FALSE(request_flags().STOP_REQUESTED.load());
    EXPECT_EQ(log_calls("wait_mouse").size(), 1u);
    EXPECT_TRUE(drew_text("変形結果なし  SCALE=100.00  Load case = TIP"));
    EXPECT_EQ(scripted->log_text().rfind("set_menu_enabled|3|0|"),
              scripted->log_text().rfind("set_menu_enabled|3|0|greyed"));

    request_flags().BUTTON_ON[2].store(false);
    request_flags().BUTTON_ON[3].store(true);
    click(true, left_half(1));  // the end button
    show(*m, 0);
    EXPECT_FALSE(request_flags().STOP_REQUESTED.load());
    EXPECT_TRUE(request_flags().BUTTON_ON[1].load());
    EXPECT_EQ(log_calls("wait_mouse").size(), 2u);
}

}  // namespace
}  // namespace ortelan
