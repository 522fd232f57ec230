#pragma once

#include <zavrel/rule/ISingularNodeLogic.hpp>

namespace Zavrel::Table {

/// Get Row: the Row object of a table at a row number from 1; an out-of-range number is
/// reported on the row number port and fails the node.
class GetRowNodeLogic : public Rule::ISingularNodeLogic {
public:
    GetRowNodeLogic();
    ~GetRowNodeLogic() override;
    bool CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) override;
};

/// Registration callback, run by the host at start-up; registers the node logic once.
void RegisterGetRowNodeLogic();

}  // namespace Zavrel::Table
