/*
 * Splits a pattern into the literal texts around its places, then builds names by putting a
 * cleaned value between them. Cleaning takes two stages: single characters of the value are
 * replaced before it is inserted, while a leading "~" and dot components are judged on the
 * finished name, since they can arise from pattern and value together.
 */
#include "TextPattern.hpp"

#include <zavrel/text/Utf8.hpp>

namespace Zavrel::TextNodes {
namespace {

constexpr char kReplacement = '_';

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
    const std::string safe = SafeValue(value);
    std::string name;
    // Must stay as long as `name`, so each append to one is matched in the other.
    std::vector<bool> from_value;  // per byte of the name: whether the value put it there
    for (std::size_t i = 0; i < m_literals.size(); ++i) {
        if (i != 0) {
            name += safe;
            from_value.insert(from_value.end(), safe.size(), true);
        }
        name += m_literals[i];
        from_value.insert(from_value.end(), m_literals[i].size(), false);
    }
    // With the pattern "{}", "~a" becomes "_a"; a "~" written in the pattern stays.
    if (!name.empty() && name[0] == '~' && from_value[0]) name[0] = kReplacement;
    // Components of only one or two dots name the folder itself or its parent.
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        const std::string_view component = std::string_view(name).substr(start, end - start);
        // Compared on the finished name: the pattern ".{}" with the value "." gives "..", which
        // becomes "._" as only the second dot is the value's.
        if (component == "." || component == "..") {
            for (std::size_t k = start; k < end; ++k) {
                if (from_value[k]) name[k] = kReplacement;
            }
        }
        start = end + 1;
    }
    return name;
}

}  // namespace Zavrel::TextNodes
