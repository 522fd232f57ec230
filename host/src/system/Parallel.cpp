#include <algorithm>
#include <atomic>
#include <zavrel/system/Parallel.hpp>
#include <zavrel/testing/SmallPieces.hpp>

#include "ThreadPool.hpp"

namespace Zavrel::System {
namespace {

// RangeSize's smallest range when a test chose one; 0: as its callers ask.
std::atomic<std::size_t> g_smallest_range{0};
// Ranges for every thread, so that a thread that finishes early takes another.
constexpr std::size_t kRangesPerThread = 4;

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

std::size_t Parallel::MostThreads() noexcept { return kMostThreads; }

std::size_t Parallel::RangeSize(std::size_t count, std::size_t smallest) noexcept {
    const std::size_t ranges = kRangesPerThread * Threads();
    const std::size_t even = count / ranges + (count % ranges != 0 ? 1 : 0);
    return std::max<std::size_t>({even, SmallestRange(smallest), 1});
}

std::size_t Parallel::SmallestRange(std::size_t smallest) noexcept {
    const std::size_t chosen = g_smallest_range.load(std::memory_order_relaxed);
    return std::max<std::size_t>(chosen != 0 ? chosen : smallest, 1);
}

void Parallel::Run(std::size_t count, std::size_t grain, RangeCall call, void* callable) {
    if (count == 0) return;
    if (grain == 0) grain = 1;
    const std::size_t ranges = count / grain + (count % grain != 0 ? 1 : 0);
    // A loop of one range, or one inside a range, runs here and now.
    if (ranges == 1 || InARange()) {
        for (std::size_t begin = 0; begin < count; begin += grain) {
            call(callable, begin, std::min(count, begin + grain));
        }
        return;
    }
    Loop loop(count, grain, ranges, call, callable);
    Pool::Instance().Run(loop);
}

}  // namespace Zavrel::System

namespace Zavrel::Testing {

std::size_t SetSmallestRange(std::size_t items) noexcept {
    return System::g_smallest_range.exchange(items, std::memory_order_relaxed);
}

}  // namespace Zavrel::Testing
