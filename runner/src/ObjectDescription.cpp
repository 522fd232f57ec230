/*
 * Turns host objects into short texts for the reports. SummarizeOutput records an output's name
 * and type, then has DescribeObject describe either the object or the first elements of a list.
 * DescribeObject answers for lists and host values itself and asks the object's implementation for
 * the rest, through PresentSafely, so that an exception there becomes part of the text.
 */
#include "ObjectDescription.hpp"

#include <exception>
#include <zavrel/rule/IObjectProxy.hpp>
#include <zavrel/rule/ObjectScope.hpp>
#include <zavrel/rule/Templates.hpp>

#include "RunnerText.hpp"

namespace Zavrel::Runner {

using Rule::CompositeObjectProxy;
using Rule::ObjectProxy;

const CompositeObjectProxy* AsList(const ObjectProxy* object) noexcept {
    // The kind test is what makes the static_cast below valid; null and non-lists both give null.
    if (object == nullptr || !object->IsKindOf(CompositeObjectProxy::ThisClassId)) return nullptr;
    return static_cast<const CompositeObjectProxy*>(object);
}

std::string TypeName(const ObjectProxy* object) {
    return object ? std::string(object->GetIdentifier().GetName()) : std::string();
}

// Gives nothing on success and the text to show on failure. The scope sits inside the try block,
// so it ends before the handler builds its message.
std::optional<std::string> PresentSafely(const std::function<void()>& present) {
    try {
        Rule::ObjectScope temporaries;
        present();
        return std::nullopt;
    } catch (const std::exception& e) {
        return Text("plovdex-run::CannotShow", "(cannot be shown: %1)", {e.what()});
    }
}

std::string DescribeObject(const ObjectProxy* object) {
    if (object == nullptr) return "(none)";
    // A list is described by its size alone, so a list within a list does not recurse.
    if (const CompositeObjectProxy* list = AsList(object)) {
        std::string text = "list of ";
        text += std::to_string(list->Count());
        return text;
    }
    std::string text;
    switch (object->GetValueKind()) {
        case ObjectProxy::ValueKind::String:
            text.append("\"").append(object->GetHostString().view()).append("\"");
            return text;
        case ObjectProxy::ValueKind::Integer:
            return std::to_string(object->GetHostInteger());
        case ObjectProxy::ValueKind::Entity:
            text = object->GetName().str();
            // An entity that is null still has a name worth showing, so it is handled before the
            // general null test below.
            if (object->IsNull()) text += " (not declared)";
            return text;
        case ObjectProxy::ValueKind::None:
            break;
    }
    if (object->IsNull()) return object->GetName().str() + " (null)";
    if (const Rule::IObjectProxy* implementation = object->GetImplementation()) {
        if (auto failure = PresentSafely(
                [&] { text = implementation->GetConciseDescription(object).str(); })) {
            return *failure;
        }
    }
    // Reached with an empty text when there is no implementation or it had nothing to say; the
    // name stands in.
    return text.empty() ? object->GetName().str() : text;
}

OutputSummary SummarizeOutput(const std::string& port, const ObjectProxy* object,
                              std::size_t max_elements) {
    OutputSummary summary;
    summary.port = port;
    summary.name = object ? object->GetName().str() : std::string();
    summary.type = TypeName(object);
    if (const CompositeObjectProxy* list = AsList(object)) {
        summary.is_list = true;
        // `count` is the full size even when `elements` is cut short: 500 objects with
        // `max_elements` 20 give count 500 and 20 texts.
        summary.count = list->Count();
        for (std::size_t i = 0; i < list->Count() && i < max_elements; ++i) {
            summary.elements.push_back(DescribeObject(list->At(i)));
        }
    } else {
        summary.description = DescribeObject(object);
    }
    return summary;
}

}  // namespace Zavrel::Runner
