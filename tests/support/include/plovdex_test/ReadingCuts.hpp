#pragma once

// Reading a file cut into pieces of every size that matters, on several numbers of threads:
// a piece edge at every place of a small file, lines across many pieces, and the file whole.

#include <cstddef>
#include <initializer_list>
#include <vector>
#include <zavrel/files/LineChunks.hpp>
#include <zavrel/system/Parallel.hpp>
#include <zavrel/testing/SmallPieces.hpp>

namespace PlovdexTest {

/// Every piece size from 1 to 64 bytes, 4 KiB, 64 KiB, and 0: the reader's own choice.
inline std::vector<std::size_t> SweptPieceSizes() {
    std::vector<std::size_t> sizes;
    for (std::size_t bytes = 1; bytes <= 64; ++bytes) sizes.push_back(bytes);
    sizes.insert(sizes.end(), {std::size_t{4096}, std::size_t{65536}, std::size_t{0}});
    return sizes;
}

/// Calls check(piece_bytes, threads) with the host set to read in pieces of each size on each
/// number of threads (0: all), and sets both back after.
template <class Check>
void ForEachCut(const std::vector<std::size_t>& piece_sizes,
                std::initializer_list<std::size_t> thread_counts, Check check) {
    for (const std::size_t threads : thread_counts) {
        const std::size_t threads_before = Zavrel::System::Parallel::SetThreads(threads);
        for (const std::size_t piece_bytes : piece_sizes) {
            const std::size_t previous = Zavrel::Testing::SetLineChunkBytes(piece_bytes);
            check(piece_bytes, threads);
            Zavrel::Testing::SetLineChunkBytes(previous);
        }
        Zavrel::System::Parallel::SetThreads(threads_before);
    }
}

}  // namespace PlovdexTest
