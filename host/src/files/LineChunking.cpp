#include "LineChunking.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <zavrel/text/Utf8.hpp>

#include "LineMasks.hpp"

namespace Zavrel::Files {
namespace {

// The starts of the lines from `begin` to `end`, and the first line that holds a byte that is
// not ASCII, in one walk over the bytes.
struct FoundLines {
    LineStarts starts;
    std::size_t first_high = ChunkedLines::kNone;
};

FoundLines FindLines(const char* text, std::size_t begin, std::size_t end) {
    CheckChunkSize(end);
    FoundLines found;
    LineStarts& starts = found.starts;
    // Table files run to some tens of bytes a line; reserving for that spares most regrowth.
    starts.reserve((end - begin) / 32 + 2);
    starts.push_back(static_cast<std::uint32_t>(begin));
    const auto consume = [&](std::size_t base, EndMasks m) {
        if (m.high != 0 && found.first_high == ChunkedLines::kNone) {
            const unsigned before = (m.high & (0u - m.high)) - 1;
            found.first_high =
                starts.size() - 1 + static_cast<std::size_t>(std::popcount(m.line_feed & before));
        }
        for (unsigned lf = m.line_feed; lf != 0; lf &= lf - 1) {
            starts.push_back(static_cast<std::uint32_t>(base + std::countr_zero(lf) + 1));
        }
    };
    std::size_t at = begin;
    for (; at + kBlock <= end; at += kBlock) consume(at, BlockEndMasks(text + at));
    if (at < end) consume(at, ScalarEndMasks(text + at, end - at));
    if (starts.back() != end) starts.push_back(static_cast<std::uint32_t>(end));
    return found;
}

bool IsUtf8Line(std::string_view line) noexcept {
    return Text::AllAscii(line.data(), line.size()) || Text::IsValidUtf8(line);
}

// The chunk with every line that is not UTF-8 read as ISO-8859-1, into a new block: such a
// line grows, so it cannot be rewritten in place.
LineChunk ReencodedChunk(LineChunk chunk, std::size_t first_invalid) {
    const std::size_t count = chunk.Count();
    std::size_t size = chunk.Starts()[first_invalid] - chunk.Starts()[0];
    for (std::size_t i = first_invalid; i < count; ++i) {
        const std::string_view line = chunk.Line(i);
        const std::size_t end_bytes = chunk.Starts()[i + 1] - chunk.Starts()[i] - line.size();
        size += (IsUtf8Line(line) ? line.size() : Text::Latin1AsUtf8Length(line)) + end_bytes;
    }
    CheckChunkSize(size);
    char* text = static_cast<char*>(SM_alloc(size == 0 ? 1 : size));
    LineStarts starts;
    starts.reserve(count + 1);
    char* out = text;
    for (std::size_t i = 0; i < count; ++i) {
        starts.push_back(static_cast<std::uint32_t>(out - text));
        const std::string_view line = chunk.Line(i);
        const std::string_view whole(chunk.Bytes() + chunk.Starts()[i],
                                     chunk.Starts()[i + 1] - chunk.Starts()[i]);
        if (i < first_invalid || IsUtf8Line(line)) {
            std::memcpy(out, whole.data(), whole.size());
            out += whole.size();
        } else {
            out = Text::EncodeLatin1AsUtf8(line, out);
            const std::string_view end = whole.substr(line.size());
            std::memcpy(out, end.data(), end.size());
            out += end.size();
        }
    }
    starts.push_back(static_cast<std::uint32_t>(out - text));
    LineChunk reencoded(text, std::move(starts));
    // The lines still start in the file where they started before they grew.
    reencoded.SetFileStarts(chunk.TakeStarts());
    return reencoded;
}

// UTF-16 code units of UTF-8 text: one per character, two for one beyond the BMP.
std::uint64_t Utf16Units(const char* text, std::size_t size) noexcept {
    std::uint64_t units = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        units += (byte & 0xC0) != 0x80;
        units += byte >= 0xF0;
    }
    return units;
}

}  // namespace

void CheckChunkSize(std::size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("a chunk of lines cannot hold more than 4 GiB");
    }
}

ChunkedLines ChunkOfLines(char* text, std::size_t begin, std::size_t end) {
    FoundLines found;
    try {
        found = FindLines(text, begin, end);
    } catch (...) {
        SM_free(text);
        throw;
    }
    return ChunkOfFoundLines(text, std::move(found.starts), found.first_high);
}

ChunkedLines ChunkOfFoundLines(char* text, LineStarts starts, std::size_t first_to_check) {
    ChunkedLines made;
    made.chunk = LineChunk(text, std::move(starts));
    // Nearly every table file is ASCII throughout: the walk that found the lines settled it.
    for (std::size_t i = first_to_check; i < made.chunk.Count(); ++i) {
        if (!IsUtf8Line(made.chunk.Line(i))) {
            made.first_invalid = i;
            made.chunk = ReencodedChunk(std::move(made.chunk), i);
            break;
        }
    }
    return made;
}

void SetUtf16FileStarts(LineChunk& chunk) {
    const LineStarts& starts = chunk.Starts();
    // Nearly every UTF-16 table file is ASCII throughout: two bytes a character, no starts kept.
    if (starts.empty() ||
        Text::AllAscii(chunk.Bytes() + starts.front(), starts.back() - starts.front())) {
        chunk.SetFileScale(2);
        return;
    }
    LineStarts file_starts;
    file_starts.reserve(starts.size());
    std::uint64_t at = 0;
    file_starts.push_back(0);
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        at += 2 * Utf16Units(chunk.Bytes() + starts[i], starts[i + 1] - starts[i]);
        // A chunk whose UTF-16 bytes pass 4 GiB keeps no place; its lines still read.
        if (at > std::numeric_limits<std::uint32_t>::max()) {
            chunk.SetFilePlace(0, 0);
            return;
        }
        file_starts.push_back(static_cast<std::uint32_t>(at));
    }
    chunk.SetFileStarts(std::move(file_starts));
}

std::uint64_t Utf16Bytes(std::string_view text) noexcept {
    if (Text::AllAscii(text.data(), text.size())) return 2 * std::uint64_t{text.size()};
    return 2 * Utf16Units(text.data(), text.size());
}

}  // namespace Zavrel::Files
