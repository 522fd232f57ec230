#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Files {

/// Writes a file so that it replaces its previous content atomically.
///
/// The lines go to a temporary file in the target's directory (same file system, so the final
/// rename is atomic), created with the permissions of the file it replaces, or 0666 less the
/// umask for a new one. Commit flushes, syncs and renames it over the target; until then, and
/// after any failure, the target keeps its previous content whole. A symbolic link as target is
/// followed, so the file it names is replaced and the link stays. A target that exists and is
/// not a regular file (a directory, a device) is refused: replacing it would destroy it; so is
/// one the caller may not write, as opening it for writing would be.
class AtomicFileWriter {
public:
    /// Creates the temporary file for `target`. Returns 0, or an errno value (logged).
    static int Open(const std::string& target, std::unique_ptr<AtomicFileWriter>& writer);

    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    /// Abandons the temporary file unless it was committed.
    ~AtomicFileWriter();

    /// Appends the bytes as they are. Returns 0, or the errno value of the first failed write
    /// (logged once); after a failure every later call returns it and Commit abandons.
    int Write(std::string_view bytes);
    /// Appends the line and a line feed. Returns 0, or the errno value of the first failed
    /// write (logged once); after a failure every later call returns it and Commit abandons.
    int WriteLine(const UString& line);
    /// Makes the written lines the target's content. Returns 0, or an errno value (logged), in
    /// which case the temporary file is removed and the target is unchanged.
    int Commit();
    /// Removes the temporary file; the target is unchanged.
    void Abandon() noexcept;

private:
    AtomicFileWriter(int fd, std::string target, std::string temporary);
    int Flush();
    int WriteAll(std::string_view bytes);
    int Fail(int error, const char* what);

    int m_fd;
    std::string m_target;
    std::string m_temporary;
    std::string m_pending;  // bytes not yet written to m_fd
    int m_error = 0;
};

}  // namespace Zavrel::Files
