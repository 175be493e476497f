#pragma once
// The reading of an influence member target by target for the loaders (dead
// loads, live loads): the records are read on the calling thread into a
// block array of at most INFLUENCE_BLOCK lines, with the progress line and
// the stop flag before each target, and every target read is handed to a
// worker thread that loads it with a workspace of its own. The bytes a loader
// writes do not depend on the number of workers, as long as the loading of
// a target touches only that target's rows.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "influence/deck_workspace.h"
#include "runtime/arrays.h"

namespace ortelan {

struct Model;
struct WorkFileSet;

struct TargetPass {
    int member = 0;                   // the influence member read (WF_Z2D, WF_Z2R or WF_Z2F)
    std::int32_t targets = 0;         // records in the member: NUMBER_NODE or NUMBER_ELEMENT
    std::int32_t ncomp = 0;           // 6 or 12
    std::int32_t progress_every = 1;  // progress shown before every this many targets
    // Node targets: unused nodes are passed over, and with `reactions` also
    // nodes whose UX, UY and UZ codes are all `free_code`.
    bool elements = false;
    bool reactions = false;
    std::int32_t free_code = 0;
    // The progress text (its first 511 bytes, percent = targets treated x
    // 100 / targets) and the text window it is shown in.
    std::string progress_text;
    int window_unit = 0;
    // Worker threads: the count of target_pass_workers.
    int workers = 1;
    Cube<double>* block = nullptr;  // IL_BLOCK_NODE or IL_BLOCK_FORCE
};

// The worker threads a pass uses: `requested` (0 takes the setting
// ORTELAN_THREADS, else the machine's cores), at most one per block position
// and at least one.
int target_pass_workers(const Model& m, int requested, std::int32_t targets);

// Whether node `node` is passed over: it belongs to no element, or, with
// `reactions`, its UX, UY and UZ codes are all `free_code`.
bool passed_over_node(const Model& m, std::int32_t node, bool reactions, std::int32_t free_code);

// Ends the program with status 4: the influence member `member` ends early
// or cannot be read.
[[noreturn]] void end_on_short_lines(const WorkFileSet& files, int member);

// Reads the record of target `target` (1-based) at the current place of the
// influence member `member` into `line` (`reals` values). A short or
// unreadable record ends the program with status 4 (end_on_short_lines), a
// record of another target with status 5: the lines stand in target order,
// and any other record would put one target's line in another's results.
void read_target_record(WorkFileSet& files, int member, std::int32_t target, double* line, std::size_t reals);

// Loads target `target` (1-based) whose influence line is `line`, on worker
// `worker` (0 .. workers - 1). Passed-over targets are not handed over.
using TargetLoad = std::function<void(std::int32_t target, const OrdinateTable& line, int worker)>;

// Reads the member's records from its start, target by target in order,
// into position b % B of the block array (B targets, each line contiguous;
// re-created when it holds fewer), and loads each. Returns false when a stop
// request ended it (the loading of the targets read stops at once). A short
// or unreadable member ends the program with status 4, a record of another
// target than the one expected with status 5; a failure inside a worker is
// passed on (the first in target order) once the workers have stopped.
bool read_and_load_targets(const Model& m, WorkFileSet& files, const TargetPass& pass, const std::atomic<bool>& stop,
                           const TargetLoad& load);

}  // namespace ortelan
