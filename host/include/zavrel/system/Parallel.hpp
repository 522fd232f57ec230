#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>
#include <zavrel/HostApi.hpp>

namespace Zavrel::System {

/// The host's worker threads, lent for loops over ranges. A plug-in has no threads of its own:
/// it hands the host a loop, and the host runs the loop's ranges on its threads and the
/// caller's, and returns once every range is done, so no work of a caller is left running when
/// a loop returns. The threads live as long as the host and are joined when it ends.
///
/// Loops may be called from several threads at once (the main thread and work on the
/// background lane, say, see Background.hpp): each caller takes part in its own loop and
/// returns once its own ranges are done, and a free thread helps whichever loops are running.
///
/// Threads: one per processor the process may run on, unless PLOVDEX_THREADS names a number
/// (a run of the runner may set another with --threads). With one thread every loop runs on
/// the caller's thread, in order.
class ZAVREL_HOST_API Parallel {
public:
    /// How many threads a loop spreads over, the caller's included; at least 1.
    static std::size_t Threads() noexcept;
    /// Sets that number (0: the default above) for the loops from now on, at most
    /// MostThreads(), and returns the number before (0 while none was decided yet), which
    /// given back restores it. Not to be called while a loop runs.
    static std::size_t SetThreads(std::size_t threads);
    /// The most threads the host runs: more asked for are that many.
    static std::size_t MostThreads() noexcept;

    /// How many items of `count` to put in each range of a loop: few enough ranges that their
    /// starts cost nothing, enough that every thread has several, and none of fewer than
    /// `smallest` items (a range smaller than that costs more to hand out than it saves).
    static std::size_t RangeSize(std::size_t count, std::size_t smallest) noexcept;
    /// `smallest`, the items below which a caller would not cut a range, unless a test chose
    /// smaller ranges.
    static std::size_t SmallestRange(std::size_t smallest) noexcept;

    /// Calls body(begin, end) for ranges that together cover [0, count) without overlapping,
    /// each at most `grain` long (0 counts as 1), in any order and on several threads at once,
    /// and returns when every call has returned. If a call raises, ranges not yet begun are
    /// skipped and the first exception raised is raised here. A loop inside a call runs on
    /// that call's thread alone.
    template <class Body>
    static void For(std::size_t count, std::size_t grain, Body&& body) {
        using Callable = std::remove_reference_t<Body>;
        Run(
            count, grain,
            [](void* callable, std::size_t begin, std::size_t end) {
                (*static_cast<Callable*>(callable))(begin, end);
            },
            const_cast<void*>(static_cast<const void*>(&body)));
    }

private:
    using RangeCall = void (*)(void* callable, std::size_t begin, std::size_t end);
    static void Run(std::size_t count, std::size_t grain, RangeCall call, void* callable);
};

}  // namespace Zavrel::System
