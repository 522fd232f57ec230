#pragma once

#include <zavrel/rule/ISingularNodeLogic.hpp>

namespace Zavrel::Table {

/// Read Table: reads a comma- or tab-separated file into a new Table object. An absent file
/// input is the empty file name, which fails without a message text.
class ReadTableNodeLogic : public Rule::ISingularNodeLogic {
public:
    ReadTableNodeLogic();
    ~ReadTableNodeLogic() override;
    bool CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) override;
};

/// Registration callback, run by the host at start-up; registers the node logic once.
void RegisterReadTableNodeLogic();

}  // namespace Zavrel::Table
