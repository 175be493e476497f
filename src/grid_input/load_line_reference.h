#pragma once
// The line that bounds a deck load, snow strip or carriageway, as the load
// rows name it.
#include <cstdint>
#include <string_view>

#include "model/model.h"
#include "runtime/workfile.h"

namespace ortelan {

// The line reference of `name`: the deck-line index when the name is a deck
// line (looked up silently), else minus the girder index. A name that is
// neither gives 0 and is reported through find_line_index with `message`
// (the row's context text) on `listing`, adding one to error_count.
std::int32_t find_load_line_reference(const Model& m, std::string_view name, std::int32_t& error_count,
                                      TextFile* listing, std::string_view message);

}  // namespace ortelan
