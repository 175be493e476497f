#pragma once
// A girder of equal panels filled in code for the girder diagrams, the
// diagrams drawn at their own scales, and the recorded drawing calls read
// back as names, tags and numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/girder_diagrams.h"
#include "graphics/view_geometry.h"
#include "graphics_fixture.h"
#include "runtime/cp932.h"

namespace ortelan::test {

// One girder G1 over cross beams S1, C2, C3 ... (the last one S<n>), panels
// `panel_length` m long, support marks at the girder's two ends, `cases`
// named cases "case 1" ...; every result 0. Room for a node at every cross
// beam and an element in every panel (see lay_girder_elements).
inline std::unique_ptr<Model> make_girder_model(int panels, int cases, double panel_length = 10.0) {
    auto mp = make_display_model({panels + 1, panels, 1, panels + 1, 0});
    Model& m = *mp;
    m.NUMBER_CASE_NAME = cases;
    for (int q = 1; q <= cases; ++q) m.CASE_NAME(q) = "case " + std::to_string(q);
    m.GIRDER_NAME(1) = "G1";
    for (int s = 1; s <= panels + 1; ++s) m.SWAY_NAME(s) = (s == 1 || s == panels + 1 ? "S" : "C") + std::to_string(s);
    m.GIRDER_FIRST_PANEL.resize(1);
    m.GIRDER_PANEL_COUNT.resize(1);
    m.GIRDER_STATION.resize(1, panels);
    m.GIRDER_DIAGRAM_MAP.resize(1, panels + 1);
    m.GIRDER_FIRST_PANEL(1) = 1;
    m.GIRDER_PANEL_COUNT(1) = panels;
    for (int p = 1; p <= panels; ++p) m.GIRDER_STATION(1, p) = panel_length * p;
    m.GIRDER_DIAGRAM_MAP(1, 1) = 1;
    m.GIRDER_DIAGRAM_MAP(1, panels + 1) = 1;
    m.GIRDER_FORCE_RESULT.resize(1, panels, std::max(cases, 1), 12);
    m.GIRDER_DISP_RESULT.resize(1, panels + 1, std::max(cases, 1), 6);
    m.CAST_PANEL_POSITION.resize(1, panels);
    m.CAST_PANEL_POSITION.fill(-1.0);
    m.CAST_PANEL_STEP.resize(1, panels, 2);
    return mp;
}

// The girder's nodes (one per cross beam, `panel_length` apart along the
// plan direction (dx, dy)) and its elements (panel p from node p to p + 1).
inline void lay_girder_elements(Model& m, double dx, double dy, double panel_length = 10.0) {
    const int panels = m.GIRDER_PANEL_COUNT(1);
    for (int s = 1; s <= panels + 1; ++s) {
        set_node(m, s, s, (s - 1) * panel_length * dx, (s - 1) * panel_length * dy, 0);
        m.GRID_NODE(1, s) = s;
    }
    for (int p = 1; p <= panels; ++p) {
        set_element(m, p, p, p, p + 1);
        m.GIRDER_ELEMENT(1, p) = p;
    }
}

// Component e at end I (e) and end J (e + 6) of panel p for case q.
inline void set_panel(Model& m, int p, int q, int e, double start, double end) {
    m.GIRDER_FORCE_RESULT(1, p, q, e) = start;
    m.GIRDER_FORCE_RESULT(1, p, q, e + 6) = end;
}

// A text drawn at a point.
struct PlacedText {
    double x = 0, y = 0;
    std::string text;  // UTF-8
};

// The texts among `calls` with the points they were drawn at.
inline std::vector<PlacedText> placed_texts_of(const std::vector<Call>& calls) {
    std::vector<PlacedText> out;
    double x = 0, y = 0;
    for (const Call& c : calls) {
        if (c.name == "move_to") x = c.numbers[0], y = c.numbers[1];
        if (c.name == "draw_text") out.push_back({x, y, c.tag});
    }
    return out;
}

class GirderDiagramTest : public GraphicsTest {
protected:
    // Draws force component k of the selected case at its own scales in the
    // window of zoom 0.5, and sets that window's unit u.
    ForceDiagramScale draw_force(const Model& m, int k, int selector = 1) {
        const GirderViewSelection sel{1, 1.0, 1.0, selector, k};
        const ForceDiagramScale s = find_force_extremes(m, sel);
        draw_girder_force_diagram(gs, m, sel, s.main_scale, s.shear_scale, view_window(s.extent));
        return s;
    }
    // The same for displacement component k.
    DisplacementDiagramScale draw_displacement(const Model& m, int k, int selector = 1) {
        const GirderViewSelection sel{1, 1.0, 1.0, selector, k};
        const DisplacementDiagramScale s = find_displacement_scale(m, sel);
        draw_girder_displacement_diagram(gs, m, sel, s.scale, view_window(s.extent));
        return s;
    }
    // A fresh recording with text window 1 open, for another drawing.
    void new_recording() {
        install_scripted();
        scripted->open_text_window(1, "input");
    }
    // The diagram's own calls: those before the button row (its first
    // write-mode change), of the kinds the drawings use.
    std::vector<Call> diagram_calls() const {
        std::vector<Call> out;
        for (const auto& l : scripted->drawings(1)) {
            if (l.starts_with("set_write_mode")) break;
            Call c = parse_call(l);
            if (c.name == "set_colour" || c.name == "set_line_style" || c.name == "move_to" || c.name == "line_to" ||
                c.name == "draw_text")
                out.push_back(std::move(c));
        }
        return out;
    }
    // Every text of the diagram with the point it was drawn at.
    std::vector<PlacedText> placed_texts() const { return placed_texts_of(diagram_calls()); }
    // The calls between the first set_colour to `first` and the next
    // set_colour to `until`.
    std::vector<Call> calls_between(const std::string& first, const std::string& until) const {
        std::vector<Call> out;
        bool in = false;
        for (const Call& c : diagram_calls()) {
            if (c.name == "set_colour" && c.tag == first && !in) {
                in = true;
                continue;
            }
            if (in && c.name == "set_colour" && c.tag == until) break;
            if (in) out.push_back(c);
        }
        return out;
    }
    // The value labels of slot 1's curve: the texts drawn in blue before the ruler.
    std::vector<PlacedText> curve_labels() const { return placed_texts_of(calls_between("0xFF0000", "0x000000")); }
    // The legend's texts, in order: those drawn 12 u right of the ruler.
    std::vector<std::string> legend() const {
        std::vector<std::string> out;
        for (const PlacedText& t : placed_texts())
            if (std::abs(t.x - 12 * u) < 1e-9) out.push_back(t.text);
        return out;
    }

    double u = 0;

private:
    ViewWindow view_window(const DiagramExtent& e) {
        const ViewWindow w = compute_view_window(1024, 768, 0.5, e.xc, e.yc, 0, 0, e.xw, e.yw);
        u = std::max(w.x2 - w.x1, w.y2 - w.y1) / 53 / 5;
        return w;
    }
};

}  // namespace ortelan::test
