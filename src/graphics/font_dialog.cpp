/*
 * Runs a dialog on the text window that edits one label font setting: it shows the colours, faces
 * and present font, reads three numbers and stores the result. The common entry of FONT_SETTING is
 * the working copy, loaded from the entry of a set target flag and copied back to it at the end.
 * The platform is asked which font it really selected, so a new font is selected before its name
 * and height are read. Input that cannot be read never stops the dialog; each question has its own
 * fallback.
 */
#include "graphics/font_dialog.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "graphics/display_constants.h"
#include "model/request_flags.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

constexpr std::size_t FACE_NAME_WIDTH = 32;

// Labels are indexed by font entry and colour names by colour number, so index 0 stays empty in
// all three arrays.
struct DialogTexts {
    std::string labels[6] = {"", to_cp932("(OTHER 共通)"), to_cp932("(GIRDER  桁)"), to_cp932("(XYZ 座標軸)"),
                             to_cp932("(NODE  節点)"), to_cp932("(ELEM  要素)")};
    std::string english[17] = {"",        "Blue",         "Dark blue", "Red",       "Dark red",    "Green",
                               "Dark green", "Yellow",    "Dark yellow", "Magenta", "Dark magenta", "Cyan",
                               "Dark cyan", "Gray",       "Dark gray", "Black",     "White"};
    std::string japanese[17];
    DialogTexts() {
        const char* jp[17] = {"",   "青",   "暗青",       "赤",   "暗赤",   "緑", "暗緑", "黄", "暗黄",
                              "マゼンタ", "暗マゼンタ", "青緑", "暗青緑", "灰", "暗灰", "黒", "白"};
        for (int k = 0; k < 17; ++k) japanese[k] = to_cp932(jp[k]);
    }
};

// Built on the first call, so the conversions to cp932 run once.
const DialogTexts& texts() {
    static const DialogTexts t;
    return t;
}

// The target flags in the dialog's order, with their entries and names.
struct Target {
    std::atomic<bool>* flag;
    int entry;
    const char* name;
};

// The order matters when several flags are set: the last one set supplies the working copy and the
// label.
std::array<Target, 4> targets() {
    RequestFlags& f = request_flags();
    return {Target{&f.Set_font_size_XYZ_is_Selected, FONT_AXES, "Set_font_size_XYZ_is_Selected"},
            Target{&f.Set_font_size_NODE_is_Selected, FONT_NODE_NUMBERS, "Set_font_size_NODE_is_Selected"},
            Target{&f.Set_font_size_name_GIRDER_is_Selected, FONT_GIRDER_NAMES, "Set_font_size_name_GIRDER_is_Selected"},
            Target{&f.Set_font_size_ELEM_is_Selected, FONT_ELEMENT_NUMBERS, "Set_font_size_ELEM_is_Selected"}};
}

void write_at(int unit, int row, int column, const std::string& text) {
    Platform& p = platform();
    p.set_text_position(unit, row, column);
    p.write_line(unit, text);
}

// An integer typed at (row, column); nothing when it cannot be read.
std::optional<int> read_typed_integer(int unit, int row, int column) {
    const std::optional<std::string> line = platform().read_typed_line(unit, row, column);
    // Ended input and unreadable text give the same empty result, and the caller picks the
    // fallback.
    if (!line) return std::nullopt;
    int v = 0;
    if (!read_free(*line, v)) return std::nullopt;
    return v;
}

}  // namespace

// Height 48 in italic gives "00048i".
std::string font_height_text(int height, bool italic) { return fmt::format("{:05d}", height) + (italic ? "i" : ""); }

void edit_font_and_colour(GraphicsState& gs) {
    Platform& p = platform();
    const DialogTexts& t = texts();
    const int unit = gs.TEXT_WINDOW_UNIT;
    // A reference, not a copy: each change below lands in the common entry at once, so without a
    // target flag nothing needs copying back.
    FontSetting& work = gs.FONT_SETTING[FONT_COMMON];

    // 1. The target: its whole entry becomes the working copy.
    std::string label = t.labels[FONT_COMMON];
    for (const Target& target : targets()) {
        if (!target.flag->load()) continue;
        work = gs.FONT_SETTING[static_cast<std::size_t>(target.entry)];
        label = t.labels[target.entry];
    }

    // 2. Text-grid coordinates.
    const int C = gs.WINDOW_CONFIG.text_columns, R = gs.WINDOW_CONFIG.text_rows;
    p.set_viewport(unit, 0, 0, gs.WINDOW_CONFIG.pixel_width, gs.WINDOW_CONFIG.pixel_height);
    // From here drawing coordinates count columns and rows, which lets swatches and lines be
    // placed beside text written by row and column.
    p.set_view_window(unit, 0.0, 0.0, C, R);

    // 3. The colour table.
    for (int k = 1; k <= 16; ++k) {
        p.set_colour(unit, colour_table(k));
        // For k = 1 the swatch runs from R - 10 to R - 10.7, level with its texts in row 11.
        p.rectangle(unit, Fill::Filled, C - 35, R - 9 - k, C - 27, R - 9.7 - k);
        p.set_text_colour(unit, colour_table(k));
        write_at(unit, k + 10, C - 40, format_line("(I2)", {k}));
        write_at(unit, k + 10, C - 25, format_line("(A12)", {fit_to_width(t.english[k], 12)}));
        write_at(unit, k + 10, C - 12, format_line("(A10)", {fit_to_width(t.japanese[k], 10)}));
    }

    // 4-6. The present font.
    p.select_font(unit, work.FONT_SPEC);
    FontInfo info = p.font_info(unit);
    p.set_text_colour(unit, colour_table(work.FONT_COLOUR));
    p.set_colour(unit, colour_table(work.FONT_COLOUR));
    for (int i = 1; i <= NUMBER_LABEL_FACES; ++i)
        write_at(unit, i + 1, C - 40,
                 format_line("(I2)", {i}) + "     " + cut_to_width(gs.FONT_FACES[static_cast<std::size_t>(i)], 23));
    write_at(unit, 2, 2, free_line({"The  size of present font for ", label, " are:"}));
    // The dialog's size is half the pixel height, matching the doubling of the typed size below.
    write_at(unit, 2, 45, format_line("(I4)", {static_cast<int>(info.pixel_height * 0.5)}));
    p.move_to(unit, 0.05 * C, 0.8 * R);
    p.draw_text(unit, "Present font is:     " + fit_to_width(info.face, FACE_NAME_WIDTH));

    // 7. Size.
    write_at(unit, 3, 2, "Input the new size of font: (1-999, italic < 0) ");
    p.set_text_cursor(unit, true);
    if (const std::optional<int> size = read_typed_integer(unit, 3, 46)) {
        // The sign carries only the italic choice: -24 gives italic and height 48. Without a
        // readable number both old values stay.
        work.FONT_ITALIC = *size < 0;
        work.FONT_HEIGHT = 2 * std::abs(*size);
    }
    // The height is held between 1 and three tenths of the window: 1000 pixels allow 300, a typed
    // size of 150. A typed 0 becomes height 1, and the inner max keeps 1 when the division yields
    // 0.
    const int limit = 3 * gs.WINDOW_CONFIG.pixel_height / 10;
    work.FONT_HEIGHT = std::max(work.FONT_HEIGHT, 1);
    if (work.FONT_HEIGHT > limit) work.FONT_HEIGHT = std::max(limit, 1);

    // 8. Face.
    write_at(unit, 4, 2, "Input the number of new font (1-6) : ");
    // No answer means face 2, not the present face.
    int face = read_typed_integer(unit, 4, 46).value_or(2);
    if (face < 1 || face > NUMBER_LABEL_FACES) face = 2;
    work.FONT_FACE_NUMBER = face;

    // 9. Colour.
    write_at(unit, 5, 2, "Input the number of new color (1-15) : ");
    if (const std::optional<int> colour = read_typed_integer(unit, 5, 46)) work.FONT_COLOUR = *colour;
    // Colour 16 is shown in the table but is not accepted; like any number outside 1-15 it becomes
    // 15, black.
    if (work.FONT_COLOUR < 1 || work.FONT_COLOUR > 15) work.FONT_COLOUR = 15;
    p.set_text_position(unit, 5, 49);

    // 10-13. The new font description text.
    const std::string height = font_height_text(work.FONT_HEIGHT, work.FONT_ITALIC);
    // A face named Face at height 48 gives 't'Face''h00048'.
    auto spec_for = [&](std::string_view face_name) {
        return "'t'" + std::string(trim_right(face_name)) + "''h" + height + "'";
    };
    if (face != 1) {
        work.FONT_SPEC = spec_for(gs.FONT_FACES[static_cast<std::size_t>(face)]);
    } else {
        // Face 1 is selected by height alone, without a name; the name is filled in below once the
        // platform has reported it.
        p.select_font(unit, "n1");
        work.FONT_SPEC = "'h" + height + "'";
    }
    p.select_font(unit, work.FONT_SPEC);
    info = p.font_info(unit);
    p.set_text_colour(unit, colour_table(work.FONT_COLOUR));
    p.set_colour(unit, colour_table(work.FONT_COLOUR));
    p.move_to(unit, 0.05 * C, 0.4 * R);
    p.draw_text(unit, "The new font is:     " + fit_to_width(info.face, FACE_NAME_WIDTH));
    if (face == 1) {
        // Keeps the reported name as face 1, so the list shows it next time, and rebuilds the
        // description so that the stored text names its face like the others.
        gs.FONT_FACES[1] = std::string(trim_right(cut_to_width(info.face, FACE_NAME_WIDTH)));
        work.FONT_SPEC = spec_for(gs.FONT_FACES[1]);
    }

    // 14. Copy back.
    for (const Target& target : targets()) {
        if (!target.flag->load()) continue;
        // Every set flag is cleared and its entry receives the same result; LAST_DISPLAY_COMMAND
        // ends with the last of them.
        target.flag->store(false);
        gs.LAST_DISPLAY_COMMAND = target.name;
        gs.FONT_SETTING[static_cast<std::size_t>(target.entry)] = work;
    }

    // 15.
    p.set_viewport(unit, 0, 0, pixel_int(gs.VIEW_PIXEL_WIDTH), pixel_int(gs.VIEW_PIXEL_HEIGHT));
}

}  // namespace ortelan
