#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zavrel::Files {

/// Turns a UTF-16 byte stream, given in blocks of any size, into UTF-8. A code unit or a
/// surrogate pair split between two blocks is completed by the next block. Unpaired
/// surrogates and a dangling odd byte become U+FFFD, and are counted.
class Utf16Decoder {
public:
    explicit Utf16Decoder(bool big_endian) noexcept : m_big_endian(big_endian) {}

    /// The most UTF-8 bytes that Decode or Finish can write for `bytes` input bytes.
    static constexpr std::size_t MaxOutput(std::size_t bytes) noexcept {
        return (bytes / 2 + 2) * 3 + 4;
    }
    /// Decodes `size` bytes into `out` (room for MaxOutput(size)); returns the bytes written.
    std::size_t Decode(const unsigned char* data, std::size_t size, char* out) noexcept;
    /// Ends the stream: what is still pending becomes U+FFFD. Returns the bytes written.
    std::size_t Finish(char* out) noexcept;
    /// How many replacement characters were written so far.
    std::uint64_t Replacements() const noexcept { return m_replacements; }
    /// Where the first replacement character was written (in the `out` of its call), or null.
    const char* FirstReplacement() const noexcept { return m_first_replacement; }
    /// From now on, where each replacement character is written goes into `marks` (null: not).
    void MarkReplacements(std::vector<const char*>* marks) noexcept { m_marks = marks; }
    /// Whether a mark could not be kept.
    bool MarksLost() const noexcept { return m_marks_lost; }

private:
    char* Replace(char* out) noexcept;
    char* Unit(char16_t unit, char* out) noexcept;

    bool m_big_endian;
    bool m_has_byte = false;
    unsigned char m_byte = 0;
    char16_t m_high = 0;  // a pending high surrogate, 0 when none
    std::uint64_t m_replacements = 0;
    const char* m_first_replacement = nullptr;
    std::vector<const char*>* m_marks = nullptr;
    bool m_marks_lost = false;
};

}  // namespace Zavrel::Files
