#include "grid_convert/ucg_deck_lines.h"

#include "grid_convert/ucg_conversion.h"

namespace ortelan {

void note_ucg_line_card(WorkFileSet&, UcgConversion&, std::string_view) {}
void name_ucg_deck_lines(Model&, UcgConversion&) {}
void start_ucg_deck_lines(Model&, UcgConversion&) {}
bool apply_ucg_line_card(Model&, WorkFileSet&, UcgConversion&, std::string_view) { return false; }
void check_ucg_deck_lines(Model&, WorkFileSet&, const UcgConversion&) {}

}  // namespace ortelan
