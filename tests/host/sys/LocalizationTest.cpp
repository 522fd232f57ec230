// Message lookup in registered gettext domains, and switching the language of messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <zavrel/rule/Registration.hpp>
#include <zavrel/system/L10N.hpp>
#include <zavrel/system/LibraryInitializer.hpp>

#include "SysTestSupport.hpp"

namespace {

namespace L10N = Zavrel::System::L10N;

const char* Say(const char* key, const char* english) {
    return L10N::Localize("tests/host/sys/LocalizationTest", key, english, "SysTest", nullptr);
}

class LocalizationTest : public testing::Test {
protected:
    // The library registers its domain when loaded, as a plug-in does; the domain stays
    // bound after the library is gone.
    static void SetUpTestSuite() {
        ::unsetenv("PLOVDEX_LOCALEDIR");
        Zavrel::System::PluginLibrary library(PLOVDEX_SYS_TEST_LIBRARY);
    }
    void TearDown() override { L10N::SetLanguage("en"); }
};

TEST_F(LocalizationTest, GermanTranslationsAreChosenByKeyAndText) {
    L10N::SetLanguage("de");
    EXPECT_STREQ(Say("SysTest::Greeting", "Hello"), "Hallo");
    // The same English text under another key is another message.
    EXPECT_STREQ(Say("SysTest::Formal", "Hello"), "Guten Tag");
    // UTF-8 although the program never set a character type locale.
    EXPECT_STREQ(Say("SysTest::Size", "Size of %d rows"),
                 "Gr\xC3\xB6\xC3\x9F"
                 "e von %d Zeilen");
}

// The system's own messages too: where its German catalogue is installed, their letters
// outside ASCII stay as they are, not each a '?'.
TEST_F(LocalizationTest, TheSystemsOwnMessagesAreInUtf8Too) {
    L10N::SetLanguage("de");
    const std::string reason = std::strerror(ENOSPC);
    EXPECT_EQ(reason.find('?'), std::string::npos) << reason;
}

TEST_F(LocalizationTest, MissingTranslationsGiveTheEnglishText) {
    L10N::SetLanguage("de");
    EXPECT_STREQ(Say("SysTest::Untranslated", "Plain"), "Plain");
    EXPECT_STREQ(Say("SysTest::Unknown", "Hello"), "Hello");
    // A known key with another English text is not the same message.
    EXPECT_STREQ(Say("SysTest::Greeting", "Hello!"), "Hello!");
    EXPECT_STREQ(Say("SysTest::Greeting", ""), "");
    EXPECT_STREQ(Say("SysTest::Greeting", nullptr), "");
}

TEST_F(LocalizationTest, SwitchingTheLanguageTakesEffectAtOnce) {
    L10N::SetLanguage("de");
    EXPECT_STREQ(Say("SysTest::Greeting", "Hello"), "Hallo");
    L10N::SetLanguage("en");
    EXPECT_STREQ(Say("SysTest::Greeting", "Hello"), "Hello");
    L10N::SetLanguage("fr");
    EXPECT_STREQ(Say("SysTest::Greeting", "Hello"), "Hello");
    L10N::SetLanguage("de");
    EXPECT_STREQ(Say("SysTest::Greeting", "Hello"), "Hallo");
}

TEST_F(LocalizationTest, NumbersKeepTheCLocale) {
    L10N::SetLanguage("de");
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_DOUBLE_EQ(std::strtod("1.5", nullptr), 1.5);
}

struct EnvironmentCase {
    const char* what;
    const char* language;  // LANGUAGE
    const char* all;       // LC_ALL
    const char* lang;      // LANG
    const char* expected;
};

class EnvironmentLanguageTest : public LocalizationTest,
                                public testing::WithParamInterface<EnvironmentCase> {};

TEST_P(EnvironmentLanguageTest, EmptyLanguageFollowsTheEnvironment) {
    const EnvironmentCase& c = GetParam();
    // An earlier choice of the host is undone first, whatever the environment says.
    L10N::SetLanguage("it");
    const Zavrel::SysTest::ScopedVariable language("LANGUAGE", c.language);
    const Zavrel::SysTest::ScopedVariable all("LC_ALL", c.all);
    const Zavrel::SysTest::ScopedVariable messages("LC_MESSAGES", nullptr);
    const Zavrel::SysTest::ScopedVariable lang("LANG", c.lang);
    L10N::SetLanguage("");
    EXPECT_STREQ(Say("SysTest::Greeting", "Hello"), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Variables, EnvironmentLanguageTest,
    testing::Values(
        // The German locale is not installed here; its language still is chosen.
        EnvironmentCase{"LANG names a locale", nullptr, nullptr, "de_DE.UTF-8", "Hallo"},
        EnvironmentCase{"LC_ALL wins over LANG", nullptr, "de_AT.UTF-8", "en_GB.UTF-8", "Hallo"},
        EnvironmentCase{"LANGUAGE wins over the locale", "de", nullptr, "fr_FR.UTF-8", "Hallo"},
        EnvironmentCase{"LANGUAGE alone", "de:en", nullptr, nullptr, "Hallo"},
        EnvironmentCase{"C locale means untranslated", "de", "C", "de_DE.UTF-8", "Hello"},
        EnvironmentCase{"nothing set", nullptr, nullptr, nullptr, "Hello"},
        EnvironmentCase{"English", nullptr, nullptr, "en_US.UTF-8", "Hello"}),
    Zavrel::SysTest::NameByWhat());

TEST_F(LocalizationTest, TheUsersLanguageVariableIsGivenBack) {
    ::setenv("LANGUAGE", "fr", 1);
    L10N::SetLanguage("de");
    EXPECT_STREQ(std::getenv("LANGUAGE"), "de");
    L10N::SetLanguage("en");
    L10N::SetLanguage("");
    EXPECT_STREQ(std::getenv("LANGUAGE"), "fr");
    ::unsetenv("LANGUAGE");
    L10N::SetLanguage("de");
    L10N::SetLanguage("");
    EXPECT_EQ(std::getenv("LANGUAGE"), nullptr);
}

TEST_F(LocalizationTest, CallbackReceivesTheLocalizedText) {
    L10N::SetLanguage("de");
    static std::string received;
    received.clear();
    L10N::Localize("src", "SysTest::Greeting", "Hello", "ctx",
                   [](const char* text, void*) { received = text; });
    EXPECT_EQ(received, "Hallo");
}

TEST_F(LocalizationTest, RegistrationIsJournaled) {
    const auto& journal = Zavrel::Rule::RegistrationJournal();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "+l10n plovdex-sys-test"), journal.end());
}

TEST_F(LocalizationTest, LocaleDirectoryVariableWins) {
    ::setenv("PLOVDEX_LOCALEDIR", PLOVDEX_SYS_OVERRIDE_LOCALEDIR, 1);
    const L10N::LibraryRegistrant registrant("plovdex-sys-override");
    ::unsetenv("PLOVDEX_LOCALEDIR");
    L10N::SetLanguage("de");
    EXPECT_STREQ(Say("SysTest::Override", "Found"), "Gefunden");
    // Every registered domain is searched.
    EXPECT_STREQ(Say("SysTest::Greeting", "Hello"), "Hallo");
}

}  // namespace
