#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>
#include <zavrel/files/LineChunks.hpp>
#include <zavrel/files/ReadFacts.hpp>

namespace Zavrel::Files {

/// How a run of lines is walked for its facts.
struct FactsWalking {
    char separator = ',';
    bool all_suspects = false;
    /// The header's cells, when the run comes after it; else the run's first line is the header.
    bool after_header = false;
    std::size_t header_cells = 0;
    std::vector<std::size_t> glance_columns;  // ColumnGlance
};

/// The facts of the whole lines of `text` (after its last LF, the rest is one more line), as
/// the reader reads them: lines counted from 0 within the run, bytes from its start. `replaced`
/// holds the offsets in `text`, ascending, of the U+FFFD a UTF-16 decoding made. One pass over
/// the bytes, a block at a time; only lines with a quote, the other separator, a byte that is
/// not ASCII or an unusual number of cells get a closer look. When the run holds the header,
/// `header` (if given) takes its text.
ReadFacts WalkLineFacts(std::string_view text, const FactsWalking& walking,
                        const std::uint64_t* replaced = nullptr, std::size_t replaced_count = 0,
                        std::string* header = nullptr);

/// Where the lines of a run start, which the walk for its facts finds on its way.
struct WalkedStarts {
    /// The block the run is in: the starts are offsets from it, as a chunk's are.
    const char* block = nullptr;
    /// One for each line, and the run's end.
    LineStarts starts;
    /// The first line with a quote, the other separator or a byte that is not ASCII: the lines
    /// before it are ASCII (ChunkedLines::kNone: every line is).
    std::size_t first_special = std::numeric_limits<std::size_t>::max();
};

/// The facts of the run `text` (whole lines, after the header) and, in the same walk, the
/// starts of its lines. Raises std::length_error for a run that ends beyond a chunk's 32-bit
/// starts.
ReadFacts WalkLineFactsAndStarts(std::string_view text, const FactsWalking& walking,
                                 WalkedStarts& starts);

/// The facts of a whole reading, made of its runs' facts taken in the file's order.
class FactsGathering {
public:
    explicit FactsGathering(const ReadFactsWish& wish) noexcept : m_wish(wish) {
        m_facts.separator = wish.separator;
        m_facts.all_suspects = wish.all_suspects;
    }

    /// How the next run is walked.
    FactsWalking Walking() const noexcept;
    /// Takes the next run's facts; its bytes start at `byte` of the file. The run that holds
    /// the header gives its text, `header`, for the columns the wish glances at.
    void Add(ReadFacts run, std::uint64_t byte, const std::string* header = nullptr);
    ReadFacts Take() noexcept { return std::move(m_facts); }

private:
    ReadFactsWish m_wish;
    ReadFacts m_facts;
    std::size_t m_kept[4] = {};  // suspect lines kept, by kind
    std::vector<std::size_t> m_glance_columns;
};

}  // namespace Zavrel::Files
