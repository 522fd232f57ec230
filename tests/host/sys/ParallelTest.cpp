// The host's parallel loop: every index once, whatever the threads; errors come back to the
// caller; a loop inside a loop stays on its thread; the thread count and where it comes from.

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include <zavrel/system/Parallel.hpp>

#include "ScopedThreads.hpp"
#include "SysTestSupport.hpp"

namespace {

using Zavrel::System::Parallel;
using Zavrel::SysTest::LogCapture;
using Zavrel::SysTest::ScopedThreads;
using Zavrel::SysTest::ScopedVariable;

// One loop to run: `count` indexes handed out in ranges of at most `grain`, on at most `threads`
// threads.
struct LoopCase {
    const char* what;
    std::size_t threads;
    std::size_t count;
    std::size_t grain;
};

class ParallelLoopTest : public testing::TestWithParam<LoopCase> {};

TEST_P(ParallelLoopTest, CallsEveryIndexOnceInRangesOfAtMostTheGrain) {
    const LoopCase& c = GetParam();
    const ScopedThreads threads(c.threads);
    // The counters start at zero and are atomic, so an index handed to two threads at once shows
    // up as 2 instead of being lost in a race.
    std::vector<std::atomic<int>> calls(c.count);
    std::mutex mutex;
    std::set<std::thread::id> seen;
    Parallel::For(c.count, c.grain, [&](std::size_t begin, std::size_t end) {
        // No range may be empty, so with a count of 0 the body must not be called.
        EXPECT_LT(begin, end);
        // A grain of 0 counts as 1: the case with 9 indexes and grain 0 has to arrive as nine
        // ranges of one index.
        EXPECT_LE(end - begin, std::max<std::size_t>(c.grain, 1));
        for (std::size_t i = begin; i < end; ++i) ++calls[i];
        // The lock is for the set alone; the counters above do without it.
        const std::lock_guard<std::mutex> lock(mutex);
        seen.insert(std::this_thread::get_id());
    });
    // The loop has returned, so the counters are final. ASSERT stops at the first wrong index
    // instead of reporting up to a thousand.
    for (std::size_t i = 0; i < c.count; ++i) ASSERT_EQ(calls[i], 1) << "index " << i;
    // This is an upper bound only, since a few quick threads may take all the ranges before the
    // others get one.
    EXPECT_LE(seen.size(), c.threads);
}

// 10 indexes with a grain of 3 make far fewer ranges than 16 threads, so some threads find nothing
// to do; 5 indexes with a grain of 100 fit into a single range.
INSTANTIATE_TEST_SUITE_P(Loops, ParallelLoopTest,
                         testing::Values(LoopCase{"one thread", 1, 1000, 7},
                                         LoopCase{"four threads", 4, 1000, 7},
                                         LoopCase{"more threads than ranges", 16, 10, 3},
                                         LoopCase{"one range", 4, 5, 100},
                                         LoopCase{"grain of zero", 3, 9, 0},
                                         LoopCase{"nothing to do", 4, 0, 1}),
                         Zavrel::SysTest::NameByWhat());

TEST(ParallelLoopOrderTest, OneThreadRunsTheRangesInOrderOnTheCallersThread) {
    const ScopedThreads threads(1);
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::size_t> begins;
    Parallel::For(10, 3, [&](std::size_t begin, std::size_t) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        // The vector needs no lock because one thread runs all the ranges, as the line before
        // checks.
        begins.push_back(begin);
    });
    // The last range begins at 9 and has only that index left, as 10 is not a multiple of 3.
    EXPECT_EQ(begins, (std::vector<std::size_t>{0, 3, 6, 9}));
}

// Loops called from two threads at once run at the same time, and each call returns once its
// own ranges are done, each index once: no range of one loop goes to the other's body.
TEST(ParallelSideBySideTest, LoopsFromTwoThreadsRunAtOnceEachOverExactlyItsOwnRanges) {
    const ScopedThreads threads(4);
    struct Side {
        std::size_t count;
        std::vector<std::atomic<int>> calls;
        std::atomic<bool> beyond{false};  // a range past the end of this loop
        bool met = false;                 // the other loop was running too
    };
    std::atomic<int> inside{0};
    const auto run = [&inside](Side& side, bool meet) {
        std::atomic<bool> entered{false};
        Parallel::For(side.count, 3, [&](std::size_t begin, std::size_t end) {
            if (end > side.count) side.beyond = true;
            if (meet && !entered.exchange(true)) {
                // Stays until the other loop is in a range, for a while at most: one loop at a
                // time would keep the other out for as long.
                ++inside;
                for (int wait = 0; wait < 5000 && inside < 2; ++wait) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                side.met = inside >= 2;
            }
            for (std::size_t i = begin; i < std::min(end, side.count); ++i) ++side.calls[i];
        });
    };
    // The first round meets; the others cross often, for the sanitizers.
    for (int round = 0; round < 50; ++round) {
        Side a{1000, std::vector<std::atomic<int>>(1000)};
        Side b{777, std::vector<std::atomic<int>>(777)};
        std::thread other([&] { run(b, round == 0); });
        run(a, round == 0);
        // Returned before the other loop is waited for: its own indexes are all done.
        for (std::size_t i = 0; i < a.count; ++i) ASSERT_EQ(a.calls[i], 1) << "index " << i;
        other.join();
        for (std::size_t i = 0; i < b.count; ++i) ASSERT_EQ(b.calls[i], 1) << "index " << i;
        ASSERT_FALSE(a.beyond || b.beyond);
        if (round == 0) {
            EXPECT_TRUE(a.met && b.met) << "the loops ran one after the other";
        }
    }
}

TEST(ParallelLoopErrorTest, TheFirstErrorReachesTheCallerOnceEveryRangeHasReturned) {
    const ScopedThreads threads(4);
    // Counts the ranges that are inside the body at this moment; it must be back at 0 when the
    // loop returns.
    std::atomic<int> running{0};
    std::atomic<bool> overlap_after_return{false};
    EXPECT_THROW(Parallel::For(400, 1,
                               [&](std::size_t begin, std::size_t) {
                                   ++running;
                                   // With a grain of 1 each index is a range of its own, so
                                   // exactly one range begins at 17. It leaves the count before
                                   // throwing, because the throw skips the decrement at the end
                                   // and would leave `running` at 1.
                                   if (begin == 17) {
                                       --running;
                                       throw std::runtime_error("range 17");
                                   }
                                   // Yielding while counted makes it likelier that ranges overlap
                                   // and that some are still busy when the error is raised.
                                   std::this_thread::yield();
                                   --running;
                               }),
                 std::runtime_error);
    // The body holds references to locals of this test, so a range outliving the loop could touch
    // them after they are gone.
    overlap_after_return = running != 0;
    EXPECT_FALSE(overlap_after_return) << "a range was still running after the loop returned";
    // The pool serves the next loop as before.
    std::atomic<std::size_t> sum{0};
    Parallel::For(100, 10, [&](std::size_t begin, std::size_t end) { sum += end - begin; });
    EXPECT_EQ(sum, 100u);
}

TEST(ParallelLoopNestingTest, ALoopInsideARangeRunsOnThatRangesThread) {
    const ScopedThreads threads(4);
    std::atomic<int> inner_elsewhere{0};
    std::atomic<std::size_t> inner_indexes{0};
    std::atomic<std::size_t> threads_seen{0};
    // Eight outer ranges of one index each run an inner loop of 50 indexes, which gives the 400
    // expected below.
    Parallel::For(8, 1, [&](std::size_t, std::size_t) {
        // A range may size a loop of its own: asking how is no wait for the outer loop.
        threads_seen = Parallel::RangeSize(100, 1) > 0 ? Parallel::Threads() : 0;
        const std::thread::id outer = std::this_thread::get_id();
        Parallel::For(50, 5, [&](std::size_t begin, std::size_t end) {
            // A count is kept rather than an expectation per range; a single inner range on
            // another thread already makes it nonzero.
            if (std::this_thread::get_id() != outer) ++inner_elsewhere;
            inner_indexes += end - begin;
        });
    });
    EXPECT_EQ(inner_elsewhere, 0);
    EXPECT_EQ(inner_indexes, 8u * 50u);
    // The configured count is still 4 inside a range, even though the inner loop uses one thread.
    // A RangeSize of 0 would have left 0 here.
    EXPECT_EQ(threads_seen, 4u);
}

// A signal meant for the process (Ctrl-C, a kill) must reach a thread of the application, whose
// handler expects to interrupt its work, never a worker; a worker's own fault still reaches it.
TEST(ParallelLoopSignalTest, WorkersLeaveTheProcessesSignalsToTheApplication) {
    const ScopedThreads threads(4);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> worker_ranges{0};
    std::atomic<int> open_to_termination{0};
    std::atomic<int> closed_to_faults{0};
    Parallel::For(64, 1, [&](std::size_t, std::size_t) {
        // Every range takes a while, so that the workers get some of them.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        // The caller works on ranges too, and its mask belongs to the application, so only workers
        // are examined.
        if (std::this_thread::get_id() == caller) return;
        // With a null new set, pthread_sigmask changes nothing and only reports the mask of the
        // calling thread.
        sigset_t mask;
        ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
        ++worker_ranges;
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
            // sigismember gives 1 for a blocked signal, 0 for an open one and -1 on error, hence
            // the comparisons with exact values.
            if (sigismember(&mask, signal) == 0) ++open_to_termination;
        }
        if (sigismember(&mask, SIGSEGV) == 1) ++closed_to_faults;
    });
    // If the caller had run all 64 ranges, the two checks below would pass without having looked
    // at a worker.
    EXPECT_GT(worker_ranges, 0);
    EXPECT_EQ(open_to_termination, 0);
    EXPECT_EQ(closed_to_faults, 0);
    // A new thread inherits the mask of its creator, so signals blocked while workers are started
    // would stay blocked here unless the mask is put back.
    sigset_t mask;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    EXPECT_EQ(sigismember(&mask, SIGTERM), 0) << "the caller's signals are as they were";
}

struct ThreadsCase {
    const char* what;
    const char* variable;  // PLOVDEX_THREADS, or null when unset
    std::size_t expected;  // 0: one per processor
    bool logs;
};

class ThreadCountTest : public testing::TestWithParam<ThreadsCase> {};

TEST_P(ThreadCountTest, ComesFromPlovdexThreadsOrTheProcessors) {
    const ThreadsCase& c = GetParam();
    // Measures the expected default with the variable unset. The count is read before the guards
    // go, and they then restore the thread count first and the variable second.
    const std::size_t processors = [] {
        const ScopedVariable unset("PLOVDEX_THREADS", nullptr);
        const ScopedThreads threads(0);
        return Parallel::Threads();
    }();
    EXPECT_GE(processors, 1u);
    const ScopedVariable variable("PLOVDEX_THREADS", c.variable);
    // The variable and the log capture have to be in place before 0 is chosen below, so that the
    // choice sees the value and its message is caught.
    LogCapture log;
    const ScopedThreads threads(0);
    EXPECT_EQ(Parallel::Threads(), c.expected == 0 ? processors : c.expected);
    // A refused value is reported exactly once, even though the count has been both set and read.
    // ASSERT protects the access to the first line below.
    ASSERT_EQ(log.Lines().size(), c.logs ? 1u : 0u);
    if (c.logs) {
        // `c.variable` is not null here: the cases that log all give a text.
        EXPECT_NE(log.Lines()[0].find(c.variable), std::string::npos);
    }
}

// An empty variable is like an unset one and stays silent. Values that are not a usable count fall
// back to the processors with a message; "4x" is refused as a whole, not read as 4.
INSTANTIATE_TEST_SUITE_P(
    Sources, ThreadCountTest,
    testing::Values(ThreadsCase{"unset", nullptr, 0, false}, ThreadsCase{"empty", "", 0, false},
                    ThreadsCase{"a number", "3", 3, false}, ThreadsCase{"one", "1", 1, false},
                    ThreadsCase{"zero", "0", 0, true}, ThreadsCase{"negative", "-2", 0, true},
                    ThreadsCase{"not a number", "many", 0, true},
                    ThreadsCase{"trailing text", "4x", 0, true},
                    ThreadsCase{"far too many", "100000", 0, true}),
    Zavrel::SysTest::NameByWhat());

TEST(ThreadCountTest, AChosenCountStandsUntilChangedAndComesBack) {
    const ScopedThreads six(6);
    EXPECT_EQ(Parallel::Threads(), 6u);
    // The return value is the count replaced, 6, which is what ScopedThreads relies on.
    EXPECT_EQ(Parallel::SetThreads(2), 6u);
    EXPECT_EQ(Parallel::Threads(), 2u);
    Parallel::SetThreads(6);
}

}  // namespace
