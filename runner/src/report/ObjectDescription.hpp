#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <zavrel/rule/CompositeObjectProxy.hpp>
#include <zavrel/rule/ObjectProxy.hpp>

namespace Zavrel::Runner {

/// The list behind a host object, or null when it is a single object.
const Rule::CompositeObjectProxy* AsList(const Rule::ObjectProxy* object) noexcept;

/// The plain-word name of an object's type ("Table", "String"), or "" for a list of mixed types.
std::string TypeName(const Rule::ObjectProxy* object);

/// Runs one of the plug-in's presentation operations on an object (description, listing,
/// print-out) in a scope of its own, which reclaims the temporaries it makes. A failure it
/// raises (such as a failed assertion while checking is on) comes back as the text to show in
/// place of the object, so showing one object never ends the run.
std::optional<std::string> PresentSafely(const std::function<void()>& present);

/// One line about one object, as the application would show it: a text in quotes, an integer,
/// an entity's name, or the object type's concise description exactly as the type gives it
/// (an empty Row describes itself as the empty text, and so it is shown).
std::string DescribeObject(const Rule::ObjectProxy* object);

/// The start of an XML Document's or XML Node's XML text, on one line (its XML declaration
/// left out, white space runs as one blank, cut after some 60 characters with "..."); "" for
/// other objects. The XML types have no description of their own: this is what shows them.
std::string PreviewObject(const Rule::ObjectProxy* object);

/// That preview of an XML text, or of a start of one (`whole` false): nothing when the start
/// ends before the preview does, and a longer start is needed.
std::optional<std::string> PreviewXmlText(std::string_view xml, bool whole);

/// The description, and the preview after it when there is one.
std::string DescribeWithPreview(const Rule::ObjectProxy* object);

/// What a summary shows of one output.
struct OutputSummary {
    std::string port;
    std::string name;  // the host's name ("Table 12", "List 40")
    std::string type;  // of the object, or of the list's elements
    bool is_list = false;
    std::size_t count = 0;                        // elements of a list
    std::string description;                      // of a single object
    std::string preview;                          // of a single XML object
    std::vector<std::string> elements;            // descriptions of the first elements of a list
    std::optional<nlohmann::ordered_json> value;  // the whole value for scripts, when asked for
};

/// The summary of one output; lists show at most `max_elements` of their elements.
OutputSummary SummarizeOutput(const std::string& port, const Rule::ObjectProxy* object,
                              std::size_t max_elements);

}  // namespace Zavrel::Runner
