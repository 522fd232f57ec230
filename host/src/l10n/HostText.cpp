/*
 * Hands each text to Localize, which tries the host's own domain before the registered ones.
 */
#include "HostText.hpp"

#include <zavrel/system/L10N.hpp>

#include "MessageDomains.hpp"

namespace Zavrel::System::L10N {

const char* HostText(const char* key, const char* english) {
    return Localize("host/src/l10n/HostText", key, english, kHostDomain, nullptr);
}

}  // namespace Zavrel::System::L10N
