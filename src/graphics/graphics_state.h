#pragma once
// What the drawings keep on the user thread from one view to the next: the
// input's text window and its configured size, the drawing area in pixels,
// the five label fonts and the six faces, the button row (labels, geometry,
// hover state), the mouse position of the last event, the hint line and the
// last display command acted on. One GraphicsState lives as long as the
// program; the views, the font dialog and the drawing at the start of a
// calculation take it by reference. What the GUI thread's callbacks store
// (mouse events, BUTTON_ON, the request flags) is in RequestFlags.
#include <array>
#include <string>

#include "platform/platform.h"

namespace ortelan {

// One label font: its specification text ("'t'" face "''h" five height
// digits ["i"] "'"), height in pixels, colour number 1-15 of COLOUR_TABLE,
// italic flag and face number (1-6 of FONT_FACES, 0 none chosen yet). The
// same fields as the shell's FontSetting.
struct LabelFont {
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

// The 16 colours of the font dialog and of the label fonts' colour numbers
// (index 1..16; 0 unused), 0x00BBGGRR.
Rgb colour_table(int number);

// The blue of the views' status, prompt and drawing texts.
inline constexpr Rgb ERROR_TEXT_COLOUR = 0xFF0000;
// The text windows' normal text colour.
inline constexpr Rgb NORMAL_TEXT_COLOUR = 0x8888AA;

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
// Buttons 1-5 choose the drawing: 1 end, 2 model, 3 deformation, 4 girder
// forces, 5 girder displacements. 7-11 are the views' control buttons.
inline constexpr int END_BUTTON = 1;
inline constexpr int MODEL_BUTTON = 2;
inline constexpr int DEFORMATION_BUTTON = 3;
inline constexpr int GIRDER_FORCE_BUTTON = 4;
inline constexpr int GIRDER_DISP_BUTTON = 5;
inline constexpr int NUMBER_DRAWING_BUTTONS = 5;
inline constexpr int FIRST_CONTROL_BUTTON = 7;
inline constexpr int LAST_CONTROL_BUTTON = 11;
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
    Rgb TEXT_COLOUR = NORMAL_TEXT_COLOUR;

    // Label fonts 1..5 and faces 1..6 (index 0 unused).
    std::array<LabelFont, NUMBER_LABEL_FONTS + 1> FONT_SETTING{};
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
