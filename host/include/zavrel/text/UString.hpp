#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include <zavrel/HostApi.hpp>
#include <zavrel/memory/SMAlloc.hpp>

namespace Zavrel {

/// The host's text type.
///
/// Stores UTF-8, the form of files, XML and every comparison. Texts of up to
/// `kInlineCapacity` bytes live inside the object, so typical table cells allocate nothing.
/// UTF-16 code units (`size`, `operator[]`) are computed on demand, with an ASCII fast path.
class ZAVREL_HOST_API UString {
public:
    static constexpr std::size_t kInlineCapacity = 22;

    UString() noexcept { InitEmpty(); }
    UString(const char* utf8);  // NOLINT: implicit by design, like std::string
    UString(const char* utf8, std::size_t bytes);
    explicit UString(std::string_view utf8);
    // Copies, moves and destruction of inline texts are the bulk of table work, so they are
    // done here without a call; only a heap text goes out of line.
    UString(const UString& other) {
        if (other.IsInline()) {
            std::memcpy(&m_, &other.m_, sizeof m_);
        } else {
            InitHeapCopy(other);
        }
    }
    UString(UString&& other) noexcept {
        std::memcpy(&m_, &other.m_, sizeof m_);
        other.InitEmpty();
    }
    UString& operator=(const UString& other);
    UString& operator=(UString&& other) noexcept {
        if (this != &other) {
            Release();
            std::memcpy(&m_, &other.m_, sizeof m_);
            other.InitEmpty();
        }
        return *this;
    }
    ~UString() { Release(); }

    /// A text from UTF-16 code units; unpaired surrogates become U+FFFD.
    static UString FromUtf16(const char16_t* units, std::size_t count);
    /// A text from bytes that need not be UTF-8: valid UTF-8 is taken as is, anything else is
    /// read as ISO-8859-1 so that no byte is lost. `was_utf8` tells which happened.
    static UString FromBytes(std::string_view bytes, bool* was_utf8 = nullptr);
    /// A text of `bytes` bytes of UTF-8 held in a block the host allocated (SM_alloc), with a
    /// NUL after them, taken over without a copy: the text releases the block (at once, when
    /// the text is short enough to live inside the object).
    static UString AdoptHostText(char* text, std::size_t bytes);

    /// NUL-terminated UTF-8; valid until the text is changed or destroyed.
    const char* utf8_str() const noexcept { return IsInline() ? m_.inl.bytes : m_.heap.ptr; }
    /// Number of UTF-8 bytes, without the NUL.
    std::size_t utf8_size() const noexcept {
        return IsInline() ? kInlineCapacity - m_.inl.spare : m_.heap.size;
    }
    std::string_view view() const noexcept { return {utf8_str(), utf8_size()}; }
    std::string str() const { return std::string(view()); }
    bool empty() const noexcept { return utf8_size() == 0; }

    /// Number of UTF-16 code units.
    std::size_t size() const noexcept;
    /// The UTF-16 code unit at `index` (0 <= index < size()).
    char16_t operator[](std::size_t index) const noexcept;
    std::u16string utf16() const;

    UString& append(const UString& text);
    UString& append(const char* utf8);
    UString& append(std::string_view utf8);
    UString& append(char c);
    UString& assign(const UString& text);
    UString& assign(const char* utf8);
    UString& assign(std::string_view utf8);
    void clear() noexcept;
    void reserve(std::size_t bytes);

    /// A copy without leading and trailing Unicode white space (White_Space property).
    UString trim() const;
    /// The same trimming on UTF-8 bytes held elsewhere: the part of `utf8` that trim keeps.
    static std::string_view TrimmedView(std::string_view utf8) noexcept;
    /// Splits at every `separator` byte (an ASCII character) and appends every piece, empty
    /// ones included, to `pieces`: "a,,b" gives a, "", b and "" gives one empty piece.
    void split(char separator, std::vector<UString, Memory::SMAlloc<UString>>& pieces) const;
    /// The same pieces as views into this text, valid while it lives unchanged: for a caller
    /// that copies them on into storage of its own.
    void split(char separator,
               std::vector<std::string_view, Memory::SMAlloc<std::string_view>>& pieces) const;
    /// Replaces every occurrence of `from` by `to`, left to right, in place. Empty `from`
    /// changes nothing.
    void replace_all(const UString& from, const UString& to);

    friend bool operator==(const UString& a, const UString& b) noexcept {
        return a.view() == b.view();
    }
    friend bool operator==(const UString& a, const char* b) noexcept {
        return a.view() == std::string_view(b ? b : "");
    }

    /// Code point order (UTF-8 byte order). A strict weak ordering.
    struct ZAVREL_HOST_API BytewiseComparator {
        bool operator()(const UString& a, const UString& b) const noexcept {
            return a.view() < b.view();
        }
    };
    /// Code point order after Unicode full case folding (ASCII fast path): Straße and STRASSE,
    /// Čep and čep are equal. A strict weak ordering.
    struct ZAVREL_HOST_API BytewiseComparatorNoCase {
        bool operator()(const UString& a, const UString& b) const noexcept;
        /// <0, 0 or >0, like strcmp, under the same ordering.
        static int Compare(const UString& a, const UString& b) noexcept;
        /// The same on UTF-8 bytes held elsewhere (cells of a table's block, say).
        static int CompareBytes(std::string_view a, std::string_view b) noexcept;
    };
    /// Linguistic order of an ICU collator (root locale, tertiary strength, canonical
    /// equivalence on), so canonically equivalent texts compare equal. A strict weak ordering.
    struct ZAVREL_HOST_API CollatingComparator {
        bool operator()(const UString& a, const UString& b) const;
    };

private:
    struct Heap {
        char* ptr;
        std::size_t size;
        std::uint32_t capacity;
        std::uint8_t pad[3];
        std::uint8_t flag;
    };
    struct Inline {
        char bytes[kInlineCapacity + 1];
        std::uint8_t spare;  // kInlineCapacity - size; 0xFF marks the heap form
    };
    static constexpr std::uint8_t kHeapFlag = 0xFF;
    union {
        Heap heap;
        Inline inl;
    } m_;

    bool IsInline() const noexcept { return m_.inl.spare != kHeapFlag; }
    void InitEmpty() noexcept {
        m_.inl.bytes[0] = '\0';
        m_.inl.spare = kInlineCapacity;
    }
    void InitFrom(const char* bytes, std::size_t n);
    void InitHeapCopy(const UString& other);
    /// Takes `bytes` (NUL-terminated, from AllocateText) as the heap form of this text.
    void SetHeap(char* bytes, std::size_t size, std::size_t capacity, bool ascii) noexcept;
    void Release() noexcept {
        if (!IsInline()) FreeHeap();
    }
    void FreeHeap() noexcept;
};

// Eight cells of a row fill three cache lines; texts of up to 22 bytes (codes, numbers, most
// names) live inside the object.
static_assert(sizeof(UString) == 24, "UString must stay three words");

using UStringVector = std::vector<UString, Memory::SMAlloc<UString>>;

}  // namespace Zavrel

template <>
struct std::hash<Zavrel::UString> {
    std::size_t operator()(const Zavrel::UString& s) const noexcept {
        return std::hash<std::string_view>()(s.view());
    }
};
