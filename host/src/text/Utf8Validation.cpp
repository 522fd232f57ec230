/*
 * Answers a search for invalid UTF-8 by forwarding to FirstInvalidUtf8, result unchanged.
 */
#include <zavrel/text/Utf8.hpp>
#include <zavrel/text/Utf8Validation.hpp>

namespace Zavrel::Text {

std::size_t FindInvalidUtf8(std::string_view bytes) noexcept { return FirstInvalidUtf8(bytes); }

}  // namespace Zavrel::Text
