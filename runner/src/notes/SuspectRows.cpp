/*
 * Turns the suspect lines that a file read recorded into row positions for notes: PositionsOf
 * picks the lines of a kind and has PositionOf place each one, while SuspectWord gives the kind
 * its word.
 */
#include "notes/SuspectRows.hpp"

namespace Zavrel::Runner {

std::string SuspectWord(unsigned kind) {
    switch (kind) {
        case Files::kRaggedLine:
            return "ragged";
        case Files::kSplitQuote:
            return "split-quote";
        case Files::kLatin1Line:
            return "latin1";
        default:
            return "utf16";
    }
}

// `kind` is compared whole here, so it must be a single bit, not a line's `kinds` mask.
RowPosition PositionOf(const Files::SuspectLine& line, unsigned kind, const std::string& file,
                       const std::vector<std::string>& header) {
    RowPosition at{file, line.line, line.byte, 0, "", line.text};
    if (kind == Files::kRaggedLine) {
        // Counted from 1: the first cell beyond the header's, or the first the row lacks.
        at.column = line.cells > header.size() ? header.size() + 1 : line.cells + 1;
    } else if (kind == Files::kSplitQuote) {
        at.column = line.quote_field + 1;
    }
    // With three header names, a row of two cells lacks column 3 and gets its name; a row of five
    // gives column 4, past the header, so the name stays empty.
    if (at.column != 0 && at.column <= header.size()) at.column_name = header[at.column - 1];
    return at;
}

std::vector<RowPosition> PositionsOf(const Files::ReadFacts& facts, unsigned kind,
                                     const std::string& file,
                                     const std::vector<std::string>& header, std::size_t limit) {
    std::vector<RowPosition> positions;
    for (const Files::SuspectLine& line : facts.suspects) {
        if (positions.size() == limit) break;
        if ((line.kinds & kind) != 0) positions.push_back(PositionOf(line, kind, file, header));
    }
    return positions;
}

}  // namespace Zavrel::Runner
