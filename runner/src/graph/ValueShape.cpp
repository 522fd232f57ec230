#include "graph/ValueShape.hpp"

#include <algorithm>
#include <vector>

#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

// "XmlDocument|XmlNode" as its names.
std::vector<std::string_view> TypeNames(std::string_view types) {
    std::vector<std::string_view> names;
    while (!types.empty()) {
        const std::size_t bar = types.find('|');
        names.push_back(types.substr(0, bar));
        if (bar == std::string_view::npos) break;
        types.remove_prefix(bar + 1);
    }
    return names;
}

}  // namespace

ValueShape ValueShape::OfPort(const Rule::PortTemplate& port) {
    using Rule::PortKind;
    ValueShape shape;
    shape.depth = port.IsList() ? 1 : 0;
    switch (port.kind) {
        case PortKind::String:
        case PortKind::StringList:
            shape.scalar = Scalar::String;
            break;
        case PortKind::Integer:
        case PortKind::IntegerList:
            shape.scalar = Scalar::Integer;
            break;
        case PortKind::Object:
        case PortKind::ObjectList:
            shape.scalar = Scalar::Object;
            shape.type = std::string(port.element_types);
            break;
        case PortKind::MixedList:
            shape.scalar = Scalar::Mixed;
            break;
    }
    return shape;
}

ValueShape ValueShape::ListOf() const {
    ValueShape list = *this;
    ++list.depth;
    return list;
}

ValueShape ValueShape::Element() const {
    ValueShape element = *this;
    if (element.depth > 0) --element.depth;
    return element;
}

std::string ValueShape::Describe() const {
    // Alternatives of a type list read better with "or".
    std::string type_names = type;
    const std::string separator = Text("plovdex-run::ShapeOr", " or ");
    for (std::size_t bar = type_names.find('|'); bar != std::string::npos;
         bar = type_names.find('|', bar + separator.size())) {
        type_names.replace(bar, 1, separator);
    }
    if (depth >= 2) return Text("plovdex-run::ShapeListOfLists", "a list of lists");
    if (depth == 1) {
        switch (scalar) {
            case Scalar::String:
                return Text("plovdex-run::ShapeTexts", "a list of texts");
            case Scalar::Integer:
                return Text("plovdex-run::ShapeIntegers", "a list of integers");
            case Scalar::Mixed:
                return Text("plovdex-run::ShapeMixed", "a list of texts and lists of texts");
            case Scalar::Object:
                return type.empty() ? Text("plovdex-run::ShapeObjects", "a list of objects")
                                    : Text("plovdex-run::ShapeTypedObjects", "a list of %1 objects",
                                           {type_names});
        }
    }
    switch (scalar) {
        case Scalar::String:
            return Text("plovdex-run::ShapeText", "a text");
        case Scalar::Integer:
            return Text("plovdex-run::ShapeInteger", "an integer");
        case Scalar::Mixed:
            return Text("plovdex-run::ShapeMixedOne", "a text or a list of texts");
        case Scalar::Object:
            break;
    }
    if (type.empty()) return Text("plovdex-run::ShapeObject", "an object");
    // "an" goes before a vowel sound: "an Entity", and "an XmlDocument", read as "ex-em-el".
    const bool vowel = std::string_view("AEIOUX").find(type_names.front()) != std::string::npos;
    return vowel ? Text("plovdex-run::ShapeTypedObjectVowel", "an %1 object", {type_names})
                 : Text("plovdex-run::ShapeTypedObject", "a %1 object", {type_names});
}

bool ElementFits(const ValueShape& value, const ValueShape& port) {
    using Scalar = ValueShape::Scalar;
    switch (port.scalar) {
        case Scalar::String:
            return value.scalar == Scalar::String || value.scalar == Scalar::Mixed;
        case Scalar::Integer:
            return value.scalar == Scalar::Integer;
        case Scalar::Mixed:
            return value.scalar == Scalar::String || value.scalar == Scalar::Mixed;
        case Scalar::Object:
            break;
    }
    if (port.type.empty()) return true;  // any host object
    if (value.scalar != Scalar::Object) return false;
    if (value.type.empty()) return true;  // known only when it runs
    // Every type the value may have must be one the port accepts.
    const std::vector<std::string_view> accepted = TypeNames(port.type);
    for (std::string_view type : TypeNames(value.type)) {
        if (std::find(accepted.begin(), accepted.end(), type) == accepted.end()) return false;
    }
    return true;
}

}  // namespace Zavrel::Runner
