/*
 * Reads the runner's arguments into a CommandLine, or gives one message saying why they cannot be
 * used. ParseCommandLine lets getopt_long split the words, hands each option to Apply, then takes
 * the graph from the operands and makes the checks that need the whole line, such as the format of
 * each output. LanguageOption and JsonOption scan the same arguments for a single option and pass
 * over errors. All three share getopt's global state, so each scan begins with FirstOption and
 * must end before another begins, on one thread at a time.
 */
#include "cli/CommandLine.hpp"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <zavrel/system/Parallel.hpp>

#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

// Identifiers of the options without a short form, above every character getopt can return.
enum OptionId : int {
    // Options with a short form use its letter as their id, so "-q" and "--quiet" arrive in Apply
    // as the same value. A new long-only option goes after kFirstLong, which is itself no option
    // but the bound by which the error messages tell the two sorts apart. It also needs a row in
    // kOptions, a case in Apply and a line in HelpText.
    kHelp = 'h',
    kVersion = 'V',
    kQuiet = 'q',
    kSet = 'D',
    kFirstLong = 0x100,
    kKinds,
    kList,
    kPrint,
    kHtml,
    kHtmlRows,
    kDot,
    kRejects,
    kJson,
    kJsonRows,
    kSave,
    kLoad,
    kCheckingLevel,
    kLang,
    kPlugin,
    kThreads,
    kStrict,
    kTimings,
    kCheck,
    kOutput,
    kFormat,
    kWatch,
    kReuse,
};

// "--lang" and "--language" are one option: getopt_long takes a prefix of both as that option.
constexpr option kOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"kinds", no_argument, nullptr, kKinds},
    {"version", no_argument, nullptr, kVersion},
    {"list", required_argument, nullptr, kList},
    {"print", required_argument, nullptr, kPrint},
    {"html", required_argument, nullptr, kHtml},
    {"html-rows", required_argument, nullptr, kHtmlRows},
    {"dot", required_argument, nullptr, kDot},
    {"rejects", required_argument, nullptr, kRejects},
    {"json", no_argument, nullptr, kJson},
    {"json-rows", required_argument, nullptr, kJsonRows},
    {"save", required_argument, nullptr, kSave},
    {"load", required_argument, nullptr, kLoad},
    {"checking-level", required_argument, nullptr, kCheckingLevel},
    {"lang", required_argument, nullptr, kLang},
    {"language", required_argument, nullptr, kLang},
    {"plugin", required_argument, nullptr, kPlugin},
    {"threads", required_argument, nullptr, kThreads},
    {"strict", no_argument, nullptr, kStrict},
    {"timings", no_argument, nullptr, kTimings},
    {"check", no_argument, nullptr, kCheck},
    {"set", required_argument, nullptr, kSet},
    {"output", required_argument, nullptr, kOutput},
    {"format", required_argument, nullptr, kFormat},
    {"quiet", no_argument, nullptr, kQuiet},
    {"watch", no_argument, nullptr, kWatch},
    {"reuse", required_argument, nullptr, kReuse},
    {nullptr, 0, nullptr, 0},
};
// The leading colon makes getopt_long return ':' for a missing value, where it would otherwise
// return '?' as for an unknown option; ParseCommandLine relies on the difference. The colon after
// D says that -D takes a value.
constexpr const char* kShortOptions = ":hVqD:";

// Splits at the first dot, so "filter.FilteredTable" gives node "filter" and port "FilteredTable",
// and "a.b.c" gives node "a" and port "b.c". Without a dot the port stays empty, which for --list
// and --print means all outputs of the node.
OutputSelector Selector(const std::string& text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos) return {text, ""};
    return {text.substr(0, dot), text.substr(dot + 1)};
}

// A whole number from `minimum` up, in decimal digits only (no sign, no blanks).
std::optional<unsigned long long> WholeNumber(const std::string& text, unsigned long long minimum,
                                              unsigned long long maximum) {
    // The digits are checked first because strtoull is more lenient: it skips leading blanks,
    // takes a sign and turns "-1" into the largest value.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    // strtoull sets errno on overflow but does not clear it on success, so an ERANGE left by an
    // earlier call would refuse a good number. The result alone cannot show an overflow, since it
    // is then the largest unsigned long long, which may equal `maximum`.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value < minimum || value > maximum) return std::nullopt;
    return value;
}

// The long option as the user wrote it, without its value: "--li" of "--li=filter".
std::string WrittenOption(const char* argument) {
    const std::string_view written(argument);
    return std::string(written.substr(0, written.find('=')));
}

// The options whose names start with what was written after "--", for an ambiguous
// abbreviation; getopt_long tells that apart from an unknown option only on its own stderr.
std::vector<std::string> OptionsStartingWith(std::string_view prefix) {
    // For "js" this gives --json and --json-rows. The names come in the order of kOptions.
    std::vector<std::string> names;
    for (const option* o = kOptions; o->name; ++o) {
        if (std::string_view(o->name).substr(0, prefix.size()) == prefix) {
            names.push_back(std::string("--") + o->name);
        }
    }
    return names;
}

// The first row with the id wins, so kLang is named --lang even where --language was written, and
// 'D' is named --set. An id found in no row is taken for a short option's letter.
std::string OptionName(int id) {
    for (const option* o = kOptions; o->name; ++o) {
        if (o->val == id) return std::string("--") + o->name;
    }
    return std::string("-") + static_cast<char>(id);
}

std::string NotUnderstood(const char* argument, int optopt_value) {
    if (optopt_value != 0) {
        // A long option given a value it does not take ("--json=1") reports its id; a short
        // option that does not exist reports its letter.
        if (optopt_value >= kFirstLong) {
            return Text("plovdex-run::OptionTakesNoValue", "the option %1 takes no value",
                        {OptionName(optopt_value)});
        }
        return Text("plovdex-run::UnknownOption", "unknown option %1",
                    {std::string("-") + static_cast<char>(optopt_value)});
    }
    // With optopt at zero, getopt_long matched the word to no single long option, so the word
    // itself is looked at. Two or more candidates mean an ambiguous abbreviation, none an unknown
    // name.
    const std::string written = WrittenOption(argument);
    const std::vector<std::string> candidates =
        written.size() > 2 ? OptionsStartingWith(std::string_view(written).substr(2))
                           : std::vector<std::string>();
    if (candidates.size() > 1) {
        std::string names;
        for (const std::string& name : candidates) names += (names.empty() ? "" : ", ") + name;
        return Text("plovdex-run::AmbiguousOption", "the option %1 is ambiguous: it may be %2",
                    {written, names});
    }
    return Text("plovdex-run::UnknownOption", "unknown option %1", {written});
}

// The cast is needed because isalpha is undefined for negative values, which a plain char can hold
// for bytes above 127.
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }

// A variable's name as a file name's $NAME writes it: letters, digits and underscores, not
// starting with a digit.
bool IsVariableName(std::string_view name) {
    if (name.empty() || !IsNameStart(name.front())) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c));
    });
}

std::optional<NameValue> ReadNameValue(const std::string& value, std::string& error) {
    // The first '=' separates the two, so "A=b=c" sets A to "b=c", and "A=" is accepted with an
    // empty value. Without any '=' the name is the whole text and could pass as a valid name,
    // hence the separate test for npos.
    const std::size_t equals = value.find('=');
    const std::string name = value.substr(0, equals);
    if (equals == std::string::npos || !IsVariableName(name)) {
        error = Text("plovdex-run::BadSet",
                     "the value %1 of --set is not NAME=VALUE with a NAME of letters, digits and "
                     "underscores",
                     {Quoted(value)});
        return std::nullopt;
    }
    return NameValue{name, value.substr(equals + 1)};
}

// Matches lower case only: "--format CSV" is refused, while a file ending in .CSV is accepted
// because FormatOfName lowers the ending before it asks here.
std::optional<TableFormat> FormatNamed(std::string_view name) {
    if (name == "csv") return TableFormat::Csv;
    if (name == "tsv") return TableFormat::Tsv;
    if (name == "json") return TableFormat::Json;
    return std::nullopt;
}

// The format a file's ending names, any letter case, as Write Table reads it (.tab is TSV).
std::optional<TableFormat> FormatOfName(const std::string& file) {
    const std::size_t dot = file.rfind('.');
    // A dot before the last slash belongs to a folder: "out.d/table" has no ending. A name that
    // ends in a dot gives an empty ending, which FormatNamed does not know.
    if (dot == std::string::npos || file.find('/', dot) != std::string::npos) return std::nullopt;
    std::string ending = file.substr(dot + 1);
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == "tab" ? std::optional(TableFormat::Tsv) : FormatNamed(ending);
}

// "NODE.PORT" or "NODE.PORT=FILE".
std::optional<OutputRequest> ReadOutputRequest(const std::string& value, std::string& error) {
    // The '=' is looked for only after the first dot, so a node's name may contain one:
    // "a=b.Port=x.csv" gives node "a=b", port "Port" and file "x.csv". Without a dot the search
    // starts at npos and finds nothing, the port stays empty and the request is refused below.
    const std::size_t equals = value.find('=', value.find('.'));
    OutputRequest request;
    request.output = Selector(value.substr(0, equals));
    // Without '=' the file keeps the value an OutputRequest starts with. "NODE.PORT=" sets it to
    // empty and is refused.
    if (equals != std::string::npos) request.file = value.substr(equals + 1);
    if (request.output.node.empty() || request.output.port.empty() || request.file.empty()) {
        error = Text("plovdex-run::BadOutput",
                     "the value %1 of --output is not NODE.PORT or NODE.PORT=FILE (- or no FILE "
                     "for the standard output)",
                     {Quoted(value)});
        return std::nullopt;
    }
    return request;
}

// Each --output without a format of its own takes --format, else its file's ending, else
// (the standard output) CSV; a file whose ending names no format needs --format.
bool ChooseFormats(std::optional<TableFormat> format, CommandLine& line, std::string& error) {
    // Runs after all options are read, so --format counts for an --output written before it as
    // well. It also overrides the file's ending: with --format csv, "x.json" is written as CSV.
    for (OutputRequest& request : line.outputs) {
        if (format) {
            request.format = *format;
        } else if (request.file == "-") {
            request.format = TableFormat::Csv;
        } else if (const std::optional<TableFormat> named = FormatOfName(request.file)) {
            request.format = *named;
        } else {
            error = Text("plovdex-run::OutputFormatUnknown",
                         "the file %1 of --output ends in none of .csv, .tsv, .tab and .json; "
                         "name the format with --format csv, tsv or json",
                         {Quoted(request.file)});
            return false;
        }
    }
    return true;
}

// The options whose whole value is a file name that may not be empty. --output is not among them,
// since ReadOutputRequest tests the file part itself.
bool NeedsFileName(int id) {
    return id == kHtml || id == kDot || id == kRejects || id == kSave || id == kLoad ||
           id == kReuse;
}

// Applies one recognised option to `line`; false with `error` set when its value is unusable.
bool Apply(int id, const std::string& value, CommandLine& line, std::optional<TableFormat>& format,
           std::string& error) {
    // Only these ids may be tested for an empty value here, because options that take no value
    // also arrive with an empty string.
    if (NeedsFileName(id) && value.empty()) {
        error =
            Text("plovdex-run::EmptyFileName",
                 "the option %1 needs a file name, and the one given is empty", {OptionName(id)});
        return false;
    }
    // Reads `value` into `target`, which keeps its old number when the value is refused. The limit
    // of SIZE_MAX makes the cast below lossless.
    const auto count = [&](std::size_t& target, unsigned long long minimum) {
        const std::optional<unsigned long long> number = WholeNumber(value, minimum, SIZE_MAX);
        if (!number) {
            error = Text("plovdex-run::BadCount",
                         "the value %1 of %2 is not a whole number of %3 "
                         "or more",
                         {Quoted(value), OptionName(id), std::to_string(minimum)});
            return false;
        }
        target = static_cast<std::size_t>(*number);
        return true;
    };
    // When an option is repeated, the last value replaces the earlier one, except for --list,
    // --print, --load, --set and --output, which are collected in the order written. The default
    // case accepts an id without complaint, so an option with a row in kOptions but no case here
    // would have no effect.
    switch (id) {
        case kHelp:
            line.help = true;
            return true;
        case kKinds:
            line.kinds = true;
            return true;
        case kVersion:
            line.version = true;
            return true;
        case kList:
            line.list.push_back(Selector(value));
            return true;
        case kPrint:
            line.print.push_back(Selector(value));
            return true;
        case kHtml:
            line.html = value;
            return true;
        case kHtmlRows:
            return count(line.html_rows, 0);
        case kDot:
            line.dot = value;
            return true;
        case kRejects:
            line.rejects = value;
            return true;
        case kJson:
            line.json = true;
            return true;
        case kJsonRows:
            return count(line.json_rows, 0);
        case kSave:
            line.save = value;
            return true;
        case kLoad:
            line.load.push_back(value);
            return true;
        case kLang:
            line.language = value;
            return true;
        case kPlugin:
            line.plugin = value;
            return true;
        case kThreads: {
            // The number is stored before it is compared with the host's limit. With a limit of
            // 64, "64" passes and "65" is refused; the stored 65 does no harm, as ParseCommandLine
            // gives no CommandLine after an error.
            if (!count(line.threads, 1)) return false;
            const std::size_t most = System::Parallel::MostThreads();
            if (most >= line.threads) return true;
            error = Text("plovdex-run::TooManyThreads",
                         "the value %1 of --threads is more threads than the host runs; give a "
                         "number from 1 to %2",
                         {Quoted(value), std::to_string(most)});
            return false;
        }
        case kStrict:
            line.strict = true;
            return true;
        case kTimings:
            line.timings = true;
            return true;
        case kCheck:
            line.check = true;
            return true;
        case kWatch:
            line.watch = true;
            return true;
        case kReuse:
            line.reuse = value;
            return true;
        case kQuiet:
            line.quiet = true;
            return true;
        case kSet: {
            std::optional<NameValue> set = ReadNameValue(value, error);
            // Moving the pair out leaves the optional engaged, so has_value() below still tells
            // whether the reading succeeded. The message for a refusal was set by ReadNameValue.
            if (set) line.set.push_back(std::move(*set));
            return set.has_value();
        }
        case kOutput: {
            std::optional<OutputRequest> request = ReadOutputRequest(value, error);
            if (request) line.outputs.push_back(std::move(*request));
            return request.has_value();
        }
        case kFormat:
            // Kept outside `line` until all options are read, when ChooseFormats gives it to the
            // outputs. An unknown name also clears a format set before, but the parse ends there.
            format = FormatNamed(value);
            if (!format) {
                error = Text("plovdex-run::BadFormat", "the format %1 is none of csv, tsv and json",
                             {Quoted(value)});
            }
            return format.has_value();
        case kCheckingLevel: {
            // The upper bound is INT_MAX so that the cast to int below keeps the value; with a
            // 32-bit int, 2147483648 is refused.
            const std::optional<unsigned long long> level = WholeNumber(value, 0, INT_MAX);
            if (!level) {
                error = Text("plovdex-run::BadCheckingLevel",
                             "the checking level %1 is not a whole number of 0 or more",
                             {Quoted(value)});
                return false;
            }
            line.checking_level = static_cast<int>(*level);
            return true;
        }
        default:
            break;
    }
    return true;
}

// The arguments as getopt_long wants them: a program name first, writable words (it permutes
// them, so it gets copies) and a null at the end.
class ArgumentVector {
public:
    // The pointers are taken only once all words are in place, since a growing vector would move
    // its strings, and a short string's characters may lie inside the string object. For the same
    // reason `m_words` must not change afterwards, and an ArgumentVector must not be copied: the
    // copy's pointers would still lead to the words of the first.
    explicit ArgumentVector(const std::vector<std::string>& arguments) {
        m_words.reserve(arguments.size() + 1);
        m_words.emplace_back("plovdex-run");
        m_words.insert(m_words.end(), arguments.begin(), arguments.end());
        for (std::string& word : m_words) m_argv.push_back(word.data());
        m_argv.push_back(nullptr);
    }
    // Counts the program name but not the closing null.
    int argc() const { return static_cast<int>(m_words.size()); }
    char** argv() { return m_argv.data(); }

private:
    std::vector<std::string> m_words;
    std::vector<char*> m_argv;
};

// The next option of `args`, as getopt_long gives it.
int NextOption(ArgumentVector& args) {
    // Sets the globals optarg, optind and optopt. optarg points into the words of `args`, so it
    // must be copied if it is to outlast them.
    return getopt_long(args.argc(), args.argv(), kShortOptions, kOptions, nullptr);
}

// The first option of `args`, getopt_long's reading started afresh.
int FirstOption(ArgumentVector& args) {
    // An earlier scan may have stopped in the middle of the arguments, as ParseCommandLine does at
    // its first error; without the reset the next scan would go on from there, in words that are
    // gone.
    opterr = 0;  // our messages, in the user's language, instead of getopt's
    optind = 0;  // start afresh: glibc's full reinitialisation
    return NextOption(args);
}

}  // namespace

// Long names only, in the order of kOptions, with --lang and --language both listed.
std::vector<std::string> OptionNames() {
    std::vector<std::string> names;
    for (const option* o = kOptions; o->name; ++o) names.push_back(std::string("--") + o->name);
    return names;
}

// Errors are stepped over, so "--bogus --lang de" still gives "de" and the message about --bogus
// can be made in that language. The last --lang wins, as in ParseCommandLine, and without one the
// result is empty.
std::string LanguageOption(const std::vector<std::string>& arguments) {
    ArgumentVector args(arguments);
    std::string language;
    for (int id = FirstOption(args); id != -1; id = NextOption(args)) {
        if (id == kLang && optarg != nullptr) language = optarg;
    }
    return language;
}

// Reads on past errors like LanguageOption, so that a request for JSON is seen even in arguments
// that ParseCommandLine refuses.
bool JsonOption(const std::vector<std::string>& arguments) {
    ArgumentVector args(arguments);
    bool json = false;
    for (int id = FirstOption(args); id != -1; id = NextOption(args)) json = json || id == kJson;
    return json;
}

// Stops at the first error, with `error` set and no CommandLine given. The order of the checks
// decides which message a line with several mistakes gets: options from left to right, then the
// operands, a missing graph, the output formats and last --watch.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& error) {
    ArgumentVector args(arguments);
    char** argv = args.argv();
    const int argc = args.argc();
    CommandLine line;
    std::optional<TableFormat> format;
    for (int id = FirstOption(args); id != -1; id = NextOption(args)) {
        if (id == '?') {
            // getopt_long has stepped past the word it could not take.
            error = NotUnderstood(argv[optind - 1], optopt);
            return std::nullopt;
        }
        if (id == ':') {
            error =
                Text("plovdex-run::OptionNeedsValue", "the option %1 needs a value",
                     {optopt >= kFirstLong ? OptionName(optopt) : WrittenOption(argv[optind - 1])});
            return std::nullopt;
        }
        // optarg is null for an option without a value, and a std::string must not be made from a
        // null pointer.
        if (!Apply(id, optarg ? std::string(optarg) : std::string(), line, format, error)) {
            return std::nullopt;
        }
    }
    // getopt_long moves operands behind the options as it goes, so "a.json -q" is read like "-q
    // a.json" and what remains from optind on are operands, including any after "--".
    for (int i = optind; i < argc; ++i) {
        const std::string operand = argv[i];
        // An empty `line.graph` means that no operand was seen yet, so an empty operand has to be
        // refused here; stored, it would let a second graph through unnoticed.
        if (operand.empty()) {
            error = Text("plovdex-run::EmptyGraphName",
                         "the graph file name is empty; name the graph file to run");
            return std::nullopt;
        }
        if (!line.graph.empty()) {
            error = Text("plovdex-run::TwoGraphs",
                         "only one graph file can be run at a time (got %1 and %2)",
                         {Quoted(line.graph), Quoted(operand)});
            return std::nullopt;
        }
        line.graph = operand;
    }
    // These three options do without a graph. An operand given with them is still kept in
    // `line.graph`, which is where the KIND of --kinds ends up.
    if (line.graph.empty() && !line.help && !line.kinds && !line.version) {
        error = Text("plovdex-run::NoGraph", "no graph file given");
        return std::nullopt;
    }
    if (!ChooseFormats(format, line, error)) return std::nullopt;
    // Tested after the loop because it joins the operand with two options that may come in either
    // order.
    if (line.watch && (line.graph == "-" || line.check)) {
        error = Text("plovdex-run::WatchWhat",
                     "--watch needs a graph file to watch, and a run to make again: not the "
                     "standard input, nor --check");
        return std::nullopt;
    }
    return line;
}

std::string HelpText() {
    // The option list and the defaults are written out by hand, apart from kOptions, and must be
    // kept in step with it. The raw string ends at the first closing parenthesis followed directly
    // by a double quote, so the text must not contain that pair.
    return Text("plovdex-run::Help",
                R"(Usage: plovdex-run [options] GRAPH.json
       plovdex-run [options] -      (the graph from the standard input)

Runs a graph of rule nodes from a JSON file through the host and shows what every node did:
success or failure, warnings, port validation errors, log lines, notes on what may not be
what was meant, and a short description of each output. The graph is checked as a whole
before anything runs. graph-format.md among the documents of plovdex (share/doc/plovdex
when installed, docs/ in its sources) describes the file, and examples/ beside it holds
graphs to start from; man plovdex-run tells more (in the sources:
man -l docs/plovdex-run.1).

Showing results:
  --list NODE[.PORT]    the information window listing of a node's outputs (or one output),
                        as aligned text; may be given more than once
  --print NODE[.PORT]   the print-out of a node's outputs; may be given more than once
  --html FILE           the run as one self-contained HTML page: the graph drawn, every
                        node's status, messages and outputs
  --html-rows N         rows of each table listing on the page (default 1000; 0 for all)
  --dot FILE            the graph in Graphviz DOT
  --rejects FILE        every suspect row of every Read Table (ragged, a split quote, read
                        as ISO-8859-1, a replaced UTF-16 unit) with its file, line, byte,
                        column and text, as CSV, or JSON lines for a name ending in .jsonl
  --json                the whole result as JSON on standard output
  --json-rows N         rows of each table in --json (default 1000; 0 for all)
  --timings             each node's time in the report
  --output NODE.PORT[=FILE]
                        write a table output to FILE (- or none: the standard output, and
                        the report goes to the standard error); may be given more than once
  --format FORMAT       csv, tsv or json for every --output (default: by the file's ending,
                        .csv, .tsv, .tab or .json; CSV on the standard output)
  -q, --quiet           only errors and the results asked for: no report unless --json,
                        --list, --print or --output asks for one

Keeping results:
  --save FILE           store every node's output objects in FILE
  --load FILE           bring stored outputs back: links in the graph may name them as
                        "node.Port" like outputs of its own nodes
  --reuse FILE          take again the results stored in FILE by a run before, of the nodes
                        whose kind, inputs and files read are unchanged, and store this
                        run's results there for the next

Running:
  --check               check the graph and the files it reads and writes, run nothing
  -D, --set NAME=VALUE  $NAME and ${NAME} in the graph's file names stand for VALUE (before
                        the environment's NAME); may be given more than once
  --watch               run, then wait for a change to the graph file or a file the run
                        read, and run again only the nodes the change touched; the report
                        and the files asked for are made again after each run; Ctrl+C ends
                        (exit status 130)
  --checking-level N    the host's checking level (default 1: failure log lines written,
                        assertions tested; 0: neither)
  --strict              end with exit status 1 when the run gave any note
  --threads N           threads for the work of a node (default: PLOVDEX_THREADS, else
                        one per processor)
  --lang LANG           language of messages, such as de or en (default: the environment's);
                        --language LANG is the same
  --plugin PATH         the plug-in library to load (default: libplovdex.so.0.1 in the
                        library directory beside the runner's bin directory)
  --kinds [KIND]        list every node kind with its ports, and every object type (with
                        KIND, that kind alone; with --json, as JSON)
  -V, --version         the versions of the runner, the host, the plug-in and their libraries
  -h, --help            this text

Options may be abbreviated while they stay unambiguous, and take their value as --opt VALUE
or --opt=VALUE; -- ends the options, for a graph file whose name starts with a dash.

Environment:
  PLOVDEX_INPUT_LIMIT   the most a graph file or a --load file may hold (default 1G: a
                        number of bytes, or of K, M or G); a larger one is refused

Exit status:
  0  every node succeeded without messages (and, with --strict, without notes)
  1  a node failed, was not run, or reported a message (with --strict, also a note)
  2  a bad graph or bad usage (with --check, a file the graph reads or a folder it writes
     into that is not there), results that could not be written in full (standard output,
     --save, --html, --dot, --output), or too little memory for the run (the message says
     what it was doing)
  A reader of the standard output that stops early (plovdex-run ... | head) ends the report
  quietly: the files are still written, and the status is the run's. Ended by SIGINT,
  SIGTERM or SIGHUP, the runner removes the files it had not finished and ends by that
  signal (a shell shows 128 and its number: 130, 143, 129).

Examples:
  plovdex-run --list filter examples/parts/parts.json
  plovdex-run -q --output filter.FilteredTable=cheap.csv examples/parts/parts.json
)");
}

}  // namespace Zavrel::Runner
