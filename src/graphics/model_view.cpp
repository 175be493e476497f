#include "graphics/model_view.h"

#include <algorithm>

#include "graphics/display_commands.h"
#include "graphics/display_constants.h"
#include "graphics/font_dialog.h"
#include "graphics/model_drawing.h"
#include "graphics/mouse_input.h"
#include "model/request_flags.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

constexpr double INITIAL_ZOOM = 0.6;
constexpr double TITLE_ZOOM_CAP = 1.0E16;
constexpr double TITLE_SHIFT = 0.2000000029802322;

struct ViewTexts {
    std::string heads[3] = {to_cp932("結果なし  SCALE="), to_cp932("最新結果  SCALE="), to_cp932("古い結果  SCALE=")};
    std::string fatigue_note = to_cp932("  (緑線は疲労設計用T荷重車輪左右側線を示す)");
    std::string editor_open = to_cp932("Japaness/English   メモ帳終了してください！！！！！！");
    std::string language = "Japaness/English";
};

const ViewTexts& texts() {
    static const ViewTexts t;
    return t;
}

void set_view_items(bool enabled) {
    Platform& p = platform();
    p.set_menu_enabled(DISPLAY_MENU, 0, true);
    if (enabled)
        for (int item = FIRST_VIEW_ITEM; item <= LAST_VIEW_ITEM; ++item) p.set_menu_enabled(DISPLAY_MENU, item, true);
}

void grey_display_menu() { platform().set_menu_enabled(DISPLAY_MENU, 0, false); }

}  // namespace

std::string model_view_title(int results_state, double relative_zoom, int fatigue_lanes) {
    const ViewTexts& t = texts();
    const int k = std::clamp(results_state, 0, 2);
    std::string title = t.heads[k] + adjust_left(format_line("(F20.2)", {std::min(relative_zoom, TITLE_ZOOM_CAP)}));
    if (fatigue_lanes > 0) title = std::string(trim_right(title)) + t.fatigue_note;
    return cut_to_width(title, 256);
}

void show_check_listing_from_view(GraphicsState& gs, const WorkFileSet& files) {
    Platform& p = platform();
    if (gs.LANGUAGE_MENU_PRESENT) p.set_menu_text(LANGUAGE_MENU, 0, texts().editor_open);
    const std::string path(trim(files.WORK_FILE_NAME_TEXT[WF_CHK]));
    if (!path.empty()) p.run_editor_and_wait(path);
    if (gs.LANGUAGE_MENU_PRESENT) p.set_menu_text(LANGUAGE_MENU, 0, texts().language);
    request_flags().CHECK_LISTING_REQUESTED.store(false);
}

void show_model_view(GraphicsState& gs, const Model& model, WorkFileSet& files, const ModelViewRun& run) {
    Platform& p = platform();
    RequestFlags& f = request_flags();
    const int unit = gs.TEXT_WINDOW_UNIT;

    // Entry 1-2.
    const DisplayModel d = build_display_model(model, run.ANALYSIS_TYPE_3D);
    clear_display_requests();
    set_view_items(true);
    ViewState v;
    reset_view_state(v, d.points, d.n, INITIAL_ZOOM);

    auto draw = [&] {
        p.set_text_position(unit, 1, 1);
        draw_model_with_labels(gs, model, d, v.screen, v.window);
        draw_axes_triad(gs, v.triad_screen, v.window);
        p.set_text_colour(unit, TEXT_COLOUR);
        const std::string title = model_view_title(run.RESULTS_STATE, v.zoom / INITIAL_ZOOM, model.NUMBER_FATIGUE_LANE);
        gs.WINDOW_SIZE = p.window_size(unit);
        const ViewWindow& w = v.window;
        const double M = std::max(w.x2 - w.x1, w.y2 - w.y1);
        const double rows = gs.WINDOW_SIZE.text_rows + 5;
        p.move_to(unit, w.x1 + TITLE_SHIFT * M / rows, w.y2 - M / rows);
        p.draw_text(unit, std::string(trim_right(title)));
        p.set_text_colour(unit, ERROR_TEXT_COLOUR);
        p.set_text_cursor(unit, true);
    };

    // Entry 3-5.
    p.set_text_colour(unit, ERROR_TEXT_COLOUR);
    p.clear_window(unit);
    compute_view_pixel_size(gs);
    p.set_viewport(unit, 0, 0, pixel_int(gs.VIEW_PIXEL_WIDTH), pixel_int(gs.VIEW_PIXEL_HEIGHT));
    v.stage_project = v.stage_extent = v.stage_window = v.stage_draw = true;
    run_redraw_stages(gs, v, draw);
    double known_width = gs.VIEW_PIXEL_WIDTH, known_height = gs.VIEW_PIXEL_HEIGHT;

    auto leave = [&] { grey_display_menu(); };
    auto results_elsewhere = [&] { return run.RESULTS_STATE > 0 && !f.BUTTON_ON[MODEL_BUTTON].load(); };

    // Entry 6.
    if (f.EXECUTE_REQUESTED.load() || results_elsewhere()) return leave();

    // The mouse input in a mode, with the drawing area's size as last known.
    auto mouse_input = [&](int mode) {
        ViewMouseInput io;
        io.mode = mode;
        io.pixel_width = known_width;
        io.pixel_height = known_height;
        get_view_mouse_input(gs, io, v.window);
        known_width = io.pixel_width;
        known_height = io.pixel_height;
        return io;
    };
    auto ask_mouse = [&](int mode, WindowPoint& p1, WindowPoint& p2) {
        const ViewMouseInput io = mouse_input(mode);
        const bool done = mode == MOUSE_ZOOM_RECTANGLE ? io.rectangle_done : io.drag_done;
        if (done) {
            p1 = io.p1;
            p2 = io.p2;
        }
        return done;
    };

    bool from_step_2 = false;
    for (;;) {
        // 1.
        if (!from_step_2) {
            f.MENU_REQUEST_PENDING.store(true);
            v.stage_reset = v.stage_project = v.stage_extent = v.stage_window = v.stage_draw = false;
        }
        from_step_2 = false;

        // 2. Stop.
        if (f.STOP_REQUESTED.load()) {
            f.INPUT_OPEN.store(false);
            files.close_all();
            gs.WINDOW_SIZE = p.window_size(unit);
            p.set_text_position(unit, std::max(gs.WINDOW_SIZE.text_rows, 1), 1);
            p.write_line(unit, free_line({"Terminated  by user"}));
            gs.LAST_DISPLAY_COMMAND = "Stop_Calculation_is_Selected";
            return leave();
        }

        // 3. Fonts.
        if (f.FONT_DIALOG_REQUESTED.load()) {
            f.FONT_DIALOG_REQUESTED.store(false);
            gs.LAST_DISPLAY_COMMAND = "nothing";
            // The dialog writes into an empty window, not over the drawing.
            p.clear_window(unit);
            edit_font_and_colour(gs);
            p.clear_window(unit);
            v.stage_window = v.stage_draw = true;
        }

        // 4. The command pass.
        run_display_command_pass(gs, v, ask_mouse, draw);

        // 5. The mouse.
        f.MENU_REQUEST_PENDING.store(false);
        const ViewMouseInput io = mouse_input(MOUSE_FREE);
        p.set_line_style(unit, LINE_SOLID);
        p.set_write_mode(unit, WriteMode::Plain);

        // 6.
        if (f.BUTTON_ON[END_BUTTON].load() || results_elsewhere()) return leave();

        // 7. The check listing.
        if (f.CHECK_LISTING_REQUESTED.load()) show_check_listing_from_view(gs, files);

        // 8.
        if (f.EXECUTE_REQUESTED.load()) return leave();

        // 9. Control buttons.
        bool button = false;
        for (int b : {8, 9, 10, 11}) {
            auto& on = f.BUTTON_ON[static_cast<std::size_t>(b)];
            if (!on.load()) continue;
            on.store(false);
            const int click = f.BUTTON_CLICK_MODE.load();
            int request = DISPLAY_ALL_is_Selected;
            if (click == 1 || click == 2) {
                const bool right = click == 1;
                switch (b) {
                case 8: request = right ? DISPLAY_Z_Rotation_R_is_Selected : DISPLAY_Z_Rotation_L_is_Selected; break;
                case 9: request = right ? DISPLAY_Translate_UP_is_Selected : DISPLAY_Translate_DN_is_Selected; break;
                case 10: request = right ? DISPLAY_Translate_R_is_Selected : DISPLAY_Translate_L_is_Selected; break;
                default: request = right ? DISPLAY_ZOOM_IN_Scale_is_Selected : DISPLAY_ZOOM_OUT_Scale_is_Selected; break;
                }
            }
            f.DISPLAY_COMMAND_FLAGS[static_cast<std::size_t>(request)].store(true);
            p.clear_window(unit);
            v.stage_reset = false;
            if (b != 8) v.stage_project = v.stage_extent = false;
            button = true;
            break;
        }
        if (button) {
            from_step_2 = true;
            continue;
        }

        // 10. Gestures.
        if (io.left_double) repeat_last_display_command(gs);
        if (io.right_double) f.DISPLAY_COMMAND_FLAGS[DISPLAY_previous_screen_is_Selected].store(true);
        if (io.rectangle_done) {
            f.DISPLAY_COMMAND_FLAGS[DISPLAY_ZOOM_IN_mouse_is_Selected].store(true);
            v.mouse_p1 = io.p1;
            v.mouse_p2 = io.p2;
            v.rectangle_given = true;
        }
        if (io.drag_done) {
            f.DISPLAY_COMMAND_FLAGS[DISPLAY_Translate_INPUT_mouse_is_Selected].store(true);
            v.mouse_p1 = io.p1;
            v.mouse_p2 = io.p2;
            v.drag_given = true;
        }
        if (io.resized) {
            v.stage_window = v.stage_draw = true;
            from_step_2 = true;
        }
    }
}

}  // namespace ortelan
