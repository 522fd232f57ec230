#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Zavrel::Runner {

/// Writes JSON text value by value, laid out as the JSON library's dump with an indent of one
/// blank, to a sink in pieces: a value of any size is written without being held whole in
/// memory, as a tree or as text. A text that is not UTF-8 raises the library's type_error,
/// as its dump does.
class JsonTextWriter {
public:
    using Sink = std::function<void(std::string_view)>;
    explicit JsonTextWriter(Sink sink);
    JsonTextWriter(const JsonTextWriter&) = delete;
    JsonTextWriter& operator=(const JsonTextWriter&) = delete;

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    /// The key of the next value in the object being written.
    void Key(std::string_view key);
    void String(std::string_view text);
    void Integer(std::int64_t value);
    void Unsigned(std::uint64_t value);
    void Boolean(bool value);
    /// A value already written as JSON text (by another writer), as it stands.
    void Value(std::string_view json);
    /// Hands what is buffered to the sink; call once the value is complete.
    void Flush();

private:
    void BeforeValue();
    void Close(char bracket);
    void Indent(std::size_t depth);
    void AppendQuoted(std::string_view text);

    Sink m_sink;
    std::string m_buffer;
    std::vector<bool> m_open;  // per open container: whether it has an element yet
    bool m_after_key = false;
};

}  // namespace Zavrel::Runner
