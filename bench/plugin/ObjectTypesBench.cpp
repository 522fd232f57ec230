// Reading a Table object back into a record (GetTable: rows through Row objects, then the
// column cache) and building its Rows (GetRows), on a table of up to 1 000 000 rows by 8 columns.
// Counters: live_objects, the host objects alive after the iterations (the table itself once
// every temporary is reclaimed); heap_growth_MB, the heap in use after the iterations less the
// heap in use before them; peak_MB, the process's peak resident size.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <plovdex/no/ind/Table_ITableObjectProxy.hpp>
#include <plovdex/no/ind/Table_TableObjectProxy.hpp>
#include <random>
#include <string>
#include <zavrel/om/Object.hpp>
#include <zavrel/rule/ObjectScope.hpp>

namespace {

using Zavrel::UString;
using Zavrel::UStringVector;
using Zavrel::Table::ITableObjectProxy;
using Zavrel::Table::RowObjectProxyData;
using Zavrel::Table::RowVector;
using Zavrel::Table::TableObjectProxy;
using Zavrel::Table::TableObjectProxyData;

constexpr const char* kCategories[] = {"Fasteners", "Bearings", "Seals",  "Springs",
                                       "Gears",     "Shafts",   "Valves", "Pumps"};

double HeapMegabytes() {
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double PeakResidentMegabytes() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

TableObjectProxyData PartsTable(int rows) {
    std::mt19937 random(rows);
    RowVector records;
    records.reserve(static_cast<std::size_t>(rows));
    char buffer[32];
    for (int r = 0; r < rows; ++r) {
        UStringVector cells;
        cells.reserve(8);
        std::snprintf(buffer, sizeof buffer, "P-%08d", r);
        cells.emplace_back(buffer);
        const char* category = kCategories[random() % std::size(kCategories)];
        cells.emplace_back(
            std::string_view(std::string(category) + " part " + std::to_string(random() % 5000)));
        cells.emplace_back(category);
        cells.emplace_back(std::string_view("Supplier " + std::to_string(random() % 200)));
        for (int c = 0; c < 4; ++c)
            cells.emplace_back(std::string_view(std::to_string(random() % 10000)));
        records.emplace_back(std::move(cells));
    }
    UStringVector header;
    for (const char* name :
         {"PartNo", "Name", "Category", "Supplier", "Qty", "Price", "Weight", "Stock"}) {
        header.emplace_back(name);
    }
    return TableObjectProxyData("Parts", header, records);
}

/// Runs `request` on a Table object of state.range(0) rows per iteration, then reports what the
/// iterations left behind.
template <class Request>
void RunOnTable(benchmark::State& state, Request request) {
    Zavrel::Rule::ObjectScope scope;
    Zavrel::Rule::ObjectProxy* table =
        ITableObjectProxy::CreateObjectProxy(1, PartsTable(static_cast<int>(state.range(0))));
    const double heap_before = HeapMegabytes();
    for (auto _ : state) request(table);
    state.counters["live_objects"] = static_cast<double>(Zavrel::OM::LiveObjectCount());
    state.counters["heap_growth_MB"] = HeapMegabytes() - heap_before;
    state.counters["peak_MB"] = PeakResidentMegabytes();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_GetTable(benchmark::State& state) {
    RunOnTable(state, [](Zavrel::Rule::ObjectProxy* table) {
        TableObjectProxyData record = TableObjectProxy::GetTable(table);
        benchmark::DoNotOptimize(record);
    });
}
BENCHMARK(BM_GetTable)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GetRows(benchmark::State& state) {
    RunOnTable(state, [](Zavrel::Rule::ObjectProxy* table) {
        // The Rows list and its Row objects are temporaries of each request.
        Zavrel::Rule::ObjectScope request;
        benchmark::DoNotOptimize(ITableObjectProxy::GetRowsValueFromProxy(table));
    });
}
BENCHMARK(BM_GetRows)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
