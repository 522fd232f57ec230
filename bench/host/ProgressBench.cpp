// What a loop pays for telling the progress service what it did: one addition per chunk or
// batch, unlistened and listened to, from one thread and from every thread of the host at once.

#include <benchmark/benchmark.h>

#include <optional>
#include <zavrel/system/Parallel.hpp>
#include <zavrel/system/Progress.hpp>

namespace {

using Zavrel::System::Parallel;
using Zavrel::System::Progress;

void BM_ProgressAdd(benchmark::State& state) {
    std::optional<Progress::Listener> listener;
    if (state.range(0) != 0) listener.emplace();
    for (auto _ : state) Progress::Add(Progress::Measure::RowsRead, 4096);
    state.SetLabel(listener ? "listened" : "unlistened");
}
BENCHMARK(BM_ProgressAdd)->Arg(0)->Arg(1);

// Every thread adding at once: the worst a shared count can cost, far more often than a loop
// adds (one chunk of rows per addition).
void BM_ProgressAddOnEveryThread(benchmark::State& state) {
    std::optional<Progress::Listener> listener;
    if (state.range(0) != 0) listener.emplace();
    constexpr std::size_t kAdds = 1 << 16;
    for (auto _ : state) {
        Parallel::For(kAdds, 1024, [](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k) Progress::Add(Progress::Measure::RowsRead, 1);
        });
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kAdds));
    state.SetLabel(listener ? "listened" : "unlistened");
}
BENCHMARK(BM_ProgressAddOnEveryThread)->Arg(0)->Arg(1)->UseRealTime();

}  // namespace
