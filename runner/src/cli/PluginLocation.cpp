/*
 * Builds the plug-in's path from the running executable's folder, or from the current folder when
 * /proc/self/exe cannot be read.
 */
#include "cli/PluginLocation.hpp"

#include <filesystem>
#include <system_error>

namespace Zavrel::Runner {

std::string DefaultPluginPath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path bin = error ? std::filesystem::path(".") : self.parent_path();
    return (bin / PLOVDEX_RUNNER_TO_PLUGIN).lexically_normal().string();
}

}  // namespace Zavrel::Runner
