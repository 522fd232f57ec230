#pragma once

// Where the serialiser writes: a block of the host's that becomes the caller's text.

#include <cstddef>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>
#include <zavrel/memory/CppMemory.hpp>

namespace Zavrel::Xml {

/// The text being written, in one block of the host's that becomes the caller's: a document's
/// text is as large as its file, and is neither copied nor grown by copying.
class HostTextBuffer {
public:
    HostTextBuffer() = default;
    HostTextBuffer(const HostTextBuffer&) = delete;
    HostTextBuffer& operator=(const HostTextBuffer&) = delete;
    HostTextBuffer(HostTextBuffer&& other) noexcept
        : m_bytes(std::exchange(other.m_bytes, nullptr)),
          m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0)) {}
    HostTextBuffer& operator=(HostTextBuffer&& other) noexcept {
        std::swap(m_bytes, other.m_bytes);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        return *this;
    }
    ~HostTextBuffer() { SM_free(m_bytes); }

    bool Append(const char* bytes, std::size_t length) noexcept {
        if (!Reserve(m_size + length)) return false;
        std::memcpy(m_bytes + m_size, bytes, length);
        m_size += length;
        return true;
    }
    bool Append(std::string_view text) noexcept { return Append(text.data(), text.size()); }

    std::string_view View() const noexcept { return {m_bytes, m_size}; }
    std::size_t Size() const noexcept { return m_size; }

    /// The text, NUL-terminated, for the caller to release with SM_free; null when out of memory.
    char* Release() noexcept {
        if (!Reserve(m_size)) return nullptr;
        m_bytes[m_size] = '\0';
        char* text = m_bytes;
        m_bytes = nullptr;
        m_size = 0;
        m_capacity = 0;
        return text;
    }

private:
    // Room for `size` bytes and a NUL.
    bool Reserve(std::size_t size) noexcept {
        if (size < m_capacity && m_bytes != nullptr) return true;
        std::size_t capacity = m_capacity < 64 ? 64 : m_capacity;
        while (capacity <= size) capacity *= 2;
        try {
            m_bytes = static_cast<char*>(Memory::CppMemory::reallocate(m_bytes, capacity));
        } catch (const std::bad_alloc&) {
            return false;
        }
        m_capacity = capacity;
        return true;
    }

    char* m_bytes = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

/// The serialiser's write callback for a HostTextBuffer: -1 when out of memory.
inline int AppendToBuffer(void* buffer, const char* chunk, int length) {
    return static_cast<HostTextBuffer*>(buffer)->Append(chunk, static_cast<std::size_t>(length))
               ? length
               : -1;
}

}  // namespace Zavrel::Xml
