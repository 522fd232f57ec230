#include "cli/KindsListing.hpp"

#include <algorithm>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/text/DisplayWidth.hpp>

#include "graph/FilterOperators.hpp"
#include "graph/ValueShape.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {

std::string FormatKinds() {
    std::string text = Text("plovdex-run::KindsHeading", "Node kinds:") + "\n";
    for (const Rule::NodeTemplate& kind : Rule::Templates::NodeKinds()) {
        text.append("  ").append(kind.name).append(" (").append(kind.title).append(")\n");
        std::size_t width = 0;
        for (const Rule::PortTemplate& port : kind.ports)
            width = std::max(width, Text::DisplayWidth(port.name.view()));
        for (const Rule::PortTemplate& port : kind.ports) {
            const bool input = port.direction == Rule::PortDirection::Input;
            std::string line = "    ";
            line += input ? Text("plovdex-run::In", "in ") : Text("plovdex-run::Out", "out");
            line += ' ';
            line += port.name.view();
            line.append(width - Text::DisplayWidth(port.name.view()) + 2, ' ');
            line += ValueShape::OfPort(port).Describe();
            if (input) {
                line += port.required ? Text("plovdex-run::Required", ", required")
                                      : Text("plovdex-run::Optional", ", optional");
            }
            text += line + "\n";
        }
    }
    text += Text("plovdex-run::OperatorsHeading",
                 "Operators of a filter (the Operator of ConstructFilter, letter case counting):") +
            "\n";
    std::size_t width = 0;
    for (const FilterOperator& op : FilterOperators()) width = std::max(width, op.name.size());
    for (const FilterOperator& op : FilterOperators()) {
        text.append("  ").append(op.name).append(width - op.name.size() + 2, ' ');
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
            properties += (properties.empty() ? "" : ", ") + property.name.str();
        }
        text.append("  ").append(type.name).append(" (").append(type.display_name).append("): ");
        text.append(properties).append("\n");
    }
    return text;
}

}  // namespace Zavrel::Runner
