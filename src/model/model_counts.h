#pragma once
// Capacities and counts of the working tables, and the positions of the
// derived load cases in the named-case table.
//
// Every table of the Model is sized from a capacity here (MAX_...); the number
// of its records in use is the matching count (NUMBER_...). The capacities are
// set by the input pre-scan (prescan_input) and by set_fixed_capacities right
// after it, before the tables are allocated. The record keeps its values from
// one analysis to the next; each analysis overwrites what its input derives.
// All values are signed 32-bit integers.
#include <cstdint>

#include "runtime/arrays.h"

namespace ortelan {

// Values of GIRDER_TYPE.
inline constexpr std::int32_t GIRDER_NON_COMPOSITE = 1;
inline constexpr std::int32_t GIRDER_BEFORE_COMPOSITE = 2;  // slab casting steps
inline constexpr std::int32_t GIRDER_AFTER_COMPOSITE = 3;
inline constexpr std::int32_t GIRDER_INITIAL_RESULTS = 4;
inline constexpr std::int32_t GIRDER_TIME_DEPENDENT = 5;  // creep, shrinkage, temperature

// Fixed capacities (set_fixed_capacities).
inline constexpr std::int32_t FIXED_ELEMENT_PER_NODE = 500;
inline constexpr std::int32_t FIXED_LOAD_PER_ELEMENT = 50;
inline constexpr std::int32_t FIXED_LOAD_PER_ELEMENT_TIME_DEPENDENT = 120;
inline constexpr std::int32_t FIXED_IMPACT_GROUP = 1000;
inline constexpr std::int32_t FIXED_CASE_NAME = 4001;
inline constexpr std::int32_t FIXED_INFLUENCE_BLOCK = 100;
inline constexpr std::int32_t FIXED_FATIGUE_LANE = 100;

struct ModelCounts {
    // ---- capacities set by the input pre-scan ----
    std::int32_t MAX_NODE = 0;          // nodes; 6 x MAX_NODE degrees of freedom
    std::int32_t MAX_ELEMENT = 0;       // elements (spring elements included)
    std::int32_t MAX_LOAD_CASE = 0;     // basic load cases
    std::int32_t MAX_LOCAL_AXIS = 0;    // nodal local-axis entries
    std::int32_t MAX_SPRING = 0;        // spring elements with a 6x6 matrix
    std::int32_t MAX_LINE = 0;          // deck lines
    std::int32_t MAX_GIRDER = 0;        // main girders
    std::int32_t MAX_SWAY = 0;          // cross beams and cross-beam stations
    std::int32_t MAX_CROSS = 0;         // cross lines of a line or girder
    std::int32_t MAX_DECK_LOAD = 0;     // distributed deck loads
    std::int32_t MAX_POINT_LOAD = 0;    // deck point loads
    std::int32_t MAX_LIVE_SECTION = 0;  // live-load cross sections

    // ---- capacities fixed after the pre-scan (set_fixed_capacities) ----
    std::int32_t MAX_SECTION = 0;           // = MAX_ELEMENT
    std::int32_t MAX_MATERIAL = 0;          // = MAX_ELEMENT
    std::int32_t MAX_RELEASE_ROW = 0;       // = MAX_ELEMENT, row extent of ELEMENT_RELEASE
    std::int32_t MAX_ELEMENT_PER_NODE = 0;  // 500, width of the renumbering's incidence table
    std::int32_t MAX_LOAD_PER_ELEMENT = 0;  // 50, or 120 when the pre-scan gave GIRDER_TYPE 5
    std::int32_t MAX_IMPACT_GROUP = 0;      // 1000
    std::int32_t MAX_CASE_NAME = 0;         // 4001
    std::int32_t MAX_SPAN = 0;              // = MAX_SWAY
    std::int32_t MAX_INTERVAL = 0;          // = MAX_SWAY
    std::int32_t INFLUENCE_BLOCK = 0;       // 100 influence lines held in memory at once
    std::int32_t MAX_FATIGUE_LANE = 0;      // 100

    // ---- capacities set by other steps ----
    std::int32_t SKYLINE_LENGTH = 0;   // stored stiffness coefficients (model size check)
    std::int32_t MAX_STEP_ITEM_1 = 0;  // composite lines of one slab-casting step (at least 2)
    std::int32_t MAX_STEP_ITEM_2 = 0;  // casting-load lines of one slab-casting step (at least 2)
    std::int32_t MAX_STEP_ITEM_3 = 0;  // jack lines of one slab-casting step (at least 2)

    // ---- counts in use ----
    std::int32_t NUMBER_NODE = 0;
    std::int32_t NUMBER_ELEMENT = 0;
    std::int32_t NUMBER_LOAD_CASE = 0;
    std::int32_t NUMBER_SECTION = 0;
    std::int32_t NUMBER_MATERIAL = 0;
    std::int32_t NUMBER_LOCAL_AXIS = 0;
    std::int32_t NUMBER_LINE = 0;
    std::int32_t NUMBER_GIRDER = 0;
    std::int32_t NUMBER_SWAY = 0;
    std::int32_t NUMBER_CROSS = 0;
    std::int32_t NUMBER_DECK_LOAD = 0;
    std::int32_t NUMBER_POINT_LOAD = 0;
    std::int32_t NUMBER_INTERVAL = 0;
    std::int32_t NUMBER_LIVE_SECTION = 0;
    std::int32_t NUMBER_SPAN = 0;
    std::int32_t NUMBER_IMPACT_GROUP = 0;
    std::int32_t NUMBER_CASE_NAME = 0;
    std::int32_t NUMBER_FATIGUE_LANE = 0;
    std::int32_t NUMBER_CASTING_POSITION = 0;
    std::int32_t NUMBER_CASTING_STEP = 0;
    // A slab-casting state exists for this analysis (set by the casting
    // set-up, the before-composite transfer and the reload of stored results).
    bool CASTING_STATE_PRESENT = false;
    // The slab-casting blocks (sections, positions, steps) were found by
    // their presence passes.
    bool SLAB_SECTION_FOUND = false;
    bool SLAB_POSITION_FOUND = false;
    bool SLAB_STEP_FOUND = false;

    // ---- run-level values kept beside the counts ----
    // Kind of girder analysis (GIRDER_NON_COMPOSITE .. GIRDER_TIME_DEPENDENT).
    // The pre-scan gives a first value for the two capacity decisions; the
    // driver resets it to 1 before the readers run.
    std::int32_t GIRDER_TYPE = 0;
    std::int32_t NUMBER_TIME_DEPENDENT_CASE = 0;  // 3, or 4 with both temperature signs
    std::int32_t NUMBER_CASTING_LOAD = 0;         // slab-casting load cases collected
    std::int32_t GRID_ELEMENT_NUMBER_MAX = 0;     // largest element number the grid generation wrote
};

// Number of derived-case slots of CASE_SLOT.
inline constexpr std::int32_t NUMBER_CASE_SLOT = 123;
inline constexpr std::int32_t COMBINATION_MARK_COUNT = 5;

// Positions of the derived load cases (dead, snow, crowd, live extremes,
// combinations) in the CaseNameTable; 0 means absent.
// CASE_MARK_LIST of the result store is NUMBER_COMBINATION_MARK followed by
// the COMBINATION_MARK entries.
struct LoadCaseIndex {
    Vec<std::int32_t> CASE_SLOT = Vec<std::int32_t>(NUMBER_CASE_SLOT);
    std::int32_t CASE_MARK_1 = 0;
    std::int32_t CASE_MARK_2 = 0;
    std::int32_t CASE_MARK_3 = 0;
    std::int32_t CASE_MARK_4 = 0;
    std::int32_t CASE_MARK_5 = 0;
    std::int32_t NUMBER_COMBINATION_MARK = 0;
    Vec<std::int32_t> COMBINATION_MARK = Vec<std::int32_t>(COMBINATION_MARK_COUNT);
};

// The capacities every input kind gets right after the pre-scan: sections,
// materials and release rows as elements, spans and intervals as cross beams,
// and the fixed figures above. MAX_LOAD_PER_ELEMENT depends on GIRDER_TYPE as
// the pre-scan left it. NUMBER_FATIGUE_LANE is set to 0.
void set_fixed_capacities(ModelCounts& c);

// Before-composite runs: MAX_LOAD_CASE is raised to MAX_STEP_ITEM_2 +
// MAX_STEP_ITEM_3 of the counting pass of the slab-casting steps when that is
// larger. Does nothing unless GIRDER_TYPE is 2.
void raise_load_case_capacity_for_casting(ModelCounts& c);

// The reset done with the capacities: CASE_MARK_1, 3, 4 and 5 := 0, the count
// of CASE_MARK_LIST := 5 and its five entries := 0. CASE_MARK_2 and CASE_SLOT
// keep their values (the load-case table builder sets them).
void reset_load_case_index(LoadCaseIndex& x);

}  // namespace ortelan
