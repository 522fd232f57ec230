/*
 * Finds the languages that have message catalogues on disk and checks a requested language against
 * them. AvailableLanguages scans the directory of each domain and merges the results.
 * IsAvailableLanguage repeats that scan on each call and accepts a colon-separated list as soon as
 * one entry matches.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>
#include <zavrel/system/L10N.hpp>

#include "MessageDomains.hpp"

namespace Zavrel::System::L10N {
namespace {

bool IsFile(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a linked catalogue counts; a path that cannot be examined
    // does not.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The languages under `directory` with a catalogue of `domain`: <language>/LC_MESSAGES/<domain>.mo.
void AddCatalogueLanguages(const MessageDomains::Domain& domain, std::set<std::string>& languages) {
    DIR* dir = ::opendir(domain.directory.c_str());
    // A directory that cannot be opened adds no languages and does not stop the search.
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (IsFile(domain.directory + "/" + name + "/LC_MESSAGES/" + domain.name + ".mo")) {
            languages.insert(name);
        }
    }
    ::closedir(dir);
}

// A locale name without its code set and modifier: "de_AT" of "de_AT.UTF-8@euro".
std::string_view WithoutCodeSet(std::string_view name) {
    return name.substr(0, name.find_first_of(".@"));
}

}  // namespace

std::vector<std::string> AvailableLanguages() {
    // English is listed even without a catalogue; the set sorts the names and merges those that
    // several domains share.
    std::set<std::string> languages{"en"};
    for (const MessageDomains::Domain& domain : MessageDomains::All()) {
        AddCatalogueLanguages(domain, languages);
    }
    return {languages.begin(), languages.end()};
}

bool IsAvailableLanguage(const std::string& language) {
    const std::vector<std::string> available = AvailableLanguages();
    const auto has = [&](std::string_view name) {
        return std::find(available.begin(), available.end(), name) != available.end();
    };
    std::string_view rest = language;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        // Without the npos check, colon + 1 would wrap to 0 and the last entry would repeat for
        // ever.
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        const std::string_view locale = WithoutCodeSet(entry);
        // For "de_AT.UTF-8:fr" the first entry gives "de_AT" and "de"; a catalogue for either is
        // enough.
        const std::string_view bare = locale.substr(0, locale.find('_'));
        if (locale == "C" || locale == "POSIX" || has(locale) || has(bare)) return true;
    }
    return false;
}

}  // namespace Zavrel::System::L10N
