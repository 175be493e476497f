/*
 * Turns the case results of one member, already loaded case by case, into totals and combination
 * cases, in place. Forming starts with the position check, which ends the program when a needed
 * case lies outside the named ones, so the loops can index without further tests. The predicates
 * at the top serve both the check and the forming, which keeps their branches in step. Within one
 * entity and component the order of statements matters, because later cases read those just
 * formed.
 */
#include "influence/dead_load_totals.h"

#include <cmath>
#include <string>
#include <utility>

#include "model/model.h"
#include "runtime/program_end.h"

namespace ortelan {

namespace {

// The crowd block is recognised by position alone: with CASE_MARK_2 = 16 the table must hold
// exactly 20 named cases.
bool crowd_combinations(const Model& m) { return m.CASE_MARK_2 + 4 == m.NUMBER_CASE_NAME; }

// The bound on CASE_MARK_5 keeps CASE_MARK_5 - 2 a valid 1-based position: 3 gives case 1, while 2
// would give 0.
bool before_plus_after(const Model& m) {
    return (m.GIRDER_TYPE == GIRDER_INITIAL_RESULTS ||
            (m.GIRDER_TYPE == GIRDER_AFTER_COMPOSITE && m.BEFORE_PLUS_AFT == 1)) &&
           m.CASE_MARK_5 > 2;
}

std::int32_t slot(const Model& m, std::int32_t k) { return m.CASE_SLOT(k); }

// The subtotal of the last casting step of the earlier construction stages
// acts with the dead load.
bool casting_subtotal_used(const Model& m) { return m.CASTING_STATE_PRESENT && m.NUMBER_CASTING_STEP > 0; }

void require(const Model& m, std::int32_t position, const std::string& what) {
    if (position >= 1 && position <= m.NUMBER_CASE_NAME) return;
    end_program(EXIT_INTERNAL_ERROR, "the dead-load totals need the case " + what + " at position " +
                                         std::to_string(position) + ", which is not among the " +
                                         std::to_string(m.NUMBER_CASE_NAME) + " named cases");
}

}  // namespace

void check_dead_load_total_positions(const Model& m, bool elements) {
    const std::int32_t cm1 = m.CASE_MARK_1;
    require(m, cm1, "CASE_MARK_1 (dead-load total)");
    require(m, cm1 + 1, "CASE_MARK_1 + 1 (snow)");
    require(m, cm1 + 2, "CASE_MARK_1 + 2 (dead load plus snow)");
    if (crowd_combinations(m)) {
        require(m, cm1 + 3, "CASE_MARK_1 + 3 (crowd maximum)");
        require(m, cm1 + 4, "CASE_MARK_1 + 4 (crowd minimum)");
        require(m, cm1 + 5, "CASE_MARK_1 + 5 (dead, snow and crowd maximum)");
        require(m, cm1 + 6, "CASE_MARK_1 + 6 (dead, snow and crowd minimum)");
        require(m, cm1 + 7, "CASE_MARK_1 + 7 (counteracting dead, snow and crowd maximum)");
        require(m, cm1 + 8, "CASE_MARK_1 + 8 (counteracting dead, snow and crowd minimum)");
        if (elements) {
            // Slot 1 alone decides, as it does for the exchange in form_dead_load_totals, which
            // then writes both slots; hence slot 2 is required with it.
            if (slot(m, 1) > 0) {
                require(m, slot(m, 1), "CASE_SLOT(1) (crowd maximum)");
                require(m, slot(m, 2), "CASE_SLOT(2) (crowd minimum)");
            }
            require(m, slot(m, 31), "CASE_SLOT(31) (dead, snow and crowd maximum)");
            require(m, slot(m, 32), "CASE_SLOT(32) (dead, snow and crowd minimum)");
            require(m, slot(m, 33), "CASE_SLOT(33) (counteracting dead, snow and crowd maximum)");
            require(m, slot(m, 34), "CASE_SLOT(34) (counteracting dead, snow and crowd minimum)");
            // With slot 53 or 54 set, a CASE_MARK_5 of 0 is an error; without them 0 is accepted
            // and means no earlier dead load.
            if (slot(m, 53) > 0 || slot(m, 54) > 0)
                require(m, m.CASE_MARK_5,
                        "CASE_MARK_5 (before-composite dead load plus snow, used by CASE_SLOT(53) and (54))");
            else if (m.CASE_MARK_5 > 0)
                require(m, m.CASE_MARK_5,
                        "CASE_MARK_5 (before-composite dead load plus snow, acting with the crowd combinations)");
            if (slot(m, 53) > 0)
                require(m, slot(m, 53), "CASE_SLOT(53) (counteracting before-plus-after dead and crowd maximum)");
            if (slot(m, 54) > 0)
                require(m, slot(m, 54), "CASE_SLOT(54) (counteracting before-plus-after dead and crowd minimum)");
            if (casting_subtotal_used(m)) {
                const std::int32_t step = m.NUMBER_CASTING_STEP;
                // A step beyond the array becomes position 0, which require rejects, so the later
                // lookup of CAST_STEP_FLAG stays within bounds.
                require(m, step <= m.CAST_STEP_FLAG.extent() ? m.CAST_STEP_FLAG(step) : 0,
                        "CAST_STEP_FLAG(" + std::to_string(step) + ") (subtotal of the last casting step)");
            }
        }
    }
    // CASE_MARK_5 - 1 and CASE_MARK_4 + 2 are also used; they lie between checked positions and so
    // are in range.
    if (before_plus_after(m)) {
        require(m, m.CASE_MARK_5 - 2, "CASE_MARK_5 - 2 (before-composite dead-load total)");
        require(m, m.CASE_MARK_5, "CASE_MARK_5 (before-composite dead load plus snow)");
        require(m, m.CASE_MARK_4 + 1, "CASE_MARK_4 + 1 (before-plus-after dead-load total)");
        require(m, m.CASE_MARK_4 + 3, "CASE_MARK_4 + 3 (before-plus-after dead load plus snow)");
    }
}

// earlier_dead only steers the choice and is never part of the result. With dead 10 and live -40,
// no earlier load gives 10 <= 12 and returns -40; an earlier load of 5 gives 15 > 12 and returns
// 10 - 52 = -42. A zero on either side counts as not opposed.
double counteracting_combination(double dead, double earlier_dead, double live) {
    const double t = dead + earlier_dead;
    const bool opposed = (t > 0.0 && live < 0.0) || (t < 0.0 && live > 0.0);
    if (!opposed) return dead + live;
    return std::abs(t) <= 0.3 * std::abs(live) ? live : dead + 1.3 * live;
}

void form_dead_load_totals(const Model& m, bool elements, std::int32_t entities, std::int32_t ncomp,
                           Cube<double>& image) {
    check_dead_load_total_positions(m, elements);
    const std::int32_t cm1 = m.CASE_MARK_1;
    const std::int32_t first =
        (m.GIRDER_TYPE == GIRDER_AFTER_COMPOSITE || m.GIRDER_TYPE == GIRDER_INITIAL_RESULTS) ? m.CASE_MARK_3 + 1 : 1;
    const bool crowd = crowd_combinations(m);
    const bool both_runs = before_plus_after(m);
    const std::int32_t cm4 = m.CASE_MARK_4;
    const std::int32_t cm5 = m.CASE_MARK_5;
    const std::int32_t crowd_max = slot(m, 1), crowd_min = slot(m, 2);
    const std::int32_t max_with_dead = slot(m, 31), min_with_dead = slot(m, 32);
    const std::int32_t max_counter = slot(m, 33), min_counter = slot(m, 34);
    const std::int32_t max_both_runs = slot(m, 53), min_both_runs = slot(m, 54);
    // 0 stands for no subtotal; the conditions match those under which the position was checked.
    const std::int32_t subtotal =
        elements && crowd && casting_subtotal_used(m) ? m.CAST_STEP_FLAG(m.NUMBER_CASTING_STEP) : 0;

    // Every operation reads and writes the values of one entity and
    // component only, so they are taken entity by entity.
    for (std::int32_t e = 1; e <= entities; ++e) {
        const bool exchange = elements && crowd && crowd_max > 0 && element_section_flag(m, e);
        for (std::int32_t k = 1; k <= ncomp; ++k) {
            auto v = [&](std::int32_t c) -> double& { return image(e, c, k); };
            // Adds to what the total case already holds, so a second call on the same image would
            // count the cases twice.
            for (std::int32_t c = first; c < cm1; ++c) v(cm1) += v(c);
            v(cm1 + 2) = v(cm1) + v(cm1 + 1);
            if (crowd) {
                // Components 3, 6, 9 and 12. The swap is in place and comes before the sums, so
                // any sum reading these cases sees the exchanged values.
                if (exchange && k % 3 == 0) std::swap(v(crowd_max), v(crowd_min));
                v(cm1 + 5) = v(cm1 + 2) + v(cm1 + 3);
                v(cm1 + 6) = v(cm1 + 2) + v(cm1 + 4);
                // The twins start as plain copies, which is their final value for node results.
                v(cm1 + 7) = v(cm1 + 5);
                v(cm1 + 8) = v(cm1 + 6);
                if (elements) {
                    const double dead = v(cm1 + 2);
                    // Read before the both-runs totals are formed.
                    const double earlier = (cm5 > 0 ? v(cm5) : 0.0) + (subtotal > 0 ? v(subtotal) : 0.0);
                    // The live part is recovered by subtraction: dead 100 and a combined 60 give
                    // -40, and since 100 > 12 the result is 100 - 52 = 48.
                    v(max_counter) = counteracting_combination(dead, earlier, v(max_with_dead) - dead);
                    // The before-composite load is added here because the combination used it only
                    // for its decision.
                    if (max_both_runs > 0) v(max_both_runs) = v(max_counter) + v(cm5);
                    v(min_counter) = counteracting_combination(dead, earlier, v(min_with_dead) - dead);
                    if (min_both_runs > 0) v(min_both_runs) = v(min_counter) + v(cm5);
                }
            }
            // Comes after this run's total and its sum with snow, both of which it reads.
            if (both_runs) {
                v(cm4 + 1) = v(cm1) + v(cm5 - 2);
                v(cm4 + 2) = v(cm1 + 1) + v(cm5 - 1);
                v(cm4 + 3) = v(cm1 + 2) + v(cm5);
            }
        }
    }
}

}  // namespace ortelan
