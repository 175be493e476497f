#pragma once
// The load cards of a card-image data set: dead loads by component into the
// deck-load rows, concentrated loads, the live-load requests and snow.
#include <cstdint>
#include <string_view>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

struct UcgConversion;

struct UcgDeckLoads {
    std::int32_t n_acc = 0;     // utility loads of the first loaded "ACCESSORY " card (0-2)
    std::int32_t n_att = 0;     // n_acc + the "TENGA" numbers counted
    std::int32_t n_girder = 0;  // NUMBER_GIRDER once a "GIRDER    " card is read
    std::int32_t n_haunch = 0;  // likewise for "HAUNCH    "
    double formwork = 0.0;      // u2 of the last "UNIFORM   " card
    bool any_load_card = false; // the set has a card that loads the deck or requests a live load
};

// At the start of every call: the deck-load, point-load, snow and live-load
// tables are cleared and the type codes set.
void start_ucg_deck_loads(Model& m, UcgConversion& state);

// Pass 1: the utility loads counted towards the row layout.
void note_ucg_load_card(WorkFileSet& files, UcgConversion& state, std::string_view card);

// Pass 5, in file order: a load or "LIVE      " card fills its rows. False
// for any other card.
bool apply_ucg_load_card(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card);

// After pass 5: the formwork row, NUMBER_DECK_LOAD and NUMBER_POINT_LOAD, and
// the checks of the loads against their deck lines.
void finish_ucg_deck_loads(Model& m, WorkFileSet& files, UcgConversion& state);

}  // namespace ortelan
