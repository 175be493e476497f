// Window coordinates, font description texts and the face mapping.
#include <gtest/gtest.h>

#include "platform/scripted/scripted_platform.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

using test::sj;

// Checks the conversion between pixels and window units, the parsing of font descriptions, the
// family chosen for a face name, and the text colours. The transform, parser, mapping and palette
// are called directly with hand-worked numbers or tables. The refused window and the selected font
// go through a ScriptedPlatform, which holds that state for each window number. In both of those
// tests a refused call must leave the earlier state in force.
TEST(ViewTransform, WindowCoordinatesGrowUpwards) {
    ViewTransform v;
    v.set_viewport(0, 0, 400, 200);
    ASSERT_TRUE(v.set_window(-10, 0, 10, 5));
    const WindowPoint lower_left = v.pixel_to_window(0, 200);
    EXPECT_DOUBLE_EQ(lower_left.x, -10);
    EXPECT_DOUBLE_EQ(lower_left.y, 0);
    const WindowPoint upper_right = v.pixel_to_window(400, 0);
    EXPECT_DOUBLE_EQ(upper_right.x, 10);
    EXPECT_DOUBLE_EQ(upper_right.y, 5);
    // A quarter of the width gives -10 + 100/400 * 20 = -5. Pixel rows count downwards, so row 50
    // lies 150 above the bottom edge and gives 150/200 * 5 = 3.75.
    const WindowPoint mid = v.pixel_to_window(100, 50);
    EXPECT_DOUBLE_EQ(mid.x, -5);
    EXPECT_DOUBLE_EQ(mid.y, 3.75);
    const WindowPoint back = v.window_to_pixel(mid.x, mid.y);
    EXPECT_DOUBLE_EQ(back.x, 100);
    EXPECT_DOUBLE_EQ(back.y, 50);

    // A viewport that starts inside the client area.
    v.set_viewport(100, 20, 300, 120);
    // The four viewport numbers are two corners, not a corner and a size: (100, 120) is the lower
    // left pixel. It still maps to (-10, 0) because a new viewport keeps the window set before.
    EXPECT_DOUBLE_EQ(v.pixel_to_window(100, 120).x, -10);
    EXPECT_DOUBLE_EQ(v.pixel_to_window(100, 120).y, 0);
}

TEST(ViewTransform, ZeroSizedWindowIsRefused) {
    ScriptedPlatform p;
    p.set_viewport(1, 0, 0, 100, 100);
    ASSERT_TRUE(p.set_view_window(1, 0, 0, 10, 10));
    // First no width, then no height: the scale to pixels divides by these extents.
    EXPECT_FALSE(p.set_view_window(1, 3, 0, 3, 10));
    EXPECT_FALSE(p.set_view_window(1, 0, 2, 10, 2));
    // The refused calls left the earlier window in place.
    EXPECT_DOUBLE_EQ(p.pixel_to_window(1, 100, 0).x, 10);
    EXPECT_DOUBLE_EQ(p.pixel_to_window(1, 100, 0).y, 10);
}

TEST(FontSpec, ParsesTheProgramsForms) {
    struct Case {
        const char* spec;  // UTF-8
        const char* face;
        int height;
        bool italic;
        int number;
    };
    // In the expected values an empty face, height 0 or number 0 means that the text gave none.
    const Case cases[] = {
        {"t'ＭＳ 明朝'h12", "ＭＳ 明朝", 12, false, 0},
        {"t'Arial'h20i", "Arial", 20, true, 0},
        {"t'Times New Roman'h00016", "Times New Roman", 16, false, 0},
        {"'t'Arial''h00016'", "Arial", 16, false, 0},          // doubled-quote form
        {"t'MingLiU'h1234567", "MingLiU", 1000000, false, 0},  // any number of digits, held in range
        {"t'ＭＳ ゴシック'h1i", "ＭＳ ゴシック", 1, true, 0},
        {"t'Arial'h0000000000016", "Arial", 16, false, 0},
        {"n1", "", 0, false, 1},
        {"T'Arial'H8", "Arial", 8, false, 0},
        {"h12", "", 12, false, 0},  // a height alone: the selected face at that height
        {"'h00028i'", "", 28, true, 0},
    };
    for (const auto& c : cases) {
        const auto spec = parse_font_spec(sj(c.spec));
        ASSERT_TRUE(spec) << c.spec;
        EXPECT_EQ(spec->face, sj(c.face)) << c.spec;
        EXPECT_EQ(spec->height, c.height) << c.spec;
        EXPECT_EQ(spec->italic, c.italic) << c.spec;
        EXPECT_EQ(spec->number, c.number) << c.spec;
    }
    // A bare i names no font, and an explicit 0 is refused because it would read as not given.
    for (const char* bad : {"", "i", "h0", "t'Arial", "t''h12", "t'Arial'h", "t'Arial'x12", "n", "n0"})
        EXPECT_FALSE(parse_font_spec(bad)) << bad;
}

TEST(FontSpec, FaceNamesMapOntoInstalledFamilies) {
    // Letter case and a trailing blank do not matter, as "arial " shows, while Verdana comes back
    // under its own name.
    const std::pair<const char*, const char*> cases[] = {
        {"ＭＳ 明朝", "IPAMincho"},  {"MingLiU", "IPAMincho"},       {"ＭＳ ゴシック", "IPAGothic"},
        {"Times New Roman", "serif"}, {"Arial", "sans-serif"},       {"arial ", "sans-serif"},
        {"Courier New", "monospace"}, {"ＭＳ Ｐ明朝", "IPAPMincho"}, {"Verdana", "Verdana"},
    };
    for (const auto& [face, family] : cases) EXPECT_EQ(map_font_face(sj(face)), family) << face;
}

TEST(FontSpec, SelectedFontIsReported) {
    ScriptedPlatform p;
    ASSERT_TRUE(p.select_font(1, sj("t'ＭＳ 明朝'h00024i")));
    FontInfo f = p.font_info(1);
    EXPECT_EQ(f.face, sj("ＭＳ 明朝"));
    EXPECT_EQ(f.pixel_height, 24);
    EXPECT_TRUE(f.italic);
    EXPECT_FALSE(p.select_font(1, "x"));
    EXPECT_EQ(p.font_info(1).pixel_height, 24);  // unchanged
    EXPECT_EQ(p.font_info(2).pixel_height, HeadlessPlatform::TEXT_ROW_HEIGHT);  // each window its own
    // A height alone keeps the face and the window's own font otherwise.
    ASSERT_TRUE(p.select_font(1, "'h00028'"));
    EXPECT_EQ(p.font_info(1).face, sj("ＭＳ 明朝"));
    EXPECT_EQ(p.font_info(1).pixel_height, 28);
}

TEST(TextPalette, StandardSixteenColours) {
    EXPECT_EQ(text_palette_colour(0), 0x000000u);
    EXPECT_EQ(text_palette_colour(9), 0xFF0000u);  // bright blue, 0x00BBGGRR
    EXPECT_EQ(text_palette_colour(12), 0x0000FFu);
    EXPECT_EQ(text_palette_colour(15), 0xFFFFFFu);
    // Indices wrap round after 15.
    EXPECT_EQ(text_palette_colour(16), text_palette_colour(0));
    EXPECT_EQ(make_rgb(160, 160, 160), 0xA0A0A0u);
    // Three different components show that blue is the third argument; the grey above would pass
    // in any order.
    EXPECT_EQ(rgb_blue(make_rgb(1, 2, 3)), 3);
}

}  // namespace
}  // namespace ortelan
