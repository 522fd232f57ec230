/*
 * Lists the host's node kinds, filter operators and object types, as aligned text or as JSON. Both
 * forms take their kinds from KindsShown: an empty name selects all of them and adds the operators
 * and types, while a kind's name gives that kind alone. When no kind matches they return nothing,
 * and the caller words the mistake with UnknownKindProblem. The two forms are built separately, so
 * a property added to one has to be added to the other as well.
 */
#include "cli/KindsListing.hpp"

#include <algorithm>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/text/DisplayWidth.hpp>

#include "graph/FilterOperators.hpp"
#include "graph/NameHints.hpp"
#include "graph/ValueShape.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

using Json = nlohmann::ordered_json;

// The kinds to show: all of them, or the one named; nothing when none has that name.
std::optional<std::vector<const Rule::NodeTemplate*>> KindsShown(const std::string& only) {
    // These point at the templates themselves, not at copies, so what NodeKinds() hands out must
    // outlive the returned list.
    std::vector<const Rule::NodeTemplate*> kinds;
    for (const Rule::NodeTemplate& kind : Rule::Templates::NodeKinds()) {
        if (only.empty() || kind.name == only) kinds.push_back(&kind);
    }
    if (kinds.empty()) return std::nullopt;
    return kinds;
}

bool IsInput(const Rule::PortTemplate& port) {
    return port.direction == Rule::PortDirection::Input;
}

}  // namespace

// Gathers the names of all the kinds once, for both the spelling hint and the full list in the
// message.
std::string UnknownKindProblem(const std::string& name) {
    std::vector<std::string> names;
    for (const Rule::NodeTemplate& kind : Rule::Templates::NodeKinds()) {
        names.emplace_back(kind.name);
    }
    return Text("plovdex-run::UnknownKindListed", "%1 is not a node kind%2; the kinds are: %3",
                {Quoted(name), DidYouMean(name, names), JoinNames(names)});
}

std::optional<std::string> FormatKinds(const std::string& only) {
    const auto kinds = KindsShown(only);
    if (!kinds) return std::nullopt;
    std::string text = Text("plovdex-run::KindsHeading", "Node kinds:") + "\n";
    for (const Rule::NodeTemplate* kind : *kinds) {
        text.append("  ").append(kind->name).append(" (").append(kind->title).append(")\n");
        // The widest port name of this kind, in display columns rather than bytes, so that names
        // outside ASCII line up too. Each kind is aligned on its own.
        std::size_t width = 0;
        for (const Rule::PortTemplate& port : kind->ports)
            width = std::max(width, Text::DisplayWidth(port.name.view()));
        for (const Rule::PortTemplate& port : kind->ports) {
            const bool input = IsInput(port);
            std::string line = "    ";
            // "in " carries a trailing space to be as wide as "out"; a translation has to keep the
            // two equally wide, or the port names no longer line up.
            line += input ? Text("plovdex-run::In", "in ") : Text("plovdex-run::Out", "out");
            line += ' ';
            line += port.name.view();
            // Pads to the widest name plus two: with a width of 13, a name of 6 columns gets 13 -
            // 6 + 2 = 9 spaces. The width was taken over these same ports, so the difference
            // cannot fall below zero.
            line.append(width - Text::DisplayWidth(port.name.view()) + 2, ' ');
            line += ValueShape::OfPort(port).Describe();
            // Whether a port is required is said of inputs only; an output's line ends with its
            // value.
            if (input) {
                line += port.required ? Text("plovdex-run::Required", ", required")
                                      : Text("plovdex-run::Optional", ", optional");
            }
            text += line + "\n";
        }
    }
    // A single kind was asked for: the operators and object types belong to the full listing only.
    if (!only.empty()) return text;
    text += Text("plovdex-run::OperatorsHeading",
                 "Operators of a filter (the Operator of ConstructFilter, letter case counting):") +
            "\n";
    // Operator names are measured in bytes, which match columns as long as the names are ASCII.
    std::size_t width = 0;
    for (const FilterOperator& op : FilterOperators()) width = std::max(width, op.name.size());
    for (const FilterOperator& op : FilterOperators()) {
        text.append("  ").append(op.name).append(width - op.name.size() + 2, ' ');
        // The symbol column is three bytes wide: a symbol of two bytes gets one space, one of
        // three none. Longer symbols are not allowed for, as the count is unsigned and would wrap
        // round; widen the column before adding one.
        text.append(op.symbol)
            .append(3 - op.symbol.size(), ' ')
            .append(SelectedBy(op))
            .append("\n");
    }
    text += Text("plovdex-run::OperatorsCompare",
                 "  (cells and value compare as numbers when the value and every cell of the "
                 "column are numbers, else as texts, where 10 comes before 9)") +
            "\n";
    text += Text("plovdex-run::TypesHeading", "Object types:") + "\n";
    for (const Rule::ObjectTypeTemplate& type : Rule::Templates::ObjectTypes()) {
        std::string properties;
        for (const Rule::PropertyTemplate& property : type.properties) {
            // The separator goes before each name but the first, so no comma is left at the end.
            properties += (properties.empty() ? "" : ", ") + property.name.str();
        }
        text.append("  ").append(type.name).append(" (").append(type.display_name).append("): ");
        text.append(properties).append("\n");
    }
    return text;
}

std::optional<Json> KindsJson(const std::string& only) {
    const auto kinds = KindsShown(only);
    if (!kinds) return std::nullopt;
    // Made as an array explicitly, so that an empty list is written as [] and not as null; the
    // arrays below are made the same way.
    Json listed = Json::array();
    for (const Rule::NodeTemplate* kind : *kinds) {
        Json ports = Json::array();
        for (const Rule::PortTemplate& port : kind->ports) {
            Json entry{{"name", port.name.str()},
                       {"direction", IsInput(port) ? "in" : "out"},
                       {"value", ValueShape::OfPort(port).Describe()}};
            // Outputs have no "required" key at all, so a reader must not expect it on each port.
            if (IsInput(port)) entry["required"] = port.required;
            ports.push_back(std::move(entry));
        }
        listed.push_back(Json{{"name", std::string(kind->name)},
                              {"title", std::string(kind->title)},
                              {"ports", std::move(ports)}});
    }
    // A braced pair that starts with a string becomes an object with that key, so further keys can
    // be added below.
    Json result{{"kinds", std::move(listed)}};
    // The same cut as in FormatKinds: for a named kind, the "operators" and "types" keys are
    // absent, not empty.
    if (!only.empty()) return result;
    Json operators = Json::array();
    for (const FilterOperator& op : FilterOperators()) {
        operators.push_back(Json{{"name", std::string(op.name)},
                                 {"symbol", std::string(op.symbol)},
                                 {"selects", SelectedBy(op)}});
    }
    result["operators"] = std::move(operators);
    Json types = Json::array();
    for (const Rule::ObjectTypeTemplate& type : Rule::Templates::ObjectTypes()) {
        Json properties = Json::array();
        for (const Rule::PropertyTemplate& property : type.properties) {
            properties.push_back(property.name.str());
        }
        types.push_back(Json{{"name", std::string(type.name)},
                             {"title", std::string(type.display_name)},
                             {"properties", std::move(properties)}});
    }
    result["types"] = std::move(types);
    return result;
}

}  // namespace Zavrel::Runner
