#pragma once

#include <cstdint>

#include <zavrel/HostApi.hpp>

namespace Zavrel::Rule {

/// Identifies an object type or a node kind of the host's template table. Compared with ==.
class ZAVREL_HOST_API Identifier {
public:
    constexpr Identifier() noexcept = default;
    constexpr explicit Identifier(std::uint16_t code) noexcept : m_code(code) {}

    constexpr std::uint16_t Code() const noexcept { return m_code; }
    constexpr bool IsValid() const noexcept { return m_code != kInvalid; }
    /// The template's plain-word name ("Table", "ReadTable"), or "" for an invalid identifier.
    const char* GetName() const noexcept;

    friend constexpr bool operator==(Identifier a, Identifier b) noexcept {
        return a.m_code == b.m_code;
    }

private:
    static constexpr std::uint16_t kInvalid = 0xFFFF;
    std::uint16_t m_code = kInvalid;
};

}  // namespace Zavrel::Rule
