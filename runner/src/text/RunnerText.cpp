#include "text/RunnerText.hpp"

#include <vector>
#include <zavrel/system/L10N.hpp>

namespace Zavrel::Runner {
namespace {

// The runner's messages have a catalogue of their own, so that the usage errors, --help and
// --kinds are in the user's language before any plug-in is loaded.
const System::L10N::LibraryRegistrant kRunnerMessages("plovdex-run");

}  // namespace

std::string Text(const char* key, const char* english, std::initializer_list<std::string> args) {
    const char* localized =
        System::L10N::Localize("runner/src/text/RunnerText", key, english, "plovdex-run", nullptr);
    const std::string pattern = localized ? localized : english;
    const std::vector<std::string> values(args);
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const std::size_t index = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (index < values.size()) {
                text += values[index];
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

}  // namespace Zavrel::Runner
