#pragma once

#include <cstddef>

#include <zavrel/HostApi.hpp>

namespace Zavrel::Rule {

/// A reclamation scope. Host objects created while a scope is the innermost one belong to it;
/// when it closes, those that nothing retained (no list, no engine result) are destroyed.
/// Objects created outside every scope belong to the process-wide root scope, drained by
/// `ObjectScope::DrainRoot` (the runner and tests call it between runs). Closing a scope closes
/// the scopes still open inside it; a scope already closed that way closes nothing more.
class ZAVREL_HOST_API ObjectScope {
public:
    ObjectScope();
    ~ObjectScope();
    ObjectScope(const ObjectScope&) = delete;
    ObjectScope& operator=(const ObjectScope&) = delete;

    /// Destroys the root scope's unretained objects.
    static void DrainRoot();

private:
    std::size_t m_depth;  // the slot this scope occupies in the host's scope stack
};

}  // namespace Zavrel::Rule
