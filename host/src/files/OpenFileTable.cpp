/*
 * Maps small integer handles to open readers and writers. Both Add overloads move ownership into
 * the first free slot, Reader and Writer lend raw pointers, and Remove moves ownership back out.
 * Find and FreeHandle take no lock themselves, so their callers hold m_mutex first.
 */
#include "OpenFileTable.hpp"

#include <mutex>
#include <utility>

namespace Zavrel::Files {

OpenFileTable& OpenFileTable::Instance() {
    static OpenFileTable table;
    return table;
}

int OpenFileTable::FreeHandle() {
    // The lowest free number is reused first: with handles 1 and 3 open, the next is 2. The slot
    // counts as used only once its pointer is set, so the caller fills it under the same lock.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (!m_entries[i].InUse()) return static_cast<int>(i + 1);
    }
    m_entries.emplace_back();
    return static_cast<int>(m_entries.size());
}

int OpenFileTable::Add(std::unique_ptr<LineReader> reader) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const int handle = FreeHandle();
    m_entries[static_cast<std::size_t>(handle - 1)].reader = std::move(reader);
    return handle;
}

int OpenFileTable::Add(std::unique_ptr<AtomicFileWriter> writer) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const int handle = FreeHandle();
    m_entries[static_cast<std::size_t>(handle - 1)].writer = std::move(writer);
    return handle;
}

OpenFileTable::Entry* OpenFileTable::Find(int handle) const noexcept {
    if (handle <= 0 || static_cast<std::size_t>(handle) > m_entries.size()) return nullptr;
    // Good only under the lock, as a later emplace_back may move the entries; the readers and
    // writers they own stay put.
    Entry& entry = m_entries[static_cast<std::size_t>(handle - 1)];
    return entry.InUse() ? &entry : nullptr;
}

LineReader* OpenFileTable::Reader(int handle) const noexcept {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const Entry* entry = Find(handle);
    return entry != nullptr ? entry->reader.get() : nullptr;
}

AtomicFileWriter* OpenFileTable::Writer(int handle) const noexcept {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const Entry* entry = Find(handle);
    return entry != nullptr ? entry->writer.get() : nullptr;
}

bool OpenFileTable::Remove(int handle, std::unique_ptr<LineReader>& reader,
                           std::unique_ptr<AtomicFileWriter>& writer) noexcept {
    const std::lock_guard<std::mutex> lock(m_mutex);
    Entry* entry = Find(handle);
    if (entry == nullptr) return false;
    // Moving out leaves both pointers null, so InUse turns false and the number is free again.
    reader = std::move(entry->reader);
    writer = std::move(entry->writer);
    return true;
}

}  // namespace Zavrel::Files
