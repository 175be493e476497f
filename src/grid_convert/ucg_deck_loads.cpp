#include "grid_convert/ucg_deck_loads.h"

#include "grid_convert/ucg_conversion.h"

namespace ortelan {

void start_ucg_deck_loads(Model&, UcgConversion&) {}
void note_ucg_load_card(WorkFileSet&, UcgConversion&, std::string_view) {}
bool apply_ucg_load_card(Model&, WorkFileSet&, UcgConversion&, std::string_view) { return false; }
void finish_ucg_deck_loads(Model&, WorkFileSet&, UcgConversion&) {}

}  // namespace ortelan
