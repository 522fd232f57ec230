#include "TextPattern.hpp"

#include <utility>
#include <zavrel/text/Utf8.hpp>

namespace Zavrel::TextNodes {
namespace {

constexpr char kReplacement = '_';
// An empty value where leaving it out would lead the name out of the pattern's folder.
constexpr std::string_view kEmptyValue = "(empty)";

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The value with every byte that could change where a name points replaced. A C1 control is
// two bytes in UTF-8 and becomes one replacement.
std::string SafeValue(std::string_view value) {
    // Read as unsigned: where char is signed, bytes from 0x80 up would be negative and fail the
    // comparisons below.
    const auto* bytes = reinterpret_cast<const unsigned char*>(value.data());
    std::string safe;
    safe.reserve(value.size());
    std::size_t i = 0;
    while (i < value.size()) {
        const unsigned char byte = bytes[i];
        if (byte >= 0x80) {
            const std::size_t start = i;
            // Moves `i` past the sequence, so `start` to `i` spans its bytes. For C2 85 (U+0085)
            // both bytes give way to one "_".
            const std::int32_t cp = Text::NextCodePoint(bytes, value.size(), i);
            if (cp >= 0x80 && cp <= 0x9F) {
                safe.push_back(kReplacement);
            } else {
                safe.append(value.substr(start, i - start));
            }
            continue;
        }
        const bool unsafe = byte < 0x20 || byte == 0x7F || byte == '$' || IsSeparator(value[i]);
        safe.push_back(unsafe ? kReplacement : value[i]);
        ++i;
    }
    return safe;
}

// The pattern's texts with the value in every place, knowing which bytes are the value's.
struct FilledName {
    std::string text;
    std::vector<bool> from_value;     // per byte of the text
    std::vector<std::size_t> places;  // where each place starts in the text, in order
};

FilledName FillPlaces(const std::vector<std::string>& literals, std::string_view value) {
    FilledName name;
    for (std::size_t i = 0; i < literals.size(); ++i) {
        if (i != 0) {
            name.places.push_back(name.text.size());
            name.text += value;
            name.from_value.insert(name.from_value.end(), value.size(), true);
        }
        name.text += literals[i];
        name.from_value.insert(name.from_value.end(), literals[i].size(), false);
    }
    return name;
}

// Makes the value's bytes "_" where the name would otherwise lead out of the pattern's folder:
// at its very start (the home folder, the root) and in a folder component with a place that is
// "." or "..", or "~" at the start. False when that is the pattern's own characters around an
// empty value.
bool KeepInside(FilledName& name) {
    std::string& text = name.text;
    const auto holds_place = [&name](std::size_t start, std::size_t end) {
        for (const std::size_t place : name.places) {
            if (place >= start && place <= end) return true;
        }
        return false;
    };
    const auto made_safe = [&name](std::size_t start, std::size_t end) {
        bool replaced = false;
        for (std::size_t k = start; k < end; ++k) {
            if (name.from_value[k]) {
                name.text[k] = kReplacement;
                replaced = true;
            }
        }
        return replaced;
    };
    const bool value_first = !name.places.empty() && name.places.front() == 0;
    if (value_first && !text.empty() && (text[0] == '~' || IsSeparator(text[0])) &&
        !made_safe(0, 1)) {
        return false;
    }
    // Components of only one or two dots name the folder itself or its parent; a first one of
    // "~" alone, the home folder.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = start;
        while (end < text.size() && !IsSeparator(text[end])) ++end;
        const std::string_view component = std::string_view(text).substr(start, end - start);
        const bool leads_out =
            component == "." || component == ".." || (start == 0 && component == "~");
        if (leads_out && holds_place(start, end) && !made_safe(start, end)) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

TextPattern TextPattern::Parse(std::string_view pattern, Problem& problem) {
    problem = Problem::None;
    TextPattern parsed;
    // The text before the first place; from here on back() has an element, even for an empty
    // pattern.
    parsed.m_literals.emplace_back();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // NUL at the end matches neither brace, so a lone brace in last position is reported as
        // unmatched.
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // Pairs are taken from left to right: "{{}" is a literal "{" followed by an unmatched "}".
        if (c == '{' && next == '}') {
            parsed.m_literals.emplace_back();
        } else if ((c == '{' && next == '{') || (c == '}' && next == '}')) {
            parsed.m_literals.back().push_back(c);
        } else if (c == '{' || c == '}') {
            problem = c == '{' ? Problem::UnmatchedOpen : Problem::UnmatchedClose;
            return TextPattern();
        } else {
            parsed.m_literals.back().push_back(c);
            continue;
        }
        // Skips the second character of a pair; ordinary characters have already continued.
        ++i;
    }
    if (parsed.m_literals.size() < 2) {
        problem = Problem::NoPlace;
        return TextPattern();
    }
    return parsed;
}

std::string TextPattern::Fill(std::string_view value) const {
    FilledName name = FillPlaces(m_literals, SafeValue(value));
    // Only the pattern's own characters around an empty value are left to lead out: then the
    // value is shown by a placeholder, in which nothing can.
    if (!KeepInside(name)) name = FillPlaces(m_literals, kEmptyValue);
    return std::move(name.text);
}

}  // namespace Zavrel::TextNodes
