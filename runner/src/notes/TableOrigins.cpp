/*
 * Ties tables, keyed by object address, to the file their rows came from, and routes the host's
 * read facts to one file's watch. Remember stores an origin under the current node until
 * ForgetNode drops it. StopWatching must come before SettleFacts, which destroys the watch the
 * host was given by raw pointer.
 */
#include "notes/TableOrigins.hpp"

#include <optional>
#include <utility>
#include <zavrel/files/ReadFacts.hpp>

namespace Zavrel::Runner {

void TableOrigins::Prepare(const void* execution, std::shared_ptr<TableFile> file) {
    m_prepared[execution] = std::move(file);
}

std::shared_ptr<TableFile> TableOrigins::TakePrepared(const void* execution) {
    // Comes before the lookup, so watching ends even when nothing was prepared.
    StopWatching();  // the node has run
    const auto found = m_prepared.find(execution);
    if (found == m_prepared.end()) return nullptr;
    std::shared_ptr<TableFile> file = std::move(found->second);
    m_prepared.erase(found);
    return file;
}

void TableOrigins::Remember(const Rule::ObjectProxy* table, TableOrigin origin) {
    if (table == nullptr || !origin.file) return;
    // Replaces an entry already held for this address, node included.
    m_tables[table] = Entry{m_node, std::move(origin)};
}

const TableOrigin* TableOrigins::Find(const Rule::ObjectProxy* table) const {
    const auto found = m_tables.find(table);
    if (found == m_tables.end()) return nullptr;
    const TableOrigin& origin = found->second.origin;
    // A later Write Table may have replaced the file: then it no longer tells about the table.
    return FileIdentity::Of(origin.file->path) == origin.file->identity ? &origin : nullptr;
}

void TableOrigins::ForgetNode(std::size_t node) {
    std::erase_if(m_tables, [node](const auto& entry) { return entry.second.node == node; });
}

const std::vector<std::string>& TableOrigins::FilteredColumns(std::size_t node) const {
    // Static, so the returned reference outlives the call.
    static const std::vector<std::string> none;
    const auto found = m_filtered.find(node);
    return found == m_filtered.end() ? none : found->second;
}

void TableOrigins::Watch(TableFile& file) {
    StopWatching();
    if (!file.watch) return;
    Files::SetReadFactsWatcher(file.watch.get());
    m_watching = true;
}

void TableOrigins::StopWatching() noexcept {
    // Leaves the host's watcher alone unless Watch set one here.
    if (!m_watching) return;
    Files::SetReadFactsWatcher(nullptr);
    m_watching = false;
}

void TableOrigins::SettleFacts(TableFile& file) {
    // A second call stops here and keeps the facts already taken.
    if (!file.watch) return;
    file.facts = file.watch->Finish();
    file.watch.reset();
}

}  // namespace Zavrel::Runner
