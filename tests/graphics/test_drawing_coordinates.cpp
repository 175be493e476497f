// The drawings call by call, against coordinates worked out by hand: the
// deformed shape, supports, hinges and number anchors of the model, the axes
// triad, the button row with its hit test, and the mouse hints.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/model_drawing.h"
#include "graphics/mouse_input.h"
#include "graphics_fixture.h"
#include "runtime/cp932.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

using test::Call;
using test::colour;
using test::line;
using test::move;
using test::parse_call;
using test::text;

// Compares the calls of the given kinds, in order, numbers to 1e-9.
void expect_calls(const std::vector<std::string>& lines, const std::vector<std::string>& kinds,
                  const std::vector<Call>& expected) {
    std::vector<Call> actual;
    for (const std::string& l : lines) {
        Call c = parse_call(l);
        if (std::find(kinds.begin(), kinds.end(), c.name) != kinds.end()) actual.push_back(std::move(c));
    }
    test::expect_calls(actual, expected);
}

Call circle(const char* fill, double x, double y, double radius) {
    return {"ellipse", fill, {x - radius, y - radius, x + radius, y + radius}};
}

// The support symbols below a node at (x, y) for a mark size r.
void append_fixed(std::vector<Call>& c, double x, double y, double r) {
    c.insert(c.end(), {move(x, y), line(x - 3 * r, y - 6 * r), line(x + 3 * r, y - 6 * r), line(x, y)});
}
void append_spring(std::vector<Call>& c, double x, double y, double r) {
    const double k = 1.2f;
    const double pts[10][2] = {{-1.5, -3}, {-3.5, -2}, {-k, -7}, {-3.5, -5}, {-6, -8},
                               {6, -8},    {3.5, -5},  {k, -7},  {3.5, -2},  {1.5, -3}};
    c.push_back(move(x, y));
    for (const auto& p : pts) c.push_back(line(x + p[0] * r, y + p[1] * r));
    c.push_back(line(x, y));
}

const std::vector<std::string> SHAPES = {"set_colour", "move_to", "line_to", "ellipse", "draw_text"};

class DrawingCoordinates : public test::GraphicsTest {
protected:
    // Screen rows filled by hand: (h, v, depth 0).
    static Mat<double> screen_of(const std::vector<std::array<double, 2>>& rows) {
        Mat<double> s(static_cast<int>(rows.size()), 3);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            s(static_cast<int>(i) + 1, 1) = rows[i][0];
            s(static_cast<int>(i) + 1, 2) = rows[i][1];
        }
        return s;
    }
};

TEST_F(DrawingCoordinates, DeformedShapeOverTheUndeformedWithMarksHingesAndSupportsInGrey) {
    // Element 5 from node 1 to node 2, released about z at end J; node 1 fixed
    // in UY, node 2 a spring in UX; node 7 is unused: neither mark nor support.
    auto m = test::make_display_model({3, 1, 0, 0, 0});
    test::set_node(*m, 1, 1, 0, 0, 0);
    test::set_node(*m, 2, 2, 10, 0, 0);
    test::set_node(*m, 3, 7, 5, 5, 0);
    m->NODE_UNUSED(3) = LOGICAL_TRUE;
    test::set_element(*m, 1, 5, 1, 2);
    m->ELEMENT_RELEASE(1, 11) = 1;
    m->BOUNDARY_CODE(2) = 1;
    m->BOUNDARY_CODE(6 + 1) = 3;
    m->BOUNDARY_CODE(12 + 3) = 1;
    const DisplayModel d = build_display_model(*m, true);

    // The projected nodes, then their projected displacements.
    const Mat<double> screen = screen_of({{0, 0}, {10, 0}, {5, 5}, {0.01, 0}, {0, 0.1}, {0, 0}});
    draw_deformed_shape(gs, *m, 2.0, d, screen, {-5, -5, 15, 15});

    // Window 20 x 20: mark size 20 / 48 rows x 0.0625; the clip rectangle
    // reaches 0.05 (single precision) of it beyond every side.
    const double r = 20.0 / 48 * 0.0625;
    const double ymax = 15 + 20 * static_cast<double>(0.05f);
    // Deformed: node 1 at (0, 0) + 2 x 100 x (0.01, 0) = (2, 0), node 2 at
    // (10, 20), above the clip rectangle: cut where y = ymax.
    std::vector<Call> expected = {colour("0x909090"), move(0, 0), line(10, 0),
                                  colour("0xFF0000"), move(2, 0), line(2 + 8 * ymax / 20, ymax),
                                  colour("0x909090"), circle("filled", 0, 0, r), circle("filled", 10, 0, r),
                                  circle("outline", 10 - 3 * r, 0, 2 * r)};
    append_fixed(expected, 0, 0, r);
    append_spring(expected, 10, 0, r);
    expect_calls(scripted->drawings(1), SHAPES, expected);
}

TEST_F(DrawingCoordinates, ModelSupportsHingesAndNumberAnchors) {
    auto m = test::make_portal_frame();
    for (int k : {FONT_NODE_NUMBERS, FONT_ELEMENT_NUMBERS}) {
        gs.FONT_SETTING[static_cast<std::size_t>(k)].FONT_SPEC = "'t'Arial''h00012'";
        gs.FONT_SETTING[static_cast<std::size_t>(k)].FONT_HEIGHT = 12;
    }
    const DisplayModel d = build_display_model(*m, true);
    const Mat<double> screen = screen_of({{0, 0}, {0, 5}, {10, 5}, {10, 0}});
    draw_model_with_labels(gs, *m, d, screen, {-2, -2, 12, 12});

    // Window 14 x 14; text offset from the node font's 12 pixels of 768.
    const double r = 14.0 / 48 * 0.0625;
    const double t = 12.0 / 768 * 14 * static_cast<double>(0.6f);
    // Element colour 1 (blue), its numbers ANDed with 0x606060; node colour 3
    // (red), numbers 0x000060, supports red AND 0xA00000 = black.
    std::vector<Call> expected = {colour("0xFF0000"),
                                  colour("0xFF0000"), move(10, 5), line(10, 0),
                                  colour("0x600000"), move(10 - t, 2.5 + 2 * t), text("30"),
                                  colour("0xFF0000"), move(0, 5), line(10, 5),
                                  colour("0x600000"), move(5 - t, 5 + 2 * t), text("20"),
                                  colour("0xFF0000"), move(0, 0), line(0, 5),
                                  colour("0x600000"), move(-t, 2.5 + 2 * t), text("10")};
    const double nodes[4][2] = {{0, 0}, {0, 5}, {10, 5}, {10, 0}};
    const char* numbers[4] = {"1", "2", "3", "4"};
    for (int i = 0; i < 4; ++i) {
        const double x = nodes[i][0], y = nodes[i][1];
        expected.insert(expected.end(), {colour("0x0000FF"), circle("filled", x, y, r), colour("0x000060"),
                                         move(x - t, y + 3 * t), text(numbers[i])});
    }
    // Element 20 (nodes 2 -> 3, 10 long) released about y at end I.
    expected.insert(expected.end(), {colour("0xA00000"), circle("outline", 3 * r, 5, 2 * r), colour("0x000000")});
    append_fixed(expected, 0, 0, r);
    append_spring(expected, 10, 0, r);  // code 1 in UX and 3 in UZ: the spring wins
    expected.push_back(colour("0x000060"));  // the names' colour; a model without a grid has none
    expect_calls(scripted->drawings(1), SHAPES, expected);
}

// The triad's own calls: those before the button row starts (its first
// write-mode change).
std::vector<std::string> triad_calls(const std::vector<std::string>& drawings) {
    std::vector<std::string> out;
    for (const auto& l : drawings) {
        if (l.starts_with("set_write_mode")) break;
        out.push_back(l);
    }
    return out;
}

// The two arrowhead strokes at tip T of a shaft from O, L long at 20 degrees
// (in single precision) to it.
void append_arrow(std::vector<Call>& c, double ox, double oy, double tx, double ty, double L) {
    const double a = static_cast<float>(20.0 * std::acos(-1.0) / 180.0);
    const double len = std::hypot(ox - tx, oy - ty);
    const double bx = (ox - tx) / len, by = (oy - ty) / len;
    for (double s : {a, -a})
        c.insert(c.end(), {move(tx, ty), line(tx + L * (bx * std::cos(s) - by * std::sin(s)),
                                              ty + L * (bx * std::sin(s) + by * std::cos(s)))});
}

TEST_F(DrawingCoordinates, TriadAroundTheOriginSeenFromAbove) {
    // Seen along -Z: X to the right, Y up, Z towards the viewer (depth 0).
    Mat<double> triad(3, 3);
    triad(1, 1) = 1;
    triad(1, 3) = 1;
    triad(2, 2) = 1;
    triad(2, 3) = 1;
    // Window 144 x 144 over 48 rows: L = 144 / 48 / 3 = 1; tips 5 long fit.
    draw_axes_triad(gs, triad, {-72, -72, 72, 72});
    const double k = 0.8f;
    std::vector<Call> expected = {colour("0x000000"), move(0, 0), line(5, 0)};
    append_arrow(expected, 0, 0, 5, 0, 1);
    expected.insert(expected.end(), {move(5.5, -0.5), text("X"), move(0, 0), line(0, 5)});
    append_arrow(expected, 0, 0, 0, 5, 1);
    expected.insert(expected.end(),
                    {move(k, 5 + k), text("Y"), circle("outline", 0, 0, 0.5), move(0.5, -0.5), text("Z")});
    expect_calls(triad_calls(scripted->drawings(1)), SHAPES, expected);
}

TEST_F(DrawingCoordinates, TriadThatDoesNotFitMovesToTheLowerLeftCorner) {
    // X up-left, Y down-left, Z pointing away from the viewer (depth 2).
    Mat<double> triad(3, 3);
    triad(1, 1) = -0.6, triad(1, 2) = 0.8, triad(1, 3) = 1;
    triad(2, 1) = -0.8, triad(2, 2) = -0.6, triad(2, 3) = 1;
    triad(3, 3) = 2;
    // Window (10, 10) - (154, 154): L = 1; the tip (-3, 4) lies left of it, so
    // the origin moves to (10 + 8, 10 + 8).
    draw_axes_triad(gs, triad, {10, 10, 154, 154});
    const double k = 0.8f;
    const double u = 16.0 / 768 * 144 * static_cast<double>(0.6f);  // axes font: 16 pixels of 768
    const double c = 0.7071 * 0.5;
    std::vector<Call> expected = {colour("0x000000"), move(18, 18), line(15, 22)};
    append_arrow(expected, 18, 18, 15, 22, 1);
    expected.insert(expected.end(), {move(15 - k - u, 22 + k), text("X"), move(18, 18), line(14, 15)});
    append_arrow(expected, 18, 18, 14, 15, 1);
    expected.insert(expected.end(), {move(13.5, 14.5), text("Y"), circle("outline", 18, 18, 0.5),
                                     move(18 - c, 18 + c), line(18 + c, 18 - c), move(18 - c, 18 - c),
                                     line(18 + c, 18 + c), move(18.5, 17.5), text("Z")});
    expect_calls(triad_calls(scripted->drawings(1)), SHAPES, expected);
}

class ButtonRowTest : public test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // One window unit per pixel: (0, 0) - (1024, 768).
        scripted->set_viewport(1, 0, 0, 1024, 768);
        scripted->set_view_window(1, 0, 0, 1024, 768);
        auto& label = gs.buttons.BUTTON_LABEL;
        for (auto& l : label) l = std::string(20, ' ');
        label[1] = fit_to_width(test::sj("  終了  "), 20);
        label[2] = fit_to_width(test::sj("モデル図"), 20);
        label[3] = fit_to_width(test::sj(" 変形図 "), 20);
        label[8] = fit_to_width(test::sj("⊂回転⊃"), 20);
    }
    static constexpr ViewWindow window{0, 0, 1024, 768};
};

TEST_F(ButtonRowTest, GeometryFacesAndLabels) {
    request_flags().BUTTON_ON[2].store(true);
    request_flags().BUTTON_SELECTED.store(3);
    draw_button_row(gs, window);

    // 128 columns and 48 rows: the row is 200 columns long (1600) and one row
    // (16) high; a button is ten columns (80) wide with one pixel between.
    const ButtonRow& row = gs.buttons;
    EXPECT_DOUBLE_EQ(row.BUTTON_ROW_RIGHT, 1600);
    EXPECT_DOUBLE_EQ(row.BUTTON_ROW_BOTTOM, 752);
    EXPECT_DOUBLE_EQ(row.BUTTON_LEFT[1], 0);
    EXPECT_DOUBLE_EQ(row.BUTTON_RIGHT[1], 79);
    for (int i = 2; i <= 20; ++i) {
        EXPECT_DOUBLE_EQ(row.BUTTON_LEFT[static_cast<std::size_t>(i)], 80 + 81 * (i - 2)) << i;
        EXPECT_DOUBLE_EQ(row.BUTTON_RIGHT[static_cast<std::size_t>(i)], 160 + 81 * (i - 2)) << i;
    }
    // The hit test: strictly inside a button; the pixel between two buttons
    // and the row beyond button 20 name no button.
    EXPECT_EQ(find_button_at(row, 80.5), 2);
    EXPECT_EQ(find_button_at(row, 79.5), NO_BUTTON);
    EXPECT_EQ(find_button_at(row, 888.5), 11);
    EXPECT_EQ(find_button_at(row, 889), NO_BUTTON);  // its right edge
    EXPECT_EQ(find_button_at(row, 1619), NO_BUTTON);

    // Faces: grey, green for the drawing button that is on, blue under the pointer.
    const auto faces = test::lines_beginning(scripted->drawings(1), "rectangle|1|filled");
    ASSERT_EQ(faces.size(), 21u);  // the row and 20 faces
    expect_calls({faces[1], faces[2], faces[3], faces[4]}, {"rectangle"},
                 {{"rectangle", "filled", {0, 767, 78, 753}}, {"rectangle", "filled", {81, 767, 159, 753}},
                  {"rectangle", "filled", {162, 767, 240, 753}}, {"rectangle", "filled", {243, 767, 321, 753}}});
    std::vector<std::string> face_colours;
    const auto drawings = scripted->drawings(1);
    for (std::size_t i = 1; i < drawings.size(); ++i)
        if (drawings[i].starts_with("rectangle|1|filled")) face_colours.push_back(drawings[i - 1]);
    EXPECT_EQ(face_colours[1], "set_colour|1|0xC0C0C0");
    EXPECT_EQ(face_colours[2], "set_colour|1|0x00FF00");
    EXPECT_EQ(face_colours[3], "set_colour|1|0xFF0000");
    EXPECT_EQ(face_colours[4], "set_colour|1|0xC0C0C0");

    // Labels at 8 pixels in: the end button's though it begins with two
    // blanks; the drawing button that is on again in blue; the control button
    // once, in blue, after the others; blank labels never.
    std::vector<std::pair<std::string, std::string>> labels;  // text, x
    for (std::size_t i = 1; i < drawings.size(); ++i)
        if (drawings[i].starts_with("draw_text|1|")) {
            const Call at = parse_call(drawings[i - 1]);
            labels.emplace_back(drawings[i].substr(12), std::to_string(static_cast<int>(at.numbers[0])));
        }
    const std::vector<std::pair<std::string, std::string>> expected_labels = {
        {"終了", "8"}, {"モデル図", "88"}, {"変形図", "169"}, {"モデル図", "88"}, {"⊂回転⊃", "574"}};
    EXPECT_EQ(labels, expected_labels);
}

TEST_F(ButtonRowTest, HintsOverTheRowAndTheClickModes) {
    request_flags().BUTTON_ON[2].store(true);  // the model is shown
    draw_button_row(gs, window);
    // Pixel row 8 lies in the button row (window y 760, between its bottom 752
    // and 766.4, a tenth of it below its top).
    scripted->script_mouse_event(MouseEvent::Move, 120, 8);   // over button 2
    scripted->script_mouse_event(MouseEvent::Move, 600, 8);   // over control button 8
    scripted->script_mouse_event(MouseEvent::Move, 1700, 8);  // beside every button
    scripted->script_mouse_event(MouseEvent::RightUp, 606, 8);  // button 8, middle 606: the left half
    ViewMouseInput io;
    io.pixel_width = 1024;
    io.pixel_height = 768;
    get_view_mouse_input(gs, io, window);

    EXPECT_TRUE(request_flags().BUTTON_ON[8].load());
    EXPECT_TRUE(request_flags().BUTTON_ON[2].load());  // a control button leaves the drawing buttons
    EXPECT_EQ(request_flags().BUTTON_CLICK_MODE.load(), 4);
    EXPECT_EQ(request_flags().BUTTON_SELECTED.load(), NO_BUTTON);

    std::string runs(6 * 54, ' ');
    runs[5 * 54 - 1] = ':';
    const auto hints = log_calls("mouse_wait_text|");
    ASSERT_EQ(hints.size(), 4u);
    EXPECT_EQ(hints[0], "mouse_wait_text|注意： ** L Mouse -> 拡大;  R Mouse -> 移動;  "
                        "L Double click -> 前回コマンド;  R Double click -> 前画面" + runs);
    EXPECT_EQ(hints[1], "mouse_wait_text|モデル図を表示します" + runs);
    EXPECT_EQ(hints[2], "mouse_wait_text|⊂回転⊃    全体モデルをZ軸回転できます．"
                        "(⊂時計と反対回り；⊃時計回り; 右側マウスは初期設定値に戻る．)" + runs);
    EXPECT_EQ(hints[3], "mouse_wait_text|" + runs);
}

TEST_F(ButtonRowTest, DrawingButtonsFormARadioGroupButTheEndButtonLeavesThemOn) {
    draw_button_row(gs, window);
    request_flags().BUTTON_ON[2].store(true);
    scripted->script_mouse_event(MouseEvent::LeftUp, 230, 8);  // button 3 (161-241), right half
    ViewMouseInput io;
    io.pixel_width = 1024;
    io.pixel_height = 768;
    get_view_mouse_input(gs, io, window);
    EXPECT_TRUE(request_flags().BUTTON_ON[3].load());
    EXPECT_FALSE(request_flags().BUTTON_ON[2].load());
    EXPECT_EQ(request_flags().BUTTON_CLICK_MODE.load(), 1);

    scripted->script_mouse_event(MouseEvent::LeftUp, 20, 8);  // the end button
    get_view_mouse_input(gs, io, window);
    EXPECT_TRUE(request_flags().BUTTON_ON[1].load());
    EXPECT_TRUE(request_flags().BUTTON_ON[3].load());
    EXPECT_EQ(request_flags().BUTTON_CLICK_MODE.load(), 2);
}

// A click that happens while the view is still busy (redrawing the row for
// the hover before it, or the drawing after a zoom) waits in the window's
// queue; its callback has run by then. The wait that takes it must still
// see a click, not a movement.
TEST_F(ButtonRowTest, ClickWhileTheViewIsBusyIsNotLost) {
    struct Case {
        const char* what;
        bool hover_first;
    };
    for (const Case c : {Case{"over the button, then the click during the hover redraw", true},
                         Case{"the click during the drawing before the wait", false}}) {
        SCOPED_TRACE(c.what);
        request_flags().BUTTON_ON[1].store(false);
        request_flags().STOP_REQUESTED.store(false);
        request_flags().BUTTON_SELECTED.store(NO_BUTTON);
        draw_button_row(gs, window);
        if (c.hover_first) scripted->script_mouse_event(MouseEvent::Move, 20, 8);
        scripted->script_mouse_event_while_busy(gs.TEXT_WINDOW_UNIT, MouseEvent::LeftUp, 20, 8);
        ViewMouseInput io;
        io.pixel_width = 1024;
        io.pixel_height = 768;
        get_view_mouse_input(gs, io, window);
        EXPECT_TRUE(request_flags().BUTTON_ON[1].load());
        EXPECT_FALSE(request_flags().STOP_REQUESTED.load());
        EXPECT_TRUE(scripted->script_done());
    }
}

}  // namespace
}  // namespace ortelan
