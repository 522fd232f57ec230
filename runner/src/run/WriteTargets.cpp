#include "run/WriteTargets.hpp"

#include <algorithm>
#include <filesystem>
#include <vector>
#include <zavrel/rule/Templates.hpp>

#include "run/PortFileNames.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

using Table::WriteTableNodeTemplate;

// The file a name means to the writer: "\" separates folders as "/" does, and links are
// followed to the file behind them, so two names of one file are one.
std::string FileMeant(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    std::error_code error;
    const std::filesystem::path found = std::filesystem::weakly_canonical(name, error);
    return error ? name : found.string();
}

}  // namespace

void WriteTargets::Check(const std::string& node, const Rule::NodeExecution& execution,
                         NodeReport& report) {
    if (!(execution.GetTemplate().identifier == WriteTableNodeTemplate::GetIdentifier())) return;
    const std::string port = WriteTableNodeTemplate::GetFileInputName().str();
    for (const auto& [errored, text] : report.port_errors) {
        if (errored == port) return;  // not written, or not all of it
    }
    for (const std::string& name :
         PortFileNames(execution, WriteTableNodeTemplate::GetFileInputName())) {
        if (name.empty()) continue;
        const auto [earlier, first] = m_writers.emplace(FileMeant(name), node);
        if (first) {
            continue;
        }
        if (earlier->second == node) {
            report.notes.push_back(
                {"plovdex-run::NoteSameFileTwice",
                 Text("plovdex-run::NoteSameFileTwice",
                      "this node writes %1 more than once: only the last table is there now",
                      {Quoted(name)})});
        } else {
            report.notes.push_back(
                {"plovdex-run::NoteSameFile",
                 Text("plovdex-run::NoteSameFile",
                      "this node writes %1, which node %2 wrote before it in this run: only "
                      "this node's table is there now",
                      {Quoted(name), Quoted(earlier->second)})});
            earlier->second = node;
        }
    }
}

}  // namespace Zavrel::Runner
