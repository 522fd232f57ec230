#pragma once

#include <span>
#include <string>
#include <string_view>

namespace Zavrel::Runner {

/// One of the operators a Table Filter knows, by its exact name.
struct FilterOperator {
    std::string_view name;    // "LessThanorEqual"
    std::string_view symbol;  // "<="
    bool ordering;            // compares by order (numbers, or texts when one is not a number)
};

/// The six operators, in the order the row selection tests them.
std::span<const FilterOperator> FilterOperators();

/// The operator of this exact name (letter case counts), or null.
const FilterOperator* FindFilterOperator(std::string_view name);
/// The operator that `symbol` ("<=") stands for where people read about them, or null.
const FilterOperator* FindFilterOperatorBySymbol(std::string_view symbol);

/// What an operator selects, for people, in their language.
std::string SelectedBy(const FilterOperator& op);

}  // namespace Zavrel::Runner
