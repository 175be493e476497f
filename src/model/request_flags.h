#pragma once
// The request flags: the only state shared between the GUI thread (menu and
// mouse callbacks, the frame's close hook) and the user thread (the main
// program). Every field is atomic; a callback writes a flag with one store and
// the user thread looks at the flags at its fixed check points.
#include <array>
#include <atomic>
#include <string>

namespace ortelan {

// Numbers of the 24 display command flags (the order of the Display menu's
// flag table; 18 has no menu item).
enum DisplayCommand : int {
    DISPLAY_previous_screen_is_Selected = 1,
    DISPLAY_ZOOM_IN_mouse_is_Selected = 2,
    DISPLAY_Translate_INPUT_mouse_is_Selected = 3,
    DISPLAY_ZOOM_IN_Scale_is_Selected = 4,
    DISPLAY_ZOOM_OUT_Scale_is_Selected = 5,
    DISPLAY_Translate_UP_is_Selected = 6,
    DISPLAY_Translate_DN_is_Selected = 7,
    DISPLAY_Translate_L_is_Selected = 8,
    DISPLAY_Translate_R_is_Selected = 9,
    DISPLAY_X_Rotation_L_is_Selected = 10,
    DISPLAY_Y_Rotation_L_is_Selected = 11,
    DISPLAY_Z_Rotation_L_is_Selected = 12,
    DISPLAY_X_Rotation_R_is_Selected = 13,
    DISPLAY_Y_Rotation_R_is_Selected = 14,
    DISPLAY_Z_Rotation_R_is_Selected = 15,
    DISPLAY_ZOOM_INPUT_Scale_is_Selected = 16,
    DISPLAY_Translate_INPUT_Scale_is_Selected = 17,
    DISPLAY_ROTATION_INPUT_Scale_is_Selected = 18,
    DISPLAY_XY_is_Selected = 19,
    DISPLAY_XZ_is_Selected = 20,
    DISPLAY_YZ_is_Selected = 21,
    DISPLAY_ALL_is_Selected = 22,
    DISPLAY_XYZ_is_Selected = 23,
    DISPLAY_VIEW_POINT_is_Selected = 24,
};
inline constexpr int NUMBER_DISPLAY_COMMANDS = 24;

// A flag array indexed from 1 (index 0 unused).
template <int N>
using FlagArray = std::array<std::atomic<bool>, N + 1>;

struct RequestFlags {
    std::atomic<bool> MENU_REQUEST_PENDING{false};
    std::atomic<bool> FILE_CHOSEN{false};
    FlagArray<16> RECENT_FILE_CHOSEN{};
    std::atomic<bool> INPUT_OPEN{false};
    std::atomic<bool> INPUT_FILE_ACCEPTED{false};
    std::atomic<bool> EXECUTE_REQUESTED{false};
    std::atomic<bool> REOPEN_REQUESTED{false};
    std::atomic<bool> STOP_REQUESTED{false};
    std::atomic<bool> CHECK_LISTING_REQUESTED{false};
    std::atomic<bool> FONT_DIALOG_REQUESTED{false};
    std::atomic<bool> Set_font_size_XYZ_is_Selected{false};
    std::atomic<bool> Set_font_size_name_GIRDER_is_Selected{false};
    std::atomic<bool> Set_font_size_NODE_is_Selected{false};
    std::atomic<bool> Set_font_size_ELEM_is_Selected{false};
    FlagArray<NUMBER_DISPLAY_COMMANDS> DISPLAY_COMMAND_FLAGS{};
    FlagArray<20> BUTTON_ON{};
    std::atomic<bool> EXIT_REQUESTED{false};
    std::atomic<bool> FRAME_CLOSE_ALLOWED{true};
    std::atomic<bool> MENU_LANGUAGE_ENGLISH{false};
    // The Window menu's Close: the idle loop closes the input window that has
    // the focus (the window table belongs to the user thread).
    std::atomic<bool> WINDOW_CLOSE_REQUESTED{false};

    // What the views' mouse callbacks store (GUI thread): the pointer of the
    // last event in pixels and one flag per event kind, cleared by the mouse
    // input before each wait.
    std::atomic<int> MOUSE_POSITION_X{0};
    std::atomic<int> MOUSE_POSITION_Y{0};
    std::atomic<bool> MOUSE_LEFT_UP{false};
    std::atomic<bool> MOUSE_RIGHT_UP{false};
    std::atomic<bool> MOUSE_LEFT_DOUBLE{false};
    std::atomic<bool> MOUSE_RIGHT_DOUBLE{false};
    // The button of the button row under the pointer (50 beside every
    // button, -1 in the drawing area), and how the last one was clicked:
    // 1 left button on its right half, 2 left on its left half, 3 right
    // button on its right half, 4 right on its left half. User thread.
    std::atomic<int> BUTTON_SELECTED{50};
    std::atomic<int> BUTTON_CLICK_MODE{1};

    // Puts every flag back to its state at program start (tests).
    void reset();
};

// The process-wide flags.
RequestFlags& request_flags();

// Sets a flag and wakes the user thread if it waits for mouse events, so that
// a menu choice acts at once. Callbacks use this for every flag they set.
void raise_request(std::atomic<bool>& flag);

}  // namespace ortelan
