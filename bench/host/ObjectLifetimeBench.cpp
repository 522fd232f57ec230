// Creating host objects and reclaiming them when their scope closes, in the pattern of a node
// that makes a row object per table row: a million objects made, then the scope closed.
#include <benchmark/benchmark.h>

#include <zavrel/om/Object.hpp>
#include <zavrel/rule/ObjectScope.hpp>
#include <zavrel/rule/ValueObjectProxies.hpp>

namespace {

using Zavrel::Rule::ObjectScope;
using Zavrel::Rule::StringObjectProxy;

void CreateAndReclaim(benchmark::State& state) {
    const auto count = state.range(0);
    const Zavrel::UString text("Supplier 042");
    for (auto _ : state) {
        ObjectScope scope;
        for (long i = 0; i < count; ++i) {
            benchmark::DoNotOptimize(StringObjectProxy::CreateObjectProxy(0, text));
        }
    }
    if (Zavrel::OM::LiveObjectCount() != 0) state.SkipWithError("objects outlived their scope");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(CreateAndReclaim)->Arg(1000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The reclamation alone: the objects exist before the timed part, which closes their scope.
void ReclaimOnly(benchmark::State& state) {
    const auto count = state.range(0);
    const Zavrel::UString text("Supplier 042");
    for (auto _ : state) {
        state.PauseTiming();
        auto* scope = new ObjectScope();
        for (long i = 0; i < count; ++i) StringObjectProxy::CreateObjectProxy(0, text);
        state.ResumeTiming();
        delete scope;
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(ReclaimOnly)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
