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

}  // namespace

std::optional<nlohmann::ordered_json> ParseJson(const std::string& text, const std::string& file,
                                                GraphError& error) {
    try {
        return nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte counts from 1 and points at the character the parser stopped on.
        const std::size_t stop = e.byte == 0 ? 0 : std::min<std::size_t>(e.byte - 1, text.size());
        int line = 1;
        std::size_t line_start = 0;
        for (std::size_t i = 0; i < stop; ++i) {
            if (text[i] == '\n') {
                ++line;
                line_start = i + 1;
            }
        }
        error = GraphError{};
        error.file = file;
        error.line = line;
        error.column = static_cast<int>(stop - line_start) + 1;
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
