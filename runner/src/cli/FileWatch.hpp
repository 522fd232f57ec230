#pragma once

#include <functional>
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

/// What ended a wait: the files that changed, or an ending signal; and what could not be watched.
struct WatchEnd {
    int signal = 0;  // SIGINT, SIGTERM or SIGHUP; 0 when files changed
    std::vector<std::string> changed;
    /// The system gave no way to watch at all: the wait ended at once, with the reason.
    std::string cannot_watch;
};

/// Waits, without polling, until a file is no longer as it was seen (nor as the run left it),
/// or an ending signal comes: the folders of the files are watched (an editor replaces a file
/// rather than write into it), and the ending signals are taken as events while waiting, so
/// that the wait ends the process cleanly. Files already changed end it at once; a change is
/// taken once the folders have been quiet for a moment, so that a save in several steps is
/// one change. `said` is told at once of each folder that cannot be watched.
WatchEnd WaitForChange(const std::vector<WatchedFile>& files,
                       const std::function<void(const std::string&)>& said);

}  // namespace Zavrel::Runner
