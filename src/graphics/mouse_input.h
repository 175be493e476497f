#pragma once
// The views' mouse input: the four mouse callbacks of the input's text window
// (GUI thread; they store the pointer and one event flag each), the wait for
// the next thing the user does with the mouse (crosshair, rubber band of a
// zoom rectangle or a pan drag, double clicks, window resize, clicks on the
// button row), the hint in the status bar and the button row itself.
#include <string_view>

#include "graphics/graphics_state.h"
#include "graphics/view_geometry.h"

namespace ortelan {

// Mouse modes of get_view_mouse_input.
inline constexpr int MOUSE_FREE = 0;
inline constexpr int MOUSE_ZOOM_RECTANGLE = 1;
inline constexpr int MOUSE_TRANSLATE = 2;

// The callback of all four event kinds (left up, left double click, right
// up, right double click): stores the pointer in MOUSE_POSITION and sets the
// event's flag of RequestFlags. Touches nothing else.
void on_mouse_event(const MouseEventInfo& event);
// Registers on_mouse_event for the four kinds on the unit (again is harmless).
void register_mouse_callbacks(int unit);

// In and out of get_view_mouse_input.
struct ViewMouseInput {
    int mode = MOUSE_FREE;        // in and out: 0 free, 1 zoom rectangle, 2 translation
    double pixel_width = 0;       // in and out: drawing area as last known to the view
    double pixel_height = 0;
    bool resized = false;         // out; at most one of these five is true
    bool right_double = false;
    bool left_double = false;
    bool rectangle_done = false;
    bool drag_done = false;
    WindowPoint p1, p2;           // first point and current point
};

// Waits for mouse input in the text window until something happens that the
// view must act on: a button of the row clicked (BUTTON_ON changed), a
// rectangle or drag finished, a double click (counted only in a call made in
// mode 0), the window resized, a menu request (MENU_REQUEST_PENDING, also a
// stop, exit, calculation or check-listing request) or nobody left to answer
// the wait (the console backend, or a test script run out): then the analysis
// is to end and STOP_REQUESTED is set. A wake-up without a mouse event goes
// back to waiting unless a request flag wants the view.
void get_view_mouse_input(GraphicsState& gs, ViewMouseInput& io, const ViewWindow& window);

// Builds the hint line for a hint kind ("Double click", "First point",
// "Second point", "First corner", "Second corner", "TOP MENU"; any other
// kind keeps the line) and shows it as the status bar's mouse-wait text.
void show_mouse_hint(GraphicsState& gs, std::string_view kind, std::string_view text);

// Draws the button row along the top of the window (x1, y1)-(x2, y2) and
// records its geometry. Leaves the inverting write mode set and the viewport
// on the drawing area.
void draw_button_row(GraphicsState& gs, const ViewWindow& window);

// The button under row coordinate x: the first of 1..20 with left < x <
// right, NO_BUTTON when none.
int find_button_at(const ButtonRow& row, double x);

}  // namespace ortelan
