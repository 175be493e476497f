/*
 * Builds the display arrays of a deck-grid model and draws the model, its deformed shape and the
 * axes triad into the text window. build_display_model puts nodes and deck-line points into one
 * list of rows, and elements and line panels into one list of segments. The points are then
 * projected, and the drawing functions look up positions in `screen` by the same row numbers.
 * draw_model_during_calculation shows the full order: build, project, find the extent, set the
 * window, draw the model, then the triad with the button row. The drawing functions leave their
 * last colour and font selected.
 */
#include "graphics/model_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "graphics/display_commands.h"
#include "graphics/display_constants.h"
#include "graphics/mouse_input.h"

namespace ortelan {

namespace {

constexpr Rgb GREY = 0x909090;
constexpr Rgb GREEN = 0x00FF00;
constexpr Rgb HINGE_COLOUR = 0xA00000;
// Used as a bit mask on a font colour, not as a colour: 0xFFFFFF & 0x606060 gives 0x606060, a
// darker shade for names and numbers.
constexpr Rgb DARKER = 0x606060;
// Also a mask; it is applied to the node-number colour to get the colour of the supports.
constexpr Rgb SUPPORT_MASK = 0xA00000;
// Single-precision constants widened, as the drawings use them.
constexpr double MARGIN = 0.05000000074505806;
constexpr double TEXT_SHIFT = 0.6000000238418579;
constexpr double SPRING_INNER = 1.2000000476837158;
// Pixels from a deck line's last point to its name, along the line.
constexpr double LINE_NAME_ODD_PIXELS = 4.0;
constexpr double LINE_NAME_EVEN_PIXELS = 30.0;
// In radians, about 20 degrees: the angle between an axis and each barb of its arrowhead.
constexpr double ARROW_ANGLE = 0.3490658402442932;
constexpr double AXIS_LABEL_SHIFT = 0.800000011920929;

// All sizes are in window coordinates, so they hold only for the window they were computed from.
struct Sizes {
    ClipRect clip;
    double r = 0;  // mark size
    double t = 0;  // text offset
};

Sizes common_sizes(const GraphicsState& gs, const ViewWindow& w) {
    const double W = w.x2 - w.x1, H = w.y2 - w.y1;
    Sizes s;
    // The clip area is 5 % larger than the window on each side: x from 0 to 100 is clipped at -5
    // and 105, so lines run past the visible edge before they are cut.
    s.clip = {w.x1 - MARGIN * W, w.x2 + MARGIN * W, w.y1 - MARGIN * H, w.y2 + MARGIN * H};
    const double rows = std::max(gs.WINDOW_CONFIG.text_rows, 1);
    const double config_height = std::max(gs.WINDOW_CONFIG.pixel_height, 1);
    // A mark is a sixteenth of a text row measured on the larger side: 64 units over 32 rows give
    // 2 per row and r = 0.125. The limits of 1 on rows and height prevent a division by zero.
    s.r = std::max(W, H) / rows * 0.0625;
    s.t = (gs.FONT_SETTING[FONT_NODE_NUMBERS].FONT_HEIGHT / config_height) * H * TEXT_SHIFT;
    return s;
}

// The comparisons are strict, so a point exactly on the clip edge counts as outside.
bool inside(const ClipRect& c, double x, double y) { return c.xmin < x && x < c.xmax && c.ymin < y && y < c.ymax; }

Rgb font_colour(const GraphicsState& gs, int entry) {
    return colour_table(gs.FONT_SETTING[static_cast<std::size_t>(entry)].FONT_COLOUR);
}

// The platform keeps line colour and text colour apart; both are set so that marks and text
// written next agree.
void set_colours(const GraphicsState& gs, Rgb c) {
    Platform& p = platform();
    p.set_colour(gs.TEXT_WINDOW_UNIT, c);
    p.set_text_colour(gs.TEXT_WINDOW_UNIT, c);
}

void write_text_at(const GraphicsState& gs, double x, double y, std::string_view text) {
    Platform& p = platform();
    p.move_to(gs.TEXT_WINDOW_UNIT, x, y);
    p.draw_text(gs.TEXT_WINDOW_UNIT, std::string(trim(text)));
}

void circle(const GraphicsState& gs, Fill fill, double x, double y, double radius) {
    platform().ellipse(gs.TEXT_WINDOW_UNIT, fill, x - radius, y - radius, x + radius, y + radius);
}

struct ScreenPoint {
    double x = 0, y = 0;
};

// Rows and columns count from 1; columns 1 and 2 are the horizontal and vertical position.
ScreenPoint at(const Mat<double>& screen, int row) { return {screen(row, 1), screen(row, 2)}; }

// Row numbers taken from the model are tested with this before they index `screen`; 0 and numbers
// past n are rejected.
bool valid_row(int row, int n) { return row >= 1 && row <= n; }

// The node row of grid point (g, s), or 0 when the point has no node.
int grid_node(const Model& m, int g, int s) {
    // The bounds must be tested before the table is read, since callers pass girder and cross-beam
    // numbers the grid may not hold.
    if (g < 1 || s < 1 || g > m.GRID_NODE.extent(1) || s > m.GRID_NODE.extent(2)) return 0;
    const int node = m.GRID_NODE(g, s);
    return valid_row(node, m.NUMBER_NODE) ? node : 0;
}

// The cross beam at which girder g starts (GIRDER_FIRST_PANEL; 1 when the
// table does not hold the girder).
int girder_first_point(const Model& m, int g) {
    return m.GIRDER_FIRST_PANEL.contains(g) && m.GIRDER_FIRST_PANEL(g) >= 1 ? m.GIRDER_FIRST_PANEL(g) : 1;
}

// Where a member's name goes: a few pixels right of and above its point, the
// whole text inside the drawing area (below the button row, above the
// window's bottom edge). A point outside the drawing area gets no name; a
// text that would run over an edge is moved in.
class NamePlacement {
public:
    NamePlacement(const GraphicsState& gs, const ViewWindow& w, int font_height) : w_(w) {
        const double W = w.x2 - w.x1, H = w.y2 - w.y1;
        const double pixels_across = gs.VIEW_PIXEL_WIDTH > 0 ? gs.VIEW_PIXEL_WIDTH : gs.WINDOW_CONFIG.pixel_width;
        const double pixels_down = gs.VIEW_PIXEL_HEIGHT > 0 ? gs.VIEW_PIXEL_HEIGHT : gs.WINDOW_CONFIG.pixel_height;
        // px_ and py_ are window units per pixel: 200 units over 800 pixels give 0.25. A font 16
        // pixels high then has a byte width of 0.5 x 16 x 0.25 = 2 units, so a two-byte character
        // is taken to be as wide as it is high.
        px_ = W / std::max(pixels_across, 1.0);
        py_ = H / std::max(pixels_down, 1.0);
        text_height_ = font_height * py_;
        byte_width_ = 0.5 * font_height * px_;
        // The button row takes the window's top text row.
        top_ = w.y2 -
               H / std::max(gs.WINDOW_SIZE.text_rows > 0 ? gs.WINDOW_SIZE.text_rows : gs.WINDOW_CONFIG.text_rows, 1);
    }
    void write(const GraphicsState& gs, double x, double y, std::string_view name) const {
        name = trim(name);
        // The test is made on the member's point, not on the text, so a member outside the view
        // does not leave its name at the edge.
        if (name.empty() || !(w_.x1 < x && x < w_.x2 && w_.y1 < y && y < top_)) return;
        const double width = byte_width_ * static_cast<double>(name.size());
        // Upper-left corner of the text.
        double ax = x + NAME_OFFSET * px_, ay = y + NAME_OFFSET * py_ + text_height_;
        // The left edge is applied last: a text wider than the window starts at the left edge and
        // runs out on the right. In the same way the upper limit below the button row wins over
        // the bottom edge.
        ax = std::max(std::min(ax, w_.x2 - width), w_.x1);
        ay = std::min(std::max(ay, w_.y1 + text_height_), top_);
        write_text_at(gs, ax, ay, name);
    }

    // The point `pixels` beyond P on the line from Q through P (P itself
    // when the two coincide on screen).
    std::pair<double, double> beyond(double px, double py, double qx, double qy, double pixels) const {
        // The direction is measured in pixels because the two axes may have different scales. With
        // px_ = 0.25, P = (10, 0) and Q = (9, 0), dx is 4 pixels, and 4 pixels beyond P is x = 10
        // + 1 x 4 x 0.25 = 11.
        const double dx = (px - qx) / px_, dy = (py - qy) / py_;
        const double length = std::hypot(dx, dy);
        if (!(length > 0)) return {px, py};
        return {px + dx / length * pixels * px_, py + dy / length * pixels * py_};
    }

private:
    // Pixels between a member's point and its name.
    static constexpr double NAME_OFFSET = 3.0;
    ViewWindow w_;
    double px_ = 0, py_ = 0, text_height_ = 0, byte_width_ = 0, top_ = 0;
};

bool orientation_point(const DisplayModel& d, int i) {
    // The contains test lets a display model without marks pass: its points then count as ordinary
    // ones.
    return d.orientation_only.contains(i) && is_true(d.orientation_only(i));
}

// A node gets its mark (and number) unless it is unused, though node number 1
// always does; a node that only orients element axes never does.
bool drawn_as_node(const Model& m, const DisplayModel& d, int i) {
    if (orientation_point(d, i)) return false;
    // The exception looks at the node's number, not its row: a node in row 5 with number 1 is
    // drawn even if unused.
    return !is_true(d.point_flag(i)) || m.NODE_NUMBER(i) == 1;
}

// The callers use k = 4 and 5 for the element's first end and 10 and 11 for its second.
bool released(const Model& m, int e, int k) { return m.ELEMENT_RELEASE(e, k) == 1; }

// Draws a circle of radius 2r centred 3r from the released end along the element, so it just
// touches the node mark of radius r. One released code of the two at an end is enough.
void draw_hinges(const GraphicsState& gs, const Model& m, const Mat<double>& screen, const Sizes& s) {
    for (int e = 1; e <= m.NUMBER_ELEMENT; ++e) {
        const bool end_i = released(m, e, 4) || released(m, e, 5);
        const bool end_j = released(m, e, 10) || released(m, e, 11);
        if (!end_i && !end_j) continue;
        const int ni = m.ELEMENT_NODES(e, 1), nj = m.ELEMENT_NODES(e, 2);
        if (!valid_row(ni, m.NUMBER_NODE) || !valid_row(nj, m.NUMBER_NODE)) continue;
        const ScreenPoint P = at(screen, ni), Q = at(screen, nj);
        const double l = std::hypot(Q.x - P.x, Q.y - P.y);
        // An element this short on screen, for example one seen end-on, has no room for the
        // circle; skipping it also keeps l = 0 out of the divisions below.
        if (l < 2 * s.r) continue;
        if (end_i) {
            // With P = (0, 0), Q = (10, 0) and r = 0.5 the centre is at x = 1.5 with radius 1; the
            // other end mirrors this at x = 8.5.
            const double cx = P.x + (Q.x - P.x) * 3 * s.r / l, cy = P.y + (Q.y - P.y) * 3 * s.r / l;
            if (inside(s.clip, cx, cy)) circle(gs, Fill::Outline, cx, cy, 2 * s.r);
        }
        if (end_j) {
            const double cx = Q.x + (P.x - Q.x) * 3 * s.r / l, cy = Q.y + (P.y - Q.y) * 3 * s.r / l;
            if (inside(s.clip, cx, cy)) circle(gs, Fill::Outline, cx, cy, 2 * s.r);
        }
    }
}

void draw_supports(const GraphicsState& gs, const Model& m, const DisplayModel& d, const Mat<double>& screen,
                   const Sizes& s) {
    Platform& p = platform();
    const int unit = gs.TEXT_WINDOW_UNIT;
    for (int i = 1; i <= m.NUMBER_NODE; ++i) {
        // Unlike the node marks, there is no exception for node number 1 here: an unused node
        // shows no support.
        if (is_true(d.point_flag(i)) || orientation_point(d, i)) continue;
        bool fixed = false, spring = false;
        for (int k = 1; k <= 3; ++k) {
            // Each node has six consecutive codes, and only the first three count here: node 2 is
            // read from entries 7, 8 and 9.
            const int code = m.BOUNDARY_CODE(6 * (i - 1) + k);
            fixed = fixed || code == 1;
            spring = spring || code == 3;
        }
        if (!fixed && !spring) continue;
        const auto [x, y] = at(screen, i);
        if (!inside(s.clip, x, y)) continue;
        const double r = s.r;
        p.move_to(unit, x, y);
        // A node with both kinds of code gets the spring outline, because this branch is tested
        // first.
        if (spring) {
            // Offsets from the node in units of r, in drawing order: down the left side, across
            // the bottom and up the right side. Each line starts where the last ended, so the
            // order of the points shapes the outline.
            const double pts[][2] = {{-1.5, -3}, {-3.5, -2}, {-SPRING_INNER, -7}, {-3.5, -5}, {-6, -8}, {6, -8},
                                     {3.5, -5},  {SPRING_INNER, -7}, {3.5, -2}, {1.5, -3}};
            for (const auto& q : pts) p.line_to(unit, x + q[0] * r, y + q[1] * r);
        } else {
            p.line_to(unit, x - 3 * r, y - 6 * r);
            p.line_to(unit, x + 3 * r, y - 6 * r);
        }
        // Closes either outline at the node, where the path began.
        p.line_to(unit, x, y);
    }
}

std::string number_text(int v) { return std::to_string(v); }

}  // namespace

// ---------------------------------------------------------------- display arrays

void mark_orientation_only_nodes(const Model& m, DisplayModel& d) {
    // The array is resized and cleared on each call, so marks from an earlier model do not remain.
    // Deck-line points, which follow the nodes, stay unmarked.
    d.orientation_only.resize(std::max(d.n, 1));
    d.orientation_only.fill(LOGICAL_FALSE);
    const int nn = std::min(m.NUMBER_NODE, d.n);
    std::vector<int> role(static_cast<std::size_t>(nn) + 1, 0);  // 1 third point only, 2 an element end
    for (int e = 1; e <= m.NUMBER_ELEMENT; ++e)
        for (int k = 1; k <= 3; ++k) {
            const int node = m.ELEMENT_NODES(e, k);
            if (node < 1 || node > nn) continue;
            int& r = role[static_cast<std::size_t>(node)];
            // Being an element end outweighs being a third point in whatever order the elements
            // come: max keeps a 2 already set, and an end overwrites a 1. Nodes that no element
            // uses stay 0 and are not marked.
            r = k == 3 ? std::max(r, 1) : 2;
        }
    for (int i = 1; i <= nn; ++i)
        if (role[static_cast<std::size_t>(i)] == 1) d.orientation_only(i) = LOGICAL_TRUE;
}

DisplayModel build_display_model(const Model& m, bool analysis_3d) {
    DisplayModel d;
    const int nn = m.NUMBER_NODE, ne = m.NUMBER_ELEMENT, nl = m.NUMBER_LINE, ns = m.NUMBER_SWAY;
    // Counts the panels between neighbouring cross beams whose SWAY_FLAG is not set. The segment
    // loop below must use the same test, or d.m and the array sizes would not match what it
    // writes.
    int open_panels = 0;
    for (int s = 1; s <= ns - 1; ++s)
        if (!is_true(m.SWAY_FLAG(s))) ++open_panels;
    d.n = nn + nl * ns;
    d.m = ne + nl * open_panels;
    // At least one row is allocated, so an empty model still gives valid arrays; d.n and d.m hold
    // the true counts.
    d.points.resize(std::max(d.n, 1), 3);
    d.point_flag.resize(std::max(d.n, 1));
    d.segments.resize(std::max(d.m, 1), 3);
    d.segment_nodes.resize(std::max(d.m, 1));
    d.segment_flag.resize(std::max(d.m, 1));
    d.line_last_point.resize(std::max(nl, 1));
    d.line_last_segment.resize(std::max(nl, 1));

    for (int i = 1; i <= nn; ++i) {
        // Changing the sign of both plan coordinates is a half turn about the third axis, not a
        // mirror image. Deck-line points get the same signs below, so lines and nodes stay
        // aligned.
        d.points(i, 1) = -m.NODE_COORD(i, 1);
        d.points(i, 2) = -m.NODE_COORD(i, 2);
        d.points(i, 3) = m.NODE_COORD(i, 3);
        d.point_flag(i) = m.NODE_UNUSED(i);
    }
    for (int l = 1; l <= nl; ++l)
        for (int s = 1; s <= ns; ++s) {
            const int row = nn + (l - 1) * ns + s;
            // Deck points are stored by cross index rather than by cross-beam number, so the index
            // is translated and checked against the table first.
            const int c = m.SWAY_CROSS_INDEX(s);
            if (c >= 1 && c <= m.LINE_POINT.extent(2)) {
                d.points(row, 1) = -m.LINE_POINT(l, c, 1);
                d.points(row, 2) = -m.LINE_POINT(l, c, 2);
                // Without analysis_3d the deck lines are drawn flat at height 0.
                d.points(row, 3) = analysis_3d ? m.LINE_POINT(l, c, 3) : 0.0;
            }
            d.point_flag(row) = LOGICAL_FALSE;
        }
    for (int e = 1; e <= ne; ++e) {
        // Columns 1 and 2 are the element's ends; column 3 is its third point, which is not drawn
        // as part of the segment.
        for (int k = 1; k <= 3; ++k) d.segments(e, k) = m.ELEMENT_NODES(e, k);
        d.segment_nodes(e) = 2;
    }
    // The numbering continues from the elements and runs on from line to line, so
    // line_last_segment is cumulative: with 40 elements and 4 open panels per line it holds 44,
    // 48, 52.
    int seg = ne;
    for (int l = 1; l <= nl; ++l) {
        for (int s = 1; s <= ns - 1; ++s) {
            if (is_true(m.SWAY_FLAG(s))) continue;
            ++seg;
            const int row = nn + (l - 1) * ns + s;
            d.segments(seg, 1) = row;
            d.segments(seg, 2) = row + 1;
            // A deck-line panel has no third point, so its end is repeated to keep the column a
            // valid row.
            d.segments(seg, 3) = row + 1;
            d.segment_nodes(seg) = 2;
        }
        d.line_last_point(l) = nn + l * ns;
        d.line_last_segment(l) = seg;
    }
    // Must come after d.n is set, since the marks are sized by it.
    mark_orientation_only_nodes(m, d);
    return d;
}

// ---------------------------------------------------------------- the model

void draw_model_with_labels(GraphicsState& gs, const Model& m, const DisplayModel& d, const Mat<double>& screen,
                            const ViewWindow& window) {
    const int unit = gs.TEXT_WINDOW_UNIT;
    // `screen` must hold the projection of d.points row for row, and `window` must be the one now
    // set: clip area, marks and text offsets all come from it.
    const Sizes s = common_sizes(gs, window);
    const int ne = m.NUMBER_ELEMENT;

    // 1-2. Segments and element numbers.
    const int h5 = select_label_font(gs, FONT_ELEMENT_NUMBERS);
    const Rgb c5 = font_colour(gs, FONT_ELEMENT_NUMBERS);
    set_colours(gs, c5);
    // Runs backwards so that the deck lines, which have the higher numbers, are drawn first and
    // the elements lie over them.
    for (int e = d.m; e >= 1; --e) {
        Rgb colour = c5;
        if (e > ne) {
            colour = GREY;
            for (int j = 1; j <= m.NUMBER_FATIGUE_LANE; ++j)
                for (int side = 1; side <= 2; ++side) {
                    const int L = m.FATIGUE_LANE_LINES(j, side);
                    if (L < 1 || L > m.NUMBER_LINE) continue;
                    const int first = L == 1 ? ne : d.line_last_segment(L - 1);
                    if (e > first && e <= d.line_last_segment(L)) colour = GREEN;
                }
        }
        // Set anew for each segment because writing an element number changes the line colour as
        // well.
        platform().set_colour(unit, colour);
        const int ni = d.segments(e, 1), nj = d.segments(e, 2);
        if (!valid_row(ni, d.n) || !valid_row(nj, d.n)) continue;
        double x1 = screen(ni, 1), y1 = screen(ni, 2), x2 = screen(nj, 1), y2 = screen(nj, 2);
        // Taken from the full ends, before clipping, so the number belongs to the element's true
        // middle; if that point is outside the clip area the number is left out.
        const double mx = (x1 + x2) * 0.5, my = (y1 + y2) * 0.5;
        draw_clipped_line(unit, x1, y1, x2, y2, s.clip);
        // A very small font height switches the numbers off while the lines are still drawn.
        if (h5 > 2 && !is_true(d.segment_flag(e))) {
            const Rgb dark = c5 & DARKER;
            set_colours(gs, dark);
            // Only elements carry numbers; a deck-line segment has no entry in ELEMENT_NUMBER.
            if (e <= ne && inside(s.clip, mx, my)) write_text_at(gs, mx - s.t, my + 2 * s.t, number_text(m.ELEMENT_NUMBER(e)));
        }
    }

    // 3. Node marks and numbers.
    const int h4 = select_label_font(gs, FONT_NODE_NUMBERS);
    const Rgb c4 = font_colour(gs, FONT_NODE_NUMBERS);
    for (int i = 1; i <= m.NUMBER_NODE; ++i) {
        if (!drawn_as_node(m, d, i)) continue;
        const auto [x, y] = at(screen, i);
        if (!inside(s.clip, x, y)) continue;
        set_colours(gs, c4);
        circle(gs, Fill::Filled, x, y, s.r);
        // The mark is drawn at any font size; only the number depends on it.
        if (h4 > 1) {
            set_colours(gs, c4 & DARKER);
            write_text_at(gs, x - s.t, y + 3 * s.t, number_text(m.NODE_NUMBER(i)));
        }
    }

    // 4. Hinges.
    platform().set_colour(unit, HINGE_COLOUR);
    draw_hinges(gs, m, screen, s);

    // 5. Supports.
    select_label_font(gs, FONT_NODE_NUMBERS);
    platform().set_colour(unit, c4 & SUPPORT_MASK);
    draw_supports(gs, m, d, screen, s);

    // 6-7. Girder names at each girder's first point, cross-beam names at
    // each cross beam's midpoint.
    const int ng = m.NUMBER_GIRDER, ns = m.NUMBER_SWAY;
    const int h2 = select_label_font(gs, FONT_GIRDER_NAMES);
    set_colours(gs, font_colour(gs, FONT_GIRDER_NAMES) & DARKER);
    if (h2 > 1) {
        const NamePlacement place(gs, window, h2);
        for (int g = 1; g <= ng; ++g) {
            const int node = grid_node(m, g, girder_first_point(m, g));
            if (node == 0) continue;  // a girder that does not start on a node has no name drawn
            const ScreenPoint P = at(screen, node);
            place.write(gs, P.x, P.y, m.GIRDER_NAME(g).trimmed());
        }
        for (int sw = 1; sw <= ns; ++sw) {
            // The cross beam runs from the first girder with a node on it to the last.
            int first = 0, last = 0;
            for (int g = 1; g <= ng; ++g)
                if (const int node = grid_node(m, g, sw); node != 0) {
                    if (first == 0) first = node;
                    last = node;
                }
            // With a single node on the cross beam both ends are the same point, so there is no
            // span to put a name on.
            if (first == 0 || first == last) continue;
            const ScreenPoint P = at(screen, first), Q = at(screen, last);
            place.write(gs, 0.5 * (P.x + Q.x), 0.5 * (P.y + Q.y), m.SWAY_NAME(sw).trimmed());
        }
    }

    // 8. Deck-line names just beyond each line's last point, the even lines
    // a little further than the odd ones, so that neighbouring lines' names
    // stand apart.
    if (ns >= 2 && h2 > 1) {
        set_colours(gs, GREY);
        const NamePlacement place(gs, window, h2);
        for (int l = 1; l <= m.NUMBER_LINE; ++l) {
            const int last = d.line_last_point(l);
            // The row before a line's last point belongs to the same line only with two or more
            // cross beams, which is why the block needs ns >= 2.
            const ScreenPoint P = at(screen, last), Q = at(screen, last - 1);
            const double pixels = l % 2 == 1 ? LINE_NAME_ODD_PIXELS : LINE_NAME_EVEN_PIXELS;
            const auto [x, y] = place.beyond(P.x, P.y, Q.x, Q.y, pixels);
            place.write(gs, x, y, m.LINE_NAME(l).trimmed());
        }
    }
}

// ---------------------------------------------------------------- the triad

void draw_axes_triad(GraphicsState& gs, const Mat<double>& triad, const ViewWindow& w) {
    Platform& p = platform();
    const int unit = gs.TEXT_WINDOW_UNIT;
    const double W = w.x2 - w.x1, H = w.y2 - w.y1;
    const int h3 = select_label_font(gs, FONT_AXES);
    const double rows = std::max(gs.WINDOW_CONFIG.text_rows, 1);
    // The triad's unit is a third of a text row; axes are 5L long and arrow barbs L.
    const double L = std::max(W, H) / rows / 3;
    const double u = (h3 / static_cast<double>(std::max(gs.WINDOW_CONFIG.pixel_height, 1))) * H * TEXT_SHIFT;

    double hx[3], vy[3];
    bool outside = false;
    for (int i = 0; i < 3; ++i) {
        hx[i] = triad(i + 1, 1);
        vy[i] = triad(i + 1, 2);
        const double len = std::hypot(hx[i], vy[i]);
        // Each axis is stretched to 5L, so the triad shows directions but not foreshortening. An
        // axis seen almost end-on is left as it is, because dividing by its length would make the
        // direction meaningless.
        if (len >= 1.0E-6 * L) {
            hx[i] *= 5 * L / len;
            vy[i] *= 5 * L / len;
        }
        if (hx[i] <= w.x1 || hx[i] >= w.x2 || vy[i] <= w.y1 || vy[i] >= w.y2) outside = true;
    }
    // If one tip falls outside the window, the whole triad moves to the lower left corner. An
    // origin 8L from the edges leaves at least 3L beside an axis of length 5L.
    const double ox = outside ? w.x1 + 8 * L : 0.0, oy = outside ? w.y1 + 8 * L : 0.0;

    set_colours(gs, font_colour(gs, FONT_AXES));
    static const char* labels[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        const double tx = hx[i] + ox, ty = vy[i] + oy;
        const double dx = tx - ox, dy = ty - oy;
        const double len = std::hypot(dx, dy);
        if (len > 1.0E-6 * L) {
            p.move_to(unit, ox, oy);
            p.line_to(unit, tx, ty);
            // The unit vector from the tip back towards the origin; turned by the arrow angle to
            // either side it gives the two barbs.
            const double bx = -dx / len, by = -dy / len;
            for (double a : {ARROW_ANGLE, -ARROW_ANGLE}) {
                const double rx = bx * std::cos(a) - by * std::sin(a), ry = bx * std::sin(a) + by * std::cos(a);
                p.move_to(unit, tx, ty);
                p.line_to(unit, tx + L * rx, ty + L * ry);
            }
        } else {
            // An end-on axis has no visible line, so a circle marks it; a positive third
            // coordinate adds a cross.
            circle(gs, Fill::Outline, ox, oy, 0.5 * L);
            if (triad(i + 1, 3) > 0) {
                // 0.7071 is about the sine of 45 degrees, so the diagonals end on the circle of
                // radius 0.5L.
                const double c = 0.7071 * 0.5 * L;
                p.move_to(unit, ox - c, oy + c);
                p.line_to(unit, ox + c, oy - c);
                p.move_to(unit, ox - c, oy - c);
                p.line_to(unit, ox + c, oy + c);
            }
        }
        double offx, offy;
        // The label is shifted away from the tip according to the axis direction. For an axis to
        // the upper left, u is taken off as well, since the text extends to the right of its
        // start. A zero direction counts as right and down.
        if (dx >= 0 && dy > 0) offx = AXIS_LABEL_SHIFT * L, offy = AXIS_LABEL_SHIFT * L;
        else if (dx >= 0) offx = 0.5 * L, offy = -0.5 * L;
        else if (dy > 0) offx = -AXIS_LABEL_SHIFT * L - u, offy = AXIS_LABEL_SHIFT * L;
        else offx = -0.5 * L, offy = -0.5 * L;
        write_text_at(gs, tx + offx, ty + offy, labels[i]);
    }
    // Drawn last, so the button row lies over the model and triad already in the window.
    draw_button_row(gs, w);
}

// ---------------------------------------------------------------- the deformed shape

void draw_deformed_shape(GraphicsState& gs, const Model& m, double scale, const DisplayModel& d,
                         const Mat<double>& screen, const ViewWindow& window) {
    const int unit = gs.TEXT_WINDOW_UNIT;
    // `screen` has a different layout here: rows 1 to nn are the nodes, and rows nn + 1 to 2 nn
    // their projected displacements. Deck-line rows of `d` are therefore not used.
    const int nn = m.NUMBER_NODE;
    select_label_font(gs, FONT_ELEMENT_NUMBERS);
    const Rgb c5 = font_colour(gs, FONT_ELEMENT_NUMBERS);
    platform().set_text_colour(unit, c5);
    const Sizes s = common_sizes(gs, window);

    auto segment_ends = [&](int e, int& ni, int& nj) {
        ni = d.segments(e, 1);
        nj = d.segments(e, 2);
        // The limit is the node count, so that nn + ni and nn + nj also stay within the
        // displacement rows.
        return valid_row(ni, nn) && valid_row(nj, nn);
    };
    platform().set_colour(unit, GREY);
    for (int e = 1; e <= m.NUMBER_ELEMENT; ++e) {
        int ni, nj;
        if (!segment_ends(e, ni, nj)) continue;
        double x1 = screen(ni, 1), y1 = screen(ni, 2), x2 = screen(nj, 1), y2 = screen(nj, 2);
        draw_clipped_line(unit, x1, y1, x2, y2, s.clip);
    }
    platform().set_colour(unit, c5);
    // For example, a scale of 5 makes k = 500, and a node at 10 with a projected displacement of
    // 0.002 is drawn at 11.
    const double k = scale * 100;
    // The second pass comes after the grey one so that the deformed shape lies over the undeformed
    // lines.
    for (int e = 1; e <= m.NUMBER_ELEMENT; ++e) {
        int ni, nj;
        if (!segment_ends(e, ni, nj)) continue;
        double x1 = screen(ni, 1) + k * screen(nn + ni, 1), y1 = screen(ni, 2) + k * screen(nn + ni, 2);
        double x2 = screen(nj, 1) + k * screen(nn + nj, 1), y2 = screen(nj, 2) + k * screen(nn + nj, 2);
        draw_clipped_line(unit, x1, y1, x2, y2, s.clip);
    }
    select_label_font(gs, FONT_NODE_NUMBERS);
    platform().set_colour(unit, GREY);
    for (int i = 1; i <= nn; ++i) {
        if (!drawn_as_node(m, d, i)) continue;
        const auto [x, y] = at(screen, i);
        if (inside(s.clip, x, y)) circle(gs, Fill::Filled, x, y, s.r);
    }
    // Hinges and supports, like the node marks, stay at the undeformed positions, and they keep
    // the grey set above because neither function sets a colour.
    draw_hinges(gs, m, screen, s);
    draw_supports(gs, m, d, screen, s);
}

// ---------------------------------------------------------------- at the start of a calculation

void draw_model_during_calculation(GraphicsState& gs, const Model& m, bool analysis_3d) {
    Platform& p = platform();
    const int unit = gs.TEXT_WINDOW_UNIT;
    // Display requests still waiting are dropped, so none left from an earlier view stays set.
    clear_display_requests();
    p.set_menu_enabled(DISPLAY_MENU, 0, true);
    for (int item = FIRST_VIEW_ITEM; item <= LAST_VIEW_ITEM; ++item) p.set_menu_enabled(DISPLAY_MENU, item, true);

    const DisplayModel d = build_display_model(m, analysis_3d);

    p.set_text_colour(unit, ERROR_TEXT_COLOUR);
    p.clear_window(unit);
    // Needed before the viewport is set, and the name placement later turns pixels into window
    // units with the same sizes.
    compute_view_pixel_size(gs);
    p.set_viewport(unit, 0, 0, pixel_int(gs.VIEW_PIXEL_WIDTH), pixel_int(gs.VIEW_PIXEL_HEIGHT));

    Mat<double> points = d.points;
    Mat<double> screen(std::max(d.n, 1), 3);
    project_points_to_view(d.n, 1, 1, 1, points, screen);
    // The axes are treated as three points and go through the same projection as the model, so the
    // triad matches the model's direction on screen.
    Mat<double> triad(3, 3), triad_screen(3, 3);
    const auto o = base_orientation();
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) triad(r, c) = o[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
    project_points_to_view(3, 1, 1, 1, triad, triad_screen);
    // The extent covers the deck-line points as well as the nodes, so lines that reach past the
    // girders also fit the window.
    const PointsExtent e = find_points_extent(screen, d.n);
    const ViewWindow w = set_view_window(gs, 0.6, e.cx, e.cy, 0, 0, e.wx, e.wy);
    draw_model_with_labels(gs, m, d, screen, w);
    draw_axes_triad(gs, triad_screen, w);
}

}  // namespace ortelan
