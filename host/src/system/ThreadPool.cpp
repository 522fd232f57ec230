#include "ThreadPool.hpp"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <zavrel/diag/Diagnostics.hpp>

#include "../l10n/HostText.hpp"
#include "SignalsBlocked.hpp"

namespace Zavrel::System {
namespace {

// Set on a thread while it runs a range, so that a loop inside a range runs on that thread.
thread_local bool t_in_range = false;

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

}  // namespace

bool InARange() noexcept { return t_in_range; }

void Loop::Work() noexcept {
    const bool outer = t_in_range;
    t_in_range = true;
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
    t_in_range = outer;
}

Pool& Pool::Instance() {
    static Pool pool;  // destroyed when the host ends, which does the lane's work and joins
    return pool;
}

Pool::~Pool() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        QueueDue();
    }
    m_wake.notify_all();
    std::vector<std::jthread> workers;
    {
        const std::lock_guard<std::mutex> lock(m_start);
        workers.swap(m_workers);
        m_started.store(0, std::memory_order_release);
    }
    // Joined without the lock: work still running may start a loop, which starts no thread now.
    workers.clear();  // joins, once each has nothing left to take
    // What no thread could take (those beyond a count of one, say), and what that hands on.
    for (;;) {
        std::shared_ptr<Background::Shared> work;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            QueueDue();
            if (m_lane.empty()) break;
            work = std::move(m_lane.front());
            m_lane.pop_front();
        }
        work->RunUnlessBegun();
    }
}

std::size_t Pool::Threads() {
    std::size_t threads = m_threads.load(std::memory_order_acquire);
    if (threads == 0) {
        // Decided once; a second thread deciding at the same time decides the same.
        std::size_t undecided = 0;
        m_threads.compare_exchange_strong(undecided, DefaultThreads(), std::memory_order_acq_rel);
        threads = m_threads.load(std::memory_order_acquire);
    }
    return threads;
}

std::size_t Pool::SetThreads(std::size_t threads) {
    // Not decided yet: 0, the default, which is then never looked up (nor PLOVDEX_THREADS read
    // and warned of) when a count was asked for.
    const std::size_t chosen = threads == 0 ? DefaultThreads() : std::min(threads, kMostThreads);
    std::size_t before = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        before = m_threads.exchange(chosen, std::memory_order_acq_rel);
    }
    // Threads now within the count may take the lane's work that waited for them.
    m_wake.notify_all();
    return before;
}

void Pool::Run(Loop& loop) {
    if (Threads() == 1 || Start() == 0) {
        loop.Work();
    } else {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            loop.later = m_loops;
            if (m_loops != nullptr) m_loops->earlier = &loop;
            m_loops = &loop;
            loop.open = true;
        }
        m_wake.notify_all();
        loop.Work();
        std::unique_lock<std::mutex> lock(m_mutex);
        loop.open = false;
        loop.left.wait(lock, [&loop] { return loop.helpers == 0; });
        if (loop.earlier != nullptr) loop.earlier->later = loop.later;
        if (loop.later != nullptr) loop.later->earlier = loop.earlier;
        if (m_loops == &loop) m_loops = loop.later;
    }
    if (loop.error) std::rethrow_exception(loop.error);
}

void Pool::Hand(std::shared_ptr<Background::Shared> work) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_lane.push_back(std::move(work));
    }
    if (Threads() > 1 && Start() > 0) m_wake.notify_all();
}

void Pool::HandAt(std::shared_ptr<Background::Shared> work,
                  std::chrono::steady_clock::time_point due) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto later = std::upper_bound(
            m_timed.begin(), m_timed.end(), due,
            [](std::chrono::steady_clock::time_point at, const Timed& t) { return at < t.due; });
        m_timed.insert(later, Timed{due, std::move(work)});
    }
    // Waiting threads look at the new deadline.
    if (Threads() > 1 && Start() > 0) m_wake.notify_all();
}

void Pool::Forget(const Background::Shared& work) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = std::find_if(m_lane.begin(), m_lane.end(),
                                    [&work](const std::shared_ptr<Background::Shared>& queued) {
                                        return queued.get() == &work;
                                    });
    if (found != m_lane.end()) {
        m_lane.erase(found);
        return;
    }
    const auto timed = std::find_if(m_timed.begin(), m_timed.end(),
                                    [&work](const Timed& t) { return t.work.get() == &work; });
    if (timed != m_timed.end()) m_timed.erase(timed);
}

void Pool::QueueDue() {
    if (m_timed.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    auto due = m_timed.begin();
    while (due != m_timed.end() && (m_stopping || due->due <= now)) {
        m_lane.push_back(std::move(due->work));
        ++due;
    }
    m_timed.erase(m_timed.begin(), due);
}

bool Pool::Beside() {
    if (Threads() == 1 || Start() == 0) return false;
    const std::lock_guard<std::mutex> lock(m_mutex);
    return !m_stopping;
}

std::size_t Pool::Start() {
    const std::size_t threads = Threads();
    const std::size_t started = m_started.load(std::memory_order_acquire);
    if (started + 1 >= threads) return started;
    const std::lock_guard<std::mutex> lock(m_start);
    {
        const std::lock_guard<std::mutex> state(m_mutex);
        if (m_stopping) return m_workers.size();
    }
    // Where the system gives fewer threads than asked for (a limit on processes or on
    // memory), the work runs on those it gave: the work is the same, only less of it at once.
    try {
        m_workers.reserve(threads - 1);
    } catch (const std::bad_alloc&) {
        return m_workers.size();
    }
    // The pool's threads never take a signal meant for the process (an interruption, a
    // termination): those stay with the application's threads, whose handlers expect to
    // interrupt the work. Only the signals a thread's own fault raises reach them.
    const SignalsBlocked blocked;
    while (m_workers.size() + 1 < threads) {
        const std::size_t number = m_workers.size();
        try {
            m_workers.emplace_back([this, number] { Serve(number); });
        } catch (const std::system_error&) {
            break;
        }
        m_started.store(m_workers.size(), std::memory_order_release);
    }
    return m_workers.size();
}

// At most half the threads beside the callers' run the lane's work, so that loops always have
// some to spread over; at least one, so that the lane goes on.
std::size_t Pool::LaneThreads() { return std::max<std::size_t>(1, (Threads() - 1) / 2); }

Loop* Pool::LoopToHelp(std::size_t number) {
    if (number + 1 >= Threads()) return nullptr;
    // The loop with the fewest helpers, so that loops running side by side share the threads;
    // a loop has no more helpers than ranges beside its caller's.
    Loop* chosen = nullptr;
    for (Loop* loop = m_loops; loop != nullptr; loop = loop->later) {
        if (!loop->open || loop->helpers + 1 >= loop->ranges) continue;
        if (chosen == nullptr || loop->helpers < chosen->helpers) chosen = loop;
    }
    return chosen;
}

std::shared_ptr<Background::Shared> Pool::WorkToRun(std::size_t number) {
    // Once the host ends every thread takes the lane's work, so that it is all done sooner.
    if (!m_stopping && (number + 1 >= Threads() || m_lane_running >= LaneThreads())) {
        return nullptr;
    }
    while (!m_lane.empty()) {
        std::shared_ptr<Background::Shared> work = std::move(m_lane.front());
        m_lane.pop_front();
        // Claimed under the lock, so that a waiter who claimed it first finds, in Forget, the
        // lane no longer holding it.
        if (work->Claim()) return work;
    }
    return nullptr;
}

void Pool::Serve(std::size_t number) {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        Loop* loop = nullptr;
        std::shared_ptr<Background::Shared> work;
        for (;;) {
            QueueDue();
            loop = LoopToHelp(number);
            if (loop == nullptr) work = WorkToRun(number);
            if (loop != nullptr || work != nullptr || m_stopping) break;
            // Until the next timed work is due, unless something comes sooner.
            if (m_timed.empty()) {
                m_wake.wait(lock);
            } else {
                m_wake.wait_until(lock, m_timed.front().due);
            }
        }
        if (loop != nullptr) {
            ++loop->helpers;
            lock.unlock();
            loop->Work();
            lock.lock();
            loop->open = false;  // its ranges are all taken
            // Told under the lock: the loop may leave its caller's stack once it is let go of.
            if (--loop->helpers == 0) loop->left.notify_one();
        } else if (work != nullptr) {
            ++m_lane_running;
            lock.unlock();
            work->Run();
            work.reset();
            lock.lock();
            --m_lane_running;
            // Another thread may take the lane's work that waited for this one's place.
            if (!m_lane.empty()) m_wake.notify_all();
        } else {
            return;  // the host ends, and nothing is left to take
        }
    }
}

}  // namespace Zavrel::System
