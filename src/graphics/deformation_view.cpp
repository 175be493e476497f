/*
 * Shows a load case by building one point table, base nodes first and their displacements after
 * them, and handing it to a ViewFrame whose hooks draw, read the control buttons and advance the
 * animation. The hooks share the display model, view state, scale and shown case by reference, so
 * a button changes one of these and then sets the stage switches that decide how much is
 * recomputed. Turn and zoom buttons only raise display command flags. The scale is kept out of the
 * points and applied while drawing, so changing it needs no new projection.
 */
#include "graphics/deformation_view.h"

#include <algorithm>
#include <cmath>

#include "graphics/display_commands.h"
#include "graphics/display_constants.h"
#include "graphics/view_frame.h"
#include "model/request_flags.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

constexpr double INITIAL_ZOOM = 0.6;
// The views' constants are single-precision values, widened.
constexpr double SCALE_STEP = static_cast<double>(1.2f);
constexpr double TWO_DECIMALS_ABOVE = static_cast<double>(0.1f);
constexpr double ONE_DECIMAL_ABOVE = 1.0;
// Floor for repeated scaling down: a scale that reached zero could not be brought back by
// multiplication.
constexpr double SMALLEST_SCALE = 1.0E-20;
// With steps of 1.2 the factor climbs to about 18.5 in 16 frames; the 17th step would give about
// 22.2, so it returns to 1.0 instead.
constexpr double ANIMATION_FACTOR_LIMIT = 20.0;
constexpr int ANIMATION_FRAMES = 100;
constexpr int ANIMATE_BUTTON = 9;
constexpr int CASE_BUTTON = 8;
constexpr int TURN_BUTTON = 7;
constexpr int SCALE_BUTTON = 10;
constexpr int ZOOM_BUTTON = 11;

struct ViewTexts {
    std::string heads[3] = {to_cp932("変形結果なし  SCALE="), to_cp932("変形最新結果  SCALE="),
                            to_cp932("変形古い結果  SCALE=")};
    std::string case_text = "  Load case = ";
    std::string casting_note = to_cp932("  「死荷重に床版打設荷重を含みません.」");
};

const ViewTexts& texts() {
    static const ViewTexts t;
    return t;
}

// The position c must lie inside CASE_NAME; both callers stay within 1 to NUMBER_CASE_NAME.
bool combination_name(const Model& m, int c) {
    const std::string& name = m.CASE_NAME(c).padded();
    return !name.empty() && name[0] == '-';
}

// The trimmed name of the shown case; blank for a position outside the table.
std::string_view shown_case_name(const Model& m, int c) {
    if (c < 1 || c > m.NUMBER_CASE_NAME || c > m.CASE_NAME.extent()) return {};
    return m.CASE_NAME(c).trimmed();
}

// Truncation toward zero to a whole number of 1 / `per_unit` (100: two
// decimals), in double arithmetic so that no size of the scale leaves the
// range of the arithmetic.
double truncated(double v, double per_unit) { return std::trunc(v * per_unit) / per_unit; }

// Truncates in two stages, the second testing the value already cut. One step up from 1.2 gives
// 1.44, then 1.4; one step down from there gives 1.16, then 1.1, so a step up and a step down need
// not cancel. Scales up to about 0.1 keep all their digits, since two decimals would soon reduce
// them to zero.
double truncated_scale(double s) {
    if (s > TWO_DECIMALS_ABOVE) {
        s = truncated(s, 100);
        if (s > ONE_DECIMAL_ABOVE) s = truncated(s, 10);
    }
    return s;
}

// The animation of one entry of the view: the factor runs 1.2, 1.44, ...
// (back to 1.0 beyond 20) over the scale saved at the first frame.
struct Animation {
    double factor = 1.0;
    int frames = 0;
    double first_scale = 0;
};

}  // namespace

// With ten names and the last "-" at position 9 the result is 6; with it at position 3 the result
// is 10, because 3 - 3 is no valid case. Without named cases it is 0, which shown_case_name turns
// into a blank.
int initial_shown_case(const Model& m) {
    for (int k = m.NUMBER_CASE_NAME; k >= 1; --k)
        if (combination_name(m, k)) return k > 3 ? k - 3 : m.NUMBER_CASE_NAME;
    return m.NUMBER_CASE_NAME;
}

int step_shown_case(const Model& m, int shown_case, int direction) {
    const int n = m.NUMBER_CASE_NAME;
    int c = shown_case;
    // From a case inside the table, n steps end on the starting case itself, so the loop ends even
    // when each name begins with "-". With four names and a "-" at 2, stepping up from 1 gives 3.
    for (int examined = 0; examined < n; ++examined) {
        c += direction;
        if (c > n) c = 1;
        if (c < 1) c = n;
        if (!combination_name(m, c)) return c;
    }
    return shown_case;
}

double larger_deformation_scale(double s) { return truncated_scale(s * SCALE_STEP); }

double smaller_deformation_scale(double s) { return std::max(truncated_scale(s / SCALE_STEP), SMALLEST_SCALE); }

std::string deformation_view_title(int results_state, double scale, std::string_view case_name, bool casting_note) {
    const ViewTexts& t = texts();
    // Clamping keeps the index inside the three heads for an unexpected state.
    const int k = std::clamp(results_state, 0, 2);
    std::string title = t.heads[k];
    title += trim_right(adjust_left(format_line("(F20.2)", {100 * scale})));
    title += t.case_text;
    title += trim_right(case_name);
    // Trimming first drops the blank that the case text leaves behind an empty name; the note
    // brings its own two leading blanks.
    if (casting_note) title = std::string(trim_right(title)) + t.casting_note;
    return cut_to_width(title, 256);
}

DisplayModel build_deformation_display(const Model& m, int shown_case) {
    DisplayModel d;
    const int nn = m.NUMBER_NODE, ne = m.NUMBER_ELEMENT;
    d.n = 2 * nn;
    d.m = ne;
    d.points.resize(std::max(d.n, 1), 3);
    d.point_flag.resize(std::max(d.n, 1));
    d.segments.resize(std::max(d.m, 1), 3);
    d.segment_nodes.resize(std::max(d.m, 1));
    d.segment_flag.resize(std::max(d.m, 1));
    d.line_last_point.resize(1);
    d.line_last_segment.resize(1);

    const Cube<double>& r = m.DISPLAY_NODE_RESULT;
    // The result table may be smaller than the model or the case count, so the case is checked
    // here and each node row again in the loop.
    const bool case_in_table = shown_case >= 1 && shown_case <= r.extent(2) && r.extent(3) >= 3;
    for (int i = 1; i <= nn; ++i) {
        // X and Y change sign, a half turn about Z. The displacements below need the same signs,
        // or the deformed shape would lean the wrong way.
        d.points(i, 1) = -m.NODE_COORD(i, 1);
        d.points(i, 2) = -m.NODE_COORD(i, 2);
        d.points(i, 3) = m.NODE_COORD(i, 3);
        d.point_flag(i) = m.NODE_UNUSED(i);
        d.point_flag(nn + i) = LOGICAL_FALSE;
        if (case_in_table && i <= r.extent(1)) {
            d.points(nn + i, 1) = -r(i, shown_case, 1);
            d.points(nn + i, 2) = -r(i, shown_case, 2);
            d.points(nn + i, 3) = r(i, shown_case, 3);
        }
    }
    for (int e = 1; e <= ne; ++e) {
        for (int k = 1; k <= 3; ++k) d.segments(e, k) = m.ELEMENT_NODES(e, k);
        d.segment_nodes(e) = 2;
    }
    mark_orientation_only_nodes(m, d);
    return d;
}

void show_deformation_view(GraphicsState& gs, const Model& model, WorkFileSet& files, int results_state,
                           double& deformation_scale, int& shown_case) {
    Platform& p = platform();
    RequestFlags& f = request_flags();
    const int unit = gs.TEXT_WINDOW_UNIT;
    double& s = deformation_scale;
    const bool casting_note = model.CASTING_STATE_PRESENT && model.NUMBER_CASTING_STEP > 0;

    DisplayModel d;
    ViewState v;
    // The window fits the undeformed shape, whatever the scale.
    v.half_extent = true;
    // Also drops turns, zoom and screen history. reset_view_state leaves half_extent alone, so
    // setting it once is enough.
    auto start_picture = [&] {
        d = build_deformation_display(model, shown_case);
        reset_view_state(v, d.points, d.n, INITIAL_ZOOM);
    };
    start_picture();
    Animation animation;

    ViewFrame frame(gs, files, v);
    // Evaluated afresh at each call, because the flags can change while the view is running.
    auto shown_elsewhere = [&] { return f.EXECUTE_REQUESTED.load() || !f.BUTTON_ON[DEFORMATION_BUTTON].load(); };
    frame.hooks.draw = [&] {
        p.set_text_position(unit, 1, 1);
        draw_deformed_shape(gs, model, s, d, v.screen, v.window);
        draw_axes_triad(gs, v.triad_screen, v.window);
        draw_view_title(gs, v.window,
                        deformation_view_title(results_state, s, shown_case_name(model, shown_case), casting_note));
        // Every frame of an animation is shown before the next one is drawn.
        if (animation.frames > 0) p.present_picture(unit);
    };
    frame.hooks.leaves_after_first_drawing = shown_elsewhere;
    frame.hooks.leaves_after_mouse_input = [&] { return shown_elsewhere() || f.BUTTON_ON[END_BUTTON].load(); };
    // Click mode 1 steps forward or up, 2 backward or down, and any other mode resets. At most one
    // button is handled per call, in the order tested here.
    frame.hooks.control_buttons = [&] {
        const int click = f.BUTTON_CLICK_MODE.load();
        const bool right_half = click == 1;
        const bool reset = click != 1 && click != 2;  // the right mouse button
        if (take_control_button(CASE_BUTTON)) {
            shown_case = reset ? initial_shown_case(model) : step_shown_case(model, shown_case, right_half ? 1 : -1);
            // A fresh picture of the case; the scale and the animation stay.
            p.clear_window(unit);
            start_picture();
            return ControlAction::FreshStart;
        }
        if (take_control_button(TURN_BUTTON)) {
            request_display_command(reset        ? DISPLAY_ALL_is_Selected
                                    : right_half ? DISPLAY_Z_Rotation_R_is_Selected
                                                 : DISPLAY_Z_Rotation_L_is_Selected);
            p.clear_window(unit);
            // A set stage_reset would put the base points back and lose earlier turns. The turn
            // command switches on the stages it needs, and the reset command sets stage_reset
            // again itself.
            v.stage_reset = false;
            return ControlAction::Redraw;
        }
        if (take_control_button(SCALE_BUTTON)) {
            s = reset ? 1.0 : right_half ? larger_deformation_scale(s) : smaller_deformation_scale(s);
            // The magnification is applied in the drawing: no new projection.
            v.stage_reset = v.stage_project = false;
            v.stage_extent = v.stage_window = v.stage_draw = true;
            p.clear_window(unit);
            return ControlAction::Redraw;
        }
        if (take_control_button(ZOOM_BUTTON)) {
            request_display_command(reset        ? DISPLAY_ALL_is_Selected
                                    : right_half ? DISPLAY_ZOOM_IN_Scale_is_Selected
                                                 : DISPLAY_ZOOM_OUT_Scale_is_Selected);
            p.clear_window(unit);
            // A zoom leaves the projected points and their extent valid; the command switches on
            // the window and drawing stages. A reset goes through the full view reset and switches
            // on all of them.
            v.stage_reset = v.stage_project = v.stage_extent = false;
            return ControlAction::Redraw;
        }
        return ControlAction::None;
    };
    // The animation draws its frames one pass after the other without waiting
    // for the mouse, then the shape once more at the scale it started from.
    frame.hooks.between_passes = [&] {
        if (!f.BUTTON_ON[ANIMATE_BUTTON].load()) return false;
        // Each frame is computed from this saved scale, not from the previous frame's, so
        // truncation and rounding do not build up and the exact starting scale can be restored.
        if (animation.frames == 0) animation.first_scale = s;
        animation.factor *= SCALE_STEP;
        if (animation.factor > ANIMATION_FACTOR_LIMIT) animation.factor = 1.0;
        ++animation.frames;
        s = animation.first_scale * animation.factor;
        // The 101st call ends the animation: it restores the scale, releases the button and still
        // returns true, so the shape is drawn once more. Setting frames to zero also makes the
        // draw hook skip its extra present_picture.
        if (animation.frames > ANIMATION_FRAMES) {
            s = animation.first_scale;
            f.BUTTON_ON[ANIMATE_BUTTON].store(false);
            animation.frames = 0;
        }
        v.stage_extent = v.stage_window = v.stage_draw = true;
        p.clear_window(unit);
        return true;
    };
    // The hooks refer to locals of this function, so they are valid only while this call runs.
    frame.run();
}

}  // namespace ortelan
