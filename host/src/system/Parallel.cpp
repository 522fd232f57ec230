#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/system/Parallel.hpp>

#include "../l10n/HostText.hpp"
#include "SignalsBlocked.hpp"

namespace Zavrel::System {
namespace {

// More threads than this is a typing error, not a machine.
constexpr std::size_t kMostThreads = 4096;

// Set on a thread while it runs a range, so that a loop inside a range runs on that thread.
thread_local bool t_in_loop = false;

// RangeSize's smallest range when a test chose one; 0: as its callers ask.
std::atomic<std::size_t> g_smallest_range{0};
// Ranges for every thread, so that a thread that finishes early takes another.
constexpr std::size_t kRangesPerThread = 4;

std::size_t ProcessorCount() noexcept {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<std::size_t>(count);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

std::size_t DefaultThreads() {
    const char* value = std::getenv("PLOVDEX_THREADS");
    if (value == nullptr || *value == '\0') return ProcessorCount();
    char* end = nullptr;
    errno = 0;
    const unsigned long long threads = std::strtoull(value, &end, 10);
    if (*value >= '0' && *value <= '9' && *end == '\0' && errno == 0 && threads >= 1 &&
        threads <= kMostThreads) {
        return static_cast<std::size_t>(threads);
    }
    ERROR_lprintf(L10N::HostText("rulehost::BadThreadCount",
                                 "PLOVDEX_THREADS is '%s', not a number of threads from 1 to "
                                 "%zu; one thread per processor is used\n"),
                  value, kMostThreads);
    return ProcessorCount();
}

// One loop's ranges, taken by whichever thread comes next.
struct Loop {
    Loop(std::size_t count_, std::size_t grain_, std::size_t ranges_,
         void (*call_)(void*, std::size_t, std::size_t), void* callable_) noexcept
        : count(count_), grain(grain_), ranges(ranges_), call(call_), callable(callable_) {}

    const std::size_t count;
    const std::size_t grain;
    const std::size_t ranges;
    void (*const call)(void*, std::size_t, std::size_t);
    void* const callable;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex error_mutex;
    std::exception_ptr error;

    void Work() noexcept {
        const bool outer = t_in_loop;
        t_in_loop = true;
        for (;;) {
            const std::size_t range = next.fetch_add(1, std::memory_order_relaxed);
            if (range >= ranges || failed.load(std::memory_order_relaxed)) break;
            const std::size_t begin = range * grain;
            try {
                call(callable, begin, std::min(count, begin + grain));
            } catch (...) {
                const std::lock_guard<std::mutex> lock(error_mutex);
                if (!error) error = std::current_exception();
                failed.store(true, std::memory_order_relaxed);
            }
        }
        t_in_loop = outer;
    }
};

// The workers wait for a loop, the first of them as many as the loop may use take part in it,
// and each reports when it is out of it: the caller's loop (on its stack) outlives every
// worker's use of it. A smaller thread count leaves the workers beyond it waiting, so that
// changing the count back and forth starts no thread anew.
class Pool {
public:
    static Pool& Instance() {
        static Pool pool;  // destroyed when the host ends, which joins the workers
        return pool;
    }
    ~Pool() { Stop(); }

    // Asked for inside loops too (a range may size a loop of its own), so it takes no lock.
    std::size_t Threads() {
        std::size_t threads = m_threads.load(std::memory_order_acquire);
        if (threads == 0) {
            // Decided once; a second thread deciding at the same time decides the same.
            std::size_t undecided = 0;
            m_threads.compare_exchange_strong(undecided, DefaultThreads(),
                                              std::memory_order_acq_rel);
            threads = m_threads.load(std::memory_order_acquire);
        }
        return threads;
    }

    std::size_t SetThreads(std::size_t threads) {
        const std::lock_guard<std::mutex> lock(m_submit);
        // Not decided yet: 0, the default, which is then never looked up (nor PLOVDEX_THREADS
        // read and warned of) when a count was asked for.
        const std::size_t before = m_threads.load(std::memory_order_acquire);
        m_threads.store(threads == 0 ? DefaultThreads() : std::min(threads, kMostThreads),
                        std::memory_order_release);
        return before;
    }

    void Run(Loop& loop) {
        const std::lock_guard<std::mutex> submit(m_submit);
        if (Threads() == 1) {
            loop.Work();
        } else {
            Start();
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_loop = &loop;
                ++m_generation;
                m_taking_part = std::min(m_workers.size(), Threads() - 1);
                m_busy = m_taking_part;
            }
            m_wake.notify_all();
            loop.Work();
            std::unique_lock<std::mutex> lock(m_mutex);
            m_done.wait(lock, [this] { return m_busy == 0; });
            m_loop = nullptr;
        }
        if (loop.error) std::rethrow_exception(loop.error);
    }

private:
    Pool() = default;

    // Starts the workers a loop on Threads() threads lacks.
    void Start() {
        const std::size_t threads = Threads();
        if (m_workers.size() + 1 >= threads) return;
        std::uint64_t now = 0;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            now = m_generation;
        }
        // A worker waits for the loops after the one of its start. Where the system gives fewer
        // threads than asked for (a limit on processes or on memory), the loops run on those it
        // gave: the work is the same, only less of it at once.
        m_workers.reserve(threads - 1);
        // The workers never take a signal meant for the process (an interruption, a
        // termination): those stay with the application's threads, whose handlers expect to
        // interrupt the work. Only the signals a thread's own fault raises reach them.
        const SignalsBlocked blocked;
        while (m_workers.size() + 1 < threads) {
            const std::size_t number = m_workers.size();
            try {
                m_workers.emplace_back([this, now, number] { Serve(now, number); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }

    void Stop() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_workers.clear();  // joins
    }

    void Serve(std::uint64_t seen, std::size_t number) {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || m_generation != seen; });
            if (m_stopping) return;
            seen = m_generation;
            if (number >= m_taking_part) continue;
            Loop* loop = m_loop;
            lock.unlock();
            loop->Work();
            lock.lock();
            if (--m_busy == 0) m_done.notify_one();
        }
    }

    std::mutex m_submit;  // one loop at a time, and no change of threads during one
    std::atomic<std::size_t> m_threads{0};  // 0: not decided yet
    std::vector<std::jthread> m_workers;

    std::mutex m_mutex;  // guards what follows
    std::condition_variable m_wake;
    std::condition_variable m_done;
    Loop* m_loop = nullptr;
    std::uint64_t m_generation = 0;
    std::size_t m_taking_part = 0;  // workers 0 to m_taking_part - 1 take part in the loop
    std::size_t m_busy = 0;
    bool m_stopping = false;
};

}  // namespace

std::size_t Parallel::Threads() noexcept {
    try {
        return Pool::Instance().Threads();
    } catch (...) {
        return 1;
    }
}

std::size_t Parallel::SetThreads(std::size_t threads) {
    return Pool::Instance().SetThreads(threads);
}

std::size_t Parallel::RangeSize(std::size_t count, std::size_t smallest) noexcept {
    const std::size_t ranges = kRangesPerThread * Threads();
    const std::size_t even = count / ranges + (count % ranges != 0 ? 1 : 0);
    return std::max<std::size_t>({even, SmallestRange(smallest), 1});
}

std::size_t Parallel::SmallestRange(std::size_t smallest) noexcept {
    const std::size_t chosen = g_smallest_range.load(std::memory_order_relaxed);
    return std::max<std::size_t>(chosen != 0 ? chosen : smallest, 1);
}

std::size_t Parallel::SetSmallestRange(std::size_t items) noexcept {
    return g_smallest_range.exchange(items, std::memory_order_relaxed);
}

void Parallel::Run(std::size_t count, std::size_t grain, RangeCall call, void* callable) {
    if (count == 0) return;
    if (grain == 0) grain = 1;
    const std::size_t ranges = count / grain + (count % grain != 0 ? 1 : 0);
    // A loop of one range, or one inside a range, runs here and now.
    if (ranges == 1 || t_in_loop) {
        for (std::size_t begin = 0; begin < count; begin += grain) {
            call(callable, begin, std::min(count, begin + grain));
        }
        return;
    }
    Loop loop(count, grain, ranges, call, callable);
    Pool::Instance().Run(loop);
}

}  // namespace Zavrel::System
