#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include <zavrel/system/Background.hpp>

namespace Zavrel::System {

/// More threads than this is a typing error, not a machine.
inline constexpr std::size_t kMostThreads = 4096;

/// Whether the calling thread runs a range of a loop (a loop of its own then stays on it).
bool InARange() noexcept;

/// One loop's ranges, taken by whichever of its caller and the pool's threads comes next. It
/// lives on its caller's stack, which leaves the pool only once no other thread is in it.
struct Loop {
    Loop(std::size_t count_, std::size_t grain_, std::size_t ranges_,
         void (*call_)(void*, std::size_t, std::size_t), void* callable_) noexcept
        : count(count_), grain(grain_), ranges(ranges_), call(call_), callable(callable_) {}

    /// Runs ranges until none is left, or one has raised.
    void Work() noexcept;

    const std::size_t count;
    const std::size_t grain;
    const std::size_t ranges;
    void (*const call)(void*, std::size_t, std::size_t);
    void* const callable;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex error_mutex;
    std::exception_ptr error;

    // The pool's, under its mutex.
    Loop* later = nullptr;    // the next loop running
    Loop* earlier = nullptr;  // the loop before
    bool open = false;        // ranges may be left to take
    std::size_t helpers = 0;  // pool threads in it
    std::condition_variable left;
};

/// The host's threads: they run the ranges of every loop running (each caller runs its own
/// loop's too), and the background lane's work when no loop wants them. Threads are started
/// as the thread count asks and never before; a smaller count leaves those beyond it waiting,
/// so that changing the count back and forth starts none anew. They are joined when the host
/// ends, once the lane's work is done.
class Pool {
public:
    static Pool& Instance();
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    /// Asked for inside loops too (a range may size a loop of its own), so it takes no lock.
    std::size_t Threads();
    std::size_t SetThreads(std::size_t threads);

    /// Runs the loop on this thread and the pool's, and returns once no thread is in it.
    void Run(Loop& loop);
    /// Queues the lane's work, for a thread of the pool or its first waiter.
    void Hand(std::shared_ptr<Background::Shared> work);
    /// Queues the lane's work once `due` has come.
    void HandAt(std::shared_ptr<Background::Shared> work,
                std::chrono::steady_clock::time_point due);
    /// Lets go of queued work that its waiter has claimed.
    void Forget(const Background::Shared& work);
    bool Beside();

private:
    Pool() = default;

    // Starts the threads Threads() asks for and lacks; how many there are.
    std::size_t Start();
    void Serve(std::size_t number);
    // Under m_mutex: what thread `number` is to do next, if anything.
    Loop* LoopToHelp(std::size_t number);
    std::shared_ptr<Background::Shared> WorkToRun(std::size_t number);
    std::size_t LaneThreads();
    // Under m_mutex: moves the timed work that is due (all of it once the host ends) to the
    // lane.
    void QueueDue();

    std::atomic<std::size_t> m_threads{0};  // 0: not decided yet

    std::mutex m_start;  // guards m_workers, and starts threads one caller at a time
    std::vector<std::jthread> m_workers;
    std::atomic<std::size_t> m_started{0};

    std::mutex m_mutex;  // guards what follows, and the loops' pool fields
    std::condition_variable m_wake;
    Loop* m_loops = nullptr;  // the latest loop running; earlier ones follow
    std::deque<std::shared_ptr<Background::Shared>> m_lane;
    struct Timed {
        std::chrono::steady_clock::time_point due;
        std::shared_ptr<Background::Shared> work;
    };
    std::vector<Timed> m_timed;      // work for the lane later, earliest first
    std::size_t m_lane_running = 0;  // lane work running on the pool's threads
    bool m_stopping = false;
};

}  // namespace Zavrel::System
