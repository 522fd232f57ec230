#include "JsonText.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "RunnerText.hpp"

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

// The offset of the first "[" or "{" that opens a level beyond kMaxJsonDepth, or npos.
std::size_t TooDeepAt(const std::string& text) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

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

}  // namespace

std::optional<nlohmann::ordered_json> ParseJson(const std::string& text, const std::string& file,
                                                GraphError& error) {
    // The parser itself nests without limit, but copying or printing such a value recurses once
    // per level, so a file nested a hundred thousand deep would overflow the stack.
    if (const std::size_t deep = TooDeepAt(text); deep != std::string::npos) {
        error = ErrorAt(text, deep, file);
        error.problem = Text("plovdex-run::JsonTooDeep",
                             "the JSON nests lists and objects deeper than %1 levels; flatten it",
                             {std::to_string(kMaxJsonDepth)});
        return std::nullopt;
    }
    try {
        return nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte counts from 1 and points at the character the parser stopped on.
        const std::size_t stop = e.byte == 0 ? 0 : std::min<std::size_t>(e.byte - 1, text.size());
        error = ErrorAt(text, stop, file);
        error.problem =
            Text("plovdex-run::MalformedJson", "malformed JSON: %1; correct the text at this place",
                 {ParserReason(e.what())});
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        // A number beyond the range of a double: well-formed text the parser cannot hold, and
        // it does not say where, so the error names the file only.
        error = GraphError{};
        error.file = file;
        error.problem =
            Text("plovdex-run::MalformedJson", "malformed JSON: %1; correct the text at this place",
                 {ParserReason(e.what())});
        return std::nullopt;
    }
}

bool ReadWholeFile(const std::string& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return false;
    content = buffer.str();
    return true;
}

}  // namespace Zavrel::Runner
