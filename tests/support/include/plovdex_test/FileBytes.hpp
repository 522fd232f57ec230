#pragma once

#include <filesystem>
#include <string>

namespace PlovdexTest {

/// Writes `bytes` as the whole content of the file at `path`; throws when that fails.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

/// The whole content of the file at `path`, or "" when it does not open.
std::string ReadBytes(const std::filesystem::path& path);

/// The bytes of a UTF-16 LE text file of `text`, with its byte order mark.
std::string Utf16LeFile(const std::u16string& text);

/// The content of tests/data/<area>/<name>; a missing file fails the running test.
std::string DataFile(const std::string& area, const std::string& name);

}  // namespace PlovdexTest
