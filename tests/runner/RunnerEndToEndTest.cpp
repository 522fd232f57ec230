// The real plovdex-run, run as a process on example graphs and on graphs that go wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <plovdex_test/CaseNames.hpp>
#include <plovdex_test/FileBytes.hpp>
#include <plovdex_test/PageTexts.hpp>
#include <plovdex_test/ScopedVariable.hpp>
#include <plovdex_test/TextHelpers.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RunnerProcess.hpp"

namespace Zavrel::Runner::Testing {
namespace {

namespace fs = std::filesystem;

// Every fixture is read from here and copied into a test's own folder before a run; nothing is
// written below it. The subfolders used are graphs for graphs that load, bad for graphs that must
// be refused, and expected for the output to compare with.
const fs::path kData = fs::path(PLOVDEX_TEST_DATA_DIR) / "runner";

using PlovdexTest::Contains;

TEST(RunnerExamples, PartsListIsFilteredGroupedAndWrittenPerGroup) {
    const fs::path dir = CopyExample("parts");
    const RunResult run = RunRunner({"parts/parts.json"}, dir);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The whole report is compared as text, not searched for fragments, so a change to the wording
    // of a status line or to the example graph needs a new report.txt. The thread test and the
    // phase test compare with the same file.
    EXPECT_EQ(run.out, ReadFile(kData / "expected/parts/report.txt"));
    EXPECT_EQ(run.err, "");
    // The filtered table, and one file per supplier group from the list of file names.
    for (const char* file : {"cheap-parts.csv", "supplier-brankov.csv", "supplier-kessler.csv",
                             "supplier-norda.csv"}) {
        EXPECT_EQ(ReadFile(dir / "parts" / file), ReadFile(kData / "expected/parts" / file))
            << file;
    }
}

// The host's threads change nothing a run gives, whether chosen on the command line or by
// PLOVDEX_THREADS; the option wins, and a PLOVDEX_THREADS it overrides is not even read.
TEST(RunnerExamples, ThePartsListGivesTheSameOnAnyNumberOfThreads) {
    // Three thread counts times two ways of choosing them make six runs, each held to the same
    // expected files. That is what shows that the order in which threads finish never reaches the
    // output.
    for (const char* threads : {"1", "2", "7"}) {
        for (const bool by_option : {true, false}) {
            const fs::path dir = CopyExample("parts");
            // With the option in use the variable holds "many", which is no number; had the runner
            // read it, the status or the empty stderr checked below could give that away. The
            // object needs a name, since a temporary would be gone before the runner starts.
            const PlovdexTest::ScopedVariable variable("PLOVDEX_THREADS",
                                                       by_option ? "many" : threads);
            const RunResult run = by_option
                                      ? RunRunner({"--threads", threads, "parts/parts.json"}, dir)
                                      : RunRunner({"parts/parts.json"}, dir);
            EXPECT_EQ(run.status, 0) << threads << run.err;
            EXPECT_EQ(run.out, ReadFile(kData / "expected/parts/report.txt")) << threads;
            EXPECT_EQ(run.err, "") << threads;
            for (const char* file : {"cheap-parts.csv", "supplier-brankov.csv"}) {
                EXPECT_EQ(ReadFile(dir / "parts" / file), ReadFile(kData / "expected/parts" / file))
                    << file << " on " << threads << " threads";
            }
        }
    }
}

// A UTF-16 table with a lone surrogate: the host's line about it is said once, in the log of
// the node that read the file, on any number of threads, though the notes look the file over
// beside the nodes that run next; nothing of it reaches stderr or a later node.
TEST(RunnerExamples, ALineAboutTheEncodingIsSaidOnceUnderTheNodeThatReadOnAnyNumberOfThreads) {
    // D800 is a high surrogate and must be followed by a low one, DC00 to DFFF; here a plain y
    // follows. The y also ends the escape: \x takes every hex digit it meets, so a letter from a
    // to f in its place would become part of the number.
    const std::string lone_surrogate = PlovdexTest::Utf16LeFile(u"A,B\n1,x\n2,\xD800y\n3,z\n");
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {{"even.csv", lone_surrogate}, {"odd.csv", lone_surrogate + std::string(1, 'z')}};
    // hardware_concurrency may return 0 when the count is not known, and 0 is no thread count to
    // ask for, hence the floor of 1. On a machine with 1, 2, 3 or 8 threads, one count in the list
    // below is simply run twice.
    const std::string hardware = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
    for (const auto& file : files) {
        const fs::path dir = FreshDirectory(file.name);
        PlovdexTest::WriteBytes(dir / file.name, file.bytes);
        // Nodes after the read run while the notes read the file again.
        std::string later;
        // Each piece starts with its own comma, so the pieces can be appended straight after the
        // read node and the list stays valid JSON. The nodes later0 to later19 take nothing from
        // r, so no link ties them to the file; a line about the encoding in their log could only
        // have strayed there.
        for (int i = 0; i < 20; ++i) {
            later += R"(, {"id": "later)" + std::to_string(i) +
                     R"(", "kind": "ConstructTable", "inputs": {"Header": ["A"]}})";
        }
        // The pieces join to {"nodes": [r, later0, ..., later19]}. The file name is put in as it
        // is, which works because neither name holds a character that JSON would need escaped.
        PlovdexTest::WriteBytes(
            dir / "graph.json",
            R"({"nodes": [{"id": "r", "kind": "ReadTable", "inputs": {"File": ")" +
                std::string(file.name) + R"("}})" + later + "]}");
        // One thread gives the plain sequence to hold the others against; the higher counts give
        // work done beside the nodes a chance to log under the wrong one, or twice.
        for (const std::string& threads :
             {std::string("1"), std::string("2"), std::string("3"), std::string("8"), hardware}) {
            SCOPED_TRACE(std::string(file.name) + " on " + threads + " thread(s)");
            const RunResult run = RunRunner({"--json", "--threads", threads, "graph.json"}, dir);
            EXPECT_EQ(run.err, "");
            const auto result = nlohmann::json::parse(run.out);
            for (const auto& node : result["nodes"]) {
                if (node["id"] == "r") {
                    // Exactly one line: two would mean that the second reading of the file logged
                    // as well, none that the line was lost. It has to be an ASSERT because the
                    // next check takes element 0. The odd file, which ends in half a code unit on
                    // top of the surrogate, must still give one line.
                    ASSERT_EQ(node["log"].size(), 1u) << node["log"].dump();
                    EXPECT_TRUE(
                        Contains(node["log"][0].get<std::string>(), "not well-formed UTF-16"))
                        << node["log"].dump();
                } else {
                    EXPECT_TRUE(node["log"].empty()) << node["id"] << ": " << node["log"].dump();
                }
            }
        }
    }
}

TEST(RunnerExamples, ExportedTsvWithByteOrderMarkAndCrlfIsReadByPlainNames) {
    const fs::path dir = CopyExample("export");
    const RunResult run = RunRunner({"export/export.json"}, dir);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // "Item" is found although the file starts with a byte order mark.
    EXPECT_TRUE(Contains(run.out, "first-item (GetCell): succeeded\n  -> Cell: \"A-17\"\n"))
        << run.out;
    // The mark and the CRLF line ends belong to the input; comparing the written file as a whole
    // shows whether either of them leaked into a header or a last cell.
    EXPECT_EQ(ReadFile(dir / "export/available.csv"),
              ReadFile(kData / "expected/export/available.csv"));
}

TEST(RunnerExamples, XmlCatalogueIsQueriedAndItsValuesBecomeATable) {
    const fs::path dir = CopyExample("xml");
    const RunResult run = RunRunner({"--json", "xml/catalogue.json"}, dir);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const auto result = nlohmann::json::parse(run.out);
    const auto& names = result["nodes"][1];
    // The node is picked by its place in the list, so its id is asserted first. If the graph gains
    // a node before it, the test stops here and does not compare the outputs of some other node.
    ASSERT_EQ(names["id"], "names");
    EXPECT_EQ(names["outputs"][1]["port"], "DataValue");
    // Elements are given as display text, with the quotation marks that belong to a shown text.
    // That is why each JSON string here holds a second, escaped pair of quotes.
    EXPECT_EQ(names["outputs"][1]["elements"],
              nlohmann::json::parse(R"(["\"Bearing 6204-2RS\"", "\"Bearing 6305-ZZ\"",
                                        "\"Linear guide 400 mm\""])"));
    EXPECT_EQ(ReadFile(dir / "xml/catalogue.csv"), ReadFile(kData / "expected/xml/catalogue.csv"));
}

TEST(RunnerExamples, MessagesGraphShowsEachMessageWhereItArises) {
    const fs::path dir = CopyExample("messages");
    const RunResult run = RunRunner({"--list", "row-out-of-range", "messages/messages.json"}, dir);
    // Status 1 means that the graph was run but a node failed or left messages. Status 2 is for
    // what the runner itself had to refuse, such as a bad option, a bad graph or a file it could
    // not write.
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    // Asking to list a node that exists but failed is no usage error: the runner says in the
    // output that there is nothing to show. The leading line break pins the sentence to the start
    // of a line.
    EXPECT_TRUE(Contains(run.out, "\nrow-out-of-range has no output to show"));
    // Neighbouring literals without a comma join into one expected text, so a forgotten comma
    // would silently turn two expectations into one long one. Where a fragment ends in a line
    // break, nothing more may follow on that line, as for the node that succeeded "with messages".
    for (const char* expected :
         {"missing-file (ReadTable): failed",
          "  port File: "
          "File with given specification could not be read from the operating system.\n",
          "  port File: File to read is not in .csv or .tsv format.\n",
          "row-out-of-range (GetRow): failed",
          "  port RowNumber: The row number is out of range.\n",
          "cell-out-of-range (GetCell): succeeded, with messages\n"
          "  log: +++ Failed to calculate node output data from 'Get Cell' [GetCell]...\n",
          "  port File: File to write is not in .csv or .tsv format.\n",
          "missing-xml (ReadXml): failed\n"
          "  warning: The specified XML file does not exist.\n",
          "  warning: The XML file is not correctly formatted.\n",
          "identifier-not-found (GetXmlNodes): failed\n"
          "  warning: The specified identifier does not exist.\n",
          "needs-the-row (ConstructTable): not run: its input 'Rows' takes "
          "'row-out-of-range.Row', but node 'row-out-of-range' failed\n"}) {
        EXPECT_TRUE(Contains(run.out, expected)) << expected << "\n--- got:\n" << run.out;
    }
    // Refusing the file for its format has to come before opening it, or an empty small.txt would
    // be left behind.
    EXPECT_FALSE(fs::exists(dir / "messages/small.txt"));
}

TEST(RunnerExamples, MessagesInGerman) {
    const fs::path dir = CopyExample("messages");
    const RunResult run = RunRunner({"--lang", "de", "messages/messages.json"}, dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.out,
                         "Die angegebene Datei konnte nicht vom Betriebssystem gelesen "
                         "werden."))
        << run.out;
    // The runner's own texts too.
    EXPECT_TRUE(Contains(run.out,
                         "needs-the-row (ConstructTable): nicht ausgeführt: sein Eingang "
                         "'Rows' nimmt 'row-out-of-range.Row', aber Knoten "
                         "'row-out-of-range' ist fehlgeschlagen\n"))
        << run.out;

    // An unknown kind is found while the graph is checked, before any node runs, so the text comes
    // on stderr with status 2, where the messages above came in the report with status 1.
    fs::copy(kData / "bad/unknown-kind.json", dir / "unknown-kind.json");
    const RunResult bad = RunRunner({"--lang", "de", "unknown-kind.json"}, dir);
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(Contains(bad.err,
                         "unknown-kind.json: Knoten 'read': unbekannte Knotenart "
                         "'ReadTabel' (meintest du 'ReadTable'?)"))
        << bad.err;

    // What is wrong with a stored value of --load, as well.
    std::ofstream(dir / "results.json") << R"({"format": "plovdex-results", "version": 1,
               "outputs": {"n": {"p": {"integer": 99999999999}}}})";
    // A graph without nodes leaves the stored value as the only thing that can go wrong:
    // 99999999999 is far above 2147483647, the largest signed 32-bit number. The stream is a
    // temporary, so the file is flushed and closed at the end of the statement, before the runner
    // opens it.
    std::ofstream(dir / "empty.json") << R"({"nodes": []})";
    const RunResult load = RunRunner({"--lang", "de", "--load", "results.json", "empty.json"}, dir);
    EXPECT_EQ(load.status, 2);
    EXPECT_TRUE(
        Contains(load.err, "der gespeicherte Wert 99999999999 ist keine ganze Zahl mit 32 Bit"))
        << load.err;
}

// Before any plug-in is loaded (usage errors, --help) and in the host's own log lines too.
TEST(RunnerLanguages, TheCommandLineAndTheHostSpeakGerman) {
    const fs::path dir = CopyExample("messages");
    const RunResult usage = RunRunner({"--lang", "de", "--bogus"}, dir);
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err,
              "plovdex-run: unbekannte Option --bogus\n"
              "plovdex-run: plovdex-run --help zeigt die Optionen\n");
    // Here the language comes after --help and in the form with an equals sign. The help can only
    // be German if all options are looked at before the text is written.
    const RunResult help = RunRunner({"--help", "--lang=de"}, dir);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Aufruf: plovdex-run [Optionen] GRAPH.json\n")) << help.out;
    EXPECT_TRUE(Contains(help.out, "Exit-Status:\n")) << help.out;
    const RunResult kinds = RunRunner({"--kinds", "--lang", "de"}, dir);
    EXPECT_TRUE(kinds.out.starts_with("Knotenarten:\n")) << kinds.out;
    EXPECT_TRUE(Contains(kinds.out, "Eingang Table         ein Objekt vom Typ Table, erforderlich"))
        << kinds.out;

    const RunResult run = RunRunner({"--lang", "de", "messages/messages.json"}, dir);
    // The expected text stops after the colon because the reason that follows may differ between
    // systems. What comes before it is the host's own line, translated, with the path as the graph
    // gives it.
    EXPECT_TRUE(Contains(run.out,
                         "CFI_open_file: 'messages/no-such-parts.csv' kann nicht zum Lesen "
                         "geöffnet werden: "))
        << run.out;
}

// An unknown language is said once, with the languages there are, and the run goes on.
TEST(RunnerLanguages, AnUnknownLanguageIsSaidOnceAndEnglishIsShown) {
    const fs::path dir = CopyExample("messages");
    for (const char* language : {"fr", "xx_YY.UTF-8"}) {
        const RunResult run = RunRunner({"--lang", language, "messages/messages.json"}, dir);
        // The status is the one this graph gives in any language, as some of its nodes fail; an
        // unknown language adds nothing to it.
        EXPECT_EQ(run.status, 1);
        // Comparing all of stderr, not a fragment, is what proves that the line is said once. The
        // language is quoted just as it was given, so xx_YY.UTF-8 keeps its territory and
        // encoding.
        EXPECT_EQ(run.err, "plovdex-run: there are no messages in the language '" +
                               std::string(language) +
                               "', so they are shown in English; the languages are de, en\n");
        EXPECT_TRUE(Contains(run.out, "missing-file (ReadTable): failed")) << run.out;
    }
    // None of these may bring up the line above: a territory and an encoding are allowed after a
    // known language, C is accepted, and in the list fr:de the unknown fr does no harm because de
    // follows. --kinds is used as it needs no graph.
    for (const char* language : {"de_AT.UTF-8", "en_GB", "C", "fr:de"}) {
        EXPECT_EQ(RunRunner({"--lang", language, "--kinds"}, dir).err, "") << language;
    }
}

TEST(RunnerExamples, CheckingLevelZeroWritesNoFailureLogLines) {
    const fs::path dir = CopyExample("messages");
    const RunResult run = RunRunner({"--checking-level", "0", "messages/messages.json"}, dir);
    // The level governs only the log lines. The failed nodes still decide the status, and the
    // message at the port is still shown, so a graph does not look sound just because checking is
    // off.
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(Contains(run.out, "+++ Failed to calculate")) << run.out;
    EXPECT_TRUE(Contains(run.out, "  port RowNumber: The row number is out of range.\n"));
}

TEST(RunnerExecution, DependantsOfAFailedNodeAreNotRunAndSayWhy) {
    const fs::path dir = FreshDirectory("failed-node");
    fs::copy(kData / "graphs/failed-node.json", dir / "graph.json");
    const RunResult run = RunRunner({"graph.json"}, dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.out, "parts (ReadTable): failed")) << run.out;
    // This node runs although another one failed: a failure stops only the nodes that take
    // something from it, directly or through others, not the rest of the graph.
    EXPECT_TRUE(Contains(run.out, "cheap (ConstructFilter): succeeded\n")) << run.out;
    EXPECT_TRUE(Contains(run.out,
                         "filter (ApplyFilter): not run: its input 'Table' takes "
                         "'parts.Table', but node 'parts' failed\n"))
        << run.out;
    // Each node names the input that held it back, not the first cause. Along parts, filter, write
    // the words change: parts "failed", so filter is not run; filter "was not run", so write is
    // not run either.
    EXPECT_TRUE(Contains(run.out,
                         "write (WriteTable): not run: its input 'Table' takes "
                         "'filter.FilteredTable', but node 'filter' was not run\n"))
        << run.out;
    EXPECT_FALSE(fs::exists(dir / "cheap.csv"));
}

TEST(RunnerExecution, PartialOutputsOfANodeThatFailedInOneRunAreNotPassedOn) {
    const fs::path dir = FreshDirectory("partial-failure");
    fs::copy(kData / "graphs/partial-failure.json", dir / "graph.json");
    const RunResult run = RunRunner({"graph.json"}, dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.out, "rows (GetRow): failed")) << run.out;
    EXPECT_TRUE(Contains(run.out, "  port RowNumber: The row number is out of range.\n"));
    // The status of the giving node decides, not whether it holds any outputs. The executor can
    // still hold outputs for a failed node, as RunObserverTest sees for its node "bad", and they
    // must not reach a taker.
    EXPECT_TRUE(Contains(run.out,
                         "again (ConstructTable): not run: its input 'Rows' takes "
                         "'rows.Row', but node 'rows' failed\n"))
        << run.out;
}

TEST(RunnerExecution, ListsOfUnequalLengthAtRunTimeFailTheNodeNamingBothPorts) {
    const fs::path dir = FreshDirectory("unequal");
    fs::copy(kData / "graphs/unequal-at-run-time.json", dir / "graph.json");
    fs::copy(fs::path(PLOVDEX_SOURCE_DIR) / "examples/parts/parts.csv", dir / "parts.csv");
    const RunResult run = RunRunner({"graph.json"}, dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.out, "write (WriteTable): failed: ")) << run.out;
    // The two counts are looked for separately so that the words between them may change. Both
    // ports must be named, since neither list is wrong by itself: 2 files and 3 tables cannot be
    // paired.
    EXPECT_TRUE(Contains(run.out, "'File' (2 objects)") && Contains(run.out, "'Table' (3 objects)"))
        << run.out;
    // The lengths have to be compared before the first pair is handled. Otherwise the first file
    // would already be written when the node fails.
    EXPECT_FALSE(fs::exists(dir / "one.csv"));
}

TEST(RunnerExecution, BadGraphIsReportedWholeAndNothingRuns) {
    const fs::path dir = FreshDirectory("bad-graph");
    fs::copy(kData / "bad/several-errors.json", dir / "graph.json");
    const RunResult run = RunRunner({"graph.json"}, dir);
    EXPECT_EQ(run.status, 2);
    // An empty stdout shows that no report was begun. Without --json all problems of the graph go
    // to stderr; with --json, further down, the same problems are the result and come on stdout.
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(Contains(run.err, "graph.json: node 'read', port 'File': the port takes a text"));
    EXPECT_TRUE(Contains(run.err, "graph.json: node 'cell', port 'Row': the required input"));
    EXPECT_TRUE(Contains(run.err, "graph.json: node 'write': unknown kind 'WriteTabel'"));

    const RunResult json = RunRunner({"--json", "graph.json"}, dir);
    EXPECT_EQ(json.status, 2);
    const auto parsed = nlohmann::json::parse(json.out);
    // The three errors match the three lines checked above, so checking did not stop at the first.
    // The count is asserted because the next lines take element 0.
    ASSERT_EQ(parsed["errors"].size(), 3u) << json.out;
    EXPECT_EQ(parsed["errors"][0]["node"], "read");
    EXPECT_EQ(parsed["errors"][0]["port"], "File");
}

TEST(RunnerExecution, EveryBadGraphStopsBeforeRunningAndEachProblemNamesItsFile) {
    const fs::path dir = FreshDirectory("bad-graphs");
    // Whatever lies in the folder is tried, so a new bad graph is covered as soon as its file is
    // added. In turn, a graph that loads without error must not be put there, as status 2 is
    // expected of each.
    for (const fs::directory_entry& entry : fs::directory_iterator(kData / "bad")) {
        const std::string name = entry.path().filename().string();
        fs::copy(entry.path(), dir / name);
        const RunResult run = RunRunner({name}, dir);
        EXPECT_EQ(run.status, 2) << name;
        EXPECT_EQ(run.out, "") << name;
        // One line per problem, each starting with the file, then the closing line.
        std::size_t lines = 0;
        std::size_t pos = 0;
        while (pos < run.err.size()) {
            const std::size_t end = run.err.find('\n', pos);
            // If the last line has no line break, end is npos, and substr cuts the huge length
            // down to what is left. For "a.json: x\nb" the first line ends at 9 and pos becomes
            // 10; then nothing is found, the line is "b", and pos is set to the size, which ends
            // the loop.
            const std::string line = run.err.substr(pos, end - pos);
            pos = end == std::string::npos ? run.err.size() : end + 1;
            // Calling rfind with position 0 can only match at the start, so this is a test for a
            // prefix. The closing line is about the run, not about one problem, so it is neither
            // counted nor expected to start with the file.
            if (line.rfind("plovdex-run: the graph was not run: ", 0) == 0) continue;
            ++lines;
            // Only the colon after the name is asked for, which fits both forms: "name:4:37:" for
            // malformed JSON with its line and column, and "name: node" for a problem in the
            // graph.
            EXPECT_EQ(line.rfind(name + ":", 0), 0u) << line;
        }
        // Without this, an empty stderr would pass, because the loop above would have had nothing
        // to check.
        EXPECT_GT(lines, 0u) << name << ": " << run.err;
    }
}

struct ExitCase {
    // Used to name the test, so it must be unique among the cases; GoogleTest refuses two
    // instances of the same name.
    const char* name;
    std::vector<std::string> arguments;
    // Only 0 and 2 occur in the table below. Status 1, for a run that ends with failed nodes or
    // messages, is checked by the tests on the messages graph and on failed nodes.
    int status;
    const char* err_fragment;
};

class RunnerExitStatus : public testing::TestWithParam<ExitCase> {};

TEST_P(RunnerExitStatus, MatchesTheOutcome) {
    const fs::path dir = CopyExample("parts");
    // Copied for every case, although only malformed_json names it, so that a case consists of
    // nothing but arguments and the outcome expected.
    fs::copy(kData / "bad/malformed.json", dir / "malformed.json");
    const RunResult run = RunRunner(GetParam().arguments, dir);
    EXPECT_EQ(run.status, GetParam().status) << run.out << run.err;
    EXPECT_TRUE(Contains(run.err, GetParam().err_fragment)) << run.err;
}

// The 4:37 of malformed_json is the line and column in the fixture and moves when that file is
// edited. In the parts example the cases rely on a node "filter" of kind ApplyFilter, close enough
// to "filtre" to be suggested and without an output named Table.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerExitStatus,
    testing::Values(
        ExitCase{"clean_run", {"parts/parts.json"}, 0, ""}, ExitCase{"help", {"--help"}, 0, ""},
        ExitCase{"kinds", {"--kinds"}, 0, ""},
        ExitCase{"malformed_json", {"malformed.json"}, 2, "malformed.json:4:37: malformed JSON"},
        ExitCase{"no_graph", {}, 2, "no graph file given"},
        ExitCase{
            "unknown_option", {"--lsit", "filter", "parts/parts.json"}, 2, "unknown option --lsit"},
        ExitCase{"missing_option_value",
                 {"parts/parts.json", "--list"},
                 2,
                 "the option --list needs a value"},
        ExitCase{"bad_checking_level",
                 {"--checking-level", "high", "parts/parts.json"},
                 2,
                 "the checking level 'high' is not a whole number"},
        ExitCase{"list_unknown_node",
                 {"--list", "filtre", "parts/parts.json"},
                 2,
                 "--list filtre: the graph has no node of this id (did you mean 'filter'?)"},
        ExitCase{"list_unknown_port",
                 {"--list", "filter.Table", "parts/parts.json"},
                 2,
                 "node 'filter' (ApplyFilter) has no output port of this name"},
        ExitCase{"missing_plugin",
                 {"--plugin", "no/such/plugin.so", "parts/parts.json"},
                 2,
                 "the plug-in 'no/such/plugin.so' cannot be loaded"},
        ExitCase{"missing_graph_file", {"parts/no-such.json"}, 2, "cannot be read"},
        ExitCase{"load_not_results",
                 {"--load", "parts/parts.csv", "parts/parts.json"},
                 2,
                 "malformed JSON"}),
    PlovdexTest::NameByName());

// A filter with an operator outside the vocabulary cannot describe itself while checking is on:
// the runner shows that in its place, in the report, the listing and the print-out, and goes on
// (the failed assertion is logged, so the run ends with messages). A literal operator outside
// the vocabulary is a graph error, so this one comes from the data.
TEST(RunnerOutput, AnObjectThatCannotBeShownDoesNotEndTheRun) {
    const fs::path dir = FreshDirectory("cannot_be_shown");
    // The cell text "equal" travels from row into table, is read back from column Op by op, and
    // reaches the filter as its operator through a link. When the graph is checked only the link
    // is known, so the bad value turns up during the run.
    std::ofstream(dir / "graph.json") << R"({"nodes": [
        {"id": "row", "kind": "ConstructRow", "inputs": {"Cells": ["equal"]}},
        {"id": "table", "kind": "ConstructTable", "inputs": {"Header": ["Op"], "Rows": [{"link": "row.Row"}]}},
        {"id": "op", "kind": "GetCell", "inputs": {"Table": {"link": "table.Table"}, "Column": "Op", "Row": 1}},
        {"id": "f", "kind": "ConstructFilter",
         "inputs": {"Column": "Qty", "Operator": {"link": "op.Cell"}, "Value": "0"}}]})";
    // One run for each way of showing an object: report, listing, print-out and JSON. The first
    // entry spells out its type because the compiler takes the type of the list from it; the
    // braced entries after it have none of their own.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--list", "f"}, {"--print", "f"}, {"--json"}}) {
        std::vector<std::string> arguments = options;
        arguments.push_back("graph.json");
        const RunResult run = RunRunner(arguments, dir);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(Contains(run.out, "(cannot be shown: ")) << run.out;
    }
}

TEST(RunnerOutput, JsonResultHoldsEveryNodeAndTheGroups) {
    const fs::path dir = CopyExample("parts");
    const RunResult run = RunRunner({"--json", "parts/parts.json"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto result = nlohmann::json::parse(run.out);
    EXPECT_EQ(result["exitStatus"], 0);
    // Asserted before element 4 is taken below. The number is that of the nodes in the parts
    // example, and the test of the timings counts on the same 8.
    ASSERT_EQ(result["nodes"].size(), 8u);
    for (const auto& node : result["nodes"]) EXPECT_EQ(node["status"], "succeeded") << node["id"];
    const auto& groups = result["nodes"][4]["groups"];
    EXPECT_EQ(result["nodes"][4]["id"], "by-supplier");
    EXPECT_EQ(groups, nlohmann::json::parse(R"([{"value": "Brankov", "rows": 3},
        {"value": "Kessler", "rows": 3}, {"value": "Norda", "rows": 3}])"));
}

// The listing text after each "Output ..." heading section, which names the objects (their
// tags differ between runs).
std::string ListingWithoutHeadings(const std::string& listing) {
    std::string kept;
    std::size_t pos = 0;
    bool skipping = false;
    while (pos < listing.size()) {
        std::size_t end = listing.find('\n', pos);
        if (end == std::string::npos) end = listing.size();
        const std::string line = listing.substr(pos, end - pos);
        // The order of these three tests matters. A heading line switches skipping on before it
        // could be kept, and the empty line that ends the section switches it off only after it
        // was dropped itself. So "Output a", "x", an empty line and "T1" leave just "T1".
        if (line.rfind("Output ", 0) == 0) skipping = true;
        if (!skipping) kept += line + "\n";
        if (line.empty()) skipping = false;
        pos = end + 1;
    }
    while (!kept.empty() && kept.back() == '\n') kept.pop_back();
    // The line breaks at the end were taken off because the two listings compared end differently:
    // one is cut just before the next heading, with the empty line in between, the other runs to
    // the end of the output.
    return kept;
}

TEST(RunnerOutput, SavedResultsLoadBackToTheSameListings) {
    const fs::path dir = CopyExample("parts");
    fs::copy(kData / "graphs/regroup.json", dir / "regroup.json");
    const RunResult first =
        RunRunner({"--save", "saved.json", "--list", "by-supplier.GroupedTables", "--list",
                   "filter.FilteredTable", "parts/parts.json"},
                  dir);
    ASSERT_EQ(first.status, 0) << first.err;
    const RunResult second =
        RunRunner({"--load", "saved.json", "--list", "regroup.GroupedTables", "regroup.json"}, dir);
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    // The first "Output " at the start of a line is where the report ends and the listings begin.
    // If there were none, find would give npos and substr would throw std::out_of_range, so a run
    // without a listing fails the test here.
    const std::string before = first.out.substr(first.out.find("\nOutput "));
    const std::string after = second.out.substr(second.out.find("\nOutput "));
    // The regrouped tables of the loaded table list as the groups of the first run did.
    const std::string groups_before =
        ListingWithoutHeadings(before.substr(0, before.find("Output filter.FilteredTable")));
    EXPECT_EQ(ListingWithoutHeadings(after), groups_before);
    // Two empty texts would be equal as well. Finding a known part in one of them shows that there
    // were rows to compare.
    EXPECT_NE(groups_before.find("Bearing 6204-2RS"), std::string::npos) << groups_before;
}

TEST(RunnerOutput, EntitiesOfRowsSurviveSavingAndLoading) {
    const fs::path dir = FreshDirectory("entities");
    fs::copy(kData / "graphs/entities.json", dir / "entities.json");
    fs::copy(kData / "graphs/entities-again.json", dir / "again.json");
    // The second run loads the file that this one saves, so there is no point in going on if it
    // fails. The path tested is save, load, take the row out of the table, save again, and compare
    // both stored rows.
    ASSERT_EQ(RunRunner({"--save", "first.json", "entities.json"}, dir).status, 0);
    const RunResult again =
        RunRunner({"--load", "first.json", "--save", "second.json", "again.json"}, dir);
    ASSERT_EQ(again.status, 0) << again.out << again.err;
    const auto first = nlohmann::json::parse(ReadFile(dir / "first.json"));
    const auto second = nlohmann::json::parse(ReadFile(dir / "second.json"));
    const auto& stored_row = first["outputs"]["bolt-row"]["Row"];
    // Number and name of each entity are stored, in order, together with the type of the list's
    // elements.
    EXPECT_EQ(stored_row["properties"]["AssociatedObjects"],
              nlohmann::json::parse(R"({"list": [{"entity": 5001, "name": "Bolt M6"},
                  {"entity": 5002, "name": "Nut M6"}], "element": "Entity"})"));
    // The row taken from the loaded table is the row that was stored.
    EXPECT_EQ(second["outputs"]["row"]["Row"], stored_row);
}

TEST(RunnerOutput, PrintOutsOfSingleObjectsAndLists) {
    const fs::path dir = CopyExample("parts");
    const RunResult run = RunRunner(
        {"--print", "first-name", "--print", "by-supplier.GroupedTables", "parts/parts.json"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string printed = run.out.substr(run.out.find("\nPrint-out of "));
    EXPECT_TRUE(Contains(printed,
                         "Print-out of first-name.Cell:\n\"Bearing 6204-2RS\"\n"
                         "\"Hex bolt M6x20\"\n\"Washer M6\"\n"))
        << printed;
    // Each group table prints its rows.
    const std::string tables = printed.substr(printed.find("Print-out of by-supplier"));
    for (const char* part : {"Bearing 6204-2RS", "Timing belt HTD 5M", "Coupling jaw 19/24"}) {
        EXPECT_TRUE(Contains(tables, part)) << part << "\n" << tables;
    }
}

// Each node's time: below its status line with --timings, and always in --json.
TEST(RunnerOutput, TimingsShowEachNodesTime) {
    const fs::path dir = CopyExample("parts");
    const RunResult run = RunRunner({"--timings", "parts/parts.json"}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
    // Every status line is followed by the node's time.
    const std::regex status_line(R"([a-z-]+ \([A-Za-z]+\): succeeded)");
    // The units are alternatives, not a character class, because the µ takes two bytes in UTF-8
    // and a class would treat each byte as a character of its own.
    const std::regex time_line(R"(  time: [0-9.]+ (µs|ms|s))");
    std::vector<std::string> lines;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    std::size_t timed = 0;
    // Written with i + 1 on the left so that the line after i always exists, and so that no lines
    // at all give no pass; size() - 1 would wrap around to a huge number there.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (!std::regex_match(lines[i], status_line)) continue;
        EXPECT_TRUE(std::regex_match(lines[i + 1], time_line)) << lines[i + 1];
        ++timed;
    }
    EXPECT_EQ(timed, 8u) << run.out;
    EXPECT_TRUE(
        std::regex_match(lines.back(), std::regex(R"(time of all nodes: [0-9.]+ (µs|ms|s))")))
        << run.out;

    const RunResult json = RunRunner({"--json", "parts/parts.json"}, dir);
    ASSERT_EQ(json.status, 0) << json.err;
    const auto result = nlohmann::json::parse(json.out);
    for (const auto& node : result["nodes"]) {
        ASSERT_TRUE(node["seconds"].is_number()) << node;
        EXPECT_GE(node["seconds"].get<double>(), 0) << node;
    }
}

// A benchmark's phase times go to the file PLOVDEX_PHASES names, a line per node in the run's
// order with spans that follow each other on the monotonic clock; the report stays as it is.
TEST(RunnerOutput, PhaseTimesGoToTheFileTheVariableNamesAndLeaveTheReportAlone) {
    const fs::path dir = CopyExample("parts");
    RunSetup setup;
    // The variable is handed to the runner through the setup and not set in the test's own
    // process, so it cannot reach other tests.
    setup.environment = {{"PLOVDEX_PHASES", (dir / "phases.tsv").string()}};
    const RunResult run = RunRunner({"parts/parts.json"}, dir, setup);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, ReadFile(kData / "expected/parts/report.txt"));

    std::vector<std::string> ids;
    std::istringstream report(run.out);
    const std::regex status_line(R"(([a-z-]+) \([A-Za-z]+\): succeeded)");
    std::smatch match;
    for (std::string line; std::getline(report, line);) {
        if (std::regex_match(line, match, status_line)) ids.push_back(match[1]);
    }
    std::istringstream phases(ReadFile(dir / "phases.tsv"));
    std::vector<std::string> logged;
    double previous_end = 0;
    for (std::string line; std::getline(phases, line);) {
        // The file may hold other kinds of lines; only those for nodes are read. "node" and the
        // tab are 5 characters, which is where substr starts.
        if (line.rfind("node\t", 0) != 0) continue;
        std::istringstream fields(line.substr(5));
        double seconds = 0, wall_start = 0, wall_end = 0, cpu_start = 0, cpu_end = 0;
        std::string id;
        // Extraction splits at white space, tabs included, and the id comes last. If a number is
        // missing or cannot be read, the stream fails and id stays empty, so the comparison with
        // the report's ids fails too.
        fields >> seconds >> wall_start >> wall_end >> cpu_start >> cpu_end >> id;
        SCOPED_TRACE(line);
        EXPECT_GE(seconds, 0);
        // A node may start only when the one before it has ended, so the spans never overlap. For
        // the first node previous_end is 0, which asks no more than that the time is not negative.
        EXPECT_GE(wall_start, previous_end);
        EXPECT_GE(wall_end, wall_start);
        EXPECT_GE(cpu_end, cpu_start);
        previous_end = wall_end;
        logged.push_back(id);
    }
    EXPECT_EQ(logged, ids);

    // A file that cannot be written is said, and the run shows all the rest.
    setup.environment = {{"PLOVDEX_PHASES", (dir / "parts").string()}};
    // The variable now names the folder "parts", which cannot be opened as a file. The run takes
    // place in the same folder as the first one, over the files that run wrote, and must still
    // give the same report; only the status turns to 2.
    const RunResult refused = RunRunner({"parts/parts.json"}, dir, setup);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, run.out);
    EXPECT_TRUE(Contains(refused.err,
                         "plovdex-run: the times of the run's phases could not be "
                         "written to '" +
                             (dir / "parts").string() + "' ("))
        << refused.err;
}

// The page and the stored results replace their file whole or not at all: a target that cannot
// be replaced is reported, stays as it was, and no partial file is left beside it.
TEST(RunnerOutput, AnOutputFileThatCannotBeReplacedIsReportedAndLeftAsItWas) {
    struct Case {
        const char* option;
        const char* target;  // "folder" is made a directory; "missing/" names no folder
        const char* reason;
    };
    for (const Case& c :
         {Case{"--html", "folder", "it is a folder, not a regular file"},
          Case{"--html", "missing/page.html", "the folder 'missing' does not exist"},
          Case{"--dot", "folder", "it is a folder, not a regular file"},
          Case{"--dot", "missing/graph.dot", "the folder 'missing' does not exist"},
          Case{"--save", "folder", "it is a folder, not a regular file"},
          Case{"--save", "missing/results.json", "the folder 'missing' does not exist"}}) {
        SCOPED_TRACE(std::string(c.option) + " " + c.target);
        const fs::path dir = CopyExample("parts");
        fs::create_directory(dir / "folder");
        const RunResult run = RunRunner({c.option, c.target, "parts/parts.json"}, dir);
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        // The message is compared up to its line break, with the target just as it was given on
        // the command line, so it stays relative.
        EXPECT_TRUE(Contains(run.err, "plovdex-run: '" + std::string(c.target) +
                                          "' cannot be written: " + c.reason +
                                          "; nothing there was changed\n"))
            << run.err;
        EXPECT_TRUE(fs::is_directory(dir / "folder"));
        EXPECT_TRUE(fs::is_empty(dir / "folder"));
        // Anything else in the folder would be a leftover of the attempt, such as a half-written
        // file under a temporary name. Names starting with .runner- are let through.
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "parts" || name == "folder" || name.rfind(".runner-", 0) == 0)
                << entry.path();
        }
        // The missing folder is reported, not created on the way to the file.
        EXPECT_FALSE(fs::exists(dir / "missing"));
    }
}

// Replacing an output file goes through a fresh name beside it: a file of the user's that
// happens to carry the obvious temporary name is left alone.
TEST(RunnerOutput, ReplacingAnOutputFileLeavesOtherFilesBesideItAlone) {
    for (const char* option : {"--html", "--dot", "--save"}) {
        SCOPED_TRACE(option);
        const fs::path dir = CopyExample("parts");
        // Put there before the run, so that a runner that wrote to "out.part" first and then
        // renamed it would overwrite or remove it. The target "out" has no extension, which shows
        // that the option alone decides what is written.
        std::ofstream(dir / "out.part") << "mine";
        const RunResult run = RunRunner({option, "out", "parts/parts.json"}, dir);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(fs::is_regular_file(dir / "out"));
        EXPECT_EQ(ReadFile(dir / "out.part"), "mine");
    }
}

}  // namespace
}  // namespace Zavrel::Runner::Testing
