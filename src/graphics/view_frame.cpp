/*
 * Carries an interactive drawing from its entry to one of its exits. The entry draws the picture
 * once; after that each turn of the loop runs the pending display commands, waits for the mouse,
 * and turns what the user did into requests or redraw stages for the next turn. The stage flags in
 * the view state and the shared request flags carry the work between these steps, so the order in
 * which they are set and cleared matters. The view plugs in through the hooks, which must be
 * filled before the loop is started.
 */
#include "graphics/view_frame.h"

#include <algorithm>

#include "graphics/display_constants.h"
#include "graphics/font_dialog.h"
#include "model/request_flags.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

// This is the value that a single-precision 0.2 has once widened to double; plain 0.2 would move
// the title by a tiny amount.
constexpr double TITLE_SHIFT = 0.2000000029802322;

struct FrameTexts {
    std::string editor_open = to_cp932("Japaness/English   メモ帳終了してください！！！！！！");
    std::string language = "Japaness/English";
};

// Built at the first call and kept, so the conversion to code page 932 runs once.
const FrameTexts& texts() {
    static const FrameTexts t;
    return t;
}

// The Display menu and its view items, which other views may have greyed.
void enable_display_menu() {
    Platform& p = platform();
    p.set_menu_enabled(DISPLAY_MENU, 0, true);
    for (int item = FIRST_VIEW_ITEM; item <= LAST_VIEW_ITEM; ++item) p.set_menu_enabled(DISPLAY_MENU, item, true);
}

// Switches item 0 alone. The view items keep their own state, which is why enable_display_menu
// sets each of them again at the next entry.
void grey_display_menu() { platform().set_menu_enabled(DISPLAY_MENU, 0, false); }

// The check listing in the text editor, while the Language menu's title says so.
void show_check_listing_from_view(GraphicsState& gs, const WorkFileSet& files) {
    Platform& p = platform();
    if (gs.LANGUAGE_MENU_PRESENT) p.set_menu_text(LANGUAGE_MENU, 0, texts().editor_open);
    const std::string path(trim(files.WORK_FILE_NAME_TEXT[WF_CHK]));
    if (!path.empty()) p.run_editor_and_wait(path);
    if (gs.LANGUAGE_MENU_PRESENT) p.set_menu_text(LANGUAGE_MENU, 0, texts().language);
    // Cleared even when the file name is blank and no editor was started; otherwise every later
    // turn would find the request still set.
    request_flags().CHECK_LISTING_REQUESTED.store(false);
}

}  // namespace

void draw_view_title(GraphicsState& gs, const ViewWindow& w, std::string_view title) {
    Platform& p = platform();
    const int unit = gs.TEXT_WINDOW_UNIT;
    p.set_text_colour(unit, TEXT_COLOUR);
    gs.WINDOW_SIZE = p.window_size(unit);
    const double M = std::max(w.x2 - w.x1, w.y2 - w.y1);
    // The 5 extra rows also keep the divisor above zero for a window with no text rows. Example: a
    // window 10 wide and 5 high with 45 text rows gives M = 10 and rows = 50, so the title starts
    // 0.04 right of x1 and 0.2 below y2.
    const double rows = gs.WINDOW_SIZE.text_rows + 5;
    p.move_to(unit, w.x1 + TITLE_SHIFT * M / rows, w.y2 - M / rows);
    p.draw_text(unit, std::string(trim_right(title)));
    p.set_text_colour(unit, ERROR_TEXT_COLOUR);
    p.set_text_cursor(unit, true);
}

// The click is used up here: a second call returns false until the button is set again. The number
// indexes BUTTON_ON directly, without a range check.
bool take_control_button(int b) {
    auto& on = request_flags().BUTTON_ON[static_cast<std::size_t>(b)];
    if (!on.load()) return false;
    on.store(false);
    return true;
}

// Only references are kept, so the three objects must outlive the frame.
ViewFrame::ViewFrame(GraphicsState& gs, WorkFileSet& files, ViewState& view) : gs_(gs), files_(files), v_(view) {}

void ViewFrame::first_drawing() {
    Platform& p = platform();
    const int unit = gs_.TEXT_WINDOW_UNIT;
    p.set_text_colour(unit, ERROR_TEXT_COLOUR);
    p.clear_window(unit);
    compute_view_pixel_size(gs_);
    p.set_viewport(unit, 0, 0, pixel_int(gs_.VIEW_PIXEL_WIDTH), pixel_int(gs_.VIEW_PIXEL_HEIGHT));
    // The reset stage is not requested, so the drawing starts from the base points already in the
    // view state.
    v_.stage_project = v_.stage_extent = v_.stage_window = v_.stage_draw = true;
    if (hooks.redraw_stages)
        hooks.redraw_stages();
    else
        run_redraw_stages(gs_, v_, hooks.draw);
    // The size this picture was drawn for becomes the starting point of the next mouse wait.
    known_width_ = gs_.VIEW_PIXEL_WIDTH;
    known_height_ = gs_.VIEW_PIXEL_HEIGHT;
}

ViewMouseInput ViewFrame::mouse_input(int mode) {
    ViewMouseInput io;
    io.mode = mode;
    io.pixel_width = known_width_;
    io.pixel_height = known_height_;
    get_view_mouse_input(gs_, io, v_.window);
    // The input record is new at each call, so the size has to be copied back; otherwise the next
    // wait would start from an outdated one.
    known_width_ = io.pixel_width;
    known_height_ = io.pixel_height;
    return io;
}

void ViewFrame::run() {
    Platform& p = platform();
    RequestFlags& f = request_flags();
    const int unit = gs_.TEXT_WINDOW_UNIT;

    clear_display_requests();
    enable_display_menu();
    // Comes after the menu has been enabled, because enable_display_menu would undo any greying
    // done by the hook.
    if (hooks.entered) hooks.entered();
    first_drawing();
    if (hooks.leaves_after_first_drawing()) return grey_display_menu();

    // How the command pass asks for a rectangle or a drag it was not given.
    auto ask_mouse = [&](int mode, WindowPoint& p1, WindowPoint& p2) {
        const ViewMouseInput io = mouse_input(mode);
        const bool done = mode == MOUSE_ZOOM_RECTANGLE ? io.rectangle_done : io.drag_done;
        // Without a finished gesture the caller's two points stay as they were.
        if (done) {
            p1 = io.p1;
            p2 = io.p2;
        }
        return done;
    };

    // True when the coming turn must find the redraw stages set at the end of this one; it is used
    // for one turn and then dropped.
    bool keep_stages = false;
    for (;;) {
        if (!keep_stages) {
            f.MENU_REQUEST_PENDING.store(true);
            v_.stage_reset = v_.stage_project = v_.stage_extent = v_.stage_window = v_.stage_draw = false;
        }
        keep_stages = false;

        // A stop ends the analysis: the work files are closed here.
        if (f.STOP_REQUESTED.load()) {
            f.INPUT_OPEN.store(false);
            files_.close_all();
            gs_.WINDOW_SIZE = p.window_size(unit);
            // Rows count from 1, so a window reporting no text rows still gets a valid position.
            p.set_text_position(unit, std::max(gs_.WINDOW_SIZE.text_rows, 1), 1);
            p.write_line(unit, free_line({"Terminated  by user"}));
            gs_.LAST_DISPLAY_COMMAND = "Stop_Calculation_is_Selected";
            return grey_display_menu();
        }

        if (hooks.command_pass) {
            hooks.command_pass(ask_mouse);
        } else {
            // This step belongs to the frame's own pass; a view with a command_pass hook gets the
            // font request untouched.
            if (f.FONT_DIALOG_REQUESTED.load()) {
                f.FONT_DIALOG_REQUESTED.store(false);
                gs_.LAST_DISPLAY_COMMAND = "nothing";
                // The dialog writes into an empty window, not over the drawing.
                p.clear_window(unit);
                edit_font_and_colour(gs_);
                p.clear_window(unit);
                // The second clearing also wiped the picture. The points have not changed, so
                // setting the window and drawing again is enough, without projection or extent.
                v_.stage_window = v_.stage_draw = true;
            }
            run_display_command_pass(gs_, v_, ask_mouse, hooks.draw);
        }

        // Must be clear before the wait, since a pending menu request is one of the things that
        // end it.
        f.MENU_REQUEST_PENDING.store(false);
        if (hooks.between_passes && hooks.between_passes()) {
            keep_stages = true;
            continue;
        }
        const ViewMouseInput io = mouse_input(MOUSE_FREE);
        // The button row leaves the inverting write mode set; without this, later drawing would be
        // inverted too.
        p.set_line_style(unit, LINE_SOLID);
        p.set_write_mode(unit, WriteMode::Plain);

        // Tested before the check listing, so a view that leaves here keeps
        // CHECK_LISTING_REQUESTED set.
        if (hooks.leaves_after_mouse_input()) return grey_display_menu();
        if (f.CHECK_LISTING_REQUESTED.load()) show_check_listing_from_view(gs_, files_);
        // A stop is not tested here: it is dealt with at the top of the next turn, where the files
        // are closed.
        if (f.EXECUTE_REQUESTED.load()) return grey_display_menu();

        switch (hooks.control_buttons()) {
            case ControlAction::Redraw:
                keep_stages = true;
                continue;
            case ControlAction::FreshStart:
                // The picture is complete after this call. keep_stages stays false, so the next
                // turn clears the stages instead of drawing everything twice.
                first_drawing();
                if (hooks.leaves_after_first_drawing()) return grey_display_menu();
                continue;
            case ControlAction::None:
                break;
        }

        // The mouse gestures become display requests for the next turn; a
        // rectangle or a drag leaves its two points for the command.
        auto request_with_points = [&](int request, bool& given) {
            request_display_command(request);
            v_.mouse_p1 = io.p1;
            v_.mouse_p2 = io.p2;
            // Tells the command that its points are already there and it need not ask the mouse
            // for them.
            given = true;
        };
        if (io.left_double) repeat_last_display_command(gs_);
        if (io.right_double) request_display_command(DISPLAY_previous_screen_is_Selected);
        if (io.rectangle_done) request_with_points(DISPLAY_ZOOM_IN_mouse_is_Selected, v_.rectangle_given);
        if (io.drag_done) request_with_points(DISPLAY_Translate_INPUT_mouse_is_Selected, v_.drag_given);
        if (io.resized) {
            v_.stage_window = v_.stage_draw = true;
            // Without this the top of the loop would clear the two stages just set and the resized
            // window would not be redrawn.
            keep_stages = true;
        }
    }
}

}  // namespace ortelan
