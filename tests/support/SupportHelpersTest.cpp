// The helpers the test areas share: a helper that quietly does less would let tests pass that
// check nothing, so each is held to what it promises.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <plovdex_test/CaseNames.hpp>
#include <plovdex_test/FileBytes.hpp>
#include <plovdex_test/PageTexts.hpp>
#include <plovdex_test/ScopedVariable.hpp>
#include <plovdex_test/TempDirectory.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

TEST(TempDirectoryTest, IsFreshAndGoesWithEverythingInItEvenWhenMadeReadOnly) {
    // The path is copied out of the block, since the directory object is already gone when its
    // absence is checked.
    fs::path kept;
    {
        PlovdexTest::TempDirectory first;
        PlovdexTest::TempDirectory second;
        EXPECT_NE(first.Root(), second.Root());
        EXPECT_TRUE(first.Names().empty());
        fs::create_directory(first.Root() / "sub");
        PlovdexTest::WriteBytes(first.Path("sub/b.csv"), "x");
        // The length is given because a string made from the literal alone would end at the NUL
        // and be empty.
        PlovdexTest::WriteBytes(first.Path("a.csv"), std::string("\0\r\n", 3));
        // The names come sorted, though "sub" was made first, and sub/b.csv is not listed because
        // only the top level is.
        EXPECT_EQ(first.Names(), (Texts{"a.csv", "sub"}));
        EXPECT_EQ(PlovdexTest::ReadBytes(first.Path("a.csv")), std::string("\0\r\n", 3));
        // Without write permission on the folder, a user other than root cannot remove its
        // entries, so the clean-up at the end of the block has to cope with that.
        ASSERT_EQ(::chmod(first.Root().c_str(), 0555), 0);
        kept = first.Root();
    }
    EXPECT_FALSE(fs::exists(kept));
}

TEST(FileBytesTest, AFailedWriteThrowsAndAMissingFileReadsEmpty) {
    PlovdexTest::TempDirectory directory;
    EXPECT_THROW(PlovdexTest::WriteBytes(directory.Path("no/such/folder.csv"), "x"),
                 std::runtime_error);
    EXPECT_EQ(PlovdexTest::ReadBytes(directory.Path("missing.csv")), "");
    // The macro catches the failure that DataFile raises, so this test passes only if that failure
    // occurs with this text in it.
    EXPECT_NONFATAL_FAILURE(PlovdexTest::DataFile("nodes", "no-such-file"), "no data file");
}

TEST(ScopedVariableTest, GivesBackTheEarlierValueOrItsAbsence) {
    // The variable is unset first, so that the outermost object has an absence to give back; the
    // inner ones must each give back "outer".
    const char* name = "PLOVDEX_SUPPORT_TEST_VARIABLE";
    ::unsetenv(name);
    {
        const PlovdexTest::ScopedVariable outer(name, "outer");
        EXPECT_STREQ(::getenv(name), "outer");
        {
            const PlovdexTest::ScopedVariable inner(name, nullptr);
            EXPECT_EQ(::getenv(name), nullptr);
        }
        EXPECT_STREQ(::getenv(name), "outer");
        {
            // An empty value leaves the variable set, unlike the null above, which removes it.
            const PlovdexTest::ScopedVariable empty(name, std::string());
            EXPECT_STREQ(::getenv(name), "");
        }
        EXPECT_STREQ(::getenv(name), "outer");
    }
    EXPECT_EQ(::getenv(name), nullptr);
}

TEST(PageTextsTest, FindsTextsInOrderAndTellsAMalformedPageFromNoMatch) {
    const std::string page = "<html><h2 id=\"k&amp;1\">A &lt;b&gt;</h2><p>x</p><h2>B</h2></html>";
    EXPECT_EQ(PlovdexTest::PageTexts(page, "//h2"), (Texts{"A <b>", "B"}));
    // The union comes in document order with the entity decoded; the second heading has no id and
    // adds nothing.
    EXPECT_EQ(PlovdexTest::PageTexts(page, "//h2/@id | //p"), (Texts{"k&1", "x"}));
    EXPECT_EQ(PlovdexTest::PageTexts(page, "//table"), Texts{});
    // The unclosed b element makes the page malformed, which gives nullopt and not an empty list.
    EXPECT_EQ(PlovdexTest::PageTexts("<html><h2>A <b></h2></html>", "//h2"), std::nullopt);
}

TEST(CaseNamesTest, KeepOnlyLettersAndDigits) {
    EXPECT_EQ(PlovdexTest::CaseNameOf("Read-only dir.csv/2"), "Read_only_dir_csv_2");
    // The last letter takes two bytes in UTF-8, and each becomes an underscore.
    EXPECT_EQ(PlovdexTest::CaseNameOf("Zo\xC3\xAB"), "Zo__");
}

}  // namespace
