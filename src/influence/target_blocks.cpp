#include "influence/target_blocks.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frame/frame_stage.h"
#include "model/model.h"
#include "model/progress.h"
#include "model/work_files.h"
#include "platform/platform.h"
#include "runtime/program_end.h"

namespace ortelan {

void end_on_short_lines(const WorkFileSet& files, int member) {
    end_program(EXIT_FILE_ERROR, files.member_name(member) + ": the influence lines end early or cannot be read");
}

void read_target_record(WorkFileSet& files, int member, std::int32_t target, double* line, std::size_t reals) {
    BinaryFile& in = files.binary(member);
    std::int32_t id = 0;
    if (!in.read_i32(id) || !in.read_f64s(line, reals)) end_on_short_lines(files, member);
    if (id != target)
        end_program(EXIT_INTERNAL_ERROR, files.member_name(member) + ": an influence line of target " +
                                             std::to_string(id) + " stands where target " + std::to_string(target) +
                                             " is expected");
}

namespace {

// Whether node t has no translational support: its UX, UY and UZ codes are
// all the free code.
bool without_translational_support(const Model& m, std::int32_t t, std::int32_t free_code) {
    const std::int64_t base = 6 * static_cast<std::int64_t>(t - 1);
    for (std::int64_t d = 1; d <= 3; ++d)
        if (base + d > m.BOUNDARY_CODE.extent() || m.BOUNDARY_CODE(base + d) != free_code) return false;
    return true;
}

}  // namespace

bool passed_over_node(const Model& m, std::int32_t node, bool reactions, std::int32_t free_code) {
    if (node <= m.NODE_UNUSED.extent() && is_true(m.NODE_UNUSED(node))) return true;
    return reactions && without_translational_support(m, node, free_code);
}

namespace {

// The hand-over of targets from the calling thread to the workers. The
// calling thread reads target b into position b % B of the block (B lines)
// and releases it; a worker claims the released targets in order, loads
// one and frees its position. The calling thread waits only when the
// position it needs next is still being loaded, and a worker only when
// nothing is released, so that a thread seldom waits for another.
class TargetHandOver {
public:
    explicit TargetHandOver(std::int64_t positions) : busy_(static_cast<std::size_t>(positions), 0) {}

    // Calling thread: waits until `position` is free.
    void wait_free(std::int64_t position) {
        std::unique_lock<std::mutex> lock(mu_);
        waiting_for_ = position;
        free_cv_.wait(lock, [&] { return busy_[static_cast<std::size_t>(position)] == 0; });
        waiting_for_ = -1;
    }
    // Calling thread: target b, read into `position`, may be loaded.
    void release(std::int64_t b, std::int64_t position) {
        {
            std::lock_guard<std::mutex> lock(mu_);
            busy_[static_cast<std::size_t>(position)] = 1;
            released_ = b + 1;
        }
        work_cv_.notify_one();
    }
    // Calling thread: no further target comes (`cancel`: the released ones
    // that no worker has claimed are dropped).
    void finish(bool cancel) {
        {
            std::lock_guard<std::mutex> lock(mu_);
            finished_ = true;
            if (cancel) released_ = claimed_;
        }
        work_cv_.notify_all();
    }
    // Worker: the next target to load, -1 when there is none any more.
    std::int64_t claim() {
        std::unique_lock<std::mutex> lock(mu_);
        work_cv_.wait(lock, [&] { return finished_ || claimed_ < released_; });
        return claimed_ < released_ ? claimed_++ : -1;
    }
    // Worker: the target at `position` is loaded.
    void done(std::int64_t position) {
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(mu_);
            busy_[static_cast<std::size_t>(position)] = 0;
            wake = waiting_for_ == position;
        }
        if (wake) free_cv_.notify_one();
    }

private:
    std::mutex mu_;
    std::condition_variable work_cv_, free_cv_;
    std::vector<char> busy_;
    std::int64_t released_ = 0, claimed_ = 0, waiting_for_ = -1;
    bool finished_ = false;
};

std::int64_t block_positions(const Model& m, std::int32_t targets) {
    return std::min<std::int64_t>(std::max<std::int32_t>(m.INFLUENCE_BLOCK, 1), targets);
}

}  // namespace

int target_pass_workers(const Model& m, int requested, std::int32_t targets) {
    const int workers = requested > 0 ? requested : configured_worker_threads();
    return static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>(workers, block_positions(m, targets))));
}

// The record of target b (0-based) is read into position b % B of the block
// array (each line contiguous: a record holds the target's line node-major,
// as the kernels take it), so that no more than one block of lines is held.
// Progress, the stop flag and the reading stay on the calling thread in
// target order; the loading of a target runs on a worker and writes only
// that target's rows.
bool read_and_load_targets(const Model& m, WorkFileSet& files, const TargetPass& pass, const std::atomic<bool>& stop,
                           const TargetLoad& load) {
    const std::int32_t targets = pass.targets;
    if (targets <= 0) return true;
    const std::int64_t nodes = std::max<std::int32_t>(m.NUMBER_NODE, 0);
    const std::int64_t line_reals = nodes * pass.ncomp;
    const std::int64_t positions = block_positions(m, targets);
    Cube<double>& block = *pass.block;
    if (static_cast<std::int64_t>(block.size()) < positions * line_reals) block.resize(nodes, positions, pass.ncomp);
    const int workers = static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>(pass.workers, positions)));

    // The target of each block position, 0 for one that is passed over.
    std::vector<std::int32_t> target_at(static_cast<std::size_t>(positions), 0);

    const int member = pass.member;
    BinaryFile& in = files.binary(member);
    if (!in.is_open() || !in.rewind()) end_on_short_lines(files, member);

    // The progress text is built afresh before every call from the first 511
    // bytes of the caller's; its storage is taken once.
    const std::string base = pass.progress_text.substr(0, std::min(pass.progress_text.size(), STATUS_PROGRESS_WIDTH));
    std::string shown;
    shown.reserve(STATUS_PROGRESS_WIDTH + 1);
    const bool show = has_platform();
    const std::int32_t every = std::max<std::int32_t>(pass.progress_every, 1);

    // Progress, stop flag and the record of target b; false on a stop.
    auto read_target = [&](std::int64_t b, std::int64_t at) {
        if (b % every == 0 && show) {
            shown.assign(base);
            show_status_progress(pass.window_unit, static_cast<int>(b * 100 / targets), shown);
        }
        if (stop.load()) return false;
        // A repeated or missing target would give two workers the same
        // result rows.
        const auto id = static_cast<std::int32_t>(b + 1);
        read_target_record(files, member, id, block.data() + at * line_reals, static_cast<std::size_t>(line_reals));
        const bool passed_over = !pass.elements && passed_over_node(m, id, pass.reactions, pass.free_code);
        target_at[static_cast<std::size_t>(at)] = passed_over ? 0 : id;
        return true;
    };

    auto load_target = [&](std::int64_t at, int w) {
        const std::int32_t t = target_at[static_cast<std::size_t>(at)];
        if (t == 0) return;
        load(t, OrdinateTable{block.data() + at * line_reals, pass.ncomp}, w);
    };

    if (workers == 1) {
        for (std::int64_t b = 0; b < targets; ++b) {
            if (!read_target(b, b % positions)) return false;
            load_target(b % positions, 0);
        }
        return true;
    }

    // A failure inside a worker is kept (the first in target order) and
    // passed on once the workers have stopped.
    TargetHandOver hand_over(positions);
    std::mutex failure_mu;
    std::exception_ptr failure;
    std::int64_t failed_at = targets;
    std::atomic<bool> failed{false};
    auto work = [&](int w) {
        for (std::int64_t b; (b = hand_over.claim()) >= 0;) {
            if (!failed.load()) {
                try {
                    load_target(b % positions, w);
                } catch (...) {
                    std::lock_guard<std::mutex> lock(failure_mu);
                    if (b < failed_at) {
                        failed_at = b;
                        failure = std::current_exception();
                    }
                    failed.store(true);
                }
            }
            hand_over.done(b % positions);
        }
    };
    // The workers are told to finish and joined whatever ends the loop, so
    // that a failure they kept is complete when it is passed on.
    struct Crew {
        TargetHandOver& hand_over;
        std::vector<std::thread> threads;
        bool cancel = true;
        ~Crew() {
            hand_over.finish(cancel);
            for (std::thread& t : threads) t.join();
        }
    };
    bool complete = true;
    {
        Crew crew{hand_over, {}};
        for (int w = 0; w < workers; ++w) crew.threads.emplace_back(work, w);
        for (std::int64_t b = 0; b < targets && !failed.load(); ++b) {
            const std::int64_t at = b % positions;
            hand_over.wait_free(at);
            if (!read_target(b, at)) {
                complete = false;
                break;
            }
            hand_over.release(b, at);
        }
        crew.cancel = !complete || failed.load();
    }
    if (failure) std::rethrow_exception(failure);
    return complete;
}

}  // namespace ortelan
