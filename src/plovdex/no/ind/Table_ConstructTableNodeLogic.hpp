#pragma once

#include <zavrel/rule/ISingularNodeLogic.hpp>

namespace Zavrel::Table {

/// Construct Table: a Table object from an optional title, header strings that must be unique
/// (under the collating order) and non-empty, and optional Row objects, each brought to the
/// header's width. An invalid header is reported on the header port and fails the node.
class ConstructTableNodeLogic : public Rule::ISingularNodeLogic {
public:
    ConstructTableNodeLogic();
    ~ConstructTableNodeLogic() override;
    bool CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) override;
};

/// Registration callback, run by the host at start-up; registers the node logic once.
void RegisterConstructTableNodeLogic();

}  // namespace Zavrel::Table
