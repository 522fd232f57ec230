/*
 * Counts how the lines of a table text are made up (line ends, cells, quotes, encoding) and keeps
 * samples of suspect lines and of cells that do not start with a digit. WalkLines hands each line
 * to Looks, which settles common lines at once and passes the rest to Look; LooksAndStarts also
 * records line starts in the same walk. FactsGathering tells the next run how to be walked and
 * adds up the results. Runs must be added in file order, the header's first, because line numbers
 * and the header's cell count rest on what was added before.
 */
#include "LineFacts.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <zavrel/text/TableLineCells.hpp>
#include <zavrel/text/Utf8.hpp>

#include "LineChunking.hpp"
#include "LineMasks.hpp"

namespace Zavrel::Files {
namespace {

std::string Cut(std::string_view text) {
    return std::string(Text::CutToBytes(text, SuspectLine::kTextBytes));
}

// The line as read: a line that is not UTF-8 reads as ISO-8859-1.
std::string AsRead(std::string_view text, bool latin1) {
    if (!latin1) return Cut(text);
    // The text is converted whole and cut afterwards, so the limit applies to UTF-8 bytes: a byte
    // 0xE9 becomes two, C3 A9.
    std::string read(Text::Latin1AsUtf8Length(text), '\0');
    Text::EncodeLatin1AsUtf8(text, read.data());
    return Cut(read);
}

// The first field of a line that opens with a quote and does not close it: the field was split
// at a separator inside the quotes (or the quotes hold a line break).
bool FindSplitQuote(std::string_view text, char separator, SuspectLine& found) {
    // Splits at every separator, quoted or not, because that is the split being examined.
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(separator, start);
        fields.push_back(text.substr(start, at == std::string_view::npos ? text.npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    auto quotes = [](std::string_view field) {
        return static_cast<std::size_t>(std::count(field.begin(), field.end(), '"'));
    };
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view field = fields[i];
        if (field.empty() || field.front() != '"') continue;
        std::size_t open = quotes(field);
        // An even number of quotes with one at the end closes within the field. A field such as
        // "a"b is even too but ends otherwise, so it is reported as one cell.
        if (open % 2 == 0 && field.size() >= 2 && field.back() == '"') continue;  // closed
        // Joins fields until the number of quotes is even or the line ends. For 1,"a,b",2 the
        // fields are 1, "a, b" and 2: from i = 1 the count goes from 1 to 2 at j = 2, giving
        // quote_field 1, quoted "a,b" and quoted_cells 2.
        std::size_t j = i;
        while (open % 2 == 1 && j + 1 < fields.size()) open += quotes(fields[++j]);
        // The fields are views into the text, so pointer differences give offsets, and the cut
        // takes in the separators between the joined fields.
        const std::size_t begin = static_cast<std::size_t>(fields[i].data() - text.data());
        const std::size_t end =
            static_cast<std::size_t>(fields[j].data() - text.data()) + fields[j].size();
        found.quote_field = i;
        found.quoted = Cut(text.substr(begin, end - begin));
        found.quoted_cells = j - i + 1;
        return true;
    }
    return false;
}

// Expects exactly one bit set and gives its position, so 4 gives 2. The result indexes an array of
// four, so kinds must stay below 16.
std::size_t KindIndex(unsigned kind) { return static_cast<std::size_t>(std::countr_zero(kind)); }

// Keeps a suspect line unless enough of each of its kinds are kept already.
bool KeepSuspect(unsigned kinds, bool all, std::size_t (&kept)[4]) {
    bool keep = all;
    // Visits the set bits from the lowest up: kinds 5 is handled as 1, then 4. Each kind's count
    // rises even when the line is dropped, and one kind still short of its quota is enough to keep
    // the line.
    for (unsigned k = kinds; k != 0; k &= k - 1) {
        if (kept[KindIndex(k & (0u - k))]++ < ReadFacts::kFirstSuspects) keep = true;
    }
    return keep;
}

// Looks at each line of a run: the common line (as many cells as the header, nothing to look
// at) only counted, the others closer.
class Looks {
public:
    // Copies the walking settings, so that finding the header changes only this run's state. The
    // text and the replacement offsets are only pointed to and must outlive the walk. The other
    // separator has to be chosen as WalkLinesIn chooses it, or line.special would not cover it.
    Looks(std::string_view text, const FactsWalking& walking, const std::uint64_t* replaced,
          std::size_t replaced_count, std::string* header)
        : m_text(text),
          m_header(header),
          m_walking(walking),
          m_other(walking.separator == ',' ? '\t' : ','),
          m_replaced(replaced),
          m_replaced_end(replaced + replaced_count) {
        m_facts.separator = walking.separator;
        m_facts.header_cells = walking.header_cells;
        for (const std::size_t column : walking.glance_columns) {
            m_facts.glances.emplace_back().column = column;
        }
    }

    [[gnu::always_inline]] inline void operator()(const Line& line) {
        ++m_facts.lines;
        if (line.carriage_return) {
            ++m_facts.crlf_lines;
        } else if (line.line_feed) {
            ++m_facts.lf_lines;
        } else {
            m_facts.last_line_unended = true;
        }
        const std::string_view text(line.begin, static_cast<std::size_t>(line.end - line.begin));
        // The short path needs all of these at once. Pending replacements anywhere later in the
        // run also send a line to Look, because only Look moves m_replaced forward. With 5 header
        // cells a common line has 4 separators and a last field that counts as a cell.
        if (m_walking.after_header && !line.special && m_replaced == m_replaced_end &&
            line.separators + 1 == m_facts.header_cells &&
            !Text::LastFieldIsNoCell(text, m_walking.separator)) {
            ++m_common;
            if (!m_facts.glances.empty()) Glance(text, m_facts.header_cells, false, line.field);
            return;
        }
        Look(line, text);
    }

    ReadFacts Take() {
        // Common lines enter the table here in one step, which spares a lookup for each. Without
        // the check, a run with none would gain an entry of zero lines.
        if (m_common != 0) m_facts.cells_per_line[m_facts.header_cells] += m_common;
        return std::move(m_facts);
    }

private:
    void Look(const Line& line, std::string_view text) {
        // The line was counted before this call, so the first one has index 0.
        const std::uint64_t index = m_facts.lines - 1;
        const std::size_t cells = Text::CellCount(text, line.separators, m_walking.separator);
        ++m_facts.cells_per_line[cells];
        unsigned kinds = 0;
        SuspectLine suspect;
        // Without the special mark the line has no quote, no other separator and only ASCII, so
        // none of these searches could find anything.
        if (line.special) {
            if (text.find(m_other) != std::string_view::npos) ++m_facts.other_separator_lines;
            const bool quote = text.find('"') != std::string_view::npos;
            if (quote) ++m_facts.quote_lines;
            if (!Text::AllAscii(text) && !Text::IsValidUtf8(text)) {
                kinds |= kLatin1Line;
                ++m_facts.latin1_lines;
            }
            // The header is not searched for split quotes: after_header is still false here when
            // the header is the line in hand, and is set further down.
            if (quote && m_walking.after_header &&
                FindSplitQuote(text, m_walking.separator, suspect)) {
                kinds |= kSplitQuote;
                ++m_facts.split_quote_lines;
            }
        }
        // The decoder's replacements in this line, its line end included.
        const auto next_line = static_cast<std::uint64_t>(line.end - m_text.data()) +
                               (line.carriage_return ? 1 : 0) + (line.line_feed ? 1 : 0);
        std::uint64_t units = 0;
        // Takes the offsets below the next line's start. A first line ab with CR LF ends at 2, so
        // next_line is 4. The offsets must ascend, since this pointer never goes back.
        for (; m_replaced != m_replaced_end && *m_replaced < next_line; ++m_replaced) ++units;
        if (units != 0) {
            kinds |= kReplacedUtf16;
            ++m_facts.replaced_lines;
            m_facts.replaced_units += units;
        }
        const bool header = !m_walking.after_header;
        // The first line sets the cell count the later ones are compared with, so it is itself
        // neither ragged nor glanced at.
        if (header) {
            m_walking.after_header = true;
            m_facts.header_cells = cells;
            if (m_header != nullptr) m_header->assign(text);
        } else if (cells != m_facts.header_cells) {
            kinds |= kRaggedLine;
            ++m_facts.ragged_lines;
        }
        if (!header && !m_facts.glances.empty()) {
            Glance(text, cells, (kinds & kLatin1Line) != 0, line.field);
        }
        // The counts above are already complete; the quota limits only the samples. A split
        // quote's details are in suspect by now.
        if (kinds == 0 || !KeepSuspect(kinds, m_walking.all_suspects, m_kept)) return;
        suspect.kinds = kinds;
        suspect.line = index;
        suspect.byte = static_cast<std::uint64_t>(line.begin - m_text.data());
        suspect.cells = cells;
        suspect.text = AsRead(text, (kinds & kLatin1Line) != 0);
        m_facts.suspects.push_back(std::move(suspect));
    }

    // The cells of the columns glanced at: those that do not start with a digit are kept. The
    // walk found where the first column's cell starts.
    [[gnu::always_inline]] inline void Glance(std::string_view text, std::size_t cells, bool latin1,
                                              const char* first_field) {
        const char separator = m_walking.separator;
        for (ColumnGlance& glance : m_facts.glances) {
            if (glance.column >= cells) continue;
            ++glance.cells;
            std::size_t begin = 0;
            // Holds for the front column only, because that is the field number WalkLines was
            // given; the others are searched for from the line's start.
            if (&glance == &m_facts.glances.front() && first_field != nullptr) {
                begin = static_cast<std::size_t>(first_field - text.data());
                // A cell that starts with a digit is a number to every reader of numbers.
                if (begin < text.size() && text[begin] >= '0' && text[begin] <= '9') continue;
            } else {
                // Steps past one separator a turn: for column 2 of a,b,c begin goes 0, 2, 4.
                for (std::size_t k = 0; k < glance.column; ++k) {
                    begin = text.find(separator, begin) + 1;
                }
            }
            // The last cell has no separator after it; find then gives npos and the minimum is the
            // text's size.
            const std::size_t end = std::min(text.find(separator, begin), text.size());
            const std::string_view cell = text.substr(begin, end - begin);
            // An empty cell counts as a non-digit, as does one that starts with a sign or a quote.
            if (!cell.empty() && cell.front() >= '0' && cell.front() <= '9') continue;
            ++glance.non_digits;
            if (glance.first.size() < ColumnGlance::kFirstCells) {
                glance.first.push_back({m_facts.lines - 1, AsRead(cell, latin1)});
            }
        }
    }

    std::string_view m_text;
    std::string* m_header;
    FactsWalking m_walking;
    char m_other;
    const std::uint64_t* m_replaced;
    const std::uint64_t* m_replaced_end;
    ReadFacts m_facts;
    // Lines settled on the short path, absent from cells_per_line until Take.
    std::uint64_t m_common = 0;
    std::size_t m_kept[4] = {};
};

}  // namespace

ReadFacts WalkLineFacts(std::string_view text, const FactsWalking& walking,
                        const std::uint64_t* replaced, std::size_t replaced_count,
                        std::string* header) {
    Looks looks(text, walking, replaced, replaced_count, header);
    WalkLines(text, walking.separator,
              walking.glance_columns.empty() ? kNoField : walking.glance_columns.front(), looks);
    return looks.Take();
}

namespace {

// Hands each line to the facts' looks, and keeps where it starts.
struct LooksAndStarts {
    [[gnu::always_inline]] inline void operator()(const Line& line) {
        // The size before the push is this line's index, so this has to come first.
        if (line.special && found.first_special == ChunkedLines::kNone) {
            found.first_special = found.starts.size();
        }
        found.starts.push_back(static_cast<std::uint32_t>(line.begin - found.block));
        looks(line);
    }

    Looks& looks;
    WalkedStarts& found;
};

}  // namespace

ReadFacts WalkLineFactsAndStarts(std::string_view text, const FactsWalking& walking,
                                 WalkedStarts& starts) {
    // Measured from the block, not from the text: 50 bytes that start at offset 10 end at 60.
    // Checking the end first covers the narrowing of each start to 32 bits.
    const auto end = static_cast<std::size_t>(text.data() + text.size() - starts.block);
    CheckChunkSize(end);
    // Table files run to some tens of bytes a line; reserving for that spares most regrowth.
    starts.starts.reserve(text.size() / 32 + 2);
    Looks looks(text, walking, nullptr, 0, nullptr);
    LooksAndStarts both{looks, starts};
    WalkLines(text, walking.separator,
              walking.glance_columns.empty() ? kNoField : walking.glance_columns.front(), both);
    // The run's end closes the last line. Lines of 2 and 3 bytes from offset 10 give 10, 12, 15;
    // an empty run gives its end alone.
    if (starts.starts.empty() || starts.starts.back() != end) {
        starts.starts.push_back(static_cast<std::uint32_t>(end));
    }
    return looks.Take();
}

FactsWalking FactsGathering::Walking() const noexcept {
    FactsWalking walking;
    walking.separator = m_wish.separator;
    walking.all_suspects = m_wish.all_suspects;
    // Until a line has been added, the next run's first line is taken as the header. The glance
    // columns are known only after that Add, so the header needs a run of its own for the rest to
    // be glanced at.
    walking.after_header = m_facts.lines != 0;
    walking.header_cells = m_facts.header_cells;
    walking.glance_columns = m_glance_columns;
    return walking;
}

namespace {

// The header's names, as the reader splits them.
std::vector<std::string> HeaderNames(std::string_view line, char separator) {
    std::vector<std::string> names;
    const Text::KeptCells kept = Text::KeptCellsOf(line, separator);
    if (kept.none) return names;
    const std::string_view cells = line.substr(0, kept.size);
    for (std::size_t from = 0;;) {
        const std::size_t at = cells.find(separator, from);
        names.emplace_back(
            cells.substr(from, at == std::string_view::npos ? cells.npos : at - from));
        if (at == std::string_view::npos) return names;
        from = at + 1;
    }
}

}  // namespace

void FactsGathering::Add(ReadFacts run, std::uint64_t byte, const std::string* header) {
    // Taken before the counts grow, as the positions below are shifted by it.
    const std::uint64_t before = m_facts.lines;
    if (before == 0) m_facts.header_cells = run.header_cells;
    if (before == 0 && run.lines != 0 && header != nullptr && m_wish.glance) {
        m_glance_columns = m_wish.glance(HeaderNames(*header, m_wish.separator));
        for (const std::size_t column : m_glance_columns) {
            m_facts.glances.emplace_back().column = column;
        }
    }
    // Columns are paired by position. A run walked before the columns were chosen has no glances
    // and adds nothing here.
    for (std::size_t g = 0; g < run.glances.size() && g < m_facts.glances.size(); ++g) {
        ColumnGlance& glance = m_facts.glances[g];
        glance.cells += run.glances[g].cells;
        glance.non_digits += run.glances[g].non_digits;
        for (ColumnGlance::Cell& cell : run.glances[g].first) {
            if (glance.first.size() == ColumnGlance::kFirstCells) break;
            // Turns a run's index from 0 into a file line number from 1: index 2 after 10 lines
            // becomes 13.
            cell.line += before + 1;
            glance.first.push_back(std::move(cell));
        }
    }
    m_facts.lines += run.lines;
    for (const auto& [cells, lines] : run.cells_per_line) m_facts.cells_per_line[cells] += lines;
    m_facts.quote_lines += run.quote_lines;
    m_facts.other_separator_lines += run.other_separator_lines;
    m_facts.latin1_lines += run.latin1_lines;
    m_facts.replaced_units += run.replaced_units;
    m_facts.lf_lines += run.lf_lines;
    m_facts.crlf_lines += run.crlf_lines;
    m_facts.last_line_unended = m_facts.last_line_unended || run.last_line_unended;
    m_facts.ragged_lines += run.ragged_lines;
    m_facts.split_quote_lines += run.split_quote_lines;
    m_facts.replaced_lines += run.replaced_lines;
    for (SuspectLine& suspect : run.suspects) {
        // Each run filled its quotas from zero, so it offers at least what the whole reading still
        // lacks; counting again here holds the total to the same quotas.
        if (!KeepSuspect(suspect.kinds, m_wish.all_suspects, m_kept)) continue;
        suspect.line += before + 1;
        suspect.byte += byte;
        m_facts.suspects.push_back(std::move(suspect));
    }
}

}  // namespace Zavrel::Files
