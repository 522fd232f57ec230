#pragma once

#include <zavrel/rule/ISingularNodeLogic.hpp>

namespace Zavrel::Table {

/// Add Column: a copy of a table with the given columns appended to the right. A column with
/// more cells than the table has rows adds rows, filled with empty texts up to the width the
/// header had before that column; headers are not validated.
class AddColumnNodeLogic : public Rule::ISingularNodeLogic {
public:
    AddColumnNodeLogic();
    ~AddColumnNodeLogic() override;
    bool CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) override;
};

/// Registration callback, run by the host at start-up; registers the node logic once.
void RegisterAddColumnNodeLogic();

}  // namespace Zavrel::Table
