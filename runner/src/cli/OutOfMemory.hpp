#pragma once

#include <functional>
#include <new>
#include <string>
#include <utility>

namespace Zavrel::Runner {

/// What the runner was doing when memory ran out ("reading the graph file 'big.json'"),
/// raised by Doing in place of std::bad_alloc so that the message can say it.
struct OutOfMemory {
    std::string doing;
};

/// Says, for its lifetime, what the runner is doing on this thread, so that running out of
/// memory where nothing can catch it (std::terminate) still names it.
class Activity {
public:
    explicit Activity(const std::function<std::string()>& describe) noexcept;
    ~Activity();
    Activity(const Activity&) = delete;
    Activity& operator=(const Activity&) = delete;

    /// What the innermost activity of this thread says, or "" when there is none.
    static std::string Current();

private:
    const std::function<std::string()>& m_describe;
    const Activity* m_outer;
};

/// Holds memory back (again) for the next time memory runs out; see EndOutOfMemoryQuietly.
void KeepMemoryInReserve() noexcept;

/// Runs `work` and returns what it returns; a std::bad_alloc from it comes out as
/// OutOfMemory{describe()}, made once the memory of what failed is given back.
template <class Work>
decltype(auto) Doing(const std::function<std::string()>& describe, Work&& work) {
    const Activity activity(describe);
    try {
        return std::forward<Work>(work)();
    } catch (const std::bad_alloc&) {
        KeepMemoryInReserve();
        throw OutOfMemory{describe()};
    }
}

/// The message for the user when the run stops: "out of memory while <doing>; ...".
std::string OutOfMemoryMessage(const std::string& doing);
/// The same for one part of what is shown or written (the report, a file), which was left out
/// while the others were made.
std::string OutOfMemoryLeftOutMessage(const std::string& doing);

/// Prepares the process for running out of memory, once at its start:
/// - some memory is held in reserve and given back when an allocation fails, before the
///   failure is raised, so that what runs while it unwinds finds some (the JSON library's
///   destructors allocate a little to take apart a large value);
/// - a std::bad_alloc that still reaches std::terminate (raised where nothing can catch it, as
///   when taking apart a value of many millions of elements needs more than the reserve) ends
///   the process with the out-of-memory message for the current Activity and exit status 2,
///   not with an abort.
void EndOutOfMemoryQuietly();

}  // namespace Zavrel::Runner
