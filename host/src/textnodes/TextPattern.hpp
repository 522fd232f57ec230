#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Zavrel::TextNodes {

/// A pattern of literal text with places "{}" for a value; "{{" and "}}" stand for the braces
/// themselves. Filling it makes names from data: a value cannot lead the name out of the
/// folder the pattern names, whatever it holds (see Fill).
class TextPattern {
public:
    enum class Problem { None, NoPlace, UnmatchedOpen, UnmatchedClose };

    /// Reads a pattern; on a problem the pattern has no places and `problem` says why.
    static TextPattern Parse(std::string_view pattern, Problem& problem);

    /// The pattern with every place holding `value`, made safe for a file name:
    /// - "/", "\" (both separate folders for the host's files), "$" (a variable the host would
    ///   expand) and control characters (U+0000 to U+001F, U+007F to U+009F, NUL included) in
    ///   the value become "_";
    /// - a "~" of the value at the very start of the name (the home folder) becomes "_";
    /// - a folder component of the name that is "." or ".." and holds dots of the value has
    ///   those dots made "_";
    /// - an empty value that would leave the pattern's own "~", "/" or "\" at the very start of
    ///   the name, or make a folder component of the pattern's dots "." or "..", is written
    ///   "(empty)" in every place.
    /// What the pattern itself says is kept as written.
    std::string Fill(std::string_view value) const;

private:
    std::vector<std::string> m_literals;  // the texts around the places: one more than places
};

}  // namespace Zavrel::TextNodes
