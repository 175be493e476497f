#pragma once
// The font and colour dialog of the label fonts, run as text lines in the
// input's text window.
#include "graphics/graphics_state.h"

namespace ortelan {

// Runs the dialog for the entry named by the first set target flag
// (Set_font_size_XYZ 3, _NODE 4, _name_GIRDER 2, _ELEM 5; entry 1 without
// one): shows the colour table, the faces and the present font, reads a size
// (negative: italic), a face 1-6 and a colour 1-15, builds the new
// description text, and copies the result into the target entry, clearing
// its flag and naming it in LAST_DISPLAY_COMMAND. The caller clears the window
// and FONT_DIALOG_REQUESTED before and redraws after.
void edit_font_and_colour(GraphicsState& gs);

// The height text: five digits with leading zeros, "i" when italic.
std::string font_height_text(int height, bool italic);

}  // namespace ortelan
