#include "influence/dead_loads.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "frame/frame_stage.h"
#include "frame/ordered_pipeline.h"
#include "influence/case_result_file.h"
#include "influence/dead_load_items.h"
#include "influence/dead_load_totals.h"
#include "influence/deck_workspace.h"
#include "model/model.h"
#include "model/progress.h"
#include "model/work_files.h"
#include "platform/platform.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"

namespace ortelan {

namespace {

// What a loader call works on.
struct LoaderCall {
    DeadLoadTargetMode mode;
    std::int32_t entities = 0;        // targets in the member: NUMBER_NODE or NUMBER_ELEMENT
    std::int32_t ncomp = 0;           // 6 or 12
    std::int32_t progress_every = 0;  // progress shown before every this many targets
    bool reactions = false;           // node targets without translational support are passed over
    Cube<double>* result = nullptr;   // NODE_RESULT or ELEMENT_RESULT
    Cube<double>* block = nullptr;    // IL_BLOCK_NODE or IL_BLOCK_FORCE
};

// An after-composite or initial-result run continues from the results of its
// before-composite run; that transfer is not available yet, so such a run
// ends here with a line in the check listing.
[[noreturn]] void stop_before_composite_transfer(WorkFileSet& files) {
    static const std::string line =
        to_cp932(" 合成後の解析で合成前の解析結果を引き継ぐ処理は、このプログラムではまだできません。");
    files.chk().write_line(line);
    files.chk().flush();
    end_program(EXIT_INPUT_ERROR, "an after-composite run cannot yet continue from its before-composite results");
}

[[noreturn]] void end_on_short_lines(const WorkFileSet& files, int member) {
    end_program(EXIT_FILE_ERROR, files.member_name(member) + ": the influence lines end early or cannot be read");
}

// Whether node t has no translational support: its UX, UY and UZ codes are
// all the free code.
bool without_translational_support(const Model& m, std::int32_t t, std::int32_t free_code) {
    const std::int64_t base = 6 * static_cast<std::int64_t>(t - 1);
    for (std::int64_t d = 1; d <= 3; ++d)
        if (base + d > m.BOUNDARY_CODE.extent() || m.BOUNDARY_CODE(base + d) != free_code) return false;
    return true;
}

// Reads the influence lines target by target and loads each with the items.
// The record of target b (0-based) is read into position b % B of the block
// array (B targets, each line contiguous: a record holds the target's line
// node-major, as the kernels take it), so that no more than one block of
// lines is held. Progress, the stop flag and the reading stay on the calling
// thread in target order; the loading of a target runs on a worker with a
// workspace of its own and writes only that target's rows. Returns false when
// a stop request ended it.
bool load_influence_lines(Model& m, WorkFileSet& files, const InfluenceChannel& channel,
                          const DeadLoadOptions& options, const std::atomic<bool>& stop, const LoaderCall& call,
                          const DeadLoadItems& items) {
    const std::int32_t targets = call.entities;
    const std::int64_t nodes = std::max<std::int32_t>(m.NUMBER_NODE, 0);
    const std::int64_t row = nodes * call.ncomp;
    const std::int64_t block_targets = std::min<std::int64_t>(std::max<std::int32_t>(m.INFLUENCE_BLOCK, 1), targets);
    Cube<double>& block = *call.block;
    if (static_cast<std::int64_t>(block.size()) < block_targets * row) block.resize(nodes, block_targets, call.ncomp);

    // Workers in flight never exceed the block: a position is read again only
    // after its earlier target has been loaded.
    int workers = options.worker_threads > 0 ? options.worker_threads : configured_worker_threads();
    workers = std::max(1, std::min(workers, targets));
    while (workers > 1 && pipeline_slots(workers) > block_targets) --workers;
    const int slots = pipeline_slots(workers);
    std::vector<DeckOrdinateWorkspace> workspaces(static_cast<std::size_t>(slots));
    for (DeckOrdinateWorkspace& ws : workspaces) {
        size_deck_workspace(ws, m.NUMBER_SWAY, m.NUMBER_GIRDER);
        ws.DUMMY_OUTER_GIRDERS = options.DUMMY_OUTER_GIRDERS;
    }
    // The target of each block position, 0 for one that is passed over.
    std::vector<std::int32_t> target_at(static_cast<std::size_t>(block_targets), 0);

    const int member = channel.INFLUENCE_CHANNEL_UNIT;
    BinaryFile& in = files.binary(member);
    if (!in.is_open() || !in.rewind()) end_on_short_lines(files, member);

    // The progress text is built afresh before every call from the first 511
    // bytes of the caller's; its storage is taken once.
    const std::string base = options.progress_text.substr(0, std::min(options.progress_text.size(),
                                                                      STATUS_PROGRESS_WIDTH));
    std::string shown;
    shown.reserve(STATUS_PROGRESS_WIDTH + 1);
    const bool show = has_platform();
    std::int64_t treated = 0;

    auto load = [&](int b, int) {
        if (treated % call.progress_every == 0 && show) {
            shown.assign(base);
            show_status_progress(options.window_unit, static_cast<int>(treated * 100 / targets), shown);
        }
        ++treated;
        if (stop.load()) return false;
        const std::int64_t at = b % block_targets;
        std::int32_t id = 0;
        if (!in.read_i32(id) || !in.read_f64s(block.data() + at * row, static_cast<std::size_t>(row)))
            end_on_short_lines(files, member);
        if (id < 1 || id > targets)
            end_program(EXIT_INTERNAL_ERROR, files.member_name(member) + ": an influence line of target " +
                                                 std::to_string(id) + " stands where target " +
                                                 std::to_string(b + 1) + " is expected");
        bool passed_over = false;
        if (!call.mode.element) {
            passed_over = id <= m.NODE_UNUSED.extent() && is_true(m.NODE_UNUSED(id));
            if (call.reactions) passed_over = passed_over || without_translational_support(m, id, options.free_code);
        }
        target_at[static_cast<std::size_t>(at)] = passed_over ? 0 : id;
        return true;
    };

    // A failure inside a worker is kept and passed on once the workers have
    // stopped (the first in target order).
    std::exception_ptr failure;
    int failed_at = targets;
    std::mutex failure_mu;
    const Model& model = m;
    auto compute = [&](int b, int slot) {
        const std::int64_t at = b % block_targets;
        const std::int32_t t = target_at[static_cast<std::size_t>(at)];
        if (t == 0) return;
        const OrdinateTable o{block.data() + at * row, call.ncomp};
        DeckOrdinateWorkspace& ws = workspaces[static_cast<std::size_t>(slot)];
        try {
            prepare_dead_load_target(model, call.mode, t, o, ws);
            apply_dead_load_items(model, items, call.mode, o, ws, *call.result, t);
        } catch (...) {
            std::lock_guard<std::mutex> lock(failure_mu);
            if (b < failed_at) {
                failed_at = b;
                failure = std::current_exception();
            }
        }
    };
    auto keep_going = [&] {
        std::lock_guard<std::mutex> lock(failure_mu);
        return !failure;
    };
    const bool done = run_ordered_pipeline(targets, workers, load, compute, keep_going, [](int, int) {});
    if (failure) std::rethrow_exception(failure);
    return done;
}

bool run_dead_loads(Model& m, WorkFileSet& files, const InfluenceChannel& channel, const DeadLoadOptions& options,
                    const std::atomic<bool>& stop, const LoaderCall& call) {
    const DeadLoadItems items = prepare_dead_load_items(m);
    if (options.with_deck_loads) check_dead_load_total_positions(m, call.mode.element);

    const std::int32_t cases = std::max<std::int32_t>(m.NUMBER_CASE_NAME, 0);
    Cube<double>& result = *call.result;
    if (result.extent(1) < call.entities || result.extent(2) < cases || result.extent(3) < call.ncomp)
        result.resize(call.entities, cases, call.ncomp);
    else
        result.fill(0.0);

    if (m.GIRDER_TYPE == GIRDER_AFTER_COMPOSITE || m.GIRDER_TYPE == GIRDER_INITIAL_RESULTS)
        stop_before_composite_transfer(files);

    // Without any load item and point load no influence line is read.
    if (call.entities > 0 && items.load_items + items.point_loads > 0 &&
        !load_influence_lines(m, files, channel, options, stop, call, items))
        return false;

    if (options.with_deck_loads) form_dead_load_totals(m, call.mode.element, call.entities, call.ncomp, result);
    write_case_results(files, channel.RESULT_CHANNEL_UNIT, CaseResultHeader{call.entities, cases, call.ncomp},
                       result);
    return true;
}

}  // namespace

bool compute_dead_load_node_results(Model& m, WorkFileSet& files, const InfluenceChannel& channel,
                                    const DeadLoadOptions& options, const std::atomic<bool>& stop) {
    LoaderCall call;
    call.reactions = channel.INFLUENCE_CHANNEL_UNIT == WF_Z2R;
    call.mode.element = false;
    call.mode.displacement = !call.reactions;
    call.mode.fixed_code = options.fixed_code;
    call.mode.spring_code = options.spring_code;
    call.entities = std::max<std::int32_t>(m.NUMBER_NODE, 0);
    call.ncomp = 6;
    call.progress_every = 20;
    call.result = &m.NODE_RESULT;
    call.block = &m.IL_BLOCK_NODE;
    return run_dead_loads(m, files, channel, options, stop, call);
}

bool compute_dead_load_member_forces(Model& m, WorkFileSet& files, const InfluenceChannel& channel,
                                     const DeadLoadOptions& options, const std::atomic<bool>& stop) {
    LoaderCall call;
    call.mode.element = true;
    call.mode.displacement = false;
    call.mode.fixed_code = options.fixed_code;
    call.mode.spring_code = options.spring_code;
    call.entities = std::max<std::int32_t>(m.NUMBER_ELEMENT, 0);
    call.ncomp = 12;
    call.progress_every = 10;
    call.result = &m.ELEMENT_RESULT;
    call.block = &m.IL_BLOCK_FORCE;
    return run_dead_loads(m, files, channel, options, stop, call);
}

}  // namespace ortelan
