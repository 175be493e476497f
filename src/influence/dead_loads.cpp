#include "influence/dead_loads.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "influence/case_result_file.h"
#include "influence/dead_load_items.h"
#include "influence/dead_load_totals.h"
#include "influence/deck_workspace.h"
#include "influence/target_blocks.h"
#include "model/model.h"
#include "model/work_files.h"
#include "stages/before_composite_transfer.h"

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

// Reads the influence lines target by target and loads each with the items
// (target_blocks.h), each worker with a workspace of its own.
bool load_influence_lines(Model& m, WorkFileSet& files, const InfluenceChannel& channel, const DeadLoadOptions& options,
                          const std::atomic<bool>& stop, const LoaderCall& call, const DeadLoadItems& items) {
    TargetPass pass;
    pass.member = channel.INFLUENCE_CHANNEL_UNIT;
    pass.targets = call.entities;
    pass.ncomp = call.ncomp;
    pass.progress_every = call.progress_every;
    pass.elements = call.mode.element;
    pass.reactions = call.reactions;
    pass.free_code = options.free_code;
    pass.progress_text = options.progress_text;
    pass.window_unit = options.window_unit;
    pass.workers = target_pass_workers(m, options.worker_threads, call.entities);
    pass.block = call.block;

    std::vector<DeckOrdinateWorkspace> workspaces(static_cast<std::size_t>(pass.workers));
    for (DeckOrdinateWorkspace& ws : workspaces) {
        size_deck_workspace(ws, m.NUMBER_SWAY, m.NUMBER_GIRDER);
        ws.DUMMY_OUTER_GIRDERS = options.DUMMY_OUTER_GIRDERS;
    }
    // Each worker's copy of its target's result rows: the loads are added
    // there and the rows written back once, so that workers loading
    // neighbouring targets (whose rows share cache lines) do not contend for
    // every addition.
    const std::int32_t cases = std::max<std::int32_t>(m.NUMBER_CASE_NAME, 0);
    std::vector<Cube<double>> own_rows;
    own_rows.reserve(static_cast<std::size_t>(pass.workers));
    for (int w = 0; w < pass.workers; ++w) own_rows.emplace_back(1, cases, call.ncomp);

    const Model& model = m;
    Cube<double>& result = *call.result;
    auto load_target = [&](std::int32_t t, const OrdinateTable& o, int w) {
        DeckOrdinateWorkspace& ws = workspaces[static_cast<std::size_t>(w)];
        Cube<double>& rows = own_rows[static_cast<std::size_t>(w)];
        for (std::int32_t k = 1; k <= call.ncomp; ++k)
            for (std::int32_t c = 1; c <= cases; ++c) rows(1, c, k) = result(t, c, k);
        prepare_dead_load_target(model, call.mode, t, o, ws);
        apply_dead_load_items(model, items, call.mode, o, ws, rows, 1);
        for (std::int32_t k = 1; k <= call.ncomp; ++k)
            for (std::int32_t c = 1; c <= cases; ++c) result(t, c, k) = rows(1, c, k);
    };
    return read_and_load_targets(m, files, pass, stop, load_target);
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

    // An after-composite or initial-result run starts from the results of
    // its earlier run; this run's loads are added on top of them.
    if (m.GIRDER_TYPE == GIRDER_AFTER_COMPOSITE || m.GIRDER_TYPE == GIRDER_INITIAL_RESULTS) {
        if (call.mode.element)
            merge_before_composite_member_forces(m, files, 1, channel.RESULT_CHANNEL_UNIT, WF_Z1D, options.INPUT_STEM);
        else
            merge_before_composite_node_results(m, files, call.reactions ? ".Z3R" : ".Z3D", channel.RESULT_CHANNEL_UNIT,
                                                options.INPUT_STEM);
    }

    // Without any load item and point load no influence line is read.
    if (call.entities > 0 && items.load_items + items.point_loads > 0 &&
        !load_influence_lines(m, files, channel, options, stop, call, items))
        return false;

    if (options.with_deck_loads) form_dead_load_totals(m, call.mode.element, call.entities, call.ncomp, result);
    write_case_results(files, channel.RESULT_CHANNEL_UNIT, CaseResultHeader{call.entities, cases, call.ncomp}, result);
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
