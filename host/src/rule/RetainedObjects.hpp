#pragma once

// Host-internal: holding and letting go of every object of a port map at once.

#include <zavrel/rule/ObjectProxy.hpp>
#include <zavrel/rule/ObjectProxyMap.hpp>

namespace Zavrel::Rule {

inline void RetainAll(const ObjectProxyMap& objects) noexcept {
    for (const auto& [port, object] : objects) {
        if (object != nullptr) object->Retain();
    }
}

inline void ReleaseAll(const ObjectProxyMap& objects) noexcept {
    for (const auto& [port, object] : objects) {
        if (object != nullptr) object->Release();
    }
}

}  // namespace Zavrel::Rule
