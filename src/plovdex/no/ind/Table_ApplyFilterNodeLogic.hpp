#pragma once

#include <zavrel/rule/ISingularNodeLogic.hpp>

namespace Zavrel::Table {

/// Apply Filter: applies filters one after another (logical AND, in list order) and outputs the
/// filtered table, the row numbers (from 1) of the rows the last filter kept among those it was
/// applied to, and the cells of the named columns of the filtered table. Never fails.
class ApplyFilterNodeLogic : public Rule::ISingularNodeLogic {
public:
    ApplyFilterNodeLogic();
    ~ApplyFilterNodeLogic() override;
    bool CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) override;
};

/// Registration callback, run by the host at start-up; registers the node logic once.
void RegisterApplyFilterNodeLogic();

}  // namespace Zavrel::Table
