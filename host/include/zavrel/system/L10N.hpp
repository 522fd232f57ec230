#pragma once

#include <string>
#include <vector>
#include <zavrel/HostApi.hpp>

namespace Zavrel::System::L10N {

/// Binds a library's message domain (its gettext catalogues) for the life of the process.
/// The catalogues are looked up in share/locale beside the library that constructs the
/// registrant (found with dladdr), or in PLOVDEX_LOCALEDIR when that is set at registration;
/// when neither exists, in the install tree's share/locale. Registration is journaled as
/// "+l10n <domain>".
class ZAVREL_HOST_API LibraryRegistrant {
public:
    explicit LibraryRegistrant(const char* domain);
    // Trivially destructible on purpose: a domain stays bound once registered.
};

using Callback = void (*)(const char* localized, void* user_data);

/// The text to show for a message: the catalogue's translation of `english` under the message
/// context `key`, for the user's language, searched in every registered domain; the English
/// text when there is none. `source` and `context` tell translators where the message is used.
/// The result stays valid for the life of the process (or of `english`).
ZAVREL_HOST_API const char* Localize(const char* source, const char* key, const char* english,
                                     const char* context, Callback callback);

/// Sets the language of messages ("de", "en", or "" for the environment's choice: LANGUAGE,
/// LC_ALL, LC_MESSAGES, LANG). Numbers keep the "C" locale whatever the language.
ZAVREL_HOST_API void SetLanguage(const std::string& language);

/// The languages messages can be shown in: "en", whose texts are the built-in ones, and each
/// language that has a catalogue of a registered domain, sorted.
ZAVREL_HOST_API std::vector<std::string> AvailableLanguages();

/// Whether SetLanguage(`language`) shows messages other than the built-in English ones, or asks
/// for English: some entry of the list ("de", "de_AT.UTF-8", "fr:de") names "en", "C", "POSIX",
/// or a language of AvailableLanguages, with or without its territory, code set and modifier.
ZAVREL_HOST_API bool IsAvailableLanguage(const std::string& language);

}  // namespace Zavrel::System::L10N
