#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

namespace PlovdexTest {

/// A file system of `bytes` bytes (tmpfs) mounted on a fresh folder, to fill up as a disk
/// fills: mounting needs root, or the right to mount, so where it is refused Mounted() is false
/// and Why() says why (a test then skips with it). Unmounted and removed when the object goes.
class SmallFileSystem {
public:
    explicit SmallFileSystem(std::size_t bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const noexcept { return m_mounted; }
    const std::string& Why() const noexcept { return m_why; }
    const std::filesystem::path& Root() const noexcept { return m_path; }

private:
    std::filesystem::path m_path;
    bool m_mounted = false;
    std::string m_why;
};

/// True when the process may make device nodes and give files away (root): the faults staged
/// with other users' files and device nodes need it. Otherwise `why` says so for a skip.
bool MayActAsRoot(std::string& why);

/// An unprivileged user and group that exist on every Debian system ("nobody", "nogroup").
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

/// Runs `work` in a child process that has become kNobody (root only), and returns the child's
/// exit status (what `work` returned), or -1 when it did not exit normally.
int RunAsNobody(const std::function<int()>& work);

}  // namespace PlovdexTest
