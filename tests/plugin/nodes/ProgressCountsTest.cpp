// What the table nodes tell the host's progress service as they go: the rows Read Table reads,
// those Apply Filter and Group By compare, the rows and files Write Table writes, in whatever
// chunks, parts and batches they work, on however many threads, and nothing at all while
// nobody listens.

#include <optional>
#include <string>
#include <vector>
#include <zavrel/files/LineChunks.hpp>
#include <zavrel/system/Parallel.hpp>
#include <zavrel/system/Progress.hpp>
#include <zavrel/testing/SmallPieces.hpp>

#include "TableFilesTest.hpp"

namespace Zavrel::Table::Testing {
namespace {

using RT = ReadTableNodeTemplate;
using WT = WriteTableNodeTemplate;
using AF = ApplyFilterNodeTemplate;
using GB = GroupByNodeTemplate;
using System::Progress;

// What a node adds to the counts, listened to or not.
struct Counted {
    std::uint64_t rows_read = 0;
    std::uint64_t rows_written = 0;
    std::uint64_t files_written = 0;
    std::uint64_t rows_compared = 0;
    bool operator==(const Counted&) const = default;
};

void PrintTo(const Counted& c, std::ostream* out) {
    *out << "{read " << c.rows_read << ", written " << c.rows_written << ", files "
         << c.files_written << ", compared " << c.rows_compared << "}";
}

struct CountCase {
    const char* name;
    std::size_t threads;
    std::size_t rows;  // of the file read, then written
    bool listened;
};

class ProgressCountsTest : public TableFilesTest, public ::testing::WithParamInterface<CountCase> {
protected:
    // Small chunks and pieces, so that a few thousand rows are many of each.
    void SetUp() override {
        TableFilesTest::SetUp();
        m_threads = System::Parallel::SetThreads(GetParam().threads);
        m_smallest = Zavrel::Testing::SetSmallestRange(7);
        m_chunk = Zavrel::Testing::SetLineChunkBytes(512);
    }
    void TearDown() override {
        Zavrel::Testing::SetLineChunkBytes(m_chunk);
        Zavrel::Testing::SetSmallestRange(m_smallest);
        System::Parallel::SetThreads(m_threads);
        TableFilesTest::TearDown();
    }

    template <class Run>
    Counted Count(Run run) {
        std::optional<Progress::Listener> listener;
        if (GetParam().listened) listener.emplace();
        const Progress::Counts before = Progress::Now();
        run();
        const Progress::Counts added = Progress::Now().Since(before);
        return Counted{added[Progress::Measure::RowsRead], added[Progress::Measure::RowsWritten],
                       added[Progress::Measure::FilesWritten],
                       added[Progress::Measure::RowsCompared]};
    }

private:
    std::size_t m_threads = 0;
    std::size_t m_smallest = 0;
    std::size_t m_chunk = 0;
};

TEST_P(ProgressCountsTest, TableNodesCountTheirRowsAndFilesOnlyWhileListenedTo) {
    const CountCase& c = GetParam();
    std::string bytes = "id,name\n";
    for (std::size_t r = 0; r < c.rows; ++r) bytes += std::to_string(r) + ",n\n";
    WriteFile("in.csv", bytes);

    NodeOutcome reading;  // holds the table read
    const Counted read = Count([&] {
        reading = Run(RT::GetIdentifier(), {{RT::GetFileInputName(), String(PathOf("in.csv"))}});
    });
    ASSERT_TRUE(reading.succeeded) << reading.failure;
    Rule::ObjectProxy* table = reading.Output(RT::GetTableOutputName());
    ASSERT_NE(table, nullptr);
    const Counted written = Count([&] {
        const NodeOutcome outcome =
            Run(WT::GetIdentifier(), {{WT::GetFileInputName(), String(PathOf("out.csv"))},
                                      {WT::GetTableInputName(), table}});
        EXPECT_TRUE(outcome.output_added);
    });
    // A filter and a grouping each look at every row once.
    const Counted filtered = Count([&] {
        Run(AF::GetIdentifier(),
            {{AF::GetTableInputName(), table},
             {AF::GetFilterInputName(), Filters({Filter("id", "GreaterThan", "-1")})}});
    });
    const Counted grouped = Count([&] {
        Run(GB::GetIdentifier(),
            {{GB::GetTableInputName(), table}, {GB::GetColumnInputName(), String("name")}});
    });
    // A write that fails counts no file, and no rows: it writes none.
    const Counted refused = Count([&] {
        Run(WT::GetIdentifier(), {{WT::GetFileInputName(), String(PathOf("out.txt"))},
                                  {WT::GetTableInputName(), table}});
    });

    const std::uint64_t n = c.listened ? c.rows : 0;
    EXPECT_EQ(read, (Counted{n, 0, 0}));
    EXPECT_EQ(written, (Counted{0, n, c.listened ? 1u : 0u}));
    EXPECT_EQ(filtered, (Counted{0, 0, 0, n}));
    EXPECT_EQ(grouped, (Counted{0, 0, 0, n}));
    EXPECT_EQ(refused, Counted{});
    EXPECT_TRUE(ReadFile("out.csv") == bytes);  // listened to or not, the same file
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressCountsTest,
                         ::testing::Values(CountCase{"OneThread", 1, 3000, true},
                                           CountCase{"FourThreads", 4, 3000, true},
                                           CountCase{"HeaderOnly", 4, 0, true},
                                           CountCase{"NotListened", 4, 3000, false}),
                         PlovdexTest::NameByName());

// Tables written side by side, each to its own file, on several threads: every file written
// is counted once, and none that could not be written.
TEST_F(TableFilesTest, FilesWrittenSideBySideAreEachCountedOnce) {
    UStringVector files;
    std::vector<Rule::ObjectProxy*> tables;
    for (int i = 0; i < 24; ++i) {
        files.push_back(PathOf("t" + std::to_string(i) + (i % 7 == 3 ? ".txt" : ".csv")));
        tables.push_back(Table("N,I\nrow," + std::to_string(i) + "\nrow,x"));
    }
    const std::size_t threads = System::Parallel::SetThreads(4);
    const Progress::Listener listener;
    const Progress::Counts before = Progress::Now();
    Run(WT::GetIdentifier(),
        {{WT::GetFileInputName(), Strings(files)},
         {WT::GetTableInputName(), List(TableObjectProxyTemplate::GetIdentifier(), tables)}});
    const Progress::Counts added = Progress::Now().Since(before);
    System::Parallel::SetThreads(threads);
    EXPECT_EQ(added[Progress::Measure::FilesWritten], 21u);  // three have no table ending
    EXPECT_EQ(added[Progress::Measure::RowsWritten], 42u);
}

}  // namespace
}  // namespace Zavrel::Table::Testing
