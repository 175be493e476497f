#pragma once
// What the drawings keep on the user thread from one view to the next: the
// input's text window and its configured size, the drawing area in pixels,
// the five label fonts and the six faces, the button row (labels, geometry,
// hover state), the mouse position of the last event, the hint line and the
// last display command acted on. One GraphicsState lives as long as the
// program (the shell keeps it with its own state); the views, the font dialog and the drawing at the start of a
// calculation take it by reference. What the GUI thread's callbacks store
// (mouse events, BUTTON_ON, the request flags) is in RequestFlags.
#include <array>
#include <string>

#include "platform/platform.h"

namespace ortelan {

// One label font: its description text ("'t'" face "''h" five height
// digits ["i"] "'"), height in pixels, colour number 1-15 of COLOUR_TABLE,
// italic flag and face number (1-6 of FONT_FACES, 0 none chosen yet).
struct FontSetting {
    std::string FONT_SPEC;
    int FONT_HEIGHT = 0;
    int FONT_COLOUR = 15;
    bool FONT_ITALIC = false;
    int FONT_FACE_NUMBER = 0;
};
inline constexpr int NUMBER_LABEL_FONTS = 5;  // 1 common text, 2 girder names, 3 axes, 4 nodes, 5 elements
inline constexpr int NUMBER_LABEL_FACES = 6;
inline constexpr int FONT_COMMON = 1;
inline constexpr int FONT_GIRDER_NAMES = 2;
inline constexpr int FONT_AXES = 3;
inline constexpr int FONT_NODE_NUMBERS = 4;
inline constexpr int FONT_ELEMENT_NUMBERS = 5;

// The colour of a colour number 1..16 (COLOUR_TABLE); black for any other.
Rgb colour_table(int number);

// Menus the views grey, enable and rename (numbers of the menu bar).
inline constexpr int DISPLAY_MENU = 3;
inline constexpr int LANGUAGE_MENU = 10;
// The view items of the Display menu (from the separator before the turns to
// the view point), and the number of its items.
inline constexpr int FIRST_VIEW_ITEM = 12;
inline constexpr int LAST_VIEW_ITEM = 31;

// ---------------------------------------------------------------- button row

inline constexpr int NUMBER_BUTTONS = 20;
// BUTTON_SELECTED while the pointer is over the row but beside every button.
inline constexpr int NO_BUTTON = 50;
// BUTTON_SELECTED while the pointer is in the drawing area.
inline constexpr int POINTER_IN_DRAWING = -1;
// Which button does what: display_constants.h.
// Bytes of a button label.
inline constexpr std::size_t BUTTON_LABEL_WIDTH = 20;

struct ButtonRow {
    // Labels of buttons 1..20 (index 0 unused), 20 bytes each; a label that
    // begins with two blanks is not written.
    std::array<std::string, NUMBER_BUTTONS + 1> BUTTON_LABEL{};
    // Geometry written by draw_button_row, in the row's window coordinates.
    double BUTTON_ROW_LEFT = 0, BUTTON_ROW_RIGHT = 0, BUTTON_ROW_TOP = 0, BUTTON_ROW_BOTTOM = 0;
    std::array<double, NUMBER_BUTTONS + 1> BUTTON_LEFT{};
    std::array<double, NUMBER_BUTTONS + 1> BUTTON_RIGHT{};
    // 1 when the row was last drawn without a hover highlight.
    int BUTTON_ROW_PLAIN = 1;
    // Whether draw_button_row has given the geometry yet.
    bool drawn = false;
};

// ---------------------------------------------------------------- the state

struct GraphicsState {
    // The input's text window: drawings, prompts, typed input and mouse.
    int TEXT_WINDOW_UNIT = 0;
    // The window configuration read when the program started (pixel size and
    // text rows and columns), and the size read last.
    WindowSize WINDOW_CONFIG;
    WindowSize WINDOW_SIZE;
    // Pixel size of the drawing area (set before every drawing).
    double VIEW_PIXEL_WIDTH = 0;
    double VIEW_PIXEL_HEIGHT = 0;

    // Label fonts 1..5 and faces 1..6 (index 0 unused).
    std::array<FontSetting, NUMBER_LABEL_FONTS + 1> FONT_SETTING{};
    std::array<std::string, NUMBER_LABEL_FACES + 1> FONT_FACES{};

    // The name of the last command acted on (blank until the first one).
    std::string LAST_DISPLAY_COMMAND;

    ButtonRow buttons;

    // Mouse input between calls: the pointer at the previous event (window
    // coordinates) and the hint line of the status bar.
    WindowPoint MOUSE_PREVIOUS;
    std::string HINT_LINE;

    // Whether the Language menu (menu 10) exists: a run with a second
    // command-line argument deletes it.
    bool LANGUAGE_MENU_PRESENT = true;
};

// Reads the current size of the text window into WINDOW_SIZE and computes
// VIEW_PIXEL_WIDTH = configured pixel width x current text columns / configured
// text columns, and the height likewise from the rows. Where the
// configuration has no rows or columns the current pixel size is taken.
void compute_view_pixel_size(GraphicsState& gs);

// A 16-bit truncation of a pixel size, as the window calls take it.
int pixel_int(double v);

// Selects the font of a label-font entry in the text window and returns the
// pixel height the window reports for it.
int select_label_font(GraphicsState& gs, int entry);

}  // namespace ortelan
