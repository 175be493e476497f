#pragma once
// What one construction stage of the frame solution needs beyond the Model:
// the run-level switches that live with the driver and the grid options, and
// how the many right-hand sides of a stage are spread over worker threads.
#include <cstdint>
#include <string>

namespace ortelan {

struct FrameStageOptions {
    // The input is a grid input: unit loads at the NODE_INFLUENCE nodes are
    // solved and their results written (.Z1D, .Z1F, .Z1R); no node-force
    // listing.
    bool IS_GRID_MODEL = false;
    // The unit load of an influence position: FX_INFL along X, FY_INFL along
    // Y and FZ_INFL downwards (the load along Z is -FZ_INFL).
    double FZ_INFL = 1.0;
    double FX_INFL = 0.0;
    double FY_INFL = 0.0;
    // The driver's stage counter (1 for the first construction stage).
    std::int32_t STAGE = 1;
    // Worker threads for independent right-hand sides and their end forces:
    // 0 takes the setting ORTELAN_THREADS, else the machine's cores; 1 keeps
    // all work on the calling thread. The records written do not depend on this value.
    int worker_threads = 0;
    // Unit loads solved together in one pass through the factor: 1, 2, 4, 8,
    // 16 or 32 (other values are rounded down to one of these). Each worker
    // holds one block of NEQ x block_size values. The records do not depend
    // on this value.
    int block_size = 32;
    // The end forces and reactions of the unit loads (.Z1F, .Z1R) are
    // computed by the solution while each block of solutions is at hand,
    // rather than by the member-force step from .Z1D read back. The records
    // are the same either way.
    bool unit_load_forces_in_solution = true;
    // The input's text window (progress lines); -1 for none.
    int window_unit = 0;
};

// The worker count that options.worker_threads stands for (at least 1).
int resolve_worker_threads(const FrameStageOptions& options);
// The worker count of the environment setting ORTELAN_THREADS, read once:
// a positive integer; unset, empty or 0 gives the machine's cores. An
// invalid value is reported on standard error and the machine's cores used.
int configured_worker_threads();
// The worker count that a value of ORTELAN_THREADS stands for (text nullptr
// when unset) on a machine with `cores` cores (at least 1); an invalid
// value gives cores and a message in *complaint.
int worker_threads_from_setting(const char* text, unsigned cores, std::string* complaint);
// The block size that options.block_size stands for (1, 2, 4, 8, 16 or 32).
int resolve_block_size(const FrameStageOptions& options);

}  // namespace ortelan
