#pragma once
// The load cards of a card-image data set: dead loads by component into the
// deck-load rows, concentrated loads, the live-load requests and snow.
//
// Row layout of the deck-load table (n_att = n_acc + the "TENGA" numbers
// counted): 1 slab, 2-3 carriageway pavement, 4-7 walkway slab and pavement,
// 9-14 wheel guards, handrails and curbs, 15 median, 16.. the utilities
// ("ACCESSORY " first, then "TENGA" n at 15 + n_acc + n), 15 + n_att + g the
// girder self-weights, then the haunches, one empty row, and the formwork row
// last when it has a value.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

struct UcgConversion;

// The median row of the layout (its lines and positions come with the
// "CENTER    " cards).
inline constexpr std::int32_t UCG_MEDIAN_ROW = 15;

// Cross beams s1..s2 of one deck-load row that a card loaded; the lines of
// the row must have a point at each of them.
struct UcgLoadSpan {
    std::int32_t row = 0;
    std::int32_t s1 = 0, s2 = 0;
    std::string card;
};

// A deck line that a load outside the rows stands on (snow, live lanes and
// walkways) over cross beams s1..s2; `load` names it in a message (CP932).
struct UcgLineUse {
    std::int32_t line = 0;
    std::int32_t s1 = 0, s2 = 0;
    std::string load;
    std::string card;
};

struct UcgDeckLoads {
    std::int32_t n_acc = 0;      // utility loads of the first loaded "ACCESSORY " card (0-2)
    std::int32_t n_att = 0;      // n_acc + the "TENGA" numbers counted
    std::int32_t n_girder = 0;   // NUMBER_GIRDER once a "GIRDER    " card is read
    std::int32_t n_haunch = 0;   // likewise for "HAUNCH    "
    double formwork = 0.0;       // u2 of the last "UNIFORM   " card
    bool any_load_card = false;  // the set has a card that loads the deck or requests a live load

    // Pass 1.
    bool girder_card = false;              // the set has a "GIRDER    " card
    std::int32_t accessory_left_row = 0;   // row of the left utility (0: the first loaded card has none)
    std::int32_t accessory_right_row = 0;  // row of the right utility
    bool accessory_counted = false;        // the first loaded "ACCESSORY " card has been met
    std::array<bool, 4> tenga_seen{};      // a card of "TENGA" n has been met (index n = 1..3)
    std::array<bool, 4> tenga_counted{};   // its first card had a positive load

    // Pass 5.
    std::string formwork_card;          // the "UNIFORM   " card that gave the formwork value
    std::vector<UcgLoadSpan> spans;     // every range a card loaded, in file order
    std::vector<UcgLineUse> line_uses;  // snow, lanes and walkways
    Mat<std::uint8_t> gravity_given;    // (row 9..14, interval s): a "GRAVITY   " card gave the position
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
