// The font dialog's answers, and the display commands' history and repeats.
#include <gtest/gtest.h>

#include "graphics/display_commands.h"
#include "graphics/font_dialog.h"
#include "graphics_fixture.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

// Drives the font dialog and the display commands without a user: typed answers are queued on a
// scripted window, a request flag names the target or command, and the code under test then runs
// once. The font tests read back the setting that was written, the flag that was consumed and the
// remembered command name. The display tests share one view state, prepared before each test, and
// act on it in two steps: raise flags, then run a pass that carries them out. Answers must be
// queued before the call that reads them, because nothing is supplied while it runs.
class FontDialog : public test::GraphicsTest {};

TEST_F(FontDialog, SizeFaceAndColourAnswers) {
    struct Case {
        const char* size;
        const char* face;
        const char* colour;
        int config_height;
        const char* spec;
        int height;
        int colour_number;
    };
    // Expected results for typed answers. At a window height of 768 the typed size is doubled, so
    // 14 gives 28 and h00028; a minus sign keeps that height and adds the italic i. Size 0 still
    // gives height 1, and 999 in a 600 pixel window ends at 180. Faces 7 and 0 end as Times New
    // Roman, colours 16 and 0 as 15.
    const Case cases[] = {
        {"14", "3", "5", 768, "'t'Arial''h00028'", 28, 5},
        {"-14", "3", "5", 768, "'t'Arial''h00028i'", 28, 5},
        {"0", "2", "1", 768, "'t'Times New Roman''h00001'", 1, 1},
        {"999", "3", "15", 600, "'t'Arial''h00180'", 180, 15},
        {"10", "7", "16", 768, "'t'Times New Roman''h00020'", 20, 15},
        {"10", "0", "0", 768, "'t'Times New Roman''h00020'", 20, 15},
    };
    for (const Case& c : cases) {
        gs.WINDOW_CONFIG.pixel_height = c.config_height;
        // The dialog clears this flag when it finishes, so each case has to raise it again to aim
        // at the node numbers.
        request_flags().Set_font_size_NODE_is_Selected.store(true);
        for (const char* answer : {c.size, c.face, c.colour}) scripted->script_typed_line(std::string(answer));
        edit_font_and_colour(gs);
        const FontSetting& node = gs.FONT_SETTING[FONT_NODE_NUMBERS];
        EXPECT_EQ(node.FONT_SPEC, c.spec) << c.size;
        EXPECT_EQ(node.FONT_HEIGHT, c.height) << c.size;
        EXPECT_EQ(node.FONT_COLOUR, c.colour_number) << c.size;
        EXPECT_FALSE(request_flags().Set_font_size_NODE_is_Selected.load());
        EXPECT_EQ(gs.LAST_DISPLAY_COMMAND, "Set_font_size_NODE_is_Selected");
    }
}

TEST_F(FontDialog, UnreadableSizeKeepsTheTargetsOwnHeightAndItalic) {
    // The common height differs from the axes' 30, so a fallback to the wrong setting would show
    // up as 16.
    gs.FONT_SETTING[FONT_COMMON].FONT_HEIGHT = 16;
    FontSetting& axes = gs.FONT_SETTING[FONT_AXES];
    axes = {"'t'Arial''h00030i'", 30, 4, true, 3};
    request_flags().Set_font_size_XYZ_is_Selected.store(true);
    scripted->script_typed_line(std::string("big"));
    scripted->script_typed_line(std::string("3"));
    scripted->script_typed_line(std::nullopt);  // the colour cannot be read: it stays
    edit_font_and_colour(gs);
    EXPECT_EQ(axes.FONT_SPEC, "'t'Arial''h00030i'");
    EXPECT_EQ(axes.FONT_HEIGHT, 30);
    EXPECT_TRUE(axes.FONT_ITALIC);
    EXPECT_EQ(axes.FONT_COLOUR, 4);
}

// With no target flag raised the answers go to the common font, and the remembered display command
// stays as it was. Size -10 gives height 20 in italic.
TEST_F(FontDialog, CommonEntryWithoutTargetAndFaceOneByItsReportedName) {
    gs.LAST_DISPLAY_COMMAND = "DISPLAY_ALL_is_Selected";
    for (const char* answer : {"-10", "1", "3"}) scripted->script_typed_line(std::string(answer));
    edit_font_and_colour(gs);
    // The scripted window reports its default face for font number 1.
    EXPECT_EQ(gs.FONT_SETTING[FONT_COMMON].FONT_SPEC, "'t'Courier New''h00020i'");
    EXPECT_EQ(gs.FONT_FACES[1], "Courier New");
    EXPECT_EQ(gs.LAST_DISPLAY_COMMAND, "DISPLAY_ALL_is_Selected");
    const auto prompt = log_calls("read_typed_line|1|3|46");
    EXPECT_EQ(prompt.size(), 1u);
    // The preview line is drawn in the new height: the height-only text
    // after font number 1 is taken, and the preview is the last text drawn.
    const std::string log = scripted->log_text();
    const auto height_only = log.find("select_font|1|'h00020i'|=ok");
    ASSERT_NE(height_only, std::string::npos) << log;
    EXPECT_LT(height_only, log.find("draw_text|1|The new font is:"));
    EXPECT_EQ(scripted->font_info(1).pixel_height, 20);
    EXPECT_TRUE(scripted->font_info(1).italic);
}

class DisplayCommands : public test::GraphicsTest {
protected:
    // The base fixture must be set up first, since the stages below use gs. All three stage flags
    // are raised so that the projection, extent and window exist before a test reads them.
    void SetUp() override {
        GraphicsTest::SetUp();
        Mat<double> base(2, 3);
        base(1, 1) = 0;
        base(2, 1) = 10;
        base(2, 3) = 5;
        reset_view_state(v, base, 2, 0.6);
        v.stage_project = v.stage_extent = v.stage_window = true;
        run_redraw_stages(gs, v, nullptr);
    }
    // Runs one pass over the raised flags. The callback stands for picking a rectangle with the
    // mouse and returns false, so no test here ever gets one.
    void pass() {
        run_display_command_pass(gs, v, [](int, WindowPoint&, WindowPoint&) { return false; }, nullptr);
    }
    // Only raises the flag; nothing changes until pass() runs. Several requests can be raised for
    // the same pass.
    void request(int k) { request_flags().DISPLAY_COMMAND_FLAGS[static_cast<std::size_t>(k)].store(true); }
    ViewState v;
};

TEST_F(DisplayCommands, ZoomHistoryAndPresetDirections) {
    request(DISPLAY_ZOOM_IN_Scale_is_Selected);
    pass();
    request(DISPLAY_ZOOM_IN_Scale_is_Selected);
    pass();
    // Each zoom step multiplies by 1.25: 0.6 becomes 0.75, then 0.9375. Going back returns to 0.75
    // and then to 0.6.
    EXPECT_DOUBLE_EQ(v.zoom, 0.6 * 1.5625);
    request(DISPLAY_previous_screen_is_Selected);
    pass();
    EXPECT_DOUBLE_EQ(v.zoom, 0.6 * 1.25);
    request(DISPLAY_previous_screen_is_Selected);
    pass();
    EXPECT_DOUBLE_EQ(v.zoom, 0.6);

    // Taken before the move, because the expected shift is a twentieth of the window width at that
    // moment.
    const double width = v.window.x2 - v.window.x1;
    request(DISPLAY_Translate_R_is_Selected);
    pass();
    EXPECT_NEAR(v.dh, -0.05 * width, 1e-6 * width);

    // Both flags are served by one pass: the preset direction is the command remembered, while the
    // history is emptied and the earlier shift returns to zero.
    request(DISPLAY_ALL_is_Selected);
    request(DISPLAY_XY_is_Selected);
    pass();
    EXPECT_EQ(v.view, (Vector3{0, 0, 1}));
    EXPECT_EQ(gs.LAST_DISPLAY_COMMAND, "DISPLAY_XY_is_Selected");
    EXPECT_TRUE(v.history.empty());
    EXPECT_EQ(v.dh, 0);
}

TEST_F(DisplayCommands, TurnsAreUndoneNewestFirstWithoutNewEntries) {
    // A copy of the turned coordinates, kept to compare with after both turns are undone.
    const Mat<double> start = v.turned;
    request(DISPLAY_X_Rotation_L_is_Selected);
    pass();
    request(DISPLAY_Y_Rotation_L_is_Selected);
    pass();
    ASSERT_EQ(v.history.size(), 2u);
    // A turn is stored in the history as a negative code in the zoom field, here -11 for X and -21
    // for Y. Undoing runs the opposite turn, Y before X because rotations about different axes do
    // not commute, and adds no entry of its own.
    EXPECT_EQ(v.history[0].zoom, -11);
    EXPECT_EQ(v.history[1].zoom, -21);
    request(DISPLAY_previous_screen_is_Selected);
    pass();
    EXPECT_EQ(gs.LAST_DISPLAY_COMMAND, "DISPLAY_Y_Rotation_R_is_Selected");
    request(DISPLAY_previous_screen_is_Selected);
    pass();
    EXPECT_EQ(gs.LAST_DISPLAY_COMMAND, "DISPLAY_X_Rotation_R_is_Selected");
    EXPECT_TRUE(v.history.empty());
    // The opposite turns restore the coordinates only up to rounding, hence a tolerance instead of
    // equality.
    for (int i = 1; i <= 2; ++i)
        for (int c = 1; c <= 3; ++c) EXPECT_NEAR(v.turned(i, c), start(i, c), 1e-12);
}

TEST_F(DisplayCommands, TypedInputThatDoesNotReadKeepsTheView) {
    request(DISPLAY_VIEW_POINT_is_Selected);
    scripted->script_typed_line(std::string("0 0 0"));  // a readable zero vector is asked again
    scripted->script_typed_line(std::string("x y"));    // text that does not read cancels
    pass();
    // The view is still the direction set up by the reset; both typed lines were used up by the
    // single pass.
    EXPECT_EQ(v.view, (Vector3{1, 1, 1}));
    request(DISPLAY_VIEW_POINT_is_Selected);
    pass();  // the end of input cancels, never loops
    request(DISPLAY_ZOOM_INPUT_Scale_is_Selected);
    pass();
    EXPECT_DOUBLE_EQ(v.zoom, 0.6);
    EXPECT_TRUE(v.history.empty());
    request(DISPLAY_VIEW_POINT_is_Selected);
    // Commas separate the numbers as well as blanks do, and the vector is kept as typed, not
    // scaled to unit length.
    scripted->script_typed_line(std::string("2,0,0"));
    pass();
    EXPECT_EQ(v.view, (Vector3{2, 0, 0}));
}

TEST_F(DisplayCommands, TypedZoomThatDoesNotReadWithNoRectangleKeepsTheView) {
    // If this leftover factor were applied after the failed input, the zoom would become 1.2
    // instead of staying 0.6.
    v.factor = 2.0;  // the factor of an earlier zoom
    request(DISPLAY_ZOOM_INPUT_Scale_is_Selected);
    request(DISPLAY_ZOOM_IN_mouse_is_Selected);
    scripted->script_typed_line(std::string("big"));
    pass();  // the mouse brings no rectangle either
    EXPECT_DOUBLE_EQ(v.zoom, 0.6);
    EXPECT_TRUE(v.history.empty());
    EXPECT_FALSE(request_flags().DISPLAY_COMMAND_FLAGS[DISPLAY_ZOOM_IN_mouse_is_Selected].load());
    EXPECT_FALSE(request_flags().DISPLAY_COMMAND_FLAGS[DISPLAY_ZOOM_INPUT_Scale_is_Selected].load());
}

TEST_F(DisplayCommands, RefusedZoomAndRepeatOfTheLastCommand) {
    // In a window this narrow the zoom step is refused: zoom stays 0.6 instead of becoming 0.75,
    // and the message is the last line written.
    v.window = {0, 0, 2.0E-7, 1};
    request(DISPLAY_ZOOM_IN_Scale_is_Selected);
    pass();
    EXPECT_DOUBLE_EQ(v.zoom, 0.6);
    EXPECT_EQ(scripted->lines(1).back(), test::sj(" Zoom_Scale入力値が大きすぎる．< 0"));

    // Neither name belongs to a display command that can be repeated, so no flag may be raised.
    for (const char* last : {"nothing", "Stop_Calculation_is_Selected"}) {
        gs.LAST_DISPLAY_COMMAND = last;
        repeat_last_display_command(gs);
        for (int k = 1; k <= NUMBER_DISPLAY_COMMANDS; ++k)
            EXPECT_FALSE(request_flags().DISPLAY_COMMAND_FLAGS[static_cast<std::size_t>(k)].load());
    }
    // Trailing blanks in the remembered name do not prevent the match. Repeating only raises the
    // command's flag, so clearing the requests is enough to drop it before a pass.
    gs.LAST_DISPLAY_COMMAND = "DISPLAY_ROTATION_INPUT_Scale_is_Selected   ";
    repeat_last_display_command(gs);
    EXPECT_TRUE(request_flags().DISPLAY_COMMAND_FLAGS[DISPLAY_ROTATION_INPUT_Scale_is_Selected].load());
    clear_display_requests();
    EXPECT_FALSE(request_flags().DISPLAY_COMMAND_FLAGS[DISPLAY_ROTATION_INPUT_Scale_is_Selected].load());
}

}  // namespace
}  // namespace ortelan
