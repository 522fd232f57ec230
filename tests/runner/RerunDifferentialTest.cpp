// Running a graph again with the results of the runs before gives what a fresh run gives, after
// every kind of change (literals, the contents and identity of files read, a written file gone,
// links rewired, nodes added and removed), while the nodes with nothing changed upstream take
// their results again; what failed or said anything runs again every time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <plovdex_test/PluginTest.hpp>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "graph/GraphLoader.hpp"
#include "graph/GraphValidator.hpp"
#include "notes/RunNotes.hpp"
#include "report/JsonReport.hpp"
#include "results/LoadedResults.hpp"
#include "results/ResultsWriter.hpp"
#include "results/StoredReuse.hpp"
#include "run/GraphExecutor.hpp"
#include "run/RerunMemory.hpp"

namespace Zavrel::Runner {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Spill(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

constexpr std::size_t kLittle = 40;  // bytes of stored values: a text or two, no table

// What a run gave, without what differs from run to run by nature: times, the host's names of
// objects, and whether a node ran or was reused.
struct RunOutcome {
    std::string report;
    std::string saved;
    std::map<std::string, std::string> written;  // the .csv files the graph wrote, by name
    std::set<std::string> reused;
};

// Names of objects, and of the folder the run was in.
std::string Normalized(const std::string& text, const fs::path& folder) {
    std::string plain = text;
    for (std::size_t at; (at = plain.find(folder.string())) != std::string::npos;) {
        plain.replace(at, folder.string().size(), "FOLDER");
    }
    static const std::regex kName(
        "(Table|List|String|Integer|Row|Column|Table Filter|XML "
        "Document|XML Node|Entity) [0-9]+");
    return std::regex_replace(plain, kName, "$1 #");
}

RunOutcome RunIn(const fs::path& folder, RerunMemory* memory, std::size_t most_stored) {
    const LoadedGraph loaded = LoadGraphFile(folder / "graph.json");
    EXPECT_TRUE(loaded.errors.empty()) << loaded.errors[0].Format();
    const ValidatedGraph validated = ValidateGraph(loaded.graph);
    EXPECT_TRUE(validated.errors.empty()) << validated.errors[0].Format();
    const ExternalObjects none;
    RunOutcome outcome;
    {
        GraphExecutor executor(loaded.graph, validated.order, none, memory);
        RunNotes notes(loaded.graph, 1);
        executor.AddObserver(notes);
        ExecutionOptions options;
        // Storing little, the run lets go of what is not worth storing as soon as it can, as a
        // run with --reuse and without --save does; so it saves nothing to compare.
        const bool saves = most_stored == kMostStoredForReuse;
        options.keep_all = saves;
        if (!saves) {
            options.worth_keeping = [most_stored](const Rule::ObjectProxyMap& outputs) {
                return WorthStoring(outputs, most_stored);
            };
        }
        executor.Run(options);
        std::string error;
        if (saves) {
            EXPECT_TRUE(
                WriteResultsFile((folder / "saved.json").string(), loaded.graph, executor, error))
                << error;
        }
        nlohmann::ordered_json report = JsonReport("graph.json", executor.Reports(), 0);
        report.erase("ran");
        report.erase("reused");
        for (auto& node : report["nodes"]) {
            node.erase("seconds");
            node.erase("run");
            node.erase("ranBecause");
            for (auto& output : node["outputs"]) output.erase("object");
        }
        outcome.report = Normalized(report.dump(1), folder);
        if (memory) {
            EXPECT_TRUE(WriteResultsFile((folder / "reuse.json").string(), loaded.graph, executor,
                                         error, memory, most_stored))
                << error;
        }
        for (const NodeReport& report : executor.Reports()) {
            // A node whose results were not stored runs again, from what it was made from
            // before: as good as reused.
            const bool not_stored =
                report.ran_because ==
                std::vector<std::string>{
                    "its results were too large to keep, so they are made again"};
            if (report.rerun == RerunMark::Reused || not_stored) outcome.reused.insert(report.id);
        }
    }
    if (fs::exists(folder / "saved.json")) {
        outcome.saved = Normalized(Slurp(folder / "saved.json"), folder);
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("out-", 0) == 0) outcome.written[name] = Slurp(entry.path());
    }
    return outcome;
}

// The graph: a table read and filtered, grouped, written one file per group under names made
// from the groups; a second file read beside it.
struct GraphText {
    std::string limit = "20";
    std::string pattern = "out-{}.csv";
    std::string cell_table = "read.Table";
    bool extra = false;

    std::string Text() const {
        std::string text = R"({"nodes": [
  {"id": "read", "kind": "ReadTable", "inputs": {"File": "parts.csv"}},
  {"id": "prices", "kind": "ReadTable", "inputs": {"File": "prices.csv"}},
  {"id": "over", "kind": "ConstructFilter",
   "inputs": {"Column": "Qty", "Operator": "GreaterThan", "Value": ")" +
                           limit + R"("}},
  {"id": "kept", "kind": "ApplyFilter",
   "inputs": {"Table": {"link": "read.Table"}, "Filter": [{"link": "over.Filter"}]}},
  {"id": "groups", "kind": "GroupBy", "inputs": {"Table": {"link": "kept.FilteredTable"},
   "Column": "Kind"}},
  {"id": "names", "kind": "FormatText",
   "inputs": {"Pattern": ")" +
                           pattern +
                           R"(", "Value": {"link": "groups.Value"}}},
  {"id": "write", "kind": "WriteTable",
   "inputs": {"File": {"link": "names.Text"}, "Table": {"link": "groups.GroupedTables"}}},
  {"id": "first", "kind": "GetCell",
   "inputs": {"Table": {"link": ")" +
                           cell_table +
                           R"("}, "Column": "Kind", "Row": 1}},
  {"id": "price", "kind": "GetCell",
   "inputs": {"Table": {"link": "prices.Table"}, "Column": "Price", "Row": 1}})";
        if (extra) {
            text += R"(,
  {"id": "joined", "kind": "JoinTexts",
   "inputs": {"Texts": {"link": "groups.Value"}, "Separator": "+"}})";
        }
        return text + "]}\n";
    }
};

constexpr const char* kParts = "Name,Kind,Qty\nbolt,metal,40\nnut,metal,15\npin,wood,30\n";
constexpr const char* kPrices = "Name,Price\nbolt,0.10\n";

// A file of new contents in place of `path`, of the same size and modification time: only its
// inode (and change time) tell it from the one before.
void ReplaceKeepingSizeAndTime(const fs::path& path, const std::string& contents) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_EQ(contents.size(), static_cast<std::size_t>(before.st_size));
    const fs::path beside = path.string() + ".new";
    Spill(beside, contents);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, beside.c_str(), times, 0), 0);
    fs::rename(beside, path);
}

void Touch(const fs::path& path) { ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), nullptr, 0), 0); }

// Where the results of the run before come from: the memory of this process, or a file a run
// before stored them in (--reuse), brought back into a memory of its own; in that file, the
// outputs of every node, or only of those whose outputs are small (the others run again).
enum class Between { Runs, Processes, ProcessesStoringLittle };

class RerunDifferentialTest : public PlovdexTest::PluginTest,
                              public ::testing::WithParamInterface<Between> {
protected:
    void SetUp() override {
        PlovdexTest::PluginTest::SetUp();
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        m_folder = fs::path(::testing::TempDir()) / name;
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        Spill(m_folder / "parts.csv", kParts);
        Spill(m_folder / "prices.csv", kPrices);
    }

    // The same graph and files run afresh in a folder of their own.
    RunOutcome Fresh() const {
        const fs::path fresh = m_folder.string() + "-fresh";
        fs::remove_all(fresh);
        fs::create_directories(fresh);
        for (const char* file : {"graph.json", "parts.csv", "prices.csv"}) {
            fs::copy_file(m_folder / file, fresh / file);
        }
        return RunIn(fresh, nullptr, kMostStoredForReuse);
    }

    RunOutcome Again() {
        return RunIn(m_folder, &*m_memory,
                     GetParam() == Between::ProcessesStoringLittle ? kLittle : kMostStoredForReuse);
    }

    // The memory the next run starts from.
    void NextRun() {
        if (GetParam() == Between::Runs) return;
        m_memory.emplace("checking level 1");
        LoadedResults stored;
        std::vector<std::string> problems;
        ASSERT_TRUE(stored.Load((m_folder / "reuse.json").string(), problems));
        RestoreStoredReuse(stored.Reuse(), stored.Objects(), *m_memory, problems);
        ASSERT_TRUE(problems.empty()) << problems[0];
    }

    fs::path m_folder;
    GraphText m_graph;
    std::optional<RerunMemory> m_memory{std::in_place, "checking level 1"};
};

TEST_P(RerunDifferentialTest, EveryChangeGivesWhatAFreshRunGivesAndReusesTheRest) {
    struct Change {
        const char* what;
        std::function<void()> make;
        std::set<std::string> reused;  // the nodes with nothing changed upstream
    };
    const std::set<std::string> all = {"read",  "prices", "over",  "kept", "groups",
                                       "names", "write",  "first", "price"};
    const fs::path parts = m_folder / "parts.csv";
    const std::vector<Change> changes = {
        {"nothing", [] {}, all},
        {"a literal of the filter",
         [&] { m_graph.limit = "35"; },
         {"read", "prices", "first", "price"}},
        {"the pattern of the names",
         [&] { m_graph.pattern = "out-x-{}.csv"; },
         {"read", "prices", "over", "kept", "groups", "first", "price"}},
        {"the contents of the file read",
         [&] { Spill(parts, std::string(kParts) + "axe,wood,90\n"); },
         {"prices", "over", "price"}},
        {"a file of the same size and time in its place",
         [&] { ReplaceKeepingSizeAndTime(parts, std::string(kParts) + "saw,wood,91\n"); },
         {"prices", "over", "price"}},
        {"a touch that changes nothing",
         [&] { Touch(m_folder / "prices.csv"); },
         {"read", "over", "kept", "groups", "names", "write", "first"}},
        {"a written file deleted",
         [&] { fs::remove(m_folder / "out-x-wood.csv"); },
         {"read", "prices", "over", "kept", "groups", "names", "first", "price"}},
        {"a link rewired",
         [&] { m_graph.cell_table = "kept.FilteredTable"; },
         {"read", "prices", "over", "kept", "groups", "names", "write", "price"}},
        {"a node added", [&] { m_graph.extra = true; }, all},
        {"a node removed", [&] { m_graph.extra = false; }, all},
    };
    Spill(m_folder / "graph.json", m_graph.Text());
    Again();
    for (const Change& change : changes) {
        change.make();
        Spill(m_folder / "graph.json", m_graph.Text());
        NextRun();
        const RunOutcome again = Again();
        const RunOutcome fresh = Fresh();
        EXPECT_EQ(again.report, fresh.report) << change.what;
        if (GetParam() != Between::ProcessesStoringLittle) {
            EXPECT_EQ(again.saved, fresh.saved) << change.what;
        }
        // Files of names written before stay beside the new ones: compare those the run wrote.
        for (const auto& [name, contents] : fresh.written) {
            const auto found = again.written.find(name);
            ASSERT_NE(found, again.written.end()) << change.what << ": " << name;
            EXPECT_EQ(found->second, contents) << change.what << ": " << name;
        }
        EXPECT_EQ(again.reused, change.reused) << change.what;
    }
}

// Random edits to the literals, each run compared with a fresh one.
TEST_P(RerunDifferentialTest, RandomEditsOfLiteralsGiveWhatAFreshRunGives) {
    std::mt19937 random(29);
    const std::vector<std::string> limits = {"0", "15", "20", "35", "100", "abc"};
    const std::vector<std::string> patterns = {"out-{}.csv", "out-{}-b.csv", "out-b{}.csv"};
    for (int round = 0; round < 12; ++round) {
        m_graph.limit = limits[random() % limits.size()];
        m_graph.pattern = patterns[random() % patterns.size()];
        Spill(m_folder / "graph.json", m_graph.Text());
        if (round > 0) NextRun();
        const RunOutcome again = Again();
        const RunOutcome fresh = Fresh();
        EXPECT_EQ(again.report, fresh.report) << round;
        if (GetParam() != Between::ProcessesStoringLittle) {
            EXPECT_EQ(again.saved, fresh.saved) << round;
        }
    }
}

// A node that failed, or that the runner had a note on, is never taken again.
TEST_P(RerunDifferentialTest, WhatFailedOrGaveANoteRunsAgain) {
    Spill(m_folder / "graph.json", R"({"nodes": [
  {"id": "read", "kind": "ReadTable", "inputs": {"File": "parts.csv"}},
  {"id": "missing", "kind": "GetRow", "inputs": {"Table": {"link": "read.Table"}, "RowNumber": 9}},
  {"id": "once", "kind": "WriteTable", "inputs": {"File": "out-a.csv", "Table": {"link": "read.Table"}}},
  {"id": "twice", "kind": "WriteTable", "inputs": {"File": "out-a.csv", "Table": {"link": "read.Table"}}}]})");
    Again();
    NextRun();
    const RunOutcome again = Again();
    EXPECT_EQ(again.reused, (std::set<std::string>{"read"}));
    const auto nodes = nlohmann::json::parse(again.report)["nodes"];
    EXPECT_EQ(nodes[1]["status"], "failed");
    EXPECT_FALSE(nodes[3]["notes"].empty());
}

INSTANTIATE_TEST_SUITE_P(Kept, RerunDifferentialTest,
                         ::testing::Values(Between::Runs, Between::Processes,
                                           Between::ProcessesStoringLittle),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Between::Runs:
                                     return "BetweenRuns";
                                 case Between::Processes:
                                     return "BetweenProcesses";
                                 case Between::ProcessesStoringLittle:
                                     break;
                             }
                             return "BetweenProcessesStoringLittle";
                         });

}  // namespace
}  // namespace Zavrel::Runner
