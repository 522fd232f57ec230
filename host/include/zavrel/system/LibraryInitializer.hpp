#pragma once

#include <string>

#include <zavrel/HostApi.hpp>

namespace Zavrel::System {

/// A callback that the host runs when it initialises the library that defines the initializer
/// (after loading it). Construction queues the callback; destruction withdraws it.
class ZAVREL_HOST_API LibraryInitializer {
public:
    using Callback = void (*)();
    explicit LibraryInitializer(Callback callback);
    ~LibraryInitializer();
    LibraryInitializer(const LibraryInitializer&) = delete;
    LibraryInitializer& operator=(const LibraryInitializer&) = delete;

private:
    Callback m_callback;
};

/// Runs, in construction order, every queued callback that has not run yet.
ZAVREL_HOST_API void RunLibraryInitializers();

/// Runs every queued callback once more, whether it ran or not, as the host does when it
/// re-initialises its libraries; a callback must therefore be safe to run any number of times.
ZAVREL_HOST_API void RerunLibraryInitializers();

/// A plug-in loaded with dlopen; its initializers run on load. Unloading closes it.
class ZAVREL_HOST_API PluginLibrary {
public:
    /// Raises std::runtime_error with dlerror's text when the library cannot be loaded.
    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;
    const std::string& Path() const noexcept { return m_path; }

private:
    std::string m_path;
    void* m_handle;
};

}  // namespace Zavrel::System
