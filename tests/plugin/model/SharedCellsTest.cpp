// Shared cells: copies hold the same texts, the last holder frees them, and making a row from
// a reused vector leaves the vector ready for the next row.

#include <gtest/gtest.h>

#include <plovdex/no/ind/Table_SharedCells.hpp>
#include <plovdex_test/TextHelpers.hpp>
#include <string>
#include <utility>
#include <vector>

namespace Zavrel::Table {
namespace {

using PlovdexTest::Plain;
using PlovdexTest::Texts;
using Strings = std::vector<std::string>;

TEST(SharedCells, CopiesHoldTheSameTextsUntilTheLastGoes) {
    // Long enough to live on the heap, so that a text freed too early shows under the sanitizers.
    const std::string longText(80, 'x');
    SharedCells original = SharedCells::CopyOf(Texts({"a", longText}));
    SharedCells copy = original;
    EXPECT_EQ(copy.View().data(), original.View().data());

    SharedCells assigned;
    assigned = copy;
    original = SharedCells();
    SharedCells& same = copy;
    copy = std::move(same);  // moving onto itself keeps the texts
    EXPECT_EQ(Plain(copy.View()), (Strings{"a", longText}));
    copy = SharedCells();
    EXPECT_EQ(Plain(assigned.View()), (Strings{"a", longText}));
}

TEST(SharedCells, TakingTextsEmptiesTheVectorAndKeepsItsRoom) {
    UStringVector fields = Texts({"1", "2", "3"});
    const std::size_t room = fields.capacity();
    const SharedCells cells = SharedCells::TakenFrom(fields);
    EXPECT_EQ(Plain(cells.View()), (Strings{"1", "2", "3"}));
    EXPECT_TRUE(fields.empty());
    EXPECT_EQ(fields.capacity(), room);
}

TEST(SharedCells, NoTextsNeedNoBlock) {
    UStringVector none;
    EXPECT_EQ(SharedCells::TakenFrom(none).View().data(), nullptr);
    EXPECT_EQ(SharedCells::CopyOf({}).View().data(), nullptr);
    EXPECT_TRUE(SharedCells().View().empty());
}

}  // namespace
}  // namespace Zavrel::Table
