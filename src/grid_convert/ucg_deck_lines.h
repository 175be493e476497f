#pragma once
// The deck lines of a card-image data set: which lines the first "WIDE      "
// and "CENTER    " cards make exist, their indices and names, and the points
// that the "CANT-L    ", "WIDE      " and "CENTER    " cards place on them.
#include <cstdint>
#include <string_view>

#include "model/model.h"
#include "model/plan_point.h"
#include "model/work_files.h"

namespace ortelan {

struct UcgConversion;

// Plan points closer than this are one point (branch girders share their
// nodes).
inline constexpr double UCG_SAME_POINT = 1.0e-6;

struct UcgDeckLines {
    // Line indices once the lines are named (0: the line does not exist).
    // Left lines A, C, E, G take 2, 3, ... from the left edge; right lines
    // B, D, F, H take R1 - 1, R1 - 2, ... from the right edge.
    std::int32_t A = 0, B = 0, C = 0, D = 0, E = 0, F = 0, G = 0, H = 0;
    std::int32_t L1 = 1;
    std::int32_t R1 = 0;         // NUMBER_LINE before the centre line is counted
    std::int32_t CL = 0;         // R1 + 1
    bool any_line_card = false;  // the set has a "CANT-L    ", "WIDE      " or "CENTER    " card
    bool center_card = false;    // the set has a "CENTER    " card
    bool wide_card = false;      // the set has a "WIDE      " card
    // Which of A-H the first "WIDE      " and "CENTER    " cards make exist
    // (pass 1), before they are given their indices.
    bool has_A = false, has_B = false, has_C = false, has_D = false;
    bool has_E = false, has_F = false, has_G = false, has_H = false;
    // POINT_GIVEN(l, s) != 0: a card has placed line l (1..CL) at cross beam s.
    Mat<std::uint8_t> POINT_GIVEN;
    // Per cross beam: WIDE_GIVEN(s) != 0 once a "WIDE      " card covered s,
    // LEFT_WIDTH(s) = w1 + w3 of the last such card (W(s), 0 while none).
    Vec<std::uint8_t> WIDE_GIVEN;
    Vec<double> LEFT_WIDTH;
    // MEDIAN_GIVEN(s) != 0: a "CENTER    " card with a median (c2 + c3 > 0)
    // gave the median row its position on the interval s..s + 1.
    Vec<std::uint8_t> MEDIAN_GIVEN;
};

// Pass 1: the first "WIDE      " and "CENTER    " cards decide which lines
// exist.
void note_ucg_line_card(WorkFileSet& files, UcgConversion& state, std::string_view card);

// After pass 1: NUMBER_LINE (L1, the existing lines A-H, R1), LINE_NAME of
// every line and of CL (NUMBER_LINE + 1), and the indices above.
void name_ucg_deck_lines(Model& m, UcgConversion& state);

// Before pass 5 (NUMBER_SWAY known): no line has a point yet.
void start_ucg_deck_lines(Model& m, UcgConversion& state);

// Pass 5, in file order: a "CANT-L    ", "WIDE      " or "CENTER    " card
// places its lines at its cross beams (and "CENTER    " the median row).
// False for any other card.
bool apply_ucg_line_card(Model& m, WorkFileSet& files, UcgConversion& state, std::string_view card);

// After pass 5: the lines that must have a point at every cross beam have
// one; the warning when CL is not given.
void check_ucg_deck_lines(Model& m, WorkFileSet& files, const UcgConversion& state);

}  // namespace ortelan
