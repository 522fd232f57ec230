/*
 * Stores text as NUL-terminated UTF-8, short texts inside the object and longer ones in a heap
 * block, while size() and indexing count UTF-16 units. Every change must leave the terminator, the
 * recorded size and, on the heap, the ASCII flag in agreement, because readers rely on them
 * without checking. The conversions from other encodings measure first, reserve, write straight
 * into the storage and only then record the size. Arguments may be views of the text being
 * changed, which dictates the order of copying and freeing.
 */
#include <unicode/uchar.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <zavrel/text/UString.hpp>
#include <zavrel/text/Utf8.hpp>

namespace Zavrel {

namespace {

using Text::AllAscii;
using Text::NextCodePoint;

// The heap form keeps its capacity in 32 bits.
constexpr std::size_t kMaxBytes = std::numeric_limits<std::uint32_t>::max() - 1;

// Runs before any allocation or narrowing, so that a capacity always fits the 32-bit field and
// capacity + 1 still leaves room for the NUL.
void CheckLength(std::size_t bytes) {
    if (bytes > kMaxBytes) throw std::length_error("UString: text too long");
}

// Capacity excludes the terminating NUL.
char* AllocateText(std::size_t capacity) {
    return static_cast<char*>(Memory::CppMemory::allocate(capacity + 1));
}

// Doubling keeps repeated appends cheap: 1000 bytes growing to 1001 get a capacity of 2000. Above
// half the limit the doubling would overshoot, so it stops at kMaxBytes; `needed` must already
// have passed the length check.
std::size_t GrownCapacity(std::size_t current, std::size_t needed) {
    const std::size_t doubled = current > kMaxBytes / 2 ? kMaxBytes : current * 2;
    return std::max({needed, doubled, 2 * UString::kInlineCapacity});
}

const unsigned char* Bytes(const char* s) noexcept {
    return reinterpret_cast<const unsigned char*>(s);
}

std::size_t Utf16Length(const char* text, std::size_t n) noexcept {
    const unsigned char* s = Bytes(text);
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < n) {
        if (s[i] < 0x80) {
            ++i;
            ++units;
        } else {
            // An ill-formed part decodes to a negative value and so counts as one unit, matching
            // the single replacement character that operator[] gives for it. "a" followed by
            // U+1F600 is 5 bytes but 3 units.
            units += NextCodePoint(s, n, i) >= 0x10000 ? 2 : 1;
        }
    }
    return units;
}

// The heap form records in its first pad byte whether every byte is ASCII, so that size() and
// operator[] of long ASCII texts cost nothing; it is written with the text, never by a reader.
constexpr std::size_t kAsciiPad = 0;

}  // namespace

UString::UString(const char* utf8) { InitFrom(utf8 ? utf8 : "", utf8 ? std::strlen(utf8) : 0); }

// A null pointer gives an empty text whatever `bytes` says.
UString::UString(const char* utf8, std::size_t bytes) {
    if (utf8 == nullptr) bytes = 0;
    InitFrom(utf8 ? utf8 : "", bytes);
}

UString::UString(std::string_view utf8) { InitFrom(utf8.data(), utf8.size()); }

// The copy's capacity is exactly its size, so spare room in the source is not carried over. The n
// + 1 bytes include the terminator.
void UString::InitHeapCopy(const UString& other) {
    const std::size_t n = other.m_.heap.size;
    char* p = AllocateText(n);
    std::memcpy(p, other.m_.heap.ptr, n + 1);
    SetHeap(p, n, n, other.m_.heap.pad[kAsciiPad] != 0);
}

UString& UString::operator=(const UString& other) {
    if (this == &other) return *this;
    // Two inline texts own no block, so the whole representation can be copied. Any other pair
    // goes through assign, which reuses this text's capacity where it suffices.
    if (IsInline() && other.IsInline()) {
        std::memcpy(&m_, &other.m_, sizeof m_);
        return *this;
    }
    return assign(other.view());
}

// Sets up the storage from scratch and frees nothing, so it must not be called on a text that owns
// a heap block.
void UString::InitFrom(const char* bytes, std::size_t n) {
    if (n <= kInlineCapacity) {
        // An empty view may have a null data pointer, which memcpy must not be given.
        if (n != 0) std::memcpy(m_.inl.bytes, bytes, n);
        m_.inl.bytes[n] = '\0';
        m_.inl.spare = static_cast<std::uint8_t>(kInlineCapacity - n);
        return;
    }
    CheckLength(n);
    char* p = AllocateText(n);
    std::memcpy(p, bytes, n);
    p[n] = '\0';
    SetHeap(p, n, n, AllAscii(p, n));
}

// Takes ownership of `text`, which must come from CppMemory and already hold a NUL at text[bytes],
// since the heap path keeps the block as it is.
UString UString::AdoptHostText(char* text, std::size_t bytes) {
    UString adopted;
    if (bytes <= kInlineCapacity || bytes > kMaxBytes) {
        // Short texts are copied inline and over-long ones make InitFrom throw; the destructor
        // frees the block either way.
        struct Release {
            char* block;
            ~Release() { Memory::CppMemory::free(block); }
        } release{text};
        adopted.InitFrom(text, bytes);
        return adopted;
    }
    adopted.SetHeap(text, bytes, bytes, AllAscii(text, bytes));
    return adopted;
}

// Takes ownership of `bytes` without releasing an earlier block. It overwrites the storage that
// the inline form uses, so inline bytes must have been copied out first.
void UString::SetHeap(char* bytes, std::size_t size, std::size_t capacity, bool ascii) noexcept {
    m_.heap.ptr = bytes;
    m_.heap.size = size;
    m_.heap.capacity = static_cast<std::uint32_t>(capacity);
    m_.heap.pad[kAsciiPad] = ascii ? 1 : 0;
    m_.heap.flag = kHeapFlag;
}

// Valid only in the heap form; the pointer is left dangling, so the caller must set a new state.
void UString::FreeHeap() noexcept { Memory::CppMemory::free(m_.heap.ptr); }

UString UString::FromUtf16(const char16_t* units, std::size_t count) {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < count;)
        bytes += Text::Utf8Length(Text::NextScalar(units, count, i));
    UString out;
    out.reserve(bytes);
    // Until the size is recorded below, `out` still describes an empty text; only the reserved
    // capacity makes these writes valid.
    char* p = const_cast<char*>(out.utf8_str());
    for (std::size_t i = 0; i < count;) p = Text::EncodeUtf8(Text::NextScalar(units, count, i), p);
    *p = '\0';
    if (out.IsInline()) {
        out.m_.inl.spare = static_cast<std::uint8_t>(kInlineCapacity - bytes);
    } else {
        out.m_.heap.size = bytes;
        // Only ASCII takes one byte per unit and everything else takes more, so equal counts prove
        // the text is ASCII: "é" is 1 unit but 2 bytes.
        out.m_.heap.pad[kAsciiPad] = bytes == count ? 1 : 0;
    }
    return out;
}

// Bytes that are not valid UTF-8 are read as ISO-8859-1 as a whole, never in part: 63 61 66 E9
// becomes "café" in 5 bytes.
UString UString::FromBytes(std::string_view bytes, bool* was_utf8) {
    const bool valid = Text::IsValidUtf8(bytes);
    if (was_utf8 != nullptr) *was_utf8 = valid;
    if (valid) return UString(bytes);
    // ISO-8859-1 maps each byte to the code point of the same value.
    const std::size_t length = Text::Latin1AsUtf8Length(bytes);
    UString out;
    out.reserve(length);
    char* p = Text::EncodeLatin1AsUtf8(bytes, const_cast<char*>(out.utf8_str()));
    *p = '\0';
    if (out.IsInline()) {
        out.m_.inl.spare = static_cast<std::uint8_t>(kInlineCapacity - length);
    } else {
        out.m_.heap.size = length;
        out.m_.heap.pad[kAsciiPad] = 0;  // not valid UTF-8, so some byte was above 0x7F
    }
    return out;
}

std::size_t UString::size() const noexcept {
    const std::size_t n = utf8_size();
    // The inline form has no ASCII flag, but its text is short enough to scan each time.
    const bool ascii = IsInline() ? AllAscii(m_.inl.bytes, n) : m_.heap.pad[kAsciiPad] != 0;
    return ascii ? n : Utf16Length(utf8_str(), n);
}

// Constant time for a long ASCII text; otherwise each call decodes from the start, so a loop over
// all indices takes quadratic time.
char16_t UString::operator[](std::size_t index) const noexcept {
    const std::size_t n = utf8_size();
    const unsigned char* s = Bytes(utf8_str());
    const bool ascii = IsInline() ? AllAscii(m_.inl.bytes, n) : m_.heap.pad[kAsciiPad] != 0;
    if (ascii) return index < n ? static_cast<char16_t>(s[index]) : u'\0';
    std::size_t unit = 0;
    std::size_t i = 0;
    while (i < n) {
        if (s[i] < 0x80) {
            if (unit == index) return static_cast<char16_t>(s[i]);
            ++i;
            ++unit;
            continue;
        }
        std::int32_t cp = NextCodePoint(s, n, i);
        if (cp < 0) cp = static_cast<std::int32_t>(Text::kReplacement);
        if (cp < 0x10000) {
            if (unit == index) return static_cast<char16_t>(cp);
            ++unit;
        } else {
            if (unit == index) return Text::HighSurrogate(static_cast<char32_t>(cp));
            // A code point above U+FFFF fills two units. In "a" followed by U+1F600 it starts at
            // unit 1, so index 2 gets the low surrogate.
            if (unit + 1 == index) return Text::LowSurrogate(static_cast<char32_t>(cp));
            unit += 2;
        }
    }
    return u'\0';  // out of range: a precondition failure, answered harmlessly
}

std::u16string UString::utf16() const {
    std::u16string out;
    // UTF-8 never has fewer bytes than UTF-16 has units, so this is enough room.
    out.reserve(utf8_size());
    Text::AppendUtf16(out, view());
    return out;
}

UString& UString::append(const UString& text) { return append(text.view()); }

UString& UString::append(const char* utf8) { return append(std::string_view(utf8 ? utf8 : "")); }

// Appends the raw byte: a value above 0x7F is not encoded as a character.
UString& UString::append(char c) { return append(std::string_view(&c, 1)); }

UString& UString::append(std::string_view utf8) {
    const std::size_t k = utf8.size();
    if (k == 0) return *this;
    const std::size_t n = utf8_size();
    // Tested by subtraction because n + k could wrap around; the huge argument makes CheckLength
    // throw.
    if (k > kMaxBytes - n) CheckLength(std::numeric_limits<std::size_t>::max());
    const std::size_t total = n + k;
    if (IsInline()) {
        if (total <= kInlineCapacity) {
            std::memmove(m_.inl.bytes + n, utf8.data(), k);
            m_.inl.bytes[total] = '\0';
            m_.inl.spare = static_cast<std::uint8_t>(kInlineCapacity - total);
            return *this;
        }
        const std::size_t capacity = GrownCapacity(n, total);
        char* p = AllocateText(capacity);
        // Both parts are copied before SetHeap overwrites the inline bytes, which `utf8` may be
        // viewing.
        std::memcpy(p, m_.inl.bytes, n);
        std::memcpy(p + n, utf8.data(), k);
        p[total] = '\0';
        SetHeap(p, total, capacity, AllAscii(p, total));
        return *this;
    }
    // Known from the old flag and the new bytes alone, so appending does not rescan the existing
    // text.
    const bool ascii = m_.heap.pad[kAsciiPad] != 0 && AllAscii(utf8.data(), k);
    if (total <= m_.heap.capacity) {
        // `utf8` may be a view of this text; it lies before the end, so it is not overwritten.
        std::memmove(m_.heap.ptr + n, utf8.data(), k);
    } else {
        const std::size_t capacity = GrownCapacity(m_.heap.capacity, total);
        char* p = AllocateText(capacity);
        // The old block is freed only after both copies, as `utf8` may point into it.
        std::memcpy(p, m_.heap.ptr, n);
        std::memcpy(p + n, utf8.data(), k);
        Memory::CppMemory::free(m_.heap.ptr);
        m_.heap.ptr = p;
        m_.heap.capacity = static_cast<std::uint32_t>(capacity);
    }
    m_.heap.ptr[total] = '\0';
    m_.heap.size = total;
    m_.heap.pad[kAsciiPad] = ascii ? 1 : 0;
    return *this;
}

UString& UString::assign(const UString& text) { return *this = text; }

UString& UString::assign(const char* utf8) { return assign(std::string_view(utf8 ? utf8 : "")); }

UString& UString::assign(std::string_view utf8) {
    const std::size_t k = utf8.size();
    const std::size_t capacity = IsInline() ? kInlineCapacity : m_.heap.capacity;
    if (k > capacity) {
        UString copy(utf8);  // copies before the old text, which `utf8` may view, is released
        return *this = std::move(copy);
    }
    char* p = const_cast<char*>(utf8_str());
    // `utf8` may be a part of this very text, so the ranges can overlap and memcpy would not do.
    if (k != 0) std::memmove(p, utf8.data(), k);
    p[k] = '\0';
    if (IsInline()) {
        m_.inl.spare = static_cast<std::uint8_t>(kInlineCapacity - k);
    } else {
        m_.heap.size = k;
        m_.heap.pad[kAsciiPad] = AllAscii(p, k) ? 1 : 0;
    }
    return *this;
}

void UString::clear() noexcept {
    if (IsInline()) {
        InitEmpty();
    } else {
        // The block and its capacity stay for reuse.
        m_.heap.ptr[0] = '\0';
        m_.heap.size = 0;
        // Empty text counts as ASCII; a 0 left here would stick, since append only keeps or clears
        // the flag.
        m_.heap.pad[kAsciiPad] = 1;
    }
}

// Never shrinks, and allocates exactly what is asked, without the doubling that append uses.
void UString::reserve(std::size_t bytes) {
    const std::size_t capacity = IsInline() ? kInlineCapacity : m_.heap.capacity;
    if (bytes <= capacity) return;
    CheckLength(bytes);
    const std::size_t n = utf8_size();
    // Size and flag are read while the old form is intact, since SetHeap overwrites both.
    const bool ascii = IsInline() ? AllAscii(m_.inl.bytes, n) : m_.heap.pad[kAsciiPad] != 0;
    char* p = AllocateText(bytes);
    std::memcpy(p, utf8_str(), n + 1);
    Release();
    SetHeap(p, n, bytes, ascii);
}

// Returns a part of the argument's own bytes, so the result lives no longer than they do.
// Ill-formed bytes count as text and stop the trimming.
std::string_view UString::TrimmedView(std::string_view utf8) noexcept {
    const unsigned char* s = Bytes(utf8.data());
    std::size_t begin = 0;
    std::size_t end = utf8.size();
    while (begin < end) {
        if (s[begin] < 0x80) {
            if (!Text::IsAsciiWhiteSpace(s[begin])) break;
            ++begin;
            continue;
        }
        std::size_t next = begin;
        const std::int32_t cp = NextCodePoint(s, end, next);
        if (cp < 0 || !u_isUWhiteSpace(cp)) break;
        begin = next;
    }
    while (end > begin) {
        if (s[end - 1] < 0x80) {
            if (!Text::IsAsciiWhiteSpace(s[end - 1])) break;
            --end;
            continue;
        }
        // Step back to the lead byte of the last code point (at most three trail bytes).
        std::size_t start = end - 1;
        while (start > begin && end - start < 4 && Text::IsContinuationByte(s[start])) --start;
        std::size_t next = start;
        const std::int32_t cp = NextCodePoint(s, end, next);
        // The decoded character must end exactly at `end`. For E3 80 80 80 the step back reaches
        // E3, but U+3000 ends one byte early, so the stray last byte is kept.
        if (cp < 0 || next != end || !u_isUWhiteSpace(cp)) break;
        end = start;
    }
    return utf8.substr(begin, end - begin);
}

UString UString::trim() const {
    const std::string_view kept = TrimmedView(view());
    // The kept part lies within this text, so equal sizes mean nothing was trimmed.
    if (kept.size() == utf8_size()) return *this;
    return UString(kept);
}

namespace {

// Calls take(piece) for every piece of `text` between separators, empty ones included.
template <class Take>
void ForEachPiece(std::string_view text, char separator, Take take) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            take(text.substr(start));
            return;
        }
        take(text.substr(start, at - start));
        // After a separator at the very end, `start` equals the size and the next substr is a
        // valid empty piece: "a," gives "a" and "".
        start = at + 1;
    }
}

}  // namespace

// Adds to `pieces` without clearing it; an empty text adds one empty piece.
void UString::split(char separator, std::vector<UString, Memory::SMAlloc<UString>>& pieces) const {
    ForEachPiece(view(), separator, [&pieces](std::string_view piece) {
        pieces.emplace_back(piece.data(), piece.size());
    });
}

void UString::split(
    char separator,
    std::vector<std::string_view, Memory::SMAlloc<std::string_view>>& pieces) const {
    // The views point into this text's storage and are valid only until it changes or goes away.
    ForEachPiece(view(), separator, [&pieces](std::string_view piece) { pieces.push_back(piece); });
}

void UString::replace_all(const UString& from, const UString& to) {
    const std::string_view pattern = from.view();
    // An empty pattern matches everywhere without advancing, so the search would never end.
    if (pattern.empty()) return;
    const std::string_view text = view();
    std::size_t count = 0;
    for (std::size_t at = text.find(pattern); at != std::string_view::npos;
         at = text.find(pattern, at + pattern.size())) {
        ++count;
    }
    if (count == 0) return;
    const std::string_view replacement = to.view();
    UString result;
    // Matches do not overlap, so the subtraction cannot go below zero. Replacing X by -- in
    // "aXbXc" needs 5 - 2 + 4 = 7 bytes, reserved once.
    result.reserve(text.size() - count * pattern.size() + count * replacement.size());
    std::size_t start = 0;
    for (std::size_t at = text.find(pattern); at != std::string_view::npos;
         at = text.find(pattern, start)) {
        result.append(text.substr(start, at - start));
        result.append(replacement);
        start = at + pattern.size();
    }
    result.append(text.substr(start));
    // `from` or `to` may be this text: they are read in full before it changes.
    *this = std::move(result);
}

}  // namespace Zavrel
