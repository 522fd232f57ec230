/*
 * Answers what notes ask about a table: its header and size, which column a node's lookup finds,
 * why a lookup missed, and what each row holds. The matching rules sit in ForEachMatch; Find and
 * AlikeIgnoringCase both go through it and differ in the lookup they pass and in when they stop.
 * Miss explains a failure by joining LookupRule, NearMatch and the list of names. The remaining
 * functions walk rows and shape text for notes, with Shown escaping the names that go into a
 * message.
 */
#include "notes/TableFacts.hpp"

#include <zavrel/files/Files.hpp>
#include <zavrel/rule/CompositeObjectProxy.hpp>
#include <zavrel/rule/ObjectScope.hpp>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/text/ControlEscaping.hpp>
#include <zavrel/text/UString.hpp>
#include <zavrel/text/Utf8.hpp>

#include "graph/NameHints.hpp"
#include "report/ObjectDescription.hpp"
#include "report/TableSize.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {
namespace {

using Rule::ObjectProxy;

bool SameIgnoringCase(const UString& a, const UString& b) {
    return UString::BytewiseComparatorNoCase::Compare(a, b) == 0;
}

UString Trimmed(const std::string& text) { return UString(std::string_view(text)).trim(); }

// Calls take(position) for each header name, left to right, that a node's lookup of `name`
// matches, until take answers false.
template <class Take>
void ForEachMatch(const std::vector<std::string>& header, const std::string& name,
                  ColumnLookup lookup, Take take) {
    const UString given(std::string_view{name});
    // Header names are trimmed under each lookup, the given name under this one alone, so for the
    // other two a name with blanks around it matches nothing.
    const UString wanted = lookup == ColumnLookup::IgnoringCaseTrimmed ? given.trim() : given;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const UString trimmed = Trimmed(header[i]);
        const bool same =
            lookup == ColumnLookup::Exact ? trimmed == wanted : SameIgnoringCase(trimmed, wanted);
        if (same && !take(i)) return;
    }
}

// The header name a miss most likely meant, and how it differs.
std::string NearMatch(const std::vector<std::string>& header, const std::string& name,
                      ColumnLookup lookup) {
    const UString wanted(std::string_view{name});
    const UString wanted_trimmed = wanted.trim();
    for (const std::string& column : header) {
        const UString trimmed = Trimmed(column);
        // Only Get Cell can miss by letter case; the other lookups already ignore it.
        if (lookup == ColumnLookup::Exact && SameIgnoringCase(trimmed, wanted) &&
            !(trimmed == wanted)) {
            return Text("plovdex-run::NearByCase",
                        "; the column %1 differs from it only in letter case",
                        {Quoted(Shown(column))});
        }
    }
    for (const std::string& column : header) {
        const UString trimmed = Trimmed(column);
        const bool same = lookup == ColumnLookup::Exact ? trimmed == wanted_trimmed
                                                        : SameIgnoringCase(trimmed, wanted_trimmed);
        // Tells of blanks only when the given name has some. Under Apply Filter's rule the lookup
        // trims the name itself, so a true miss does not end here.
        if (same && !(wanted == wanted_trimmed)) {
            return Text("plovdex-run::NearByBlanks",
                        "; without the blanks around it, it is the name of the column %1",
                        {Quoted(Shown(column))});
        }
    }
    for (const std::string& column : header) {
        // Kept in a variable of its own because the view below points into it.
        const UString trimmed_column = Trimmed(column);
        const std::string_view trimmed = trimmed_column.view();
        // The size check keeps a lone quote character from counting as both the opening and the
        // closing one. A header name of "Id" with its quotes is 4 bytes; the 2 in the middle are
        // compared, ignoring letter case under every lookup.
        if (trimmed.size() >= 2 && trimmed.front() == '"' && trimmed.back() == '"' &&
            SameIgnoringCase(UString(trimmed.substr(1, trimmed.size() - 2)).trim(),
                             wanted_trimmed)) {
            return Text("plovdex-run::NearByQuotes",
                        "; the column %1 holds quote characters, which the table reader keeps",
                        {Quoted(Shown(column))});
        }
    }
    const std::string closest = ClosestName(name, header);
    return closest.empty()
               ? std::string()
               : Text("plovdex-run::NearByLetters", "; did you mean %1?", {Quoted(Shown(closest))});
}

}  // namespace

std::string LookupRule(ColumnLookup lookup) {
    switch (lookup) {
        case ColumnLookup::Exact:
            return Text("plovdex-run::LookupExact",
                        "Get Cell matches a column name exactly: letter case and blanks count, "
                        "though the header's names are trimmed");
        case ColumnLookup::IgnoringCase:
            return Text("plovdex-run::LookupIgnoringCase",
                        "Group By ignores letter case, but not blanks around the name");
        case ColumnLookup::IgnoringCaseTrimmed:
            return Text("plovdex-run::LookupIgnoringCaseTrimmed",
                        "Apply Filter ignores letter case and blanks around the name");
    }
    // Reached only by a value that is none of the enumerators.
    return std::string();
}

// `filter` must not be null: it is used unchecked.
std::string FilterColumn(const ObjectProxy* filter) {
    return filter
        ->GetStringProperty(Table::TableFilterObjectProxyTemplate::GetColumnPropertyAttributeName())
        .str();
}

std::optional<TableFacts> TableFacts::Of(const ObjectProxy* table) {
    // The size comes first: the table is asked for its header only once this has shown it to be
    // one.
    const std::optional<TableSize> size = TableSizeOf(table);
    if (!size) return std::nullopt;
    TableFacts facts;
    facts.rows = size->rows;
    for (const UString& name : table->GetStringProperties(
             Table::TableObjectProxyTemplate::GetHeaderPropertyAttributeName())) {
        // Names are kept untrimmed, as the table gives them; the matching trims them each time.
        facts.header.push_back(name.str());
    }
    return facts;
}

std::optional<std::size_t> TableFacts::Find(const std::string& name, ColumnLookup lookup) const {
    return FindColumn(header, name, lookup);
}

// The column Find gives need not come first here: with the header ID, Id and an exact lookup of
// Id, Find gives 1 and this gives 0 and 1.
std::vector<std::size_t> TableFacts::AlikeIgnoringCase(const std::string& name,
                                                       ColumnLookup lookup) const {
    // Get Cell takes the name as given, as Group By does: it only also counts letter case.
    const ColumnLookup ignoring =
        lookup == ColumnLookup::Exact ? ColumnLookup::IgnoringCase : lookup;
    std::vector<std::size_t> alike;
    ForEachMatch(header, name, ignoring, [&alike](std::size_t i) {
        alike.push_back(i);
        return true;
    });
    return alike;
}

std::optional<std::size_t> FindColumn(const std::vector<std::string>& header,
                                      const std::string& name, ColumnLookup lookup) {
    std::optional<std::size_t> found;
    ForEachMatch(header, name, lookup, [&found](std::size_t i) {
        found = i;
        // Stopping at the first match is what makes the leftmost column win; going on would leave
        // the last one in `found`.
        return false;
    });
    return found;
}

std::string TableFacts::Miss(const std::string& name, ColumnLookup lookup) const {
    if (header.empty()) {
        return Text("plovdex-run::NoColumns", "no column is named %1: the table has no columns",
                    {Quoted(Shown(name))});
    }
    // %3 follows %2 without a space because a near match brings its own "; " and is empty when
    // there is none.
    return Text("plovdex-run::ColumnMiss",
                "no column is named %1; %2%3; the table's columns are: %4",
                {Quoted(Shown(name)), LookupRule(lookup), NearMatch(header, name, lookup),
                 SomeNames(header)});
}

void ForEachRow(const ObjectProxy* table,
                const std::function<void(std::size_t, const UStringVector&)>& visit) {
    // The Rows list is made anew on each request: reclaim it and its Row objects at once.
    Rule::ObjectScope temporaries;
    const Rule::CompositeObjectProxy* list = AsList(table->GetChildObjectProxy(
        Table::TableObjectProxyTemplate::GetRowsPropertyAttributeName()));
    if (list == nullptr) return;
    const UStringVector none;
    for (std::size_t r = 0; r < list->Count(); ++r) {
        const ObjectProxy* row = list->At(r);
        if (row == nullptr) {
            // A null row is still visited, with no cells, so that the numbers of the rows after it
            // stay right.
            visit(r + 1, none);
            continue;
        }
        // Row numbers start at 1. The cells are lent for the call only, so `visit` must copy what
        // it wants to keep.
        visit(r + 1, row->GetStringProperties(
                         Table::RowObjectProxyTemplate::GetCellsPropertyAttributeName()));
    }
}

std::string SomeNames(const std::vector<std::string>& names, std::size_t limit) {
    if (names.empty()) return Text("plovdex-run::None", "none");
    return SomeItems(
        names.size(), [&names](std::size_t i) { return Quoted(Shown(names[i])); }, limit);
}

// With 5 items and a limit of 2 the text reads "a, b and 3 more". `item` is called only for those
// shown, and no items give an empty text, which is why SomeNames handles an empty list itself.
std::string SomeItems(std::size_t count, const std::function<std::string(std::size_t)>& item,
                      std::size_t limit) {
    std::string text;
    for (std::size_t i = 0; i < count && i < limit; ++i) text += (i == 0 ? "" : ", ") + item(i);
    if (count > limit) {
        text += Text("plovdex-run::AndMoreNames", " and %1 more", {std::to_string(count - limit)});
    }
    return text;
}

}  // namespace Zavrel::Runner

namespace Zavrel::Runner {

std::optional<char> SeparatorOf(const std::string& name) {
    int type = 0;
    // A name the host fails to classify ends like one of another type: no separator.
    if (CFI_get_file_type(name.c_str(), &type) != 0) return std::nullopt;
    if (type == CFI_FILE_TYPE_CSV) return ',';
    if (type == CFI_FILE_TYPE_TSV) return '\t';
    return std::nullopt;
}

std::string Shown(std::string_view text) { return Zavrel::Text::EscapeControls(text); }

// The limit counts bytes and the dots come on top: 100 ASCII characters become 60 and "...", 63 in
// all. Control characters are left as they are; writing them out is the work of Shown.
std::string Shortened(std::string_view text) {
    constexpr std::size_t kExampleLength = 60;
    if (text.size() <= kExampleLength) return std::string(text);
    return std::string(Zavrel::Text::CutToBytes(text, kExampleLength)) + "...";
}

}  // namespace Zavrel::Runner
