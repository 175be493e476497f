#pragma once
// Blocks of independent work whose results must be written in order: each
// block is loaded and stored on the calling thread in ascending order and
// computed on a worker thread. At most slots = pipeline_slots(workers) blocks
// are in flight; block b works in the caller's buffer slot b % slots. With no workers the three
// steps run one after the other on the calling thread, block by block, so
// what is stored is the same in either way.
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace ortelan {

// Buffer slots of a pipeline with `workers` worker threads: one block for
// each worker, one being stored and one loaded ahead.
inline int pipeline_slots(int workers) { return workers <= 1 ? 1 : workers + 2; }

// load(b, slot) -> bool: fills the slot (false: stop, nothing more is stored).
// compute(b, slot): the work of block b; must not throw; touches only its slot
//   and data that nobody writes meanwhile.
// keep_going() -> bool: asked before each block is stored (false: stop).
// store(b, slot): writes block b.
// Returns true when every block was stored. Exceptions of load, keep_going or
// store pass to the caller once the workers have stopped.
template <typename Load, typename Compute, typename KeepGoing, typename Store>
bool run_ordered_pipeline(int count, int workers, Load&& load, Compute&& compute, KeepGoing&& keep_going,
                          Store&& store) {
    if (workers <= 1) {
        for (int b = 0; b < count; ++b) {
            if (!keep_going()) return false;
            if (!load(b, 0)) return false;
            compute(b, 0);
            store(b, 0);
        }
        return true;
    }
    const int slots = pipeline_slots(workers);
    std::mutex mu;
    std::condition_variable cv;
    std::deque<int> ready;
    std::vector<int> done(static_cast<std::size_t>(slots), -1);
    bool cancel = false;

    auto work = [&] {
        for (;;) {
            int b;
            {
                std::unique_lock<std::mutex> lock(mu);
                cv.wait(lock, [&] { return cancel || !ready.empty(); });
                if (cancel) return;
                b = ready.front();
                ready.pop_front();
            }
            compute(b, b % slots);
            {
                std::lock_guard<std::mutex> lock(mu);
                done[static_cast<std::size_t>(b % slots)] = b;
            }
            cv.notify_all();
        }
    };
    struct Crew {
        std::vector<std::thread> threads;
        std::mutex& mu;
        std::condition_variable& cv;
        bool& cancel;
        ~Crew() {
            {
                std::lock_guard<std::mutex> lock(mu);
                cancel = true;
            }
            cv.notify_all();
            for (auto& t : threads) t.join();
        }
    } crew{{}, mu, cv, cancel};
    for (int w = 0; w < workers; ++w) crew.threads.emplace_back(work);

    int next_load = 0;
    for (int b = 0; b < count; ++b) {
        while (next_load < count && next_load < b + slots) {
            if (!load(next_load, next_load % slots)) return false;
            {
                std::lock_guard<std::mutex> lock(mu);
                ready.push_back(next_load);
            }
            cv.notify_all();
            ++next_load;
        }
        {
            std::unique_lock<std::mutex> lock(mu);
            cv.wait(lock, [&] { return done[static_cast<std::size_t>(b % slots)] == b; });
        }
        if (!keep_going()) return false;
        store(b, b % slots);
    }
    return true;
}

// Blocks of independent work, each done whole by one worker with buffers of
// its own: work(b, w) (w < workers; may write its results itself, at their
// own places). Workers claim the blocks in ascending order; keep_going() is
// asked before each claim, on the worker threads (it must be safe to call
// from any thread), and false stops the claims. done(b) runs on the calling
// thread for each finished block, in ascending order. Returns the number of
// blocks done: every block before it, none after it. An exception of work
// stops the claims; once the workers have stopped, done has run for the
// blocks before the first that failed, and that block's exception passes to
// the caller. With one worker everything runs on the calling thread, block by
// block.
template <typename Work, typename KeepGoing, typename Done>
int run_claimed_blocks(int count, int workers, Work&& work, KeepGoing&& keep_going, Done&& done) {
    if (workers <= 1 || count <= 1) {
        for (int b = 0; b < count; ++b) {
            if (!keep_going()) return b;
            work(b, 0);
            done(b);
        }
        return count;
    }
    std::mutex mu;
    std::condition_variable cv;
    std::vector<char> finished(static_cast<std::size_t>(count), 0);
    int next = 0;
    bool stop = false;
    std::exception_ptr failure;
    int failed_block = count;
    auto run = [&](int w) {
        for (;;) {
            int b;
            {
                std::lock_guard<std::mutex> lock(mu);
                if (stop || next >= count) return;
                if (!keep_going()) {
                    stop = true;
                    cv.notify_all();
                    return;
                }
                b = next++;
            }
            try {
                work(b, w);
            } catch (...) {
                std::lock_guard<std::mutex> lock(mu);
                if (b < failed_block) {
                    failed_block = b;
                    failure = std::current_exception();
                }
                stop = true;
                cv.notify_all();
                return;
            }
            {
                std::lock_guard<std::mutex> lock(mu);
                finished[static_cast<std::size_t>(b)] = 1;
            }
            cv.notify_all();
        }
    };
    struct Crew {
        std::vector<std::thread> threads;
        std::mutex& mu;
        bool& stop;
        ~Crew() {
            {
                std::lock_guard<std::mutex> lock(mu);
                stop = true;
            }
            for (auto& t : threads) t.join();
        }
    };
    int done_count = count;
    {
        Crew crew{{}, mu, stop};
        const int n = std::min(workers, count);
        for (int w = 0; w < n; ++w) crew.threads.emplace_back(run, w);
        for (int b = 0; b < count; ++b) {
            {
                std::unique_lock<std::mutex> lock(mu);
                cv.wait(lock, [&] {
                    return finished[static_cast<std::size_t>(b)] != 0 || (stop && b >= next) || b >= failed_block;
                });
                if (finished[static_cast<std::size_t>(b)] == 0) {
                    done_count = b;
                    break;
                }
            }
            done(b);
        }
    }
    if (failure) std::rethrow_exception(failure);
    return done_count;
}

}  // namespace ortelan
