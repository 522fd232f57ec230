#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/rule/ObjectProxy.hpp>
#include <zavrel/system/Background.hpp>

#include "notes/TableFileScan.hpp"
#include "notes/TableReadWatch.hpp"

namespace Zavrel::Runner {

/// A table file as Read Table read it. Reading it again for notes goes on beside the nodes
/// that run next; what it finds is waited for only where a note needs it.
struct TableFile {
    std::string path;  // as the runner opens it
    char separator = ',';
    std::uint64_t rows = 0;             // of the table Read Table made of it
    struct stat identity {};            // to tell that the file is still the one that was read
    std::vector<std::string> filtered;  // columns filters will compare, asked of the scan
    /// Makes the scan out of the node's own reading, until the node has run; then null.
    std::unique_ptr<TableReadWatch> watch;
    System::Task<TableFileScan> scan;
    std::map<std::size_t, System::Task<ColumnNumbers>> columns;  // by position
};

/// Where the rows of a table come from, when a table file holds them.
struct TableOrigin {
    std::shared_ptr<TableFile> file;
    bool whole = true;  // the file's own table, rows numbered as in the file; else some of them
};

/// The tables of a run that hold rows of a table file (read by Read Table, or picked out of
/// such a table by Apply Filter or Group By), so that notes on a large table can read the file
/// instead of asking the table for a Row object per row.
class TableOrigins {
public:
    TableOrigins() = default;
    TableOrigins(const TableOrigins&) = delete;
    TableOrigins& operator=(const TableOrigins&) = delete;
    ~TableOrigins() { StopWatching(); }

    /// Threads that read table files for notes; with one, files are read when a note asks.
    void SetThreads(unsigned threads) noexcept { m_threads = threads == 0 ? 1 : threads; }
    unsigned Threads() const noexcept { return m_threads; }

    /// The node whose outputs are remembered from now on.
    void BeginNode(std::size_t node) noexcept { m_node = node; }
    std::size_t Node() const noexcept { return m_node; }
    /// The columns ordering filters of the graph compare in tables that each Read Table reads.
    void SetFilteredColumns(std::map<std::size_t, std::vector<std::string>> columns) {
        m_filtered = std::move(columns);
    }
    const std::vector<std::string>& FilteredColumns(std::size_t node) const;
    void Remember(const Rule::ObjectProxy* table, TableOrigin origin);
    /// The origin of a table whose file is still as it was read, or null.
    const TableOrigin* Find(const Rule::ObjectProxy* table) const;
    /// The node's outputs are gone: forget them before their objects' places are reused.
    void ForgetNode(std::size_t node);

    /// A file whose reading started before the node of `execution` ran, for its notes to take.
    void Prepare(const void* execution, std::shared_ptr<TableFile> file);
    std::shared_ptr<TableFile> TakePrepared(const void* execution);

    /// Lets the host's reading of lines show the file's watch what it reads, until
    /// StopWatching (only one file is watched at a time).
    void Watch(TableFile& file);
    void StopWatching() noexcept;
    /// The file's scan: made by its watch, or when that saw no whole reading of the file,
    /// started here by reading the file again.
    void SettleScan(TableFile& file) const;

    /// Starts reading the file for what TableFileScan tells.
    void StartScan(TableFile& file) const;
    /// Starts reading one column of the file (whose header is `header`), unless that is under
    /// way or done, or the file's scan reads it.
    void StartColumn(TableFile& file, std::size_t column,
                     const std::vector<std::string>& header) const;
    /// The numbers of one column of the file (read once per run).
    const ColumnNumbers& Numbers(TableFile& file, std::size_t column,
                                 const std::vector<std::string>& header) const;

    /// The file's identity now, or nothing when it cannot be looked at.
    static std::optional<struct stat> IdentityOf(const std::string& path);
    static bool SameFile(const struct stat& a, const struct stat& b);

private:
    // Work beside the run, on the host's background lane, whose threads leave the ending signals
    // to the main thread; or, with one thread, on the thread that asks for its result, when it
    // asks. What reading a file again makes the host log belongs to no node (the node's own
    // reading said it, once), and would land in whichever node's log is open by then, or on
    // stderr: it is held, and let go.
    template <class Work>
    auto Launch(Work work) const {
        auto quiet = [work = std::move(work)]() mutable {
            Diagnostics::HeldLog unsaid;
            const Diagnostics::LogHolding holding(unsaid);
            return work();
        };
        if (m_threads <= 1) return System::Background::Defer(std::move(quiet));
        return System::Background::Start(std::move(quiet));
    }

    struct Entry {
        std::size_t node;
        TableOrigin origin;
    };
    std::unordered_map<const Rule::ObjectProxy*, Entry> m_tables;
    std::unordered_map<const void*, std::shared_ptr<TableFile>> m_prepared;
    bool m_watching = false;
    std::size_t m_node = 0;
    unsigned m_threads = 1;
    std::map<std::size_t, std::vector<std::string>> m_filtered;
};

}  // namespace Zavrel::Runner
