#pragma once

#include <vector>
#include <zavrel/HostApi.hpp>
#include <zavrel/rule/CompositeObjectProxy.hpp>

namespace Zavrel::Rule {

using IntVector = std::vector<int, Memory::SMAlloc<int>>;

/// The host's string objects.
class ZAVREL_HOST_API StringObjectProxy {
public:
    /// One string object, for a context tag (0: none).
    static ObjectProxy* CreateObjectProxy(unsigned int context_tag, const UString& value);
    /// The same, taking the text over.
    static ObjectProxy* CreateObjectProxy(unsigned int context_tag, UString&& value);
    /// A list of string objects, one per text, in order.
    static CompositeObjectProxy* CreateObjectProxy(unsigned int context_tag,
                                                   const UStringVector& values);
    /// The texts of the string objects of a list, in order (elements of other types raise
    /// PropertyError).
    static UStringVector GetStrings(const CompositeObjectProxy* list);
};

/// The host's integer objects.
class ZAVREL_HOST_API IntegerObjectProxy {
public:
    static ObjectProxy* CreateObjectProxy(unsigned int context_tag, int value);
    /// A list of integer objects, one per value, in order; the list holds the numbers and makes
    /// an element's object when it is first asked for.
    static CompositeObjectProxy* CreateObjectProxy(unsigned int context_tag,
                                                   const IntVector& values);
    static CompositeObjectProxy* CreateObjectProxy(unsigned int context_tag, IntVector&& values);
    static IntVector GetIntegers(const CompositeObjectProxy* list);
};

}  // namespace Zavrel::Rule
