#pragma once

#include <cstddef>
#include <string_view>
#include <zavrel/HostApi.hpp>

namespace Zavrel::Text {

/// The offset of the first byte that does not belong to well-formed UTF-8 (a stray
/// continuation byte, a sequence cut short, an overlong form, a surrogate, a value beyond
/// U+10FFFF), or std::string_view::npos when every byte does.
ZAVREL_HOST_API std::size_t FindInvalidUtf8(std::string_view bytes) noexcept;

}  // namespace Zavrel::Text
