#pragma once

#include <string>
#include <string_view>

namespace Zavrel::Runner {

/// Makes `content` the whole of the file at `path` through the host's atomic writer: a link is
/// followed to its file, which keeps its mode, owner and group where it can; anything that is
/// not a regular file is refused and left as it is; a failed write leaves the previous file
/// whole. On failure `error` holds the message for the user, naming the system's reason, and
/// the result is false.
bool ReplaceFile(const std::string& path, std::string_view content, std::string& error);

}  // namespace Zavrel::Runner
