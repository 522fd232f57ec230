#include <zavrel/system/L10N.hpp>

#include <libintl.h>

#include <string>
#include <type_traits>

#include "../rule/RegistrationJournal.hpp"
#include "MessageDomains.hpp"

namespace Zavrel::System::L10N {

static_assert(std::is_trivially_destructible_v<LibraryRegistrant>,
              "a registered domain stays bound after its registrant is gone");

LibraryRegistrant::LibraryRegistrant(const char* domain) {
    if (domain == nullptr || *domain == '\0') return;
    // The registrant lives in the registering library, so its address names that library.
    MessageDomains::Register(domain, this);
    Rule::RecordRegistration(std::string("+l10n ") + domain);
}

const char* Localize(const char* /*source*/, const char* key, const char* english,
                     const char* /*context*/, Callback callback) {
    const char* result = english != nullptr ? english : "";
    // An empty message id would give the catalogue's header.
    if (*result != '\0') {
        // gettext's form of a message with a context: the context, EOT, the message id.
        thread_local std::string id;
        id.clear();
        if (key != nullptr && *key != '\0') {
            id.append(key);
            id.push_back('\004');
        }
        id.append(result);
        for (const MessageDomains::Domain& domain : MessageDomains::All()) {
            const char* found = ::dgettext(domain.name.c_str(), id.c_str());
            if (found != id.c_str()) {
                result = found;
                break;
            }
        }
    }
    if (callback != nullptr) callback(result, nullptr);
    return result;
}

}  // namespace Zavrel::System::L10N
