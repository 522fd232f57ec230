// Read XML then Get Xml Nodes on arbitrary documents and identifiers, through the real nodes:
// the first line is the identifier, the rest the file (for half the inputs with blanks after it,
// which make it a large document). Whatever comes in, the nodes answer with their outputs or
// their warnings, and release everything. The document kept from the file is selected from as
// its text would be: a document made of its text (as a stored one is loaded) must give the very
// same answer.

#include <cstdio>
#include <string>
#include <vector>
#include <zavrel/rule/CompositeObjectProxy.hpp>
#include <zavrel/rule/ObjectScope.hpp>

#include "NodeFuzzing.hpp"

namespace {

using Zavrel::Rule::CompositeObjectProxy;
using Zavrel::Rule::NodeExecution;
using Zavrel::Rule::ObjectProxy;

void AddTexts(ObjectProxy* object, std::vector<std::string>& answer) {
    if (auto* list = dynamic_cast<CompositeObjectProxy*>(object)) {
        answer.push_back("[");
        for (ObjectProxy* element : list->Elements()) AddTexts(element, answer);
        answer.push_back("]");
    } else if (object->GetValueKind() == ObjectProxy::ValueKind::String) {
        answer.push_back(object->GetHostString().str());
    } else {
        answer.push_back(PlovdexFuzz::StoredText(*object).str());
    }
}

// Everything Get Xml Nodes gave, as texts: its result, the XML of each node, the values and
// the warnings.
std::vector<std::string> Answer(const NodeExecution& run) {
    std::vector<std::string> answer{run.Succeeded() ? "succeeded" : "failed"};
    for (const char* port : {"Nodes", "DataValue"}) {
        if (ObjectProxy* output = PlovdexFuzz::Output(run, port)) AddTexts(output, answer);
    }
    for (const auto& warning : run.GetHelper()->GetWarnings()) answer.push_back(warning.str());
    return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PlovdexFuzz::LoadPlugin();
    const auto pieces = PlovdexFuzz::SplitLeadingLines(
        std::string_view(reinterpret_cast<const char*>(data), size), 1);
    Zavrel::Rule::ObjectScope scope;
    // Half the files are made large by blanks after the document, which the host then keeps
    // apart from the rest of its memory, to free it in one step.
    std::string bytes(pieces[1]);
    if (size % 2 == 1) bytes.append(std::size_t{80} << 10, ' ');
    const std::string file = PlovdexFuzz::WriteScratchFile(bytes, ".xml");
    auto read = PlovdexFuzz::RunNode("ReadXml", {{"File", PlovdexFuzz::Text(file)}});
    if (auto* xml = PlovdexFuzz::Output(*read, "Xml")) {
        auto nodes = PlovdexFuzz::RunNode(
            "GetXmlNodes", {{"Xml", xml}, {"Identifier", PlovdexFuzz::Text(pieces[0])}});
        ObjectProxy* fromText = PlovdexFuzz::Loaded("XmlDocument", PlovdexFuzz::StoredText(*xml));
        auto again = PlovdexFuzz::RunNode(
            "GetXmlNodes", {{"Xml", fromText}, {"Identifier", PlovdexFuzz::Text(pieces[0])}});
        const std::vector<std::string> kept = Answer(*nodes);
        const std::vector<std::string> parsed = Answer(*again);
        if (kept != parsed) {
            for (const auto* answer : {&kept, &parsed}) {
                std::fprintf(stderr, answer == &kept ? "from the kept document:\n"
                                                     : "from the document's text:\n");
                for (const std::string& text : *answer)
                    std::fprintf(stderr, "  %s\n", text.c_str());
            }
            __builtin_trap();
        }
        // A found node is a document of its own: querying it again must work as well.
        if (auto* found = PlovdexFuzz::Output(*nodes, "Nodes")) {
            PlovdexFuzz::RunNode("GetXmlNodes", {{"Xml", found}});
        }
    }
    return 0;
}
