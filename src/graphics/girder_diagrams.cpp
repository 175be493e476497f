/*
 * Turns the girder results stored in the Model into the figures a diagram is drawn with: which
 * cases to show, how far to magnify, and the rectangle to fit. A view selection is resolved to
 * four case slots, the first two are scanned over the girder's panels for extremes, and those give
 * the scale and extent. The table readers return 0 or an empty span for a missing entry, so the
 * scans need no checks of their own. A separate group sorts cases by name and splits the dead load
 * of stepwise casting into before-composite and after-composite shares. The Model is only read.
 */
#include "graphics/girder_diagrams.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "graphics/girder_diagram_tables.h"
#include "runtime/cp932.h"

namespace ortelan {

namespace {

// Single-precision constants widened, as the scales use them.
constexpr double SHEAR_SHARE = static_cast<double>(0.9f);
constexpr double DISPLACEMENT_SHARE = static_cast<double>(0.3f);

using diagram::horizontal_extent;
using diagram::HorizontalExtent;

DiagramExtent extent_for(const HorizontalExtent& h, double lo, double hi, double s) {
    DiagramExtent e;
    e.xc = (h.H + h.B) / 2;
    e.xw = h.H - h.B;
    e.yc = (lo + hi) * s / 2;
    e.yw = (hi - lo) * s;
    return e;
}

// Starts inverted so that the first value taken sets both ends. A range that took nothing stays
// inverted, and the callers' limits (-1 and 1, or -0.01 and 0.01) then replace it.
struct Range {
    double lo = 1.0E199, hi = -1.0E199;
    void take(double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
};

}  // namespace

// ---------------------------------------------------------------- tables

std::string_view force_component_name(int component) {
    static const char* names[7] = {" Nx ", " Sy ", " Sz ", " Tx ", " My ", " Mz ", "MySy"};
    return component >= 1 && component <= 7 ? names[component - 1] : "    ";
}

std::string_view displacement_component_name(int component) {
    // Four-byte fields: the rotations keep " θx" and so on.
    static const std::string names[6] = {" Ux ",
                                         " Uy ",
                                         " Uz ",
                                         fit_to_width(to_cp932(" θx "), 4),
                                         fit_to_width(to_cp932(" θy "), 4),
                                         fit_to_width(to_cp932(" θz "), 4)};
    // The view points into the static array, so it stays valid after the return.
    return component >= 1 && component <= 6 ? std::string_view(names[component - 1]) : "    ";
}

namespace diagram {

GirderSpan girder_span(const Model& m, int g) {
    GirderSpan s;
    // An unknown girder keeps the default span, first 1 and count 0. Its last() is 0, so loops
    // from first to last() do not run.
    if (!m.GIRDER_FIRST_PANEL.contains(g) || !m.GIRDER_PANEL_COUNT.contains(g)) return s;
    s.first = m.GIRDER_FIRST_PANEL(g);
    s.count = std::max(m.GIRDER_PANEL_COUNT(g), 0);
    if (s.count > 0) s.length = panel_end(m, g, s.last());
    return s;
}

double panel_end(const Model& m, int g, int p) {
    return m.GIRDER_STATION.contains(g, p) ? m.GIRDER_STATION(g, p) : 0.0;
}

double panel_start(const Model& m, int g, const GirderSpan& s, int p) {
    // The first panel is tested by number because its predecessor's station, if the table has one,
    // does not belong to this girder's span.
    return p == s.first ? 0.0 : panel_end(m, g, p - 1);
}

double stored_force(const Model& m, int g, int p, int q, int e) {
    return m.GIRDER_FORCE_RESULT.contains(g, p, q, e) ? m.GIRDER_FORCE_RESULT(g, p, q, e) : 0.0;
}

double stored_displacement(const Model& m, int g, int s, int q, int k) {
    return m.GIRDER_DISP_RESULT.contains(g, s, q, k) ? m.GIRDER_DISP_RESULT(g, s, q, k) : 0.0;
}

// Unused slots hold 0 and are rejected here, which lets the scans walk a partly filled slot array.
bool named_case(const Model& m, int q) { return q >= 1 && q <= m.NUMBER_CASE_NAME; }

int diagram_map(const Model& m, int g, int s) {
    return m.GIRDER_DIAGRAM_MAP.contains(g, s) ? m.GIRDER_DIAGRAM_MAP(g, s) : 0;
}

}  // namespace diagram

// ---------------------------------------------------------------- slots

std::array<int, 4> force_diagram_slots(const Model& model, int case_selector) {
    if (case_selector <= model.NUMBER_CASE_NAME) return {case_selector, 0, 0, 0};
    const auto& x = model.DIAGRAM_CASE_RANGE;
    return {x[0], x[1], x[2], x[3]};
}

std::array<int, 4> displacement_diagram_slots(const Model& model, int case_selector) {
    if (case_selector <= model.NUMBER_CASE_NAME) return {case_selector, 0, 0, 0};
    const auto& x = model.DIAGRAM_CASE_RANGE;
    // The first two entries are shifted down by 2, so 5 and 6 become cases 3 and 4. A first entry
    // of 2 or less would leave no valid case, so the last named case is shown instead.
    if (x[0] <= 2) return {model.NUMBER_CASE_NAME, 0, 0, 0};
    return {x[0] - 2, x[1] - 2, x[2], x[3]};
}

// ---------------------------------------------------------------- scales

ForceDiagramScale find_force_extremes(const Model& model, const GirderViewSelection& selection) {
    using namespace diagram;
    const int g = selection.girder, k = selection.component;
    const GirderSpan span = girder_span(model, g);
    const std::array<int, 4> slots = force_diagram_slots(model, selection.case_selector);
    // Component 7 draws moment and shear together: force 5 is the main curve and force 3 the
    // shear. Adding 6 gives the same force at the panel's other end, hence 11 and 9.
    const int moment_end = k == 7 ? 5 : k;

    Range main, shear;
    for (int slot = 0; slot < 2; ++slot) {
        const int q = slots[static_cast<std::size_t>(slot)];
        if (!named_case(model, q)) continue;
        for (int p = span.first; p <= span.last(); ++p) {
            main.take(stored_force(model, g, p, q, moment_end));
            main.take(stored_force(model, g, p, q, moment_end + 6));
            if (k == 7) {
                shear.take(stored_force(model, g, p, q, 3));
                shear.take(stored_force(model, g, p, q, 9));
            }
        }
    }
    const double mn = main.lo, mx = main.hi;
    double sn = 0.0, sx = 0.0;
    if (k == 7) sn = shear.lo, sx = shear.hi;

    // The shear's magnification brings its extreme to about 90 % of the
    // moment's. The ratio can be as large as a double holds for a tiny shear,
    // so it is truncated in double rather than through a 32-bit integer.
    double magnification = 1.0;
    if (k == 7) {
        double r = 1.0;
        // With mx = 1000 and sx = 70 the ratio is about 12.86. If mn = -500 and sn = -60, the
        // negative side gives about 7.5, which is smaller and wins, so the shear is magnified 7
        // times. The negative side can only lower a ratio the positive side has raised above 1.
        if (sx > 0 && sx < SHEAR_SHARE * mx) r = SHEAR_SHARE * mx / sx;
        if (sn < 0 && SHEAR_SHARE * mn < sn && SHEAR_SHARE * mn / sn < r) r = SHEAR_SHARE * mn / sn;
        magnification = std::max(std::trunc(r), 1.0);
    }

    // Keeping lo at or below -1 and hi at or above 1 makes the divisor hi - lo at least 2, even
    // when all results are zero or no case was read.
    const double lo = std::min(std::min(mn, sn), -1.0);
    const double hi = std::max(std::max(mx, sx), 1.0);
    const HorizontalExtent h = horizontal_extent(span.length, selection.horizontal_divisor);
    // The value range is drawn half as high as the diagram is wide: a width of 38 and values from
    // -90 to 100 give s = 0.1 and a height of 19.
    const double s = 0.5 * (h.H - h.B) / (hi - lo);

    ForceDiagramScale out;
    // The vertical factor enlarges the curves but not the extent, which is built from the plain s.
    out.main_scale = s * selection.vertical_factor;
    out.shear_scale = magnification * s * selection.vertical_factor;
    out.extent = extent_for(h, lo, hi, s);
    return out;
}

DisplacementDiagramScale find_displacement_scale(const Model& model, const GirderViewSelection& selection) {
    using namespace diagram;
    const int g = selection.girder, k = selection.component;
    const GirderSpan span = girder_span(model, g);
    const std::array<int, 4> slots = displacement_diagram_slots(model, selection.case_selector);

    Range range;
    for (int slot = 0; slot < 2; ++slot) {
        const int q = slots[static_cast<std::size_t>(slot)];
        if (!named_case(model, q) || span.count < 1) continue;
        // Displacements sit at the panel ends, one more than there are panels, so the loop runs to
        // first + count. That is why an empty span must be skipped above: it would still read one
        // station.
        for (int s = span.first; s <= span.first + span.count; ++s) range.take(stored_displacement(model, g, s, q, k));
    }
    const double lo = std::min(range.lo, -0.01);
    const double hi = std::max(range.hi, 0.01);
    const HorizontalExtent h = horizontal_extent(span.length, selection.horizontal_divisor);
    const double s = 0.5 * (h.H - h.B) / (hi - lo);

    DisplacementDiagramScale out;
    // The curve gets only the 0.3 share of s, while the extent keeps the full height.
    out.scale = s * DISPLACEMENT_SHARE * selection.vertical_factor;
    out.extent = extent_for(h, lo, hi, s);
    return out;
}

// ---------------------------------------------------------------- casting

int classify_case_name(const Model& model, int slot, int case_number) {
    // An empty slot still gets a class: 1 for slot 3, 2 for the others.
    if (case_number <= 0) return slot == 3 ? 1 : 2;
    if (!model.CASE_NAME.contains(case_number)) return 0;
    static const std::string before_dead = to_cp932("前_[死荷重");
    static const std::string dead = to_cp932("[死荷重");
    static const std::string dead_bl = to_cp932("(死+BL荷重)");
    static const std::string dead_al = to_cp932("(死+AL荷重)");
    const std::string& name = model.CASE_NAME(case_number).padded();
    if (starts_with(name, before_dead)) return 1;
    if (starts_with(name, dead)) return 2;
    if (starts_with(name, dead_bl) || starts_with(name, dead_al)) return 2;
    if (starts_with(name, "-" + dead_bl) || starts_with(name, "-" + dead_al)) return 2;
    return 0;
}

namespace {

// The casting step of part 1 or 2 of panel p (0 where the table has none).
int cast_step(const Model& m, int g, int p, int part) {
    return m.CAST_PANEL_STEP.contains(g, p, part) ? m.CAST_PANEL_STEP(g, p, part) : 0;
}

// R(j): end force e of the case that holds the results up to casting step j.
double step_result(const Model& m, int g, int p, int j, int e) {
    // Step results are cumulative, and a step without a flag, such as step 0, counts as no load.
    if (!m.CAST_STEP_FLAG.contains(j)) return 0.0;
    return diagram::stored_force(m, g, p, m.CAST_STEP_FLAG(j), e);
}

// The share of the casting steps' dead load in class 1 (before composite)
// or 2 (after composite) for a part cast in step s: what was placed before
// that step acted on the steel alone. A part no step names carries the
// step past the last (N + 1) and so counts wholly as before-composite load.
double casting_share(const Model& m, int casting_class, int g, int p, int s, int e) {
    // With N = 3 and cumulative results 10, 25 and 40, a part cast in step 2 gets 10 in class 1
    // and 30 in class 2, together the total of 40. Step 1, or 0 from a missing table entry, puts
    // all 40 in class 2; step 4 puts it all in class 1.
    const int N = m.NUMBER_CASTING_STEP;
    const double total = step_result(m, g, p, N, e);
    if (casting_class == 1) {
        if (s <= 1) return 0.0;
        if (s <= N) return step_result(m, g, p, s - 1, e);
        return total;
    }
    if (s <= 1) return total;
    if (s <= N) return total - step_result(m, g, p, s - 1, e);
    return 0.0;
}

}  // namespace

void get_casting_step_value(const Model& model, int casting_class, int g, int p, double scale, int end_force, int end,
                            double& y, double& y_other) {
    const int own_part = end == 1 ? 1 : 2;
    const int other_part = 3 - own_part;
    const int own_step = cast_step(model, g, p, own_part);
    const int other_step = cast_step(model, g, p, other_part);
    // The incoming y is the ordinate both results build on, so it is saved before y is
    // overwritten. y_other is output only.
    const double base = y;
    y = base + scale * casting_share(model, casting_class, g, p, own_step, end_force);
    // The two values differ only where the panel's parts were cast in different steps, which shows
    // as a jump between y and y_other.
    y_other =
        other_step == own_step ? y : base + scale * casting_share(model, casting_class, g, p, other_step, end_force);
}

}  // namespace ortelan
