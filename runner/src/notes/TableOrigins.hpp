#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>
#include <zavrel/files/ReadFacts.hpp>
#include <zavrel/rule/ObjectProxy.hpp>

#include "notes/TableReadWatch.hpp"
#include "run/FileIdentity.hpp"
#include "run/NodeReport.hpp"

namespace Zavrel::Runner {

/// A table file as Read Table read it, with what its reading saw.
struct TableFile {
    std::string path;   // as the runner opens it
    std::string shown;  // as the graph names it, for the places of its rows
    char separator = ',';
    std::uint64_t rows = 0;           // of the table Read Table made of it
    std::vector<std::string> header;  // of that table
    FileIdentity identity;            // to tell that the file is still the one that was read
    /// Asks for the facts of the node's own reading, until the node has run; then null.
    std::unique_ptr<TableReadWatch> watch;
    /// The facts of the node's reading, once it reached the end of the file.
    std::optional<Files::ReadFacts> facts;
};

/// Where the rows of a table come from, when a table file holds them.
struct TableOrigin {
    std::shared_ptr<TableFile> file;
    bool whole = true;  // the file's own table, rows numbered as in the file; else some of them
};

/// The tables of a run that hold rows of a table file (read by Read Table, or picked out of
/// such a table by Apply Filter or Group By), so that notes can tell what the file's reading saw.
class TableOrigins {
public:
    TableOrigins() = default;
    TableOrigins(const TableOrigins&) = delete;
    TableOrigins& operator=(const TableOrigins&) = delete;
    ~TableOrigins() { StopWatching(); }

    /// The graph's folder, from which the files it names are shown.
    void SetGraphDirectory(const std::filesystem::path& directory) {
        m_graph_directory = directory.lexically_normal();
    }
    const std::filesystem::path& GraphDirectory() const noexcept { return m_graph_directory; }

    /// Keeps every suspect row of every table file read, for --rejects.
    void KeepRejects() { m_rejects = std::make_shared<std::vector<RejectedRow>>(); }
    /// Where the suspect rows go, or null when they are not kept.
    const std::shared_ptr<std::vector<RejectedRow>>& Rejects() const noexcept { return m_rejects; }

    /// The columns ordering filters of the graph compare in tables that each Read Table reads
    /// (by the Read Table's node): its reading glances at them.
    void SetFilteredColumns(std::map<std::size_t, std::vector<std::string>> columns) {
        m_filtered = std::move(columns);
    }
    const std::vector<std::string>& FilteredColumns(std::size_t node) const;

    /// The node whose outputs are remembered from now on.
    void BeginNode(std::size_t node) noexcept { m_node = node; }
    std::size_t Node() const noexcept { return m_node; }
    void Remember(const Rule::ObjectProxy* table, TableOrigin origin);
    /// The origin of a table whose file is still as it was read, or null.
    const TableOrigin* Find(const Rule::ObjectProxy* table) const;
    /// The node's outputs are gone: forget them before their objects' places are reused.
    void ForgetNode(std::size_t node);

    /// A file whose reading started before the node of `execution` ran, for its notes to take.
    void Prepare(const void* execution, std::shared_ptr<TableFile> file);
    std::shared_ptr<TableFile> TakePrepared(const void* execution);

    /// Lets the host's reading of the file hand its facts to the file's watch, until
    /// StopWatching (only one file is watched at a time).
    void Watch(TableFile& file);
    void StopWatching() noexcept;
    /// Takes the facts from the file's watch, which is done with.
    static void SettleFacts(TableFile& file);

private:
    struct Entry {
        std::size_t node;
        TableOrigin origin;
    };
    std::unordered_map<const Rule::ObjectProxy*, Entry> m_tables;
    std::unordered_map<const void*, std::shared_ptr<TableFile>> m_prepared;
    bool m_watching = false;
    std::shared_ptr<std::vector<RejectedRow>> m_rejects;
    std::filesystem::path m_graph_directory;
    std::map<std::size_t, std::vector<std::string>> m_filtered;
    std::size_t m_node = 0;
};

}  // namespace Zavrel::Runner
