/*
 * Turns raw fuzzer bytes into some texts and a table, and a table into copies whose column caches
 * are in different states. The input is cut at newlines: the first text_count lines become the
 * texts, the next one the header and the rest the rows. Nothing here evens out rows with more or
 * fewer cells than the header.
 */
#include "FuzzedTable.hpp"

#include <string_view>

namespace PlovdexFuzz {

FuzzedTable MakeFuzzedTable(const std::uint8_t* data, std::size_t size, std::size_t text_count) {
    using Zavrel::UString;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<UString> lines;
    std::size_t start = 0;
    // With <= a trailing newline still yields a last empty line: "a\n" gives "a" and "", and empty
    // input gives one empty line.
    while (start <= bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        lines.push_back(UString::FromBytes(bytes.substr(start, end - start)));
        start = end + 1;
    }

    FuzzedTable fuzzed;
    std::size_t line = 0;
    for (; line < lines.size() && fuzzed.texts.size() < text_count; ++line) {
        fuzzed.texts.push_back(lines[line]);
    }
    while (fuzzed.texts.size() < text_count) fuzzed.texts.emplace_back();

    if (line < lines.size()) {
        Zavrel::UStringVector header;
        lines[line++].split(',', header);
        fuzzed.table.SetColumns(std::move(header));
    }
    Zavrel::Table::RowVector rows;
    for (; line < lines.size(); ++line) {
        Zavrel::UStringVector cells;
        lines[line].split(',', cells);
        rows.emplace_back(std::move(cells));
    }
    fuzzed.table.SetRows(std::move(rows));
    return fuzzed;
}

std::vector<Zavrel::Table::TableObjectProxyData> InEveryIndexState(
    const Zavrel::Table::TableObjectProxyData& table, const Zavrel::UString& column) {
    std::vector<Zavrel::Table::TableObjectProxyData> copies(3, table);
    for (auto& copy : copies) copy.UpdateTableColumnData();
    copies[1].SetRows(copies[1].GetRows());  // fills the pending indexes
    Zavrel::UStringVector cells;
    copies[2].GetColumn(column, cells);  // puts the column's index in text order
    return copies;
}

}  // namespace PlovdexFuzz
