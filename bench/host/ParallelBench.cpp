// What a loop on the host's threads costs beside its work: loops of a few small ranges, as the
// table jobs run thousands of, from one thread and from two at once.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <zavrel/system/Parallel.hpp>

namespace {

using Zavrel::System::Parallel;

// A range's work: about a microsecond of arithmetic, kept from being folded away.
void SmallRange(std::size_t begin, std::size_t end) {
    std::size_t sum = 0;
    for (std::size_t i = begin * 256; i < end * 256; ++i) sum += i * i;
    benchmark::DoNotOptimize(sum);
}

// One loop of four ranges a thread, of `range` items each.
void OneLoop(std::size_t range) {
    const std::size_t ranges = 4 * Parallel::Threads();
    Parallel::For(ranges * range, range,
                  [](std::size_t begin, std::size_t end) { SmallRange(begin, end); });
}

void BM_Loop(benchmark::State& state) {
    const std::size_t range = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) OneLoop(range);
    state.SetItemsProcessed(state.iterations());
}
// A fixed count, so that a whole run of the program can be timed against another.
BENCHMARK(BM_Loop)->Arg(1)->Arg(16)->Arg(256)->Iterations(5000)->UseRealTime();

// The same loops while another thread runs loops of its own all the while.
void BM_LoopBesideAnother(benchmark::State& state) {
    const std::size_t range = static_cast<std::size_t>(state.range(0));
    std::atomic<bool> done{false};
    std::thread other([&] {
        while (!done.load(std::memory_order_relaxed)) OneLoop(range);
    });
    for (auto _ : state) OneLoop(range);
    done = true;
    other.join();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoopBesideAnother)->Arg(16)->Arg(256)->Iterations(5000)->UseRealTime();

}  // namespace
