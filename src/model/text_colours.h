#pragma once
// Text colours that code below the views writes with as well (the stops of
// the calculation steps colour their message line like the views do).
#include "platform/platform.h"

namespace ortelan {

// Blue (0x00BBGGRR): status, prompt, error and drawing texts.
inline constexpr Rgb ERROR_TEXT_COLOUR = 0xFF0000;

}  // namespace ortelan
