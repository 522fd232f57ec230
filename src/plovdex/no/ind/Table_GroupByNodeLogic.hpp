#pragma once

#include <zavrel/rule/ISingularNodeLogic.hpp>

namespace Zavrel::Table {

/// Group By: one table per distinct value of a column (trimmed cells, letter case ignored; the
/// name is not trimmed), in the order of the values, and the values. Never fails.
class GroupByNodeLogic : public Rule::ISingularNodeLogic {
public:
    GroupByNodeLogic();
    ~GroupByNodeLogic() override;
    bool CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) override;
};

/// Registration callback, run by the host at start-up; registers the node logic once.
void RegisterGroupByNodeLogic();

}  // namespace Zavrel::Table
