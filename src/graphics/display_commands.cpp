/*
 * Turns raised display command flags into changes of a ViewState and recomputes the parts of the
 * picture that depend on them. Each command group takes its flags, alters the view direction,
 * turned points, zoom or window offset, and switches on stages; run_redraw_stages then works
 * through reset, projection, extent, window and drawing, each feeding the next. Zooms, pans and
 * turns push an entry on a shared history that the previous-screen command pops. That command
 * undoes a turn by raising the opposite turn's flag, so it has to run before the turns. The stage
 * switches are read here but not cleared after use.
 */
#include "graphics/display_commands.h"

#include <cmath>

#include "model/request_flags.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

constexpr double ZOOM_IN_FACTOR = 1.25;
// Practically the reciprocal of the zoom-in factor, so one step in and one step out return to the
// same zoom.
constexpr double ZOOM_OUT_FACTOR = 0.800000011920929;
// Fraction of the current window's width or height, so a pan step looks equally large at any zoom.
constexpr double PAN_STEP = 0.05000000074505806;
// The mouse input's modes for a zoom rectangle and a pan drag.
constexpr int MOUSE_ZOOM_RECTANGLE_MODE = 1;
constexpr int MOUSE_TRANSLATE_MODE = 2;

std::atomic<bool>& flag(int k) { return request_flags().DISPLAY_COMMAND_FLAGS[static_cast<std::size_t>(k)]; }

// Clears the flag when it is set and names it as the command acted on.
bool take(GraphicsState& gs, int k) {
    if (!flag(k).load()) return false;
    flag(k).store(false);
    gs.LAST_DISPLAY_COMMAND = display_command_name(k);
    return true;
}

void set_pending() { request_flags().MENU_REQUEST_PENDING.store(true); }

void clear_screen(const GraphicsState& gs) { platform().clear_window(gs.TEXT_WINDOW_UNIT); }

// Must be called before the change, since it stores the screen to go back to. When the history is
// full the new entry is dropped and the older ones stay.
void record(ViewState& v, double zoom, double dh, double dv) {
    if (static_cast<int>(v.history.size()) < SCREEN_HISTORY_LIMIT) v.history.push_back({zoom, dh, dv});
}

// Keeps v.view, so a caller sets the new direction before calling. The history goes too, because
// its turn codes and offsets belong to the view being discarded.
void reset_view(ViewState& v) {
    v.turned = v.base;
    v.orientation = base_orientation();
    v.triad = v.orientation;
    v.zoom = v.initial_zoom;
    v.dh = v.dv = 0;
    v.history.clear();
    v.stage_reset = v.stage_project = v.stage_extent = v.stage_window = v.stage_draw = true;
}

// Reads reals in free form from a line typed at (row, column). Null items keep
// the values given. False when nothing can be read or the text does not read.
template <std::size_t N>
bool read_typed_reals(const GraphicsState& gs, int row, int column, std::array<double, N>& values) {
    const std::optional<std::string> line = platform().read_typed_line(gs.TEXT_WINDOW_UNIT, row, column);
    if (!line) return false;
    // Reading into a copy means that a line failing halfway leaves the caller's values untouched.
    std::array<double, N> read = values;
    FreeReader r(*line);
    for (double& x : read) r.next(x);
    if (!r.ok()) return false;
    values = read;
    return true;
}

void write_at(const GraphicsState& gs, int row, int column, const std::string& text) {
    Platform& p = platform();
    p.set_text_position(gs.TEXT_WINDOW_UNIT, row, column);
    p.write_line(gs.TEXT_WINDOW_UNIT, text);
}

const std::string& blanks_58() {
    static const std::string b(58, ' ');
    return b;
}

// 1. Preset view directions.
void run_view_direction(GraphicsState& gs, ViewState& v) {
    static constexpr struct {
        int flag;
        Vector3 vector;
    } presets[] = {
        {DISPLAY_ALL_is_Selected, {1, 1, 1}},  {DISPLAY_XYZ_is_Selected, {-1, 1, 1}},
        {DISPLAY_XY_is_Selected, {0, 0, 1}},   {DISPLAY_XZ_is_Selected, {0, 1, 0}},
        {DISPLAY_YZ_is_Selected, {1, 0, 0}},
    };
    bool any = false;
    for (const auto& pr : presets) any = any || flag(pr.flag).load();
    if (!any) return;
    set_pending();
    // Every raised preset is taken, so none lingers for the next pass; when several are up, the
    // last one in table order decides.
    for (const auto& pr : presets)
        if (take(gs, pr.flag)) v.view = pr.vector;
    clear_screen(gs);
    reset_view(v);
}

// 2. A typed view point.
void run_view_point(GraphicsState& gs, ViewState& v) {
    if (!take(gs, DISPLAY_VIEW_POINT_is_Selected)) return;
    set_pending();
    static const std::string prompt = to_cp932("視点座標入力：X,Y,Z = ");
    static const std::string blank_row(44, ' ');
    // The current view is the starting value, so an empty item in the typed line keeps that
    // coordinate.
    std::array<double, 3> typed = v.view;
    bool read = false;
    for (;;) {
        write_at(gs, 1, 1, prompt);
        if (!read_typed_reals(gs, 1, 22, typed)) break;  // unreadable or ended: the view stays
        // A view point at the origin gives no direction to look from, so the prompt comes back.
        // For example, 0,0,0 is refused while 0,0,1 is accepted.
        if (std::fabs(typed[0]) + std::fabs(typed[1]) + std::fabs(typed[2]) > 1.0E-6) {
            read = true;
            break;
        }
        for (int row = 1; row <= 4; ++row) write_at(gs, row, 1, blank_row);
    }
    // The prompt has to go in both outcomes. An accepted point resets the whole view; otherwise
    // the old picture is just drawn again.
    clear_screen(gs);
    if (read) {
        v.view = typed;
        reset_view(v);
    } else {
        v.stage_window = v.stage_draw = true;
    }
}

// 3. Zoom.
void run_zoom(GraphicsState& gs, ViewState& v, const MousePointsRequest& ask_mouse) {
    // The flags are read before any is taken because the rectangle's flag has to stay up: further
    // down it tells that the window must also move. Each path out of a rectangle request clears
    // it.
    const bool typed = flag(DISPLAY_ZOOM_INPUT_Scale_is_Selected).load();
    const bool rectangle = flag(DISPLAY_ZOOM_IN_mouse_is_Selected).load();
    const bool in = flag(DISPLAY_ZOOM_IN_Scale_is_Selected).load();
    const bool out = flag(DISPLAY_ZOOM_OUT_Scale_is_Selected).load();
    if (!typed && !rectangle && !in && !out) return;
    set_pending();
    const ViewWindow& w = v.window;
    // Whether some request brought a factor: a typed one that reads, a
    // rectangle, a step in or out.
    bool act = in || out;

    if (typed) {
        take(gs, DISPLAY_ZOOM_INPUT_Scale_is_Selected);
        static const std::string prompt = to_cp932("Zoom_Scale入力：          ") + blanks_58();
        write_at(gs, 2, 1, prompt);
        // The last factor is offered as the default, so an empty item repeats it.
        std::array<double, 1> f{v.factor};
        if (read_typed_reals(gs, 2, 22, f)) {
            // A factor near zero would collapse the picture and becomes 1.0. A negative one passes
            // here but is refused by the limit test, where its quotient falls below the bound.
            v.factor = std::fabs(f[0]) <= 1.0E-6 ? 1.0 : f[0];
            act = true;
        }
    }
    if (rectangle) {
        gs.LAST_DISPLAY_COMMAND = display_command_name(DISPLAY_ZOOM_IN_mouse_is_Selected);
        // A rectangle supplied beforehand is used without asking the mouse, and only once, since
        // the mark is cleared next.
        bool have = v.rectangle_given;
        if (!have) have = ask_mouse(MOUSE_ZOOM_RECTANGLE_MODE, v.mouse_p1, v.mouse_p2);
        v.rectangle_given = false;
        Platform& p = platform();
        p.set_line_style(gs.TEXT_WINDOW_UNIT, LINE_SOLID);
        p.set_write_mode(gs.TEXT_WINDOW_UNIT, WriteMode::Plain);
        if (!have) {
            flag(DISPLAY_ZOOM_IN_mouse_is_Selected).store(false);
        } else {
            const double dx = std::fabs(v.mouse_p2.x - v.mouse_p1.x);
            const double dy = std::fabs(v.mouse_p2.y - v.mouse_p1.y);
            // The smaller of the two ratios makes the whole rectangle fit. In a window of 10 by 8
            // a rectangle of 2 by 4 gives 5 and 2, so the factor is 2. A side that is nearly zero
            // is left out, as dividing by it would give a huge factor.
            if (dx >= 1.0E-6) v.factor = (w.x2 - w.x1) / dx;
            if (dy >= 1.0E-6) v.factor = std::min(v.factor, (w.y2 - w.y1) / dy);
            if (v.factor <= 1.0E-6) v.factor = 1.0;
            // Window centre minus rectangle centre. For a window from 0 to 10 and a rectangle from
            // 6 to 8 this is 5 - 7 = -2; subtracting it from dh moves the window by +2 onto the
            // rectangle.
            v.hx = (w.x1 + w.x2) / 2 - (v.mouse_p1.x + v.mouse_p2.x) / 2;
            v.hy = (w.y1 + w.y2) / 2 - (v.mouse_p1.y + v.mouse_p2.y) / 2;
            act = true;
        }
    }
    // A step overrides a typed or rectangle factor of the same pass, and a step out overrides a
    // step in.
    if (take(gs, DISPLAY_ZOOM_IN_Scale_is_Selected)) v.factor = ZOOM_IN_FACTOR;
    if (take(gs, DISPLAY_ZOOM_OUT_Scale_is_Selected)) v.factor = ZOOM_OUT_FACTOR;
    if (!act) {
        // Typed text that does not read, or no rectangle came: the view stays.
        if (typed) {
            clear_screen(gs);  // the prompt goes
            v.stage_window = v.stage_draw = true;
        }
        return;
    }

    // 3.5 The limit.
    const double m = std::min(w.x2 - w.x1, w.y2 - w.y1);
    // Bounds the factor by the window's shorter side m. With m = 6 and an initial zoom of 0.6 the
    // quotient is 10 / factor, so factors from 10,000,000 up are refused, and that number is the
    // one shown in the message.
    if (m / v.initial_zoom / v.factor <= 1.0E-6) {
        flag(DISPLAY_ZOOM_IN_mouse_is_Selected).store(false);
        static const std::string too_large = to_cp932("Zoom_Scale入力値が大きすぎる．<");
        const double largest = std::trunc(m / v.initial_zoom * 1.0E6);
        write_at(gs, 2, 1, free_line({too_large, static_cast<long long>(largest)}));
        // The refused factor must not come back as the default of the next typed zoom. Returning
        // before clear_screen leaves the message on display.
        v.factor = 1.0;
        return;
    }
    // Saved after the limit test, so a refused zoom leaves no entry, and before zoom and offsets
    // change.
    record(v, v.zoom, v.dh, v.dv);
    v.zoom *= v.factor;
    if (flag(DISPLAY_ZOOM_IN_mouse_is_Selected).load()) {
        v.dh -= v.hx;
        v.dv -= v.hy;
        flag(DISPLAY_ZOOM_IN_mouse_is_Selected).store(false);
    }
    clear_screen(gs);
    v.stage_window = v.stage_draw = true;
}

// 4. Translate.
void run_translate(GraphicsState& gs, ViewState& v, const MousePointsRequest& ask_mouse) {
    static constexpr int flags[] = {DISPLAY_Translate_INPUT_mouse_is_Selected, DISPLAY_Translate_INPUT_Scale_is_Selected,
                                    DISPLAY_Translate_UP_is_Selected,          DISPLAY_Translate_DN_is_Selected,
                                    DISPLAY_Translate_L_is_Selected,           DISPLAY_Translate_R_is_Selected};
    bool any = false;
    for (int k : flags) any = any || flag(k).load();
    if (!any) return;
    set_pending();
    const ViewWindow& w = v.window;
    bool act = false;
    if (take(gs, DISPLAY_Translate_INPUT_mouse_is_Selected)) {
        bool have = v.drag_given;
        if (!have) have = ask_mouse(MOUSE_TRANSLATE_MODE, v.mouse_p1, v.mouse_p2);
        v.drag_given = false;
        if (have) {
            // hx and hy say how far the picture is to move, which for a drag is the mouse's own
            // path.
            v.hx = v.mouse_p2.x - v.mouse_p1.x;
            v.hy = v.mouse_p2.y - v.mouse_p1.y;
            act = true;
        }
    }
    if (take(gs, DISPLAY_Translate_INPUT_Scale_is_Selected)) {
        static const std::string prompt = to_cp932("Translate scale (DH,DV) 入力：  ") + blanks_58();
        write_at(gs, 2, 1, prompt);
        // The last shift is the default, so an empty item keeps its component.
        std::array<double, 2> h{v.hx, v.hy};
        if (read_typed_reals(gs, 2, 29, h)) {
            v.hx = h[0];
            v.hy = h[1];
            act = true;
        }
    }
    // The steps assign the shift instead of adding to it, so with several requests in one pass the
    // last one handled decides, and a single history entry covers them.
    if (take(gs, DISPLAY_Translate_UP_is_Selected)) {
        v.hx = 0;
        v.hy = PAN_STEP * (w.y2 - w.y1);
        act = true;
    }
    if (take(gs, DISPLAY_Translate_DN_is_Selected)) {
        v.hx = 0;
        v.hy = -PAN_STEP * (w.y2 - w.y1);
        act = true;
    }
    if (take(gs, DISPLAY_Translate_L_is_Selected)) {
        v.hx = -PAN_STEP * (w.x2 - w.x1);
        v.hy = 0;
        act = true;
    }
    if (take(gs, DISPLAY_Translate_R_is_Selected)) {
        v.hx = PAN_STEP * (w.x2 - w.x1);
        v.hy = 0;
        act = true;
    }
    // Done even when no shift came, because a prompt may be standing on the picture.
    clear_screen(gs);
    v.stage_window = v.stage_draw = true;
    if (!act) return;  // no drag came, or the typed text did not read: the view stays
    record(v, v.zoom, v.dh, v.dv);
    // The window moves against the picture. For a window 8 high, a step up gives hy = 0.4 and
    // lowers dv by 0.4, so the picture rises.
    v.dh -= v.hx;
    v.dv -= v.hy;
}

// 5. Previous screen. Without `replay_turns` an entry that holds no zoom
// (a turn's code, or a zoom of 0 or below) is dropped without effect.
void run_previous_screen(GraphicsState& gs, ViewState& v, bool replay_turns = true) {
    if (!take(gs, DISPLAY_previous_screen_is_Selected)) return;
    set_pending();
    if (v.history.empty()) return;
    const ScreenHistoryEntry e = v.history.back();
    v.history.pop_back();
    // Zoom and pan entries hold the complete former zoom and offset, so they are put back
    // directly. Turns share the list by storing a negative code in the zoom field.
    if (e.zoom > 0) {
        v.zoom = e.zoom;
        v.dh = e.dh;
        v.dv = e.dv;
        clear_screen(gs);
        v.stage_window = v.stage_draw = true;
        return;
    }
    if (!replay_turns) return;
    // Tells run_turns not to record the undoing turn; otherwise going back twice would just swing
    // to and fro.
    v.replaying = true;
    const int code = static_cast<int>(std::lround(e.zoom));
    // The tens digit is the axis and the units digit the direction: 1 for a positive turn (L), 2
    // for a negative one (R). Each case raises the opposite flag, so -31, an L turn about the
    // third axis, is undone by Z R.
    switch (code) {
    case -11: flag(DISPLAY_X_Rotation_R_is_Selected).store(true); break;
    case -12: flag(DISPLAY_X_Rotation_L_is_Selected).store(true); break;
    case -21: flag(DISPLAY_Y_Rotation_R_is_Selected).store(true); break;
    case -22: flag(DISPLAY_Y_Rotation_L_is_Selected).store(true); break;
    case -31: flag(DISPLAY_Z_Rotation_R_is_Selected).store(true); break;
    case -32: flag(DISPLAY_Z_Rotation_L_is_Selected).store(true); break;
    // No turn follows an unknown code, so the mark is withdrawn; left set, it would keep the next
    // real turn out of the history.
    default: v.replaying = false; break;
    }
}

// 6. Turns about the model's own axes.
void run_turns(GraphicsState& gs, ViewState& v) {
    static constexpr int plus[4] = {0, DISPLAY_X_Rotation_L_is_Selected, DISPLAY_Y_Rotation_L_is_Selected,
                                    DISPLAY_Z_Rotation_L_is_Selected};
    static constexpr int minus[4] = {0, DISPLAY_X_Rotation_R_is_Selected, DISPLAY_Y_Rotation_R_is_Selected,
                                     DISPLAY_Z_Rotation_R_is_Selected};
    for (int k = 1; k <= 3; ++k) {
        // When both directions of an axis are raised, the positive one is done and the negative
        // flag stays up for a later pass.
        const bool up = flag(plus[k]).load();
        if (!up && !flag(minus[k]).load()) continue;
        set_pending();
        // A positive turn about axis 3 is stored as -(30 + 1) = -31. This numbering must match the
        // cases in run_previous_screen.
        if (static_cast<int>(v.history.size()) < SCREEN_HISTORY_LIMIT && !v.replaying)
            v.history.push_back({static_cast<double>(-(10 * k + (up ? 1 : 2))), 0, 0});
        v.replaying = false;
        const double theta = up ? TURN_STEP : -TURN_STEP;
        take(gs, up ? plus[k] : minus[k]);
        // The axis is taken from the current orientation, so turns follow the model as already
        // turned. All points and the other two axes use this same copy.
        const Vector3 axis = v.orientation[static_cast<std::size_t>(k - 1)];
        for (int i = 1; i <= v.n; ++i) {
            Vector3 pt{v.turned(i, 1), v.turned(i, 2), v.turned(i, 3)};
            rotate_view_point(theta, axis, pt);
            for (int c = 0; c < 3; ++c) v.turned(i, c + 1) = pt[static_cast<std::size_t>(c)];
        }
        // The turning axis itself is skipped, since a turn about it leaves it unchanged and
        // computing it would only add rounding.
        for (int r = 0; r < 3; ++r)
            if (r != k - 1) rotate_view_point(theta, axis, v.orientation[static_cast<std::size_t>(r)]);
        v.triad = v.orientation;
        clear_screen(gs);
        // stage_reset is left alone, because setting it would undo the turn. The extent is needed
        // again as the projected outline changes.
        v.stage_project = v.stage_extent = v.stage_window = v.stage_draw = true;
    }
}

}  // namespace

// The position in the table is the command's number, so the order must follow the DISPLAY_
// constants. Numbers outside the range give the empty name.
const std::string& display_command_name(int k) {
    static const std::array<std::string, NUMBER_DISPLAY_COMMANDS + 1> names = {
        "",
        "DISPLAY_previous_screen_is_Selected",
        "DISPLAY_ZOOM_IN_mouse_is_Selected",
        "DISPLAY_Translate_INPUT_mouse_is_Selected",
        "DISPLAY_ZOOM_IN_Scale_is_Selected",
        "DISPLAY_ZOOM_OUT_Scale_is_Selected",
        "DISPLAY_Translate_UP_is_Selected",
        "DISPLAY_Translate_DN_is_Selected",
        "DISPLAY_Translate_L_is_Selected",
        "DISPLAY_Translate_R_is_Selected",
        "DISPLAY_X_Rotation_L_is_Selected",
        "DISPLAY_Y_Rotation_L_is_Selected",
        "DISPLAY_Z_Rotation_L_is_Selected",
        "DISPLAY_X_Rotation_R_is_Selected",
        "DISPLAY_Y_Rotation_R_is_Selected",
        "DISPLAY_Z_Rotation_R_is_Selected",
        "DISPLAY_ZOOM_INPUT_Scale_is_Selected",
        "DISPLAY_Translate_INPUT_Scale_is_Selected",
        "DISPLAY_ROTATION_INPUT_Scale_is_Selected",
        "DISPLAY_XY_is_Selected",
        "DISPLAY_XZ_is_Selected",
        "DISPLAY_YZ_is_Selected",
        "DISPLAY_ALL_is_Selected",
        "DISPLAY_XYZ_is_Selected",
        "DISPLAY_VIEW_POINT_is_Selected",
    };
    return names[static_cast<std::size_t>(k >= 1 && k <= NUMBER_DISPLAY_COMMANDS ? k : 0)];
}

void clear_display_requests() {
    for (int k = 1; k <= NUMBER_DISPLAY_COMMANDS; ++k) flag(k).store(false);
}

void request_display_command(int k) { flag(k).store(true); }

// Looks the stored name up among the commands and raises the matching flag. An empty or unknown
// name raises nothing.
void repeat_last_display_command(const GraphicsState& gs) {
    const std::string_view last = trim_right(gs.LAST_DISPLAY_COMMAND);
    for (int k = 1; k <= NUMBER_DISPLAY_COMMANDS; ++k)
        if (last == display_command_name(k)) {
            flag(k).store(true);
            return;
        }
}

// X and Y point backwards to agree with display points stored as (-X, -Y, Z); the triad and the
// turning axes would otherwise not match the model.
std::array<Vector3, 3> base_orientation() { return {Vector3{-1, 0, 0}, Vector3{0, -1, 0}, Vector3{0, 0, 1}}; }

// Prepares the state for a new point table and leaves every stage off, unlike reset_view, so the
// caller has to switch on what is to be drawn. The extent, window and half_extent are not touched.
void reset_view_state(ViewState& v, const Mat<double>& base, int n, double initial_zoom) {
    v.n = n;
    v.base = base;
    v.turned = base;
    v.screen.resize(std::max(n, 1), 3);
    v.triad_screen.resize(3, 3);
    v.orientation = base_orientation();
    v.triad = v.orientation;
    v.view = {1, 1, 1};
    v.initial_zoom = initial_zoom;
    v.zoom = initial_zoom;
    v.dh = v.dv = 0;
    v.factor = 1.0;
    v.hx = v.hy = 0;
    v.rectangle_given = v.drag_given = false;
    v.history.clear();
    v.replaying = false;
    v.stage_reset = v.stage_project = v.stage_extent = v.stage_window = v.stage_draw = false;
}

// The order matters: turned points give the screen points, these the extent, the extent with zoom
// and offsets the window, and the drawing uses them all. A skipped stage reuses the result of an
// earlier pass, so a change must switch on each later stage that depends on it.
void run_redraw_stages(GraphicsState& gs, ViewState& v, const std::function<void()>& draw) {
    if (v.stage_reset) {
        v.turned = v.base;
        v.triad = base_orientation();
    }
    if (v.stage_project) {
        Mat<double> input = v.turned;
        if (v.screen.extent(1) < std::max(v.n, 1)) v.screen.resize(std::max(v.n, 1), 3);
        project_points_to_view(v.n, v.view[0], v.view[1], v.view[2], input, v.screen);
        // The triad goes through the same projection as the points, so its three axes show the
        // directions of the picture.
        Mat<double> triad(3, 3);
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) triad(r, c) = v.triad[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
        project_points_to_view(3, v.view[0], v.view[1], v.view[2], triad, v.triad_screen);
    }
    if (v.stage_extent) v.extent = v.half_extent ? find_half_points_extent(v.screen, v.n) : find_points_extent(v.screen, v.n);
    if (v.stage_window)
        v.window = set_view_window(gs, v.zoom, v.extent.cx, v.extent.cy, v.dh, v.dv, v.extent.wx, v.extent.wy);
    if (v.stage_draw && draw) draw();
}

// Runs neither the turns nor the redraw stages. Turn codes are therefore not replayed, as no one
// here would take the flags they raise.
void run_plane_command_groups(GraphicsState& gs, ViewState& v, const MousePointsRequest& ask_mouse) {
    run_zoom(gs, v, ask_mouse);
    run_translate(gs, v, ask_mouse);
    run_previous_screen(gs, v, false);
}

void run_display_command_pass(GraphicsState& gs, ViewState& v, const MousePointsRequest& ask_mouse,
                              const std::function<void()>& draw) {
    // View directions come first because they reset zoom, offsets and history; a zoom or pan of
    // the same pass then builds on the new view. All groups finish before the stages run, so
    // several commands share one redraw.
    run_view_direction(gs, v);
    run_view_point(gs, v);
    run_zoom(gs, v, ask_mouse);
    run_translate(gs, v, ask_mouse);
    run_previous_screen(gs, v);
    run_turns(gs, v);
    run_redraw_stages(gs, v, draw);
}

}  // namespace ortelan
