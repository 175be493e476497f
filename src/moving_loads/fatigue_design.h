#pragma once
// The fatigue design: the fatigue T load (one axle, two wheels) moved along
// every fatigue lane over the end-force influence lines (.Z2F) of every
// element; each element's twelve end forces per lane form a variation
// curve, written raw to the .ZFA member, then read back, thinned, analysed
// per component and corrected; the fatigue tables go to the special
// listing (.SPE) element by element, and at the end the final result
// records to the .ZFA and the hand-over file for the girder design program.
#include <atomic>
#include <string>

#include "moving_loads/fatigue_curve_table.h"

namespace ortelan {

struct Model;
struct WorkFileSet;

struct FatigueDesignOptions {
    // The input's base name (CP932), which names the hand-over file.
    std::string INPUT_BASE_NAME;
    // A three-girder deck whose outer girders are dummy girders: their
    // elements are no girder panels.
    bool DUMMY_OUTER_GIRDERS = false;
    // The driver's progress text of the first pass, shown with the
    // percentage done every tenth element.
    std::string progress_text;
    // Worker threads of the first pass: 0 takes the setting ORTELAN_THREADS,
    // else the machine's cores. The bytes written do not depend on it.
    int worker_threads = 0;
};

// The lead of the fatigue design's warning records in the check listing
// (CP932).
const std::string& fatigue_warning_lead();

// Runs the fatigue design of the model's fatigue lanes (NUMBER_FATIGUE_LANE
// > 0) on the grid model's .Z2F. Returns false when a stop request ended
// the first pass (the tables and files are then not written, the flag is
// left set). A .Z2F or .ZFA that ends early or cannot be read or written
// ends the program with status 4, scratch records that disagree with the
// run with status 5. `keep`, when given, receives the whole curve table
// (nothing of it is freed after the tables; tests).
bool run_fatigue_design(Model& m, WorkFileSet& files, const FatigueDesignOptions& options,
                        const std::atomic<bool>& stop, FatigueCurveTable* keep = nullptr);

}  // namespace ortelan
