#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Zavrel::Runner {

/// The most a graph or results file may hold unless PLOVDEX_INPUT_LIMIT says otherwise: 1 GiB.
/// Reading stops there, so that an endless source (a pipe that never ends) or a file far larger
/// than memory ends with a message instead of taking all the memory.
inline constexpr std::size_t kDefaultInputLimit = std::size_t{1} << 30;

/// The environment variable that sets another limit.
inline constexpr const char* kInputLimitVariable = "PLOVDEX_INPUT_LIMIT";

/// Reads the whole of a graph or results file: a regular file or a pipe (a device, a folder or
/// a socket is not opened), of at most `limit` bytes. False with `reason` set, in the user's
/// language ("it is a folder"), when it cannot.
bool ReadInputFile(const std::string& path, std::size_t limit, std::string& content,
                   std::string& reason);

/// A size as PLOVDEX_INPUT_LIMIT gives it: a whole number of bytes, or of K, M or G (1024,
/// 1024 * 1024, 1024 * 1024 * 1024 bytes), at least 1.
std::optional<std::size_t> ParseSize(std::string_view text);

}  // namespace Zavrel::Runner
