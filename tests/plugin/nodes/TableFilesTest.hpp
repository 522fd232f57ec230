#pragma once

// A fixture for the nodes that read and write table files: a fresh directory per test.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "NodeTest.hpp"

namespace Zavrel::Table::Testing {

class TableFilesTest : public NodeTest {
protected:
    void SetUp() override {
        NodeTest::SetUp();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("plovdex-nodes-") + std::to_string(::getpid()) + "-" +
                           test->test_suite_name() + "-" + test->name();
        std::replace(name.begin(), name.end(), '/', '_');  // parameterised names hold slashes
        m_directory = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(m_directory);
        std::filesystem::create_directories(m_directory);
    }
    void TearDown() override {
        std::filesystem::remove_all(m_directory);
        NodeTest::TearDown();
    }

    UString PathOf(const std::string& name) const {
        return UString(std::string_view((m_directory / name).string()));
    }

    void WriteFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(m_directory / name, std::ios::binary) << bytes;
    }
    std::string ReadFile(const std::string& name) const {
        std::ifstream in(m_directory / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& name) const {
        return std::filesystem::exists(m_directory / name);
    }
    /// The names of the directory's entries (temporary files included).
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_directory)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_directory;
};

}  // namespace Zavrel::Table::Testing
