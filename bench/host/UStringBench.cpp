// UString construction, copy and the three orderings, on texts below, at and above the
// inline limit, in ASCII and not.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>
#include <vector>
#include <zavrel/text/UString.hpp>

namespace {

using Zavrel::UString;

// Texts of the given byte length; `accented` puts one two-byte letter at the front.
std::string Text(std::size_t bytes, bool accented) {
    std::string out = accented ? "\xC3\x84" : "";
    while (out.size() < bytes) out.push_back(static_cast<char>('a' + out.size() % 26));
    return out;
}

void ConstructFromChars(benchmark::State& state) {
    const std::string text = Text(static_cast<std::size_t>(state.range(0)), false);
    for (auto _ : state) {
        UString s(text.c_str());
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(ConstructFromChars)->Arg(8)->Arg(22)->Arg(23)->Arg(200);

// Heap bytes taken per text made from a typical cell (8 to 24 bytes, inline) and from one just
// above the inline limit, read from the allocator's own count of bytes in use.
void HeapBytesPerCell(benchmark::State& state) {
    const std::string text = Text(static_cast<std::size_t>(state.range(0)), false);
    constexpr std::size_t kCells = 10'000;
    std::vector<UString> cells;
    cells.reserve(kCells);
    double bytes = 0;
    for (auto _ : state) {
        cells.clear();
        const auto before = ::mallinfo2().uordblks;
        for (std::size_t i = 0; i < kCells; ++i) cells.emplace_back(text);
        bytes = static_cast<double>(::mallinfo2().uordblks - before) / kCells;
        benchmark::DoNotOptimize(cells.data());
    }
    state.counters["heap_bytes_per_text"] = bytes;
}
BENCHMARK(HeapBytesPerCell)->Arg(8)->Arg(16)->Arg(22)->Arg(23)->Arg(31);

void CopyConstruct(benchmark::State& state) {
    const UString source(Text(static_cast<std::size_t>(state.range(0)), false));
    for (auto _ : state) {
        UString copy(source);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(CopyConstruct)->Arg(8)->Arg(22)->Arg(23)->Arg(200);

// A vector of cells copied whole, as rows are copied in and out of records.
void CopyRowOfCells(benchmark::State& state) {
    const Zavrel::UStringVector row(16, UString(Text(12, false)));
    for (auto _ : state) {
        Zavrel::UStringVector copy(row);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(CopyRowOfCells);

// Two texts equal up to the last byte, so the whole length is compared.
template <class Less>
void Compare(benchmark::State& state) {
    const bool accented = state.range(1) != 0;
    std::string a = Text(static_cast<std::size_t>(state.range(0)), accented);
    std::string b = a;
    b.back() = 'Z';
    const UString x(a);
    const UString y(b);
    const Less less;
    for (auto _ : state) {
        benchmark::DoNotOptimize(less(x, y));
    }
}
#define PLOVDEX_COMPARE_CASES(Less) \
    BENCHMARK_TEMPLATE(Compare, Less)->Args({12, 0})->Args({12, 1})->Args({200, 0})->Args({200, 1})
PLOVDEX_COMPARE_CASES(UString::BytewiseComparator);
PLOVDEX_COMPARE_CASES(UString::BytewiseComparatorNoCase);
PLOVDEX_COMPARE_CASES(UString::CollatingComparator);

void Utf16Size(benchmark::State& state) {
    const UString s(Text(static_cast<std::size_t>(state.range(0)), state.range(1) != 0));
    for (auto _ : state) benchmark::DoNotOptimize(s.size());
}
BENCHMARK(Utf16Size)->Args({12, 0})->Args({12, 1})->Args({200, 0})->Args({200, 1});

}  // namespace
