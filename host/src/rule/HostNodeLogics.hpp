#pragma once

#include <utility>
#include <vector>
#include <zavrel/rule/INodeLogic.hpp>
#include <zavrel/rule/Identifier.hpp>

namespace Zavrel::Rule {

/// The logics of the host's own node kinds (those the templates mark `host_kind`), one per
/// kind, made anew; the caller owns them. The engine's registry holds them from its start,
/// beside whatever plug-ins register.
std::vector<std::pair<Identifier, INodeLogic*>> MakeHostNodeLogics();

}  // namespace Zavrel::Rule
