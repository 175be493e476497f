/*
 * Turns pointer events in a view's window into zoom rectangles, drags, double clicks and button
 * presses, and paints the button row and hint line that go with them. Clicks and button states
 * pass through the shared request flags, while the row's edges, the hint and the previous pointer
 * position are kept in GraphicsState. The row has to be drawn before a button can be hit, because
 * drawing it computes the edges the hit test reads. Crosshair and rubber band are drawn in invert
 * mode, where a second identical drawing removes the first, so the wait loop must remember what it
 * last drew.
 */
#include "graphics/mouse_input.h"

#include <algorithm>
#include <cmath>

#include "graphics/display_constants.h"
#include "model/request_flags.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

constexpr std::size_t HINT_LINE_WIDTH = 172;
// A call that starts in MOUSE_FREE waits with this mask, the other modes with MOUSE_MASK_ALL.
constexpr MouseMask FREE_MOUSE_MASK = 0x76;
// The top tenth of the button row does not count as the row (0.1 in single
// precision, as the views' constants).
constexpr double ROW_TOP_MARGIN = 0.10000000149011612;

constexpr Rgb ROW_BACKGROUND = 0xCCCCCC;
constexpr Rgb FACE_COLOUR = 0xC0C0C0;
constexpr Rgb FACE_ON = 0x00FF00;
constexpr Rgb FACE_HOVER = 0xFF0000;
constexpr Rgb LABEL_COLOUR = 0x606060;
constexpr Rgb LABEL_ON = 0xFF0000;
constexpr Rgb LABEL_HOVER = 0xFFFFFF;
constexpr Rgb SEPARATOR_GREY = 0xA0A0A0;
constexpr Rgb WHITE = 0xFFFFFF;
constexpr Rgb BLACK = 0x000000;

struct HintTexts {
    std::string attention = to_cp932("注意：");
    std::string double_click = to_cp932("L Mouse -> 拡大;  R Mouse -> 移動;  ");
    std::string double_click_2 = to_cp932("L Double click -> 前回コマンド;  R Double click -> 前画面");
    std::string first_point = to_cp932("Please select the first point  -> 移動(trasnlate) ");
    std::string second_point = to_cp932("Please select the second point -> 移動(trasnlate) ");
    std::string first_corner = to_cp932("Please select the first corner of window -> 拡大(zoom in) ");
    std::string second_corner = to_cp932("Please select the second corner of window-> 拡大(zoom in) ");
    std::string show = to_cp932("を表示します");
    std::string model_11a = to_cp932("    SCALEで全体モデルを調整できます．");
    std::string model_11b = to_cp932("(→全体拡大；←全体縮小;右側マウスは初期設定値に戻る．)");
    std::string model_10a = to_cp932("    全体モデルを調整できます．");
    std::string model_10b = to_cp932("(→全体右へ移動；←全体左へ移動; 右側マウスは初期設定値に戻る．)");
    std::string model_9b = to_cp932("(↑全体上へ移動；←全体↓下へ移動; 右側マウスは初期設定値に戻る．)");
    std::string turn_a = to_cp932("    全体モデルをZ軸回転できます．");
    std::string turn_b = to_cp932("(⊂時計と反対回り；⊃時計回り; 右側マウスは初期設定値に戻る．)");
    std::string order_a = to_cp932("    左側マウス位置より");
    std::string order_b = to_cp932("順番か逆順番変化; (↑拡大V；↓縮小V;→拡大H；←縮小H;右側マウスは初期設定値に戻る．)");
    std::string scale_a = to_cp932("    SCALEで全体変形");
    std::string scale_b = to_cp932("を調整できます．(→全体拡大；←全体縮小;右側マウスは初期設定値に戻る．)");
    std::string row_font = "'t'" + to_cp932("ＭＳ 明朝") + "''h14'";
};

// The texts are converted on the first call and kept; the function-local static also makes that
// first call safe from several threads.
const HintTexts& texts() {
    static const HintTexts t;
    return t;
}

// A label that begins with two blanks (a blank label among them) is not written.
bool label_shown(std::string_view label) {
    // Padding first lets both characters be read even from an empty or one-character label. An
    // empty label becomes blank and is hidden, while " A" is shown.
    const std::string padded = fit_to_width(label, BUTTON_LABEL_WIDTH);
    return !(padded[0] == ' ' && padded[1] == ' ');
}

bool is_control_button(int i) { return i >= FIRST_CONTROL_BUTTON && i <= LAST_CONTROL_BUTTON; }

// The help of a control button for the drawing that is shown.
std::string control_button_help(int button) {
    const HintTexts& t = texts();
    const RequestFlags& f = request_flags();
    // The Model button is tested before the Deformation button, so its help wins if both are on.
    // With neither on, every control button gets the order-and-scale help at the end.
    if (f.BUTTON_ON[MODEL_BUTTON].load()) {
        switch (button) {
        case 11: return t.model_11a + t.model_11b;
        case 10: return t.model_10a + t.model_10b;
        case 9: return t.model_10a + t.model_9b;
        case 8: return t.turn_a + t.turn_b;
        default: return {};
        }
    }
    if (f.BUTTON_ON[DEFORMATION_BUTTON].load()) {
        switch (button) {
        case 7: return t.turn_a + t.turn_b;
        case 8:
        case 10: return t.order_a + t.order_b;
        default: return t.scale_a + t.scale_b;
        }
    }
    return t.order_a + t.order_b;
}

std::string left_adjusted_f20(double v) { return adjust_left(format_line("(F20.6)", {v})); }

void draw_segment(int unit, double x1, double y1, double x2, double y2) {
    Platform& p = platform();
    p.move_to(unit, x1, y1);
    p.line_to(unit, x2, y2);
}

// Drawn twice at the same point in invert mode, the crosshair vanishes; the wait loop removes it
// that way.
void draw_crosshair(int unit, const ViewWindow& w, const WindowPoint& at) {
    draw_segment(unit, w.x1, at.y, w.x2, at.y);
    draw_segment(unit, at.x, w.y1, at.x, w.y2);
}

// The mode chooses the figure, so a band must be removed with the same mode and points it was
// drawn with.
void draw_rubber_band(int unit, int mode, const WindowPoint& a, const WindowPoint& b) {
    if (mode == MOUSE_ZOOM_RECTANGLE) platform().rectangle(unit, Fill::Outline, a.x, a.y, b.x, b.y);
    else draw_segment(unit, a.x, a.y, b.x, b.y);
}

// The pixel size the button row is laid out in: the window's configured size.
// A configured window never grows beyond its configuration in the original
// window system; here a window can (the configuration is read from the
// start-up window, the input's window is maximised later), and the row laid
// out in the smaller configured width would be cut off at it, with its
// pixel steps stretched. Where the drawing area has outgrown the
// configuration, the row takes the drawing area's size.
int row_pixel_width(const GraphicsState& gs) {
    // The larger size wins: a configuration of 1000 with a drawing area of 1600 gives 1600, and
    // with one of 800 gives 1000. The final 1 keeps the divisions by this width defined when both
    // are 0.
    return std::max({gs.WINDOW_CONFIG.pixel_width, pixel_int(gs.VIEW_PIXEL_WIDTH), 1});
}
int row_pixel_height(const GraphicsState& gs) {
    return std::max({gs.WINDOW_CONFIG.pixel_height, pixel_int(gs.VIEW_PIXEL_HEIGHT), 1});
}

}  // namespace

// ---------------------------------------------------------------- callbacks

void on_mouse_event(const MouseEventInfo& event) {
    // The position is stored before the click flag, so a reader that sees the flag finds the
    // position already there. The wait loop later overwrites the four click flags from the event
    // it takes, which makes that event and not the callback decide.
    RequestFlags& f = request_flags();
    f.MOUSE_POSITION_X.store(event.x);
    f.MOUSE_POSITION_Y.store(event.y);
    switch (event.kind) {
    case MouseEvent::LeftUp: f.MOUSE_LEFT_UP.store(true); break;
    case MouseEvent::RightUp: f.MOUSE_RIGHT_UP.store(true); break;
    case MouseEvent::LeftDouble: f.MOUSE_LEFT_DOUBLE.store(true); break;
    case MouseEvent::RightDouble: f.MOUSE_RIGHT_DOUBLE.store(true); break;
    default: break;
    }
}

void register_mouse_callbacks(int unit) {
    Platform& p = platform();
    for (MouseEvent kind : {MouseEvent::LeftUp, MouseEvent::LeftDouble, MouseEvent::RightUp, MouseEvent::RightDouble})
        p.set_mouse_callback(unit, kind, on_mouse_event);
}

// ---------------------------------------------------------------- hint

void show_mouse_hint(GraphicsState& gs, std::string_view kind, std::string_view text) {
    // An unknown kind keeps the line already stored, and its text is ignored. "TOP MENU" shows the
    // text alone; the other kinds append their instruction after " ** ".
    const HintTexts& t = texts();
    const std::string_view k = trim(kind);
    const std::string head = std::string(trim_right(text));
    std::string line;
    if (k == "Double click") line = head + " ** " + t.double_click + t.double_click_2;
    else if (k == "First point") line = head + " ** " + t.first_point;
    else if (k == "Second point") line = head + " ** " + t.second_point;
    else if (k == "First corner") line = head + " ** " + t.first_corner;
    else if (k == "Second corner") line = head + " ** " + t.second_corner;
    else if (k == "TOP MENU") line = head;
    else line = gs.HINT_LINE;
    gs.HINT_LINE = cut_to_width(line, HINT_LINE_WIDTH);

    // The platform gets the trimmed hint followed by 324 characters: six runs of 54 blanks, with a
    // colon as the last character of the fifth run (index 269). The stored HINT_LINE does not hold
    // them.
    std::string runs(6 * 54, ' ');
    runs[5 * 54 - 1] = ':';
    platform().set_mouse_wait_text(std::string(trim(gs.HINT_LINE)) + runs);
}

// ---------------------------------------------------------------- button row

int find_button_at(const ButtonRow& row, double x) {
    // Both comparisons are strict, so a point exactly on an edge or in the one-pixel gap between
    // two buttons hits none. Index 0 of the edge arrays is not used.
    for (int i = 1; i <= NUMBER_BUTTONS; ++i)
        if (row.BUTTON_LEFT[static_cast<std::size_t>(i)] < x && x < row.BUTTON_RIGHT[static_cast<std::size_t>(i)])
            return i;
    return NO_BUTTON;
}

// Besides painting, this fills in the row's area and the button edges, which get_view_mouse_input
// and find_button_at read afterwards. It must therefore run again whenever the window's
// coordinates or size change.
void draw_button_row(GraphicsState& gs, const ViewWindow& win) {
    Platform& p = platform();
    RequestFlags& f = request_flags();
    const int unit = gs.TEXT_WINDOW_UNIT;
    ButtonRow& row = gs.buttons;
    const HintTexts& t = texts();

    // 1. The row's own viewport: the configured width (row_pixel_width).
    gs.WINDOW_SIZE = p.window_size(unit);
    // The lower limit of 1 keeps the divisions by columns and rows below defined for a window that
    // reports none.
    const double cols = std::max(gs.WINDOW_SIZE.text_columns, 1);
    const double rows = std::max(gs.WINDOW_SIZE.text_rows, 1);
    const double config_width = row_pixel_width(gs);
    const double config_height = row_pixel_height(gs);
    // While the row is drawn, x1 to x2 spans the row's pixel width instead of the drawing area's.
    // handle_button_row converts the pointer to the same scale.
    p.set_viewport(unit, 0, 0, row_pixel_width(gs), pixel_int(gs.VIEW_PIXEL_HEIGHT));

    // 2. The row's area.
    const double x1 = win.x1, y1 = win.y1, x2 = win.x2, y2 = win.y2;
    row.BUTTON_ROW_LEFT = x1;
    row.BUTTON_ROW_TOP = y2;
    // The row is 200 text columns wide and one text row high, with y growing upwards. In a window
    // 0 to 40 high with 40 text rows it lies between 39 and 40; with 100 columns it reaches twice
    // the window's width.
    row.BUTTON_ROW_RIGHT = x1 + 200.0 * (x2 - x1) / cols;
    row.BUTTON_ROW_BOTTOM = y2 - (y2 - y1) / rows;
    row.drawn = true;
    p.set_write_mode(unit, WriteMode::Plain);
    p.set_colour(unit, ROW_BACKGROUND);
    p.rectangle(unit, Fill::Filled, row.BUTTON_ROW_LEFT, row.BUTTON_ROW_TOP, row.BUTTON_ROW_RIGHT,
                row.BUTTON_ROW_BOTTOM);

    // 3. One pixel across and down, and the button width (ten text columns).
    const double px = (x2 - x1) / config_width;
    const double py = (y2 - y1) / config_height;
    // The column width comes from the drawing area but is expressed on the row's scale. With a
    // drawing area of 800 pixels, 100 columns, a row width of 1000 pixels and x from 0 to 1000, a
    // column is 8 pixels, px is 1 and B is 80.
    const double B = pixel_int(gs.VIEW_PIXEL_WIDTH) * 10.0 * (x2 - x1) / cols / config_width;

    // 4. The row's font, kept in the common entry.
    gs.FONT_SETTING[FONT_COMMON].FONT_SPEC = t.row_font;
    p.select_font(unit, t.row_font);
    // The height is that of the font just selected, so the selection has to come first.
    const int label_height = p.font_info(unit).pixel_height;

    // Read once, so the whole row is painted for the same hovered button.
    const int hovered = f.BUTTON_SELECTED.load();
    const double top = row.BUTTON_ROW_TOP, bottom = row.BUTTON_ROW_BOTTOM;
    // A label stands 6 pixels below the row's top. Where the row (one text
    // row of the window) is too low for that and the label's height, the
    // label is raised so that the row's bottom lines do not cut it off.
    const double screen_py = (y2 - y1) / std::max(pixel_int(gs.VIEW_PIXEL_HEIGHT), 1);
    double label_top = top - 6 * py;
    const double lowest_top = bottom + (label_height + 1) * screen_py;
    // Example with one unit per pixel, a row from 0 to 16 and a label 14 high: the label would
    // start at 10, but its lowest allowed top is 15. The second limit keeps it 2 pixels below the
    // row's top, so it starts at 14.
    if (label_top < lowest_top) label_top = std::min(lowest_top, top - 2 * screen_py);
    auto on = [&](int i) { return f.BUTTON_ON[static_cast<std::size_t>(i)].load(); };
    auto label = [&](int i) -> const std::string& { return row.BUTTON_LABEL[static_cast<std::size_t>(i)]; };
    auto write_label = [&](int i, Rgb colour) {
        p.set_text_colour(unit, colour);
        p.move_to(unit, row.BUTTON_LEFT[static_cast<std::size_t>(i)] + 8 * px, label_top);
        p.draw_text(unit, std::string(trim(label(i))));
    };

    // 5. Button 1.
    row.BUTTON_LEFT[1] = x1;
    // Button 1 is one pixel narrower than the others. With x1 = 0, B = 80 and px = 1 the buttons
    // run 0 to 79, 80 to 160 and 161 to 241, so each left edge depends on the right edge before
    // it.
    row.BUTTON_RIGHT[1] = x1 + B - px;
    {
        Rgb face = FACE_COLOUR;
        if (on(1)) face = FACE_ON;
        // Tested last, so hovering overrides the colour of a button that is on.
        if (hovered == 1) face = FACE_HOVER;
        p.set_colour(unit, face);
        p.rectangle(unit, Fill::Filled, row.BUTTON_LEFT[1], top - py, row.BUTTON_RIGHT[1] - px, bottom + py);
        Rgb colour = LABEL_COLOUR;
        if (on(1)) colour = LABEL_ON;
        if (hovered == 1) colour = LABEL_HOVER;
        write_label(1, colour);  // the end button's label is always written
    }

    // 6. Buttons 2..20.
    for (int i = 2; i <= NUMBER_BUTTONS; ++i) {
        const auto k = static_cast<std::size_t>(i);
        row.BUTTON_LEFT[k] = row.BUTTON_RIGHT[k - 1] + px;
        row.BUTTON_RIGHT[k] = row.BUTTON_LEFT[k] + B;
        const double left = row.BUTTON_LEFT[k];
        // A grey line in the gap and a white one on the left edge separate the button from its
        // neighbour; the face starts one pixel further right and leaves both visible.
        p.set_colour(unit, SEPARATOR_GREY);
        draw_segment(unit, left - px, top - py, left - px, bottom);
        p.set_colour(unit, WHITE);
        draw_segment(unit, left, top - py, left, bottom);
        Rgb face = FACE_COLOUR;
        // Buttons above NUMBER_DRAWING_BUTTONS keep the plain face when they are on, though their
        // label colour may still change.
        if (i <= NUMBER_DRAWING_BUTTONS && on(i)) face = FACE_ON;
        if (hovered == i) face = FACE_HOVER;
        p.set_colour(unit, face);
        p.rectangle(unit, Fill::Filled, left + px, top - py, row.BUTTON_RIGHT[k] - px, bottom + py);
        // Control labels wait for step 8, when the faces are finished; a label reaching past its
        // own button would otherwise be covered by the next face.
        if (label_shown(label(i)) && !is_control_button(i)) {
            Rgb colour = LABEL_COLOUR;
            if (on(i)) colour = LABEL_ON;
            if (hovered == i) colour = LABEL_HOVER;
            write_label(i, colour);
        }
    }

    // 7. The labels of the buttons that are on, again.
    for (int i = 1; i <= NUMBER_BUTTONS; ++i)
        if (!is_control_button(i) && on(i) && (i == END_BUTTON || label_shown(label(i))))
            write_label(i, hovered == i ? LABEL_HOVER : LABEL_ON);

    // 8. The control buttons' labels.
    for (int i : {10, 11, 9, 8, 7})
        if (label_shown(label(i))) write_label(i, hovered == i ? LABEL_HOVER : LABEL_ON);

    // 9. Frame lines.
    p.set_colour(unit, SEPARATOR_GREY);
    draw_segment(unit, x1, top, x2, top);
    p.set_colour(unit, WHITE);
    draw_segment(unit, x1, top - py, x2, top - py);
    p.set_colour(unit, SEPARATOR_GREY);
    draw_segment(unit, x1, bottom, x2, bottom);
    p.set_colour(unit, BLACK);
    draw_segment(unit, x1, bottom - py, x2, bottom - py);

    // 10.
    p.set_write_mode(unit, WriteMode::Invert);
    // The wait loop goes on drawing right after this call, so the drawing area's viewport and
    // invert mode have to be back. Without them pointer positions would convert to the wrong scale
    // and the crosshair could not be removed by redrawing.
    p.set_viewport(unit, 0, 0, pixel_int(gs.VIEW_PIXEL_WIDTH), pixel_int(gs.VIEW_PIXEL_HEIGHT));
}

// ---------------------------------------------------------------- mouse input

namespace {

// Return makes get_view_mouse_input leave at once so the caller can act on the button flags;
// Continue goes back to waiting.
enum class RowResult { Continue, Return };

// The pointer over the button row: a click on a button, or the hover.
RowResult handle_button_row(GraphicsState& gs, const ViewWindow& win, const WindowPoint& p2) {
    RequestFlags& f = request_flags();
    ButtonRow& row = gs.buttons;
    // Zero records that the row may show a hovered button, so the wait loop repaints it once when
    // the pointer moves back into the drawing.
    row.BUTTON_ROW_PLAIN = 0;
    const double config_width = row_pixel_width(gs);
    // The pointer is measured on the drawing area's scale, the button edges on the row's. With 800
    // pixels of drawing area and a row width of 1000, a pointer in the middle (pixel 400) becomes
    // 0.4 of the way from x1 to x2.
    const double X = win.x1 + (p2.x - win.x1) * pixel_int(gs.VIEW_PIXEL_WIDTH) / config_width;
    const int i = find_button_at(row, X);

    const bool left_up = f.MOUSE_LEFT_UP.load();
    const bool right_up = f.MOUSE_RIGHT_UP.load();
    if (left_up || right_up) {
        f.MOUSE_LEFT_UP.store(false);
        f.MOUSE_RIGHT_UP.store(false);
        // A click between buttons still ends the wait, but changes no button and leaves the click
        // mode as it was.
        if (i == NO_BUTTON) return RowResult::Return;
        const auto k = static_cast<std::size_t>(i);
        const double middle = (row.BUTTON_LEFT[k] + row.BUTTON_RIGHT[k]) * 0.5;
        const bool right_half = X > middle;
        // Modes 1 and 2 are a left click on the right and left half, 3 and 4 the same for a right
        // click. On a button from 80 to 160 the middle is 120, so a left click at 130 gives 1 and
        // one at 100 gives 2.
        f.BUTTON_CLICK_MODE.store(left_up ? (right_half ? 1 : 2) : (right_half ? 3 : 4));
        if (i <= NUMBER_DRAWING_BUTTONS) {
            // Drawing buttons exclude one another, so choosing one switches the rest off. The end
            // button leaves the others as they are.
            if (i != END_BUTTON)
                for (int b = 1; b <= NUMBER_DRAWING_BUTTONS; ++b)
                    if (b != i) f.BUTTON_ON[static_cast<std::size_t>(b)].store(false);
            f.BUTTON_ON[k].store(true);
        } else {
            // The buttons beyond the drawing group are added without touching it, so the drawing
            // on show stays selected.
            f.BUTTON_ON[k].store(true);
        }
        return RowResult::Return;
    }

    // Moving within one button repaints nothing. The new button is stored before the repaint
    // because draw_button_row reads it from there.
    if (i != f.BUTTON_SELECTED.load()) {
        f.BUTTON_SELECTED.store(i);
        draw_button_row(gs, win);
        platform().set_colour(gs.TEXT_WINDOW_UNIT, BLACK);
    }
    std::string help;
    if (i != NO_BUTTON) {
        const std::string& label = row.BUTTON_LABEL[static_cast<std::size_t>(i)];
        help = std::string(trim(label));
        if (label_shown(label)) {
            if (i >= MODEL_BUTTON && i <= GIRDER_DISP_BUTTON) help += texts().show;
            if (is_control_button(i)) help += control_button_help(i);
        }
    }
    show_mouse_hint(gs, "TOP MENU", help);
    return RowResult::Continue;
}

// Any of these requests ends the wait after a wake-up; a wake-up with none of them set goes back
// to waiting.
bool view_wanted_by_request() {
    const RequestFlags& f = request_flags();
    return f.MENU_REQUEST_PENDING.load() || f.STOP_REQUESTED.load() || f.EXIT_REQUESTED.load() ||
           f.EXECUTE_REQUESTED.load() || f.CHECK_LISTING_REQUESTED.load();
}

}  // namespace

// Waits until a gesture, a button, a resize or a request ends it. At most one of the result flags
// in io is set on return, and p1 and p2 are in window coordinates. A call in MOUSE_FREE may come
// back with io.mode changed to the zoom or translate mode that the held button chose.
void get_view_mouse_input(GraphicsState& gs, ViewMouseInput& io, const ViewWindow& win) {
    Platform& p = platform();
    RequestFlags& f = request_flags();
    const int unit = gs.TEXT_WINDOW_UNIT;

    // 1.
    io.resized = io.right_double = io.left_double = io.rectangle_done = io.drag_done = false;
    // These three record what has happened and what is on the screen, so that a figure is inverted
    // a second time only if it was drawn once.
    bool first_point = false;
    bool crosshair = false;
    bool rubber_band = false;
    p.set_colour(unit, BLACK);
    p.set_write_mode(unit, WriteMode::Invert);
    p.set_line_style(unit, LINE_SOLID);

    // 2.
    const int mode_at_call = io.mode;
    // The starting mode is kept apart because step 4.10 can change io.mode, while double clicks
    // depend on how the call began.
    const MouseMask mask = io.mode == MOUSE_FREE ? FREE_MOUSE_MASK : MOUSE_MASK_ALL;
    std::string kind = io.mode == MOUSE_FREE ? "Double click" : io.mode == MOUSE_ZOOM_RECTANGLE ? "First corner"
                                                                                                 : "First point";

    // 3.
    f.MENU_REQUEST_PENDING.store(false);
    show_mouse_hint(gs, kind, texts().attention);
    p.set_text_position(unit, std::max(gs.WINDOW_SIZE.text_rows, 1), 1);
    register_mouse_callbacks(unit);

    for (;;) {
        // 4.1
        if (f.MENU_REQUEST_PENDING.load()) break;

        // 4.2 A resized window: the view redraws.
        compute_view_pixel_size(gs);
        // Sizes are compared as whole pixels, so a difference that vanishes in pixel_int does not
        // count as a resize.
        if (pixel_int(gs.VIEW_PIXEL_WIDTH) != pixel_int(io.pixel_width) ||
            pixel_int(gs.VIEW_PIXEL_HEIGHT) != pixel_int(io.pixel_height)) {
            io.pixel_width = gs.VIEW_PIXEL_WIDTH;
            io.pixel_height = gs.VIEW_PIXEL_HEIGHT;
            f.MENU_REQUEST_PENDING.store(true);
            p.set_viewport(unit, 0, 0, pixel_int(gs.VIEW_PIXEL_WIDTH), pixel_int(gs.VIEW_PIXEL_HEIGHT));
            // Clearing the window also removes the crosshair and the rubber band, so this exit
            // does not need step 5.
            p.clear_window(unit);
            io.resized = true;
            return;
        }

        // 4.3 The wait. The event taken sets the click flags: a window runs
        // the callbacks when an event happens, which may be while this
        // thread is still drawing, and the event then waits in the queue;
        // flags cleared before the wait would lose such a click.
        const MouseWaitResult wait = p.wait_mouse_event(unit, mask);
        // A wait that brought no event counts as a move, which leaves all four click flags false.
        const MouseEvent taken = wait.status == MouseWait::Event ? wait.event.kind : MouseEvent::Move;
        f.MOUSE_LEFT_UP.store(taken == MouseEvent::LeftUp);
        f.MOUSE_RIGHT_UP.store(taken == MouseEvent::RightUp);
        f.MOUSE_LEFT_DOUBLE.store(taken == MouseEvent::LeftDouble);
        f.MOUSE_RIGHT_DOUBLE.store(taken == MouseEvent::RightDouble);
        if (wait.status == MouseWait::EndRequested) {
            // Nobody can answer: the analysis ends as if a stop were confirmed.
            f.STOP_REQUESTED.store(true);
            break;
        }
        if (wait.status == MouseWait::Woken) {
            if (f.CHECK_LISTING_REQUESTED.load()) return;
            if (view_wanted_by_request()) break;
            continue;  // no event: never taken for a point
        }
        // The conversion follows the current viewport, which draw_button_row therefore sets back
        // to the drawing area.
        io.p2 = p.pixel_to_window(unit, wait.event.x, wait.event.y);

        // 4.4
        if (f.CHECK_LISTING_REQUESTED.load()) return;

        // 4.5 The button row.
        const ButtonRow& row = gs.buttons;
        // The bottom edge belongs to the row and the top tenth does not: for a row from 39 to 40
        // the test holds from 39 up to, but not including, about 39.9.
        if (row.drawn && row.BUTTON_ROW_BOTTOM <= io.p2.y &&
            io.p2.y < row.BUTTON_ROW_TOP - ROW_TOP_MARGIN * (row.BUTTON_ROW_TOP - row.BUTTON_ROW_BOTTOM)) {
            if (handle_button_row(gs, win, io.p2) == RowResult::Return) return;
            continue;
        }

        // 4.6 The drawing area.
        f.BUTTON_SELECTED.store(POINTER_IN_DRAWING);
        // The repaint happens once after the pointer has left the row; BUTTON_SELECTED has just
        // been changed, so no button is drawn as hovered.
        if (gs.buttons.BUTTON_ROW_PLAIN == 0) {
            gs.buttons.BUTTON_ROW_PLAIN = 1;
            draw_button_row(gs, win);
            p.set_colour(unit, BLACK);
        }
        p.set_text_colour(unit, ERROR_TEXT_COLOUR);
        std::string text = "(" + left_adjusted_f20(io.p2.x) + " , " + left_adjusted_f20(io.p2.y);
        p.set_text_position(unit, std::max(gs.WINDOW_SIZE.text_rows, 1), 1);

        // 4.7 Crosshair.
        if (!(io.mode == MOUSE_FREE && !first_point)) {
            // The new crosshair may be drawn before the old one is removed, because inversions
            // cancel in either order. MOUSE_PREVIOUS still holds the old point: it changes after
            // both figures are done, and a pass over the button row skips that update.
            draw_crosshair(unit, win, io.p2);
            if (crosshair) draw_crosshair(unit, win, gs.MOUSE_PREVIOUS);
            crosshair = true;
        }

        // 4.8 Rubber band.
        if (first_point) {
            // The old band runs from the same p1 to the previous position. On the first pass after
            // p1 is taken there is none to remove.
            if (rubber_band) draw_rubber_band(unit, io.mode, io.p1, gs.MOUSE_PREVIOUS);
            draw_rubber_band(unit, io.mode, io.p1, io.p2);
            rubber_band = true;
            text += "  DH=" + left_adjusted_f20(io.p2.x - io.p1.x) + "  DV=" + left_adjusted_f20(io.p2.y - io.p1.y);
        }

        // 4.9
        text += ")";
        show_mouse_hint(gs, kind, text);
        gs.MOUSE_PREVIOUS = io.p2;

        // 4.10 A button held takes the first point.
        const unsigned keys = wait.event.key_state;
        // The key state must equal one button exactly; both together, or a button with another key
        // flag, take no point. Once p1 is set it stays for the rest of the call.
        if ((keys == MOUSE_KEY_LEFT || keys == MOUSE_KEY_RIGHT) && !first_point) {
            io.p1 = io.p2;
            first_point = true;
            if (io.mode == MOUSE_FREE) {
                // In free mode the held button decides: left starts a zoom rectangle, right a
                // translation. The mode changes before any band exists, so later bands are drawn
                // and removed with the same figure.
                io.mode = keys == MOUSE_KEY_LEFT ? MOUSE_ZOOM_RECTANGLE : MOUSE_TRANSLATE;
                kind = keys == MOUSE_KEY_LEFT ? "Second corner" : "Second point";
            } else {
                kind = io.mode == MOUSE_ZOOM_RECTANGLE ? "Second corner" : "Second point";
            }
        }

        // 4.11 Double clicks.
        if (mode_at_call == MOUSE_FREE) {
            if (f.MOUSE_LEFT_DOUBLE.load()) {
                io.left_double = true;
                break;
            }
            if (f.MOUSE_RIGHT_DOUBLE.load()) {
                io.right_double = true;
                break;
            }
        }

        // 4.12 Release.
        double ratio = 1001.0;
        // The starting ratio of 1001 fails the test below, so a release without a first point does
        // nothing. In a window 1000 by 800, a drag of 4 by 2 gives min(250, 400) = 250 and is
        // ignored as too small, while 10 by 0 gives 100 and counts; a zero distance makes its
        // quotient infinite.
        if (first_point) {
            const double rx = (win.x2 - win.x1) / std::fabs(io.p2.x - io.p1.x);
            const double ry = (win.y2 - win.y1) / std::fabs(io.p2.y - io.p1.y);
            ratio = std::min(rx, ry);
        }
        // The released button chooses the result: left sets rectangle_done, right sets drag_done.
        // A release that is too small keeps p1, and the loop goes on from there.
        if (f.MOUSE_LEFT_UP.load() && ratio < 200) {
            io.rectangle_done = true;
            break;
        }
        if (f.MOUSE_RIGHT_UP.load() && ratio < 200) {
            io.drag_done = true;
            break;
        }
    }

    // 5. Leaving: the crosshair and the rubber band are taken away.
    if (crosshair) draw_crosshair(unit, win, gs.MOUSE_PREVIOUS);
    // Both removals need invert mode and the last drawn position, so they come before the write
    // mode returns to plain.
    if (rubber_band) draw_rubber_band(unit, io.mode, io.p1, gs.MOUSE_PREVIOUS);
    p.set_line_style(unit, LINE_SOLID);
    p.set_write_mode(unit, WriteMode::Plain);
}

}  // namespace ortelan
