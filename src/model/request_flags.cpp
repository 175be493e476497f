/*
 * Holds the one set of flags that both threads share, created on first use, and pairs the raising
 * of a flag with a wake-up of the user thread.
 */
#include "model/request_flags.h"

#include "platform/platform.h"

namespace ortelan {

RequestFlags& request_flags() {
    static RequestFlags flags;
    return flags;
}

void RequestFlags::reset() {
    for (auto* f : {&MENU_REQUEST_PENDING, &FILE_CHOSEN, &INPUT_OPEN, &INPUT_FILE_ACCEPTED, &EXECUTE_REQUESTED,
                    &REOPEN_REQUESTED, &STOP_REQUESTED, &CHECK_LISTING_REQUESTED, &FONT_DIALOG_REQUESTED,
                    &Set_font_size_XYZ_is_Selected, &Set_font_size_name_GIRDER_is_Selected,
                    &Set_font_size_NODE_is_Selected, &Set_font_size_ELEM_is_Selected, &EXIT_REQUESTED,
                    &MENU_LANGUAGE_ENGLISH, &WINDOW_CLOSE_REQUESTED})
        f->store(false);
    // The loops also clear the unused index 0.
    for (auto& f : RECENT_FILE_CHOSEN) f.store(false);
    for (auto& f : DISPLAY_COMMAND_FLAGS) f.store(false);
    for (auto& f : BUTTON_ON) f.store(false);
    // Starts as true, unlike the other flags, so it stays out of the lists.
    FRAME_CLOSE_ALLOWED.store(true);
    for (auto* f : {&MOUSE_LEFT_UP, &MOUSE_RIGHT_UP, &MOUSE_LEFT_DOUBLE, &MOUSE_RIGHT_DOUBLE}) f->store(false);
    MOUSE_POSITION_X.store(0);
    MOUSE_POSITION_Y.store(0);
    BUTTON_SELECTED.store(50);
    BUTTON_CLICK_MODE.store(1);
}

void raise_request(std::atomic<bool>& flag) {
    // The store must precede the wake-up; otherwise the woken thread could find the flag still
    // false and wait again.
    flag.store(true);
    if (has_platform()) platform().wake_user_thread();
}

}  // namespace ortelan
