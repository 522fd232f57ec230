/*
 * Moves a chunk's bytes and line starts from one owner to the next, and holds the process-wide
 * chunk size that the Testing namespace can swap.
 */
#include <atomic>
#include <utility>
#include <zavrel/files/LineChunks.hpp>
#include <zavrel/testing/SmallPieces.hpp>

#include "LineChunkSize.hpp"

namespace Zavrel::Files {

LineChunk::LineChunk(LineChunk&& other) noexcept
    : m_bytes(std::exchange(other.m_bytes, nullptr)),
      m_starts(std::move(other.m_starts)),
      m_first_line(std::exchange(other.m_first_line, 0)),
      m_file_offset(std::exchange(other.m_file_offset, 0)),
      m_file_starts(std::move(other.m_file_starts)),
      m_file_scale(std::exchange(other.m_file_scale, 1)) {
    // A moved-from container need not be empty, so both are cleared: the source ends as a chunk
    // with no block and no starts.
    other.m_starts.clear();
    other.m_file_starts.clear();
}

LineChunk& LineChunk::operator=(LineChunk&& other) noexcept {
    if (this != &other) {
        // The old block is freed before the new pointer is taken; without the self check above,
        // assigning a chunk to itself would lose its own block.
        SM_free(m_bytes);
        m_bytes = std::exchange(other.m_bytes, nullptr);
        m_starts = std::move(other.m_starts);
        other.m_starts.clear();
        m_first_line = std::exchange(other.m_first_line, 0);
        m_file_offset = std::exchange(other.m_file_offset, 0);
        m_file_starts = std::move(other.m_file_starts);
        other.m_file_starts.clear();
        m_file_scale = std::exchange(other.m_file_scale, 1);
    }
    return *this;
}

// The caller owns the block from here on, and the starts stay until they are taken too.
char* LineChunk::TakeBytes() noexcept { return std::exchange(m_bytes, nullptr); }

LineStarts LineChunk::TakeStarts() noexcept {
    LineStarts starts = std::move(m_starts);
    m_starts.clear();
    return starts;
}

LineStarts LineChunk::TakeFileStarts() noexcept {
    LineStarts starts = std::move(m_file_starts);
    m_file_starts.clear();
    return starts;
}

namespace {
std::atomic<std::size_t> g_chunk_bytes{0};
}  // namespace

std::size_t ChosenLineChunkBytes() noexcept {
    return g_chunk_bytes.load(std::memory_order_relaxed);
}

}  // namespace Zavrel::Files

namespace Zavrel::Testing {

// Returns the former value so that a caller can put it back. Relaxed order is enough, as the
// number guards no other data.
std::size_t SetLineChunkBytes(std::size_t bytes) noexcept {
    return Files::g_chunk_bytes.exchange(bytes, std::memory_order_relaxed);
}

}  // namespace Zavrel::Testing
