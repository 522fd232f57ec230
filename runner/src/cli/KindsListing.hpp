#pragma once

#include <string>

namespace Zavrel::Runner {

/// Every node kind of the host's templates with its ports (direction, kind of value, element
/// types, required), then every object type with its properties: what --kinds shows.
std::string FormatKinds();

}  // namespace Zavrel::Runner
