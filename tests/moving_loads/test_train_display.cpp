// The train picture: the window and its mark size, the display step's
// percentage, caption and travel directions for each kind of run, and one
// picture call by call, all from the calls recorded by the scripted window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "graphics/graphics_fixture.h"
#include "moving_loads/train_display.h"
#include "runtime/cp932.h"

namespace ortelan::test {
namespace {

inline Call rectangle(double x1, double y1, double x2, double y2) { return {"rectangle", "outline", {x1, y1, x2, y2}}; }
inline Call ellipse(const char* fill, double x, double y, double r) {
    return {"ellipse", fill, {x - r, y - r, x + r, y + r}};
}

Vec<double> stations_of(std::initializer_list<double> values) {
    Vec<double> v(static_cast<std::int32_t>(values.size()));
    std::int32_t i = 0;
    for (double x : values) v(++i) = x;
    return v;
}

// How a run goes: two passes or one, over a second route (route 2) or not,
// a locomotive train or not, the step forward or backward, and the train's
// name (UTF-8).
struct RunKind {
    bool two_passes, second_route, locomotive, forward;
    const char* name;
};
const RunKind kOnePassForward{false, false, false, true, "M-16"};
const RunKind kDoubleTrackForward{true, true, false, true, "M-16"};
const RunKind kDoubleTrackBackward{true, true, false, false, "M-16"};
const RunKind kLocomotiveForward{true, false, true, true, "K-15"};
const RunKind kLocomotiveBackward{true, false, true, false, "K-15"};

class TrainDisplayTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        spacing(1) = 10.0;
        spacing(2) = 30.0;
        supports(1) = 1;
        supports(5) = 1;
        run.TRAIN_NAME = "M-16";
        run.NUMBER_SWAY = 5;
        run.SUPPORT_CROSS_BEAM_FLAG = &supports;
        run.ROUTE_STATION_1 = &route_1;
        run.AXLE_COUNT = 2;
        run.AXLE_SPACING = &spacing;
        run.CAR_LENGTH = 40.0;
        run.window_unit = 1;
    }
    // The window of a 20 m route in the fixture's 1024 x 768 pixels: x from
    // -5 to 25, y from -11.25 to 11.25; 48 text rows give 30 / 48 / 5.
    double prepare() {
        run.mark_size = prepare_train_window(gs, 20.0, gs.WINDOW_CONFIG.text_rows);
        return run.mark_size;
    }
    void set_kind(const RunKind& kind) {
        run.two_passes = kind.two_passes;
        run.ROUTE_STATION_2 = kind.second_route ? &route_2 : nullptr;
        run.locomotive = kind.locomotive;
        run.STEP_FORWARD = kind.forward;
        run.TRAIN_NAME = to_cp932(kind.name);
    }
    std::vector<Call> drawn(const std::string& name) const {
        std::vector<Call> out;
        for (const auto& l : calls(name + "|")) out.push_back(parse_call(l));
        return out;
    }

    Vec<double> route_1 = stations_of({0.0, 5.0, 10.0, 15.0, 20.0});
    Vec<double> route_2 = stations_of({0.0, 6.0, 12.0, 18.0, 24.0});
    Vec<std::int32_t> supports = Vec<std::int32_t>(5);
    Vec<double> spacing = Vec<double>(2);
    TrainDisplayRun run;
};

TEST_F(TrainDisplayTest, WindowIsCentredOnTheRouteAndTheMarkSizeFollowsTheLargerSideAndTheRows) {
    struct Case {
        double pixel_width, pixel_height;
        int rows;
        double x1, y1, x2, y2, size;
    };
    const Case cases[] = {
        {1024, 768, 48, -5.0, -11.25, 25.0, 11.25, 30.0 / 48 / 5.0},  // wider than high: the width
        {400, 800, 48, -5.0, -30.0, 25.0, 30.0, 60.0 / 48 / 5.0},     // higher than wide: the height
        {1024, 768, 0, -5.0, -11.25, 25.0, 11.25, 30.0 / 5.0},        // no text rows count as one
    };
    for (const Case& c : cases) {
        scripted->clear_log();
        gs.VIEW_PIXEL_WIDTH = c.pixel_width;
        gs.VIEW_PIXEL_HEIGHT = c.pixel_height;
        const double size = prepare_train_window(gs, 20.0, c.rows);
        EXPECT_DOUBLE_EQ(size, c.size) << c.pixel_width << " x " << c.pixel_height << ", " << c.rows << " rows";
        const auto windows = log_calls("set_view_window|");
        ASSERT_EQ(windows.size(), 1u);
        const Call w = parse_call(windows[0]);
        ASSERT_EQ(w.numbers.size(), 4u);
        EXPECT_DOUBLE_EQ(w.numbers[0], c.x1);
        EXPECT_DOUBLE_EQ(w.numbers[1], c.y1);
        EXPECT_DOUBLE_EQ(w.numbers[2], c.x2);
        EXPECT_DOUBLE_EQ(w.numbers[3], c.y2);
        EXPECT_EQ(w.tag, "=ok");
    }
}

// One car of 40 m (axle spacings 10 and 30) on a 20 m route with supports
// at both ends, one pass, half the elements done, the name given with
// trailing blanks.
TEST_F(TrainDisplayTest, OnePassPictureCallByCall) {
    const double size = prepare();
    run.TRAIN_NAME = "M-16    ";
    scripted->clear_log();
    std::string progress = to_cp932("列車荷重(断面力の計算)：( 1 両編成の場合)");
    show_train_display_step(run, 1, 50, progress);

    const double y = 4.0, front = 0.5 * (40.0 + 20.0);
    std::vector<Call> expected = {
        colour("0xFF0000"),
        move(10.0 - 1.5 * size * 12, y + 7.0),
        text("M-16荷重  ( "),
        colour("0x0000FF"),
        text("1"),
        colour("0xFF0000"),
        text(" 両編成の場合)"),
        colour("0x000000"),
        style("0xEEEE"),
        move(-20.0, y),
        line(40.0, y),
        colour("0xFF0000"),
        style("0xFFFF"),
        move(0.0, y),
        line(0.0, y),
        line(5.0, y),
        line(10.0, y),
        line(15.0, y),
        line(20.0, y),
    };
    for (double xs : {0.0, 20.0}) {
        for (const Call& c :
             {move(xs, y), line(xs - size, y - 1.8 * size), line(xs + size, y - 1.8 * size), line(xs, y)})
            expected.push_back(c);
    }
    expected.push_back(rectangle(front, y + 1.0, front - (40.0 - size), y + 3.5));
    for (double xw : {15.0, 5.0}) {
        expected.push_back(ellipse("outline", xw, y + 0.5, 0.5));
        expected.push_back(ellipse("filled", xw, y + 0.5, 0.25));
    }
    std::vector<Call> actual;
    for (const auto& l : scripted->drawings(1)) actual.push_back(parse_call(l));
    expect_calls(actual, expected);

    // Progress with the shown percentage, plain mode, the picture, one pause.
    const auto log = scripted->log();
    std::vector<std::string> steps;
    for (const auto& l : log)
        for (const char* k : {"progress|", "set_write_mode|", "clear_window|", "sleep_ms|"})
            if (l.starts_with(k)) steps.push_back(l);
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_TRUE(steps[0].starts_with("progress| 50%列車荷重(断面力の計算)：( 1 両編成の場合)")) << steps[0];
    EXPECT_EQ(steps[1], "set_write_mode|1|plain");
    EXPECT_EQ(steps[2], "clear_window|1");
    EXPECT_EQ(steps[3], "sleep_ms|100");
    EXPECT_EQ(log.back(), "sleep_ms|100");
}

// The display step's rules: the shown percentage, the mode (read from the
// caption) and each train's direction (read from where its cars stand).
TEST_F(TrainDisplayTest, ShownPercentageCaptionAndDirectionsOfEachKindOfRun) {
    const std::string same = " 両編成　", tail = "方向の場合)";
    struct Case {
        const char* what;
        RunKind kind;
        int cars, percent, shown;
        double caption_x_columns;          // INT(0.5 x name bytes + 10)
        std::vector<std::string> caption;  // after the name's text
        std::vector<double> fronts_1;      // each car's front on route 1
        std::vector<double> fronts_2;      // on route 2 (R = 24), none without
    };
    // D = cars x 40 + R; forward the front is at shown x D / 100, backward
    // at R - shown x D / 100; later cars follow 40 m behind.
    const Case cases[] = {
        {"one pass, forward", kOnePassForward, 1, 50, 50, 12, {"1", " 両編成の場合)"}, {30.0}, {}},
        {"one pass, backward",
         {false, false, false, false, "M-16 試験"},
         1,
         20,
         20,
         14,
         {"1", " 両編成の場合)"},
         {8.0},
         {}},
        {"double track, first half", kDoubleTrackForward, 1, 30, 60, 12, {"1", same, "同", tail}, {36.0}, {38.4}},
        {"double track, second half", kDoubleTrackForward, 1, 75, 50, 12, {"1", same, "異", tail}, {30.0}, {-8.0}},
        {"double track, negative step, second half",
         kDoubleTrackBackward,
         3,
         75,
         50,
         12,
         {"3", same, "異", tail},
         {-50.0, -10.0, 30.0},
         {72.0, 32.0, -8.0}},
        {"K-15, negative step, first half",
         kLocomotiveBackward,
         2,
         25,
         50,
         12,
         {"終点から起点まで方向の場合)"},
         {-30.0, 10.0},
         {}},
        {"K-15, negative step, second half",
         kLocomotiveBackward,
         2,
         75,
         50,
         12,
         {"起点から終点まで方向の場合)"},
         {50.0, 10.0},
         {}},
        {"K-15, first half ends at 100 %",
         kLocomotiveForward,
         2,
         50,
         100,
         12,
         {"起点から終点まで方向の場合)"},
         {100.0, 60.0},
         {}},
        {"K-15, second half starts again",
         kLocomotiveForward,
         2,
         51,
         2,
         12,
         {"終点から起点まで方向の場合)"},
         {18.0, 58.0},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted->clear_log();
        prepare();
        set_kind(c.kind);
        std::string progress_text = "x";
        show_train_display_step(run, c.cars, c.percent, progress_text);

        const auto progress = log_calls("progress|");
        ASSERT_EQ(progress.size(), 1u);
        char head[8];
        std::snprintf(head, sizeof head, "%3d%%x", c.shown);
        EXPECT_TRUE(progress[0].starts_with(std::string("progress|") + head)) << progress[0];

        // One caption, over route 1 only; the window cleared once.
        std::vector<std::string> texts;
        for (const Call& t : drawn("draw_text")) texts.push_back(t.tag);
        std::vector<std::string> expected_texts = {std::string(c.kind.name) + "荷重  ( "};
        expected_texts.insert(expected_texts.end(), c.caption.begin(), c.caption.end());
        EXPECT_EQ(texts, expected_texts);
        const auto moves = drawn("move_to");
        ASSERT_FALSE(moves.empty());
        EXPECT_NEAR(moves[0].numbers[0], 10.0 - 1.5 * run.mark_size * c.caption_x_columns, 1e-12);
        EXPECT_DOUBLE_EQ(moves[0].numbers[1], 11.0);
        EXPECT_EQ(log_calls("clear_window|").size(), 1u);

        // Cars: route 1 at heights 5.0 to 7.5, route 2 at -1.0 to 1.5; a car
        // reaches back (forward) or ahead (backward) of its front.
        std::vector<double> fronts_1, fronts_2;
        for (const Call& r : drawn("rectangle")) {
            const double front = r.numbers[0];
            const bool on_1 = r.numbers[1] == 5.0;
            EXPECT_DOUBLE_EQ(r.numbers[3], on_1 ? 7.5 : 1.5);
            (on_1 ? fronts_1 : fronts_2).push_back(front);
        }
        ASSERT_EQ(fronts_1.size(), c.fronts_1.size());
        ASSERT_EQ(fronts_2.size(), c.fronts_2.size());
        for (std::size_t k = 0; k < fronts_1.size(); ++k) EXPECT_NEAR(fronts_1[k], c.fronts_1[k], 1e-12) << k;
        for (std::size_t k = 0; k < fronts_2.size(); ++k) EXPECT_NEAR(fronts_2[k], c.fronts_2[k], 1e-12) << k;

        const auto pauses = log_calls("sleep_ms|");
        ASSERT_EQ(pauses.size(), 1u);
        EXPECT_EQ(pauses[0], "sleep_ms|100");
        EXPECT_EQ(scripted->log().back(), "sleep_ms|100");
    }
}

// Each caption text in its colour, for lines and for graphic text alike:
// the name in blue, the car count and the same / opposite word in red, the
// rest in blue; a locomotive train's direction words stay blue.
TEST_F(TrainDisplayTest, CaptionTextsAreDrawnInTheirColours) {
    const std::string blue = "0xFF0000", red = "0x0000FF";
    struct Case {
        const char* what;
        RunKind kind;
        int percent;
        std::vector<std::pair<std::string, std::string>> texts;  // text, colour
    };
    const Case cases[] = {
        {"one pass", kOnePassForward, 50, {{"M-16荷重  ( ", blue}, {"1", red}, {" 両編成の場合)", blue}}},
        {"double track, second half",
         kDoubleTrackForward,
         75,
         {{"M-16荷重  ( ", blue}, {"1", red}, {" 両編成　", blue}, {"異", red}, {"方向の場合)", blue}}},
        {"K-15, negative step, first half",
         kLocomotiveBackward,
         25,
         {{"K-15荷重  ( ", blue}, {"終点から起点まで方向の場合)", blue}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prepare();
        scripted->clear_log();
        set_kind(c.kind);
        std::string progress;
        show_train_display_step(run, 1, c.percent, progress);

        std::string line_colour, text_colour;
        std::vector<std::pair<std::string, std::string>> texts;
        for (const auto& l : scripted->log()) {
            if (l.starts_with("set_colour|1|")) line_colour = l.substr(13);
            if (l.starts_with("set_text_colour|1|")) text_colour = l.substr(18);
            if (l.starts_with("draw_text|1|")) {
                EXPECT_EQ(line_colour, text_colour) << l;
                texts.emplace_back(l.substr(12), text_colour);
            }
        }
        EXPECT_EQ(texts, c.texts);
    }
}

// A double track in the second half: route 2 (R = 24) at -2.0, drawn after
// route 1 without clearing and without a caption, its train moving the
// other way.
TEST_F(TrainDisplayTest, SecondRouteIsDrawnBelowWithoutCaptionAndItsTrainReversed) {
    const double size = prepare();
    run.two_passes = true;
    run.ROUTE_STATION_2 = &route_2;
    std::string progress;
    show_train_display_step(run, 1, 75, progress);

    std::vector<Call> all;
    for (const auto& l : scripted->drawings(1)) all.push_back(parse_call(l));
    // Route 2's drawing begins with its black axis, the last black colour.
    std::size_t start = all.size();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].name == "set_colour" && all[i].tag == "0x000000") start = i;
    ASSERT_LT(start, all.size());
    const std::vector<Call> route(all.begin() + static_cast<std::ptrdiff_t>(start), all.end());

    const double y = -2.0, front = 24.0 - 0.5 * (40.0 + 24.0);  // -8, moving backward
    std::vector<Call> expected = {
        colour("0x000000"), style("0xEEEE"), move(-24.0, y), line(48.0, y), colour("0xFF0000"), style("0xFFFF"),
        move(0.0, y),       line(0.0, y),    line(6.0, y),   line(12.0, y), line(18.0, y),      line(24.0, y),
    };
    for (double xs : {0.0, 24.0})
        for (const Call& c :
             {move(xs, y), line(xs - size, y - 1.8 * size), line(xs + size, y - 1.8 * size), line(xs, y)})
            expected.push_back(c);
    expected.push_back(rectangle(front, y + 1.0, front + (40.0 - size), y + 3.5));
    for (double xw : {front + 15.0, front + 25.0}) {
        expected.push_back(ellipse("outline", xw, y + 0.5, 0.5));
        expected.push_back(ellipse("filled", xw, y + 0.5, 0.25));
    }
    expect_calls(route, expected);
}

}  // namespace
}  // namespace ortelan::test
