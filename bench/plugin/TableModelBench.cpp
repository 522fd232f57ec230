// The table model on generated tables of 8 columns (part numbers, names, categories, suppliers
// and numbers): reading a file, building the column cache, filtering, grouping and copying.
// Counters: MB/s of the file read, and heap_MB, the heap a record holds (cache included).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <plovdex/no/ind/Table_TableObjectProxyData.hpp>
#include <plovdex/no/ind/Table_Utilities.hpp>
#include <random>
#include <string>

namespace {

using Zavrel::UString;
using Zavrel::UStringVector;
using Zavrel::Table::RowGroups;
using Zavrel::Table::RowSelection;
using Zavrel::Table::TableObjectProxyData;
using Zavrel::Table::Utilities;

// Each row draws one entry for both its Name and its Category. BM_FilterTextEqual looks for the
// first entry, so renaming it or changing the length of the list changes what that filter selects,
// now about one row in twelve.
constexpr const char* kCategories[] = {"Fasteners", "Bearings", "Seals",    "Springs",
                                       "Gears",     "Shafts",   "Housings", "Brackets",
                                       "Cables",    "Sensors",  "Valves",   "Pumps"};

// Adds the bytes in use in the allocator's arenas to those in blocks it mapped separately, since
// glibc counts large blocks only in the second figure. The sum covers the whole process, so
// callers take a reading beforehand and subtract it.
std::size_t HeapInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Writes the table file for `rows` once per run and returns its path.
const std::string& TableFile(int rows) {
    static std::map<int, std::string> files;
    // An empty entry means the size has not been asked for yet. Map nodes don't move, so the
    // returned reference stays valid as other sizes are added.
    std::string& path = files[rows];
    if (!path.empty()) return path;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "plovdex-model-bench";
    std::filesystem::create_directories(dir);
    path = (dir / ("parts-" + std::to_string(rows) + ".csv")).string();
    // A file left in the temporary directory by an earlier run is used as it stands, so a change
    // to the rows written below takes effect only once that file is deleted.
    if (std::filesystem::exists(path)) return path;
    std::mt19937 random(rows);
    std::FILE* out = std::fopen(path.c_str(), "w");
    std::fprintf(out, "PartNo,Name,Category,Supplier,Qty,Price,Weight,Stock\n");
    for (int r = 0; r < rows; ++r) {
        const unsigned category = random() % std::size(kCategories);
        // Quantities run from 0 to 9999 and prices from 0.00 to 999.99, the cents padded so that 5
        // and 7 give 5.07. Part numbers follow the row index, which makes them unique: row 77 is
        // P-00000077. The filters below rely on these ranges.
        std::fprintf(out, "P-%08d,%s part %u,%s,Supplier %03u,%u,%u.%02u,%.3f,%u\n", r,
                     kCategories[category], static_cast<unsigned>(random() % 5000),
                     kCategories[category], static_cast<unsigned>(random() % 200),
                     static_cast<unsigned>(random() % 10000),
                     static_cast<unsigned>(random() % 1000), static_cast<unsigned>(random() % 100),
                     (random() % 100000) / 1000.0, static_cast<unsigned>(random() % 100000));
    }
    std::fclose(out);
    return path;
}

TableObjectProxyData ReadTable(int rows) {
    TableObjectProxyData table;
    UString message;
    // A failed read ends the program, so no benchmark goes on to time a table that was not read.
    if (!Utilities::ReadCSVTSVTable(UString(TableFile(rows)), table, message)) {
        std::fprintf(stderr, "reading failed: %s\n", message.utf8_str());
        std::abort();
    }
    return table;
}

// One table per size, read and indexed once, shared by the benchmarks that only query it.
const TableObjectProxyData& IndexedTable(int rows) {
    static std::map<int, std::unique_ptr<TableObjectProxyData>> tables;
    std::unique_ptr<TableObjectProxyData>& table = tables[rows];
    if (!table) {
        table = std::make_unique<TableObjectProxyData>(ReadTable(rows));
        table->UpdateTableColumnData();
    }
    return *table;
}

void BM_ReadCSVTSVTable(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::string& path = TableFile(rows);
    // Taken after TableFile has written the file and stored its path, so neither counts towards
    // the table's heap.
    const std::size_t before = HeapInUse();
    std::size_t held = 0;
    for (auto _ : state) {
        auto table = std::make_unique<TableObjectProxyData>(ReadTable(rows));
        // Only the reading is timed, not the release of the table.
        state.PauseTiming();
        // Read while the table is still alive. The reset that follows brings the heap down again
        // before the next iteration, so the figure covers one table and not a growing pile.
        held = HeapInUse() - before;
        table.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    state.counters["heap_MB"] = static_cast<double>(held) / 1e6;
    state.SetComplexityN(rows);
}

void BM_UpdateTableColumnData(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    TableObjectProxyData table = ReadTable(rows);
    const std::size_t before = HeapInUse();
    std::size_t held = 0;
    for (auto _ : state) {
        table.UpdateTableColumnData();
        state.PauseTiming();
        // The reading has to come before the clearing, or it would miss the cache it measures.
        // Clearing while the clock is stopped lets the next iteration build from cleared columns
        // at no cost to the result.
        held = HeapInUse() - before;
        table.ClearTableColumnData();
        state.ResumeTiming();
    }
    state.counters["cache_heap_MB"] = static_cast<double>(held) / 1e6;
    state.SetComplexityN(rows);
}

// A selection on every column, as a filter on each would ask. A lookup walks an index that
// nothing has put in order, and leaves it as it is: the indexes stay as they were built.
void SelectOnEveryColumn(TableObjectProxyData& table, int rows) {
    for (const UString& column : table.ViewColumns()) {
        // A fresh selection for each column keeps rows from piling up across lookups; the results
        // themselves are dropped.
        RowSelection none;
        table.GetRowsForColumnValue(rows, column, "Equal", "", none);
    }
}

// The cache built, and a selection made on each of its columns.
void BM_UpdateAndSelectOnEveryColumn(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    TableObjectProxyData table = ReadTable(rows);
    for (auto _ : state) {
        table.UpdateTableColumnData();
        // Timed together with the build, so the difference from BM_UpdateTableColumnData at the
        // same size is roughly the cost of the lookups.
        SelectOnEveryColumn(table, rows);
        state.PauseTiming();
        table.ClearTableColumnData();
        state.ResumeTiming();
    }
    state.SetComplexityN(rows);
}

void RunFilter(benchmark::State& state, const char* column, const char* op, const char* value) {
    const int rows = static_cast<int>(state.range(0));
    // A copy, because the lookups need a table that isn't const and the shared one must stay as it
    // was for other benchmarks.
    TableObjectProxyData table = IndexedTable(rows);
    // One lookup per column happens before the clock starts, so whatever a first lookup on this
    // copy costs stays out of the loop.
    SelectOnEveryColumn(table, rows);
    std::size_t selected = 0;
    for (auto _ : state) {
        RowSelection selection;
        table.GetRowsForColumnValue(rows, column, op, value, selection);
        selected = selection.size();
    }
    state.counters["selected"] = static_cast<double>(selected);
    state.SetComplexityN(rows);
}

void BM_FilterNumericHalf(benchmark::State& state) {
    // Quantities are spread evenly over 0 to 9999, so about 5,000 of 10,000 rows qualify.
    RunFilter(state, "Qty", "GreaterThanorEqual", "5000");
}
// Whole parts 0 to 4 out of 0 to 999 qualify when compared as numbers, about 50 of 10,000 rows.
void BM_FilterNumericFew(benchmark::State& state) { RunFilter(state, "Price", "LessThan", "5"); }
void BM_FilterTextEqual(benchmark::State& state) {
    // The file spells it "Fasteners", so rows match only if the comparison ignores case; the
    // "selected" counter shows whether they do.
    RunFilter(state, "Category", "Equal", "fasteners");
}
void BM_FilterTextUnique(benchmark::State& state) {
    RunFilter(state, "PartNo", "Equal", "P-00000077");
}

void BM_GroupTableRowsByColumn(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    TableObjectProxyData table = IndexedTable(rows);
    SelectOnEveryColumn(table, rows);
    for (auto _ : state) {
        RowGroups groups;
        UStringVector values;
        // Suppliers are drawn from 200 names, so the number of groups levels off while their size
        // grows with the table: about 50 rows each at 10,000 rows, 5,000 each at a million.
        table.GroupTableRowsByColumn("Supplier", groups, values);
        benchmark::DoNotOptimize(groups);
    }
    state.SetComplexityN(rows);
}

void BM_CopyIndexedRecord(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const TableObjectProxyData& table = IndexedTable(rows);
    // The shared table already exists at this point, so the difference taken in the loop is the
    // copy alone.
    const std::size_t before = HeapInUse();
    std::size_t held = 0;
    for (auto _ : state) {
        auto copy = std::make_unique<TableObjectProxyData>(table);
        state.PauseTiming();
        held = HeapInUse() - before;
        copy.reset();
        state.ResumeTiming();
    }
    state.counters["record_heap_MB"] = static_cast<double>(held) / 1e6;
    state.SetComplexityN(rows);
}

// Continues a BENCHMARK(...) expression, so it starts with an arrow and leaves the semicolon to
// the user. Complexity fits the times to N log N using the N given to SetComplexityN, so a
// benchmark registered with these sizes has to call that with its row count.
#define PLOVDEX_TABLE_SIZES             \
    ->Arg(10'000)                       \
        ->Arg(100'000)                  \
        ->Arg(1'000'000)                \
        ->Unit(benchmark::kMillisecond) \
        ->Complexity(benchmark::oNLogN)

BENCHMARK(BM_ReadCSVTSVTable) PLOVDEX_TABLE_SIZES;
BENCHMARK(BM_UpdateTableColumnData) PLOVDEX_TABLE_SIZES;
BENCHMARK(BM_UpdateAndSelectOnEveryColumn) PLOVDEX_TABLE_SIZES;
BENCHMARK(BM_FilterNumericHalf) PLOVDEX_TABLE_SIZES;
BENCHMARK(BM_FilterNumericFew) PLOVDEX_TABLE_SIZES;
BENCHMARK(BM_FilterTextEqual) PLOVDEX_TABLE_SIZES;
BENCHMARK(BM_FilterTextUnique) PLOVDEX_TABLE_SIZES;
BENCHMARK(BM_GroupTableRowsByColumn) PLOVDEX_TABLE_SIZES;
BENCHMARK(BM_CopyIndexedRecord) PLOVDEX_TABLE_SIZES;

}  // namespace
