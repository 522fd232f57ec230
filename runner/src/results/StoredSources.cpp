/*
 * Writes a row object's source into a results file and sets it again on the restored row. Both
 * directions share one key and one shape, so a change to the fields written has to be matched in
 * the check made on reading. Storing passes over an object that is no row or has no source;
 * restoring accepts an absent source but raises an error for one that is malformed or cannot be
 * set.
 */
#include "results/StoredSources.hpp"

#include <stdexcept>
#include <zavrel/rule/IObjectProxy.hpp>
#include <zavrel/rule/IRowSources.hpp>
#include <zavrel/rule/Templates.hpp>

#include "report/ObjectDescription.hpp"
#include "report/RowSources.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

constexpr const char* kSourceKey = "source";

}  // namespace

void StoreRowSource(const Rule::ObjectProxy* object, JsonTextWriter& out) {
    // A table's rows are stored as its Row objects, each with its own source.
    if (object->GetIdentifier() != Table::RowObjectProxyTemplate::GetIdentifier()) return;
    // Index 0 because the object is a single Row; restoring sets the source at the same index.
    const std::optional<Rule::RowSource> source = RowSourceOf(object, 0);
    if (!source) return;
    out.Key(kSourceKey);
    out.BeginObject();
    out.Key("file");
    out.String(source->file.view());
    out.Key("line");
    out.Unsigned(source->line);
    out.Key("byte");
    out.Unsigned(source->byte);
    out.EndObject();
}

void RestoreRowSource(const nlohmann::ordered_json& stored, Rule::ObjectProxy* object) {
    const auto found = stored.find(kSourceKey);
    if (found == stored.end()) return;
    const nlohmann::ordered_json& source = *found;
    // The key is looked for first, since reading a missing key of a const object is undefined in
    // nlohmann::json. A parsed 12 counts as unsigned; -1 and 12.0 do not.
    const auto is_count = [&source](const char* key) {
        return source.contains(key) && source[key].is_number_unsigned();
    };
    if (!source.is_object() || !source.contains("file") || !source["file"].is_string() ||
        !is_count("line") || !is_count("byte")) {
        throw std::runtime_error(Text("plovdex-run::StoredSourceShape",
                                      "the stored source %1 is not {\"file\": a text, \"line\": "
                                      "a whole number, \"byte\": a whole number}",
                                      {source.dump()}));
    }
    Rule::IRowSources* sources = Rule::IRowSources::Of(object->GetImplementation());
    const Rule::RowSource row{UString(std::string_view(source["file"].get<std::string>())),
                              source["line"].get<std::uint64_t>(),
                              source["byte"].get<std::uint64_t>()};
    // An object that offers no IRowSources and one that refuses the source end in the same error.
    if (sources == nullptr || !sources->SetRowSource(object, 0, row)) {
        throw std::runtime_error(Text("plovdex-run::StoredSourceNotARow",
                                      "a stored source belongs to a row, but this is %1",
                                      {Quoted(TypeName(object))}));
    }
}

}  // namespace Zavrel::Runner
