#pragma once
// The moving-train analysis of one calculation stage: the train of the
// [TRAIN] block moved position by position along its route(s) over the
// influence lines of every node and element; the extremes of every
// formation and pass, and their envelope, join the case table and the
// case-result members (.Z3D, .Z3R, .Z3F) as named cases; the
// comma-separated result files and the train picture along the way.
#include <atomic>
#include <cstdint>
#include <string>

#include "moving_loads/train_block.h"

namespace ortelan {

struct Model;
struct WorkFileSet;
struct GraphicsState;

// Bytes the ordinates kept from one formation to the next may take; beyond
// it the influence lines are read again for every formation.
inline constexpr std::int64_t TRAIN_ORDINATE_BUDGET = std::int64_t{512} * 1024 * 1024;

struct TrainAnalysisOptions {
    std::string INPUT_BASE_NAME;  // CP932: the base name of the result files
    bool IS_GRID_MODEL = false;   // the stage regrouped the influence lines of a grid model
    bool DUMMY_OUTER_GIRDERS = false;
    std::int32_t free_code = 0;               // BOUNDARY_CODE of a free degree of freedom
    const GraphicsState* graphics = nullptr;  // the window of the train picture
    int text_rows = 0;                        // the window's text rows
    bool to_standard_error = false;           // a run started with an input path
    // Worker threads: 0 takes the setting ORTELAN_THREADS, else the
    // machine's cores. The bytes written do not depend on it.
    int worker_threads = 0;
    std::int64_t memory_budget = TRAIN_ORDINATE_BUDGET;
};

// Runs the train of the cleaned input's [TRAIN] block. Returns false when a
// stop request ended it (the driver then leaves through its stop path).
// `warning` is the run's one not-analysed warning; `error_count` the
// input error counter the block reader may raise.
bool run_train_analysis(Model& m, WorkFileSet& files, std::int32_t& error_count, const TrainAnalysisOptions& options,
                        TrainWarning& warning, const std::atomic<bool>& stop);

}  // namespace ortelan
