#pragma once
// The frame that the interactive drawings of the text window share: the
// entry (display requests cleared, Display menu enabled, the first drawing),
// the loop with its stop path, font dialog, display-command pass and mouse
// wait, the check listing, the mouse gestures turned into display requests,
// and the return that greys the Display menu. A view fills in its drawing,
// its exit tests and its control buttons; everything else runs here.
#include <functional>
#include <string_view>

#include "graphics/display_commands.h"
#include "graphics/graphics_state.h"
#include "graphics/mouse_input.h"
#include "model/work_files.h"

namespace ortelan {

// What a view did with its control buttons in one turn of the loop.
enum class ControlAction {
    None,        // no control button was on: the mouse gestures follow
    Redraw,      // a button was acted on: the next turn starts at once, with
                 // MENU_REQUEST_PENDING left clear and the redraw stages kept
    FreshStart,  // the view started its picture afresh: the frame draws it
                 // as at the entry, and the next turn starts as after the entry
};

// The view's part of the frame. `between_passes`, `entered`, `command_pass`
// and `redraw_stages` may be left empty; `draw` only when the view gives both
// of the last two; every other hook is required.
struct ViewFrameHooks {
    // The draw stage: the picture, the axes triad and the title (drawn by the
    // frame's own command pass and redraw stages).
    std::function<void()> draw;
    // Looked at after every first drawing (the entry and a fresh start): true returns.
    std::function<bool()> leaves_after_first_drawing;
    // Looked at right after the mouse input, before the check listing: true returns.
    std::function<bool()> leaves_after_mouse_input;
    // The control buttons, after the check listing.
    std::function<ControlAction()> control_buttons;
    // At the end of every turn, after MENU_REQUEST_PENDING has been cleared
    // and before the mouse input: true starts the next turn at once, without
    // the mouse input, keeping the redraw stages it set.
    std::function<bool()> between_passes;
    // Right after the Display menu has been enabled at the entry, before the
    // first drawing (e.g. to grey the items the view does not serve).
    std::function<void()> entered;
    // The view's own display commands in place of the font step and the
    // command pass; it ends with the view's redraw stages. Given how to ask
    // the mouse for a rectangle or a drag.
    std::function<void(const MousePointsRequest&)> command_pass;
    // The view's own redraw stages in place of run_redraw_stages (reset,
    // project, extent, window, draw), also at every first drawing.
    std::function<void()> redraw_stages;
};

class ViewFrame {
public:
    // The view state must have its base points (reset_view_state) before run().
    ViewFrame(GraphicsState& gs, WorkFileSet& files, ViewState& view);

    ViewFrameHooks hooks;

    // Runs the view from its entry to its return. On a stop it clears
    // INPUT_OPEN, closes the 22 work files (kept), writes "Terminated  by
    // user" on the last text row and leaves STOP_REQUESTED set. Every return
    // greys the Display menu.
    void run();

private:
    // The first drawing: the window cleared in the error text colour, the
    // drawing area's pixel size and viewport from the window's current size,
    // and every redraw stage but the reset.
    void first_drawing();
    // The mouse input in a mode, with the drawing area's size as last known.
    ViewMouseInput mouse_input(int mode);

    GraphicsState& gs_;
    WorkFileSet& files_;
    ViewState& v_;
    // The drawing area's size as the view last knew it.
    double known_width_ = 0, known_height_ = 0;
};

// Draws the title (trailing blanks removed) in the text colour near the
// upper left corner of the window: at x1 + 0.2 M / (r + 5), y2 - M / (r + 5),
// M the larger side of the window and r its text rows; then the error text
// colour and the text cursor again.
void draw_view_title(GraphicsState& gs, const ViewWindow& window, std::string_view title);

// Takes a control button's click: true when BUTTON_ON(b) was set, which is cleared.
bool take_control_button(int b);

}  // namespace ortelan
