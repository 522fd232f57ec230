// The host's progress service: what loops add from any thread reaches whoever listens, and
// nothing is counted while nobody does.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <zavrel/system/Background.hpp>
#include <zavrel/system/Parallel.hpp>
#include <zavrel/system/Progress.hpp>

#include "ScopedThreads.hpp"

namespace {

using Zavrel::System::Background;
using Zavrel::System::Parallel;
using Zavrel::System::Progress;
using Zavrel::SysTest::ScopedThreads;

constexpr std::size_t kRanges = 1000;

// Adds, from a loop over the host's threads and from work on the lane beside it, one row read
// per index and a row written and a file per range; what the counts grew by.
Progress::Counts AddFromManyThreads() {
    const Progress::Counts before = Progress::Now();
    auto lane = Background::Start([] {
        Parallel::For(kRanges, 1, [](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k) {
                Progress::Add(Progress::Measure::RowsRead, k);
                Progress::Add(Progress::Measure::FilesWritten, 1);
            }
        });
    });
    Parallel::For(kRanges, 3, [](std::size_t begin, std::size_t end) {
        Progress::Add(Progress::Measure::RowsWritten, end - begin);
    });
    lane.get();
    return Progress::Now().Since(before);
}

TEST(ProgressTest, CountsAddedOnManyThreadsAllReachTheListener) {
    const ScopedThreads threads(8);
    const Progress::Listener listener;
    EXPECT_TRUE(Progress::Listened());
    const Progress::Counts added = AddFromManyThreads();
    EXPECT_EQ(added[Progress::Measure::RowsRead], kRanges * (kRanges - 1) / 2);
    EXPECT_EQ(added[Progress::Measure::RowsWritten], kRanges);
    EXPECT_EQ(added[Progress::Measure::FilesWritten], kRanges);
}

TEST(ProgressTest, NothingIsCountedWhileNobodyListens) {
    const ScopedThreads threads(8);
    ASSERT_FALSE(Progress::Listened());
    const Progress::Counts added = AddFromManyThreads();
    for (const auto what : {Progress::Measure::RowsRead, Progress::Measure::RowsWritten,
                            Progress::Measure::FilesWritten, Progress::Measure::RowsCompared}) {
        EXPECT_EQ(added[what], 0u);
    }
}

// Listeners may overlap: counting goes on while any of them lives, and stops with the last.
TEST(ProgressTest, CountingLastsAsLongAsAnyListener) {
    const auto added_now = [] {
        const Progress::Counts before = Progress::Now();
        Progress::Add(Progress::Measure::RowsRead, 5);
        return Progress::Now().Since(before)[Progress::Measure::RowsRead];
    };
    std::optional<Progress::Listener> first(std::in_place);
    EXPECT_EQ(added_now(), 5u);
    {
        const Progress::Listener second;
        EXPECT_EQ(added_now(), 5u);
        first.reset();
        EXPECT_TRUE(Progress::Listened());
        EXPECT_EQ(added_now(), 5u);
    }
    EXPECT_FALSE(Progress::Listened());
    EXPECT_EQ(added_now(), 0u);
    const Progress::Listener again;
    EXPECT_EQ(added_now(), 5u);
}

}  // namespace
