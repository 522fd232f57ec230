/*
 * Creates a uniquely named directory for a test and deletes it with its contents on destruction.
 */
#include <stdlib.h>

#include <algorithm>
#include <plovdex_test/TempDirectory.hpp>
#include <stdexcept>

namespace PlovdexTest {

TempDirectory::TempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plovdex-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDirectory::~TempDirectory() {
    std::error_code ignored;
    // A test may have removed the owner's rights; without them the contents could not be listed or
    // deleted.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::string> TempDirectory::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order, so sorting lets tests compare against a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace PlovdexTest
