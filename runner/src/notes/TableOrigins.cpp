#include "notes/TableOrigins.hpp"

#include <vector>

namespace Zavrel::Runner {
bool TableOrigins::SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

void TableOrigins::Prepare(const void* execution, std::shared_ptr<TableFile> file) {
    m_prepared[execution] = std::move(file);
}

std::shared_ptr<TableFile> TableOrigins::TakePrepared(const void* execution) {
    const auto found = m_prepared.find(execution);
    if (found == m_prepared.end()) return nullptr;
    std::shared_ptr<TableFile> file = std::move(found->second);
    m_prepared.erase(found);
    return file;
}

void TableOrigins::Remember(const Rule::ObjectProxy* table, TableOrigin origin) {
    if (table == nullptr || !origin.file) return;
    m_tables[table] = Entry{m_node, std::move(origin)};
}

const TableOrigin* TableOrigins::Find(const Rule::ObjectProxy* table) const {
    const auto found = m_tables.find(table);
    if (found == m_tables.end()) return nullptr;
    const TableOrigin& origin = found->second.origin;
    // A later Write Table may have replaced the file: then it no longer tells about the table.
    const std::optional<struct stat> now = IdentityOf(origin.file->path);
    return now && SameFile(*now, origin.file->identity) ? &origin : nullptr;
}

void TableOrigins::ForgetNode(std::size_t node) {
    std::erase_if(m_tables, [node](const auto& entry) { return entry.second.node == node; });
}

void TableOrigins::StartScan(TableFile& file) const {
    file.scan = Launch([path = file.path, separator = file.separator, threads = m_threads] {
        return ScanTableFile(path, separator, true, threads);
    });
}

void TableOrigins::StartColumn(TableFile& file, std::size_t column) const {
    if (file.columns.count(column) != 0) return;
    file.columns[column] =
        Launch([path = file.path, separator = file.separator, column, threads = m_threads] {
            return ScanColumnNumbers(path, separator, column, threads);
        });
}

const ColumnNumbers& TableOrigins::Numbers(TableFile& file, std::size_t column) const {
    StartColumn(file, column);
    return file.columns[column].get();
}

std::optional<struct stat> TableOrigins::IdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return info;
}

}  // namespace Zavrel::Runner
