/*
 * Builds the text of --version line by line and reads a library's version out of its file name.
 * The plug-in line has three forms, chosen by whether the path resolves and whether the resolved
 * name carries a version.
 */
#include "cli/VersionText.hpp"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>
#include <zavrel/system/Versions.hpp>

#include "text/RunnerText.hpp"

namespace Zavrel::Runner {

std::string LibraryFileVersion(const std::string& path) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    if (error) return {};
    const std::string name = real.filename().string();
    // For libplovdex.so.0.1.0, ".so." is found at 10 and the text from 14 on is 0.1.0; a plain
    // libplovdex.so has no dot after "so" and gives an empty version.
    const std::size_t at = name.find(".so.");
    return at == std::string::npos ? std::string() : name.substr(at + 4);
}

std::string VersionText(const std::string& plugin_path) {
    std::string text = "plovdex-run (plovdex) " PLOVDEX_VERSION "\n";
    text += Text("plovdex-run::VersionHost", "host library: %1", {System::HostVersion()}) + "\n";
    std::error_code error;
    // An empty version cannot tell a missing file from one whose name carries none, so the path is
    // resolved here as well and this error decides between the two messages.
    const std::filesystem::path real = std::filesystem::canonical(plugin_path, error);
    const std::string version = LibraryFileVersion(plugin_path);
    if (error) {
        text += Text("plovdex-run::VersionNoPlugin", "plug-in: none at %1", {Quoted(plugin_path)});
    } else if (version.empty()) {
        text += Text("plovdex-run::VersionPluginUnknown", "plug-in: %1, its version not known",
                     {real.string()});
    } else {
        text += Text("plovdex-run::VersionPlugin", "plug-in: %1, %2", {version, real.string()});
    }
    text += "\n";
    for (const System::LibraryVersion& library : System::HostLibraryVersions()) {
        text += library.name + ": " + library.version + "\n";
    }
    text += Text("plovdex-run::VersionJson", "nlohmann-json: %1, built in",
                 {std::to_string(NLOHMANN_JSON_VERSION_MAJOR) + "." +
                  std::to_string(NLOHMANN_JSON_VERSION_MINOR) + "." +
                  std::to_string(NLOHMANN_JSON_VERSION_PATCH)}) +
            "\n";
    return text;
}

}  // namespace Zavrel::Runner
