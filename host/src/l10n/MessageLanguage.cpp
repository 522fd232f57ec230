#include <clocale>
#include <cstdlib>
#include <cstring>
#include <libintl.h>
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
    return std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0;
}

// gettext ignores LANGUAGE under the "C" messages locale; a UTF-8 variant of "C" is not "C",
// needs no installed language locale, and keeps messages in UTF-8.
void UseNeutralMessagesLocale() {
    if (std::setlocale(LC_MESSAGES, "C.UTF-8") == nullptr) {
        std::setlocale(LC_MESSAGES, "C.utf8");
    }
}

// gettext takes the languages from LANGUAGE. The host overrides it to choose a language and
// gives the user's own value back when the environment's choice is asked for again. A value
// someone else set in between is the user's newer choice and is kept.
class LanguageVariable {
public:
    void Override(const char* value) {
        if (!IsOverridden()) m_users = Current();
        ::setenv("LANGUAGE", value, 1);
        m_ours = value;
    }
    void Restore() {
        if (IsOverridden()) {
            if (m_users) {
                ::setenv("LANGUAGE", m_users->c_str(), 1);
            } else {
                ::unsetenv("LANGUAGE");
            }
        }
        m_ours.reset();
    }

private:
    static std::optional<std::string> Current() {
        const char* value = std::getenv("LANGUAGE");
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    bool IsOverridden() const { return m_ours && Current() == m_ours; }

    std::optional<std::string> m_ours;   // what the host set, while it overrides
    std::optional<std::string> m_users;  // what it replaced (none: the user had not set it)
};

LanguageVariable& TheLanguageVariable() {
    static LanguageVariable variable;
    return variable;
}

// The environment's choice: LANGUAGE picks the languages, LC_ALL, LC_MESSAGES or LANG the
// locale. A locale set to "C" or "POSIX" asks for the untranslated texts. Unlike plain
// gettext, LANGUAGE without any locale variable is honoured, as its user means it to be, and
// a locale that is not installed still selects its language's catalogues.
void UseEnvironmentLanguage() {
    TheLanguageVariable().Restore();
    const char* locale = NonEmptyEnv("LC_ALL");
    if (locale == nullptr) locale = NonEmptyEnv("LC_MESSAGES");
    if (locale == nullptr) locale = NonEmptyEnv("LANG");
    const bool has_language = NonEmptyEnv("LANGUAGE") != nullptr;
    if (locale == nullptr) {
        if (has_language) {
            UseNeutralMessagesLocale();
        } else {
            std::setlocale(LC_MESSAGES, "C");
        }
        return;
    }
    if (IsPlainC(locale)) {
        std::setlocale(LC_MESSAGES, "C");
        return;
    }
    if (std::setlocale(LC_MESSAGES, "") != nullptr) return;
    UseNeutralMessagesLocale();
    if (!has_language) TheLanguageVariable().Override(locale);
}

}  // namespace

void SetLanguage(const std::string& language) {
    // The system's own messages (strerror, dlerror) come from its "libc" catalogue: in UTF-8
    // as well, as the host's do, not with a '?' for each letter outside ASCII.
    ::bind_textdomain_codeset("libc", "UTF-8");
    if (language.empty()) {
        UseEnvironmentLanguage();
    } else {
        UseNeutralMessagesLocale();
        TheLanguageVariable().Override(language.c_str());
    }
    ++_nl_msg_cat_cntr;
}

}  // namespace Zavrel::System::L10N
