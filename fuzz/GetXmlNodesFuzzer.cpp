// Read XML then Get Xml Nodes on arbitrary documents and identifiers, through the real nodes:
// the first line is the identifier, the rest the file. Whatever comes in, the nodes answer with
// their outputs or their warnings, and release everything.

#include <zavrel/rule/ObjectScope.hpp>

#include "NodeFuzzing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PlovdexFuzz::LoadPlugin();
    const auto pieces = PlovdexFuzz::SplitLeadingLines(
        std::string_view(reinterpret_cast<const char*>(data), size), 1);
    Zavrel::Rule::ObjectScope scope;
    const std::string file = PlovdexFuzz::WriteScratchFile(pieces[1], ".xml");
    auto read = PlovdexFuzz::RunNode("ReadXml", {{"File", PlovdexFuzz::Text(file)}});
    if (auto* xml = PlovdexFuzz::Output(*read, "Xml")) {
        auto nodes = PlovdexFuzz::RunNode(
            "GetXmlNodes", {{"Xml", xml}, {"Identifier", PlovdexFuzz::Text(pieces[0])}});
        // A found node is a document of its own: querying it again must work as well.
        if (auto* found = PlovdexFuzz::Output(*nodes, "Nodes")) {
            PlovdexFuzz::RunNode("GetXmlNodes", {{"Xml", found}});
        }
    }
    return 0;
}
