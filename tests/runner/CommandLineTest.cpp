// Reading the command line: GNU conventions, and every mistake said in words the user can act on.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <plovdex_test/CaseNames.hpp>
#include <plovdex_test/FileBytes.hpp>
#include <string>
#include <vector>

#include "cli/CommandLine.hpp"

namespace Zavrel::Runner {
namespace {

// Feeds lists of arguments to ParseCommandLine and LanguageOption and compares what comes back,
// case by case. An accepted case carries a function that inspects the parsed CommandLine, while a
// refused one carries the message the error string must hold. LanguageOption has a suite of its
// own because it must answer even for arguments that ParseCommandLine refuses. The last suite
// takes the names OptionNames gives and looks for them in the help text, the manual page and the
// bash completion. Cases are data, so a new one is an entry in a Values list and needs no new test
// body.
struct Accepted {
    const char* name;
    // The program's own name is not among them: {"g.json"} alone must give a command line whose
    // graph is "g.json".
    std::vector<std::string> arguments;
    // Runs last in the test body, so an ASSERT inside it that leaves the function early skips
    // nothing but the rest of this case's own checks.
    std::function<void(const CommandLine&)> check;
};

class CommandLineAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(CommandLineAccepts, ReadsWhatWasMeant) {
    // Filled by the parser when it refuses; it is printed below, so a case that fails shows the
    // parser's reason.
    std::string error;
    const std::optional<CommandLine> line = ParseCommandLine(GetParam().arguments, error);
    // An ASSERT, because the next line dereferences the optional and must not be reached without a
    // value.
    ASSERT_TRUE(line) << error;
    GetParam().check(*line);
}

// Nearly all the lists name a graph, often just "g", because arguments without one are refused
// unless an option such as --kinds or --help makes it needless.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineAccepts,
    testing::Values(Accepted{"graph_only",
                             {"g.json"},
                             [](const CommandLine& l) {
                                 EXPECT_EQ(l.graph, "g.json");
                                 // Only the graph is given, so this and the next two are the
                                 // defaults. The 0 threads can come from nowhere else: "--threads
                                 // 0" written out is refused.
                                 EXPECT_EQ(l.checking_level, 1);
                                 EXPECT_EQ(l.html_rows, 1000u);
                                 EXPECT_EQ(l.threads, 0u);
                             }},
                    Accepted{"options_after_the_graph",
                             {"g.json", "--json", "--list", "f"},
                             [](const CommandLine& l) {
                                 // An argument without a dash is the graph wherever it stands; the
                                 // options after it are still read as options.
                                 EXPECT_EQ(l.graph, "g.json");
                                 EXPECT_TRUE(l.json);
                                 // The size is asserted before the element is read, here and
                                 // below, so that a list that came out empty ends the check and is
                                 // not indexed.
                                 ASSERT_EQ(l.list.size(), 1u);
                                 // "f" has no dot, so all of it is the node. The value is the
                                 // argument after the option, which is why "f" is not taken for a
                                 // second graph.
                                 EXPECT_EQ(l.list[0].node, "f");
                             }},
                    Accepted{"value_after_equals",
                             {"--list=filter.FilteredTable", "g.json"},
                             [](const CommandLine& l) {
                                 ASSERT_EQ(l.list.size(), 1u);
                                 // The value is split at the dot: "filter.FilteredTable" gives the
                                 // node "filter" and the port "FilteredTable".
                                 EXPECT_EQ(l.list[0].node, "filter");
                                 EXPECT_EQ(l.list[0].port, "FilteredTable");
                             }},
                    Accepted{"value_holding_equals",
                             {"--save=a=b.json", "g.json"},
                             [](const CommandLine& l) { EXPECT_EQ(l.save, "a=b.json"); }},
                    // "--che" was one since --check came: "--checki" still is.
                    Accepted{"unambiguous_abbreviations",
                             {"--checki", "0", "--ki", "--pri=n"},
                             [](const CommandLine& l) {
                                 // An abbreviation takes its value just as the whole name does:
                                 // "0" is the next argument here, and "n" follows the equals sign
                                 // of "--pri=n".
                                 EXPECT_EQ(l.checking_level, 0);
                                 // There is no graph in this list and it is accepted all the same,
                                 // whereas "--json" alone is refused for lack of one.
                                 EXPECT_TRUE(l.kinds);
                                 ASSERT_EQ(l.print.size(), 1u);
                             }},
                    // "--lang" is a whole name and a prefix of "--language": the whole name wins,
                    // and a prefix of both is still one option.
                    Accepted{"lang_and_language",
                             {"--lan", "de", "--language=en", "--lang", "fr", "g"},
                             [](const CommandLine& l) { EXPECT_EQ(l.language, "fr"); }},
                    Accepted{"double_dash_before_a_dashed_graph",
                             {"--json", "--", "-x.json"},
                             [](const CommandLine& l) {
                                 // The "--" ends the options, so a leading dash means nothing
                                 // after it. Before it, an argument such as "-x" is refused as an
                                 // unknown option.
                                 EXPECT_EQ(l.graph, "-x.json");
                                 EXPECT_TRUE(l.json);
                             }},
                    Accepted{"repeated_list_options_keep_their_order",
                             {"--list", "a", "--list", "b.P", "g"},
                             [](const CommandLine& l) {
                                 ASSERT_EQ(l.list.size(), 2u);
                                 EXPECT_EQ(l.list[0].node, "a");
                                 // The second entry comes from "b.P". Were the options gathered in
                                 // another order, this port would be found at index 0.
                                 EXPECT_EQ(l.list[1].port, "P");
                             }},
                    Accepted{"counts",
                             {"--html-rows", "0", "--json-rows=25", "--threads", "4", "g"},
                             [](const CommandLine& l) {
                                 // Zero rows is a valid count, unlike zero threads; the lower
                                 // bound belongs to the option and not to the reading of numbers.
                                 EXPECT_EQ(l.html_rows, 0u);
                                 EXPECT_EQ(l.json_rows, 25u);
                                 EXPECT_EQ(l.threads, 4u);
                             }},
                    Accepted{"switches",
                             {"--strict", "--timings", "g"},
                             [](const CommandLine& l) {
                                 // Switches take no value. If --timings took the next argument,
                                 // "g" would be gone and the parse would fail for want of a graph.
                                 EXPECT_TRUE(l.strict);
                                 EXPECT_TRUE(l.timings);
                             }},
                    Accepted{"help_and_version_need_no_graph",
                             {"-h", "--version"},
                             [](const CommandLine& l) {
                                 EXPECT_TRUE(l.help);
                                 EXPECT_TRUE(l.version);
                                 // The graph may be empty only because help or version was asked
                                 // for, so code that uses it has to deal with those two first.
                                 EXPECT_TRUE(l.graph.empty());
                             }},
                    Accepted{"a_lone_dash_is_a_graph_name",
                             {"-"},
                             [](const CommandLine& l) { EXPECT_EQ(l.graph, "-"); }},
                    Accepted{"short_forms",
                             {"-V", "-q", "-DA=1", "-D", "B=x=y", "g"},
                             [](const CommandLine& l) {
                                 EXPECT_TRUE(l.version);
                                 EXPECT_TRUE(l.quiet);
                                 // The value of a short option may be attached, as in "-DA=1", or
                                 // be the next argument, as in "-D" and "B=x=y". Both add to the
                                 // same list as --set, in the order given.
                                 ASSERT_EQ(l.set.size(), 2u);
                                 EXPECT_EQ(l.set[0].name, "A");
                                 EXPECT_EQ(l.set[0].value, "1");
                                 // The first "=" ends the name; the value may hold more.
                                 EXPECT_EQ(l.set[1].name, "B");
                                 EXPECT_EQ(l.set[1].value, "x=y");
                             }},
                    Accepted{"set_with_an_empty_value",
                             {"--set=_DIR2=", "--check", "g"},
                             [](const CommandLine& l) {
                                 ASSERT_EQ(l.set.size(), 1u);
                                 // A name may start with an underscore and hold digits later on;
                                 // "1X", which starts with a digit, is refused below.
                                 EXPECT_EQ(l.set[0].name, "_DIR2");
                                 // The equals sign is what makes this valid: "_DIR2=" sets an
                                 // empty value, while a bare "DATA" is refused.
                                 EXPECT_EQ(l.set[0].value, "");
                                 // "--check" is also the beginning of "--checking-level", yet the
                                 // whole name wins. Otherwise "g" would be read as a level and
                                 // refused.
                                 EXPECT_TRUE(l.check);
                             }},
                    // The file's ending chooses the format, in any letter case; the standard
                    // output gets CSV; --format wins over both, wherever it stands.
                    Accepted{"output_formats",
                             {"--output", "a.T", "--output=b.T=x.TSV", "--output", "c.T=y.Json",
                              "--output", "d.T=-", "--output", "e.T=d.v1/z.tab", "g"},
                             [](const CommandLine& l) {
                                 ASSERT_EQ(l.outputs.size(), 5u);
                                 EXPECT_EQ(l.outputs[0].output.node, "a");
                                 EXPECT_EQ(l.outputs[0].output.port, "T");
                                 // "a.T" names no file. The parser fills in "-", so the standard
                                 // output has one spelling whether it was written out, as for
                                 // "d.T=-", or left out.
                                 EXPECT_EQ(l.outputs[0].file, "-");
                                 EXPECT_EQ(l.outputs[0].format, TableFormat::Csv);
                                 // The first equals sign parts the output from its file:
                                 // "b.T=x.TSV" is port T of node b, written to "x.TSV".
                                 EXPECT_EQ(l.outputs[1].file, "x.TSV");
                                 EXPECT_EQ(l.outputs[1].format, TableFormat::Tsv);
                                 EXPECT_EQ(l.outputs[2].format, TableFormat::Json);
                                 EXPECT_EQ(l.outputs[3].file, "-");
                                 EXPECT_EQ(l.outputs[3].format, TableFormat::Csv);
                                 // The ending is that of the file's own name: "d.v1/z.tab" ends in
                                 // ".tab", and the dot in the folder's name does not count. Both
                                 // .tab and .tsv mean Tsv.
                                 EXPECT_EQ(l.outputs[4].format, TableFormat::Tsv);
                             }},
                    Accepted{"format_over_the_ending",
                             {"--output", "a.T=x.csv", "--output", "b.T=noending", "g", "--format",
                              "json"},
                             [](const CommandLine& l) {
                                 ASSERT_EQ(l.outputs.size(), 2u);
                                 // --format is the last argument here and still governs the
                                 // outputs before it, so no format can be final until all the
                                 // arguments are read. By its ending "x.csv" would be Csv.
                                 EXPECT_EQ(l.outputs[0].format, TableFormat::Json);
                                 // "noending" is accepted only thanks to --format; a file whose
                                 // ending is not known is refused without it.
                                 EXPECT_EQ(l.outputs[1].format, TableFormat::Json);
                             }},
                    Accepted{"kinds_with_a_kind",
                             {"--kinds", "ReadTable"},
                             [](const CommandLine& l) {
                                 // --kinds is a switch and does not take "ReadTable" as its value.
                                 // The word is read like a graph's name, so with --kinds set the
                                 // graph field holds a kind.
                                 EXPECT_TRUE(l.kinds);
                                 EXPECT_EQ(l.graph, "ReadTable");
                             }}),
    PlovdexTest::NameByName());

struct Refused {
    const char* name;
    std::vector<std::string> arguments;
    // Compared as a whole and not searched for a part, so any change to a message's wording has to
    // be made here too.
    const char* error;
};

class CommandLineRefuses : public testing::TestWithParam<Refused> {};

TEST_P(CommandLineRefuses, SayingWhy) {
    std::string error;
    // An EXPECT, so that the message is compared even when the arguments were wrongly accepted.
    EXPECT_FALSE(ParseCommandLine(GetParam().arguments, error));
    EXPECT_EQ(error, GetParam().error);
}

// Messages give an option's whole name even when it was abbreviated: "--pl" is answered with
// --plugin. "--l" is refused although "--lan" is accepted, since it fits --list and --load besides
// the two names of the language. An empty argument counts as a graph with an empty name and has
// its own message, apart from that for no graph at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRefuses,
    testing::Values(
        Refused{"unknown_long", {"--lsit", "f", "g"}, "unknown option --lsit"},
        Refused{"unknown_long_with_value", {"--nope=3", "g"}, "unknown option --nope"},
        Refused{"unknown_short", {"-x", "g"}, "unknown option -x"},
        Refused{"ambiguous",
                {"--l", "x", "g"},
                "the option --l is ambiguous: it may be --list, --load, --lang, --language"},
        Refused{"ambiguous_with_value",
                {"--h=3", "g"},
                "the option --h is ambiguous: it may be --help, --html, --html-rows"},
        Refused{"check_or_checking_level",
                {"--che", "0", "g"},
                "the option --che is ambiguous: it may be --checking-level, --check"},
        Refused{"missing_value_at_the_end", {"g", "--list"}, "the option --list needs a value"},
        Refused{
            "missing_value_of_an_abbreviation", {"g", "--pl"}, "the option --plugin needs a value"},
        Refused{"value_to_a_switch", {"--json=yes", "g"}, "the option --json takes no value"},
        Refused{"bad_checking_level",
                {"--checking-level", "high", "g"},
                "the checking level 'high' is not a whole number of 0 or more"},
        Refused{"negative_checking_level",
                {"--checking-level=-1", "g"},
                "the checking level '-1' is not a whole number of 0 or more"},
        Refused{"zero_threads",
                {"--threads", "0", "g"},
                "the value '0' of --threads is not a whole number of 1 or more"},
        // The host would run fewer, and the run would not say so.
        Refused{"more_threads_than_the_host_runs",
                {"--threads", "99999", "g"},
                "the value '99999' of --threads is more threads than the host runs; give a "
                "number from 1 to 4096"},
        Refused{"signed_rows",
                {"--html-rows", "+5", "g"},
                "the value '+5' of --html-rows is not a whole number of 0 or more"},
        Refused{"empty_save",
                {"--save", "", "g"},
                "the option --save needs a file name, and the one given is empty"},
        Refused{"empty_html",
                {"--html=", "g"},
                "the option --html needs a file name, and the one given is empty"},
        Refused{"empty_load",
                {"--load", "", "g"},
                "the option --load needs a file name, and the one given is empty"},
        Refused{"empty_dot",
                {"--dot", "", "g"},
                "the option --dot needs a file name, and the one given is empty"},
        Refused{"empty_graph", {""}, "the graph file name is empty; name the graph file to run"},
        Refused{"set_without_equals",
                {"--set", "DATA", "g"},
                "the value 'DATA' of --set is not NAME=VALUE with a NAME of letters, digits and "
                "underscores"},
        Refused{"set_of_no_variable_name",
                {"-D", "1X=a", "g"},
                "the value '1X=a' of --set is not NAME=VALUE with a NAME of letters, digits and "
                "underscores"},
        Refused{"output_without_a_port",
                {"--output", "read", "g"},
                "the value 'read' of --output is not NODE.PORT or NODE.PORT=FILE (- or no FILE "
                "for the standard output)"},
        Refused{"output_with_an_empty_file",
                {"--output", "read.Table=", "g"},
                "the value 'read.Table=' of --output is not NODE.PORT or NODE.PORT=FILE (- or no "
                "FILE for the standard output)"},
        Refused{"output_of_no_known_ending",
                {"--output", "read.Table=t.txt", "g"},
                "the file 't.txt' of --output ends in none of .csv, .tsv, .tab and .json; name "
                "the format with --format csv, tsv or json"},
        Refused{"unknown_format",
                {"--format", "xml", "g"},
                "the format 'xml' is none of csv, tsv and json"},
        Refused{"no_graph", {"--json"}, "no graph file given"},
        Refused{"two_graphs",
                {"a.json", "b.json"},
                "only one graph file can be run at a time (got 'a.json' and 'b.json')"}),
    PlovdexTest::NameByName());

struct LanguageCase {
    const char* name;
    std::vector<std::string> arguments;
    // Empty when no language was given, so the caller can tell that from any named one.
    const char* language;
};

class LanguageOfTheCommandLine : public testing::TestWithParam<LanguageCase> {};

// The language is read first, so that a mistake among the arguments can be said in it.
TEST_P(LanguageOfTheCommandLine, IsReadDespiteMistakes) {
    // LanguageOption takes no error string: what it cannot use it passes over, and it leaves the
    // complaint to ParseCommandLine.
    EXPECT_EQ(LanguageOption(GetParam().arguments), GetParam().language);
}

// Abbreviations and both spellings count here as in the full parse, and the last one given wins
// across spellings: "--language fr" and then "--lang=de" gives "de". A "--" ends the search, and a
// "--lang" with nothing after it gives no language.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageOfTheCommandLine,
    testing::Values(LanguageCase{"none", {"g.json"}, ""},
                    LanguageCase{"before_an_unknown_option", {"--lang", "de", "--bogus"}, "de"},
                    LanguageCase{"after_a_bad_value", {"--threads=0", "--lan=de", "-x"}, "de"},
                    LanguageCase{"the_last_one_wins", {"--language", "fr", "g", "--lang=de"}, "de"},
                    LanguageCase{"without_its_value", {"g", "--lang"}, ""},
                    LanguageCase{"after_double_dash_is_a_graph", {"--", "--lang", "de"}, ""}),
    PlovdexTest::NameByName());

// Where an option is described beside the table it is read by; each must name every option.
struct Description {
    const char* name;
    // A function and not a string, so the files are read when the test runs and not when the cases
    // are registered.
    std::function<std::string()> text;
};

// Whether `text` names `option` as a whole: "--json" is not named by "--json-rows" alone.
bool Names(const std::string& text, const std::string& option) {
    // An occurrence that is only part of a longer name does not end the search: the whole name may
    // still follow further on.
    for (std::size_t at = text.find(option); at != std::string::npos;
         at = text.find(option, at + 1)) {
        const std::size_t end = at + option.size();
        // For "--json" in "--json-rows" the character at the end is "-", so it is not whole; in
        // "--json," it is a comma, and it is.
        const bool whole = end == text.size() || !(std::isalnum(text[end]) || text[end] == '-');
        // A dash before the match means that it began inside a longer run of dashes: "-h" is found
        // at the second dash of "--h" and must not count. The test for 0 comes first, so nothing
        // is read before the text.
        if (whole && (at == 0 || text[at - 1] != '-')) return true;
    }
    return false;
}

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of Description.
// Failures then print the name and not the raw bytes of the struct.
void PrintTo(const Description& description, std::ostream* out) { *out << description.name; }

class EveryOption : public testing::TestWithParam<Description> {};

TEST_P(EveryOption, IsDescribed) {
    const std::string text = GetParam().text();
    // Ends the test with a single failure when there is no text, where the loop would report one
    // for each option.
    ASSERT_FALSE(text.empty());
    // The names come from the parser's side, so an option added there fails this test until all
    // three texts name it.
    for (const std::string& option : OptionNames()) {
        EXPECT_TRUE(Names(text, option)) << option << " is not in the " << GetParam().name;
    }
}

// A manual page writes the dashes of options as "\-".
std::string ManualPage() {
    std::string page = PlovdexTest::ReadBytes(PLOVDEX_SOURCE_DIR "/docs/plovdex-run.1");
    // Only the backslash is erased, and the search goes on from the dash now in its place:
    // "\-\-json" becomes "-\-json" and then "--json". Without this Names would not find an option
    // written that way.
    for (std::size_t at = page.find("\\-"); at != std::string::npos; at = page.find("\\-", at)) {
        page.erase(at, 1);
    }
    return page;
}

INSTANTIATE_TEST_SUITE_P(Places, EveryOption,
                         testing::Values(Description{"help_text", [] { return HelpText(); }},
                                         Description{"manual_page", ManualPage},
                                         Description{"bash_completion",
                                                     [] {
                                                         return PlovdexTest::ReadBytes(
                                                             PLOVDEX_SOURCE_DIR
                                                             "/runner/completion/plovdex-run.bash");
                                                     }}),
                         PlovdexTest::NameByName());

}  // namespace
}  // namespace Zavrel::Runner
