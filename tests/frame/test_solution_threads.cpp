// The unit-load solution of a grid spread over worker threads and blocks of
// right-hand sides, with its end forces and reactions computed while each
// block is solved, and the thread setting of the environment.
#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "frame/ordered_pipeline.h"
#include "frame/skyline_solver.h"

#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "runtime/workfile.h"
#include "stage_harness.h"

namespace ortelan {
namespace {

class SolutionThreads : public test::StageFixture {
protected:
    // A skewed grid of 4 girders by 11 cross lines with nodal axes, a
    // released end, supports that take some unit loads directly, a member
    // load and a node without a unit load (43 unit loads: blocks of 32 end
    // part-filled); an ordinary case of nodal loads, one of a member load,
    // and a live-load pair of five nodal and two member components.
    void build_grid() {
        const int girders = 4, lines = 11;
        make(girders * lines, girders * (lines - 1) + (girders - 1) * lines, 4, 2);
        static const std::string live = to_cp932("活荷");
        m->LOAD_CASE_NAME(3) = live + "-A";
        m->LOAD_CASE_NAME(4) = live + "-B";
        const auto id = beam_grid(girders, lines, 5, [](int g, int s) {
            return std::array<double, 3>{5.0 * s + 0.7 * g, 2.5 * g, 0.02 * s * g};
        });
        const double x[3] = {0.8, 0.6, 0}, y[3] = {-0.6, 0.8, 0}, z[3] = {0, 0, 1};
        nodal_axes(id(2, 7), 1, x, y, z);
        for (int n = 1; n <= girders * lines; ++n) m->NODE_INFLUENCE(n) = to_logical(n != 6);
        m->ELEMENT_RELEASE(3, 12) = 1;
        load(id(1, 3), 3, -10.0);
        member_load(12, -3, -20.0, -20.0, 0.0, -1.0, 2);
        for (int s = 1; s <= 5; ++s) load(id(s % girders, 2 * s), 3, -100.0 * s, 3);
        member_load(7, -3, -5.0, -5.0, 0.0, -1.0, 3);
        member_load(30, -3, -8.0, -2.0, 0.0, -1.0, 3);
        options.IS_GRID_MODEL = true;
        options.FX_INFL = 0.25;
    }
};

// The members of the whole stage, solved one unit load at a time on the
// calling thread with the end forces recovered from .Z1D read back, are the
// reference; every thread count and block size, with the end forces computed
// inside the solution, writes the same bytes.
TEST_F(SolutionThreads, EveryThreadCountAndBlockSizeWritesTheSameBytes) {
    const int members[] = {WF_Z1D, WF_Z1F, WF_Z1R, WF_Z0D, WF_Z0F, WF_Z0R, WF_ZTR, WF_OUT};
    std::string reference[8];
    build_grid();
    options.unit_load_forces_in_solution = false;
    run_stage();
    for (int i = 0; i < 8; ++i) reference[i] = test::read_file_bytes(files.WORK_FILE_NAME[members[i]]);
    ASSERT_EQ(reference[0].size(), 43 * (4 + 8 * neq()));
    ASSERT_EQ(reference[1].size(), 43 * (4 + 8 * nforce()));
    ASSERT_EQ(reference[6].size(), 7 * (8 + 8 * neq()));
    files.close_all();

    for (int threads : {1, 2, 8})
        for (int block : {1, 16, 32}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", block " + std::to_string(block));
            SetUp();
            build_grid();
            options.worker_threads = threads;
            options.block_size = block;
            run_stage();
            for (int i = 0; i < 8; ++i)
                EXPECT_TRUE(test::read_file_bytes(files.WORK_FILE_NAME[members[i]]) == reference[i])
                    << "member " << members[i];
            files.close_all();
        }
}

// A stop request ends the unit loads before a block: what was written is
// whole records of the first blocks, in every member alike.
TEST_F(SolutionThreads, StopBeforeTheUnitLoadsLeavesNoPartRecords) {
    build_grid();
    options.worker_threads = 3;
    options.block_size = 4;
    m->NUMBER_LOAD_CASE = 0;
    request_flags().STOP_REQUESTED.store(true);
    EXPECT_EQ(solve(), 1);
    request_flags().STOP_REQUESTED.store(false);
    for (int k : {WF_Z1D, WF_Z1F, WF_Z1R}) {
        files.binary(k).flush();
        EXPECT_EQ(test::read_file_bytes(files.WORK_FILE_NAME[k]).size(), 0u) << k;
    }
}

// A unit-load member that cannot be written whole (the disk fills up while
// the workers write their records) ends the run with status 4, whichever
// member it is.
TEST_F(SolutionThreads, RecordsThatCannotBeWrittenEndTheRunWithStatus4) {
    for (const char* member : {".Z1D", ".Z1F", ".Z1R"}) {
        SCOPED_TRACE(member);
        SetUp();
        build_grid();
        options.worker_threads = 3;
        options.block_size = 4;
        inject_write_failure(member, 3 * (4 + 8 * static_cast<std::int64_t>(neq())));
        const int status = exit_status_of([&] { solve(); });
        clear_injected_write_failure();
        EXPECT_EQ(status, EXIT_FILE_ERROR);
        files.close_all();
    }
}

// A worker that cannot get its buffers ends the run with status 1, as a
// table that does not fit into memory does, on the calling thread and on
// worker threads alike; no unit-load record is left behind.
TEST_F(SolutionThreads, WorkersWithoutMemoryEndTheRunWithStatus1) {
    for (int threads : {1, 3}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        SetUp();
        build_grid();
        options.worker_threads = threads;
        options.block_size = 4;
        inject_worker_allocation_failure(true);
        const int status = exit_status_of([&] { solve(); });
        inject_worker_allocation_failure(false);
        EXPECT_EQ(status, EXIT_INPUT_ERROR);
        for (int k : {WF_Z1D, WF_Z1F, WF_Z1R}) {
            files.binary(k).flush();
            EXPECT_EQ(test::read_file_bytes(files.WORK_FILE_NAME[k]).size(), 0u) << k;
        }
        files.close_all();
    }
}

// A block whose work throws stops the claims: the blocks before it are done
// in order, none after it, and its exception reaches the calling thread
// once the workers have stopped (also when blocks after it had finished).
TEST(ClaimedBlocks, AnExceptionOfAWorkerReachesTheCaller) {
    for (int workers : {1, 2, 8}) {
        SCOPED_TRACE("workers " + std::to_string(workers));
        std::vector<int> done;
        auto work = [&](int b, int) {
            if (b == 5) {
                // Let the blocks after it finish first where there are workers for them.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                throw std::bad_alloc();
            }
        };
        auto keep_going = [] { return true; };
        EXPECT_THROW(run_claimed_blocks(40, workers, work, keep_going, [&](int b) { done.push_back(b); }),
                     std::bad_alloc);
        EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3, 4}));
    }
}

TEST(ThreadSetting, ValuesOfTheEnvironment) {
    struct Case {
        const char* text;
        int threads;
        bool complaint;
    } cases[] = {
        {nullptr, 6, false}, {"", 6, false},  {"0", 6, false}, {"1", 1, false}, {"12", 12, false},
        {"abc", 6, true},    {"-2", 6, true}, {"3x", 6, true}, {" 4", 6, true}, {"99999999999999999999", 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(unset)");
        std::string complaint;
        EXPECT_EQ(worker_threads_from_setting(c.text, 6, &complaint), c.threads);
        EXPECT_EQ(!complaint.empty(), c.complaint);
        if (c.complaint) {
            EXPECT_NE(complaint.find("ORTELAN_THREADS"), std::string::npos);
        }
    }
    // A machine that does not tell its cores gets one worker.
    EXPECT_EQ(worker_threads_from_setting(nullptr, 0, nullptr), 1);
}

}  // namespace
}  // namespace ortelan
