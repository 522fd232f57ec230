#include "notes/XmlText.hpp"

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

}  // namespace

std::vector<ExternalEntity> ExternalEntities(std::string_view xml) {
    std::vector<ExternalEntity> entities;
    for (std::size_t at = xml.find("<!ENTITY"); at != std::string_view::npos;
         at = xml.find("<!ENTITY", at + 1)) {
        std::size_t i = SkipSpace(xml, at + 8);
        if (i < xml.size() && xml[i] == '%') i = SkipSpace(xml, i + 1);
        const std::string_view name = Name(xml, i);
        i = SkipSpace(xml, i);
        const std::string_view keyword = xml.substr(i, 6);
        if (name.empty() || (keyword != "SYSTEM" && keyword != "PUBLIC")) continue;
        i = SkipSpace(xml, i + 6);
        if (keyword == "PUBLIC") {
            if (!Literal(xml, i)) continue;
            i = SkipSpace(xml, i);
        }
        if (std::optional<std::string> system = Literal(xml, i)) {
            entities.push_back({std::string(name), std::move(*system)});
        }
    }
    return entities;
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
