#include "json/JsonText.hpp"

#include <algorithm>
#include <cstdio>
#include <zavrel/text/Utf8Validation.hpp>

#include "json/JsonStructure.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

// The parser's own text after its "parse error at line L, column C: " prefix.
std::string ParserReason(const std::string& what) {
    const std::string marker = "parse error";
    std::size_t start = what.find(marker);
    if (start == std::string::npos) return what;
    start = what.find(": ", start);
    return start == std::string::npos ? what : what.substr(start + 2);
}

// Deeper than any graph or stored result; far below what the parser's recursive copies and
// dumps of a value can take on the stack.
constexpr int kMaxJsonDepth = 256;

// The error at offset `stop` of the text, with its line and column counted from 1.
GraphError ErrorAt(const std::string& text, std::size_t stop, const std::string& file) {
    int line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < stop; ++i) {
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    GraphError error;
    error.file = file;
    error.line = line;
    error.column = static_cast<int>(stop - line_start) + 1;
    return error;
}

// A text in another encoding than UTF-8, which the parser would report as a stray character.
std::optional<GraphError> EncodingError(const std::string& text, const std::string& file) {
    // JSON starts with an ASCII character, so UTF-16 and UTF-32 show a zero byte among the
    // first two, or a byte order mark of theirs.
    const std::string_view start = std::string_view(text).substr(0, 2);
    if (start == "\xFF\xFE" || start == "\xFE\xFF" || start.find('\0') != std::string_view::npos) {
        GraphError error;
        error.file = file;
        error.problem =
            Text("plovdex-run::WideText", "the file is UTF-16 or UTF-32 text; save it as UTF-8");
        return error;
    }
    const std::size_t bad = ::Zavrel::Text::FindInvalidUtf8(text);
    if (bad == std::string_view::npos) return std::nullopt;
    GraphError error = ErrorAt(text, bad, file);
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[bad]));
    error.problem = Text("plovdex-run::NotUtf8",
                         "the file is not UTF-8 text: the byte %1 here is not part of a "
                         "character; save the file as UTF-8",
                         {byte});
    return error;
}

GraphError Malformed(const std::string& text, const std::string& file,
                     const nlohmann::json::exception& e) {
    GraphError error;
    if (const auto* parse = dynamic_cast<const nlohmann::json::parse_error*>(&e)) {
        // e.byte counts from 1 and points at the character the parser stopped on.
        const std::size_t stop =
            parse->byte == 0 ? 0 : std::min<std::size_t>(parse->byte - 1, text.size());
        error = ErrorAt(text, stop, file);
    } else {
        // A number beyond the range of a double: well-formed text the parser cannot hold, and
        // it does not say where, so the error names the file only.
        error.file = file;
    }
    error.problem =
        Text("plovdex-run::MalformedJson", "malformed JSON: %1; correct the text at this place",
             {ParserReason(e.what())});
    return error;
}

}  // namespace

std::optional<nlohmann::ordered_json> ParseJson(const std::string& text, const std::string& file,
                                                GraphError& error) {
    if (std::optional<GraphError> encoding = EncodingError(text, file)) {
        error = std::move(*encoding);
        return std::nullopt;
    }
    // The parser itself nests without limit, but copying or printing such a value recurses once
    // per level, so a file nested a hundred thousand deep would overflow the stack.
    const JsonStructure structure = ScanJsonStructure(text, kMaxJsonDepth);
    if (structure.too_deep_at != std::string_view::npos) {
        error = ErrorAt(text, structure.too_deep_at, file);
        error.problem = Text("plovdex-run::JsonTooDeep",
                             "the JSON nests lists and objects deeper than %1 levels; flatten it",
                             {std::to_string(kMaxJsonDepth)});
        return std::nullopt;
    }
    std::optional<nlohmann::ordered_json> parsed;
    try {
        parsed = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        error = Malformed(text, file, e);
        return std::nullopt;
    }
    // The parser keeps the last of two equal keys: a second "nodes" would drop the first list.
    if (structure.duplicate) {
        const GraphError first = ErrorAt(text, structure.duplicate->first, file);
        error = ErrorAt(text, structure.duplicate->second, file);
        error.problem = Text("plovdex-run::DuplicateKey",
                             "the key %1 is given twice in one object, first at line %2, column "
                             "%3; keep one of them",
                             {Quoted(structure.duplicate->key), std::to_string(first.line),
                              std::to_string(first.column)});
        return std::nullopt;
    }
    return parsed;
}

}  // namespace Zavrel::Runner
