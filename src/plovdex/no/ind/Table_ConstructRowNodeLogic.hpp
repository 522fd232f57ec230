#pragma once

#include <zavrel/rule/ISingularNodeLogic.hpp>

namespace Zavrel::Table {

/// Construct Row: a Row object from cell strings and optional host objects, whose non-zero tags
/// become the row's associated objects (in order, duplicates kept).
class ConstructRowNodeLogic : public Rule::ISingularNodeLogic {
public:
    ConstructRowNodeLogic();
    ~ConstructRowNodeLogic() override;
    bool CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) override;
};

/// Registration callback, run by the host at start-up; registers the node logic once.
void RegisterConstructRowNodeLogic();

}  // namespace Zavrel::Table
