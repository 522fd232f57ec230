#pragma once

#include <string>
#include <string_view>

namespace Zavrel::Runner {

/// A digest of a sequence of fields (128-bit FNV-1a, each field preceded by its length, so that
/// no two sequences run together into one): the keys of nodes are made of it.
class KeyDigest {
public:
    KeyDigest& Add(std::string_view field);
    /// 32 hexadecimal digits.
    std::string Hex() const;

private:
    void AddBytes(std::string_view bytes);
    unsigned __int128 m_state =
        (static_cast<unsigned __int128>(0x6c62272e07bb0142ULL) << 64) | 0x62b821756295c58dULL;
};

}  // namespace Zavrel::Runner
