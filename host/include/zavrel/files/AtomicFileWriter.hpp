#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <zavrel/HostApi.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Files {

/// Writes a file so that it replaces its previous content atomically. Every file the host and
/// its applications write goes through it.
///
/// The content goes to a temporary file in the target's folder (same file system, so the final
/// rename is atomic): a hidden ".NAME.XXXXXX", NAME being the target's name (cut short when the
/// whole would be longer than a name may be) and XXXXXX six random letters or digits. Commit
/// writes what is buffered, gives the file the target's mode, syncs it, renames it over the
/// target and syncs the folder; until then, and after any failure, the target keeps its
/// previous content whole, and the temporary file is removed.
///
/// - A symbolic link as target is followed, so the file it names is replaced and the link
///   stays; a link to nothing is refused (creating a file where a link points is how a
///   planted link makes a program write where it did not mean to).
/// - A target that exists and is not a regular file (a folder, a device, a named pipe, a
///   socket) is refused and left as it is; so is one the caller may not write.
/// - The replacement keeps the mode, owner and group of the file it replaces where the caller
///   may set them. Where the owner cannot be kept, the file becomes the caller's without its
///   set-user-id and set-group-id bits; where only the group cannot be kept, without its
///   set-group-id bit. A new file gets 0666 less the umask.
/// - While the temporary file lives it is known to RemoveLiveTemporaries (Temporaries.hpp),
///   which an application's signal handler calls, however many writers are open at once.
///   Once EndLiveTemporaries has begun, Open creates nothing and fails with ECANCELED
///   (Step::Folder). A process killed outright (SIGKILL, a power loss) can leave one behind: a
///   hidden ".NAME.XXXXXX" beside the target, whose target is as it was before.
/// - A write (or the creation) that finds the disk or the quota full (ENOSPC, EDQUOT) lets go
///   of the files that earlier commits replaced and still hold, and is tried again; writers
///   side by side then take turns, each giving back what its failed write took while it waits
///   for another at work to finish. It fails when no other writer is at work to make room.
class ZAVREL_HOST_API AtomicFileWriter {
public:
    /// The step that failed, so that a caller can say why in its own words.
    enum class Step {
        None,
        Target,      // looking up the target (a part of its path)
        Permission,  // the target exists and the caller may not write it
        NotAFile,    // the target exists and is not a regular file; `type` says what it is
        BrokenLink,  // the target is a symbolic link to nothing
        Folder,      // creating the temporary file in the target's folder
        Writing,     // writing or syncing the content
        Replacing,   // renaming the temporary file over the target
    };
    struct Failure {
        int error = 0;  // an errno value
        Step step = Step::None;
        mode_t type = 0;  // the S_IFMT bits of a target that is not a regular file
    };
    /// Whether failures are written to the host's log (as the file functions do) or left to
    /// the caller, who reads them from the returned Failure.
    enum class Reporting { Log, Quiet };

    /// Creates the temporary file for `target`. Returns 0, or an errno value (and fills
    /// `failure` when given).
    static int Open(const std::string& target, std::unique_ptr<AtomicFileWriter>& writer,
                    Reporting reporting = Reporting::Log, Failure* failure = nullptr);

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
    /// Makes the written content the target's. Returns 0, or an errno value (logged), in
    /// which case the temporary file is removed and the target is unchanged.
    int Commit();
    /// Removes the temporary file; the target is unchanged.
    void Abandon() noexcept;

    /// The first failure since Open; its error is 0 when there was none.
    const Failure& GetFailure() const noexcept { return m_failure; }

private:
    struct Place;
    AtomicFileWriter(std::unique_ptr<Place> place, int fd, Reporting reporting);
    int Flush();
    int WriteAll(std::string_view bytes);
    int Fail(int error, Step step, const char* what);

    std::unique_ptr<Place> m_place;  // the folder, the names, the mode to give
    int m_fd;
    Reporting m_reporting;
    std::string m_pending;  // bytes not yet written to m_fd
    off_t m_written = 0;    // bytes written to m_fd so far
    Failure m_failure;
};

}  // namespace Zavrel::Files
