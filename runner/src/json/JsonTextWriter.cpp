#include "json/JsonTextWriter.hpp"

#include <nlohmann/json.hpp>

namespace Zavrel::Runner {
namespace {

constexpr std::size_t kPiece = std::size_t{1} << 16;

}  // namespace

JsonTextWriter::JsonTextWriter(Sink sink) : m_sink(std::move(sink)) {
    m_buffer.reserve(kPiece + 4096);
}

void JsonTextWriter::Indent(std::size_t depth) {
    m_buffer.push_back('\n');
    m_buffer.append(depth, ' ');
}

// A value inside a container goes on a line of its own, after a comma from the one before.
void JsonTextWriter::BeforeValue() {
    if (m_after_key) {
        m_after_key = false;
        return;
    }
    if (m_open.empty()) return;
    if (m_open.back()) m_buffer.push_back(',');
    m_open.back() = true;
    Indent(m_open.size());
    if (m_buffer.size() >= kPiece) Flush();
}

void JsonTextWriter::Close(char bracket) {
    const bool had_elements = m_open.back();
    m_open.pop_back();
    if (had_elements) Indent(m_open.size());
    m_buffer.push_back(bracket);
}

void JsonTextWriter::BeginObject() {
    BeforeValue();
    m_buffer.push_back('{');
    m_open.push_back(false);
}

void JsonTextWriter::EndObject() { Close('}'); }

void JsonTextWriter::BeginArray() {
    BeforeValue();
    m_buffer.push_back('[');
    m_open.push_back(false);
}

void JsonTextWriter::EndArray() { Close(']'); }

void JsonTextWriter::Key(std::string_view key) {
    BeforeValue();
    AppendQuoted(key);
    m_buffer.append(": ");
    m_after_key = true;
}

// The library's own escaping, so the text reads back as it was.
void JsonTextWriter::AppendQuoted(std::string_view text) {
    m_buffer.append(nlohmann::json(std::string(text)).dump());
}

void JsonTextWriter::String(std::string_view text) {
    BeforeValue();
    AppendQuoted(text);
}

void JsonTextWriter::Value(std::string_view json) {
    BeforeValue();
    m_buffer.append(json);
    if (m_buffer.size() >= kPiece) Flush();
}

void JsonTextWriter::Integer(std::int64_t value) {
    BeforeValue();
    m_buffer.append(std::to_string(value));
}

void JsonTextWriter::Unsigned(std::uint64_t value) {
    BeforeValue();
    m_buffer.append(std::to_string(value));
}

void JsonTextWriter::Boolean(bool value) {
    BeforeValue();
    m_buffer.append(value ? "true" : "false");
}

void JsonTextWriter::Flush() {
    if (m_buffer.empty()) return;
    m_sink(m_buffer);
    m_buffer.clear();
}

}  // namespace Zavrel::Runner
