#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <zavrel/rule/ObjectProxy.hpp>
#include <zavrel/text/UString.hpp>

namespace Zavrel::Runner {

/// How a node finds a column by its name.
enum class ColumnLookup {
    Exact,         // Get Cell: the name as given, against trimmed header names, letter case counts
    IgnoringCase,  // Group By: the name as given, letter case ignored
    IgnoringCaseTrimmed  // Apply Filter: the name trimmed, letter case ignored
};

/// How a node finds a column by its name, in words: "Group By ignores letter case, but not
/// blanks around the name".
std::string LookupRule(ColumnLookup lookup);

/// The column name of a Table Filter object, which Apply Filter looks up.
std::string FilterColumn(const Rule::ObjectProxy* filter);

/// What the notes read of a Table object cheaply: its header and its size.
struct TableFacts {
    std::vector<std::string> header;
    std::size_t rows = 0;

    /// Nothing when the object is not a table (or a null one).
    static std::optional<TableFacts> Of(const Rule::ObjectProxy* table);

    /// The position of the column a node finds by `name`, as that node finds it (among header
    /// names equal ignoring case, the leftmost), or nothing.
    std::optional<std::size_t> Find(const std::string& name, ColumnLookup lookup) const;

    /// The positions of the columns that `name` matches, leftmost first, when letter case is
    /// ignored but blanks count as `lookup` counts them: the column a node uses, and those it
    /// takes for that one (or, for Get Cell, tells from it by letter case alone).
    std::vector<std::size_t> AlikeIgnoringCase(const std::string& name, ColumnLookup lookup) const;

    /// Why a name found no column, for a note: the lookup's rule, the near match if one is
    /// near enough, and the table's columns.
    std::string Miss(const std::string& name, ColumnLookup lookup) const;
};

/// Calls visit(row number, cells) for each row of a table, through its Rows list (a Row object
/// per row: for tables that no file holds, or when a file cannot tell). One row's cells are
/// held at a time.
void ForEachRow(const Rule::ObjectProxy* table,
                const std::function<void(std::size_t, const UStringVector&)>& visit);

/// The position of the column a node finds by `name` among `header` (TableFacts::Find).
std::optional<std::size_t> FindColumn(const std::vector<std::string>& header,
                                      const std::string& name, ColumnLookup lookup);

/// The separator of a table file by its name, as the host classifies it (',' for .csv, a tab for
/// .tsv and .tab), or nothing for another name.
std::optional<char> SeparatorOf(const std::string& name);

/// A text of a cell or field for a note, cut to some tens of bytes (at a character's start)
/// with "..." after it when it is longer.
std::string Shortened(std::string_view text);

/// A text for a note, its control characters written out visibly (\n, \t, \xNN) so that the
/// note stays on its line wherever it is shown.
std::string Shown(std::string_view text);

/// Up to `limit` of the names, quoted and joined by ", ", with "and N more" after them.
std::string SomeNames(const std::vector<std::string>& names, std::size_t limit = 20);

/// Up to `limit` of `count` items (item(i) for the i-th, from 0) joined by ", ", with "and N
/// more" after them.
std::string SomeItems(std::size_t count, const std::function<std::string(std::size_t)>& item,
                      std::size_t limit = 20);

}  // namespace Zavrel::Runner
