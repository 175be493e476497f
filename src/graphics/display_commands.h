#pragma once
// The display commands of the drawing views: zoom, pan, turns about the
// model's own axes, preset and typed view directions and the previous screen,
// carried by the 24 display request flags; the view state they change; the
// command pass a view runs once per turn of its loop.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "graphics/graphics_state.h"
#include "graphics/view_geometry.h"
#include "runtime/arrays.h"

namespace ortelan {

// The name of display flag k (1..24), as LAST_DISPLAY_COMMAND holds it.
const std::string& display_command_name(int k);

// Sets all 24 display request flags false.
void clear_display_requests();
// Sets display request flag k (1..24).
void request_display_command(int k);
// Sets again the display flag whose name LAST_DISPLAY_COMMAND holds (trailing
// blanks removed); any other text ("nothing", a stop, a font target) sets none.
void repeat_last_display_command(const GraphicsState& gs);

// One entry of the screen history: a zoom with the pan in force before a
// change, or (zoom <= 0) a rotation code -11 X +15, -12 X -15, -21, -22 Y,
// -31, -32 Z.
struct ScreenHistoryEntry {
    double zoom = 0, dh = 0, dv = 0;
};
inline constexpr int SCREEN_HISTORY_LIMIT = 100;

// The 15-degree step in single precision.
inline constexpr double TURN_STEP = 0.2617993950843811;

// The view state of one entry of a view.
struct ViewState {
    int n = 0;                 // points
    Mat<double> base;          // P (n x 3): display frame points
    Mat<double> turned;        // T (n x 3): after the turns made so far
    Mat<double> screen;        // Q (n x 3): projected
    std::array<Vector3, 3> orientation{};  // O: row k = present direction of model axis k
    Mat<double> triad_screen;  // the projected axes triad (3 x 3)
    std::array<Vector3, 3> triad{};        // the triad copy of O to project
    Vector3 view{1, 1, 1};     // V
    double initial_zoom = 0.6; // S0
    double zoom = 0.6;         // S
    double dh = 0, dv = 0;     // pan
    double factor = 1.0;       // F of the last zoom request
    double hx = 0, hy = 0;     // pan increment
    WindowPoint mouse_p1, mouse_p2;  // the last rectangle or drag
    bool rectangle_given = false;    // the last mouse input brought a rectangle
    bool drag_given = false;         // ... a drag
    ViewWindow window;
    PointsExtent extent;
    std::vector<ScreenHistoryEntry> history;
    bool replaying = false;
    // Redraw stages of this pass.
    bool stage_reset = false, stage_project = false, stage_extent = false, stage_window = false, stage_draw = false;
    // The deformation view takes the extent of the undeformed half.
    bool half_extent = false;
};

// The base orientation: the diagonal (-1, -1, 1).
std::array<Vector3, 3> base_orientation();
// A fresh state for n base points (copied into T), V = (1, 1, 1), zoom S0.
void reset_view_state(ViewState& v, const Mat<double>& base, int n, double initial_zoom);

// The redraw stages that are set, in order: reset, project, extent, window,
// then `draw` for the draw stage.
void run_redraw_stages(GraphicsState& gs, ViewState& v, const std::function<void()>& draw);

// How the command pass asks for a rectangle or drag it was not given.
using MousePointsRequest = std::function<bool(int mode, WindowPoint& p1, WindowPoint& p2)>;

// The command pass: view direction, typed view point, zoom, translate,
// previous screen, turns, redraw stages. `ask_mouse` asks the mouse input for
// two points in mode 1 or 2 (false: none came). Typed input that cannot be
// read, or ends, cancels its command and keeps the view.
void run_display_command_pass(GraphicsState& gs, ViewState& v, const MousePointsRequest& ask_mouse,
                              const std::function<void()>& draw);

// The zoom, translate and previous-screen groups of the command pass alone,
// for the flat drawings that have no turns: a history entry with a zoom of 0
// or below is dropped without effect. No redraw stages are run.
void run_plane_command_groups(GraphicsState& gs, ViewState& v, const MousePointsRequest& ask_mouse);

}  // namespace ortelan
