#include "HostText.hpp"

#include <zavrel/system/L10N.hpp>

#include "MessageDomains.hpp"

namespace Zavrel::System::L10N {
namespace {

constexpr char kDomain[] = "rulehost";

}  // namespace

const char* HostText(const char* key, const char* english) {
    // Bound on first use rather than by a static object: the host may log while other
    // libraries' statics are still being made, and its domain is no part of a plug-in's
    // start-up journal. kDomain lies in this library, so its address finds its catalogues.
    static const bool bound = (MessageDomains::Register(kDomain, kDomain), true);
    (void)bound;
    return Localize("host/src/l10n/HostText", key, english, kDomain, nullptr);
}

}  // namespace Zavrel::System::L10N
