#include <dlfcn.h>

#include <stdexcept>

#include <zavrel/rule/ObjectScope.hpp>
#include <zavrel/system/LibraryInitializer.hpp>

namespace Zavrel::System {

PluginLibrary::PluginLibrary(const std::string& path) : m_path(path) {
    m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        // The system's reason names the file, in the user's language: the caller says what
        // failed around it.
        const char* why = ::dlerror();
        throw std::runtime_error(why != nullptr ? why : path);
    }
    RunLibraryInitializers();
}

PluginLibrary::~PluginLibrary() {
    // Objects of the plug-in's types must go before its code does.
    Rule::ObjectScope::DrainRoot();
    ::dlclose(m_handle);
}

}  // namespace Zavrel::System
