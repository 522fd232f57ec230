// Loading and unloading a plug-in library: its initializers run once, after loading.

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include <zavrel/rule/Registration.hpp>
#include <zavrel/system/LibraryInitializer.hpp>
#include <zavrel/system/Parallel.hpp>

#include "SysTestSupport.hpp"

namespace {

using Zavrel::SysTest::LogCapture;
using Zavrel::System::PluginLibrary;

TEST(PluginLibraryTest, InitializersRunOnceAfterLoadingAndGoAtUnloading) {
    LogCapture log;
    Zavrel::Rule::ClearRegistrationJournal();
    {
        PluginLibrary library(PLOVDEX_SYS_TEST_LIBRARY);
        EXPECT_EQ(library.Path(), PLOVDEX_SYS_TEST_LIBRARY);
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"sys test library initialised\n"});
        // Running the queue again runs nothing twice.
        Zavrel::System::RunLibraryInitializers();
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    EXPECT_EQ(Zavrel::Rule::RegistrationJournal(),
              (std::vector<std::string>{"+l10n plovdex-sys-test", "+initializer", "-initializer"}));
    // Loaded again, the library's statics are made anew and its initializer runs again.
    PluginLibrary again(PLOVDEX_SYS_TEST_LIBRARY);
    EXPECT_EQ(log.Lines().size(), 2u);
}

// The host ends after the library has gone: nothing of the library's work, done, is left on
// the lane to be let go of then. With one thread the work runs at its wait, and no thread of
// the host's comes by to take it out.
TEST(PluginLibraryTest, NothingOfALibrarysWorkOnTheLaneOutlivesTheLibrary) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Zavrel::System::Parallel::SetThreads(1);
            { const PluginLibrary library(PLOVDEX_SYS_TEST_LIBRARY); }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(PluginLibraryTest, AMissingLibraryIsReportedWithItsPath) {
    try {
        PluginLibrary library("/nonexistent/libnothing.so");
        FAIL() << "nothing was raised";
    } catch (const std::runtime_error& failure) {
        EXPECT_NE(std::string(failure.what()).find("/nonexistent/libnothing.so"),
                  std::string::npos);
    }
}

}  // namespace
