/*
 * Folds each byte into a 128-bit state by xor and then multiplication modulo 2^128, and prints a
 * copy of that state, so fields may still be added after a digest was read.
 */
#include "run/KeyDigest.hpp"

#include <cstdint>

namespace Zavrel::Runner {
namespace {

constexpr unsigned __int128 kPrime = (static_cast<unsigned __int128>(1) << 88) | 0x13B;

}  // namespace

void KeyDigest::AddBytes(std::string_view bytes) {
    for (const char byte : bytes) {
        m_state ^= static_cast<unsigned char>(byte);
        m_state *= kPrime;
    }
}

KeyDigest& KeyDigest::Add(std::string_view field) {
    // The fields "ab", "c" go in as 2:ab1:c, but "a", "bc" as 1:a2:bc.
    const std::string length = std::to_string(field.size()) + ":";
    AddBytes(length);
    AddBytes(field);
    return *this;
}

std::string KeyDigest::Hex() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(32, '0');
    unsigned __int128 state = m_state;
    // The lowest four bits come off first, so the digits are filled from the right.
    for (std::size_t i = hex.size(); i-- > 0;) {
        hex[i] = kDigits[static_cast<std::uint8_t>(state & 0xF)];
        state >>= 4;
    }
    return hex;
}

}  // namespace Zavrel::Runner
