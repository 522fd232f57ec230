#include <dlfcn.h>

#include <stdexcept>

#include <zavrel/rule/ObjectScope.hpp>
#include <zavrel/system/LibraryInitializer.hpp>

namespace Zavrel::System {

PluginLibrary::PluginLibrary(const std::string& path) : m_path(path) {
    m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        const char* why = ::dlerror();
        throw std::runtime_error("cannot load plug-in '" + path + "': " + (why ? why : "unknown"));
    }
    RunLibraryInitializers();
}

PluginLibrary::~PluginLibrary() {
    // Objects of the plug-in's types must go before its code does.
    Rule::ObjectScope::DrainRoot();
    ::dlclose(m_handle);
}

}  // namespace Zavrel::System
