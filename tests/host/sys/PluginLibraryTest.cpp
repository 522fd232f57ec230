// Loading and unloading a plug-in library: its initializers run once, after loading.

#include <algorithm>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include <zavrel/rule/Registration.hpp>
#include <zavrel/system/LibraryInitializer.hpp>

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
