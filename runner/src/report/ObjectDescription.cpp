/*
 * Puts host objects into words for the reports. SummarizeOutput is the widest entry: it fills a
 * summary from DescribeObject and PreviewObject, or for a list from DescribeWithPreview on its
 * first elements. DescribeObject goes by the kind of value and asks the type's own implementation
 * only when no simpler form applies, inside PresentSafely so that a failure becomes text.
 * PreviewObject feeds growing knowledge of an XML text to PreviewXmlText until that has enough to
 * show.
 */
#include "report/ObjectDescription.hpp"

#include <exception>
#include <memory>
#include <string_view>
#include <zavrel/rule/IObjectProxy.hpp>
#include <zavrel/rule/ObjectScope.hpp>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/text/Utf8.hpp>

#include "report/XmlTexts.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {

using Rule::CompositeObjectProxy;
using Rule::ObjectProxy;

// Accepts null, so callers can test any pointer with it before the cast.
const CompositeObjectProxy* AsList(const ObjectProxy* object) noexcept {
    if (object == nullptr || !object->IsKindOf(CompositeObjectProxy::ThisClassId)) return nullptr;
    return static_cast<const CompositeObjectProxy*>(object);
}

std::string TypeName(const ObjectProxy* object) {
    return object ? std::string(object->GetIdentifier().GetName()) : std::string();
}

// Returns nothing on success. What `present` wants to keep it must copy out itself, since the
// scope ends before the caller goes on. Exceptions not derived from std::exception pass through.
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
    // Lists are handled before the value kind is asked for; their elements are not described here.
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
            if (object->IsNull()) text += " (not declared)";
            return text;
        case ObjectProxy::ValueKind::None:
            break;
    }
    // Nulls end here, so the implementation below is only asked about objects that have a value.
    if (object->IsNull()) return object->GetName().str() + " (null)";
    if (const Rule::IObjectProxy* implementation = object->GetImplementation()) {
        // The description is copied into `text` within the lambda, while the temporaries it may
        // rest on still exist.
        if (auto failure = PresentSafely(
                [&] { text = implementation->GetConciseDescription(object).str(); })) {
            return *failure;
        }
    }
    return text;
}

// Copies the text one byte at a time, holding each run of white space back as `blank` until a
// character follows it. Thus "<a>\n  <b>x  y</b>" becomes "<a><b>x y</b>", and white space at
// either end disappears.
std::optional<std::string> PreviewXmlText(std::string_view xml, bool whole) {
    constexpr std::size_t kCodePoints = 60;
    std::size_t start = 0;
    if (xml.rfind("<?xml", 0) == 0) {
        const std::size_t end = xml.find("?>");
        // A whole text whose declaration never closes is shown from its beginning.
        if (end != std::string::npos) {
            start = end + 2;
        } else if (!whole) {
            return std::nullopt;  // the declaration may end further on
        }
    }
    std::string preview;
    std::size_t shown = 0;
    bool blank = false;
    for (std::size_t i = start; i < xml.size(); ++i) {
        const char c = xml[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            blank = !preview.empty();
            continue;
        }
        // The limit counts code points, not bytes; continuation bytes are appended without a
        // check, so a character is never split.
        const bool starts_code_point =
            !::Zavrel::Text::IsContinuationByte(static_cast<unsigned char>(c));
        // A blank between two tags is layout, not text.
        if (blank && c == '<' && preview.back() == '>') blank = false;
        if (starts_code_point) {
            // A pending blank needs room too: at 59 shown, a blank and a letter no longer fit,
            // while a letter alone becomes the 60th. The dots are added only when something more
            // follows, so a text of exactly 60 comes back without them.
            if (shown + (blank ? 1 : 0) >= kCodePoints) return preview + "...";
            if (blank) {
                preview += ' ';
                ++shown;
            }
            ++shown;
            blank = false;
        }
        preview += c;
    }
    // The start ran out before the limit was reached, so what follows is still unknown.
    if (!whole) return std::nullopt;
    return preview;
}

std::string PreviewObject(const ObjectProxy* object) {
    if (object == nullptr || object->IsNull() || AsList(object)) return std::string();
    // A document's text is as large as its file: only as much of it is made as the preview
    // shows.
    std::string preview;
    GlanceAtXml(object, [&](std::string_view xml, bool whole) {
        std::optional<std::string> seen = PreviewXmlText(xml, whole);
        if (seen) preview = std::move(*seen);
        // Tells GlanceAtXml whether the text it gave was enough for the preview.
        return seen.has_value();
    });
    return preview;
}

std::string DescribeWithPreview(const ObjectProxy* object) {
    const std::string description = DescribeObject(object);
    const std::string preview = PreviewObject(object);
    if (preview.empty()) return description;
    // At most one blank joins the two, and none when either is empty.
    return description.empty() ? preview : description + " " + preview;
}

// A null object gives an empty name and type and the description "(none)". `value` is left unset
// here.
OutputSummary SummarizeOutput(const std::string& port, const ObjectProxy* object,
                              std::size_t max_elements) {
    OutputSummary summary;
    summary.port = port;
    summary.name = object ? object->GetName().str() : std::string();
    summary.type = TypeName(object);
    if (const CompositeObjectProxy* list = AsList(object)) {
        summary.is_list = true;
        summary.count = list->Count();
        // `count` keeps the full size: a list of 500 with `max_elements` 3 has count 500 and three
        // elements.
        for (std::size_t i = 0; i < list->Count() && i < max_elements; ++i) {
            summary.elements.push_back(DescribeWithPreview(list->At(i)));
        }
    } else {
        summary.description = DescribeObject(object);
        summary.preview = PreviewObject(object);
    }
    return summary;
}

}  // namespace Zavrel::Runner
