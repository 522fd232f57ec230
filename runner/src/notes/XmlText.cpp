#include "notes/XmlText.hpp"

#include <algorithm>
#include <zavrel/xml/QELXML.hpp>

namespace Zavrel::Runner {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

std::size_t SkipSpace(std::string_view text, std::size_t i) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    return i;
}

// A quoted literal at `i` ('...' or "..."): its text, with `i` moved past it.
std::optional<std::string> Literal(std::string_view text, std::size_t& i) {
    if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return std::nullopt;
    const std::size_t close = text.find(text[i], i + 1);
    if (close == std::string_view::npos) return std::nullopt;
    std::string value(text.substr(i + 1, close - i - 1));
    i = close + 1;
    return value;
}

std::string_view Name(std::string_view text, std::size_t& i) {
    const std::size_t start = i;
    while (i < text.size() && (IsNameChar(text[i]) || text[i] == ':')) ++i;
    return text.substr(start, i - start);
}

bool StartsWith(std::string_view text, std::size_t i, std::string_view start) {
    return text.substr(i, start.size()) == start;
}

// Moves `i` past the end of what starts there that the scan of a document's prolog must see
// whole: a comment, a processing instruction, a quoted literal or, outside those, one
// character. False (and `i` left) when the text ends before it does.
bool SkipToken(std::string_view text, std::size_t& i) {
    std::size_t end = i + 1;
    if (StartsWith(text, i, "<!--")) {
        end = text.find("-->", i + 4);
        if (end == std::string_view::npos) return false;
        end += 3;
    } else if (StartsWith(text, i, "<?")) {
        end = text.find("?>", i + 2);
        if (end == std::string_view::npos) return false;
        end += 2;
    } else if (text[i] == '"' || text[i] == '\'') {
        end = text.find(text[i], i + 1);
        if (end == std::string_view::npos) return false;
        end += 1;
    }
    i = end;
    return true;
}

// Moves `i` past the declaration, comment or instruction at it (or one character of anything
// else, such as a blank or a parameter entity reference) of a document type's internal subset.
// False when the text ends before it does.
bool SkipMarkup(std::string_view subset, std::size_t& i) {
    if (!StartsWith(subset, i, "<!") || StartsWith(subset, i, "<!--")) return SkipToken(subset, i);
    std::size_t j = i + 2;
    while (j < subset.size() && subset[j] != '>') {
        if (!SkipToken(subset, j)) return false;
    }
    if (j >= subset.size()) return false;
    i = j + 1;
    return true;
}

// The internal subset of the document type declaration ("<!DOCTYPE r [...]>"), between its
// brackets: empty when the prolog (what comes before the root element) has none, nothing when
// the text ends before the prolog or the subset does. Declarations stand nowhere else, so a
// "<!ENTITY" in a comment or a text of the document is no declaration.
std::optional<std::string_view> InternalSubset(std::string_view xml) {
    constexpr std::string_view kDoctype = "<!DOCTYPE";
    std::size_t i = StartsWith(xml, 0, "\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        i = SkipSpace(xml, i);
        const std::string_view rest = xml.substr(i);
        const auto cut_short = [&](std::string_view word) {
            return rest.size() < word.size() && word.starts_with(rest);
        };
        // The text ends, or ends in what may begin a declaration, a comment or an instruction.
        if (cut_short(kDoctype) || cut_short("<!--") || cut_short("<?")) return std::nullopt;
        if (StartsWith(xml, i, kDoctype)) break;
        if (!StartsWith(xml, i, "<?") && !StartsWith(xml, i, "<!--")) return std::string_view();
        if (!SkipToken(xml, i)) return std::nullopt;
    }
    // The root's name and an outside identifier's literals come before the subset.
    for (i += kDoctype.size(); i < xml.size() && xml[i] != '[';) {
        if (xml[i] == '>') return std::string_view();
        if (!SkipToken(xml, i)) return std::nullopt;
    }
    if (i >= xml.size()) return std::nullopt;
    const std::size_t start = i + 1;
    for (i = start; i < xml.size() && xml[i] != ']';) {
        if (!SkipMarkup(xml, i)) return std::nullopt;
    }
    if (i >= xml.size()) return std::nullopt;
    return xml.substr(start, i - start);
}

// The entity an "<!ENTITY ...>" declaration declares, when it names an outside file.
std::optional<ExternalEntity> External(std::string_view declaration) {
    std::size_t i = SkipSpace(declaration, 8);
    if (i < declaration.size() && declaration[i] == '%') i = SkipSpace(declaration, i + 1);
    const std::string_view name = Name(declaration, i);
    i = SkipSpace(declaration, i);
    const std::string_view keyword = declaration.substr(i, 6);
    if (name.empty() || (keyword != "SYSTEM" && keyword != "PUBLIC")) return std::nullopt;
    i = SkipSpace(declaration, i + 6);
    if (keyword == "PUBLIC") {
        if (!Literal(declaration, i)) return std::nullopt;
        i = SkipSpace(declaration, i);
    }
    std::optional<std::string> system = Literal(declaration, i);
    if (!system) return std::nullopt;
    return ExternalEntity{std::string(name), std::move(*system)};
}

}  // namespace

std::optional<std::vector<ExternalEntity>> ExternalEntities(std::string_view xml, bool whole) {
    std::vector<ExternalEntity> entities;
    const std::optional<std::string_view> subset = InternalSubset(xml);
    if (!subset) {
        if (!whole) return std::nullopt;
        return entities;
    }
    std::size_t i = 0;
    while (i < subset->size()) {
        const std::size_t at = i;
        if (!SkipMarkup(*subset, i)) break;
        if (subset->substr(at, 8) != "<!ENTITY") continue;
        if (std::optional<ExternalEntity> entity = External(subset->substr(at, i - at))) {
            entities.push_back(std::move(*entity));
        }
    }
    return entities;
}

std::optional<XPathFault> MalformedXPath(const std::string& xpath) {
    QELXML_init();
    std::size_t stop = 0;
    char reason[256] = "";
    if (pvtbl_qelxml->check_xpath(xpath.c_str(), &stop, reason, sizeof reason) == 0) {
        return std::nullopt;
    }
    // The characters before the stop, not its bytes: UTF-8 continuation bytes do not count.
    std::size_t character = 1;
    for (std::size_t i = 0; i < stop && i < xpath.size(); ++i) {
        if ((static_cast<unsigned char>(xpath[i]) & 0xC0) != 0x80) ++character;
    }
    return XPathFault{reason, std::min(stop, xpath.size()), character};
}

std::optional<std::string> DefaultNamespace(std::string_view xml) {
    for (std::size_t at = xml.find("xmlns"); at != std::string_view::npos;
         at = xml.find("xmlns", at + 1)) {
        if (at == 0 || !IsSpace(xml[at - 1])) continue;  // an attribute stands after a blank
        std::size_t i = SkipSpace(xml, at + 5);
        if (i >= xml.size() || xml[i] != '=') continue;
        i = SkipSpace(xml, i + 1);
        if (std::optional<std::string> value = Literal(xml, i); value && !value->empty()) {
            return value;
        }
    }
    return std::nullopt;
}

std::string WithLocalNames(std::string_view xpath) {
    std::string out;
    char previous = '\0';  // the last character written that is not a blank
    std::size_t i = 0;
    while (i < xpath.size()) {
        const char c = xpath[i];
        if (c == '"' || c == '\'') {
            const std::size_t start = i;
            if (!Literal(xpath, i)) i = xpath.size();
            out.append(xpath.substr(start, i - start));
            previous = c;
            continue;
        }
        if (c >= '0' && c <= '9') {
            while (i < xpath.size() && (IsNameChar(xpath[i]))) out.push_back(xpath[i++]);
            previous = '0';
            continue;
        }
        if (!IsNameStart(c)) {
            out.push_back(c);
            if (!IsSpace(c)) previous = c;
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < xpath.size() && IsNameChar(xpath[i])) ++i;
        const std::string_view name = xpath.substr(start, i - start);
        const std::size_t after = SkipSpace(xpath, i);
        const char next = after < xpath.size() ? xpath[after] : '\0';
        // After an operand, these words are operators.
        const bool operand_before = IsNameChar(previous) || previous == ')' || previous == ']' ||
                                    previous == '"' || previous == '\'' || previous == '*';
        const bool keyword =
            operand_before && (name == "and" || name == "or" || name == "div" || name == "mod");
        if (next == ':' && after + 1 < xpath.size() && xpath[after + 1] != ':') {
            // A prefixed name: the prefix says the namespace already.
            out.append(name).push_back(':');
            i = after + 1;
            while (i < xpath.size() && (IsNameChar(xpath[i]) || xpath[i] == '*'))
                out.push_back(xpath[i++]);
        } else if (next == ':' || next == '(' || previous == '@' || previous == '$' || keyword) {
            out.append(name);  // an axis, a function or node test, an attribute, a variable
        } else {
            out.append("*[local-name()='").append(name).append("']");
        }
        previous = 'a';
    }
    return out;
}

}  // namespace Zavrel::Runner
