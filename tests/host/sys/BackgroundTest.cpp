// The host's background lane: work beside the caller with its own loops, exceptions reaching
// the waiter, work that waits for work, one thread running work at its wait, timed work, and
// the end of the host finishing whatever was handed over.

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <zavrel/system/Background.hpp>
#include <zavrel/system/Parallel.hpp>

#include "ScopedThreads.hpp"
#include "SysTestSupport.hpp"

namespace {

using Zavrel::System::Background;
using Zavrel::System::Parallel;
using Zavrel::System::Task;
using Zavrel::SysTest::ScopedThreads;

// Waits, for a while at most, until `ready` holds; whether it came to hold.
template <class Ready>
bool Within(Ready ready) {
    for (int wait = 0; wait < 5000; ++wait) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ready();
}

// The sum of the indexes below `count`, counted by a loop whose first range stays until the
// loop of `others` is in a range too (or a while has passed): a lane or a pool that ran one
// loop at a time would keep the other out for as long.
std::size_t SumMeeting(std::size_t count, std::atomic<int>& inside, bool& met) {
    std::atomic<bool> entered{false};
    std::atomic<std::size_t> sum{0};
    Parallel::For(count, 7, [&](std::size_t begin, std::size_t end) {
        if (!entered.exchange(true)) {
            ++inside;
            met = Within([&] { return inside.load() >= 2; });
        }
        for (std::size_t i = begin; i < end; ++i) sum += i;
    });
    return sum;
}

TEST(BackgroundTest, WorkOnTheLaneRunsALoopWhileItsCallerRunsAnother) {
    const ScopedThreads threads(4);
    std::atomic<int> inside{0};
    bool task_met = false;
    bool caller_met = false;
    const Task<std::size_t> task =
        Background::Start([&] { return SumMeeting(1000, inside, task_met); });
    EXPECT_EQ(SumMeeting(500, inside, caller_met), 500u * 499u / 2);
    EXPECT_EQ(task.get(), 1000u * 999u / 2);
    EXPECT_TRUE(task_met && caller_met) << "the two loops did not run at the same time";
}

// Work beside the caller runs on the host's threads, which leave a signal meant for the
// process (Ctrl-C, a kill) to the application's threads.
TEST(BackgroundTest, WorkBesideTheCallerRunsWhereTheProcessesSignalsStayBlocked) {
    const ScopedThreads threads(4);
    std::atomic<bool> running{false};
    const Task<std::pair<std::thread::id, bool>> task = Background::Start([&running] {
        running = true;
        sigset_t mask;
        ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
        return std::make_pair(std::this_thread::get_id(),
                              sigismember(&mask, SIGINT) == 1 && sigismember(&mask, SIGTERM) == 1);
    });
    EXPECT_TRUE(Within([&] { return running.load(); }));
    const auto [thread, blocked] = task.get();
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_TRUE(blocked);
}

struct ThreadsCase {
    const char* what;
    std::size_t threads;
};

class BackgroundErrorTest : public testing::TestWithParam<ThreadsCase> {};

TEST_P(BackgroundErrorTest, TheWorksExceptionReachesEveryWaitForItsResult) {
    const ScopedThreads threads(GetParam().threads);
    const Task<int> task = Background::Start([]() -> int { throw std::runtime_error("part 7"); });
    const Task<int> copy = task;
    task.wait();  // waiting raises nothing; taking the result does
    for (const Task<int>* waiter : {&task, &copy, &task}) {
        try {
            waiter->get();
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "part 7");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, BackgroundErrorTest,
                         testing::Values(ThreadsCase{"one thread", 1},
                                         ThreadsCase{"four threads", 4}),
                         Zavrel::SysTest::NameByWhat());

// Work that runs where it is waited for, when it is: any work with one thread, deferred work
// whatever the threads.
struct AtWaitCase {
    const char* what;
    std::size_t threads;
    bool deferred;
};

class BackgroundAtWaitTest : public testing::TestWithParam<AtWaitCase> {};

TEST_P(BackgroundAtWaitTest, WorkRunsOnTheThreadThatWaitsForItWhenItWaits) {
    const AtWaitCase& c = GetParam();
    const ScopedThreads threads(c.threads);
    std::atomic<bool> ran{false};
    const auto work = [&ran] {
        ran = true;
        return std::this_thread::get_id();
    };
    const Task<std::thread::id> task =
        c.deferred ? Background::Defer(work) : Background::Start(work);
    // Time for a thread that should not take it to take it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(ran) << "the work ran before it was waited for";
    EXPECT_EQ(Background::Beside(), c.threads > 1);
    EXPECT_EQ(task.get(), std::this_thread::get_id());
}

INSTANTIATE_TEST_SUITE_P(Kinds, BackgroundAtWaitTest,
                         testing::Values(AtWaitCase{"started with one thread", 1, false},
                                         AtWaitCase{"deferred with four threads", 4, true}),
                         Zavrel::SysTest::NameByWhat());

// With one thread for the lane (two threads in all), work that waits for work handed after it
// would wait for ever if it waited for a free thread: it runs that work itself.
TEST(BackgroundTest, WorkThatWaitsForWorkNotBegunRunsItOnItsOwnThread) {
    const ScopedThreads threads(2);
    std::atomic<bool> first_running{false};
    std::atomic<bool> second_handed{false};
    Task<std::thread::id> second;
    const Task<std::pair<std::thread::id, std::thread::id>> first = Background::Start([&] {
        first_running = true;
        while (!second_handed) std::this_thread::yield();
        return std::make_pair(std::this_thread::get_id(), second.get());
    });
    const bool beside = Within([&] { return first_running.load(); });
    second = Background::Start([] { return std::this_thread::get_id(); });
    second_handed = true;
    const auto [first_thread, second_thread] = first.get();
    EXPECT_TRUE(beside) << "the first work never started beside the caller";
    EXPECT_NE(first_thread, std::this_thread::get_id());
    EXPECT_EQ(second_thread, first_thread);
}

// A timer holds no thread while it waits: with a single thread for the lane, work handed after
// timed work runs before the timed work is due, and the timed work then runs by itself.
TEST(BackgroundTest, TimedWorkRunsOnceDueOnAHostThreadAndHoldsNoThreadBefore) {
    const ScopedThreads threads(2);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point handed = Clock::now();
    std::atomic<bool> timed_ran{false};
    const Task<std::pair<Clock::time_point, std::thread::id>> timed =
        Background::After(std::chrono::milliseconds(50), [&timed_ran] {
            timed_ran = true;
            return std::make_pair(Clock::now(), std::this_thread::get_id());
        });
    std::atomic<bool> later_ran{false};
    const Task<void> later = Background::Start([&later_ran] { later_ran = true; });
    EXPECT_TRUE(Within([&] { return later_ran.load(); })) << "the timer held the lane's thread";
    EXPECT_TRUE(Within([&] { return timed_ran.load(); })) << "the timed work never ran";
    later.wait();
    const auto [ran_at, thread] = timed.get();
    EXPECT_GE(ran_at - handed, std::chrono::milliseconds(50)) << "it ran before it was due";
    EXPECT_NE(thread, std::this_thread::get_id());
}

class BackgroundTimedWaitTest : public testing::TestWithParam<ThreadsCase> {};

// Waited for before it is due, timed work runs at the wait, on the waiting thread, and the
// timer lets go of it.
TEST_P(BackgroundTimedWaitTest, TimedWorkWaitedForBeforeItIsDueRunsAtTheWait) {
    const ScopedThreads threads(GetParam().threads);
    std::atomic<int> runs{0};
    const Task<std::thread::id> task = Background::After(std::chrono::hours(1), [&runs] {
        ++runs;
        return std::this_thread::get_id();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(runs, 0) << "the work ran before it was due or waited for";
    EXPECT_EQ(task.get(), std::this_thread::get_id());
    EXPECT_EQ(runs, 1);
}

INSTANTIATE_TEST_SUITE_P(Threads, BackgroundTimedWaitTest,
                         testing::Values(ThreadsCase{"one thread", 1},
                                         ThreadsCase{"four threads", 4}),
                         Zavrel::SysTest::NameByWhat());

TEST(BackgroundTest, ATaskMadeDoneGivesItsResultAndAnEmptyOneIsNotValid) {
    const Task<std::string> done(std::string("made"));
    EXPECT_TRUE(done.valid());
    EXPECT_EQ(done.get(), "made");
    EXPECT_FALSE(Task<int>().valid());
}

// What is checked as the process ends, after the host's statics (made after the check was
// registered) have gone: in a process of its own, which the host's end is part of.
std::atomic<int> g_done{0};
constexpr int kHanded = 8;  // one of them on a timer not due before the host ends

void CheckEveryWorkDone() {
    if (g_done != kHanded) {
        std::fprintf(stderr, "%d of %d done\n", g_done.load(), kHanded);
        std::_Exit(1);
    }
}

class BackgroundEndTest : public testing::TestWithParam<ThreadsCase> {};

TEST_P(BackgroundEndTest, WorkNeverWaitedForIsDoneBeforeTheHostEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(CheckEveryWorkDone);
            Parallel::SetThreads(GetParam().threads);
            Background::After(std::chrono::hours(1), [] { ++g_done; });
            for (int k = 1; k < kHanded; ++k) {
                Background::Start([] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    ++g_done;
                });
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Threads, BackgroundEndTest,
                         testing::Values(ThreadsCase{"one thread", 1},
                                         ThreadsCase{"four threads", 4}),
                         Zavrel::SysTest::NameByWhat());

}  // namespace
