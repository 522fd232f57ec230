// --version: what the runner says of itself, of the host and of the plug-in it would load.
#include <gtest/gtest.h>

#include <filesystem>
#include <plovdex_test/FileBytes.hpp>
#include <plovdex_test/TempDirectory.hpp>
#include <plovdex_test/TextHelpers.hpp>

#include "cli/VersionText.hpp"

namespace Zavrel::Runner {
namespace {

namespace fs = std::filesystem;
using PlovdexTest::Contains;

// A library laid out as installed: the development link, the link of its shared-object
// version, and the file that carries the whole version.
TEST(VersionText, ThePluginsVersionIsThatOfTheFileItsLinksLeadTo) {
    PlovdexTest::TempDirectory dir;
    PlovdexTest::WriteBytes(dir.Root() / "libx.so.0.4.2", "");
    fs::create_symlink("libx.so.0.4.2", dir.Root() / "libx.so.0.4");
    fs::create_symlink("libx.so.0.4", dir.Root() / "libx.so");
    PlovdexTest::WriteBytes(dir.Root() / "libplain.so", "");

    EXPECT_EQ(LibraryFileVersion(dir.Path("libx.so")), "0.4.2");
    EXPECT_EQ(LibraryFileVersion(dir.Path("libx.so.0.4")), "0.4.2");
    EXPECT_EQ(LibraryFileVersion(dir.Path("libplain.so")), "");
    EXPECT_EQ(LibraryFileVersion(dir.Path("missing.so")), "");

    const std::string text = VersionText(dir.Path("libx.so"));
    EXPECT_TRUE(text.starts_with("plovdex-run (plovdex) " PLOVDEX_VERSION "\n")) << text;
    EXPECT_TRUE(Contains(text, "\nhost library: " PLOVDEX_VERSION "\n")) << text;
    EXPECT_TRUE(Contains(text, "\nplug-in: 0.4.2, " + dir.Path("libx.so.0.4.2") + "\n")) << text;
    for (const char* library :
         {"\nICU: ", "\nlibxml2: 2.", "\nGNU C Library: 2.", "\nnlohmann-json: 3."}) {
        EXPECT_TRUE(Contains(text, library)) << library << " in " << text;
    }
    EXPECT_TRUE(Contains(VersionText(dir.Path("libplain.so")),
                         "\nplug-in: " + dir.Path("libplain.so") + ", its version not known\n"));
    EXPECT_TRUE(Contains(VersionText(dir.Path("missing.so")),
                         "\nplug-in: none at '" + dir.Path("missing.so") + "'\n"));
}

// The manual page is written by hand: its title line must follow the project's version.
TEST(VersionText, TheManualPageNamesThisVersion) {
    const std::string page = PlovdexTest::ReadBytes(PLOVDEX_SOURCE_DIR "/docs/plovdex-run.1");
    EXPECT_TRUE(Contains(page, "\n.TH PLOVDEX-RUN 1 ")) << page.substr(0, 300);
    EXPECT_TRUE(Contains(page, " \"plovdex " PLOVDEX_VERSION "\" ")) << page.substr(0, 300);
}

}  // namespace
}  // namespace Zavrel::Runner
