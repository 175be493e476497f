// The moving-train analysis: the set-up from the [TRAIN] block (routes,
// stations, car counts, layout, case names), then the three result kinds
// (displacements, reactions, end forces), each over every formation, entity,
// pass and position, its member rewritten whole and its extremes file
// written.
//
// Work order. The axles are located once per formation, pass and position
// for all entities (train_analysis_passes.h); each entity then sums its own
// interval ordinates over them. The influence lines are read on the calling
// thread in blocks of INFLUENCE_BLOCK entities; worker threads take the
// entities of a block, each with its own kernel workspace, while the calling
// thread shows the progress (and the train picture), tests the stop flag
// and computes the entities whose time histories are written, all in entity
// order. The ordinates along the routes are kept from the first formation to
// the next when they fit the memory budget, else the lines are read and the
// kernels run again for every formation. Neither choice, nor the number of
// workers, changes a byte written.
#include "moving_loads/train_analysis.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "influence/case_result_file.h"
#include "influence/deck_ordinates.h"
#include "influence/deck_workspace.h"
#include "influence/target_blocks.h"
#include "model/model.h"
#include "model/plan_point.h"
#include "model/progress.h"
#include "model/work_files.h"
#include "moving_loads/axle_location.h"
#include "moving_loads/train_analysis_passes.h"
#include "moving_loads/train_display.h"
#include "moving_loads/train_results.h"
#include "platform/platform.h"
#include "runtime/program_end.h"

namespace ortelan {

namespace {

constexpr std::string_view REASON_NO_GRID = "no influence lines of a grid model";
constexpr std::string_view REASON_TOO_MANY_CASES = "more than 4001 load cases";

// Axle placements of one formation held for all entities at most; a pass
// with more is located again for every entity, a stretch at a time.
constexpr std::size_t SHARED_PLACEMENT_LIMIT = std::size_t{4} << 20;
constexpr std::size_t POSITION_STRETCH = 8192;

struct KindSetup {
    TrainKind kind;
    int influence_member;
    int result_member;
    std::int32_t ncomp;
    bool elements;
    bool reactions;
};

const KindSetup KINDS[3] = {
    {TrainKind::Displacement, WF_Z2D, WF_Z3D, 6, false, false},
    {TrainKind::Reaction, WF_Z2R, WF_Z3R, 6, false, true},
    {TrainKind::Force, WF_Z2F, WF_Z3F, 12, true, false},
};

// One worker's tables (the calling thread has one too).
struct Worker {
    DeckOrdinateWorkspace ws;
    EntityTables tables;
    AxleScratch axles;
    PassPlacements placements;
    std::vector<double> history;
};

// One entity's kernel results as kept: the section and the side values
// (the ordinates stand in a table of their own).
struct EntityMeta {
    CurrentSection section;
    SideVector side_i_1, side_j_1, side_i_2, side_j_2;
};

// One pass of the formation in hand.
struct PassRun {
    PassGeometry geometry;
    PassPositions positions;
    bool shared = false;  // the placements below hold every position
    PassPlacements placements;
};

// The worker threads of an analysis: each job runs once on every worker,
// and the calling thread waits for all of them.
class WorkerPool {
public:
    explicit WorkerPool(int workers) {
        threads_.reserve(static_cast<std::size_t>(workers));
        for (int w = 0; w < workers; ++w) threads_.emplace_back([this, w] { serve(w); });
    }
    ~WorkerPool() {
        {
            std::lock_guard<std::mutex> lock(mu_);
            quit_ = true;
        }
        work_cv_.notify_all();
    }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void start(const std::function<void(int)>& job) {
        {
            std::lock_guard<std::mutex> lock(mu_);
            job_ = &job;
            running_ = static_cast<int>(threads_.size());
            ++generation_;
        }
        work_cv_.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mu_);
        done_cv_.wait(lock, [&] { return running_ == 0; });
    }

private:
    void serve(int w) {
        std::uint64_t seen = 0;
        for (;;) {
            const std::function<void(int)>* job = nullptr;
            {
                std::unique_lock<std::mutex> lock(mu_);
                work_cv_.wait(lock, [&] { return quit_ || generation_ != seen; });
                if (quit_) return;
                seen = generation_;
                job = job_;
            }
            (*job)(w);
            std::lock_guard<std::mutex> lock(mu_);
            if (--running_ == 0) done_cv_.notify_all();
        }
    }

    std::mutex mu_;
    std::condition_variable work_cv_, done_cv_;
    const std::function<void(int)>* job_ = nullptr;
    std::uint64_t generation_ = 0;
    int running_ = 0;
    bool quit_ = false;
    std::vector<std::jthread> threads_;  // joined first, once quit_ is set
};

struct Analysis {
    Analysis(Model& model, WorkFileSet& work_files, const TrainAnalysisOptions& opts, const std::atomic<bool>& flag,
             const TrainDefinition& t)
        : m(model), files(work_files), options(opts), stop(flag), train(t) {}
    Model& m;
    WorkFileSet& files;
    const TrainAnalysisOptions& options;
    const std::atomic<bool>& stop;
    const TrainDefinition& train;

    TrainLayout layout = TrainLayout::A;
    std::int32_t passes = 1;
    std::int32_t NC0 = 0, NF = 0, NL = 0, NT = 0;
    std::int32_t car_min = 1;
    std::int32_t stride = 1;
    std::int32_t n = 0;  // NUMBER_SWAY
    bool second_route = false;
    double route_length = 0.0;
    Vec<double> station_1, station_2;
    Vec<std::int32_t> support_flags;
    RouteStations routes;
    TrainDisplayRun display;
    bool show = false;  // a platform shows the progress
    int workers = 1;
    std::vector<Worker> crew;          // workers + 1: the last is the calling thread's
    std::unique_ptr<WorkerPool> pool;  // with more than one worker
};

PassGeometry pass_geometry(const Analysis& a, const TrainFormation& f, std::int32_t pass) {
    const TrainDefinition& t = a.train;
    const double r = a.route_length, s = f.AXLE_SPAN, step = t.MOVE_STEP, e = t.POSITION_OFFSET;
    PassGeometry g;
    g.heads_up_1 = a.layout == TrainLayout::B && pass == 2 ? !t.STEP_FORWARD : t.STEP_FORWARD;
    g.start_1 = g.heads_up_1 ? 0.0 : r;
    g.end_1 = g.heads_up_1 ? r + s : -s;
    g.step_1 = g.heads_up_1 ? step : -step;
    if (a.layout == TrainLayout::C) {
        g.second_train = true;
        g.heads_up_2 = pass == 1 ? g.heads_up_1 : !g.heads_up_1;
        g.start_2 = g.heads_up_2 ? -e : r + e;
        g.step_2 = g.heads_up_2 ? step : -step;
    }
    return g;
}

// Per component: +1 where the maximum case keeps the largest value.
void extreme_directions(TrainKind kind, int dir[12]) {
    for (int c = 0; c < 12; ++c) {
        if (kind == TrainKind::Displacement)
            dir[c] = -1;
        else if (kind == TrainKind::Reaction)
            dir[c] = 1;
        else
            dir[c] = c < 6 ? 1 : -1;
    }
}

// The directions of entity e's components: the kind's, except that an
// element whose section has its axes swapped (SECTION_FLAG, every girder and
// cross beam of a 3-D grid) bends and shears about turned-over local axes,
// so its components 3, 6, 9 and 12 (Sz and Mz at either end) keep the
// maximum and the minimum the other way round, as the live loads exchange
// them.
void entity_directions(const Model& m, const int kind_dir[12], bool elements, std::int32_t e, int dir[12]) {
    std::copy(kind_dir, kind_dir + 12, dir);
    if (!elements || !element_section_flag(m, e)) return;
    for (int c = 2; c < 12; c += 3) dir[c] = -dir[c];
}

// What one kind works on.
struct KindRun {
    explicit KindRun(const KindSetup& s) : setup(s) {}
    const KindSetup& setup;
    std::int32_t entities = 0;
    std::int32_t nc = 0;
    std::int32_t nodes = 0;
    std::size_t line_reals = 0;   // one influence line: NUMBER_NODE x NC
    std::size_t route_reals = 0;  // one entity's ordinates along the routes
    Cube<double> result;          // RESULT_WORK
    Cube<double> position;        // EXTREME_POSITION
    std::vector<char> skipped;    // [entities + 1]
    std::vector<char> requested;  // [entities + 1] its time history is written
    bool history = false;
    int dir[12]{};
    // The ordinates along the routes: of every entity when kept, else of
    // the block in hand.
    bool keep = false;
    std::vector<double> ordinates;
    std::vector<EntityMeta> meta;
    std::vector<double> block;  // the influence lines of the block in hand
};

// The kernels for entity e (its line at block slot `slot`): the ordinates
// along the routes and, for an element, its current section.
void run_kernels(const Analysis& a, KindRun& k, std::int32_t e, std::size_t slot, std::size_t at, Worker& w) {
    const Model& m = a.m;
    DeckOrdinateWorkspace& ws = w.ws;
    const OrdinateTable o{k.block.data() + slot * k.line_reals, k.nc};
    prepare_target_ordinates(m, k.setup.elements, e, o, ws);
    const std::size_t per_route = static_cast<std::size_t>(a.n) * static_cast<std::size_t>(k.nc);
    double* out = k.ordinates.data() + at * k.route_reals;
    EntityMeta& meta = k.meta[at];
    meta = EntityMeta{};
    interpolate_ordinates_at_cross_section(m, o, LineSetId::B, ws);
    along_ordinate_rows(ws.line_b, a.n, k.nc, out);
    meta.side_i_1 = ws.line_b.IL_SIDE_LINE_I;
    meta.side_j_1 = ws.line_b.IL_SIDE_LINE_J;
    if (a.second_route) {
        interpolate_ordinates_at_cross_section(m, o, LineSetId::A, ws);
        along_ordinate_rows(ws.line_a, a.n, k.nc, out + per_route);
        meta.side_i_2 = ws.line_a.IL_SIDE_LINE_I;
        meta.side_j_2 = ws.line_a.IL_SIDE_LINE_J;
    }
    meta.section = ws.section;
}

// Entity e of formation j: every pass, its extremes into the pass's cases;
// with `rows`, the time-history block of each pass written (calling thread
// only).
void run_entity(const Analysis& a, KindRun& k, const TrainFormation& f, std::int32_t j, std::vector<PassRun>& passes,
                std::int32_t e, std::size_t slot, bool kernels, Worker& w, TrainCsvFiles* rows) {
    const std::size_t at = k.keep ? static_cast<std::size_t>(e - 1) : slot;
    if (kernels) run_kernels(a, k, e, slot, at, w);
    const EntityMeta& meta = k.meta[at];
    const std::size_t per_route = static_cast<std::size_t>(a.n) * static_cast<std::size_t>(k.nc);
    EntityLines lines;
    lines.ord_1 = k.ordinates.data() + at * k.route_reals;
    lines.ord_2 = a.second_route ? lines.ord_1 + per_route : nullptr;
    lines.section = meta.section;
    lines.side_i_1 = meta.side_i_1;
    lines.side_j_1 = meta.side_j_1;
    lines.side_i_2 = meta.side_i_2;
    lines.side_j_2 = meta.side_j_2;
    build_entity_tables(lines, a.n, k.nc, a.routes, f.LOCOMOTIVE, f.TRAILING_LOAD, w.tables);
    int dir[12];
    entity_directions(a.m, k.dir, k.setup.elements, e, dir);

    const std::int32_t base = a.layout == TrainLayout::A ? a.NC0 - 1 + 2 * j : a.NC0 - 3 + 4 * j;
    for (std::int32_t p = 1; p <= a.passes; ++p) {
        PassRun& run = passes[static_cast<std::size_t>(p - 1)];
        PassExtremes ex;
        std::vector<double>* history = rows ? &w.history : nullptr;
        if (history) history->clear();
        const std::size_t count = run.positions.count();
        if (run.shared) {
            run_entity_positions(w.tables, run.placements, run.positions, run.geometry.heads_up_1, f.TRAILING_LOAD, dir,
                                 ex, history);
        } else {
            for (std::size_t first = 0; first < count; first += POSITION_STRETCH) {
                place_axles(f, a.train.AXLE_COUNT, a.routes, run.geometry, run.positions, first,
                            std::min(POSITION_STRETCH, count - first), w.axles, w.placements);
                run_entity_positions(w.tables, w.placements, run.positions, run.geometry.heads_up_1, f.TRAILING_LOAD,
                                     dir, ex, history);
            }
        }
        const std::int32_t max_case = base + 2 * p - 2;
        for (std::int32_t c = 1; c <= k.nc; ++c) {
            k.result(e, max_case, c) = ex.max_value[c - 1];
            k.result(e, max_case + 1, c) = ex.min_value[c - 1];
            k.position(e, max_case - a.NC0, c) = ex.max_position[c - 1];
            k.position(e, max_case + 1 - a.NC0, c) = ex.min_position[c - 1];
        }
        if (rows) {
            const Model& m = a.m;
            const std::string& name = k.setup.elements ? m.ELEMENT_NAME(e).padded() : m.NODE_NAME(e).padded();
            rows->write_history_header(k.setup.kind, name, m.CASE_NAME(max_case).padded());
            const std::size_t width = 1 + static_cast<std::size_t>(k.nc);
            for (std::size_t q = 0; q + width <= history->size(); q += width)
                rows->write_history_row(k.setup.kind, (*history)[q], history->data() + q + 1);
        }
    }
}

// The progress of entity number `counter` (0-based) of the kind.
void show_progress(Analysis& a, const KindRun& k, std::int32_t cars, const std::string& text, std::int32_t counter) {
    if (!a.show || counter % a.stride != 0) return;
    const int percent = static_cast<int>(static_cast<std::int64_t>(counter) * 100 / k.entities);
    std::string shown = text;
    if (k.setup.kind == TrainKind::Force && a.options.graphics) {
        show_train_display_step(a.display, cars, percent, shown);
        return;
    }
    int p = percent;
    if (k.setup.kind == TrainKind::Force && a.passes == 2) p = 2 * percent <= 100 ? 2 * percent : 2 * percent - 100;
    show_status_progress(a.files.TEXT_WINDOW_UNIT, p, shown);
}

// Reads the records of entities first..last into the block.
void read_block(const Analysis& a, KindRun& k, std::int32_t first, std::int32_t last) {
    for (std::int32_t e = first; e <= last; ++e)
        read_target_record(a.files, k.setup.influence_member, e,
                           k.block.data() + static_cast<std::size_t>(e - first) * k.line_reals, k.line_reals);
}

// Entities first..last of formation j: the progress and the stop flag of
// each in order on the calling thread, which also computes the entities
// whose time histories are written; the others go to the workers. False on
// a stop.
bool run_entities(Analysis& a, KindRun& k, const TrainFormation& f, std::int32_t j, std::vector<PassRun>& passes,
                  bool kernels, std::int32_t first, std::int32_t last, const std::string& text, TrainCsvFiles& csv) {
    Worker& own = a.crew.back();
    auto slot_of = [&](std::int32_t e) { return static_cast<std::size_t>(e - first); };
    auto on_caller = [&](std::int32_t e) { return a.workers == 1 || k.requested[static_cast<std::size_t>(e)]; };
    auto run_on_caller = [&](std::int32_t e) {
        const bool rows = k.history && k.requested[static_cast<std::size_t>(e)];
        run_entity(a, k, f, j, passes, e, slot_of(e), kernels, own, rows ? &csv : nullptr);
    };

    if (a.workers == 1) {
        for (std::int32_t e = first; e <= last; ++e) {
            show_progress(a, k, f.CAR_COUNT, text, e - 1);
            if (a.stop.load()) return false;
            if (!k.skipped[static_cast<std::size_t>(e)]) run_on_caller(e);
        }
        return true;
    }

    std::atomic<std::int32_t> next{first};
    std::atomic<bool> cancel{false};
    std::mutex failure_mu;
    std::exception_ptr failure;
    std::int32_t failed_at = last + 1;
    const std::function<void(int)> work = [&](int wi) {
        Worker& w = a.crew[static_cast<std::size_t>(wi)];
        for (;;) {
            if (cancel.load()) return;
            const std::int32_t e = next.fetch_add(1);
            if (e > last) return;
            if (k.skipped[static_cast<std::size_t>(e)] || on_caller(e)) continue;
            try {
                run_entity(a, k, f, j, passes, e, slot_of(e), kernels, w, nullptr);
            } catch (...) {
                std::lock_guard<std::mutex> lock(failure_mu);
                if (e < failed_at) {
                    failed_at = e;
                    failure = std::current_exception();
                }
                cancel.store(true);
                return;
            }
        }
    };
    bool complete = true;
    a.pool->start(work);
    try {
        for (std::int32_t e = first; e <= last; ++e) {
            show_progress(a, k, f.CAR_COUNT, text, e - 1);
            if (a.stop.load()) {
                complete = false;
                break;
            }
            if (!k.skipped[static_cast<std::size_t>(e)] && on_caller(e)) run_on_caller(e);
        }
    } catch (...) {
        cancel.store(true);
        a.pool->wait();
        throw;
    }
    if (!complete) cancel.store(true);
    a.pool->wait();
    if (failure) std::rethrow_exception(failure);
    return complete;
}

// The envelope of every entity that was processed: each component over the
// passes' maximum (minimum) cases in the direction of its per-pass rule.
void form_envelope(const Analysis& a, KindRun& k) {
    const std::int32_t pairs = a.NF * a.passes;
    for (std::int32_t e = 1; e <= k.entities; ++e) {
        if (k.skipped[static_cast<std::size_t>(e)]) continue;
        int dir[12];
        entity_directions(a.m, k.dir, k.setup.elements, e, dir);
        for (std::int32_t c = 1; c <= k.nc; ++c) {
            const bool larger = dir[c - 1] > 0;
            double hi = k.result(e, a.NC0 + 1, c), lo = k.result(e, a.NC0 + 2, c);
            for (std::int32_t q = 2; q <= pairs; ++q) {
                const double x = k.result(e, a.NC0 + 2 * q - 1, c), y = k.result(e, a.NC0 + 2 * q, c);
                hi = larger ? std::max(hi, x) : std::min(hi, x);
                lo = larger ? std::min(lo, y) : std::max(lo, y);
            }
            k.result(e, a.NL + 1, c) = hi;
            k.result(e, a.NL + 2, c) = lo;
        }
    }
}

// One kind: its member read whole, every formation, the envelope, the
// member written whole and the extremes file. False on a stop.
bool run_kind(Analysis& a, const KindSetup& setup, TrainCsvFiles& csv) {
    Model& m = a.m;
    const TrainDefinition& t = a.train;
    KindRun k(setup);
    k.entities = std::max<std::int32_t>(setup.elements ? m.NUMBER_ELEMENT : m.NUMBER_NODE, 0);
    k.nc = setup.ncomp;
    k.nodes = std::max<std::int32_t>(m.NUMBER_NODE, 0);
    k.line_reals = static_cast<std::size_t>(k.nodes) * static_cast<std::size_t>(k.nc);
    k.route_reals = static_cast<std::size_t>(a.second_route ? 2 : 1) * static_cast<std::size_t>(a.n) *
                    static_cast<std::size_t>(k.nc);
    extreme_directions(setup.kind, k.dir);

    const int kind_index = static_cast<int>(setup.kind);
    k.history = setup.elements
                    ? t.TIME_HISTORY_FORCE_WANTED == 1
                    : (kind_index == 1 ? t.TIME_HISTORY_DISPLACEMENT_WANTED == 1 : t.TIME_HISTORY_REACTION_WANTED == 1);
    if (k.history) csv.open_time_history(setup.kind);

    const std::int32_t rows = std::max<std::int32_t>(k.entities, 1);
    k.result.resize(rows, a.NT, k.nc);
    k.position.resize(rows, a.NT - a.NC0, k.nc);
    if (a.show) show_status_progress(a.files.TEXT_WINDOW_UNIT, -1, std::string_view(train_kind_text(setup.kind)));
    if (a.NC0 > 0) read_case_results(a.files, setup.result_member, CaseResultHeader{k.entities, a.NC0, k.nc}, k.result);

    k.skipped.assign(static_cast<std::size_t>(k.entities) + 1, 0);
    k.requested.assign(static_cast<std::size_t>(k.entities) + 1, 0);
    for (std::int32_t e = 1; e <= k.entities; ++e) {
        if (!setup.elements)
            k.skipped[static_cast<std::size_t>(e)] = passed_over_node(m, e, setup.reactions, a.options.free_code);
        if (k.history) {
            const bool asked = setup.elements
                                   ? e <= t.TIME_HISTORY_ELEMENT.extent() && t.TIME_HISTORY_ELEMENT(e) == 1
                                   : e <= t.TIME_HISTORY_NODE.extent(1) && t.TIME_HISTORY_NODE(e, kind_index) == 1;
            k.requested[static_cast<std::size_t>(e)] = asked ? 1 : 0;
        }
    }

    // The ordinates along the routes are kept for the later formations when
    // they fit the budget.
    const std::int64_t kept_bytes =
        static_cast<std::int64_t>(k.entities) *
        (static_cast<std::int64_t>(k.route_reals) * 8 + static_cast<std::int64_t>(sizeof(EntityMeta)));
    k.keep = a.NF > 1 && kept_bytes <= a.options.memory_budget;
    const std::int32_t block = std::max<std::int32_t>(std::min<std::int32_t>(m.INFLUENCE_BLOCK, k.entities), 1);
    const std::size_t slots =
        k.keep ? static_cast<std::size_t>(std::max(k.entities, 1)) : static_cast<std::size_t>(block);
    k.ordinates.assign(slots * k.route_reals, 0.0);
    k.meta.assign(slots, EntityMeta{});
    k.block.assign(static_cast<std::size_t>(block) * k.line_reals, 0.0);

    for (std::int32_t j = 1; j <= a.NF && k.entities > 0; ++j) {
        const std::int32_t cars = a.car_min - 1 + j;
        const TrainFormation f = build_train_formation(t, cars);
        std::vector<PassRun> passes(static_cast<std::size_t>(a.passes));
        for (std::int32_t p = 1; p <= a.passes; ++p) {
            PassRun& run = passes[static_cast<std::size_t>(p - 1)];
            run.geometry = pass_geometry(a, f, p);
            run.positions = pass_positions(run.geometry);
            const std::size_t per_position =
                static_cast<std::size_t>(std::max(f.AXLE_TOTAL, 0)) * (run.geometry.second_train ? 2 : 1) + 1;
            run.shared = run.positions.count() <= SHARED_PLACEMENT_LIMIT / per_position;
            if (run.shared)
                place_axles(f, t.AXLE_COUNT, a.routes, run.geometry, run.positions, 0, run.positions.count(),
                            a.crew.back().axles, run.placements);
        }
        const std::string text = train_progress_text(setup.kind, cars);
        const bool kernels = !k.keep || j == 1;
        if (kernels) {
            BinaryFile& in = a.files.binary(setup.influence_member);
            if (!in.is_open() || !in.rewind()) end_on_short_lines(a.files, setup.influence_member);
        }
        // Kept ordinates need no reading: the workers then take the whole
        // range at once.
        const std::int32_t step = kernels ? block : k.entities;
        for (std::int32_t first = 1; first <= k.entities; first += step) {
            const std::int32_t last = std::min(first + step - 1, k.entities);
            if (kernels) read_block(a, k, first, last);
            if (!run_entities(a, k, f, j, passes, kernels, first, last, text, csv)) return false;
        }
    }

    form_envelope(a, k);
    write_case_results(a.files, setup.result_member, CaseResultHeader{k.entities, a.NT, k.nc}, k.result);
    csv.write_extremes(m, setup.kind, a.NC0, a.NL, k.result, k.position, a.options.free_code);
    return true;
}

}  // namespace

bool run_train_analysis(Model& m, WorkFileSet& files, std::int32_t& error_count, const TrainAnalysisOptions& options,
                        TrainWarning& warning, const std::atomic<bool>& stop) {
    TextFile& chk = files.chk();
    // The block is read from the cleaned input in every stage; the driver
    // may have closed it after the model's reading.
    TextFile& input = files.input();
    if (!input.is_open() && !input.open(files.CLEANED_INPUT_FILE))
        end_program(EXIT_FILE_ERROR, files.CLEANED_INPUT_FILE.string() + ": the cleaned input cannot be opened");
    const TrainBlockReading reading = read_train_block(m, input, chk, error_count);
    if (!reading.analyse) {
        if (!reading.not_analysed_reason.empty())
            warn_train_not_analysed(chk, options.to_standard_error, warning, reading.not_analysed_reason);
        return true;
    }
    // Only a stage that regrouped the influence lines of a grid model has
    // lines of its own to move the train over.
    if (!options.IS_GRID_MODEL) {
        warn_train_not_analysed(chk, options.to_standard_error, warning, REASON_NO_GRID);
        return true;
    }
    warn_time_history_requests_not_found(chk, options.to_standard_error, warning, reading.requests_not_found);
    const TrainDefinition& t = reading.train;

    Analysis a(m, files, options, stop, t);
    a.n = m.NUMBER_SWAY;
    a.second_route = t.ROUTE_2 != 0;

    // Route points and stations.
    a.station_1 = Vec<double>(std::max(a.n, 1));
    a.station_2 = Vec<double>(std::max(a.n, 1));
    Mat<double> points_1(std::max(a.n, 1), 2), points_2(std::max(a.n, 1), 2);
    for (std::int32_t k = 1; k <= a.n; ++k) {
        const PlanPoint p = line_point_at_sway(m, t.ROUTE_1, k);
        points_1(k, 1) = p.x;
        points_1(k, 2) = p.y;
        if (k > 1) a.station_1(k) = a.station_1(k - 1) + plan_distance({points_1(k - 1, 1), points_1(k - 1, 2)}, p);
        if (a.second_route) {
            const PlanPoint q = line_point_at_sway(m, t.ROUTE_2, k);
            points_2(k, 1) = q.x;
            points_2(k, 2) = q.y;
            if (k > 1) a.station_2(k) = a.station_2(k - 1) + plan_distance({points_2(k - 1, 1), points_2(k - 1, 2)}, q);
        }
    }
    a.route_length = a.n > 0 ? a.station_1(a.n) : 0.0;
    a.routes = RouteStations{a.n, &a.station_1, &a.station_2};

    // Car counts and layout.
    const double car_length = train_car_length(t);
    const double rmax = std::max(a.route_length, a.n > 0 ? a.station_2(a.n) : 0.0);
    std::int32_t car_max = 1;
    train_car_counts(t, rmax, car_length, a.car_min, car_max);
    a.NF = car_max - a.car_min + 1;
    const bool locomotive = is_locomotive_train(t);
    a.layout = a.second_route ? TrainLayout::C : (locomotive ? TrainLayout::B : TrainLayout::A);
    a.passes = a.layout == TrainLayout::A ? 1 : 2;

    // The case table must hold every case of the train.
    a.NC0 = m.NUMBER_CASE_NAME;
    const std::int64_t per_formation = a.layout == TrainLayout::A ? 2 : 4;
    const std::int64_t nt = static_cast<std::int64_t>(a.NC0) + per_formation * a.NF + 2;
    if (nt > m.MAX_CASE_NAME) {
        write_train_block_message(chk, reading.ROUTE_LINE);
        ++error_count;
        warn_train_not_analysed(chk, options.to_standard_error, warning, REASON_TOO_MANY_CASES);
        return true;
    }

    // Supports and the window of the picture.
    a.support_flags = Vec<std::int32_t>(std::max(a.n, 1));
    for (std::int32_t s = 1; s <= m.NUMBER_SPAN && s <= m.SPAN_SWAY.extent(1); ++s)
        for (std::int32_t end = 1; end <= 2; ++end) {
            const std::int32_t k = m.SPAN_SWAY(s, end);
            if (k >= 1 && k <= a.n) a.support_flags(k) = 1;
        }
    double mark_size = 0.0;
    if (options.graphics) mark_size = prepare_train_window(*options.graphics, a.route_length, options.text_rows);

    a.NT = append_train_case_names(m, t.TRAIN_NAME, a.layout, a.car_min, car_max);
    a.NL = a.NT - 2;

    a.stride = train_progress_stride(a.layout, m.NUMBER_ELEMENT);

    a.show = has_platform();
    a.display.locomotive = locomotive && a.layout == TrainLayout::B;
    a.display.two_passes = a.passes == 2;
    a.display.STEP_FORWARD = t.STEP_FORWARD;
    a.display.TRAIN_NAME = t.TRAIN_NAME;
    a.display.NUMBER_SWAY = a.n;
    a.display.SUPPORT_CROSS_BEAM_FLAG = &a.support_flags;
    a.display.ROUTE_STATION_1 = &a.station_1;
    a.display.ROUTE_STATION_2 = a.second_route ? &a.station_2 : nullptr;
    a.display.AXLE_COUNT = t.AXLE_COUNT;
    a.display.AXLE_SPACING = &t.AXLE_SPACING;
    a.display.CAR_LENGTH = car_length;
    a.display.mark_size = mark_size;
    a.display.window_unit = files.TEXT_WINDOW_UNIT;

    // The workers and their workspaces, each with the route points.
    const std::int32_t most_entities = std::max(m.NUMBER_NODE, m.NUMBER_ELEMENT);
    a.workers = target_pass_workers(m, options.worker_threads, std::max(most_entities, 1));
    a.crew = std::vector<Worker>(static_cast<std::size_t>(a.workers) + 1);
    for (Worker& w : a.crew) {
        size_deck_workspace(w.ws, m.NUMBER_SWAY, m.NUMBER_GIRDER);
        w.ws.DUMMY_OUTER_GIRDERS = options.DUMMY_OUTER_GIRDERS;
        for (std::int32_t k = 1; k <= a.n; ++k) {
            w.ws.line_b.IL_ALONG_PAIR(k, 1) = points_1(k, 1);
            w.ws.line_b.IL_ALONG_PAIR(k, 2) = points_1(k, 2);
            if (a.second_route) {
                w.ws.line_a.IL_ALONG_PAIR(k, 1) = points_2(k, 1);
                w.ws.line_a.IL_ALONG_PAIR(k, 2) = points_2(k, 2);
            }
        }
    }

    if (a.workers > 1) a.pool = std::make_unique<WorkerPool>(a.workers);

    TrainCsvFiles csv(files, options.INPUT_BASE_NAME);
    for (const KindSetup& setup : KINDS)
        if (!run_kind(a, setup, csv)) return false;
    csv.close();
    m.NUMBER_CASE_NAME = a.NT;
    return true;
}

}  // namespace ortelan
