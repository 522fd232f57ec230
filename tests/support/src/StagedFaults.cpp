/*
 * Stages failures that need privileges: a full disk, through a tmpfs of limited size, and denied
 * access, through a child process without root rights. Where mounting or root is unavailable, the
 * reason is kept as text instead of being thrown.
 */
#include <grp.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <plovdex_test/StagedFaults.hpp>
#include <plovdex_test/TempDirectory.hpp>
#include <stdexcept>

namespace PlovdexTest {

SmallFileSystem::SmallFileSystem(std::size_t bytes) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "plovdex-small-fs-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (::mount("tmpfs", m_path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
        m_mounted = true;
    } else {
        m_why = std::string("a small file system cannot be mounted here (") + std::strerror(errno) +
                "), so a full disk cannot be staged";
    }
}

SmallFileSystem::~SmallFileSystem() {
    // Detaching works even while files are still open, and must precede removal of the mount
    // point.
    if (m_mounted) ::umount2(m_path.c_str(), MNT_DETACH);
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

bool MayActAsRoot(std::string& why) {
    if (::geteuid() == 0) return true;
    why = "only root can make device nodes and give files to other users";
    return false;
}

int RunAsNobody(const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        // Groups go first and the user last, because giving up root also gives up the right to
        // change groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(125);
        }
        ::_exit(work());
    }
    // Returns -1 if the fork or wait fails or a signal ends the child. Only the low eight bits of
    // the work's result arrive, so 256 reads as 0.
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace PlovdexTest
