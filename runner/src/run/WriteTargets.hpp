#pragma once

#include <map>
#include <string>
#include <zavrel/rule/NodeExecution.hpp>

#include "run/NodeReport.hpp"

namespace Zavrel::Runner {

/// The files the Write Table nodes of one run have written, to tell a node that writes a file
/// written before in the same run (by another node, or by itself once per element) that only
/// the last table is there now. A note, not an error: by then the file is written, the name
/// may come from data, and a graph may mean to write a file twice (a draft, then the final).
class WriteTargets {
public:
    /// After a node ran: when it is a Write Table node that reported no problem on its File
    /// port, records the files it wrote and adds a note for each one written before.
    void Check(const std::string& node, const Rule::NodeExecution& execution, NodeReport& report);

private:
    std::map<std::string, std::string> m_writers;  // the file as the system finds it -> node
};

}  // namespace Zavrel::Runner
