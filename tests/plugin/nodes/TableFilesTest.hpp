#pragma once

// A fixture for the nodes that read and write table files: a fresh directory per test.

#include <filesystem>
#include <plovdex_test/FileBytes.hpp>
#include <plovdex_test/TempDirectory.hpp>
#include <string>
#include <vector>

#include "NodeTest.hpp"

namespace Zavrel::Table::Testing {

class TableFilesTest : public NodeTest {
protected:
    UString PathOf(const std::string& name) const {
        return UString(std::string_view(m_directory.Path(name)));
    }

    void WriteFile(const std::string& name, const std::string& bytes) const {
        PlovdexTest::WriteBytes(m_directory.Path(name), bytes);
    }
    std::string ReadFile(const std::string& name) const {
        return PlovdexTest::ReadBytes(m_directory.Path(name));
    }
    bool Exists(const std::string& name) const {
        return std::filesystem::exists(m_directory.Root() / name);
    }
    /// The names of the directory's entries (temporary files included).
    std::vector<std::string> Entries() const { return m_directory.Names(); }

private:
    PlovdexTest::TempDirectory m_directory;
};

}  // namespace Zavrel::Table::Testing
