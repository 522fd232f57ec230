#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <zavrel/system/L10N.hpp>

// glibc's catalogue generation counter: bumping it makes gettext look its catalogues up again
// after the language changed through the environment.
extern "C" int _nl_msg_cat_cntr;

namespace Zavrel::System::L10N {
namespace {

const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

bool IsPlainC(const char* locale) {
    return locale == nullptr || std::strcmp(locale, "C") == 0 ||
           std::strcmp(locale, "POSIX") == 0;
}

// gettext ignores LANGUAGE under the "C" messages locale; a UTF-8 variant of "C" is not "C",
// needs no installed language locale, and keeps messages in UTF-8.
void UseNeutralMessagesLocale() {
    if (std::setlocale(LC_MESSAGES, "C.UTF-8") == nullptr) {
        std::setlocale(LC_MESSAGES, "C.utf8");
    }
}

void SetLanguageVariable(const std::optional<std::string>& value) {
    if (value) {
        ::setenv("LANGUAGE", value->c_str(), 1);
    } else {
        ::unsetenv("LANGUAGE");
    }
}

// The environment's choice, as gettext makes it: LC_ALL, LC_MESSAGES or LANG pick the
// locale; under a locale other than "C", LANGUAGE (if set) picks the languages.
void UseEnvironmentLanguage(const std::optional<std::string>& original_language) {
    SetLanguageVariable(original_language);
    const char* locale = NonEmptyEnv("LC_ALL");
    if (locale == nullptr) locale = NonEmptyEnv("LC_MESSAGES");
    if (locale == nullptr) locale = NonEmptyEnv("LANG");
    if (IsPlainC(locale)) {
        std::setlocale(LC_MESSAGES, "C");
        return;
    }
    if (std::setlocale(LC_MESSAGES, "") != nullptr) return;
    // The named locale is not installed; its language still has catalogues of its own.
    UseNeutralMessagesLocale();
    if (!original_language) ::setenv("LANGUAGE", locale, 1);
}

}  // namespace

void SetLanguage(const std::string& language) {
    // The user's own LANGUAGE, as it was before the host first changed it.
    static const std::optional<std::string> original = [] {
        const char* value = std::getenv("LANGUAGE");
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }();
    if (language.empty()) {
        UseEnvironmentLanguage(original);
    } else {
        UseNeutralMessagesLocale();
        ::setenv("LANGUAGE", language.c_str(), 1);
    }
    ++_nl_msg_cat_cntr;
}

}  // namespace Zavrel::System::L10N
