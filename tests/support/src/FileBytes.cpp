/*
 * Moves whole files between disk and strings in binary mode, so that NULs and line ends pass
 * unchanged, and builds UTF-16 content in memory. DataFile reads through ReadBytes after its own
 * check, since ReadBytes alone would not tell a missing file from an empty one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <plovdex_test/FileBytes.hpp>
#include <stdexcept>

namespace PlovdexTest {

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Utf16LeFile(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        // The low byte goes first: the unit 0x0160 is written as 60 01.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

std::string DataFile(const std::string& area, const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(PLOVDEX_TEST_DATA_DIR) / area / name;
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << "no data file " << path.string();
    return ReadBytes(path);
}

}  // namespace PlovdexTest
