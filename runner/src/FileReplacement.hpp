#pragma once

#include <string>
#include <string_view>

namespace Zavrel::Runner {

/// Makes `content` the whole of the file at `path`: it is written beside it under a fresh name
/// ("<path>.part-<pid>-<n>", never one that exists) and renamed over it, so a failed write leaves
/// the previous file whole. On failure the partial file is removed, `error` holds the message for
/// the user, and the result is false.
bool ReplaceFile(const std::string& path, std::string_view content, std::string& error);

}  // namespace Zavrel::Runner
