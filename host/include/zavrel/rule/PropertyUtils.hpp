#pragma once

#include <zavrel/HostApi.hpp>
#include <zavrel/rule/Property.hpp>

namespace Zavrel::Rule {

class ZAVREL_HOST_API PropertyUtils {
public:
    /// Sets a simple property's text.
    static void SetValue(Property* property, const UString& value);
    static void SetValue(Property* property, UString&& value);
    /// Sets a composite property's texts.
    static void SetValue(Property* property, const UStringVector& values);
    static void SetValue(Property* property, UStringVector&& values);
};

}  // namespace Zavrel::Rule
