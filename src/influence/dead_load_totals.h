#pragma once
// The dead-load totals and the crowd combinations of the case-result image of
// one member (node displacements or reactions, or element end forces),
// formed after the dead loads have been added case by case:
// - "[死荷重合計]" (CASE_MARK_1) += every case before it (in an after-composite
//   or initial-result run only this run's own cases, after CASE_MARK_3);
// - "[死荷重+雪荷重]" = the total + "[雪荷重]";
// - when the table ends with the four crowd combinations (CASE_MARK_2 + 4 =
//   NUMBER_CASE_NAME): dead + snow + the crowd maximum and minimum, and their
//   counteracting twins ("-死+雪+群集-..."): copies for node results; for end
//   forces the counteracting rule, after the crowd extremes of components 3,
//   6, 9 and 12 have been exchanged for elements whose section has
//   SECTION_FLAG set, and then the before-plus-after crowd cases
//   CASE_SLOT(53), (54);
// - the before-plus-after totals of GIRDER_TYPE 4, or 3 with BEFORE_PLUS_AFT.
// Combination cases are assigned, never accumulated.
#include <cstdint>

#include "runtime/arrays.h"

namespace ortelan {

struct Model;

// Checks that every case position the totals address (for node results, or
// with `elements` for end forces) lies within the named cases: CASE_MARK_1 to
// CASE_MARK_1 + 2 always, the crowd cases and combinations when the table ends
// with them, CASE_MARK_5 whenever CASE_SLOT(53) or (54) is set, the
// before-plus-after cases when they are formed. A missing one ends the program
// with status 5 and a reason naming the case.
void check_dead_load_total_positions(const Model& m, bool elements);

// The counteracting combination of a dead load D (X the dead load of the
// earlier construction stages that also acts) and a live part Lv: when D + X
// and Lv have strictly opposite signs, Lv alone if |D + X| <= 0.3 |Lv| and
// D + 1.3 Lv otherwise; else D + Lv.
double counteracting_combination(double dead, double earlier_dead, double live);

// Forms the totals in image(1..entities, case, 1..ncomp) (ncomp 6 for node
// results, 12 with `elements`). The positions are checked first
// (check_dead_load_total_positions).
void form_dead_load_totals(const Model& m, bool elements, std::int32_t entities, std::int32_t ncomp,
                           Cube<double>& image);

}  // namespace ortelan
