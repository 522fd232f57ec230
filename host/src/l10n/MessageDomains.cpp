#include "MessageDomains.hpp"

#include <dlfcn.h>
#include <libintl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>

namespace Zavrel::System::L10N {
namespace {

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The real path of the object file that holds `address`: a shared library, or the program.
std::string ObjectFileOf(const void* address) {
    Dl_info info {};
    char resolved[PATH_MAX];
    // For the program itself dladdr may give its argv[0], which need not be a path.
    if (::dladdr(address, &info) != 0 && info.dli_fname != nullptr &&
        std::strchr(info.dli_fname, '/') != nullptr &&
        ::realpath(info.dli_fname, resolved) != nullptr) {
        return resolved;
    }
    if (::realpath("/proc/self/exe", resolved) != nullptr) return resolved;
    return {};
}

std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string CatalogueDirectory(const void* address) {
    if (const char* forced = std::getenv("PLOVDEX_LOCALEDIR"); forced != nullptr && *forced) {
        char resolved[PATH_MAX];
        // Bound directories are used at every lookup: an absolute one survives a chdir.
        return ::realpath(forced, resolved) != nullptr ? std::string(resolved) : forced;
    }
    const std::string object = ObjectFileOf(address);
    if (!object.empty()) {
        const std::string beside = ParentOf(ParentOf(object)) + "/share/locale";
        if (IsDirectory(beside)) return beside;
    }
    return PLOVDEX_INSTALL_LOCALEDIR;
}

std::vector<MessageDomains::Domain>& MessageDomains::List() {
    // The host's own domain comes first and with the list, so its texts are found from the
    // first lookup on, whoever looks them up. kHostDomain lies in the host library, so its
    // address finds the host's catalogues. The list outlives every plug-in's statics.
    static auto* domains = new std::vector<Domain>{Bind(kHostDomain, kHostDomain)};
    return *domains;
}

MessageDomains::Domain MessageDomains::Bind(const char* name, const void* address) {
    Domain domain{name, CatalogueDirectory(address)};
    ::bindtextdomain(domain.name.c_str(), domain.directory.c_str());
    // Translations come out in UTF-8 whatever the character type locale is ("C" by default).
    ::bind_textdomain_codeset(domain.name.c_str(), "UTF-8");
    return domain;
}

const std::vector<MessageDomains::Domain>& MessageDomains::All() { return List(); }

const MessageDomains::Domain& MessageDomains::Register(const char* name, const void* address) {
    Domain domain = Bind(name, address);
    for (Domain& known : List()) {
        if (known.name == domain.name) {
            known = std::move(domain);
            return known;
        }
    }
    List().push_back(std::move(domain));
    return List().back();
}

}  // namespace Zavrel::System::L10N
