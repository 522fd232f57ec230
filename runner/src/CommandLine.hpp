#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Zavrel::Runner {

/// A node, or one output port of it: "filter" or "filter.FilteredTable".
struct OutputSelector {
    std::string node;
    std::string port;  // empty: every output of the node
};

struct CommandLine {
    std::string graph;
    std::vector<OutputSelector> list;
    std::vector<OutputSelector> print;
    std::string html;
    bool json = false;
    std::string save;
    std::vector<std::string> load;
    int checking_level = 1;
    std::string language;
    std::string plugin;
    bool kinds = false;
    bool help = false;
};

/// Reads the arguments; on a mistake, says what is wrong in `error` and gives nothing.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& error);

/// The text of --help.
std::string HelpText();

}  // namespace Zavrel::Runner
