#pragma once

#include <optional>
#include <string>
#include <vector>

#include "run/FileIdentity.hpp"

namespace Zavrel::Runner {

/// A file a run read, as it was when read.
struct WatchedFile {
    std::string path;
    FileIdentity seen;
    /// As the run itself left it, when the run wrote it after reading it: its own writes are no
    /// change.
    std::optional<FileIdentity> own;
};

/// What ended a wait: the files that changed, or an ending signal.
struct WatchEnd {
    int signal = 0;  // SIGINT, SIGTERM or SIGHUP; 0 when files changed
    std::vector<std::string> changed;
};

/// Waits, without polling, until a file is no longer as it was seen (nor as the run left it),
/// or an ending signal comes: the folders of the files are watched (an editor replaces a file
/// rather than write into it), and the ending signals are taken as events while waiting, so
/// that the wait ends the process cleanly. Files already changed end it at once; a change is
/// taken once the folders have been quiet for a moment, so that a save in several steps is
/// one change.
WatchEnd WaitForChange(const std::vector<WatchedFile>& files);

}  // namespace Zavrel::Runner
