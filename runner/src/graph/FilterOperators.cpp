/*
 * Holds one fixed table of comparison operators, finds an entry by name or symbol, and words what
 * each selects. The lookups return pointers into that table, which lives as long as the program,
 * so callers own nothing.
 */
#include "graph/FilterOperators.hpp"

#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

constexpr FilterOperator kOperators[] = {
    {"Equal", "=", false},           {"NotEqual", "!=", false},  {"LessThan", "<", true},
    {"LessThanorEqual", "<=", true}, {"GreaterThan", ">", true}, {"GreaterThanorEqual", ">=", true},
};

}  // namespace

std::span<const FilterOperator> FilterOperators() { return kOperators; }

namespace {

// The member pointer picks the column to compare, so one loop serves both lookups. The match is
// exact: "lessthan" or an empty text finds nothing and gives null.
const FilterOperator* FindBy(std::string_view wanted, std::string_view FilterOperator::*field) {
    for (const FilterOperator& op : kOperators) {
        if (op.*field == wanted) return &op;
    }
    return nullptr;
}

}  // namespace

const FilterOperator* FindFilterOperator(std::string_view name) {
    return FindBy(name, &FilterOperator::name);
}

const FilterOperator* FindFilterOperatorBySymbol(std::string_view symbol) {
    return FindBy(symbol, &FilterOperator::symbol);
}

std::string SelectedBy(const FilterOperator& op) {
    // The names are compared as the table spells them, with a small "or" in "LessThanorEqual"; an
    // entry renamed there must be renamed here too.
    const std::string_view name = op.name;
    if (name == "Equal") {
        return Text("plovdex-run::SelectsEqual",
                    "the rows whose cell equals the value, letter case ignored");
    }
    if (name == "NotEqual") {
        return Text("plovdex-run::SelectsNotEqual",
                    "every row but those whose cell equals the value, rows without a cell in "
                    "the column included");
    }
    if (name == "LessThan") {
        return Text("plovdex-run::SelectsLessThan", "the rows whose cell is less than the value");
    }
    if (name == "LessThanorEqual") {
        return Text("plovdex-run::SelectsLessThanOrEqual",
                    "the rows whose cell is less than or equal to the value");
    }
    if (name == "GreaterThan") {
        return Text("plovdex-run::SelectsGreaterThan",
                    "the rows whose cell is greater than the value");
    }
    // GreaterThanorEqual is the one table entry left. An operator added to the table without its
    // own branch above would also get this text.
    return Text("plovdex-run::SelectsGreaterThanOrEqual",
                "the rows whose cell is greater than or equal to the value");
}

}  // namespace Zavrel::Runner
