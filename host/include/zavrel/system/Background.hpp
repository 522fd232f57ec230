#pragma once

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <zavrel/HostApi.hpp>

namespace Zavrel::System {

template <class T>
class Task;

/// The host's background lane: work handed to the host to run beside its caller, on the threads
/// that Parallel's loops use, with a Task to wait for it and take its result or the exception
/// it raised. A plug-in or an application starts no thread of its own for work that goes on
/// while it does something else; it hands the work here.
///
/// - Each piece of work runs once, on one thread: a host thread that comes free, or the first
///   thread that waits for it before one did (so work that waits for other work never waits
///   for a thread to come free).
/// - Loops come first: a free thread takes a loop's ranges before the lane's work, and at most
///   half the threads beside the callers' (at least one) run the lane's work at once.
/// - With one thread (Parallel::Threads()), work runs on the thread that waits for it, when it
///   waits.
/// - Work still waiting when the host ends runs then, waited for or not, and work under way is
///   finished, before the host library goes: nothing handed here is left undone. Work holds the
///   code of whoever handed it: a plug-in waits for its work before it may be unloaded (the
///   lane keeps nothing of work once a thread has taken it).
/// - The host's threads never take a signal meant for the process (an interruption, a
///   termination); those stay with the application's threads.
class ZAVREL_HOST_API Background {
public:
    /// Hands `work` (called once, with no arguments) to the lane. Raises std::bad_alloc when
    /// the work cannot be held; then it never runs.
    template <class Work>
    static Task<std::invoke_result_t<Work&>> Start(Work work);

    /// Work that runs when, and where, it is first waited for, as any work with one thread:
    /// never on the host's threads, and not at all when nobody waits for it.
    template <class Work>
    static Task<std::invoke_result_t<Work&>> Defer(Work work);

    /// Work handed to the lane once `delay` has passed, as Start hands it then: a timer on the
    /// lane, for which no thread waits meanwhile. A free thread takes it when it is due; one
    /// busy with loops, once they are done. Waited for sooner, it runs then, on the waiter's
    /// thread; with one thread, only then.
    template <class Work>
    static Task<std::invoke_result_t<Work&>> After(std::chrono::steady_clock::duration delay,
                                                   Work work);

    /// Whether work that Start hands over now goes on beside its caller: not with one thread,
    /// nor where the system gives the host no thread beside the caller's, nor once the host is
    /// ending. A caller whose work must be done soon does it itself then.
    static bool Beside() noexcept;

    /// What Task shares with the lane: whether the work waits, runs or is done, and how it
    /// ended. Not to be used but through Start, Defer and Task.
    class ZAVREL_HOST_API Shared {
    public:
        Shared(const Shared&) = delete;
        Shared& operator=(const Shared&) = delete;
        virtual ~Shared();

        /// Runs the work on this thread unless a thread has begun it; whether this one did.
        bool RunUnlessBegun() noexcept;
        /// Whether this thread may run the work: no thread had begun it. Then it is to Run.
        bool Claim() noexcept;
        /// Runs claimed work, keeping how it ended.
        void Run() noexcept;
        /// Runs the work on this thread unless a thread has begun it, then waits until it is
        /// done.
        void Wait() noexcept;
        /// The exception the work raised, once it is done; null when it raised none.
        const std::exception_ptr& Error() const noexcept { return m_error; }

    protected:
        /// Work to run (`done` false), or work already done.
        explicit Shared(bool done) noexcept : m_stage(done ? kDone : kWaiting) {}
        /// Calls the work and keeps its result; what it raises is kept by Run.
        virtual void Call() = 0;

    private:
        static constexpr int kWaiting = 0;
        static constexpr int kRunning = 1;
        static constexpr int kDone = 2;
        std::atomic<int> m_stage;
        std::exception_ptr m_error;
        bool m_handed = false;  // to the lane, which holds it until a thread takes it

        friend class Background;
    };

private:
    static void Hand(std::shared_ptr<Shared> work);
    static void HandAt(std::shared_ptr<Shared> work, std::chrono::steady_clock::time_point due);
};

namespace BackgroundDetail {

// The result a Task gives, kept beside the lane's state.
template <class T>
class Outcome : public Background::Shared {
public:
    explicit Outcome(bool done) noexcept : Shared(done) {}
    const T& Result() const noexcept { return *m_result; }

protected:
    template <class Work>
    void Keep(Work& work) {
        m_result.emplace(work());
    }
    std::optional<T> m_result;
};

template <>
class Outcome<void> : public Background::Shared {
public:
    explicit Outcome(bool done) noexcept : Shared(done) {}
    void Result() const noexcept {}

protected:
    template <class Work>
    void Keep(Work& work) {
        work();
    }
};

// Work done before it was handed over.
template <class T>
class Made final : public Outcome<T> {
public:
    explicit Made(T result) : Outcome<T>(true) { this->m_result.emplace(std::move(result)); }

private:
    void Call() override {}
};

// The work itself, let go of once it has run, so that what it holds goes with it.
template <class T, class Work>
class Working final : public Outcome<T> {
public:
    explicit Working(Work work) : Outcome<T>(false), m_work(std::move(work)) {}

private:
    void Call() override {
        struct LetGo {
            std::optional<Work>& work;
            ~LetGo() { work.reset(); }
        } let_go{m_work};
        this->Keep(*m_work);
    }
    std::optional<Work> m_work;
};

}  // namespace BackgroundDetail

/// Work handed to the lane: copies share it, as copies of a std::shared_future do, whose names
/// its calls take. A Task made by its default constructor holds no work.
template <class T>
class Task {
public:
    using Got = std::conditional_t<std::is_void_v<T>, void, std::add_lvalue_reference_t<const T>>;

    Task() noexcept = default;
    /// Work already done, whose result is `result`.
    template <class U = T>
    requires(!std::is_void_v<U>) explicit Task(std::type_identity_t<U> result)
        : m_shared(std::make_shared<BackgroundDetail::Made<T>>(std::move(result))) {}

    bool valid() const noexcept { return m_shared != nullptr; }
    /// Waits until the work is done, running it on this thread when no thread has begun it.
    void wait() const { m_shared->Wait(); }
    /// Waits as wait does, then gives the result, or raises the exception the work raised.
    Got get() const {
        m_shared->Wait();
        if (m_shared->Error()) std::rethrow_exception(m_shared->Error());
        return m_shared->Result();
    }

private:
    explicit Task(std::shared_ptr<BackgroundDetail::Outcome<T>> shared) noexcept
        : m_shared(std::move(shared)) {}
    std::shared_ptr<BackgroundDetail::Outcome<T>> m_shared;

    friend class Background;
};

template <class Work>
Task<std::invoke_result_t<Work&>> Background::Start(Work work) {
    using T = std::invoke_result_t<Work&>;
    auto shared = std::make_shared<BackgroundDetail::Working<T, Work>>(std::move(work));
    Hand(shared);
    return Task<T>(std::move(shared));
}

template <class Work>
Task<std::invoke_result_t<Work&>> Background::Defer(Work work) {
    using T = std::invoke_result_t<Work&>;
    return Task<T>(std::make_shared<BackgroundDetail::Working<T, Work>>(std::move(work)));
}

template <class Work>
Task<std::invoke_result_t<Work&>> Background::After(std::chrono::steady_clock::duration delay,
                                                    Work work) {
    using T = std::invoke_result_t<Work&>;
    auto shared = std::make_shared<BackgroundDetail::Working<T, Work>>(std::move(work));
    HandAt(shared, std::chrono::steady_clock::now() + delay);
    return Task<T>(std::move(shared));
}

}  // namespace Zavrel::System
