// The --load results loader on arbitrary files: every input is either a set of objects brought
// back through the host, each of which can then be described, summarised and validated against,
// or a list of problems; never a crash, a hang, a leak or an object that is not what its list
// says.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>
#include <zavrel/cad/IEntityObjectProxy.hpp>
#include <zavrel/rule/ObjectScope.hpp>

#include "NodeFuzzing.hpp"
#include "graph/GraphValidator.hpp"
#include "report/ObjectDescription.hpp"
#include "results/LoadedResults.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PlovdexFuzz::LoadPlugin();
    const std::string path = PlovdexFuzz::WriteScratchFile(
        std::string_view(reinterpret_cast<const char*>(data), size), ".json");
    {
        Zavrel::Rule::ObjectScope scope;
        Zavrel::Runner::LoadedResults results;
        std::vector<std::string> problems;
        const bool loaded = results.Load(path, problems);
        if (loaded != problems.empty()) std::abort();
        for (const auto& [node, ports] : results.Objects()) {
            for (const auto& [port, object] : ports) {
                const Zavrel::Runner::OutputSummary summary =
                    Zavrel::Runner::SummarizeOutput(port, object, 5);
                // A list that says what its elements are holds only such elements.
                if (const Zavrel::Rule::CompositeObjectProxy* list =
                        Zavrel::Runner::AsList(object)) {
                    const std::string type = Zavrel::Runner::TypeName(list);
                    for (const Zavrel::Rule::ObjectProxy* element : list->Elements()) {
                        if (!type.empty() && !Zavrel::Runner::AsList(element) &&
                            Zavrel::Runner::TypeName(element) != type) {
                            std::abort();
                        }
                    }
                }
                (void)summary;
            }
        }
        // A graph may link to what was loaded: validating it against the loaded shapes holds.
        (void)Zavrel::Runner::ValidateGraph(Zavrel::Runner::Graph{}, results.Shapes());
        results.Clear();
    }
    Zavrel::CAD::IEntityObjectProxy::ClearAll();
    Zavrel::Rule::ObjectScope::DrainRoot();
    return 0;
}
