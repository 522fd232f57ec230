/*
 * Small text utilities for tests: converting string lists, searching and repeating.
 */
#include <plovdex_test/TextHelpers.hpp>

namespace PlovdexTest {

Zavrel::UStringVector Texts(const std::vector<std::string>& texts) {
    Zavrel::UStringVector result;
    result.reserve(texts.size());
    for (const std::string& text : texts) result.emplace_back(text);
    return result;
}

// An empty part is found in any text.
bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// "ab" three times gives "ababab"; zero times gives an empty string.
std::string Repeated(std::string_view piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

}  // namespace PlovdexTest
