// The column cache's use of the host's multimap: a million inserts in row order, then nothing,
// one ordered range query, many, or a walk, for number keys and for text keys ignoring case.
// Each case runs against the standard tree and the host's lazily ordered vector.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <vector>
#include <zavrel/containers/Multimap.hpp>
#include <zavrel/memory/SMAlloc.hpp>
#include <zavrel/text/UString.hpp>

namespace {

using namespace Zavrel;

constexpr int kRows = 1'000'000;
constexpr int kQueries = 1'000;

template <class Key, class Compare>
using TreeIndex = std::multimap<Key, int, Compare, Memory::SMAlloc<std::pair<const Key, int>>>;
template <class Key, class Compare>
using HostIndex = Zavrel::multimap<Key, int, Compare>;

// About ten rows share each key, as in a column of part numbers or prices.
const std::vector<double>& NumberKeys() {
    static const std::vector<double> keys = [] {
        std::mt19937 random(42);
        std::uniform_int_distribution<int> pick(0, kRows / 10);
        std::vector<double> out;
        out.reserve(kRows);
        for (int i = 0; i < kRows; ++i) out.push_back(pick(random) * 0.25);
        return out;
    }();
    return keys;
}

const std::vector<UString>& TextKeys() {
    static const std::vector<UString> keys = [] {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> pick(0, kRows / 10);
        std::vector<UString> out;
        out.reserve(kRows);
        char buffer[32];
        for (int i = 0; i < kRows; ++i) {
            std::snprintf(buffer, sizeof buffer, i % 2 ? "Part-%07d" : "PART-%07d", pick(random));
            out.emplace_back(buffer);
        }
        return out;
    }();
    return keys;
}

template <class Key>
const std::vector<Key>& Keys() {
    if constexpr (std::is_same_v<Key, double>)
        return NumberKeys();
    else
        return TextKeys();
}

template <class Index>
Index Build() {
    Index index;
    const auto& keys = Keys<typename Index::key_type>();
    for (int row = 0; row < kRows; ++row) index.emplace(keys[static_cast<std::size_t>(row)], row);
    return index;
}

// Builds an index per iteration and asks `queries` equal-key range queries of it.
template <class Index>
void BuildThenQuery(benchmark::State& state) {
    const int queries = static_cast<int>(state.range(0));
    const auto& keys = Keys<typename Index::key_type>();
    for (auto _ : state) {
        Index index = Build<Index>();
        long matched = 0;
        for (int q = 0; q < queries; ++q) {
            const auto [first, last] = index.equal_range(keys[static_cast<std::size_t>(q) * 997]);
            for (auto it = first; it != last; ++it) matched += it->second;
        }
        benchmark::DoNotOptimize(matched);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Builds an index per iteration and walks it from a lower bound to the end, as "GreaterThan".
template <class Index>
void BuildThenWalk(benchmark::State& state) {
    const auto& keys = Keys<typename Index::key_type>();
    for (auto _ : state) {
        Index index = Build<Index>();
        long sum = 0;
        for (auto it = index.lower_bound(keys[0]); it != index.end(); ++it) sum += it->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Copies a built and ordered index, as copying a table record copies its cache.
template <class Index>
void CopyOrdered(benchmark::State& state) {
    Index index = Build<Index>();
    benchmark::DoNotOptimize(index.begin());
    for (auto _ : state) {
        Index copy = index;
        benchmark::DoNotOptimize(copy.begin());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

using NumberTree = TreeIndex<double, std::less<double>>;
using NumberHost = HostIndex<double, std::less<double>>;
using TextTree = TreeIndex<UString, UString::BytewiseComparatorNoCase>;
using TextHost = HostIndex<UString, UString::BytewiseComparatorNoCase>;

#define PLOVDEX_MULTIMAP_CASES(Index)                                                        \
    BENCHMARK_TEMPLATE(BuildThenQuery, Index)->Arg(0)->Arg(1)->Arg(kQueries)                 \
        ->Unit(benchmark::kMillisecond);                                                     \
    BENCHMARK_TEMPLATE(BuildThenWalk, Index)->Unit(benchmark::kMillisecond);                 \
    BENCHMARK_TEMPLATE(CopyOrdered, Index)->Unit(benchmark::kMillisecond)

PLOVDEX_MULTIMAP_CASES(NumberTree);
PLOVDEX_MULTIMAP_CASES(NumberHost);
PLOVDEX_MULTIMAP_CASES(TextTree);
PLOVDEX_MULTIMAP_CASES(TextHost);

}  // namespace
