#pragma once

#include <string>
#include <zavrel/rule/Templates.hpp>

namespace Zavrel::Runner {

/// What a value is, as far as validation can tell before running: its element kind, the object
/// type of its elements, and how deep it is nested in lists.
struct ValueShape {
    enum class Scalar { String, Integer, Object, Mixed };
    Scalar scalar = Scalar::String;
    std::string type;  // object type name for Object ("" for any)
    int depth = 0;     // 0: one value, 1: a list, 2: a list of lists

    /// The shape a port of a template carries.
    static ValueShape OfPort(const Rule::PortTemplate& port);
    ValueShape ListOf() const;
    ValueShape Element() const;

    /// For people: "a text", "a list of Table objects".
    std::string Describe() const;
};

/// Whether one element of shape `value` may stand where a port expects elements like `port`.
bool ElementFits(const ValueShape& value, const ValueShape& port);

}  // namespace Zavrel::Runner
