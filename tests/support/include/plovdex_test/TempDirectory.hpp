#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace PlovdexTest {

/// A fresh directory for one test under the system's temporary folder, removed with everything
/// in it when the object goes (also when a test took the directory's write permission away).
class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    /// The path of `name` inside the directory, as text.
    std::string Path(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& Root() const noexcept { return m_path; }

    /// The names in the directory, in order, to see that no temporary file was left behind.
    std::vector<std::string> Names() const;

private:
    std::filesystem::path m_path;
};

}  // namespace PlovdexTest
