#pragma once

#include <string>
#include <vector>

namespace Zavrel::System::L10N {

/// The message domains of this process with the catalogue directory each was bound to: the
/// host's own first, then those registered, in registration order. Domains stay bound for the life
/// of the process: texts handed out by Localize point into their catalogues.
class MessageDomains {
public:
    struct Domain {
        std::string name;
        std::string directory;
    };

    /// Binds `name` to the catalogues of the library holding `address` (or PLOVDEX_LOCALEDIR)
    /// and adds it to the list; registering a name again rebinds it in place.
    static const Domain& Register(const char* name, const void* address);
    static const std::vector<Domain>& All();

private:
    static std::vector<Domain>& List();
    static Domain Bind(const char* name, const void* address);
};

/// The host's own domain, bound before any other: its catalogues hold the host's texts.
inline constexpr char kHostDomain[] = "rulehost";

/// Where the catalogues of the library holding `address` are: PLOVDEX_LOCALEDIR when set,
/// else share/locale beside that library's directory (build and install trees alike), else
/// the install tree's directory.
std::string CatalogueDirectory(const void* address);

}  // namespace Zavrel::System::L10N
