#pragma once

#include <zavrel/rule/ISingularNodeLogic.hpp>

namespace Zavrel::Table {

/// Construct Filter: a Table Filter object from a column name, an operator word and a value, all
/// carried unchanged (the operator is not checked here).
class ConstructFilterNodeLogic : public Rule::ISingularNodeLogic {
public:
    ConstructFilterNodeLogic();
    ~ConstructFilterNodeLogic() override;
    bool CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) override;
};

/// Registration callback, run by the host at start-up; registers the node logic once.
void RegisterConstructFilterNodeLogic();

}  // namespace Zavrel::Table
