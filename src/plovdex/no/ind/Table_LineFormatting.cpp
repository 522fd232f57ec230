#include <algorithm>
#include <plovdex/no/ind/Table_LineFormatting.hpp>
#include <vector>
#include <zavrel/system/Background.hpp>
#include <zavrel/system/Parallel.hpp>
#include <zavrel/system/Progress.hpp>

namespace Zavrel::Table {
namespace {

// Pieces of at most some hundred kilobytes, a batch of them at a time, for every thread a few,
// so that what waits to be written stays a few megabytes; a small table is cut into smaller
// pieces, down to a size at which a write call still costs nothing per line, so that it too
// is made on every thread; not smaller, so that a table of some ten thousand rows (a group's
// file) takes few batches, each a hand-out to the threads.
constexpr std::size_t kMostRowsPerPiece = 8192;
constexpr std::size_t kFewestRowsPerPiece = 1024;
constexpr std::size_t kPiecesPerThread = 2;

}  // namespace

void AppendLine(const CellsView& cells, char separator, ByteBuffer& out) {
    std::string_view joined;
    char read = 0;
    if (cells.AsLine(joined, read)) {
        // A line as read is its cells already joined; read with the other separator, each of
        // its separators is an edge between cells.
        const std::size_t at = out.size();
        out.append(joined);
        if (read != separator)
            std::replace(out.begin() + static_cast<std::ptrdiff_t>(at), out.end(), read, separator);
    } else {
        bool first = true;
        cells.ForEachBytes([&](std::string_view cell) {
            if (!first) out.push_back(separator);
            out.append(cell);
            first = false;
        });
    }
    out.push_back('\n');
}

int FormatLines(const RowStore& rows, char separator,
                const std::function<int(std::string_view)>& write) {
    const std::size_t threads = System::Parallel::Threads();
    const std::size_t rowsPerPiece =
        std::min(kMostRowsPerPiece,
                 System::Parallel::RangeSize(rows.size() / kPiecesPerThread, kFewestRowsPerPiece));
    const std::size_t pieces = (rows.size() + rowsPerPiece - 1) / rowsPerPiece;
    // One batch is written while the next is made: the two together hold as many pieces as a
    // batch at a time would.
    const std::size_t batch =
        std::min(pieces, std::max<std::size_t>(1, kPiecesPerThread * threads / 2));
    // Two sets of buffers, reused from batch to batch, one for each of the two.
    using Buffers = std::vector<ByteBuffer, Memory::SMAlloc<ByteBuffer>>;
    Buffers sides[2] = {Buffers(batch), Buffers(batch)};
    const auto make = [&](std::size_t first, Buffers& buffers) {
        const std::size_t count = std::min(batch, pieces - first);
        System::Parallel::For(count, 1, [&](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k) {
                const std::size_t row = (first + k) * rowsPerPiece;
                ByteBuffer& buffer = buffers[k];
                buffer.clear();
                rows.ForEachCells(row, std::min(rows.size(), row + rowsPerPiece),
                                  [&buffer, separator](std::size_t, const CellsView& cells) {
                                      AppendLine(cells, separator, buffer);
                                  });
            }
        });
    };
    if (pieces > 0) make(0, sides[0]);
    for (std::size_t first = 0, side = 0; first < pieces; first += batch, side ^= 1) {
        const std::size_t next = first + batch;
        System::Task<void> making;
        // The next batch's buffers are this frame's: whatever happens here, it is waited for.
        struct Made {
            System::Task<void>& task;
            ~Made() {
                if (task.valid()) task.wait();
            }
        } made{making};
        if (next < pieces) {
            making = System::Background::Start(
                [&make, &sides, next, side] { make(next, sides[side ^ 1]); });
        }
        const std::size_t count = std::min(batch, pieces - first);
        for (std::size_t k = 0; k < count; ++k) {
            if (const int error = write(sides[side][k]); error != 0) return error;
        }
        const std::size_t written = std::min(rows.size(), (first + count) * rowsPerPiece);
        System::Progress::Add(System::Progress::Measure::RowsWritten,
                              written - first * rowsPerPiece);
        if (making.valid()) making.get();
    }
    return 0;
}

}  // namespace Zavrel::Table
