#pragma once

#include <zavrel/rule/ISingularNodeLogic.hpp>

namespace Zavrel::Table {

/// Get Xml Nodes: selects the nodes an identifier designates in an XML Document or XML Node
/// object and outputs them as XML Node objects, with the text values of each. Every failure,
/// from a missing input to an identifier that designates nothing, is one warning.
class GetXmlNodesNodeLogic : public Rule::ISingularNodeLogic {
public:
    GetXmlNodesNodeLogic();
    ~GetXmlNodesNodeLogic() override;
    bool CalculateNodeOutputs(Rule::NodeSingularExecutionData& data) override;
};

/// Registration callback, run by the host at start-up; registers the node logic once.
void RegisterGetXmlNodesNodeLogic();

}  // namespace Zavrel::Table
