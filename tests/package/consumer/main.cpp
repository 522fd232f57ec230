// A program that embeds the plug-in's table records and the host's text type.
#include <cstdio>

#include <plovdex/no/ind/Table_TableObjectProxyData.hpp>

// Builds a two-row table, fetches one column by name and prints the counts. The exit code is 0
// only if that column yields two cells.
int main() {
    using namespace Zavrel;
    Table::RowObjectProxyData first(UStringVector{"M6", "12"});
    Table::RowObjectProxyData second(UStringVector{"M8", "7"});
    Table::TableObjectProxyData table(UString("Bolts"), UStringVector{"Part", "Qty"},
                                      Table::RowVector{first, second});
    table.UpdateTableColumnData();
    UStringVector parts;
    // The header is spelled "Part", so this finds it only if case is ignored.
    const bool cached = table.GetColumn(UString("part"), parts);
    std::printf("rows=%zu columns=%zu cached=%s\n", table.GetRows().size(),
                table.GetColumns().size(), cached ? "true" : "false");
    return parts.size() == 2 ? 0 : 1;
}
