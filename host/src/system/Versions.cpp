#include <gnu/libc-version.h>
#include <libxml/parser.h>
#include <unicode/uversion.h>

#include <cstdlib>
#include <zavrel/system/Versions.hpp>

namespace Zavrel::System {
namespace {

// ICU's version as it reports it: "72.1" (trailing zero parts left out).
std::string IcuVersion() {
    UVersionInfo info;
    u_getVersion(info);
    char text[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(info, text);
    return text;
}

// libxml2 reports its version as a number, 20914 for 2.9.14.
std::string LibXml2Version() {
    const long number = std::strtol(xmlParserVersion, nullptr, 10);
    return std::to_string(number / 10000) + "." + std::to_string(number / 100 % 100) + "." +
           std::to_string(number % 100);
}

}  // namespace

std::string HostVersion() { return PLOVDEX_HOST_VERSION; }

std::vector<LibraryVersion> HostLibraryVersions() {
    return {{"ICU", IcuVersion()},
            {"libxml2", LibXml2Version()},
            {"GNU C Library", gnu_get_libc_version()}};
}

}  // namespace Zavrel::System
