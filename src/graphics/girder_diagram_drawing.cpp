// The drawings of the girder diagrams: the girder as an axis with its cross
// beams and supports, the curves of the slots with their value labels, the
// ruler with its dotted grid, the legend, the title, the three dimension
// rows and the button row. The section-force and displacement diagrams share
// everything but their curves and texts.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/girder_diagram_tables.h"
#include "graphics/girder_diagrams.h"
#include "graphics/mouse_input.h"
#include "model/grid_common.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

using namespace diagram;

// Single-precision constants widened, as the drawings use them.
constexpr double STEP_LIMIT_1 = static_cast<double>(0.1f);
constexpr double STEP_LIMIT_2 = static_cast<double>(0.01f);
constexpr double STEP_LIMIT_3 = static_cast<double>(0.001f);
constexpr double LABEL_WIDTH = static_cast<double>(1.1f);
constexpr double SUPPORT_DEPTH = static_cast<double>(1.8f);
constexpr double TITLE_WIDTH = static_cast<double>(0.7f);
// Below this a value is taken as the axis.
constexpr double ON_AXIS = 1.0E-6;

constexpr Rgb BLACK = make_rgb(0, 0, 0);
constexpr Rgb GRID_GREY = make_rgb(160, 160, 160);
constexpr Rgb TITLE_BLUE = make_rgb(0, 0, 255);
constexpr std::array<Rgb, 4> SLOT_COLOUR = {make_rgb(0, 0, 255), make_rgb(255, 0, 0), make_rgb(255, 0, 255),
                                            make_rgb(128, 0, 0)};
constexpr std::uint16_t SOLID = 0xFFFF;
constexpr std::uint16_t DOTTED = 0xAAAA;

struct Texts {
    std::string girder = to_cp932("主桁 ");
    std::string displacement = to_cp932(" 変位 ");
    std::string times_thousand = to_cp932("×1000");
    std::string before_dead = to_cp932("合成前死荷重");
    std::string after_dead = to_cp932("合成後死荷重");
    std::string reverse_considered = to_cp932(" 相反応力部材考慮");
    std::string reverse_ignored = to_cp932(" 相反応力部材無視");
    std::string before_prefix = to_cp932("合成前: ");
    std::string after_prefix = to_cp932("合成後: ");
    std::array<std::string, 7> force_titles = {to_cp932("軸力 Nx"),
                                               to_cp932("せん断力 Sy"),
                                               to_cp932("せん断力 Sz"),
                                               to_cp932("トルク Tx"),
                                               to_cp932("曲げモーメント My"),
                                               to_cp932("曲げモーメント Mz"),
                                               to_cp932("曲げモーメント My & せん断力 Sz")};
    std::array<std::string, 6> displacement_titles = {"Ux", "Uy", "Uz", to_cp932("θx"), to_cp932("θy"), to_cp932("θz")};
    // Moments are forces times metres.
    std::string moment_of = to_cp932("・m");
    std::string metres = "(m)";
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// Drawing calls on the text window.
class Pen {
public:
    explicit Pen(int unit) : p_(platform()), unit_(unit) {}
    // Lines and graphic text in one colour.
    void colour(Rgb c) {
        p_.set_colour(unit_, c);
        p_.set_text_colour(unit_, c);
    }
    void style(std::uint16_t mask) { p_.set_line_style(unit_, mask); }
    void move(double x, double y) { p_.move_to(unit_, x, y); }
    void line(double x, double y) { p_.line_to(unit_, x, y); }
    void segment(double x1, double y1, double x2, double y2) {
        move(x1, y1);
        line(x2, y2);
    }
    void text(double x, double y, const std::string& t) {
        move(x, y);
        p_.draw_text(unit_, t);
    }

private:
    Platform& p_;
    int unit_;
};

// What the parts of one drawing share.
struct Layout {
    explicit Layout(const Model& model) : m(model) {}
    const Model& m;
    int g = 1;
    GirderSpan span;
    double u = 0;
    // Running extremes of every value drawn (from 0), then the ruler's ends.
    double ymin = 0, ymax = 0;
    double ytop = 0, ybot = 0;
    void take(double y) {
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
};

std::string sway_name(const Model& m, int s) {
    return m.SWAY_NAME.contains(s) ? std::string(m.SWAY_NAME(s).trimmed()) : std::string();
}

// A cross beam named with a leading "+" carries no tick, name or length at
// the end of the panel it starts.
bool quiet_cross_beam(const Model& m, int s) {
    return m.SWAY_NAME.contains(s) && m.SWAY_NAME(s).padded().starts_with('+');
}

std::string girder_name(const Model& m, int g) {
    return m.GIRDER_NAME.contains(g) ? std::string(m.GIRDER_NAME(g).trimmed()) : std::string();
}

std::string case_name(const Model& m, int q) {
    return m.CASE_NAME.contains(q) ? m.CASE_NAME(q).padded() : std::string();
}

// The unit of force component k (1 .. 6, Nx .. Mz) in the model's unit
// system: kN, or tf in the older one; moments times m.
std::string force_unit(const Model& m, int k) {
    const std::string force = uses_older_units(m.METAL_E) ? "tf" : "kN";
    return k >= 4 ? force + texts().moment_of : force;
}

std::string left_adjusted(const std::string& field) { return std::string(trim(field)); }

// Decimals a value needs to be written exactly, at most `most`: 0 for
// 20, 1 for 2.5, 3 for 0.007 (the steps are built from decimal fractions).
int decimals_needed(double v, int most) {
    const double a = std::abs(v);
    double scaled = a;
    for (int n = 0; n < most; ++n, scaled *= 10.0)
        if (std::abs(scaled - std::round(scaled)) <= 1.0E-6 * std::max(1.0, scaled)) return n;
    return most;
}

// v with n decimals, left adjusted; no minus sign on a zero.
std::string fixed_text(double v, int n) {
    if (n <= 0) {
        const long long whole = std::llround(v);
        return std::to_string(whole);
    }
    std::string text = left_adjusted(format_line("(F20." + std::to_string(n) + ")", {v}));
    if (text.find_first_not_of("-0.") == std::string::npos && text.starts_with('-')) text.erase(0, 1);
    return text;
}

// A panel or span length in m, to the mm, without trailing zeros.
std::string length_text(double metres) {
    const double mm = std::trunc(metres * 1000.0 + 0.5) / 1000.0;
    return fixed_text(mm, decimals_needed(mm, 3));
}

// The ruler's step for d, a fifth of the largest value drawn.
double ruler_step(double d) {
    if (d < 1.0) {
        double m = 10000;
        if (d > STEP_LIMIT_1)
            m = 10;
        else if (d > STEP_LIMIT_2)
            m = 100;
        else if (d > STEP_LIMIT_3)
            m = 1000;
        return std::trunc(d * m + 1) / m;
    }
    if (d < 10) {
        double t = std::trunc(d);
        if (std::fmod(t, 2.0) == 1.0) t += 1;
        return t;
    }
    double m = 10000;
    if (d < 100)
        m = 10;
    else if (d < 1000)
        m = 100;
    else if (d < 10000)
        m = 1000;
    return (std::trunc(d / m) + 1) * m;
}

// The most decimals a ruler label is written with.
constexpr int MOST_RULER_DECIMALS = 4;

// The value a ruler tick at y stands for, with as many decimals as the
// column's step (`step`, in the column's own units) needs.
std::string ruler_label(double y, double scale, double step) {
    if (std::abs(y) < ON_AXIS) return "0";
    return fixed_text(-y / scale, decimals_needed(step, MOST_RULER_DECIMALS));
}

// A label column's x for a text of n bytes that ends near `column` u left of the ruler.
double column_x(double column, const std::string& t, double u) {
    return -column * u - LABEL_WIDTH * (static_cast<double>(t.size()) - 4) * u;
}

void support_mark(Pen& pen, double x, double u) {
    pen.move(x, 0);
    pen.line(x - u, -SUPPORT_DEPTH * u);
    pen.line(x + u, -SUPPORT_DEPTH * u);
    pen.line(x, 0);
}

void draw_axis(Pen& pen, const Layout& lay) {
    const Model& m = lay.m;
    const double u = lay.u;
    const int F = lay.span.first;
    pen.colour(BLACK);
    pen.style(SOLID);
    pen.text(u, -2 * u, sway_name(m, F));
    pen.segment(0, 0, 0, u);
    if (diagram_map(m, lay.g, F) > 0) support_mark(pen, 0, u);
    for (int p = F; p <= lay.span.last(); ++p) {
        const double x = panel_end(m, lay.g, p);
        pen.segment(panel_start(m, lay.g, lay.span, p), 0, x, 0);
        if (!quiet_cross_beam(m, p)) {
            pen.segment(x, 0, x, u);
            pen.text(x + u, -2 * u, sway_name(m, p + 1));
        }
        if (diagram_map(m, lay.g, p + 1) > 0) support_mark(pen, x, u);
    }
}

// The ruler at x = 0 with its dotted grid, counted in ticks from the top so
// that the 0 tick and the bottom tick come out exact. `second_scale` above
// 0 adds the shear column. Sets the layout's ytop and ybot.
void draw_ruler(Pen& pen, Layout& lay, double scale, double second_scale) {
    const double u = lay.u, L = lay.span.length;
    lay.ytop = lay.ybot = 0;
    const double d = std::max(std::abs(lay.ymax), std::abs(lay.ymin)) / scale / 5.0;
    if (!(scale > 0) || !std::isfinite(d)) return;
    const double t = ruler_step(d);
    const double sy = t * scale;
    const double above = std::trunc(std::abs(lay.ymax) / sy) + 1;
    const double below = std::trunc(std::abs(lay.ymin) / sy) + 1;
    if (!(sy > 0) || !std::isfinite(above + below)) return;
    lay.ytop = above * sy;
    lay.ybot = -below * sy;
    const auto ticks = static_cast<long long>(above + below);
    for (long long k = 0; k <= ticks; ++k) {
        const double y = (above - static_cast<double>(k)) * sy;
        pen.colour(BLACK);
        pen.style(SOLID);
        if (k > 0) pen.segment(0, (above - static_cast<double>(k - 1)) * sy, 0, y);
        pen.segment(0, y, u, y);
        if (std::abs(y) >= ON_AXIS) {
            pen.colour(GRID_GREY);
            pen.style(DOTTED);
            pen.segment(2 * u, y, L, y);
            pen.colour(BLACK);
            pen.style(SOLID);
        }
        const std::string main = ruler_label(y, scale, t);
        pen.text(column_x(7, main, u), y + u, main);
        if (second_scale > 0) {
            // The same heights in the second column's units: its step is t x scale / second_scale.
            const std::string shear = ruler_label(y, second_scale, t * scale / second_scale);
            pen.text(column_x(18, shear, u), y + u, shear);
        }
    }
}

// A ruler column's header over its labels: the unit in brackets just above
// the top tick and the quantity's name above it, as the title names it.
void column_header(Pen& pen, const Layout& lay, double column, const std::string& name, const std::string& unit) {
    const double u = lay.u;
    const std::string bracketed = "(" + unit + ")";
    pen.text(column_x(column, bracketed, u), lay.ytop + 5 * u, bracketed);
    pen.text(column_x(column, name, u), lay.ytop + 9 * u, name);
}

struct LegendLine {
    Rgb colour = 0;
    std::string text;
};

// The legend above the ruler and the title above it in blue; without a
// legend line the title stands where it would over one.
void draw_legend_and_title(Pen& pen, const Layout& lay, const std::vector<LegendLine>& legend,
                           const std::string& title) {
    const double u = lay.u;
    double title_y = lay.ytop + 11 * u;
    for (std::size_t j = 0; j < legend.size(); ++j) {
        const double y = lay.ytop + 5 * u + 4 * u * static_cast<double>(j);
        pen.colour(legend[j].colour);
        pen.segment(0, y, 10 * u, y);
        pen.text(12 * u, y + u, legend[j].text);
        title_y = y + u + 6 * u;
    }
    pen.colour(TITLE_BLUE);
    pen.text(lay.span.length / 2 - TITLE_WIDTH * u * static_cast<double>(title.size()), title_y, title);
}

void dimension_arrows(Pen& pen, double xs, double xe, double y, double u) {
    pen.move(xs + u, y + 0.5 * u);
    pen.line(xs, y);
    pen.line(xs + u, y - 0.5 * u);
    pen.move(xe - u, y + 0.5 * u);
    pen.line(xe, y);
    pen.line(xe - u, y - 0.5 * u);
    pen.segment(xs, y, xe, y);
}

// Panel lengths, spans between support marks and the girder's length, in m,
// each row only when it says more than the row above it: the spans when
// some span holds more than one panel, the length when there is more than
// one span (or more than one panel without a span row).
void draw_dimension_rows(Pen& pen, const Layout& lay) {
    const Model& m = lay.m;
    const double u = lay.u;
    const int g = lay.g;
    const double y1 = std::min(lay.ybot - 6 * u, -10 * u);
    pen.colour(BLACK);
    pen.style(SOLID);

    // The ends of the spans (at support marks and at the girder's end).
    std::vector<int> span_ends;
    for (int p = lay.span.first; p <= lay.span.last(); ++p)
        if (p == lay.span.last() || diagram_map(m, g, p + 1) > 0) span_ends.push_back(p);
    const bool span_row = static_cast<int>(span_ends.size()) < lay.span.count;
    const bool total_row = span_row ? span_ends.size() > 1 : lay.span.count > 1;
    const double y2 = y1 - 7 * u;
    const double y_total = span_row ? y1 - 14 * u : y2;
    const double lowest = total_row ? y_total : span_row ? y2 : y1;

    // The unit left of the rows, and the ticks at the girder's two ends through every row.
    pen.text(column_x(7, texts().metres, u), y1 + u, texts().metres);
    pen.segment(0, y1 + 3 * u, 0, lowest - 2 * u);
    pen.segment(lay.span.length, y1 + 3 * u, lay.span.length, lowest - 2 * u);
    for (int p = lay.span.first; p <= lay.span.last(); ++p) {
        const double xs = panel_start(m, g, lay.span, p), xe = panel_end(m, g, p);
        dimension_arrows(pen, xs, xe, y1, u);
        if (quiet_cross_beam(m, p)) continue;
        if (p != lay.span.last()) pen.segment(xe, y1 - 2 * u, xe, y1 + 3 * u);
        pen.colour(GRID_GREY);
        pen.style(DOTTED);
        pen.segment(xe, lay.ybot, xe, -u);
        pen.segment(xe, 2 * u, xe, lay.ytop);
        pen.colour(BLACK);
        pen.style(SOLID);
        pen.text((xs + xe) / 2 - 2 * u, y1 + 3 * u, length_text(xe - xs));
    }

    if (span_row) {
        double xs = 0;
        for (int p : span_ends) {
            const double xe = panel_end(m, g, p);
            dimension_arrows(pen, xs, xe, y2, u);
            if (p != lay.span.last()) pen.segment(xe, y1 - 2 * u, xe, y2 - 2 * u);
            pen.text((xs + xe) / 2 - 3 * u, y2 + 3 * u, length_text(xe - xs));
            xs = xe;
        }
    }

    if (total_row) {
        const double L = lay.span.length;
        dimension_arrows(pen, 0, L, y_total, u);
        pen.text(L / 2 - 3 * u, y_total + 3 * u, length_text(L));
    }
}

Layout start_layout(GraphicsState& gs, const Model& m, int g, const ViewWindow& w) {
    gs.WINDOW_SIZE = platform().window_size(gs.TEXT_WINDOW_UNIT);
    Layout lay(m);
    lay.g = g;
    lay.span = girder_span(m, g);
    const double M = std::max(w.x2 - w.x1, w.y2 - w.y1);
    lay.u = M / (gs.WINDOW_SIZE.text_rows + 5) / 5.0;
    return lay;
}

// ---------------------------------------------------------------- force curves

// One panel of a curve: its ends, the values at its start for the first and
// the second part (a1, a2), at its end likewise (b1, b2), and the joint.
struct PanelCurve {
    double x0 = 0, x1 = 0;
    double a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    bool split = false;
    double joint = 0;
};

struct SlotCurve {
    int slot = 1;  // 1 .. 4
    int q = 0;     // its case, 0 or less for the casting part alone
    int casting_class = 0;
};

std::vector<PanelCurve> panel_curves(const Layout& lay, const SlotCurve& c, int end_force, double scale) {
    const Model& m = lay.m;
    std::vector<PanelCurve> out;
    for (int p = lay.span.first; p <= lay.span.last(); ++p) {
        PanelCurve pc;
        pc.x0 = panel_start(m, lay.g, lay.span, p);
        pc.x1 = panel_end(m, lay.g, p);
        auto value = [&](int e, int end, double& y, double& y_other) {
            y = c.q > 0 ? stored_force(m, lay.g, p, c.q, e) * scale : 0.0;
            y_other = y;
            if (c.casting_class != 0) get_casting_step_value(m, c.casting_class, lay.g, p, scale, e, end, y, y_other);
        };
        value(end_force, 1, pc.a1, pc.a2);
        value(end_force + 6, 2, pc.b2, pc.b1);
        if (m.CASTING_STATE_PRESENT && m.CAST_PANEL_POSITION.contains(lay.g, p) &&
            m.CAST_PANEL_POSITION(lay.g, p) > -ON_AXIS) {
            pc.split = true;
            pc.joint = std::clamp(m.CAST_PANEL_POSITION(lay.g, p), 0.0, std::max(pc.x1 - pc.x0, 0.0));
        }
        out.push_back(pc);
    }
    return out;
}

void draw_panel_curves(Pen& pen, Layout& lay, const std::vector<PanelCurve>& panels) {
    if (panels.empty()) return;
    pen.move(0, panels.front().a1);
    lay.take(panels.front().a1);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const PanelCurve& pc = panels[i];
        if (pc.split) {
            const double Lp = pc.x1 - pc.x0;
            const double f = Lp > 0 ? pc.joint / Lp : 0.0;
            pen.line(pc.x0 + pc.joint, pc.a1 + (pc.b1 - pc.a1) * f);
            pen.line(pc.x0 + pc.joint, pc.a2 + (pc.b2 - pc.a2) * f);
        }
        pen.line(pc.x1, pc.b2);
        lay.take(pc.b2);
        if (i + 1 < panels.size()) {
            pen.line(pc.x1, panels[i + 1].a1);
            lay.take(panels[i + 1].a1);
        }
    }
}

// The value labels of a moment curve: both sides of a jump that changes sign
// or is large against the new value, and the turning points between; never
// at the girder's two ends. A split panel counts by its outer ends alone.
void write_force_labels(Pen& pen, const Layout& lay, const std::vector<PanelCurve>& panels, double scale) {
    const double u = lay.u;
    auto label = [&](double x, double y) { pen.text(x + u, y, left_adjusted(format_line("(F20.1)", {-y / scale}))); };
    double xp = 0, yp = 0, dp = 0;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const PanelCurve& pc = panels[i];
        if (i == 0) {
            dp = pc.b2 - pc.a1;
            yp = pc.b2;
            xp = pc.x1;
            continue;
        }
        double e = pc.b2;
        if (i + 1 < panels.size()) {
            const double a = pc.b2, b = panels[i + 1].a1;
            if ((a > 0 && b < 0) || (a < 0 && b > 0) || std::abs(b - a) > 0.5 * std::abs(b)) {
                label(pc.x1, a);
                label(pc.x1, b);
                dp = b - a;
                yp = b;
                xp = pc.x1;
                continue;
            }
            e = a > 0 ? std::max(a, b) : a < 0 ? std::min(a, b) : 0.0;
        }
        const double delta = e - yp;
        if (!((dp > 0 && delta > 0) || (dp < 0 && delta < 0))) label(xp, yp);
        dp = delta;
        yp = e;
        xp = pc.x1;
    }
}

// ---------------------------------------------------------------- displacement curves

// Points drawn inside a panel of the displacement curve.
constexpr int PANEL_SAMPLES = 16;

using Vec3 = std::array<double, 3>;

Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The translations (components 1 .. 3) or rotations (4 .. 6) of girder
// point s in case q, as stored (x 1000).
Vec3 stored_vector(const Model& m, int g, int s, int q, int first) {
    return {stored_displacement(m, g, s, q, first), stored_displacement(m, g, s, q, first + 1),
            stored_displacement(m, g, s, q, first + 2)};
}

// The inner points of panel p of a translation curve (component k 1 .. 3),
// from x0 to x1: the girder element's displacement between its two end
// points, its part along the element straight, its part across the element
// the cubic that the end deflections and the end slopes (the rotations
// crossed with the element's direction) give, as a beam bends. Rotation
// components, and a panel without a girder element, are drawn straight.
// The ruler reaches every point drawn.
void draw_deflected_panel(Pen& pen, Layout& lay, int p, int q, int k, double x0, double x1, double scale) {
    const Model& m = lay.m;
    const int g = lay.g;
    if (k < 1 || k > 3 || !m.GIRDER_ELEMENT.contains(g, p)) return;
    const int e = m.GIRDER_ELEMENT(g, p);
    if (e < 1 || e > m.NUMBER_ELEMENT || !m.ELEMENT_NODES.contains(e, 2)) return;
    const int ni = m.ELEMENT_NODES(e, 1), nj = m.ELEMENT_NODES(e, 2);
    if (ni < 1 || nj < 1 || ni > m.NUMBER_NODE || nj > m.NUMBER_NODE || !m.NODE_COORD.contains(std::max(ni, nj), 3))
        return;
    Vec3 dir{};
    for (int c = 0; c < 3; ++c) dir[static_cast<std::size_t>(c)] = m.NODE_COORD(nj, c + 1) - m.NODE_COORD(ni, c + 1);
    const double h = std::sqrt(dot(dir, dir));
    if (!(h > 0)) return;
    for (double& c : dir) c /= h;

    const Vec3 u0 = stored_vector(m, g, p, q, 1), u1 = stored_vector(m, g, p + 1, q, 1);
    const Vec3 slope0 = cross(stored_vector(m, g, p, q, 4), dir);
    const Vec3 slope1 = cross(stored_vector(m, g, p + 1, q, 4), dir);
    const double a0 = dot(u0, dir), a1 = dot(u1, dir);
    const auto c = static_cast<std::size_t>(k - 1);
    // Across the element: u - (u . dir) dir, in component k.
    const double w0 = u0[c] - a0 * dir[c], w1 = u1[c] - a1 * dir[c];
    for (int i = 1; i < PANEL_SAMPLES; ++i) {
        const double t = static_cast<double>(i) / PANEL_SAMPLES;
        const double t2 = t * t, t3 = t2 * t;
        const double h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
        const double along = (a0 + (a1 - a0) * t) * dir[c];
        const double across = h00 * w0 + h10 * h * slope0[c] + h01 * w1 + h11 * h * slope1[c];
        const double y = (along + across) * scale;
        pen.line(x0 + (x1 - x0) * t, y);
        lay.take(y);
    }
}

// A legend line, marked before composite in slot 3 and after composite in
// the others once the composite selection has a third case.
std::string with_composite_prefix(const Model& m, int slot, const std::string& text) {
    const Texts& t = texts();
    return m.DIAGRAM_CASE_RANGE[2] > 0 ? (slot == 3 ? t.before_prefix : t.after_prefix) + text : text;
}

std::string force_legend_text(const Model& m, int slot, int q) {
    const Texts& t = texts();
    std::string text;
    if (q <= 0) {
        text = slot == 3 ? t.before_dead : t.after_dead;
    } else {
        const std::string name = case_name(m, q);
        if (name.starts_with('-'))
            text = std::string(trim(std::string_view(name).substr(1))) + t.reverse_considered;
        else if (name.starts_with('('))
            text = std::string(trim_right(name)) + t.reverse_ignored;
        else
            text = std::string(trim_right(name));
    }
    return with_composite_prefix(m, slot, text);
}

}  // namespace

void draw_girder_force_diagram(GraphicsState& gs, const Model& model, const GirderViewSelection& selection,
                               double main_scale, double shear_scale, const ViewWindow& window) {
    Pen pen(gs.TEXT_WINDOW_UNIT);
    Layout lay = start_layout(gs, model, selection.girder, window);
    const int k = selection.component;
    draw_axis(pen, lay);

    const std::array<int, 4> slots = force_diagram_slots(model, selection.case_selector);
    const bool composite = selection.case_selector > model.NUMBER_CASE_NAME;
    std::vector<LegendLine> legend;
    for (int slot = 1; slot <= 4; ++slot) {
        const int q = slots[static_cast<std::size_t>(slot - 1)];
        const bool casting_part = slot >= 3 && q <= 0 && composite && model.CASTING_STATE_PRESENT;
        if (!named_case(model, q) && !casting_part) continue;
        const SlotCurve c{slot, q, model.CASTING_STATE_PRESENT ? classify_case_name(model, slot, q) : 0};
        pen.colour(SLOT_COLOUR[static_cast<std::size_t>(slot - 1)]);
        pen.style(SOLID);
        if (k >= 5 && k <= 7) {
            const std::vector<PanelCurve> moment = panel_curves(lay, c, k == 7 ? 5 : k, main_scale);
            draw_panel_curves(pen, lay, moment);
            write_force_labels(pen, lay, moment, main_scale);
        }
        if (k == 7)
            draw_panel_curves(pen, lay, panel_curves(lay, c, 3, shear_scale));
        else if (k >= 1 && k <= 4)
            draw_panel_curves(pen, lay, panel_curves(lay, c, k, main_scale));
        legend.push_back({SLOT_COLOUR[static_cast<std::size_t>(slot - 1)], force_legend_text(model, slot, q)});
    }

    draw_ruler(pen, lay, main_scale, k == 7 ? shear_scale : 0.0);
    if (k == 7) {
        column_header(pen, lay, 18, std::string(trim(force_component_name(3))), force_unit(model, 3));
        column_header(pen, lay, 7, std::string(trim(force_component_name(5))), force_unit(model, 5));
    } else if (k >= 1 && k <= 6) {
        column_header(pen, lay, 7, std::string(trim(force_component_name(k))), force_unit(model, k));
    }

    const Texts& t = texts();
    const std::string title = t.girder + girder_name(model, lay.g) + " " +
                              (k >= 1 && k <= 7 ? t.force_titles[static_cast<std::size_t>(k - 1)] : std::string());
    draw_legend_and_title(pen, lay, legend, title);
    draw_dimension_rows(pen, lay);
    draw_button_row(gs, window);
}

void draw_girder_displacement_diagram(GraphicsState& gs, const Model& model, const GirderViewSelection& selection,
                                      double scale, const ViewWindow& window) {
    Pen pen(gs.TEXT_WINDOW_UNIT);
    Layout lay = start_layout(gs, model, selection.girder, window);
    const int k = selection.component, g = lay.g;
    const double u = lay.u;
    draw_axis(pen, lay);

    const Texts& t = texts();
    const std::array<int, 4> slots = displacement_diagram_slots(model, selection.case_selector);
    std::vector<LegendLine> legend;
    for (int slot = 1; slot <= 4; ++slot) {
        const int q = slots[static_cast<std::size_t>(slot - 1)];
        if (!named_case(model, q) || lay.span.count < 1) continue;
        const Rgb colour = SLOT_COLOUR[static_cast<std::size_t>(slot - 1)];
        pen.colour(colour);
        pen.style(SOLID);
        const int F = lay.span.first, C = lay.span.count;
        std::vector<double> xs, ys;
        for (int s = F; s <= F + C; ++s) {
            xs.push_back(s == F ? 0.0 : panel_end(model, g, s - 1));
            ys.push_back(stored_displacement(model, g, s, q, k) * scale);
            lay.take(ys.back());
        }
        pen.move(xs[0], ys[0]);
        for (int p = F; p < F + C; ++p) {
            const auto i = static_cast<std::size_t>(p - F);
            draw_deflected_panel(pen, lay, p, q, k, xs[i], xs[i + 1], scale);
            pen.line(xs[i + 1], ys[i + 1]);
        }
        // Labels where the curve does not run on in one direction.
        for (std::size_t i = 1; i + 1 < xs.size(); ++i) {
            const double d1 = ys[i] - ys[i - 1], d2 = ys[i + 1] - ys[i];
            if ((d1 > 0 && d2 > 0) || (d1 < 0 && d2 < 0)) continue;
            pen.text(xs[i] + u, ys[i], left_adjusted(format_line("(F20.2)", {-ys[i] / scale})));
        }
        legend.push_back({colour, with_composite_prefix(model, slot, std::string(trim_right(case_name(model, q))))});
    }

    draw_ruler(pen, lay, scale, 0.0);
    // The title's quantity, with the unit of the values before their x 1000.
    if (k >= 1 && k <= 6)
        column_header(pen, lay, 7, t.displacement_titles[static_cast<std::size_t>(k - 1)] + t.times_thousand,
                      k <= 3 ? "m" : "rad");
    const std::string title = t.girder + girder_name(model, g) + t.displacement +
                              (k >= 1 && k <= 6 ? t.displacement_titles[static_cast<std::size_t>(k - 1)] : "") +
                              t.times_thousand;
    draw_legend_and_title(pen, lay, legend, title);
    draw_dimension_rows(pen, lay);
    draw_button_row(gs, window);
}

}  // namespace ortelan
