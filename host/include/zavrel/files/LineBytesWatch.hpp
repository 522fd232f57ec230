#pragma once

// Seeing the bytes of a file's lines while CFI_read_line_chunks reads them, for a caller that
// wants to know something of every line (how many fields, say) without reading the file again.

#include <sys/stat.h>

#include <cstdint>
#include <string_view>
#include <zavrel/HostApi.hpp>

namespace Zavrel::Files {

/// What one CFI_read_line_chunks call reads, as it reads it. Seeing changes nothing of what
/// the reading hands out.
class LineBytesWatch {
public:
    /// Whole lines of the file, with their line ends (the file's last line may have none), as
    /// read: before a line that is not UTF-8 is read as ISO-8859-1, after UTF-16 is decoded.
    /// `offset` is where they start in the file's text (in a UTF-8 file, its byte offset).
    /// Calls come on the host's threads while the bytes are still in the processor's cache,
    /// several at once and in any order; together they hold every line the call hands out,
    /// each once. A file that changes while it is read may be seen in parts that do not join.
    virtual void Lines(std::uint64_t offset, std::string_view bytes) noexcept = 0;
    /// The call is over: 0 when every line was handed out, else the errno value it returns, or
    /// ECANCELED when the consumer's exception ended it. Nothing is seen after it.
    virtual void Ended(int status) noexcept = 0;

protected:
    ~LineBytesWatch() = default;
};

/// Chooses which readings are watched.
class LineBytesWatcher {
public:
    /// Asked at the start of each CFI_read_line_chunks call, on the thread that makes it, about
    /// the open file `file` (its fstat): the watch of this reading, or null to leave it alone.
    virtual LineBytesWatch* Watch(const struct stat& file) noexcept = 0;

protected:
    ~LineBytesWatcher() = default;
};

/// Sets the watcher every CFI_read_line_chunks call asks (null: none, and reading costs
/// nothing more); returns the one before. The watcher must outlast the calls that can ask it.
ZAVREL_HOST_API LineBytesWatcher* SetLineBytesWatcher(LineBytesWatcher* watcher) noexcept;

}  // namespace Zavrel::Files
