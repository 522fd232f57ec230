// Read Table, Construct Filter, Apply Filter and Group By on arbitrary small tables, columns,
// operators and values, through the real nodes: the first three lines are the column, the
// operator and the value, the rest a comma-separated file.

#include <zavrel/rule/ObjectScope.hpp>

#include "NodeFuzzing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PlovdexFuzz::LoadPlugin();
    const auto pieces = PlovdexFuzz::SplitLeadingLines(
        std::string_view(reinterpret_cast<const char*>(data), size), 3);
    Zavrel::Rule::ObjectScope scope;
    const std::string file = PlovdexFuzz::WriteScratchFile(pieces[3], ".csv");
    auto read = PlovdexFuzz::RunNode("ReadTable", {{"File", PlovdexFuzz::Text(file)}});
    auto* table = PlovdexFuzz::Output(*read, "Table");
    if (table == nullptr) return 0;
    auto filter = PlovdexFuzz::RunNode("ConstructFilter", {{"Column", PlovdexFuzz::Text(pieces[0])},
                                                           {"Operator", PlovdexFuzz::Text(pieces[1])},
                                                           {"Value", PlovdexFuzz::Text(pieces[2])}});
    if (auto* made = PlovdexFuzz::Output(*filter, "Filter")) {
        PlovdexFuzz::RunNode("ApplyFilter", {{"Table", table}, {"Filter", made}});
    }
    PlovdexFuzz::RunNode("GroupBy", {{"Table", table}, {"Column", PlovdexFuzz::Text(pieces[0])}});
    return 0;
}
