#pragma once
// A scripted platform installed for one test, the request flags reset, a
// graphics state for text window 1 (1024 x 768 pixels, 48 rows of 128
// columns), and small models filled in code.
#include <gtest/gtest.h>

#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "graphics/font_dialog.h"
#include "graphics/graphics_state.h"
#include "model/model.h"
#include "support/scripted_fixture.h"

namespace ortelan::test {

class GraphicsTest : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        gs.TEXT_WINDOW_UNIT = 1;
        gs.WINDOW_CONFIG = {1024, 768, 48, 128};
        gs.VIEW_PIXEL_WIDTH = 1024;
        gs.VIEW_PIXEL_HEIGHT = 768;
        gs.FONT_FACES = {"", "Courier New", "Times New Roman", "Arial", "MingLiU", "MS Mincho", "MS Gothic"};
        const int heights[6] = {0, 16, 9, 16, 1, 1};
        const int colours[6] = {0, 15, 3, 15, 3, 1};
        for (int k = 1; k <= 5; ++k) {
            gs.FONT_SETTING[static_cast<std::size_t>(k)].FONT_HEIGHT = heights[k];
            gs.FONT_SETTING[static_cast<std::size_t>(k)].FONT_COLOUR = colours[k];
            gs.FONT_SETTING[static_cast<std::size_t>(k)].FONT_SPEC =
                "'t'Times New Roman''h" + font_height_text(heights[k], false) + "'";
        }
        scripted->open_text_window(1, "input");
    }
    // Drawing calls on window 1 that begin with `prefix` (here in place of the
    // fixture's log lines of one call).
    std::vector<std::string> calls(const std::string& prefix) const {
        return lines_beginning(scripted->drawings(1), prefix);
    }
    // Log lines that begin with `prefix`.
    std::vector<std::string> log_calls(const std::string& prefix) const {
        return lines_beginning(scripted->log(), prefix);
    }
    bool drew_text(const std::string& utf8) const {
        for (const auto& l : scripted->drawings(1))
            if (l == "draw_text|1|" + utf8) return true;
        return false;
    }

    GraphicsState gs;
};

struct ModelSize {
    int nodes = 0, elements = 0, girders = 0, sways = 0, lines = 0;
};

// Tables allocated for the counts, every count set.
inline std::unique_ptr<Model> make_display_model(const ModelSize& s) {
    auto mp = std::make_unique<Model>();
    Model& m = *mp;
    m.MAX_NODE = std::max(s.nodes, 1);
    m.MAX_ELEMENT = std::max(s.elements, 1);
    m.MAX_LOAD_CASE = 1;
    m.MAX_LOCAL_AXIS = 1;
    m.MAX_SPRING = 1;
    m.MAX_GIRDER = std::max(s.girders, 1);
    m.MAX_SWAY = std::max(s.sways, 1);
    m.MAX_LINE = std::max(s.lines, 1);
    m.MAX_CROSS = std::max(s.sways, 1);
    m.MAX_DECK_LOAD = 1;
    m.MAX_POINT_LOAD = 1;
    m.MAX_LIVE_SECTION = 1;
    m.GIRDER_TYPE = 1;
    set_fixed_capacities(m);
    allocate_model_arrays(m);
    m.NUMBER_NODE = s.nodes;
    m.NUMBER_ELEMENT = s.elements;
    m.NUMBER_GIRDER = s.girders;
    m.NUMBER_SWAY = s.sways;
    m.NUMBER_LINE = s.lines;
    for (int g = 1; g <= m.MAX_GIRDER; ++g)
        for (int w = 1; w <= m.MAX_SWAY; ++w) {
            m.GRID_NODE(g, w) = -1;
            m.GRID_POINT_MAP(g, w) = -1;
        }
    return mp;
}

inline void set_node(Model& m, int i, int number, double x, double y, double z) {
    m.NODE_NUMBER(i) = number;
    m.NODE_COORD(i, 1) = x;
    m.NODE_COORD(i, 2) = y;
    m.NODE_COORD(i, 3) = z;
}

inline void set_element(Model& m, int e, int number, int i, int j) {
    m.ELEMENT_NUMBER(e) = number;
    m.ELEMENT_NODES(e, 1) = i;
    m.ELEMENT_NODES(e, 2) = j;
    m.ELEMENT_NODES(e, 3) = j;
}

// A portal frame: two columns and a beam, nodes 1 (fixed), 2, 3, 4 (spring),
// elements 10, 20, 30; element 20 released about y at end I.
inline std::unique_ptr<Model> make_portal_frame() {
    auto mp = make_display_model({4, 3, 0, 0, 0});
    Model& m = *mp;
    set_node(m, 1, 1, 0, 0, 0);
    set_node(m, 2, 2, 0, 0, 5);
    set_node(m, 3, 3, 10, 0, 5);
    set_node(m, 4, 4, 10, 0, 0);
    set_element(m, 1, 10, 1, 2);
    set_element(m, 2, 20, 2, 3);
    set_element(m, 3, 30, 3, 4);
    m.ELEMENT_RELEASE(2, 5) = 1;
    for (int d = 1; d <= 3; ++d) m.BOUNDARY_CODE(d) = 1;  // node 1 fixed
    m.BOUNDARY_CODE(6 * 3 + 1) = 1;                        // node 4: fixed in X ...
    m.BOUNDARY_CODE(6 * 3 + 3) = 3;                        // ... and a spring in Z: spring wins
    return mp;
}

// One recorded drawing call: its name, its text fields (a colour, a style,
// the text drawn) and its numbers.
struct Call {
    std::string name;
    std::string tag;
    std::vector<double> numbers;
};

inline Call parse_call(const std::string& line) {
    std::vector<std::string> f(1);
    for (char c : line) {
        if (c == '|')
            f.emplace_back();
        else
            f.back() += c;
    }
    Call c{f[0], "", {}};
    for (std::size_t k = 2; k < f.size(); ++k) {  // field 1 is the unit
        double v = 0;
        const auto [end, ec] = std::from_chars(f[k].data(), f[k].data() + f[k].size(), v);
        if (c.name != "draw_text" && ec == std::errc() && end == f[k].data() + f[k].size())
            c.numbers.push_back(v);
        else
            c.tag += f[k];
    }
    return c;
}

// The calls a drawing is expected to make.
inline Call colour(const char* rgb) { return {"set_colour", rgb, {}}; }
inline Call style(const char* mask) { return {"set_line_style", mask, {}}; }
inline Call move(double x, double y) { return {"move_to", "", {x, y}}; }
inline Call line(double x, double y) { return {"line_to", "", {x, y}}; }
inline Call text(const std::string& t) { return {"draw_text", t, {}}; }

// Compares calls in order, numbers to 1e-9.
inline void expect_calls(const std::vector<Call>& actual, const std::vector<Call>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].name, expected[i].name) << "call " << i;
        EXPECT_EQ(actual[i].tag, expected[i].tag) << "call " << i << " " << actual[i].name;
        ASSERT_EQ(actual[i].numbers.size(), expected[i].numbers.size()) << "call " << i;
        for (std::size_t k = 0; k < expected[i].numbers.size(); ++k)
            EXPECT_NEAR(actual[i].numbers[k], expected[i].numbers[k], 1e-9) << "call " << i << " value " << k;
    }
}

}  // namespace ortelan::test
