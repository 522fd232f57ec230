#pragma once

// The parallel paths under the fuzzers: an answer worked out on one of the host's threads must
// come out the same on several, with the host's ranges as small as they go so that a small
// input is cut into many.

#include <cstdlib>
#include <zavrel/system/Parallel.hpp>
#include <zavrel/testing/SmallPieces.hpp>

namespace PlovdexFuzz {

/// The answer `work()` gives on one thread; aborts when it gives another on 2 or 4 threads.
template <class Work>
auto SameOnEveryThreadCount(Work work) {
    using Zavrel::System::Parallel;
    const std::size_t smallest = Zavrel::Testing::SetSmallestRange(1);
    const std::size_t threads = Parallel::SetThreads(1);
    const auto answer = work();
    for (const std::size_t count : {2u, 4u}) {
        Parallel::SetThreads(count);
        if (!(work() == answer)) std::abort();
    }
    Parallel::SetThreads(threads);
    Zavrel::Testing::SetSmallestRange(smallest);
    return answer;
}

}  // namespace PlovdexFuzz
