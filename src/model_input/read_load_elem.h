#pragma once
// Block [LOAD_ELEM]: loads on elements per named load case, appended to the
// member-load lists of the load-case table (MEMBER_LOAD_COUNT,
// MEMBER_LOAD_DIR, MEMBER_LOAD_VALUE).
//
// Load codes: 1..6 forces and moments in the element axes, -1..-6 in the
// global axes, 100 a uniform temperature load, 200 a temperature-difference
// load. Values per load: F_Begin, F_End, X_Begin, X_End; a position of -1.0
// stands for the element length ("部材長"), an X_End of -3.0 for the begin
// position ("左端と同じ"); a temperature difference keeps its third value in
// X_Begin and its axis mark (2.0 for the element's y axis) in X_End.
#include <cstdint>
#include <string_view>

namespace ortelan {

struct Model;
struct WorkFileSet;

// The code of a direction word (a field of 10 bytes): "FX".."MZ" (and
// "fx", "Fx" ...) by their first two bytes, "-FX".."-MZ" by their first
// three, "要素座標FX" / "全体座標FX" ... by all ten. 0 when it is none.
std::int32_t member_load_direction_code(std::string_view field);

// Reads [LOAD_ELEM] (header "[LOAD_E"/"[load_e"). Clears the member-load
// lists first. Adds its errors to error_count and sets loads_given to 1 for
// every line that obtained its case slot.
void read_load_elem(Model& model, WorkFileSet& files, std::int32_t& error_count, std::int32_t& loads_given);

}  // namespace ortelan
