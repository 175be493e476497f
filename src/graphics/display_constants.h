#pragma once
// The fixed values that the shell and the views share: the colours of the
// text windows, the 16 colours that colour numbers 1-16 name (label fonts,
// font dialog), and the numbers of the buttons of the button row.
#include <array>

#include "model/text_colours.h"
#include "platform/platform.h"

namespace ortelan {

// ---------------------------------------------------------------- colours (0x00BBGGRR)

// The text windows' normal text colour.
inline constexpr Rgb TEXT_COLOUR = 0x8888AA;
// White.
inline constexpr Rgb BACKGROUND_COLOUR = 0xFFFFFF;

// Colour numbers 1..16 (index 0 unused): blue, dark blue, red, dark red,
// green, dark green, yellow, dark yellow, magenta, dark magenta, cyan, dark
// cyan, gray, dark gray, black, white.
inline constexpr std::array<Rgb, 17> COLOUR_TABLE = {
    0x000000, 0xFF0000, 0x800000, 0x0000FF, 0x000080, 0x00FF00, 0x008000, 0x00FFFF, 0x008080,
    0xFF00FF, 0x800080, 0xFFFF00, 0x808000, 0xC0C0C0, 0x808080, 0x000000, 0xFFFFFF,
};

// ---------------------------------------------------------------- the button row

// The control buttons of the views (index 1..5).
inline constexpr std::array<int, 6> BUTTON_NUMBER = {0, 11, 10, 9, 8, 7};
// The button numbers of the drawing kinds (index 1..7): entries 6, 5, 4 and 3
// are the model, deformation, girder-force and girder-displacement buttons,
// entry 7 the number of drawing buttons (buttons 1..5; 1 ends the analysis).
inline constexpr std::array<int, 8> DRAWING_BUTTON = {0, 7, 6, 5, 4, 3, 2, 5};

inline constexpr int END_BUTTON = 1;
inline constexpr int MODEL_BUTTON = DRAWING_BUTTON[6];
inline constexpr int DEFORMATION_BUTTON = DRAWING_BUTTON[5];
inline constexpr int GIRDER_FORCE_BUTTON = DRAWING_BUTTON[4];
inline constexpr int GIRDER_DISP_BUTTON = DRAWING_BUTTON[3];
inline constexpr int NUMBER_DRAWING_BUTTONS = DRAWING_BUTTON[7];
inline constexpr int FIRST_CONTROL_BUTTON = BUTTON_NUMBER[5];
inline constexpr int LAST_CONTROL_BUTTON = BUTTON_NUMBER[1];

}  // namespace ortelan
