#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Zavrel::Runner {

/// What one walk over a JSON text finds that the parser does not say: nesting deeper than
/// `max_depth`, and a key given twice in one object (the parser keeps the last silently). The
/// walk takes any bytes; on malformed text its findings count only if the parser agrees the
/// text is well-formed.
struct JsonStructure {
    struct DuplicateKey {
        std::string key;    // as the parser reads it, escapes decoded
        std::size_t first;  // offsets of the opening quotes
        std::size_t second;
    };
    std::size_t too_deep_at = std::string_view::npos;  // the "[" or "{" one level too deep
    std::optional<DuplicateKey> duplicate;             // the first one
};

JsonStructure ScanJsonStructure(std::string_view text, int max_depth);

}  // namespace Zavrel::Runner
