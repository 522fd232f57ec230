/*
 * Turns the runner's arguments into a CommandLine, or into one message for the first mistake
 * found. ParseCommandLine takes the arguments from left to right: it splits off a value written
 * after "=", fetches a missing one from the next argument, then stores the result by option name.
 * Selector and ParseLevel convert the values that are more than plain text. Whatever is not an
 * option is taken as the graph file, and whether one is needed is decided after the last argument.
 * HelpText describes the same options for the user.
 */
#include "CommandLine.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

// Splits at the first dot only: "filter.FilteredTable" gives node "filter" and port
// "FilteredTable", while "a.b.c" gives node "a" and port "b.c". Without a dot the port stays
// empty, which selects every output of the node.
OutputSelector Selector(const std::string& text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos) return {text, ""};
    return {text.substr(0, dot), text.substr(dot + 1)};
}

// Accepts a decimal number from 0 to INT_MAX that fills the whole text, and leaves `level` as it
// was on failure.
bool ParseLevel(const std::string& text, int& level) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not reset it on success, so an older ERANGE would
    // refuse a good number.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The empty text needs its own test: strtol gives 0 for it and `end` already stands on the
    // terminator, so it would pass as level 0. "12x" fails because `end` stops at the "x".
    if (text.empty() || *end != '\0' || errno == ERANGE || value < 0 || value > INT_MAX) {
        return false;
    }
    level = static_cast<int>(value);
    return true;
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& error) {
    CommandLine line;
    // An option whose branch below reads `value` must be named here too; otherwise it gets an
    // empty value and its "=" form is refused.
    const std::vector<std::string> with_value = {"--list", "--print",    "--html",
                                                 "--save", "--load",     "--checking-level",
                                                 "--lang", "--language", "--plugin"};
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string option = arguments[i];
        std::string value;
        bool has_value = false;
        // Only arguments starting with "--" are split, so a graph file named "a=b.json" stays
        // whole. The first "=" counts: "--html=x=y.html" gives the value "x=y.html".
        if (option.rfind("--", 0) == 0) {
            if (const std::size_t eq = option.find('='); eq != std::string::npos) {
                value = option.substr(eq + 1);
                option = option.substr(0, eq);
                has_value = true;
            }
        }
        bool needs_value = false;
        for (const std::string& name : with_value) needs_value = needs_value || name == option;
        // `has_value` rather than an empty `value` decides here, so "--html=" counts as having a
        // value and does not consume the next argument.
        if (needs_value && !has_value) {
            if (i + 1 >= arguments.size()) {
                error =
                    Text("plovdex-run::OptionNeedsValue", "the option %1 needs a value", {option});
                return std::nullopt;
            }
            // The next argument is taken whatever it looks like, and the index moves past it so
            // that it is not read as an option. "--checking-level -1" thus reaches ParseLevel with
            // "-1" and is refused there as negative.
            value = arguments[++i];
        } else if (!needs_value && has_value) {
            error =
                Text("plovdex-run::OptionTakesNoValue", "the option %1 takes no value", {option});
            return std::nullopt;
        }

        if (option == "--help" || option == "-h") {
            line.help = true;
        } else if (option == "--kinds") {
            line.kinds = true;
        } else if (option == "--json") {
            line.json = true;
        } else if (option == "--list") {
            // --list, --print and --load add to their lists each time; for the other options with
            // a value the last one given wins.
            line.list.push_back(Selector(value));
        } else if (option == "--print") {
            line.print.push_back(Selector(value));
        } else if (option == "--html") {
            line.html = value;
        } else if (option == "--save") {
            line.save = value;
        } else if (option == "--load") {
            line.load.push_back(value);
        } else if (option == "--lang" || option == "--language") {
            line.language = value;
        } else if (option == "--plugin") {
            line.plugin = value;
        } else if (option == "--checking-level") {
            if (!ParseLevel(value, line.checking_level)) {
                error = Text("plovdex-run::BadCheckingLevel",
                             "the checking level %1 is not a whole number of 0 or more",
                             {Quoted(value)});
                return std::nullopt;
            }
        } else if (option.size() > 1 && option[0] == '-') {
            error = Text("plovdex-run::UnknownOption", "unknown option %1", {option});
            return std::nullopt;
        } else if (line.graph.empty()) {
            line.graph = option;
        } else {
            error = Text("plovdex-run::TwoGraphs",
                         "only one graph file can be run at a time (got %1 and %2)",
                         {Quoted(line.graph), Quoted(option)});
            return std::nullopt;
        }
    }
    // Tested after the loop because --help and --kinds, which need no graph, may stand anywhere
    // among the arguments.
    if (line.graph.empty() && !line.help && !line.kinds) {
        error = Text("plovdex-run::NoGraph", "no graph file given");
        return std::nullopt;
    }
    return line;
}

std::string HelpText() {
    // This text is kept by hand beside the parser: a new option needs an entry here as well, and
    // the default level 1 repeats the initial value of `checking_level`.
    return Text("plovdex-run::Help",
                R"(Usage: plovdex-run [options] GRAPH.json

Runs a graph of rule nodes from a JSON file through the host and shows what every node did:
success or failure, warnings, port validation errors, log lines, and a short description of
each output. The graph is checked as a whole before anything runs. docs/graph-format.md
describes the file; examples/ holds graphs to start from.

Showing results:
  --list NODE[.PORT]    the information window listing of a node's outputs (or one output),
                        as aligned text; may be given more than once
  --html FILE           the same listings (every node's outputs when no --list is given) as
                        one self-contained HTML page
  --print NODE[.PORT]   the print-out of a node's outputs; may be given more than once
  --json                the whole result as JSON on standard output

Keeping results:
  --save FILE           store every node's output objects in FILE
  --load FILE           bring stored outputs back: links in the graph may name them as
                        "node.Port" like outputs of its own nodes

Running:
  --checking-level N    the host's checking level (default 1: failure log lines written,
                        assertions tested; 0: neither)
  --lang LANG           language of messages, such as de or en (default: the environment's);
                        --language LANG is the same
  --plugin PATH         the plug-in library to load (default: lib/libplovdex.so beside the
                        runner's bin directory)
  --kinds               list every node kind with its ports, and every object type
  --help                this text

Exit status: 0 when every node succeeded without messages, 1 when a node failed or
reported a message, 2 for a bad graph or bad usage.

Example:
  plovdex-run --list filter examples/parts/parts.json
)");
}

}  // namespace Zavrel::Runner
