#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Zavrel::Runner {

/// A node, or one output port of it: "filter" or "filter.FilteredTable".
struct OutputSelector {
    std::string node;
    std::string port;  // empty: every output of the node
};

/// How --output writes a table.
enum class TableFormat { ByName, Csv, Tsv, Json };

/// One --output: the table of NODE.PORT, written to `file` ("-" for the standard output).
struct OutputRequest {
    OutputSelector output;
    std::string file = "-";
    TableFormat format = TableFormat::ByName;  // ByName: by the file's ending, else CSV
};

/// One --set NAME=VALUE.
struct NameValue {
    std::string name;
    std::string value;
};

struct CommandLine {
    std::string graph;  // "-": the standard input
    std::vector<OutputSelector> list;
    std::vector<OutputSelector> print;
    std::string html;
    std::size_t html_rows = 1000;  // rows per listing on the page; 0 for all
    std::string rejects;           // every suspect row of the Read Tables (CSV or JSON lines)
    std::string dot;               // the graph in Graphviz DOT
    bool json = false;
    std::size_t json_rows = 1000;  // rows per table in --json; 0 for all
    std::string save;
    std::vector<std::string> load;
    int checking_level = 1;
    std::string language;
    std::string plugin;
    std::size_t threads = 0;  // 0: the host's default (PLOVDEX_THREADS, else the hardware's)
    bool strict = false;      // a note ends the run with exit status 1
    bool timings = false;     // each node's time in the text report
    bool watch = false;       // run again whenever the graph or a file it read changes
    std::string reuse;        // results taken again from, and stored for the next run in
    bool kinds = false;
    bool help = false;
    bool version = false;
    bool check = false;                  // validate the graph and its files, run nothing
    bool quiet = false;                  // no report on the standard output unless asked for
    std::vector<NameValue> set;          // values of $NAME in file names, before the environment
    std::vector<OutputRequest> outputs;  // tables written as CSV, TSV or JSON
};

/// Reads the arguments (without the program name) the GNU way: options and the graph file in
/// any order, "--opt=value" or "--opt value", unambiguous abbreviations of long options, and
/// "--" before a graph file whose name starts with a dash ("-" alone is the standard input).
/// A --format applies to the --output options after it. On a mistake, says what is wrong in
/// `error` and gives nothing. A --threads count is checked against the most the host runs.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& error);

/// The value of the last --lang (or --language) among the arguments, or "": read even where
/// the arguments hold a mistake, so that the mistake can be said in that language.
std::string LanguageOption(const std::vector<std::string>& arguments);

/// Whether --json is among the arguments, read even where they hold a mistake, so that the
/// mistake can be said as JSON.
bool JsonOption(const std::vector<std::string>& arguments);

/// Every long option, as "--name", in the order of the option table: what the help text, the
/// manual page and the shell completion must all describe.
std::vector<std::string> OptionNames();

/// The text of --help.
std::string HelpText();

}  // namespace Zavrel::Runner
