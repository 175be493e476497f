#pragma once
// The two passes of the fatigue design (run_fatigue_design calls them one
// after the other; tests call them apart to look at the scratch records
// in between).
//
// First pass: per element in .Z2F order, its twelve end forces at every load
// position of every lane (the fatigue T load: two wheels of P, one on each
// wheel line, times the impact of the panel's span) as raw curves on the
// .ZFA member. Second pass: per element the raw curves read back, thinned,
// the four design components analysed and corrected, the element's tables
// written; after the last element the two files.
#include <atomic>
#include <cstdint>
#include <vector>

#include "moving_loads/fatigue_curve_table.h"
#include "moving_loads/fatigue_design.h"
#include "moving_loads/fatigue_lanes.h"

namespace ortelan {

struct Model;
struct WorkFileSet;

// What the first pass leaves for the second.
struct FatigueRun {
    FatigueLanePlanning planning;
    // The size of one element's scratch records (all lanes).
    std::int64_t element_bytes = 0;
    // Per element 1..NUMBER_ELEMENT (at [e]): a girder panel of the deck grid.
    std::vector<unsigned char> girder_panel;
};

// The lanes planned (their warnings in the check listing), then the raw
// curves of every element on the .ZFA member. False when a stop request
// ended it (after the progress display of the element it stopped at).
bool run_fatigue_first_pass(Model& m, WorkFileSet& files, const FatigueDesignOptions& options,
                            const std::atomic<bool>& stop, FatigueRun& run);

// Reads the raw curves back into `t` (cleared first) and writes the tables
// and the two files. With `keep` nothing of `t` is freed after an element's
// tables.
void run_fatigue_second_pass(const Model& m, WorkFileSet& files, const FatigueDesignOptions& options,
                             const FatigueRun& run, FatigueCurveTable& t, bool keep);

}  // namespace ortelan
