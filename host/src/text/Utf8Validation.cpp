#include <zavrel/text/Utf8Validation.hpp>

#include "Utf8.hpp"

namespace Zavrel::Text {

std::size_t FindInvalidUtf8(std::string_view bytes) noexcept { return FirstInvalidUtf8(bytes); }

}  // namespace Zavrel::Text
