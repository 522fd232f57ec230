// Two Write Table nodes of one run onto one file: the later one is told that only its table
// is there now, however the file was named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <plovdex_test/PluginTest.hpp>
#include <plovdex_test/TempDirectory.hpp>
#include <string>
#include <vector>

#include "graph/GraphLoader.hpp"
#include "graph/GraphValidator.hpp"
#include "run/GraphExecutor.hpp"

namespace Zavrel::Runner {
namespace {

class WriteTargetsTest : public PlovdexTest::PluginTest {
protected:
    // The keys of the notes of each node after a run of `nodes` beside a small table.
    std::map<std::string, std::vector<std::string>> NotesOfRun(const std::string& nodes) {
        const std::string graph = R"({"nodes": [
  {"id": "table", "kind": "ConstructTable", "inputs": {"Header": ["A"]}}, )" +
                                  nodes + "]}";
        const LoadedGraph loaded = LoadGraphText(graph, "graph.json");
        EXPECT_TRUE(loaded.errors.empty())
            << (loaded.errors.empty() ? "" : loaded.errors[0].Format());
        const ValidatedGraph validated = ValidateGraph(loaded.graph);
        EXPECT_TRUE(validated.errors.empty());
        const ExternalObjects none;
        GraphExecutor executor(loaded.graph, validated.order, none);
        executor.Run(ExecutionOptions());
        std::map<std::string, std::vector<std::string>> notes;
        for (const NodeReport& report : executor.Reports()) {
            for (const Note& note : report.notes) notes[report.id].push_back(note.key);
        }
        return notes;
    }

    std::string Write(const std::string& id, const std::string& file) const {
        return R"({"id": ")" + id + R"(", "kind": "WriteTable", "inputs": {"File": )" + file +
               R"(, "Table": {"link": "table.Table"}}})";
    }
    std::string In(const std::string& name) const { return "\"" + m_dir.Path(name) + "\""; }

    PlovdexTest::TempDirectory m_dir;
};

TEST_F(WriteTargetsTest, TheLaterWriterOfAFileGetsANoteHoweverTheFileIsNamed) {
    ASSERT_EQ(::symlink(m_dir.Path("a.csv").c_str(), m_dir.Path("link.csv").c_str()), 0);
    const std::string other_spelling = "\"" + m_dir.Root().string() + "/./a.csv\"";
    const auto notes =
        NotesOfRun(Write("first", In("a.csv")) + ", " + Write("again", other_spelling) + ", " +
                   Write("through-link", In("link.csv")) + ", " + Write("elsewhere", In("b.csv")) +
                   ", " + Write("twice", "[" + In("c.csv") + ", " + In("c.csv") + "]"));
    EXPECT_EQ(notes, (std::map<std::string, std::vector<std::string>>{
                         {"again", {"plovdex-run::NoteSameFile"}},
                         {"through-link", {"plovdex-run::NoteSameFile"}},
                         {"twice", {"plovdex-run::NoteSameFileTwice"}}}));
}

// A write that was refused replaced nothing: no note for it, nor for the one after it.
TEST_F(WriteTargetsTest, AWriteThatFailedCountsForNothing) {
    const auto notes = NotesOfRun(Write("refused", In("table.txt")) + ", " +
                                  Write("refused-again", In("table.txt")));
    EXPECT_TRUE(notes.empty());
}

}  // namespace
}  // namespace Zavrel::Runner
