#pragma once

#include <memory>
#include <mutex>
#include <vector>
#include <zavrel/files/AtomicFileWriter.hpp>

#include "LineReader.hpp"

namespace Zavrel::Files {

/// The host's open files, by handle. Handles are small positive numbers; a closed handle's
/// number is given out again. 0 and negative numbers are never handles. Files are opened,
/// used and closed on several threads at once (each handle by one of them), so the table keeps
/// its entries under a lock; a reader or writer it gives out stays where it is until its handle
/// is closed.
class OpenFileTable {
public:
    static OpenFileTable& Instance();

    int Add(std::unique_ptr<LineReader> reader);
    int Add(std::unique_ptr<AtomicFileWriter> writer);
    /// The reader or writer of a handle; null when the handle is not open for that use.
    LineReader* Reader(int handle) const noexcept;
    AtomicFileWriter* Writer(int handle) const noexcept;
    /// Takes the handle's file out of the table (the caller closes it); false if not open.
    bool Remove(int handle, std::unique_ptr<LineReader>& reader,
                std::unique_ptr<AtomicFileWriter>& writer) noexcept;

private:
    struct Entry {
        std::unique_ptr<LineReader> reader;
        std::unique_ptr<AtomicFileWriter> writer;
        bool InUse() const noexcept { return reader || writer; }
    };
    Entry* Find(int handle) const noexcept;
    int FreeHandle();

    mutable std::mutex m_mutex;            // guards m_entries
    mutable std::vector<Entry> m_entries;  // m_entries[h - 1] belongs to handle h
};

}  // namespace Zavrel::Files
