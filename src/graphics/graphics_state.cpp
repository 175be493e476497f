/*
 * Looks up colours, derives the drawing area's pixel size from the text grid, and selects fonts
 * for the drawings on the shared graphics state.
 */
#include "graphics/graphics_state.h"

#include <cstdint>

#include "graphics/display_constants.h"

namespace ortelan {

Rgb colour_table(int number) {
    if (number < 1 || number > 16) return 0x000000;
    return COLOUR_TABLE[static_cast<std::size_t>(number)];
}

// The fraction is dropped and the low 16 bits are read as signed, so 40000 becomes -25536.
int pixel_int(double v) { return static_cast<std::int16_t>(static_cast<int>(v)); }

void compute_view_pixel_size(GraphicsState& gs) {
    gs.WINDOW_SIZE = platform().window_size(gs.TEXT_WINDOW_UNIT);
    const WindowSize& c = gs.WINDOW_CONFIG;
    const WindowSize& w = gs.WINDOW_SIZE;
    // With 1000 pixels configured for 100 columns, a window of 80 columns gives 800.
    gs.VIEW_PIXEL_WIDTH = c.text_columns > 0 && c.pixel_width > 0
                              ? static_cast<double>(c.pixel_width) * w.text_columns / c.text_columns
                              : static_cast<double>(w.pixel_width);
    gs.VIEW_PIXEL_HEIGHT = c.text_rows > 0 && c.pixel_height > 0
                               ? static_cast<double>(c.pixel_height) * w.text_rows / c.text_rows
                               : static_cast<double>(w.pixel_height);
}

int select_label_font(GraphicsState& gs, int entry) {
    Platform& p = platform();
    p.select_font(gs.TEXT_WINDOW_UNIT, gs.FONT_SETTING[static_cast<std::size_t>(entry)].FONT_SPEC);
    return p.font_info(gs.TEXT_WINDOW_UNIT).pixel_height;
}

}  // namespace ortelan
