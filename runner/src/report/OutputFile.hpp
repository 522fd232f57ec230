#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Zavrel::Runner {

/// The runner's own files (the page, the DOT picture, saved results), written through the
/// host's one writer; what is left here is saying its refusals in the runner's words.
///
/// Makes `content` the whole of the file at `path` through the host's atomic writer: a link is
/// followed to its file, which keeps its mode, owner and group where it can; anything that is
/// not a regular file is refused and left as it is; a failed write leaves the previous file
/// whole. On failure `error` holds the message for the user, naming the system's reason, and
/// the result is false.
bool WriteOutputFile(const std::string& path, std::string_view content, std::string& error);

/// Hands each piece of content to the file being written.
using ContentSink = std::function<void(std::string_view)>;

/// The same for content made piece by piece, never held whole: `produce` hands each piece to
/// the sink it is given. It is not called when the file cannot be opened; when it raises,
/// nothing is replaced and what it raised goes on to the caller.
bool WriteOutputFile(const std::string& path,
                     const std::function<void(const ContentSink&)>& produce, std::string& error);

/// Why a file cannot be written at `path`, said before anything is written as the writer would
/// say it (its folder is missing, or cannot be written in), or nothing when it can; "-" is the
/// standard output, always there.
std::optional<std::string> WritableFolderProblem(const std::string& path);

}  // namespace Zavrel::Runner
