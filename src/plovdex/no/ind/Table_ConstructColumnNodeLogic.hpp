#pragma once

#include <zavrel/rule/ISingularNodeLogic.hpp>

namespace Zavrel::Table {

/// Construct Column: a Column object from a header string and optional cell strings.
class ConstructColumnNodeLogic : public Rule::ISingularNodeLogic {
public:
    ConstructColumnNodeLogic();
    ~ConstructColumnNodeLogic() override;
    bool CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) override;
};

/// Registration callback, run by the host at start-up; registers the node logic once.
void RegisterConstructColumnNodeLogic();

}  // namespace Zavrel::Table
