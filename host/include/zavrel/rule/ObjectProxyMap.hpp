#pragma once

#include <zavrel/containers/Map.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Rule {

class ObjectProxy;

/// Port name to host object, ordered bytewise: the inputs of an execution and the outputs a
/// node hands to the host.
using ObjectProxyMap =
    Zavrel::map<UString, ObjectProxy*, UString::BytewiseComparator,
                Memory::SMAlloc<std::pair<const UString, ObjectProxy*>>>;

}  // namespace Zavrel::Rule
