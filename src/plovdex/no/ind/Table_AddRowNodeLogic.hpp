#pragma once

#include <zavrel/rule/ISingularNodeLogic.hpp>

namespace Zavrel::Table {

/// Add Row: a copy of a table with the given rows appended, each brought to the header's width.
class AddRowNodeLogic : public Rule::ISingularNodeLogic {
public:
    AddRowNodeLogic();
    ~AddRowNodeLogic() override;
    bool CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) override;
};

/// Registration callback, run by the host at start-up; registers the node logic once.
void RegisterAddRowNodeLogic();

}  // namespace Zavrel::Table
