/*
 * Puts the --set values into a graph's variables and looks, before anything runs, at the files its
 * reading and writing nodes name literally. The values must go in before CheckGraphFiles is
 * called, as the names are expanded from the graph it is given. Problems are gathered as
 * GraphErrors, so one pass reports them all.
 */
#include "cli/GraphFiles.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "report/OutputFile.hpp"
#include "run/InputBuilder.hpp"
#include "text/RunnerText.hpp"
#include "text/SystemReason.hpp"

namespace Zavrel::Runner {
namespace {

// Why a file cannot be read, or nothing: it is looked at, not opened, as opening a device can
// block or act.
std::optional<std::string> UnreadableReason(const std::string& file) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file passes and a dangling one gives its
    // reason here.
    if (::stat(file.c_str(), &info) != 0) return SystemReason(errno);
    if (!S_ISREG(info.st_mode)) return FileKindReason(info.st_mode);
    // stat succeeds even on a file that may not be read, so the right to read is asked for
    // separately.
    if (::access(file.c_str(), R_OK) != 0) return SystemReason(errno);
    return std::nullopt;
}

bool IsReadingKind(const std::string& kind) { return kind == "ReadTable" || kind == "ReadXml"; }

}  // namespace

void ApplySetValues(Graph& graph, const std::vector<NameValue>& values) {
    // Assignment replaces a value already there: A=1 followed by A=2 leaves A as 2.
    for (const NameValue& value : values) graph.variables[value.name] = value.value;
}

GraphErrors CheckGraphFiles(const Graph& graph) {
    // The link callback gives null, as no node has run: this builder serves only to tell file
    // ports and expand literal names.
    const InputBuilder names(graph, [](const Link&) { return nullptr; });
    GraphErrors errors;
    const auto add = [&](const NodeSpec& node, const std::string& port, std::string problem) {
        GraphError error;
        error.file = graph.file.string();
        error.node = node.id;
        error.port = port;
        error.problem = std::move(problem);
        errors.push_back(std::move(error));
    };
    for (const NodeSpec& node : graph.nodes) {
        const bool reads = IsReadingKind(node.kind);
        if (!reads && node.kind != "WriteTable") continue;
        for (const NodeInput& input : node.inputs) {
            if (!InputBuilder::IsFilePort(input.port)) continue;
            for (const InputElement& element : input.value.elements) {
                const std::string* written = std::get_if<std::string>(&element);
                if (written == nullptr) continue;  // a name made while running
                const std::string file = names.ResolveLiteralFileName(*written);
                if (!reads) {
                    // The file itself may not exist yet, so only its folder is looked at.
                    if (auto problem = WritableFolderProblem(file)) add(node, input.port, *problem);
                    continue;
                }
                if (auto reason = UnreadableReason(file)) {
                    add(node, input.port,
                        Text("plovdex-run::CheckNoFile", "the file %1 cannot be read: %2",
                             {Quoted(file), *reason}));
                }
            }
        }
    }
    return errors;
}

}  // namespace Zavrel::Runner
