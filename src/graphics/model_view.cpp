/*
 * Shows the frame model in its text window and serves the view's own control buttons. The display
 * arrays are built once and the view state is reset from them; a ViewFrame then runs the session
 * and calls back through its hooks. One hook paints model, triad and title, and the others read
 * the shared request flags to leave the view or to turn a click into a display command.
 */
#include "graphics/model_view.h"

#include <algorithm>

#include "graphics/display_commands.h"
#include "graphics/display_constants.h"
#include "graphics/model_drawing.h"
#include "graphics/view_frame.h"
#include "model/request_flags.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

constexpr double INITIAL_ZOOM = 0.6;
// At the cap the number still fits F20.2: 1.0E16 takes 17 digits, the point and two decimals,
// which is 20 characters.
constexpr double TITLE_ZOOM_CAP = 1.0E16;

struct ViewTexts {
    std::string heads[3] = {to_cp932("結果なし  SCALE="), to_cp932("最新結果  SCALE="), to_cp932("古い結果  SCALE=")};
    std::string fatigue_note = to_cp932("  (緑線は疲労設計用T荷重車輪左右側線を示す)");
};

const ViewTexts& texts() {
    static const ViewTexts t;
    return t;
}

}  // namespace

std::string model_view_title(int results_state, double relative_zoom, int fatigue_lanes) {
    const ViewTexts& t = texts();
    // A state outside 0 to 2 takes the nearest head, so 5 counts as 2 and the array is not
    // overrun.
    const int k = std::clamp(results_state, 0, 2);
    std::string title = t.heads[k] + adjust_left(format_line("(F20.2)", {std::min(relative_zoom, TITLE_ZOOM_CAP)}));
    if (fatigue_lanes > 0) title = std::string(trim_right(title)) + t.fatigue_note;
    return cut_to_width(title, 256);
}

void show_model_view(GraphicsState& gs, const Model& model, WorkFileSet& files, const ModelViewRun& run) {
    Platform& p = platform();
    RequestFlags& f = request_flags();
    const int unit = gs.TEXT_WINDOW_UNIT;

    const DisplayModel d = build_display_model(model, run.ANALYSIS_TYPE_3D);
    ViewState v;
    reset_view_state(v, d.points, d.n, INITIAL_ZOOM);

    // With stored results the view gives way once the Model button is off, as happens when another
    // drawing button is clicked; with state 0 it stays.
    auto results_elsewhere = [&] { return run.RESULTS_STATE > 0 && !f.BUTTON_ON[MODEL_BUTTON].load(); };

    ViewFrame frame(gs, files, v);
    frame.hooks.draw = [&] {
        p.set_text_position(unit, 1, 1);
        draw_model_with_labels(gs, model, d, v.screen, v.window);
        draw_axes_triad(gs, v.triad_screen, v.window);
        draw_view_title(gs, v.window,
                        model_view_title(run.RESULTS_STATE, v.zoom / INITIAL_ZOOM, model.NUMBER_FATIGUE_LANE));
    };
    frame.hooks.leaves_after_first_drawing = [&] { return f.EXECUTE_REQUESTED.load() || results_elsewhere(); };
    frame.hooks.leaves_after_mouse_input = [&] { return f.BUTTON_ON[END_BUTTON].load() || results_elsewhere(); };
    // Buttons 8 to 11 turn, pan and zoom; a right click on any of them resets the view.
    frame.hooks.control_buttons = [&] {
        for (int b : {8, 9, 10, 11}) {
            if (!take_control_button(b)) continue;
            const int click = f.BUTTON_CLICK_MODE.load();
            // Click modes 1 and 2 are a left click on the right and left half of the button; any
            // other mode keeps this reset request.
            int request = DISPLAY_ALL_is_Selected;
            if (click == 1 || click == 2) {
                const bool right = click == 1;
                switch (b) {
                    case 8:
                        request = right ? DISPLAY_Z_Rotation_R_is_Selected : DISPLAY_Z_Rotation_L_is_Selected;
                        break;
                    case 9:
                        request = right ? DISPLAY_Translate_UP_is_Selected : DISPLAY_Translate_DN_is_Selected;
                        break;
                    case 10:
                        request = right ? DISPLAY_Translate_R_is_Selected : DISPLAY_Translate_L_is_Selected;
                        break;
                    default:
                        request = right ? DISPLAY_ZOOM_IN_Scale_is_Selected : DISPLAY_ZOOM_OUT_Scale_is_Selected;
                        break;
                }
            }
            request_display_command(request);
            p.clear_window(unit);
            v.stage_reset = false;
            // Button 8 turns the model, so the project and extent stages keep their flags; pan and
            // zoom switch both off.
            if (b != 8) v.stage_project = v.stage_extent = false;
            return ControlAction::Redraw;
        }
        return ControlAction::None;
    };
    frame.run();
}

}  // namespace ortelan
