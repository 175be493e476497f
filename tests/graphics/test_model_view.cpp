// The model drawing and the model view driven by scripted mouse events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "graphics/display_commands.h"
#include "graphics/model_drawing.h"
#include "graphics/model_view.h"
#include "graphics_fixture.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

class ModelDrawing : public test::GraphicsTest {
protected:
    // Projects the display points for (1, 1, 1) and draws them in a window
    // that holds the whole model.
    void draw(const Model& m) {
        d = build_display_model(m, true);
        Mat<double> pts = d.points;
        screen.resize(std::max(d.n, 1), 3);
        project_points_to_view(d.n, 1, 1, 1, pts, screen);
        const PointsExtent e = find_points_extent(screen, d.n);
        window = set_view_window(gs, 0.6, e.cx, e.cy, 0, 0, e.wx, e.wy);
        draw_model_with_labels(gs, m, d, screen, window);
    }
    // The screen point of node row i.
    std::pair<double, double> point(int i) const { return {screen(i, 1), screen(i, 2)}; }
    DisplayModel d;
    Mat<double> screen;
    ViewWindow window;
};

// Two girders G1 (Y = 0) and G2 (Y = 10) over cross beams S1, S2, S3 at
// X = 0, 20, 40, a node at every grid point (G1's at rows 1 .. 3, G2's at
// rows 4 .. 6), girder and cross-beam elements, names 12 pixels high.
std::unique_ptr<Model> make_named_grid() {
    auto m = test::make_display_model({6, 7, 2, 3, 0});
    for (int g = 1; g <= 2; ++g)
        for (int s = 1; s <= 3; ++s) {
            const int i = 3 * (g - 1) + s;
            test::set_node(*m, i, 100 * g + s, 20.0 * (s - 1), 10.0 * (g - 1), 0);
            m->GRID_NODE(g, s) = i;
        }
    int e = 0;
    for (int g = 1; g <= 2; ++g)
        for (int s = 1; s <= 2; ++s) ++e, test::set_element(*m, e, e, 3 * (g - 1) + s, 3 * (g - 1) + s + 1);
    for (int s = 1; s <= 3; ++s) ++e, test::set_element(*m, e, e, s, s + 3);
    m->GIRDER_NAME(1) = "G1";
    m->GIRDER_NAME(2) = "G2";
    for (int s = 1; s <= 3; ++s) m->SWAY_NAME(s) = "S" + std::to_string(s);
    return m;
}

// The texts drawn with the points they were drawn at.
std::map<std::string, std::pair<double, double>> texts_drawn(const std::vector<std::string>& drawings) {
    std::map<std::string, std::pair<double, double>> out;
    double x = 0, y = 0;
    for (const auto& l : drawings) {
        const test::Call c = test::parse_call(l);
        if (c.name == "move_to") x = c.numbers[0], y = c.numbers[1];
        if (c.name == "draw_text") out[c.tag] = {x, y};
    }
    return out;
}

TEST_F(ModelDrawing, ElementsSupportsHingesAndNumbersOnceTheirFontsAreEnlarged) {
    auto m = test::make_portal_frame();
    draw(*m);
    // Three elements, the fixed triangle (3 strokes) and the spring zigzag (11).
    EXPECT_EQ(calls("line_to").size(), 3u + 3u + 11u);
    const auto ellipses = calls("ellipse");
    EXPECT_EQ(std::count_if(ellipses.begin(), ellipses.end(), [](auto& l) { return l.find("|filled|") != l.npos; }),
              4);  // node marks
    EXPECT_EQ(std::count_if(ellipses.begin(), ellipses.end(), [](auto& l) { return l.find("|outline|") != l.npos; }),
              1);  // element 20's hinge at end I
    EXPECT_TRUE(calls("draw_text").empty());  // numbers start at a height of 1 pixel

    scripted->clear_window(1);
    gs.FONT_SETTING[FONT_NODE_NUMBERS].FONT_SPEC = "'t'Arial''h00012'";
    gs.FONT_SETTING[FONT_ELEMENT_NUMBERS].FONT_SPEC = "'t'Arial''h00012'";
    draw(*m);
    for (const char* text : {"10", "20", "30", "1", "2", "3", "4"}) EXPECT_TRUE(drew_text(text)) << text;
}

TEST_F(ModelDrawing, DeckLinesAndGridNamesSkipAGirderWithoutItsNode) {
    // Two girders at y = 0 and 10 over cross beams at x = 0, 4 and 8, one deck
    // line at y = -2; girder 1 has no node at cross beam 1.
    auto m = test::make_display_model({6, 4, 2, 3, 1});
    const double xs[3] = {0, 4, 8};
    for (int g = 1; g <= 2; ++g)
        for (int s = 1; s <= 3; ++s) {
            const int i = 3 * (g - 1) + s;
            test::set_node(*m, i, i, xs[s - 1], 10.0 * (g - 1), 0);
            m->GRID_NODE(g, s) = i;
            m->SWAY_CROSS_INDEX(s) = s;
            m->LINE_POINT(1, s, 1) = xs[s - 1];
            m->LINE_POINT(1, s, 2) = -2;
            m->LINE_POINT(1, s, 3) = 7;
        }
    m->GRID_NODE(1, 1) = -1;
    for (int e = 1; e <= 4; ++e) test::set_element(*m, e, e, e + (e > 2), e + 1 + (e > 2));
    m->GIRDER_NAME(1) = "G1";
    m->GIRDER_NAME(2) = "G2";
    for (int s = 1; s <= 3; ++s) m->SWAY_NAME(s) = "S" + std::to_string(s);
    m->LINE_NAME(1) = "L1";
    gs.FONT_SETTING[FONT_GIRDER_NAMES].FONT_SPEC = "'t'Arial''h00012'";

    const DisplayModel plane = build_display_model(*m, false);
    EXPECT_EQ(plane.n, 6 + 3);
    EXPECT_EQ(plane.m, 4 + 2);
    EXPECT_EQ(plane.points(8, 1), -4.0);  // (-X, -Y, Z), Z 0 in a plane analysis
    EXPECT_EQ(plane.points(8, 2), 2.0);
    EXPECT_EQ(plane.points(8, 3), 0.0);

    draw(*m);
    EXPECT_FALSE(drew_text("G1"));
    EXPECT_TRUE(drew_text("G2"));
    EXPECT_TRUE(drew_text("L1"));
    EXPECT_EQ(calls("line_to").size(), 4u + 2u);
    // The deck line's name stands just beyond its last point (row 9): a few
    // pixels along the line and the text's height above it.
    const auto drawn = texts_drawn(scripted->drawings(1));
    ASSERT_TRUE(drawn.count("L1"));
    const double px = (window.x2 - window.x1) / 1024, py = (window.y2 - window.y1) / 768;
    const auto [lx, ly] = drawn.at("L1");
    EXPECT_LE(std::hypot((lx - screen(9, 1)) / px, (ly - screen(9, 2)) / py), 4 + 3 + 12 + 3);
}

TEST_F(ModelDrawing, GridNamesSitAtTheirMembersInsideTheDrawingArea) {
    auto m = make_named_grid();
    gs.FONT_SETTING[FONT_GIRDER_NAMES].FONT_SPEC = "'t'Arial''h00012'";
    draw(*m);
    const double px = (window.x2 - window.x1) / 1024, py = (window.y2 - window.y1) / 768;
    const double text_height = 12 * py, row = (window.y2 - window.y1) / 48;
    // Girder names at the girder's first point, cross-beam names at the
    // cross beam's midpoint: the text's upper-left corner a few pixels right
    // of and a text height above it.
    auto mid = [&](int a, int b) {
        return std::pair{0.5 * (screen(a, 1) + screen(b, 1)), 0.5 * (screen(a, 2) + screen(b, 2))};
    };
    const std::map<std::string, std::pair<double, double>> members = {
        {"G1", point(1)}, {"G2", point(4)}, {"S1", mid(1, 4)}, {"S2", mid(2, 5)}, {"S3", mid(3, 6)}};
    const auto drawn = texts_drawn(scripted->drawings(1));
    for (const auto& [name, at] : members) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(drawn.count(name));
        const auto [x, y] = drawn.at(name);
        EXPECT_GT(x, at.first);
        EXPECT_LE(x - at.first, 5 * px);
        EXPECT_GT(y - text_height, at.second);
        EXPECT_LE(y - text_height - at.second, 5 * py);
    }

    // A window whose button row covers the highest member point and whose
    // right edge runs 2 pixels right of the rightmost of the others: the
    // first gets no name, the second's is moved in; every name drawn lies
    // inside the drawing area.
    std::string highest = "G1", rightmost;
    for (const auto& [name, at] : members)
        if (at.second > members.at(highest).second) highest = name;
    for (const auto& [name, at] : members)
        if (name != highest && (rightmost.empty() || at.first > members.at(rightmost).first)) rightmost = name;
    const double height = window.y2 - window.y1, width = window.x2 - window.x1;
    ViewWindow w;
    w.y2 = members.at(highest).second + 0.5 * row;
    w.y1 = w.y2 - height;
    w.x2 = members.at(rightmost).first + 2 * px;
    w.x1 = w.x2 - width;
    ASSERT_LT(members.at(rightmost).second, w.y2 - row);
    scripted->clear_window(1);
    draw_model_with_labels(gs, *m, d, screen, w);
    const auto inside = texts_drawn(scripted->drawings(1));
    EXPECT_FALSE(inside.count(highest));
    ASSERT_TRUE(inside.count(rightmost));
    EXPECT_LT(inside.at(rightmost).first, members.at(rightmost).first);
    for (const auto& [name, at] : inside) {
        if (!members.count(name)) continue;
        SCOPED_TRACE(name);
        EXPECT_GE(at.first, w.x1);
        EXPECT_LE(at.first + static_cast<double>(name.size()) * 6 * px, w.x2 + 1e-9);
        EXPECT_LE(at.second, w.y2 - row + 1e-9);
        EXPECT_GE(at.second - text_height, w.y1 - 1e-9);
    }
}

TEST_F(ModelDrawing, PointsThatOnlyOrientElementsAreNoNodes) {
    // Nodes 1 .. 3 along X, elements 1-2 and 2-3 oriented by node 4 (numbered
    // 1, as a generated "k_Pt" is), which no element ends at.
    auto m = test::make_display_model({4, 2, 0, 0, 0});
    for (int i = 1; i <= 3; ++i) test::set_node(*m, i, 10 + i, 5.0 * (i - 1), 0, 0);
    test::set_node(*m, 4, 1, 5, 8, 0);
    test::set_element(*m, 1, 1, 1, 2);
    test::set_element(*m, 2, 2, 2, 3);
    m->ELEMENT_NODES(1, 3) = 4;
    m->ELEMENT_NODES(2, 3) = 4;
    for (int d = 1; d <= 3; ++d) m->BOUNDARY_CODE(6 * 3 + d) = 1;  // even a restrained one
    gs.FONT_SETTING[FONT_NODE_NUMBERS].FONT_SPEC = "'t'Arial''h00012'";
    draw(*m);
    EXPECT_TRUE(is_true(d.orientation_only(4)));
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(is_true(d.orientation_only(i))) << i;
    const auto marks = calls("ellipse");
    EXPECT_EQ(marks.size(), 3u);
    for (const char* number : {"11", "12", "13"}) EXPECT_TRUE(drew_text(number)) << number;
    EXPECT_FALSE(drew_text("1"));
    EXPECT_EQ(calls("line_to").size(), 2u);  // the elements, no support symbol

    // The deformation view leaves it out as well.
    scripted->clear_window(1);
    Mat<double> both(8, 3);
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 3; ++c) both(r, c) = screen(r, c);
    DisplayModel dd = build_display_model(*m, true);
    draw_deformed_shape(gs, *m, 1.0, dd, both, window);
    EXPECT_EQ(calls("ellipse").size(), 3u);
}

TEST_F(ModelDrawing, CalculationStartDrawsOnceWithTheTriadAndWaitsForNothing) {
    auto m = test::make_portal_frame();
    request_flags().DISPLAY_COMMAND_FLAGS[DISPLAY_XY_is_Selected].store(true);
    draw_model_during_calculation(gs, *m, true);
    EXPECT_FALSE(request_flags().DISPLAY_COMMAND_FLAGS[DISPLAY_XY_is_Selected].load());
    for (const char* axis : {"X", "Y", "Z"}) EXPECT_TRUE(drew_text(axis)) << axis;
    EXPECT_TRUE(log_calls("wait_mouse").empty());
    EXPECT_FALSE(log_calls("set_menu_enabled|3|31|enabled").empty());
}

class ModelView : public test::GraphicsTest {
protected:
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& l : scripted->log())
            if (l.find("SCALE=") != l.npos) out.push_back(l.substr(l.find("SCALE=") + 6));
        return out;
    }
    WorkFileSet files;
};

TEST_F(ModelView, ZoomRectanglePreviousScreenAndTheStopWhenNobodyIsLeft) {
    auto m = test::make_portal_frame();
    request_flags().INPUT_OPEN.store(true);
    // A left drag over 200 x 200 pixels, then a right double click.
    scripted->script_mouse_event(MouseEvent::Move, 100, 100, MOUSE_KEY_LEFT);
    scripted->script_mouse_event(MouseEvent::Move, 300, 300, MOUSE_KEY_LEFT);
    scripted->script_mouse_event(MouseEvent::LeftUp, 300, 300);
    scripted->script_mouse_event(MouseEvent::RightDouble, 300, 300);
    show_model_view(gs, *m, files, ModelViewRun{0, true});

    // 768 / 200 is the tighter of the two factors.
    EXPECT_EQ(titles(), (std::vector<std::string>{"1.00", "3.84", "1.00"}));
    // The script ran out: the view took the stop path.
    EXPECT_TRUE(request_flags().STOP_REQUESTED.load());
    EXPECT_FALSE(request_flags().INPUT_OPEN.load());
    EXPECT_EQ(scripted->lines(1).back(), " Terminated  by user");
    EXPECT_EQ(gs.LAST_DISPLAY_COMMAND, "Stop_Calculation_is_Selected");
    EXPECT_EQ(scripted->log_text().rfind("set_menu_enabled|3|0|"),
              scripted->log_text().rfind("set_menu_enabled|3|0|greyed"));
}

TEST_F(ModelView, WakeWithoutEventWaitsAgainAndIsNeverTakenForAPoint) {
    auto m = test::make_portal_frame();
    request_flags().INPUT_OPEN.store(true);
    scripted->script_mouse_wake();
    show_model_view(gs, *m, files, ModelViewRun{0, true});
    const auto waits = log_calls("wait_mouse");
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_EQ(waits[0], "wait_mouse|1|0x76|=woken");
    EXPECT_EQ(waits[1], "wait_mouse|1|0x76|=end");
    EXPECT_EQ(titles().size(), 1u);  // nothing redrawn
}

TEST_F(ModelView, ReturnsAtOnceWhenACalculationIsRequestedOrResultsShowElsewhere) {
    auto m = test::make_portal_frame();
    request_flags().EXECUTE_REQUESTED.store(true);
    show_model_view(gs, *m, files, ModelViewRun{0, true});
    request_flags().EXECUTE_REQUESTED.store(false);
    show_model_view(gs, *m, files, ModelViewRun{1, true});  // results, model button off
    EXPECT_EQ(titles().size(), 2u);
    EXPECT_TRUE(log_calls("wait_mouse").empty());
    EXPECT_FALSE(request_flags().STOP_REQUESTED.load());
}

TEST_F(ModelView, ControlButtonsTurnIntoRequestsByClickMode) {
    auto m = test::make_portal_frame();
    request_flags().INPUT_OPEN.store(true);
    gs.buttons.BUTTON_LABEL[11] = "Scale";
    // Button 11 spans ten text columns from 10 buttons' widths in: pixels
    // 810..890; its right half with the left button zooms in, its left half
    // with the right button resets.
    scripted->script_mouse_event(MouseEvent::LeftUp, 880, 8);
    scripted->script_mouse_event(MouseEvent::RightUp, 815, 8);
    show_model_view(gs, *m, files, ModelViewRun{0, true});
    EXPECT_EQ(titles(), (std::vector<std::string>{"1.00", "1.25", "1.00"}));
    EXPECT_FALSE(request_flags().BUTTON_ON[11].load());
    EXPECT_EQ(request_flags().BUTTON_CLICK_MODE.load(), 4);
}

TEST_F(ModelView, FontDialogRunsInAClearedWindowAndTheModelIsRedrawn) {
    auto m = test::make_portal_frame();
    request_flags().INPUT_OPEN.store(true);
    request_flags().FONT_DIALOG_REQUESTED.store(true);
    request_flags().Set_font_size_ELEM_is_Selected.store(true);
    for (const char* answer : {"6", "3", "2"}) scripted->script_typed_line(std::string(answer));
    show_model_view(gs, *m, files, ModelViewRun{0, true});

    const std::vector<std::string> log = scripted->log();
    auto first = [&](const std::string& prefix, std::size_t from) {
        for (std::size_t i = from; i < log.size(); ++i)
            if (log[i].starts_with(prefix)) return i;
        return log.size();
    };
    const std::size_t title = first("draw_text|1|結果なし", 0);
    const std::size_t prompt = first("write_line|1|Input the new size of font", title);
    ASSERT_LT(prompt, log.size());
    // The window is cleared between the drawing and the dialog's first line.
    EXPECT_LT(first("clear_window|1", title), first("write_line|1|", title));
    // Redrawn afterwards with the element numbers in their new font.
    EXPECT_LT(first("draw_text|1|結果なし", prompt), log.size());
    EXPECT_EQ(gs.FONT_SETTING[FONT_ELEMENT_NUMBERS].FONT_SPEC, "'t'Arial''h00012'");
    EXPECT_EQ(gs.LAST_DISPLAY_COMMAND, "Stop_Calculation_is_Selected");
}

TEST_F(ModelView, ButtonRowSpansAWindowThatOutgrewItsConfiguration) {
    // Configured at half the size of the window it draws in (the same text
    // cells): the row is laid out over the whole drawing area, not cut off at
    // the configured width, and a click still finds the button under it.
    gs.WINDOW_CONFIG = {512, 384, 24, 64};
    auto m = test::make_portal_frame();
    request_flags().INPUT_OPEN.store(true);
    gs.buttons.BUTTON_LABEL[11] = "Scale";
    scripted->script_mouse_event(MouseEvent::LeftUp, 880, 8);
    show_model_view(gs, *m, files, ModelViewRun{0, true});
    EXPECT_EQ(titles(), (std::vector<std::string>{"1.00", "1.25"}));
    const auto viewports = log_calls("set_viewport|1|");
    ASSERT_FALSE(viewports.empty());
    for (const std::string& v : viewports) EXPECT_EQ(v, "set_viewport|1|0|0|1024|768");
}

}  // namespace
}  // namespace ortelan
