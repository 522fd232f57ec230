/*
 * Sets texts and lists of texts on a property after checking its kind. Each overload calls Expect
 * first, so a null property or a wrong kind throws PropertyError before the setter is reached. The
 * rvalue overloads differ only in moving the value on.
 */
#include <zavrel/rule/PropertyUtils.hpp>

#include <utility>

#include <zavrel/rule/ObjectProxy.hpp>

namespace Zavrel::Rule {
namespace {

// The last argument ends the error message, so it must be a noun phrase such as "a text".
void Expect(const Property* property, Property::Kind kind, const char* what) {
    if (property == nullptr) throw PropertyError("no property to set");
    if (property->GetKind() != kind) {
        throw PropertyError("the property '" + property->GetName().str() + "' does not hold " +
                            what);
    }
}

}  // namespace

void PropertyUtils::SetValue(Property* property, const UString& value) {
    Expect(property, Property::Kind::String, "a text");
    property->SetString(value);
}

void PropertyUtils::SetValue(Property* property, UString&& value) {
    Expect(property, Property::Kind::String, "a text");
    // The move comes after the check, so a rejected call leaves the caller's text intact.
    property->SetString(std::move(value));
}

void PropertyUtils::SetValue(Property* property, const UStringVector& values) {
    Expect(property, Property::Kind::StringList, "a list of texts");
    property->SetStrings(values);
}

void PropertyUtils::SetValue(Property* property, UStringVector&& values) {
    Expect(property, Property::Kind::StringList, "a list of texts");
    property->SetStrings(std::move(values));
}

}  // namespace Zavrel::Rule
