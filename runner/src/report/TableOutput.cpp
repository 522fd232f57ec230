/*
 * Writes one output as JSON, CSV or TSV from the same value that ScriptValue builds, asked for
 * with no row limit and no row sources. An unreadable value is refused for every format, a value
 * that is no table only for CSV and TSV. On refusal error is set and nothing is returned.
 */
#include "report/TableOutput.hpp"

#include "report/Presentation.hpp"
#include "report/ScriptValue.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

using Json = nlohmann::ordered_json;

// The texts of one line: the values joined by the separator, as they are.
void AppendLine(const Json& texts, char separator, std::string& out) {
    // A line without texts is still written, as a bare line feed.
    bool first = true;
    for (const Json& text : texts) {
        if (!first) out.push_back(separator);
        out += text.get<std::string>();
        first = false;
    }
    out.push_back('\n');
}

}  // namespace

std::optional<std::string> TableOutputText(const std::string& label,
                                           const Rule::ObjectProxy* object, TableFormat format,
                                           std::string& error) {
    // Read as --json reads it, through the host's object interface, every row.
    const Json value = ScriptValue(object, 0);
    if (value.is_object() && value.contains("unreadable")) {
        error = Text("plovdex-run::OutputUnreadable", "%1 cannot be read: %2",
                     {label, value["unreadable"].get<std::string>()});
        return std::nullopt;
    }
    // Bytes that are not valid UTF-8 become replacement characters; by default dump would throw on
    // them.
    if (format == TableFormat::Json)
        return value.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    // A null Table has its type but neither header nor rows. It must be turned away here, since
    // looking up a missing key in a const Json is undefined.
    const bool table =
        value.is_object() && value.value("type", "") == "Table" && !value.contains("null");
    if (!table) {
        error = Text("plovdex-run::OutputNotTable",
                     "%1 is not a table but %2, which only --format json writes",
                     {label, DescribeOutput(object)});
        return std::nullopt;
    }
    const char separator = format == TableFormat::Tsv ? '\t' : ',';
    std::string text;
    AppendLine(value["header"], separator, text);
    for (const Json& row : value["rows"]) AppendLine(row, separator, text);
    return text;
}

}  // namespace Zavrel::Runner
